// The launcher and its configuration, offscreen with scripted answers.
#include "basUtilities.h"
#include "frmUtilities.h"

#include "ErrorHandler.h"
#include "QtTestApp.h"
#include "basGeneral.h"
#include "kalmor/testsupport.h"
#include "kalmor/ui.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

#include <chrono>
#include <thread>

namespace {

namespace fs = std::filesystem;
using testsupport::crlf;
using testsupport::readBytes;
using testsupport::writeBytes;

class Launcher : public ::testing::Test {
protected:
    void SetUp() override
    {
        sandbox.mapDrives({'T'});
        SetErrorLogPath((sandbox.root() / "ERROR.LOG").string());
        // The bare name resolves to the sandbox's windows folder: list writes ini() there, and
        // key() and WriteINI read and write the same file by this name.
        utilities::SetIniFile("kd_special.ini");
        // The bytes are no real image. These tests need the file only to exist, since the Picture
        // Not Found box is raised for a path that does not exist.
        writeBytes(sandbox.drive('T') / "icons" / "a.png", "picture");
        // A stand-in program that records that it started.
        record = sandbox.root() / "started.txt";
        // The program every listed entry starts. Its only trace is the record file holding
        // "started\n", which the click test waits for and compares exactly.
        writeBytes(sandbox.drive('T') / "bin" / "rec.sh", "#!/bin/sh\necho started > \"" + record.string() + "\"\n");
        // Without the execute bit the launcher could not start the script, and the click test
        // would wait in vain.
        fs::permissions(sandbox.drive('T') / "bin" / "rec.sh", fs::perms::owner_all);
    }
    // The log path is replaced before the sandbox, and the folder it named, are removed.
    void TearDown() override { SetErrorLogPath(""); }

    // The list with `titles`, each entry the stand-in program and the picture.
    void list(const std::vector<std::string>& titles, const std::string& number = {})
    {
        // A non-empty `number` is written as Number in place of the count, so a test can pair one
        // entry with "abc", "0" or "-2". For example, list({"A","B"}) writes Number=2, then
        // Program1, Title1=A, Icon1 and Tip1=Tip 1, and so on.
        std::vector<std::string> l{"[Programs]", "Number=" + (number.empty() ? std::to_string(titles.size()) : number)};
        for (size_t i = 0; i < titles.size(); ++i) {
            const std::string n = std::to_string(i + 1);
            l.insert(l.end(), {"Program" + n + "=T:\\bin\\rec.sh", "Title" + n + "=" + titles[i],
                               "Icon" + n + "=T:\\icons\\a.png", "Tip" + n + "=Tip " + n});
        }
        // The whole file is replaced, with CRLF line ends, so nothing from an earlier list
        // survives.
        writeBytes(ini(), crlf(l));
    }
    fs::path ini() const { return sandbox.windows() / "kd_special.ini"; }
    // Reads through the plain INI reader, which keeps at most 127 characters of a value.
    std::string key(const std::string& k) { return ReadINI("kd_special.ini", "Programs", k); }

