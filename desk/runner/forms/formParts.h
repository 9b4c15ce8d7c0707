// Small layout helpers the runner's forms share.
#pragma once

#include "kalmor/paths.h"

#include <QApplication>
#include <QLabel>
#include <QMovie>
#include <QPixmap>

#include <string>

namespace deskui {

// A label with its object name at a place; sized to its text, or to `width`.
inline QLabel* placedLabel(const char* name, const QString& text, QWidget* parent, int left, int top,
                           int width = 0)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->move(left, top);
    if (width)
        l->resize(width, l->sizeHint().height());
    else
        l->adjustSize();
    return l;
}

// Shows a clip's picture in a label (a .gif moves); "" stops and hides it.
inline void ShowClip(QLabel* label, const std::string& picture)
{
    if (QMovie* old = label->movie()) {
        old->stop();
        label->setMovie(nullptr);
        delete old;
    }
    if (picture.empty()) {
        label->clear();
        label->hide();
        return;
    }
    const QString file = QString::fromStdString(plat::toNative(picture));
    if (file.endsWith(".gif", Qt::CaseInsensitive)) {
        auto* movie = new QMovie(file, {}, label);
        label->setMovie(movie);
        movie->start();
    } else {
        label->setPixmap(QPixmap(file));
    }
    label->show();
    // The work runs on this thread: let the clip appear before it starts.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace deskui
