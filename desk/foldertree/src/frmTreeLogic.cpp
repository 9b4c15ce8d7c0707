// frmTree: modes, the tree and file list, the exits, the file commands and
// the Add command.
#include "folderTree.h"

#include "ErrorHandler.h"
#include "PrintAnswer.h"
#include "basGeneral.h"
#include "kalmor/errors.h"
#include "kalmor/format.h"
#include "kalmor/fs.h"
#include "kalmor/paths.h"
#include "kalmor/printed.h"
#include "kalmor/process.h"
#include "kalmor/ui.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

namespace desk {

namespace {

bool endsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// A text the classic numeric test accepts: blanks around an optional sign,
// digits with at most one point, an optional exponent.
bool isNumeric(const std::string& text)
{
    size_t i = 0, n = text.size();
    while (i < n && text[i] == ' ') ++i;
    while (n > i && text[n - 1] == ' ') --n;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    bool digits = false, point = false;
    for (; i < n; ++i) {
        const char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c))) digits = true;
        else if (c == '.' && !point) point = true;
        else break;
    }
    if (!digits) return false;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        bool exp = false;
        for (; i < n && std::isdigit(static_cast<unsigned char>(text[i])); ++i) exp = true;
        if (!exp) return false;
    }
    return i == n;
}

bool folderExists(const std::string& path)
{
    std::string p = path;
    return DirExists(p);
}

} // namespace

bool IsInputCaption(const std::string& caption)
{
    return (contains(caption, "Input") && contains(caption, "field data from")) || caption == mode::InputFile;
}

const char* TreeButtonName(TreeButton b)
{
    static const char* const names[] = {"cmdHome", "cmdOK",      "cmdCancel", "cmdCopy", "cmdEdit",
                                        "cmdPrint", "cmdArchive", "cmdDelete", "cmdAdd",  "cmdRemove"};
    return names[static_cast<int>(b)];
}

std::string FilePicture(const std::string& name, const std::string& folder)
{
    const bool numbered = name.size() >= 3 && isNumeric(name.substr(name.size() - 3));
    if (endsWith(name, ".DIR") || (contains(folder, "DIRECT") && numbered))
        return "direct";
    if (endsWith(name, ".TC2") || endsWith(name, ".DST") || (contains(folder, "DIST") && numbered))
        return "dist";
    if (endsWith(name, ".IVL") || endsWith(name, ".LVL"))
        return "level";
    if (endsWith(name, ".RES"))
        return "reduce";
    if (endsWith(name, ".INP") || endsWith(name, ".1") || endsWith(name, ".2"))
        return "input";
    return "form";
}

std::vector<std::string> FolderChain(const std::string& start)
{
    std::vector<std::string> chain{start};
    std::string f = start;
    while (!f.empty()) {
        f.pop_back();
        const auto slash = f.rfind('\\');
        if (slash == std::string::npos)
            break;
        f.erase(slash + 1);
        chain.push_back(f);
    }
    return chain;
}

int TreeWidthForDirectory(const TreeMetrics& m, int textWidth)
{
    // The inverse of the box's width (W - 6 mx) / 1.75, rounded up, so that
    // the truncation there still leaves the box wide enough.
    const int W = 6 * m.mx + static_cast<int>(std::ceil(1.75 * std::max(textWidth, 0)));
    return std::max(W, 8 * m.mx + 5 * m.bw);
}

int TreeWidthForHistory(const TreeMetrics& m, int textWidth)
{
    // The box is W - 6 mx less the tree's (W - 6 mx) / 1.75: at least 3/7
    // of W - 6 mx, whatever the truncation.
    const int W = 6 * m.mx + static_cast<int>(std::ceil(7.0 * std::max(textWidth, 0) / 3.0));
    return std::max(W, 8 * m.mx + 5 * m.bw);
}

