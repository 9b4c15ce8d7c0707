/*
 * Tests the help window against a scratch folder of three linked pages. It checks links relative
 * to the shown page, back and forward, the contents and index buttons, and the box for a missing
 * page. It also checks that the program's requests share one window, that F1 opens the page of the
 * screen it is pressed in, and that a box's Help opens its screen's page. The last test covers
 * where the window comes up and which window owns it as its screens close.
 */
#include "qtapp.h"

#include "kalmor/errors.h"
#include "kalmor/helpwindow.h"
#include "kalmor/qtplat.h"
#include "kalmor/testsupport.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace plat;
namespace fs = std::filesystem;

namespace {

using qtapp::app;

// A help folder of three pages: the contents, the index and a page in a
// sub-folder with a place in it.
class HelpFolder : public ::testing::Test {
protected:
    // The scratch folder is made anew in each SetUp, so every test starts from fresh pages.
    std::unique_ptr<testsupport::ScratchDir> scratch;
    std::string help;

    void SetUp() override
    {
        // The application object must exist before any widget is created.
        app();
        scratch = std::make_unique<testsupport::ScratchDir>("kalmor-help");
        help = (scratch->path() / "help").string();
        // gone.html is linked from here but never written, which gives the missing-page test a
        // broken link to follow.
        testsupport::writeBytes(help + "/index.html",
                                "<html><head><title>Contents</title></head><body>"
                                "<a href=\"sub/page.html#part\">page</a> <a href=\"gone.html\">gone</a>"
                                "</body></html>");
        testsupport::writeBytes(help + "/keywords.html",
                                "<html><head><title>Index</title></head><body>"
                                "<a href=\"index.html\">contents</a></body></html>");
        testsupport::writeBytes(help + "/sub/page.html",
                                "<html><head><title>A page</title></head><body><p>top</p>"
                                "<h2 id=\"part\">Part</h2><a href=\"../keywords.html\">index</a></body></html>");
    }

    // fs::canonical makes the expected path compare equal to currentFile however it was built; it
    // throws if the file does not exist.
    std::string file(const std::string& rel) { return fs::canonical(help + "/" + rel).string(); }
};

// Answers the box shown next with OK and keeps its text.
void answerNextBox(QString& text)
{
    // The box is modal, so the call that raises it does not return until the box is answered; this
    // zero timer runs inside the box's own event loop.
    QTimer::singleShot(0, [&text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A failed ASSERT in a lambda returns only from the lambda, so a missing box leaves text
        // unchanged and the later check fails.
        ASSERT_NE(box, nullptr);
        text = box->text();
        box->accept();
    });
}

} // namespace

