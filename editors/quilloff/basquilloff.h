// quilloff: the coordinate bias file BIAS.STR of the Init folder, and the
// bias dialog's state without its widgets.
#pragma once

#include <array>
#include <cstdint>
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

// A numeric box's text: six decimals, right-aligned in 13 characters.
std::string BoxValue(double value);

class frmquilloffState {
public:
    void Form_Load(const std::string& InitPath);
    // Boxes 0 to 4 and their colour from entry k (1-based).
    void Display(int k);
    void Store(int k);
    void lstLocation_Click(int index);
    // A key typed into box i: the code to keep (0 refuses it).
    int txtBias_KeyPress(int index, int KeyAscii);
    void txtBias_LostFocus(int index);
    // False when the file could not be written.
    bool cmdOK_Click();

    std::string InitPath;
    std::vector<BiasRec> BiasList;
    std::vector<std::string> ListLines;   // one per entry
    int Shown = 1;                        // lblIndex
    std::string lblLocation;
    std::array<std::string, 5> txtBias{};
    bool red = false;
};

} // namespace quilloff
