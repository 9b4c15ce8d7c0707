// The readers of the reduction programs' result files.
#include "inputBuilder.h"

#include "ErrorHandler.h"
#include "basGeneral.h"
#include "kalmor/errors.h"
#include "kalmor/format.h"
#include "kalmor/fs.h"
#include "kalmor/ui.h"
#include "formats/reduceresults.h"

#include <algorithm>

namespace desk {

namespace {

// The lines of a result file, as the result files' reader splits them.
std::vector<std::string> fileLines(const std::string& path)
{
    // Reads the whole file in one go and lets the result-file module split it, so every reader in
    // this file sees the same line breaks.
    return reduceresults::splitLines(plat::readFile(path));
}

// Reading past the end of a file.
[[noreturn]] void pastEnd(const std::string& path)
{
    // Keeps the standard past-end error number, so callers that sort errors by number treat this
    // as a read past the end; only the path is added to the standard description.
    throw plat::RtError(plat::ErrInputPastEnd, plat::errorDescription(plat::ErrInputPastEnd) + ": " + path);
}

// A result's value, read by the suite's lenient number rule (an empty or
// odd figure reads as it always has: "" and "abc" as 0, "12.5abc" as 12.5).
std::vector<ResRec> resultsOf(const std::vector<reduceresults::ResultRecord>& records)
{
    // The list has as many slots as the records, and slot 0 of both is skipped, so results stay
    // 1-based like the records. For example, four records give a list of four with slots 1 to 3
    // filled and slot 0 left default; no records give an empty list.
    std::vector<ResRec> list(records.size());
    for (size_t i = 1; i < records.size(); ++i) {
        const reduceresults::ResultRecord& r = records[i];
        ResRec& o = list[i];
        o.FromName = r.from;
        o.ToName = r.to;
        o.Value1 = plat::val(r.values[0]);
        o.Value2 = plat::val(r.values[1]);
        o.Value3 = plat::val(r.values[2]);
    }
    return list;
}

} // namespace

// Slot 0 of Types is unused, so n codes give n+1 slots. Each slot's Keys hold the tokens of the
// "<dimension>dResFile" line of that code's section: the first is the result kind, and the readers
// take the rest as file names. For dimension 2 the key read is "2dResFile". When no epoch codes
// are listed, 0 is returned and Types is left as it was.
size_t ReadResTypes(std::vector<ResTypeRec>& Types, int dimension)
{
    std::vector<std::string> codes;
    const int n = Tokenize(codes, ReadINI("kd_datatype.ini", "Data Types", "Epochs"));
    if (n <= 0)
        return 0;
    Types.assign(static_cast<size_t>(n) + 1, {});
    for (int i = 1; i <= n; ++i) {
        ResTypeRec& t = Types[static_cast<size_t>(i)];
        t.Name = codes[static_cast<size_t>(i)];
        std::vector<std::string> keys;
        const int k = Tokenize(keys, ReadINI(kInputIni, t.Name, std::to_string(dimension) + "dResFile"));
        // A code with no dResFile line gets Count 0 and empty Keys, so the gathering loop over its
        // keys does nothing.
        t.Count = k > 0 ? static_cast<size_t>(k) : 0;
        if (k > 0)
            t.Keys = keys;
    }
    return static_cast<size_t>(n);
}

// Which result kinds a project section may take. "Total" takes three kinds, because directions and
// distances together make total-station observations. An unknown section takes none.
bool ResultKindFits(const std::string& section, const std::string& kind)
{
    if (section == "Tracker")
        return kind == "TOTALRES";
    if (section == "Total")
        return kind == "TOTALRES" || kind == "ANGLERES" || kind == "DISTANCERES";
    if (section == "Height")
        return kind == "LEVELRES";
    if (section == "Angle")
        return kind == "ANGLERES";
    if (section == "Distance")
        return kind == "DISTANCERES";
    return false;
}

// Dimension 0 stands for all of 1 to 3; any other value looks only at that one dimension. The kind
// is the first token of each dResFile line that has at least two tokens. Repeats are dropped, and
// the first-seen order is kept. For example, 2dResFile "LEVELRES A.RES" and 3dResFile "TOTALRES
// B.RES" give {LEVELRES, TOTALRES} for dimension 0.
std::vector<std::string> ResultKindsOf(const std::string& code, int dimension)
{
    std::vector<std::string> kinds;
    for (int d = dimension == 0 ? 1 : dimension; d <= (dimension == 0 ? 3 : dimension); ++d) {
        std::vector<std::string> keys;
        if (Tokenize(keys, ReadINI(kInputIni, code, std::to_string(d) + "dResFile")) >= 2 &&
            std::find(kinds.begin(), kinds.end(), keys[1]) == kinds.end())
            kinds.push_back(keys[1]);
    }
    return kinds;
}

std::string KindRefusal(const std::string& section, const std::string& folder, const std::string& location,
                        int dimension)
{
    // The gathering reads every data type of the location list in each
    // folder, so their kinds count together.
    std::vector<std::string> codes, kinds;
    const int n = Tokenize(codes, location);
    for (int i = 1; i <= n; ++i)
        for (const std::string& k : ResultKindsOf(codes[static_cast<size_t>(i)], dimension))
            if (std::find(kinds.begin(), kinds.end(), k) == kinds.end())
                kinds.push_back(k);
    // With no code found in the folder path, every code of the location is named in the message,
    // joined by blanks.
    std::string code = FolderDataType(location, folder);
    if (code.empty())
        for (int i = 1; i <= n; ++i)
            code += (code.empty() ? "" : " ") + codes[static_cast<size_t>(i)];
    auto has = [&](const char* k) { return std::find(kinds.begin(), kinds.end(), k) != kinds.end(); };
    bool fits = false;
    // In "Total", ANGLERES or DISTANCERES alone does not fit, because only TOTALRES stands on its
    // own. So {ANGLERES} is refused, while {ANGLERES, DISTANCERES} is let through by the next
    // test.
    for (const std::string& k : kinds)
        fits = fits || (ResultKindFits(section, k) && (section != "Total" || k == "TOTALRES"));
    // Total-station observations from directions need the distances too.
    if (section == "Total" && has("ANGLERES") && has("DISTANCERES"))
        fits = true;
    if (fits)
        return {};
    // No result list at all for the input's dimension: the configuration
    // lacks a line, which the user can add or choose around.
    if (kinds.empty() && dimension >= 1 && dimension <= 3 && !code.empty() && code.find(' ') == std::string::npos) {
        std::string others;
        for (int d = 1; d <= 3; ++d)
            if (d != dimension && !ResultKindsOf(code, d).empty())
                others += (others.empty() ? "" : " and ") + std::to_string(d);
        if (!others.empty())
            return "The folder " + folder + " is of data type " + code + ", whose result files " + kInputIni +
                   " lists for " + others + " dimensions only: its [" + code + "] section has no " +
                   std::to_string(dimension) + "dResFile line.  Build the input in " + others +
                   " dimensions, or add that line.";
    }
    // Turns a section into the words of the message. A section not in the table is shown by its
    // own name.
    static const std::pair<const char*, const char*> asked[] = {
        {"Tracker", "tracker observations (TOTALRES)"},
        {"Total", "total-station observations (TOTALRES, or ANGLERES with DISTANCERES)"},
        {"Height", "height differences (LEVELRES)"},
        {"Angle", "directions (ANGLERES)"},
        {"Distance", "distances (DISTANCERES)"}};
    std::string kind = section;
    for (const auto& [s, k] : asked)
        if (section == s)
            kind = k;
    std::string given;
    for (const std::string& k : kinds)
        given += (given.empty() ? "" : ", ") + k;
    return "The folder " + folder + " is of data type " + (code.empty() ? "(none)" : code) + ", whose results (" +
           (given.empty() ? "none" : given) + ") hold no " + kind + ".";
}

// A location of one word gives that word whatever the folder. Otherwise the result is the last
// word found anywhere in the folder path, or empty if none is found. For example, location "GPS
// LEV" with folder "C:\JOB\LEV1\" gives "LEV".
std::string FolderDataType(const std::string& location, const std::string& folder)
{
    std::vector<std::string> words;
    const int n = Tokenize(words, location);
    if (n == 1)
        return words[1];
    std::string code;
    for (int i = 1; i <= n; ++i)
        if (folder.find(words[static_cast<size_t>(i)]) != std::string::npos)
            code = words[static_cast<size_t>(i)];
    return code;
}

size_t ReadGenericRes(std::vector<ResRec>& list, const std::string& folder, const std::string& file)
{
    // Count and list keep their values unless the step runs through; a format problem shows a box
    // and returns 0.
    size_t count = 0;
    const std::string path = folder + file;
    const StepOutcome o = Step("basRead-ReadGenericRes", [&] {
        const std::vector<std::string> lines = fileLines(path);
        std::vector<reduceresults::ResultRecord> records;
        const reduceresults::ReadReport report = reduceresults::readResults(lines, records);
        // Too many fields goes through the error path rather than the format box, so Step handles
        // it like any other subscript error.
        if (report.fault == reduceresults::Fault::TooManyFields)
            plat::raise(plat::ErrSubscript);
        if (!report) {
            plat::ui().msgBox("Problem with file format in file " + path + ".  Can not continue.",
                              "Format Error", plat::Buttons::OK, plat::Icon::Exclamation);
            return;
        }
        list = resultsOf(records);
        // The count returned is the number of lines read from the file.
        count = lines.size();
    });
    // Any outcome of Step other than Done returns 0, whatever count had reached.
    return o == StepOutcome::Done ? count : 0;
}

size_t ReadAngleRes(std::vector<ResRec>& list, const std::string& folder, const std::string& directionFile,
                    const std::string& zenithFile)
{
    size_t count = 0;
    const std::string dirPath = folder + directionFile, zenPath = folder + zenithFile;
    const StepOutcome o = Step("basRead-ReadAngleRes", [&] {
        // The zenith file is used only when it exists and is not empty; otherwise the directions
        // are read alone.
        const bool useZenith = FileExists(zenPath) && plat::fileSize(zenPath) > 0;
        const std::vector<std::string> dir = fileLines(dirPath);
        const std::vector<std::string> zen = useZenith ? fileLines(zenPath) : std::vector<std::string>();
        std::vector<reduceresults::ResultRecord> records;
        const reduceresults::ReadReport r = reduceresults::readAngleResults(dir, useZenith ? &zen : nullptr, records);
        switch (r.fault) {
        case reduceresults::Fault::None:
            break;
        case reduceresults::Fault::PastEnd:
            // pastEnd never returns, so this case does not fall into the next one. The path named
            // is the file that ran out.
            pastEnd(r.inZenith ? zenPath : dirPath);
        case reduceresults::Fault::NameMismatch:
            plat::ui().msgBox(r.what + " name " + r.name + " from REDIR.RES does not match " + r.other +
                                  " from ZENITH.RES",
                              "Names do not Match", plat::Buttons::OK, plat::Icon::Critical);
            // A name mismatch shows a box and leaves the list and count as they were, so 0 is
            // returned.
            return;
        case reduceresults::Fault::NoValue:
            throw plat::RtError(plat::ErrSubscript, "No value for " + r.name + " of station " + r.other);
        case reduceresults::Fault::TooManyFields:
        case reduceresults::Fault::ShortLine:
            plat::raise(plat::ErrSubscript);
        }
        list = resultsOf(records);
        // Slot 0 of the list is unused, so the observations number one less than the list's size.
        count = list.size() - 1;
    });
    return o == StepOutcome::Done ? count : 0;
}

} // namespace desk
