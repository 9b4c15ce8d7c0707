// In-place cell editing, driven through a small model of a form: one focus,
// a grid of texts and an edit box whose events are wired as the forms do.
#include "basForm.h"

#include "kalmor/errors.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace basform;

namespace {

struct Form;

struct FakeGrid : Grid {
    Form* form = nullptr;
    int rows = 0, cols = 0, row = 1, col = 1, rowSel = 1, colSel = 1;
    std::vector<std::string> cells;   // row-major, fixed row and column included

    int Rows() const override { return rows; }
    int Cols() const override { return cols; }
    int Row() const override { return row; }
    int Col() const override { return col; }
    void SetRow(int r) override { row = rowSel = r; colSel = col; }
    void SetCol(int c) override { col = colSel = c; rowSel = row; }
    int RowSel() const override { return rowSel; }
    int ColSel() const override { return colSel; }
    std::string Text() const override { return cells[row * cols + col]; }
    void SetText(const std::string& t) override { cells[row * cols + col] = t; }
    float Left() const override { return 100; }
    float Top() const override { return 50; }
    float CellLeft() const override { return 10.0f * col; }
    float CellTop() const override { return 5.0f * row; }
    float CellWidth() const override { return 10; }
    float CellHeight() const override { return 5; }
    void SetFocus() override;
    std::string& at(int r, int c) { return cells[r * cols + c]; }
};

struct FakeBox : EditBox {
    Form* form = nullptr;
    bool visible = false;
    std::string text;
    int selStart = 0, selLength = 0;
    float left = 0, top = 0, width = 0, height = 0;
    bool front = false;

    bool Visible() const override { return visible; }
    void SetVisible(bool v) override;
    std::string Text() const override { return text; }
    void SetText(const std::string& t) override
    {
        text = t;
        selStart = 0;
        selLength = 0;
    }
    int SelStart() const override { return selStart; }
    void SetSelStart(int s) override
    {
        selStart = s;
        selLength = 0;
    }
    void SetSelLength(int n) override { selLength = n; }
    void Move(float l, float t, float w, float h) override
    {
        left = l;
        top = t;
        width = w;
        height = h;
    }
    void BringToFront() override { front = true; }
    void SetFocus() override;
    void TypeKey(int code) override;
};

// The form: its EditRow / EditCol, its focus and the event wiring.
struct Form {
    FakeGrid grid;
    FakeBox box;
    int EditRow = -1, EditCol = -1;
    Focusable* focus = nullptr;
    std::function<void(int&)> filter;   // the form's own character filter
    std::string log;                    // the order of events

    Form(int rows, int cols)
    {
        grid.form = this;
        box.form = this;
        grid.rows = rows;
        grid.cols = cols;
        grid.cells.resize(rows * cols);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                grid.at(r, c) = std::to_string(r) + "," + std::to_string(c);
        focus = &grid;
    }

    void moveFocus(Focusable* to)
    {
        if (focus == to)
            return;
        Focusable* from = focus;
        focus = to;
        if (from == &box) {
            log += "lost;";
            CommitCellEdit(grid, box, EditRow, EditCol);
        }
        if (to == &box) {
            log += "got;";
            SelectAll(box);
        }
    }

    // A character typed while the grid has the focus.
    void typeInGrid(int code)
    {
        ASSERT_EQ(focus, &grid);
        StartCellEdit(grid, box, code, EditRow, EditCol);
    }

    // A key pressed while the box has the focus: key down, then key press
    // for character keys, then the box's own handling.
    void keyInBox(int keyCode, int charCode)
    {
        ASSERT_EQ(focus, &box);
        int k = keyCode;
        GridKeyNav(grid, box, k);
        if ((keyCode && k == 0) || focus != &box)
            return;
        if (k == kLeft || k == kRight) {
            moveCaret(k);
            return;
        }
        if (charCode)
            pressChar(charCode);
    }

