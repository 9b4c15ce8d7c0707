// quillopt: the editor of an adjustment's parameter file (<base>.PAR) and of
// the fixed-coordinates section of its input file (.INP).
//
// Everything the editor decides lives here, in plain C++: the records read
// from the input file, the readers and writers of both files, and the form's
// state with its handlers (frmquilloptState). The window (frmquillopt) only
// shows that state and passes the user's actions on.
#pragma once

#include "inputlayout.h"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quillopt {

// Flags of a station: stations grid columns 1 to 6.
enum FlagIndex { kZ = 0, kX, kY, kYaw, kPitch, kRoll };

struct DatumStationEntry {
    std::string Name;   // upper case
    double Z = 0, X = 0, Y = 0;
    double Yaw = 0, Pitch = 0, Roll = 0;
    // Under Fixed, on: held by the fixed section, fixed or weighted as
    // Sigma says. Under Free, on: used for the datum (the run's default);
    // off is "1" in the parameter file's "Not in Datum" block.
    std::array<bool, 6> Flag{};   // Z, X, Y, Yaw, Pitch, Roll
    // The a-priori sigma a held value keeps: 0 fixed, else weighted (the
    // angles' in radians), as the fixed section gave it.
    std::array<double, 6> Sigma{};
    std::string Group;
    // The input file gives its coordinates, its orientation (in its entry
    // or its fixed lines): only what is known can be held fixed.
    bool HasCoords = false, HasRotation = false;
    bool operator==(const DatumStationEntry&) const = default;
};

struct DatumPointEntry {
    std::string Name;
    double Z = 0, X = 0, Y = 0;
    std::array<bool, 3> Flag{};   // Z, X, Y
    std::array<double, 3> Sigma{};
    bool HasCoords = false;   // the input file gives its coordinates
    bool operator==(const DatumPointEntry&) const = default;
};

struct StationGroupEntry {
    std::string Name;
    bool Scale = false;    // the group's scale factor is estimated
    bool Offset = false;   // the group's offset is estimated
    bool operator==(const StationGroupEntry&) const = default;
};

// The editor's data: the lists of the input file and the parameter file.
struct Lists {
    std::vector<DatumStationEntry> Stations;
    std::vector<DatumPointEntry> Points;
    std::vector<StationGroupEntry> Groups;
    bool HasFixed = false;   // the fixed section holds at least one line
    int Dimension = 0;       // the input file's own ("Dimension" in its header); 0 none
    bool operator==(const Lists&) const = default;
};

// The controls that carry the parameter file's values, as the form holds
// them until OK.
enum class ScaleOffset { Unset, None, Scale, Offset, Both };

struct Controls {
    std::string txtIteration, txtValStop;
    int vsbIteration = -1;   // minus the iteration count, -100 .. -1
    int imcDimension = 0;    // the selected item's index 1..3; 0 none
    bool chkEarthModel = false;
    bool optCartesian = true;   // else optMixed
    std::string txtRadius, txtZbias, txtXbias, txtYbias, txtHeight;
    bool optFree = true;        // else optFix
    bool chkIndividual = false;
    ScaleOffset scaleOffset = ScaleOffset::Unset;
    bool operator==(const Controls&) const = default;
};

class frmquilloptState;

// The names, in the grids' order (stations, then points), that a flag would
// fix without the value it holds: coordinates or an orientation the input
// file does not give, which a fixed line would put at zero.
std::vector<std::string> FixedWithoutValues(const Lists& lists);
// Clears those flags; returns the names cleared.
std::vector<std::string> FreeWhatIsNotKnown(Lists& lists);

// Why a fixed line could not hold a value the lists would fix: the first
// value (in the order the section is written) that is not finite or, with
// the line's decimals, reaches the adjustment's bound, naming its station or
// point and its grid column; empty when every line holds its values. With
// `kept` (the lists as the file gives them), a station or point as it was
// there keeps its lines and is not looked at.
std::string ValueNoFixedLineHolds(const Lists& lists, const Lists* kept = nullptr);
inline constexpr const char* kValueBeyondTitle = "Value Out of Range";

// The input file's stations, points and fixed flags, read by the
// adjustment's own reader: a file the adjustment would refuse is refused.
// False when the file does not exist (after the "File Not Found" box) or is
// refused (`problem` then holds the reader's message).
bool ReadInputFile(const std::string& Folder, const std::string& FileName, Lists& lists,
                   std::string* problem = nullptr);

// The fixed section of the input file rewritten from the lists (empty for
// a free network), every other line kept. Under Fixed, the lines of a
// station or point whose values, marks and sigmas are as the file gives
// them stay as they stand, and so does a line naming none; a changed one's
// lines give way, where its first stood, to lines in the file's own layout
// (the builder's or the simulator's). The file is replaced only when
// complete. False, with the file unchanged, when the adjustment's reader
// refuses it, or when it could not be read or written (after the error
// box).
bool RewriteFixedSection(const std::string& Folder, const std::string& FileName, const Lists& lists,
                         bool optFix);

// The input file's lines with the fixed section rewritten, as
// RewriteFixedSection would write them; false as it gives false.
bool FixedSectionLines(const std::string& Folder, const std::string& FileName, const Lists& lists, bool optFix,
                       std::vector<std::string>& lines);

