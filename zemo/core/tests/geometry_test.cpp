// Scales, extents and pixel positions of the three views, and what a click
// in a view finds.
#include "zemo/document.h"
#include "zemo/views.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <map>
#include <numbers>

using namespace zemo;

namespace {

// 1024 × 768 pixels on 320 × 240 mm: 3.2 pixels a millimetre.
const ScreenMetrics kScreen{1024, 768, 320, 240};

// Each test starts from a fresh document whose scale factors are set for kScreen before its window
// parameters are worked out, which is the state the expected numbers below assume.
class Geometry : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(doc.CreateMemory());
        doc.SetScaleFactors(kScreen);
        doc.SetWindowParms();
    }
    // Take the slot index that NewTheo and NewPoint return.
    THEODOLITE& T(int i) { return doc.theoList[static_cast<size_t>(i)]; }
    OBJECTPOINT& P(int i) { return doc.pointList[static_cast<size_t>(i)]; }
    // Writes a pixel position straight into a view, bypassing the coordinate-to-pixel step, so a
    // hit test can be given exact geometry; a later ProcessSimData recomputes positions and would
    // replace it.
    static void place(COMMON& r, int view, int h, int v)
    {
        r.hcoord[view] = h;
        r.vcoord[view] = v;
    }

    zemoMDIClient doc;
};

TEST_F(Geometry, ScalesMarginsAndExtentsOfTheDefaultNetwork)
{
    // 10 units a centimetre: 32 pixels a centimetre make 3.2 pixels a unit.
    for (int v = 0; v < 3; ++v) {
        EXPECT_DOUBLE_EQ(doc.hObjScale[v], 3.2);
        EXPECT_DOUBLE_EQ(doc.vObjScale[v], 3.2);
        // 500 units at 3.2 pixels a unit span 1600 pixels; both margins and one more pixel are
        // added.
        EXPECT_EQ(doc.hExtent[v], 1600 + 2 * 51 + 1);
        EXPECT_EQ(doc.vExtent[v], 1600 + 2 * 25 + 1);
    }
    // Margins are truncated to whole pixels.
    EXPECT_EQ(doc.hBordPix, 51);   // 51.2
    EXPECT_EQ(doc.vBordPix, 25);   // 25.6
    // The left edge in units is xMin less the margin: 0 - 51 / 3.2 = -15.9375. The top edge is
    // yMax plus the margin, 500 + 25 / 3.2.
    EXPECT_DOUBLE_EQ(doc.hBase[0], -15.9375);
    EXPECT_DOUBLE_EQ(doc.vBase[0], 500 + 25 / 3.2);
    // 32 pixels a centimetre over 0.001 gives 32000.
    EXPECT_DOUBLE_EQ(doc.hEllScale, 32 / 0.001);
}

TEST_F(Geometry, EachAxisKeepsItsOwnScaleInEveryView)
{
    // Each value is units a centimetre for one axis, so pixels a unit are 32 divided by it: 3.2,
    // 1.6 and 0.8. The plan view shows x and y, the side view x and z, and the end view y and z.
    doc.objScale1 = 10;
    doc.objScale2 = 20;
    doc.objScale3 = 40;
    doc.SetScaleFactors(kScreen);
    EXPECT_DOUBLE_EQ(doc.hObjScale[0], 3.2);   // x
    EXPECT_DOUBLE_EQ(doc.hObjScale[1], 3.2);   // x
    EXPECT_DOUBLE_EQ(doc.hObjScale[2], 1.6);   // y
    EXPECT_DOUBLE_EQ(doc.vObjScale[0], 1.6);   // y
    EXPECT_DOUBLE_EQ(doc.vObjScale[1], 0.8);   // z
    EXPECT_DOUBLE_EQ(doc.vObjScale[2], 0.8);   // z
}

