// The folder-tree window: its modes, the start folder, the exits and the
// file commands, offscreen with scripted answers.
#include "folderTreeFixture.h"
#include "FormControls.h"
#include "CutTexts.h"

#include "kalmor/paths.h"
#include "kalmor/printed.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>

#include <chrono>
#include <set>
#include <thread>
#include <unistd.h>

using formtest::control;

using namespace foldertest;
using desk::TreeButton;

namespace {

// Builds on FolderTreeTest to give one survey root P, in a new sandbox for each test. It has three
// epoch folders, a history entry for SRV001 only, and six files in SRV001. The global tree model
// is then filled from disk.
class FrmTreeTest : public FolderTreeTest {
protected:
    // The key of the first epoch, ending in a backslash as the tree keys and lblDirectory do. With
    // the backslash the tree opens on this folder itself; without it, on its parent (see
    // StartFolderWithoutClosingBackslashOpensItsParent).
    const std::string srv1 = "D:\\KALMOR\\P\\SITE1\\DIRECT\\SRV001\\";

    void SetUp() override
    {
        // Must run first: it sets data and init, which every later step here writes under.
        FolderTreeTest::SetUp();
        // Three path lines make the folders SRV001 and SRV002 under DIRECT and SRV001 under DIST.
        // SRV003 is only described in P.STR, so no folder is made for it.
        writeChoice({"SITE1 DIRECT SRV001", "SITE1 DIRECT SRV002", "SITE1 DIST SRV001"});
        // Only SRV001 gets a history entry ("04-14-26", "First epoch"). Every other folder
        // therefore shows empty date and history boxes, which the arrow-key and click tests rely
        // on.
        spit(init / "P.HIS", "             DATA FILESYSTEM HISTORY\r\n\r\nSubdirectory                  Usage\r\n"
                             "----------------------        ---------------------------\r\n"
                             "P\\SITE1\\DIRECT\\SRV001\r\n    Created     04-14-26      First epoch\r\n");
        const fs::path epoch = data / "P" / "SITE1" / "DIRECT" / "SRV001";
        // The names cover each picture rule checked later: a numeric extension, RES, INP, no
        // extension, a space in the name, and two dots.
        for (const char* f : {"STN1.001", "REDIR.RES", "P1.INP", "NOTES", "MY NOTES.TXT", "A.B.TC2"})
            spit(epoch / f, "line one\r\nline two\r\n");
        // Scanning comes last, because GetExistingTree reads the folders from disk into gTreeModel
        // and would miss anything written after it.
        scan();
    }

    // Browse mode at the first epoch, as the home menu opens it.
    void browse(deskui::frmTree& tree) const
    {
        // The caption picks the mode and its buttons. setTempDirectory already sets lblDirectory,
        // and Activated then opens the tree down to it and fills the file list.
        tree.setMode("Access Subdirectories ...");
        tree.setTempDirectory(srv1);
        tree.Activated();
    }

