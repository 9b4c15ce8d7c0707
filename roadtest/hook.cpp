// The hand of the tests on a real display: a program of the suite loads this
// library when KALMOR_TEST_HOOK names it, and it walks the steps of the file
// KALMOR_TEST_STEPS through the program's real windows, boxes and file
// dialogs with synthesised mouse and keyboard input. Every step waits for
// its window and widget to be there and ready, never for a fixed time; a
// step that cannot be done within KALMOR_TEST_STEP_SECONDS (default 180)
// ends the program with code 97 after a screenshot. A program the walked
// one starts (an editor) walks NAME.steps of the same folder, if there is
// one (NAME: its file name).
//
// A step is one line of fields separated by "|"; "#" starts a comment line.
//   wait|TITLE                  a window of that title is shown
//   gone|TITLE                  no window of that title is shown
//   click|TITLE|WIDGET          clicks a widget by object name, or a button
//                               by its caption (without "&")
//   type|TITLE|WIDGET|TEXT      replaces the text of a line edit by typing
//   letters|TITLE|WIDGET|TEXT   the same in the user's own letters: TEXT is
//                               read as UTF-8, each character a key press
//                               that carries it, as a keyboard of that
//                               language types it (type sends Latin-1 only)
//   paste|TITLE|WIDGET|TEXT     replaces the text of a line edit by the
//                               Paste item of the field's own menu (as a
//                               right click opens it) of TEXT, read as
//                               UTF-8 as letters reads it, put on the
//                               clipboard first
//   key|TITLE|KEY[|WIDGET]      a key (Return, Escape, Tab, Space, Down, Up,
//                               Home, Delete, or one character) to the
//                               widget, else to the focused one
//   menu|TITLE|Top|Item[|Sub]   opens a menu of the window's menu bar and
//                               clicks the item
//   pick|TITLE|WIDGET|TEXT      chooses the item of a combo box or list
//                               that starts with TEXT by clicking it (a
//                               list's TEXT in UTF-8 where it is UTF-8)
//   tick|TITLE|WIDGET|TEXT      ticks the list item that starts with TEXT
//   tab|TITLE|WIDGET|TEXT       clicks the tab that starts with TEXT of a tab
//                               widget
//   node|TITLE|WIDGET|A/B/C     clicks a tree's item found by its texts
//                               (in UTF-8 where they are UTF-8)
//   dnode|TITLE|WIDGET|A/B/C    the same, double-clicked
//   cell|TITLE|WIDGET|ROW|COL   clicks a table's cell: the row whose first
//                               column reads ROW (else whose row header
//                               does, a grid that names its rows there),
//                               the column COL (from 0)
//   dcell|TITLE|WIDGET|ROW|COL  the same, double-clicked
//   dat|TITLE|WIDGET|X|Y        double-clicks the widget at X, Y (pixels from
//                               its top-left corner; a scroll area's: of its
//                               viewport); WIDGET may be an MDI child window
//                               named by its title
//   file|TITLE|PATH             types a path into a file dialog and accepts
//   expect|TITLE|WIDGET|TEXT    the widget's text contains TEXT
//   pictured|TITLE|WIDGET       the button or label shows a picture
//   shot|NAME                   a screenshot, NAME.png in KALMOR_TEST_SHOTS
//   close|TITLE                 closes the window as its close box does
//   wmclose|TITLE               asks the window manager to close the
//                               window, as a click on its close button
//   finish|BOX:BUTTON|...       the last step: from now on answers the boxes
//                               named (those of a program's way out); any
//                               other box fails the walk in a step's time.
//                               Alone, for a program that works as it
//                               starts and ends by itself.
//   dump|TITLE                  writes the window's widgets to the log
//   help|TITLE[|WIDGET]         F1 to the widget, else to the focused one
//   whole|TITLE                 the window, with its border, lies whole on
//                               its screen
//   move|TITLE|X|Y              moves the window, as its title bar dragged,
//                               until its border's top-left corner is at X, Y
//   where|TITLE                 writes the window's place and size with its
//                               border to the log: "where TITLE at X Y W H"
//                               (with the screen's free area: "in X Y W H")
//   uncut|TITLE                 no text of the window (its title, a label,
//                               button, list or tree item) is shown cut
//   logged|TEXT                 the walk's log has a line with TEXT: a step
//                               another program of the walk has done (the
//                               windows of one program are not another's)
//   until|TITLE|BOX:BUTTON|...  waits for the window TITLE with no box over
//                               it, and meanwhile answers each box of title
//                               BOX that comes up by its button BUTTON (the
//                               log gets its text; BOX "*" is any box)
// whole, move and where measure a window only once the window manager has
// placed it: mapped, framed, its frame's extents announced, the program's
// frame the X server's where the program knows its border, and that frame
// steady over successive polls; a step
// that gives up on it says what it saw.
// TITLE is a window title; "*" followed by text matches a title that
// contains the text, "@" followed by a class name a window of that class
// (for a window without a title). The log (KALMOR_TEST_LOG, else standard error) gets a
// line for each step done, with the seconds since the walk began.
#include "CutTexts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMovie>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>
#include <QTreeWidget>

#ifdef KALMOR_HOOK_XCB
#include <xcb/xcb.h>
#endif

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <map>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

struct Step {
    int line = 0;
    QStringList f;
};

// A caption as the user reads it: no "&" and no shortcut after a tab.
QString plain(QString s)
{
    return s.remove('&').section('\t', 0, 0);
}

// A step's text as a list or tree of names shows it: the steps are read one
// byte a character, but a name of the file system in them is UTF-8, which
// "shows" and "letters" read as such; text that is no UTF-8 stays as read.
QString asNamed(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    const QString utf8 = QString::fromUtf8(bytes);
    return utf8.toUtf8() == bytes ? utf8 : text;
}

bool windowMatches(const QWidget* w, const QString& want)
{
    if (want.startsWith('@'))
        return QString(w->metaObject()->className()).endsWith(want.mid(1));
    if (want.startsWith('*'))
        return w->windowTitle().contains(want.mid(1));
    return w->windowTitle() == want;
}

// Whether the X server's input focus is on the window: the window manager
// has focused it, whatever Qt believes.
bool serverFocusOn(QWidget* win)
{
#ifdef KALMOR_HOOK_XCB
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return false;
    xcb_connection_t* c = x11->connection();
    xcb_get_input_focus_reply_t* r = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    if (!r)
        return false;
    const bool on = r->focus == static_cast<xcb_window_t>(win->winId());
    std::free(r);
    return on;
#else
    (void)win;
    return false;
#endif
}

