// The point-database screens as a user reaches them: home button 7, the
// database menu, the update screen storing an update file in a location's
// database, the retrieval screen listing it, back to the menu and home; and
// the whole road from an adjustment of the sample network.
#include "windowFixture.h"
#include "FormControls.h"
#include "folderTreeFixture.h"

#include "DataTree.h"
#include "dbForms.h"
#include "deskGlobals.h"
#include "marlbank.h"
#include "runnerForms.h"
#include "kalmor/locales.h"
#include "kalmor/qtplat.h"
#include "kalmor/testsupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>

#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <unistd.h>

using namespace runnertest;
using foldertest::whenModal;
using plat::fromQ;

namespace {

class DbWindowTest : public RunnerTest {
protected:
    std::string savedCoord;
    std::vector<PthRec> savedModel;
    int savedCount = 0;

    void SetUp() override
    {
        RunnerTest::SetUp();
        installIni();
        savedCoord = gCoordPath;
        savedModel = gTreeModel;
        savedCount = gTreeModelCount;
        gCoordPath = "D:\\COORD\\";
        gTreeModel.assign(3, {});
        gTreeModel[1].Root = "P";
        gTreeModel[1].Location = "BRIDGE";
        gTreeModel[2].Root = "P";
        gTreeModel[2].Location = "TUNNEL";
        gTreeModelCount = 2;
        fs::create_directories(driveD / "COORD" / "BRIDGE");
        WriteCoordNew("D:\\COORD\\BRIDGE\\", "BRIDGE");
    }
    // The home screen with this test's folder model standing for its first
    // activation's scan: a scan run later (the window manager activates the
    // window when it likes) would replace the model under the open screens.
    void showHome(deskui::frmMain& home)
    {
        home.menu.state.treeScanned = true;
        deskui::InstallDatabaseScreens(home);
        home.show();
    }
    void TearDown() override
    {
        gCoordPath = savedCoord;
        gTreeModel = savedModel;
        gTreeModelCount = savedCount;
        RunnerTest::TearDown();
    }
};

TEST_F(DbWindowTest, HomeButtonSevenLeadsToAnUpdateOfTheChosenLocation)
{
    spit(adjust / "NET.DBS", "12-31-99  BRIDGE    NET1\r\n"
                             "T1        0.0         0.0         0.0         1010.12300  1020.45600   102.50000  "
                             "45.5 0.00250 0.00150 0.00300\r\n");
    deskui::frmMain home;
    showHome(home);
    std::string menuTitle, updateTitle, directory, file;
    int nodes = 0;
    bool homeHidden = false;
    whenModal<deskui::frmDbOption>([&](deskui::frmDbOption* m) {
        menuTitle = fromQ(m->windowTitle());
        homeHidden = !home.isVisible();
        formtest::control<QToolButton>(*m, "cmdUpdate")->click();
    });
    whenModal<deskui::frmDbUpdate>([&](deskui::frmDbUpdate* u) {
        updateTitle = fromQ(u->windowTitle());
        for (QTreeWidgetItemIterator it(formtest::control<QTreeWidget>(*u, "trvDirectory")); *it; ++it)
            ++nodes;
        emit formtest::control<QTreeWidget>(*u, "trvDirectory")->itemClicked(nullptr, 0);   // chooses nothing
        QTreeWidgetItem* bridge = u->node("DATABASE\\P\\BRIDGE\\");
        ASSERT_NE(bridge, nullptr);
        emit formtest::control<QTreeWidget>(*u, "trvDirectory")->itemClicked(bridge, 0);
        directory = fromQ(formtest::control<QLabel>(*u, "lblDirectory")->text());
        formtest::control<QRadioButton>(*u, "opt3dim")->click();
        ui.script = {"D:\\SURV\\ADJUST\\NET.DBS"};
        formtest::control<QToolButton>(*u, "cmdBrowse")->click();
        file = fromQ(formtest::control<QLineEdit>(*u, "lblUpDateFile")->text());
        ui.script = {"OK"};
        formtest::control<QToolButton>(*u, "cmdUpdate")->click();
        whenModal<deskui::frmDbOption>([](deskui::frmDbOption* m) { formtest::control<QToolButton>(*m, "cmdHome")->click(); });
        formtest::control<QToolButton>(*u, "cmdGoBack")->click();
    });
    home.cmdMain_Click(7);
    EXPECT_TRUE(homeHidden);
    EXPECT_EQ(menuTitle, "Coordinate Database Options");
    EXPECT_EQ(updateTitle, "Database Coordinate Update");
    EXPECT_EQ(nodes, 4);   // the root, the choice, two locations
    EXPECT_EQ(directory, "DATABASE\\P\\BRIDGE\\");
    EXPECT_EQ(file, "D:\\SURV\\ADJUST\\NET.DBS");
    EXPECT_EQ(boxes(), std::vector<std::string>{"Update Complete|Update complete"});
    EXPECT_TRUE(home.isVisible());
    const auto t1 = marlbank::Databases().Find((driveD / "COORD" / "BRIDGE").string() + "/", marlbank::dbDim3, "T1");
    ASSERT_TRUE(t1);
    EXPECT_DOUBLE_EQ(t1->ZCoord, 1010.123);
    EXPECT_DOUBLE_EQ(t1->Elevation, 102.5);
    EXPECT_TRUE(fs::exists(driveD / "COORD" / "BRIDGE" / "Backup 3DIM.DAT"));
}

// The retrieval screen as the user meets it: the options as loaded, a
// listing, the reset by an option, and Go Back to the menu.
// The update file typed or pasted into its field, as a user who knows the
// name does, with the program's watch on typed letters in force: the field
// names a file of the file system, so a folder of French, Hebrew and
// Georgian letters is taken as the file system spells it, and the file is
// found there.
TEST_F(DbWindowTest, AnUpdateFileTypedOrPastedIntoItsFieldIsTheOneStored)
{
    plat::QtUi letters;   // refuses, where they are typed, the letters survey files cannot hold
    const std::string dbs = "12-31-99  BRIDGE    NET1\r\n"
                            "T7        0.0         0.0         0.0         1011.00000  1021.00000   103.00000  "
                            "45.5 0.00250 0.00150 0.00300\r\n";
    spit(adjust / "NET.DBS", dbs);
    spit(driveD / "KALMOR" / "DOWNLOAD" / "Écluse amont סכר ჭ époque 1" / "NET.DBS", dbs);
    struct Case {
        const char* path;   // UTF-8
        bool pasted;
    } cases[] = {
        {"D:\\SURV\\ADJUST\\NET.DBS", false},
        {"D:\\KALMOR\\DOWNLOAD\\Écluse amont סכר ჭ époque 1\\NET.DBS", false},
        {"D:\\KALMOR\\DOWNLOAD\\Écluse amont סכר ჭ époque 1\\NET.DBS", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.pasted ? ", pasted" : ", typed"));
        fs::remove_all(driveD / "COORD" / "BRIDGE");
        fs::create_directories(driveD / "COORD" / "BRIDGE");
        WriteCoordNew("D:\\COORD\\BRIDGE\\", "BRIDGE");
        deskui::frmDbUpdate u(nullptr);
        u.show();
        QTreeWidgetItem* bridge = u.node("DATABASE\\P\\BRIDGE\\");
        ASSERT_NE(bridge, nullptr);
        emit formtest::control<QTreeWidget>(u, "trvDirectory")->itemClicked(bridge, 0);
        formtest::control<QRadioButton>(u, "opt3dim")->click();
        auto* field = formtest::control<QLineEdit>(u, "lblUpDateFile");
        ASSERT_TRUE(field->isEnabled() && !field->isReadOnly());
        field->setFocus();
        // A box refusing letters is read and answered.
        std::string refused;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                refused += box->windowTitle().toStdString() + ": " + box->text().toStdString();
                box->button(QMessageBox::Ok)->click();
            }
        });
        answer.start(5);
        const QString path = QString::fromUtf8(c.path);
        if (c.pasted) {
            QGuiApplication::clipboard()->setText(path);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
            QApplication::sendEvent(field, &press);
        } else {
            for (const QChar ch : path) {
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
                QApplication::sendEvent(field, &press);
            }
        }
        for (int i = 0; i < 20; ++i) {
            QApplication::processEvents();
            ::usleep(2000);
        }
        answer.stop();
        EXPECT_EQ(field->text().toStdString(), c.path);
        EXPECT_EQ(refused, "");
        ui.shown.clear();
        ui.script = {"OK"};
        formtest::control<QToolButton>(u, "cmdUpdate")->click();
        EXPECT_EQ(boxes(), std::vector<std::string>{"Update Complete|Update complete"});
        const auto t7 =
            marlbank::Databases().Find((driveD / "COORD" / "BRIDGE").string() + "/", marlbank::dbDim3, "T7");
        ASSERT_TRUE(t7);
        EXPECT_DOUBLE_EQ(t7->Elevation, 103.0);
    }
}

