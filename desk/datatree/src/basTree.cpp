// The data-tree model and the appenders that record a new folder in the
// path and history files of its choice.
#include "DataTree.h"
#include "internal.h"

#include "ErrorHandler.h"
#include "basGeneral.h"
#include "kalmor/errors.h"
#include "kalmor/fs.h"
#include "kalmor/textfile.h"

#include "formats/textrules.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int kMaxChoices = 16;

std::string historyKey(const std::string& root, const std::string& location, const std::string& dataType,
                       const std::string& epoch)
{
    return root + "\\" + location + "\\" + dataType + "\\" + epoch;
}

// Texts of each entry from its own root's lists (another root may give the
// same code other words), history from those of all choices; the last match
// wins.
void describe(std::vector<PthRec>& model, int choices, const StructureSlots& lists, const HistorySlots& histories)
{
    for (size_t i = 1; i < model.size(); ++i) {
        PthRec& e = model[i];
        for (int c = 1; c <= choices; ++c) {
            const StructureRec& list = lists[c];
            if (list.Name != e.Root)
                continue;
            e.RootTitle = list.Title;
            const std::string* code[4] = {nullptr, &e.Location, &e.DataType, &e.Epoch};
            std::string* text[4] = {nullptr, &e.LocationText, &e.DataTypeText, &e.EpochText};
            for (int g = 1; g <= 3; ++g) {
                const StructureGroup& group = list.Groups[g];
                const int count = std::clamp<int>(group.EntryCount, 0, 16);
                for (int j = 1; j <= count; ++j)
                    if (group.Codes[j] == *code[g])
                        *text[g] = group.Texts[j];
            }
        }
        if (e.DataType == "ADJUST") {
            e.DataTypeText = "Adjustment files";
            e.HisDate = "?\?-?\?-?\?";
            e.HisUsage = "Adjustment input files";
            continue;
        }
        const std::string key = historyKey(e.Root, e.Location, e.DataType, e.Epoch);
        for (int c = 1; c <= choices; ++c) {
            const HisRec& his = histories[c];
            const int count = std::clamp<int>(his.EntryCount, 0, static_cast<int>(his.Paths.size()) - 1);
            for (int j = 1; j <= count; ++j)
                if (his.Paths[j] == key) {
                    e.HisDate = his.Dates[j];
                    e.HisUsage = his.Usages[j];
                }
        }
    }
}

} // namespace

int GetExistingTree(std::vector<PthRec>& Model)
{
    const std::string src = "basTree-GetExistingTree";
    std::vector<ChoiceRec> choices;
    const int count = ReadChoiceFile(choices, gInitPath, "CHOICES.SYS");
    auto lists = std::make_unique<StructureSlots>();
    auto histories = std::make_unique<HistorySlots>();
    std::vector<PthRec> model;
    int used = 0;
    auto read = Step(src, [&] {
        datatree::SurplusReport surplus(plat::ErrSubscript, src);
        model.assign(1, PthRec{});
        *lists = StructureSlots{};
        *histories = HistorySlots{};
        used = std::min(count, kMaxChoices);
        for (int c = 1; c <= count; ++c) {
            const ChoiceRec& choice = choices[c];
            if (c > kMaxChoices) {
                // The list and history tables hold 16 choices; the rest of
                // the tree is still built.
                surplus.add("More than 16 choices in " + gInitPath + "CHOICES.SYS: line " + std::to_string(c) +
                            " (" + choice.Name + ") skipped");
                continue;
            }
            if (choice.Flag == 1) {
                std::vector<PthRec> entries;
                const int n = ReadPthFile(entries, gInitPath, choice.Name + ".PTH");
                if (n > 0)   // a missing or empty path file leaves `entries` without slot 0
                    model.insert(model.end(), entries.begin() + 1, entries.begin() + 1 + n);
            }
            ReadStrFile(*lists, c, gInitPath, choice.Name + ".STR");
            ReadHisFile(*histories, c, gInitPath, choice.Name + ".HIS");
        }
    });
    if (read != StepOutcome::Done || model.size() <= 1)
        return 0;
    Step(src, [&] { describe(model, used, *lists, *histories); });
    const int n = static_cast<int>(model.size() - 1);
    Model = std::move(model);
    return n;
}

