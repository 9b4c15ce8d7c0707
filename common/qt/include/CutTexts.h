// For window tests: the texts a form shows cut (a label, button, check box
// or frame title narrower than its text), so a test can ask for none.
#pragma once

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QWidget>

#include <string>
#include <vector>

namespace cuttexts {

inline std::vector<std::string> CutTexts(const QWidget* root)
{
    std::vector<std::string> cut;
    auto name = [](const QWidget* w) { return w->objectName().toStdString(); };
    for (const QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root))
            continue;
        if (const auto* l = qobject_cast<const QLabel*>(w)) {
            if (!l->text().isEmpty() && !l->wordWrap() && l->pixmap().isNull() && !l->movie() &&
                l->width() < l->sizeHint().width())
                cut.push_back(name(l) + " \"" + l->text().toStdString() + "\" " + std::to_string(l->width()) +
                              " < " + std::to_string(l->sizeHint().width()));
        } else if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
            if (!b->text().isEmpty() && b->width() < b->sizeHint().width())
                cut.push_back(name(b) + " \"" + b->text().toStdString() + "\" " + std::to_string(b->width()) +
                              " < " + std::to_string(b->sizeHint().width()));
        } else if (const auto* g = qobject_cast<const QGroupBox*>(w)) {
            QStyleOptionGroupBox option;
            option.initFrom(g);
            option.text = g->title();
            option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            option.lineWidth = 1;
            const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, g);
            if (!g->title().isEmpty() && label.right() > g->width())
                cut.push_back(name(g) + " \"" + g->title().toStdString() + "\"");
        }
    }
    return cut;
}

} // namespace cuttexts