// The arrow keys move the tree's highlight; the highlighted location is the
// one the screen names and works on, in the update and in the retrieval.
TEST_F(DbWindowTest, TheKeyboardsHighlightInTheTreesIsTheChosenLocation)
{
    spit(adjust / "NET.DBS", "12-31-99  BRIDGE    NET1\r\n"
                             "T4        0.0         0.0         0.0         1012.00000  1022.00000   104.00000  "
                             "45.5 0.00250 0.00150 0.00300\r\n");
    deskui::frmDbUpdate u(nullptr);
    deskui::frmDbRetrieve r(nullptr);
    for (QDialog* screen : {static_cast<QDialog*>(&u), static_cast<QDialog*>(&r)}) {
        SCOPED_TRACE(fromQ(screen->windowTitle()));
        screen->show();
        auto* tree = formtest::control<QTreeWidget>(*screen, "trvDirectory");
        tree->setFocus();
        std::vector<std::string> named, highlighted;
        for (int key : {Qt::Key_Home, Qt::Key_Down, Qt::Key_Right, Qt::Key_Down}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(tree, &press);
            ASSERT_NE(tree->currentItem(), nullptr);
            highlighted.push_back(fromQ(tree->currentItem()->data(0, Qt::UserRole).toString()));
            named.push_back(fromQ(formtest::control<QLabel>(*screen, "lblDirectory")->text()));
        }
        EXPECT_EQ(highlighted,
                  (std::vector<std::string>{"DATABASE\\", "DATABASE\\P\\", "DATABASE\\P\\", "DATABASE\\P\\BRIDGE\\"}));
        EXPECT_EQ(named, highlighted);
    }
    // The update stores into the highlighted location.
    formtest::control<QRadioButton>(u, "opt3dim")->click();
    ui.script = {"D:\\SURV\\ADJUST\\NET.DBS"};
    formtest::control<QToolButton>(u, "cmdBrowse")->click();
    ui.script = {"OK"};
    formtest::control<QToolButton>(u, "cmdUpdate")->click();
    EXPECT_EQ(boxes(), std::vector<std::string>{"Update Complete|Update complete"});
    const auto t4 = marlbank::Databases().Find((driveD / "COORD" / "BRIDGE").string() + "/", marlbank::dbDim3, "T4");
    ASSERT_TRUE(t4);
    EXPECT_DOUBLE_EQ(t4->Elevation, 104.0);
}

