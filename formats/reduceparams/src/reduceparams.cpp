// The reduction parameter file: its lines by kind, and the programs' reading.
#include "formats/reduceparams.h"

namespace reduceparams {

namespace {

using Field = std::optional<std::string>;

// Field i of a split key, or nothing when the key has too few fields; slot 0 is unused, so a key
// holding only a kind and a name gives nothing for 3.
Field field(const std::vector<std::string>& fields, size_t i)
{
    if (i >= fields.size())
        return std::nullopt;
    return fields[i];
}

// A missing name stays missing instead of becoming the bare folder, so lines() can mark that line
// as absent.
Field join(const std::string& folder, const Field& name)
{
    if (!name)
        return std::nullopt;
    return folder + *name;
}

// Empty when the key has no kind field; lines() then gives only its two leading lines.
std::string kind(const Request& r) { return r.paramFields.size() > 1 ? r.paramFields[1] : std::string(); }

} // namespace

std::optional<std::string> fileName(const Request& request) { return field(request.paramFields, 2); }

std::string heightsFile(const Request& request) { return kind(request) == "DISTANCE" ? "HEIGHTS.DAT" : ""; }

std::vector<std::optional<std::string>> lines(const Request& r)
{
    const std::string& F = r.folder;
    const std::string& C = r.calibFolder;
    auto P = [&](size_t i) { return field(r.paramFields, i); };
    auto R = [&](size_t i) { return field(r.reduceFields, i); };
    // Folder and index lead for every kind and never depend on the key.
    std::vector<Field> out{F, F + r.indexName};
    const std::string k = kind(r);
    if (k == "ANGLE") {
        out.insert(out.end(), {join(F, R(2)), join(F, R(3))});
    } else if (k == "DISTANCE") {
        // Ten kind lines follow the leading two, twelve in all. Calibration files join the
        // calibration folder, while results and fixed names join the survey folder; heightsFile
        // gives HEIGHTS.DAT here because the kind is DISTANCE.
        out.insert(out.end(), {join(F, P(3)), F + "BM.DAT", join(C, P(4)), F + "LEVRED.LST", F + heightsFile(r),
                               join(C, P(3)), join(F, R(2)), join(F, R(3)), join(F, R(4)), join(C, P(4))});
    } else if (k == "LEVEL") {
        // The sixth line is the calibration folder itself, not a file in it.
        out.insert(out.end(),
                   {join(F, R(2)), join(F, R(3)), F + "INVLEVEL.IVL", C, join(C, P(3)), join(C, P(4))});
    } else if (k == "TOTAL") {
        out.push_back(join(F, R(2)));
    }
    return out;
}

bool takeLine(Params& params, int number, const std::string& line)
{
    std::string* names[] = {&params.indexName, &params.result1, &params.result2};
    std::string* folders[] = {nullptr, &params.result1Folder, &params.result2Folder};
    if (number == 1)
        params.dataFolder = line;
    if (number < 2 || number > 4)
        return true;
    // Counted on the line itself, not on a trimmed copy, so trailing blanks
    // cannot move the cut away from the last "\".
    const size_t cut = line.rfind('\\');
    const std::string folder = cut == std::string::npos ? line : line.substr(0, cut + 1);
    *names[number - 2] = cut == std::string::npos ? std::string() : line.substr(cut + 1);
    if (folders[number - 2])
        *folders[number - 2] = folder;
    return cut != std::string::npos;
}

bool read(const std::vector<std::string>& fileLines, int count, Params& params)
{
    bool whole = true;
    for (int k = 1; k <= count; ++k) {
        // A short file stops here, and lines already taken stay in params.
        if (static_cast<size_t>(k) > fileLines.size())
            return false;
        // takeLine is called before the &&, so every line is still taken after an earlier one
        // fails.
        whole = takeLine(params, k, fileLines[k - 1]) && whole;
    }
    return whole;
}

} // namespace reduceparams