    void pressChar(int code)
    {
        EnterSetFocus(grid, code);
        if (code && filter)
            filter(code);
        if (!code)
            return;
        if (code == kBackspace) {
            if (box.selLength)
                box.text.erase(box.selStart, box.selLength);
            else if (box.selStart > 0)
                box.text.erase(--box.selStart, 1);
        } else {
            box.text.replace(box.selStart, box.selLength, 1, static_cast<char>(code));
            ++box.selStart;
        }
        box.selLength = 0;
    }

    void moveCaret(int key)
    {
        if (box.selLength) {
            box.selStart = key == kLeft ? box.selStart : box.selStart + box.selLength;
        } else if (key == kLeft && box.selStart > 0) {
            --box.selStart;
        } else if (key == kRight && box.selStart < static_cast<int>(box.text.size())) {
            ++box.selStart;
        }
        box.selLength = 0;
    }

    void type(const std::string& s)
    {
        for (char ch : s)
            keyInBox(0, ch);
    }
};

void FakeGrid::SetFocus() { form->moveFocus(this); }
void FakeBox::SetFocus() { form->moveFocus(this); }
void FakeBox::SetVisible(bool v)
{
    visible = v;
    // A hidden control cannot keep the focus.
    if (!v && form->focus == this)
        form->moveFocus(nullptr);
}
void FakeBox::TypeKey(int code)
{
    // Delivered only after the box holds the focus with its text selected.
    EXPECT_EQ(form->focus, this);
    EXPECT_EQ(selStart, 0);
    EXPECT_EQ(selLength, static_cast<int>(text.size()));
    form->log += "key;";
    form->pressChar(code);
}

// A one-cell selection at (r, c).
void select(FakeGrid& g, int r, int c)
{
    g.SetRow(r);
    g.SetCol(c);
}

} // namespace

TEST(BasForm, EnterInTheGridOpensTheEditOverTheCellWithItsTextSelected)
{
    Form f(4, 3);
    select(f.grid, 2, 1);
    f.typeInGrid(kEnter);
    EXPECT_TRUE(f.box.visible);
    EXPECT_TRUE(f.box.front);
    EXPECT_EQ(f.focus, &f.box);
    EXPECT_EQ(f.box.text, "2,1");
    EXPECT_EQ(f.box.selStart, 0);
    EXPECT_EQ(f.box.selLength, 3);
    EXPECT_EQ(f.log, "got;");   // no key typed
    EXPECT_EQ(f.EditRow, 2);
    EXPECT_EQ(f.EditCol, 1);
    EXPECT_FLOAT_EQ(f.box.left, 110);
    EXPECT_FLOAT_EQ(f.box.top, 60);
    EXPECT_FLOAT_EQ(f.box.width, 10);
    EXPECT_FLOAT_EQ(f.box.height, 5);

    // Enter in the box writes the text and returns to the grid on the same cell.
    f.type("x");
    f.keyInBox(0, kEnter);
    EXPECT_EQ(f.focus, &f.grid);
    EXPECT_FALSE(f.box.visible);
    EXPECT_EQ(f.grid.at(2, 1), "x");
    EXPECT_EQ(f.grid.row, 2);
    EXPECT_EQ(f.grid.col, 1);
}

TEST(BasForm, ATypedCharacterReplacesTheOldTextUnlessTheFormRefusesIt)
{
    Form f(3, 3);
    select(f.grid, 1, 2);
    f.typeInGrid('7');
    EXPECT_EQ(f.log, "got;key;");   // the focus first, then the key
    EXPECT_EQ(f.box.text, "7");
    f.type("5");
    f.keyInBox(0, kEnter);
    EXPECT_EQ(f.grid.at(1, 2), "75");

    // A filter that takes digits only: the letter is refused, the old text
    // stays whole and selected.
    f.filter = [](int& code) {
        if (code < '0' || code > '9')
            code = 0;
    };
    f.typeInGrid('a');
    EXPECT_TRUE(f.box.visible);
    EXPECT_EQ(f.box.text, "75");
    EXPECT_EQ(f.box.selStart, 0);
    EXPECT_EQ(f.box.selLength, 2);
}