TEST_F(DbWindowTest, RetrievalScreenShowsItsListingUntilAnOptionChanges)
{
    marlbank::Databases().Update((driveD / "COORD" / "BRIDGE").string() + "/", marlbank::dbDim3, "T1", "123199",
                                 1010.123, 1020.456, 102.5);
    deskui::frmMain home;
    showHome(home);
    std::string title, status, path;
    bool loadedRight = false, shownAfter = false, hiddenAfterReset = false, printerOff = false;
    whenModal<deskui::frmDbOption>([&](deskui::frmDbOption* m) { formtest::control<QToolButton>(*m, "cmdRetrieve")->click(); });
    whenModal<deskui::frmDbRetrieve>([&](deskui::frmDbRetrieve* r) {
        title = fromQ(r->windowTitle());
        loadedRight = formtest::control<QRadioButton>(*r, "optMeters")->isChecked() && formtest::control<QRadioButton>(*r, "optCurrent")->isChecked() && !formtest::control<QRadioButton>(*r, "opt3dim")->isChecked() &&
                      !formtest::control<QGroupBox>(*r, "fraOutput")->isEnabled() && formtest::control<QLabel>(*r, "lblOutputFile")->isHidden() && !formtest::control<QRadioButton>(*r, "optTransport")->isEnabled() &&
                      !formtest::control<QRadioButton>(*r, "optMagnets")->isEnabled() && fromQ(formtest::control<QLabel>(*r, "lblDirectory")->text()) == "DATABASE\\";
        printerOff = !formtest::control<QAction>(*r, "mnuPrinter")->isEnabled();
        // A node that is no longer there chooses nothing.
        emit formtest::control<QTreeWidget>(*r, "trvDirectory")->itemClicked(nullptr, 0);
        loadedRight = loadedRight && fromQ(formtest::control<QLabel>(*r, "lblDirectory")->text()) == "DATABASE\\";
        QTreeWidgetItem* bridge = r->node("DATABASE\\P\\BRIDGE\\");
        ASSERT_NE(bridge, nullptr);
        emit formtest::control<QTreeWidget>(*r, "trvDirectory")->itemClicked(bridge, 0);
        formtest::control<QRadioButton>(*r, "opt3dim")->click();
        ui.script = {"OK"};   // no row for the location
        formtest::control<QToolButton>(*r, "cmdRetrieve")->click();
        shownAfter = !formtest::control<QLabel>(*r, "lblOutputFile")->isHidden() && formtest::control<QGroupBox>(*r, "fraOutput")->isEnabled() && formtest::control<QToolButton>(*r, "cmdCopy")->isEnabled() &&
                     formtest::control<QToolButton>(*r, "cmdEdit")->isEnabled() && !formtest::control<QToolButton>(*r, "cmdPrint")->isEnabled() && formtest::control<QLabel>(*r, "aniReduce")->isHidden();
        path = fromQ(formtest::control<QLabel>(*r, "lblOutputFile")->text());
        status = fromQ(formtest::control<QStatusBar>(*r, "sbrRetrieve")->currentMessage());
        formtest::control<QRadioButton>(*r, "optFeet")->click();
        hiddenAfterReset = formtest::control<QLabel>(*r, "lblOutputFile")->isHidden() && !formtest::control<QGroupBox>(*r, "fraOutput")->isEnabled() && !formtest::control<QToolButton>(*r, "cmdCopy")->isEnabled();
        whenModal<deskui::frmDbOption>([](deskui::frmDbOption* m) { formtest::control<QToolButton>(*m, "cmdHome")->click(); });
        formtest::control<QToolButton>(*r, "cmdBack")->click();
    });
    gPrinterPresent = false;
    gTempPath = gInitPath = "D:\\SURV\\";
    spit(driveD / "SURV" / "BIAS.STR", "TUNNEL   1 2 3 4\r\n");
    home.cmdMain_Click(7);
    EXPECT_EQ(title, "Database Coordinate Retrieval");
    EXPECT_TRUE(loadedRight);
    EXPECT_TRUE(printerOff);
    EXPECT_TRUE(shownAfter);
    EXPECT_EQ(path, "D:\\SURV\\3DIM.OUT");
    EXPECT_EQ(status, "Retreival Complete");
    EXPECT_TRUE(hiddenAfterReset);
    EXPECT_TRUE(home.isVisible());
    EXPECT_EQ(boxes(), std::vector<std::string>{"Bias Problem|Bias not read in properly!"});
    EXPECT_NE(slurp(driveD / "SURV" / "3DIM.OUT").find("T1"), std::string::npos);
}

