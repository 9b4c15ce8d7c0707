/*
 * Adapts a QTableWidget and a QLineEdit to basform's grid and edit-box calls, with rows and
 * columns counted from 1, and lays an in-place cell editor over them. CellEditor filters the
 * events of both widgets: a character key on the grid opens the box over the current cell through
 * StartCellEdit, keys in the box go through navigation, Enter handling and the form's filter, and
 * the box losing the focus commits through CommitCellEdit. Text crosses between them as Latin-1,
 * one byte one character. editRow and editCol are the caller's ints, held by reference and handed
 * to those functions.
 */
#include "basFormQt.h"
#include "formats/textrules.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>

#include <cctype>

namespace basform {

namespace {

// The suite's texts are one byte one column.
QString latin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

// A cell with no item gets an empty one, owned by the table, so text can be set on it; with no
// current cell the result is null.
QTableWidgetItem* currentItem(QTableWidget* t)
{
    const int r = t->currentRow(), c = t->currentColumn();
    if (r < 0 || c < 0)
        return nullptr;
    QTableWidgetItem* it = t->item(r, c);
    if (!it) {
        it = new QTableWidgetItem;
        t->setItem(r, c, it);
    }
    return it;
}

// The selected range that holds the current cell.
bool currentRange(const QTableWidget* t, QTableWidgetSelectionRange& out)
{
    // Only a range holding the current cell counts; a selection elsewhere is ignored and the
    // callers fall back to the current cell.
    const int r = t->currentRow(), c = t->currentColumn();
    for (const QTableWidgetSelectionRange& s : t->selectedRanges())
        if (r >= s.topRow() && r <= s.bottomRow() && c >= s.leftColumn() && c <= s.rightColumn()) {
            out = s;
            return true;
        }
    return false;
}

QRect currentCellRect(const QTableWidget* t)
{
    const QModelIndex i = t->model()->index(t->currentRow(), t->currentColumn());
    return i.isValid() ? t->visualRect(i) : QRect();
}

} // namespace

// Rows and Cols are the table's counts plus one, so a 3x3 table gives 4 while Row runs from 1 to
// 3; with no current cell Row and Col give 0.
int QtGrid::Rows() const { return t_->rowCount() + 1; }
int QtGrid::Cols() const { return t_->columnCount() + 1; }
int QtGrid::Row() const { return t_->currentRow() + 1; }
int QtGrid::Col() const { return t_->currentColumn() + 1; }

// With no current column, column 0 is used so the move lands on a real cell; e.g. SetRow(2) then
// makes table cell (1, 0) current.
void QtGrid::SetRow(int row) { t_->setCurrentCell(row - 1, t_->currentColumn() < 0 ? 0 : t_->currentColumn()); }
void QtGrid::SetCol(int col) { t_->setCurrentCell(t_->currentRow() < 0 ? 0 : t_->currentRow(), col - 1); }

int QtGrid::RowSel() const
{
    QTableWidgetSelectionRange s;
    if (!currentRange(t_, s))
        return Row();
    // The end of the range away from the current cell: with table rows 0 to 2 selected and row 0
    // current RowSel is 3; with row 2 current it is 1.
    return (s.topRow() == t_->currentRow() ? s.bottomRow() : s.topRow()) + 1;
}

int QtGrid::ColSel() const
{
    QTableWidgetSelectionRange s;
    if (!currentRange(t_, s))
        return Col();
    return (s.leftColumn() == t_->currentColumn() ? s.rightColumn() : s.leftColumn()) + 1;
}

std::string QtGrid::Text() const
{
    // No current cell or no item reads as empty; characters outside Latin-1 come back as '?'
    // through toLatin1.
    const QTableWidgetItem* it = t_->item(t_->currentRow(), t_->currentColumn());
    return it ? it->text().toLatin1().toStdString() : std::string();
}

void QtGrid::SetText(const std::string& text)
{
    if (QTableWidgetItem* it = currentItem(t_))
        it->setText(latin1(text));
}

// Left and Top give the table's origin in container_'s coordinates.
float QtGrid::Left() const { return static_cast<float>(t_->mapTo(container_, QPoint(0, 0)).x()); }
float QtGrid::Top() const { return static_cast<float>(t_->mapTo(container_, QPoint(0, 0)).y()); }
// Cell places are those of the viewport, which lies inside the headers.
float QtGrid::CellLeft() const { return static_cast<float>(currentCellRect(t_).x() + t_->viewport()->x()); }
// With no current cell the rect is empty, so these give the viewport's offset and a zero size.
float QtGrid::CellTop() const { return static_cast<float>(currentCellRect(t_).y() + t_->viewport()->y()); }
float QtGrid::CellWidth() const { return static_cast<float>(currentCellRect(t_).width()); }
float QtGrid::CellHeight() const { return static_cast<float>(currentCellRect(t_).height()); }
void QtGrid::SetFocus() { t_->setFocus(Qt::OtherFocusReason); }

bool QtEditBox::Visible() const { return !e_->isHidden(); }
void QtEditBox::SetVisible(bool visible) { e_->setVisible(visible); }
std::string QtEditBox::Text() const { return e_->text().toLatin1().toStdString(); }
void QtEditBox::SetText(const std::string& text) { e_->setText(latin1(text)); }

// The selection's start when text is selected, otherwise the caret; e.g. a caret at 5 with nothing
// selected gives 5.
int QtEditBox::SelStart() const { return e_->hasSelectedText() ? e_->selectionStart() : e_->cursorPosition(); }
void QtEditBox::SetSelStart(int start) { e_->setCursorPosition(start); }

void QtEditBox::SetSelLength(int length)
{
    // The selection runs from SelStart, so a start set first is kept; a length of 0 or less clears
    // any selection and leaves the caret at that start.
    const int start = SelStart();
    if (length > 0)
        e_->setSelection(start, length);
    else
        e_->setCursorPosition(start);
}

void QtEditBox::Move(float left, float top, float width, float height)
{
    // Each float is rounded to a whole pixel, e.g. 10.5 becomes 11.
    e_->setGeometry(qRound(left), qRound(top), qRound(width), qRound(height));
}

void QtEditBox::BringToFront() { e_->raise(); }
void QtEditBox::SetFocus() { e_->setFocus(Qt::OtherFocusReason); }

void QtEditBox::TypeKey(int code)
{
    int key = Qt::Key_unknown;
    // Codes 33 to 126 become the upper-case key through textrules::upperChar, 32 Key_Space and
    // Backspace its own key, anything else Key_unknown; the event's text is always QChar(code).
    if (code == kBackspace)
        key = Qt::Key_Backspace;
    else if (code > 32 && code < 127)
        key = textrules::upperChar(static_cast<char>(code));
    else if (code == 32)
        key = Qt::Key_Space;
    // Sent, not posted: it reaches the box now that the box holds the focus
    // with its text selected, through the form's filter like a typed key.
    QKeyEvent ev(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(code)));
    QApplication::sendEvent(e_, &ev);
}

