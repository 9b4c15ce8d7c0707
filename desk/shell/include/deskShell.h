// The main program's start-up, folder set-up, home menu, printing and help,
// as plain C++ that the forms call and the tests drive without a display.
// Paths are in drive form; INI names are bare (Windows directory).
#pragma once

#include "deskGlobals.h"
#include "kalmor/format.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace plat { class SingleInstance; }

namespace desk {

// ---- basMain: start-up --------------------------------------------------

// The suite's INI files in the order start-up installs them.
const std::vector<std::string>& IniFileOrder();

// One thing done to the Windows directory while installing.
struct IniInstallStep {
    std::string file;     // the prefixed name
    std::string action;   // "renamed" (from the unprefixed name) or "copied"
};

// Installs the missing INI files into `windowsDir` from the "system\"
// folder of `appPath`; one that is there in another form (a folder, a pipe)
// is left for ReportUnreadableIniFiles. Raises RtError 53 naming the master copy that is missing. The
// steps done so far are appended to `done`, so a retry goes on where the
// failure stopped.
void InstallIniFiles(const std::string& windowsDir, const std::string& appPath,
                     std::vector<IniInstallStep>& done);

// Says, one box each, which of the suite's INI files in the Windows
// directory are there but cannot be read, and why; returns their names.
// The programs then go on without those files' settings.
std::vector<std::string> ReportUnreadableIniFiles();

// Reads the eight paths and Path_type of [Kalmor Info] into the program-wide
// variables; True when every folder exists.
bool InitializeGolbals();

// Puts the simulator's libraries under their working names in Zemo\:
// the file of library <name>2 (plat::libraryFileName) takes the name of
// library <name> when that one does not exist.
void RenameZemoLibraries(const std::string& appPath);

enum class StartResult { AlreadyRunning, Left, HomeShown };

// What start-up asks of the windows.
struct StartupForms {
    std::function<void()> showSplash;   // modal; returns when it closed
    std::function<void()> showInit;     // frmInit, modal
    std::function<void()> showHome;     // frmMain, modeless
};

// The start-up sequence. `lock` receives the single-instance lock, which the
// caller keeps for the life of the program.
StartResult Main(const StartupForms& forms, std::unique_ptr<plat::SingleInstance>& lock);

// The name of the single-instance lock.
inline const char* kInstanceName = "KalmorDesk";

// ---- the sample ----------------------------------------------------------

// The one sentence a start shows while no survey exists (the init folder
// holds no path file *.PTH): where the program folder keeps the sample tree
// and how to lay it out and start on it. "" once a survey exists or when the
// program folder ships no sample. Native paths; `initFolder` "" when none is set.
std::string SampleHint(const std::string& programFolder, const std::string& initFolder);
inline const char* kSampleHintTitle = "Sample Data";
// The hint for the init folder of kd_kalmor.ini and this program folder, as
// a box when there is one.
void ShowSampleHint();

// ---- frmInit: folder-structure set-up ------------------------------------

// The drives the set-up offers: mapped drives whose folder exists and can
// be written, never the file system's root.
std::vector<std::pair<char, std::string>> InitDrives();
// The drive the lists start at: the current drive when offered, else the first.
char InitStartDrive(const std::vector<std::pair<char, std::string>>& drives);
// OK: creates the structure and writes the eight keys. False when the error
// routine's answer left it (the form stays open, gIniError stays set).
bool InitCreateStructure(char dataDrive, char localDrive);
// Cancel.
void InitCancel();

extern const char* const kInitDescription;

// ---- frmSplash, frmAbout, frmConstruct -----------------------------------

constexpr int kVersionMajor = 1, kVersionMinor = 0, kVersionRevision = 0;
std::string VersionText(int major = kVersionMajor, int minor = kVersionMinor,
                        int revision = kVersionRevision);
extern const char* const kAppDescription;
bool GetKeyValue(const std::string& root, const std::string& keyName, const std::string& valueName,
                 std::string& text);
// Starts the system information program, or says it is unavailable.
void StartSysInfo();

// ---- progress dialogs ------------------------------------------------------

// The clip of the move and copy dialogs for a data type ("" when the upload
// screen is not loaded).
std::string CopyClip(const std::string& dataType);
std::string DeleteClip();
std::string SearchClip();
// Raises 53 naming the clip when it does not exist; returns the picture Qt
// shows for it: the same name as ".gif" (animated) or ".png" (still), or ""
// when neither exists.
std::string OpenClip(const std::string& clip);

// ---- basPrint, basHtmlHelp -------------------------------------------------

int16_t PrintGenFile(const std::string& folder, const std::string& fileName,
                     const std::string& shownFolder);
// A listing printed as it stands: PrintGenFile without the heading lines
// (a listing carries its own).
int16_t PrintListing(const std::string& folder, const std::string& fileName);
// Where the print PrintGenFile just made went, in the words of the box that
// says it is done: `toPrinter` ("sent to printer") when it went to a
// printer, else "printed to the PDF file <file>".
std::string PrintedTo(const std::string& toPrinter);
std::string HelpFileName(int16_t kind);
void ShowHelpContents(void* owner, int16_t kind, const std::string& windowType);
void ShowHelpIndex(void* owner, int16_t kind, const std::string& windowType);

// ---- frmMain: home menu ----------------------------------------------------

constexpr int kButtonCount = 10;

enum class Item {
    PrinterSetup, Exit, IniFiles, Configure, Calib, BiasValues, ErrorLog,
    DataTypeINI, DownloadINI, KalmorINI, InputINI, MainINI,
    PathType, Kalmor, Manual, HelpContents, HelpIndex, HelpSearch, About, Count
};

// What the window shows; the form mirrors it after every command.
struct HomeState {
    std::array<std::string, kButtonCount> titles, icons, tips;
    std::array<bool, kButtonCount> buttonEnabled{};          // the labels follow
    std::array<bool, static_cast<int>(Item::Count)> itemEnabled{};
    bool kalmorChecked = false, manualChecked = false;
    std::string panel1, panel2;
    bool treeScanned = false;
    std::array<bool, kButtonCount> pictured{};   // the buttons Init gave their picture

