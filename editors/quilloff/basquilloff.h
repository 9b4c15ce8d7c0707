// quilloff: the coordinate bias file BIAS.STR of the Init folder, and the
// bias dialog's state without its widgets.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quilloff {

struct BiasRec {
    std::string Name;
    double Z = 0, X = 0, Y = 0, MSE = 0;
    // Never shown: written back as read.
    double Yaw = 0, Pitch = 0, Roll = 0;
    std::string MOV = "R", NTM = "1";
    std::string Origin;
    bool HasEntry = false;   // only such entries are written
};

// The key code to keep, 0 to cancel the key.
int KeyFilter(int KeyAscii, const std::string& Allowed, bool Backspace);

// The values of `Name` from the lines of a bias file: the first line of that
// name; false (rec untouched) when there is none or it has fewer than 5
// fields. A line of more than 50 fields raises error 9.
bool BiasFromLines(const std::vector<std::string>& lines, const std::string& Name, BiasRec& rec);
// The same from <Init folder>BIAS.STR; false when the file does not exist.
bool ReadBiasFileT(const std::string& InitPath, const std::string& Name, BiasRec& rec);

std::string BiasRow(const BiasRec& rec);
// The whole file: the comment lines, the header, the rows of every entry
// with HasEntry, then every row of `oldLines` whose name none of them has,
// unchanged, and the closing empty line.
std::vector<std::string> BiasFileLines(const std::vector<BiasRec>& list, const std::vector<std::string>& oldLines);
// Rewrites <Init folder>BIAS.STR, keeping the rows of the file as it stands
// that this save does not write. False (after the error box) on failure.
bool WriteBiasFile(const std::string& InitPath, const std::vector<BiasRec>& list);

// The title of the first value of `rec` that its row cannot hold ("Z-Bias",
// "X-Bias", "Y-Bias", "MSE", "Yaw", "Pitch", "Roll"), empty when all fit: a
// value that is not a number, or a Z bias so wide that it would reach into
// the name's columns, where no reader would find the row again.
std::string FieldOutOfColumn(const BiasRec& rec);

// A numeric box's text: six decimals, right-aligned in 13 characters.
std::string BoxValue(double value);

class frmquilloffState {
public:
    void Form_Load(const std::string& InitPath);
    // Boxes 0 to 4 and their colour from entry k (1-based).
    void Display(int k);
    // Boxes 0 to 4 into entry k, read as the desktop writes numbers; an
    // entry whose numbers were changed gets its row. The box (0 to 3) that
    // holds no number, storing nothing; -1 when stored.
    int Store(int k);
    // False when the entry on display holds no number in a box (told).
    bool lstLocation_Click(int index);
    // A key typed into box i between the texts `before` and `after` (what
    // stays of the box either side of the caret or selection): whether it
    // is kept. `typed` is the key's letter in UTF-8, "\b" for Backspace and
    // "\r" for Enter. A number box takes every letter of a number as the
    // desktop writes it (plat::numberFieldLetter: digits, the decimal signs,
    // the thousands separators), as a paste does; a sign only as the first
    // character, once.
    bool txtBias_KeyPress(int index, const std::string& typed, const std::string& before = {},
                          const std::string& after = {});
    void txtBias_LostFocus(int index);
    // False when the file could not be written, or when a value does not fit
    // its column (told, with the entry displayed; nothing is written).
    bool cmdOK_Click();
    // True when OK would write something other than what was read: a value
    // typed (on display or stored), or an entry given to a location.
    bool HasChanges() const;

    std::string InitPath;
    std::vector<BiasRec> BiasList;
    std::vector<std::string> ListLines;   // one per entry
    int Shown = 1;                        // lblIndex
    std::string lblLocation;
    std::array<std::string, 5> txtBias{};
    bool red = false;

private:
    // The box "Invalid Number" naming box `box` and quoting it, and `then`;
    // false when `box` is -1.
    bool Refused(int box, const std::string& then);
    std::vector<BiasRec> loaded_;   // as read
    std::array<std::string, 5> shown_{};   // the boxes as Display filled them
};

} // namespace quilloff
