// What the grids show, without a window: each cell from the lists, numbers
// in their widths, the field widths the columns are fitted to, and the
// texts that can be wider than their field.
#include "quillobsgrid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quillobs;

namespace {

// Tests the grid functions from quillobsgrid.h against hand-built lists, with no window. Shown is
// checked on its own for padding and overflow. CellAt, CellText, RowCount and GridColumns are
// checked cell by cell, and FieldChars and EachWideText are checked against the same fixtures.
// twoPoints builds two points whose coordinates sit at or just past the 11-character field. wide
// turns the EachWideText callback into a vector so whole results can be compared.
Lists twoPoints(bool withCoordinates)
{
    Lists l;
    PointEntry p;
    p.Name = "WIDEWIDE";
    p.Selected = true;
    if (withCoordinates) {
        p.Kind = 3;
        p.Z = 100000.0;        // one digit more than the column's 11
        p.X = 99999.99999;     // as wide as it
        p.Y = -1.0;
    }
    l.Points.push_back(p);
    PointEntry q;
    q.Name = "Q";
    q.Kind = withCoordinates ? 3 : 0;
    q.Z = 99999.999996;   // rounds up to a sixth integer digit
    l.Points.push_back(q);
    return l;
}

// Collects every text EachWideText passes to the callback, in call order, so an empty vector means
// no text was wider than its field.
std::vector<std::string> wide(const Lists& l, GridKind kind, int col)
{
    std::vector<std::string> out;
    EachWideText(l, kind, col, [&](const std::string& t) { out.push_back(t); });
    return out;
}

} // namespace

