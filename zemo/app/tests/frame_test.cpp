/*
 * Drives the main frame through its commands with a scripted UI in place of message boxes and file
 * dialogs, then checks the document, the views, the menus, the tool bar and the status bar. Most
 * tests use the Frame fixture, which provides app, ui, sandbox, the sim folder and helpers such as
 * newDocument, open, views, client and doc; the first test builds its own app. Answers are queued
 * in ui.script before the command that asks for them, ui.shown and ui.count record what was shown,
 * and Modals answers dialogs by their titles and records the titles it saw. Paths on drive D
 * resolve inside the sandbox, with D:\SIM being sim.
 */
#include "QtTestApp.h"
#include "zemochart.h"
#include "zemocommands.h"
#include "zemoframe.h"
#include "zemoindicators.h"
#include "zemoviews.h"
#include "sampleproject.h"
#include "framefixture.h"

#include "kalmor/testsupport.h"
#include "kalmor/ui.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <utility>

namespace {

namespace fs = std::filesystem;
using namespace zemo;
using testsupport::readBytes;
using testsupport::writeBytes;
using zemo::testing::Frame;
using zemo::testing::Modals;

} // namespace

TEST(Start, AboutBoxFirstThenTheFrameMaximised)
{
    // Built without the fixture: its own sandbox, a scripted UI installed for this scope, and the
    // app.
    testsupport::Sandbox sandbox;
    plat::ScriptedUi ui;
    plat::ScopedUi scoped(&ui);
    zemoApp app;
    // Modals must exist before InitMainWindow, because the About box comes up during start and is
    // answered "ok" here.
    Modals m({{"About ZEMO", "ok"}}, nullptr);
    app.InitMainWindow();
    zemoDecoratedMDIFrame& frame = *app.MainWindow();
    ASSERT_EQ(m.seen, std::vector<QString>{"About ZEMO"});
    EXPECT_TRUE(frame.isVisible());
    EXPECT_TRUE(frame.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(frame.menu(), kMenuNoDocument);
    EXPECT_EQ(frame.windowTitle(), "ZEMO");
    // With no document the bar holds only the file and help buttons; negative entries are not
    // commands, and the shared-action test skips them.
    EXPECT_EQ(frame.toolBarLayout(), (std::vector<int>{cmFileNew, cmFileOpen, -6, cmHelpContents, -18}));
    EXPECT_EQ(frame.ControlBar()->objectName(), "2000");
    // Starting raised nothing through the scripted UI; the About box went through Modals alone.
    EXPECT_TRUE(ui.shown.empty());
    // With no document open, closing asks nothing.
    frame.close();
}

TEST_F(Frame, TheAboutBoxComesBeforeTheFrameIsShown)
{
    // Hidden first, so that a box shown before the frame would be recorded as such.
    frame().hide();
    {
        Modals m({{"About ZEMO", "ok"}}, &frame());
        app.CmHelpAbout();
        // frameVisible holds one entry per box seen, taken as the box appears: false means the
        // About box came while the frame was hidden.
        ASSERT_EQ(m.frameVisible, std::vector<bool>{false});
    }
    // The first Modals has ended with its block, so only this one answers the disclaimer.
    Modals d({{"ZEMO - Disclaimer", "ok"}});
    frame().command(cmHelpDisclaim);
    EXPECT_EQ(d.seen, std::vector<QString>{"ZEMO - Disclaimer"});
}

TEST_F(Frame, NewShowsFourMinimisedViewsAndTheDocumentMenu)
{
    newDocument();
    const auto v = views();
    ASSERT_EQ(v.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        // Streaming the index names the view that fails.
        EXPECT_TRUE(client().child[i]->isMinimized()) << i;
        EXPECT_EQ(client().child[i]->windowTitle().toStdString(), ViewTitle(i));
    }
    EXPECT_EQ(frame().menu(), kMenuDocument);
    EXPECT_EQ(frame().windowTitle(), "ZEMO - UNTITLED.SIM");
    EXPECT_EQ(frame().toolBarLayout(), ToolBar(true));
    // A new document starts changed but without a name, so saving it must ask for one.
    EXPECT_TRUE(doc().bFileDirty);
    EXPECT_FALSE(doc().bFileNamed);
    // The layout's check marks follow the document's switches.
    ASSERT_NE(frame().menuAction(144), nullptr);
    EXPECT_TRUE(frame().menuAction(144)->isChecked());
    EXPECT_FALSE(frame().menuAction(146)->isChecked());
    // The view's close box only makes it an icon.
    client().child[1]->showNormal();
    client().child[1]->close();
    EXPECT_TRUE(client().child[1]->isMinimized());
    EXPECT_EQ(views().size(), 4u);
}

TEST_F(Frame, NewCancelledInProjectInfoAfterThePromptLeavesNothingOpen)
{
    newDocument();
    // "No" answers the prompt to save the open untitled document; the Project Info dialog of the
    // new one is then cancelled.
    ui.script = {"No"};
    Modals m({{"Project Info", "cancel"}});
    frame().command(cmFileNew);
    EXPECT_EQ(ui.count("msgbox", "Save changes to UNTITLED.SIM ?"), 1u);
    EXPECT_EQ(m.seen, std::vector<QString>{"Project Info"});
    EXPECT_FALSE(doc().bFileOpen);
    // Cancelling the new document leaves nothing open: the old one is already gone, so both the
    // views and the document menu go.
    EXPECT_TRUE(views().empty());
    EXPECT_EQ(frame().menu(), kMenuNoDocument);
    EXPECT_EQ(frame().windowTitle(), "ZEMO");
    EXPECT_EQ(frame().toolBarLayout(), ToolBar(false));
}

TEST_F(Frame, SaveOfANewDocumentAsksForTheName)
{
    newDocument();
    // An empty answer cancels the file dialog.
    ui.script = {""};
    frame().command(cmSaveFile);
    EXPECT_EQ(ui.count("file"), 1u);
    // Nothing was written: sim still holds just the two entries it had.
    EXPECT_EQ(std::distance(fs::directory_iterator(sim), fs::directory_iterator()), 2);
    EXPECT_FALSE(doc().bFileNamed);
    EXPECT_TRUE(doc().bFileDirty);
    EXPECT_EQ(frame().windowTitle(), "ZEMO - UNTITLED.SIM");

    // Given lower case and without an extension, the name is saved as PLAN.SIM, and the title
    // shows the full path in upper case.
    ui.script = {"d:\\sim\\plan"};
    frame().command(cmSaveFile);
    EXPECT_TRUE(fs::exists(sim / "PLAN.SIM"));
    EXPECT_EQ(frame().windowTitle(), "ZEMO - D:\\SIM\\PLAN.SIM");
    EXPECT_TRUE(doc().bFileNamed);
    EXPECT_FALSE(doc().bFileDirty);

    // A folder with a dot and a name without one: the name still gets ".SIM".
    fs::create_directories(sandbox.drive('D') / "A.B");
    ui.script = {"D:\\A.B\\NET"};
    // The dot in the folder name does not count as the name's extension.
    frame().command(cmSaveAsFile);
    EXPECT_TRUE(fs::exists(sandbox.drive('D') / "A.B" / "NET.SIM"));
    EXPECT_EQ(doc().OpenName, "D:\\A.B\\NET.SIM");
}

TEST_F(Frame, AFailedSaveSaysWhyAndKeepsTheChanges)
{
    newDocument();
    // D:\NOWHERE does not exist, so the save fails; "OK" dismisses the message that names the file
    // with .SIM added.
    ui.script = {"D:\\NOWHERE\\NET", "OK"};
    frame().command(cmSaveFile);
    EXPECT_EQ(ui.count("msgbox", "D:\\NOWHERE\\NET.SIM"), 1u);
    EXPECT_EQ(ui.shown.back().title, "ZEMO");
    // The document stays changed after the failure.
    EXPECT_TRUE(doc().bFileDirty);

    // A name the file system refuses (over 255 bytes) is refused naming it,
    // and nothing changes.
    ui.script = {"D:\\SIM\\" + std::string(300, 'N'), "OK"};
    frame().command(cmSaveAsFile);
    EXPECT_EQ(ui.count("msgbox", "longer than the file system takes"), 1u);
    // OpenName still holds the name from the failed save above; the refused long name did not
    // replace it.
    EXPECT_EQ(doc().OpenName, "D:\\NOWHERE\\NET.SIM");
}

TEST_F(Frame, TheSampleProjectOpensUnchanged)
{
    // open answers its file dialog with this path.
    open("D:\\SIM\\NET.SIM");
    ASSERT_TRUE(doc().bFileOpen);
    EXPECT_EQ(frame().windowTitle(), "ZEMO - D:\\SIM\\NET.SIM");
    EXPECT_EQ(frame().menu(), kMenuDocument);
    EXPECT_GT(doc().nNumTheos, 0);
    EXPECT_EQ(views().size(), 4u);
    // Opening leaves the document unchanged and named, and no listing is loaded.
    EXPECT_FALSE(doc().bFileDirty);
    EXPECT_TRUE(doc().bFileNamed);
    // No listing beside it.
    EXPECT_FALSE(doc().bValFile);
    // The only thing shown was the file dialog used to open it.
    EXPECT_TRUE(ui.shown.size() == 1 && ui.shown[0].kind == "file");

    // A view the user resizes marks the project changed.
    client().child[kPlanView]->showNormal();
    // The resize is done on a restored view; the change mark it sets is what later saves keep.
    client().child[kPlanView]->resize(300, 200);
    EXPECT_TRUE(doc().bFileDirty);
}

TEST_F(Frame, TheTextViewShowsTheListingBesideTheProject)
{
    std::string listing;
    // A hundred CRLF-ended lines written as NET.OUT, the listing beside NET.SIM, before the
    // project is opened.
    for (int i = 0; i < 100; ++i)
        listing += "line " + std::to_string(i) + "\r\n";
    writeBytes(sim / "NET.OUT", listing);
    open("D:\\SIM\\NET.SIM");
    ASSERT_TRUE(doc().bValFile);
    // maxLines counts the listing's lines: 100 here.
    EXPECT_EQ(doc().maxLines, 100);
    ASSERT_NE(client().textView(), nullptr);
    // The text view starts at its first line.
    EXPECT_EQ(client().textView()->thumbPos(), 0);
    EXPECT_GT(client().textView()->lineLength(), 0);   // its lines can be scrolled across
    // Loading the listing does not mark the project changed.
    EXPECT_FALSE(doc().bFileDirty);
}

TEST_F(Frame, AProjectSavedWithItsSideViewMaximisedOpensSo)
{
    newDocument();
    // The side view is maximised and made active before saving, so both facts go into the file.
    client().child[kSideView]->showMaximized();
    client().setActiveSubWindow(client().child[kSideView]);
    ui.script = {"D:\\SIM\\SIDE"};
    frame().command(cmSaveAsFile);
    ASSERT_FALSE(doc().bFileDirty);
    // The save has just cleared the change mark, so closing asks nothing.
    frame().command(cmFileClose);
    EXPECT_FALSE(doc().bFileOpen);
    open("D:\\SIM\\SIDE.SIM");
    ASSERT_TRUE(doc().bFileOpen);
    EXPECT_TRUE(client().child[kSideView]->isMaximized());
    EXPECT_EQ(client().activeSubWindow(), client().child[kSideView]);
    // The other views come back as icons while the side view is maximised.
    EXPECT_TRUE(client().child[kPlanView]->isMinimized());
    // Restoring the saved window state on open is not a change.
    EXPECT_FALSE(doc().bFileDirty);
}

TEST_F(Frame, TileAndCascadeShowTheIconsFirst)
{
    newDocument();
    for (int command : {cmTile, cmCascade}) {
        // Every view is an icon before each command, so each command must restore them itself.
        for (zemoMDIChild* c : client().child)
            c->showMinimized();
        frame().command(command);
        for (int i = 0; i < 4; ++i)
            EXPECT_FALSE(client().child[i]->isMinimized()) << command << " " << i;
    }
    // Tiled: no view over another.
    frame().command(cmTile);
    // Each pair is tested once, i before k; intersects is false only when two views share no
    // pixel.
    for (int i = 0; i < 4; ++i)
        for (int k = i + 1; k < 4; ++k)
            EXPECT_FALSE(client().child[i]->geometry().intersects(client().child[k]->geometry())) << i << k;
}

// Without an X display (here, offscreen) the lock keys' state is unknown:
// their indicators are left out, not shown dark. OVR is the program's own
// mode, turned by each press of Insert, wherever the focus is.
TEST_F(Frame, ModeIndicatorsLeaveOutUnknownLocksAndInsertTurnsOverwrite)
{
    // indicators is the status bar's set of mode indicators.
    zemoModeIndicators* ind = frame().indicators();
    ASSERT_NE(ind, nullptr);
    // Pending events run first, so the indicators are laid out and shown before they are checked.
    QCoreApplication::processEvents();
    const char* names[] = {"CAPS", "NUM", "SCRL", "OVR"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ind->label(i)->text().toStdString(), names[i]);
        // Of the four labels only OVR, index 3, is visible.
        EXPECT_EQ(ind->label(i)->isVisible(), i == 3) << names[i];
    }
    // At the right of the bar, after the message area and the text box.
    EXPECT_GT(ind->label(3)->x(), frame().statusBar()->findChildren<QLabel*>().front()->x());
    EXPECT_FALSE(ind->overwrite());
    // The OVR label is enabled only while overwrite is on.
    EXPECT_FALSE(ind->label(3)->isEnabled());

    newDocument();
    // The keys go to the frame's window, not to a chosen widget.
    QWindow* window = frame().windowHandle();
    ASSERT_NE(window, nullptr);
    // Each key is sent as a press followed by its release, with the same modifiers and repeat
    // flag.
    const auto key = [&](int k, Qt::KeyboardModifiers mods = Qt::NoModifier, bool repeat = false) {
        QKeyEvent press(QEvent::KeyPress, k, mods, QString(), repeat);
        QApplication::sendEvent(window, &press);
        QKeyEvent release(QEvent::KeyRelease, k, mods, QString(), repeat);
        QApplication::sendEvent(window, &release);
    };
    // Traced: Insert turns overwrite on; A leaves it; a repeated Insert and Shift+Insert are
    // ignored; the next two plain Inserts turn it off, then on again.
    const struct {
        int key;
        Qt::KeyboardModifiers mods;
        bool repeat;
        bool overwrite;
    } steps[] = {
        {Qt::Key_Insert, Qt::NoModifier, false, true},
        {Qt::Key_A, Qt::NoModifier, false, true},
        {Qt::Key_Insert, Qt::NoModifier, true, true},       // a held key repeating
        {Qt::Key_Insert, Qt::ShiftModifier, false, true},   // Shift+Insert is not Insert
        {Qt::Key_Insert, Qt::NoModifier, false, false},
        {Qt::Key_Insert, Qt::NoModifier, false, true},
    };
    for (const auto& s : steps) {
        key(s.key, s.mods, s.repeat);
        // Streaming the key names the step that failed.
        EXPECT_EQ(ind->overwrite(), s.overwrite) << s.key;
        EXPECT_EQ(ind->label(3)->isEnabled(), s.overwrite) << s.key;
        // shown() records the indicator states shown; its last entry must be OVR, visible, lit as
        // overwrite is.
        EXPECT_EQ(ind->shown().back(), (ModeIndicator{"OVR", true, s.overwrite}));
    }
}

