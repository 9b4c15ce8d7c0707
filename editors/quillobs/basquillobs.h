// quillobs: the editor of an adjustment input file (.INP) and its versions.
//
// Everything the editor decides lives here, in plain C++: the seven lists of
// stations, points and observations, the readers of the input and master
// files, the matching of the two, the rules that switch stations, points and
// observation parts, the writers of the input, master and version files, and
// the form's state with its handlers (frmquillobsState). The window
// (frmquillobs) shows that state and repaints the cells the rules name.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quillobs {

struct StationEntry {
    std::string Name;
    double Z = 0, X = 0, Y = 0;
    double Yaw = 0, Pitch = 0, Roll = 0;
    bool Selected = false;
    bool HasCoordinates = false;
};

struct PointEntry {
    std::string Name;
    double Z = 0, X = 0, Y = 0;
    int CountH = 0, CountZ = 0, CountS = 0, CountHgt = 0;
    int Kind = 0;   // 0 name only, 3 with coordinates
    bool Selected = false;
};

// A laser-tracker or total-station observation: both angles and a distance.
struct TotalEntry {
    std::string Station, Target;
    double HAngle = 0, ZAngle = 0, SDist = 0;
    double HWeight = 0, ZWeight = 0, SWeight = 0;
    bool HOn = false, ZOn = false, SOn = false;
    bool StationOn = false, TargetOn = false;
};
struct TrackerEntry : TotalEntry {};

struct AngleEntry {
    std::string Station, Target;
    double HAngle = 0, ZAngle = 0, HWeight = 0, ZWeight = 0;
    bool HOn = false, ZOn = false;
    bool StationOn = false, TargetOn = false;
};

struct DistanceEntry {
    std::string Station, Target;
    double SDist = 0, SWeight = 0;
    bool SOn = false;
    bool StationOn = false, TargetOn = false;
};

struct HeightEntry {
    std::string Backsight, Foresight;
    double HgtDiff = 0, HgtWeight = 0;
    bool On = false;
    bool BacksightOn = false, ForesightOn = false;
};

// The seven lists; record i of a list is row i + 1 of its grid.
struct Lists {
    std::vector<StationEntry> Stations;
    std::vector<PointEntry> Points;
    std::vector<TrackerEntry> Trackers;
    std::vector<TotalEntry> Totals;
    std::vector<AngleEntry> Angles;
    std::vector<DistanceEntry> Distances;
    std::vector<HeightEntry> Heights;
};

// The grids, in the order of the tab pages.
enum class GridKind { Stations, Points, Tracker, Total, Distance, Angle, Height };

// What the rules repaint: the picture of one Select cell.
class Painter {
public:
    virtual ~Painter() = default;
    virtual void Paint(GridKind grid, int row, int col, bool on) = 0;
};

// A painter that paints nothing (the rules run without a window).
Painter& NoPainter();

// ---- Reading ---------------------------------------------------------------

// The input file into the lists. False when it does not exist (after the
// "File Not Found" box). A file that breaks the layout raises a run-time
// error. `fixed`, when given, receives the lines of the fixed-coordinates
// section between its title and its END. `Project` and `Task` are the text
// after "=" without the blank that follows it.
bool ReadInputFile(const std::string& Folder, const std::string& FileName, std::string& Project,
                   std::string& Task, Lists& lists, std::vector<std::string>* fixed = nullptr);

// The master file into the lists. False when it does not exist. A record
// line with the wrong number of fields is skipped; `problems` then gets a
// line naming the file and the line.
bool ReadMasterFile(const std::string& Folder, const std::string& MasterFileName, std::string& Project,
                    std::string& Task, Lists& lists, std::vector<std::string>* problems = nullptr);

void ClearSelections(Lists& lists);

// Switches on what the input file holds; records the master lacks are added
// after the master's records, switched on.
bool MatchInputToMaster(Lists& master, const Lists& input);

// The end marks and the points' counts from the Selected flags.
bool SyncSelections(Lists& lists);

// ---- Look-ups (positions from 1; 0 when not found) --------------------------

int FindStation(const std::string& SearchName, const Lists& lists);
int FindPoint(const std::string& SearchName, const Lists& lists);
bool IsObsSelected(const std::string& StationName, const std::string& TargetName, const Lists& lists);
bool IsPointSelected(const std::string& SearchName, const Lists& lists);
// The end of a height difference: the point of that name, or when no point
// has it, the station.
bool IsEndSelected(const std::string& SearchName, const Lists& lists);

// ---- Selection rules ---------------------------------------------------------

