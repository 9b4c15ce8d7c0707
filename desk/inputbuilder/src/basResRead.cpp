// The readers of the reduction programs' result files.
#include "inputBuilder.h"

#include "ErrorHandler.h"
#include "basGeneral.h"
#include "kalmor/errors.h"
#include "kalmor/format.h"
#include "kalmor/fs.h"
#include "kalmor/ui.h"

#include <algorithm>

namespace desk {

namespace {

// The lines of a text file as a line-by-line read gives them: CR LF, LF or
// CR end a line; a last line without its end counts, an end at the file's
// end opens no further line.
std::vector<std::string> fileLines(const std::string& path)
{
    const std::string bytes = plat::readFile(path);
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// Reading past the end of a file.
[[noreturn]] void pastEnd(const std::string& path)
{
    throw plat::RtError(plat::ErrInputPastEnd, plat::errorDescription(plat::ErrInputPastEnd) + ": " + path);
}

std::string field(const std::vector<std::string>& f, int n, int count)
{
    return n <= count ? f[static_cast<size_t>(n)] : std::string();
}

} // namespace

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
        t.Count = k > 0 ? static_cast<size_t>(k) : 0;
        if (k > 0)
            t.Keys = keys;
    }
    return static_cast<size_t>(n);
}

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
    std::string code = FolderDataType(location, folder);
    if (code.empty())
        for (int i = 1; i <= n; ++i)
            code += (code.empty() ? "" : " ") + codes[static_cast<size_t>(i)];
    auto has = [&](const char* k) { return std::find(kinds.begin(), kinds.end(), k) != kinds.end(); };
    bool fits = false;
    for (const std::string& k : kinds)
        fits = fits || (ResultKindFits(section, k) && (section != "Total" || k == "TOTALRES"));
    // Total-station observations from directions need the distances too.
    if (section == "Total" && has("ANGLERES") && has("DISTANCERES"))
        fits = true;
    if (fits)
        return {};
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
    size_t count = 0;
    const std::string path = folder + file;
    const StepOutcome o = Step("basRead-ReadGenericRes", [&] {
        const std::vector<std::string> lines = fileLines(path);
        std::vector<ResRec> read(lines.size() + 1);
        for (size_t i = 1; i <= lines.size(); ++i) {
            std::vector<std::string> f;
            const int n = Tokenize(f, lines[i - 1]);
            if (n < 3) {
                plat::ui().msgBox("Problem with file format in file " + path + ".  Can not continue.",
                                  "Format Error", plat::Buttons::OK, plat::Icon::Exclamation);
                return;
            }
            ResRec& r = read[i];
            r.FromName = f[1];
            r.ToName = f[2];
            r.Value1 = plat::val(f[3]);
            r.Value2 = plat::val(field(f, 4, n));
            r.Value3 = plat::val(field(f, 5, n));
        }
        list = std::move(read);
        count = lines.size();
    });
    return o == StepOutcome::Done ? count : 0;
}

size_t ReadAngleRes(std::vector<ResRec>& list, const std::string& folder, const std::string& directionFile,
                    const std::string& zenithFile)
{
    size_t count = 0;
    const std::string dirPath = folder + directionFile, zenPath = folder + zenithFile;
    const StepOutcome o = Step("basRead-ReadAngleRes", [&] {
        const bool useZenith = FileExists(zenPath) && plat::fileSize(zenPath) > 0;
        const std::vector<std::string> dir = fileLines(dirPath);
        const std::vector<std::string> zen = useZenith ? fileLines(zenPath) : std::vector<std::string>();
        std::vector<ResRec> read(1);
        size_t at = 0;
        // One line of each file, split; the zenith file must keep up.
        std::vector<std::string> d, z;
        int dn = 0, zn = 0;
        auto next = [&] {
            if (at >= dir.size())
                pastEnd(dirPath);
            if (useZenith && at >= zen.size())
                pastEnd(zenPath);
            dn = Tokenize(d, dir[at]);
            zn = useZenith ? Tokenize(z, zen[at]) : 0;
            ++at;
        };
        auto mismatch = [](const std::string& what, const std::string& a, const std::string& b) {
            plat::ui().msgBox(what + " name " + a + " from REDIR.RES does not match " + b + " from ZENITH.RES",
                              "Names do not Match", plat::Buttons::OK, plat::Icon::Critical);
        };
        while (at < dir.size()) {
            next();
            const std::string station = field(d, 1, dn);
            if (useZenith && station != field(z, 1, zn)) {
                mismatch("Station", station, field(z, 1, zn));
                read.resize(1);
                return;
            }
            for (;;) {
                next();
                const std::string target = field(d, 1, dn);
                if (target == "QUIT")
                    break;
                if (useZenith && target != field(z, 1, zn)) {
                    mismatch("Target", target, field(z, 1, zn));
                    read.resize(1);
                    return;
                }
                if (dn < 2 || (useZenith && zn < 2))
                    throw plat::RtError(plat::ErrSubscript, "No value for " + target + " of station " + station);
                ResRec r;
                r.FromName = station;
                r.ToName = target;
                r.Value1 = plat::val(d[2]);
                r.Value2 = useZenith ? plat::val(z[2]) : 0.0;
                read.push_back(r);
            }
        }
        count = read.size() - 1;
        list = std::move(read);
    });
    return o == StepOutcome::Done ? count : 0;
}

} // namespace desk
