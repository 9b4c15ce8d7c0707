// The home menu frmMain and its commands, offscreen with scripted answers.
#include "shellTestSupport.h"
#include "FormControls.h"
#include "QtTestApp.h"

#include "ErrorHandler.h"
#include "deskForms.h"
#include "kalmor/process.h"
#include "kalmor/testpaths.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMovie>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <sys/stat.h>

#include <chrono>
#include <thread>

using formtest::control;

using namespace shelltest;
using desk::Item;

namespace {

// Every screen's route notes the action instead of opening the screen.
void recordEveryScreen(deskui::frmMain& home, std::vector<desk::ButtonAction>& opened)
{
    using desk::Screen;
    for (Screen s : {Screen::SysOption, Screen::Download, Screen::Upload, Screen::Tree, Screen::Reduce,
                     Screen::Input, Screen::Tarn, Screen::DbOption, Screen::CalibTree})
        home.routes[s] = [&opened](const desk::ButtonAction& a, const deskui::Back&) { opened.push_back(a); };
}

class HomeMenuTest : public Sandbox {
protected:
    void SetUp() override
    {
        Sandbox::SetUp();
        installIni();
    }

    // Good paths, read as start-up reads them, with one active choice of
    // two epoch folders in the data tree.
    void goodStart()
    {
        writeGoodPaths();
        spit(driveD / "KALMOR" / "INIT" / "CHOICES.SYS", "BRIDGE   1 Bridge\r\n");
        spit(driveD / "KALMOR" / "INIT" / "BRIDGE.PTH",
             " *       BRIDGE    NORTH     DIRECT    E1\r\n *       BRIDGE    NORTH     DIRECT    E2\r\n");
        fs::create_directories(driveD / "KALMOR" / "BRIDGE" / "NORTH" / "DIRECT" / "E1");
        fs::create_directories(driveD / "KALMOR" / "BRIDGE" / "NORTH" / "DIRECT" / "E2");
        ASSERT_TRUE(desk::InitializeGolbals());
        gIniError = false;
    }

    // A stand-in editor that writes each argument it gets on a line of its own.
    std::string fakeEditor()
    {
        const fs::path dir = driveC / "my editor";
        spit(dir / "edit.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + (root / "args.tmp").string() +
                                  "\"\nmv \"" + (root / "args.tmp").string() + "\" \"" +
                                  (root / "args.txt").string() + "\"\n");
        fs::permissions(dir / "edit.sh", fs::perms::owner_all);
        WriteINI("kd_kalmor.ini", "General Editor", "Path", "C:\\my editor\\");
        WriteINI("kd_kalmor.ini", "General Editor", "Name", "edit.sh");
        return (root / "args.txt").string();
    }

