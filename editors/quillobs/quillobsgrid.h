// What the editor's seven grids show, cell by cell, straight from the lists:
// the window asks only for the cells on screen, so a list of half a million
// records opens as fast as a short one.
#pragma once

#include "basquillobs.h"

#include <functional>
#include <string>
#include <vector>

namespace quillobs {

// A grid's column: its header and its width in twips before it is fitted.
struct GridColumn {
    const char* header;
    int width;
};

// The columns of a grid, the row numbers' column ("#") first.
const std::vector<GridColumn>& GridColumns(GridKind kind);

// One cell: a name, a number shown in a width, a Select picture, or nothing
// (the coordinates of a station or point given by name only).
struct GridCell {
    enum Kind { Empty, Text, Number, Picture } kind = Empty;
    std::string text;   // a name
    double value = 0;   // a number
    int width = 0;      // the characters a number is shown in
    bool on = false;    // a picture: on (the check) or off (the cross)
};

// The records of a grid.
int RowCount(const Lists& lists, GridKind kind);

// Record `row` (from 1) of a grid, column `col` (from 1, the first after "#").
GridCell CellAt(const Lists& lists, GridKind kind, int row, int col);

// A number as the grids show it: five decimals, right-aligned in 11, 9 or 7
// characters; a number that needs more is shown whole.
std::string Shown(double value, int width);

// The text of a cell: a name, or a number as Shown gives it; empty for a
// picture or an empty cell.
std::string CellText(const GridCell& cell);

// The file layout's field of each column (from 1, at index col - 1) in
// characters: names take 8, numbers the width they are shown in; 0 for the
// pictures and for a column no record fills.
std::vector<int> FieldChars(const Lists& lists, GridKind kind);

// Calls `each` with every text of column `col` that can be wider than its
// field: every name, and every number shown in more characters than its
// width (the others are no wider than their field of digits).
void EachWideText(const Lists& lists, GridKind kind, int col, const std::function<void(const std::string&)>& each);

} // namespace quillobs