TEST_F(Geometry, PixelPositionsInTheThreeViews)
{
    // P sits at xMin, yMax and zMin, so it lands on the left and top margins of the plan view, on
    // the bottom of the side view and on the right of the end view.
    const int p = doc.NewPoint("P", "", 0, 500, 0, 0);
    EXPECT_EQ(P(p).hcoord[0], 51);   // x at xMin lies on the margin
    EXPECT_EQ(P(p).vcoord[0], 25);   // y at yMax on the top margin
    EXPECT_EQ(P(p).vcoord[1], 25 + 1600);
    EXPECT_EQ(P(p).hcoord[2], 51 + 1600);
    const int q = doc.NewPoint("Q", "", 100, 250, 125, 0);
    // (100 + 15.9375) * 3.2 = 371.0, kept as an int.
    EXPECT_EQ(P(q).hcoord[0], static_cast<int>((100 + 15.9375) * 3.2));
    EXPECT_EQ(P(q).vcoord[1], static_cast<int>((500 + 25 / 3.2 - 125) * 3.2));

    // Positions go stale until recomputed.
    doc.xMin = -100;
    // The new base is in place, but stored pixel positions keep the old one until ProcessSimData
    // runs; after that x is 200 units from the new left edge.
    doc.SetWindowParms();
    EXPECT_EQ(P(q).hcoord[0], static_cast<int>((100 + 15.9375) * 3.2));
    doc.ProcessSimData();
    EXPECT_EQ(P(q).hcoord[0], static_cast<int>((200 + 15.9375) * 3.2));
}

// Huge, tiny, zero and NaN scales or limits, and a screen of zero millimetres, must still give
// extents and positions within ±2^30, and hit tests must run on them.
TEST_F(Geometry, AViewOfExtremeSettingsStaysWithinTheIntRange)
{
    struct Case {
        double xMax, objScale1;
        ScreenMetrics screen;
    };
    const Case cases[] = {
        {1e300, 10, kScreen},
        {500, 1e-300, kScreen},
        {500, 0, kScreen},
        {500, 10, {1024, 768, 0, 0}},
        {std::nan(""), 10, kScreen},
        {-1e300, 10, kScreen},
    };
    for (const Case& c : cases) {
        zemoMDIClient d;
        ASSERT_TRUE(d.CreateMemory());
        d.xMax = c.xMax;
        d.objScale1 = c.objScale1;
        d.SetScaleFactors(c.screen);
        d.SetWindowParms();
        // A point far outside any sensible range pushes the position clamping to its limits.
        const int p = d.NewPoint("P", "", 1e200, -1e200, 3, 0);
        for (int v = 0; v < 3; ++v) {
            // Well inside the int range, so sums of pixels cannot overflow.
            EXPECT_LE(std::abs(d.hExtent[v]), 1 << 30);
            EXPECT_LE(std::abs(d.vExtent[v]), 1 << 30);
            EXPECT_LE(std::abs(d.pointList[static_cast<size_t>(p)].hcoord[v]), 1 << 30);
            EXPECT_LE(std::abs(d.pointList[static_cast<size_t>(p)].vcoord[v]), 1 << 30);
        }
        // The hit test works on such positions without overflow.
        d.bDirect = true;
        d.HitTest(INT_MAX, INT_MIN, 0);
        d.HitTest(0, 0, 1);
    }
}