    // The editor runs on its own; wait until it has written what it got.
    static std::string editorArgs(const std::string& file)
    {
        testsupport::waitForFile(file);
        return slurp(file);
    }
};

TEST_F(HomeMenuTest, ShowsTitlesTipsAndPicturesOfKdMainIniInTwoColumns)
{
    std::string ini = "[Main Titles]\r\n";
    for (int n = 1; n <= 10; ++n)
        ini += "Title" + std::to_string(n) + "=Title number " + std::to_string(n) + "\r\n";
    ini += "[Main Icons]\r\n";
    for (int n = 1; n <= 10; ++n)
        ini += "Icon" + std::to_string(n) + "=exit.png\r\n";
    ini += "[Main Tips]\r\n";
    for (int n = 1; n <= 10; ++n)
        ini += "Tip" + std::to_string(n) + "=Tip " + std::to_string(n) + "\r\n";
    spit(windows / "kd_main.ini", ini);

    deskui::frmMain home;
    EXPECT_EQ(home.windowTitle(), "Kalmor for Windows");
    int widest = 0;
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(control<QLabel>(home, QString("lblMain_%1").arg(k))->text().toStdString(), "Title number " + std::to_string(k + 1));
        EXPECT_EQ(control<QToolButton>(home, QString("cmdMain_%1").arg(k))->toolTip().toStdString(), "Tip " + std::to_string(k + 1));
        EXPECT_FALSE(control<QToolButton>(home, QString("cmdMain_%1").arg(k))->icon().isNull()) << k;
        EXPECT_EQ(control<QToolButton>(home, QString("cmdMain_%1").arg(k))->size(), QSize(45, 42));
        widest = std::max(widest, control<QLabel>(home, QString("lblMain_%1").arg(k))->width());
    }
    // Even indices down the left column, odd down the right, in index order;
    // each title centred on its button.
    for (int k = 0; k < 10; ++k) {
        const QPoint at = control<QToolButton>(home, QString("cmdMain_%1").arg(k))->pos();
        EXPECT_EQ(at.x(), k % 2 == 0 ? 10 : 3 * 10 + 45 + widest) << k;
        EXPECT_EQ(at.y(), 10 + (k / 2) * 52) << k;
        EXPECT_EQ(control<QLabel>(home, QString("lblMain_%1").arg(k))->x(), at.x() + 55);
        EXPECT_EQ(control<QLabel>(home, QString("lblMain_%1").arg(k))->y(), at.y() + (42 - control<QLabel>(home, QString("lblMain_%1").arg(k))->height()) / 2) << k;
    }
    EXPECT_EQ(home.MenuWidth, 5 * 10 + 2 * 45 + 2 * widest);
    EXPECT_EQ(control<QLabel>(home, QString("sbrMain_%1").arg(0 + 1))->text(), "Home Menu");
    EXPECT_EQ(control<QLabel>(home, QString("sbrMain_%1").arg(1 + 1))->text(), "Kalmor");
    EXPECT_TRUE(ui.shown.empty());
}

TEST(HomeMenuPanels, DateAndLongTimeWithSeconds)
{
    const plat::DateTime t{2026, 3, 4, 17, 5, 9};
    EXPECT_EQ(desk::HomeMenu::DatePanel(t), "03/04/2026");
    EXPECT_EQ(desk::HomeMenu::TimePanel(t), "17:05:09");
}


TEST_F(HomeMenuTest, AnUnreadableMainIniAsksForNoPicturesAndSaysNothingMore)
{
    // Start-up has said why kd_main.ini can not be read (a pipe stands in
    // its place); the menu asks for no picture of an empty name.
    fs::remove(windows / "kd_main.ini");
    ASSERT_EQ(::mkfifo((windows / "kd_main.ini").c_str(), 0644), 0);
    ui.shown.clear();
    deskui::frmMain home;
    EXPECT_TRUE(ui.shown.empty()) << ui.shown[0].text;
    for (int k = 0; k < 10; ++k)
        EXPECT_TRUE(control<QToolButton>(home, QString("cmdMain_%1").arg(k))->icon().isNull()) << k;
}
TEST_F(HomeMenuTest, EmptySectionsGiveEmptyTitlesAndTipsInTheSamePlaces)
{
    spit(windows / "kd_main.ini", "[Main Icons]\r\nIcon1=exit.png\r\nIcon2=exit.png\r\nIcon3=exit.png\r\n"
                                  "Icon4=exit.png\r\nIcon5=exit.png\r\nIcon6=exit.png\r\nIcon7=exit.png\r\n"
                                  "Icon8=exit.png\r\nIcon9=exit.png\r\nIcon10=exit.png\r\n");
    deskui::frmMain home;
    for (int k = 0; k < 10; ++k) {
        EXPECT_TRUE(control<QLabel>(home, QString("lblMain_%1").arg(k))->text().isEmpty());
        EXPECT_TRUE(control<QToolButton>(home, QString("cmdMain_%1").arg(k))->toolTip().isEmpty());
        EXPECT_EQ(control<QToolButton>(home, QString("cmdMain_%1").arg(k))->pos(), QPoint(k % 2 == 0 ? 10 : 3 * 10 + 45 + control<QLabel>(home, QString("lblMain_%1").arg(0))->width(),
                                                 10 + (k / 2) * 52));
    }
}

