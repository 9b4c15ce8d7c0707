// The adjustment input builder as plain C++: the input types and weights of
// kd_input.ini, the observation records, the builder screen frmInput with its
// import of reduced-data folders, the weights form frmObsWeights and the
// project file. The forms mirror these classes; tests drive them without a
// display. Folders are drive-form paths ending in "\"; lists are numbered
// from 1 (element 0 unused) with their counts as plain sizes.
#pragma once

#include "deskShell.h"
#include "runinput.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace desk {

// ---- basRead: input types and weights ----------------------------------------

inline constexpr const char* kInputIni = "kd_input.ini";

// The seven input-type sections in the order every reader visits them.
inline constexpr std::array<const char*, 7> kInputSections = {
    "Tracker", "Total", "Height", "Angle", "Distance", "Gyro", "Offset"};

struct InputTypeRec {
    std::string Section, Name, Icon, Location;
    int16_t Entry = 0;
};

struct TrackerWeightRec {
    double HAngle = 0, ZAngle = 0, SDist = 0, LHAngle = 0, LZAngle = 0;
    int16_t LinAngle = 0;
};
struct TotalWeightRec {
    double HAngle = 0, ZAngle = 0, SDist = 0, HDist = 0, LHAngle = 0, LZAngle = 0;
    int16_t LinAngle = 0;
};
struct AngleWeightRec {
    double HAngle = 0, ZAngle = 0;
};
struct DistanceWeightRec {
    double SDist = 0, HDist = 0;
};

// The weights of every entry, each array indexed by the entry number.
struct WeightsTable {
    std::vector<TrackerWeightRec> TrackerWeights = std::vector<TrackerWeightRec>(1);
    std::vector<TotalWeightRec> TotalWeights = std::vector<TotalWeightRec>(1);
    std::vector<double> HeightWeights = std::vector<double>(1);
    std::vector<AngleWeightRec> AngleWeights = std::vector<AngleWeightRec>(1);
    std::vector<DistanceWeightRec> DistanceWeights = std::vector<DistanceWeightRec>(1);
};

// What a read of the weights left: the section and key it stopped at when a
// value was missing or no number (then the weights after it are unread).
struct WeightsRead {
    bool ok = true;
    std::string section, key;
};

// A number of kd_input.ini: raises error 13 naming the section and key when
// the value is empty or no number ("." is the decimal point).
double IniNumber(const std::string& section, const std::string& key);
int16_t IniWhole(const std::string& section, const std::string& key);

// Appends one element per entry of the seven sections (InputTypes keeps
// element 0 unused); returns the number of entries, 0 when the read ended at
// an error (the entries read before it stay).
size_t ReadIniInputTypes(std::vector<InputTypeRec>& InputTypes);
// Reads the weight keys of every entry; a section whose Number is 0 keeps
// its array. A bad or missing value goes to the error routine and ends the
// read; the result names it.
WeightsRead ReadIniWeights(WeightsTable& w);

// The standard deviation, in gons, of an angle whose linear pointing error
// is `linear` metres at `distance` metres. A distance of 0 or less gives
// 100 gon: the angle then carries practically no weight.
double AngleSigma(double linear, double distance);

struct Sigmas {
    double hAngle = 0, zAngle = 0, sDist = 0;
};
// The standard deviations of a Tracker or Total observation of slope
// distance `distance` from its entry's weights. An angle's sigma from a
// linear error (LinAngle 1) also holds the rounding of the results' last
// decimal: sqrt(AngleSigma² + kLastDecimal² / 12).
Sigmas ObservationSigmas(const TrackerWeightRec& w, double distance);
Sigmas ObservationSigmas(const TotalWeightRec& w, double distance);

// ---- observation records --------------------------------------------------

