// Symbols, new connection lines, names and the selection's removal as the
// primitives they draw.
#include "zemo/document.h"
#include "zemo/testing/recordingcanvas.h"

#include <gtest/gtest.h>

using namespace zemo;
using zemo::testing::RecordingCanvas;
using Ops = std::vector<std::string>;

namespace {

class Drawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(doc.CreateMemory());
        t = doc.NewTheo("Theo1_0", "T10", 1, 0, 0, 0, 0, 0, 0, 0, 0);
        p = doc.NewPoint("Point1", "P1", 0, 0, 0, 0);
        f = doc.NewPoint("Point2", "P2", 0, 0, 0, kStatZFix);
        s = doc.NewSBar("SBar1", "S1", 0, 0, 0, 1, 0.1, 0, 100);
        place(T(), 0, 100, 100);
        place(doc.pointList[static_cast<size_t>(p)], 0, 200, 50);
        place(doc.pointList[static_cast<size_t>(f)], 0, 200, 150);
        place(doc.sbarList[static_cast<size_t>(s)], 0, 40, 100);
    }
    // Sets the screen position in one view only; the object's other views keep whatever position
    // they already had.
    static void place(COMMON& r, int view, int h, int v)
    {
        r.hcoord[view] = h;
        r.vcoord[view] = v;
    }
    THEODOLITE& T() { return doc.theoList[static_cast<size_t>(t)]; }

    zemoMDIClient doc;
    // Slots returned by the New calls: a station, a free point, a point with a fixed Z, and a
    // scale bar.
    int t = 0, p = 0, f = 0, s = 0;
};

// Each symbol is offset from its placed position by a fixed amount; for example, the station at
// (100,100) is drawn at (93,94) and the bar at (40,100) at (30,96). Selection changes only the
// first picture number, never the mask, and the fixed-Z point takes different pictures from the
// free one.
TEST_F(Drawing, SymbolsAsPicturesBySelectionAndFixedCoordinates)
{
    struct Case {
        bool selected;
        Ops expected;
    };
    const Case cases[] = {
        {false, {"picture (93,94) 302/309", "picture (195,46) 300/307", "picture (195,146) 304/307",
                 "picture (30,96) 301/308"}},
        {true, {"picture (93,94) 312/309", "picture (195,46) 310/307", "picture (195,146) 306/307",
                "picture (30,96) 311/308"}},
    };
    for (const Case& c : cases) {
        for (COMMON* r : std::initializer_list<COMMON*>{&T(), &doc.pointList[static_cast<size_t>(p)], &doc.pointList[static_cast<size_t>(f)], &doc.sbarList[static_cast<size_t>(s)]})
            r->flags = static_cast<std::uint8_t>(c.selected ? (r->flags | kObjSelected) : (r->flags & ~kObjSelected));
        RecordingCanvas dc;
        doc.DrawTheo(dc, 0, T(), true);
        doc.DrawPoint(dc, 0, doc.pointList[static_cast<size_t>(p)], true);
        doc.DrawPoint(dc, 0, doc.pointList[static_cast<size_t>(f)], true);
        doc.DrawSBar(dc, 0, doc.sbarList[static_cast<size_t>(s)], true);
        EXPECT_EQ(dc.ops, c.expected);
    }
}

// A dot spans ±2 pixels around the position, so (100,100) gives (98,98) to (102,102). Each kind
// has its own outline and fill colours. A deleted slot records nothing, and neither does view 3.
TEST_F(Drawing, SymbolsAsDotsAndFreeSlotsAsNothing)
{
    RecordingCanvas dc;
    doc.DrawTheo(dc, 0, T(), false);
    doc.DrawPoint(dc, 0, doc.pointList[static_cast<size_t>(f)], false);
    doc.DrawSBar(dc, 0, doc.sbarList[static_cast<size_t>(s)], false);
    EXPECT_EQ(dc.ops, (Ops{"dot (98,98) (102,102) 0,255,0 0,0,0",
                           "dot (198,148) (202,152) 255,255,0 0,0,0",
                           "dot (38,98) (42,102) 255,0,0 255,255,0"}));
    doc.DelPoint(p);
    RecordingCanvas none;
    doc.DrawPoint(none, 0, doc.pointList[static_cast<size_t>(p)], true);
    doc.DrawTheo(none, 3, T(), true);
    EXPECT_TRUE(none.ops.empty());
}

