// Start-up of the main program: single instance, INI files, folder paths.
#include "deskShell.h"

#include "ErrorHandler.h"
#include "basGeneral.h"
#include "kalmor/errors.h"
#include "kalmor/format.h"
#include "kalmor/fs.h"
#include "kalmor/ini.h"
#include "kalmor/instance.h"
#include "kalmor/paths.h"
#include "kalmor/ui.h"

#include <algorithm>
#include <cmath>

namespace desk {

// A function-local static, built on first call and shared by InstallIniFiles and
// ReportUnreadableIniFiles, so both walk the files in this same order.
const std::vector<std::string>& IniFileOrder()
{
    static const std::vector<std::string> order = {
        "kd_datatype.ini", "kd_input.ini", "kd_main.ini",
        "kd_kalmor.ini", "kd_download.ini", "kd_special.ini"};
    return order;
}

void InstallIniFiles(const std::string& windowsDir, const std::string& appPath,
                     std::vector<IniInstallStep>& done)
{
    // For each file, an existing target is kept. Otherwise the file is renamed from its older
    // name, or else copied from the master in the program's system folder. `done` records which of
    // the two actions each installed file got.
    for (const auto& file : IniFileOrder()) {
        const std::string target = windowsDir + file;
        // Whatever stands under the name (a folder, a pipe) is not replaced:
        // start-up says why it cannot be read.
        if (FileExists(target) || plat::exists(target))
            continue;
        // kd_special.ini never had an older name.
        if (file != "kd_special.ini") {
            // substr(3) drops the first three characters, so "kd_input.ini" is looked for as
            // "input.ini" in the same Windows folder.
            const std::string older = windowsDir + file.substr(3);
            if (FileExists(older)) {
                plat::renameFile(older, target);
                done.push_back({file, "renamed"});
                continue;
            }
        }
        // A missing master raises file-not-found naming the master's full path, which Main's Step
        // hands to the error routine.
        const std::string master = appPath + "system\\" + file;
        if (!FileExists(master))
            plat::raise(plat::ErrFileNotFound,
                        plat::errorDescription(plat::ErrFileNotFound) + ": " + master);
        plat::copyFile(master, target);
        done.push_back({file, "copied"});
    }
}

std::vector<std::string> ReportUnreadableIniFiles()
{
    std::vector<std::string> unreadable;
    for (const auto& file : IniFileOrder()) {
        // An empty problem text means the file reads. Each unreadable file gets its own message
        // box, so two bad files give two boxes, and the names come back in IniFileOrder's order.
        const std::string problem = plat::iniProblem(file);
        if (problem.empty())
            continue;
        unreadable.push_back(file);
        plat::ui().msgBox("The configuration file " + plat::iniPath(file) + " can not be read: " + problem +
                              ".\r\n\r\nKalmorDesk goes on without its settings.",
                          "Configuration File Not Read", plat::Buttons::OK, plat::Icon::Exclamation);
    }
    return unreadable;
}

// Returns false when any of the eight paths is not an existing folder; that path is cleared first,
// so callers see an empty string rather than a bad folder.
bool InitializeGolbals()
{
    static const std::pair<const char*, std::string*> keys[] = {
        {"Data_drive", &gDataDrive},  {"Calib_path", &gCalibPath}, {"Coord_path", &gCoordPath},
        {"Init_path", &gInitPath},    {"Param_path", &gParamPath}, {"Temp_path", &gTempPath},
        {"Work_path", &gWorkPath},    {"Download_path", &gDownloadPath}};
    bool ok = true;
    Step("basMain-InitializeGolbals", [&] {
        for (const auto& [key, var] : keys)
            *var = ReadINIPath("kd_kalmor.ini", "Kalmor Info", key);
        // val parses the text and trunc drops the fraction; anything outside int16_t becomes 0.
        // For example, "2.9" gives 2 and "70000" gives 0, and the check below then turns 0, or any
        // value other than 1 or 2, into 1.
        const double type = std::trunc(plat::val(ReadINI("kd_kalmor.ini", "Kalmor Info", "Path_type")));
        gPathType = (type >= -32768 && type <= 32767) ? static_cast<int16_t>(type) : 0;
    });
    // Runs even when the reads above failed, so whatever the globals hold is still checked and
    // cleared.
    for (const auto& [key, var] : keys) {
        if (!DirExists(*var)) {
            var->clear();
            ok = false;
        }
    }
    if (gPathType != 1 && gPathType != 2)
        gPathType = 1;
    // The printer query has its own Step, so an error there is reported apart from the path reads.
    Step("basMain-InitializeGolbals", [] { gPrinterPresent = plat::ui().printerPresent(); });
    return ok;
}

// Renames "feedback2"-style libraries to the plain name only when FileExists finds no plain-named
// file, so an existing library is not renamed over.
void RenameZemoLibraries(const std::string& appPath)
{
    for (const char* name : {"feedback", "tarn", "project"}) {
        const std::string from = appPath + "Zemo\\" + plat::libraryFileName(std::string(name) + "2");
        const std::string to = appPath + "Zemo\\" + plat::libraryFileName(name);
        if (FileExists(from) && !FileExists(to))
            plat::renameFile(from, to);
    }
}

// Returns Left as soon as a Step reports Leave, before the home form is shown. Failed paths still
// reach the home form, after frmInit has been offered.
StartResult Main(const StartupForms& forms, std::unique_ptr<plat::SingleInstance>& lock)
{
    const std::string source = "basMain-Main";
    // The lock lives in the caller's pointer, so the instance stays claimed as long as the caller
    // keeps it. It is reset when not acquired.
    lock = std::make_unique<plat::SingleInstance>(kInstanceName);
    if (!lock->acquired()) {
        plat::ui().msgBox("Cannot load program agian.  The requested application is already open",
                          "Kalmor Already Running", plat::Buttons::OK, plat::Icon::Exclamation);
        lock.reset();
        return StartResult::AlreadyRunning;
    }
    if (forms.showSplash)
        forms.showSplash();

    std::string windowsDir;
    if (Step(source, [&] { windowsDir = WindowsDir(); }) == StepOutcome::Leave)
        return StartResult::Left;
    // Without a Windows folder nothing is installed but start-up goes on; the report below checks
    // the files as they stand.
    if (windowsDir.empty()) {
        plat::ui().msgBox("Could not locate Windows directory.", "Windows Path Not Found",
                          plat::Buttons::OK, plat::Icon::Critical);
    } else {
        std::vector<IniInstallStep> done;
        if (Step(source, [&] { InstallIniFiles(windowsDir, AppPath(), done); }) == StepOutcome::Leave)
            return StartResult::Left;
    }

    // Runs before InitializeGolbals, so the user learns why paths may be empty. A kd_kalmor.ini
    // that cannot be read then suppresses the sample hint.
    const auto unreadable = ReportUnreadableIniFiles();
    const bool kalmorUnreadable =
        std::find(unreadable.begin(), unreadable.end(), "kd_kalmor.ini") != unreadable.end();
    if (!InitializeGolbals()) {
        // No usable folders: a first start, perhaps, so say where the sample
        // is; not when the folders' file was there but could not be read.
        if (!kalmorUnreadable)
            Step(source, [] { ShowSampleHint(); });
        if (forms.showInit)
            forms.showInit();
    } else {
        // Cleared only when every path is valid; on failure the flag is left as it is here for
        // frmInit to set.
        gIniError = false;
    }
    if (Step(source, [] { RenameZemoLibraries(AppPath()); }) == StepOutcome::Leave)
        return StartResult::Left;
    if (forms.showHome)
        forms.showHome();
    return StartResult::HomeShown;
}

} // namespace desk