// Cascaded, the views use the frame: each whole inside the area and at
// least half its size, each title bar below the one behind it.
TEST_F(Frame, CascadeUsesTheAreaAndLeavesEveryViewWhole)
{
    newDocument();
    // The side view is maximised first, so cascading must also take it out of that state.
    client().child[kSideView]->showMaximized();
    frame().command(cmCascade);
    const QRect area = client().viewport()->rect();
    ASSERT_GT(area.width(), 400);
    std::vector<QRect> placed;
    // StackingOrder lists the views from the back to the front, so each later one must lie lower
    // and further right.
    for (QMdiSubWindow* w : client().subWindowList(QMdiArea::StackingOrder)) {
        EXPECT_FALSE(w->isMaximized());
        EXPECT_TRUE(area.contains(w->geometry())) << w->windowTitle().toStdString();
        // Twice the width and height are compared with the area, so a view exactly half the area's
        // size passes.
        EXPECT_GE(2 * w->width(), area.width()) << w->windowTitle().toStdString();
        EXPECT_GE(2 * w->height(), area.height()) << w->windowTitle().toStdString();
        placed.push_back(w->geometry());
    }
    ASSERT_EQ(placed.size(), 4u);
    // Every view has the first one's size and is offset from the one behind it in both directions.
    for (size_t i = 1; i < placed.size(); ++i) {
        EXPECT_EQ(placed[i].size(), placed[0].size());
        EXPECT_GT(placed[i].top(), placed[i - 1].top());
        EXPECT_GT(placed[i].left(), placed[i - 1].left());
    }
    // Together they reach the area's far corner.
    EXPECT_EQ(placed.back().right(), area.right());
    EXPECT_EQ(placed.back().bottom(), area.bottom());
}

