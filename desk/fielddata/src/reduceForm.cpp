// The reduction screen's decisions: one tab per named extension of the
// folder's data type, and the run of a tab's reduction program.
#include "fieldData.h"

#include "EpochRule.h"
#include "ErrorHandler.h"
#include "basGeneral.h"
#include "kalmor/errors.h"
#include "kalmor/format.h"
#include "kalmor/fs.h"
#include "kalmor/paths.h"
#include "kalmor/process.h"
#include "kalmor/ui.h"

namespace desk {

namespace {

// Settings file read for the editor's path and name and for the last manually chosen reduction
// folder; a newly accepted folder is written back to it.
const char* const kIni = "kd_kalmor.ini";

// Callers here read the tokens from index 1: in a reduce list R[1] is the program name and R[2]
// onward are the files it writes, and index 0 is never read.
std::vector<std::string> fields(const std::string& list)
{
    std::vector<std::string> t;
    Tokenize(t, list);
    return t;
}

} // namespace

ReduceForm::ReduceForm(Hooks hooks) : hooks_(std::move(hooks)) {}

// Printer setup follows the global printer flag, and an icon or tip from the main INI replaces the
// current one only when its value is present and, for the icon, the file exists under graphics.
void ReduceForm::Load()
{
    printerSetupEnabled = gPrinterPresent;
    const std::string icon = ReadINI("kd_main.ini", "Main Icons", "Icon5");
    const std::string tip = ReadINI("kd_main.ini", "Main Tips", "Tip5");
    if (!icon.empty() && FileExists(AppPath() + "graphics\\" + icon))
        inputIcon = AppPath() + "graphics\\" + icon;
    if (!tip.empty())
        inputTip = tip;
}

void ReduceForm::SetDirectory(const std::string& folder)
{
    // Every rebuild starts from the design tab alone.
    lblSelectedDirectory = folder;
    const std::string& F = lblSelectedDirectory;
    tabs.clear();
    UnnamedExtensions.clear();
    TabSection.clear();
    std::vector<DataTypeRec> types;
    // Data types and their extensions are 1-based: a result of 0 or less means the folder has no
    // type, so no tabs can be built and the screen reports a critical error.
    const int16_t n = ReadIniDataTypes(types);
    const int type = FolderDataType(types, n, F);
    std::vector<std::string> exts;
    if (type > 0) {
        TabSection = types[type].Name;
        // Copies ExtensionCount entries starting at index 1; for example, a count of 3 takes
        // Extensions[1] to Extensions[3].
        exts.assign(types[type].Extensions.begin() + 1,
                    types[type].Extensions.begin() + 1 + types[type].ExtensionCount);
    }
    for (const auto& e : exts) {
        std::string section = TabSection;
        // A name is looked up in the data type's own section first and then in "File Types"; the
        // section that supplied the name also supplies the tab's other keys.
        std::string name = TabSection.empty() ? std::string() : ReadINI("kd_datatype.ini", section, e + "_Name");
        if (name.empty()) {
            section = "File Types";
            name = ReadINI("kd_datatype.ini", section, e + "_Name");
        }
        if (name.empty()) {
            // Extensions named in neither section get no tab and collect here separated by blanks,
            // for example "a b" for two unnamed extensions a and b.
            UnnamedExtensions += (UnnamedExtensions.empty() ? "" : " ") + e;
            continue;
        }
        ReduceTab tab;
        // Only the stored ext is uppercased; the INI keys above and below use the extension as it
        // was listed.
        tab.ext = plat::upper(e);
        tab.name = name;
        tab.calib = ReadINI("kd_datatype.ini", section, e + "_Calib");
        tab.reduce = ReadINI("kd_datatype.ini", section, e + "_Reduce");
        tab.redIcon = ReadINI("kd_datatype.ini", section, e + "_RedIcon");
        tab.redTip = ReadINI("kd_datatype.ini", section, e + "_RedTip");
        tab.printEnabled = gPrinterPresent;
        tabs.push_back(tab);
    }
    // While set, Reduce, Edit and Print return at once, so an empty tab list is never indexed.
    critical = tabs.empty();
    if (critical) {
        plat::ui().msgBox("Problem with number of Tabs.  Phone home.", "Critical Error", plat::Buttons::OK,
                          plat::Icon::Critical);
        return;
    }
    // The calibration tree's own path file, whatever the calibration folder is called.
    std::vector<PthRec> epochs;
    // Records are read from index 1 up to count; with no init path, count is 0 and every tab gets
    // only "none".
    const int16_t count = gInitPath.empty() ? 0 : ReadPthFile(epochs, gInitPath, CalibListName() + ".PTH");
    for (auto& tab : tabs) {
        tab.epochs = {"none"};
        if (!tab.calib.empty())
            for (int i = 1; i <= count; ++i)
                if (epochs[i].Location == tab.calib)
                    tab.epochs.push_back(epochs[i].DataType);
        // The last epoch is selected by default: two matching records give {"none", e1, e2} and
        // epoch 2, while no match leaves epoch 0, "none".
        tab.epoch = static_cast<int>(tab.epochs.size()) - 1;
        // A reduce icon is kept only as a full path to an existing file; otherwise it is cleared.
        if (!tab.redIcon.empty() && FileExists(AppPath() + "graphics\\" + tab.redIcon))
            tab.redIcon = AppPath() + "graphics\\" + tab.redIcon;
        else
            tab.redIcon.clear();
    }
    // A second loop is used because the icon setup needs UnnamedExtensions, which is complete only
    // after every extension has been examined.
    for (auto& tab : tabs) {
        tab.dataIcon = DataIconSetup(F, tab.ext, UnnamedExtensions);
        tab.result = ReduceIconSetup(F, tab.reduce, tab.ext, UnnamedExtensions);
    }
}

// No bounds check is made here: the index must name an existing tab.
void ReduceForm::Refresh(int index)
{
    auto& tab = tabs[static_cast<size_t>(index)];
    tab.result = ReduceIconSetup(lblSelectedDirectory, tab.reduce, tab.ext, UnnamedExtensions);
}

void ReduceForm::Reduce(int index)
{
    if (critical || index < 0 || index >= static_cast<int>(tabs.size()))
        return;
    const ReduceTab& tab = tabs[static_cast<size_t>(index)];
    const std::string F = lblSelectedDirectory;
    std::string indexName;
    // InitReduce fills indexName, the survey index named in the messages below; a false result
    // stops the run before anything is checked or deleted.
    if (!InitReduce(F, indexName, TabSection, tab.ext))
        return;
    const auto R = fields(tab.reduce);
    // The parameter list comes from the tab's _Param key in the data type section and, together
    // with R, is used to write the parameter file.
    const auto P = fields(DataTypeKey(TabSection, tab.ext + "_Param"));
    // Names from the INI become paths in the survey, parameter and
    // calibration folders: none may lead out of its folder.
    for (const auto& [tokens, key] : {std::pair{&R, tab.ext + "_Reduce"}, std::pair{&P, tab.ext + "_Param"}})
        for (size_t j = 1; j < tokens->size(); ++j)
            if (LeavesFolder((*tokens)[j])) {
                plat::ui().msgBox(key + " names " + (*tokens)[j] +
                                      ", which is not a file name of its folder.  Can not continue.",
                                  "Invalid File Name", plat::Buttons::OK, plat::Icon::Exclamation);
                return;
            }
    // The program reads every data file of the tab that the index names: one
    // missing would end its run after the earlier results were deleted.
    const std::string missing = MissingDataFile(F, indexName, tab.ext);
    if (!missing.empty()) {
        plat::ui().msgBox("Data file " + F + missing + " named in " + indexName +
                              " does not exist.  Can not continue.",
                          "Data File Not Found", plat::Buttons::OK, plat::Icon::Exclamation);
        return;
    }
    // The program is looked for first, so a missing one costs no results.
    const std::string name = R.size() > 1 ? R[1] : std::string();
    const std::string program = name.empty() ? std::string() : plat::findProgram(AppPath() + "Programs\\" + name);
    if (program.empty()) {
        plat::ui().msgBox("Reduction exe " + name + " does not exist.  Can not continue.", "EXE Not Found",
                          plat::Buttons::OK, plat::Icon::Exclamation);
        return;
    }
    // The earlier results named from R[2] onward are deleted only after every check above passes;
    // if a deletion's Step returns Leave, the run stops before a parameter file is written.
    for (size_t j = 2; j < R.size(); ++j)
        if (FileExists(F + R[j]) &&
            Step("frmReduce-cmdReduce", [&] { plat::removeFile(F + R[j]); }) == StepOutcome::Leave)
            return;
    // An empty list falls back to "none", matching the first entry that SetDirectory always adds.
    const std::string& epoch = tab.epochs.empty() ? std::string("none") : tab.epochs[static_cast<size_t>(tab.epoch)];
    // An empty path means no parameter file was written, so the program is not started.
    const std::string param = WriteParamFile(F, P, R, indexName, tab.calib, epoch);
    if (param.empty())
        return;
    // The drive of the parameter folder becomes current, as the programs
    // expect; the file just written is handed over, so a parameter folder
    // elsewhere or another file name still reaches the program.
    if (!gParamPath.empty())
        Step("frmReduce-cmdReduce", [&] { plat::setCurrentDrive(gParamPath[0]); });
    Step("frmReduce-cmdReduce", [&] {
        // A -1 result means the program could not be started; raising inside Step hands that error
        // to Step's handling. The tab's result list is refreshed afterwards in either case.
        if (plat::runAndWait(program, {param}) == -1)
            plat::raise(plat::ErrFileNotFound, "Reduction program cannot be started: " + program);
    });
    Refresh(index);
}

void ReduceForm::Edit(int index, const std::vector<std::string>& selected)
{
    if (critical || index < 0 || index >= static_cast<int>(tabs.size()))
        return;
    // The editor's full path is Path followed by Name, and both must be present.
    const std::string path = ReadINIPath(kIni, "General Editor", "Path");
    const std::string name = ReadINIPath(kIni, "General Editor", "Name");
    if (path.empty() || name.empty()) {
        plat::ui().msgBox("Editor does not exist in INI file.  Cannot edit files.", "Editor Not Found",
                          plat::Buttons::OK, plat::Icon::Exclamation);
        return;
    }
    if (tabs[static_cast<size_t>(index)].result.results.empty()) {
        plat::ui().msgBox("No reduction file(s) exist.  Can not edit", "No File(s) Exist", plat::Buttons::OK,
                          plat::Icon::Information);
        return;
    }
    // Each selected entry is relative to the selected folder and is handed over in its own Step;
    // the outcome is ignored, so the remaining entries are still opened.
    for (const auto& entry : selected)
        Step("frmReduce-cmdEdit", [&] { HandFileOver(path + name, lblSelectedDirectory + entry); });
}

void ReduceForm::Print(int index, const std::vector<std::string>& selected)
{
    if (critical || index < 0 || index >= static_cast<int>(tabs.size()))
        return;
    if (tabs[static_cast<size_t>(index)].result.results.empty()) {
        plat::ui().msgBox("No reduction file(s) exist.  Can not print", "No File(s) Exist", plat::Buttons::OK,
                          plat::Icon::Information);
        return;
    }
    for (const auto& entry : selected)
        PrintGenFile(lblSelectedDirectory, entry, lblSelectedDirectory);
}

// Returns true only for path type 1 and does nothing else in that case; path type 2 opens a
// dialog, and only an existing folder that epochrule accepts is saved and loaded; any other type
// does nothing.
bool ReduceForm::ChangeDir()
{
    if (gPathType == 1)
        return true;
    if (gPathType != 2)
        return false;
    std::string path =
        OpenFileDialog(ReadINIPath(kIni, "Last Path", "Manual"), "ReducePath", "Data Reduction Directory Selection");
    if (!path.empty() && DirExists(path) && epochrule::ReductionFolderAccepted(path)) {
        WriteINI(kIni, "Last Path", "Manual", path);
        SetDirectory(path);
    }
    return false;
}

void ReduceForm::PrinterSetupItem()
{
    Step("frmReduce-mnuPrinter", [] {
        // The dialog starts with one copy and pages 0 to 0, and the values it returns are not used
        // after the call.
        int copies = 1, fromPage = 0, toPage = 0;
        PrinterSetup(copies, fromPage, toPage);
    });
}

} // namespace desk