TEST(BasForm, EscapeLeavesTheCellAsItWasEvenAfterTyping)
{
    Form f(3, 3);
    select(f.grid, 1, 1);
    f.typeInGrid('q');
    f.type("rs");
    f.keyInBox(kEscape, kEscape);
    EXPECT_FALSE(f.box.visible);
    EXPECT_EQ(f.focus, &f.grid);
    EXPECT_EQ(f.grid.at(1, 1), "1,1");
    EXPECT_EQ(f.log, "got;key;lost;");
}

TEST(BasForm, ArrowsAtTheEdgesOfTheGridAreSwallowedAndTheEditStaysOpen)
{
    struct Case {
        int row, col, key;
        int caret;   // where the caret stands (-1: the whole text selected)
    };
    // A 4 by 4 grid: rows and columns 1 to 3 are editable.
    const Case cases[] = {
        {1, 2, kUp, -1},
        {3, 2, kDown, -1},
        {2, 1, kLeft, 0},
        {2, 3, kRight, 3},
    };
    for (const Case& c : cases) {
        Form f(4, 4);
        select(f.grid, c.row, c.col);
        f.typeInGrid(kEnter);
        if (c.caret >= 0)
            f.box.SetSelStart(c.caret);
        int k = c.key;
        EXPECT_EQ(GridKeyNav(f.grid, f.box, k), 0) << c.key;
        EXPECT_EQ(k, 0);
        EXPECT_TRUE(f.box.visible) << c.key;
        EXPECT_EQ(f.focus, &f.box) << c.key;
        EXPECT_EQ(f.grid.row, c.row);
        EXPECT_EQ(f.grid.col, c.col);
    }
}

TEST(BasForm, ArrowsMoveToTheNeighbourAndCommitIntoTheStartingCell)
{
    struct Case {
        int key, row, col;
    };
    for (const Case& c : {Case{kUp, 1, 2}, Case{kDown, 3, 2}, Case{kLeft, 2, 1}, Case{kRight, 2, 3}}) {
        Form f(4, 4);
        select(f.grid, 2, 2);
        f.typeInGrid('n');
        if (c.key == kLeft)
            f.box.SetSelStart(0);   // caret at the start
        int k = c.key;
        EXPECT_EQ(GridKeyNav(f.grid, f.box, k), c.key);
        EXPECT_EQ(f.focus, &f.grid) << c.key;
        EXPECT_FALSE(f.box.visible);
        EXPECT_EQ(f.grid.at(2, 2), "n") << c.key;   // the starting cell
        EXPECT_EQ(f.grid.row, c.row);
        EXPECT_EQ(f.grid.col, c.col);
        // The new cell is current, but no edit is open until the next key.
        EXPECT_EQ(f.grid.at(c.row, c.col), std::to_string(c.row) + "," + std::to_string(c.col));
    }
}

TEST(BasForm, LeftAndRightLookAtTheCaretAlone)
{
    // Right after the edit opens the whole text is selected from 0: Left goes
    // at once and commits the text unchanged.
    Form f(3, 4);
    select(f.grid, 1, 2);
    f.typeInGrid(kEnter);
    f.keyInBox(kLeft, 0);
    EXPECT_EQ(f.grid.col, 1);
    EXPECT_EQ(f.grid.at(1, 2), "1,2");
    EXPECT_EQ(f.focus, &f.grid);

    // Right first moves the caret to the end of a non-empty text...
    Form g(3, 4);
    select(g.grid, 1, 2);
    g.typeInGrid(kEnter);
    g.keyInBox(kRight, 0);
    EXPECT_EQ(g.focus, &g.box);
    EXPECT_EQ(g.box.selStart, 3);
    g.keyInBox(kRight, 0);
    EXPECT_EQ(g.grid.col, 3);
    EXPECT_EQ(g.focus, &g.grid);

    // ... and goes at once when the text is empty.
    Form h(3, 4);
    select(h.grid, 1, 2);
    h.grid.at(1, 2).clear();
    h.typeInGrid(kEnter);
    h.keyInBox(kRight, 0);
    EXPECT_EQ(h.grid.col, 3);
}

