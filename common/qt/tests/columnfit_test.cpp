// Grid columns fitted to what they hold, measured with the table's own font.
#include "ColumnFit.h"
#include "QtTestApp.h"

#include <QHeaderView>
#include <QStyle>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// What a cell needs to show a text whole: its advance and the item view's
// margin on each side.
int needed(const QTableView& t, const QString& text)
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

// A view over many rows gets its texts from the caller, not from its cells:
// the widest of them wins wherever it comes, among many nearly as wide.
TEST(FitColumns, AViewTakesTheWidestOfTheTextsItIsGiven)
{
    const struct {
        const char* what;
        std::vector<std::string> texts;
        const char* widest;
    } cases[] = {
        {"one wide name after many narrow ones", std::vector<std::string>(5000, "1111"), "WWWWWWWW"},
        {"after many as long", std::vector<std::string>(5000, "T0001234"), "MWMWMWMW"},
        {"a number longer than its field", {"  100.00000", "   99.00000"}, "-123456.00000"},
        {"before many nearly as wide", {}, "WWWWWWWW"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QStandardItemModel model(1, 2);
        model.setHorizontalHeaderLabels({"A", "B"});
        QTableView t;
        t.setModel(&model);
        t.setColumnWidth(0, 5);
        t.setColumnWidth(1, 5);
        std::vector<std::string> texts = c.texts;
        if (texts.empty()) {   // the widest first, then many a little narrower
            texts.push_back(c.widest);
            texts.insert(texts.end(), 5000, "WWWWWWWM");
        } else {
            texts.insert(texts.begin() + static_cast<long>(texts.size() / 2), c.widest);
        }
        columnfit::FitColumns(&t, {0, 4}, [&](int column, const std::function<void(const std::string&)>& each) {
            if (column == 0)
                for (const std::string& text : texts)
                    each(text);
        });
        EXPECT_FALSE(t.wordWrap());
        EXPECT_GE(t.columnWidth(0), needed(t, QString::fromLatin1(c.widest)));
        // Column B has no texts: its header and its field of four digits.
        EXPECT_GE(t.columnWidth(1), needed(t, "8888"));
        EXPECT_LT(t.columnWidth(1), needed(t, QString::fromLatin1(c.widest)));
    }
}

} // namespace