TreeLayout LayoutTree(const TreeMetrics& m, int W, int H, int S, int createdTitleWidth)
{
    // 1000 twips of free height for the lists, at 15 twips a pixel.
    constexpr int kFreeHeight = 67;
    TreeLayout l;
    l.minWidth = 8 * m.mx + 5 * m.bw;
    l.minHeight = 7 * m.my + m.bh + 6 * m.lh + kFreeHeight + S;
    W = std::max(W, l.minWidth);
    H = std::max(H, l.minHeight);
    const int T = static_cast<int>((W - 6 * m.mx) / 1.75);
    const int TH = H - 4 * m.my - 2 * m.lh - m.bh - S;
    const int L = static_cast<int>(0.75 * T);
    const int LH = TH - 2 * m.my - 4 * m.lh;
    const int G = (W - 4 * m.mx - 6 * m.bw) / 5;
    const int left = 2 * m.mx, right = 4 * m.mx + T;
    l.rightX = right;
    l.directory = {left, m.my + m.lh, T, m.lh};
    l.tree = {left, 2 * m.my + 2 * m.lh, T, TH};
    l.file = {right, m.my + m.lh, L, m.lh};
    l.files = {right, 2 * m.my + 2 * m.lh, L, LH};
    l.createdTitleY = 3 * m.my + 2 * m.lh + LH;
    const int createdX = right + createdTitleWidth + m.mx;
    l.created = {createdX, l.createdTitleY, right + L - createdX, m.lh};
    l.historyTitleY = 4 * m.my + 3 * m.lh + LH;
    // The history note runs to the right margin: it is a line of text, and
    // the file list above it is narrower than a note.
    l.history = {right, 4 * m.my + 4 * m.lh + LH, W - 2 * m.mx - right, m.lh};
    const int y = H - m.my - m.bh - S;
    auto at = [&](TreeButton b, int x) { l.buttons[static_cast<int>(b)] = {x, y, m.bw, m.bh}; };
    int x = left;
    at(TreeButton::Home, x);
    at(TreeButton::Cancel, x);
    for (TreeButton b : {TreeButton::Copy, TreeButton::Edit, TreeButton::Archive, TreeButton::Print, TreeButton::OK})
        at(b, x += m.bw + G);
    at(TreeButton::Delete, x);
    at(TreeButton::Remove, x);
    at(TreeButton::Add, (left + x) / 2);
    return l;
}

TreeForm::TreeForm(Hooks hooks) : hooks_(std::move(hooks))
{
    visible.fill(true);
    enabled.fill(true);
}

void TreeForm::set(TreeButton b, bool shown) { visible[static_cast<int>(b)] = shown; }

void TreeForm::enableFileButtons(bool on)
{
    for (TreeButton b : {TreeButton::Copy, TreeButton::Delete, TreeButton::Print, TreeButton::Edit, TreeButton::Archive})
        enabled[static_cast<int>(b)] = on;
}

void TreeForm::Load()
{
    const std::string src = "frmTree-LoadForm";
    lblDirectory = gDataDrive;
    lastPathAtOpen_ = ReadINIPath("kd_kalmor.ini", "Last Path", "Kalmor");
    Step(src, [&] {
        tree.clear();
        KalmorTreeSetup(gTreeModel, gTreeModelCount, tree);
        ++treeVersion;
    });
    printerSetupEnabled = gPrinterPresent;
}

void TreeForm::Activate()
{
    using B = TreeButton;
    if (caption == mode::Browse) {
        for (B b : {B::Copy, B::Delete, B::Print, B::Edit, B::Archive}) set(b, true);
        for (B b : {B::OK, B::Add, B::Remove, B::Cancel}) set(b, false);
        if (!gPrinterPresent)
            enabled[static_cast<int>(B::Print)] = false;
        if (lblFile.empty())
            enableFileButtons(false);
    } else if (caption == mode::Config) {
        for (B b : {B::Add, B::Remove}) set(b, true);
        for (B b : {B::OK, B::Edit, B::Print, B::Delete, B::Copy, B::Cancel, B::Archive}) set(b, false);
        enabled[static_cast<int>(B::Add)] = enabled[static_cast<int>(B::Remove)] = true;
    } else if (IsInputCaption(caption)) {
        for (B b : {B::OK, B::Cancel}) set(b, true);
        for (B b : {B::Home, B::Copy, B::Delete, B::Print, B::Edit, B::Add, B::Remove, B::Archive}) set(b, false);
    } else {
        set(B::OK, true);
        for (B b : {B::Copy, B::Delete, B::Print, B::Edit, B::Add, B::Remove, B::Cancel, B::Archive}) set(b, false);
    }
}