TEST_F(HomeMenuTest, APictureThatCannotBeLoadedCostsItsOwnPictureOnly)
{
    // Buttons 2 and 5 name no picture there is: the error routine hears of
    // the first, from Init; its OK leaves the pictures' asking, yet every
    // caption and tip is there and the other pictures are shown.
    std::string titles = "[Main Titles]\r\n", icons = "[Main Icons]\r\n", tips = "[Main Tips]\r\n";
    for (int n = 1; n <= 10; ++n) {
        const std::string num = std::to_string(n);
        titles += "Title" + num + "=Caption " + num + "\r\n";
        icons += "Icon" + num + "=" + (n == 2 || n == 5 ? "nothing" + num + ".png" : std::string("exit.png")) + "\r\n";
        tips += "Tip" + num + "=Tip " + num + "\r\n";
    }
    const std::string ini = titles + icons + tips;
    spit(windows / "kd_main.ini", ini);
    ui.script = {"OK"};
    deskui::frmMain home;
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_NE(ui.shown[0].text.find("frmMain-Init"), std::string::npos);
    EXPECT_NE(ui.shown[0].text.find("graphics\\nothing2.png"), std::string::npos) << ui.shown[0].text;
    for (int k = 0; k < 10; ++k) {
        const std::string n = std::to_string(k + 1);
        EXPECT_EQ(control<QLabel>(home, QString("lblMain_%1").arg(k))->text().toStdString(), "Caption " + n);
        EXPECT_EQ(control<QToolButton>(home, QString("cmdMain_%1").arg(k))->toolTip().toStdString(), "Tip " + n);
        const bool missing = k == 1 || k == 4;
        EXPECT_EQ(home.menu.state.pictured[k], !missing) << n;
        EXPECT_EQ(control<QToolButton>(home, QString("cmdMain_%1").arg(k))->icon().isNull(), missing) << n;
    }
    // The error log has the one error the box showed.
    const std::string log = slurp(root / "ERROR.LOG");
    EXPECT_NE(log.find("nothing2.png"), std::string::npos);
    EXPECT_EQ(log.find("nothing5.png"), std::string::npos);
}

TEST_F(HomeMenuTest, FirstActivationScansOnceAndReturningHomeDoesNot)
{
    goodStart();
    deskui::frmMain home;
    EXPECT_TRUE(home.Activated());
    EXPECT_EQ(gTreeModelCount, 2);
    ASSERT_GE(gTreeModel.size(), 3u);
    EXPECT_EQ(gTreeModel[2].Epoch, "E2");
    EXPECT_FALSE(home.Activated());
}

// The search's meter lets events through while the folders are read. Exit
// chosen before a queued activation comes, or while its search runs, ends the
// window without its deletion coming under the search.
TEST_F(HomeMenuTest, ExitAndTheFirstActivationInEitherOrder)
{
    for (const bool exitFirst : {true, false}) {
        SCOPED_TRACE(exitFirst ? "Exit, then the activation" : "the activation, Exit during its search");
        goodStart();
        gTreeModelCount = 0;
        auto* home = new deskui::frmMain;
        home->setAttribute(Qt::WA_DeleteOnClose);
        home->show();
        QPointer<deskui::frmMain> alive(home);
        bool activated = false, scanned = false;
        const auto exit = [home] { home->close(); };
        const auto activate = [home, &activated, &scanned] {
            activated = true;
            scanned = home->Activated();
        };
        if (exitFirst) {
            QTimer::singleShot(0, home, exit);
            QTimer::singleShot(0, home, activate);
        } else {
            QTimer::singleShot(0, home, [home, exit, activate] {
                QTimer::singleShot(0, home, exit);   // comes while the search's meter is up
                activate();
            });
        }
        for (int i = 0; i < 50 && alive; ++i) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        EXPECT_FALSE(alive);
        EXPECT_EQ(scanned, !exitFirst);
        EXPECT_EQ(gTreeModelCount, exitFirst ? 0 : 2);
        if (!exitFirst) {
            EXPECT_TRUE(activated);
        }
    }
}