    std::set<std::string> shownButtons(const deskui::frmTree& t) const
    {
        // This reads the form model's visible flags, not the widgets. EachModeShowsItsButtons
        // checks separately that the widgets agree with the model.
        std::set<std::string> s;
        for (int b = 0; b < desk::kTreeButtons; ++b)
            if (t.form.visible[b])
                s.insert(desk::TreeButtonName(static_cast<TreeButton>(b)));
        return s;
    }
};

TEST_F(FrmTreeTest, EachModeShowsItsButtons)
{
    // Captions are matched exactly. "Input DIRECT field data from" gets Cancel and OK, while the
    // same words starting with a small "i" fall back to Home and OK.
    const std::pair<const char*, std::set<std::string>> table[] = {
        {"Access Subdirectories ...", {"cmdHome", "cmdCopy", "cmdEdit", "cmdArchive", "cmdPrint", "cmdDelete"}},
        {"System Configuration ...", {"cmdHome", "cmdAdd", "cmdRemove"}},
        {"Data Reduction Directory Selection", {"cmdHome", "cmdOK"}},
        {"Upload Data To", {"cmdHome", "cmdOK"}},
        {"Input DIRECT field data from", {"cmdCancel", "cmdOK"}},
        {"TARN input file location", {"cmdCancel", "cmdOK"}},
        {"input DIRECT field data from", {"cmdHome", "cmdOK"}},   // the tests are case-sensitive
    };
    for (const auto& [caption, buttons] : table) {
        // A fresh window for each row, so no mode's buttons are left over from the one before.
        deskui::frmTree tree;
        tree.setMode(caption);
        tree.Activated();
        EXPECT_EQ(shownButtons(tree), buttons) << caption;
        EXPECT_EQ(tree.windowTitle().toStdString(), caption);
        // isVisibleTo answers for a window that was never shown, so model and widgets can be
        // compared without show().
        for (int b = 0; b < desk::kTreeButtons; ++b)
            EXPECT_EQ(tree.button(static_cast<TreeButton>(b))->isVisibleTo(&tree), tree.form.visible[b]) << caption << " " << b;
    }
}

TEST_F(FrmTreeTest, StartFolderOpensTheTreeDownToItWithFilesPicturesDateAndHistory)
{
    deskui::frmTree tree;
    // Before any mode or start folder is given, the directory box shows the data root.
    EXPECT_EQ(control<QLabel>(tree, "lblDirectory")->text().toStdString(), "D:\\KALMOR\\");
    tree.setMode("Access Subdirectories ...");
    tree.setTempDirectory(srv1);
    tree.Activated();
    EXPECT_EQ(control<QLabel>(tree, "lblDirectory")->text().toStdString(), srv1);
    // Every ancestor key, from the root down to the start folder, must be open. The sibling type
    // DIST must stay closed.
    for (const char* key : {"D:\\KALMOR\\", "D:\\KALMOR\\P\\", "D:\\KALMOR\\P\\SITE1\\", "D:\\KALMOR\\P\\SITE1\\DIRECT\\",
                            "D:\\KALMOR\\P\\SITE1\\DIRECT\\SRV001\\"})
        EXPECT_TRUE(tree.form.tree[tree.form.tree.find(key)].expanded) << key;
    EXPECT_FALSE(tree.form.tree[tree.form.tree.find("D:\\KALMOR\\P\\SITE1\\DIST\\")].expanded);
    ASSERT_NE(control<QTreeWidget>(tree, "trvDirectory")->currentItem(), nullptr);
    // The item shows SRV001's description from P.STR, "Spring", not the folder name.
    EXPECT_EQ(control<QTreeWidget>(tree, "trvDirectory")->currentItem()->text(0), "Spring");
    std::map<std::string, std::string> pictures;
    for (const auto& f : tree.form.files)
        pictures[f.name] = f.picture;
    // Example of the pictures: "A.B.TC2" maps to "dist", and both the extensionless "NOTES" and
    // "MY NOTES.TXT" map to "form".
    const std::map<std::string, std::string> expected = {{"STN1.001", "direct"}, {"REDIR.RES", "reduce"},
                                                         {"P1.INP", "input"},    {"NOTES", "form"},
                                                         {"MY NOTES.TXT", "form"}, {"A.B.TC2", "dist"}};
    EXPECT_EQ(pictures, expected);
    EXPECT_EQ(control<QListWidget>(tree, "lsvFiles")->count(), 6);
    // Date and note come from the P.HIS entry written in SetUp.
    EXPECT_EQ(control<QLabel>(tree, "lblCreationDate")->text(), "04-14-26");
    EXPECT_EQ(control<QLabel>(tree, "lblHistory")->text(), "First epoch");
    // No file chosen yet: the file buttons wait for one.
    EXPECT_FALSE(tree.button(TreeButton::Copy)->isEnabled());
    // clickFile picks by the name as the list shows it and returns false if there is none.
    ASSERT_TRUE(tree.clickFile("P1.INP"));
    EXPECT_EQ(control<QLabel>(tree, "lblFile")->text(), "P1.INP");
    for (TreeButton b : {TreeButton::Copy, TreeButton::Edit, TreeButton::Print, TreeButton::Archive, TreeButton::Delete})
        EXPECT_TRUE(tree.button(b)->isEnabled()) << desk::TreeButtonName(b);
    // A second Activated is what the window gets when a dialog over it closes; the chosen file
    // must survive it.
    tree.Activated();   // a dialog closed: the file stays chosen
    EXPECT_TRUE(tree.button(TreeButton::Copy)->isEnabled());
    // Another folder: empty list, cleared information, no file.
    ASSERT_TRUE(tree.clickNode("D:\\KALMOR\\P\\SITE1\\DIRECT\\SRV002\\"));
    EXPECT_EQ(control<QListWidget>(tree, "lsvFiles")->count(), 0);
    EXPECT_TRUE(control<QLabel>(tree, "lblFile")->text().isEmpty());
    EXPECT_TRUE(control<QLabel>(tree, "lblCreationDate")->text().isEmpty());
    EXPECT_FALSE(tree.button(TreeButton::Copy)->isEnabled());
    // ui.shown records every message box, so an empty record means none was raised.
    EXPECT_TRUE(ui.shown.empty());
}

// Files and sub-folders named in Polish, Hebrew and Georgian read as the
// file system names them (as in any other program), in the list, the tree
// and the boxes, and the file commands name each file by its own bytes.
TEST_F(FrmTreeTest, NamesInPolishHebrewAndGeorgianShowAsTheFileSystemGivesThem)
{
    const fs::path epoch = data / "P" / "SITE1" / "DIRECT" / "SRV001";
    for (const char* name : {"Łódź.TXT", "סכר.TXT", "ჭალა.TXT"})
        spit(epoch / name, std::string("file ") + name + "\r\n");
    // Sub-folders of eight bytes at most, as the tree shows them.
    for (const char* folder : {"Łódź", "סכר", "ჭა"})
        spit(epoch / folder / "NOTE.TXT", "x\r\n");
    // Rescans after the new files and folders, because the model was filled once in SetUp.
    scan();
    deskui::frmTree tree;
    browse(tree);
    // A file's name upper case in its ASCII letters only, as the list has it.
    std::set<std::string> files, nodes;
    auto* list = control<QListWidget>(tree, "lsvFiles");
    for (int i = 0; i < list->count(); ++i)
        files.insert(list->item(i)->text().toStdString());
    // Upper-casing touches ASCII letters only: "Łódź.TXT" shows as "ŁóDź.TXT", and the Hebrew and
    // Georgian names are unchanged.
    for (const char* name : {"ŁóDź.TXT", "סכר.TXT", "ჭალა.TXT"})
        EXPECT_EQ(files.count(name), 1u) << name << " among " << ::testing::PrintToString(files);
    for (QTreeWidgetItemIterator it(control<QTreeWidget>(tree, "trvDirectory")); *it; ++it)
        nodes.insert((*it)->text(0).toStdString());
    for (const char* folder : {"ŁóDź", "סכר", "ჭა"})
        EXPECT_EQ(nodes.count(folder), 1u) << folder << " among " << ::testing::PrintToString(nodes);

    // Picks the file by its shown name. The copy below must still read the original file on disk.
    ASSERT_TRUE(tree.clickFile("ŁóDź.TXT"));
    EXPECT_EQ(control<QLabel>(tree, "lblFile")->text().toStdString(), "ŁóDź.TXT");
    EXPECT_EQ(list->currentItem() ? list->currentItem()->text().toStdString() : "", "ŁóDź.TXT");
    // The answer given to the save-as dialog.
    ui.script = {"D:\\LOCAL\\TEMP\\ŁóDź.TXT"};
    tree.button(TreeButton::Copy)->click();
    // The content proves the source was the file named "Łódź.TXT" on disk, even though the list
    // showed "ŁóDź.TXT".
    EXPECT_EQ(slurp(driveD / "LOCAL" / "TEMP" / "ŁóDź.TXT"), "file Łódź.TXT\r\n");
    // sbrTree_1 is the status-bar pane that reports the copy.
    EXPECT_EQ(control<QLabel>(tree, "sbrTree_1")->text().toStdString(), "D:\\LOCAL\\TEMP\\ŁóDź.TXT copied");

    for (const char* folder : {"ŁóDź", "סכר", "ჭა"}) {
        // A folder node's key is the parent key, the shown name and a closing backslash.
        ASSERT_TRUE(tree.clickNode(srv1 + folder + "\\")) << folder;
        EXPECT_EQ(control<QLabel>(tree, "lblDirectory")->text().toStdString(), srv1 + folder + "\\");
        ASSERT_EQ(list->count(), 1) << folder;
        EXPECT_EQ(list->item(0)->text(), "NOTE.TXT");
    }
}

// The arrow keys move through folders and files as clicks do: the panes follow.
TEST_F(FrmTreeTest, ArrowKeysUpdateTheFolderAndFilePanes)
{
    deskui::frmTree tree;
    tree.setMode("Access Subdirectories ...");
    tree.setTempDirectory(srv1);
    // No Activated call here: show and event processing alone are relied on to open the tree at
    // srv1.
    tree.show();
    QApplication::processEvents();
    // Gives focus, then sends a press and a release synchronously through sendEvent, as a real
    // keystroke would arrive.
    auto press = [](QWidget* w, int key) {
        w->setFocus();
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(w, &up);
    };
    // Down from SRV001 moves to the next tree row, which must be some other folder.
    press(control<QTreeWidget>(tree, "trvDirectory"), Qt::Key_Down);
    ASSERT_NE(control<QTreeWidget>(tree, "trvDirectory")->currentItem(), nullptr);
    // Each tree item keeps its index into form.tree under Qt::UserRole. That index ties the widget
    // row back to the model key.
    const int index = control<QTreeWidget>(tree, "trvDirectory")->currentItem()->data(0, Qt::UserRole).toInt();
    EXPECT_NE(tree.form.tree[index].key, srv1);
    EXPECT_EQ(control<QLabel>(tree, "lblDirectory")->text().toStdString(), tree.form.tree[index].key);
    // That next folder has no history entry, so the box must clear.
    EXPECT_EQ(control<QLabel>(tree, "lblHistory")->text(), "");
    press(control<QTreeWidget>(tree, "trvDirectory"), Qt::Key_Up);
    EXPECT_EQ(control<QLabel>(tree, "lblDirectory")->text().toStdString(), srv1);
    EXPECT_EQ(control<QLabel>(tree, "lblHistory")->text(), "First epoch");
    EXPECT_EQ(control<QListWidget>(tree, "lsvFiles")->count(), 6);
    // Home goes to the first file and Down to the second, so lblFile must name item 1.
    press(control<QListWidget>(tree, "lsvFiles"), Qt::Key_Home);
    press(control<QListWidget>(tree, "lsvFiles"), Qt::Key_Down);
    ASSERT_NE(control<QListWidget>(tree, "lsvFiles")->currentItem(), nullptr);
    EXPECT_EQ(control<QLabel>(tree, "lblFile")->text(), control<QListWidget>(tree, "lsvFiles")->item(1)->text());
    EXPECT_TRUE(tree.button(TreeButton::Copy)->isEnabled());
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(FrmTreeTest, StartFolderWithoutClosingBackslashOpensItsParent)
{
    deskui::frmTree tree;
    tree.setMode("Access Subdirectories ...");
    // Without a closing backslash the last part is taken as a name, so the parent folder is shown.
    tree.setTempDirectory("D:\\KALMOR\\P\\SITE1\\DIRECT\\SRV001");
    EXPECT_EQ(tree.form.lblDirectory, "D:\\KALMOR\\P\\SITE1\\DIRECT\\");
    // A folder on a drive the tree does not hold is still shown as given.
    tree.setTempDirectory("Q:\\NOWHERE\\");
    EXPECT_EQ(tree.form.lblDirectory, "Q:\\NOWHERE\\");
}

TEST_F(FrmTreeTest, EachExitHandsTheFolderOverAndWritesLastPathAsItsTableSays)
{
    struct Case {
        const char* caption;
        const char* start;
        std::string (*act)(deskui::frmTree&);
        std::vector<std::string> handed;
        bool lastPathWritten;
        bool closed;
    };
    // The returned string is not used: each lambda only makes the exit happen.
    auto ok = [](deskui::frmTree& t) { t.button(TreeButton::OK)->click(); return std::string(); };
    auto cancel = [](deskui::frmTree& t) { t.button(TreeButton::Cancel)->click(); return std::string(); };
    auto home = [](deskui::frmTree& t) { t.button(TreeButton::Home)->click(); return std::string(); };
    auto goHome = [](deskui::frmTree& t) { control<QAction>(t, "mnuGoHome")->trigger(); return std::string(); };
    // reject() is what Esc calls on a dialog.
    auto esc = [](deskui::frmTree& t) { t.reject(); return std::string(); };
    const std::string srv = srv1, type = "D:\\KALMOR\\P\\SITE1\\DIRECT\\";
    // Reading the rows: a reduction at the type folder hands nothing over and stays open, but
    // still writes Last Path. A TARN Cancel hands "input " with an empty folder and leaves Last
    // Path alone. Esc hands "home" and leaves Last Path alone.
    const Case cases[] = {
        {"Data Reduction Directory Selection", srv1.c_str(), ok, {"reduce " + srv}, true, true},
        {"Data Reduction Directory Selection", type.c_str(), ok, {}, true, false},
        {"Upload Data To", type.c_str(), ok, {"upload " + type}, true, true},
        {"Input DIRECT field data from", type.c_str(), ok, {"input " + type}, true, true},
        {"TARN input file location", type.c_str(), cancel, {"input "}, false, true},
        {"TARN input file location", type.c_str(), goHome, {"input " + type}, true, true},
        {"Access Subdirectories ...", type.c_str(), goHome, {"home"}, true, true},
        {"Access Subdirectories ...", type.c_str(), home, {"home"}, true, true},
        {"System Configuration ...", type.c_str(), esc, {"home"}, false, true},
        {"Upload Data To", type.c_str(), esc, {"home"}, false, true},
        {"Some other caption", type.c_str(), ok, {}, true, false},
    };
    for (const auto& c : cases) {
        // Resetting Last Path to "before" makes each row's write, or its absence, visible.
        WriteINI("kd_kalmor.ini", "Last Path", "Kalmor", "before");
        handed.log.clear();
        ui.shown.clear();
        // handedBack records each hand-over in handed.log instead of opening another screen.
        deskui::frmTree tree(nullptr, handedBack());
        tree.setMode(c.caption);
        tree.setTempDirectory(c.start);
        // The window is shown so that isVisible tells whether the exit closed it.
        tree.show();
        tree.Activated();
        // "OK" answers any message box the exit raises.
        ui.script = {"OK"};
        c.act(tree);
        ui.script.clear();
        const std::string what = std::string(c.caption) + " from " + c.start;
        EXPECT_EQ(handed.log, c.handed) << what;
        // When written, Last Path is the start folder, since no row clicks another folder.
        EXPECT_EQ(lastPath(), c.lastPathWritten ? std::string(c.start) : "before") << what;
        EXPECT_EQ(tree.isVisible(), !c.closed) << what;
    }
}

// Esc and the close box leave the survey last worked on as it was when
// the tree opened, whatever was clicked or refused in it; Home saves the
// folder shown, as its button always did.
TEST_F(FrmTreeTest, EscapeLeavesTheLastPathAsItWasWhenTheTreeOpened)
{
    // A lower-case epoch folder on disk, for the refused case below.
    fs::create_directories(data / "P" / "SITE1" / "DIRECT" / "srv9");
    const std::string srv2 = "D:\\KALMOR\\P\\SITE1\\DIRECT\\SRV002\\";
    struct Case {
        const char* what;
        const char* caption;
        std::function<void(deskui::frmTree&)> leave;
        std::string lastPath;   // "" for as it was
    } cases[] = {
        {"a folder clicked, Esc", "Upload Data To", [](deskui::frmTree& t) { t.reject(); }, ""},
        {"a folder clicked, the close box", "Upload Data To", [](deskui::frmTree& t) { t.close(); }, ""},
        {"an epoch without upper-case SRV refused, then Esc", "Data Reduction Directory Selection",
         [](deskui::frmTree& t) {
             // Sets the model's folder directly, without a tree click, so that OK checks it.
             t.form.lblDirectory = "D:\\KALMOR\\P\\SITE1\\DIRECT\\srv9\\";
             t.button(TreeButton::OK)->click();
             t.reject();
         },
         ""},
        {"a folder clicked, Home", "Upload Data To", [](deskui::frmTree& t) { t.button(TreeButton::Home)->click(); },
         srv2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts with Last Path at srv1.
        WriteINI("kd_kalmor.ini", "Last Path", "Kalmor", srv1);
        // The whole ini file is kept byte for byte, so the check covers every key and not only
        // Last Path.
        const std::string ini = slurp(windows / "kd_kalmor.ini");
        handed.log.clear();
        ui.shown.clear();
        deskui::frmTree tree(nullptr, handedBack());
        tree.setMode(c.caption);
        tree.setTempDirectory(srv1);
        tree.show();
        tree.Activated();
        // Moving to SRV002 first means any write of the shown folder would change the file.
        ASSERT_TRUE(tree.clickNode(srv2));
        ASSERT_EQ(tree.form.lblDirectory, srv2);
        ui.script = {"OK"};
        c.leave(tree);
        ui.script.clear();
        EXPECT_FALSE(tree.isVisible());
        // Each of these ways out hands "home" over exactly once.
        EXPECT_EQ(handed.log, std::vector<std::string>{"home"});
        if (c.lastPath.empty()) {
            // The file must be byte for byte as before, including after a refused OK.
            EXPECT_EQ(slurp(windows / "kd_kalmor.ini"), ini);
        } else {
            EXPECT_EQ(lastPath(), c.lastPath);
        }
    }
}

TEST_F(FrmTreeTest, ReductionFolderWithoutUpperCaseSrvIsRefused)
{
    fs::create_directories(data / "P" / "SITE1" / "DIRECT" / "srv9");
    deskui::frmTree tree(nullptr, handedBack());
    tree.setMode("Data Reduction Directory Selection");
    // Only the model's folder is set, so OK judges exactly this path.
    tree.form.lblDirectory = "D:\\KALMOR\\P\\SITE1\\DIRECT\\srv9\\";
    ui.script = {"OK"};
    tree.button(TreeButton::OK)->click();
    // One box, the refusal, answered by the scripted "OK".
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Incomplete Selection");
    EXPECT_EQ(ui.shown[0].text, "The directory selected must contain the data to be reduced.  In the old KALMOR "
                                "structure only the SRV? directories contain data.  Please correct.");
    EXPECT_TRUE(handed.log.empty());
    // The refusal itself writes Last Path. Only a later Esc puts it back, as the "refused, then
    // Esc" case of EscapeLeavesTheLastPathAsItWasWhenTheTreeOpened shows.
    EXPECT_EQ(lastPath(), "D:\\KALMOR\\P\\SITE1\\DIRECT\\srv9\\");
}

TEST_F(FrmTreeTest, CopyGoesToANewFileAndNeverOverAnExistingOneAnsweredNo)
{
    deskui::frmTree tree;
    browse(tree);
    ASSERT_TRUE(tree.clickFile("P1.INP"));

    // The answer the save-as dialog returns.
    ui.script = {"D:\\LOCAL\\TEMP\\COPY.INP"};
    tree.button(TreeButton::Copy)->click();
    EXPECT_EQ(slurp(driveD / "LOCAL" / "TEMP" / "COPY.INP"), "line one\r\nline two\r\n");
    // arg(0 + 1) names the pane "sbrTree_1".
    EXPECT_EQ(control<QLabel>(tree, QString("sbrTree_%1").arg(0 + 1))->text(), "D:\\LOCAL\\TEMP\\COPY.INP copied");
    ASSERT_EQ(ui.shown.size(), 1u);
    // The save-as request is recorded as kind "file". Its detail field holds the mode, the folder,
    // the proposed name and the filter pairs, separated by "|".
    EXPECT_EQ(ui.shown[0].kind, "file");
    // The copy's name and type proposed, the type listed before all files.
    EXPECT_EQ(ui.shown[0].detail, "Save|D:\\LOCAL\\TEMP\\|P1.INP|INP Files (*.INP)|*.INP|All Files (*.*)|*.*");

    spit(driveD / "LOCAL" / "TEMP" / "OLD.TXT", "keep me");
    ui.shown.clear();
    // Two answers in order: the save-as path, then "No" to the overwrite question.
    ui.script = {"D:\\LOCAL\\TEMP\\OLD.TXT", "No"};
    tree.button(TreeButton::Copy)->click();
    EXPECT_EQ(slurp(driveD / "LOCAL" / "TEMP" / "OLD.TXT"), "keep me");
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[1].title, "File Already Exists");
    EXPECT_EQ(ui.shown[1].text, "File D:\\LOCAL\\TEMP\\OLD.TXT already exists.  Do you wish to overwrite?");
    // No meter window was made, so no copy started after the "No".
    EXPECT_EQ(tree.findChild<deskui::frmMeter*>(), nullptr);

    ui.shown.clear();
    // The empty answer is a cancelled save-as. Only that dialog is recorded, with no further box.
    ui.script = {""};   // the save-as dialog cancelled: not a word
    tree.button(TreeButton::Copy)->click();
    EXPECT_EQ(ui.shown.size(), 1u);
}

TEST_F(FrmTreeTest, PrintRunsTheTypesPrintProgramOrPrintsPlainText)
{
    // A stand-in print program, recording each argument on a line.
    const fs::path record = root / "printed.txt";
    // Records each argument it is run with, one per line, in the record file.
    RecordingProgram printer("printrec", record);
    // The extension is taken after the first dot, so "A.B.TC2" looks up B.TC2_Print. INP_Print is
    // set to GENERIC.
    spit(windows / "kd_datatype.ini", "[File Types]\r\nB.TC2_Print=" + printer.name + "\r\nINP_Print=GENERIC\r\n");

    deskui::frmTree tree;
    browse(tree);
    // The extension is everything after the first dot.
    ASSERT_TRUE(tree.clickFile("A.B.TC2"));
    ui.script = {"OK"};
    tree.button(TreeButton::Print)->click();
    // The program got a single argument: the file's full path.
    EXPECT_EQ(slurp(record), srv1 + "A.B.TC2\n");
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Printing Complete");
    EXPECT_EQ(ui.shown[0].text, "File " + srv1 + "A.B.TC2 sent to selected printer.");

    // GENERIC names no program: plain text with the folder in the header.
    ui.shown.clear();
    ASSERT_TRUE(tree.clickFile("P1.INP"));
    ui.script = {"OK"};
    tree.button(TreeButton::Print)->click();
    ASSERT_EQ(ui.shown.size(), 2u);
    // The plain-text print is recorded as kind "print" and comes before the completion box.
    EXPECT_EQ(ui.shown[0].kind, "print");
    EXPECT_NE(ui.shown[0].text.find("     File Name : " + srv1 + "P1.INP"), std::string::npos);
    EXPECT_NE(ui.shown[0].text.find("     line two"), std::string::npos);
    EXPECT_EQ(ui.shown[1].title, "Printing Complete");
    EXPECT_EQ(ui.shown[1].text, "File " + srv1 + "P1.INP sent to selected printer.");

    // Plain text printed to a PDF file: the box says where the file is. A
    // print program's own print is none of ours, whatever went to a PDF before.
    plat::setLastPdfFile("D:\\LISTINGS\\P1.pdf");
    ui.shown.clear();
    ui.script = {"OK"};
    tree.button(TreeButton::Print)->click();
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[1].text, "File " + srv1 + "P1.INP printed to the PDF file D:\\LISTINGS\\P1.pdf.");
    ui.shown.clear();
    ASSERT_TRUE(tree.clickFile("A.B.TC2"));
    ui.script = {"OK"};
    // A print program's run ignores the PDF marker: only the printer message is shown.
    tree.button(TreeButton::Print)->click();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "File " + srv1 + "A.B.TC2 sent to selected printer.");
    // Clears the marker so that it does not reach the checks that follow.
    plat::setLastPdfFile({});
    ASSERT_TRUE(tree.clickFile("P1.INP"));