void TreeForm::NodeClick(int index)
{
    if (index < 1 || index > tree.count())
        return;
    const std::string key = tree[index].key;
    Step("frmTree-trvDirectory", [&] {
        files.clear();
        lblFile.clear();
        if (caption == mode::Browse)
            enableFileButtons(false);
        lblDirectory = key;
        selected = index;
        std::vector<FileEntry> entries;
        const int n = GetFiles(entries, key, "*.*");
        if (n <= 0) {
            lblCreationDate.clear();
            lblHistory.clear();
            return;
        }
        for (int i = 1; i <= n; ++i)
            files.push_back({entries[static_cast<size_t>(i)].Name, FilePicture(entries[static_cast<size_t>(i)].Name, key)});
        for (int i = 1; i <= gTreeModelCount && i < static_cast<int>(gTreeModel.size()); ++i) {
            const PthRec& e = gTreeModel[static_cast<size_t>(i)];
            if (gDataDrive + e.Root + "\\" + e.Location + "\\" + e.DataType + "\\" + e.Epoch + "\\" == key) {
                lblCreationDate = e.HisDate;
                lblHistory = e.HisUsage;
            }
        }
    });
}

std::vector<std::string> TreeForm::DirectoriesShown() const
{
    std::vector<std::string> shown{lblDirectory};
    for (int i = 1; i <= tree.count(); ++i)
        shown.push_back(tree[i].key);
    return shown;
}

std::vector<std::string> TreeForm::HistoriesShown() const
{
    std::vector<std::string> shown{lblHistory};
    for (int i = 1; i <= gTreeModelCount && i < static_cast<int>(gTreeModel.size()); ++i)
        shown.push_back(gTreeModel[static_cast<size_t>(i)].HisUsage);
    return shown;
}

void TreeForm::ItemClick(const std::string& name)
{
    lblFile = name;
    if (caption == mode::Browse && !lblFile.empty()) {
        enableFileButtons(true);
        enabled[static_cast<int>(TreeButton::Print)] = gPrinterPresent;
    }
}

void TreeForm::SetTempDirectory(const std::string& folder)
{
    if (folder.empty())
        return;
    Step("frmTree-lblTempDirectory", [&] {
        lblDirectory = folder;
        const auto chain = FolderChain(folder);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            if (const int node = tree.find(*it)) {
                tree[node].expanded = true;
                NodeClick(node);
            }
    });
}

void TreeForm::SaveLastPath() const
{
    if (!lblDirectory.empty())
        WriteINI("kd_kalmor.ini", "Last Path", "Kalmor", lblDirectory);
}

bool TreeForm::leave(Exit target)
{
    exit = target;
    handedOver = lblDirectory;
    return true;
}

bool TreeForm::OK()
{
    bool done = false;
    Step("frmTree-cmdOK", [&] {
        SaveLastPath();
        if (caption == mode::Reduce) {
            if (contains(lblDirectory, "SRV")) {
                done = leave(Exit::Reduce);
            } else {
                plat::ui().msgBox("The directory selected must contain the data to be reduced.  In the old KALMOR "
                                  "structure only the SRV? directories contain data.  Please correct.",
                                  "Incomplete Selection", plat::Buttons::OK, plat::Icon::Exclamation);
            }
        } else if (caption == mode::Upload) {
            done = leave(Exit::Upload);
        } else if (IsInputCaption(caption)) {
            done = leave(Exit::Input);
        }
    });
    return done;
}

bool TreeForm::Cancel()
{
    PutBackLastPath();
    exit = Exit::Input;
    handedOver.clear();
    return true;
}

bool TreeForm::Home()
{
    SaveLastPath();
    return leave(Exit::Home);
}

bool TreeForm::Escape()
{
    // A folder only highlighted is no choice: the next screen must not
    // start on it, nor take it for the survey last worked on.
    PutBackLastPath();
    return leave(Exit::Home);
}

void TreeForm::PutBackLastPath() const
{
    if (ReadINIPath("kd_kalmor.ini", "Last Path", "Kalmor") != lastPathAtOpen_)
        WriteINI("kd_kalmor.ini", "Last Path", "Kalmor", lastPathAtOpen_);
}

bool TreeForm::GoHome()
{
    SaveLastPath();
    return leave(IsInputCaption(caption) ? Exit::Input : Exit::Home);
}