int CharCode(const QKeyEvent* event)
{
    // Enter and Backspace are matched by key, since their control-character text would fall below
    // 32 and give 0.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return kEnter;
    if (event->key() == Qt::Key_Backspace)
        return kBackspace;
    const QString text = event->text();
    if (text.isEmpty())
        return 0;
    const int ch = text.at(0).unicode();
    // Only printable Latin-1 is a character code, 32 to 255 but 127; e.g. Tab's "\t" or 'Ł' (above
    // 255) give 0.
    return ch >= 32 && ch != 127 && ch < 256 ? ch : 0;
}

int KeyCode(const QKeyEvent* event)
{
    // Only Escape and the four arrows have key codes; 0 means none of them.
    switch (event->key()) {
    case Qt::Key_Escape:
        return kEscape;
    case Qt::Key_Left:
        return kLeft;
    case Qt::Key_Up:
        return kUp;
    case Qt::Key_Right:
        return kRight;
    case Qt::Key_Down:
        return kDown;
    default:
        return 0;
    }
}

CellEditor::CellEditor(QTableWidget* grid, QLineEdit* box, int& editRow, int& editCol)
    : QObject(grid), gridWidget_(grid), boxWidget_(box), grid_(grid, box->parentWidget()), box_(box),
      editRow_(editRow), editCol_(editCol)
{
    // The box stays hidden until a cell edit opens it; both filters report to this object, which
    // the grid owns as its parent.
    box->hide();
    grid->installEventFilter(this);
    box->installEventFilter(this);
}