    // No printer: the button stays off, and a print that fails is never
    // announced as done.
    gPrinterPresent = false;
    // Activated reads gPrinterPresent again and turns the Print button off.
    tree.Activated();
    EXPECT_FALSE(tree.button(TreeButton::Print)->isEnabled());
    ui.shown.clear();
    // With the button off, a click would do nothing, so form.Print is called directly to reach the
    // failing path.
    ui.printerAvailable = false;
    ui.script = {"OK"};
    tree.form.Print();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Program Error");
}

TEST_F(FrmTreeTest, EditStartsTheEditorWithTheFileAsOneNativePath)
{
    const fs::path dir = driveC / "my editor";
    const fs::path record = root / "args.txt";
    // The script writes its arguments to a temporary file and then renames it. waitForFile
    // therefore never sees a half-written record.
    spit(dir / "edit.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + record.string() + ".tmp\"\nmv \"" +
                              record.string() + ".tmp\" \"" + record.string() + "\"\n");
    // owner_all makes the script executable.
    fs::permissions(dir / "edit.sh", fs::perms::owner_all);
    // The Windows-style path "C:\my editor\" names the folder under driveC, so a space appears in
    // the editor's path as well as in the file's.
    WriteINI("kd_kalmor.ini", "General Editor", "Path", "C:\\my editor\\");
    WriteINI("kd_kalmor.ini", "General Editor", "Name", "edit.sh");

    deskui::frmTree tree;
    browse(tree);
    ASSERT_TRUE(tree.clickFile("MY NOTES.TXT"));
    tree.button(TreeButton::Edit)->click();
    testsupport::waitForFile(record);
    // The path with a space arrives as one argument, in the platform's native form.
    EXPECT_EQ(slurp(record), plat::toNative(srv1 + "MY NOTES.TXT") + "\n");
    EXPECT_TRUE(ui.shown.empty());

    // A Path without a Name: no editor.
    WriteINI("kd_kalmor.ini", "General Editor", "Name", "");
    ui.script = {"OK"};
    tree.button(TreeButton::Edit)->click();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Editor Not Found");
    EXPECT_EQ(ui.shown[0].text, "Editor not found in INI file.  Can not edit file.");

    // An editor that cannot be started is reported and the screen goes on.
    WriteINI("kd_kalmor.ini", "General Editor", "Name", "missing-editor");
    ui.shown.clear();
    ui.script = {"OK"};
    tree.button(TreeButton::Edit)->click();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Program Error");
    // The error text names where it came from, "frmTree-cmdEdit".
    EXPECT_NE(ui.shown[0].text.find("frmTree-cmdEdit"), std::string::npos);
}