// Called after the station's own Selected flag has changed.
void SwitchStationOn(const std::string& StationName, Painter& paint, Lists& lists);
void SwitchStationOff(const std::string& StationName, Painter& paint, Lists& lists);
// `point` is a position from 1; answer 6 (Yes) switches its observations on.
void SwitchPointOn(int point, Painter& paint, Lists& lists, int Answer);
void SwitchPointOff(int point, Painter& paint, Lists& lists);

// The toggles of one observation part: `index` from 1, `Col` the Select
// column. With `Requested` a part already in that state is left alone.
void ToggleTrackerObs(int index, int Col, Painter& paint, Lists& lists, std::optional<bool> Requested = {});
void ToggleTotalObs(int index, int Col, Painter& paint, Lists& lists, std::optional<bool> Requested = {});
void ToggleAngleObs(int index, int Col, Painter& paint, Lists& lists, std::optional<bool> Requested = {});
void ToggleDistanceObs(int index, int Col, Painter& paint, Lists& lists, std::optional<bool> Requested = {});
void ToggleHeightObs(int index, int Col, Painter& paint, Lists& lists, std::optional<bool> Requested = {});

// ---- Writing -------------------------------------------------------------

// The date written into the headers ("MM/dd/yyyy", today).
std::string Today();

// The lines of the files, as the writers write them.
std::vector<std::string> InputFileLines(const std::string& Project, const std::string& Task, const Lists& lists,
                                        const std::vector<std::string>& fixed, const std::string& date);
std::vector<std::string> VersionFileLines(const Lists& lists);
std::vector<std::string> MasterFileLines(const std::string& Project, const std::string& Task, const Lists& lists,
                                         const std::string& date);

// The writers replace a file only when it is written whole; false after a
// failure (reported through the error routine).
bool WriteInputFile(const std::string& Folder, const std::string& FileName, const std::string& Project,
                    const std::string& Task, const Lists& lists, const std::vector<std::string>& fixed = {},
                    const std::string& date = Today());
bool WriteVersionFile(const std::string& Folder, const std::string& VersionFileName, const Lists& lists);
// Also writes the empty version file beside the master when none exists.
bool WriteMasterFile(const std::string& Folder, const std::string& MasterFileName, const std::string& Project,
                     const std::string& Task, const Lists& lists, const std::string& date = Today());

// ---- Names -------------------------------------------------------------

// The names Form_Load derives from the opened file's name.
struct FileNames {
    std::string MasterFileName;   // <base>.ORG
    std::string InputFileName;    // the master input file
    std::string Version;          // "Master" or the two digits
};
FileNames NamesFor(const std::string& FileName);

// "<base>.VER" beside an input file.
std::string VersionFileNameFor(const std::string& FileName);
// Version nn ("01".."99") of a master input file.
std::string VersionNameFor(const std::string& InputFileName, const std::string& nn);
// "Master" when the file exists, then "Version nn" for each existing version.
std::vector<std::string> ListVersions(const std::string& Folder, const std::string& InputFileName);
// What the version dialog offers.
std::vector<std::string> VersionChoices(const std::string& Folder, const std::string& InputFileName);

// Main's checks of the command line, with their boxes.
bool CheckArgument(const std::string& InputPath);
std::string CommandLine(int argc, char** argv);

// ---- The form without its widgets -------------------------------------------

class frmquillobsState {
public:
    void Form_Load(const std::string& InputPath);

    // A double-click: current row r, far end of the selection rs, column c.
    void DblClick(GridKind grid, int r, int rs, int c);

    // Save: after "Are You Sure"; true when the editor is to close.
    bool cmdSave_Click();
    // Save New: `choose` is the version dialog, given the choices and
    // returning the one chosen (empty: cancelled). True when to close.
    bool cmdSaveNew_Click(const std::function<std::string(const std::vector<std::string>&)>& choose);
    // Its two halves, for a dialog that answers later: the choices (empty,
    // after a box, when there is nothing to choose), then the answer.
    std::vector<std::string> SaveNewChoices();
    bool SaveNewAs(const std::string& answer);

    int Count(GridKind grid) const;

    std::string Folder, FileName, MasterFileName, InputFileName, Project, Task;
    Lists lists;
    std::vector<std::string> fixed;   // the opened file's fixed-coordinates lines

    std::string lblFileNameTitle = "File Name";
    std::string lblFileVersionTitle = "Version Name";
    bool loaded = false;   // every reader succeeded: the saves may write
    int currentRow = 0, currentCol = 0;   // the grid's current cell after a handler
    Painter* painter = nullptr;
    std::string SaveDate;   // the date the saves write; empty: today

private:
    Painter& paint() { return painter ? *painter : NoPainter(); }
    bool save(const std::string& target);
};

} // namespace quillobs
