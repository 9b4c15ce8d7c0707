/*
 * Holds the folder-settings dialog's state apart from its widgets. Form_Load reads the editor and
 * the eight folder keys of kd_kalmor.ini into text fields with red flags and keeps a snapshot of
 * what it read. The focus handlers pass a folder box through FolderForm and recolour it, and the
 * browse handlers fill boxes from the file dialog. cmdOK_Click checks the editor, offers to create
 * each missing folder through CreateLevels, then writes the editor keys and, in one write, all
 * folder keys. HasChanges compares the boxes against the snapshot so a close can ask before
 * discarding edits.
 */
#include "basquilldir.h"

#include "ErrorHandler.h"
#include "basGeneral.h"

#include "kalmor/errors.h"
#include "kalmor/fs.h"
#include "kalmor/paths.h"
#include "kalmor/ui.h"

#include <vector>

namespace quilldir {

namespace {

const char* const kIni = "kd_kalmor.ini";
const char* const kInfo = "Kalmor Info";
const char* const kEditor = "General Editor";

// DirExists is handed a copy, so nothing it does to its argument reaches the caller's text.
bool folderMissing(const std::string& text)
{
    std::string copy = text;
    return !DirExists(copy);
}

// The folder and file of the editor text; a bare name has no folder.
void splitEditor(const std::string& text, std::string& folder, std::string& name)
{
    // A text with no backslash, such as "notepad", gives an empty folder and the whole text as the
    // name; any other text is split by SplitPath.
    if (text.find('\\') == std::string::npos) {
        folder.clear();
        name = text;
        return;
    }
    SplitPath(text, folder, name);
}

} // namespace

// Fields in order: key, label, browse file name, browse title, question prefix; index 7 is
// Data_drive, which is why the load and save orders start with 7.
const std::array<Setting, 8> kSettings = {{
    {"Calib_path", "Calibration Path :", "CalibPath", "Select Calibration Path", "Calibration Path "},
    {"Coord_path", "Coordinate Path :", "CoordPath", "Select Coordinate Path", "Coordinate Path "},
    {"Init_path", "Initial Path :", "InitPath", "Select Initial Path", "Initial Path "},
    {"Param_path", "Parameter Path :", "ParamPath", "Select Parameter Path", "Parameter Path "},
    {"Temp_path", "Temporary Path :", "TempPath", "Select Temporary Path", "Temporary Path "},
    {"Work_path", "Work Path :", "WorkPath", "Select Work Path", "Work Path "},
    {"Download_path", "Download Path :", "DownloadPath", "Select Download Path", "Download Path "},
    {"Data_drive", "Data Drive :", "DataDrive", "Select Data Drive", "Data Drive "},
}};

void CreateLevels(const std::string& path)
{
    // Parts are indexed from 1 up to the returned count, parts[1] being the drive. For
    // D:\LOCAL\TEMP, D:\LOCAL is tested and made first, then D:\LOCAL\TEMP, so each parent exists
    // before its child.
    std::vector<std::string> parts;
    const int n = SplitPathParts(path, parts);
    std::string level = parts[1];
    for (int i = 2; i <= n; ++i) {
        level += "\\" + parts[i];
        if (folderMissing(level))
            plat::makeDirIfMissing(level);   // or made by another program a moment ago
    }
}

void frmKalmorState::Form_Load()
{
    const std::string name = ReadINIPath(kIni, kEditor, "Name");
    const std::string path = ReadINIPath(kIni, kEditor, "Path");
    // The stored Path and Name are joined with no separator added, so the folder is expected to
    // end in a backslash; the box turns red when the joined file is missing.
    txtEditor = path + name;
    editorRed = !FileExists(txtEditor);
    // Data_drive first, then the seven folders, as the file is read.
    const int order[8] = {7, 0, 1, 2, 3, 4, 5, 6};
    for (int i : order) {
        txtPath[i] = ReadINIPath(kIni, kInfo, kSettings[i].Key);
        pathRed[i] = folderMissing(txtPath[i]);
    }
    // The snapshot HasChanges compares against; cmdOK_Click updates only the editor half of it.
    loadedPath_ = txtPath;
    loadedEditor_ = txtEditor;
}

// A box loses its red while being typed in; leaving it recomputes the colour.
void frmKalmorState::txtPath_GotFocus(int index) { pathRed[index] = false; }

// For example "D:\KALMOR" becomes "D:\KALMOR\", and an empty text becomes "\". A native absolute
// path is first converted to drive form; a path ending in a backslash gets no second one.
std::string FolderForm(const std::string& text)
{
    std::string form = text;
    if (plat::isNativeAbsolute(form)) {
        try {
            form = plat::toDriveForm(form);
        } catch (const plat::RtError&) {
            // A folder under no drive of the suite stays as typed, in red.
        }
    }
    if (form.empty() || form.back() != '\\')
        form += '\\';
    return form;
}

void frmKalmorState::txtPath_LostFocus(int index)
{
    txtPath[index] = FolderForm(txtPath[index]);
    pathRed[index] = folderMissing(txtPath[index]);
}

bool frmKalmorState::HasChanges() const
{
    // The editor is compared as typed, the folders through FolderForm on both sides, so "D:\X"
    // loaded against "D:\X\" typed is no change.
    if (txtEditor != loadedEditor_)
        return true;
    for (size_t i = 0; i < txtPath.size(); ++i)
        if (FolderForm(txtPath[i]) != FolderForm(loadedPath_[i]))
            return true;
    return false;
}

void frmKalmorState::txtEditor_GotFocus() { editorRed = false; }

void frmKalmorState::txtEditor_LostFocus() { editorRed = !FileExists(txtEditor); }

void frmKalmorState::cmdBrowse_Click(int index)
{
    plat::FileDialogRequest r;
    r.kind = plat::FileDialogRequest::Open;
    r.title = kSettings[index].BrowseTitle;
    r.initDir = txtPath[index];
    r.fileName = kSettings[index].BrowseName;
    r.flags = 256;
    const std::string chosen = plat::ui().fileDialog(r);
    // The folder is everything up to and including the last backslash of the chosen file:
    // "D:\LOCAL\TEMP\a.txt" gives "D:\LOCAL\TEMP\". An empty answer or a name without a backslash
    // leaves the box as it was.
    const size_t slash = chosen.rfind('\\');
    if (chosen.empty() || slash == std::string::npos)
        return;
    txtPath[index] = chosen.substr(0, slash + 1);
    pathRed[index] = false;
}

void frmKalmorState::cmdBrowseEdit_Click()
{
    plat::FileDialogRequest r;
    r.kind = plat::FileDialogRequest::Open;
    r.title = "Select Editor";
    // Programs here carry no ".exe": every file is offered.
    r.filter = "Programs (*)|*";
    // The dialog opens in the editor's folder with its file name filled in; a bare name opens it
    // with no folder.
    splitEditor(txtEditor, r.initDir, r.fileName);
    const std::string chosen = plat::ui().fileDialog(r);
    if (chosen.empty())
        return;
    txtEditor = chosen;
    editorRed = false;
}

bool frmKalmorState::cmdOK_Click()
{
    // Yes keeps the dialog open for another try; No clears the editor, so an empty name and path
    // are saved.
    if (!FileExists(txtEditor)) {
        if (plat::ui().msgBox("Editor file and/or path do not exist!  Do you wish to re-enter?", "Editor Not Found",
                              plat::Buttons::YesNo, plat::Icon::Question) == plat::Answer::Yes)
            return false;
        txtEditor.clear();
    }
    std::string folder, name;
    splitEditor(txtEditor, folder, name);
    // WriteINIKeys fills error and said on failure; notSaved shows them and returns false, which
    // keeps the dialog open.
    int error = 0;
    std::string said;
    auto notSaved = [&] {
        plat::ui().msgBox("Error " + std::to_string(error) + ": " + said + ".  The settings were not saved.",
                          "Settings Not Saved", plat::Buttons::OK, plat::Icon::Exclamation);
        return false;
    };
    // The editor is kept even when a folder question is cancelled below.
    if (!WriteINIKeys(kIni, {{kEditor, "Name", name}, {kEditor, "Path", folder}}, &error, &said))
        return notSaved();
    // Keeps HasChanges from counting the editor again if a later folder step stops the save.
    loadedEditor_ = txtEditor;   // the file holds it now
    for (size_t i = 0; i < kSettings.size(); ++i) {
        if (!folderMissing(txtPath[i]))
            continue;
        const plat::Answer a = plat::ui().msgBox(std::string(kSettings[i].Question) + txtPath[i] +
                                                     " does not exist!  Do you wish to create it?",
                                                 "Path Not Found", plat::Buttons::YesNoCancel, plat::Icon::Question);
        // No moves on to the next folder and leaves this one missing, yet still saves its path
        // below.
        if (a == plat::Answer::Cancel)
            return false;
        if (a == plat::Answer::Yes &&
            Step("frmKalmor-cmdOK_Click", [&] { CreateLevels(txtPath[i]); }) != StepOutcome::Done)
            return false;
    }
    // The same order as Form_Load, so the keys are written in the order they are read.
    const int order[8] = {7, 0, 1, 2, 3, 4, 5, 6};
    // The folders in one rewrite, so all are saved or none.
    std::vector<plat::IniValue> values;
    for (int i : order)
        values.push_back({kInfo, kSettings[i].Key, txtPath[i]});
    if (!WriteINIKeys(kIni, values, &error, &said))
        return notSaved();
    return true;
}

} // namespace quilldir