TEST_F(Frame, ViewsReopenWhereTheyWereSaved)
{
    newDocument();
    // Four distinct places, each set on a restored view, so saving records them as given.
    const QRect places[4] = {{0, 0, 310, 220}, {310, 0, 290, 200}, {17, 230, 250, 180}, {300, 240, 260, 170}};
    for (int i = 0; i < 4; ++i) {
        client().child[i]->showNormal();
        client().child[i]->setGeometry(places[i]);
    }
    // An icon keeps the place it restores to.
    client().child[kTextView]->showMinimized();
    ui.script = {"D:\\SIM\\PLACES"};
    frame().command(cmSaveAsFile);
    // The save has just cleared the change mark, so closing asks nothing.
    frame().command(cmFileClose);
    open("D:\\SIM\\PLACES.SIM");
    ASSERT_TRUE(doc().bFileOpen);
    // Geometry is compared for the views left restored; the minimised text view is checked below
    // for its state.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(client().child[i]->geometry(), places[i]) << i;
    EXPECT_TRUE(client().child[kTextView]->isMinimized());
    EXPECT_FALSE(doc().bFileDirty);
}

TEST_F(Frame, TheDialogsStartInTheFolderOfTheDocumentInUse)
{
    // Without a named document the platform chooses.
    newDocument();
    // An empty answer cancels the dialog; only the dialog's detail is checked.
    ui.script = {""};
    frame().command(cmSaveAsFile);
    // The detail fields are split by '|': the dialog's kind, its start folder, which is empty
    // here, and the filter.
    EXPECT_EQ(ui.shown.back().detail, "Save|||ZEMO Projects (*.SIM)|*.SIM|");
    // The change mark is cleared so that closing asks nothing.
    doc().bFileDirty = false;
    frame().command(cmFileClose);

    open("D:\\SIM\\NET.SIM");
    ASSERT_TRUE(doc().bFileOpen);
    // After opening D:\SIM\NET.SIM, import, save as and open each start in D:\SIM\.
    const struct {
        int command;
        const char* detail;
    } cases[] = {{cmImportFile, "Open|D:\\SIM\\||Target Files (*.TRG)|*.TRG|"},
                 {cmSaveAsFile, "Save|D:\\SIM\\||ZEMO Projects (*.SIM)|*.SIM|"},
                 {cmFileOpen, "Open|D:\\SIM\\||ZEMO Projects (*.SIM)|*.SIM|"}};
    for (const auto& c : cases) {
        // Each dialog is cancelled, so no command changes the document between cases.
        ui.script = {""};
        frame().command(c.command);
        EXPECT_EQ(ui.shown.back().detail, c.detail) << c.command;
    }
}

