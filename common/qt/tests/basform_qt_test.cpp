// In-place cell editing on a real table and line edit, offscreen, with keys
// and clicks sent as the user's would be.
#include "QtTestApp.h"
#include "basFormQt.h"
#include "kalmor/format.h"
#include "kalmor/qtplat.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Window {
    QWidget form;
    QTableWidget* grid;
    QLineEdit* box;
    int EditRow = 0, EditCol = 0;
    std::unique_ptr<basform::CellEditor> editor;

    Window()
    {
        form.resize(400, 300);
        grid = new QTableWidget(3, 3, &form);   // grid rows and columns 1 to 3
        grid->setGeometry(20, 30, 360, 200);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                grid->setItem(r, c, new QTableWidgetItem(QString("%1,%2").arg(r + 1).arg(c + 1)));
        box = new QLineEdit(&form);
        editor = std::make_unique<basform::CellEditor>(grid, box, EditRow, EditCol);
        form.show();
        QApplication::setActiveWindow(&form);
        grid->setFocus();
        QApplication::processEvents();
    }

    QString cell(int r, int c) const { return grid->item(r - 1, c - 1)->text(); }

    void key(int k, const QString& text = {})
    {
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
        QApplication::sendEvent(w, &press);
        QApplication::processEvents();
    }

    void type(const QString& s)
    {
        for (QChar ch : s)
            key(ch.isLetterOrNumber() ? static_cast<int>(ch.toUpper().unicode()) : static_cast<int>(Qt::Key_unknown), QString(ch));
    }

    void click(int r, int c)
    {
        const QPoint at = grid->visualItemRect(grid->item(r - 1, c - 1)).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        // The window system gives the clicked widget the focus first.
        grid->setFocus(Qt::MouseFocusReason);
        QApplication::sendEvent(grid->viewport(), &press);
        QApplication::sendEvent(grid->viewport(), &release);
        QApplication::processEvents();
    }
};

} // namespace

TEST(BasFormQt, ATypedKeyOpensTheBoxOverTheCellAndReplacesItsText)
{
    Window w;
    w.grid->setCurrentCell(1, 1);   // grid cell (2, 2)
    ASSERT_EQ(QApplication::focusWidget(), w.grid);
    w.type("8");
    EXPECT_TRUE(w.box->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w.box);
    EXPECT_EQ(w.box->text(), "8");
    EXPECT_EQ(w.EditRow, 2);
    EXPECT_EQ(w.EditCol, 2);
    // Laid over the cell, in the form's coordinates.
    const QRect cell = w.grid->visualItemRect(w.grid->item(1, 1));
    EXPECT_EQ(w.box->geometry().topLeft(), w.grid->viewport()->mapTo(&w.form, cell.topLeft()));
    EXPECT_EQ(w.box->size(), cell.size());
    w.type("1");
    w.key(Qt::Key_Return, "\r");
    EXPECT_FALSE(w.box->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w.grid);
    EXPECT_EQ(w.cell(2, 2), "81");
    EXPECT_EQ(w.grid->currentRow(), 1);
}

TEST(BasFormQt, TheFormsFilterSeesTheKeyAfterTheBoxHoldsTheFocusAndItsTextIsSelected)
{
    Window w;
    bool selectedWhenFiltered = false;
    w.editor->boxKeyPress = [&](int& code) {
        selectedWhenFiltered = QApplication::focusWidget() == w.box && w.box->selectedText() == "1,1";
        if (code < '0' || code > '9')
            code = 0;
    };
    w.grid->setCurrentCell(0, 0);
    w.type("x");
    EXPECT_TRUE(selectedWhenFiltered);
    EXPECT_TRUE(w.box->isVisible());
    EXPECT_EQ(w.box->text(), "1,1");   // refused: the old text stays, selected
    EXPECT_EQ(w.box->selectedText(), "1,1");
    // Escape drops the edit, even after typing.
    w.type("42");
    EXPECT_EQ(w.box->text(), "42");
    w.key(Qt::Key_Escape, "\x1b");
    EXPECT_FALSE(w.box->isVisible());
    EXPECT_EQ(w.cell(1, 1), "1,1");
}

TEST(BasFormQt, EdgeArrowsAreSwallowedAndInnerOnesMoveAndCommit)
{
    Window w;
    w.grid->setCurrentCell(0, 0);
    w.key(Qt::Key_Return, "\r");   // opens with the text selected, types nothing
    ASSERT_TRUE(w.box->isVisible());
    w.key(Qt::Key_Up);
    w.key(Qt::Key_Left);
    EXPECT_TRUE(w.box->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w.box);
    w.type("z");
    w.key(Qt::Key_Down);
    EXPECT_FALSE(w.box->isVisible());
    EXPECT_EQ(w.cell(1, 1), "z");
    EXPECT_EQ(w.grid->currentRow(), 1);   // the new cell is current, no edit open
    EXPECT_EQ(w.cell(2, 1), "2,1");
}