// Shown pads on the left to the width and always gives five decimals; a text longer than the width
// comes back whole and is never cut. For example, 12.5 becomes "12.50000", eight characters in a
// width of 7, and 99999.999996 rounds to "100000.00000", twelve characters in 11.
TEST(QuillobsGrid, NumbersShowFiveDecimalsRightAlignedOrWholeWhenWider)
{
    const struct {
        double value;
        int width;
        const char* shown;
    } cases[] = {
        {0.0, 7, "0.00000"},          {0.0003, 7, "0.00030"},        {12.5, 7, "12.50000"},
        {-0.001, 7, "-0.00100"},      {1.5, 9, "  1.50000"},         {359.99999, 9, "359.99999"},
        {-12.25, 9, "-12.25000"},     {-123.25, 9, "-123.25000"},    {100.0, 11, "  100.00000"},
        {99999.99999, 11, "99999.99999"}, {99999.999996, 11, "100000.00000"}, {-9999.5, 11, "-9999.50000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Shown(c.value, c.width), c.shown) << c.value << " in " << c.width;
}

TEST(QuillobsGrid, EachCellComesFromItsRecord)
{
    Lists l = twoPoints(true);
    StationEntry s;
    s.Name = "S1";
    s.Selected = true;
    s.HasCoordinates = true;
    s.Z = 1.25;
    s.Roll = 0.5;
    l.Stations.push_back(s);
    // S2 carries only a name, so its number cells are Empty rather than zero, and its selected
    // picture (column 2) shows off.
    StationEntry named;
    named.Name = "S2";
    l.Stations.push_back(named);
    TotalEntry t;
    t.Station = "S1";
    t.Target = "Q";
    t.HAngle = 50.0;
    t.SDist = 58.30952;
    t.ZOn = true;
    t.StationOn = t.TargetOn = true;
    l.Totals.push_back(t);
    // A part on whose station is off is shown off: a save leaves it out.
    t.StationOn = false;
    l.Totals.push_back(t);
    HeightEntry h;
    h.Backsight = "S1";
    h.Foresight = "WIDEWIDE";
    h.HgtDiff = -1.0;
    h.On = true;
    h.BacksightOn = h.ForesightOn = true;
    l.Heights.push_back(h);
    // The second height differs only in having its foresight off, so its on-picture in column 3
    // shows off, like the second total.
    h.ForesightOn = false;
    l.Heights.push_back(h);

    const struct {
        GridKind kind;
        int row, col;
        GridCell::Kind cell;
        const char* text;
        bool on;
    } cases[] = {
        {GridKind::Stations, 1, 1, GridCell::Text, "S1", false},
        {GridKind::Stations, 1, 2, GridCell::Picture, "", true},
        {GridKind::Stations, 1, 3, GridCell::Number, "    1.25000", false},
        {GridKind::Stations, 1, 8, GridCell::Number, "  0.50000", false},   // roll, the last column
        {GridKind::Stations, 2, 2, GridCell::Picture, "", false},
        {GridKind::Stations, 2, 3, GridCell::Empty, "", false},   // named only
        {GridKind::Points, 1, 3, GridCell::Number, "100000.00000", false},
        {GridKind::Points, 1, 5, GridCell::Number, "   -1.00000", false},
        {GridKind::Total, 1, 2, GridCell::Text, "Q", false},
        {GridKind::Total, 1, 3, GridCell::Picture, "", false},
        {GridKind::Total, 1, 4, GridCell::Number, " 50.00000", false},
        {GridKind::Total, 1, 6, GridCell::Picture, "", true},
        {GridKind::Total, 1, 10, GridCell::Number, "   58.30952", false},
        {GridKind::Total, 2, 6, GridCell::Picture, "", false},
        {GridKind::Height, 1, 2, GridCell::Text, "WIDEWIDE", false},
        {GridKind::Height, 1, 3, GridCell::Picture, "", true},
        {GridKind::Height, 2, 3, GridCell::Picture, "", false},
        {GridKind::Height, 1, 4, GridCell::Number, "   -1.00000", false},
    };
    // Rows in the cases count from 1: there are two stations, and row 2 is the second one.
    for (const auto& c : cases) {
        const GridCell cell = CellAt(l, c.kind, c.row, c.col);
        // The cases share one loop, so each failure is labelled with the grid kind as an int, the
        // row and the column.
        SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + " " + std::to_string(c.row) + " " +
                     std::to_string(c.col));
        EXPECT_EQ(cell.kind, c.cell);
        EXPECT_EQ(CellText(cell), c.text);
        EXPECT_EQ(cell.on, c.on);
    }
    EXPECT_EQ(RowCount(l, GridKind::Stations), 2);
    // No angle entries were added, so the angle grid has no rows.
    EXPECT_EQ(RowCount(l, GridKind::Angle), 0);
    EXPECT_EQ(GridColumns(GridKind::Total).size(), 12u);   // "#" and 11
}

TEST(QuillobsGrid, TheFieldsAreThoseOfTheFileLayoutWhereARecordFillsThem)
{
    // When the points carry coordinates with Kind 3, each coordinate field is 11 wide; column 2
    // has no field of its own and stays 0.
    EXPECT_EQ(FieldChars(twoPoints(true), GridKind::Points), (std::vector<int>{8, 0, 11, 11, 11}));
    // Points named only: their coordinate columns stay as they are.
    EXPECT_EQ(FieldChars(twoPoints(false), GridKind::Points), (std::vector<int>{8, 0, 0, 0, 0}));
    Lists l;
    // One default angle entry is enough to fill the angle fields, while the empty height list
    // leaves every height field at 0.
    l.Angles.push_back({});
    EXPECT_EQ(FieldChars(l, GridKind::Angle), (std::vector<int>{8, 8, 0, 9, 7, 0, 9, 7}));
    EXPECT_EQ(FieldChars(l, GridKind::Height), (std::vector<int>{0, 0, 0, 0, 0}));
}

TEST(QuillobsGrid, TheTextsToMeasureAreTheNamesAndTheNumbersWiderThanTheirWidth)
{
    const Lists l = twoPoints(true);
    EXPECT_EQ(wide(l, GridKind::Points, 1), (std::vector<std::string>{"WIDEWIDE", "Q"}));
    EXPECT_TRUE(wide(l, GridKind::Points, 2).empty());
    // WIDEWIDE shows as "100000.00000", twelve characters in 11, and Q's 99999.999996 rounds to
    // that same text, so both rows are reported.
    EXPECT_EQ(wide(l, GridKind::Points, 3), (std::vector<std::string>{"100000.00000", "100000.00000"}));
    EXPECT_TRUE(wide(l, GridKind::Points, 4).empty());   // 99999.99999 and 0: as wide as the field
    EXPECT_TRUE(wide(l, GridKind::Points, 5).empty());   // -1 fits
    Lists w;
    TotalEntry t;
    // -0.001 shows as "-0.00100", eight characters, so it is reported; 0.0003 shows as "0.00030",
    // exactly seven, so its column stays empty.
    t.HWeight = -0.001;   // a part switched off: its negative weight takes 8 of 7
    t.ZWeight = 0.0003;
    w.Totals.push_back(t);
    EXPECT_EQ(wide(w, GridKind::Total, 5), (std::vector<std::string>{"-0.00100"}));
    EXPECT_TRUE(wide(w, GridKind::Total, 8).empty());
}
