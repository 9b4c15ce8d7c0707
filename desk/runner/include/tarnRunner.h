// The adjustment runner of the main program: choosing an input file or one
// of its versions, running it through the driver library, the listing's
// banner, editing and printing the run's files, and the version viewer.
// Plain C++ that the forms call and the tests drive without a display.
// Paths are in drive form; INI names are bare (Windows directory).
#pragma once

#include "formats/listing.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace desk {

// ---- run-file names ----------------------------------------------------------

// The run's base (the path up to the first "." of its file name) followed by
// `ext` ("PAR", "OUT"): the names the driver and the reader use.
std::string RunFile(const std::string& path, const std::string& ext);
// The version entry's number: "Version 03" gives "03"; false for "Master"
// and for any entry that is not exactly two fields.
bool VersionNumber(const std::string& entry, std::string& nn);
// The name of version nn of a run file: base & "_v" & nn & the rest
// (NET.INP and "03" give NET_v03.INP; a name without "." gets nothing after).
std::string VersionOf(const std::string& path, const std::string& nn);
// True when the file name's base ends in "_v" (any case) and two digits:
// the name of a saved version. `master` then gets the master input file's
// name (NET_v02.INP gives NET.INP).
bool IsVersionName(const std::string& fileName, std::string* master = nullptr);

// ---- basTarn -------------------------------------------------------------------

// The 24 banner lines for a project and task value at the given date and time.
std::vector<std::string> BannerLines(const std::string& project, const std::string& task,
                                     const std::string& date, const std::string& time);
// The PROJECT and TASK values of an input file's header ("" when missing).
void ReadProjectTask(const std::string& inputPath, std::string& project, std::string& task);
// Puts the banner in front of the listing and its closing line (kListingEnd,
// runResults.h) after it: the mark of a run that finished. The listing is
// replaced through a temporary file, so a failure (raised as RtError)
// leaves it as it was.
void WriteOutputBanner(const std::string& inputPath, const std::string& listingPath);

// ---- the driver ------------------------------------------------------------------

// The three calls of a run.
class RunDriver {
public:
    virtual ~RunDriver() = default;
    virtual int start(const std::string& nativePath) = 0;
    virtual int go(int method) = 0;
    virtual void stop() = 0;
};

// The driver library bound by its path (kept loaded for the program's
// life). Raises RtError 48 with the system's reason when the library or
// one of its names cannot be found.
std::shared_ptr<RunDriver> BindDriver(const std::string& nativeLibraryPath);
// The library the runner binds at its first run: the run driver at the root
// of the program folder, unless set otherwise (tests).
std::string& DriverLibrary();

// The folder of the suite's editors, quillobs and quillopt: the program
// folder's Programs\ unless set otherwise (tests).
std::string& SuiteProgramFolder();

// A run's outcome belongs to its input and listing: before a run changes
// anything it puts a note beside its listing, named after it
// ("NET.OUT.FAILED"), saying that the run has not ended; a run that ends
// well takes it away (or, where it may not, empties it), a failed run says
// in it why it failed. So a run killed at any point, or a machine stopped
// in it, leaves its word too. While a note that is not empty is there, the
// listing is not the input's last run's and no export takes it; so for
// every user who reads the folder, whatever the folder's name.
std::string FailedRunNote(const std::string& listing);
// What the last run of the listing's input left: nothing to say (no note,
// or an empty one), a run that did not end, or one that failed (its note
// says so, or it failed in this session where its note could not be
// written; a note that says neither is taken for a failure).
enum class LastRun { Ended, NotEnded, Failed };
LastRun LastRunOf(const std::string& listing);

// The folder of the last run's listing in this session, where its exports
// are proposed; empty before the first run.
std::string& LastRunFolder();

// The solution methods of the method list, in its order: the run methods
// the runner offers (its `text`), run by their `mode`, reported by the
// driver under their `label`.
using Method = listing::RunMethod;
inline constexpr std::array<const Method*, 4> kMethods = [] {
    std::array<const Method*, 4> offered{};
    size_t n = 0;
    for (const Method& m : listing::kRunMethods)
        if (m.text && n < offered.size())
            offered[n++] = &m;
    return offered;
}();
static_assert(kMethods.back() != nullptr, "the method list has four run methods");

// ---- frmTarn ------------------------------------------------------------------------

struct CheckState {
    bool enabled = false, ticked = false;
};
struct MenuState {
    bool enabled = true, checked = false;
};

enum class FileBox { Input, Par, Output };
enum class Export { Dbs, Xyz, Inu, Zemo, Sta, Acad };

extern const char* const kRunTitle;          // "Run Tarn"
extern const char* const kAnimationClip;     // "graphics\gears.avi"