struct ResRec {
    std::string FromName, ToName;
    double Value1 = 0, Value2 = 0, Value3 = 0;
};
struct TrackerObsRec {
    std::string FromName, ToName;
    double HAngle = 0, ZAngle = 0, SDist = 0;
    double HAngleSigma = 0, ZAngleSigma = 0, SDistSigma = 0;
    bool UseHAngle = false, UseZAngle = false, UseSDist = false;
};
struct TotalObsRec {
    std::string FromName, ToName;
    double HAngle = 0, ZAngle = 0, SDist = 0, HDist = 0;
    double HAngleSigma = 0, ZAngleSigma = 0, SDistSigma = 0, HDistSigma = 0;
    bool UseHAngle = false, UseZAngle = false, UseSDist = false;
};
struct HeightObsRec {
    std::string FromName, ToName;
    double HDiff = 0, HDiffSigma = 0;
    bool UseHDiff = false;
};
// A distance uses the first triple; an angle holds the direction and the
// zenith angle.
struct DistAngleObsRec {
    std::string FromName, ToName;
    double Value1 = 0, Value2 = 0, Sigma1 = 0, Sigma2 = 0;
    bool Use1 = false, Use2 = false;
};

template <class Rec>
struct ObsSet {
    std::vector<Rec> Obs = std::vector<Rec>(1);   // entries 1..Count
    size_t Count = 0;
};

struct PointRec {
    std::string Name;
    double X = 0, Y = 0, Z = 0, Yaw = 0, Pitch = 0, Angle3 = 0;
    int HangCount = 0, ZangCount = 0, SdstCount = 0, LhgtCount = 0;
    int SourceKind = 0;   // 0 none, 1 benchmark, 2 monument, 3 three-dimensional, 4 ideal
    bool InUse1 = false, InUse2 = false, InUse3 = false;
};
struct StationRec {
    std::string Name;
    double X = 0, Y = 0, Z = 0;
    bool InUse = false, CoordsKnown = false;
};

// One observation set per entry of a section, indexed by the entry number.
struct ObservationSets {
    std::vector<ObsSet<TrackerObsRec>> TrackerObs = std::vector<ObsSet<TrackerObsRec>>(1);
    std::vector<ObsSet<TotalObsRec>> TotalObs = std::vector<ObsSet<TotalObsRec>>(1);
    std::vector<ObsSet<HeightObsRec>> HeightObs = std::vector<ObsSet<HeightObsRec>>(1);
    std::vector<ObsSet<DistAngleObsRec>> AngleObs = std::vector<ObsSet<DistAngleObsRec>>(1);
    std::vector<ObsSet<DistAngleObsRec>> DistanceObs = std::vector<ObsSet<DistAngleObsRec>>(1);
};

// ---- basRead: reduced-data readers -------------------------------------------

// One epoch's result files for a dimension: Keys[1] the result kind
// ("ANGLERES", "DISTANCERES", "TOTALRES", "LEVELRES"), Keys[2..] file names.
struct ResTypeRec {
    std::string Name;
    std::vector<std::string> Keys = std::vector<std::string>(1);
    size_t Count = 0;
};

// The epochs of kd_datatype.ini [Data Types] "Epochs", each with the
// "<dimension>dResFile" key of its kd_input.ini section; 0 (Types as they
// were) when there is no epoch.
size_t ReadResTypes(std::vector<ResTypeRec>& Types, int dimension);
// Whether a result kind holds observations of an input-type section:
// Tracker and Total take TOTALRES (Total also ANGLERES with DISTANCERES),
// Height LEVELRES, Angle ANGLERES, Distance DISTANCERES.
bool ResultKindFits(const std::string& section, const std::string& kind);
// The result kinds the data type `code` gives for `dimension` (1..3), or
// for any dimension when it is 0, in the order first met.
std::vector<std::string> ResultKindsOf(const std::string& code, int dimension);
// Empty when the results of the data types of `location` (a type's
// location list) hold the section's kind of observation; else what the
// user is told: the folder, its data type and the kind asked.
std::string KindRefusal(const std::string& section, const std::string& folder, const std::string& location,
                        int dimension);
// The data type of an imported folder: the only location word, or the last
// one that the folder's path contains; empty when none.
std::string FolderDataType(const std::string& location, const std::string& folder);
// One result a line: from, to and up to three values. A line of fewer than
// three fields is "Format Error" and gives 0; so does any other failure,
// after the error routine.
size_t ReadGenericRes(std::vector<ResRec>& list, const std::string& folder, const std::string& file);
// A direction file and its zenith file, station group by station group;
// without a zenith file (or an empty one) every zenith is 0. Mismatched
// names, and a group that ends without its "QUIT" line, give 0: nothing is
// read past a file's end.
size_t ReadAngleRes(std::vector<ResRec>& list, const std::string& folder, const std::string& directionFile,
                    const std::string& zenithFile);

