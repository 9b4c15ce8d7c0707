// A window placed before it is shown: over its owner's middle, whole on the
// screen, its border counted once it is shown.
#include "qtapp.h"

#include "kalmor/placement.h"
#include "kalmor/qtplat.h"

#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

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

} // namespace
