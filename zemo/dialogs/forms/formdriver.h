// For window tests of the simulator's dialogs: controls found by their
// control number, texts typed and buttons clicked the way a user does, and
// a modal dialog answered while it runs.
#pragma once

#include "kalmor/format.h"
#include "kalmor/ui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace zemo::formtest {

template <class W>
W* control(QWidget& d, int id)
{
    W* w = d.findChild<W*>(QString::number(id));
    EXPECT_NE(w, nullptr) << id;
    return w;
}

// The text of an edit or a label.
inline std::string text(QWidget& d, int id)
{
    if (auto* e = d.findChild<QLineEdit*>(QString::number(id)))
        return e->text().toStdString();
    if (auto* l = d.findChild<QLabel*>(QString::number(id)))
        return l->text().toStdString();
    ADD_FAILURE() << "no text control " << id;
    return {};
}

inline void type(QWidget& d, int id, const char* t)
{
    if (auto* e = control<QLineEdit>(d, id))
        e->setText(QString::fromLatin1(t));
}

// The same typed as the keyboard types it, a key a character (`t` in
// UTF-8: "1\u2019000" as a Swiss desktop types it) over the field's whole
// text.
inline void keys(QWidget& d, int id, const char* t)
{
    auto* e = control<QLineEdit>(d, id);
    ASSERT_NE(e, nullptr) << id;
    e->setFocus();
    e->selectAll();
    for (const QChar c : QString::fromUtf8(t)) {
        const int key = c == QChar(',') ? int(Qt::Key_Comma) : c.unicode() < 128 ? int(c.unicode()) : 0;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(e, &press);
    }
    QApplication::processEvents();
}

// The same pasted over the field's whole text, as Ctrl+V pastes it.
inline void paste(QWidget& d, int id, const char* t)
{
    auto* e = control<QLineEdit>(d, id);
    ASSERT_NE(e, nullptr) << id;
    e->setFocus();
    e->selectAll();
    QGuiApplication::clipboard()->setText(QString::fromUtf8(t));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(e, &press);
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// What OK said: one box "Invalid Number" saying `said`, or none when
// `said` is empty.
inline void expectRefusal(const plat::ScriptedUi& ui, const std::string& said)
{
    if (said.empty()) {
        EXPECT_TRUE(ui.shown.empty()) << ui.shown[0].text;
        return;
    }
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, plat::kNumberRefusedTitle);
    EXPECT_EQ(ui.shown[0].text, said);
}

// Typed key by key or pasted, as a case of a test says.
inline void enter(QWidget& d, int id, const char* t, bool pasted)
{
    if (pasted)
        paste(d, id, t);
    else
        keys(d, id, t);
}

// A button by object name: "ok", "cancel", "help" or a control number.
inline void click(QWidget& d, const char* name)
{
    auto* b = d.findChild<QAbstractButton*>(QString::fromLatin1(name));
    ASSERT_NE(b, nullptr) << name;
    b->click();
}

inline void click(QWidget& d, int id) { click(d, std::to_string(id).c_str()); }

// `t` entered into field `id` (typed or pasted), where the field shows it
// as `shown`, then OK; a refused text leaves the dialog open and the text
// in the field as entered, for the user to mend.
inline void enterThenOk(QDialog& d, int id, const char* t, bool pasted, const char* shown, bool refused)
{
    enter(d, id, t, pasted);
    EXPECT_EQ(text(d, id), shown);
    click(d, "ok");
    if (refused) {
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(text(d, id), t);
    }
}

// Calls `open`, which runs a modal dialog and returns whether it ended with
// OK; `act` sees the dialog once it is up and ends it with a button (one
// left open is cancelled). `seen` tells whether a dialog came up at all,
// `title` takes its caption.
inline bool runModal(const std::function<bool()>& open, const std::function<void(QDialog&)>& act,
                     bool& seen, std::string& title)
{
    seen = false;
    QTimer timer;   // gone with this call, even when no dialog came up
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (d == nullptr)
            return;
        seen = true;
        title = d->windowTitle().toStdString();
        act(*d);
        if (d->isVisible())
            d->reject();
    });
    timer.start(0);
    return open();
}

} // namespace zemo::formtest