void TreeForm::Copy()
{
    const std::string src = "frmTree-cmdCopy";
    const std::string from = lblDirectory + lblFile;
    std::string target;
    plat::FileDialogRequest request;
    request.kind = plat::FileDialogRequest::Save;
    request.title = "Save As";
    request.initDir = gTempPath;
    request.fileName = lblFile;
    // The file's own type first, so the dialog lists its kind.
    if (const size_t dot = lblFile.rfind('.'); dot != std::string::npos && dot + 1 < lblFile.size()) {
        const std::string ext = plat::upper(lblFile.substr(dot + 1));
        request.filter = ext + " Files (*." + ext + ")|*." + ext + "|";
    }
    request.filter += "All Files (*.*)|*.*";
    request.confirmOverwrite = false;   // asked below, once
    if (Step(src, [&] { target = plat::ui().fileDialog(request); }) != StepOutcome::Done || target.empty())
        return;
    if (FileExists(target) &&
        plat::ui().msgBox("File " + target + " already exists.  Do you wish to overwrite?", "File Already Exists",
                          plat::Buttons::YesNo, plat::Icon::Question) != plat::Answer::Yes)
        return;
    if (hooks_.copying)
        hooks_.copying(true, from, target);
    const auto outcome = Step(src, [&] { plat::copyFile(from, target); });
    if (hooks_.copying)
        hooks_.copying(false, from, target);
    if (outcome == StepOutcome::Leave)
        return;
    panel1 = target + " copied";
}

void TreeForm::Print()
{
    const std::string folder = lblDirectory, file = lblFile;
    const auto dot = file.find('.');
    const std::string key = plat::upper(dot == std::string::npos ? file : file.substr(dot + 1)) + "_Print";
    const std::string value = ReadINI("kd_datatype.ini", "File Types", key);
    const std::string program = AppPath() + "Programs\\" + value;
    bool printed = false;
    std::string where = "sent to selected printer";
    if (!value.empty() && FileExists(program)) {
        // The file is the program's one argument, blanks and all. A print
        // program ends with 0 only when it printed; otherwise it has told why.
        int status = -1;
        const printanswer::PrintAnswer answer;
        printed = Step("frmTree-cmdPrint", [&] {
                      status = plat::runAndWait(program, {folder + file});
                      if (status == -1)
                          plat::raise(plat::ErrFileNotFound, "Print program cannot be started: " + program);
                  }) == StepOutcome::Done &&
                  status == 0;
        // The print program tells where its print went: a PDF is named as ours are.
        plat::setLastPdfFile(printed ? answer.pdf() : std::string());
        if (printed)
            where = PrintedTo(where);
    } else {
        printed = PrintGenFile(folder, file, folder) == 1;
        // Without a printer the text went to a PDF file: say where.
        if (printed)
            where = PrintedTo(where);
    }
    // A print that failed was reported already; it is never announced as done.
    if (printed)
        plat::ui().msgBox("File " + folder + file + " " + where + ".", "Printing Complete", plat::Buttons::OK,
                          plat::Icon::Information);
}

void TreeForm::Edit()
{
    const std::string path = ReadINIPath("kd_kalmor.ini", "General Editor", "Path");
    const std::string name = ReadINIPath("kd_kalmor.ini", "General Editor", "Name");
    if (path.empty() || name.empty()) {
        plat::ui().msgBox("Editor not found in INI file.  Can not edit file.", "Editor Not Found",
                          plat::Buttons::OK, plat::Icon::Exclamation);
        return;
    }
    // An argument list, never a command line: a blank in the file's path
    // stays part of the one argument.
    Step("frmTree-cmdEdit", [&] {
        if (!plat::startDetached(plat::toNative(path + name), {plat::toNative(lblDirectory + lblFile)}))
            plat::raise(plat::ErrFileNotFound, "Editor cannot be started: " + path + name);
    });
}

void TreeForm::Archive()
{
    if (hooks_.construct)
        hooks_.construct("Archive Subsystem", "Option Under Construction: In the future this option will allow the "
                                              "archiving and retrieving of data.");
}

void TreeForm::Delete()
{
    if (hooks_.construct)
        hooks_.construct("Delete File Button", "Option Under Construction: In the future this option will allow the "
                                               "deletion of the selected file.");
}

void TreeForm::Remove()
{
    if (hooks_.construct)
        hooks_.construct("Remove Folder Button", "Option Under Construction: In the future this option will allow "
                                                 "the deletion of the selected folder.");
}

void TreeForm::PrinterSetupItem()
{
    Step("frmTree-mnuPrinterSetup", [] {
        int copies = 1, fromPage = 0, toPage = 0;
        PrinterSetup(copies, fromPage, toPage);
    });
}

