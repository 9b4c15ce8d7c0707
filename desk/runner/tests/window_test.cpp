// The runner as a user reaches it: the home menu's runner button, Browse
// to the sample network, a run with the build's own driver library, and the
// version viewer.
#include "windowFixture.h"
#include "FormControls.h"
#include "folderTreeFixture.h"

#include "basGeneral.h"
#include "listingFixture.h"
#include "runResults.h"
#include "runnerForms.h"
#include "kalmor/format.h"
#include "kalmor/testsupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>

#include <algorithm>
#include <map>
#include <unistd.h>
#include <sstream>


using namespace runnertest;
using foldertest::whenModal;
using plat::fromQ;

namespace {

// The coordinates the sample network's observations were computed from:
// its control pillars and its targets. The tracker holds them to tens of
// micrometres.
const std::map<std::string, std::vector<double>> kTargets = {
    {"C1", {1000.000, 2000.000, 101.250}}, {"C2", {1048.500, 1996.200, 100.870}},
    {"C3", {1052.300, 2041.800, 103.420}}, {"C4", {996.800, 2045.600, 102.150}},
    {"P1", {1015.230, 2021.450, 98.640}},  {"P2", {1021.870, 2024.120, 98.655}},
    {"P3", {1028.440, 2026.980, 98.610}},  {"P4", {1016.120, 2022.310, 104.980}},
    {"P5", {1022.760, 2025.020, 105.020}}, {"P6", {1029.330, 2027.860, 104.960}}};

// How far the sample's adjusted points may lie from where its field files
// were computed from (metres).
constexpr double kNoise = 1e-4;

// The target rows of "Final results": a name and three numbers.
std::map<std::string, std::vector<double>> finalResults(const std::string& listing)
{
    std::map<std::string, std::vector<double>> found;
    const size_t at = listing.find("Final results");
    if (at == std::string::npos)
        return found;
    std::istringstream rows(listing.substr(at));
    for (std::string line; std::getline(rows, line);) {
        std::istringstream t(line);
        std::string name;
        double x, y, z;
        if (t >> name >> x >> y >> z)
            found[name] = {x, y, z};
        else if (!found.empty())
            break;
    }
    return found;
}

TEST_F(RunnerWindowTest, SampleNetworkRunsFromTheHomeMenu)
{
    // A short root: the driver refuses paths of 128 characters or more.
    testsupport::ScratchDir scratch("kr");
    const fs::path sample = scratch / "sample";
    ASSERT_TRUE(useSample(sample));
    testsupport::WorkingDir here(sample / "drive-c");   // the libraries' fixed-name reports
    std::vector<desk::IniInstallStep> done;
    desk::InstallIniFiles(WindowsDir(), dist(), done);
    ASSERT_TRUE(desk::InitializeGolbals());
    gIniError = false;
    const fs::path folder = sample / "drive-d" / "KALMOR" / "BRIDGE" / "NORTH" / "ADJUST" / "NET1";
    const std::string net = "D:\\KALMOR\\BRIDGE\\NORTH\\ADJUST\\NET1\\";
    // The same network with a letter in a number (the line of control point C1).
    std::string bad = slurp(folder / "NET.INP");
    const size_t letter = bad.find("1000.00000");
    ASSERT_NE(letter, std::string::npos);
    bad.replace(letter, 10, "1OOO.00000");
    const std::string badLine = "BAD.INP, line " + std::to_string(std::count(bad.begin(), bad.begin() + letter, '\n') + 1);
    spit(folder / "BAD.INP", bad);

    deskui::frmMain home;
    deskui::InstallFolderScreens(home);
    deskui::InstallRunnerScreens(home);
    home.show();

    std::string title, startBox, goBox, frame, runLog;
    bool redBefore = false, exportTicked = false;
    whenModal<deskui::frmTarn>([&](deskui::frmTarn* t) {
        title = fromQ(t->windowTitle());
        frame = fromQ(formtest::control<QGroupBox>(*t, "fraOptions")->title());
        EXPECT_EQ(formtest::control<QComboBox>(*t, "cmbTarn")->currentIndex(), 1);
        EXPECT_FALSE(t->exportItem(desk::Export::Xyz)->isEnabled());
        ui.script = {net + "NET.INP"};
        formtest::control<QToolButton>(*t, "cmdBrowse")->click();
        EXPECT_EQ(fromQ(formtest::control<QLineEdit>(*t, "txtInput")->text()), net + "NET.INP");
        EXPECT_EQ(fromQ(formtest::control<QLabel>(*t, "lblOutput")->text()), net + "NET.OUT");
        redBefore = formtest::control<QLabel>(*t, "lblOutput")->styleSheet().contains("255, 0, 0");
        EXPECT_TRUE(redBefore) << fromQ(formtest::control<QLabel>(*t, "lblOutput")->styleSheet());
        // No to the check report, to skipping the approximate values and to
        // new ones; the libraries' messages (the missing approximate values
        // among them) go to the log, the result alone is a box.
        ui.script = {"No", "No", "No", "OK"};
        formtest::control<QToolButton>(*t, "cmdTarn")->click();
        EXPECT_TRUE(ui.script.empty());
        runLog = fromQ(formtest::control<QPlainTextEdit>(*t, "txtLog")->toPlainText());
        startBox = fromQ(formtest::control<QLabel>(*t, "lblStartReturn")->text());
        goBox = fromQ(formtest::control<QLabel>(*t, "lblGoReturn")->text());
        EXPECT_TRUE(t->exportItem(desk::Export::Xyz)->isEnabled());
        EXPECT_FALSE(formtest::control<QLabel>(*t, "lblOutput")->styleSheet().contains("255, 0, 0"));
        EXPECT_TRUE(formtest::control<QLabel>(*t, "aniTarn")->isHidden());
        // Export > DBS proposes the listing's name in its folder.
        ui.script = {net + "NET.DBS", "OK"};
        t->exportItem(desk::Export::Dbs)->trigger();
        exportTicked = t->exportItem(desk::Export::Dbs)->isChecked();
        formtest::control<QToolButton>(*t, "cmdHome")->click();
    });
    home.cmdMain_Click(5);
    EXPECT_EQ(title, "Run Tarn");
    EXPECT_EQ(frame, "File Options (Kalmor)");
    EXPECT_TRUE(redBefore);
    EXPECT_EQ(startBox, "0");
    EXPECT_EQ(goBox, "0");
    EXPECT_TRUE(home.isVisible());
    const auto shown = boxes();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "Finished|Dbs file " + net + "NET.DBS completed.");
    // The result box gives what the listing says of the statistics.
    EXPECT_EQ(shown[shown.size() - 2].rfind("Tarn Successful|Tarn completed successfully!\n\nsig a posteriori  =", 0),
              0u)
        << shown[shown.size() - 2];
    EXPECT_NE(shown[shown.size() - 2].find("\nPass the one-tailed test on the estimated variance factor"),
              std::string::npos);
    EXPECT_EQ(ui.shown.at(ui.shown.size() - 2).detail,
              "Save|" + net + "|NET.DBS|DBS Files (*.DBS)|*.dbs|All Files (*.*)|*.*");
    EXPECT_TRUE(exportTicked);
    // Three questions, the result box and the export's: nothing else asked for a click.
    EXPECT_EQ(shown.size(), 5u) << testing::PrintToString(shown);
    const auto logged = lines(runLog);
    EXPECT_NE(std::find(logged.begin(), logged.end(), "tarnL2tot finished"), logged.end()) << runLog;
    EXPECT_NE(runLog.find("Iteration"), std::string::npos) << runLog;
    ASSERT_FALSE(logged.empty());
    const auto ended = std::find(logged.begin(), logged.end(), "Tarn completed successfully!");
    ASSERT_NE(ended, logged.end()) << runLog;
    // Then the statistics, as the listing has them.
    ASSERT_EQ(logged.end() - ended, 4) << runLog;
    EXPECT_EQ(ended[1].rfind("sig a posteriori  =", 0), 0u);
    EXPECT_EQ(ended[2], "Pass the one-tailed test on the estimated variance factor");
    EXPECT_EQ(ended[3], "Pass the two-tailed test on the estimated variance factor");
    const std::string listing = slurp(folder / "NET.out");
    EXPECT_EQ(lines(listing).at(13), "                TARN Adjustment Output");
    EXPECT_EQ(lines(listing).at(16), "  Project  =  Bridge North");
    const auto found = finalResults(listing);
    // The sample's field files carry a third of a milligon of noise in each
    // mean direction: the adjusted points lie within a tenth of a millimetre
    // of the coordinates the files were computed from, as its own test says.
    for (const auto& [name, xyz] : kTargets) {
        ASSERT_TRUE(found.count(name)) << name;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(found.at(name)[static_cast<size_t>(k)], xyz[static_cast<size_t>(k)], kNoise) << name;
    }
    // The engine's own listing reads back to the adjusted targets, with
    // their deviations and ellipses; the update file carries them.
    desk::OutputResults read;
    ASSERT_EQ(desk::ReadOutputFile(net, "NET.OUT", read, true), 1);
    ASSERT_EQ(read.Points.size(), kTargets.size());
    EXPECT_FALSE(read.Stations.empty());
    EXPECT_FALSE(read.HorDirections.empty());
    for (const auto& p : read.Points) {
        ASSERT_TRUE(kTargets.count(p.Name)) << p.Name;
        const auto& xyz = kTargets.at(p.Name);
        EXPECT_NEAR(p.X, xyz[0], kNoise) << p.Name;
        EXPECT_NEAR(p.Y, xyz[1], kNoise) << p.Name;
        EXPECT_NEAR(p.Z, xyz[2], kNoise) << p.Name;
        EXPECT_GT(p.SigX, 0) << p.Name;
        EXPECT_GT(p.SigZ, 0) << p.Name;
        EXPECT_GE(p.EllA, p.EllB) << p.Name;
        EXPECT_GT(p.EllB, 0) << p.Name;
    }
    const auto dbs = lines(slurp(folder / "NET.DBS"));
    ASSERT_EQ(dbs.size(), 1 + read.Stations.size() + read.Points.size());
    std::vector<std::string> fields;
    EXPECT_EQ(Tokenize(fields, dbs[0]), 3);
    EXPECT_EQ(fields[2], "NORTH");
    EXPECT_EQ(fields[3], "NET1");
    for (size_t i = 1 + read.Stations.size(); i < dbs.size(); ++i) {
        ASSERT_EQ(Tokenize(fields, dbs[i]), 11) << dbs[i];
        const auto& xyz = kTargets.at(fields[1]);
        for (size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(plat::val(fields[5 + k]), xyz[k], kNoise + 5e-6) << dbs[i];
    }

    // The malformed file: the reader names file and line, then the code.
    ui.shown.clear();
    whenModal<deskui::frmTarn>([&](deskui::frmTarn* t) {
        ui.script = {net + "BAD.INP", "OK"};
        formtest::control<QToolButton>(*t, "cmdBrowse")->click();
        formtest::control<QToolButton>(*t, "cmdTarn")->click();
        EXPECT_TRUE(ui.script.empty());
        runLog = fromQ(formtest::control<QPlainTextEdit>(*t, "txtLog")->toPlainText());
        startBox = fromQ(formtest::control<QLabel>(*t, "lblStartReturn")->text());
        goBox = fromQ(formtest::control<QLabel>(*t, "lblGoReturn")->text());
        formtest::control<QAction>(*t, "mnuGoHome")->trigger();
    });
    home.cmdMain_Click(5);
    EXPECT_EQ(startBox, "-1");
    EXPECT_EQ(goBox, "");
    // The reader's reason, naming file and line, is in the log above the
    // result, and in the box under the code.
    const std::vector<std::string> badBox = boxes();
    ASSERT_EQ(badBox.size(), 1u);
    EXPECT_EQ(badBox[0].rfind("Tarn Error|Tarn completed.  Error -1 returned.\ninput: file ", 0), 0u) << badBox[0];
    EXPECT_NE(badBox[0].find(badLine + ": expected a number (coordinate of C1), found \"1OOO.00000\""),
              std::string::npos)
        << badBox[0];
    const auto badLog = lines(runLog);
    ASSERT_GE(badLog.size(), 2u) << runLog;
    EXPECT_EQ(badLog.back(), "Tarn completed.  Error -1 returned.");
    EXPECT_NE(runLog.find(badLine), std::string::npos) << runLog;
    EXPECT_FALSE(fs::exists(folder / "BAD.out"));
}

// Esc leads home; the runner opened again holds the input and the run's
// settings it was left with, whichever way it was left.
// The run log wraps a long line at the window's edge: a refusal's reason
// is read whole without scrolling sideways.
TEST_F(RunnerWindowTest, TheRunLogWrapsLongLines)
{
    const std::string reason = "verif: the plane run reduces its distances to the horizontal by the heights of "
                               "their ends; without a height: L1 B1 A1 L2 B2 A2 L3 B3 A3. Give them heights, or "
                               "run in 3 dimensions";
    desk::DriverLibrary() = STANDIN_LIBRARY;
    driverDoes("go -3\nmsg " + reason + "\nmsg tarnstart failed with code -1\n");
    deskui::frmTarn t;
    t.resize(t.minimumSize());
    t.show();
    t.setInput(input);
    ui.script = {"OK"};
    formtest::control<QToolButton>(t, "cmdTarn")->click();
    auto* log = formtest::control<QPlainTextEdit>(t, "txtLog");
    QApplication::processEvents();
    EXPECT_NE(fromQ(log->toPlainText()).find(reason), std::string::npos);
    // No line runs past the right edge: nothing to scroll to sideways, and
    // the reason takes more than one line of the window.
    EXPECT_EQ(log->horizontalScrollBar()->maximum(), 0);
    const QTextBlock block = log->document()->findBlock(log->toPlainText().indexOf(plat::toQ(reason)));
    ASSERT_TRUE(block.isValid());
    ASSERT_NE(block.layout(), nullptr);
    EXPECT_GT(block.layout()->lineCount(), 1);
    for (int i = 0; i < block.layout()->lineCount(); ++i)
        EXPECT_LE(block.layout()->lineAt(i).naturalTextWidth(), log->viewport()->width()) << i;
}

TEST_F(RunnerWindowTest, TheRunnerReopensWithItsInputAndSettings)
{
    installIni();
    spit(adjust / "NET_v02.INP", "x\r\n");
    spit(adjust / "NET_v02.VER", "[Stations]\r\n[Points]\r\n[Tracker]\r\n[Total]\r\n[Angle]\r\n[Distance]\r\n"
                                 "[Height]\r\n[Gyro]\r\n");
    deskui::frmMain home;
    deskui::InstallFolderScreens(home);
    deskui::InstallRunnerScreens(home);
    home.show();
    struct Seen {
        std::string input;
        int method = -1, version = -1;
    };
    auto seen = [](deskui::frmTarn* t) {
        return Seen{fromQ(formtest::control<QLineEdit>(*t, "txtInput")->text()),
                    formtest::control<QComboBox>(*t, "cmbTarn")->currentIndex(),
                    formtest::control<QComboBox>(*t, "cmbVersion")->currentIndex()};
    };
    Seen first, afterEsc, afterGoHome;
    whenModal<deskui::frmTarn>([&](deskui::frmTarn* t) {
        first = seen(t);
        formtest::control<QLineEdit>(*t, "txtInput")->setText(QString::fromStdString(input));
        auto* method = formtest::control<QComboBox>(*t, "cmbTarn");
        method->setCurrentIndex(3);
        emit method->activated(3);
        auto* version = formtest::control<QComboBox>(*t, "cmbVersion");
        ASSERT_EQ(version->count(), 2);
        version->setCurrentIndex(1);
        emit version->activated(1);
        // Another control used after the choice keeps it.
        formtest::control<QCheckBox>(*t, "chkInputFile")->click();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(t, &esc);
    });
    home.cmdMain_Click(5);
    EXPECT_TRUE(home.isVisible());
    whenModal<deskui::frmTarn>([&](deskui::frmTarn* t) {
        afterEsc = seen(t);
        auto* method = formtest::control<QComboBox>(*t, "cmbTarn");
        method->setCurrentIndex(0);
        emit method->activated(0);
        formtest::control<QAction>(*t, "mnuGoHome")->trigger();
    });
    home.cmdMain_Click(5);
    whenModal<deskui::frmTarn>([&](deskui::frmTarn* t) {
        afterGoHome = seen(t);
        formtest::control<QToolButton>(*t, "cmdHome")->click();
    });
    home.cmdMain_Click(5);
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(first.input, "");
    EXPECT_EQ(first.method, 1);
    EXPECT_EQ(afterEsc.input, input);
    EXPECT_EQ(afterEsc.method, 3);
    EXPECT_EQ(afterEsc.version, 1);
    EXPECT_EQ(afterGoHome.input, input);
    EXPECT_EQ(afterGoHome.method, 0);
    EXPECT_EQ(afterGoHome.version, 1);
}

TEST_F(RunnerWindowTest, ViewerOpensOnTheChosenVersionAndTheRunnerComesBack)
{
    spit(adjust / "NET_v02.INP", "x\r\n");
    spit(adjust / "NET_v02.VER", "[Stations]\r\n[Points]\r\nP4\r\n[Tracker]\r\n[Total]\r\n[Angle]\r\n[Distance]\r\n"
                                 "[Height]\r\n[Gyro]\r\nS1 G2\r\n");
    deskui::frmTarn runner;
    runner.show();
    runner.setInput(input);
    ASSERT_EQ(formtest::control<QComboBox>(runner, "cmbVersion")->count(), 2);
    formtest::control<QComboBox>(runner, "cmbVersion")->setCurrentIndex(1);
    emit formtest::control<QComboBox>(runner, "cmbVersion")->activated(1);
    std::vector<std::string> points, gyro;
    std::string path, master, caption;
    whenModal<deskui::frmOpenInput>([&](deskui::frmOpenInput* v) {
        caption = fromQ(v->windowTitle());
        path = fromQ(formtest::control<QLabel>(*v, "lblPath")->text());
        master = fromQ(formtest::control<QLabel>(*v, "lblMaster")->text());
        for (int i = 0; i < formtest::control<QListWidget>(*v, "lstPoints")->count(); ++i)
            points.push_back(fromQ(formtest::control<QListWidget>(*v, "lstPoints")->item(i)->text()));
        for (int i = 0; i < formtest::control<QListWidget>(*v, "lstGyro")->count(); ++i)
            gyro.push_back(fromQ(formtest::control<QListWidget>(*v, "lstGyro")->item(i)->text()));
        EXPECT_FALSE(runner.isVisible());
        formtest::control<QToolButton>(*v, "cmdOK")->click();
    });
    formtest::control<QToolButton>(runner, "cmdViewVersion")->click();
    EXPECT_EQ(caption, "TARN Input File Versions");
    EXPECT_EQ(path, "D:\\SURV\\ADJUST\\");
    EXPECT_EQ(master, "NET.INP");
    EXPECT_EQ(points, std::vector<std::string>{"P4"});
    EXPECT_EQ(gyro, std::vector<std::string>{"S1 G2"});
    EXPECT_TRUE(runner.isVisible());

    // The check boxes: one tick at a time.
    formtest::control<QCheckBox>(runner, "chkInputFile")->click();
    formtest::control<QCheckBox>(runner, "chkParFile")->click();
    EXPECT_FALSE(formtest::control<QCheckBox>(runner, "chkInputFile")->isChecked());
    EXPECT_TRUE(formtest::control<QCheckBox>(runner, "chkParFile")->isChecked());
    formtest::control<QAction>(runner, "mnuTextEditor")->trigger();
    EXPECT_EQ(fromQ(formtest::control<QGroupBox>(runner, "fraOptions")->title()), "File Options (Text)");
    EXPECT_FALSE(formtest::control<QAction>(runner, "mnuKalmorEditor")->isChecked());
}

TEST_F(RunnerWindowTest, ExportEntriesFollowTheChosenVersionAndKeepFilesOnFailure)
{
    using namespace listingfixture;
    spit(adjust / "NET.OUT", "  a listing that stopped early\r\n");
    spit(adjust / "NET_v03.INP", "x\r\n");
    spit(adjust / "NET_v03.OUT", closed(heading() + point3("V1", 1, 2, 3) + kEmpty + kPass + kEmpty));
    deskui::frmTarn runner;
    runner.show();
    runner.setInput(input);
    ASSERT_EQ(formtest::control<QComboBox>(runner, "cmbVersion")->count(), 2);
    QAction* dbs = runner.exportItem(desk::Export::Dbs);
    EXPECT_EQ(fromQ(dbs->text()), "&Dbase Update (DBS File)");

    // The master's listing stopped early: said, nothing asked.
    ui.script = {"OK"};
    dbs->trigger();
    EXPECT_EQ(boxes(), std::vector<std::string>{"No Results|The listing D:\\SURV\\ADJUST\\NET.OUT is not complete: "
                                                "its run did not finish.  Nothing was written."});
    EXPECT_EQ(ui.count("file"), 0u);
    EXPECT_FALSE(dbs->isChecked());

    // Version 03: its listing, its name.
    formtest::control<QComboBox>(runner, "cmbVersion")->setCurrentIndex(1);
    emit formtest::control<QComboBox>(runner, "cmbVersion")->activated(1);
    const std::string target = "D:\\SURV\\ADJUST\\NET_v03.DBS";
    ui.shown.clear();
    ui.script = {target, "OK"};
    dbs->trigger();
    EXPECT_EQ(ui.shown.at(0).detail, "Save|D:\\SURV\\ADJUST\\|NET_v03.DBS|DBS Files (*.DBS)|*.dbs|All Files (*.*)|*.*");
    EXPECT_EQ(boxes(), std::vector<std::string>{"Finished|Dbs file " + target +
                                                " completed.\nThe run had no statistics: the file's standard "
                                                "deviations and ellipses are zero."});
    EXPECT_TRUE(dbs->isChecked());
    EXPECT_EQ(lines(slurp(adjust / "NET_v03.DBS")).at(1).substr(0, 2), "V1");

    // No to the overwrite question: the file stays, nothing is ticked.
    const fs::path file = adjust / "NET_v03.STA";
    spit(file, "kept\r\n");
    QAction* sta = runner.exportItem(desk::Export::Sta);
    ui.shown.clear();
    ui.script = {"D:\\SURV\\ADJUST\\NET_v03.STA", "No"};
    sta->trigger();
    EXPECT_EQ(boxes(), std::vector<std::string>{"Project Exists|File D:\\SURV\\ADJUST\\NET_v03.STA already exists!  "
                                                "Do you wish to overwrite?"});
    EXPECT_EQ(ui.shown.back().detail, "YesNo,Question,default No");   // Enter answers No
    EXPECT_EQ(slurp(file), "kept\r\n");
    EXPECT_FALSE(sta->isChecked());

    // A writer that cannot write: its error, no "completed", the old file
    // as it was. The super-user writes into any folder, so for it the old
    // file itself is read-only, which the suite never overwrites.
    const bool asRoot = ::geteuid() == 0;
    if (asRoot)
        fs::permissions(file, fs::perms::owner_read);
    else
        fs::permissions(adjust, fs::perms::owner_read | fs::perms::owner_exec);
    ui.shown.clear();
    ui.script = {"D:\\SURV\\ADJUST\\NET_v03.STA", "Yes", "OK"};
    sta->trigger();
    fs::permissions(asRoot ? file : adjust, fs::perms::owner_all);
    const auto shown = boxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].rfind("Program Error|", 0), 0u) << shown[1];
    EXPECT_NE(shown[1].find("WriteStaFile"), std::string::npos) << shown[1];
    EXPECT_EQ(slurp(file), "kept\r\n");
    EXPECT_FALSE(sta->isChecked());

    // The listing gone since: said as well, nothing asked.
    fs::remove(adjust / "NET_v03.OUT");
    ui.shown.clear();
    ui.script = {"OK"};
    sta->trigger();
    EXPECT_EQ(boxes(), std::vector<std::string>{"No Results|The listing D:\\SURV\\ADJUST\\NET_v03.OUT holds no "
                                                "readable results.  Nothing was written."});
    EXPECT_EQ(ui.count("file"), 0u);
}

} // namespace
