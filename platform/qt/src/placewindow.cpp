// Every window of the suite opens by one rule (kalmor/placement.h).
#include "kalmor/placement.h"
#include "kalmor/qtplat.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QWidget>

#include <cstdlib>

#ifdef KALMOR_PLACE_XCB
#include <QAbstractNativeEventFilter>
#include <QMoveEvent>
#include <QWindow>

#include <xcb/xcb.h>
#endif

namespace plat {

namespace {

WindowBox boxOf(const QRect& r)
{
    return {r.x(), r.y(), r.width(), r.height()};
}

// Where the X server has the window: its inside's corner, and the frame
// the window manager drew around it (none before it framed the window).
// Qt's own idea of both lags behind while the manager's notes are on their
// way. None off X.
struct ServerPlace {
    QPoint inside;
    std::optional<QRect> frame;
};

std::optional<ServerPlace> serverPlace(const QWidget* w)
{
#ifdef KALMOR_PLACE_XCB
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    const WId id = w->internalWinId();
    if (!x11 || !x11->connection() || !id)
        return std::nullopt;
    xcb_connection_t* c = x11->connection();
    const auto win = static_cast<xcb_window_t>(id);
    // The manager's frame is the window's ancestor just below the root.
    xcb_window_t top = win, root = XCB_WINDOW_NONE;
    for (;;) {
        xcb_query_tree_reply_t* t = xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr);
        if (!t)
            return std::nullopt;
        const xcb_window_t parent = t->parent;
        root = t->root;
        std::free(t);
        if (parent == root || parent == XCB_WINDOW_NONE)
            break;
        top = parent;
    }
    xcb_translate_coordinates_reply_t* t =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, win, root, 0, 0), nullptr);
    if (!t)
        return std::nullopt;
    const qreal ratio = w->devicePixelRatioF() > 0 ? w->devicePixelRatioF() : 1.0;
    ServerPlace at{QPoint(qRound(t->dst_x / ratio), qRound(t->dst_y / ratio)), std::nullopt};
    std::free(t);
    if (top != win) {
        if (xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, top), nullptr)) {
            const int edge = 2 * g->border_width;
            at.frame = QRect(qRound(g->x / ratio), qRound(g->y / ratio), qRound((g->width + edge) / ratio),
                             qRound((g->height + edge) / ratio));
            std::free(g);
        }
    }
    return at;
#else
    (void)w;
    return std::nullopt;
#endif
}

#ifdef KALMOR_PLACE_XCB
// The window manager announces a window's border (_NET_FRAME_EXTENTS) as it
// frames it, and on a loaded machine that may come after the window's last
// move. Qt reads a window's border again only when the window moves or is
// resized, and meanwhile keeps one it may have taken from the frame half
// made: the program then thinks the window a border away from where it
// stands, for as long as it stays. A move to where the window is, handled
// after Qt has taken the announcement, makes it read the border again.
class AnnouncedBorders : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* p = static_cast<const xcb_property_notify_event_t*>(message);
        if (p->atom != extentsAtom())
            return false;
        QWidget* w = QWidget::find(WId(p->window));
        if (QWindow* h = w && w->isWindow() ? w->windowHandle() : nullptr)
            QCoreApplication::postEvent(h, new QMoveEvent(h->position(), h->position()));
        return false;
    }

private:
    xcb_atom_t extentsAtom()
    {
        if (atom_ == XCB_ATOM_NONE) {
            auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
            if (!x11 || !x11->connection())
                return XCB_ATOM_NONE;
            static const char name[] = "_NET_FRAME_EXTENTS";
            xcb_connection_t* c = x11->connection();
            if (auto* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr)) {
                atom_ = r->atom;
                std::free(r);
            }
        }
        return atom_;
    }
    xcb_atom_t atom_ = XCB_ATOM_NONE;
};
#endif

// A shown window's frame where the X server has it once the manager framed
// it, else Qt's idea of it.
QRect frameOf(const QWidget* w)
{
    if (w->isVisible())
        if (const std::optional<ServerPlace> at = serverPlace(w); at && at->frame)
            return *at->frame;
    return w->frameGeometry();
}

// The border the window manager draws: known once the window is shown; a
// window not yet shown borrows its owner's (the same window manager's).
QSize borderOf(const QWidget* w, const QWidget* owner)
{
    if (w->isVisible() && w->frameGeometry() != w->geometry())
        return w->frameGeometry().size() - w->size();
    if (owner && owner->isVisible())
        return frameOf(owner).size() - owner->size();
    return {};
}

