// Window sizes that show a window's title whole and places near the window
// a user came from.
#pragma once

#include "kalmor/qtplat.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace windowfit {

// The width a window needs for its title in the title bar.
inline int TitleWidth(const QWidget* w) { return plat::titleBarWidth(w->windowTitle()); }

// Centres a top-level window on its screen (a window with no window to come
// from), kept inside the screen.
inline void CentreOnScreen(QWidget* w)
{
    const QScreen* screen = w->screen() ? w->screen() : QApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = w->frameGeometry().size().expandedTo(w->size());
    w->move(area.left() + std::max(0, (area.width() - size.width()) / 2),
            area.top() + std::max(0, (area.height() - size.height()) / 2));
}

} // namespace windowfit
