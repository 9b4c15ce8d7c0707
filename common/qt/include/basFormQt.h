// The Qt side of in-place cell editing (basForm.h): a QTableWidget as the
// grid, whose horizontal header is the fixed row 0 and whose vertical header
// is the fixed column 0, and a hidden QLineEdit in the same container as the
// edit box. CellEditor wires their events to the module as the forms do.
#pragma once

#include "basForm.h"

#include <QObject>

#include <functional>

class QKeyEvent;
class QLineEdit;
class QTableWidget;
class QWidget;

namespace basform {

class QtGrid : public Grid {
public:
    // `container`: the widget the edit box lies in.
    QtGrid(QTableWidget* table, QWidget* container) : t_(table), container_(container) {}

    int Rows() const override;
    int Cols() const override;
    int Row() const override;
    int Col() const override;
    void SetRow(int row) override;
    void SetCol(int col) override;
    int RowSel() const override;
    int ColSel() const override;
    std::string Text() const override;
    void SetText(const std::string& text) override;
    float Left() const override;
    float Top() const override;
    float CellLeft() const override;
    float CellTop() const override;
    float CellWidth() const override;
    float CellHeight() const override;
    void SetFocus() override;

private:
    QTableWidget* t_;
    QWidget* container_;
};

class QtEditBox : public EditBox {
public:
    explicit QtEditBox(QLineEdit* box) : e_(box) {}

    bool Visible() const override;
    void SetVisible(bool visible) override;
    std::string Text() const override;
    void SetText(const std::string& text) override;
    int SelStart() const override;
    void SetSelStart(int start) override;
    void SetSelLength(int length) override;
    void Move(float left, float top, float width, float height) override;
    void BringToFront() override;
    void SetFocus() override;
    void TypeKey(int code) override;

private:
    QLineEdit* e_;
};

// The character code of a key press (13 for Enter, 8 for Backspace, else
// the Latin-1 character typed), 0 when the key types nothing.
int CharCode(const QKeyEvent* event);
// The key code of Escape and the arrow keys; 0 for any other key.
int KeyCode(const QKeyEvent* event);

class CellEditor : public QObject {
public:
    // editRow and editCol are the form's EditRow and EditCol.
    CellEditor(QTableWidget* grid, QLineEdit* box, int& editRow, int& editCol);

    // The form's extras on a character typed into the grid: false means
    // the key does nothing (no edit opens). Unset: every key opens one.
    std::function<bool(int code)> gridKeyPress;
    // The form's character filter in the box, after Enter is handled; it
    // may set the code to 0 (refused) or change it.
    std::function<void(int& code)> boxKeyPress;

    Grid& grid() { return grid_; }
    EditBox& box() { return box_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool gridEvent(QEvent* event);
    bool boxEvent(QEvent* event);

    QTableWidget* gridWidget_;
    QLineEdit* boxWidget_;
    QtGrid grid_;
    QtEditBox box_;
    int& editRow_;
    int& editCol_;
};

} // namespace basform
