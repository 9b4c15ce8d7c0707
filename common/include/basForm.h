// Editing the cells of a read-only grid in place, one cell at a time, with
// one single-line edit box that the form owns.
//
// Typing into the grid lays the box over the current cell with the cell's
// text and the focus, and hands it the typed key; arrow keys at the edges of
// the text move to the neighbouring cell, Enter closes the edit and Escape
// drops it. Whenever the box loses the focus while it is visible, its text
// goes into the cell where the edit began. The module keeps no state: the
// form keeps the edited cell in its EditRow and EditCol and wires its events
// like this:
//   grid key press (character)  -> StartCellEdit(grid, box, code, EditRow, EditCol)
//   box gains the focus         -> SelectAll(box)
//   box key down (key code)     -> GridKeyNav(grid, box, code)
//   box key press (character)   -> EnterSetFocus(grid, code), then the form's own filter
//   box loses the focus         -> CommitCellEdit(grid, box, EditRow, EditCol)
// A handler that sets the code to 0 cancels the key.
//
// Rows and columns count the fixed header row 0 and column 0; editable cells
// are rows 1 .. Rows()-1 and columns 1 .. Cols()-1.
#pragma once

#include <string>

namespace basform {

// Key and character codes as the events pass them.
enum Code : int {
    kBackspace = 8,
    kEnter = 13,
    kEscape = 27,
    kLeft = 37,
    kUp = 38,
    kRight = 39,
    kDown = 40,
};

class Focusable {
public:
    virtual ~Focusable() = default;
    virtual void SetFocus() = 0;
};

// What the module needs of a grid. Setting the current row or column makes
// that cell the whole selection, as the grid does itself.
class Grid : public Focusable {
public:
    virtual int Rows() const = 0;
    virtual int Cols() const = 0;
    virtual int Row() const = 0;
    virtual int Col() const = 0;
    virtual void SetRow(int row) = 0;
    virtual void SetCol(int col) = 0;
    // The far corner of the selection; equal to Row() and Col() when one
    // cell is selected.
    virtual int RowSel() const = 0;
    virtual int ColSel() const = 0;
    virtual std::string Text() const = 0;   // of the current cell
    virtual void SetText(const std::string& text) = 0;
    // The grid's place in its container, and the current cell's inside the grid.
    virtual float Left() const = 0;
    virtual float Top() const = 0;
    virtual float CellLeft() const = 0;
    virtual float CellTop() const = 0;
    virtual float CellWidth() const = 0;
    virtual float CellHeight() const = 0;
};

// The edit box: its visibility is the only record of an open edit.
class EditBox : public Focusable {
public:
    virtual bool Visible() const = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual int SelStart() const = 0;
    virtual void SetSelStart(int start) = 0;
    virtual void SetSelLength(int length) = 0;
    virtual void Move(float left, float top, float width, float height) = 0;
    virtual void BringToFront() = 0;
    // Delivers a typed character as if the user had typed it into the box
    // (after the focus has moved there): it passes the box's own key
    // handling, the form's filter included.
    virtual void TypeKey(int code) = 0;
};

void SelectAll(EditBox& box);
// Returns the code left; 0 swallows the key.
int GridKeyNav(Grid& grid, EditBox& box, int& keyCode);
int EnterSetFocus(Focusable& control, int& code);
void CommitCellEdit(Grid& grid, EditBox& box, int row, int col);
// Tab (or Shift+Tab, `back`): the next (previous) cell in reading order,
// staying at the grid's last (first) cell. The grid takes the focus, which
// commits an open edit; the focus never leaves the grid for a button.
void GridTab(Grid& grid, bool back);
void StartCellEdit(Grid& grid, EditBox& box, int code, int& row, int& col);
// The row-major index of a cell for the grid's text-array access; raises
// error 6 (overflow) beyond 32,767.
int CellIndex(const Grid& grid, int row, int col);

} // namespace basform
