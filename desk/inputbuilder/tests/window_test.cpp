// The builder screen as a user drives it: from home button 4 on the sample
// installation, through the folder tree in its input mode, and back home.
#include "fieldForms.h"
#include "FormControls.h"
#include "folderTreeFixture.h"
#include "inputForms.h"
#include "reducedNetwork.h"
#include "runnerForms.h"
#include "tarnRunner.h"

#include "CutTexts.h"
#include "DataTree.h"
#include "kalmor/process.h"
#include "marlbank.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QLineEdit>
#include <QTreeWidget>

using formtest::control;


using namespace foldertest;
using desk::TreeButton;

namespace {

// Collects each row's text in row order, so a test can compare a whole list with one vector
// equality.
std::vector<std::string> texts(QListWidget* l)
{
    std::vector<std::string> out;
    for (int i = 0; i < l->count(); ++i)
        out.push_back(l->item(i)->text().toStdString());
    return out;
}

// Looks under the first top-level node for the children whose text equals type and returns their
// children's texts in order. It returns an empty vector when the tree has no top-level item or no
// such node.
std::vector<std::string> children(QTreeWidget* t, const std::string& type)
{
    std::vector<std::string> out;
    QTreeWidgetItem* root = t->topLevelItem(0);
    // The root check stops the loop at once on an empty tree, so a tree with no items gives an
    // empty result.
    for (int i = 0; root && i < root->childCount(); ++i)
        if (root->child(i)->text(0).toStdString() == type)
            for (int j = 0; j < root->child(i)->childCount(); ++j)
                out.push_back(root->child(i)->child(j)->text(0).toStdString());
    return out;
}

// Shows that the two lists on the builder come from the global tree model and the fixed coordinate
// types, and that ticking User Defined enables the user-database frame.
TEST_F(FolderTreeTest, TheScreenListsLocationsAsTheModelHoldsThem)
{
    const fs::path sample = root / "sample";
    ASSERT_TRUE(startSample(sample));
    // Entry 0 is left blank, and only entries 1 to 4 are filled, which matches the count of 4 set
    // below.
    gTreeModel.assign(5, {});
    const char* locations[] = {"", "NORTH", "NORTH", "SOUTH", "NORTH"};
    for (int i = 1; i <= 4; ++i) {
        gTreeModel[static_cast<size_t>(i)].Root = "BRIDGE";
        gTreeModel[static_cast<size_t>(i)].Location = locations[i];
    }
    gTreeModelCount = 4;
    deskui::frmInput screen;
    EXPECT_EQ(screen.windowTitle(), "TARN Input File Creation");
    // Entries 1, 2 and 4 are NORTH, and 3 is SOUTH. The expected list has BRIDGE\NORTH once for
    // entries 1 and 2, then SOUTH, then NORTH again for entry 4. So only a repeat right after the
    // same location is left out, and User Defined always comes first.
    EXPECT_EQ(texts(control<QListWidget>(screen, "lstCoordDirectorys")),
              (std::vector<std::string>{"User Defined", "BRIDGE\\NORTH", "BRIDGE\\SOUTH", "BRIDGE\\NORTH"}));
    EXPECT_EQ(texts(control<QListWidget>(screen, "lstCoordTypes")),
              (std::vector<std::string>{"3 Dimensional", "Monuments", "Benchmarks", "Ideals"}));
    // The repository's kd_input.ini: its two entries whose results a
    // shipped data type gives, each a data type.
    ASSERT_EQ(control<QComboBox>(screen, "icmbInput")->count(), 2);
    EXPECT_EQ(control<QComboBox>(screen, "icmbInput")->currentIndex(), 0);
    EXPECT_EQ(control<QComboBox>(screen, "icmbDimension")->currentText(), "3 Dimension");
    // The two children of the tree's top node match the two data types counted in the combo above.
    EXPECT_EQ(control<QTreeWidget>(screen, "trvInput")->topLevelItem(0)->childCount(), 2);
    EXPECT_TRUE(screen.form.weightsRead.ok);
    // The user-database frame stays disabled until row 0, User Defined, is ticked. After the tick,
    // Browse is enabled but Edit still is not.
    EXPECT_FALSE(control<QGroupBox>(screen, "fraUserDbaseFiles")->isEnabled());
    control<QListWidget>(screen, "lstCoordDirectorys")->item(0)->setCheckState(Qt::Checked);
    EXPECT_TRUE(control<QGroupBox>(screen, "fraUserDbaseFiles")->isEnabled());
    EXPECT_TRUE(control<QToolButton>(screen, "cmdBrowse")->isEnabled());
    EXPECT_FALSE(control<QToolButton>(screen, "cmdEdit")->isEnabled());
    // Clicking a data type's node makes it the one to import.
    QTreeWidgetItem* theodolite = control<QTreeWidget>(screen, "trvInput")->topLevelItem(0)->child(1);
    ASSERT_EQ(theodolite->text(0), "Theodolite");
    // The signal is emitted directly, as a user's click would emit it. processEvents lets any
    // queued handling run before the combo is read.
    emit control<QTreeWidget>(screen, "trvInput")->itemClicked(theodolite, 0);
    QApplication::processEvents();
    EXPECT_EQ(control<QComboBox>(screen, "icmbInput")->currentText(), "Theodolite");
    // An empty ui.shown means no message box came up during the whole test.
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(FolderTreeTest, AnImportedFolderIsShownWhole)
{
    ASSERT_TRUE(startSample(root / "sample"));
    deskui::frmInput screen;
    // A long folder path is added to the tree, and the shown screen is then given to CutTexts. The
    // test expects it to report nothing.
    screen.form.tree.addFolder("Theodolite", "D:\\KALMOR\\BRIDGE\\NORTH\\DIRECT\\SRV001\\");
    screen.refresh();
    screen.show();
    QApplication::processEvents();
    EXPECT_EQ(cuttexts::CutTexts(&screen), std::vector<std::string>{});
}

// Runs the whole import through home button 4. The builder opens, Import shows the folder tree, OK
// imports SRV001, a date message is answered, and Home returns.
TEST_F(FolderTreeTest, HomeButtonFourImportsAnSrvFolderThroughTheTree)
{
    const fs::path sample = root / "sample";
    ASSERT_TRUE(startSample(sample));
    // The sample survey reduced, then measured again.
    const fs::path srv = sample / "drive-d" / "KALMOR" / "BRIDGE" / "NORTH" / "DIRECT" / "SRV001";
    // The .RES files are dated two hours back and ST1.DIR 30 minutes after them. The DIR file is
    // therefore newer, and the Newer Dates message below is expected because of it.
    const auto base = fs::file_time_type::clock::now() - std::chrono::hours(2);
    spit(srv / "REDIR.RES", "ST1\r\nQUIT\r\n");
    spit(srv / "ZENITH.RES", "ST1\r\nQUIT\r\n");
    spit(srv / "ST1.DIR", "raw\r\n");
    fs::last_write_time(srv / "REDIR.RES", base);
    fs::last_write_time(srv / "ZENITH.RES", base);
    fs::last_write_time(srv / "ST1.DIR", base + std::chrono::minutes(30));
    const std::string folder = "D:\\KALMOR\\BRIDGE\\NORTH\\DIRECT\\SRV001\\";

    deskui::frmMain home;
    deskui::InstallFolderScreens(home);
    deskui::InstallInputScreens(home);
    home.show();
    EXPECT_TRUE(home.Activated());

    std::string treeSeen;
    std::vector<std::string> imported;
    bool hiddenDuringTree = false;
    // whenModal registers what to do when the builder runs modally. It must be set up before
    // cmdMain_Click(4), which opens the builder and does not return until the handler clicks Home.
    whenModal<deskui::frmInput>([&](deskui::frmInput* s) {
        EXPECT_FALSE(home.isVisible());
        // The status-bar panels are labels named sbrInput_1 and sbrInput_2; the arg(n + 1) calls
        // build these names.
        EXPECT_EQ(control<QLabel>(*s, QString("sbrInput_%1").arg(0 + 1))->text(), "Choose data type to import");
        EXPECT_EQ(control<QLabel>(*s, QString("sbrInput_%1").arg(1 + 1))->text(), "Kalmor");
        EXPECT_TRUE(control<QAction>(*s, "mnuKalmor")->isChecked());
        control<QComboBox>(*s, "icmbInput")->setCurrentIndex(control<QComboBox>(*s, "icmbInput")->findText("Theodolite"));
        // The tree's handler is registered before Import is clicked, because the click opens the
        // tree modally and blocks until OK is clicked.
        whenModal<deskui::frmTree>([&](deskui::frmTree* t) {
            hiddenDuringTree = !s->isVisible();
            treeSeen = t->windowTitle().toStdString() + "|" + control<QLabel>(*t, "lblDirectory")->text().toStdString();
            EXPECT_TRUE(t->button(TreeButton::OK)->isVisible());
            t->button(TreeButton::OK)->click();
        });
        ui.script = {"OK"};   // the date check's message
        control<QToolButton>(*s, "cmdImport")->click();
        EXPECT_TRUE(s->isVisible());
        imported = children(control<QTreeWidget>(*s, "trvInput"), "Theodolite");
        control<QToolButton>(*s, "cmdHome")->click();
    });
    // Everything in the handlers above runs inside this call. The captured values are checked only
    // after it returns.
    home.cmdMain_Click(4);

    // The tree's title and its directory label are joined with "|". The label shows the SRV001
    // folder that the tree starts on.
    EXPECT_EQ(treeSeen, "Input Theodolite field data from|" + folder);
    EXPECT_TRUE(hiddenDuringTree);
    EXPECT_EQ(imported, (std::vector<std::string>{folder}));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Newer Dates");
    EXPECT_EQ(ui.shown[0].text, "Some files with extension DIR are newer than the *.RES files.  May need to update "
                                "by running data reductions.");
    EXPECT_TRUE(home.isVisible());
}

TEST_F(FolderTreeTest, EscOrTheCloseButtonInTheBuildersTreeReturnsToTheBuilder)
{
    const fs::path sample = root / "sample";
    ASSERT_TRUE(startSample(sample));
    deskui::frmMain home;
    deskui::InstallFolderScreens(home);
    deskui::InstallInputScreens(home);
    home.show();
    EXPECT_TRUE(home.Activated());
    // Runs the same path twice: once closing the tree with Esc and once with close(). Each run has
    // its own trace label.
    for (const bool esc : {true, false}) {
        SCOPED_TRACE(esc ? "Esc" : "close");
        // The starting values are the opposite of what is expected, so a handler that never runs
        // fails the checks.
        bool builderBack = false, homeShown = true;
        std::vector<std::string> imported{"not seen"};
        whenModal<deskui::frmInput>([&](deskui::frmInput* s) {
            whenModal<deskui::frmTree>([&](deskui::frmTree* t) {
                if (esc) {
                    QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                    QApplication::sendEvent(t, &key);
                } else {
                    t->close();
                }
            });
            control<QToolButton>(*s, "cmdImport")->click();
            QApplication::processEvents();
            // The builder, not the home menu it was opened from, has the user again.
            builderBack = s->isVisible();
            homeShown = home.isVisible();
            imported = children(control<QTreeWidget>(*s, "trvInput"), "Theodolite");
            control<QToolButton>(*s, "cmdHome")->click();
        });
        home.cmdMain_Click(4);
        EXPECT_TRUE(builderBack);
        EXPECT_FALSE(homeShown);
        // Leaving the tree without OK imports nothing, so no Theodolite folder appears.
        EXPECT_TRUE(imported.empty());
        EXPECT_TRUE(home.isVisible());
    }
    EXPECT_TRUE(ui.shown.empty());
}

// The builder's Home button, its File > Go Home and Esc leave the same way:
// the user database list is written as the screen holds it (a tick given
// kept), and the entry whose drive is not connected now, which the screen
// does not show, stays in its place in the settings.
TEST_F(FolderTreeTest, HomeGoHomeAndEscKeepTheUserDatabasesOfADriveAway)
{
    const fs::path sample = root / "sample";
    ASSERT_TRUE(startSample(sample));
    const fs::path db = sample / "drive-d" / "KALMOR" / "COORD" / "Site points.txt";
    spit(db, "");
    const std::string away = "Q:\\Field Drive\\Pillars.BDD", here = "D:\\KALMOR\\COORD\\Site points.txt";
    deskui::frmMain home;
    deskui::InstallFolderScreens(home);
    deskui::InstallInputScreens(home);
    home.show();
    EXPECT_TRUE(home.Activated());
    for (const char* way : {"cmdHome", "mnuGoHome", "Esc"}) {
        SCOPED_TRACE(way);
        // Saved again on each pass, so each way out starts from the same two entries. The Q: entry
        // is ticked, the D: entry is not.
        desk::SaveUserDbList({{away, true}, {here, false}});
        std::vector<std::string> shown{"not seen"};
        whenModal<deskui::frmInput>([&](deskui::frmInput* s) {
            QListWidget* list = control<QListWidget>(*s, "lstUserDBFiles");
            shown = texts(list);
            // Ticking User Defined first enables the user-database frame. The database row is
            // ticked only when exactly the D: entry is listed.
            control<QListWidget>(*s, "lstCoordDirectorys")->item(0)->setCheckState(Qt::Checked);
            if (list->count() == 1)
                list->item(0)->setCheckState(Qt::Checked);
            if (std::string(way) == "cmdHome") {
                control<QToolButton>(*s, "cmdHome")->click();
            } else if (std::string(way) == "mnuGoHome") {
                control<QAction>(*s, "mnuGoHome")->trigger();
            } else {
                QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(s, &key);
            }
        });
        home.cmdMain_Click(4);
        EXPECT_EQ(shown, (std::vector<std::string>{here}));
        // Worked example: the away entry keeps slot 1 with its tick, written as " 1". The D:
        // entry, ticked on screen, is written to slot 2 as " 1". Nothing follows them.
        EXPECT_EQ(ReadINI("kd_input.ini", "User Database", "Names1"), away + " 1");
        EXPECT_EQ(ReadINI("kd_input.ini", "User Database", "Names2"), here + " 1");
        // Trimming lets a missing key and a blank value both pass.
        EXPECT_EQ(plat::trim(ReadINI("kd_input.ini", "User Database", "Names3")), "");
        EXPECT_TRUE(home.isVisible());
    }
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(FolderTreeTest, TheReductionScreensInputButtonOpensTheBuilder)
{
    const fs::path sample = root / "sample";
    ASSERT_TRUE(startSample(sample));
    deskui::frmMain home;
    deskui::InstallFolderScreens(home);
    // The field screens are installed as well here, because the reduction screen frmReduce is
    // opened in this test.
    deskui::InstallFieldScreens(home);
    deskui::InstallInputScreens(home);
    bool opened = false;
    whenModal<deskui::frmReduce>([&](deskui::frmReduce* r) {
        whenModal<deskui::frmInput>([&](deskui::frmInput* s) {
            opened = true;
            control<QToolButton>(*s, "cmdHome")->click();
        });
        control<QToolButton>(*r, "cmdInputCreator")->click();
    });
    // Opens the reduction screen directly on SRV001. The nested handlers press its input button
    // and then Home in the builder.
    deskui::ShowReduce(&home, "D:\\KALMOR\\BRIDGE\\NORTH\\DIRECT\\SRV001\\", home.back());
    EXPECT_TRUE(opened);
    EXPECT_TRUE(home.isVisible());
}


// Goes from reduced results to an adjustment. It imports SRV001, names the project, ticks
// BRIDGE\NORTH and 3 Dimensional, creates NET.INP in ADJUST\SRV001, and runs it from the run
// screen.
TEST_F(FolderTreeTest, TheMainRoadFromAReducedSurveyToARun)
{
    // A short root: the adjustment refuses paths of 128 characters or more.
    testsupport::ScratchDir scratch("kb");
    const fs::path sample = scratch / "s";
    ASSERT_TRUE(startSample(sample));
    // The working directory is moved to drive-c while this object lives.
    testsupport::WorkingDir here(sample / "drive-c");   // the adjustment's fixed-name reports
    // Points the runner at the sorel library in the distribution directory, with the platform's
    // library file name.
    desk::DriverLibrary() = std::string(KALMOR_DIST_DIR "/") + plat::libraryFileName("sorel");

    // The survey as the direction reduction leaves it (names padded to 14
    // columns, five decimals).
    const fs::path north = sample / "drive-d" / "KALMOR" / "BRIDGE" / "NORTH";
    const nettest::ResultFiles res = nettest::reducedNetwork();
    spit(north / "DIRECT" / "SRV001" / "REDIR.RES", res.redir);
    spit(north / "DIRECT" / "SRV001" / "ZENITH.RES", res.zenith);
    // The location's point database (shipped empty with the sample) knows
    // the targets, 2 cm off.
    const std::string db = (sample / "drive-d" / "KALMOR" / "COORD" / "NORTH").string() + "/";
    ASSERT_TRUE(fs::exists(fs::path(db) / "3DIM.DAT"));
    for (const nettest::TruePoint& t : nettest::kTargets)
        marlbank::Databases().Update(db, marlbank::dbDim3, t.name, "1/12/26", t.x + 0.02, t.y - 0.02, t.z + 0.02);
    // The ADJUST\SRV001 folder is created ahead of time. The location tree is expected to offer
    // it, and it is checked below as adjust.
    fs::create_directories(north / "ADJUST" / "SRV001");

    deskui::frmMain home;
    deskui::InstallFolderScreens(home);
    deskui::InstallInputScreens(home);
    home.show();
    EXPECT_TRUE(home.Activated());

    std::string location, input, startReturn, goReturn;
    std::vector<std::string> created;
    whenModal<deskui::frmInput>([&](deskui::frmInput* s) {
        control<QComboBox>(*s, "icmbInput")->setCurrentIndex(control<QComboBox>(*s, "icmbInput")->findText("Theodolite"));
        whenModal<deskui::frmTree>([&](deskui::frmTree* t) { t->button(TreeButton::OK)->click(); });
        ui.script = {"OK"};   // the date check: the survey holds results only
        control<QToolButton>(*s, "cmdImport")->click();
        control<QLineEdit>(*s, "txtProject")->setText("Bridge North");
        control<QLineEdit>(*s, "txtTask")->setText("Epoch 1");
        // One loop over both lists ticks the BRIDGE\NORTH location and the 3 Dimensional type,
        // whichever list holds them.
        for (QListWidget* l : {control<QListWidget>(*s, "lstCoordDirectorys"), control<QListWidget>(*s, "lstCoordTypes")})
            for (int i = 0; i < l->count(); ++i)
                if (l->item(i)->text() == "BRIDGE\\NORTH" || l->item(i)->text() == "3 Dimensional")
                    l->item(i)->setCheckState(Qt::Checked);
        whenModal<deskui::frmTree>([&](deskui::frmTree* t) {
            location = t->windowTitle().toStdString() + "|" + control<QLabel>(*t, "lblDirectory")->text().toStdString();
            t->button(TreeButton::OK)->click();
        });
        // The log is cleared so that only Create's messages are collected. "net" answers the
        // file-name prompt, which gives the NET.* files, and "OK" answers the completion message.
        ui.shown.clear();
        ui.script = {"net", "OK"};
        control<QToolButton>(*s, "cmdCreate")->click();
        for (const auto& shown : ui.shown)
            created.push_back(shown.title + "|" + shown.text);
        EXPECT_TRUE(control<QToolButton>(*s, "cmdEdit")->isEnabled());
        whenModal<deskui::frmTarn>([&](deskui::frmTarn* r) {
            input = control<QLineEdit>(*r, "txtInput")->text().toStdString();
            ui.shown.clear();
            // Up to 60 scripted OKs answer the messages the run may show.
            ui.script.assign(60, "OK");
            control<QToolButton>(*r, "cmdTarn")->click();
            startReturn = control<QLabel>(*r, "lblStartReturn")->text().toStdString();
            goReturn = control<QLabel>(*r, "lblGoReturn")->text().toStdString();
            control<QToolButton>(*r, "cmdHome")->click();
        });
        // This click opens the run screen modally. The frmTarn handler above runs the adjustment
        // there and then goes home.
        control<QToolButton>(*s, "cmdTarn")->click();
    });
    home.cmdMain_Click(4);

    const std::string adjust = "D:\\KALMOR\\BRIDGE\\NORTH\\ADJUST\\SRV001\\";
    EXPECT_EQ(location, "TARN input file location|" + adjust);
    EXPECT_EQ(created, (std::vector<std::string>{"Enter Input File Name|Enter TARN input file name",
                                                 "Input File Creation|Input file completed"}));
    for (const char* f : {"NET.INP", "NET.ORG", "NET.VER", "NET.SUM"})
        EXPECT_TRUE(fs::exists(north / "ADJUST" / "SRV001" / f)) << f;
    const std::string inp = slurp(north / "ADJUST" / "SRV001" / "NET.INP");
    // The target's coordinate line must appear in NET.INP. The file's text is printed if it is
    // missing.
    EXPECT_NE(inp.find("T1           1010.14300     1020.43600      102.52000\r\n"), std::string::npos) << inp;
    // What was typed before the location was ticked is what the input holds.
    EXPECT_NE(inp.find("  PROJECT = Bridge North\r\n     TASK = Epoch 1\r\n"), std::string::npos) << inp;
    EXPECT_EQ(input, adjust + "NET.INP");
    EXPECT_EQ(startReturn, "0");
    EXPECT_EQ(goReturn, "0");
    // Exactly one message box reports the run's success.
    EXPECT_EQ(ui.count("msgbox", "Tarn completed successfully!"), 1u);
    EXPECT_TRUE(home.isVisible());
}

} // namespace