TEST_F(Frame, AForeignProjectFileIsRefused)
{
    std::string bytes = readBytes(sim / "NET.SIM");
    // The sample's bytes with the first two replaced, written under a new name, so only its start
    // differs from a project file that opens.
    bytes[0] = 'X';
    bytes[1] = 'Y';
    writeBytes(sim / "ALIEN.SIM", bytes);
    // The file dialog gets the name, and "OK" dismisses the error.
    ui.script = {"D:\\SIM\\ALIEN.SIM", "OK"};
    frame().command(cmFileOpen);
    EXPECT_EQ(ui.count("msgbox", "Error # 20"), 1u);
    // The refused file leaves nothing open, and the frame is as it is with no document.
    EXPECT_FALSE(doc().bFileOpen);
    EXPECT_TRUE(views().empty());
    EXPECT_EQ(frame().menu(), kMenuNoDocument);
    EXPECT_EQ(frame().windowTitle(), "ZEMO");
}

TEST_F(Frame, ImportOfTheSampleTargetFile)
{
    newDocument();
    // The change mark is cleared first, so the check below shows the import set it.
    doc().bFileDirty = false;
    ui.script = {"D:\\SIM\\NET.TRG"};
    frame().command(cmImportFile);
    EXPECT_EQ(ui.shown.back().kind, "file");
    // The sample target file brings in both theodolites and points.
    EXPECT_GT(doc().nNumTheos, 0);
    EXPECT_GT(doc().nNumPoints, 0);
    EXPECT_TRUE(doc().bFileDirty);
    EXPECT_EQ(doc().ImportName, "D:\\SIM\\NET.TRG");

    // A missing file ends in a message naming it, dismissed with "OK".
    ui.script = {"D:\\SIM\\NONE.TRG", "OK"};
    frame().command(cmImportFile);
    EXPECT_EQ(ui.count("msgbox", "NONE.TRG"), 1u);
}

