// Controls the two screens make alike.
#pragma once

#include <QLabel>
#include <QToolButton>

namespace deskui::parts {

// Every toolbar button gets a fixed 45 by 42 frame with a 36-pixel icon, so both screens' buttons
// line up alike.
inline QToolButton* button(const char* name, const QIcon& icon, const QString& tip, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(icon);
    b->setToolTip(tip);
    b->setFixedSize(45, 42);
    b->setIconSize(QSize(36, 36));
    return b;
}

// The object name lets a control be found by name.
inline QLabel* label(const char* name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

} // namespace deskui::parts