    testsupport::Sandbox sandbox{"kalmor-utilities"};
    fs::path record;
    plat::ScriptedUi ui;
    // Declared after ui, so it is destroyed first and ui outlives the time it is installed.
    plat::ScopedUi scope{&ui};
};

// The title in a bold face and room for the title bar's icon and buttons.
int titleNeed(const QWidget& w)
{
    QFont bold = QApplication::font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(w.windowTitle()) + 136;
}

TEST_F(Launcher, TheWindowShowsItsTitleWholeInTheMiddleOfTheScreen)
{
    list({"A"});
    UtilitiesApp app;
    app.ShowLauncher();
    frmUtilities* w = app.launcher();
    ASSERT_NE(w, nullptr);
    QFont bold = QApplication::font();
    bold.setBold(true);
    EXPECT_GT(w->width(), QFontMetrics(bold).horizontalAdvance("Special Programs"));
    const QRect screen = w->screen()->availableGeometry();
    // The tolerance is half the width plus one, so the screen's centre must fall inside the
    // window. With a width of 300, the centres may differ by up to 151 pixels.
    EXPECT_NEAR(w->geometry().center().x(), screen.center().x(), w->width() / 2 + 1);
    EXPECT_GT(w->y(), screen.top());
    // The launcher that ShowLauncher made is freed by the test itself.
    delete w;
}

TEST_F(Launcher, OneEntryIsOneColumnAndThreeAreTwoColumns)
{
    list({"REDUCE DIRECTIONS"});
    {
        frmUtilities w;
        w.show();
        ASSERT_EQ(w.cmdProgram.size(), 1u);
        EXPECT_EQ(w.windowTitle(), "Special Programs");
        // An all-capital title is shown with only its first letter capital. The lower-case "tc2
        // print" below is kept as written.
        EXPECT_EQ(w.lblProgramTitle[0]->text(), "Reduce directions");
        EXPECT_EQ(w.cmdProgram[0]->pos(), QPoint(10, 10));
        EXPECT_EQ(w.cmdProgram[0]->toolTip(), "Tip 1");
        // One column: gap, button, gap, label, gap; wider only for the title.
        EXPECT_EQ(w.width(), std::max(3 * 10 + 38 + w.lblProgramTitle[0]->width(), titleNeed(w)));
    }
    list({"REDUCE DIRECTIONS", "tc2 print", "Third"});
    frmUtilities w;
    w.show();
    ASSERT_EQ(w.cmdProgram.size(), 3u);
    EXPECT_EQ(w.lblProgramTitle[1]->text(), "tc2 print");
    int labelWidth = 0;
    for (auto* l : w.lblProgramTitle)
        labelWidth = std::max(labelWidth, l->width());
    // Entry 2 at the top of the right column, entry 3 below entry 1.
    EXPECT_EQ(w.cmdProgram[1]->pos(), QPoint(4 * 10 + 38 + labelWidth, 10));
    // Row two begins one button and one gap lower: 10 + 38 + 10 = 58.
    EXPECT_EQ(w.cmdProgram[2]->pos(), QPoint(10, 10 + 38 + 10));
    EXPECT_EQ(w.lblProgramTitle[1]->x(), 5 * 10 + 2 * 38 + labelWidth);
    EXPECT_EQ(w.width(), std::max(6 * 10 + 2 * 38 + 2 * labelWidth, titleNeed(w)));
    // Dragging puts the computed size back.
    const QSize size = w.size();
    w.resize(size.width() + 50, size.height() + 50);
    w.ArrangeButtons();
    EXPECT_EQ(w.size(), size);
    // Every path in the list exists, so no box was raised while loading.
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(Launcher, RowsFollowTheCountAndAtMostTenEntriesShow)
{
    // The entries are laid out two to a row, with at least one row. Nine and ten entries both take
    // 5 rows.
    const utilities::Metrics m = utilities::SetMetrics(10);
    EXPECT_EQ(m.LabelHeight, 15);
    const struct {
        int count, rows;
    } cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {8, 4}, {9, 5}, {10, 5}};
    for (const auto& c : cases) {
        const auto a = utilities::ArrangeButtons(m, c.count, 100, 20);
        // For 10 entries: 20 + 6 * 10 + 5 * 38 = 270. The last argument goes into the height as it
        // is.
        EXPECT_EQ(a.clientHeight, 20 + (c.rows + 1) * 10 + c.rows * 38) << c.count;
    }
    std::vector<std::string> twelve;
    for (int i = 1; i <= 12; ++i)
        twelve.push_back("P" + std::to_string(i));
    list(twelve);
    // Number says 12, but at most ten entries are loaded.
    EXPECT_EQ(utilities::LoadPrograms().size(), 10u);
    // A Number that is missing, not a number or below 1: an empty launcher.
    for (const std::string n : {"", "abc", "0", "-2"}) {
        // An empty `number` would make list write the count, so the missing case is written as a
        // blank value.
        list({"P1"}, n.empty() ? " " : n);
        EXPECT_EQ(utilities::ReadProgramCount(), 0) << n;
        frmUtilities w;
        EXPECT_TRUE(w.cmdProgram.empty());
        // Configure stays enabled on an empty launcher, so an empty list can still be given
        // entries.
        EXPECT_TRUE(w.mnuConfigure->isEnabled());
    }
}

// The list's keys have one reader and one writer: what is written reads
// back the same, a limit cuts the entries read, and a shorter list written
// over a longer one counts only its own. A program's and an icon's path read
// back whole, past the 127 characters the INI reader's plain values keep.
TEST_F(Launcher, TheListWrittenReadsBackEntryForEntry)
{
    const std::string longest = "T:\\bin\\" + std::string(300, 'x');
    const std::vector<utilities::ProgramEntry> entries = {
        {"T:\\bin\\rec.sh", "First one", "T:\\icons\\a.png", "Tip one"},
        {longest, "", longest + ".png", ""},
        {"T:\\with space\\p", "Title = with equals", "T:\\i", "Tip; not a comment"},
    };
    // Five entries are written first, so that writing three must bring Number down to 3.
    list({"A", "B", "C", "D", "E"});
    int error = -1;
    ASSERT_TRUE(utilities::WritePrograms(entries, &error));
    EXPECT_EQ(key("Number"), "3");
    EXPECT_EQ(key("Title2"), "");
    EXPECT_EQ(key("Program2"), longest.substr(0, 127));   // a plain value's bound
    const struct {
        int limit;
        size_t read;
    } cases[] = {{0, 0}, {1, 1}, {3, 3}, {10, 3}};
    for (const auto& c : cases) {
        const auto back = utilities::ReadPrograms(c.limit);
        ASSERT_EQ(back.size(), c.read) << c.limit;
        for (size_t i = 0; i < back.size(); ++i) {
            EXPECT_EQ(back[i].Program, entries[i].Program) << i;
            EXPECT_EQ(back[i].Title, entries[i].Title) << i;
            EXPECT_EQ(back[i].Icon, entries[i].Icon) << i;
            EXPECT_EQ(back[i].Tip, entries[i].Tip) << i;
        }
    }
    ASSERT_TRUE(utilities::WritePrograms({}, &error));
    EXPECT_EQ(key("Number"), "0");
    EXPECT_TRUE(utilities::ReadPrograms(10).empty());
}

TEST_F(Launcher, MissingFilesAreToldAndAClickStartsTheProgram)
{
    list({"One", "Two"});
    // Entry 2 now points at a picture and a program that are both absent.
    WriteINI("kd_special.ini", "Programs", "Icon2", "T:\\icons\\none.png");
    WriteINI("kd_special.ini", "Programs", "Program2", "T:\\bin\\none");
    ui.script = {"OK"};
    frmUtilities w;
    // Only the picture is checked while the window is built. The absent program is told only when
    // it is clicked.
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Picture Not Found");
    EXPECT_EQ(ui.shown[0].text, "The picture file T:\\icons\\none.png does not exist.  Check path name and icon "
                                "name spelling in Utilities.INI");
    EXPECT_EQ(ui.shown[0].detail, "OK,Exclamation");
    EXPECT_TRUE(w.cmdProgram[1]->icon().isNull());

    w.cmdProgram[0]->click();
    // The program runs on its own, so the test waits for its record to appear.
    testsupport::waitForFile(record);
    EXPECT_EQ(readBytes(record), "started\n");

    ui.shown.clear();
    ui.script = {"OK"};
    w.cmdProgram[1]->click();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Executable Not Found");
    EXPECT_EQ(ui.shown[0].text, "The executable file T:\\bin\\none does not exist.  Check path name and program "
                                "name spelling in Utilities.INI");
}

TEST_F(Launcher, ConfigureDeleteThenOkRenumbersTheEntries)
{
    list({"A", "B", "C", "D"});
    frmConfigure f;
    EXPECT_EQ(f.windowTitle(), "Configure Utilities");
    EXPECT_EQ(f.lblNumber->text(), "1");
    EXPECT_EQ(f.lblTotalNumber->text(), "4");
    f.toolButton("next")->trigger();
    EXPECT_EQ(f.txtProgramTitle->text(), "B");
    ui.script = {"Yes"};
    f.toolButton("delete")->trigger();
    EXPECT_EQ(ui.shown.at(0).title, "Delete Record");
    EXPECT_EQ(ui.shown.at(0).text, "Delete record number 2");
    // After deleting record 2 the editor shows the record that moved into its place.
    EXPECT_EQ(f.txtProgramTitle->text(), "C");
    EXPECT_EQ(f.lblTotalNumber->text(), "3");
    f.cmdOK->click();
    EXPECT_EQ(key("Number"), "3");
    EXPECT_EQ(key("Title1"), "A");
    EXPECT_EQ(key("Title2"), "C");
    EXPECT_EQ(key("Title3"), "D");
    EXPECT_EQ(key("Tip3"), "Tip 4");
    // Writing the shorter list leaves the higher keys in the file, but Number keeps them from
    // being read.
    EXPECT_EQ(key("Title4"), "D");   // the old keys of entry 4 stay, unread
}

TEST_F(Launcher, AddKeepsTheEditOfTheEntryOnDisplayAndCancelWritesNothing)
{
    list({"A", "B", "C"});
    const std::string before = readBytes(ini());
    auto addAfterEdit = [&](frmConfigure& f) {
        f.toolButton("last")->trigger();
        f.txtProgramTitle->setText("New title");
        f.toolButton("add")->trigger();
        EXPECT_EQ(f.lblNumber->text(), "4");
        EXPECT_EQ(f.lblTotalNumber->text(), "4");
        EXPECT_EQ(f.txtProgramName->text(), "");
        // Stepping away from the empty new entry is refused.
        ui.script = {"OK"};
        f.toolButton("prev")->trigger();
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].title, "Program Name Not Found");
        // The empty name leaves two blanks in the message. The program's path is checked before
        // the picture's.
        EXPECT_EQ(ui.shown[0].text, "Program file  does not exist.  Check path name and file name spelling");
        f.txtProgramName->setText("T:\\bin\\rec.sh");
        ui.script = {"OK"};
        f.toolButton("prev")->trigger();
        ASSERT_EQ(ui.shown.size(), 2u);
        EXPECT_EQ(ui.shown[1].title, "Picture Name Not Found");
        f.txtProgramIcon->setText("T:\\icons\\a.png");
        f.toolButton("prev")->trigger();
        EXPECT_EQ(f.txtProgramTitle->text(), "New title");
        ui.shown.clear();
    };
    {
        frmConfigure f;
        addAfterEdit(f);
        bool closed = false;
        QObject::connect(&f, &frmConfigure::closedToLauncher, [&] { closed = true; });
        f.cmdCancel->click();
        EXPECT_TRUE(closed);
    }
    EXPECT_EQ(readBytes(ini()), before);

    frmConfigure f;
    addAfterEdit(f);
    f.cmdOK->click();
    EXPECT_EQ(key("Number"), "4");
    EXPECT_EQ(key("Title3"), "New title");
    EXPECT_EQ(key("Program4"), "T:\\bin\\rec.sh");
}