TEST_F(HomeMenuTest, FailedPathEditorPutsTheWindowInTheIniErrorState)
{
    goodStart();
    deskui::frmMain home;
    home.Activated();
    fs::remove_all(driveD / "LOCAL" / "TEMP");
    // The path editor is not built here: it starts silently and changes nothing.
    ui.script = {"OK"};
    home.item(Item::KalmorINI)->trigger();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Paths Not Found");
    EXPECT_EQ(ui.shown[0].text, "Some or all paths in Kalmor.ini invaild.  Please correct.");
    EXPECT_TRUE(gIniError);
    EXPECT_EQ(gTempPath, "");
    for (int k : {0, 1, 2, 3, 4, 7, 8})
        EXPECT_FALSE(control<QToolButton>(home, QString("cmdMain_%1").arg(k))->isEnabled()) << k;
    for (int k : {5, 6, 9})
        EXPECT_TRUE(control<QToolButton>(home, QString("cmdMain_%1").arg(k))->isEnabled()) << k;
    EXPECT_FALSE(home.item(Item::Configure)->isEnabled());
    EXPECT_FALSE(home.item(Item::MainINI)->isEnabled());
    EXPECT_TRUE(home.item(Item::KalmorINI)->isEnabled());
    EXPECT_EQ(control<QLabel>(home, QString("sbrMain_%1").arg(0 + 1))->text(), "Error in Kalmor.ini File");

    // The list editors answer with the INI error when reached directly.
    for (Item i : {Item::Configure, Item::Calib, Item::BiasValues}) {
        ui.script = {"OK"};
        home.menu.RunListEditor(i);
        EXPECT_EQ(ui.shown.back().title, "INI File Error");
        EXPECT_EQ(ui.shown.back().text, "Must fix Kalmor.ini file");
    }

    // Mended paths: everything usable again and the tree built at once.
    fs::create_directories(driveD / "LOCAL" / "TEMP");
    gTreeModelCount = 0;
    home.item(Item::KalmorINI)->trigger();
    EXPECT_FALSE(gIniError);
    for (int k = 0; k < 10; ++k)
        EXPECT_TRUE(control<QToolButton>(home, QString("cmdMain_%1").arg(k))->isEnabled()) << k;
    EXPECT_TRUE(home.item(Item::Configure)->isEnabled());
    EXPECT_EQ(control<QLabel>(home, QString("sbrMain_%1").arg(0 + 1))->text(), "Home Menu");
    EXPECT_EQ(gTreeModelCount, 2);
    EXPECT_TRUE(home.Activated());   // the next activation scans once more
}

TEST_F(HomeMenuTest, EditorItemsCheckTheEditorAndTheLog)
{
    goodStart();
    desk::HomeMenu menu;
    menu.Load();
    WriteINI("kd_kalmor.ini", "General Editor", "Path", "");
    WriteINI("kd_kalmor.ini", "General Editor", "Name", "");
    for (Item i : {Item::DataTypeINI, Item::DownloadINI, Item::InputINI, Item::MainINI}) {
        ui.script = {"OK"};
        menu.EditIniFile(i);
        EXPECT_EQ(ui.shown.back().title, "Editor Not Found");
        EXPECT_EQ(ui.shown.back().text, "Editor  does not exist.  Can not edit file(s).");
    }
    // Neither editor nor log: only the editor is reported.
    ui.script = {"OK"};
    const size_t before = ui.shown.size();
    menu.EditErrorLog();
    ASSERT_EQ(ui.shown.size(), before + 1);
    EXPECT_EQ(ui.shown.back().title, "Editor Not Found");

    fakeEditor();
    ui.script = {"OK"};
    menu.EditErrorLog();
    EXPECT_EQ(ui.shown.back().title, "Error Log Not Found");
    EXPECT_EQ(ui.shown.back().text, "Error log file does not exist.  Can not edit file.");

    // An editor that exists but cannot be started: a box names the file
    // that could not be opened and says why.
    spit(driveC / "notes.txt", "not a program");
    WriteINI("kd_kalmor.ini", "General Editor", "Path", "C:\\");
    WriteINI("kd_kalmor.ini", "General Editor", "Name", "notes.txt");
    for (const auto& [item, file] : {std::pair{Item::DataTypeINI, "kd_datatype.ini"}, std::pair{Item::MainINI, "kd_main.ini"}}) {
        ui.script = {"OK"};
        menu.EditIniFile(item);
        EXPECT_EQ(ui.shown.back().title, "Cannot Open File");
        EXPECT_EQ(ui.shown.back().text, "The file " + WindowsDir() + file +
                                            " could not be opened: C:\\notes.txt is not a program that can be run.");
    }
}

