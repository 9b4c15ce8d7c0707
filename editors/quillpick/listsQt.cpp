/*
 * Shared widget helpers for the list editors' windows. tw turns twip rectangles into pixels, and
 * makeListGrid builds 16-row, two-column grids whose cells are all pre-made, so gridRows and
 * showRows can copy GridRow values in and out. wireListGrid attaches a basform::CellEditor and
 * guards column 1 twice: typed keys are refused in boxKeyPress, and pastes through a validator,
 * each with one refusal box. RunEditor forwards the start-up to RunEditorLoop.
 */
#include "listsQt.h"

#include "ColumnFit.h"
#include "GuardedApplication.h"
#include "EditorMain.h"
#include "ScriptedInput.h"

#include "kalmor/errors.h"
#include "kalmor/qtplat.h"
#include "kalmor/ui.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QValidator>

#include <cstdlib>
#include <functional>
#include <utility>

namespace quilllists {

namespace {

// The code column takes no text a typed key would have been refused for.
// The text last refused is kept for the box that tells a paste's refusal.
class CodeValidator : public QValidator {
public:
    CodeValidator(QTableWidget* grid, QObject* parent) : QValidator(parent), grid_(grid) {}
    State validate(QString& input, int&) const override
    {
        // Only the code column is checked: the text column accepts any input.
        if (grid_->currentColumn() + 1 != 1)
            return Acceptable;
        if (!CodeTextRefused(plat::fromQ(input)))
            return Acceptable;
        // Kept in a mutable member because validate is const. The inputRejected handler takes it
        // and clears it.
        refused = plat::fromQ(input);
        return Invalid;
    }

    mutable std::string refused;

private:
    QTableWidget* grid_;
};

// The one box of a refused name, naming the column.
void refuseName(QTableWidget* grid, const std::function<std::string(const std::string&)>& why)
{
    // Header item 0 carries header1 (for flxChoice, "Path Name"), because header0 becomes a
    // tooltip. Without an item, "Name" is used.
    const QTableWidgetItem* head = grid->horizontalHeaderItem(0);
    const std::string field = head ? plat::fromQ(head->text()) : std::string("Name");
    plat::ui().msgBox(why(field), "Name Refused", plat::Buttons::OK, plat::Icon::Exclamation);
}

QIcon buttonPicture(int kind)
{
    // Indexed by ButtonKind: kOK 0, kCancel 1, kHome 2, kBack 3. Home and Back both get the arrow
    // of the final branch.
    static const char* const words[] = {"OK", "Cancel", "Home", "Back"};
    QFont f;
    f.setPixelSize(11);
    f.setBold(true);
    // The word starts right of the mark and is never cut: a long word
    // widens the picture.
    const int wordWidth = QFontMetrics(f).horizontalAdvance(words[kind]);
    // 22 pixels for the mark plus 4 of margin: a 20-pixel word gives 46, so the minimum 57 holds;
    // a 40-pixel word gives 66.
    QPixmap pm(std::max(57, 22 + wordWidth + 4), 33);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kind == kOK ? QColor(0, 128, 0) : QColor(160, 0, 0), 3));
    if (kind == kOK)
        p.drawPolyline(QPolygon({{6, 16}, {11, 23}, {20, 8}}));
    else if (kind == kCancel) {
        p.drawLine(5, 9, 15, 23);
        p.drawLine(15, 9, 5, 23);
    } else
        p.drawPolyline(QPolygon({{16, 8}, {6, 16}, {16, 24}}));
    p.setPen(Qt::black);
    p.setFont(f);
    p.drawText(QRect(20, 0, pm.width() - 20, 33), Qt::AlignCenter, words[kind]);
    return QIcon(pm);
}

} // namespace

// Each value is truncated: tw(120, 120, 5535, 1695) is (8, 8, 369, 113).
QRect tw(int left, int top, int width, int height) { return {left / 15, top / 15, width / 15, height / 15}; }

QTableWidget* makeListGrid(QWidget* parent, const char* name, QRect geometry, const char* header0,
                           const char* header1, const char* header2, int codeWidth)
{
    // header0 becomes only the tooltip, and the vertical header numbers the rows 1 to 16.
    auto* g = new QTableWidget(kGridRows, 2, parent);
    g->setObjectName(name);
    g->setGeometry(geometry);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setHorizontalHeaderLabels({header1, header2});
    g->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignBottom);
    g->setColumnWidth(0, codeWidth / 15);
    // The code column shows its header and eight characters whole; the text
    // column takes the rest.
    columnfit::FitColumns(g, {8});
    // The text column gets the grid width minus the row header, the code column and 26 pixels (400
    // twips), but never less than 40 pixels.
    g->setColumnWidth(1, std::max(40, geometry.width() - g->verticalHeader()->width() - g->columnWidth(0) - 400 / 15));
    for (int r = 0; r < kGridRows; ++r) {
        auto* h = new QTableWidgetItem(QString::number(r + 1));
        h->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        g->setVerticalHeaderItem(r, h);
        for (int c = 0; c < 2; ++c) {
            // Every cell gets an item up front, so showRows can call item(r, c) without a null
            // check.
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignBottom);
            g->setItem(r, c, item);
        }
    }
    g->setCornerButtonEnabled(false);
    g->setToolTip(header0);
    // The current cell starts in the code column, which the validator and boxKeyPress test.
    g->setCurrentCell(0, 0);
    return g;
}