TEST_F(Launcher, AnEmptyListOpensAnEmptyRecordOnWhichAddWorks)
{
    // A section with no Number: both labels show 0, and add works without a box.
    writeBytes(ini(), crlf({"[Programs]"}));
    frmConfigure f;
    EXPECT_EQ(f.lblNumber->text(), "0");
    EXPECT_EQ(f.lblTotalNumber->text(), "0");
    f.toolButton("add")->trigger();
    EXPECT_TRUE(ui.shown.empty());
    f.txtProgramName->setText("T:\\bin\\rec.sh");
    f.txtProgramTitle->setText("First");
    f.txtProgramIcon->setText("T:\\icons\\a.png");
    ui.script = {"T:\\icons\\b.png"};   // the icon browse: a chosen file replaces the box
    f.cmdBrowseIcon->click();
    EXPECT_EQ(f.txtProgramIcon->text(), "T:\\icons\\b.png");
    // The browse starts in the folder of the path in the box, T:\icons for T:\icons\a.png.
    EXPECT_EQ(ui.shown.at(0).detail.substr(0, 14), "Open|T:\\icons|");
    // An empty answer is a cancelled browse, which leaves the box as it was.
    ui.script = {""};   // cancelled: unchanged
    f.cmdBrowseIcon->click();
    EXPECT_EQ(f.txtProgramIcon->text(), "T:\\icons\\b.png");
    // b.png was never created in the sandbox. a.png, which exists, is put back before OK.
    f.txtProgramIcon->setText("T:\\icons\\a.png");
    f.cmdOK->click();
    EXPECT_EQ(key("Number"), "1");
    EXPECT_EQ(key("Title1"), "First");
}

