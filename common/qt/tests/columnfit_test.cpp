// Grid columns fitted to what they hold, measured with the table's own font.
#include "ColumnFit.h"
#include "QtTestApp.h"

#include <QHeaderView>
#include <QStyle>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

// What a cell needs to show a text whole: its advance and the item view's
// margin on each side.
int needed(const QTableWidget& t, const QString& text)
{
    const int margin = t.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &t) + 1;
    return t.fontMetrics().horizontalAdvance(text) + 2 * margin;
}

TEST(FitColumns, EachColumnTakesItsWidestCellHeaderAndField)
{
    QTableWidget t(3, 4);
    t.setHorizontalHeaderLabels({"Station", "Z", "Hgt Wgt", "Comment"});
    for (int c = 0; c < 4; ++c)
        t.setColumnWidth(c, 10);
    t.setItem(0, 0, new QTableWidgetItem("STATION8"));
    t.setItem(1, 1, new QTableWidgetItem("  1000.00000"));
    t.setItem(2, 1, new QTableWidgetItem("-12345.67891"));
    t.setItem(0, 2, new QTableWidgetItem("0.00030"));
    columnfit::FitColumns(&t, {8, 11, 7});

    EXPECT_FALSE(t.wordWrap());
    EXPECT_GE(t.columnWidth(0), needed(t, "STATION8"));
    EXPECT_GE(t.columnWidth(1), needed(t, "-12345.67891"));
    EXPECT_GE(t.columnWidth(2), needed(t, "0.00030"));
    // The field's width: the widest number the layout's 11 characters hold.
    EXPECT_GE(t.columnWidth(1), needed(t, "88888.88888"));
    EXPECT_GE(t.columnWidth(2), needed(t, "8.88888"));
    // Headers read whole, even over an empty column without a field.
    for (int c = 0; c < 4; ++c)
        EXPECT_GE(t.columnWidth(c), t.fontMetrics().horizontalAdvance(t.horizontalHeaderItem(c)->text())) << c;
}

TEST(FitColumns, AWiderColumnStaysAsWide)
{
    QTableWidget t(1, 1);
    t.setItem(0, 0, new QTableWidgetItem("1"));
    t.setColumnWidth(0, 300);
    columnfit::FitColumns(&t, {3});
    EXPECT_EQ(t.columnWidth(0), 300);
}

} // namespace
