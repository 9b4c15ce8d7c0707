// Small layout helpers the runner's forms share.
#pragma once

#include <QLabel>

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

} // namespace deskui
