// Readers of the data-tree files of the Init folder and of the data-type list.
//
// The files are small and read whole; a file that ends where a line is still
// due is reported with its name and line number, and no table is ever
// filled past its last slot.
#include "DataTree.h"
#include "deskGlobals.h"
#include "internal.h"

#include "ErrorHandler.h"
#include "basGeneral.h"
#include "kalmor/errors.h"
#include "kalmor/format.h"
#include "kalmor/fs.h"
#include "kalmor/textfile.h"

#include "formats/textrules.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int kMaxListEntries = 16;
constexpr int kMaxHistories = 100;
constexpr size_t kMaxCode = 8;
constexpr size_t kSubFolderColumn = 50;

bool load(const std::string& src, const std::string& path, std::vector<std::string>& lines)
{
    return Step(src, [&] { lines = plat::readLines(path); }) == StepOutcome::Done;
}

// The lines of a file that fills slot `index` of a caller's table; false,
// with nothing read, when the file is missing, the slot does not exist or
// the file cannot be read.
bool loadForSlot(const std::string& src, const std::string& path, int index, size_t slots,
                 std::vector<std::string>& lines)
{
    if (!FileExists(path))
        return false;
    if (index < 0 || index >= static_cast<int>(slots)) {
        datatree::reportItem(plat::ErrSubscript, "No table slot " + std::to_string(index) + " for " + path, src);
        return false;
    }
    return load(src, path, lines);
}

// Hands out the lines of a file one by one; a line asked for past the end is
// reported, and then the reader stops.
class LineSource {
public:
    LineSource(const std::string& src, const std::string& path, const std::vector<std::string>& lines)
        : src_(src), path_(path), lines_(lines) {}
    bool next(std::string& line)
    {
        auto outcome = Step(src_, [&] {
            if (pos_ >= lines_.size())
                plat::raise(plat::ErrInputPastEnd, datatree::pastEnd(path_, pos_ + 1));
        });
        if (outcome != StepOutcome::Done)
            return false;
        line = lines_[pos_++];
        return true;
    }
    bool atEnd() const { return pos_ >= lines_.size(); }
    size_t lineNumber() const { return pos_; }

private:
    const std::string& src_;
    const std::string& path_;
    const std::vector<std::string>& lines_;
    size_t pos_ = 0;
};

// Stores one entry line of a .STR list; a 17th entry and those after it
// are skipped and noted in `surplus`.
void addEntry(StructureGroup& group, int& count, const std::string& line, int groupNo, const LineSource& in,
              const std::string& path, datatree::SurplusReport& surplus)
{
    if (count == kMaxListEntries) {
        surplus.add("More than 16 entries in list " + std::to_string(groupNo) + " of " + path + ": line " +
                    std::to_string(in.lineNumber()) + " (" + textrules::textAt(line, 1, 8) + ") skipped");
        return;
    }
    ++count;
    group.Codes[count] = textrules::codeAt(line, 1, 8);
    // The description runs to the line's end: the list editor keeps it whole.
    group.Texts[count] = textrules::textFrom(line, 10);
}

// A .STR list: title lines, then `groups` lists, each but the last ended by
// an empty line, the last running to the end of the file.
void readStructure(StructureSlots& Lists, int Index, const std::string& Folder, const std::string& FileName,
                   const std::string& src, int groups)
{
    const std::string path = Folder + FileName;
    std::vector<std::string> lines;
    if (!loadForSlot(src, path, Index, Lists.size(), lines))
        return;
    StructureRec& rec = Lists[Index];
    LineSource in(src, path, lines);
    datatree::SurplusReport surplus(plat::ErrSubscript, src);
    std::string line;
    if (!in.next(line))
        return;
    rec.Name = textrules::codeAt(line, 1, 8);
    rec.Title = textrules::textFrom(line, 10);
    if (!in.next(line))
        return;
    for (int g = 1; g < groups; ++g) {
        int count = 0;
        for (;;) {
            if (!in.next(line))
                return;
            if (line.empty())
                break;
            addEntry(rec.Groups[g], count, line, g, in, path, surplus);
        }
        rec.Groups[g].EntryCount = count;
    }
    int count = 0;
    while (!in.atEnd()) {
        in.next(line);
        addEntry(rec.Groups[groups], count, line, groups, in, path, surplus);
    }
    rec.Groups[groups].EntryCount = count;
}

struct PthLine {
    std::string text;
    size_t fileLine = 0;   // 0 for a line built from the folders on disk
};

void sortLines(std::vector<PthLine>& lines)
{
    std::stable_sort(lines.begin(), lines.end(), [](const PthLine& a, const PthLine& b) {
        return plat::upper(a.text) < plat::upper(b.text);
    });
}