TEST_F(HomeMenuTest, EditorGetsTheFileAsOneNativeArgument)
{
    goodStart();
    desk::HomeMenu menu;
    menu.Load();
    // A blank in the editor's folder and in the file's stays inside the path.
    const std::string args = fakeEditor();
    menu.EditIniFile(Item::MainINI);
    EXPECT_EQ(editorArgs(args), (windows / "kd_main.ini").string() + "\n");
    EXPECT_TRUE(ui.shown.empty());

    fs::remove(args);
    spit(root / "ERROR.LOG", "logged\r\n");
    menu.EditErrorLog();
    EXPECT_EQ(editorArgs(args), (root / "ERROR.LOG").string() + "\n");
}

TEST_F(HomeMenuTest, PathTypeItemsSwitchButtonThreeAtOnce)
{
    goodStart();
    deskui::frmMain home;
    std::vector<desk::ButtonAction> opened;
    recordEveryScreen(home, opened);

    home.cmdMain_Click(3);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].screen, desk::Screen::Tree);
    EXPECT_EQ(opened[0].caption, "Data Reduction Directory Selection");

    home.item(Item::Manual)->trigger();
    EXPECT_EQ(ReadINI("kd_kalmor.ini", "Kalmor Info", "Path_type"), "2");
    EXPECT_TRUE(home.item(Item::Manual)->isChecked());
    EXPECT_FALSE(home.item(Item::Kalmor)->isChecked());
    EXPECT_EQ(control<QLabel>(home, QString("sbrMain_%1").arg(1 + 1))->text(), "Manual");

    // Cancelled dialog: nothing written, nothing opened.
    ui.script = {""};
    home.cmdMain_Click(3);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(ReadINI("kd_kalmor.ini", "Last Path", "Manual"), "");
    // A folder chooser, starting in the folder chosen last.
    ASSERT_EQ(ui.shown.back().kind, "folder");
    EXPECT_EQ(ui.shown.back().title, "Data Reduction Folder Selection");

    // A folder that is no epoch: refused with the rule, nothing opened.
    fs::create_directories(driveD / "SURVEY" / "SRV001");
    ui.script = {"D:\\SURVEY\\", "OK"};
    home.cmdMain_Click(3);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(ui.shown.back().title, "Incomplete Selection");
    EXPECT_EQ(ReadINI("kd_kalmor.ini", "Last Path", "Manual"), "");
    ui.script = {"D:\\SURVEY\\SRV001\\"};
    home.cmdMain_Click(3);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].screen, desk::Screen::Reduce);
    EXPECT_EQ(opened[1].folder, "D:\\SURVEY\\SRV001\\");
    EXPECT_EQ(ReadINI("kd_kalmor.ini", "Last Path", "Manual"), "D:\\SURVEY\\SRV001\\");

    // Button 8 opens the tree in both path types.
    home.cmdMain_Click(8);
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[2].caption, "Access Subdirectories ...");

    home.item(Item::Kalmor)->trigger();
    EXPECT_EQ(ReadINI("kd_kalmor.ini", "Kalmor Info", "Path_type"), "1");
    EXPECT_EQ(control<QLabel>(home, QString("sbrMain_%1").arg(1 + 1))->text(), "Kalmor");
}

