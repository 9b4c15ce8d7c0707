// The calibration folder tree and its calibration-choice dialog, offscreen
// with scripted answers, on fixture calibration lists and path files.
#include "folderTreeFixture.h"
#include "FormControls.h"

#include "calibForms.h"

#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QTreeWidget>

using formtest::control;

using namespace foldertest;

namespace {

// The calibration list fixture: the heading line, then a blank line before each group. The first
// group holds the types LROD and THEO, and the second holds the epochs CAL1 and CAL2. The tree
// takes its node texts from these two groups.
const char* const kStr = "CALIB    Instruments\r\n\r\nLROD     Levelling rods\r\nTHEO     Theodolites\r\n\r\n"
                         "CAL1     Spring\r\nCAL2     Autumn\r\n";

// Builds one path-file line. The type starts at index 19, after " *       CALIB     " (19
// characters), and the line is padded to 29 characters so the epoch always begins at index 29. For
// example, "THEO" ends at 23, so six spaces follow it before "CAL1".
std::string pthLine(const std::string& type, const std::string& epoch)
{
    std::string l = " *       CALIB     " + type;
    l.resize(29, ' ');
    return l + epoch + "\r\n";
}

// Each test writes its own CALIB.STR and CALIB.PTH into the fixture's init folder. The calibration
// folders go under data/CALIB, which the screens see as C.
class CalibTest : public FolderTreeTest {
protected:
    fs::path calib;
    void SetUp() override
    {
        FolderTreeTest::SetUp();
        // A fatal failure here skips the test body, so no test runs on globals that failed to
        // load.
        ASSERT_TRUE(desk::InitializeGolbals());
        calib = data / "CALIB";
    }
    // CALIB.STR as above and CALIB.PTH of "TYPE EPOCH" pairs, their folders made.
    void writeCalib(const std::vector<std::pair<std::string, std::string>>& pairs, const char* str = kStr)
    {
        spit(init / "CALIB.STR", str);
        std::string pth;
        for (const auto& [t, e] : pairs) {
            pth += pthLine(t, e);
            // The folders are made as well as listed, so clicking a node has a real folder to
            // list.
            fs::create_directories(calib / t / e);
        }
        spit(init / "CALIB.PTH", pth);
    }
    // The nodes as "key|text|parent key" in the order added.
    static std::vector<std::string> nodes(const desk::TreeNodes& t)
    {
        std::vector<std::string> out;
        for (int i = 1; i <= t.count(); ++i)
            out.push_back(t[i].key + "|" + t[i].text + "|" + (t[i].parent ? t[t[i].parent].key : ""));
        return out;
    }
    static std::vector<std::string> items(QListWidget* l)
    {
        std::vector<std::string> out;
        for (int i = 0; i < l->count(); ++i)
            out.push_back(l->item(i)->text().toStdString());
        return out;
    }
    static void click(QListWidget* l, const std::string& text)
    {
        const auto found = l->findItems(QString::fromStdString(text), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text;
        // Emits itemClicked directly, as a user's click would. The ASSERT above stops the helper
        // when the text is missing or appears twice.
        emit l->itemClicked(found[0]);
    }
    void add(deskui::frmCalibTree& tree, std::function<void(deskui::frmAddCalib*)> act)
    {
        // The action must be registered before the click, because cmdAdd shows the dialog modally
        // and click() returns only after it closes.
        whenModal<deskui::frmAddCalib>(act);
        control<QToolButton>(tree, "cmdAdd")->click();
    }
};

// The top node's key, gCalibPath: a drive-form path ending in a backslash.
const std::string C = "D:\\KALMOR\\CALIB\\";

TEST_F(CalibTest, TreeOfTypesAndEpochsFromThePathFile)
{
    // Written out of order: the reader sorts, so LROD comes first.
    writeCalib({{"THEO", "CAL2"}, {"LROD", "CAL1"}, {"THEO", "CAL1"}});
    deskui::frmCalibTree tree;
    EXPECT_EQ(tree.windowTitle(), "KALMOR Calibration Directory Tree");
    // Each record adds its type node and then its epoch node. Both THEO records share one THEO
    // node, because addNode returns the node a key already has.
    EXPECT_EQ(nodes(tree.form.tree),
              (std::vector<std::string>{C + "|Calibration Drive|", C + "LROD\\|Levelling rods|" + C,
                                        C + "LROD\\CAL1\\|Spring|" + C + "LROD\\",
                                        C + "THEO\\|Theodolites|" + C, C + "THEO\\CAL1\\|Spring|" + C + "THEO\\",
                                        C + "THEO\\CAL2\\|Autumn|" + C + "THEO\\"}));
    ASSERT_EQ(control<QTreeWidget>(tree, "trvDirectory")->topLevelItemCount(), 1);
    QTreeWidgetItem* top = control<QTreeWidget>(tree, "trvDirectory")->topLevelItem(0);
    EXPECT_TRUE(top->isExpanded());
    ASSERT_EQ(top->childCount(), 2);
    // child(1) is THEO, holding CAL1 and CAL2. Load expands only the top node.
    EXPECT_EQ(top->child(1)->childCount(), 2);
    EXPECT_FALSE(top->child(1)->isExpanded());

    // A click lists the folder's files; an empty folder empties the list.
    spit(calib / "THEO" / "CAL1" / "t100.cal", "x");
    ASSERT_TRUE(tree.clickNode(C + "THEO\\CAL1\\"));
    // The file written as t100.cal is listed in upper case.
    EXPECT_EQ(items(control<QListWidget>(tree, "lsvFiles")), std::vector<std::string>{"T100.CAL"});
    ASSERT_TRUE(tree.clickFile("T100.CAL"));
    EXPECT_EQ(control<QLabel>(tree, "lblFile")->text(), "T100.CAL");
    ASSERT_TRUE(tree.clickNode(C + "THEO\\CAL2\\"));
    // NodeClick clears the file list and lblFile before listing, so the empty CAL2 folder leaves
    // neither from the previous click.
    EXPECT_EQ(control<QListWidget>(tree, "lsvFiles")->count(), 0);
    EXPECT_EQ(control<QLabel>(tree, "lblFile")->text(), "");
    EXPECT_EQ(control<QLabel>(tree, "lblDirectory")->text().toStdString(), C + "THEO\\CAL2\\");
    // Building and clicking the tree shows no message box.
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(CalibTest, EdgeCasesOfThePathFile)
{
    // A code missing from the list: the node has an empty text.
    writeCalib({{"EDM", "CAL1"}, {"THEO", "CAL9"}});
    {
        deskui::frmCalibTree tree;
        // EDM is not a type in the list, and CAL9 is not an epoch. Their nodes still exist, keyed
        // by code, with empty text.
        EXPECT_EQ(nodes(tree.form.tree),
                  (std::vector<std::string>{C + "|Calibration Drive|", C + "EDM\\||" + C,
                                            C + "EDM\\CAL1\\|Spring|" + C + "EDM\\", C + "THEO\\|Theodolites|" + C,
                                            C + "THEO\\CAL9\\||" + C + "THEO\\"}));
    }
    // A pair listed twice uses its node again.
    writeCalib({{"THEO", "CAL1"}, {"THEO", "CAL1"}});
    {
        deskui::frmCalibTree tree;
        // Three nodes: the top, THEO and one THEO\CAL1, because the second record reuses the first
        // record's nodes.
        EXPECT_EQ(tree.form.tree.count(), 3);
        EXPECT_TRUE(ui.shown.empty());
    }
    // An empty path file is reported, and the top node stands alone; so
    // without any path file, with nothing reported.
    spit(init / "CALIB.PTH", "");
    // The scripted answer is for the message the empty path file raises. Loading then still builds
    // the top node.
    ui.script = {"Cancel"};
    {
        deskui::frmCalibTree tree;
        EXPECT_EQ(nodes(tree.form.tree), std::vector<std::string>{C + "|Calibration Drive|"});
        spit(calib / "README.TXT", "");
        // README.TXT is written after the tree was built, so the listing is read from disk at
        // click time.
        ASSERT_TRUE(tree.clickNode(C));
        EXPECT_EQ(items(control<QListWidget>(tree, "lsvFiles")), std::vector<std::string>{"README.TXT"});
    }
    // Exactly one message across that whole block.
    EXPECT_EQ(ui.shown.size(), 1u);
    fs::remove(init / "CALIB.PTH");
    {
        deskui::frmCalibTree tree;
        EXPECT_EQ(tree.form.tree.count(), 1);
    }
    // A missing path file adds no message to the count.
    EXPECT_EQ(ui.shown.size(), 1u);
}

TEST_F(CalibTest, DialogListsAndPreselection)
{
    writeCalib({{"THEO", "CAL1"}});
    deskui::frmCalibTree tree;
    // No node clicked: nothing preselected; THEO offers CAL2, LROD both.
    add(tree, [&](deskui::frmAddCalib* d) {
        EXPECT_EQ(d->windowTitle(), "Select Calibration to Add");
        // The tree screen is hidden while its dialog is shown.
        EXPECT_FALSE(tree.isVisible());
        // The type list is group 1's codes, in the list's order.
        EXPECT_EQ(items(control<QListWidget>(*d, "lstType")), (std::vector<std::string>{"LROD", "THEO"}));
        EXPECT_EQ(control<QLabel>(*d, "lblType")->text(), "");
        EXPECT_EQ(control<QListWidget>(*d, "lstEpoch")->count(), 0);
        click(control<QListWidget>(*d, "lstType"), "THEO");
        // CAL1 is left out because CALIB.PTH already records THEO CAL1.
        EXPECT_EQ(items(control<QListWidget>(*d, "lstEpoch")), std::vector<std::string>{"CAL2"});
        click(control<QListWidget>(*d, "lstEpoch"), "CAL2");
        click(control<QListWidget>(*d, "lstType"), "LROD");
        // ClickType clears lblEpoch, so the CAL2 chosen under THEO does not carry over to LROD.
        EXPECT_EQ(items(control<QListWidget>(*d, "lstEpoch")), (std::vector<std::string>{"CAL1", "CAL2"}));
        EXPECT_EQ(control<QLabel>(*d, "lblEpoch")->text(), "");
        // OK without an epoch: the message, and the dialog stays.
        ui.script = {"OK"};
        // The scripted OK answers the Missing Information message. AddCalib::OK returns false, so
        // the dialog stays open.
        control<QToolButton>(*d, "cmdOK")->click();
        EXPECT_TRUE(d->isVisible());
        control<QToolButton>(*d, "cmdCancel")->click();
    });
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Missing Information");
    EXPECT_EQ(ui.shown[0].text, "All entries must be full to add direcotory.");
    EXPECT_TRUE(tree.isVisible());
    // From a THEO epoch node: THEO preselected with its free epochs only
    // (LROD has no CAL1 folder, and CAL1 stays out only under THEO).
    ASSERT_TRUE(tree.clickNode(C + "THEO\\CAL1\\"));
    add(tree, [&](deskui::frmAddCalib* d) {
        EXPECT_EQ(control<QLabel>(*d, "lblType")->text(), "THEO");
        EXPECT_EQ(items(control<QListWidget>(*d, "lstEpoch")), std::vector<std::string>{"CAL2"});
        d->reject();   // the close box: Cancel
    });
    EXPECT_EQ(tree.form.lblType, "");
    // Cancel leaves the path file exactly as written.
    EXPECT_EQ(slurp(init / "CALIB.PTH"), pthLine("THEO", "CAL1"));
}

TEST_F(CalibTest, AddEpochAndTypeMakeLineNodesAndFolders)
{
    writeCalib({{"THEO", "CAL1"}});
    deskui::frmCalibTree tree;
    // A new epoch under an existing type.
    add(tree, [&](deskui::frmAddCalib* d) {
        click(control<QListWidget>(*d, "lstType"), "THEO");
        click(control<QListWidget>(*d, "lstEpoch"), "CAL2");
        control<QToolButton>(*d, "cmdOK")->click();
    });
    // UpdateCalibPthFileAdd appends the new pair after the existing line.
    EXPECT_EQ(slurp(init / "CALIB.PTH"), pthLine("THEO", "CAL1") + pthLine("THEO", "CAL2"));
    EXPECT_TRUE(fs::is_directory(calib / "THEO" / "CAL2"));
    EXPECT_EQ(nodes(tree.form.tree).back(), C + "THEO\\CAL2\\|Autumn|" + C + "THEO\\");
    // Four nodes: the top, THEO, THEO\CAL1 and the new THEO\CAL2.
    EXPECT_EQ(tree.form.tree.count(), 4);
    // A new type: its folder, both nodes; a type folder already on disk is used.
    fs::create_directories(calib / "LROD");
    // makeDirIfMissing accepts the existing LROD folder, and folderExists confirms it, so the add
    // goes on to make LROD\CAL1.
    add(tree, [&](deskui::frmAddCalib* d) {
        click(control<QListWidget>(*d, "lstType"), "LROD");
        click(control<QListWidget>(*d, "lstEpoch"), "CAL1");
        control<QToolButton>(*d, "cmdOK")->click();
    });
    EXPECT_EQ(slurp(init / "CALIB.PTH"),
              pthLine("THEO", "CAL1") + pthLine("THEO", "CAL2") + pthLine("LROD", "CAL1"));
    EXPECT_TRUE(fs::is_directory(calib / "LROD" / "CAL1"));
    const auto n = nodes(tree.form.tree);
    // Add appends nodes, so the new type and its epoch come last rather than in sorted order.
    EXPECT_EQ(std::vector<std::string>(n.end() - 2, n.end()),
              (std::vector<std::string>{C + "LROD\\|Levelling rods|" + C, C + "LROD\\CAL1\\|Spring|" + C + "LROD\\"}));
    EXPECT_TRUE(ui.shown.empty());
    // The dialog reads the new lines: THEO has no free epoch left.
    add(tree, [&](deskui::frmAddCalib* d) {
        click(control<QListWidget>(*d, "lstType"), "THEO");
        // Each opening of the dialog runs SetDirectory, which reads the lists again and so sees
        // the lines just added.
        EXPECT_EQ(control<QListWidget>(*d, "lstEpoch")->count(), 0);
        control<QToolButton>(*d, "cmdCancel")->click();
    });
    // Cancel adds nothing, so the count stays at the six nodes already there.
    EXPECT_EQ(tree.form.tree.count(), 6);
}

TEST_F(CalibTest, FolderThatCannotBeMadeAddsNothing)
{
    writeCalib({{"THEO", "CAL1"}});
    // A file named LROD makes the type folder impossible to create.
    spit(calib / "LROD", "a file where the type folder would go");
    deskui::frmCalibTree tree;
    // Answers the error that Step reports when the folder cannot be made.
    ui.script = {"OK"};
    add(tree, [&](deskui::frmAddCalib* d) {
        click(control<QListWidget>(*d, "lstType"), "LROD");
        click(control<QListWidget>(*d, "lstEpoch"), "CAL2");
        control<QToolButton>(*d, "cmdOK")->click();
    });
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Program Error");
    EXPECT_EQ(slurp(init / "CALIB.PTH"), pthLine("THEO", "CAL1"));
    // Add returns before the path file and the nodes are touched, and it never tries the epoch
    // folder.
    EXPECT_EQ(tree.form.tree.count(), 3);
    EXPECT_FALSE(fs::exists(calib / "LROD" / "CAL2"));
}

TEST_F(CalibTest, PathFileThatCannotBeWrittenAddsNoNode)
{
    spit(init / "CALIB.STR", kStr);
    // A folder in place of CALIB.PTH: the reader finds no records, and the write fails.
    fs::create_directories(init / "CALIB.PTH");   // a folder where the path file would go
    deskui::frmCalibTree tree;
    ui.script = {"OK"};
    add(tree, [&](deskui::frmAddCalib* d) {
        click(control<QListWidget>(*d, "lstType"), "THEO");
        click(control<QListWidget>(*d, "lstEpoch"), "CAL1");
        control<QToolButton>(*d, "cmdOK")->click();
    });
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Program Error");
    // A failed write returns before any record or node is added, so only the top node remains.
    EXPECT_EQ(tree.form.tree.count(), 1);
    EXPECT_EQ(tree.form.lists.count, 0);
}

TEST_F(CalibTest, DeleteAnnouncesAndHomeGoesHome)
{
    writeCalib({});
    // handedBack() gives the screen an object whose log records what the screen hands back to its
    // caller.
    deskui::frmCalibTree tree(nullptr, handedBack());
    tree.show();
    std::string text;
    whenModal<deskui::frmConstruct>([&](deskui::frmConstruct* c) {
        text = c->windowTitle().toStdString() + ": " + control<QLabel>(*c, "lblCaption")->text().toStdString();
        // Closes the construct dialog so that click() can return.
        c->done(0);
    });
    control<QToolButton>(tree, "cmdDelete")->click();
    EXPECT_EQ(text, "Remove Folder Button: Option Under Construction: In the future this option will allow the "
                    "deletion of the selected folder.");
    // Delete only shows the notice; it hands nothing back.
    EXPECT_TRUE(handed.log.empty());
    tree.close();   // the close box acts as Home
    EXPECT_EQ(handed.log, std::vector<std::string>{"home"});
    EXPECT_FALSE(tree.isVisible());
}

} // namespace