void TreeForm::Add()
{
    const std::string src = "frmTree-cmdAdd";
    if (hooks_.addSurvey)
        hooks_.addSurvey(lblDirectory);
    const std::string R = lblRoot, L = lblLocation, E = lblEpoch;
    if (R.empty() || L.empty() || lblTypeMulti.empty() || E.empty())
        return;
    std::vector<std::string> types;
    const int n = Tokenize(types, lblTypeMulti);

    // Whole or nothing: the folders first, top-down, then the new survey's
    // files, then the path lines the tree is read from, which make the
    // survey appear. The first that cannot be made or written is reported
    // once and what this addition made is taken away again.
    // A folder already there, also one another member's addition made a
    // moment ago, is used and never taken away.
    const std::string location = gDataDrive + R + "\\" + L;
    const std::string coord = gCoordPath + L;
    // One addition to a location at a time, the whole suite over: another
    // member's, of any root, waits until this one is whole or undone, so
    // its undo never takes away what the other's relies on, and the other
    // finds the location's point database complete.
    std::unique_ptr<plat::FolderLock> adding;
    if (Step(src, [&] { adding = std::make_unique<plat::FolderLock>(coord, plat::FolderLock::OfName{}); }) !=
        StepOutcome::Done)
        return;
    std::vector<std::string> made;   // the folders made, top-down
    auto make = [&](const std::string& path) {
        bool madeNow = false;
        if (Step(src, [&] { madeNow = plat::makeDirIfMissing(path); }) != StepOutcome::Done || !folderExists(path))
            return false;
        if (madeNow)
            made.push_back(path);
        return true;
    };
    auto undo = [&] {
        for (auto it = made.rbegin(); it != made.rend(); ++it) {
            try {
                // Only what this addition wrote is in a folder it made, but
                // for what another program put there meanwhile, which stays
                // with its folder.
                for (const std::string& name : plat::listDir(*it + "\\*.*"))
                    if (plat::isUsersOwn(*it + "\\" + name))
                        plat::removeFile(*it + "\\" + name);
                plat::removeDir(*it);
            } catch (const plat::RtError&) {
            }
        }
    };
    const std::string adjust = location + "\\ADJUST";
    std::vector<std::string> folders = {gDataDrive + R, location, coord};
    for (int i = 1; i <= n; ++i)
        folders.push_back(location + "\\" + types[static_cast<size_t>(i)]);
    folders.push_back(adjust);
    for (int i = 1; i <= n; ++i)
        folders.push_back(location + "\\" + types[static_cast<size_t>(i)] + "\\" + E);
    folders.push_back(adjust + "\\" + E);
    bool whole = std::all_of(folders.begin(), folders.end(), make);
    // The empty point database goes with the location's folder to whoever
    // made it; another member's addition of the location waits until it is
    // written, or taken away with the folder.
    const bool coordNew = std::find(made.begin(), made.end(), coord) != made.end();
    if (whole && coordNew) {
        WriteCoordNew(coord + "\\", L);
        whole = FileExists(coord + "\\" + L + ".REF");
    }
    for (int i = 1; i <= n && whole; ++i) {
        const std::string epoch = location + "\\" + types[static_cast<size_t>(i)] + "\\" + E + "\\";
        if (!FileExists(epoch + E + ".IDX"))
            WriteSrvNew(epoch, E + ".IDX");
        whole = FileExists(epoch + E + ".IDX");
    }
    std::vector<std::string> added(types.begin() + 1, types.begin() + 1 + n);
    std::vector<std::string> written;
    if (whole)
        whole = UpdatePthFileAdd(R, L, added, E, &written);
    if (!whole) {
        undo();
        return;
    }
    // The survey is there; its history line follows, a failure to write it
    // reported as any other. A survey whose path line was there already
    // (another member added it a moment ago) was created by him, and has
    // his line.
    const std::string today = plat::formatDateTime(plat::localNow(), "MM-dd-yy");
    for (const std::string& type : written)
        UpdateHisFileAdd(R, L, type, E, lblNewHistory, today);
    adding.reset();

    // The user's place survives the rebuild: the folders open before stay
    // open, and the survey just added is opened down to and selected.
    std::vector<std::string> open;
    for (int i = 1; i <= tree.count(); ++i)
        if (tree[i].expanded)
            open.push_back(tree[i].key);
    if (hooks_.searching)
        hooks_.searching(true);
    gTreeModelCount = GetExistingTree(gTreeModel);
    if (hooks_.searching)
        hooks_.searching(false);
    tree.clear();
    KalmorTreeSetup(gTreeModel, gTreeModelCount, tree);
    for (const std::string& key : open)
        if (const int node = tree.find(key))
            tree[node].expanded = true;
    selected = tree.find(lblDirectory);
    if (n >= 1) {
        const std::string first = location + "\\" + types[1] + "\\" + E + "\\";
        if (tree.find(first))
            SetTempDirectory(first);
    }
    ++treeVersion;
}

} // namespace desk