QLineEdit* makeEditBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->hide();
    return box;
}

QPushButton* makeButton(QWidget* parent, const char* name, QRect geometry, const char* toolTip, int kind)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    const QIcon picture = buttonPicture(kind);
    // The first size the icon offers, with 57 by 33 when it offers none.
    const QSize size = picture.availableSizes().value(0, QSize(57, 33));
    // Wide enough for its picture, about the same centre.
    const int width = std::max(geometry.width(), size.width() + 8);
    // For cmdOK, tw(720, 2040, 975, 615) is 65 wide with centre x 80, so a 57-pixel picture (65
    // with padding) leaves the geometry as given.
    b->setGeometry(geometry.center().x() - width / 2, geometry.top(), width, geometry.height());
    b->setIcon(picture);
    b->setIconSize(size);
    // An empty tooltip, as cmdHome's, is not set.
    if (toolTip && *toolTip)
        b->setToolTip(toolTip);
    return b;
}

std::vector<GridRow> gridRows(const QTableWidget* grid)
{
    // Always kGridRows rows: rows past the grid's rowCount, or cells without an item, stay empty.
    std::vector<GridRow> rows(kGridRows);
    for (int r = 0; r < kGridRows && r < grid->rowCount(); ++r)
        for (int c = 0; c < 2; ++c)
            if (const QTableWidgetItem* item = grid->item(r, c))
                (c == 0 ? rows[r].Code : rows[r].Text) = plat::fromQ(item->text());
    return rows;
}

void showRows(QTableWidget* grid, const std::vector<GridRow>& rows)
{
    for (int r = 0; r < kGridRows; ++r) {
        // A shorter rows vector is padded with empty rows, and rows past the 16th are not shown.
        const GridRow row = r < static_cast<int>(rows.size()) ? rows[r] : GridRow{};
        grid->item(r, 0)->setText(plat::toQ(row.Code));
        grid->item(r, 1)->setText(plat::toQ(row.Text));
    }
}

std::unique_ptr<basform::CellEditor> wireListGrid(QTableWidget* grid, QLineEdit* box, int& editRow, int& editCol,
                                                  std::function<void()> typed)
{
    auto editor = std::make_unique<basform::CellEditor>(grid, box, editRow, editCol);
    // Returns true for every key with no filtering, so any key typed into the grid marks the form
    // changed.
    editor->gridKeyPress = [typed](int) {
        typed();
        return true;
    };
    // The key code is passed by reference, and setting it to 0 drops the key.
    editor->boxKeyPress = [grid, box](int& code) {
        if (grid->currentColumn() + 1 != 1)
            return;
        // A typed key replaces the selection: what stays is what counts.
        QString kept = box->text();
        // With "ABCDEFGH" in the box and "H" selected, typing 'X' leaves "ABCDEFG", 7 characters,
        // so the key is not refused.
        if (box->hasSelectedText())
            kept.remove(box->selectionStart(), box->selectedText().size());
        if (!CodeKeyRefused(code, plat::fromQ(kept)))
            return;
        refuseName(grid, [&](const std::string& field) { return CodeKeyRefusal(field, code, plat::fromQ(kept)); });
        code = 0;
    };
    // Parented to the box, which owns it.
    auto* validator = new CodeValidator(grid, box);
    box->setValidator(validator);
    // A refused key never reaches the box: what the box rejects is a paste
    // (or a drop). Told once the box has undone it.
    QObject::connect(
        box, &QLineEdit::inputRejected, box,
        [grid, validator] {
            // std::exchange clears the text, so each refusal is told once. An empty text means the
            // validator refused nothing, and no box is shown.
            const std::string text = std::exchange(validator->refused, std::string());
            if (!text.empty())
                refuseName(grid, [&](const std::string& field) { return CodePasteRefusal(field, text); });
        },
        Qt::QueuedConnection);
    return editor;
}

int RunEditor(int argc, char** argv, const char* source, const char* name,
              const std::function<std::unique_ptr<QObject>()>& open)
{
    // RunEditorLoop takes the name before the source, the reverse of RunEditor's own parameters.
    return RunEditorLoop(argc, argv, name, source, open);
}

} // namespace quilllists
