// The upload and reduction screens as a user drives them, with the real
// direction reduction program: from the home menu through the upload into a
// survey folder and its reduction.
#include "fieldForms.h"
#include "FormControls.h"
#include "folderTreeFixture.h"

#include "kalmor/paths.h"
#include "kalmor/process.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QToolButton>

#include <cstdlib>
#include <utility>

using formtest::control;

namespace {

// A tab's page: every tab names its controls alike.
QWidget& page(deskui::frmReduce& r, int i)
{
    return *control<QTabWidget>(r, "sstabReduction")->widget(i);
}

} // namespace

using namespace foldertest;
using desk::TreeButton;
using plat::fromQ;

namespace {

std::string pad(const std::string& name) { return name + std::string(14 - name.size(), ' '); }
std::string lines(const std::vector<std::string>& l)
{
    std::string s;
    for (const auto& x : l)
        s += x + "\r\n";
    return s;
}

// The reduction programs' fixture ST1.DIR and ST4.DIR, reduced (the means
// worked out with the program's own tests).
const std::string kRedir = lines({"ST1", pad("A") + "  0.00000", pad("B") + " 12.30000", "BACKSIGHT_PT01 345.67891",
                                  "QUIT", "ST4", pad("C") + " 50.12346", pad("D") + "250.40000", "QUIT"});
const std::string kZenith = lines({"ST1", pad("A") + "100.12330", pad("B") + " 99.87654", "BACKSIGHT_PT01 101.00000",
                                   "QUIT", "ST4", pad("C") + " 98.76543", pad("D") + "101.20000", "QUIT"});

// The sample's ST1.DIR and ST2.DIR reduced: the mean lines of the files,
// to five decimals.
const std::string kSampleRedir =
    lines({"ST1",           pad("C1") + "  0.00000", pad("C2") + "119.41080", pad("C3") + " 78.18410",
           pad("C4") + " 23.77910", pad("P1") + " 46.50610", pad("P2") + " 56.18755", pad("P3") + " 63.78160",
           pad("P4") + " 47.78400", pad("P5") + " 57.08190", pad("P6") + " 64.40555", "QUIT",
           "ST2",           pad("C1") + "  0.00000", pad("C2") + "127.47925", pad("C3") + " 94.05150",
           pad("C4") + " 39.55340", pad("P1") + " 40.31060", pad("P2") + " 51.07140", pad("P3") + " 62.07675",
           pad("P4") + " 42.13985", pad("P5") + " 52.89365", pad("P6") + " 63.73390", "QUIT"});

fs::path fixtureDir()
{
    return (fs::path(KALMOR_TEST_DATA) / "../../../../tools/boilarc/tests/data/S1").lexically_normal();
}

std::vector<std::string> texts(QListWidget* l)
{
    std::vector<std::string> out;
    for (int i = 0; i < l->count(); ++i)
        out.push_back(l->item(i)->text().toStdString());
    return out;
}

class FieldRoad : public FolderTreeTest {
protected:
    fs::path script, transcript;

    void SetUp() override
    {
        FolderTreeTest::SetUp();
        // The build makes boilarc before this test: missing, it is a fault.
        ASSERT_TRUE(fs::exists(distDir() / "Programs" / "boilarc"))
            << "boilarc is missing from " << (distDir() / "Programs").string();
        // The reduction program answers its own boxes from a file.
        script = root / "script.txt";
        transcript = root / "transcript.txt";
        spit(script, "OK\nOK\nOK\nOK\n");
        ::setenv("KALMOR_UI_SCRIPT", script.c_str(), 1);
        ::setenv("KALMOR_UI_TRANSCRIPT", transcript.c_str(), 1);
    }