bool CellEditor::eventFilter(QObject* watched, QEvent* event)
{
    // Events of any other object pass on untouched.
    if (watched == gridWidget_)
        return gridEvent(event);
    if (watched == boxWidget_)
        return boxEvent(event);
    return false;
}

namespace {

// Tab or Shift+Tab without Ctrl (Ctrl+Tab leaves the grid, as in any view).
bool isTab(const QKeyEvent* key, bool& back)
{
    back = key->key() == Qt::Key_Backtab;
    // back is set even when Ctrl or Alt makes the key no tab.
    return (key->key() == Qt::Key_Tab || back) && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

} // namespace

bool CellEditor::gridEvent(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    // Tab moves between cells with no edit open too, so Tab never takes the focus out of the grid.
    if (bool back = false; isTab(static_cast<QKeyEvent*>(event), back)) {
        GridTab(grid_, back);
        return true;
    }
    const int code = CharCode(static_cast<QKeyEvent*>(event));
    // Keys with no character code go on to the table.
    if (!code)
        return false;   // arrows and the like move about the grid
    // Without a gridKeyPress filter every character opens an edit; with one, only the keys it
    // accepts do, and refused ones are still eaten so the table never acts on them.
    if (!gridKeyPress || gridKeyPress(code))
        StartCellEdit(grid_, box_, code, editRow_, editCol_);
    return true;
}

bool CellEditor::boxEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn: {
        // The window coming back (a message box closed) is no new edit: the
        // text typed and the caret stay, as in any line edit.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Only focus coming back from another window or a popup keeps the caret; a Tab, a click or
        // a focus set by the program selects the whole text.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        // After the box's own handling, which may place the caret.
        static_cast<QObject*>(boxWidget_)->event(event);
        SelectAll(box_);
        return true;
    }
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Another window coming up (a message box) is no end of the edit.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        // The box takes the focus-out itself before the edit is committed into the cell held by
        // editRow_ and editCol_.
        static_cast<QObject*>(boxWidget_)->event(event);
        CommitCellEdit(grid_, box_, editRow_, editCol_);
        return true;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // The focus moving to the grid commits the edit into its cell.
        if (bool back = false; isTab(key, back)) {
            GridTab(grid_, back);
            return true;
        }
        if (const int k = KeyCode(key)) {
            int code = k;
            // The key is eaten when GridKeyNav zeroes code, on Escape, or when the focus has left
            // the box; otherwise the box gets it and moves its caret.
            GridKeyNav(grid_, box_, code);
            // Left and Right that the box keeps move its caret.
            return code == 0 || k == kEscape || !boxWidget_->hasFocus();
        }
        int code = CharCode(key);
        if (!code)
            return false;
        // EnterSetFocus may change code; a zero means it took the key, which is then eaten.
        EnterSetFocus(grid_, code);
        if (!code)
            return true;
        if (boxKeyPress) {
            const int typed = code;
            // boxKeyPress runs with the box focused and its text as typed so far; zeroing code
            // refuses the key and leaves the text as it was, and a changed code inserts the new
            // character instead of the typed one.
            boxKeyPress(code);
            if (!code)
                return true;
            if (code != typed) {
                boxWidget_->insert(QString(QChar(code)));
                return true;
            }
        }
        // An unchanged character goes on to the box, which types it over any selection.
        return false;
    }
    default:
        return false;
    }
}

} // namespace basform
