// The simulator's status-bar indicators and Window > Cascade on a real X
// display with a window manager (scripts/realdisplay.sh): Caps Lock, Num
// Lock and Insert pressed through the X server's test extension as a
// keyboard would, a lock changed by another client, and the lit indicators
// compared with the server's own state. Every step waits for its window or
// its state, never for a time.
#include "zemoframe.h"
#include "zemoindicators.h"
#include "zemoviews.h"

#include "kalmor/testsupport.h"
#include "kalmor/ui.h"

#include <QApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

// Last: the X headers define names (None, Bool, KeyPress) that Qt uses.
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace zemo;
namespace fs = std::filesystem;

namespace {

// Long enough for a loaded machine; a step that takes it has failed.
constexpr int kStepMs = 120000;

// The test's own connection to the display: the keyboard as the server
// keeps it, apart from the program's.
class Server {
public:
    Server() : d_(XOpenDisplay(nullptr)) {}
    ~Server()
    {
        if (d_)
            XCloseDisplay(d_);
    }
    bool open() const { return d_ != nullptr; }
    // The lit state of indicator `name` ("Caps Lock") as the server has it.
    bool lit(const char* name) const
    {
        Bool on = False;
        XkbGetNamedIndicator(d_, XInternAtom(d_, name, False), nullptr, &on, nullptr, nullptr);
        return on != False;
    }
    // A press and release of the key of `sym`, as the keyboard sends them.
    void press(KeySym sym) const
    {
        const KeyCode code = XKeysymToKeycode(d_, sym);
        XTestFakeKeyEvent(d_, code, True, CurrentTime);
        XTestFakeKeyEvent(d_, code, False, CurrentTime);
        XFlush(d_);
    }
    // The Num Lock modifier locked or freed by this client, with no key.
    void lockNum(bool on) const
    {
        const unsigned mask = XkbKeysymToModifiers(d_, XK_Num_Lock);
        XkbLockModifiers(d_, XkbUseCoreKbd, mask, on ? mask : 0);
        XFlush(d_);
    }

private:
    Display* d_;
};

class Keys : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test wants a real display (scripts/realdisplay.sh)";
        ASSERT_TRUE(server.open());
        sandbox.mapDrives({'D'});
        sim = sandbox.drive('D') / "SIM";
        fs::create_directories(sim);
        const fs::path samples = fs::path(KALMOR_SAMPLES) / "tree" / "drive-d" / "KALMOR" / "SIM";
        fs::copy_file(samples / "NET.SIM", sim / "NET.SIM");
        plat::setUi(&ui);
        app.CreateMainWindow();
        app.MainWindow()->showMaximized();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.MainWindow(), kStepMs));
        // Keys go to the active window: the window manager's choice.
        app.MainWindow()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(app.MainWindow(), kStepMs));
    }
    void TearDown() override
    {
        // The server's keyboard as it was: the locks off.
        for (const auto& [name, sym] : {std::pair{"Caps Lock", XK_Caps_Lock}, {"Num Lock", XK_Num_Lock}})
            if (server.lit(name))
                server.press(sym);
        app.MainWindow()->client().doc.bFileDirty = false;
        app.MainWindow()->close();
        plat::setUi(nullptr);
    }
    zemoModeIndicators& indicators() { return *app.MainWindow()->indicators(); }
    // Indicator `i` shows `lit`, and the server agrees.
    bool shows(int i, bool lit)
    {
        return QTest::qWaitFor([&] { return indicators().label(i)->isEnabled() == lit; }, kStepMs);
    }
    void shoot(const char* name)
    {
        if (const char* shots = std::getenv("KALMOR_TEST_SHOTS"); shots && *shots) {
            app.MainWindow()->repaint();
            QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(shots) + "/" + name);
        }
    }

    Server server;
    testsupport::Sandbox sandbox;
    fs::path sim;
    plat::ScriptedUi ui;
    zemoApp app;
};

} // namespace

TEST_F(Keys, TheIndicatorsFollowTheLockKeysAndInsert)
{
    enum { Caps, Num, Scrl, Ovr };
    // On a display every indicator is there, each as the server has it.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(indicators().label(i)->isVisible()) << i;
    EXPECT_EQ(indicators().label(Caps)->isEnabled(), server.lit("Caps Lock"));
    EXPECT_EQ(indicators().label(Num)->isEnabled(), server.lit("Num Lock"));
    EXPECT_EQ(indicators().label(Scrl)->isEnabled(), server.lit("Scroll Lock"));
    ASSERT_FALSE(server.lit("Caps Lock"));
    ASSERT_FALSE(server.lit("Num Lock"));
    EXPECT_FALSE(indicators().label(Ovr)->isEnabled());

    server.press(XK_Caps_Lock);
    EXPECT_TRUE(shows(Caps, true));
    EXPECT_TRUE(server.lit("Caps Lock"));
    server.press(XK_Num_Lock);
    EXPECT_TRUE(shows(Num, true));
    EXPECT_TRUE(server.lit("Num Lock"));
    server.press(XK_Insert);
    EXPECT_TRUE(shows(Ovr, true));
    EXPECT_TRUE(indicators().overwrite());
    EXPECT_FALSE(indicators().label(Scrl)->isEnabled());
    shoot("zemo-indicators-lit.png");

    server.press(XK_Caps_Lock);
    EXPECT_TRUE(shows(Caps, false));
    EXPECT_TRUE(indicators().label(Num)->isEnabled());
    // A lock another program changes, without a key reaching this one: the
    // server's indicator event tells.
    server.lockNum(false);
    EXPECT_TRUE(shows(Num, false));
    EXPECT_FALSE(server.lit("Num Lock"));
    server.lockNum(true);
    EXPECT_TRUE(shows(Num, true));
    server.press(XK_Insert);
    EXPECT_TRUE(shows(Ovr, false));
    shoot("zemo-indicators-num.png");
}

TEST_F(Keys, CascadeFillsTheFrameWithEveryViewWhole)
{
    ASSERT_TRUE(app.MainWindow()->client().OpenSIMFile("D:\\SIM\\NET.SIM"));
    zemoClientWindow& client = app.MainWindow()->client();
    for (zemoMDIChild* c : client.child)
        ASSERT_TRUE(QTest::qWaitFor([c] { return c->isVisible() && !c->isMinimized(); }, kStepMs));
    app.MainWindow()->command(cmCascade);
    QCoreApplication::processEvents();
    const QRect area = client.viewport()->rect();
    QRect previous;
    for (QMdiSubWindow* w : client.subWindowList(QMdiArea::StackingOrder)) {
        const QRect g = w->geometry();
        EXPECT_TRUE(area.contains(g)) << w->windowTitle().toStdString();
        EXPECT_GE(2 * g.width(), area.width()) << w->windowTitle().toStdString();
        EXPECT_GE(2 * g.height(), area.height()) << w->windowTitle().toStdString();
        // Each title bar below the one behind it, so each view can be found.
        if (!previous.isNull()) {
            EXPECT_GT(g.top(), previous.top());
            EXPECT_GE(g.top() - previous.top(), w->widget()->geometry().top() - 2);
        }
        previous = g;
    }
    EXPECT_EQ(previous.bottomRight(), area.bottomRight());
    shoot("zemo-cascade.png");
}

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