// ---- basInput: appending gathered results --------------------------------------

// The points and stations that gathered observations name, each list at
// 1..its count, in the order names first appear.
struct NetNames {
    std::vector<PointRec> Points = std::vector<PointRec>(1);
    size_t nPoints = 0;
    std::vector<StationRec> Stations = std::vector<StationRec>(1);
    size_t nStations = 0;
};

// Append results 1..count to the entry's set with the entry's weights and
// enter their targets as points and their stations. A result of the
// direction sets (angles, and total-station angles paired from them: say so
// with fromDirectionSets) whose zenith is exactly 0 (none was measured) is
// gathered with its zenith off; a tracker's zenith of 0 is a sighting
// straight up and is kept. A point's counts rise only for the parts an
// observation has. A tracker or total-station observation of distance 0
// under LinAngle 1 raises error 11 naming its station and target; nothing
// is appended then.
void AppendTrackerObs(ObsSet<TrackerObsRec>& set, NetNames& net, const std::vector<ResRec>& results,
                      size_t count, const TrackerWeightRec& w);
void AppendTotalObs(ObsSet<TotalObsRec>& set, NetNames& net, const std::vector<ResRec>& results, size_t count,
                    const TotalWeightRec& w, bool fromDirectionSets);
void AppendDistanceObs(ObsSet<DistAngleObsRec>& set, NetNames& net, const std::vector<ResRec>& results,
                       size_t count, const DistanceWeightRec& w);
void AppendAngleObs(ObsSet<DistAngleObsRec>& set, NetNames& net, const std::vector<ResRec>& results,
                    size_t count, const AngleWeightRec& w);
// Both ends of a height difference are points; no stations.
void AppendHeightObs(ObsSet<HeightObsRec>& set, NetNames& net, const std::vector<ResRec>& results, size_t count,
                     double hDiffWeight);
// Pairs every angle with the first free distance of the same station and
// target into `pairs` (direction, zenith, distance); both lists become
// their unpaired remainders. Returns the number of pairs.
size_t CombineAngleDist(std::vector<ResRec>& pairs, std::vector<ResRec>& angles, size_t& angleCount,
                        std::vector<ResRec>& distances, size_t& distanceCount);

// ---- known coordinates --------------------------------------------------------

// The earth radius of the height correction and the height from which a
// .BDD point's Z is taken as it stands.
inline constexpr double kGeodRadius = 6372508.025;
inline constexpr double kGeodHeightLimit = 500.0;
// The point kinds of lstCoordTypes by their number (1 benchmark .. 4 ideal).
inline constexpr const char* kCoordKindNames[] = {"", "Benchmarks", "Monuments", "3 Dimensional", "Ideals"};
// The number of a point kind's text, 0 for any other text.
int CoordKind(const std::string& text);

// A user's .BDD file (a title line, the bias line, then name X Y Z Yaw Pitch
// Angle3 a line; kind 4, heights below 500 m corrected) and a generic point
// file (name X Y Z, or seven fields; kind 3) into list 1..n. 0, with the
// box that says why, for a missing file, no bias line or a bad line.
size_t ReadBddFile(std::vector<PointRec>& list, const std::string& folder, const std::string& file);
size_t ReadGenFile(std::vector<PointRec>& list, const std::string& folder, const std::string& file);
// Adds to a height below 500 m the rise of the earth's sphere over the
// tangent plane at (biasX, biasY), and biasZ.
void Geod(PointRec& p, double biasX, double biasY, double biasZ);
// Appends source 1..sourceCount after target 1..count.
void AppendIdealData(std::vector<PointRec>& target, size_t& count, const std::vector<PointRec>& source,
                     size_t sourceCount);