// The export replaces its own earlier run input without a word, also after
// the design changed; one an editor or a hand changed since, or one it has
// no record of, only after a question that Enter answers No. No leaves the
// file as it was and says so.
TEST_F(Frame, ExportAsksBeforeReplacingARunInputChangedSinceItWasWritten)
{
    open("D:\\SIM\\NET.SIM");
    // The count of things shown so far; an export that asks or reports nothing leaves it as it is.
    const size_t before = ui.shown.size();
    frame().command(cmExportFile);
    EXPECT_EQ(ui.shown.size(), before);   // no question, no message
    const std::string written = readBytes(sim / "NET.INP");
    // The first line of the run input carries "(SIMULATION)".
    EXPECT_NE(written.substr(0, written.find('\n')).find("(SIMULATION)"), std::string::npos);
    frame().command(cmExportFile);
    EXPECT_EQ(ui.shown.size(), before);
    // A second export right after the first writes the same bytes.
    EXPECT_EQ(readBytes(sim / "NET.INP"), written);
    // The design moved: its own export is still replaced unasked.
    bool moved = false;
    // Only the first live point moves, a quarter unit along x.
    for (OBJECTPOINT& p : doc().pointList)
        if (!moved && p.live()) {
            p.xReal += 0.25;
            moved = true;
        }
    ASSERT_TRUE(moved);
    frame().command(cmExportFile);
    EXPECT_EQ(ui.shown.size(), before);
    const std::string redesigned = readBytes(sim / "NET.INP");
    EXPECT_NE(redesigned, written);

    // A direction switched off and saved, as the input-file editor does.
    std::string edited = redesigned;
    // Replacing the seven characters " 0.0005" with "-0.0005" keeps the file's length and changes
    // just that one value.
    const size_t sigma = edited.find(" 0.0005 0.0005\r\n");
    ASSERT_NE(sigma, std::string::npos);
    edited.replace(sigma, 7, "-0.0005");
    writeBytes(sim / "NET.INP", edited);
    const std::string question = "File D:\\SIM\\NET.INP was changed since it was exported!  Do you wish to overwrite?";
    // Answered No twice: the file stays as edited each time, and the second export asks again, so
    // a refusal does not make the edited file count as the export's own.
    for (const char* answer : {"No", "No"}) {
        ui.script = {answer, "OK"};
        frame().command(cmExportFile);
        EXPECT_EQ(readBytes(sim / "NET.INP"), edited);
    }
    EXPECT_EQ(ui.count("msgbox", question), 2u);
    ASSERT_GE(ui.shown.size(), 2u);
    // The question is the second to last entry; the last is the message that followed the No.
    const auto& asked = ui.shown[ui.shown.size() - 2];
    EXPECT_EQ(asked.text, question);
    // The detail ends in ",default No".
    EXPECT_EQ(asked.detail.substr(asked.detail.find(",default")), ",default No");   // Enter answers No
    EXPECT_EQ(ui.shown.back().text, "File D:\\SIM\\NET.INP was left as it was: nothing was exported.");
    // Yes replaces the edited file with the current design's export.
    ui.script = {"Yes"};
    frame().command(cmExportFile);
    EXPECT_EQ(readBytes(sim / "NET.INP"), redesigned);
    const size_t answered = ui.shown.size();
    frame().command(cmExportFile);
    EXPECT_EQ(ui.shown.size(), answered);   // its own again

    // A file the export keeps no record of: a run input of the main
    // program's of the same name, or one exported before records were kept.
    const std::string exists = "File D:\\SIM\\NET.INP already exists!  Do you wish to overwrite?";
    // Two contents: a foreign run input, and the exact export itself; with NET.EXP removed, even
    // the export's own bytes bring the question.
    for (const std::string& foreign : {std::string("DOLN    8 H V N   -   BRIDGE NORTH\r\n"), redesigned}) {
        writeBytes(sim / "NET.INP", foreign);
        // Removing NET.EXP drops the export's record of what it wrote.
        fs::remove(sim / "NET.EXP");
        const size_t asked = ui.count("msgbox", exists);
        ui.script = {"No", "OK"};
        frame().command(cmExportFile);
        // Each pass adds exactly one "already exists" question.
        EXPECT_EQ(ui.count("msgbox", exists), asked + 1);
        EXPECT_EQ(readBytes(sim / "NET.INP"), foreign);
        ui.script = {"Yes"};
        frame().command(cmExportFile);
        EXPECT_EQ(readBytes(sim / "NET.INP"), redesigned);
        // Written with its record: the next export is unasked.
        const size_t shown = ui.shown.size();
        frame().command(cmExportFile);
        EXPECT_EQ(ui.shown.size(), shown);
    }
}

TEST_F(Frame, ClosingWithUnsavedChangesAsksFirst)
{
    newDocument();
    ui.script = {"Cancel"};
    // Cancel at the save prompt stops the close: close returns false and the frame and the
    // document stay.
    EXPECT_FALSE(frame().close());
    EXPECT_EQ(ui.count("msgbox", "Save changes to UNTITLED.SIM ?"), 1u);
    EXPECT_TRUE(frame().isVisible());
    EXPECT_TRUE(doc().bFileOpen);

    // Yes, then the save dialog cancelled: nothing was kept, so nothing goes.
    ui.script = {"Yes", ""};
    EXPECT_FALSE(frame().close());
    EXPECT_TRUE(doc().bFileOpen);
    EXPECT_TRUE(doc().bFileDirty);
    EXPECT_EQ(views().size(), 4u);

    ui.script = {"No"};
    // No closes without saving, and the document goes.
    EXPECT_TRUE(frame().close());
    EXPECT_FALSE(doc().bFileOpen);
}