TEST_F(HelpFolder, PagesOpenAndLinksAreFollowedInTheWindow)
{
    HelpWindow w(help);
    w.showPage(file("index.html"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.currentFile(), file("index.html"));
    EXPECT_EQ(w.windowTitle(), "Contents");

    // Emitting the signal directly stands in for a click on the link, with no mouse events or
    // rendering needed.
    emit w.browser()->anchorClicked(QUrl("sub/page.html#part"));
    EXPECT_EQ(w.currentFile(), file("sub/page.html"));
    EXPECT_EQ(w.browser()->source().fragment(), "part");

    // a link relative to the page now shown
    emit w.browser()->anchorClicked(QUrl("../keywords.html"));
    EXPECT_EQ(w.currentFile(), file("keywords.html"));

    w.findChild<QPushButton*>("helpBack")->click();
    EXPECT_EQ(w.currentFile(), file("sub/page.html"));
    w.findChild<QPushButton*>("helpBack")->click();
    EXPECT_EQ(w.currentFile(), file("index.html"));
    // At the first page of the history, Back is disabled.
    EXPECT_FALSE(w.findChild<QPushButton*>("helpBack")->isEnabled());
    w.findChild<QPushButton*>("helpForward")->click();
    EXPECT_EQ(w.currentFile(), file("sub/page.html"));
}

TEST_F(HelpFolder, ContentsAndIndexButtonsOpenTheirPages)
{
    HelpWindow w(help);
    w.showPage(file("sub/page.html"));
    w.findChild<QPushButton*>("helpIndex")->click();
    EXPECT_EQ(w.currentFile(), file("keywords.html"));
    w.findChild<QPushButton*>("helpContents")->click();
    EXPECT_EQ(w.currentFile(), file("index.html"));
}

TEST_F(HelpFolder, AMissingPageSaysSoAndTheWindowStaysWhereItWas)
{
    HelpWindow w(help);
    w.showPage(file("index.html"));
    QString text;
    answerNextBox(text);
    emit w.browser()->anchorClicked(QUrl("gone.html"));
    EXPECT_EQ(text, "The help page gone.html cannot be found.");
    EXPECT_EQ(w.currentFile(), file("index.html"));

    // A page removed after setup is reported by the index button in the same way as a broken link.
    fs::remove(help + "/keywords.html");
    answerNextBox(text);
    w.findChild<QPushButton*>("helpIndex")->click();
    EXPECT_EQ(text, "The help page keywords.html cannot be found.");
}

TEST_F(HelpFolder, TheProgramsRequestsShareOneWindow)
{
    QtUi ui;
    ui.showHelp(file("index.html"));
    // The fragment after '#' must reach the browser as its source fragment.
    ui.showHelp(file("sub/page.html") + "#part");
    int windows = 0;
    HelpWindow* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* h = qobject_cast<HelpWindow*>(w)) {
            ++windows;
            shown = h;
        }
    // Both requests must land in a single HelpWindow among the top-level widgets.
    ASSERT_EQ(windows, 1);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->currentFile(), file("sub/page.html"));
    EXPECT_EQ(shown->browser()->source().fragment(), "part");

    QString text;
    answerNextBox(text);
    // A missing page given by full path is reported with that full path, not only its file name.
    ui.showHelp(help + "/nothere.html");
    EXPECT_EQ(text, QString::fromStdString("The help page " + help + "/nothere.html cannot be found."));
    // The window is deleted here so it does not stay among the top-level widgets that later tests
    // search.
    delete shown;
}

namespace {

// A screen that keeps the keys that reach it.
class Screen : public QDialog {
public:
    explicit Screen(const char* name, QWidget* parent = nullptr) : QDialog(parent) { setObjectName(name); }
    int f1Seen = 0;

protected:
    // Counts the F1 presses that reach the dialog itself, so a test can tell whether the help
    // handling took the key first.
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_F1)
            ++f1Seen;
        QDialog::keyPressEvent(e);
    }
};

void pressF1(QWidget* w)
{
    // sendEvent delivers the key before it returns, so the test can look for the help window
    // straight after.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// Sets the program name for one test and restores the previous name on destruction; the KalmorDesk
// and ZEMO tests show that F1 behaves differently under each name.
struct ProgramName {
    std::string was = plat::programName();
    explicit ProgramName(const std::string& name) { plat::setProgramName(name); }
    ~ProgramName() { plat::setProgramName(was); }
};

} // namespace

// The program folder of the tests holds the suite's help pages: F1 shows
// the page each window asks for in the program's help window.
TEST_F(HelpFolder, F1ShowsThePageOfTheScreenItIsPressedIn)
{
    ProgramName name("KalmorDesk");
    QtUi ui;
    struct Case {
        const char* screen;
        const char* inner;   // a window of the screen's own, or none
        std::string file, anchor;
    };
    // In the last two cases, F1 is pressed in an inner window (a message box or another form) that
    // belongs to the screen, and the page and anchor listed are the ones expected for that press.
    const Case cases[] = {
        {"frmTree", nullptr, "foldertree.html", ""},
        {"frmDbRetrieve", nullptr, "database.html", "retrieve"},
        {"frmReduce", "qt_msgbox", "reduction.html", ""},
        {"frmInput", "frmObsWeights", "inputbuilder.html", "weights"},
    };
    for (const Case& c : cases) {
        Screen screen(c.screen);
        screen.show();
        std::unique_ptr<Screen> inner;
        if (c.inner) {
            inner = std::make_unique<Screen>(c.inner, &screen);
            inner->show();
        }
        Screen& at = inner ? *inner : screen;
        pressF1(&at);
        HelpWindow* shown = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* h = qobject_cast<HelpWindow*>(w); h && h->isVisible())
                shown = h;
        ASSERT_NE(shown, nullptr) << c.screen;
        EXPECT_EQ(fs::path(shown->currentFile()).filename(), c.file) << c.screen;
        EXPECT_EQ(shown->browser()->source().fragment().toStdString(), c.anchor) << c.screen;
        // the help belongs to the window it was asked in
        EXPECT_EQ(shown->parentWidget(), &at) << c.screen;
        EXPECT_EQ(at.f1Seen, 0) << "F1 went on to the screen";
        // The help window is deleted so that the next case finds only its own visible help window.
        inner.reset();
        screen.hide();
        delete shown;
    }
}