// Gives the points of `net` their known coordinates: the user databases
// first (the first file holding a name wins), then for the names still
// unknown every ticked coordinate folder under gCoordPath and kind in turn,
// the later one winning. A database kind sets only the coordinates it
// stores (a benchmark its height, a monument its position).
void UpdateCoordData(NetNames& net, const std::vector<std::string>& PointNames, size_t nNames,
                     const std::vector<std::string>& UserDbNames, size_t UserDbCount,
                     const std::vector<std::string>& CoordFolders, size_t nFolders,
                     const std::vector<std::string>& CoordTypes, size_t nTypes);

// Empty sets 1..Number for the five sections with observations; a section
// whose Number is 0 keeps its sets. A bad Number goes to the error routine
// and leaves the later sections as they were.
void InitObsArrays(ObservationSets& sets);

// Gives every gathered observation the standard deviations of its entry.
void ApplyWeights(ObservationSets& sets, const std::vector<InputTypeRec>& types, size_t count,
                  const WeightsTable& w);

// ---- basInput: the input file and its master, summary and version files --------

// The lines (without their CR LF) of the four files of one input set.
struct InputFiles {
    std::vector<std::string> inp, org, sum, ver;
    // The dimension the run takes (1..3), set in the parameter file of the
    // set, which the run and the parameter editor read it from; 0 leaves
    // that file alone.
    int dimension = 0;
};

// The eight lines that start both the .INP and the .ORG.
std::vector<std::string> InputFileHeader(const std::string& project, const std::string& task,
                                         const std::string& date);
// The DATE text of the headers: short date, a blank, long time.
std::string GeneralDate(const plat::DateTime& t);
// Starts the .INP and the .ORG of `files` afresh with the header.
void WriteInputHeader(InputFiles& files, const std::string& project, const std::string& task,
                      const std::string& date);
// The summary: the counts of observations to every point, "*" where a
// count is 1.
std::vector<std::string> WriteSummaryHeader(const std::string& folder, const std::string& inputName,
                                            const NetNames& net, const std::string& project,
                                            const std::string& task, const std::string& date);
// The version file of a master input file: its eight sections, empty.
std::vector<std::string> VersionFileLines();
// All four files of the gathered data, entries 1..count of `types` giving
// the order of the observation sets. Fields are placed at their columns;
// one that would touch the text before it gets one blank in front.
InputFiles BuildInputFiles(const std::vector<InputTypeRec>& types, size_t count, const ObservationSets& obs,
                           const NetNames& net, const std::string& folder, const std::string& inputName,
                           const std::string& project, const std::string& task, const std::string& date);
// Writes base.INP, .ORG, .SUM and .VER into `folder` as one set
// (plat::replaceFileSet), with base.PAR when `files` gives a dimension:
// after a failure or a kill the folder, once settled, holds the earlier set
// or the new one whole.
void WriteInputSet(const std::string& folder, const std::string& base, const InputFiles& files);

// ---- basInput: the tree, the user databases, the start folder -----------------

// The data-type tree of the screen: the root "Data Types", one node per
// data type, under it the imported folders. Keys are unique over the tree.
class InputTree {
public:
    static constexpr const char* kRoot = "Data Types";
    struct TypeNode {
        std::string name;
        std::vector<std::string> folders;
    };
    // Raises 457 on a key in use.
    void addType(const std::string& name);
    // Raises 35601 when there is no such type node, 457 on a key in use.
    void addFolder(const std::string& type, const std::string& folder);
    bool hasKey(const std::string& key) const;
    bool isFolder(const std::string& key) const;
    bool removeFolder(const std::string& folder);
    const std::vector<TypeNode>& types() const { return types_; }
    void clear() { types_.clear(); }

private:
    std::vector<TypeNode> types_;
};

inline constexpr int ErrElementNotFound = 35601;

// (type, folder) pairs of the first `count` entries, in tree order.
size_t ListTreeFolders(const InputTree& tree, size_t count, const std::vector<InputTypeRec>& types,
                       std::vector<std::string>& typeNames, std::vector<std::string>& folders);
// Removes every folder node under the first `count` entries.
void ClearTreeFolders(InputTree& tree, size_t count, const std::vector<InputTypeRec>& types);

