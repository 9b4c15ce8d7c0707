/*
 * Drives the windows from a script of text lines, one step per line: typed text, a named key, or
 * focus, click, double-click or select on a widget found by its object name. Events are built and
 * sent straight to the widgets, then pending events are processed, so each step sees what the one
 * before did. startFromEnvironment reads the file named in KALMOR_KEY_SCRIPT and runs its steps
 * once the event loop starts. The first failing step is printed and ends the loop with code 3.
 */
#include "ScriptedInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QTableView>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace scriptedinput {

namespace {

// Windows are searched in the order Qt lists them, each one's own name before its children's; the
// first match wins, so a repeated name finds whichever comes first.
QWidget* find(const QString& name)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == name)
            return top;
        if (QWidget* w = top->findChild<QWidget*>(name))
            return w;
    }
    return nullptr;
}

void mouse(QWidget* w, QEvent::Type type, const QPoint& at)
{
    // Press and double-click carry the left button as held; a release carries none, since the
    // button is up by then.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent ev(type, at, w->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &ev);
}

// Press, release, double-click, release: what a double-click delivers.
void doubleClickAt(QWidget* w, const QPoint& at)
{
    // The window system gives the clicked widget the focus first.
    if (w->focusPolicy() & Qt::ClickFocus)
        w->setFocus(Qt::MouseFocusReason);
    mouse(w, QEvent::MouseButtonPress, at);
    mouse(w, QEvent::MouseButtonRelease, at);
    mouse(w, QEvent::MouseButtonDblClick, at);
    mouse(w, QEvent::MouseButtonRelease, at);
    QApplication::processEvents();
}

// Blank lines and lines whose first word starts with '#' do nothing. After one separating space
// the rest of the line is the argument; for widget steps its first word is the object name. An
// unknown step, key or widget returns false with error set.
bool step(const std::string& line, std::string& error)
{
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    if (verb.empty() || verb[0] == '#')
        return true;
    std::string rest;
    std::getline(in, rest);
    if (!rest.empty() && rest[0] == ' ')
        rest.erase(0, 1);
    if (verb == "type") {
        // The text is read as Latin-1, one byte one character.
        typeText(QString::fromLatin1(rest.c_str()));
        return true;
    }
    if (verb == "key") {
        const QKeySequence seq = QKeySequence::fromString(QString::fromLatin1(rest.c_str()));
        if (seq.isEmpty()) {
            error = "unknown key";
            return false;
        }
        // Only the first key of the sequence is pressed, without its modifiers; e.g. "key Return"
        // sends Key_Return with the text "\r".
        const int key = seq[0].key();
        QString text;
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            text = "\r";
        else if (key == Qt::Key_Escape)
            text = QString(QChar(27));
        pressKey(key, text);
        return true;
    }
    std::istringstream args(rest);
    std::string name;
    args >> name;
    QWidget* w = find(QString::fromLatin1(name.c_str()));
    if (!w) {
        error = "no widget named " + name;
        return false;
    }
    if (verb == "focus") {
        w->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        return true;
    }
    if (verb == "click") {
        clickWidget(w);
        return true;
    }
    if (verb == "dblclick" || verb == "select") {
        auto* grid = qobject_cast<QTableView*>(w);
        int row = -1, col = -1;
        // Rows and columns count from 1 as in doubleClickCell, so "select grid 2 3" makes model
        // index (1, 2) current, with no mouse events.
        if (!grid || !(args >> row >> col)) {
            error = "a table and a row and column expected";
            return false;
        }
        if (verb == "select")
            grid->setCurrentIndex(grid->model()->index(row - 1, col - 1));
        else
            doubleClickCell(grid, row, col);
        return true;
    }
    error = "unknown step";
    return false;
}

} // namespace

// Row or column 0 stands for a header: (0, 0) the corner button, (0, c) column c's header, (r, 0)
// row r's header, each hit at its middle. E.g. (0, 2) double-clicks the horizontal header at
// section 1's viewport position plus half its size.
void doubleClickCell(QTableView* grid, int row, int col)
{
    // With no corner button nothing is sent.
    if (row == 0 && col == 0) {
        // The corner button selects every cell from the first one.
        if (auto* corner = grid->findChild<QAbstractButton*>()) {
            grid->setCurrentIndex(grid->model()->index(0, 0));
            doubleClickAt(corner, corner->rect().center());
        }
        return;
    }
    if (row == 0) {
        QHeaderView* h = grid->horizontalHeader();
        doubleClickAt(h->viewport(), QPoint(h->sectionViewportPosition(col - 1) + h->sectionSize(col - 1) / 2,
                                            h->height() / 2));
        return;
    }
    if (col == 0) {
        QHeaderView* h = grid->verticalHeader();
        doubleClickAt(h->viewport(), QPoint(h->width() / 2,
                                            h->sectionViewportPosition(row - 1) + h->sectionSize(row - 1) / 2));
        return;
    }
    // The point is in viewport coordinates, where visualRect places the cell.
    const QRect cell = grid->visualRect(grid->model()->index(row - 1, col - 1));
    doubleClickAt(grid->viewport(), cell.center());
}

void clickWidget(QWidget* widget)
{
    if (widget->focusPolicy() & Qt::ClickFocus)
        widget->setFocus(Qt::MouseFocusReason);
    mouse(widget, QEvent::MouseButtonPress, widget->rect().center());
    mouse(widget, QEvent::MouseButtonRelease, widget->rect().center());
    QApplication::processEvents();
}

void pressKey(int key, const QString& text)
{
    // With no focus widget the key is dropped without an error.
    QWidget* w = QApplication::focusWidget();
    if (!w)
        return;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    // The press may move the focus, so the release goes to whichever widget holds it afterwards,
    // or to none.
    if (QWidget* now = QApplication::focusWidget()) {
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(now, &release);
    }
    QApplication::processEvents();
}

void typeText(const QString& text)
{
    for (QChar ch : text) {
        // Letters and digits send their upper-case code as the Qt key, since Qt's keys for A to Z
        // and 0 to 9 use those codes; e.g. 'b' sends key 0x42 with the text "b". Other characters
        // but space send Key_unknown with their text.
        const int key = ch.isLetterOrNumber() ? static_cast<int>(ch.toUpper().unicode())
                        : ch == ' '           ? static_cast<int>(Qt::Key_Space)
                                              : static_cast<int>(Qt::Key_unknown);
        pressKey(key, QString(ch));
    }
}

// Stops at the first failing step; error, when given, gets that step's text and the reason.
bool run(const std::vector<std::string>& steps, std::string* error)
{
    for (const std::string& s : steps) {
        std::string why;
        if (!step(s, why)) {
            if (error)
                *error = s + ": " + why;
            return false;
        }
    }
    return true;
}

void startFromEnvironment()
{
    const char* file = std::getenv("KALMOR_KEY_SCRIPT");
    if (!file || !*file)
        return;
    std::vector<std::string> steps;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        // A trailing CR is dropped, so a script with CRLF line ends reads the same.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        steps.push_back(line);
    }
    // The steps are copied into the timer, which fires on the loop's first pass, after the window
    // opened before exec is shown.
    QTimer::singleShot(0, [steps] {
        // The program's window must be the active one for keys to reach it.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible()) {
                QApplication::setActiveWindow(top);
                break;
            }
        std::string error;
        if (!run(steps, &error)) {
            std::fprintf(stderr, "key script: %s\n", error.c_str());
            // A failing script ends the loop with code 3; one that runs through leaves the program
            // running.
            QApplication::exit(3);
        }
    });
}

} // namespace scriptedinput