// Where the window manager's frame of the window lies, asked of the X
// server: Qt's cached frame can miss a border the manager added after the
// window was mapped. Empty while the window is not yet framed.
std::optional<QRect> serverFrame(QWidget* win)
{
#ifdef KALMOR_HOOK_XCB
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return std::nullopt;
    xcb_connection_t* c = x11->connection();
    xcb_window_t w = static_cast<xcb_window_t>(win->winId());
    bool framed = false;
    for (;;) {
        xcb_query_tree_reply_t* t = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
        if (!t)
            return std::nullopt;
        const xcb_window_t parent = t->parent, root = t->root;
        std::free(t);
        if (parent == root || parent == XCB_WINDOW_NONE)
            break;
        w = parent;
        framed = true;
    }
    if (!framed)
        return std::nullopt;
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
    if (!g)
        return std::nullopt;
    const int b = g->border_width;
    const qreal r = win->devicePixelRatioF() > 0 ? win->devicePixelRatioF() : 1.0;
    const QRect frame(qRound(g->x / r), qRound(g->y / r), qRound((g->width + 2 * b) / r),
                      qRound((g->height + 2 * b) / r));
    std::free(g);
    return frame;
#else
    if (win->frameGeometry() == win->geometry())
        return std::nullopt;
    return win->frameGeometry();
#endif
}

// What the X server says of a window the window manager is to place: its
// frame, whether the client is mapped, and the frame's extents the manager
// announces (_NET_FRAME_EXTENTS: left, right, top, bottom).
struct Placement {
    std::optional<QRect> frame;
    bool viewable = false;
    std::optional<QMargins> extents;
    // In the words of a step that waits for it.
    QString said() const
    {
        QString s = frame ? QStringLiteral("frame %1 %2 %3 %4")
                                .arg(frame->x())
                                .arg(frame->y())
                                .arg(frame->width())
                                .arg(frame->height())
                          : QStringLiteral("no frame");
        s += viewable ? QStringLiteral(", mapped") : QStringLiteral(", not mapped");
        s += extents ? QStringLiteral(", extents %1 %2 %3 %4")
                           .arg(extents->left())
                           .arg(extents->right())
                           .arg(extents->top())
                           .arg(extents->bottom())
                     : QStringLiteral(", no frame extents");
        return s;
    }
};

Placement serverPlacement(QWidget* win)
{
    Placement p;
    p.frame = serverFrame(win);
#ifdef KALMOR_HOOK_XCB
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return p;
    xcb_connection_t* c = x11->connection();
    const xcb_window_t w = static_cast<xcb_window_t>(win->winId());
    if (xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr)) {
        p.viewable = a->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(a);
    }
    static const char name[] = "_NET_FRAME_EXTENTS";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof name - 1, name), nullptr);
    if (!atom)
        return p;
    const xcb_atom_t extents = atom->atom;
    std::free(atom);
    if (extents == XCB_ATOM_NONE)
        return p;
    if (xcb_get_property_reply_t* r =
            xcb_get_property_reply(c, xcb_get_property(c, 0, w, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr)) {
        if (r->format == 32 && xcb_get_property_value_length(r) == 16) {
            const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r));
            p.extents = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
        }
        std::free(r);
    }
#else
    p.viewable = win->isVisible();
    if (p.frame)
        p.extents = QMargins(win->geometry().left() - p.frame->left(), win->geometry().top() - p.frame->top(),
                             p.frame->right() - win->geometry().right(), p.frame->bottom() - win->geometry().bottom());
#endif
    return p;
}

#ifdef KALMOR_HOOK_XCB
// A request about the window to the window manager, as a pager or a
// task bar sends it: the client message NAME on the root window.
bool askWindowManager(QWidget* win, const char* name, uint32_t d0, uint32_t d1)
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return false;
    xcb_connection_t* c = x11->connection();
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    if (!atom)
        return false;
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = static_cast<xcb_window_t>(win->winId());
    ev.type = atom->atom;
    ev.data.data32[0] = d0;
    ev.data.data32[1] = d1;
    std::free(atom);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&ev));
    xcb_flush(c);
    return true;
}
#endif

// Asks the window manager to activate the window as a user's click does
// (the request's source says "user"): a program's own request may be
// refused when no real input ever reached the display.
void activateAsUser(QWidget* win)
{
#ifdef KALMOR_HOOK_XCB
    askWindowManager(win, "_NET_ACTIVE_WINDOW", 2, XCB_CURRENT_TIME);   // a pager's request: the user's
#else
    win->activateWindow();
#endif
}

// Asks the window manager to close the window, as its close button does:
// the program gets the manager's delete request, never a call of its own.
// False without a connection to the X server.
bool closeByWindowManager(QWidget* win)
{
#ifdef KALMOR_HOOK_XCB
    return askWindowManager(win, "_NET_CLOSE_WINDOW", XCB_CURRENT_TIME, 2);
#else
    (void)win;
    return false;
#endif
}

class Walker : public QObject {
public:
    Walker(QList<Step> steps, QString shots, FILE* log, int stepSeconds)
        : steps_(std::move(steps)), shots_(std::move(shots)), log_(log), stepMs_(stepSeconds * 1000)
    {
        since_.start();
        // Answers for the whole run, as for a program that does its work
        // as it starts and ends by itself (it may end before a first tick).
        takeFinishSteps();
        poll_.setInterval(25);
        connect(&poll_, &QTimer::timeout, this, [this] { tick(); });
        poll_.start();
        // A box whose OK ends the program goes with it, before a tick could
        // see it gone: its click is done when the program ends after it.
        connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { programEnds(); });
    }

    // A program that ends without its event loop (its boxes shown as it
    // starts) never says aboutToQuit: the walk ends with the application.
    ~Walker() override { programEnds(); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Hide && watched == answered_.data())
            answered_ = nullptr;
        return false;
    }