// One entry of the user database list.
struct UserDbEntry {
    std::string path;
    bool ticked = false;
};
inline constexpr size_t kUserDbMax = 16;
// The longest point or station name the adjustment holds (the reduction
// programs name longer ones by the same bound).
inline constexpr size_t kMaxNameLength = runinput::kMaxName;
// Splits a "Names<n>" value: the flag is its last field, the path the text
// before it, trimmed and spelled as written. False for a value without both.
bool ParseUserDbValue(const std::string& value, UserDbEntry& entry);
// The sixteen keys of [User Database], in key order, that hold a path and a
// flag (the screen and the gathering both read the list through this).
std::vector<UserDbEntry> ReadUserDbList();
// Writes the list: entry n as its path, a blank and "1" or "0"; the keys
// after the last entry hold a single blank.
void SaveUserDbList(const std::vector<UserDbEntry>& list);
// An entry of the stored list and whether the screen keeps it out of sight:
// its file could not be reached when the screen loaded (a drive not
// connected for now), which is no reason to forget it.
struct StoredUserDb {
    UserDbEntry entry;
    bool away = false;
};
// The list to store: the screen's entries `shown`, in their order, with each
// entry kept away in `stored` at its place among them (after the shown
// entry that stood before it); entries new on the screen come last.
std::vector<StoredUserDb> StoredUserDbList(const std::vector<StoredUserDb>& stored,
                                           const std::vector<UserDbEntry>& shown);

// The folder a folder chooser starts at: when `start` does not contain
// `word` and has at least five parts, its second-to-last part replaced by
// `word` (D:\A\B\C\D\ becomes D:\A\B\ADJUST\D\); otherwise `start`.
std::string StartFolderFor(const std::string& start, const std::string& word);

// The date check of one field-data extension in `folder`: -1 no reduction
// key, 0 no result file, 1 results up to date, 2 newer data, 3 no data.
int CheckResDates(const std::string& folder, const std::string& section, const std::string& ext);

// Starts the user's text editor of [General Editor] on `file`, without
// waiting; the path is one argument. Raises 53 when it cannot be started.
void StartTextEditorOn(const std::string& file);

// ---- frmInput --------------------------------------------------------------

inline constexpr const char* kDimensionKeys[] = {"1Dim", "2Dim", "3Dim"};
inline constexpr const char* kDimensionTexts[] = {"1 Dimension", "2 Dimension", "3 Dimension"};
inline constexpr const char* kCoordTypes[] = {"3 Dimensional", "Monuments", "Benchmarks", "Ideals"};

struct CheckItem {
    std::string text;
    bool ticked = false;
};

class InputForm {
public:
    struct Hooks {
        // The folder selector in an input mode, the screen hidden meanwhile:
        // the folder chosen, "" on Cancel.
        std::function<std::string(const std::string& caption, const std::string& start)> chooseFolder;
        // The weights form, modal: true on OK, false on Cancel.
        std::function<bool()> editWeights;
        // The home menu's path-type items and status panel.
        std::function<void(int16_t type, const std::string& text)> homePathType;
        // The busy pointer on (true) or back to the default (false).
        std::function<void(bool on)> busy;
        // The animation's picture shown and playing; "" hides it.
        std::function<void(const std::string& picture)> animation;
    };
    explicit InputForm(Hooks hooks = {});

    std::string caption = "TARN Input File Creation";
    std::vector<InputTypeRec> InputTypes = std::vector<InputTypeRec>(1);
    size_t InputTypeCount = 0;
    WeightsTable weights;
    WeightsRead weightsRead;   // the last read of the weights
    ObservationSets obs;
    NetNames net;   // the points and stations the gathered observations name
    std::vector<std::string> UserDbNames = std::vector<std::string>(1);
    size_t UserDbCount = 0;
    // Gathered names longer than the adjustment holds, each with the folder
    // it was first read from.
    std::vector<std::pair<std::string, std::string>> longNames;