// The dotted pen is set and then the records are cleared, so the expected list leaves out that
// setPen call, yet each connection restores the dotted pen. Directions are blue, distances red and
// heights yellow and unshifted. For dx·dy < 0, a direction shifts by (−1,−1) and a distance by
// (+1,+1). For dx·dy > 0, or a horizontal line with dx·dy = 0, a direction shifts by (−1,+1) and a
// distance by (+1,−1). Repeating a direction that already exists draws nothing.
TEST_F(Drawing, NewConnectionsDrawTheirShiftedLinesAndRestoreThePen)
{
    T().flags |= kObjSelected;
    RecordingCanvas dc;
    dc.setPen({kBlack, PenStyle::Dot});
    dc.ops.clear();
    doc.NewPtDirect(&dc, 0, p);   // (100,100) → (200,50): dx·dy < 0
    doc.NewDistance(&dc, 0, p);
    doc.NewHeight(&dc, 0, p);
    doc.NewPtDirect(&dc, 0, f);   // (100,100) → (200,150): dx·dy > 0
    doc.NewDistance(&dc, 0, f);
    doc.NewSBDirect(&dc, 0, s);   // (100,100) → (40,100): dx·dy = 0
    doc.NewPtDirect(&dc, 0, p);   // exists: nothing drawn
    const std::string restore = "pen 0,0,0 dot";
    EXPECT_EQ(dc.ops, (Ops{"pen 0,0,255 solid", "line (99,99) (199,49)", restore,
                           "pen 255,0,0 solid", "line (101,101) (201,51)", restore,
                           "pen 255,255,0 solid", "line (100,100) (200,50)", restore,
                           "pen 0,0,255 solid", "line (99,101) (199,151)", restore,
                           "pen 255,0,0 solid", "line (101,99) (201,149)", restore,
                           "pen 0,0,255 solid", "line (99,101) (39,101)", restore}));
}

// The collimation line is green, unshifted, and runs from the selected station to the new one.
// Afterwards only Point1 is selected, so the distance and height start from it. The restored pen
// is the canvas's initial black solid pen.
TEST_F(Drawing, PointToPointAndCollimationLines)
{
    const int u = doc.NewTheo("Theo1_1", "T11", 1, 1, 0, 0, 0, 0, 0, 0, 0);
    place(doc.theoList[static_cast<size_t>(u)], 1, 10, 20);
    place(T(), 1, 30, 40);
    place(doc.pointList[static_cast<size_t>(p)], 1, 50, 10);
    place(doc.pointList[static_cast<size_t>(f)], 1, 70, 30);
    T().flags |= kObjSelected;
    doc.pointList[static_cast<size_t>(p)].flags |= kObjSelected;
    RecordingCanvas dc;
    doc.NewCollimate(&dc, 1, u);
    T().flags &= static_cast<std::uint8_t>(~kObjSelected);
    doc.NewDistance(&dc, 1, f);   // (50,10) → (70,30): plus shift, dx·dy > 0
    doc.NewHeight(&dc, 1, f);     // minus shift
    EXPECT_EQ(dc.ops, (Ops{"pen 0,255,0 solid", "line (30,40) (10,20)", "pen 0,0,0 solid",
                           "pen 255,0,0 solid", "line (51,9) (71,29)", "pen 0,0,0 solid",
                           "pen 255,255,0 solid", "line (49,11) (69,31)", "pen 0,0,0 solid"}));
}