private:
    QList<Step> steps_;
    QString shots_;
    FILE* log_;
    int stepMs_;
    int next_ = 0;
    bool ended_ = false;
    QTimer poll_;
    QElapsedTimer clock_;
    QElapsedTimer userActivation_;   // since the last activation asked as a user
    QElapsedTimer pendingClock_;   // since an action has been pending
    QElapsedTimer since_;   // since the walk began: the log says when each step was done
    bool busy_ = false;
    int pending_ = 0;   // actions handed to the event loop and not yet begun
    QString lastProblem_;
    QPointer<QWidget> answered_;   // the box last clicked, until it goes
    // The file dialog a `file` step closed, while it lives: hidden, its loop
    // has not yet handed the choice back to the program.
    QPointer<QWidget> closingDialog_;
    // The click on a box's button in flight: what reached the button.
    struct BoxClick {
        QPointer<QMessageBox> box;
        QPointer<QAbstractButton> button;
        bool active = false;   // a click made, its box not yet gone
        bool pressed = false;
        bool clicked = false;
        QPointer<QMessageBox> waitingFor;   // shown, not yet the active window
        QElapsedTimer waiting;
        QMetaObject::Connection onPress, onClick;
    } boxClick_;
    QStringList finishAnswers_;    // the boxes answered after the last step
    // The frame a measuring step saw last and since when it has stood.
    struct Steady {
        QPointer<QWidget> window;
        QRect frame;
        QElapsedTimer since;
    } steady_;

    void say(const QString& s)
    {
        std::fprintf(log_, "%s\n", s.toLocal8Bit().constData());
        std::fflush(log_);
    }

    QWidget* window(const QString& title) const
    {
        // The top one first: a box over its screen can share nothing with it
        // but the newest of equal titles is the one the user sees.
        if (QWidget* m = QApplication::activeModalWidget(); m && m->isVisible() && windowMatches(m, title))
            return m;
        const auto tops = QApplication::topLevelWidgets();
        for (auto it = tops.rbegin(); it != tops.rend(); ++it)
            if ((*it)->isVisible() && windowMatches(*it, title))
                return *it;
        return nullptr;
    }

    // A window can take input when no modal window other than it (or one
    // of its own) stands over it.
    static bool takesInput(QWidget* w)
    {
        QWidget* m = QApplication::activeModalWidget();
        if (!m || m == w)
            return true;
        // A window that belongs to the modal one (a text window it opened)
        // is not blocked by it.
        for (QWidget* p = w; p; p = p->parentWidget())
            if (p == m)
                return true;
        for (QWidget* p = m; p; p = p->parentWidget())
            if (p == w)
                return false;
        return !m->isVisible();
    }

    static QWidget* widgetIn(QWidget* win, const QString& name)
    {
        if (win->objectName() == name)
            return win;
        for (QWidget* w : win->findChildren<QWidget*>())
            if (w->objectName() == name && w->isVisible())
                return w;
        for (QAbstractButton* b : win->findChildren<QAbstractButton*>())
            if (b->isVisible() && plain(b->text()) == name)
                return b;
        for (QMdiSubWindow* m : win->findChildren<QMdiSubWindow*>())
            if (m->isVisible() && m->windowTitle() == name)
                return m;
        return nullptr;
    }

    static QString textOf(QWidget* w)
    {
        if (auto* e = qobject_cast<QLineEdit*>(w))
            return e->text();
        if (auto* l = qobject_cast<QLabel*>(w))
            return l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            return b->text();
        if (auto* c = qobject_cast<QComboBox*>(w))
            return c->currentText();
        if (auto* t = qobject_cast<QPlainTextEdit*>(w))
            return t->toPlainText();
        if (auto* t = qobject_cast<QTextEdit*>(w))
            return t->toPlainText();
        return w->windowTitle();
    }

    void shot(const QString& name)
    {
        if (shots_.isEmpty())
            return;
        if (QScreen* s = QGuiApplication::primaryScreen())
            s->grabWindow(0).save(QDir(shots_).filePath(name + ".png"));
    }

    void fail(const Step& s)
    {
        say(QStringLiteral("FAIL line %1: %2 (%3)").arg(s.line).arg(s.f.join('|'), lastProblem_));
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                say(QStringLiteral("  shown: \"%1\" (%2)").arg(w->windowTitle(), w->metaObject()->className()));
        shot(QStringLiteral("failed-line-%1").arg(s.line));
        std::fflush(nullptr);
        _exit(97);
    }

    // The program ends: a box click in flight is done, and so are the
    // steps that wait for windows to go, which go with the program however
    // the click and its end fell between ticks.
    void programEnds()
    {
        if (ended_ || next_ >= steps_.size())
            return;
        ended_ = true;
        if (boxClick_.active && boxClick_.clicked) {
            sayDone(steps_[next_]);
            endBoxClick();
            ++next_;
        }
        while (next_ < steps_.size() && steps_[next_].f.value(0) == "gone") {
            sayDone(steps_[next_]);
            ++next_;
        }
        if (next_ == steps_.size())
            say("all steps done");
        else
            takeFinishSteps();
    }

    // The log line of a step done, with the seconds since the walk began.
    void sayDone(const Step& s)
    {
        say(QStringLiteral("ok %1 at %2 s: %3").arg(s.line).arg(since_.elapsed() / 1000.0, 0, 'f', 1).arg(s.f.join('|')));
    }

    // The finish steps from here on: their answers hold to the end.
    void takeFinishSteps()
    {
        while (next_ < steps_.size() && steps_[next_].f.value(0) == "finish") {
            finishAnswers_ = steps_[next_].f.mid(1);
            sayDone(steps_[next_]);
            ++next_;
            if (next_ == steps_.size())
                say("all steps done");
        }
    }

    void tick()
    {
        if (busy_)
            return;
        // An action handed to the event loop that never ends (a menu that
        // never opens) fails in a step's time instead of holding the walk
        // until the test runner kills it without a word.
        if (pending_ > 0) {
            if (!pendingClock_.isValid())
                pendingClock_.start();
            if (pendingClock_.elapsed() > stepMs_) {
                lastProblem_ = "its action did not end";
                fail(next_ > 0 ? steps_[next_ - 1] : Step{});
            }
            return;
        }
        pendingClock_.invalidate();
        if (next_ >= steps_.size()) {
            // After the last step only the boxes of the way out are
            // answered; any other box fails the walk in its time.
            answered_ = answered_ && answered_->isVisible() ? answered_ : nullptr;
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || box == answered_) {
                clock_.invalidate();
                return;
            }
            if (!clock_.isValid())
                clock_.start();
            answerBoxes(finishAnswers_);
            if (clock_.elapsed() > stepMs_)
                fail({0, {"finish"}});
            return;
        }
        const Step& s = steps_[next_];
        if (!clock_.isValid())
            clock_.start();
        busy_ = true;
        bool done = false;
        lastProblem_.clear();
        done = attempt(s);
        busy_ = false;
        if (done) {
            sayDone(s);
            ++next_;
            clock_.invalidate();
            steady_ = {};   // the next measure watches its window anew
            // The way out's answers take effect at once: the program may
            // end before another tick.
            if (next_ < steps_.size() && steps_[next_].f.value(0) == "finish")
                takeFinishSteps();
            else if (next_ == steps_.size())
                say("all steps done");
        } else if (clock_.elapsed() > stepMs_) {
            fail(s);
        }
    }

    // Runs `act` from the event loop: a click that opens a box blocks in the
    // box's loop, and the walk goes on from there.
    void later(std::function<void()> act)
    {
        ++pending_;
        QTimer::singleShot(0, qApp, [this, act = std::move(act)] {
            --pending_;
            act();
        });
    }

    bool ready(QWidget* w)
    {
        if (!w) {
            lastProblem_ = "no such widget";
            return false;
        }
        if (!w->isVisible() || !w->isEnabled()) {
            lastProblem_ = "widget not shown or not enabled";
            return false;
        }
        // Shown to Qt is not yet on the screen: until the window manager has
        // mapped it, its views may not have laid out their rows and columns.
        if (QWindow* h = w->window()->windowHandle(); h && !h->isExposed()) {
            lastProblem_ = "window not on the screen yet";
            return false;
        }
        return true;
    }

    bool attempt(const Step& s)
    {
        const QString verb = s.f.value(0);
        if (verb == "finish") {
            finishAnswers_ = s.f.mid(1);
            return true;
        }
        if (verb == "shot") {
            shot(s.f.value(1));
            return true;
        }
        if (verb == "logged") {
            QFile file(QString::fromLocal8Bit(qgetenv("KALMOR_TEST_LOG")));
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(s.f.value(1).toLocal8Bit()))
                return true;
            lastProblem_ = "not in the log yet";
            return false;
        }
        const QString title = s.f.value(1);
        QWidget* win = window(title);
        if (verb == "until") {
            // A file dialog hides before its loop ends: the program goes on
            // from it (and may show a box) only once it is gone.
            if (closingDialog_ && !closingDialog_->isVisible()) {
                lastProblem_ = "the file dialog has not yet handed its choice to the program";
                return false;
            }
            // Done once the window is there and no box, nor another modal
            // window (a file dialog still closing), stands over it.
            QWidget* modal = QApplication::activeModalWidget();
            if (win && (!modal || modal == win || !modal->isVisible()))
                return true;
            if (modal && !qobject_cast<QMessageBox*>(modal)) {
                lastProblem_ = QStringLiteral("a modal window stands over it: ") + modal->windowTitle();
                return false;
            }
            return answerBoxes(s.f.mid(2));
        }
        if (verb == "gone")
            return !win;
        // A box's click in flight: done once the box has gone.
        if (verb == "click" && boxClick_.active) {
            if (!boxClick_.box || !boxClick_.box->isVisible()) {
                endBoxClick();
                return true;
            }
            if (boxClick_.button)
                return clickBox(boxClick_.box, boxClick_.button);
            endBoxClick();
        }
        if (!win) {
            lastProblem_ = "window not shown";
            return false;
        }
        if (verb == "wait")
            return true;
        // Help comes up in a window of its own, which no screen's modality blocks.
        if (verb == "help" || verb == "whole")
            return helpSteps(verb, win, s.f.value(2));
        if (verb == "move" || verb == "where")
            return placeSteps(verb, win, s.f.mid(1));
        if (verb == "uncut") {
            const std::vector<std::string> cut = cuttexts::CutTexts(win);
            if (cut.empty())
                return true;
            lastProblem_ = "cut: ";
            for (const std::string& c : cut)
                lastProblem_ += QString::fromStdString(c) + "; ";
            return false;
        }
        if (!takesInput(win)) {
            lastProblem_ = "a modal window stands over it";
            return false;
        }
        if (verb == "dump") {
            for (QWidget* w : win->findChildren<QWidget*>())
                if (!w->objectName().isEmpty() || qobject_cast<QAbstractButton*>(w))
                    say(QStringLiteral("  %1 %2 \"%3\"%4")
                            .arg(w->metaObject()->className(), w->objectName(), textOf(w),
                                 w->isVisible() ? "" : " (hidden)"));
            return true;
        }
        if (verb == "menu")
            return menu(win, s.f.mid(2));
        if (verb == "close") {
            QPointer<QWidget> w(win);
            later([w] {
                if (w)
                    w->close();
            });
            return true;
        }
        if (verb == "wmclose")
            return closeByWindowManager(win);
        if (verb == "file")
            return file(win, s.f.value(2));
        QWidget* w = s.f.size() > 2 ? widgetIn(win, s.f.value(2)) : nullptr;
        if (verb == "key") {
            QWidget* target = s.f.size() > 3 ? widgetIn(win, s.f.value(3)) : nullptr;
            if (!target)
                target = win->focusWidget() ? win->focusWidget() : win;
            const QString k = s.f.value(2);
            const std::map<QString, Qt::Key> names{{"Return", Qt::Key_Return}, {"Escape", Qt::Key_Escape},
                                                   {"Tab", Qt::Key_Tab},       {"Space", Qt::Key_Space},
                                                   {"Down", Qt::Key_Down},     {"Up", Qt::Key_Up},
                                                   {"Home", Qt::Key_Home},     {"Delete", Qt::Key_Delete},
                                                   {"Right", Qt::Key_Right},   {"Left", Qt::Key_Left}};
            QPointer<QWidget> t(target);
            later([t, k, names] {
                if (!t)
                    return;
                if (auto it = names.find(k); it != names.end())
                    QTest::keyClick(t, it->second);
                else
                    QTest::keyClicks(t, k);
            });
            return true;
        }
        if (verb == "expect" || verb == "shows") {
            if (!ready(w))
                return false;
            // "shows" names letters beyond the steps' one byte a character
            // (a folder of the file system in UTF-8), as "letters" types them.
            const QString want = verb == "shows" ? QString::fromUtf8(s.f.value(3).toLatin1()) : s.f.value(3);
            // A box keeps a path's drive with its folders by a word joiner,
            // which shows nothing: the text is read as the user sees it.
            if (!textOf(w).remove(QChar(0x2060)).contains(want)) {
                lastProblem_ = "text is \"" + textOf(w) + "\"";
                return false;
            }
            return true;
        }
        if (verb == "pictured") {
            if (!ready(w))
                return false;
            // What the user sees: a picture that did not load shows nothing.
            bool shown = false;
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                shown = !b->icon().pixmap(b->iconSize()).isNull();
            else if (auto* l = qobject_cast<QLabel*>(w))
                shown = !l->pixmap().isNull() || (l->movie() && l->movie()->isValid());
            if (!shown)
                lastProblem_ = "no picture shown";
            return shown;
        }
        if (!ready(w))
            return false;
        QPointer<QWidget> t(w);
        if (verb == "click") {
            auto* box = qobject_cast<QMessageBox*>(win);
            if (auto* b = qobject_cast<QAbstractButton*>(w); box && b)
                return clickBox(box, b);
            later([t] {
                if (t)
                    QTest::mouseClick(t, Qt::LeftButton, {}, t->rect().center());
            });
            return true;
        }
        if (verb == "letters") {
            const QString text = QString::fromUtf8(s.f.value(3).toLatin1());
            t->setFocus(Qt::OtherFocusReason);
            later([t, text] {
                if (!t)
                    return;
                // A file dialog's name field offers completions under the
                // display's pointer, which would pick one as it passes.
                if (auto* e = qobject_cast<QLineEdit*>(t.data()))
                    e->setCompleter(nullptr);
                QTest::keyClick(t, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(t, Qt::Key_Delete);
                for (const QChar c : text) {
                    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                    QApplication::sendEvent(t, &press);
                    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
                    QApplication::sendEvent(t, &release);
                }
            });
            return true;
        }
        if (verb == "paste") {
            const QString text = QString::fromUtf8(s.f.value(3).toLatin1());
            t->setFocus(Qt::OtherFocusReason);
            later([t, text] {
                if (!t)
                    return;
                QGuiApplication::clipboard()->setText(text);
                if (auto* line = qobject_cast<QLineEdit*>(t.data()))
                    line->selectAll();
                // The menu runs its own loop: its Paste item is chosen from there.
                QTimer::singleShot(300, [] {
                    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                    if (!menu)
                        return;
                    for (QAction* a : menu->actions())
                        if (a->text().remove('&').startsWith(QStringLiteral("Paste"))) {
                            menu->setActiveAction(a);
                            QTest::keyClick(menu, Qt::Key_Return);
                            return;
                        }
                    menu->close();
                });
                const QPoint at = t->rect().center();
                QContextMenuEvent open(QContextMenuEvent::Mouse, at, t->mapToGlobal(at));
                QApplication::sendEvent(t, &open);
            });
            return true;
        }
        if (verb == "type") {
            const QString text = s.f.value(3);
            t->setFocus(Qt::OtherFocusReason);
            later([t, text] {
                if (!t)
                    return;
                QTest::keyClick(t, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(t, Qt::Key_Delete);
                QTest::keyClicks(t, text);
            });
            return true;
        }
        if (verb == "pick")
            return pick(w, s.f.value(3));
        if (verb == "tick")
            return tickItem(w, s.f.value(3));
        if (verb == "tab")
            return tab(w, s.f.value(3));
        if (verb == "node" || verb == "dnode")
            return node(w, s.f.value(3).split('/'), verb == "dnode");
        if (verb == "cell" || verb == "dcell")
            return cell(w, s.f.value(3), s.f.value(4).toInt(), verb == "dcell");
        if (verb == "dat") {
            QWidget* at = w;
            if (auto* m = qobject_cast<QMdiSubWindow*>(at))
                at = m->widget();
            if (auto* area = qobject_cast<QAbstractScrollArea*>(at))
                at = area->viewport();
            if (!at) {
                lastProblem_ = "no widget";
                return false;
            }
            clickLater(at, QPoint(s.f.value(3).toInt(), s.f.value(4).toInt()), true);
            return true;
        }
        lastProblem_ = "unknown step";
        return false;
    }

    // A box's button is clicked once the box is the active window (the
    // window manager has mapped and focused it), and the step is done only
    // when the box has gone. A box that stays after its button took the
    // click is the program's fault and fails the step; a click whose press
    // never reached the button is said in the log and made again.
    bool clickBox(QMessageBox* box, QAbstractButton* button)
    {
        BoxClick& c = boxClick_;
        if (c.active && (c.clicked || c.pressed)) {
            // Done once it has gone; a new box of the same title is another step's.
            lastProblem_ = c.clicked ? "the button took the click and the box stayed"
                                     : "the button took the press but not the release";
            return false;
        }
        if (!box->isActiveWindow()) {
            if (c.waitingFor != box) {
                c.waitingFor = box;
                c.waiting.start();
            }
            lastProblem_ = "the box is not the active window yet";
            return false;
        }
        if (c.waitingFor == box && !c.active)
            say(QStringLiteral("  box \"%1\" on the screen %2 s before it was the active window")
                    .arg(box->windowTitle())
                    .arg(c.waiting.elapsed() / 1000.0, 0, 'f', 2));
        if (c.active) {
            say(QStringLiteral("  the click on \"%1\" of box \"%2\" did not reach the button: again")
                    .arg(plain(button->text()), box->windowTitle()));
            QObject::disconnect(c.onPress);
            QObject::disconnect(c.onClick);
        }
        c.box = box;
        c.button = button;
        c.active = true;
        c.pressed = c.clicked = false;
        c.onPress = connect(button, &QAbstractButton::pressed, this, [this] { boxClick_.pressed = true; });
        c.onClick = connect(button, &QAbstractButton::clicked, this, [this] { boxClick_.clicked = true; });
        QPointer<QAbstractButton> t(button);
        later([t] {
            if (t)
                QTest::mouseClick(t, Qt::LeftButton, {}, t->rect().center());
        });
        lastProblem_ = "the click is being made";
        return false;
    }

    void endBoxClick()
    {
        QObject::disconnect(boxClick_.onPress);
        QObject::disconnect(boxClick_.onClick);
        boxClick_ = {};
    }

    // Answers the box on top if the list names it; never done by itself.
    bool answerBoxes(const QStringList& answers)
    {
        lastProblem_ = "window not shown";
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box == answered_)
            return false;
        for (const QString& a : answers) {
            const QString boxTitle = a.section(':', 0, 0), button = a.section(':', 1);
            if (!windowMatches(box, boxTitle))
                continue;
            QWidget* b = widgetIn(box, button);
            if (!b || !b->isEnabled()) {
                lastProblem_ = "box \"" + box->windowTitle() + "\" has no button " + button;
                return false;
            }
            say(QStringLiteral("  box \"%1\": %2 -> %3")
                    .arg(box->windowTitle(), box->text().remove(QChar(0x2060)).simplified(), button));
            answered_ = box;
            // A box shown again (the same object, a new message) is a new box.
            box->installEventFilter(this);
            clock_.restart();   // each box answered is progress
            QPointer<QWidget> t(b);
            QPointer<QMessageBox> m(box);
            later([t, m] {
                if (!t)
                    return;
                QTest::mouseClick(t, Qt::LeftButton, {}, t->rect().center());
                // A click the box took for the second of a double click is
                // not a click to it: the button's key then.
                if (t && m && m->isVisible() && m->clickedButton() != t)
                    QTest::keyClick(t, Qt::Key_Space);
            });
            return false;
        }
        lastProblem_ = "box \"" + box->windowTitle() + "\" not named: " + box->text().simplified();
        return false;
    }

    // move|TITLE|X|Y and where|TITLE: a window's place, once the window
    // manager has drawn its border (only the border tells where it is).
    // The window's frame once the window manager has placed it, for a step
    // that measures it: shown and mapped, framed, its frame's extents
    // announced, and that frame the same on successive polls over
    // kSteadyMs. Where the program knows its border, its own idea of where
    // its frame stands must be the X server's too: a program places a
    // window again once it learns its border, and its move is then on the
    // way. Only the place: a size the program asked for may reach it later
    // than the window manager drew it, or never, and the X server's is the
    // one on screen. (Qt may
    // take a box's border from its frame before the window manager sized
    // it, and never learn it better: then the X server's steady frame is
    // all there is.) Until then empty, with what
    // was seen as the step's problem, so a step that gives up says it.
    static constexpr int kSteadyMs = 200;
    std::optional<QRect> placedFrame(QWidget* win)
    {
        const Placement p = serverPlacement(win);
        const QRect qt = win->frameGeometry();
        QString seen = p.said() + QStringLiteral("; the program's frame %1 %2 %3 %4")
                                      .arg(qt.x())
                                      .arg(qt.y())
                                      .arg(qt.width())
                                      .arg(qt.height());
        const QWindow* h = win->windowHandle();
        // Where the toolkit's window and the widget have the inside: which
        // of the two lags tells where a disagreement comes from.
        if (h)
            seen += QStringLiteral(", its window's inside %1 %2, the widget's %3 %4")
                        .arg(h->geometry().x())
                        .arg(h->geometry().y())
                        .arg(win->geometry().x())
                        .arg(win->geometry().y());
        // A border Qt took from a frame not yet sized (1 x 1) leaves its
        // frame smaller than the window: not a border it knows.
        const bool knowsBorder = qt != win->geometry() && qt.contains(win->geometry());
        const bool placed = h && h->isExposed() && p.viewable && p.frame && p.extents &&
                            (!knowsBorder || p.frame->topLeft() == qt.topLeft()) &&
                            p.frame->width() > p.extents->left() + p.extents->right() + 1 &&
                            p.frame->height() > p.extents->top() + p.extents->bottom() + 1;
        if (!placed || win != steady_.window || *p.frame != steady_.frame) {
            steady_ = {win, placed ? *p.frame : QRect(), {}};
            steady_.since.start();
            lastProblem_ = QStringLiteral("the window is not placed yet: ") + seen;
            return std::nullopt;
        }
        if (steady_.since.elapsed() < kSteadyMs) {
            lastProblem_ = QStringLiteral("the window's frame not yet steady: ") + seen;
            return std::nullopt;
        }
        return p.frame;
    }

    bool placeSteps(const QString& verb, QWidget* win, const QStringList& f)
    {
        const std::optional<QRect> framed = placedFrame(win);
        if (!framed)
            return false;
        const QRect frame = *framed;
        if (verb == "move") {
            const QPoint to(f.value(1).toInt(), f.value(2).toInt());
            if (frame.topLeft() == to)
                return true;
            // A top-level window's position is its border's; the window
            // manager may take a moment to follow.
            win->move(to);
            lastProblem_ = QStringLiteral("the window is at %1,%2").arg(frame.x()).arg(frame.y());
            return false;
        }
        const QScreen* screen = win->screen() ? win->screen() : QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect();
        say(QStringLiteral("where %1 at %2 %3 %4 %5 in %6 %7 %8 %9")
                .arg(f.value(0))
                .arg(frame.x())
                .arg(frame.y())
                .arg(frame.width())
                .arg(frame.height())
                .arg(area.x())
                .arg(area.y())
                .arg(area.width())
                .arg(area.height()));
        return true;
    }

    // help|TITLE[|WIDGET]: F1 to the widget, else to the focused one, as a
    // user asks for the window's help. whole|TITLE: the window lies whole on
    // its screen's free area.
    bool helpSteps(const QString& verb, QWidget* win, const QString& widget)
    {
        if (verb == "whole") {
            // Only the window manager's border tells where the window really is.
            const std::optional<QRect> frame = placedFrame(win);
            if (!frame)
                return false;
            const QScreen* screen = win->screen() ? win->screen() : QGuiApplication::primaryScreen();
            const QRect area = screen ? screen->availableGeometry() : QRect();
            if (!area.contains(*frame)) {
                lastProblem_ = QStringLiteral("the window at %1,%2 %3x%4 is not whole on the screen %5x%6")
                                   .arg(frame->x())
                                   .arg(frame->y())
                                   .arg(frame->width())
                                   .arg(frame->height())
                                   .arg(area.width())
                                   .arg(area.height());
                return false;
            }
            return true;
        }
        QWidget* target = widget.isEmpty() ? nullptr : widgetIn(win, widget);
        if (!target)
            target = win->focusWidget() ? win->focusWidget() : win;
        QPointer<QWidget> t(target);
        later([t] {
            if (t)
                QTest::keyClick(t, Qt::Key_F1);
        });
        return true;
    }

    bool menu(QWidget* win, const QStringList& path)
    {
        QMenuBar* bar = win->findChild<QMenuBar*>();
        if (!bar) {
            lastProblem_ = "no menu bar";
            return false;
        }
        QAction* top = nullptr;
        for (QAction* a : bar->actions())
            if (plain(a->text()) == path.value(0))
                top = a;
        if (!top || !top->isEnabled() || !top->menu()) {
            lastProblem_ = "no such menu or not enabled";
            return false;
        }
        // Each level opens with a click on its parent, as the user opens it.
        QMenu* m = top->menu();
        QAction* item = nullptr;
        QList<QMenu*> chain{m};
        for (int i = 1; i < path.size(); ++i) {
            item = nullptr;
            for (QAction* a : chain.back()->actions())
                if (plain(a->text()) == path[i])
                    item = a;
            if (!item || !item->isEnabled()) {
                lastProblem_ = "no such menu item or not enabled";
                return false;
            }
            if (i + 1 < path.size()) {
                if (!item->menu()) {
                    lastProblem_ = "not a sub-menu";
                    return false;
                }
                chain << item->menu();
            }
        }
        // A menu opened before the window manager has made its window the
        // active one is closed again as the activation arrives.
        if (!win->isActiveWindow()) {
            // A user clicks it first when another window of the program (a
            // help window beside it) holds the focus, or none does a second
            // after the last box closed. A screen shown modally is its own
            // modal widget.
            QWidget* active = QApplication::activeWindow();
            QWidget* modal = QApplication::activeModalWidget();
            // Each way at most once a second, each said in the log.
            const bool rested = !userActivation_.isValid() || userActivation_.elapsed() > 1000;
            if ((!modal || modal == win) && rested) {
                if (!active && serverFocusOn(win)) {
                    // The window manager focused it while a box still blocked
                    // it; no focus event will come again, so Qt is told what
                    // the server knows.
                    QT_WARNING_PUSH
                    QT_WARNING_DISABLE_DEPRECATED
                    QApplication::setActiveWindow(win);
                    QT_WARNING_POP
                    userActivation_.start();
                    say(QStringLiteral("  focus: the server's focus was on \"%1\", which Qt did not know")
                            .arg(win->windowTitle()));
                } else if (active && active != win) {
                    win->activateWindow();
                } else if (!active && clock_.elapsed() > 1000) {
                    activateAsUser(win);
                    userActivation_.start();
                    say(QStringLiteral("  focus: no window of the program active after a second; \"%1\" clicked for the window manager")
                            .arg(win->windowTitle()));
                }
            }
        }
        if (!win->isActiveWindow()) {
            QWidget* active = QApplication::activeWindow();
            const auto named = [](QWidget* w) {
                return w ? w->windowTitle() + " (" + w->metaObject()->className() + ")" : QStringLiteral("none");
            };
            lastProblem_ = QStringLiteral("the window is not the active window yet (active: %1; modal: %2)")
                               .arg(named(active), named(QApplication::activeModalWidget()));
            return false;
        }
        auto walk = std::make_shared<MenuWalk>();
        walk->bar = bar;
        walk->top = bar->actionGeometry(top);
        for (QMenu* c : chain)
            walk->menus << c;
        for (int i = 1; i < path.size(); ++i) {
            for (QAction* a : walk->menus[i - 1]->actions())
                if (plain(a->text()) == path[i])
                    walk->items << a;
        }
        walk->path = path.join('|');
        ++pending_;   // the step is done once its last item is clicked
        later([this, walk] { openTop(walk); });
        return true;
    }

    struct MenuWalk {
        QPointer<QMenuBar> bar;
        QRect top;
        QList<QPointer<QMenu>> menus;
        QList<QAction*> items;
        QString path;
        bool shown = false;   // the current level was seen open
        QElapsedTimer asked;   // since the current level was asked to open
    };

    // A level not seen open this long after it was asked for is asked for
    // again: a menu can open and close between two looks, or miss its click.
    static constexpr int kMenuOpenMs = 2000;

    void openTop(const std::shared_ptr<MenuWalk>& walk)
    {
        if (!walk->bar) {
            --pending_;
            return;
        }
        walk->shown = false;
        walk->asked.start();
        // A click on the bar closes its menu when that menu is still open.
        if (!walk->menus.value(0) || !walk->menus[0]->isVisible())
            QTest::mouseClick(walk->bar, Qt::LeftButton, {}, walk->top.center());
        openLevel(walk, 0);
    }

    // Clicks the item of menu `i` once that menu is shown. A menu that
    // closes before its item was clicked took no click of the walk: it is
    // said in the log and opened again from the menu bar.
    void openLevel(const std::shared_ptr<MenuWalk>& walk, int i)
    {
        QPointer<QMenu> m = i < walk->items.size() ? walk->menus[i] : nullptr;
        if (!m) {
            --pending_;
            return;
        }
        if (!m->isVisible()) {
            if (walk->shown || walk->asked.elapsed() > kMenuOpenMs) {
                // Its parent still open: the sub-menu is asked for again
                // from there; else the walk starts again at the bar.
                const QPointer<QMenu> parent = i > 0 ? walk->menus[i - 1] : nullptr;
                if (parent && parent->isVisible()) {
                    say(QStringLiteral("  the menu %1: a sub-menu %2 before its item was clicked: asked again")
                            .arg(walk->path, walk->shown ? "closed" : "not seen open"));
                    QTimer::singleShot(25, qApp, [this, walk, i] { openLevel(walk, i - 1); });
                    return;
                }
                say(QStringLiteral("  the menu %1 %2 before its item was clicked: opened again")
                        .arg(walk->path, walk->shown ? "closed" : "not seen open"));
                QTimer::singleShot(25, qApp, [this, walk] { openTop(walk); });
                return;
            }
            QTimer::singleShot(25, qApp, [this, walk, i] { openLevel(walk, i); });
            return;
        }
        walk->shown = true;
        QAction* item = walk->items[i];
        const QRect r = m->actionGeometry(item);
        QTest::mouseMove(m, r.center());
        if (i + 1 < walk->items.size()) {
            // A sub-menu opens from the keyboard once its item is the current one.
            m->setActiveAction(item);
            QTest::keyClick(m, Qt::Key_Right);
            walk->shown = false;
            walk->asked.start();
            QTimer::singleShot(25, qApp, [this, walk, i] { openLevel(walk, i + 1); });
            return;
        }
        --pending_;   // before the click: the item may open a box that blocks here
        QTest::mouseClick(m, Qt::LeftButton, {}, r.center());
    }

    bool file(QWidget* win, const QString& path)
    {
        auto* dlg = qobject_cast<QFileDialog*>(win);
        QLineEdit* edit = dlg ? dlg->findChild<QLineEdit*>("fileNameEdit") : nullptr;
        if (!ready(edit))
            return false;
        const QString native = QDir::toNativeSeparators(path);
        if (edit->text() != native) {
            QPointer<QLineEdit> e(edit);
            e->setFocus(Qt::OtherFocusReason);
            later([e, native] {
                if (!e)
                    return;
                // The name's completion list comes up under the pointer of
                // the display, which picks an entry for the field as it
                // passes: the test types the whole name, so the list is not
                // wanted.
                e->setCompleter(nullptr);
                QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(e, Qt::Key_Delete);
                QTest::keyClicks(e, native);
            });
            lastProblem_ = "the name is being typed";
            return false;
        }
        // The button is clicked once the dialog has taken the typed name and
        // enabled it: a click on a grey button is lost.
        QPushButton* accept = nullptr;
        if (auto* box = dlg->findChild<QDialogButtonBox*>("buttonBox"))
            for (QAbstractButton* b : box->buttons())
                if (box->buttonRole(b) == QDialogButtonBox::AcceptRole)
                    accept = qobject_cast<QPushButton*>(b);
        closingDialog_ = dlg;
        if (!accept) {
            QPointer<QLineEdit> e(edit);
            later([e] {
                if (e)
                    QTest::keyClick(e, Qt::Key_Return);
            });
            return true;
        }
        if (!accept->isVisible() || !accept->isEnabled()) {
            lastProblem_ = "the dialog has not taken the name yet";
            return false;
        }
        QPointer<QPushButton> a(accept);
        later([a] {
            if (a)
                QTest::mouseClick(a, Qt::LeftButton, {}, a->rect().center());
        });
        return true;
    }

    bool pick(QWidget* w, const QString& text)
    {
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            int row = -1;
            for (int i = 0; i < c->count(); ++i)
                if (c->itemText(i).startsWith(text))
                    row = i;
            if (row < 0) {
                lastProblem_ = "no such item";
                return false;
            }
            QPointer<QComboBox> cb(c);
            ++pending_;   // the step is done once the list has closed on the row
            later([this, cb, row] {
                if (!cb) {
                    --pending_;
                    return;
                }
                cb->setFocus(Qt::OtherFocusReason);
                QTest::mouseClick(cb, Qt::LeftButton, {}, cb->rect().center());
                clickPopupRow(cb, row);
            });
            return true;
        }
        auto* v = qobject_cast<QAbstractItemView*>(w);
        if (!v) {
            lastProblem_ = "neither combo box nor list";
            return false;
        }
        const QModelIndexList found =
            v->model()->match(v->model()->index(0, 0), Qt::DisplayRole, asNamed(text), 1, Qt::MatchStartsWith);
        if (found.isEmpty()) {
            lastProblem_ = "no such item";
            return false;
        }
        v->scrollTo(found.front());
        const QPoint at = v->visualRect(found.front()).center();
        QPointer<QWidget> vp(v->viewport());
        later([vp, at] {
            if (vp)
                QTest::mouseClick(vp, Qt::LeftButton, {}, at);
        });
        return true;
    }

    // Clicks the row once the list is shown, and again while it stays:
    // the list takes no click in the first moments after it opens (the
    // release of the click that opened it), however long that is on a
    // loaded machine.
    void clickPopupRow(QPointer<QComboBox> cb, int row, bool clicked = false)
    {
        if (!cb) {
            --pending_;
            return;
        }
        QAbstractItemView* view = cb->view();
        if (!view->isVisible()) {
            if (clicked) {
                --pending_;
                return;
            }
            QTimer::singleShot(25, qApp, [this, cb, row] { clickPopupRow(cb, row); });
            return;
        }
        const QModelIndex idx = view->model()->index(row, cb->modelColumn());
        view->scrollTo(idx);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(idx).center());
        QTimer::singleShot(25, qApp, [this, cb, row] { clickPopupRow(cb, row, true); });
    }

    bool tickItem(QWidget* w, const QString& text)
    {
        auto* l = qobject_cast<QListWidget*>(w);
        if (!l) {
            lastProblem_ = "not a list";
            return false;
        }
        QListWidgetItem* item = nullptr;
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->text().startsWith(text))
                item = l->item(i);
        if (!item) {
            lastProblem_ = "no such item";
            return false;
        }
        if (item->checkState() == Qt::Checked)
            return true;
        // The item made current by a click, then ticked by Space.
        l->scrollToItem(item);
        const QPoint at = l->visualItemRect(item).center();
        QPointer<QListWidget> lw(l);
        later([lw, at] {
            if (!lw)
                return;
            QTest::mouseClick(lw->viewport(), Qt::LeftButton, {}, at);
            if (lw->currentItem() && lw->currentItem()->checkState() != Qt::Checked)
                QTest::keyClick(lw, Qt::Key_Space);
        });
        return true;
    }

    bool tab(QWidget* w, const QString& text)
    {
        auto* tw = qobject_cast<QTabWidget*>(w);
        if (!tw) {
            lastProblem_ = "not a tab widget";
            return false;
        }
        QTabBar* bar = tw->tabBar();
        for (int i = 0; i < bar->count(); ++i)
            if (plain(bar->tabText(i)).startsWith(text)) {
                if (tw->currentIndex() == i)
                    return true;
                const QPoint at = bar->tabRect(i).center();
                QPointer<QTabBar> b(bar);
                later([b, at] {
                    if (b)
                        QTest::mouseClick(b, Qt::LeftButton, {}, at);
                });
                return true;
            }
        lastProblem_ = "no such tab";
        return false;
    }

    // A double click as the mouse gives it: press, release, the double
    // click, release. The test library's double click alone is taken by the
    // item views for a press, since no press on the same item came first.
    static void doubleClick(QWidget* w, QPoint p)
    {
        QTest::mousePress(w, Qt::LeftButton, {}, p);
        QTest::mouseRelease(w, Qt::LeftButton, {}, p);
        QTest::mouseDClick(w, Qt::LeftButton, {}, p);
        QTest::mouseRelease(w, Qt::LeftButton, {}, p);
    }

    // A click (or double-click) at p of a view's viewport from the event
    // loop, unless the view has gone by then.
    void clickLater(QWidget* viewport, QPoint p, bool twice)
    {
        QPointer<QWidget> vp(viewport);
        later([vp, p, twice] {
            if (!vp)
                return;
            if (twice)
                doubleClick(vp, p);
            else
                QTest::mouseClick(vp, Qt::LeftButton, {}, p);
        });
    }

    // Any table, item-based or over a model: the row whose first column
    // reads rowText.
    bool cell(QWidget* w, const QString& rowText, int col, bool twice)
    {
        auto* t = qobject_cast<QTableView*>(w);
        QAbstractItemModel* m = t ? t->model() : nullptr;
        if (!m) {
            lastProblem_ = "not a table";
            return false;
        }
        int row = -1;
        for (int r = 0; r < m->rowCount() && row < 0; ++r)
            if (m->index(r, 0).data().toString().trimmed().compare(rowText, Qt::CaseInsensitive) == 0)
                row = r;
        for (int r = 0; r < m->rowCount() && row < 0; ++r)
            if (m->headerData(r, Qt::Vertical).toString().trimmed().compare(rowText, Qt::CaseInsensitive) == 0)
                row = r;
        if (row < 0 || col < 0 || col >= m->columnCount()) {
            lastProblem_ = "no such cell";
            return false;
        }
        t->scrollTo(m->index(row, col));
        const QPoint p = t->visualRect(m->index(row, col)).center();
        clickLater(t->viewport(), p, twice);
        return true;
    }

    bool node(QWidget* w, const QStringList& path, bool twice)
    {
        auto* t = qobject_cast<QTreeWidget*>(w);
        if (!t) {
            lastProblem_ = "not a tree";
            return false;
        }
        QTreeWidgetItem* at = nullptr;
        for (const QString& part : path) {
            QTreeWidgetItem* found = nullptr;
            const int n = at ? at->childCount() : t->topLevelItemCount();
            for (int i = 0; i < n && !found; ++i) {
                QTreeWidgetItem* c = at ? at->child(i) : t->topLevelItem(i);
                if (plain(c->text(0)).compare(asNamed(part), Qt::CaseInsensitive) == 0)
                    found = c;
            }
            if (!found) {
                lastProblem_ = "no tree item " + part;
                return false;
            }
            at = found;
            if (at != nullptr && part != path.back() && !at->isExpanded())
                at->setExpanded(true);
        }
        t->scrollToItem(at);
        const QPoint p = t->visualItemRect(at).center();
        clickLater(t->viewport(), p, twice);
        return true;
    }
};