    InputTree tree;
    std::vector<std::string> inputItems;   // icmbInput, item i at i - 1
    size_t selectedInput = 0;              // 1-based, 0 none
    std::string txtProject, txtTask;
    int dimension = 3;                     // icmbDimension, 1..3
    std::vector<CheckItem> coordDirectorys, coordTypes;
    std::vector<UserDbEntry> userDbFiles;
    // The list as stored, with the entries the screen keeps away.
    std::vector<StoredUserDb> userDbStored;
    int userDbCurrent = -1;                // the current entry, -1 none
    bool userDbEnabled = false;            // the frame, its list and buttons
    std::string lblDirectory, lblFileName;
    bool editEnabled = false, printEnabled = false, printerSetupEnabled = true;
    bool kalmorChecked = false, manualChecked = false;
    std::string panel1, panel2, panel3;
    std::string tarnIcon, tarnTip = "Go to run TARN";
    bool loaded = false;   // the loading ran to its end

    void Load();
    // Selects the first input type whose data lies in folders of
    // `dataType` (a reduction's type, such as "TRACKER"); false, the choice
    // kept, when none does.
    bool SelectDataType(const std::string& dataType);
    void Import();
    void NodeClick(const std::string& key);
    void CheckCoordDirectory(size_t index, bool ticked);
    void Browse();
    void Delete();
    void Edit();
    void Print();
    void PrinterSetupItem();
    // The runner's input path ("" when nothing was created).
    std::string Tarn() const;
    void Home();
    void ObservationWeights();
    void ClearAllObs();
    void SetPathType(int16_t type);
    void SaveProject();
    void OpenProject();
    // Gathers, asks for the folder and the name, and writes the input file
    // with its master, summary and version files as one set; on every way
    // out the gathered data are dropped.
    void Create();
    // Gathers the observations of every folder of the tree into the sets;
    // false when it did not run to its end.
    bool GatherData();
    // The folder of a new input file, in lblDirectory: false when there is
    // nothing to write or no folder was chosen.
    bool SetupCreateInput(size_t nPoints, size_t nStations);

private:
    const InputTypeRec* selectedType() const;
    // Writes the screen's list with the entries kept away in their places.
    void SaveUserDbs();
    // The parts of GatherData: the folders of a kind their data type cannot
    // give, one folder's results into the sets, and the known coordinates.
    struct TotalPair;
    bool RefuseWrongKinds(size_t pairs, const std::vector<std::string>& typeNames,
                          const std::vector<std::string>& folders);
    void GatherFolder(const InputTypeRec& e, const std::string& folder, TotalPair& tp);
    void AppendGathered(const InputTypeRec& e, const std::string& kind, const std::string& folder,
                        std::vector<ResRec>& results, size_t count, TotalPair& tp);
    void NoteLongNames(const std::vector<ResRec>& results, size_t count, const std::string& folder);
    void GatherKnownCoordinates();
    Hooks hooks_;
};

// Asks for the base name of a new input file in `folder`: the upper-case
// name before its first "." followed by ".INP", "" when none was given. An
// existing file is overwritten only after a Yes.
std::string GetInputFileName(const std::string& folder);

// The location items of the model: root & "\" & location, one per run of
// entries of one location.
std::vector<std::string> CoordLocations(const std::vector<PthRec>& model, int count);

// ---- frmObsWeights -----------------------------------------------------------

// What one tab of the weights form shows.
struct WeightTab {
    std::string caption, icon, section;
    int16_t entry = 0;
    std::array<std::string, 6> titles;    // lblTitle1..5 at 1..5
    std::array<std::string, 6> values;    // txtValue1..5 at 1..5
    std::array<bool, 6> visible{};        // label and field k at 1..5
    std::array<bool, 6> enabled{};
    bool linearVisible = false, linear = false;
};

class ObsWeightsForm {
public:
    std::string caption = "Observation Weights";
    std::vector<InputTypeRec> InputTypes = std::vector<InputTypeRec>(1);
    size_t InputTypeCount = 0;
    WeightsTable weights;
    WeightsRead weightsRead;
    std::vector<WeightTab> tabs;

    void Setup();
    void SetLinear(size_t tab, bool on);
    // Writes the enabled fields of every tab; false, with nothing written,
    // when a field is no number (the box names the tab and the field).
    bool OK();
};

// The general text of a weight (up to 15 significant digits).
std::string WeightText(double value);

} // namespace desk