TEST_F(Frame, ContextHelpAnswersTheNextCommandWithItsPage)
{
    newDocument();
    // Shift+F1 puts the app into context help: ContextHelp becomes 1.
    pressKey(&frame(), Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_EQ(app.ContextHelp, 1);
    QAction* calc = frame().toolAction(cmCalculate);
    ASSERT_NE(calc, nullptr);
    auto* button = qobject_cast<QAbstractButton*>(frame().ControlBar()->widgetForAction(calc));
    ASSERT_NE(button, nullptr);
    // Clicking the calculate button in that state opens help page 189 and runs nothing.
    button->click();
    EXPECT_EQ(ui.count("help", "189"), 1u);
    EXPECT_EQ(ui.count("msgbox"), 0u);   // nothing calculated, nothing refused
    // One answered command ends context help.
    EXPECT_EQ(app.ContextHelp, 0);

    // Shift+F1 then Esc runs nothing.
    pressKey(&frame(), Qt::Key_F1, Qt::ShiftModifier);
    // Esc leaves context help without opening any page.
    pressKey(&frame(), Qt::Key_Escape);
    EXPECT_EQ(app.ContextHelp, 0);
    EXPECT_EQ(ui.count("help"), 1u);

    // F1 alone: the contents.
    pressKey(&frame(), Qt::Key_F1);
    EXPECT_EQ(ui.count("help"), 2u);
    // F1 alone opens the help once more and sets HelpState to 1.
    EXPECT_EQ(app.HelpState, 1);
}

TEST_F(Frame, F1OnAMenuItemAnswersWithHelpOrSaysThereIsNone)
{
    newDocument();
    // Finds the QMenu that holds the item among the objects the action is tied to, opens it at the
    // origin, makes the item active and presses F1 inside the menu.
    const auto f1On = [&](int id) {
        QAction* item = frame().menuAction(id);
        ASSERT_NE(item, nullptr);
        QMenu* menu = nullptr;
        for (QObject* o : item->associatedObjects())
            if ((menu = qobject_cast<QMenu*>(o)))
                break;
        ASSERT_NE(menu, nullptr);
        menu->popup(QPoint(0, 0));
        menu->setActiveAction(item);
        pressKey(menu, Qt::Key_F1);
    };
    // "OK" dismisses the box saying there is no help for item 152.
    ui.script = {"OK"};
    f1On(152);
    EXPECT_EQ(ui.count("msgbox", "Help not available for this Menu Item"), 1u);
    EXPECT_EQ(ui.shown.back().title, "ZEMO Information");
    // The item with no help was not run either: bAbbreviate stays off.
    EXPECT_FALSE(doc().bAbbreviate);
    f1On(cmFileClose);
    // Close File answers with help page 107 instead of closing.
    EXPECT_EQ(ui.count("help", "107"), 1u);
    EXPECT_TRUE(doc().bFileOpen);   // the command did not run
    // The frame's help request flag is cleared once answered.
    EXPECT_EQ(frame().bHelpRequested, 0);
}

TEST_F(Frame, ContextHelpOnALayoutSwitchLeavesItsMarkAsTheProjectHasIt)
{
    open("D:\\SIM\\NET.SIM");
    ASSERT_TRUE(doc().bFileOpen);
    // Chosen from the menu and clicked on the tool bar: a checkable item
    // turns its own mark as it is chosen, though help runs nothing.
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"menu item", [&] { frame().menuAction(cmObjects)->trigger(); }},
        {"tool button",
         [&] {
             auto* b = qobject_cast<QAbstractButton*>(
                 frame().ControlBar()->widgetForAction(frame().toolAction(cmObjects)));
             ASSERT_NE(b, nullptr);
             b->click();
         }},
    };
    size_t pages = 0;
    for (const auto& [way, choose] : ways) {
        // Read afresh each pass, since the switch must keep whatever state the document had.
        const bool before = doc().bObject;
        ASSERT_EQ(frame().menuAction(cmObjects)->isChecked(), before) << way;
        pressKey(&frame(), Qt::Key_F1, Qt::ShiftModifier);
        choose();
        // pages counts the help-page-144 requests made so far, one per way.
        EXPECT_EQ(ui.count("help", "144"), ++pages) << way;
        EXPECT_EQ(doc().bObject, before) << way;
        // The menu item's check mark is put back to the document's state after help took the
        // command.
        EXPECT_EQ(frame().menuAction(cmObjects)->isChecked(), before) << way;
    }
}

TEST_F(Frame, CalculateOnTheSampleShowsTheListingAndTheEllipses)
{
    open("D:\\SIM\\NET.SIM");
    ASSERT_TRUE(doc().bFileOpen);
    ASSERT_FALSE(doc().bValFile);
    // Cleared first, so the check below shows that calculating set it.
    doc().bValEllip = false;
    const size_t shown = ui.shown.size();
    frame().command(cmCalculate);
    // The status bar reports the calculation's result code, 0 here.
    EXPECT_EQ(frame().message(), "Tarn returns 0");
    EXPECT_TRUE(doc().bValEllip);
    // Calculating loads the listing it produced, of more than ten lines, and the text view opens
    // it at its start.
    ASSERT_TRUE(doc().bValFile);
    EXPECT_GT(doc().maxLines, 10);
    ASSERT_NE(client().textView(), nullptr);
    EXPECT_EQ(client().textView()->thumbPos(), 0);
    EXPECT_GT(client().textView()->lineLength(), 0);
    EXPECT_TRUE(frame().menuAction(cmEllipses)->isEnabled());
    // Calculating does not mark the project changed.
    EXPECT_FALSE(doc().bFileDirty);
    // Nothing asked, nothing refused; the hourglass is gone again.
    EXPECT_EQ(ui.shown.size(), shown);
    // No override cursor is left once the calculation ends.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Update Measurements: no box, no change mark, the listing kept.
    frame().command(cmUpdate);
    EXPECT_EQ(ui.shown.size(), shown);
    EXPECT_FALSE(doc().bFileDirty);
    EXPECT_TRUE(doc().bValFile);
}

TEST_F(Frame, ALayoutSwitchTogglesItsCheckAndMarksTheProjectChanged)
{
    open("D:\\SIM\\NET.SIM");
    ASSERT_TRUE(doc().bFileOpen);
    // Each switch the document keeps in a field that LayoutSwitch points to.
    for (int id : {cmObjects, cmNames, cmCollimations, cmDirections, cmDistances, cmHeights, cmEllipses,
                   cmAbbreviated}) {
        // Cleared before each switch, so each one is shown to set the change mark on its own.
        doc().bFileDirty = false;
        const bool before = *LayoutSwitch(doc(), id);
        frame().command(id);
        EXPECT_EQ(*LayoutSwitch(doc(), id), !before) << id;
        EXPECT_EQ(frame().menuAction(id)->isChecked(), !before) << id;
        EXPECT_TRUE(doc().bFileDirty) << id;
        // The second command turns the switch back, and its check mark follows.
        frame().command(id);
        EXPECT_EQ(frame().menuAction(id)->isChecked(), before) << id;
    }
}

TEST_F(Frame, TheBarSwitchesHideAndShowTheBarsWithoutMarkingChanges)
{
    open("D:\\SIM\\NET.SIM");
    ASSERT_TRUE(doc().bFileOpen);
    // The document's button layout, kept to compare after the bar is shown again.
    const std::vector<int> buttons = frame().toolBarLayout();
    frame().command(cmTools);
    EXPECT_FALSE(frame().ControlBar()->isVisible());
    EXPECT_FALSE(frame().menuAction(cmTools)->isChecked());
    frame().command(cmTools);
    EXPECT_TRUE(frame().ControlBar()->isVisible());
    EXPECT_TRUE(frame().menuAction(cmTools)->isChecked());
    EXPECT_EQ(frame().toolBarLayout(), buttons);   // the document's buttons kept
    frame().command(cmStatus);
    EXPECT_FALSE(frame().statusBar()->isVisible());
    EXPECT_FALSE(frame().menuAction(cmStatus)->isChecked());
    // Hiding or showing the tool bar and the status bar is not a change to the project.
    EXPECT_FALSE(doc().bFileDirty);
    // The next document's menu shows the bar as it is.
    frame().command(cmFileClose);
    open("D:\\SIM\\NET.SIM");
    // The menu built for the next document reads the status bar's state: still hidden, so
    // unchecked.
    EXPECT_FALSE(frame().menuAction(cmStatus)->isChecked());
}