QList<Step> readSteps(const QString& file, FILE* log)
{
    QList<Step> steps;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(log, "FAIL cannot read the steps %s\n", file.toLocal8Bit().constData());
        return steps;
    }
    int line = 0;
    while (!f.atEnd()) {
        ++line;
        // The steps name Latin-1 paths and texts, as the suite's files do.
        QString l = QString::fromLatin1(f.readLine()).trimmed();
        if (l.isEmpty() || l.startsWith('#'))
            continue;
        // Variables of the environment, as ${NAME}.
        for (qsizetype at = l.indexOf("${"); at >= 0; at = l.indexOf("${", at)) {
            const qsizetype end = l.indexOf('}', at);
            if (end < 0)
                break;
            const QString value = QString::fromLocal8Bit(qgetenv(l.mid(at + 2, end - at - 2).toLocal8Bit()));
            l.replace(at, end - at + 1, value);
            at += value.size();
        }
        steps.push_back({line, l.split('|')});
    }
    return steps;
}

} // namespace

extern "C" Q_DECL_EXPORT void kalmorTestHookStart()
{
    FILE* log = stderr;
    if (const char* name = std::getenv("KALMOR_TEST_LOG"); name && *name)
        if (FILE* f = std::fopen(name, "a"))
            log = f;
    int seconds = 180;
    if (const char* s = std::getenv("KALMOR_TEST_STEP_SECONDS"); s && std::atoi(s) > 0)
        seconds = std::atoi(s);
    // The program the test started walks KALMOR_TEST_STEPS; a program it
    // starts in turn walks NAME.steps beside it, or nothing if there is none.
    const QString steps = QString::fromLocal8Bit(qgetenv("KALMOR_TEST_STEPS"));
    const QString me = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QString mine = steps;
    if (me != QString::fromLocal8Bit(qgetenv("KALMOR_TEST_PROGRAM"))) {
        mine = QFileInfo(steps).dir().filePath(me + ".steps");
        if (!QFileInfo::exists(mine))
            return;
    }
    QList<Step> list = readSteps(mine, log);
    std::fprintf(log, "%s walks %s\n", qPrintable(me), qPrintable(mine));
    // Lives as long as the application does.
    auto* walker = new Walker(std::move(list), QString::fromLocal8Bit(qgetenv("KALMOR_TEST_SHOTS")), log, seconds);
    walker->setParent(qApp);
}