// The parameter file's records from the lists and the form's values.
inputlayout::Parameters ParFileRecords(const Lists& lists, const Controls& form);
// Why the run would refuse the numbers of the form's boxes (the iteration
// count, the stop value, the earth model's while it is on), naming the
// box and quoting it: "The Val Stop "abc" is not a number.", "The Maximum
// Iterations "1,5" is not a whole number.", "The Maximum Iterations "0" is
// refused: the run takes a whole number of iterations from 1 to 1000000.";
// empty when it takes them all. The boxes are read as the desktop writes
// numbers (plat::numberFieldText; the iteration count as a whole number,
// plat::wholeNumberFieldText: "1.000" is 1000 in Italian).
std::string ValueTheRunRefuses(const Controls& form);
// The number boxes' texts as the parameter file keeps them ("1.500,25" in
// German becomes "1500.25", the iterations "1.000" in Italian "1000"); a
// box that holds no number stays as it is.
void KeepNumbersAsFilesDo(Controls& form);
// The parameter file's lines as WriteParFile writes them.
std::vector<std::string> ParFileLines(const Lists& lists, const Controls& form);
// False when it could not be written (after the error box).
bool WriteParFile(const std::string& Folder, const std::string& ParFileName, const Lists& lists,
                  const Controls& form);
// The parameter file as the editor takes it: the values as typed (upper
// case), the blocks' contents.
struct ParRecords {
    std::vector<std::string> itermax;   // every "Itermax" value in turn: each moves the scroll bar
    std::optional<std::string> valstop;
    int dimension = 0;   // the last of 1, 2 or 3 given; 0 none
    bool model = false;  // a "Model" block was opened
    int mixed = 0;       // its "coord 2" lines: each chooses the mixed coordinates, with the box
    std::optional<std::string> radius, x1O, x2O, x3O, hO;
    struct Datum {
        std::string name;
        std::array<bool, 3> flags{};   // Z, X, Y not in the datum
    };
    std::vector<Datum> notInDatum;
    std::optional<ScaleOffset> ties;   // the last "Def" line
    std::vector<StationGroupEntry> groups;
    // Each "Station" line of a set: the group it joins (the last one named
    // so far) and the station's name.
    std::vector<std::pair<size_t, std::string>> members;
    bool complete = true;   // false: the file ends inside a block
};
// The records of the parameter file's lines, walked by the shared lenient
// reading (runinput::readLenientPar); what the words mean is decided here.
// With fixed coordinates in the input file (`hasFixed`) the "Not in Datum"
// block is not read as one. A line of more than 50 words raises run-time
// error 9.
ParRecords ReadParRecords(const std::vector<std::string>& lines, bool hasFixed);
// Sets the form's controls through its handlers, the lists' flags and
// groups, from the records. A datum line's "1" takes that coordinate out of
// the datum (its flag off), as the run reads it; a "0" changes nothing.
void FillFromParRecords(const ParRecords& records, Lists& lists, frmquilloptState& form, bool& AnyNotInDatum);
// Reads the file's records and fills the form from them. False when the
// file ends inside a block (the form has what was read before).
bool ReadParFile(const std::string& Folder, const std::string& ParFileName, Lists& lists,
                 frmquilloptState& form, bool& AnyNotInDatum);

// The parameter file's name beside an input file named FileName: "<base>.PAR"
// as the adjustment's reader names it ("A.B.INP" gives "A.PAR").
std::string ParFileNameFor(const std::string& FileName);

// The form frmquillopt without its widgets.
class frmquilloptState {
public:
    // The form's load; InputPath is the command line.
    void Form_Load(const std::string& InputPath);

    // Headers of the stations grid (columns 0 to 6) and the points grid (0 to 3).
    void SetGridHeaders();

    // The handlers; setting a value from code raises them as the user's
    // action would.
    void chkEarthModel_Click(bool checked);
    void chkIndividual_Click(bool checked);
    // Under Fixed a flag holds a value: the flags of coordinates and
    // orientations the input file does not give are cleared, and a box names
    // their points.
    void optFix_Click();
    void optFree_Click();
    void optMixed_Click();
    void optCartesian_Click();
    void vsbIteration_Change(int value);
    void SetDimension(int index);
    void SetScaleOffset(ScaleOffset choice);

    enum class Grid { Stations, Points };
    // A double-click: the selection's anchor (R, C) and far corner (RS, CS).
    // Returns true when flags changed; the grid's current cell is left
    // where the handler leaves it (currentRow, currentCol).
    bool FlagDblClick(Grid grid, int R, int C, int RS, int CS);
    bool FlagOf(Grid grid, int row, int col) const;

    // OK: the fixed section, then the parameter file; both run even when
    // one fails. Returns after the boxes; the form is then unloaded. False,
    // with nothing written and the form left open, when a fixed flag lacks
    // its value (the box names the points), a fixed line could not hold
    // its value (ValueNoFixedLineHolds) or a value a line gives, newly
    // held, has more decimals than the line is written with (the box names
    // the line, the point and the column); false too, the form left open
    // with the user's changes, when the files could not be written (the
    // error box names the file and why, the next one says nothing was
    // saved).
    bool cmdOk_Click();
    // A value or mark changed since the files were read.
    bool HasChanges() const;

    // Form-level data.
    std::string FileName, ParFileName, Folder;
    Lists lists;
    Controls controls;
    int EditRow = 0, EditCol = 0;

    // What the window shows beyond the controls' values.
    bool loaded = false;          // the input file was read: OK may write
    std::string lblFileNameTitle = "File Name";
    bool fileLabelRed = false;
    bool earthModelEnabled = true;      // the 17 earth-model controls
    bool scaleOffsetTabEnabled = true;  // the third tab and its grid
    bool scaleOptionsEnabled = true;
    std::array<std::string, 7> stationHeaders{};
    std::array<std::string, 4> pointHeaders{};
    bool dimensionItems = false;   // the three items were added
    int currentRow = 0, currentCol = 0;   // after a double-click

private:
    Lists fileLists_;   // as the input file gives them, before the datum is shown
    Lists loadedLists_;
    Controls loadedControls_;
};

} // namespace quillopt
