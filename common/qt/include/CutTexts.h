// For window tests: the texts a form shows cut (a window title the window
// manager would shorten, a label, button, check box or frame title narrower
// than its text, a list or tree item the view elides), so a test can ask for
// none.
#pragma once

#include "WindowFit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QWidget>

#include <string>
#include <vector>

namespace cuttexts {

// The items of the first column a view shows shorter than their text, or
// running past its visible part (a list gives its items one width: the
// widest one's).
inline std::vector<std::string> CutItems(const QAbstractItemView* view)
{
    std::vector<std::string> cut;
    const QAbstractItemModel* model = view->model();
    if (!model)
        return cut;
    const int visible = view->viewport()->width();
    std::vector<QModelIndex> todo{QModelIndex()};
    while (!todo.empty()) {
        const QModelIndex parent = todo.back();
        todo.pop_back();
        for (int r = 0; r < model->rowCount(parent); ++r) {
            const QModelIndex at = model->index(r, 0, parent);
            todo.push_back(at);
            const QRect rect = view->visualRect(at);
            const QString text = at.data(Qt::DisplayRole).toString();
            if (!rect.isValid() || text.isEmpty())
                continue;
            QStyleOptionViewItem option;
            option.initFrom(view);
            option.rect = rect;
            option.features |= QStyleOptionViewItem::HasDisplay;
            const int need = view->itemDelegateForIndex(at)->sizeHint(option, at).width();
            if (rect.width() < need || rect.x() + need > visible)
                cut.push_back(text.toStdString());
        }
    }
    return cut;
}

inline std::vector<std::string> CutTexts(const QWidget* root)
{
    std::vector<std::string> cut;
    auto name = [](const QWidget* w) { return w->objectName().toStdString(); };
    if (root->isWindow() && !root->windowTitle().isEmpty() && root->width() < windowfit::TitleWidth(root))
        cut.push_back(name(root) + " title \"" + root->windowTitle().toStdString() + "\" " +
                      std::to_string(root->width()) + " < " + std::to_string(windowfit::TitleWidth(root)));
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
        } else if (const auto* v = qobject_cast<const QAbstractItemView*>(w)) {
            for (const std::string& item : CutItems(v))
                cut.push_back(name(v) + " \"" + item + "\"");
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