TEST_F(Geometry, ObjectsAreHitWithinFivePixels)
{
    const int t = doc.NewTheo("T", "", 1, 0, 100, 100, 100, 0, 0, 0, 0);
    const int h = T(t).hcoord[0], v = T(t).vcoord[0];
    struct Case {
        int dx, dy;
        bool hit;
    };
    // The hit window runs from -5 to +4 pixels on each axis: -5 hits and +5 misses, and -6 misses.
    const Case cases[] = {{0, 0, true},  {4, 0, true},   {5, 0, false}, {-5, 0, true},
                          {-6, 0, false}, {0, 4, true},  {0, 5, false}, {0, -5, true},
                          {4, 4, true},  {-5, -5, true}, {4, -6, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        // The result carries the selection type in its upper 16 bits and the slot in its low bits;
        // a hit also sets selectType and index, and a miss sets selectType to selNothing.
        const std::int32_t r = doc.HitTest(h + c.dx, v + c.dy, 0);
        if (c.hit) {
            EXPECT_EQ(r, (selTheo << 16) | t);
            EXPECT_EQ(doc.selectType, selTheo);
            EXPECT_EQ(doc.index, t);
        } else {
            EXPECT_EQ(r, kNoHit);
            EXPECT_EQ(doc.selectType, selNothing);
        }
    }
}

// All four objects share one pixel, and the test removes the winner step by step: a theodolite
// wins first, then the lower point slot, then the scale bar.
TEST_F(Geometry, ATheodoliteWinsOverAPointOnTopOfIt)
{
    doc.NewPoint("P", "", 50, 50, 50, 0);
    doc.NewPoint("Q", "", 50, 50, 50, 0);
    const int t = doc.NewTheo("T", "", 1, 0, 50, 50, 50, 0, 0, 0, 0);
    const int s = doc.NewSBar("S", "", 50, 50, 50, 1, 0.1, 0, 100);
    const int h = T(t).hcoord[2], v = T(t).vcoord[2];
    EXPECT_EQ(doc.HitTest(h, v, 2), (selTheo << 16) | t);
    doc.DelTheo(t);
    EXPECT_EQ(doc.HitTest(h, v, 2), (selPoint << 16) | 0);   // the lower slot first
    doc.DelPoint(0);
    doc.DelPoint(1);
    EXPECT_EQ(doc.HitTest(h, v, 2), (selSBar << 16) | s);
}

TEST_F(Geometry, AHorizontalCollimationIsHitInItsWidenedBox)
{
    const int a = doc.NewTheo("A", "", 1, 0, 100, 300, 0, 0, 0, 0, 0);
    const int b = doc.NewTheo("B", "", 1, 1, 200, 300, 0, 0, 0, 0, 0);
    // The selected station is the source of the collimation created to b.
    T(a).flags |= kObjSelected;
    doc.NewCollimate(nullptr, 0, b);
    const int v = T(a).vcoord[0];
    const int mid = (T(a).hcoord[0] + T(b).hcoord[0]) / 2;

    // Hidden: nothing there.
    EXPECT_EQ(doc.HitTest(mid, v, 0), kNoHit);
    EXPECT_EQ(doc.selectType, selNothing);

    doc.bCollimate = true;
    for (int x : {T(a).hcoord[0] + 6, mid, T(b).hcoord[0] - 6})
        for (int dy : {-3, 0, 3}) {
            SCOPED_TRACE(testing::Message() << x << "," << dy);
            // Points 6 pixels in from either station and up to 3 pixels above or below the line
            // hit; 4 pixels off misses. A pair result packs the two slots as a << 8 | b under the
            // type.
            EXPECT_EQ(doc.HitTest(x, v + dy, 0), (selCollimate << 16) | (a << 8) | b);
            EXPECT_EQ(doc.stationA, a);
            EXPECT_EQ(doc.stationB, b);
        }
    EXPECT_EQ(doc.HitTest(mid, v + 4, 0), kNoHit);
    EXPECT_EQ(doc.HitTest(mid, v - 4, 0), kNoHit);
}

TEST_F(Geometry, SlantedLinesAreHitNearTheirShiftedSegment)
{
    const int t = doc.NewTheo("T", "", 1, 0, 0, 0, 0, 0, 0, 0, 0);
    doc.NewTheo("U", "", 1, 1, 0, 0, 0, 0, 0, 0, 0);
    // The second theodolite takes slot 1.
    const int u = 1;
    const int p = doc.NewPoint("P", "", 0, 0, 0, 0);
    const int q = doc.NewPoint("Q", "", 0, 0, 0, 0);
    T(u).flags |= kObjSelected;
    doc.NewPtDirect(nullptr, 0, p);
    // Sighting from (100, 100) to (200, 150): the minus shift with dx·dy > 0
    // puts it from (99, 101) to (199, 151), where x = 149 has y = 126.
    place(T(t), 0, 900, 900);
    place(T(u), 0, 100, 100);
    place(P(p), 0, 200, 150);
    place(P(q), 0, 900, 100);
    doc.bDirect = true;
    struct Case {
        int x, y;
        bool hit;
    };
    // At x = 149 the shifted segment has y = 126, and the band of ±3 pixels around it runs from
    // 123 to 129.
    const Case cases[] = {{149, 126, true}, {149, 129, true}, {149, 130, false},
                          {149, 122, false}, {149, 123, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        const std::int32_t r = doc.HitTest(c.x, c.y, 0);
        if (c.hit) {
            EXPECT_EQ(r, (selPtDirect << 16) | (u << 8) | p);
            EXPECT_EQ(doc.station, u);
            EXPECT_EQ(doc.target, p);
        } else {
            EXPECT_EQ(r, kNoHit);
        }
    }
    (void)q;
}

TEST_F(Geometry, PointToPointConnectionsPackSourceAndTarget)
{
    for (int i = 0; i < 4; ++i)
        doc.NewPoint("P" + std::to_string(i), "", 0, 0, 0, 0);
    P(3).flags |= kObjSelected;
    doc.NewHeight(nullptr, 1, 2);
    place(P(3), 1, 300, 100);
    // The probe at h = 296 lies 3 pixels left of the shifted line and hits; 303 lies 4 to the
    // right and misses.
    place(P(2), 1, 300, 400);   // vertical: the minus shift moves it to h = 299
    doc.bHeight = true;
    EXPECT_EQ(doc.HitTest(296, 250, 1), (selPtHeight << 16) | (3 << 8) | 2);
    EXPECT_EQ(doc.targetA, 3);
    EXPECT_EQ(doc.targetB, 2);
    EXPECT_EQ(doc.HitTest(303, 250, 1), kNoHit);
    doc.bHeight = false;
    EXPECT_EQ(doc.HitTest(296, 250, 1), kNoHit);
}

TEST(GeometryHelpers, CenterRectAndTrigTable)
{
    zemoMDIClient::Rect r;
    zemoMDIClient::CenterRect(10, 20, 3, 4, r);
    // Half-sizes 3 and 4 around (10, 20) give left 7, top 16, right 13 and bottom 24.
    EXPECT_EQ(r, (zemoMDIClient::Rect{7, 16, 13, 24}));
    zemoMDIClient doc;
    for (int i = 0; i < 24; ++i)
        EXPECT_NEAR(doc.TrigTable[i], std::sin(i * 15 * std::numbers::pi / 180), 1e-15);
}

TEST(GeometryHelpers, CheckMarksFollowTheSwitches)
{
    zemoMDIClient doc;
    doc.bName = false;
    doc.bDirect = true;
    std::map<int, bool> marks;
    // The callback is given each view item's id and check state; bName off and bDirect on give
    // exactly this map.
    doc.CheckViewItems([&](int id, bool on) { marks[id] = on; });
    EXPECT_EQ(marks, (std::map<int, bool>{{144, true}, {145, false}, {152, false}, {146, false},
                                          {147, true}, {148, false}, {149, false}, {150, false}}));
}

} // namespace

TEST_F(Geometry, AnObjectPlacedAtAPixelIsDrawnAtThatPixel)
{
    // The mouse turns a pixel into a coordinate by dividing by the scale;
    // drawing multiplies back, and the product of that round trip can fall
    // a hair short of the pixel it came from.
    const struct {
        ScreenMetrics screen;
        double scale;
    } cases[] = {{{1600, 1000, 406, 254}, 2.0}, {{800, 600, 203, 152}, 2.0}, {{1024, 768, 320, 240}, 10.0},
                 {{1920, 1080, 508, 285}, 3.0}};
    // Each screen and scale goes round the trip for pixels 0 to 599 in three directions, and no
    // pixel may come back different.
    for (const auto& c : cases) {
        doc.objScale1 = doc.objScale2 = doc.objScale3 = c.scale;
        doc.xMin = doc.yMin = doc.zMin = -2;
        doc.xMax = doc.yMax = doc.zMax = 14;
        doc.SetScaleFactors(c.screen);
        doc.SetWindowParms();
        int off = 0;
        for (int px = 0; px < 600; ++px) {
            COMMON r;
            // Pixels grow downward while y and z grow upward, so those two subtract from the top
            // edge.
            r.xReal = px / doc.hObjScale[kPlanView] + doc.hBase[kPlanView];
            r.yReal = doc.vBase[kPlanView] - px / doc.vObjScale[kPlanView];
            r.zReal = doc.vBase[kSideView] - px / doc.vObjScale[kSideView];
            doc.CalcPixelPos(r);
            off += r.hcoord[kPlanView] != px || r.vcoord[kPlanView] != px || r.vcoord[kSideView] != px;
        }
        EXPECT_EQ(off, 0) << c.screen.widthPixels << " pixels, " << c.scale << " a centimetre";
    }
}