TEST_F(HomeMenuTest, ButtonsOpenTheirScreensAndAMissingLauncherIsAnError)
{
    goodStart();
    deskui::frmMain home;
    std::vector<desk::ButtonAction> opened;
    recordEveryScreen(home, opened);
    struct Case { int index; desk::Screen screen; bool modal; };
    for (const Case& c : {Case{0, desk::Screen::SysOption, true}, Case{1, desk::Screen::Download, false},
                          Case{2, desk::Screen::Upload, false}, Case{4, desk::Screen::Input, true},
                          Case{5, desk::Screen::Tarn, true}, Case{7, desk::Screen::DbOption, true}}) {
        home.show();
        home.cmdMain_Click(c.index);
        ASSERT_FALSE(opened.empty());
        EXPECT_EQ(opened.back().screen, c.screen) << c.index;
        EXPECT_EQ(opened.back().modal, c.modal) << c.index;
        EXPECT_FALSE(home.isVisible()) << c.index;
    }
    const size_t count = opened.size();
    home.show();
    ui.script = {"OK"};
    home.cmdMain_Click(6);
    EXPECT_EQ(opened.size(), count);
    EXPECT_TRUE(home.isVisible());
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Program Error");
    EXPECT_NE(ui.shown[0].text.find("frmMain-cmdMain"), std::string::npos);
    EXPECT_NE(ui.shown[0].text.find("utilities.exe"), std::string::npos);
}

} // namespace

namespace {

TEST_F(HomeMenuTest, PlaceholderScreenReturnsHomeWithoutEndingTheProgram)
{
    goodStart();
    deskui::frmMain home;
    home.show();
    int lastClosed = 0;
    QObject::connect(qApp, &QGuiApplication::lastWindowClosed, [&] { ++lastClosed; });
    home.cmdMain_Click(1);   // download lists: modeless
    EXPECT_FALSE(home.isVisible());
    auto* screen = home.findChild<deskui::frmConstruct*>();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(control<QLabel>(*screen, "lblCaption")->text().left(26), "Option Under Construction:");
    control<QPushButton>(*screen, "cmdHome")->click();
    QApplication::processEvents();
    EXPECT_TRUE(home.isVisible());
    EXPECT_EQ(lastClosed, 0);
}

// A screen hands over to the next through the way back it was given, not
// through whichever library set a link last; leaving comes back to the menu.
TEST_F(HomeMenuTest, ARouteLeadsOnThroughItsWayBackAndHome)
{
    goodStart();
    deskui::frmMain home;
    std::vector<std::string> log;
    home.routes[desk::Screen::Reduce] = [&](const desk::ButtonAction& a, const deskui::Back& back) {
        log.push_back("reduce " + a.folder);
        back.goHome();
    };
    home.routes[desk::Screen::Tree] = [&](const desk::ButtonAction& a, const deskui::Back& back) {
        log.push_back("tree " + a.caption);
        back.goTo({desk::Screen::Reduce, true, {}, "D:\\KALMOR\\SITE\\", {}});
    };
    home.show();
    home.cmdMain_Click(8);
    EXPECT_EQ(log, (std::vector<std::string>{"tree Access Subdirectories ...", "reduce D:\\KALMOR\\SITE\\"}));
    EXPECT_TRUE(home.isVisible());
}

TEST_F(HomeMenuTest, PrinterAndSearchItemsFollowTheirRules)
{
    goodStart();
    for (bool printer : {true, false}) {
        ui.printerAvailable = printer;
        ASSERT_TRUE(desk::InitializeGolbals());
        deskui::frmMain home;
        EXPECT_EQ(home.item(Item::PrinterSetup)->isEnabled(), printer);
        EXPECT_FALSE(home.item(Item::HelpSearch)->isEnabled());
    }
}

} // namespace