// The row of a retrieval listing for a point: z, x, y.
std::vector<double> listedRow(const std::string& listing, const std::string& name)
{
    std::istringstream rows(listing);
    for (std::string line; std::getline(rows, line);) {
        std::istringstream in(line);
        std::string first, date;
        std::vector<double> v(3);
        if (in >> first >> date >> v[0] >> v[1] >> v[2] && first == name)
            return v;
    }
    return {};
}

using MainRoadTest = RunnerWindowTest;

// The exports beside the update file, each with its file.
const std::vector<std::pair<desk::Export, std::string>> kOtherExports = {{desk::Export::Xyz, "NET.XYZ"},
                                                                         {desk::Export::Inu, "NET.INU"},
                                                                         {desk::Export::Zemo, "NET.TRG"},
                                                                         {desk::Export::Sta, "NET.STA"}};

// Where the road test below leaves its files when it is started so.
const char* const kKeepProducts = "KALMOR_KEEP_PRODUCTS";

// A text with the clock's dates and times ("12/14/2026", "23:41:07") as
// "<date>" and "<time>", and the scratch folder the sample was laid out in
// (the listing's "File:" line) as "<sample>": two runs differ in them
// whatever their language.
std::string withoutClock(const std::string& text)
{
    static const std::regex date(R"(\b\d{1,2}/\d{1,2}/\d{2,4}\b)"), time(R"(\b\d{1,2}:\d{2}:\d{2}\b)"),
        sample(R"(/\S*/sample/drive-)");
    return std::regex_replace(std::regex_replace(std::regex_replace(text, date, "<date>"), time, "<time>"), sample,
                              "<sample>/drive-");
}

