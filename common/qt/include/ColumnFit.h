// Grid columns wide enough for what they hold: a surveyor must read every
// digit of a coordinate or weight without widening the column by hand.
#pragma once

#include <functional>
#include <string>
#include <vector>

class QString;
class QTableView;
class QTableWidget;
class QWidget;

namespace columnfit {

// The width a cell of the table needs to show `text` on one line, its
// margins included.
int CellWidth(const QWidget* table, const QString& text);

// Widens each column (never narrows it) to its header, to the widest text
// among its cells, and to `fieldChars[c]` characters of the widest digit:
// the width of the file layout's field, so an edited value fits as well.
// A column missing from `fieldChars`, or 0, needs no field width. Turns
// word wrapping off: a number on two lines reads as two numbers.
void FitColumns(QTableWidget* table, const std::vector<int>& fieldChars = {});

// The same for a view over a model too large to measure cell by cell:
// `texts(c, each)` calls `each` with every text of column c that may need
// more than its field (Latin-1, one byte a character). Each is measured by
// its characters' advances, the widest few whole.
using ColumnTexts = std::function<void(int column, const std::function<void(const std::string&)>& each)>;
void FitColumns(QTableView* table, const std::vector<int>& fieldChars, const ColumnTexts& texts);

} // namespace columnfit
