// What the reduction screen does per tab outside the screen: the survey
// index a run needs, the two indicators, the result list and the parameter
// file the reduction programs read.
#include "fieldData.h"

#include "ErrorHandler.h"
#include "basGeneral.h"
#include "kalmor/errors.h"
#include "kalmor/format.h"
#include "kalmor/fs.h"
#include "kalmor/paths.h"
#include "kalmor/textfile.h"
#include "kalmor/ui.h"

#include <algorithm>
#include <cctype>

namespace desk {

namespace {

// The last n characters of s, or all of s when it is shorter: last("AB", 3) is "AB", so a caller
// that needs exactly three characters checks the size itself.
std::string last(const std::string& s, size_t n) { return s.size() < n ? s : s.substr(s.size() - n); }

// ReduceList split by Tokenize; the callers read the result names from index 2 onward.
std::vector<std::string> fields(const std::string& list)
{
    std::vector<std::string> t;
    Tokenize(t, list);
    return t;
}

// Result files are the names a reduction key gives after the program, whole.
bool isResult(const std::string& name, const std::vector<std::string>& tokens)
{
    // The search starts at index 2, or at the end when there are fewer tokens. Only the name is
    // upper-cased, so a token written in lower case never matches.
    return std::find(tokens.begin() + std::min<size_t>(2, tokens.size()), tokens.end(), plat::upper(name)) !=
           tokens.end();
}

bool containsWord(const std::string& text, const std::string& part)
{
    // The empty check matters because find("") returns 0, which would make an empty part match
    // every text.
    return !part.empty() && text.find(part) != std::string::npos;
}

} // namespace

// Types are read at 1..count, and never at or past types.size(): with count 5 and three entries,
// only types 1 and 2 are tried.
int FolderDataType(const std::vector<DataTypeRec>& types, int16_t count, const std::string& path)
{
    std::vector<std::string> parts;
    // The first part is skipped, so it never counts as a folder name.
    SplitPathParts(path, parts);
    for (int i = 1; i <= count && i < static_cast<int>(types.size()); ++i)
        if (types[i].ExtensionCount > 0 && std::find(parts.begin() + 1, parts.end(), types[i].Name) != parts.end())
            return i;
    // The second pass matches substrings: a path holding LEVELS2 fits a type named LEVEL only
    // here.
    for (int i = 1; i <= count && i < static_cast<int>(types.size()); ++i)
        if (types[i].ExtensionCount > 0 && containsWord(path, types[i].Name))
            return i;
    return -1;
}

bool InitReduce(const std::string& F, std::string& IndexName, const std::string& Section, const std::string& Ext)
{
    bool created = false;
    // GetSurveyIdxName sets created when it makes a new index.
    IndexName = GetSurveyIdxName(F, created);
    // The user declined to create an index: there is nothing to reduce from.
    if (IndexName.empty())
        return false;
    // Upper-cased, so "true" in the ini counts as TRUE.
    const std::string s = plat::upper(DataTypeKey(Section, Ext + "_SrvIdx"));
    // Only a freshly created index is filled from the folder's data files; an existing one is read
    // as it stands.
    if (created && s == "TRUE")
        PopulateSurveyIdxFile(F, IndexName, Ext);
    std::vector<SurveyIdxRec> entries;
    const int16_t n = ReadSurveyIdxFile(entries, F, IndexName);
    // Both refusals apply only when the type keeps an index: n is 0 for an empty index and -1 for
    // a missing one. Otherwise the run goes on.
    if (s == "TRUE" && n == 0) {
        plat::ui().msgBox("No files exist in " + IndexName + " file.  Cannot continue", "No Files Exist",
                          plat::Buttons::OK, plat::Icon::Exclamation);
        return false;
    }
    if (s == "TRUE" && n == -1) {
        plat::ui().msgBox(IndexName + " file does not exist.  Cannot continue", "File Does Not Exist",
                          plat::Buttons::OK, plat::Icon::Exclamation);
        return false;
    }
    return true;
}

std::string MissingDataFile(const std::string& F, const std::string& IndexName, const std::string& Ext)
{
    std::vector<SurveyIdxRec> entries;
    const int n = ReadSurveyIdxFile(entries, F, IndexName);
    // Entries are 1-based. The first file of type Ext that the index names, in index order, and
    // that is absent is returned.
    for (int i = 1; i <= n; ++i) {
        if (!plat::iequals(entries[i].Type, Ext))
            continue;
        const std::string name = entries[i].Name + "." + entries[i].Type;
        if (!FileExists(F + name))
            return name;
    }
    return {};
}

void PopulateSurveyIdxFile(const std::string& F, const std::string& IndexName, const std::string& Ext)
{
    std::vector<FileEntry> files;
    const int16_t n = GetFiles(files, F, "*." + Ext);
    for (int i = 1; i <= n; ++i) {
        // The base is cut at the first dot, so "A.B.DAT" is entered as A, with the listing's date.
        const std::string base = files[i].Name.substr(0, files[i].Name.find('.'));
        UpdateSrvIdx(F, IndexName, base, Ext, base, files[i].Date);
    }
}

// A non-empty file marks the tab as having data in any of these cases: it ends in "." plus the
// upper-cased Ext (the name itself is not upper-cased), its last three characters are digits
// (SURV.001), or those characters occur in Unnamed.
std::string DataIconSetup(const std::string& F, const std::string& Ext, const std::string& Unnamed)
{
    std::vector<FileEntry> files;
    const int16_t n = GetFiles(files, F, "*.*");
    for (int i = 1; i <= n; ++i) {
        const std::string& name = files[i].Name;
        const std::string three = last(name, 3);
        const bool numeric = three.size() == 3 && std::all_of(three.begin(), three.end(), [](unsigned char c) {
                                 return std::isdigit(c) != 0;
                             });
        // For a name shorter than three characters, three holds the whole name, and that name is
        // then looked for in Unnamed.
        const bool data = (name.size() >= 4 && last(name, 4) == "." + plat::upper(Ext)) || numeric ||
                          containsWord(plat::upper(Unnamed), three);
        if (data && files[i].Size > 0)
            return kIconYes;
    }
    return kIconNo;
}

ResultState ReduceIconSetup(const std::string& F, const std::string& ReduceList, const std::string& Ext,
                            const std::string& Unnamed)
{
    ResultState state;
    const auto tokens = fields(ReduceList);
    std::vector<FileEntry> files;
    const int16_t n = GetFiles(files, F, "*.*");
    int first = 0;
    // The result file whose date is compared is the first non-empty one in the listing.
    for (int i = 1; i <= n && !first; ++i)
        if (isResult(files[i].Name, tokens) && files[i].Size > 0)
            first = i;
    // With no result file the default state stands: kIconNo, buttons off, empty list.
    if (!first)
        return state;
    const std::string ext = plat::upper(Ext), unnamed = plat::upper(Unnamed);
    bool stale = false;
    for (int i = 1; i <= n && !stale; ++i) {
        const std::string& name = files[i].Name;
        // A result file is never the data its results are older than.
        if (isResult(name, tokens))
            continue;
        // This test is looser than DataIconSetup's: any name containing Ext counts, even DATA.TXT
        // for DAT.
        if (containsWord(name, ext) || containsWord(unnamed, last(name, 3))) {
            const auto outcome = Step("basReduce-ReduceIconSetup", [&] {
                stale = CompareFileDates(files[first].Date, files[first].Time, files[i].Date, files[i].Time);
            });
            // Leave stops the scan and keeps whatever stale held so far.
            if (outcome == StepOutcome::Leave)
                break;
        }
    }
    state.icon = stale ? kIconStale : kIconYes;
    state.buttons = true;
    state.results = SetupListBox(F, ReduceList);
    return state;
}

std::vector<std::string> SetupListBox(const std::string& F, const std::string& ReduceList)
{
    std::vector<std::string> list;
    const auto t = fields(ReduceList);
    // Names are listed in key order and only when they exist and are non-empty.
    for (size_t j = 2; j < t.size(); ++j)
        if (FileExists(F + t[j]) && plat::fileSize(F + t[j]) > 0)
            list.push_back(t[j]);
    return list;
}

std::string WriteParamFile(const std::string& F, const std::vector<std::string>& ParamTokens,
                           const std::vector<std::string>& ReduceTokens, const std::string& IndexName,
                           const std::string& CalibType, const std::string& Epoch)
{
    const std::string src = "basReduce-WriteParamFile";
    // An out-of-range index raises ErrSubscript, so the Step around the access decides: retry,
    // skip, or leave.
    auto token = [](const std::vector<std::string>& t, size_t i) -> const std::string& {
        if (i >= t.size())
            plat::raise(plat::ErrSubscript);
        return t[i];
    };
    std::string path;
    // When the path itself cannot be formed, nothing is written and "" is returned.
    if (Step(src, [&] { path = gParamPath + token(ParamTokens, 2); }) != StepOutcome::Done)
        return {};
    // The calibration folder, gCalibPath\CalibType\Epoch\.
    const std::string C = gCalibPath + CalibType + "\\" + Epoch + "\\";
    // An unknown or missing kind writes only the two opening lines.
    const std::string kind = ParamTokens.size() > 1 ? ParamTokens[1] : std::string();
    std::vector<std::string> lines{F, F + IndexName};
    // Each line is one statement: the answer to a failing one repeats it,
    // leaves it out or ends the write.
    using Line = std::function<std::string()>;
    auto P = [&](size_t i) { return token(ParamTokens, i); };
    auto R = [&](size_t i) { return token(ReduceTokens, i); };
    std::vector<Line> more;
    if (kind == "ANGLE") {
        more = {[&] { return F + R(2); }, [&] { return F + R(3); }};
    } else if (kind == "DISTANCE") {
        // A missing HEIGHTS.DAT is first copied from the samples; a Leave here ends the write.
        if (Step(src, [&] {
                if (!FileExists(F + "HEIGHTS.DAT"))
                    plat::copyFile(AppPath() + "samples\\temp\\HEIGHTS.DAT", F + "HEIGHTS.DAT");
            }) == StepOutcome::Leave)
            return {};
        more = {[&] { return F + P(3); },          [&] { return F + "BM.DAT"; },
                [&] { return C + P(4); },          [&] { return F + "LEVRED.LST"; },
                [&] { return F + "HEIGHTS.DAT"; }, [&] { return C + P(3); },
                [&] { return F + R(2); },          [&] { return F + R(3); },
                [&] { return F + R(4); },          [&] { return C + P(4); }};
    } else if (kind == "LEVEL") {
        more = {[&] { return F + R(2); }, [&] { return F + R(3); }, [&] { return F + "INVLEVEL.IVL"; },
                [&] { return C; },        [&] { return C + P(3); }, [&] { return C + P(4); }};
    } else if (kind == "TOTAL") {
        more = {[&] { return F + R(2); }};
    }
    for (const auto& line : more) {
        std::string text;
        const auto outcome = Step(src, [&] { text = line(); });
        if (outcome == StepOutcome::Leave)
            return {};
        // A skipped line is left out, so the lines after it move up one place.
        if (outcome == StepOutcome::Done)
            lines.push_back(text);
    }
    // All lines are written at once, so a failure here leaves no partial list behind from this
    // call.
    if (Step(src, [&] { plat::writeLines(path, lines); }) != StepOutcome::Done)
        return {};
    return path;
}

} // namespace desk
