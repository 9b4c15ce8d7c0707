// The home menu's decisions: buttons from kd_main.ini, the INI-error state,
// the activation scan and the menu commands.
#include "deskShell.h"

#include "DataTree.h"
#include "EpochRule.h"
#include "ErrorHandler.h"
#include "basGeneral.h"
#include "kalmor/errors.h"
#include "kalmor/ini.h"
#include "kalmor/paths.h"
#include "kalmor/process.h"
#include "kalmor/ui.h"

#include <iterator>

namespace desk {

namespace {

constexpr int idx(Item i) { return static_cast<int>(i); }

// Buttons and items that need usable paths.
constexpr int kPathButtons[] = {0, 1, 2, 3, 4, 7, 8};
constexpr Item kPathItems[] = {Item::Configure,   Item::Calib,   Item::DataTypeINI, Item::DownloadINI,
                               Item::InputINI,    Item::MainINI, Item::ErrorLog,    Item::BiasValues};

void Exclaim(const std::string& text, const std::string& title)
{
    plat::ui().msgBox(text, title, plat::Buttons::OK, plat::Icon::Exclamation);
}

} // namespace

std::string ItemName(Item item)
{
    static const char* const names[] = {
        "mnuPrinterSetup", "mnuExit",        "mnuIniFiles",    "mnuConfigure",   "mnuCalib",
        "mnuBiasValues",   "mnuErrorLog",    "mnuDataTypeINI", "mnuDownloadINI", "mnuKalmorINI",
        "mnuInputINI",     "mnuMainINI",     "mnuPathType",    "mnuKalmor",      "mnuManual",
        "mnuHelpContents", "mnuHelpIndex",   "mnuHelpSearch",  "mnuAbout"};
    static_assert(std::size(names) == static_cast<size_t>(Item::Count));
    return names[idx(item)];
}

HomeMenu::HomeMenu(Hooks hooks) : hooks_(std::move(hooks)) {}

void HomeMenu::Init()
{
    state.pictured.fill(false);
    // Every caption and tip first: a picture that fails costs its own
    // button's picture, never a text of another button.
    for (int n = 1; n <= kButtonCount; ++n) {
        const int k = n - 1;
        const std::string num = std::to_string(n);
        state.titles[k] = ReadINI("kd_main.ini", "Main Titles", "Title" + num);
        state.icons[k] = ReadINI("kd_main.ini", "Main Icons", "Icon" + num);
        state.tips[k] = ReadINI("kd_main.ini", "Main Tips", "Tip" + num);
    }
    // A kd_main.ini that cannot be read names no pictures; start-up has
    // said why, so no button asks for a picture of an empty name.
    if (!plat::iniProblem("kd_main.ini").empty())
        return;
    // Once the user has left the first failing picture, the others that
    // load are still shown and those that fail go unsaid: one box at a
    // start, not one for each button of a folder without its pictures.
    bool asking = true;
    for (int k = 0; k < kButtonCount; ++k) {
        auto set = [&] {
            const std::string picture = AppPath() + "graphics\\" + state.icons[k];
            if (!FileExists(picture))
                plat::raise(plat::ErrFileNotFound,
                            plat::errorDescription(plat::ErrFileNotFound) + ": " + picture);
            if (hooks_.setPicture)
                hooks_.setPicture(k, picture);
        };
        if (asking) {
            const auto outcome = Step("frmMain-Init", set);
            state.pictured[k] = outcome == StepOutcome::Done;
            asking = outcome != StepOutcome::Leave;
            continue;
        }
        try {
            set();
            state.pictured[k] = true;
        } catch (const plat::ScriptError&) {
            throw;   // a test script that ran dry is the test's failure
        } catch (...) {
            // left unsaid, as above
        }
    }
}

void HomeMenu::SetIniErrorState(bool error)
{
    state.panel1 = error ? "Error in Kalmor.ini File" : "Home Menu";
    for (int k : kPathButtons)
        state.buttonEnabled[k] = !error;
    for (Item i : kPathItems)
        state.itemEnabled[idx(i)] = !error;
}

std::string HomeMenu::DatePanel(const plat::DateTime& t)
{
    return plat::formatDateTime(t, "MM/dd/yyyy");
}

std::string HomeMenu::TimePanel(const plat::DateTime& t)
{
    return plat::formatDateTime(t, "HH:mm:ss");
}

void HomeMenu::Load()
{
    state.buttonEnabled.fill(true);
    state.itemEnabled.fill(true);
    state.itemEnabled[idx(Item::HelpSearch)] = false;
    Init();
    SetIniErrorState(gIniError);
    ShowPathType(gPathType == 2 ? 2 : 1);
    state.itemEnabled[idx(Item::PrinterSetup)] = gPrinterPresent;
    state.treeScanned = false;
}

void HomeMenu::Scan()
{
    if (hooks_.searching)
        hooks_.searching(true);
    gTreeModelCount = GetExistingTree(gTreeModel);
    if (hooks_.searching)
        hooks_.searching(false);
}

bool HomeMenu::Activate()
{
    if (state.treeScanned || gIniError)
        return false;
    state.treeScanned = true;
    Scan();
    return true;
}

ButtonAction HomeMenu::Click(int index)
{
    ButtonAction action;
    switch (index) {
    case 0: action = {Screen::SysOption, true, {}, {}, {}}; break;
    case 1: action = {Screen::Download, false, {}, {}, {}}; break;
    case 2: action = {Screen::Upload, false, {}, {}, {}}; break;
    case 4: action = {Screen::Input, true, {}, {}, {}}; break;
    case 5: action = {Screen::Tarn, true, {}, {}, {}}; break;
    case 7: action = {Screen::DbOption, true, {}, {}, {}}; break;
    case 9: action = {Screen::Exit, true, {}, {}, {}}; break;
    case 3:
        if (gPathType == 2) {
            std::string folder;
            Step("frmMain-cmdMain", [&] {
                const std::string last = ReadINIPath("kd_kalmor.ini", "Last Path", "Manual");
                folder = OpenFileDialog(last, "ReducePath", "Data Reduction Folder Selection");
            });
            if (!DirExists(folder) || !epochrule::ReductionFolderAccepted(folder))
                break;
            WriteINI("kd_kalmor.ini", "Last Path", "Manual", folder);
            action = {Screen::Reduce, true, {}, folder, {}};
            break;
        }
        action = {Screen::Tree,
                  true,
                  "Data Reduction Directory Selection",
                  ReadINIPath("kd_kalmor.ini", "Last Path", "Kalmor"),
                  {}};
        break;
    case 8:
        action = {
            Screen::Tree, true, "Access Subdirectories ...", ReadINIPath("kd_kalmor.ini", "Last Path", "Kalmor"), {}};
        break;
    case 6:
        Step("frmMain-cmdMain", [] {
            const std::string program = AppPath() + "Programs\\utilities.exe";
            if (!plat::startDetached(program, {"kd_special.ini"}))
                plat::raise(plat::ErrFileNotFound,
                            plat::errorDescription(plat::ErrFileNotFound) + ": " + program);
        });
        break;
    default: break;
    }
    return action;
}

bool HomeMenu::StartEditor(const std::string& file, const std::string& source, bool readOnly)
{
    const std::string editor =
        ReadINIPath("kd_kalmor.ini", "General Editor", "Path") + ReadINIPath("kd_kalmor.ini", "General Editor", "Name");
    if (!FileExists(editor)) {
        Exclaim("Editor " + editor + " does not exist.  Can not edit file(s).", "Editor Not Found");
        return false;
    }
    if (!file.empty()) {
        // An argument list, never a command line: blanks in either path stay
        // part of the path.
        Step(source, [&] {
            if (readOnly)
                ViewTextFile(editor, file);
            else
                HandFileOver(editor, file);
        });
    }
    return true;
}

void HomeMenu::EditIniFile(Item item)
{
    const char* file = item == Item::DataTypeINI ? "kd_datatype.ini"
                     : item == Item::DownloadINI ? "kd_download.ini"
                     : item == Item::InputINI    ? "kd_input.ini"
                                                 : "kd_main.ini";
    StartEditor(WindowsDir() + file, "frmMain-" + ItemName(item));
}

void HomeMenu::EditErrorLog()
{
    if (!StartEditor({}, {}))
        return;
    const std::string log = ErrorLogPath();
    if (!FileExists(log)) {
        Exclaim("Error log file does not exist.  Can not edit file.", "Error Log Not Found");
        return;
    }
    // The log is read: without a desktop program for text it opens in the
    // suite's own window.
    StartEditor(log, "frmMain-mnuErrorLog", true);
}

void HomeMenu::RunListEditor(Item item)
{
    if (gIniError) {
        Exclaim("Must fix Kalmor.ini file", "INI File Error");
        return;
    }
    const char* program = item == Item::Configure ? "Programs\\quillpick.exe"
                        : item == Item::Calib     ? "Programs\\quillinst.exe"
                                                  : "Programs\\quilloff.exe";
    Step("frmMain-" + ItemName(item), [&] { ShellAndWait(AppPath() + program); });
}

void HomeMenu::KalmorIni()
{
    ShellAndWait(AppPath() + "Programs\\quilldir.exe");
    if (!InitializeGolbals()) {
        Exclaim("Some or all paths in Kalmor.ini invaild.  Please correct.", "Paths Not Found");
        gIniError = true;
        // The paths were just emptied: no screen may run on them, so the
        // window goes back to the state start-up gives it with the flag set.
        SetIniErrorState(true);
        return;
    }
    gIniError = false;
    SetIniErrorState(false);
    state.treeScanned = false;
    Scan();
}

void HomeMenu::ShowPathType(int16_t type)
{
    state.kalmorChecked = type == 1;
    state.manualChecked = type == 2;
    state.panel2 = type == 2 ? "Manual" : "Kalmor";
}

void HomeMenu::SetPathType(int16_t type)
{
    gPathType = type;
    ShowPathType(type);
    WriteINI("kd_kalmor.ini", "Kalmor Info", "Path_type", std::to_string(type));
}

void HomeMenu::PrinterSetupItem()
{
    Step("frmMain-mnuPrinterSetup", [] {
        int copies = 1, fromPage = 0, toPage = 0;
        PrinterSetup(copies, fromPage, toPage);
    });
}

} // namespace desk
