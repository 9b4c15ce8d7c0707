// What the windows of the list editors share: the 16-row grids with their
// floating edit boxes, the code column's key filter and the picture buttons.
#pragma once

#include "basChoice.h"
#include "basFormQt.h"

#include <QObject>
#include <QRect>

#include <functional>

#include <memory>
#include <string>
#include <vector>

class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

namespace quilllists {

// Positions are given in twips; 15 twips make a pixel on a 96-dpi screen.
QRect tw(int left, int top, int width, int height);

// A grid of 16 data rows numbered 1 to 16, its header row `headers` (the
// texts of columns 1 and 2), column 1 `codeWidth` twips wide.
QTableWidget* makeListGrid(QWidget* parent, const char* name, QRect geometry, const char* header0,
                           const char* header1, const char* header2, int codeWidth);
QLineEdit* makeEditBox(QWidget* parent, const char* name);
QPushButton* makeButton(QWidget* parent, const char* name, QRect geometry, const char* toolTip, int kind);
enum ButtonKind { kOK, kCancel, kHome, kBack };

std::vector<GridRow> gridRows(const QTableWidget* grid);
void showRows(QTableWidget* grid, const std::vector<GridRow>& rows);

// The editing of one grid: a key typed into the grid runs `typed` (the
// form's Changed) and opens an edit; in the code column a blank, a ninth
// character and a paste that would leave more than 8 characters or a blank
// are refused.
std::unique_ptr<basform::CellEditor> wireListGrid(QTableWidget* grid, QLineEdit* box, int& editRow, int& editCol,
                                                  std::function<void()> typed);

// The start-up of the list and path editors: the application, the boxes
// (from $KALMOR_UI_SCRIPT when it is set), then `open`, which shows the
// first window and returns what owns it, or nothing to end at once. The
// program ends when its last window closes.
int RunEditor(int argc, char** argv, const char* source, const char* name,
              const std::function<std::unique_ptr<QObject>()>& open);

} // namespace quilllists