TEST_F(Frame, DialogCommandsCancelledChangeNothingAndDisplaysOkRedraws)
{
    open("D:\\SIM\\NET.SIM");
    ASSERT_TRUE(doc().bFileOpen);
    // One scale, kept to show that the cancelled Display Info dialog changed none of them.
    const double scale = doc().hObjScale[0];
    {
        Modals m({{"Display Info", "cancel"}});
        frame().command(cmDisplay);
        ASSERT_EQ(m.seen, std::vector<QString>{"Display Info"});
    }
    EXPECT_FALSE(doc().bFileDirty);
    EXPECT_EQ(doc().hObjScale[0], scale);
    {
        Modals m({{"Project Info", "ok"}});
        frame().command(cmProject);
        ASSERT_EQ(m.seen, std::vector<QString>{"Project Info"});
    }
    // Project Info confirmed with no change leaves the project unchanged, while confirming
    // Adjustment Info marks it changed.
    EXPECT_FALSE(doc().bFileDirty);
    {
        Modals m({{"Adjustment Info", "ok"}});
        frame().command(cmAdjustment);
        ASSERT_EQ(m.seen, std::vector<QString>{"Adjustment Info"});
    }
    EXPECT_TRUE(doc().bFileDirty);
}

TEST_F(Frame, AToolNeedsAViewAndSetsItsCursor)
{
    open("D:\\SIM\\NET.SIM");
    ASSERT_TRUE(doc().bFileOpen);
    // Every view minimised: only the selection goes.
    for (QMdiSubWindow* w : views())
        w->showMinimized();
    // A mode and a selected point are set by hand, to see what the tool command keeps and clears.
    doc().gMode = 1;
    doc().selectType = selPoint;
    doc().index = 0;
    frame().command(cmPoint);
    // With no view open, the mode stays 1, the selection is cleared and the cursor stays the
    // arrow.
    EXPECT_EQ(doc().gMode, 1);
    EXPECT_EQ(doc().selectType, selNothing);
    EXPECT_EQ(client().commands->activeCursor(), editing::curArrow);

    // With the text view maximised and active, the distance tool takes effect.
    client().child[kTextView]->showMaximized();
    client().setActiveSubWindow(client().child[kTextView]);
    doc().SourcesMarked = true;
    frame().command(cmDistance);
    // Mode 7, the marked sources cleared, the distance cursor both in the commands and on the
    // view's viewport, and no message.
    EXPECT_EQ(doc().gMode, 7);
    EXPECT_FALSE(doc().SourcesMarked);
    EXPECT_EQ(client().commands->activeCursor(), editing::curDist);
    EXPECT_EQ(client().textView()->viewport()->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(frame().message(), "");
}

TEST_F(Frame, CutRemovesTheSelectedPointAndGreysItself)
{
    open("D:\\SIM\\NET.SIM");
    ASSERT_TRUE(doc().bFileOpen);
    EXPECT_FALSE(frame().menuAction(cmCut)->isEnabled());
    int point = -1;
    // The first live point in the list; the loop stops as soon as one is found.
    for (int i = 0; i < int(doc().pointList.size()) && point < 0; ++i)
        if (doc().livePoint(i))
            point = i;
    ASSERT_GE(point, 0);
    const int before = doc().nNumPoints;
    doc().selectType = selPoint;
    doc().index = point;
    // The selection is written directly, so command enabling is updated by hand before Cut is
    // checked.
    frame().updateCommandEnabling();
    EXPECT_TRUE(frame().menuAction(cmCut)->isEnabled());
    frame().command(cmCut);
    EXPECT_FALSE(doc().livePoint(point));
    // Cutting takes the point out of the count, marks the project changed and clears the
    // selection, which greys Cut again.
    EXPECT_EQ(doc().nNumPoints, before - 1);
    EXPECT_TRUE(doc().bFileDirty);
    EXPECT_EQ(doc().selectType, selNothing);
    EXPECT_FALSE(frame().menuAction(cmCut)->isEnabled());
}

TEST_F(Frame, AMenuItemAndItsToolButtonAreOneCommandInEveryState)
{
    // The tool button standing for a command on the control bar.
    const auto button = [&](int id) {
        return qobject_cast<QToolButton*>(frame().ControlBar()->widgetForAction(frame().toolAction(id)));
    };
    // Counts the menus among the objects the command's action is tied to.
    const auto menusHolding = [&](int id) {
        int n = 0;
        for (QObject* o : frame().action(id)->associatedObjects())
            n += qobject_cast<QMenu*>(o) != nullptr;
        return n;
    };
    // A second document: the first one's menu bar has gone meanwhile.
    open("D:\\SIM\\NET.SIM");
    // Closed and opened again, so the checks run on the menu bar and actions built for the second
    // document.
    frame().command(cmFileClose);
    open("D:\\SIM\\NET.SIM");
    ASSERT_TRUE(doc().bFileOpen);
    int shared = 0;
    for (int id : ToolBar(true)) {
        // Negative entries in the layout are not commands and have no button.
        if (id < 0)
            continue;
        QToolButton* b = button(id);
        ASSERT_NE(b, nullptr) << id;
        // The button: the picture alone, the hint as its tip.
        EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonIconOnly) << id;
        EXPECT_FALSE(b->icon().isNull()) << id;
        EXPECT_EQ(b->toolTip().toStdString(), Hint(id)) << id;
        QAction* item = frame().menuAction(id);
        ASSERT_NE(item, nullptr) << id;
        // The menu item and the tool button are one QAction.
        EXPECT_EQ(item, frame().toolAction(id)) << id;
        // The item: in one menu.
        EXPECT_EQ(item->statusTip().toStdString(), Hint(id)) << id;
        EXPECT_EQ(menusHolding(id), 1) << id;
        ++shared;
    }
    // The document's tool bar has 22 command entries.
    EXPECT_EQ(shared, 22);

    // A switch clicked on the bar: the item's mark and the button follow.
    ASSERT_TRUE(doc().bObject);
    button(cmObjects)->click();
    EXPECT_FALSE(doc().bObject);
    EXPECT_FALSE(frame().menuAction(cmObjects)->isChecked());
    EXPECT_FALSE(button(cmObjects)->isChecked());
    // Triggering the menu item turns it back on, and the button's check follows.
    frame().menuAction(cmObjects)->trigger();
    EXPECT_TRUE(doc().bObject);
    EXPECT_TRUE(button(cmObjects)->isChecked());

    // Cut greyed and offered: the item and the button together.
    EXPECT_FALSE(button(cmCut)->isEnabled());
    int point = -1;
    for (int i = 0; i < int(doc().pointList.size()) && point < 0; ++i)
        if (doc().livePoint(i))
            point = i;
    ASSERT_GE(point, 0);
    doc().selectType = selPoint;
    doc().index = point;
    // The selection is written directly, so enabling is updated by hand before checking.
    frame().updateCommandEnabling();
    EXPECT_TRUE(frame().menuAction(cmCut)->isEnabled());
    EXPECT_TRUE(button(cmCut)->isEnabled());
    // Cut run from the button removes the point and greys both forms again.
    button(cmCut)->click();
    EXPECT_FALSE(doc().livePoint(point));
    EXPECT_FALSE(frame().menuAction(cmCut)->isEnabled());
    EXPECT_FALSE(button(cmCut)->isEnabled());
}