// A box's Help opens the page of the screen the box belongs to; the help
// stays with the screen once the box is answered.
TEST_F(HelpFolder, ABoxsHelpOpensItsScreensPageAndOutlivesTheBox)
{
    ProgramName name("KalmorDesk");
    QtUi ui;
    Screen screen("frmReduce");
    screen.show();
    ui.setParent(&screen);
    QPointer<HelpWindow> seen;
    bool seenOverBox = false;
    // Help first, then OK once the help is up.
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box->button(QMessageBox::Help)->click();
    });
    // Polls every 10 ms until both the box and a visible help window exist, since the help may
    // come up after the Help click returns. It then records the help window and answers OK.
    std::function<void()> answer = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        HelpWindow* help = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* h = qobject_cast<HelpWindow*>(w); h && h->isVisible())
                help = h;
        if (!box || !help) {
            QTimer::singleShot(10, answer);
            return;
        }
        seen = help;
        seenOverBox = help->parentWidget() == box;   // else the modal box would block it
        box->button(QMessageBox::Ok)->click();
    };
    QTimer::singleShot(10, answer);
    // msgBox blocks here until the timers above answer it, first with Help and then with OK.
    EXPECT_EQ(ui.msgBox("Reduction failed", "Program Error", Buttons::OK, Icon::Exclamation, true), Answer::OK);
    // The QPointer would turn null if the help window had been deleted along with the box.
    ASSERT_FALSE(seen.isNull());
    EXPECT_TRUE(seenOverBox);
    EXPECT_EQ(fs::path(seen->currentFile()).filename(), "reduction.html");
    EXPECT_TRUE(seen->isVisible());
    // Once the box is gone, the help window has moved to the screen the box belonged to.
    EXPECT_EQ(seen->parentWidget(), &screen);
    delete seen.data();
}

TEST_F(HelpFolder, TheSimulatorKeepsItsF1)
{
    ProgramName name("ZEMO");
    QtUi ui;
    Screen frame("zemoFrame");
    frame.show();
    // Under this program name, F1 is not taken for help and reaches the screen exactly once.
    pressF1(&frame);
    EXPECT_EQ(frame.f1Seen, 1);
}

TEST_F(HelpFolder, TheWindowComesUpBesideItsScreenWholeOnTheScreenAndOutlivesIt)
{
    auto* home = new Screen("frmMain");
    auto* screen = new Screen("frmTree", home);
    screen->setGeometry(10, 10, 200, 100);
    home->show();
    screen->show();
    QPointer<HelpWindow> w = new HelpWindow(help);
    // The third argument is the screen the page is shown for, and that screen becomes the window's
    // parent.
    w->showPage(file("index.html"), {}, screen);
    const QRect area = screen->screen()->availableGeometry();
    // The available size is printed so that a failure on an unusual display shows what the window
    // had to fit in.
    EXPECT_TRUE(area.contains(w->frameGeometry())) << area.width() << "x" << area.height();
    EXPECT_GE(w->frameGeometry().left(), screen->frameGeometry().left());
    // It belongs to the screen (a modal screen would block any other window) ...
    EXPECT_EQ(w->parentWidget(), screen);
    // ... goes on with the window the screen belongs to when the screen closes ...
    screen->hide();
    delete screen;
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->parentWidget(), home);
    // ... and closes, without being deleted, with the last one.
    home->hide();
    delete home;
    ASSERT_FALSE(w.isNull());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->parentWidget(), nullptr);
    // Shown on its own, it keeps no program running.
    EXPECT_FALSE(w->testAttribute(Qt::WA_QuitOnClose));
    // The QPointer showed that the window survived both deletions; the test frees it itself.
    delete w.data();
}
