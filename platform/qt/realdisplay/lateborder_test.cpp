// The help window on a real X display whose window manager comes late
// (scripts/realdisplay.sh --no-window-manager): on a loaded machine the
// border of a window can be known seconds after the window was placed, and
// the help window must still end whole on the screen once it is.
#include "kalmor/helpwindow.h"
#include "kalmor/testsupport.h"

#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Long enough for a loaded machine; a step that takes it has failed.
constexpr int kStepMs = 120000;

bool managerAnswers()
{
    QProcess xprop;
    xprop.start("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
    return xprop.waitForFinished(10000) && xprop.readAllStandardOutput().contains("window id");
}

TEST(HelpOnARealDisplay, ABorderKnownLateStillLeavesTheWindowWholeOnTheScreen)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test wants a real display (scripts/realdisplay.sh)";
    ASSERT_FALSE(managerAnswers()) << "this test starts the window manager itself (--no-window-manager)";
    testsupport::ScratchDir scratch("kalmor-lateborder");
    const std::string help = (scratch.path() / "help").string();
    testsupport::writeBytes(help + "/index.html", "<html><head><title>Contents</title></head><body>x</body></html>");

    // An owner that leaves just the narrowest help window's room at its
    // right: help is placed there, against the screen's right edge.
    const QRect area = QApplication::primaryScreen()->availableGeometry();
    QWidget owner;
    owner.setWindowTitle("Owner");
    owner.setGeometry(area.x(), area.y() + 100, area.width() - 570, 500);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner, kStepMs));
    auto* w = new plat::HelpWindow(help);
    std::unique_ptr<plat::HelpWindow> gone(w);
    w->showPage(help + "/index.html", {}, &owner);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w, kStepMs));
    EXPECT_EQ(w->frameGeometry().right(), area.right()) << "placed against the right edge";
    EXPECT_EQ(w->frameGeometry(), w->geometry()) << "no border without a window manager";

    // The border comes later than a few seconds after the placing.
    QTest::qWait(4000);
    QProcess wm;
    wm.setProcessChannelMode(QProcess::ForwardedChannels);
    wm.start("openbox", {"--sm-disable"});
    ASSERT_TRUE(wm.waitForStarted(kStepMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->frameGeometry() != w->geometry(); }, kStepMs))
        << "the manager never framed the help window";
    EXPECT_TRUE(QTest::qWaitFor([&] { return area.contains(w->frameGeometry()); }, kStepMs))
        << "the window at " << w->frameGeometry().x() << "," << w->frameGeometry().y() << " "
        << w->frameGeometry().width() << "x" << w->frameGeometry().height() << " is not whole on the screen "
        << area.width() << "x" << area.height();

    gone.reset();
    wm.terminate();
    wm.waitForFinished(kStepMs);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