// What reading a path file finds wrong, each kind reported once for the
// file (by its first item and how many more), never once a line.
struct PthReports {
    explicit PthReports(const std::string& src)
        : unlisted(plat::ErrPathFileAccess, src), tooLong(plat::ErrInvalidCall, src), longLines(plat::ErrInvalidCall, src)
    {
    }
    datatree::SurplusReport unlisted, tooLong, longLines;
};

// The sub-folders of `folder` whose names fit a code; longer ones are
// reported and left out, so they never stand for a folder they are not.
// `where` names the line of the path file the folder comes from.
std::vector<std::string> codeFolders(const std::string& folder, const std::string& where, PthReports& reports)
{
    std::vector<std::string> names, fitting;
    try {
        names = plat::listDir(folder + "*", plat::ListKind::Dirs);
    } catch (const plat::RtError& e) {
        // Reported under 75, whose box shows the text: the boxes of the
        // common file errors show a fixed text that names no file.
        reports.unlisted.add(where + " names the folder " + folder + ", which can not be read: " + e.description());
        return {};
    }
    for (const auto& name : names) {
        if (name.size() > kMaxCode) {
            reports.tooLong.add("Folder name longer than 8 characters, not shown: " + folder + name);
            continue;
        }
        fitting.push_back(name);
    }
    return fitting;
}

} // namespace

int ReadChoiceFile(std::vector<ChoiceRec>& Choices, const std::string& Folder, const std::string& FileName)
{
    const std::string path = Folder + FileName;
    if (!FileExists(path))
        return 0;
    std::vector<std::string> lines;
    if (!load("basRead-ReadChoiceFile", path, lines))
        return 0;
    // The whole file: its readers decide what a surplus of choices means.
    const int n = static_cast<int>(std::min<size_t>(lines.size(), INT_MAX - 1));
    if (n == 0)
        return 0;
    Choices.resize(n + 1);
    for (int i = 1; i <= n; ++i) {
        const std::string& line = lines[i - 1];
        Choices[i].Name = textrules::codeAt(line, 1, 8);
        Choices[i].Flag = static_cast<int16_t>(plat::val(std::string(textrules::cols(line, 10, 10))));
        Choices[i].Text = textrules::textFrom(line, 12);   // whole, as the list editor keeps it
    }
    return n;
}

void ReadStrFile(StructureSlots& Lists, int Index, const std::string& Folder, const std::string& FileName)
{
    readStructure(Lists, Index, Folder, FileName, "basRead-ReadStrFile", 3);
}

void ReadCalibStrFile(StructureSlots& Lists, int Index, const std::string& Folder, const std::string& FileName)
{
    readStructure(Lists, Index, Folder, FileName, "basRead-ReadCalibStrFile", 2);
}

std::string CalibListName()
{
    std::vector<std::string> parts;
    const int n = SplitPathParts(gCalibPath, parts);
    return parts[static_cast<size_t>(n)];
}

int ReadPthFile(std::vector<PthRec>& Entries, const std::string& Folder, const std::string& FileName)
{
    const std::string src = "basRead-ReadPthFile";
    const std::string path = Folder + FileName;
    if (!FileExists(path))
        return 0;
    std::vector<std::string> raw;
    if (Step(src, [&] {
            raw = plat::readLines(path);
            if (raw.empty())
                plat::raise(plat::ErrInputPastEnd, datatree::pastEnd(path, 1));
        }) != StepOutcome::Done)
        return 0;

    std::vector<PthLine> lines;
    for (size_t i = 0; i < raw.size(); ++i)
        lines.push_back({raw[i], i + 1});
    sortLines(lines);

    if (textrules::codeAt(lines[0].text, 10, 17) != "CALIB") {
        PthReports reports(src);
        auto lineOf = [&](const PthLine& l) {
            return l.fileLine ? "Line " + std::to_string(l.fileLine) + " of " + path : "A folder of " + path;
        };
        // Adjustment lines: the sub-folders of each location's ADJUST folder.
        std::vector<PthLine> derived;
        std::string previous;
        for (const auto& l : lines) {
            const std::string location = textrules::codeAt(l.text, 20, 27);
            if (location == previous)
                continue;
            previous = location;
            const std::string root = textrules::textAt(l.text, 10, 17);
            const std::string own = textrules::textAt(l.text, 20, 27);
            if (root.empty() || own.empty())
                continue;
            for (const auto& s : codeFolders(gDataDrive + root + "\\" + own + "\\ADJUST\\", lineOf(l), reports))
                derived.push_back({" *       " + datatree::padTo(plat::upper(root), 10) +
                                       datatree::padTo(location, 10) + "ADJUST    " + s,
                                   0});
        }
        // Sub-folder lines of the file lines and the adjustment lines.
        std::vector<PthLine> named = lines;
        named.insert(named.end(), derived.begin(), derived.end());
        for (const auto& l : named) {
            const std::string c[4] = {textrules::textAt(l.text, 10, 17), textrules::textAt(l.text, 20, 27),
                                      textrules::textAt(l.text, 30, 37), textrules::textAt(l.text, 40, 47)};
            if (c[0].empty() || c[1].empty() || c[2].empty() || c[3].empty())
                continue;   // no epoch folder is named
            const std::string folder = gDataDrive + c[0] + "\\" + c[1] + "\\" + c[2] + "\\" + c[3] + "\\";
            const auto subs = codeFolders(folder, lineOf(l), reports);
            if (subs.empty())
                continue;
            const std::string base = plat::rtrim(l.text);
            if (base.size() >= kSubFolderColumn) {
                reports.longLines.add("Line " + std::to_string(l.fileLine) + " of " + path +
                              " is longer than 49 characters; the sub-folders of " + folder + " are not shown");
                continue;
            }
            for (const auto& s : subs)
                derived.push_back({datatree::padTo(base, kSubFolderColumn - 1) + s, 0});
        }
        lines.insert(lines.end(), derived.begin(), derived.end());
        sortLines(lines);
    }

    const int n = static_cast<int>(std::min<size_t>(lines.size(), INT_MAX - 1));
    Entries.resize(n + 1);
    for (int k = 1; k <= n; ++k) {
        const std::string& t = lines[k - 1].text;
        Entries[k].Root = textrules::codeAt(t, 10, 17);
        Entries[k].Location = textrules::codeAt(t, 20, 27);
        Entries[k].DataType = textrules::codeAt(t, 30, 37);
        Entries[k].Epoch = textrules::codeAt(t, 40, 47);
        Entries[k].SubFolder = textrules::codeAt(t, 50, 57);
    }
    return n;
}

