// The runner screen and the version viewer, as plain logic.
#include "tarnRunner.h"

#include "ErrorHandler.h"
#include "ListingName.h"
#include "Feedback.h"
#include "RunVersions.h"
#include "basGeneral.h"
#include "deskGlobals.h"
#include "deskShell.h"
#include "kalmor/errors.h"
#include "kalmor/fileset.h"
#include "kalmor/fs.h"
#include "kalmor/lockwait.h"
#include "kalmor/format.h"
#include "kalmor/paths.h"
#include "kalmor/process.h"
#include "kalmor/textfile.h"
#include "kalmor/ui.h"
#include "marlbank.h"
#include "runResults.h"
#include "runnames.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>

namespace desk {

const char* const kRunTitle = "Run Tarn";
const char* const kAnimationClip = "graphics\\gears.avi";

const char* ExportName(Export e)
{
    static const char* names[] = {"mnuDbs", "mnuXyz", "mnuInu", "mnuZemo", "MnuSta", "mnuAcad"};
    return names[static_cast<int>(e)];
}

std::string& SuiteProgramFolder()
{
    static std::string folder;
    return folder;
}

std::string& LastRunFolder()
{
    static std::string folder;
    return folder;
}

namespace {

const char* const kIni = "kd_kalmor.ini";

void tell(const std::string& text, const std::string& title, plat::Icon icon)
{
    plat::ui().msgBox(text, title, plat::Buttons::OK, icon);
}

// What tells one writing of a listing from another: its size and its
// modification time to the nanosecond; none when there is no such file.
std::optional<std::pair<std::uintmax_t, std::filesystem::file_time_type>> ListingStamp(const std::string& path)
{
    std::error_code error;
    std::string native;
    try {
        native = plat::toNative(path);
    } catch (const plat::RtError&) {
        return std::nullopt;
    }
    const auto size = std::filesystem::file_size(native, error);
    if (error)
        return std::nullopt;
    const auto time = std::filesystem::last_write_time(native, error);
    if (error)
        return std::nullopt;
    return std::make_pair(size, time);
}

// The listings of this session whose note could not be written: their
// exports are refused here all the same.
std::set<std::string>& unnotedFailures()
{
    static std::set<std::string> listings;
    return listings;
}

// The first words of the note of a run that has not ended; a failed run's
// note starts "The last run of".
constexpr std::string_view kNotEndedStart = "The run of ";

std::function<void(const std::string&)>& runHook()
{
    static std::function<void(const std::string&)> hook;
    return hook;
}

void reached(const std::string& step)
{
    if (runHook())
        runHook()(step);
}

// The note's name reaches the disk with its folder, so a machine that stops
// later in the run still finds it.
void syncFolderOf(const std::string& path)
{
    plat::syncFolder(std::filesystem::path(plat::toNative(path)).parent_path().string());
}

// Takes the note away, or empties it where it may not be taken away
// (another user's note in a folder with the sticky bit): an empty note
// records nothing.
void clearNote(const std::string& note)
{
    if (!plat::exists(note))
        return;
    try {
        plat::removeFile(note);
    } catch (const plat::RtError&) {
        plat::writeFileAtomic(note, "");
    }
}

// Says beside the listing, before the run changes anything, that the run
// has not ended. Empty when that was done, else why not (the platform's
// words).
std::string NoteRunBegun(const std::string& input, const std::string& listing)
{
    const std::string note = FailedRunNote(listing);
    try {
        const plat::DateTime now = plat::localNow();
        try {
            plat::writeFileAtomic(
                note, std::string(kNotEndedStart) + input + " begun on " + plat::formatDateTime(now, "MM/dd/yyyy") +
                          " at " + plat::formatDateTime(now, "HH:mm:ss") + " has not ended: its listing " + listing +
                          " may be an earlier run's or cut short, and no export takes it.\r\n");
        } catch (const plat::RtError&) {
            // Another user's note that may not be replaced (a folder with
            // the sticky bit) keeps the exports off the listing all the same.
            if (!plat::exists(note) || plat::fileSize(note) == 0)
                throw;
            return {};
        }
        syncFolderOf(note);
    } catch (const plat::RtError& e) {
        return e.what();
    }
    return {};
}

// Keeps the outcome of a run with its listing, where every user who reads
// the folder finds it, whatever the folder is called: a failed run says in
// its note why it failed (its words `said`), a successful one takes the
// note away. Empty when that was done, else why not (the platform's words).
std::string NoteRunOutcome(const std::string& input, const std::string& listing, bool failed, const std::string& said)
{
    if (listing.empty())
        return {};
    const std::string note = FailedRunNote(listing);
    const std::string key = plat::upper(listing);
    try {
        if (failed) {
            unnotedFailures().insert(key);
            // Without a listing no export takes anything: there is nothing
            // to note (and a listing whose name the system refuses leaves
            // no place for a note either).
            if (!plat::exists(listing)) {
                // Nor that it has not ended; a note left is only untidy.
                try {
                    clearNote(note);
                } catch (const plat::RtError&) {
                }
                return {};
            }
            const plat::DateTime now = plat::localNow();
            std::string text = "The last run of " + input + " failed: its listing " + listing +
                               " is of an earlier run, and no export takes it.\r\n" + "Run on " +
                               plat::formatDateTime(now, "MM/dd/yyyy") + " at " +
                               plat::formatDateTime(now, "HH:mm:ss") + ".\r\n";
            for (const std::string& line : LogLines(said.c_str()))
                text += line + "\r\n";
            try {
                plat::writeFileAtomic(note, text);
            } catch (const plat::RtError&) {
                // Another user's note that may not be replaced (a folder
                // with the sticky bit) keeps the exports off the listing.
                if (!plat::exists(note) || plat::fileSize(note) == 0)
                    throw;
            }
            unnotedFailures().erase(key);
        } else {
            unnotedFailures().erase(key);
            clearNote(note);
        }
    } catch (const plat::RtError& e) {
        return e.what();
    }
    return {};
}

} // namespace

namespace testhook {
void setRunHook(std::function<void(const std::string& step)> hook)
{
    runHook() = std::move(hook);
}
} // namespace testhook

std::string FailedRunNote(const std::string& listing)
{
    return listing + ".FAILED";
}

LastRun LastRunOf(const std::string& listing)
{
    if (unnotedFailures().count(plat::upper(listing)))
        return LastRun::Failed;
    const std::string note = FailedRunNote(listing);
    try {
        if (!plat::exists(note) || plat::fileSize(note) == 0)
            return LastRun::Ended;
        const std::string said = plat::readFile(note);
        return said.rfind(kNotEndedStart, 0) == 0 ? LastRun::NotEnded : LastRun::Failed;
    } catch (const plat::RtError&) {
        return LastRun::Failed;   // a note there that cannot be read is not cleared
    }
}

namespace {

// The run's libraries name a file they could not write or open by its
// native path ("projectalloc: cannot write /home/.../NET.out: ...",
// "projectalloc: Cannot open /home/.../NET.out file"); the user knows it by
// its drive form.
std::string withDriveForm(const std::string& text)
{
    struct Form {
        std::string_view before, after;   // the words around the path
        bool lastAfter;                   // the path ends at the last `after`
    };
    for (const Form& form : {Form{": cannot write ", ": ", false}, Form{": Cannot open ", " file", true}}) {
        const size_t at = text.find(form.before);
        if (at == std::string::npos || text.compare(at + form.before.size(), 1, "/") != 0)
            continue;
        const size_t from = at + form.before.size();
        size_t end = form.lastAfter ? text.rfind(form.after) : text.find(form.after, from);
        if (end != std::string::npos && end < from)
            end = std::string::npos;
        try {
            const std::string path = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
            return text.substr(0, from) + plat::toDriveForm(path) +
                   (end == std::string::npos ? std::string() : text.substr(end));
        } catch (const plat::RtError&) {
            return text;   // under no drive: as it stands
        }
    }
    return text;
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Passes the libraries' messages to the run log when the window keeps one
// (else to the program's handler) and notes whether the chosen method
// reported its failure. Questions always go to the program's handler, a
// box the user answers; the busy pointer is lifted while it waits.
class RunWatch : public FeedbackHandler {
public:
    // `log` records every message; `shown` when the log is on screen, so
    // the program's handler need not show it again.
    RunWatch(std::string failed, std::function<void(const char*)> log, bool shown, std::function<void(bool)> busy)
        : failed_(std::move(failed)), log_(std::move(log)), shown_(shown), busy_(std::move(busy)),
          next_(feedbackHandler())
    {
    }
    void message(const char* text) override
    {
        if (text && failed_ == text)
            methodFailed = true;
        // The log, the box and the program's handler name a file of the
        // run as the user knows it.
        const std::string said = text ? withDriveForm(text) : std::string();
        // A file of the run that could not be written: the first says why.
        if (text && stopped.empty() && std::string_view(said).substr(0, kStops.size()) == kStops)
            stopped = said;
        if (text && !failure_)
            noteReason(said);
        log_(text ? said.c_str() : nullptr);
        if (shown_)
            return;
        if (next_) {
            next_->message(text ? said.c_str() : nullptr);
        } else {
            std::fputs(said.c_str(), stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
        }
    }
    int question(const char* question, const char* title) override
    {
        if (!next_)
            return 0;
        if (busy_)
            busy_(false);
        const int answer = next_->question(question, title);
        if (busy_)
            busy_(true);
        return answer;
    }
    bool methodFailed = false;
    std::string stopped;
    // Why a stage refused the run, as it said it (and as the listing has
    // it); else where it stopped ("fill_tarn: Stop in verif"); else empty.
    std::string reason() const { return reason_.empty() ? stopNote_ : reason_; }
    static constexpr std::string_view kStops = "Program stops in ";

private:
    // A stage that refuses the run says why in a message named by the stage
    // ("verif: ...", "input: ..."), before the driver names the call that
    // failed ("tarnstart failed with code -1"): the last such message before
    // that is the reason. The notes of observations taken out one by one
    // ("deselall: ...") are no reason; nothing after the failure is. A note
    // of where the run stopped ("fill_tarn: Stop in verif") follows the
    // reason, and stands for it only when there is none.
    void noteReason(std::string_view text)
    {
        const std::vector<std::string> lines = LogLines(std::string(text).c_str());
        if (lines.empty())
            return;
        const std::string& line = lines.front();
        const bool failed = (line.size() > 7 && line.compare(line.size() - 7, 7, " failed") == 0) ||
                            line.find(" failed with code ") != std::string::npos;
        if (failed) {
            failure_ = true;
            return;
        }
        const size_t colon = line.find(": ");
        if (colon == std::string::npos || colon == 0 || line.find(' ') < colon || line.rfind("deselall:", 0) == 0)
            return;
        std::string& to = line.find(": Stop in ") != std::string::npos ? stopNote_ : reason_;
        to.clear();
        for (const std::string& l : lines)
            to += (to.empty() ? "" : "\n") + l;
    }

    bool failure_ = false;
    std::string reason_, stopNote_;
    std::string failed_;
    std::function<void(const char*)> log_;
    bool shown_;
    std::function<void(bool)> busy_;
    FeedbackHandler* next_;
};

// What the runner held when it was last left, for its next opening.
struct Kept {
    bool held = false;
    std::string input;
    int methodIndex = 1;
    int versionIndex = -1;
};

Kept& kept()
{
    static Kept k;
    return k;
}

} // namespace

// ---- frmTarn ----------------------------------------------------------------------

TarnForm::TarnForm(Hooks hooks) : hooks_(std::move(hooks)) {}

CheckState& TarnForm::box(FileBox b)
{
    return b == FileBox::Input ? chkInputFile : b == FileBox::Par ? chkParFile : chkOutputFile;
}

void TarnForm::Load()
{
    kalmorEditor = ReadINI(kIni, "Kalmor Info", "Editor_type") != "0";
    frameCaption = kalmorEditor ? "File Options (Kalmor)" : "File Options (Text)";
    methodIndex = 1;
    chkInputFile = chkParFile = chkOutputFile = {};
    cmdViewVersionEnabled = cmbVersionEnabled = false;
    versions.clear();
    versionIndex = -1;
    exports = {};
    for (Export e : {Export::Xyz, Export::Inu, Export::Zemo, Export::Acad})
        exportEntry(e).enabled = false;
    printerSetupEnabled = printEnabled = gPrinterPresent;
    txtInput.clear();
    lblPar.clear();
    lblOutput.clear();
    parRed = outputRed = false;
    lblStartReturn.clear();
    lblGoReturn.clear();
}

void TarnForm::Keep() const
{
    kept() = {true, txtInput, methodIndex, versionIndex};
}

void TarnForm::Forget()
{
    kept() = {};
}

void TarnForm::Reopen()
{
    const Kept k = kept();
    if (!k.held)
        return;
    methodIndex = k.methodIndex;
    SetInput(k.input);
    // The version chosen, while the input still has it.
    if (k.versionIndex > 0 && k.versionIndex < static_cast<int>(versions.size()))
        SelectVersion(k.versionIndex);
}

void TarnForm::SetInput(const std::string& text)
{
    txtInput = text;
    Step("frmTarn-txtInput", [&] {
        exportEntry(Export::Xyz).checked = false;
        exportEntry(Export::Inu).checked = false;
        // An input set whose change was cut short is made whole first.
        if (!text.empty())
            plat::settleFileSet(folderOf(text));
        const bool present = !text.empty() && FileExists(text);
        if (!present) {
            chkInputFile.enabled = cmdViewVersionEnabled = chkOutputFile.enabled = false;
            versions.clear();
            versionIndex = -1;
            cmbVersionEnabled = false;
            lblPar.clear();
            lblOutput.clear();
            parRed = outputRed = false;
            if (!text.empty())
                for (Export e : {Export::Xyz, Export::Inu, Export::Zemo})
                    exportEntry(e).enabled = false;
            return;
        }
        lblPar = RunFile(text, "PAR");
        lblOutput = RunFile(text, "OUT");
        chkInputFile.enabled = cmdViewVersionEnabled = cmbVersionEnabled = true;
        FillVersions(0);
    });
}

void TarnForm::FillVersions(int select)
{
    std::vector<std::string> list;
    if (ListVersions(txtInput, list) < 1)
        return;
    versions.assign(list.begin() + 1, list.end());
    versionIndex = -1;
    if (select >= static_cast<int>(versions.size()))
        throw plat::RtError(380, "Invalid property value");
    SelectVersion(select);
}

void TarnForm::SelectVersion(int index)
{
    versionIndex = index;
    if (index < 0 || index >= static_cast<int>(versions.size()))
        return;
    const std::string& entry = versions[static_cast<size_t>(index)];
    std::string par, listing, nn;
    if (entry == "Master") {
        par = lblPar;
        listing = lblOutput;
    } else if (VersionNumber(entry, nn)) {
        par = VersionOf(lblPar, nn);
        listing = VersionOf(lblOutput, nn);
    } else {
        return;
    }
    chkParFile.enabled = true;
    parRed = !FileExists(par);
    ListingState(listing);
}

void TarnForm::ListingState(const std::string& listing)
{
    const bool exists = FileExists(listing);
    chkOutputFile.enabled = exists;
    outputRed = !exists;
    for (Export e : {Export::Xyz, Export::Inu, Export::Zemo})
        exportEntry(e).enabled = exists;
}

std::string TarnForm::RunInput() const
{
    std::string nn;
    if (versionIndex >= 0 && versionIndex < static_cast<int>(versions.size()) &&
        VersionNumber(versions[static_cast<size_t>(versionIndex)], nn))
        return VersionOf(RunFile(txtInput, "INP"), nn);
    return txtInput;
}

std::string TarnForm::RunListing() const
{
    const std::string input = RunInput();
    return input == txtInput ? lblOutput : RunFile(input, "OUT");
}

void TarnForm::Browse()
{
    Step("frmTarn-cmdBrowse", [&] {
        plat::FileDialogRequest request;
        request.kind = plat::FileDialogRequest::Open;
        request.title = "Open";
        request.filter = "Input Files (*.INP)|*.inp|Master Files (*.ORG)|*.org|All Files (*.*)|*.*";
        request.flags = 4;
        std::string folder = folderOf(txtInput);
        if (!txtInput.empty() && !folder.empty() && DirExists(folder)) {
            request.initDir = folder;
        } else {
            std::string last = ReadINIPath(kIni, "Last Path", "Kalmor");
            if (DirExists(last))
                request.initDir = last;
        }
        const std::string chosen = plat::ui().fileDialog(request);
        if (chosen.empty())
            return;
        std::string name;
        SplitPath(chosen, folder, name);
        std::string input, master;
        if (plat::upper(name).find(".ORG") != std::string::npos) {
            input = RunFile(name, "INP");
            if (!FileExists(folder + input)) {
                tell("No *.INP file exists for this master file " + chosen + ".  Please correct.", "Input File Error",
                    plat::Icon::Exclamation);
                return;
            }
        } else if (IsVersionName(name, &master)) {
            input = master;
            if (!FileExists(folder + input)) {
                tell("No *.INP master file exists for this version file " + chosen + ".  Please correct.",
                    "Input File Error", plat::Icon::Exclamation);
                return;
            }
        } else {
            input = name;
        }
        SetInput(folder + input);
        WriteINI(kIni, "Last Path", "Kalmor", folder);
    });
}

namespace {

// The user who stops waiting for another program's change of the folder of
// `file` has cancelled the run: it is not started, and asks nothing more.
void tellCancelled(const std::string& input, const std::string& file)
{
    std::string folder = folderOf(file);
    if (folder.size() > 1 && folder.back() == '\\')
        folder.pop_back();
    tell("The run of " + input + " was cancelled while another program changed the folder " + folder +
             ".  Nothing was run or changed.",
         "Tarn Error", plat::Icon::Information);
}

} // namespace

int TarnForm::Run()
{
    const std::string input = RunInput(), listing = RunListing();
    if (std::string unsettled; !plat::settleFileSet(folderOf(input), unsettled) && plat::lockWaitCancelled(unsettled)) {
        tellCancelled(input, input);
        return 1;
    }
    const Method& method = *kMethods[static_cast<size_t>(methodIndex < 0 || methodIndex > 3 ? 1 : methodIndex)];
    auto busy = [&](bool on) {
        if (hooks_.busy)
            hooks_.busy(on);
    };
    bool playing = false;
    auto animation = [&](const std::string& picture) {
        if (hooks_.animation && playing != !picture.empty())
            hooks_.animation(picture);
        playing = !picture.empty();
    };
    busy(true);
    // A missing clip is reported; the run goes on without it.
    std::string picture;
    Step("frmTarn-aniTarn", [&] { picture = OpenClip(AppPath() + kAnimationClip); });
    if (!picture.empty())
        animation(picture);
    auto finish = [&] {
        animation({});
        busy(false);
    };

    std::shared_ptr<RunDriver> driver;
    if (Step("frmTarn-cmdTarn", [&] { driver = BindDriver(DriverLibrary()); }) != StepOutcome::Done || !driver) {
        finish();
        return 1;
    }
    runLog.clear();
    auto log = [this](const char* text) {
        for (const std::string& line : LogLines(text))
            Log(line);
    };
    RunWatch watch(listing::verdict(method, false), log, static_cast<bool>(hooks_.log), hooks_.busy);
    ScopedFeedbackHandler scope(&watch);
    std::string native = input;
    try {
        native = plat::toNative(input);
    } catch (const plat::RtError&) {
        // The driver refuses the path it cannot open, with its own code.
    }
    reached("settled");
    // One run of a listing at a time: its files are this run's from its note
    // to its outcome, for another run of them (a co-worker's, the user's in
    // another window) would cut or mix the listing, re-read by name for the
    // banner and the statistics. That run waits ("Folder In Use") or is
    // cancelled, having changed nothing. A listing under no drive is left
    // to the driver, which refuses it.
    std::optional<plat::FolderLock> runLock;
    bool reachable = !listing.empty();
    try {
        if (reachable)
            plat::toNative(listing);
    } catch (const plat::RtError&) {
        reachable = false;
    }
    if (reachable) {
        try {
            runLock.emplace(listing, plat::FolderLock::OfName{});
        } catch (const plat::RtError& e) {
            animation({});
            if (plat::lockWaitCancelled(e.what())) {
                tellCancelled(input, listing);
            } else {
                std::string why = e.what();
                if (!why.empty() && why.back() == '.')
                    why.pop_back();
                const std::string text =
                    "Tarn did not run: its files could not be held for it (" + why + ").  Nothing was changed.";
                Log(text);
                tell(text, "Tarn Error", plat::Icon::Information);
            }
            finish();
            return 1;
        }
    }
    // A run killed from here on leaves its word beside the listing. Where
    // that word cannot be put (a folder the user may not write), the run
    // could not keep its outcome either and is not started; a listing whose
    // own name the system refuses is refused by the driver in its words.
    // (No input, no listing: the driver refuses the run before it starts.)
    const std::string unnoted = listing.empty() ? std::string() : NoteRunBegun(input, listing);
    bool listingFits = true;
    try {
        listingFits = plat::nativePathFits(plat::toNative(listing));
    } catch (const plat::RtError&) {
        // Under no drive: the driver refuses the input it cannot open.
    }
    if (!unnoted.empty() && listingFits) {
        unnotedFailures().insert(plat::upper(listing));
        lblStartReturn.clear();
        lblGoReturn.clear();
        const std::string text = "Tarn did not run: the note that its run has not ended could not be put beside "
                                 "the listing (" +
                                 unnoted + ").  Nothing was changed; this session's exports refuse the listing.";
        Log(text);
        animation({});
        runLock.reset();
        tell(text, "Tarn Error", plat::Icon::Information);
        finish();
        return 1;
    }
    reached("noted");
    const auto before = ListingStamp(listing);
    const int start = driver->start(native);
    lblStartReturn = std::to_string(start);
    LastRunFolder() = folderOf(listing);
    int result = start;
    if (start == 0) {
        const int go = driver->go(method.mode);
        lblGoReturn = std::to_string(go);
        driver->stop();
        result = go;
    } else {
        lblGoReturn.clear();
    }
    if (FileExists(listing))
        Step("frmTarn-cmdTarn", [&] { listingname::NameListingFile(listing); });
    Step("frmTarn-cmdTarn", [&] { ListingState(listing); });
    reached("driven");

    // A listing is finished only with its banner and closing line: one that
    // cannot get them is a run that did not finish.
    std::string stopped = watch.stopped;
    if (result == 0 && !watch.methodFailed && stopped.empty()) {
        try {
            WriteOutputBanner(input, listing);
        } catch (const plat::RtError& e) {
            stopped = "Program stops in WriteOutputBanner: cannot write " + listing + ": " + e.what();
            Log(stopped);
        }
    }
    const bool succeeded = result == 0 && !watch.methodFailed && stopped.empty();
    reached("ended");
    if (succeeded) {
        animation({});
        // What the statistics say, as the listing says it, so that a failed
        // test is seen without opening the listing.
        std::string text = "Tarn completed successfully!";
        Log(text);
        const std::vector<std::string> statistics = ReadRunStatistics(listing);
        if (!statistics.empty())
            text += "\n";
        for (const std::string& line : statistics) {
            Log(line);
            text += "\n" + line;
        }
        const std::string unkept = NoteRunOutcome(input, listing, false, {});
        if (!unkept.empty())
            text += "\n\nThe note of an earlier failed run beside the listing could not be taken away (" + unkept +
                    "): the exports refuse this run's listing until it is.";
        runLock.reset();
        tell(text, "Tarn Successful", plat::Icon::Information);
    } else {
        animation({});
        std::string text;
        if (result == 0 && watch.methodFailed) {
            result = 1;
            text = "Tarn completed.  " + listing::verdict(method, false) + ".";
        } else if (result == 0) {
            result = 1;
            text = "Tarn completed.  The run's files could not be written whole.";
        } else {
            text = "Tarn completed.  Error " + std::to_string(result) + " returned.";
        }
        Log(text);
        std::string why = stopped.empty() ? watch.reason() : stopped;
        // A stage that stops the run in the listing alone (the
        // approximation, the datum check, the convergence) says why there:
        // in this run's listing, not in one an earlier run left.
        const auto after = ListingStamp(listing);
        if (after && after != before) {
            const std::string noted = ReadStopReason(listing);
            if (!noted.empty() && why.find(noted) == std::string::npos)
                why += (why.empty() ? "" : "\n") + noted;
        }
        text = why.empty() ? text : text + "\n" + why;
        const std::string unkept = NoteRunOutcome(input, listing, true, text);
        if (!unkept.empty())
            text += "\n\nThe failure could not be noted beside the listing (" + unkept +
                    "): this session's exports refuse the listing, other users' and later sessions' do not know.";
        runLock.reset();
        tell(text, "Tarn Error", plat::Icon::Information);
    }
    finish();
    return result;
}

void TarnForm::Log(const std::string& line)
{
    runLog.push_back(line);
    if (hooks_.log)
        hooks_.log(line);
}

std::vector<std::string> LogLines(const char* text)
{
    // The libraries frame messages with line breaks meant for a console;
    // the log keeps the text between them, one line each, and no blank ones.
    std::vector<std::string> lines;
    const std::string s = text ? text : "";
    size_t from = 0;
    while (from <= s.size()) {
        size_t end = s.find_first_of("\r\n", from);
        if (end == std::string::npos)
            end = s.size();
        std::string line = s.substr(from, end - from);
        if (line.find_first_not_of(" \t") != std::string::npos)
            lines.push_back(line);
        from = end + 1;
    }
    return lines;
}

void TarnForm::Home()
{
    std::string text = txtInput;
    if (DirExists(text))
        WriteINI(kIni, "Last Path", "Kalmor", text);
}

void TarnForm::GoHome() {}

void TarnForm::ViewVersion()
{
    if (hooks_.viewer)
        hooks_.viewer(txtInput, versionIndex >= 0 && versionIndex < static_cast<int>(versions.size())
                                    ? versions[static_cast<size_t>(versionIndex)]
                                    : std::string());
}

// ---- editing and printing ------------------------------------------------------------

void TarnForm::ClickBox(FileBox b, bool ticked)
{
    box(b).ticked = ticked;
    if (!ticked)
        return;
    for (FileBox other : {FileBox::Input, FileBox::Par, FileBox::Output})
        if (other != b)
            box(other).ticked = false;
}

void TarnForm::ChooseEditor(bool textEditor)
{
    kalmorEditor = !textEditor;
    frameCaption = textEditor ? "File Options (Text)" : "File Options (Kalmor)";
    WriteINI(kIni, "Kalmor Info", "Editor_type", textEditor ? "0" : "1");
}

std::string TarnForm::ForEdit(const std::string& name) const
{
    std::string nn;
    if (!name.empty() && versionIndex >= 0 && versionIndex < static_cast<int>(versions.size()) &&
        VersionNumber(versions[static_cast<size_t>(versionIndex)], nn))
        return VersionOf(name, nn);
    return name;
}

void TarnForm::StartTextEditor(const std::string& file) { StartGeneralEditor(file); }

namespace {
std::string GeneralEditor()
{
    return ReadINIPath(kIni, "General Editor", "Path") + ReadINIPath(kIni, "General Editor", "Name");
}
} // namespace

bool StartGeneralEditor(const std::string& file)
{
    return HandFileOver(GeneralEditor(), file);
}

void TarnForm::RunSuiteEditor(const std::string& program, const std::string& file)
{
    const std::string folder = SuiteProgramFolder().empty() ? AppPath() + "Programs\\" : SuiteProgramFolder();
    if (!FileExists(folder + program))
        throw plat::RtError(53, plat::errorDescription(53) + ": " + folder + program);
    ShellAndWait(folder + program, {file});
}

void TarnForm::Edit()
{
    const bool text = !kalmorEditor;
    // The text editor is tested only when it is the program to start: the
    // listing always opens in it, the input and parameter files only when
    // it is chosen.
    const bool needText = chkOutputFile.ticked || (text && (chkInputFile.ticked || chkParFile.ticked));
    if (needText) {
        const std::string editor =
            ReadINIPath(kIni, "General Editor", "Path") + ReadINIPath(kIni, "General Editor", "Name");
        if (!FileExists(editor)) {
            tell("Editor " + editor + " does not exitst.  Can not edit file(s).", "Editor Not Found",
                plat::Icon::Exclamation);
            return;
        }
    }
    const std::string source = "frmTarn-cmdEdit";
    if (chkInputFile.ticked) {
        const std::string file = ForEdit(txtInput);
        if (!file.empty()) {
            if (text) {
                if (Step(source, [&] { StartTextEditor(file); }) == StepOutcome::Leave)
                    return;
            } else {
                if (Step(source, [&] { RunSuiteEditor("quillobs.exe", file); }) == StepOutcome::Leave)
                    return;
                const int remembered = versionIndex;
                if (Step(source, [&] { FillVersions(remembered); }) == StepOutcome::Leave)
                    return;
            }
        }
    }
    if (chkParFile.ticked) {
        const std::string file = ForEdit(txtInput);
        if (!file.empty()) {
            const std::string par = RunFile(file, "PAR");
            if (Step(source, [&] {
                    if (text)
                        StartTextEditor(par);
                    else
                        RunSuiteEditor("quillopt.exe", file);
                }) == StepOutcome::Leave)
                return;
            parRed = !FileExists(par);
        }
    }
    if (chkOutputFile.ticked) {
        const std::string file = ForEdit(lblOutput);
        // The listing is read, not edited: without a desktop program for
        // text it opens in the suite's own window.
        if (!file.empty())
            Step(source, [&] { ViewTextFile(GeneralEditor(), file); });
    }
}

void TarnForm::Print()
{
    Step("frmTarn-cmdPrint", [&] {
        const std::pair<const CheckState*, const std::string*> files[] = {
            {&chkInputFile, &txtInput}, {&chkParFile, &lblPar}, {&chkOutputFile, &lblOutput}};
        for (const auto& [check, name] : files) {
            if (!check->ticked)
                continue;
            const size_t slash = name->find_last_of('\\');
            if (slash == std::string::npos)
                continue;
            const std::string folder = name->substr(0, slash + 1), file = name->substr(slash + 1);
            if (!folder.empty() && !file.empty())
                PrintGenFile(folder, file, folder);
        }
    });
}

void TarnForm::PrinterSetupItem()
{
    Step("frmTarn-mnuPrinterSetup", [] {
        int copies = 1, from = 0, to = 0;
        PrinterSetup(copies, from, to);
    });
}

namespace {

struct ExportKind {
    bool statistics;
    bool deviations;   // the layout carries standard deviations
    const char* extension;
    const char* filterName;   // the kind's files, listed before all files
    const char* filterType;
    const char* message;
};

const ExportKind& KindOf(Export e)
{
    static const ExportKind kinds[] = {
        {true, true, ".DBS", "DBS Files", "(*.DBS)|*.dbs", "Dbs file "},
        {true, true, ".XYZ", "XYZ Files", "(*.XYZ)|*.xyz", "Xyz file "},
        {false, false, ".INU", "Vetch INU Files", "(*.INU)|*.inu", "Vetch Inu file "},
        {true, false, ".TRG", "ZEMO TRG Files", "(*.TRG)|*.trg", "Zemo Trg file "},
        {false, false, ".STA", "STA Files", "(*.STA)|*.sta", "Sta file "},
    };
    return kinds[static_cast<int>(e)];
}

// The location and survey that name a listing's folder in the update
// file's header: the folder's components two before the last and the
// last, when it has more than two; none otherwise.
void FolderLocation(const std::string& folder, std::string& location, std::string& survey)
{
    std::vector<std::string> parts;
    const int n = SplitPathParts(folder, parts);
    if (n > 2) {
        location = parts[static_cast<size_t>(n - 2)];
        survey = parts[static_cast<size_t>(n)];
    }
}

// Names as a box lists them: "T1", "T1 and T2", "T1, T2 and T3".
std::string NamesText(const std::vector<std::string>& names)
{
    std::string text;
    for (size_t i = 0; i < names.size(); ++i)
        text += std::string(i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return text;
}

// The heights the point database of the listing's location holds for the
// entries of the names (as listed) whose height a plane run's input does
// not give: a benchmark's, else a 3-D point's, each its newest record, as
// the input builder takes them. Sets them in `r` and gives the names set.
// A location without a database gives none; `unread` gets why a database
// that is there could not be read.
std::vector<std::string> TakeStoredHeights(OutputResults& r, const std::vector<std::string>& lacking,
                                           const std::string& location, std::string& unread)
{
    if (lacking.empty() || location.empty() || gCoordPath.empty())
        return {};
    std::string native;
    try {
        native = plat::toNative(gCoordPath + location + "\\");
    } catch (const plat::RtError&) {
        return {};
    }
    // The database holds names of up to 8 characters, each once.
    std::vector<std::string> asked{""};
    for (const std::string& n : lacking) {
        const std::string key = plat::upper(plat::trim(n));
        if (!key.empty() && key.size() <= 8 && std::find(asked.begin() + 1, asked.end(), key) == asked.end())
            asked.push_back(key);
    }
    asked[0] = std::to_string(asked.size() - 1);
    std::map<std::string, double> held;
    for (const marlbank::Dimension kind : {marlbank::dbDim3, marlbank::dbDim1}) {
        try {
            marlbank::Databases db(plat::folderInUse);
            std::vector<std::string> notFound;
            db.FindList(native, kind, asked, notFound);
            for (const marlbank::DBRecordPtr& record : db)
                if (std::isfinite(record->Elevation))
                    held[plat::upper(plat::trim(record->PointName))] = record->Elevation;
        } catch (const marlbank::DbError& error) {
            // No database of the kind there: it holds nothing.
            if (error.number() != plat::ErrFileNotFound && error.number() != plat::ErrPathNotFound && unread.empty())
                unread = toRtError(std::current_exception()).what();
        }
    }
    std::vector<std::string> set;
    for (auto* list : {&r.Stations, &r.Points})
        for (OutputPoint& p : *list) {
            const std::string& listed = p.Listed.empty() ? p.Name : p.Listed;
            const auto found = held.find(plat::upper(plat::trim(p.Name)));
            if (found == held.end() || std::find(lacking.begin(), lacking.end(), listed) == lacking.end())
                continue;
            p.Z = found->second;
            if (std::find(set.begin(), set.end(), listed) == set.end())
                set.push_back(listed);
        }
    return set;
}

} // namespace

int TarnForm::ExportFile(Export e)
{
    if (e == Export::Acad)
        return -1;
    // The listing of the entry chosen in the version list, which is the one
    // the entries' states follow.
    const std::string listing = RunListing();
    if (listing.empty())
        return -1;
    // A listing gone since the run is no more readable than an empty one.
    if (!FileExists(listing)) {
        tell("The listing " + listing + " holds no readable results.  Nothing was written.", "No Results",
             plat::Icon::Exclamation);
        return -1;
    }
    // A run of the input that did not end (killed, or at work now) may have
    // left its listing cut short, or the earlier run's beside a changed input.
    if (LastRunOf(listing) == LastRun::NotEnded) {
        tell("The listing " + listing +
                 " may be an earlier run's or cut short: the last run of its input did not end.  Nothing was written.",
             "No Results", plat::Icon::Exclamation);
        return -1;
    }
    const ExportKind& kind = KindOf(e);
    const std::string source = std::string("frmTarn-") + ExportName(e);
    if (hooks_.busy)
        hooks_.busy(true);
    int result = -1;
    Step(source, [&] {
        std::string folder, name;
        SplitPath(listing, folder, name);
        std::string location, survey;
        FolderLocation(folder, location, survey);
        if (e == Export::Dbs) {
            // The update reads the header by its columns: a folder name it
            // would read back otherwise is refused before anything is asked
            // or written.
            if (const std::string why = exchange::dbsHeaderRefusal(location, survey); !why.empty()) {
                tell("The update file's header names the folder " + folder +
                         " by two of its names, and the "
                         "point database's update would read them back otherwise: " +
                         why + ".  Nothing was written.",
                     "Folder Not Exported", plat::Icon::Exclamation);
                return;
            }
        }
        OutputResults results;
        std::string notWhole;
        const int read = ReadOutputFile(folder, name, results, kind.statistics, &notWhole);
        if (read == -2) {
            // Cut short (a full disk) or left by a run that failed: what it
            // holds is not the run's result.
            tell("The listing " + listing + " is not complete: its run did not finish.  Nothing was written.",
                "No Results", plat::Icon::Exclamation);
            return;
        }
        // The last run of the input failed and left the listing of a run
        // before it: not the input's results.
        if (LastRunOf(listing) == LastRun::Failed) {
            tell("The listing " + listing +
                     " is of an earlier run: the last run of its input failed.  Nothing was written.",
                 "No Results", plat::Icon::Exclamation);
            return;
        }
        // Cut inside its final results and closed, or another run's lines
        // after or among its own: the points it holds are not the run's.
        if (read == -3) {
            tell("The listing " + listing + " is not whole: " + notWhole + ".  Nothing was written.", "No Results",
                 plat::Icon::Exclamation);
            return;
        }
        if (read < 1) {
            tell("The listing " + listing + " holds no readable results.  Nothing was written.", "No Results",
                plat::Icon::Exclamation);
            return;
        }
        // A name the file cannot carry would come back as another: refused
        // before anything is asked or written.
        const exchange::File file = e == Export::Dbs   ? exchange::File::Dbs
                                    : e == Export::Xyz ? exchange::File::Xyz
                                    : e == Export::Inu ? exchange::File::Inu
                                    : e == Export::Sta ? exchange::File::Sta
                                                       : exchange::File::Trg;
        if (const std::string why = ExportNameRefusal(results, file); !why.empty()) {
            tell(why, "Names Not Exported", plat::Icon::Exclamation);
            return;
        }
        // A plane run's heights and a levelling run's positions are those
        // its input held; the update file marks them absent instead, for the
        // point database keeps adjusted points only. A position the input
        // does not give is no 0: the file is refused. A height it does not
        // give is the point database's where it holds one; else the point
        // is left out, and named, for no file carries a height nobody gave.
        std::string heights;   // the "completed" box's words on a plane run's heights
        if (e != Export::Dbs && (results.Plane || results.Levelling)) {
            const char* values = results.Plane ? "heights" : "positions";
            std::vector<std::string> lacking;
            try {
                lacking = TakeHeldCoordinates(results, RunInput());
            } catch (const std::exception& error) {
                tell(std::string("The run was a ") + (results.Plane ? "plane" : "levelling") + " run: its " + values +
                         " are its input's, which cannot be read: " + error.what() + ".  Nothing was written.",
                     results.Plane ? "No Heights" : "No Positions", plat::Icon::Exclamation);
                return;
            }
            if (results.Levelling && !lacking.empty()) {
                tell("The run was a levelling run: its positions are its input's, which gives none for " +
                         NamesText(lacking) + ".  The file would carry a position of 0.  Nothing was written.",
                     "No Positions", plat::Icon::Exclamation);
                return;
            }
            if (results.Plane) {
                std::string unread;
                const std::vector<std::string> stored = TakeStoredHeights(results, lacking, location, unread);
                std::vector<std::string> left;
                for (const std::string& n : lacking)
                    if (std::find(stored.begin(), stored.end(), n) == stored.end())
                        left.push_back(n);
                const size_t rowsLeft = LeaveOutPoints(results, left);
                if (results.Stations.empty() && results.Points.empty()) {
                    tell("The run was a plane run: neither its input nor the point database gives a height for "
                         "any of its points (" +
                             NamesText(left) + ").  Nothing was written.",
                         "No Heights", plat::Icon::Exclamation);
                    return;
                }
                heights = "\nThe run was a plane run: the file's heights are those its input gave, which the run "
                          "held";
                if (stored.empty())
                    heights += ".";
                else
                    heights += "; for " + NamesText(stored) + ", of which it gave none, " +
                               (stored.size() == 1 ? "that" : "those") + " the point database holds for the location " +
                               location + ".";
                if (!left.empty()) {
                    heights += "\n" + NamesText(left) + (left.size() == 1 ? " is" : " are") +
                               " left out: neither the run's input nor the point database gives " +
                               (left.size() == 1 ? "its height." : "their heights.");
                    if (!unread.empty())
                        heights +=
                            "  The point database of the location " + location + " could not be read: " + unread + ".";
                    if (e == Export::Zemo && rowsLeft > 0)
                        heights += rowsLeft == 1 ? std::string("  So is the sighting that names ") +
                                                       (left.size() == 1 ? "it." : "one of them.")
                                                 : "  So are the " + std::to_string(rowsLeft) +
                                                       " sightings that name " + (left.size() == 1 ? "it." : "them.");
                }
            }
        }
        plat::FileDialogRequest request;
        request.kind = plat::FileDialogRequest::Save;
        request.title = "Save As";
        request.flags = 4;
        request.filter = std::string(kind.filterName) + " " + kind.filterType + "|All Files (*.*)|*.*";
        std::string start = folder;
        if (DirExists(start))
            request.initDir = start;
        request.fileName = DefaultExportName(name, kind.extension);
        request.confirmOverwrite = false;   // asked below, once
        const std::string chosen = plat::ui().fileDialog(request);
        if (chosen.empty())
            return;
        // Enter answers No: another program may have read or changed the file.
        if (FileExists(chosen) &&
            plat::ui().msgBoxDefault("File " + chosen + " already exists!  Do you wish to overwrite?", "Project Exists",
                                     plat::Buttons::YesNo, plat::Icon::Question, plat::Answer::No) != plat::Answer::Yes)
            return;
        std::string project, task, runDate;
        if (e == Export::Xyz) {
            std::string inFolder, inName;
            Step(source, [&] {
                SplitPath(RunInput(), inFolder, inName);
                ReadInputHeader(inFolder, inName, project, task, runDate);
            });
        }
        std::string outFolder, outName;
        SplitPath(chosen, outFolder, outName);
        bool written = false;
        switch (e) {
        case Export::Dbs: written = WriteDbsFile(outFolder, outName, results, location, survey); break;
        case Export::Xyz: written = WriteXyzFile(outFolder, outName, results, project, task, runDate); break;
        case Export::Inu: written = WriteInuFile(outFolder, outName, results); break;
        case Export::Zemo: written = WriteTrgFile(outFolder, outName, results); break;
        case Export::Sta: written = WriteStaFile(outFolder, outName, results); break;
        case Export::Acad: break;
        }
        if (!written)
            return;
        std::string done = kind.message + outFolder + outName + " completed.";
        // A layout with deviations from a run that had none (method 0) gets
        // zeros there: said, so they are not taken for measured ones.
        if (kind.deviations && !results.Deviations)
            done += "\nThe run had no statistics: the file's standard deviations" +
                    std::string(e == Export::Dbs ? " and ellipses" : "") + " are zero.";
        if (e != Export::Dbs && results.Plane)
            done += heights;
        if (e != Export::Dbs && results.Levelling)
            done += "\nThe run was a levelling run: the file's positions are those its input gave, which the run "
                    "held.";
        if (e == Export::Dbs && results.Plane)
            done += "\nThe run was a plane run: its points have no heights, and the point database's "
                    "3-dimensional update refuses the file.";
        if (e == Export::Dbs && results.Levelling)
            done += "\nThe run was a levelling run: its points have no positions, and the point database's "
                    "3-dimensional update refuses the file.";
        tell(done, "Finished", plat::Icon::Information);
        exportEntry(e).checked = true;
        result = 0;
    });
    if (hooks_.busy)
        hooks_.busy(false);
    return result;
}

// ---- frmOpenInput -------------------------------------------------------------------------

void OpenInputForm::Load()
{
    for (auto& l : lists)
        l.clear();
}

void OpenInputForm::SetVersion(const std::string& text) { lblVersion = text; }

void OpenInputForm::SetDirectory(const std::string& path)
{
    lblDirectory = path;
    SplitPath(path, lblPath, lblMaster);
    std::vector<std::string> list;
    ListVersions(lblDirectory, list);
    versions.assign(list.begin() + 1, list.end());
    versionIndex = -1;
    for (int i = static_cast<int>(versions.size()) - 1; i >= 0; --i)
        if (versions[static_cast<size_t>(i)] == lblVersion) {
            SelectVersion(i);
            break;
        }
}

void OpenInputForm::SelectVersion(int index)
{
    Load();
    versionIndex = index;
    if (index < 0 || index >= static_cast<int>(versions.size()))
        return;
    const std::string name = VersionFileName(lblMaster, versions[static_cast<size_t>(index)]);
    if (!name.empty() && FileExists(lblPath + name))
        lists = ReadVersionFile(lblPath, name);
    else
        tell("Version file does not exists.  Can not display version differences.", "Version File Not Found",
            plat::Icon::Information);
}

} // namespace desk