TEST_F(FrmTreeTest, ArchiveDeleteAndRemoveOnlyAnnounceTheirFutureAndChangeNothing)
{
    deskui::frmTree tree;
    browse(tree);
    ASSERT_TRUE(tree.clickFile("NOTES"));
    const std::pair<TreeButton, std::string> table[] = {
        {TreeButton::Archive, "Archive Subsystem"},
        {TreeButton::Delete, "Delete File Button"},
        {TreeButton::Remove, "Remove Folder Button"}};
    for (const auto& [b, caption] : table) {
        std::string seen;
        // Registered before the click because frmConstruct runs modally. The timer polls every 5
        // ms until the window is active, and fails the test after 20 seconds.
        whenModal<deskui::frmConstruct>([&seen](deskui::frmConstruct* f) {
            // left(26) keeps exactly "Option Under Construction:", which is 26 characters.
            seen = f->windowTitle().toStdString() + "|" + control<QLabel>(*f, "lblCaption")->text().left(26).toStdString();
            control<QPushButton>(*f, "cmdHome")->click();
        });
        tree.button(b)->click();
        EXPECT_EQ(seen, caption + "|Option Under Construction:");
    }
    // The chosen file is still on disk after all three buttons.
    EXPECT_TRUE(fs::exists(data / "P" / "SITE1" / "DIRECT" / "SRV001" / "NOTES"));
}