class TarnForm {
public:
    struct Hooks {
        // The animation: the picture to play (drive form), "" to stop it.
        std::function<void(const std::string& picture)> animation;
        // The hourglass on (true) and off.
        std::function<void(bool busy)> busy;
        // The version viewer, modal, on the input path and version text.
        std::function<void(const std::string& input, const std::string& version)> viewer;
        // A line added to the run log. With it, the libraries' messages
        // during a run go to the log, not to the program's handler.
        std::function<void(const std::string& line)> log;
    };
    explicit TarnForm(Hooks hooks = {});

    // What the window shows; the form mirrors it after every event.
    std::string txtInput;
    std::vector<std::string> versions;   // cmbVersion's entries (0-based)
    int versionIndex = -1;
    bool cmbVersionEnabled = false, cmdViewVersionEnabled = false;
    std::string lblPar, lblOutput;
    bool parRed = false, outputRed = false;
    CheckState chkInputFile, chkParFile, chkOutputFile;
    int methodIndex = 1;
    std::string lblStartReturn, lblGoReturn;
    bool kalmorEditor = true;
    std::string frameCaption;
    std::array<MenuState, 6> exports{};  // by Export
    bool printerSetupEnabled = true, printEnabled = true;
    // The last run's log: its messages, then the line that ends it.
    std::vector<std::string> runLog;

    MenuState& exportEntry(Export e) { return exports[static_cast<size_t>(e)]; }
    CheckState& box(FileBox b);

    void Load();
    // Leaving the screen (Home, Go Home, Esc, the close button) keeps its
    // input and the run's settings (method, version) for its next opening in
    // this session; Reopen, after Load, takes them back.
    void Keep() const;
    void Reopen();
    // A new session: nothing kept (the tests' fresh start).
    static void Forget();
    // The input box changed (typed, or set by the opener or Browse).
    void SetInput(const std::string& text);
    // The choice in the version list (also when set by code).
    void SelectVersion(int index);
    void Browse();
    // The run; returns its result (start's code when start failed), or 1
    // when nothing could run (the driver could not be bound).
    int Run();
    void Home();
    void GoHome();
    void ViewVersion();
    // Ticking or clearing a check box.
    void ClickBox(FileBox b, bool ticked);
    void ChooseEditor(bool textEditor);
    void Edit();
    void Print();
    void PrinterSetupItem();
    // An export entry: reads the chosen entry's listing, asks for the file
    // and writes it (runResults.h); 0 when written and ticked, else -1.
    int ExportFile(Export e);

    // The input file and listing that a run uses now.
    std::string RunInput() const;
    std::string RunListing() const;

private:
    void Log(const std::string& line);
    void ListingState(const std::string& listing);
    void FillVersions(int select);
    std::string ForEdit(const std::string& name) const;
    void StartTextEditor(const std::string& file);
    void RunSuiteEditor(const std::string& program, const std::string& file);
    Hooks hooks_;
};

// Starts the text editor of [General Editor] in kd_kalmor.ini without
// waiting, with the file's native path as its one argument. When it cannot
// be started or refuses the file at once, a box says so; false then.
bool StartGeneralEditor(const std::string& file);

// A library message as log lines: split at its line breaks, blank lines
// left out ("\nIteration  0 ...\n" gives one line).
std::vector<std::string> LogLines(const char* text);

// Names of the export entries (error sources, object names).
const char* ExportName(Export e);

namespace testhook {
// Called at each step of a run ("settled", "noted", "driven", "ended"), so
// that a test can kill it there. An empty hook removes it.
void setRunHook(std::function<void(const std::string& step)> hook);
} // namespace testhook

// ---- frmOpenInput ---------------------------------------------------------------

enum { kVersionSections = 8 };
extern const std::array<const char*, kVersionSections> kVersionHeaders;   // "[Stations]" ...
extern const std::array<const char*, kVersionSections> kVersionCaptions;  // "Stations" ...

using VersionLists = std::array<std::vector<std::string>, kVersionSections>;
// Reads folder & name; a file that ends early fills the sections read.
VersionLists ReadVersionFile(const std::string& folder, const std::string& name);
// The version file of an entry of the viewer's list for a master name
// ("Master" and NET1.INP give NET1.VER; "Version 3" gives NET1_v03.VER).
std::string VersionFileName(const std::string& master, const std::string& entry);

class OpenInputForm {
public:
    std::string lblVersion, lblDirectory, lblPath, lblMaster;
    std::vector<std::string> versions;
    int versionIndex = -1;
    VersionLists lists;

    void Load();
    void SetVersion(const std::string& text);     // lblVersion
    void SetDirectory(const std::string& path);   // lblDirectory: the viewer fills itself
    void SelectVersion(int index);
};

} // namespace desk
