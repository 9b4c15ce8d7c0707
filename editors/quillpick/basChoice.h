// The lists of the data-folder structure as the list editors (quillpick,
// quilloff, quillinst) read and write them: the choice list CHOICES.SYS and
// the .STR lists of the Init folder.
//
// The editors' readers differ from the main program's on purpose: they
// read descriptions to the end of the line and keep every entry a file
// holds, flags included, so that a save after a read gives back what was
// read. The main program's readers (desk/datatree) still take 20 characters
// and at most 16 entries a group, and read every file written here.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quilllists {

// The grids of the editors have 16 data rows.
constexpr int kGridRows = 16;
// Codes and names have at most 8 characters: the line layouts have room for
// no more before their next column.
constexpr size_t kMaxCode = 8;

struct ChoiceRec {
    std::string Name;   // upper case
    int16_t Flag = 0;   // the digit of column 10; 0 for a blank
    std::string Text;
};

struct ListEntry {
    std::string Code;   // upper case
    std::string Text;
};

// One .STR list: a title line and two (calibration list) or three groups,
// every entry the file holds kept in order.
struct StructureRec {
    std::string Name, Title;
    std::array<std::vector<ListEntry>, 3> Groups;
};

// A row of an editor's grid: the code (name) column and the description.
struct GridRow {
    std::string Code, Text;
    bool operator==(const GridRow&) const = default;
};

// Nothing when the file does not exist. With `gridded`, a list longer than
// the grids is reported once per file through the error routine with
// `source` (a reader that shows every entry passes false).
std::vector<ChoiceRec> ReadChoiceFile(const std::string& Folder, const std::string& FileName,
                                      const std::string& source, bool gridded = true);
// False when the file does not exist or could not be read.
bool ReadStrFile(StructureRec& list, int groups, const std::string& Folder, const std::string& FileName,
                 const std::string& source, bool gridded = true);

std::string ChoiceLine(const ChoiceRec& choice);
std::vector<std::string> StrLines(const StructureRec& list, int groups);
// The file is replaced only once it is complete. False (after the error
// box) when it could not be written.
bool WriteChoiceFile(const std::vector<ChoiceRec>& choices, const std::string& Folder, const std::string& FileName,
                     const std::string& source);
bool WriteStrFile(const StructureRec& list, int groups, const std::string& Folder, const std::string& FileName,
                  const std::string& source);

// The choices after OK: every row with a name, in order, upper-cased, with
// the flag of the choice read into that row (1 for a new one), then the
// choices the grid could not show, unchanged.
std::vector<ChoiceRec> ChoicesFromGrid(const std::vector<ChoiceRec>& read, const std::vector<GridRow>& rows);
// The same for a group of a .STR list.
std::vector<ListEntry> GroupFromGrid(const std::vector<ListEntry>& read, const std::vector<GridRow>& rows);

// The key filter of a code column: a blank is refused, and every key but
// backspace while the box holds 8 or more characters. True: refused.
bool CodeKeyRefused(int code, const std::string& boxText);
// Why a key is refused, naming the column `field` ("Epoch Name"): the box
// that tells it, so that a name is never cut or run together unseen.
std::string CodeKeyRefusal(const std::string& field, int code, const std::string& boxText);
// A code column's whole text as a paste would leave it: refused when it is
// longer than 8 characters or holds a blank.
bool CodeTextRefused(const std::string& text);
// Why a paste is refused, with the same rule as a key's refusal: `text` is
// the whole text the paste would have left.
std::string CodePasteRefusal(const std::string& field, const std::string& text);

// Start-up of the three list editors: the Init folder of kd_kalmor.ini with
// its trailing "\", or "" after the "INIT Path not found" box.
std::string InitFolder();

} // namespace quilllists