TEST_F(FrmTreeTest, PrinterSetupIsOffWithoutAPrinterAndACancelSaysNothing)
{
    gPrinterPresent = false;
    {
        deskui::frmTree tree;
        EXPECT_FALSE(control<QAction>(tree, "mnuPrinterSetup")->isEnabled());
    }
    gPrinterPresent = true;
    deskui::frmTree tree;
    EXPECT_TRUE(control<QAction>(tree, "mnuPrinterSetup")->isEnabled());
    // "cancel" answers the printer dialog. Only that dialog is recorded, with no box after it.
    ui.script = {"cancel"};
    control<QAction>(tree, "mnuPrinterSetup")->trigger();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].kind, "printer");
}

TEST_F(FrmTreeTest, SystemOptionsOpenTheTreeToAddFoldersOrGoElsewhere)
{
    // No folder chosen yet: the tree opens on the data folder.
    ASSERT_EQ(lastPath(), "");
    std::string seen;
    {
        deskui::frmSysOption options;
        EXPECT_EQ(options.windowTitle(), "System Configuration Options");
        // The title reads whole in a window manager's bold face.
        QFont bold = QApplication::font();
        bold.setBold(true);
        // The window must be wider than the bold title plus 100 pixels.
        EXPECT_GT(options.width(), QFontMetrics(bold).horizontalAdvance(options.windowTitle()) + 100);
        // CutTexts returning nothing means no text on the window is cut off.
        EXPECT_EQ(cuttexts::CutTexts(&options), std::vector<std::string>{});
        EXPECT_EQ(control<QLabel>(options, "lblData")->text(), "Data Configuration");
        EXPECT_EQ(control<QLabel>(options, "lblCalib")->text(), "Calibration Configuration");
        options.show();
        // Set up before the click, because cmdData opens the tree modally and the click returns
        // only once Home has closed it.
        whenModal<deskui::frmTree>([&](deskui::frmTree* t) {
            seen = t->windowTitle().toStdString() + "|" + control<QLabel>(*t, "lblDirectory")->text().toStdString();
            EXPECT_TRUE(t->button(TreeButton::Add)->isVisibleTo(t));
            t->button(TreeButton::Home)->click();
        });
        control<QToolButton>(options, "cmdData")->click();
        EXPECT_FALSE(options.isVisible());
    }
    EXPECT_EQ(seen, "System Configuration ...|D:\\KALMOR\\");
    // With handedBack given, Calibration and Home hand over "calibration" and "home", and the
    // options window hides.
    for (auto [pick, expected] : {std::pair{"cmdCalib", "calibration"}, std::pair{"cmdHome", "home"}}) {
        handed.log.clear();
        deskui::frmSysOption options(nullptr, handedBack());
        options.show();
        control<QToolButton>(options, pick)->click();
        EXPECT_EQ(handed.log, std::vector<std::string>{expected});
        EXPECT_FALSE(options.isVisible());
    }
}

