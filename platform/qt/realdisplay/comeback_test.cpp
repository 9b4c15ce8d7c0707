// A window hidden while another screen is up comes back where it stood, on
// a real X display with a window manager (scripts/realdisplay.sh): whether
// or not Qt has learned the window's border when its place is taken (on a
// loaded machine the manager's frame reaches the program late).
#include "kalmor/placement.h"
#include "kalmor/qtplat.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

namespace {

// Long enough for a loaded machine; a step that takes it has failed.
constexpr int kStepMs = 120000;

xcb_connection_t* connection()
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// What the X server says of the window: its manager's frame and the frame's
// extents; empty until the manager framed it and announced them.
struct Framed {
    QRect frame;
    QMargins extents;
};

std::optional<Framed> serverFrame(QWidget* w)
{
    xcb_connection_t* c = connection();
    xcb_window_t win = static_cast<xcb_window_t>(w->winId());
    const xcb_window_t client = win;
    bool framed = false;
    for (;;) {
        xcb_query_tree_reply_t* t = xcb_query_tree_reply(c, xcb_query_tree(c, win), nullptr);
        if (!t)
            return std::nullopt;
        const xcb_window_t parent = t->parent, root = t->root;
        std::free(t);
        if (parent == root || parent == XCB_WINDOW_NONE)
            break;
        win = parent;
        framed = true;
    }
    if (!framed)
        return std::nullopt;
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, win), nullptr);
    if (!g)
        return std::nullopt;
    Framed f;
    f.frame = QRect(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
    std::free(g);
    static const char name[] = "_NET_FRAME_EXTENTS";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof name - 1, name), nullptr);
    if (!atom || atom->atom == XCB_ATOM_NONE) {
        std::free(atom);
        return std::nullopt;
    }
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, client, atom->atom, XCB_ATOM_CARDINAL, 0, 4), nullptr);
    std::free(atom);
    const bool known = r && r->format == 32 && xcb_get_property_value_length(r) == 16;
    if (known) {
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r));
        f.extents = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
    }
    std::free(r);
    if (!known || f.frame.width() <= f.extents.left() + f.extents.right() + 1)
        return std::nullopt;
    return f;
}

// The window's frame once the manager placed it and it stayed for 300 ms.
// With `events` false, no event of the program is handled meanwhile: Qt then
// knows nothing of the frame the manager drew.
std::optional<QRect> steadyFrame(QWidget* w, bool events)
{
    std::optional<QRect> last;
    int sameFor = 0;
    for (int waited = 0; waited < kStepMs; waited += 20) {
        if (events)
            QTest::qWait(20);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const std::optional<Framed> f = serverFrame(w);
        if (f && last && f->frame == *last) {
            if ((sameFor += 20) >= 300)
                return last;
        } else {
            sameFor = 0;
        }
        last = f ? std::optional<QRect>(f->frame) : std::nullopt;
    }
    return std::nullopt;
}

QString text(const QRect& r)
{
    return QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Where the program knows the border, it and the X server come to agree on
// where the window's frame is.
::testing::AssertionResult agreesWithServer(QWidget& w, const QRect& server)
{
    if (QTest::qWaitFor(
            [&] {
                const QRect qt = w.frameGeometry();
                return qt == w.geometry() || qt.topLeft() == server.topLeft();
            },
            kStepMs))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the program's frame " << text(w.frameGeometry()).toStdString()
                                         << ", the server's " << text(server).toStdString();
}

struct Case {
    const char* name;
    bool borderKnown;   // Qt has learned the border when the place is taken
};

TEST(ComeBackOnARealDisplay, AWindowComesBackWhereItStoodWhateverQtKnowsOfItsBorder)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test wants a real display (scripts/realdisplay.sh)";
    ASSERT_NE(connection(), nullptr);
    const QRect area = QApplication::primaryScreen()->availableGeometry();
    for (const Case& c : {Case{"the border not yet known", false}, Case{"the border known", true}}) {
        SCOPED_TRACE(c.name);
        QWidget w;
        w.setWindowTitle("Come back");
        // Placed by its inner rectangle, as a window the user moved is: the
        // manager frames it around that place.
        w.setGeometry(area.x() + 200, area.y() + 150, 300, 200);
        w.show();
        const std::optional<QRect> stood = steadyFrame(&w, c.borderKnown);
        ASSERT_TRUE(stood) << "the manager never placed the window";
        if (c.borderKnown)
            ASSERT_TRUE(QTest::qWaitFor([&] { return w.frameGeometry() != w.geometry(); }, kStepMs));
        else
            ASSERT_EQ(w.frameGeometry(), w.geometry()) << "Qt learned the border before the place was taken";

        const QPoint at = plat::placeOf(&w);
        // The manager's notes reach Qt after the place was taken.
        QTest::qWait(300);
        w.hide();
        QTest::qWait(100);
        plat::showAt(&w, at);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w, kStepMs));
        const std::optional<QRect> back = steadyFrame(&w, true);
        ASSERT_TRUE(back) << "the manager never placed the window again";
        EXPECT_EQ(back->topLeft(), stood->topLeft())
            << "stood at " << text(*stood).toStdString() << ", came back at " << text(*back).toStdString();
        EXPECT_TRUE(agreesWithServer(w, *back));
    }
}