    bool enabled(Item i) const { return itemEnabled[static_cast<int>(i)]; }
};

// The screen a home button opens.
// CalibTree is no button's: the system options open it.
enum class Screen { None, SysOption, Download, Upload, Tree, Reduce, Input, Tarn, DbOption, Exit, CalibTree };

struct ButtonAction {
    Screen screen = Screen::None;
    bool modal = true;
    std::string caption;   // frmTree's mode caption
    std::string folder;    // lblTempDirectory / lblSelectedDirectory
    std::string dataType;  // the builder's: the reduction's data type it opens on
};

class HomeMenu {
public:
    struct Hooks {
        // Sets button `index`'s picture from the file; raises RtError when it
        // is no loadable picture.
        std::function<void(int index, const std::string& path)> setPicture;
        // frmSearch with the hourglass: shown (true) and unloaded (false).
        std::function<void(bool shown)> searching;
    };
    explicit HomeMenu(Hooks hooks = {});

    HomeState state;

    void Load();
    // The texts of the status bar's date and time panels (short date; long
    // time, with seconds) for a moment.
    static std::string DatePanel(const plat::DateTime& t);
    static std::string TimePanel(const plat::DateTime& t);
    // The activation scan; true when it ran.
    bool Activate();
    ButtonAction Click(int index);

    void EditIniFile(Item item);     // DataTypeINI, DownloadINI, InputINI, MainINI
    void EditErrorLog();
    void RunListEditor(Item item);   // Configure, Calib, BiasValues
    void KalmorIni();
    void SetPathType(int16_t type);  // the Kalmor (1) and Manual (2) items
    void PrinterSetupItem();

private:
    void Init();
    void SetIniErrorState(bool error);
    void ShowPathType(int16_t type);
    void Scan();
    // `readOnly`: the file is shown to be read (the error log), in the suite's own
    // window where the desktop has no program for text files.
    bool StartEditor(const std::string& file, const std::string& source, bool readOnly = false);
    Hooks hooks_;
};

// The menu item names used in error sources ("mnuDataTypeINI").
std::string ItemName(Item item);

} // namespace desk