// A lump index is added to the name in parentheses. Names sit at (+7,−7) from the station symbol
// and at (+12,−7) from the bar's position. Once the bar loses kObjLive, its name is gone from the
// second pass.
TEST_F(Drawing, NamesWithAbbreviationsAndLumps)
{
    T().lump_index = 3;
    RecordingCanvas dc;
    doc.DrawTheoNames(dc, 0);
    doc.DrawSBarNames(dc, 0);
    doc.bAbbreviate = true;
    doc.sbarList[static_cast<size_t>(s)].flags &= static_cast<std::uint8_t>(~kObjLive);
    doc.DrawTheoNames(dc, 0);
    doc.DrawPointNames(dc, 0);
    doc.DrawSBarNames(dc, 0);
    EXPECT_EQ(dc.ops, (Ops{"text (107,93) Theo1_0(3)", "text (52,93) SBar1", "text (107,93) T10(3)",
                           "text (207,43) P1", "text (207,143) P2"}));
}

// The middle view is passed as null and is skipped. The plan view records the unselected picture
// of the fixed point.
TEST_F(Drawing, ClearingAnObjectSelectionRedrawsItInEveryShownView)
{
    doc.pointList[static_cast<size_t>(f)].flags |= kObjSelected;
    doc.selectType = selPoint;
    doc.index = f;
    RecordingCanvas plan, end;
    doc.ClearSelect({&plan, nullptr, &end});
    EXPECT_FALSE(doc.pointList[static_cast<size_t>(f)].selected());
    EXPECT_EQ(plan.ops, (Ops{"picture (195,146) 304/307"}));
    EXPECT_EQ(end.ops.size(), 1u);
    EXPECT_EQ(doc.selectType, selPoint);   // the caller sets the next selection

    // With every view minimised the bit still goes.
    doc.pointList[static_cast<size_t>(f)].flags |= kObjSelected;
    // Even with every canvas null, the selection flag is still cleared.
    doc.ClearSelect({nullptr, nullptr, nullptr});
    EXPECT_FALSE(doc.pointList[static_cast<size_t>(f)].selected());
}

// A cleared distance is redrawn with its red, shifted line and then its two end symbols,
// unselected.
TEST_F(Drawing, ClearingAConnectionSelectionDrawsItNormallyWithItsEnds)
{
    T().flags |= kObjSelected;
    doc.NewDistance(nullptr, 0, f);
    T().flags &= static_cast<std::uint8_t>(~kObjSelected);
    doc.selectType = selDistance;
    doc.station = t;
    doc.target = f;
    doc.bName = false;
    RecordingCanvas plan;
    doc.ClearSelect({&plan, nullptr, nullptr});
    EXPECT_EQ(plan.ops, (Ops{"pen 255,0,0 solid", "line (101,99) (201,149)", "pen 0,0,0 solid",
                             "picture (93,94) 302/309", "picture (195,146) 304/307"}));

    doc.bName = true;
    doc.bObject = false;
    RecordingCanvas again;
    doc.ClearSelect({&again, nullptr, nullptr});
    // With names on and object symbols off, the nine records show the ends as dots and include
    // names: the station's at index 5 and the scale bar's at index 8.
    ASSERT_EQ(again.ops.size(), 9u);
    EXPECT_EQ(again.ops[3], "dot (98,98) (102,102) 0,255,0 0,0,0");
    EXPECT_EQ(again.ops[5], "text (107,93) Theo1_0");
    EXPECT_EQ(again.ops[8], "text (52,93) SBar1");
}

// Highlighting overrides the kind's colour with magenta. A vertical line has dx·dy = 0 and shifts
// by (−1,+1), so (200,50) is drawn from (199,51).
TEST_F(Drawing, HighlightedConnectionsAreMagenta)
{
    RecordingCanvas dc;
    zemoMDIClient::DrawConnection(dc, 0, selPtHeight, doc.pointList[static_cast<size_t>(p)],
                                  doc.pointList[static_cast<size_t>(f)], true);
    EXPECT_EQ(dc.ops, (Ops{"pen 255,0,255 solid", "line (199,51) (199,151)", "pen 0,0,0 solid"}));
}

} // namespace
