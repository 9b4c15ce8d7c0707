// The parts the main program's screens build alike: their designed layout's
// scale, picture buttons, labels, clips and the common menus.
#pragma once

#include <QIcon>
#include <QString>

#include <string>

class QAction;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QMenuBar;
class QToolButton;
class QWidget;

namespace deskui {

// Twips of a screen's designed layout to pixels, at that screen's own
// number of twips a pixel (the larger screens are drawn wider than their
// design: the toolkit's fonts are wider than the ones they were laid out for).
struct Twips {
    int perPixel;
    constexpr int operator()(int twips) const { return twips / perPixel; }
};

// A button showing a picture, with its object name and tip.
QToolButton* pictureButton(const char* name, const QIcon& icon, const QString& tip, QWidget* parent);
// ... placed at (x, y) in a w x h box, its picture 8 pixels smaller; the
// size the home menu's buttons have unless given.
QToolButton* pictureButton(const char* name, const QIcon& icon, const QString& tip, QWidget* parent, int x, int y,
                           int w = 45, int h = 42);

// A label with its object name at a place; sized to its text, or to `width`.
QLabel* placedLabel(const char* name, const QString& text, QWidget* parent, int left, int top, int width = 0);

// A list's entry for a name of the file system (a file's): shown as the
// file system gives it (shownQ), keeping the name's bytes, which the file
// commands name the file by (`listedName`).
QListWidgetItem* addNamedItem(QListWidget* list, const std::string& name, const QIcon& icon = {});
// The name an entry keeps; its text where it keeps none.
std::string listedName(const QListWidgetItem* item);

// Shows a clip's picture in a label (a .gif moves); "" stops and hides it.
void ShowClip(QLabel* label, const std::string& picture);

// The end of a screen's File menu: "Printer Setup", a line, "Go Home" (the
// object names are the caller's: the screens name the first differently).
struct PrinterAndHome {
    QAction* printer;
    QAction* goHome;
};
PrinterAndHome addPrinterAndGoHome(QMenu* file);

// "Options" > "Path Type" with "Kalmor" and "Manual", both checkable.
struct PathTypeItems {
    QAction* kalmor;
    QAction* manual;
};
PathTypeItems addPathTypeMenu(QMenuBar* bar);

namespace parts {

// A picture button of the home menu's fixed size, for a grid.
QToolButton* button(const char* name, const QIcon& icon, const QString& tip, QWidget* parent);
// A label with its object name, for a grid.
QLabel* label(const char* name, const QString& text, QWidget* parent);

} // namespace parts

} // namespace deskui