// A new window opens over the middle of its owner's frame as the X server
// has it, even while Qt has not yet learned the owner's border (Qt's frame
// is then the owner's inside): placed one border off, the window stood
// where the manager left it and the program thought it elsewhere.
TEST(ComeBackOnARealDisplay, ANewWindowOpensOverItsOwnersFrameWhateverQtKnowsOfItsBorder)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test wants a real display (scripts/realdisplay.sh)";
    ASSERT_NE(connection(), nullptr);
    const QRect area = QApplication::primaryScreen()->availableGeometry();
    QWidget owner;
    owner.setWindowTitle("Owner");
    owner.setGeometry(area.x() + 200, area.y() + 150, 500, 400);
    owner.show();
    // No event handled: Qt knows nothing of the frame the manager drew.
    const std::optional<QRect> ownerFrame = steadyFrame(&owner, false);
    ASSERT_TRUE(ownerFrame) << "the manager never placed the owner";
    ASSERT_EQ(owner.frameGeometry(), owner.geometry()) << "Qt learned the border before the window was placed";

    QWidget w;
    w.setWindowTitle("Opened over it");
    w.resize(300, 200);
    plat::placeWindow(&w, &owner);
    // The same manager draws the same border around the new window.
    const QSize border = ownerFrame->size() - owner.size();
    const plat::WindowBox ownerBox{ownerFrame->x(), ownerFrame->y(), ownerFrame->width(), ownerFrame->height()};
    const plat::WindowBox want = plat::placeNear(&ownerBox, 300 + border.width(), 200 + border.height(),
                                                 {area.x(), area.y(), area.width(), area.height()});
    EXPECT_EQ(w.pos(), QPoint(want.x, want.y)) << "placed over the owner's frame " << text(*ownerFrame).toStdString();

    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w, kStepMs));
    const std::optional<QRect> stood = steadyFrame(&w, true);
    ASSERT_TRUE(stood) << "the manager never placed the window";
    EXPECT_EQ(stood->topLeft(), QPoint(want.x, want.y)) << "the window stood at " << text(*stood).toStdString();
    EXPECT_TRUE(agreesWithServer(w, *stood));
}

// The window manager announces a window's border (_NET_FRAME_EXTENTS) as it
// frames it; on a loaded machine that may come after the window's last
// move, when Qt has taken a border of its own from the frame half made
// (none at the left and top, all of it at the right and bottom). The
// program must follow the border announced, or it thinks the window one
// border away from where it stands.
void announceBorder(QWidget* w, const QMargins& m)
{
    xcb_connection_t* c = connection();
    static const char name[] = "_NET_FRAME_EXTENTS";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
    ASSERT_NE(atom, nullptr);
    const uint32_t v[4] = {uint32_t(m.left()), uint32_t(m.right()), uint32_t(m.top()), uint32_t(m.bottom())};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(w->winId()), atom->atom, XCB_ATOM_CARDINAL,
                        32, 4, v);
    std::free(atom);
    xcb_flush(c);
}

TEST(ComeBackOnARealDisplay, TheProgramFollowsABorderAnnouncedAfterTheWindowsLastMove)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test wants a real display (scripts/realdisplay.sh)";
    ASSERT_NE(connection(), nullptr);
    const QRect area = QApplication::primaryScreen()->availableGeometry();
    QWidget w;
    w.setWindowTitle("Border announced late");
    w.setGeometry(area.x() + 250, area.y() + 180, 300, 200);
    w.show();
    const std::optional<QRect> stood = steadyFrame(&w, true);
    ASSERT_TRUE(stood) << "the manager never placed the window";
    const std::optional<Framed> framed = serverFrame(&w);
    ASSERT_TRUE(framed);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return w.frameGeometry() == w.geometry().marginsAdded(framed->extents); }, kStepMs))
        << "the program never learned the manager's border";
    // Announced again with other widths, the window not moved: the
    // program's frame follows each.
    for (const QMargins& m : {framed->extents + QMargins(2, 7, 3, 4), framed->extents}) {
        announceBorder(&w, m);
        const QRect want = w.geometry().marginsAdded(m);
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.frameGeometry() == want; }, 20000))
            << "the program's frame " << text(w.frameGeometry()).toStdString() << " for " << text(want).toStdString();
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
