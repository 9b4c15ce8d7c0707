/*
 * Builds the widgets the shell's screens share: picture buttons and labels with object names and
 * places, list entries that keep a file name's bytes beside their shown text, clips shown in a
 * label, and the common endings of the File and Options menus. Each builder creates its widget
 * under the given parent and returns it for the caller to place or connect. addNamedItem and
 * listedName work as a pair: the bytes stored under Qt::UserRole by the first are what the second
 * returns, so an entry whose shown text differs from its name still names the same file.
 */
#include "formParts.h"

#include "kalmor/paths.h"
#include "kalmor/qtplat.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMovie>
#include <QPixmap>
#include <QToolButton>

namespace deskui {

QListWidgetItem* addNamedItem(QListWidget* list, const std::string& name, const QIcon& icon)
{
    auto* item = new QListWidgetItem(icon, plat::shownQ(name), list);
    // The name's raw bytes are kept as they are, because the text made by shownQ need not convert
    // back to the same bytes.
    item->setData(Qt::UserRole, QByteArray(name.data(), qsizetype(name.size())));
    return item;
}

std::string listedName(const QListWidgetItem* item)
{
    if (!item)
        return {};
    const QVariant kept = item->data(Qt::UserRole);
    // An entry added without addNamedItem keeps no bytes, so its shown text, converted back,
    // stands in for the name.
    if (!kept.isValid())
        return plat::fromQ(item->text());
    const QByteArray name = kept.toByteArray();
    return std::string(name.constData(), size_t(name.size()));
}

QToolButton* pictureButton(const char* name, const QIcon& icon, const QString& tip, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(icon);
    b->setToolTip(tip);
    return b;
}

QToolButton* pictureButton(const char* name, const QIcon& icon, const QString& tip, QWidget* parent, int x, int y,
                           int w, int h)
{
    auto* b = pictureButton(name, icon, tip, parent);
    b->setGeometry(x, y, w, h);
    // The picture leaves 4 pixels on each side: a 45 x 42 box gets a 37 x 34 icon.
    b->setIconSize(QSize(w - 8, h - 8));
    return b;
}

QLabel* placedLabel(const char* name, const QString& text, QWidget* parent, int left, int top, int width)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->move(left, top);
    // A width of 0 means fit the label to its text; otherwise the width is fixed and the height is
    // the label's hinted height.
    if (width)
        l->resize(width, l->sizeHint().height());
    else
        l->adjustSize();
    return l;
}

void ShowClip(QLabel* label, const std::string& picture)
{
    // The old movie is stopped and detached before it is deleted, so the label never points at a
    // deleted movie and repeated clips do not pile up.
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
    const QString file = plat::pathToQ(picture);
    // Only a .gif, in any letter case, plays as a movie owned by the label; any other file is
    // loaded as a still picture.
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

PrinterAndHome addPrinterAndGoHome(QMenu* file)
{
    PrinterAndHome items;
    items.printer = file->addAction("&Printer Setup");
    file->addSeparator();
    items.goHome = file->addAction("Go &Home");
    items.goHome->setObjectName("mnuGoHome");
    return items;
}

PathTypeItems addPathTypeMenu(QMenuBar* bar)
{
    QMenu* options = bar->addMenu("&Options");
    QMenu* pathType = options->addMenu("&Path Type");
    // Both items are checkable but not grouped, so keeping just one checked is left to the caller.
    PathTypeItems items{pathType->addAction("&Kalmor"), pathType->addAction("&Manual")};
    items.kalmor->setCheckable(true);
    items.manual->setCheckable(true);
    items.kalmor->setObjectName("mnuKalmor");
    items.manual->setObjectName("mnuManual");
    return items;
}

namespace parts {

QToolButton* button(const char* name, const QIcon& icon, const QString& tip, QWidget* parent)
{
    auto* b = pictureButton(name, icon, tip, parent);
    // Fixed to the home menu's 45 x 42 so a grid cannot stretch it; the 36-pixel icon leaves a
    // small border.
    b->setFixedSize(45, 42);
    b->setIconSize(QSize(36, 36));
    return b;
}

QLabel* label(const char* name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

} // namespace parts

} // namespace deskui