void ReadHisFile(HistorySlots& Histories, int Index, const std::string& Folder, const std::string& FileName)
{
    const std::string src = "basRead-ReadHisFile";
    const std::string path = Folder + FileName;
    std::vector<std::string> lines;
    if (!loadForSlot(src, path, Index, Histories.size(), lines))
        return;
    HisRec& his = Histories[Index];
    for (auto* v : {&his.Paths, &his.Dates, &his.Usages})
        if (v->size() <= kMaxHistories)
            v->resize(501);

    LineSource in(src, path, lines);
    std::string line;
    for (int i = 1; i <= 5; ++i)
        if (!in.next(line))
            return;   // the header is not complete
    int k = 1;
    for (;; ++k) {
        his.Paths[k] = textrules::codeAt(line, 1, 40);
        his.Dates[k].clear();
        his.Usages[k].clear();
        bool hasStatus = false;
        for (;;) {
            // A file may end after any status line; only an entry without
            // one is cut short.
            if (hasStatus && in.atEnd())
                break;
            if (!in.next(line)) {
                his.EntryCount = k - 1;   // the entries before it stand
                return;
            }
            const std::string_view word = textrules::cols(line, 5, 11);
            if (word == "Created") {
                his.Dates[k] = textrules::textAt(line, 17, 24);
                his.Usages[k] = std::string(textrules::cols(line, 31, 90));
                hasStatus = true;
            } else if (word == "Deleted") {
                his.Dates[k] = textrules::textAt(line, 17, 24);
                his.Usages[k] = "Deleted";
                hasStatus = true;
            } else if (line.empty() || line[0] != ' ') {
                if (his.Usages[k] != "Deleted")
                    break;   // this line starts the next entry
                his.Paths[k] = textrules::codeAt(line, 1, 40);   // a deleted entry gives way
                hasStatus = false;
            }
        }
        if (in.atEnd() || k == kMaxHistories)
            break;
    }
    if (his.Usages[k] == "Deleted")
        --k;
    his.EntryCount = k;
}

int ReadIniDataTypes(std::vector<DataTypeRec>& Types)
{
    const std::string src = "basRead-ReadIniDataTypes";
    const std::string ini = "kd_datatype.ini";
    std::vector<std::string> names;
    int n = 0;
    if (Step(src, [&] { n = Tokenize(names, ReadINI(ini, "Data Types", "Epochs")); }) != StepOutcome::Done ||
        n == 0)
        return 0;
    Types.assign(n + 1, DataTypeRec{});
    for (int i = 1; i <= n; ++i)
        Types[i].Name = names[i];
    for (int i = 1; i <= n; ++i) {
        auto outcome = Step(src, [&] {
            std::vector<std::string> ext;
            const int m = Tokenize(ext, ReadINI(ini, Types[i].Name, "Extension"));
            Types[i].ExtensionCount = m;
            if (m > 0)
                Types[i].Extensions = std::move(ext);
        });
        if (outcome == StepOutcome::Leave)
            break;
    }
    return n;
}