TEST_F(Frame, EachMenuKeepsNoRoomForTheToolBarsPictures)
{
    // The tool bar's pictures belong to the same actions; the menus show
    // none and keep no room for them: a menu of the same texts, marks and
    // greying, made without actions of the frame, is the reference.
    open("D:\\SIM\\NET.SIM");
    ASSERT_TRUE(doc().bFileOpen);
    const QList<QAction*> titles = frame().menuBar()->actions();
    // The menu bar holds seven menus.
    ASSERT_EQ(titles.size(), 7);
    for (QAction* title : titles) {
        QMenu* m = title->menu();
        ASSERT_NE(m, nullptr);
        // A menu of the same texts, check marks, greying and separators, made without the frame's
        // actions and so without pictures.
        QMenu plain;
        for (QAction* a : m->actions()) {
            if (a->isSeparator()) {
                plain.addSeparator();
                continue;
            }
            QAction* p = plain.addAction(a->text());
            p->setCheckable(a->isCheckable());
            p->setChecked(a->isChecked());
            p->setEnabled(a->isEnabled());
        }
        // Equal size hints mean the real menu keeps no column for the pictures.
        EXPECT_EQ(m->sizeHint(), plain.sizeHint()) << title->text().toStdString();
    }
}

TEST_F(Frame, HintsAreShownInTheMessageArea)
{
    QAction* open = frame().toolAction(cmFileOpen);
    ASSERT_NE(open, nullptr);
    // Showing an action's status text on the frame puts its hint in the message area.
    open->showStatusText(&frame());
    EXPECT_EQ(frame().message(), "Opens an existing project");
}

TEST_F(Frame, TheLumpChartShowsItsTitlesAndTurnsByFortyFiveDegrees)
{
    newDocument();
    LumpChart data;
    data.labels = {"L2 T1-0"};
    // One label and seven series of one value each.
    data.series = {{{0.5f}, {1.0f}, {0.25f}, {0.0f}, {0.0f}, {0.0f}, {0.0f}}};
    // Four title lines; the empty third one becomes a blank line in the joined title.
    data.titles = {"t1,t2,t3,r1,r2,r3,k", "4.0e-03,0.0e+00,0.0e+00", "", "D:\\NET.SIM"};
    client().commands->openChart(data);
    auto* form = qobject_cast<TChartForm*>(client().commands->chart());
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    // The chart opens visible and without being modal.
    EXPECT_FALSE(form->isModal());
    EXPECT_EQ(form->windowTitle(), "LUMP ADJUSTMENT RESULTS");
    EXPECT_EQ(form->titleText(), "t1,t2,t3,r1,r2,r3,k\n4.0e-03,0.0e+00,0.0e+00\n\nD:\\NET.SIM");
    // The rotate buttons are found by their object names.
    auto* plus = form->findChild<QPushButton*>("102");
    auto* minus = form->findChild<QPushButton*>("103");
    ASSERT_TRUE(plus && minus);
    EXPECT_EQ(plus->text(), "Rotate++");
    EXPECT_EQ(minus->text(), "Rotate--");
    // Rotate-- from 0 gives 315: a 45 degree step back, wrapped into 0 to 359.
    minus->click();
    EXPECT_EQ(form->RotateAngle, 315);
    // Eight Rotate++ clicks add 360 degrees, a full turn, and leave 315.
    for (int i = 0; i < 8; ++i)
        plus->click();
    EXPECT_EQ(form->RotateAngle, 315);
    plus->click();
    // One more step of 45 from 315 wraps to 0.
    EXPECT_EQ(form->RotateAngle, 0);
    // The next calculation closes it.
    client().commands->closeChart();
    // Pending events run before checking that the chart is gone.
    QApplication::processEvents();
    EXPECT_EQ(client().commands->chart(), nullptr);
}