// The sample network adjusted on the runner screen and exported as NET.DBS,
// stored in the NORTH location's point database, and listed in metres.
TEST_F(MainRoadTest, AdjustedNetworkReachesThePointDatabaseAndItsListing)
{
    // A short root: the driver refuses paths of 128 characters or more.
    testsupport::ScratchDir scratch("kd");
    const fs::path sample = scratch / "sample";
    ASSERT_TRUE(useSample(sample));
    testsupport::WorkingDir here(sample / "drive-c");
    std::vector<desk::IniInstallStep> done;
    desk::InstallIniFiles(WindowsDir(), dist(), done);
    ASSERT_TRUE(desk::InitializeGolbals());
    gIniError = false;
    const std::string net = "D:\\KALMOR\\BRIDGE\\NORTH\\ADJUST\\NET1\\";
    const fs::path north = sample / "drive-d" / "KALMOR" / "COORD" / "NORTH";
    // The sample's databases are those the data folders make for a location,
    // but for the 3-D points, which hold the control pillars of its network.
    const fs::path fresh = scratch / "fresh";
    fs::create_directories(fresh);
    WriteCoordNew(plat::withBackslash(plat::toDriveForm(fresh.string())), "NORTH");
    std::map<std::string, std::string> before;
    for (const auto& e : fs::directory_iterator(north)) {
        const std::string name = e.path().filename().string();
        ASSERT_TRUE(fs::exists(fresh / name)) << e.path();
        before[name] = slurp(e.path());
        if (name.rfind("3DIM.", 0) != 0 && name != "NORTH.REF") {
            EXPECT_EQ(before[name], slurp(fresh / name)) << e.path();
        }
    }
    EXPECT_EQ(before.size(), 13u);
    EXPECT_EQ(before.at("3DIM.LST"), "C1\r\nC2\r\nC3\r\nC4\r\n");

    deskui::frmMain home;
    deskui::InstallFolderScreens(home);
    deskui::InstallRunnerScreens(home);
    deskui::InstallDatabaseScreens(home);
    home.show();

    // The adjustment and its export, as on the runner screen.
    whenModal<deskui::frmTarn>([&](deskui::frmTarn* t) {
        ui.script = {net + "NET.INP"};
        formtest::control<QToolButton>(*t, "cmdBrowse")->click();
        // No to the report, OK to the note on missing approximate values,
        // No to skipping their computation and to new ones.
        // The libraries' messages go to the run log: the questions and the
        // result box alone are answered.
        ui.script = {"No", "No", "No", "OK"};
        formtest::control<QToolButton>(*t, "cmdTarn")->click();
        ui.script = {net + "NET.DBS", "OK"};
        t->exportItem(desk::Export::Dbs)->trigger();
        // Every other export of the run, for the languages' comparison.
        for (const auto& [e, name] : kOtherExports) {
            ui.script = {net + name, "OK"};
            t->exportItem(e)->trigger();
        }
        formtest::control<QToolButton>(*t, "cmdHome")->click();
    });
    home.cmdMain_Click(5);
    {
        const auto shown = boxes();
        ASSERT_GE(shown.size(), 5u);
        const std::vector<std::string> exported(shown.end() - 5, shown.end());
        EXPECT_EQ(exported, (std::vector<std::string>{"Finished|Dbs file " + net + "NET.DBS completed.",
                                                      "Finished|Xyz file " + net + "NET.XYZ completed.",
                                                      "Finished|Vetch Inu file " + net + "NET.INU completed.",
                                                      "Finished|Zemo Trg file " + net + "NET.TRG completed.",
                                                      "Finished|Sta file " + net + "NET.STA completed."}));
    }
    desk::OutputResults adjusted;
    ASSERT_EQ(desk::ReadOutputFile(net, "NET.OUT", adjusted, true), 1);
    ASSERT_FALSE(adjusted.Points.empty());

    // Home button 7: update NORTH's database from the file, then list it.
    ui.shown.clear();
    std::string listingPath;
    whenModal<deskui::frmDbOption>([&](deskui::frmDbOption* m) { formtest::control<QToolButton>(*m, "cmdUpdate")->click(); });
    whenModal<deskui::frmDbUpdate>([&](deskui::frmDbUpdate* u) {
        QTreeWidgetItem* node = u->node("DATABASE\\BRIDGE\\NORTH\\");
        ASSERT_NE(node, nullptr);
        emit formtest::control<QTreeWidget>(*u, "trvDirectory")->itemClicked(node, 0);
        formtest::control<QRadioButton>(*u, "opt3dim")->click();
        ui.script = {net + "NET.DBS"};
        formtest::control<QToolButton>(*u, "cmdBrowse")->click();
        ui.script = {"OK"};
        formtest::control<QToolButton>(*u, "cmdUpdate")->click();
        whenModal<deskui::frmDbOption>([&](deskui::frmDbOption* m) { formtest::control<QToolButton>(*m, "cmdRetrieve")->click(); });
        whenModal<deskui::frmDbRetrieve>([&](deskui::frmDbRetrieve* r) {
            emit formtest::control<QTreeWidget>(*r, "trvDirectory")->itemClicked(r->node("DATABASE\\BRIDGE\\NORTH\\"), 0);
            formtest::control<QRadioButton>(*r, "opt3dim")->click();
            formtest::control<QToolButton>(*r, "cmdRetrieve")->click();
            listingPath = fromQ(formtest::control<QLabel>(*r, "lblOutputFile")->text());
            formtest::control<QAction>(*r, "mnuGoHome")->trigger();
        });
        formtest::control<QToolButton>(*u, "cmdGoBack")->click();
    });
    home.cmdMain_Click(7);
    EXPECT_EQ(boxes(), std::vector<std::string>{"Update Complete|Update complete"});
    EXPECT_TRUE(home.isVisible());
    // The backup of the 3-D file set holds the database as it was.
    for (const char* name : {"3DIM.LST", "3DIM.IDX", "3DIM.DAT", "NORTH.REF"})
        EXPECT_EQ(slurp(north / (std::string("Backup ") + name)), before.at(name)) << name;
    EXPECT_EQ(listingPath, gTempPath + "3DIM.OUT");
    const std::string listing = slurp(plat::toNative(listingPath));
    EXPECT_NE(listing.find(" in units meters"), std::string::npos);
    EXPECT_NE(listing.find("Bias constants z= 0.00000 x= 0.00000 y= 0.00000 included"), std::string::npos);
    // Every adjusted point and station, with its coordinates to the listing's
    // five decimals.
    size_t listed = 0;
    for (const auto* group : {&adjusted.Stations, &adjusted.Points})
        for (const auto& p : *group) {
            const auto row = listedRow(listing, p.Name);
            ASSERT_EQ(row.size(), 3u) << p.Name;
            EXPECT_NEAR(row[0], p.X, 1.1e-5) << p.Name;
            EXPECT_NEAR(row[1], p.Y, 1.1e-5) << p.Name;
            EXPECT_NEAR(row[2], p.Z, 1.1e-5) << p.Name;
            ++listed;
        }
    EXPECT_EQ(listed, adjusted.Stations.size() + adjusted.Points.size());

    // What the run, the exports and the update left, for the comparison of
    // the desktop languages below.
    if (const char* keep = std::getenv(kKeepProducts); keep && *keep) {
        const fs::path to(keep);
        const fs::path folder = sample / "drive-d" / "KALMOR" / "BRIDGE" / "NORTH" / "ADJUST" / "NET1";
        fs::create_directories(to / "NET1");
        for (const char* name : {"NET.out", "NET.DBS", "NET.XYZ", "NET.INU", "NET.TRG", "NET.STA"})
            fs::copy_file(folder / name, to / "NET1" / name);
        fs::copy(north, to / "NORTH");
        fs::copy_file(plat::toNative(listingPath), to / "3DIM.OUT");
    }
}

