// A window placed before it is shown: over its owner's middle, whole on the
// screen, its border counted once it is shown.
#include "qtapp.h"

#include "kalmor/placement.h"
#include "kalmor/qtplat.h"

#include <QScreen>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

plat::WindowBox boxOf(const QRect& r)
{
    return {r.x(), r.y(), r.width(), r.height()};
}

TEST(PlaceWindow, OverItsOwnerAndWholeOnTheScreen)
{
    qtapp::app();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget owner;
    owner.setGeometry(area.x() + 40, area.y() + 30, 400, 300);
    owner.show();
    struct Case {
        const char* what;
        QWidget* from;
        QSize size;
    } cases[] = {
        {"over its owner", &owner, {200, 100}},
        {"no owner: the middle of the screen", nullptr, {200, 100}},
        // Taller than the owner's place allows: moved up, not below the screen.
        {"larger than the owner", &owner, {area.width() / 2, area.height() - 10}},
    };
    for (const Case& c : cases) {
        QWidget w;
        w.resize(c.size);
        plat::placeWindow(&w, c.from);
        w.show();
        const plat::WindowBox ownerBox = boxOf(owner.frameGeometry());
        // With the border the platform draws, once the window is shown.
        const QSize framed = w.frameGeometry().size();
        const plat::WindowBox want =
            plat::placeNear(c.from ? &ownerBox : nullptr, framed.width(), framed.height(), boxOf(area));
        EXPECT_EQ(w.frameGeometry().topLeft(), QPoint(want.x, want.y)) << c.what;
        EXPECT_TRUE(area.contains(w.frameGeometry())) << c.what;
    }
    // Not shown yet: the window borrows its owner's border, and its
    // bordered middle is the owner's.
    QWidget w;
    w.resize(200, 100);
    plat::placeWindow(&w, &owner);
    const QRect of = owner.frameGeometry();
    const QSize border = of.size() - owner.size();
    EXPECT_EQ(w.pos(), of.topLeft() +
                           QPoint((of.width() - 200 - border.width()) / 2, (of.height() - 100 - border.height()) / 2));
}

TEST(PlaceWindow, AProgramsFirstWindowOpensOverTheWindowItWasStartedFrom)
{
    qtapp::app();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const int left = area.x(), top = area.y(), right = area.x() + area.width(), bottom = area.y() + area.height();
    // Where a 200 x 100 window opens, its border counted: `framed` is its
    // size with the border the platform draws.
    const struct {
        const char* what;
        QRect from;   // the starter's window, as handed on
        std::function<QPoint(QSize framed)> at;
    } cases[] = {
        // Its middle over the starter's.
        {"inside the screen",
         {left + 60, top + 40, 300, 160},
         [&](QSize f) { return QPoint(left + 60 + (300 - f.width()) / 2, top + 40 + (160 - f.height()) / 2); }},
        // Centred it would begin about 150 left of the screen and 70 above it.
        {"past the left and top edges", {left - 200, top - 100, 300, 160}, [&](QSize) { return QPoint(left, top); }},
        // Centred it would end about 50 right of the screen and 20 below it.
        {"past the right and bottom edges",
         {right - 200, bottom - 110, 300, 160},
         [&](QSize f) { return QPoint(right - f.width(), bottom - f.height()); }},
    };
    for (const auto& c : cases) {
        const std::string handed = plat::openerText(boxOf(c.from));
        ::setenv(plat::kOpenerVariable, handed.c_str(), 1);
        QWidget w;
        w.resize(200, 100);
        plat::placeWindow(&w);
        w.show();
        const QRect frame = w.frameGeometry();
        EXPECT_EQ(frame.topLeft(), c.at(frame.size())) << c.what;
        // A window of its own still opens over its owner: 50 and 25 in
        // from the owner's border, whose border it shares.
        QWidget owned;
        owned.resize(100, 50);
        plat::placeWindow(&owned, &w);
        EXPECT_EQ(owned.pos(), frame.topLeft() + QPoint(50, 25)) << c.what;
    }
    // Not a window's box: as a program started alone, the screen's middle.
    ::setenv(plat::kOpenerVariable, "60,40,0,160", 1);
    QWidget w;
    w.resize(200, 100);
    plat::placeWindow(&w);
    w.show();
    const QSize framed = w.frameGeometry().size();
    EXPECT_EQ(w.frameGeometry().topLeft(),
              QPoint(left + (area.width() - framed.width()) / 2, top + (area.height() - framed.height()) / 2));
    ::unsetenv(plat::kOpenerVariable);
}

TEST(PlaceWindow, TheActiveWindowIsTheOpenerOfAProgramStartedNow)
{
    qtapp::app();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget w;
    w.setGeometry(area.x() + 70, area.y() + 20, 320, 240);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_EQ(QApplication::activeWindow(), &w);
    EXPECT_EQ(plat::activeWindowBox(), boxOf(w.frameGeometry()));
    // Widgets are not read off their thread.
    std::optional<plat::WindowBox> offThread = plat::WindowBox{};
    QThread* t = QThread::create([&] { offThread = plat::activeWindowBox(); });
    t->start();
    t->wait();
    delete t;
    EXPECT_FALSE(offThread);
    w.hide();
    EXPECT_FALSE(plat::activeWindowBox());
}

} // namespace