// The window of the program that started this one, when it handed one on.
std::optional<WindowBox> startedFrom()
{
    return openerFrom(std::getenv(kOpenerVariable));
}

void placeNow(QWidget* w, const QWidget* owner)
{
    std::optional<WindowBox> ownerBox;
    const QScreen* screen = nullptr;
    if (owner) {
        ownerBox = boxOf(frameOf(owner));
        screen = owner->screen();
    } else if ((ownerBox = startedFrom())) {
        const QRect r(ownerBox->x, ownerBox->y, ownerBox->width, ownerBox->height);
        screen = QGuiApplication::screenAt(r.center());
    }
    if (!screen)
        screen = w->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QSize border = borderOf(w, owner);
    const QSize size =
        w->isVisible() || w->testAttribute(Qt::WA_Resized) ? w->size() : w->sizeHint().expandedTo(w->size());
    const WindowBox at = placeNear(ownerBox ? &*ownerBox : nullptr, size.width() + border.width(),
                                   size.height() + border.height(), boxOf(screen->availableGeometry()));
    // A window larger than the screen is cut to it where it may be.
    const QSize inner(at.width - border.width(), at.height - border.height());
    if (inner.width() < size.width() || inner.height() < size.height())
        w->resize(std::max(inner.width(), w->minimumWidth()), std::max(inner.height(), w->minimumHeight()));
    w->move(at.x, at.y);   // a window's position is its border's
}

// Places the window again, once, when its border is first known (the
// window manager draws it after the window was shown), within a few seconds
// of showing: a move after that is the user's.
class PlaceAgain : public QObject {
public:
    PlaceAgain(QWidget* w, const QWidget* owner) : QObject(w), w_(w), owner_(const_cast<QWidget*>(owner))
    {
        w->installEventFilter(this);
    }
    // Its inside put at `at` (placeOf) again instead.
    PlaceAgain(QWidget* w, QPoint at) : PlaceAgain(w, nullptr) { at_ = at; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto type = event->type();
        if (watched != w_ || !(type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize))
            return false;
        if (!since_.isValid()) {
            if (type != QEvent::Show)
                return false;
            since_.start();
        }
        if (since_.elapsed() > 3000 || w_->frameGeometry() != w_->geometry()) {
            w_->removeEventFilter(this);
            if (since_.elapsed() <= 3000) {
                if (at_)
                    w_->setGeometry(QRect(*at_, w_->size()));
                else
                    placeNow(w_, owner_);
            }
            deleteLater();
        }
        return false;
    }

private:
    QWidget* w_;
    QPointer<QWidget> owner_;
    std::optional<QPoint> at_;
    QElapsedTimer since_;
};

} // namespace

std::optional<WindowBox> activeWindowBox()
{
    // Widgets are only read on the thread that shows them.
    if (!qApp || QThread::currentThread() != qApp->thread())
        return std::nullopt;
    const QWidget* w = QApplication::activeWindow();
    if (!w)
        w = QApplication::activeModalWidget();
    if (!w || !w->isVisible() || w->isMinimized())
        return std::nullopt;
    return boxOf(frameOf(w));
}

void placeWindow(QWidget* w, const QWidget* owner)
{
    if (!w)
        return;
    if (owner)
        owner = owner->window();
    if (owner == w || (owner && !owner->isVisible()))
        owner = nullptr;
    placeNow(w, owner);
    new PlaceAgain(w, owner);
}

QPoint placeOf(const QWidget* w)
{
    if (w->isVisible())
        if (const std::optional<ServerPlace> at = serverPlace(w))
            return at->inside;
    return w->geometry().topLeft();
}

void showAt(QWidget* w, QPoint at)
{
    if (!w)
        return;
    // The inside's place, not the border's: it needs no border known, and
    // the window manager draws the same border around it again.
    w->setGeometry(QRect(at, w->size()));
    w->show();
    new PlaceAgain(w, at);
}

void followAnnouncedBorders()
{
#ifdef KALMOR_PLACE_XCB
    static AnnouncedBorders filter;
    static bool installed = false;
    if (!installed && QCoreApplication::instance()) {
        QCoreApplication::instance()->installNativeEventFilter(&filter);
        installed = true;
    }
#endif
}

} // namespace plat