TEST_F(FrmTreeTest, ControlsKeepTheirPlacesAtEverySize)
{
    deskui::frmTree tree;
    tree.setMode("Access Subdirectories ...");
    tree.show();
    tree.resize(900, 700);
    QApplication::processEvents();
    const auto* home = tree.button(TreeButton::Home);
    const auto* ok = tree.button(TreeButton::OK);
    // Home at the left margin, OK five gaps and buttons to the right, Add halfway.
    EXPECT_EQ(home->x(), 20);
    EXPECT_EQ(tree.button(TreeButton::Delete)->x(), ok->x());
    EXPECT_EQ(tree.button(TreeButton::Add)->x(), (home->x() + ok->x()) / 2);
    // Worked at 900: 900 - 40 - 6*67 = 458, and 458 % 5 = 3, so OK's right edge is 900 - 20 - 3 =
    // 877.
    EXPECT_EQ(ok->x() + ok->width(), 900 - 20 - (900 - 40 - 6 * 67) % 5);
    EXPECT_EQ(control<QTreeWidget>(tree, "trvDirectory")->x(), 20);
    // The tree is (900 - 60) / 1.75 = 480 wide, so the file list starts at 40 + 480 = 520 and is
    // 0.75 * 480 = 360 wide.
    EXPECT_EQ(control<QListWidget>(tree, "lsvFiles")->x(), 40 + control<QTreeWidget>(tree, "trvDirectory")->width());
    EXPECT_EQ(control<QTreeWidget>(tree, "trvDirectory")->width(), static_cast<int>((900 - 60) / 1.75));
    EXPECT_EQ(control<QListWidget>(tree, "lsvFiles")->width(), static_cast<int>(0.75 * control<QTreeWidget>(tree, "trvDirectory")->width()));
    tree.resize(10, 10);
    QApplication::processEvents();
    // A 10 by 10 resize is held at 8*10 + 5*67 = 415 pixels or more.
    EXPECT_GE(tree.width(), 8 * 10 + 5 * 67);
}

