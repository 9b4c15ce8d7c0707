// In-place editing of grid cells (see basForm.h).
#include "basForm.h"

#include "kalmor/errors.h"

namespace basform {

void SelectAll(EditBox& box)
{
    box.SetSelStart(0);
    box.SetSelLength(static_cast<int>(box.Text().size()));
}

// Returns keyCode, set to 0 when an arrow at the grid's edge is swallowed; moves stop at row and
// column 1, and each move's SetFocus commits the open edit into its starting cell.
int GridKeyNav(Grid& grid, EditBox& box, int& keyCode)
{
    switch (keyCode) {
    case kEscape:
        // Hidden first, so the commit that the focus move brings finds
        // nothing to write.
        box.SetVisible(false);
        grid.SetFocus();
        break;
    case kUp:
        if (grid.Row() < 2) {
            keyCode = 0;
        } else {
            grid.SetRow(grid.Row() - 1);
            grid.SetFocus();
        }
        break;
    case kDown:
        if (grid.Row() < grid.Rows() - 1) {
            grid.SetRow(grid.Row() + 1);
            grid.SetFocus();
        } else {
            keyCode = 0;
        }
        break;
    case kLeft:
        // Left and Right leave the cell only with the caret at the start or the end of the text.
        if (box.SelStart() != 0)
            break;   // the box moves its caret
        if (grid.Col() < 2) {
            keyCode = 0;
        } else {
            grid.SetCol(grid.Col() - 1);
            grid.SetFocus();
        }
        break;
    case kRight:
        if (box.SelStart() != static_cast<int>(box.Text().size()))
            break;
        if (grid.Col() < grid.Cols() - 1) {
            grid.SetCol(grid.Col() + 1);
            grid.SetFocus();
        } else {
            keyCode = 0;
        }
        break;
    default:
        break;
    }
    return keyCode;
}

int EnterSetFocus(Focusable& control, int& code)
{
    if (code == kEnter) {
        control.SetFocus();   // the focus move commits the edit
        code = 0;
    }
    return code;
}

// Writes into the cell where the edit began, then restores the current cell, so a click that moved
// it elsewhere keeps its place.
void CommitCellEdit(Grid& grid, EditBox& box, int row, int col)
{
    if (box.Visible()) {
        const int curRow = grid.Row();
        const int curCol = grid.Col();
        grid.SetRow(row);
        grid.SetCol(col);
        grid.SetText(box.Text());
        grid.SetRow(curRow);
        grid.SetCol(curCol);
    }
    box.SetSelStart(0);
    box.SetVisible(false);
}

void GridTab(Grid& grid, bool back)
{
    const int lastRow = grid.Rows() - 1;
    const int lastCol = grid.Cols() - 1;
    int row = grid.Row();
    int col = grid.Col();
    // Forward wraps from the last column to column 1 of the next row; at either end nothing moves,
    // but the focus still returns to the grid.
    if (!back && col < lastCol) {
        ++col;
    } else if (!back && row < lastRow) {
        ++row;
        col = 1;
    } else if (back && col > 1) {
        --col;
    } else if (back && row > 1) {
        --row;
        col = lastCol;
    }
    grid.SetRow(row);
    grid.SetCol(col);
    grid.SetFocus();
}

void StartCellEdit(Grid& grid, EditBox& box, int code, int& row, int& col)
{
    if (grid.Row() != grid.RowSel() || grid.Col() != grid.ColSel())
        return;   // a block is selected: the key is dropped
    row = grid.Row();
    col = grid.Col();
    // Grid and cell offsets add up: grid left 100 plus cell left 10 puts the box at 110.
    box.Move(grid.Left() + grid.CellLeft(), grid.Top() + grid.CellTop(), grid.CellWidth(), grid.CellHeight());
    box.SetText(grid.Text());
    box.SetVisible(true);
    box.BringToFront();
    box.SetFocus();
    // Enter only opens the edit; any other key is typed into it, replacing the selected old text.
    if (code != kEnter)
        box.TypeKey(code);
}

int CellIndex(const Grid& grid, int row, int col)
{
    const long index = static_cast<long>(grid.Cols()) * row + col;
    // Kept to the 16-bit range: with 1000 columns, (32, 767) gives 32767 and (32, 768) raises an
    // overflow.
    if (index > 32767 || index < -32768)
        plat::raise(plat::ErrOverflow);
    return static_cast<int>(index);
}

} // namespace basform