TEST(BasFormQt, AKeyOnABlockSelectionIsDroppedAndAClickElsewhereCommitsIntoTheStartingCell)
{
    Window w;
    w.grid->setCurrentCell(0, 0);
    w.grid->setRangeSelected(QTableWidgetSelectionRange(0, 0, 1, 1), true);
    w.type("q");
    EXPECT_FALSE(w.box->isVisible());
    EXPECT_EQ(w.cell(1, 1), "1,1");

    w.grid->setCurrentCell(0, 2);
    w.type("v");
    ASSERT_TRUE(w.box->isVisible());
    w.click(3, 1);
    EXPECT_FALSE(w.box->isVisible());
    EXPECT_EQ(w.cell(1, 3), "v");
    EXPECT_EQ(w.cell(3, 1), "3,1");
    EXPECT_EQ(w.grid->currentRow(), 2);   // the clicked cell is current
    EXPECT_EQ(w.grid->currentColumn(), 0);
}

TEST(BasFormQt, TheFormCanKeepAColumnFromOpeningAnEdit)
{
    Window w;
    w.editor->gridKeyPress = [&](int) { return w.grid->currentColumn() == 0; };
    w.grid->setCurrentCell(0, 1);
    w.type("a");
    EXPECT_FALSE(w.box->isVisible());
    w.grid->setCurrentCell(0, 0);
    w.type("a");
    EXPECT_TRUE(w.box->isVisible());
}

// Tab and Shift+Tab go from cell to cell in reading order, an edit open or
// not; an open edit is committed into its cell. At the grid's ends the
// focus stays in the grid, so the next key typed opens an edit there and
// presses no button of the form.
TEST(BasFormQt, TabMovesToTheNextCellWhetherOrNotACellIsBeingEdited)
{
    Window w;
    auto* ok = new QPushButton("OK", &w.form);
    ok->setGeometry(20, 250, 80, 30);
    ok->show();
    int pressed = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++pressed; });
    auto at = [&] { return std::make_pair(w.grid->currentRow() + 1, w.grid->currentColumn() + 1); };
    using Cell = std::pair<int, int>;

    w.grid->setCurrentCell(0, 2);   // grid cell (1, 3), the end of the first row
    w.type("x");
    ASSERT_TRUE(w.box->isVisible());
    w.key(Qt::Key_Tab, "\t");
    EXPECT_FALSE(w.box->isVisible());
    EXPECT_EQ(w.cell(1, 3), "x");
    EXPECT_EQ(at(), Cell(2, 1));   // on to the next row's first cell
    EXPECT_EQ(QApplication::focusWidget(), w.grid);

    w.key(Qt::Key_Tab, "\t");   // no edit open
    EXPECT_EQ(at(), Cell(2, 2));
    w.key(Qt::Key_Backtab);
    w.key(Qt::Key_Backtab);
    EXPECT_EQ(at(), Cell(1, 3));
    EXPECT_EQ(QApplication::focusWidget(), w.grid);

    // Shift+Tab in an open edit commits it and goes back.
    w.grid->setCurrentCell(1, 1);
    w.type("b");
    w.key(Qt::Key_Backtab);
    EXPECT_EQ(w.cell(2, 2), "b");
    EXPECT_EQ(at(), Cell(2, 1));

    // The last cell: committed, the focus stays; a blank typed next opens
    // an edit there and presses nothing.
    w.grid->setCurrentCell(2, 2);
    w.type("y");
    w.key(Qt::Key_Tab, "\t");
    EXPECT_EQ(w.cell(3, 3), "y");
    EXPECT_EQ(at(), Cell(3, 3));
    EXPECT_EQ(QApplication::focusWidget(), w.grid);
    w.key(Qt::Key_Space, " ");
    EXPECT_TRUE(w.box->isVisible());
    w.key(Qt::Key_Escape, "\x1b");
    // The first cell's Shift+Tab keeps the focus too.
    w.grid->setCurrentCell(0, 0);
    w.key(Qt::Key_Backtab);
    EXPECT_EQ(at(), Cell(1, 1));
    EXPECT_EQ(QApplication::focusWidget(), w.grid);
    w.key(Qt::Key_Space, " ");
    EXPECT_EQ(pressed, 0);
}

// A box over the form (the refusal of a letter the files cannot hold) is no
// new edit: when it closes, the cell's box keeps the text typed and its
// caret, as a line edit does, and the next key goes on after them.
TEST(BasFormQt, TheTextTypedStaysUnselectedWhenABoxHasBeenOverTheForm)
{
    Window w;
    plat::QtUi ui;
    w.grid->setCurrentCell(0, 0);
    w.type("Hala ");
    ASSERT_EQ(w.box->text(), "Hala ");
    QString title;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                title = box->windowTitle();
                box->button(QMessageBox::Ok)->click();
            }
        });
    });
    w.type(QString::fromUtf8("\xC5\x81"));   // "Ł"
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_EQ(title.toStdString(), plat::kLettersRefusedTitle);
    QApplication::setActiveWindow(&w.form);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), w.box);
    EXPECT_EQ(w.box->selectedText(), "");
    EXPECT_EQ(w.box->cursorPosition(), 5);
    w.type("Nord");
    EXPECT_EQ(w.box->text(), "Hala Nord");
    w.key(Qt::Key_Return, "\r");
    EXPECT_EQ(w.cell(1, 1), "Hala Nord");
}