namespace {

// The codes of a path line as the tree reads them: the four fields from
// column 10 on, ten columns apart, in upper case.
std::vector<std::string> pathCodes(const std::string& line)
{
    std::vector<std::string> codes;
    for (size_t column = 10; column <= 40; column += 10)
        codes.push_back(textrules::codeAt(line, column, column + 7));
    return codes;
}

// Appends path lines, one a list of codes: "*" at column 2, then the codes
// from column 10 on, ten columns apart. True when every line is there;
// all are written in one append. A line the file already holds (another
// member's addition of the same folder a moment ago) is not written again:
// the file is read and appended to under the folder's lock. `written`,
// where given, gets the place in `codeLines` of each line written now.
bool appendPathLines(const std::string& root, const std::vector<std::vector<std::string>>& codeLines,
                     const std::string& src, std::vector<size_t>* written = nullptr)
{
    const std::string path = gInitPath + root + ".PTH";
    std::unique_ptr<plat::FolderLock> lock;
    if (Step(src, [&] { lock = std::make_unique<plat::FolderLock>(path); }) != StepOutcome::Done)
        return false;
    std::vector<std::vector<std::string>> there;
    if (FileExists(path) && Step(src, [&] {
                                for (const std::string& line : plat::readLines(path))
                                    there.push_back(pathCodes(line));
                            }) != StepOutcome::Done)
        return false;
    std::string text;
    std::vector<size_t> lineNumbers;
    for (const auto& codes : codeLines) {
        std::string line;
        textrules::placeAt(line, 2, "*");
        size_t column = 10;
        for (const auto& code : codes) {
            textrules::placeAt(line, column, code);
            column += 10;
        }
        if (std::find(there.begin(), there.end(), pathCodes(line)) != there.end())
            continue;
        there.push_back(pathCodes(line));
        text += line + "\r\n";
        lineNumbers.push_back(static_cast<size_t>(&codes - codeLines.data()));
    }
    if (text.empty())
        return true;
    std::unique_ptr<plat::TextWriter> out;
    if (Step(src, [&] { out = std::make_unique<plat::TextWriter>(path, *lock); }) != StepOutcome::Done)
        return false;
    const bool done = Step(src, [&] {
                          out->write(text);
                          out->close();
                      }) == StepOutcome::Done;
    if (done && written)
        *written = std::move(lineNumbers);
    return done;
}

} // namespace

bool UpdatePthFileAdd(const std::string& Root, const std::string& Location, const std::string& DataType,
                      const std::string& Epoch)
{
    return UpdatePthFileAdd(Root, Location, std::vector<std::string>{DataType}, Epoch);
}

bool UpdatePthFileAdd(const std::string& Root, const std::string& Location, const std::vector<std::string>& DataTypes,
                      const std::string& Epoch, std::vector<std::string>* added)
{
    std::vector<std::vector<std::string>> lines;
    for (const auto& type : DataTypes)
        lines.push_back({Root, Location, type, Epoch});
    std::vector<size_t> written;
    if (!appendPathLines(Root, lines, "basTree-UpdatePthFileAdd", &written))
        return false;
    if (added) {
        added->clear();
        for (const size_t at : written)
            added->push_back(DataTypes[at]);
    }
    return true;
}

bool UpdateCalibPthFileAdd(const std::string& Root, const std::string& CalibType, const std::string& CalibEpoch)
{
    return appendPathLines(Root, {{Root, CalibType, CalibEpoch}}, "basTree-UpdateCalibPthFileAdd");
}

void UpdateHisFileAdd(const std::string& Root, const std::string& Location, const std::string& DataType,
                      const std::string& Epoch, const std::string& Usage, const std::string& Date)
{
    const std::string src = "basTree-UpdateHisFileAdd";
    const std::string path = gInitPath + Root + ".HIS";
    const std::string key = historyKey(Root, Location, DataType, Epoch);
    std::string status;
    textrules::placeAt(status, 5, "Created");
    textrules::placeAt(status, 17, Date);
    textrules::placeAt(status, 31, Usage);

    // The programs that add history lines share the INI engine's lock, so
    // two additions at once never lose one; without the lock nothing is written.
    std::unique_ptr<plat::FolderLock> lock;
    if (Step(src, [&] { lock = std::make_unique<plat::FolderLock>(path); }) != StepOutcome::Done)
        return;
    std::vector<std::string> lines;
    plat::FileToRewrite old;
    if (Step(src, [&] { old = plat::readToRewrite(path); }) != StepOutcome::Done)
        return;
    if (!old.present) {
        lines = {"             DATA FILESYSTEM HISTORY", "", "Subdirectory                  Usage",
                 "----------------------        ---------------------------", key, status};
    } else {
        lines = plat::textLines(old.bytes);
        auto found = std::find(lines.rbegin(), lines.rend(), key);
        if (found == lines.rend()) {
            lines.push_back(key);
            lines.push_back(status);
        } else {
            // After the last status line of the entry, before the next path line.
            auto at = std::find_if(found.base(), lines.end(),
                                   [](const std::string& l) { return l.empty() || l[0] != ' '; });
            lines.insert(at, status);
        }
    }
    // The history is replaced whole or not at all; a read-only one is refused.
    Step(src, [&] { plat::rewriteFile(path, old, plat::linesText(lines)); });
}
