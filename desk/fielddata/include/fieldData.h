// The upload screen frmUploadMenu with its rules (basUpload) and the
// reduction screen frmReduce with its set-up (basReduce) and parameter file,
// as plain C++ that the forms mirror and the tests drive without a display.
// Folders are drive-form paths ending in "\".
#pragma once

#include "DataTree.h"
#include "deskShell.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace desk {

// ---- data type of a folder ------------------------------------------------

// The data type of `path`: the first type with extensions whose name is a
// whole folder of the path; when none is, the first whose name occurs
// anywhere in it (letter case exact). -1 when none fits. Types are 1..n.
int FolderDataType(const std::vector<DataTypeRec>& types, int16_t count, const std::string& path);

// A key of kd_datatype.ini read in `section`, then in [File Types] when empty there.
std::string DataTypeKey(const std::string& section, const std::string& key);
// True when a file or program name from kd_datatype.ini would lead out of
// the folder it is taken in (it holds "\\", "/" or ".."): such a name is
// never used.
bool LeavesFolder(const std::string& name);

// ---- basUpload -----------------------------------------------------------

// The location a survey folder belongs to, drive form with its "\": under
// the data drive its first two folders (ROOT\LOCATION\); elsewhere what
// stands above an SRV epoch's type folder. "" when the folder names none
// (a root alone, a folder of no epoch outside the data drive).
std::string SurveyLocation(const std::string& folder, const std::string& dataDrive);

// What became of one file of an upload, for the closing box.
struct UploadOutcome {
    // The user stopped waiting for another program's change of the folder
    // `waitedFor` (drive form, with its "\"): said by the caller, once.
    bool cancelled = false;
    std::string waitedFor;
    // The copy (or append) and its index line are in the survey.
    bool inSurvey = false;
    // The source's new name; empty when it was not renamed.
    std::string renamed;
    // In the survey, its source not yet renamed: the next upload of the
    // file finishes it (renames the source), copying nothing again.
    bool renameDue = false;
};

// Copies or appends From & Name into To, enters it in the index, prints it
// when printOption is 1 and renames the source; false when it was refused
// or did not get as far as the source's rename. `outcome`, when given,
// says what was done.
bool UploadFile(const std::string& From, const std::string& To, const std::string& Name, const std::string& Date,
                const std::string& IndexName, int16_t PrintOption, const std::string& DataType,
                UploadOutcome* outcome = nullptr);
bool AppendDataFile(const std::string& From, const std::string& To, const std::string& Name);
// Renames Folder & Name to the extension 999, 998 ... 001 (a name without "."
// keeps its name and gets the number as extension), under the folder's lock
// and recorded for Delete 999 before the rename; true when renamed, or when
// every number is taken (the file keeps its name). `renamed` gets the new
// name; `cancelled` tells whether the user stopped waiting for the lock
// (nothing renamed, no box: the caller says it).
bool UploadRename(const std::string& Folder, const std::string& Name, std::string* renamed = nullptr,
                  bool* cancelled = nullptr);

namespace testhook {
// Called by UploadFile with "copied" after the copy (or append), with
// "indexed" after the index entry and with "renamed" after the source's
// rename, so a test can kill an upload there.
void setUploadHook(std::function<void(const std::string&)> hook);
} // namespace testhook
// The names UploadRename gave in Folder that are still there, in the order
// given: the files Delete 999 may delete. Foreign numbered files (DATA.995
// of an instrument) are never among them.
std::vector<std::string> UploadRenamedFiles(const std::string& Folder);

// ---- basReduce -----------------------------------------------------------

bool InitReduce(const std::string& F, std::string& IndexName, const std::string& Section,
                const std::string& Ext);
void PopulateSurveyIdxFile(const std::string& F, const std::string& IndexName, const std::string& Ext);
// The first data file of type Ext that the index names and F lacks, as
// "NAME.EXT"; empty when all are there.
std::string MissingDataFile(const std::string& F, const std::string& IndexName, const std::string& Ext);

// The indicator pictures, under AppPath.
inline constexpr const char* kIconYes = "GRAPHICS\\Y.ICO";
inline constexpr const char* kIconNo = "GRAPHICS\\X.ICO";
inline constexpr const char* kIconStale = "GRAPHICS\\QUESTION.ICO";

// The data indicator of a tab: kIconYes or kIconNo.
std::string DataIconSetup(const std::string& F, const std::string& Ext, const std::string& Unnamed);