TEST_F(FrmTreeTest, TheDirectoryBoxShowsTheWholePathOfTheChosenSurvey)
{
    int narrowBox = 0;
    {
        deskui::frmTree narrow;
        narrow.setMode("Access Subdirectories ...");
        narrow.show();
        narrow.resize(10, 10);   // its narrowest
        QApplication::processEvents();
        // The box width at the narrowest window, measured before the box is filled.
        narrowBox = control<QLabel>(narrow, "lblDirectory")->width();
    }
    deskui::frmTree tree;
    tree.setMode("Access Subdirectories ...");
    tree.resize(10, 10);
    // Measured with the label's own font, so the check matches what is drawn.
    const int pathWidth = control<QLabel>(tree, "lblDirectory")->fontMetrics().horizontalAdvance(QString::fromStdString(srv1));
    // Makes sure srv1 would be cut at the narrowest size, so the growth checked below is real.
    ASSERT_GT(pathWidth, narrowBox);   // the fixture's path is cut at the narrowest size
    tree.setTempDirectory(srv1);
    tree.show();
    tree.Activated();
    QApplication::processEvents();
    EXPECT_EQ(control<QLabel>(tree, "lblDirectory")->text().toStdString(), srv1);
    // On opening with srv1, the window widened until the box held the whole path.
    EXPECT_GE(control<QLabel>(tree, "lblDirectory")->contentsRect().width(), pathWidth);
    // A wider window the user chose stays as it is.
    tree.resize(1000, tree.height());
    tree.setTempDirectory(srv1);
    tree.Activated();
    QApplication::processEvents();
    // A new start folder does not undo a width the user set.
    EXPECT_EQ(tree.width(), 1000);
    // So does a narrower one: the window sized itself as it opened, and a
    // click moves no button from under the pointer; the tip names the path.
    tree.resize(10, tree.height());
    QApplication::processEvents();
    const int narrowed = tree.width();
    ASSERT_TRUE(tree.clickNode(srv1));
    tree.Activated();
    QApplication::processEvents();
    // After opening, a click and an Activated leave a narrowed window as it is. The tooltip
    // carries the full path instead.
    EXPECT_EQ(tree.width(), narrowed);
    EXPECT_EQ(control<QLabel>(tree, "lblDirectory")->toolTip().toStdString(), srv1);
}

