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
    // The server's frame first: Qt may take a border from a frame the
    // manager had not sized yet and keep it (the input builder was placed
    // again 7 px low by such a border).
    if (w->isVisible())
        if (const std::optional<ServerPlace> at = serverPlace(w); at && at->frame)
            return at->frame->size() - w->size();
    if (w->isVisible() && w->frameGeometry() != w->geometry())
        return w->frameGeometry().size() - w->size();
    if (owner && owner->isVisible())
        return frameOf(owner).size() - owner->size();
    return {};
}

// Where the inside of a window stands within its border, from the
// window's own border once Qt knows it, else from `owner`'s as the X server
// has it (the same window manager's). None while neither is known.
std::optional<QPoint> insideOffset(const QWidget* w, const QWidget* owner)
{
    if (w->isVisible())
        if (const std::optional<ServerPlace> at = serverPlace(w); at && at->frame)
            return at->inside - at->frame->topLeft();
    if (w->frameGeometry() != w->geometry())
        return w->geometry().topLeft() - w->frameGeometry().topLeft();
    if (owner && owner->isVisible()) {
        if (const std::optional<ServerPlace> at = serverPlace(owner); at && at->frame)
            return at->inside - at->frame->topLeft();
        if (owner->frameGeometry() != owner->geometry())
            return owner->geometry().topLeft() - owner->frameGeometry().topLeft();
    }
    return std::nullopt;
}

// The window of the program that started this one, when it handed one on.
std::optional<WindowBox> startedFrom()
{
    return openerFrom(std::getenv(kOpenerVariable));
}

// Places `w` by the rule over `ownerBox` (none: over the opener or the
// screen), the box that of `owner`'s frame when it has one. Gives the box
// it placed over, so that a second placing once the border is known stands
// over the same box, even when the owner was hidden or moved meanwhile.
// `byInside` (when given) tells whether its inside was put in place, its
// border as the server has it: then nothing is left to place again.
std::optional<WindowBox> placeNow(QWidget* w, const QWidget* owner, std::optional<WindowBox> ownerBox = std::nullopt,
                                  bool* byInside = nullptr)
{
    if (byInside)
        *byInside = false;
    const QScreen* screen = nullptr;
    if (!ownerBox && owner)
        ownerBox = boxOf(frameOf(owner));
    else if (!ownerBox)
        ownerBox = startedFrom();
    if (owner)
        screen = owner->screen();
    else if (ownerBox)
        screen = QGuiApplication::screenAt(QRect(ownerBox->x, ownerBox->y, ownerBox->width, ownerBox->height).center());
    if (!screen)
        screen = w->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return ownerBox;
    const QSize border = borderOf(w, owner);
    const QSize size =
        w->isVisible() || w->testAttribute(Qt::WA_Resized) ? w->size() : w->sizeHint().expandedTo(w->size());
    const WindowBox at = placeNear(ownerBox ? &*ownerBox : nullptr, size.width() + border.width(),
                                   size.height() + border.height(), boxOf(screen->availableGeometry()));
    // A window larger than the screen is cut to it where it may be.
    const QSize inner(at.width - border.width(), at.height - border.height());
    if (inner.width() < size.width() || inner.height() < size.height())
        w->resize(std::max(inner.width(), w->minimumWidth()), std::max(inner.height(), w->minimumHeight()));
    // A window already made (as it shows) takes a position as its inside's
    // while Qt knows no border of it: its inside is put where the border
    // drawn around it leaves it.
    // A window the manager framed is placed by its inside too, the border
    // as the server has it: Qt's may be wrong.
    const bool framed = w->isVisible() && serverPlace(w).value_or(ServerPlace{}).frame.has_value();
    if (w->testAttribute(Qt::WA_WState_Created) && (framed || w->frameGeometry() == w->geometry()))
        if (const std::optional<QPoint> off = insideOffset(w, owner)) {
            w->setGeometry(QRect(QPoint(at.x, at.y) + *off, w->size()));
            if (byInside)
                *byInside = true;
            return ownerBox;
        }
    w->move(at.x, at.y);   // a window's position is its border's
    return ownerBox;
}

// Places the window again, once, when its border is first known (the
// window manager draws it after the window was shown), within a few seconds
// of showing: a move after that is the user's.
class PlaceAgain : public QObject {
public:
    PlaceAgain(QWidget* w, const QWidget* owner, std::optional<WindowBox> over)
        : QObject(w), w_(w), owner_(const_cast<QWidget*>(owner)), over_(over)
    {
        w->installEventFilter(this);
    }
    // Its inside put at `at` (placeOf) again instead.
    PlaceAgain(QWidget* w, QPoint at) : PlaceAgain(w, nullptr, std::nullopt) { at_ = at; }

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
                    placeNow(w_, owner_, over_);
            }
            deleteLater();
        }
        return false;
    }

private:
    QWidget* w_;
    QPointer<QWidget> owner_;
    std::optional<WindowBox> over_;   // the box it was placed over first
    std::optional<QPoint> at_;
    QElapsedTimer since_;
};

// Places an owned window as it shows. Its inside put in place by the
// border the server has, it stands: placed again once Qt reports a border,
// it moved by Qt's idea of that border after the road had measured it (the
// input builder 7 px lower when it came back from its tree).
void placeOwned(QWidget* w)
{
    const QWidget* owner = w->parentWidget()->window();
    if (owner == w || !owner->isVisible())
        owner = nullptr;
    bool byInside = false;
    const std::optional<WindowBox> over = placeNow(w, owner, std::nullopt, &byInside);
    if (!byInside)
        new PlaceAgain(w, owner, over);
}

// Places a window of the program's own that opens with an owner and that
// nobody placed (its form only showed it): left to Qt's own centring, it
// stood over the owner's inside as Qt knew it, not by the suite's rule, and
// Qt might never learn where the window manager framed it. Seen as the
// window's show is on its way, before Qt's centring and before it is
// mapped. A window placed already (by placeWindow, showAt or a move of its
// form) keeps its place. A modal one (a box, a screen run by exec) is left
// to Qt: placed so, the input builder came back from its tree 7 px lower in
// half of the road's runs, for a cause not yet found.
class PlaceOwned : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || event->spontaneous() || !watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        const Qt::WindowType type = w->windowType();
        if ((type == Qt::Window || type == Qt::Dialog) && w->parentWidget() && !w->testAttribute(Qt::WA_Moved) &&
            !w->isModal() && !w->testAttribute(Qt::WA_DontShowOnScreen) &&
            !(w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            placeOwned(w);
        return false;
    }
};

} // namespace

void placeOwnedWindows(QCoreApplication* app)
{
    // Once per application object: the start-up runs as each is made.
    if (app) {
        auto* filter = new PlaceOwned;
        filter->setParent(app);
        app->installEventFilter(filter);
    }
}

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
    const std::optional<WindowBox> over = placeNow(w, owner);
    new PlaceAgain(w, owner, over);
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

} // namespace plat