// The files of a directory tree under their relative names.
std::map<std::string, std::string> treeFiles(const fs::path& root)
{
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file())
            files[fs::relative(e.path(), root).string()] = slurp(e.path());
    return files;
}

// The test above as a user runs it on a desktop in another language: the
// test program started again with LANG and LC_ALL set, so its application
// object takes the language as the main program's does. The listing, every
// export and the point database it updates are the C locale's, byte for
// byte but for the clock's date and time.
TEST(MainRoadLanguages, EveryDesktopLanguageGivesTheCLocalesFiles)
{
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = '\0';
    testsupport::ScratchDir scratch("kl");
    std::map<std::string, std::map<std::string, std::string>> made;
    for (const std::string language : {"C", "de_DE.UTF-8", "tr_TR.UTF-8"}) {
        const fs::path keep = scratch / language;
        const fs::path log = scratch / (language + ".log");
        std::string command = "env";
        try {
            for (const auto& [name, value] : testsupport::desktopEnvironment(language))
                command += " " + name + "='" + value + "'";
        } catch (const std::exception& e) {
            FAIL() << e.what();
        }
        command += std::string(" ") + kKeepProducts + "='" + keep.string() + "' QT_QPA_PLATFORM=offscreen '" + self +
                   "' --gtest_filter=MainRoadTest.AdjustedNetworkReachesThePointDatabaseAndItsListing > '" +
                   log.string() + "' 2>&1";
        const int rc = std::system(command.c_str());
        const std::string said = slurp(log);
        EXPECT_EQ(rc, 0) << language << ":\n" << said.substr(said.size() > 6000 ? said.size() - 6000 : 0);
        made[language] = treeFiles(keep);
    }
    const auto& c = made.at("C");
    for (const char* name : {"NET1/NET.out", "NET1/NET.DBS", "NET1/NET.XYZ", "NET1/NET.INU", "NET1/NET.TRG",
                             "NET1/NET.STA", "NORTH/3DIM.DAT", "NORTH/3DIM.IDX", "3DIM.OUT"})
        ASSERT_TRUE(c.count(name)) << "the C locale's run made no " << name;
    for (const std::string language : {"de_DE.UTF-8", "tr_TR.UTF-8"}) {
        const auto& other = made.at(language);
        EXPECT_EQ(other.size(), c.size()) << language;
        for (const auto& [name, bytes] : c) {
            ASSERT_TRUE(other.count(name)) << language << " made no " << name;
            EXPECT_EQ(withoutClock(other.at(name)), withoutClock(bytes)) << language << ": " << name;
        }
    }
}

} // namespace