TEST(BasForm, AKeyOnABlockSelectionOpensNothingAndIsLost)
{
    Form f(4, 4);
    select(f.grid, 1, 1);
    f.grid.rowSel = 3;   // a block from (1,1) to (3,2)
    f.grid.colSel = 2;
    f.typeInGrid('z');
    EXPECT_FALSE(f.box.visible);
    EXPECT_EQ(f.focus, &f.grid);
    EXPECT_EQ(f.log, "");
    EXPECT_EQ(f.EditRow, -1);
    for (int r = 1; r < 4; ++r)
        for (int c = 1; c < 4; ++c)
            EXPECT_EQ(f.grid.at(r, c), std::to_string(r) + "," + std::to_string(c));
}

TEST(BasForm, AClickElsewhereCommitsIntoTheCellWhereTheEditBegan)
{
    Form f(4, 4);
    select(f.grid, 1, 1);
    f.typeInGrid('w');
    // The click selects another cell and takes the focus to the grid.
    f.grid.row = 3;
    f.grid.col = 3;
    f.grid.rowSel = 3;
    f.grid.colSel = 3;
    f.grid.SetFocus();
    EXPECT_EQ(f.grid.at(1, 1), "w");
    EXPECT_EQ(f.grid.at(3, 3), "3,3");
    EXPECT_EQ(f.grid.row, 3);   // the clicked cell stays current
    EXPECT_EQ(f.grid.col, 3);
    EXPECT_FALSE(f.box.visible);
    EXPECT_EQ(f.box.selStart, 0);
}

TEST(BasForm, TabGoesInReadingOrderAndStaysAtTheGridsEnds)
{
    struct Case {
        int row, col;
        bool back;
        int toRow, toCol;
    };
    // A 4 by 4 grid: rows and columns 1 to 3 are editable.
    const Case cases[] = {
        {1, 1, false, 1, 2}, {1, 3, false, 2, 1}, {3, 2, false, 3, 3}, {3, 3, false, 3, 3},
        {2, 2, true, 2, 1},  {2, 1, true, 1, 3},  {1, 1, true, 1, 1},
    };
    for (const Case& c : cases) {
        for (const bool editing : {false, true}) {
            Form f(4, 4);
            select(f.grid, c.row, c.col);
            if (editing) {
                f.typeInGrid('q');
                ASSERT_EQ(f.focus, &f.box);
            }
            GridTab(f.grid, c.back);
            EXPECT_EQ(f.grid.row, c.toRow) << c.row << ',' << c.col << ' ' << c.back;
            EXPECT_EQ(f.grid.col, c.toCol) << c.row << ',' << c.col << ' ' << c.back;
            EXPECT_EQ(f.focus, &f.grid);
            EXPECT_FALSE(f.box.visible);
            // An open edit is written into the cell where it began.
            EXPECT_EQ(f.grid.at(c.row, c.col), editing ? "q" : std::to_string(c.row) + "," + std::to_string(c.col));
        }
    }
}

TEST(BasForm, CellIndexIsRowMajorAndOverflowsPast32767)
{
    Form f(3, 5);
    EXPECT_EQ(CellIndex(f.grid, 0, 0), 0);
    EXPECT_EQ(CellIndex(f.grid, 2, 3), 13);
    f.grid.cols = 1000;
    EXPECT_EQ(CellIndex(f.grid, 32, 767), 32767);
    try {
        CellIndex(f.grid, 32, 768);
        ADD_FAILURE() << "no overflow";
    } catch (const plat::RtError& e) {
        EXPECT_EQ(e.number(), plat::ErrOverflow);
    }
}
