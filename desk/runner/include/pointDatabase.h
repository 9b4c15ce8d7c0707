// The point-database screens of the main program: the database menu, the
// tree of database locations, the update of a location's 3-D points from a
// .DBS update file, and the retrieval listings. Plain C++ that the forms call and the tests
// drive without a display. Paths are in drive form.
#pragma once

#include "runResults.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct PthRec;

namespace desk {

extern const char* const kDbaseRoot;   // "DATABASE\"

// One node of the location tree: its key (the path from the root, each
// component followed by "\"), its text and its parent's key ("" for the root).
struct DbaseNode {
    std::string key, text, parent;
};

// The nodes of the location tree for the data-tree model (entries
// 1..count), in the order they are added: the root, then each choice with
// its locations. A location that comes back after others is not added
// again; an empty model gives the root alone.
std::vector<DbaseNode> DbaseTreeNodes(const std::vector<PthRec>& model, int count);

// The location rule on the caption of lblDirectory: a location key gives
// its code and its database folder (gCoordPath & code & "\"); anything else
// shows "Location Incomplete" and gives false.
bool LocationFolder(const std::string& caption, std::string& location, std::string& folder);

// Reads folder & fileName: the header's date, location and survey and one
// point per further line (index 0 unused). Returns the number of points, or
// 0 after a message when the file is refused as a whole.
int ReadDbs3DFile(std::vector<OutputPoint>& points, const std::string& folder, const std::string& fileName,
                  std::string& date, std::string& location, std::string& survey);

// Replaces the four backups of a kind's file set and the reference file
// ("Backup " & name) together, or leaves them all as they were (reported).
// Kinds 1 to 4; any other kind copies nothing. True when they were made.
// `before`, where given, gets what stood under the backups' names, which
// PutBackCoordBackups puts back when the update then stores nothing.
struct CoordBackupsBefore {
    std::string folder;
    std::vector<std::pair<std::string, std::string>> earlier;   // name, bytes
    std::vector<std::string> fresh;                             // made new
};
bool MakeCoordBackups(const std::string& folder, int kind, CoordBackupsBefore* before = nullptr);
// Puts the backups back as they were before MakeCoordBackups: those it
// made new removed, the earlier ones written again (reported where that
// fails). True when the folder's backups are as they were.
bool PutBackCoordBackups(const CoordBackupsBefore& before);

// The values of an update that the point database's fields hold with fewer
// decimals than the update file gives them (a grid coordinate of 1,000,000 m
// or more keeps four): stored rounded to `fewest` .. `most` decimals.
struct RoundedValues {
    int values = 0, points = 0;
    int fewest = 0, most = 0;
};
// The words of the "Update complete" box for them.
std::string roundedText(const RoundedValues& rounded);

// Stores the update file's points and the update reference in the database
// folder as one unit: all of them, or (after a message) none. True when
// stored; `rounded` then tells the values stored with fewer decimals.
bool Update3DPoints(const std::string& folder, const std::string& updateFile, RoundedValues* rounded = nullptr);

// frmDbUpdate.
class DbUpdateForm {
public:
    enum Kind { None, Benchmark, Monument, Ideals, ThreeDim };

    std::vector<DbaseNode> tree;
    std::string lblDirectory, lblUpDateFile;
    Kind kind = None;

    void Load();
    void ClickNode(const std::string& key) { lblDirectory = key; }
    void Browse();
    // The update; true when "Update complete" was shown.
    bool Update();
};

// ---- retrieval ---------------------------------------------------------------

// The bias constants of a retrieval: elements 1..4 the Z, X and Y bias and
// the MSE value; element 0 unused.
using BiasValues = std::array<double, 5>;

// Fills names from 1 with the first 8 characters, trimmed, of each line of
// gWorkPath & "WORK.LST"; returns their number, or -1 (names untouched)
// when the file does not exist.
int16_t ReadWorkListFile(std::vector<std::string>& names);

// The location's row of gInitPath & "BIAS.STR", else its "STDBIAS" row (the
// first with at least five fields, names compared in upper case) into
// elements 1..4; false, with the values kept, when neither is there.
bool ReadBiasFile(const std::string& location, BiasValues& bias);

// frmDbRetrieve.
class DbRetrieveForm {
public:
    using Kind = DbUpdateForm::Kind;
    enum Unit { NoUnit, Meters, Inches, Feet };
    enum Coords { NoCoords, Current, All };

    struct Hooks {
        std::function<void(bool on)> busy;                        // the hourglass
        std::function<void(const std::string& picture)> animation;   // "" stops it
        // frmCopyMeter: shown with source and target (true), unloaded (false).
        std::function<void(bool shown, const std::string& from, const std::string& to)> copying;
    };
    explicit DbRetrieveForm(Hooks hooks = {}) : hooks_(std::move(hooks)) {}

    std::vector<DbaseNode> tree;
    std::string lblDirectory, lblOutputFile, status;
    Kind kind = DbUpdateForm::None;
    Unit unit = Meters;
    Coords coords = Current;
    bool printerSetupEnabled = false;
    // The listing-shown state: the listing's path and the output buttons.
    bool outputShown = false;
    bool printEnabled() const { return outputShown && printerPresent_; }

    void Load();
    // A node click and every option click leave the listing-shown state.
    void ClickNode(const std::string& key);
    void ChooseKind(Kind k);
    void ChooseUnit(Unit u);
    void ChooseCoords(Coords c);
    void Reset();

    // Checks the options and the location (a message and false when
    // something is missing); directory becomes the location code & "\".
    bool SetupRetrieve(std::string& directory, std::string& folder, std::string& listing, std::string& base,
                       int& units, int& dimension);
    // Writes the listing into gTempPath; true when it is shown.
    bool Retrieve();
    void Copy();
    void Print();
    void Edit();
    void PrinterSetupItem();

private:
    Hooks hooks_;
    bool printerPresent_ = false;
};

} // namespace desk