TEST_F(Launcher, ConfigureClosesTheLauncherWhichComesBackWithTheNewList)
{
    list({"A", "B"});
    UtilitiesApp app;
    app.ShowLauncher();
    QPointer<frmUtilities> first = app.launcher();
    // Configure closes the launcher with a deferred delete.
    first->mnuConfigure->trigger();
    // Deferred deletes run only from the event loop, and these tests run none, so they are run
    // here for the QPointer to clear.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(app.configure(), nullptr);
    ui.script = {"Yes"};
    app.configure()->toolButton("delete")->trigger();
    app.configure()->cmdOK->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(app.launcher(), nullptr);
    // The returning launcher reads the list anew: only B remains after the delete.
    EXPECT_EQ(app.launcher()->cmdProgram.size(), 1u);
    EXPECT_EQ(app.launcher()->lblProgramTitle[0]->text(), "B");
    EXPECT_EQ(app.configure(), nullptr);
    delete app.launcher();
}

TEST(About, ShowsItsTexts)
{
    frmAbout about;
    EXPECT_EQ(about.windowTitle(), "About Utilities");
    EXPECT_EQ(about.lblVersion->text(), "Version 1.0.0");
    EXPECT_TRUE(about.lblAppDescrip->text().startsWith("Utilities is an attempt at organizing"));
}

} // namespace