    void TearDown() override
    {
        ::unsetenv("KALMOR_UI_SCRIPT");
        ::unsetenv("KALMOR_UI_TRANSCRIPT");
        FolderTreeTest::TearDown();
    }
};

TEST_F(FieldRoad, UploadTwoDirectionFilesThenReduceThemWithBoilarc)
{
    // A parameter folder that is not \KALMOR\PARAM\ of its drive, and there an
    // older DIRECT.PRM naming another survey, whose results must survive.
    fs::create_directories(driveC / "OTHER" / "PARAM");
    WriteINI("kd_kalmor.ini", "Kalmor Info", "Param_path", "C:\\OTHER\\PARAM\\");
    const std::string older = lines({"D:\\OLD\\", "D:\\OLD\\SRV9.IDX", "D:\\OLD\\REDIR.RES", "D:\\OLD\\ZENITH.RES"});
    spit(driveC / "KALMOR" / "PARAM" / "DIRECT.PRM", older);
    spit(driveD / "OLD" / "SRV9.IDX", lines({"\\OLD", " ", "ST1      DIR"}));
    spit(driveD / "OLD" / "ST1.DIR", "not a direction file");
    spit(driveD / "OLD" / "REDIR.RES", "KEEP");
    spit(driveD / "OLD" / "ZENITH.RES", "KEEP");
    ASSERT_TRUE(desk::InitializeGolbals());
    gPathType = 2;

    const fs::path download = data / "DOWNLOAD", srv = data / "P" / "SITE1" / "DIRECT" / "SRV001";
    fs::create_directories(srv);
    const std::string to = "D:\\KALMOR\\P\\SITE1\\DIRECT\\SRV001\\";
    WriteSrvNew(to, "SRV001.IDX");
    for (const char* f : {"ST1.DIR", "ST4.DIR"})
        fs::copy_file(fixtureDir() / f, download / f);
    spit(download / "NOTES.TXT", "n");
    WriteINI("kd_kalmor.ini", "Upload Select", "From_path", "D:\\KALMOR\\DOWNLOAD\\");
    // The screen starts on the survey last chosen (here in the folder dialog).
    WriteINI("kd_kalmor.ini", "Last Path", "Manual", to);

    deskui::frmMain home;
    deskui::InstallFolderScreens(home);   // the real hand-overs
    QPointer<deskui::frmUploadMenu> up = new deskui::frmUploadMenu(nullptr);
    up->show();
    EXPECT_EQ(control<QLabel>(*up, "lblDataType")->text(), "DIRECT");
    EXPECT_EQ(texts(control<QListWidget>(*up, "lstFileNames")),
              (std::vector<std::string>{"*.DIR *.TC2 ", "*.DIR", "*.TC2", "NOTES.TXT", "ST1.DIR", "ST4.DIR"}));
    EXPECT_EQ(control<QLabel>(*up, "lblFileSelection")->text(), "*.DIR *.TC2 ");
    control<QListWidget>(*up, "lstFileNames")->setCurrentRow(1);
    EXPECT_EQ(control<QLabel>(*up, "lblFileSelection")->text(), "*.DIR");
    ui.script = {"OK"};
    control<QToolButton>(*up, "cmdUpload")->click();
    EXPECT_EQ(ui.count("msgbox", "ST1.DIR copied, the source renamed ST1.999"), 1u);
    EXPECT_EQ(ui.count("msgbox", "ST4.DIR copied, the source renamed ST4.999"), 1u);

    EXPECT_EQ(slurp(srv / "ST1.DIR"), slurp(fixtureDir() / "ST1.DIR"));
    EXPECT_EQ(slurp(srv / "ST4.DIR"), slurp(fixtureDir() / "ST4.DIR"));
    std::vector<SurveyIdxRec> recs;
    ASSERT_EQ(ReadSurveyIdxFile(recs, to, "SRV001.IDX"), 2);
    EXPECT_EQ(recs[1].Name + " " + recs[1].Type + " " + recs[2].Name + " " + recs[2].Type, "ST1 DIR ST4 DIR");
    EXPECT_TRUE(fs::exists(download / "ST1.999"));
    EXPECT_TRUE(fs::exists(download / "ST4.999"));
    EXPECT_EQ(texts(control<QListWidget>(*up, "lstFileNames")),
              (std::vector<std::string>{"*.DIR *.TC2 ", "*.DIR", "*.TC2", "NOTES.TXT", "ST1.999", "ST4.999"}));
    ASSERT_EQ(ui.shown.size(), 1u);   // the upload's closing box alone
    ui.shown.clear();

    // Reduce, in the manual path type: the folder dialog, then the screen.
    std::vector<std::string> before, after;
    std::string indicator, tab;
    ui.script = {to};
    whenModal<deskui::frmReduce>([&](deskui::frmReduce* r) {
        tab = control<QTabWidget>(*r, "sstabReduction")->tabText(0).toStdString();
        before = texts(control<QListWidget>(page(*r, 0), "lstReductionResults"));
        control<QToolButton>(page(*r, 0), "cmdReduce")->click();
        after = texts(control<QListWidget>(page(*r, 0), "lstReductionResults"));
        indicator = control<QLabel>(page(*r, 0), "imgReduction")->property("icon").toString().toStdString();
        control<QToolButton>(*r, "cmdHome")->click();
    });
    control<QToolButton>(*up, "cmdReduce")->click();
    EXPECT_EQ(tab, "Directions");
    EXPECT_TRUE(before.empty());
    EXPECT_EQ(after, (std::vector<std::string>{"REDIR.RES", "ZENITH.RES"}));
    EXPECT_EQ(indicator, desk::kIconYes);
    EXPECT_EQ(slurp(srv / "REDIR.RES"), kRedir) << slurp(transcript);
    EXPECT_EQ(slurp(srv / "ZENITH.RES"), kZenith);
    EXPECT_EQ(slurp(driveC / "OTHER" / "PARAM" / "DIRECT.PRM"),
              lines({to, to + "SRV001.IDX", to + "REDIR.RES", to + "ZENITH.RES"}));
    EXPECT_EQ(slurp(driveC / "KALMOR" / "PARAM" / "DIRECT.PRM"), older);
    EXPECT_EQ(slurp(driveD / "OLD" / "REDIR.RES"), "KEEP");
    EXPECT_EQ(slurp(driveD / "OLD" / "ZENITH.RES"), "KEEP");
    EXPECT_EQ(plat::currentDrive(), 'C');
    EXPECT_EQ(ReadINI("kd_kalmor.ini", "Last Path", "Manual"), to);
    EXPECT_EQ(ReadINI("kd_kalmor.ini", "Upload Select", "From_path"), "D:\\KALMOR\\DOWNLOAD\\");
    EXPECT_EQ(deskui::frmUploadMenu::loaded(), nullptr);
    EXPECT_EQ(ui.count("msgbox"), 0u);
    delete up.data();
}

TEST_F(FieldRoad, DeleteRenamedSourcesAndTheScreensSmallCommands)
{
    gPathType = 2;
    const fs::path download = data / "DOWNLOAD";
    // A.999 and B.998 are sources the upload renamed; B.999 is the
    // instrument's own file.
    spit(download / "A", "a");
    spit(download / "B.999", "foreign");
    spit(download / "B.DIR", "b");
    ASSERT_TRUE(desk::UploadRename("D:\\KALMOR\\DOWNLOAD\\", "A"));
    ASSERT_TRUE(desk::UploadRename("D:\\KALMOR\\DOWNLOAD\\", "B.DIR"));
    spit(download / "C.DIR", "c");
    WriteINI("kd_kalmor.ini", "Upload Select", "From_path", "D:\\KALMOR\\DOWNLOAD\\");
    WriteINI("kd_kalmor.ini", "Upload Select", "To_path", "D:\\GONE\\");
    WriteINI("kd_kalmor.ini", "Upload Select", "Print", "1");
    deskui::frmMain home;
    deskui::frmUploadMenu up(&home, handedBack());
    // A To folder that is missing is red, and names no data type.
    EXPECT_NE(control<QLabel>(up, "lblToPath")->styleSheet().indexOf("255, 0, 0"), -1);
    EXPECT_EQ(control<QLabel>(up, "lblDataType")->text(), "");
    EXPECT_EQ(texts(control<QListWidget>(up, "lstFileNames")), (std::vector<std::string>{"", "A.999", "B.998", "B.999", "C.DIR"}));
    EXPECT_TRUE(control<QCheckBox>(up, "chkPrintUpload")->isChecked());
    ui.script = {"OK"};
    control<QToolButton>(up, "cmdUpload")->click();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Missing File Name");

    ui.shown.clear();
    ui.script = {"No"};
    control<QToolButton>(up, "cmdDelete999")->click();
    EXPECT_TRUE(fs::exists(download / "A.999"));
    ui.script = {"Yes"};
    control<QToolButton>(up, "cmdDelete999")->click();
    EXPECT_EQ(ui.shown[1].text, "Delete *.999 file(s) from D:\\KALMOR\\DOWNLOAD\\?");
    EXPECT_FALSE(fs::exists(download / "A.999"));
    EXPECT_FALSE(fs::exists(download / "B.998"));
    EXPECT_EQ(texts(control<QListWidget>(up, "lstFileNames")), (std::vector<std::string>{"", "B.999", "C.DIR"}));
    ui.script = {"OK"};
    control<QToolButton>(up, "cmdDelete999")->click();
    EXPECT_EQ(ui.shown.back().title, "No Files Found");

    // A wildcard cannot be edited.
    control<QListWidget>(up, "lstFileNames")->setCurrentRow(0);
    up.form.Select("*.DIR");
    ui.script = {"OK"};
    control<QToolButton>(up, "cmdEdit")->click();
    EXPECT_EQ(ui.shown.back().title, "Invalid File Name");

    // The path-type items keep the home menu in step.
    control<QAction>(up, "mnuKalmor")->trigger();
    EXPECT_EQ(gPathType, 1);
    EXPECT_TRUE(home.item(desk::Item::Kalmor)->isChecked());
    EXPECT_FALSE(home.item(desk::Item::Manual)->isChecked());
    EXPECT_EQ(control<QLabel>(up, "sbrPanel2")->text(), "Kalmor");
    EXPECT_EQ(ReadINI("kd_kalmor.ini", "Kalmor Info", "Path_type"), "1");

    // The com port is a placeholder.
    std::string placeholder;
    whenModal<deskui::frmConstruct>([&](deskui::frmConstruct* c) {
        placeholder = c->windowTitle().toStdString() + "|" + control<QLabel>(*c, "lblCaption")->text().toStdString();
        control<QPushButton>(*c, "cmdHome")->click();
    });
    control<QToolButton>(up, "cmdComPort")->click();
    EXPECT_EQ(placeholder, "Comport Upload|Option Under Construction: In the future this option will allow the "
                           "uploading of data through the comport.");

    // Home keeps only folders that exist.
    control<QCheckBox>(up, "chkPrintUpload")->setChecked(false);
    control<QToolButton>(up, "cmdHome")->click();
    EXPECT_EQ(handed.log.back(), "home");
    EXPECT_EQ(ReadINI("kd_kalmor.ini", "Upload Select", "To_path"), "D:\\GONE\\");   // as it was
    EXPECT_EQ(ReadINI("kd_kalmor.ini", "Upload Select", "Print"), "0");
}

TEST_F(FieldRoad, ReductionScreenChangesFolderAndKeepsOneSetOfTabs)
{
    gPathType = 2;
    // A directions type without a calibration type: the epoch list stays hidden.
    WriteINI("kd_datatype.ini", "File Types", "DIR_Calib", "");
    const std::string srv = "D:\\KALMOR\\P\\SITE1\\DIRECT\\SRV001\\";
    fs::create_directories(data / "P" / "SITE1" / "DIRECT" / "SRV001");
    deskui::frmReduce r;
    r.setSelectedDirectory(srv);
    ASSERT_EQ(control<QTabWidget>(r, "sstabReduction")->count(), 1);
    EXPECT_EQ(control<QTabWidget>(r, "sstabReduction")->tabText(0), "Directions");
    EXPECT_FALSE(control<QComboBox>(page(r, 0), "cmbCalibEpoch")->isVisibleTo(&r));
    EXPECT_EQ(control<QComboBox>(page(r, 0), "cmbCalibEpoch")->currentText(), "none");
    EXPECT_FALSE(control<QToolButton>(page(r, 0), "cmdEdit")->isEnabled());
    ui.script = {srv};
    control<QToolButton>(r, "cmdChangeDir")->click();
    EXPECT_EQ(control<QTabWidget>(r, "sstabReduction")->count(), 1);
    EXPECT_EQ(control<QComboBox>(page(r, 0), "cmbCalibEpoch")->count(), 1);
    // Edit and Print with no result files.
    ui.script = {"OK"};
    control<QToolButton>(page(r, 0), "cmdPrint")->setEnabled(true);
    control<QToolButton>(page(r, 0), "cmdPrint")->click();
    EXPECT_EQ(ui.shown.back().title, "No File(s) Exist");
    // An epoch folder of no data type: the design tab only, its commands off.
    fs::create_directories(data / "INIT" / "SRV001");
    ui.script = {"D:\\KALMOR\\INIT\\SRV001\\", "OK"};
    control<QToolButton>(r, "cmdChangeDir")->click();
    EXPECT_EQ(ui.shown.back().title, "Critical Error");
    EXPECT_EQ(control<QTabWidget>(r, "sstabReduction")->count(), 1);
    EXPECT_FALSE(control<QToolButton>(page(r, 0), "cmdReduce")->isEnabled());
}

// The user stays on the tab that ran; another folder starts at the first.
TEST_F(FieldRoad, ReductionScreenStaysOnTheTabThatRanUntilTheFolderChanges)
{
    gPathType = 2;
    WriteINI("kd_datatype.ini", "File Types", "TC2_Name", "Distances");
    WriteINI("kd_datatype.ini", "File Types", "TC2_Reduce", "nosuchprogram.exe D.RES");
    const std::string srv1 = "D:\\KALMOR\\P\\SITE1\\DIRECT\\SRV001\\";
    const std::string srv2 = "D:\\KALMOR\\P\\SITE1\\DIRECT\\SRV002\\";
    fs::create_directories(data / "P" / "SITE1" / "DIRECT" / "SRV001");
    fs::create_directories(data / "P" / "SITE1" / "DIRECT" / "SRV002");
    deskui::frmReduce r;
    r.setSelectedDirectory(srv1);
    ASSERT_EQ(control<QTabWidget>(r, "sstabReduction")->count(), 2);
    EXPECT_EQ(control<QTabWidget>(r, "sstabReduction")->tabText(1), "Distances");
    control<QTabWidget>(r, "sstabReduction")->setCurrentIndex(1);
    // The folder has no survey index: No to making one ends the run.
    ui.script = {"No"};
    control<QToolButton>(page(r, 1), "cmdReduce")->click();
    EXPECT_EQ(ui.shown.back().title, "Missing Survey Index File");
    EXPECT_EQ(control<QTabWidget>(r, "sstabReduction")->currentIndex(), 1);
    // The same folder chosen again keeps the tab.
    ui.script = {srv1};
    control<QToolButton>(r, "cmdChangeDir")->click();
    EXPECT_EQ(control<QTabWidget>(r, "sstabReduction")->currentIndex(), 1);
    ui.script = {srv2};
    control<QToolButton>(r, "cmdChangeDir")->click();
    EXPECT_EQ(fromQ(control<QLabel>(r, "lblSelectedDirectory")->text()), srv2);
    EXPECT_EQ(control<QTabWidget>(r, "sstabReduction")->currentIndex(), 0);
}

// Each tab as tall as its own controls: a tab without the calibration
// epoch is shorter than one with it, and the window fits the tab shown,
// whichever was shown before.
TEST_F(FieldRoad, EachReductionTabIsFittedToItsOwnControls)
{
    gPathType = 2;
    WriteINI("kd_datatype.ini", "File Types", "TC2_Name", "Distances");
    const std::string srv = "D:\\KALMOR\\P\\SITE1\\DIRECT\\SRV001\\";
    fs::create_directories(data / "P" / "SITE1" / "DIRECT" / "SRV001");
    deskui::frmReduce r;
    r.setSelectedDirectory(srv);
    r.show();
    QApplication::processEvents();
    auto* tabs = control<QTabWidget>(r, "sstabReduction");
    ASSERT_EQ(tabs->count(), 2);
    auto show = [&](int tab) {
        tabs->setCurrentIndex(tab);
        QApplication::processEvents();
        return std::pair(r.height(), r.sizeHint().height());
    };
    const auto directions = show(0), distances = show(1), again = show(0);
    EXPECT_TRUE(control<QComboBox>(page(r, 0), "cmbCalibEpoch")->isVisibleTo(&r));
    EXPECT_FALSE(control<QComboBox>(page(r, 1), "cmbCalibEpoch")->isVisibleTo(&r));
    // The epoch's row makes the difference, at least its box's height.
    const int row = control<QComboBox>(page(r, 0), "cmbCalibEpoch")->sizeHint().height();
    EXPECT_GE(directions.first - distances.first, row);
    for (const auto& [height, fitted] : {directions, distances, again})
        EXPECT_EQ(height, fitted);
    EXPECT_EQ(again, directions);
}

TEST_F(FieldRoad, SampleTreeFromTheHomeMenuThroughUploadAndReduction)
{
    const fs::path sample = root / "sample";
    ASSERT_TRUE(startSample(sample));
    const std::string srv = "D:\\KALMOR\\BRIDGE\\NORTH\\DIRECT\\SRV001\\";
    const fs::path folder = sample / "drive-d" / "KALMOR" / "BRIDGE" / "NORTH" / "DIRECT" / "SRV001";
    const fs::path download = sample / "drive-d" / "KALMOR" / "DOWNLOAD";
    ASSERT_TRUE(fs::exists(download / "ST1.DIR"));

    deskui::frmMain home;
    deskui::InstallFolderScreens(home);
    deskui::InstallFieldScreens(home);
    home.show();
    EXPECT_TRUE(home.Activated());

    // Button 2: the upload screen, modeless; the home menu hides.
    home.cmdMain_Click(2);
    deskui::frmUploadMenu* up = deskui::frmUploadMenu::loaded();
    ASSERT_NE(up, nullptr);
    EXPECT_FALSE(home.isVisible());
    // From: the folder dialog. To: the folder tree (path type 1).
    ui.script = {"D:\\KALMOR\\DOWNLOAD\\"};
    control<QToolButton>(*up, "cmdFromBrowse")->click();
    whenModal<deskui::frmTree>([&](deskui::frmTree* t) {
        EXPECT_EQ(t->windowTitle(), "Upload Data To");
        EXPECT_TRUE(t->clickNode(srv));
        t->button(TreeButton::OK)->click();
    });
    control<QToolButton>(*up, "cmdToBrowse")->click();
    ASSERT_EQ(deskui::frmUploadMenu::loaded(), up);
    EXPECT_TRUE(up->isVisible());
    EXPECT_EQ(control<QLabel>(*up, "lblToPath")->text().toStdString(), srv);
    EXPECT_EQ(control<QLabel>(*up, "lblDataType")->text(), "DIRECT");
    ui.script = {"OK"};
    control<QToolButton>(*up, "cmdUpload")->click();   // the filter line: every .DIR and .TC2 file
    ASSERT_EQ(ui.count("msgbox"), 1u);   // what it copied and renamed, in one box
    EXPECT_EQ(ui.shown.back().title, "Upload Complete");
    ui.shown.clear();
    EXPECT_TRUE(fs::exists(folder / "ST1.DIR"));
    EXPECT_TRUE(fs::exists(folder / "ST2.DIR"));

    // Reduce: the tree in reduction mode at the last folder, then the screen.
    std::vector<std::string> results;
    whenModal<deskui::frmTree>([&](deskui::frmTree* t) {
        EXPECT_EQ(t->windowTitle(), "Data Reduction Directory Selection");
        EXPECT_TRUE(t->clickNode(srv));
        whenModal<deskui::frmReduce>([&](deskui::frmReduce* r) {
            control<QToolButton>(page(*r, 0), "cmdReduce")->click();
            results = texts(control<QListWidget>(page(*r, 0), "lstReductionResults"));
            control<QToolButton>(*r, "cmdHome")->click();
        });
        t->button(TreeButton::OK)->click();
    });
    control<QToolButton>(*up, "cmdReduce")->click();
    EXPECT_EQ(results, (std::vector<std::string>{"REDIR.RES", "ZENITH.RES"})) << slurp(transcript);
    EXPECT_EQ(slurp(folder / "REDIR.RES"), kSampleRedir);
    EXPECT_TRUE(home.isVisible());
    EXPECT_EQ(ui.count("msgbox"), 0u);
}

} // namespace
