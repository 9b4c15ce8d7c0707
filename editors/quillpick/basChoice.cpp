/*
 * Reads and writes the editors' list files line by line. CHOICES.SYS lines hold a code, a flag
 * digit in column 10 and text from column 12. A .STR file holds a title line, a line that is
 * skipped, and groups parted by empty lines. Every read goes through load and every write through
 * write, so each runs under Step with the caller's source and counts only when it ends Done.
 * ChoicesFromGrid and GroupFromGrid lay the 16 grid rows back over what was read, and the Code
 * functions give the key and paste rules of code columns.
 */
#include "basChoice.h"

#include "ErrorHandler.h"
#include "WriteNaming.h"
#include "basGeneral.h"
#include "basEditor.h"

#include "kalmor/errors.h"
#include "kalmor/format.h"
#include "kalmor/textfile.h"
#include "kalmor/ui.h"

#include "formats/textrules.h"

#include <algorithm>

namespace quilllists {

namespace {

bool load(const std::string& path, const std::string& source, std::vector<std::string>& lines)
{
    if (!FileExists(path))
        return false;
    // Loaded as an editor's file: saved later only in the place of this one.
    return Step(source, [&] { lines = plat::readLinesToEdit(path); }) == StepOutcome::Done;
}

// Once per file: the grid shows the first 16, the rest is written back.
void reportLong(const std::string& path, const std::string& what, const std::string& source)
{
    plat::RtError err(plat::ErrSubscript, "More than 16 " + what + " in " + path +
                                              ": the first 16 are shown, the others are kept as they are");
    ErrorHandler(err, source);
}

// True only when Step ends Done; the save itself runs inside WriteNaming.
bool write(const std::string& path, const std::vector<std::string>& lines, const std::string& source)
{
    return Step(source, [&] { WriteNaming(path, [&] { plat::saveEditedLines(path, lines); }); }) == StepOutcome::Done;
}

// The code first, then the text placed at column 10, where ReadStrFile's textFrom(…, 10) reads it
// back.
std::string entryLine(const std::string& code, const std::string& text)
{
    std::string line = code;
    PlaceAt(line, 10, text);
    return line;
}

} // namespace

std::vector<ChoiceRec> ReadChoiceFile(const std::string& Folder, const std::string& FileName,
                                      const std::string& source, bool gridded)
{
    std::vector<std::string> lines;
    // A missing or unreadable file gives an empty list, not an error.
    if (!load(Folder + FileName, source, lines))
        return {};
    std::vector<ChoiceRec> choices;
    // Every line becomes a choice, empty ones included, so a write after a read gives back as many
    // lines.
    for (const std::string& line : lines) {
        ChoiceRec c;
        c.Name = textrules::codeAt(line, 1, kMaxCode);
        // Index 9 is column 10: for "ABC      3 Text" the flag is 3, while a line shorter than 10
        // or a non-digit there gives 0.
        const char flag = line.size() >= 10 ? line[9] : ' ';
        c.Flag = static_cast<int16_t>(flag >= '0' && flag <= '9' ? flag - '0' : 0);
        c.Text = textrules::textFrom(line, 12);
        choices.push_back(std::move(c));
    }
    // More than 16 choices are still all returned; only the report depends on gridded.
    if (gridded && choices.size() > static_cast<size_t>(kGridRows))
        reportLong(Folder + FileName, "choices", source);
    return choices;
}

bool ReadStrFile(StructureRec& list, int groups, const std::string& Folder, const std::string& FileName,
                 const std::string& source, bool gridded)
{
    std::vector<std::string> lines;
    if (!load(Folder + FileName, source, lines))
        return false;
    // The caller's list is reset only after the file was read, so a failed read leaves it as it
    // was.
    list = StructureRec{};
    size_t at = 0;
    if (at < lines.size()) {
        list.Name = textrules::codeAt(lines[at], 1, kMaxCode);
        list.Title = textrules::textFrom(lines[at], 10);
        ++at;
    }
    ++at;   // the empty line under the title, whatever it holds
    bool tooLong = false;
    for (int g = 0; g < groups; ++g) {
        const bool last = g == groups - 1;
        // Each group but the last stops at an empty line and consumes it; the last takes every
        // remaining line, empty ones included. With 3 groups and the lines title, blank, A, blank,
        // B, C: group 0 is A, group 1 is B and C, and group 2 is empty.
        for (; at < lines.size(); ++at) {
            if (!last && lines[at].empty()) {
                ++at;
                break;
            }
            list.Groups[g].push_back({textrules::codeAt(lines[at], 1, kMaxCode), textrules::textFrom(lines[at], 10)});
        }
        // Any group over 16 marks the file long, and it is reported once, after all groups are
        // read.
        tooLong = tooLong || list.Groups[g].size() > static_cast<size_t>(kGridRows);
    }
    if (gridded && tooLong)
        reportLong(Folder + FileName, "entries in a list", source);
    return true;
}

std::string ChoiceLine(const ChoiceRec& choice)
{
    std::string line = choice.Name;
    // A flag of 0 is a blank, as the readers take it back.
    PlaceAt(line, 10, choice.Flag == 0 ? std::string(" ") : std::to_string(choice.Flag));
    PlaceAt(line, 12, choice.Text);
    return line;
}

std::vector<std::string> StrLines(const StructureRec& list, int groups)
{
    // The title line, then the empty line ReadStrFile skips; every later group is preceded by the
    // empty line ReadStrFile splits on.
    std::vector<std::string> lines = {entryLine(list.Name, list.Title), ""};
    for (int g = 0; g < groups; ++g) {
        if (g > 0)
            lines.emplace_back();
        for (const ListEntry& e : list.Groups[g])
            lines.push_back(entryLine(e.Code, e.Text));
    }
    return lines;
}

bool WriteChoiceFile(const std::vector<ChoiceRec>& choices, const std::string& Folder, const std::string& FileName,
                     const std::string& source)
{
    std::vector<std::string> lines;
    for (const ChoiceRec& c : choices)
        lines.push_back(ChoiceLine(c));
    return write(Folder + FileName, lines, source);
}

bool WriteStrFile(const StructureRec& list, int groups, const std::string& Folder, const std::string& FileName,
                  const std::string& source)
{
    return write(Folder + FileName, StrLines(list, groups), source);
}

std::vector<ChoiceRec> ChoicesFromGrid(const std::vector<ChoiceRec>& read, const std::vector<GridRow>& rows)
{
    std::vector<ChoiceRec> out;
    for (size_t i = 0; i < rows.size(); ++i) {
        // Rows with no code are dropped. The flag goes by row position, so with 20 choices read
        // and 16 rows, row 3 keeps read[3]'s flag, and read[16] to read[19] follow unchanged.
        if (rows[i].Code.empty())
            continue;
        const int16_t flag = i < read.size() ? read[i].Flag : int16_t{1};
        out.push_back({plat::upper(rows[i].Code), flag, rows[i].Text});
    }
    for (size_t i = rows.size(); i < read.size(); ++i)
        out.push_back(read[i]);
    return out;
}

std::vector<ListEntry> GroupFromGrid(const std::vector<ListEntry>& read, const std::vector<GridRow>& rows)
{
    std::vector<ListEntry> out;
    for (const GridRow& r : rows)
        if (!r.Code.empty())
            out.push_back({plat::upper(r.Code), r.Text});
    for (size_t i = rows.size(); i < read.size(); ++i)
        out.push_back(read[i]);
    return out;
}

bool CodeKeyRefused(int code, const std::string& boxText)
{
    // With the box holding ABCDEFGH, 'X' is refused and backspace passes; a blank is refused even
    // in an empty box.
    return code == ' ' || (code != 8 && boxText.size() >= kMaxCode);
}

namespace {

std::string codeRule(const std::string& field)
{
    // The shared opening of every refusal; its two trailing blanks part it from the reason that
    // follows.
    return field + ": no blanks and at most " + std::to_string(kMaxCode) + " characters.  ";
}

} // namespace

std::string CodeKeyRefusal(const std::string& field, int code, const std::string& boxText)
{
    if (code == ' ')
        return codeRule(field) + "The blank was not typed.";
    // Any refused key other than a blank was refused for the length, so the box is named full.
    return codeRule(field) + "\"" + boxText + "\" is full.";
}

bool CodeTextRefused(const std::string& text)
{
    // Unlike the key filter, exactly 8 characters pass here: only 9 or more, or a blank, is
    // refused.
    return text.size() > kMaxCode || text.find(' ') != std::string::npos;
}

std::string CodePasteRefusal(const std::string& field, const std::string& text)
{
    return codeRule(field) + "The paste would have left \"" + text + "\": nothing was pasted.";
}

std::string InitFolder()
{
    std::string path = ReadINIPath("kd_kalmor.ini", "Kalmor Info", "Init_path");
    // An empty string tells the caller to stop; otherwise the path is returned as read, with
    // nothing added.
    if (!DirExists(path)) {
        plat::ui().msgBox("Kalmor INIT path not found in kd_kalmor.ini file.  Can not continue.",
                          "INIT Path not found", plat::Buttons::OK, plat::Icon::Critical);
        return {};
    }
    return path;
}

} // namespace quilllists