// A tree sizes itself once, when it opens: a click on a folder whose path,
// title or history note is long moves no button from under the pointer, and
// each box holds what the click shows in it.
TEST_F(FrmTreeTest, TheTreeSizesItselfOnceWhenItOpens)
{
    struct Case {
        const char* caption;
        // The titles and notes grow longer from row to row, so each box is tested against a text
        // that may be wider than the opening width allows.
        const char* title;   // the description of SRV003, a folder shown closed
        const char* note;    // the history note of SRV002
    } cases[] = {
        {"Input DIRECT field data from", "Autumn", "Second epoch"},
        {"Input DIRECT field data from",
         "Autumn, after the flood: pillars re-levelled, every reflector holder replaced", "Second epoch"},
        {"System Configuration ...", "Autumn",
         "Second epoch after the flood of April: pillars C1 to C4 re-levelled, the tracker's reflector holders "
         "replaced and targets P1 to P6 marked again"},
        {"Access Subdirectories ...", "Autumn", "Second epoch measured from the north pier with both theodolites"},
    };
    for (const Case& c : cases) {
        // Adds SRV003, giving a folder that stays closed until it is clicked.
        writeChoice({"SITE1 DIRECT SRV001", "SITE1 DIRECT SRV002", "SITE1 DIRECT SRV003", "SITE1 DIST SRV001"});
        // P.STR is rewritten with this case's title for SRV003; the ANGLE type is dropped.
        spit(init / "P.STR", std::string("P        Pier\r\n\r\nSITE1    First site\r\n\r\nDIRECT   Directions\r\n"
                                         "DIST     Distances\r\n\r\nSRV001   Spring\r\nSRV002   Summer\r\n"
                                         "SRV003   ") +
                                 c.title + "\r\n");
        spit(init / "P.HIS",
             std::string("             DATA FILESYSTEM HISTORY\r\n\r\nSubdirectory                  Usage\r\n"
                         "----------------------        ---------------------------\r\n"
                         "P\\SITE1\\DIRECT\\SRV001\r\n    Created     04-14-26      First epoch\r\n"
                         "P\\SITE1\\DIRECT\\SRV002\r\n    Created     05-02-26      ") +
                 c.note + "\r\n");
        // Each case rescans, because P.STR and P.HIS changed on disk.
        scan();
        deskui::frmTree tree;
        tree.setMode(c.caption);
        // Starting at P leaves the deeper folders closed, so each click below opens new text.
        tree.setTempDirectory("D:\\KALMOR\\P\\");
        tree.show();
        tree.Activated();
        QApplication::processEvents();
        const int opened = tree.width();
        for (const char* folder :
             {"D:\\KALMOR\\P\\SITE1\\", "D:\\KALMOR\\P\\SITE1\\DIRECT\\", "D:\\KALMOR\\P\\SITE1\\DIRECT\\SRV002\\",
              "D:\\KALMOR\\P\\SITE1\\DIRECT\\SRV003\\", "D:\\KALMOR\\P\\SITE1\\DIST\\SRV001\\"}) {
            ASSERT_TRUE(tree.clickNode(folder)) << folder;
            QApplication::processEvents();
            // The width must stay the one measured at opening.
            EXPECT_EQ(tree.width(), opened) << c.caption << " at " << folder;
            for (const char* box : {"lblDirectory", "lblHistory"}) {
                const auto* l = control<QLabel>(tree, box);
                // Each box holds its whole text at that fixed width.
                EXPECT_GE(l->contentsRect().width(), l->fontMetrics().horizontalAdvance(l->text()))
                    << box << " cut at " << folder;
            }
        }
        const QAbstractItemView* view = control<QTreeWidget>(tree, "trvDirectory");
        // The tree's viewport fits the widest title in column 0.
        EXPECT_GE(view->viewport()->width(), view->sizeHintForColumn(0)) << c.caption << ": the tree cuts its titles";
    }
}

// The History box runs to the right margin; the width for a note gives a
// box that holds it.
TEST(TreeLayout, TheHistoryBoxHoldsItsNote)
{
    // Checks the default metrics and one explicit set.
    for (const desk::TreeMetrics m : {desk::TreeMetrics{}, desk::TreeMetrics{7, 5, 50, 30, 18}}) {
        const int least = 8 * m.mx + 5 * m.bw;
        // The width 1001 is odd, to catch halving errors.
        for (int W : {least, 700, 1001}) {
            const auto l = desk::LayoutTree(m, W, 0, 0, 0);
            // The box ends 2*mx before the right edge. Widths below least are laid out as least.
            EXPECT_EQ(l.history.x + l.history.w, std::max(W, least) - 2 * m.mx) << W;
            EXPECT_EQ(l.history.x, l.files.x) << W;
        }
        for (int text : {0, 1, 7, 100, 201, 333, 700, 1234}) {
            const int W = desk::TreeWidthForHistory(m, text);
            EXPECT_GE(desk::LayoutTree(m, W, 0, 0, 0).history.w, text) << text;
            // The box is 3/7 of the width beyond the margins: 7/3 of the
            // note, rounded up.
            if (W > least) {
                // Example: a 100-pixel note gives (700 + 2) / 3 = 234, which is 700/3 rounded up,
                // so W = 6*mx + 234.
                EXPECT_EQ(W, 6 * m.mx + (7 * text + 2) / 3) << text;
            }
        }
    }
}

TEST(TreeLayout, TheWidthForADirectoryGivesTheLeastWindowWhoseBoxHoldsIt)
{
    for (const desk::TreeMetrics m : {desk::TreeMetrics{}, desk::TreeMetrics{7, 5, 50, 30, 18}}) {
        const int least = 8 * m.mx + 5 * m.bw;
        for (int text : {0, 1, 7, 100, 201, 333, 700, 1234}) {
            const int W = desk::TreeWidthForDirectory(m, text);
            // The width returned must give a directory box at least as wide as the text.
            EXPECT_GE(desk::LayoutTree(m, W, 0, 0, 0).directory.w, text) << text;
            // The width is also the least that works: one pixel less cuts the text. The only
            // exception is when the least window already holds it.
            if (W > least)   // one pixel less would cut it
                EXPECT_LT(desk::LayoutTree(m, W - 1, 0, 0, 0).directory.w, text) << text;
            else
                EXPECT_EQ(W, least) << text;
        }
    }
}

} // namespace