namespace {

TEST_F(Launcher, ConfigureOkThatCannotWriteSaysTheProgramsWereNotSaved)
{
    list({"A", "B"});
    const std::string before = readBytes(ini());
    // The INI file is made read-only so that OK's write is refused.
    fs::permissions(ini(), fs::perms::owner_read);
    frmConfigure f;
    bool closed = false;
    QObject::connect(&f, &frmConfigure::closedToLauncher, [&] { closed = true; });
    // "Yes" confirms the delete, and "OK" closes the Programs Not Saved box.
    ui.script = {"Yes", "OK"};
    f.toolButton("delete")->trigger();
    f.cmdOK->click();
    // Write permission is given back before any ASSERT can leave the test, so the sandbox's file
    // can still be changed and removed.
    fs::permissions(ini(), fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[1].title, "Programs Not Saved");
    // The file and why, as every refused write says it.
    const std::string& said = ui.shown[1].text;
    // An rfind from position 0 that returns 0 means the text starts with this prefix.
    EXPECT_EQ(said.rfind("Error 70: file ", 0), 0u) << said;
    EXPECT_NE(said.find("kd_special.ini: read-only, not written.  The programs were not saved."), std::string::npos)
        << said;
    EXPECT_EQ(readBytes(ini()), before);
    // The dialog stays, so the user can Cancel or try again.
    EXPECT_FALSE(closed);
}

} // namespace