struct ResultState {
    std::string icon = kIconNo;
    bool buttons = false;                // Edit and Print enabled
    std::vector<std::string> results;    // the result list
};
ResultState ReduceIconSetup(const std::string& F, const std::string& ReduceList, const std::string& Ext,
                            const std::string& Unnamed);
std::vector<std::string> SetupListBox(const std::string& F, const std::string& ReduceList);

// Writes gParamPath & ParamTokens(2); tokens are 1-based as Tokenize gives
// them. Returns the file written, "" when the error routine's answer left it.
std::string WriteParamFile(const std::string& F, const std::vector<std::string>& ParamTokens,
                           const std::vector<std::string>& ReduceTokens, const std::string& IndexName,
                           const std::string& CalibType, const std::string& Epoch);

// ---- frmUploadMenu -------------------------------------------------------

class UploadMenu {
public:
    struct Hooks {
        // frmMoveMeter / frmDeleteMeter: shown with the count (true), unloaded (false).
        std::function<void(bool shown, int count)> meter;
        // One file: source and target texts (target "" for deleting), position.
        std::function<void(const std::string& from, const std::string& to, int position)> progress;
        // The home menu's path-type items and status panel.
        std::function<void(int16_t type)> pathType;
        // frmConstruct, modal.
        std::function<void(const std::string& caption, const std::string& text)> construct;
    };
    explicit UploadMenu(Hooks hooks = {});

    std::string lblFromPath, lblToPath, lblFileSelection, lblDataType;
    bool fromRed = false, toRed = false;
    std::vector<std::string> list;                 // lstFileNames
    std::vector<std::string> extensions;           // of the current data type
    bool printChecked = false, printEnabled = true, trashFull = false;
    bool kalmorChecked = false, manualChecked = false;
    std::string panel2;
    std::string uploadIcon, uploadTip, reduceIcon, reduceTip;   // from kd_main.ini
    // The location last worked on: of the folder last chosen (in the tree,
    // in the folder dialog in path type 2; else the last upload's To), then
    // of each upload made. An upload into another location is named first.
    std::string lastLocation;

    void Load();
    void TotalUpdate();
    void Update();
    void Select(const std::string& line) { lblFileSelection = line; }
    void Upload();
    void Delete999();
    void Edit();
    void FromBrowse();
    // Path type 2: the folder dialog. Path type 1: true when the caller is to
    // open the folder tree in "Upload Data To" (the hand-over sets the folder).
    bool ToBrowse();
    void SetToPath(const std::string& folder);   // the tree's hand-over
    // Go on to the reduction: `folder` gets the chosen SRV folder in path
    // type 2; true when this screen is to be left (tree or reduction next).
    enum class Next { Stay, Tree, Reduce };
    Next Reduce(std::string& folder);
    void Home() { SaveUploadSelection(); }
    void SetPathType(int16_t type);
    void ComPort();
    void SaveUploadSelection() const;

private:
    // [Last Path] "Kalmor" and "Manual" as they stood when the screen
    // opened, or after its last upload that put something into a survey:
    // the surveys last worked on, which a Cancel at "Upload to Another
    // Survey" puts back.
    void keepWorkedOn();
    void putBackWorkedOn() const;
    std::array<std::string, 2> workedOn_;
    Hooks hooks_;
};

// ---- frmReduce -----------------------------------------------------------

struct ReduceTab {
    std::string ext, name, calib, reduce, redIcon, redTip;
    std::vector<std::string> epochs;     // "none" first
    int epoch = 0;                       // selected entry
    std::string dataIcon = kIconNo;
    ResultState result;
    bool printEnabled = true;
};

class ReduceForm {
public:
    struct Hooks {
        std::function<void(const std::string& caption, const std::string& text)> construct;
    };
    explicit ReduceForm(Hooks hooks = {});

    std::string lblSelectedDirectory;
    std::string TabSection, UnnamedExtensions;
    std::vector<ReduceTab> tabs;         // tab i is tabs[i]
    bool critical = false;               // no tab: the design tab's commands are off
    bool printerSetupEnabled = true;
    std::string inputIcon, inputTip;

    void Load();
    // The change handler of lblSelectedDirectory: rebuilds every tab.
    void SetDirectory(const std::string& folder);
    void Reduce(int index);
    // `selected`: the selected entries of the tab's result list.
    void Edit(int index, const std::vector<std::string>& selected);
    void Print(int index, const std::vector<std::string>& selected);
    // Path type 2: the folder dialog, then a rebuild; true in path type 1
    // when the caller is to open the folder tree in reduction mode.
    bool ChangeDir();
    void PrinterSetupItem();

private:
    void Refresh(int index);
    Hooks hooks_;
};

} // namespace desk