namespace {

// The sample installation that the run script lays out starts the program
// straight to the home menu with the shipped buttons and scans its tree.
// The program folder may lie in a folder named in the user's letters, of
// scripts Latin-1 holds (French, German) or not (Georgian, Cyrillic,
// Greek): the home menu, the splash and the search clip find their
// pictures there as in a folder of ASCII names.
TEST_F(HomeMenuTest, AProgramFolderNamedInAnyLettersShowsEveryPictureAndCaption)
{
    for (const char* name :
         {"G\u00e9od\u00e9sie \u10e5\u10d0\u10e0\u10d7 (\u00df)",
          "\u0413\u0435\u043e\u0434\u0435\u0437\u0438\u044f \u0395\u03bb\u03bb\u03ac\u03b4\u03b1", "Geodesie"}) {
        SCOPED_TRACE(name);
        const fs::path folder = root / name / "kalmor";
        fs::create_directories(folder);
        fs::copy(distDir() / "graphics", folder / "graphics", fs::copy_options::recursive);
        plat::setAppPathForTest(folder.string());
        struct Restore {
            ~Restore() { plat::setAppPathForTest({}); }
        } restore;
        ASSERT_EQ(AppPath().find(name), AppPath().size() - std::string(name).size() - 8) << AppPath();

        deskui::frmMain home;
        EXPECT_TRUE(ui.shown.empty());
        for (int k = 0; k < desk::kButtonCount; ++k) {
            const std::string n = std::to_string(k + 1);
            const std::string title = ReadINI("kd_main.ini", "Main Titles", "Title" + n);
            EXPECT_FALSE(title.empty()) << n;
            EXPECT_EQ(control<QLabel>(home, QString("lblMain_%1").arg(k))->text().toStdString(), title);
            EXPECT_EQ(control<QToolButton>(home, QString("cmdMain_%1").arg(k))->toolTip().toStdString(),
                      ReadINI("kd_main.ini", "Main Tips", "Tip" + n));
            EXPECT_FALSE(control<QToolButton>(home, QString("cmdMain_%1").arg(k))->icon().pixmap(16, 16).isNull()) << n;
        }

        deskui::frmSplash splash;
        const QLabel* logo = control<QLabel>(splash, "imgLogo");
        EXPECT_FALSE(logo->pixmap().isNull());

        deskui::frmMeter search(deskui::frmMeter::Search);
        const QLabel* clip = control<QLabel>(search, "aniSearch");
        ASSERT_NE(clip->movie(), nullptr) << search.picture();
        EXPECT_TRUE(clip->movie()->isValid()) << search.picture();
        EXPECT_TRUE(ui.shown.empty());
    }
}

TEST_F(HomeMenuTest, SampleInstallationStartsStraightToTheHomeMenu)
{
    const fs::path sample = root / "sample";
    ASSERT_TRUE(useSample(sample));

    // The steps of start-up after the splash, with the build's program folder.
    std::vector<desk::IniInstallStep> done;
    desk::InstallIniFiles(WindowsDir(), dist(), done);
    EXPECT_EQ(done.size(), 5u);   // kd_kalmor.ini comes with the sample
    ASSERT_TRUE(desk::InitializeGolbals());
    EXPECT_EQ(gInitPath, "D:\\KALMOR\\INIT\\");
    EXPECT_EQ(gTempPath, "C:\\KALMOR\\TEMP\\");

    deskui::frmMain home;
    EXPECT_TRUE(home.Activated());
    for (int k = 0; k < desk::kButtonCount; ++k) {
        const std::string n = std::to_string(k + 1);
        const std::string title = ReadINI("kd_main.ini", "Main Titles", "Title" + n);
        EXPECT_FALSE(title.empty()) << n;
        EXPECT_EQ(control<QLabel>(home, QString("lblMain_%1").arg(k))->text().toStdString(), title);
        EXPECT_EQ(control<QToolButton>(home, QString("cmdMain_%1").arg(k))->toolTip().toStdString(), ReadINI("kd_main.ini", "Main Tips", "Tip" + n));
        EXPECT_FALSE(control<QToolButton>(home, QString("cmdMain_%1").arg(k))->icon().isNull()) << n;
        EXPECT_TRUE(control<QToolButton>(home, QString("cmdMain_%1").arg(k))->isEnabled()) << n;
    }
    EXPECT_EQ(control<QLabel>(home, QString("sbrMain_%1").arg(0 + 1))->text(), "Home Menu");
    // Every line of the sample's path file is in the tree.
    for (const auto& [location, epoch] : {std::pair{"NORTH", "SRV001"}, std::pair{"NORTH", "SRV002"},
                                          std::pair{"SOUTH", "SRV001"}}) {
        bool found = false;
        for (int i = 1; i <= gTreeModelCount; ++i)
            found = found || (gTreeModel[i].Location == location && gTreeModel[i].Epoch == epoch);
        EXPECT_TRUE(found) << location << " " << epoch;
    }
    EXPECT_TRUE(ui.shown.empty());
}

} // namespace
