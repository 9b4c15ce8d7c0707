// The mouse in the plan and side views of a new document: placing objects,
// measuring between them, dragging and double clicks.
#include "zemo/editing/mouse.h"
#include "zemo/testing/recordingcanvas.h"
#include "zemo/views.h"

#include <gtest/gtest.h>

using namespace zemo;
using namespace zemo::editing;

namespace {

// A screen of 4 pixels per unit at the default scales (10 units a cm):
// 1000 px on 250 mm across, 800 px on 200 mm up. The margins are then
// 16 mm = 64 px and 8 mm = 32 px, so in every view the logical pixel h
// shows h/4 - 16 across and 508 - v/4 up (limits 0 to 500).
constexpr ScreenMetrics kScreen{1000, 800, 250, 200};
// These invert the screen mapping: across(64) = 0 and up(32) = 500, which are the drawing's edges.
double across(int h) { return h / 4.0 - 16; }
double up(int v) { return 508 - v / 4.0; }
// Truncating is deliberate. For example, pixelAcross(120.5) = 546 and pixelUp(30.25) = 1911.
int pixelAcross(double x) { return static_cast<int>((x + 16) * 4); }
int pixelUp(double y) { return static_cast<int>((508 - y) * 4); }

class Mouse : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The 2200 by 2200 client areas hold the whole drawing, since pixelAcross(500) = 2064 and
        // pixelUp(0) = 2032. Clicks in a view therefore never need scrolling unless a test shrinks
        // the client area.
        ASSERT_TRUE(doc.CreateMemory());
        doc.SetScaleFactors(kScreen);
        doc.SetWindowParms();
        plan.SetClient(2200, 2200, 0, 0);
        side.SetClient(2200, 2200, 0, 0);
    }

    MouseEffects down(ViewMouse& m, int x, int y, bool shift = false, bool ctrl = false)
    {
        return m.EvLButtonDown({x, y, shift, ctrl}, views());
    }
    MouseEffects click(double x, double y, bool shift = false, bool ctrl = false)
    {
        return down(plan, pixelAcross(x), pixelUp(y), shift, ctrl);
    }
    ViewCanvases views() { return {&dc[0], &dc[1], &dc[2]}; }
    // Names come from x, so objects made at different x values never share a name.
    int theo(double x, double y)
    {
        return doc.NewTheo("T" + std::to_string(x), "", 1, 0, x, y, 0, 0, 0, 0, 0);
    }
    int point(double x, double y) { return doc.NewPoint("P" + std::to_string(x), "", x, y, 0, 0); }
    THEODOLITE& T(int i) { return doc.theoList[static_cast<size_t>(i)]; }
    OBJECTPOINT& P(int i) { return doc.pointList[static_cast<size_t>(i)]; }
    int distances() const { return doc.nNumDists; }

    zemoMDIClient doc;
    zemo::testing::RecordingCanvas dc[3];
    ViewMouse plan{doc, kPlanView};
    ViewMouse side{doc, kSideView};
};

TEST_F(Mouse, APointPlacedInTheSideViewTakesItsDepthFromTheDefaults)
{
    doc.yDef = 100;
    doc.gMode = modePlacePoint;
    // Scrolled so the click lands in the visible part of the client area.
    side.SetClient(800, 600, 300, 1700);
    // With the scroll offsets taken off, the press lands at 246, 211, inside the 800 by 600 client
    // area.
    const MouseEffects fx = down(side, pixelAcross(120.5) - 300, pixelUp(30.25) - 1700);
    ASSERT_EQ(doc.nNumPoints, 1);
    const OBJECTPOINT& p = P(0);
    EXPECT_STREQ(p.name, "Point1");
    EXPECT_STREQ(p.abbrev, "P1");
    EXPECT_DOUBLE_EQ(p.xReal, 120.5);
    EXPECT_DOUBLE_EQ(p.yReal, 100);
    EXPECT_DOUBLE_EQ(p.zReal, 30.25);
    EXPECT_TRUE(doc.bFileDirty);
    EXPECT_EQ(fx.redraw, Redraw::Update);
    EXPECT_EQ(doc.gMode, modeSelect);
    EXPECT_TRUE(fx.release);
    EXPECT_EQ(fx.cursor, curArrow);
}

TEST_F(Mouse, ShiftKeepsAPlacementToolButTheBorderStripEndsIt)
{
    struct Case {
        int h, v;
        bool shift;
        int added;
        int modeAfter;
    };
    // The left margin is 64 px and the top margin 32 px. So h = 30 and v = 10 fall in the border
    // strip, where no placement happens even with Shift held.
    const Case cases[] = {
        {pixelAcross(50), pixelUp(50), true, 1, modePlaceTheo},
        {pixelAcross(50), pixelUp(50), false, 1, modeSelect},
        {30, pixelUp(50), true, 0, modeSelect},    // left margin
        {30, pixelUp(50), false, 0, modeSelect},
        {pixelAcross(50), 10, true, 0, modeSelect},   // top margin
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh document, so theodolite counts from earlier cases do not
        // carry over.
        ASSERT_TRUE(doc.CreateMemory());
        doc.gMode = modePlaceTheo;
        const MouseEffects fx = down(plan, c.h, c.v, c.shift);
        EXPECT_EQ(doc.nNumTheos, c.added) << c.h << "," << c.v << " shift " << c.shift;
        EXPECT_EQ(doc.gMode, c.modeAfter) << c.h << "," << c.v << " shift " << c.shift;
        EXPECT_EQ(fx.release, c.modeAfter == modeSelect);
        EXPECT_EQ(fx.toolEnded, c.modeAfter == modeSelect);
    }
}

TEST_F(Mouse, PlacedTheodolitesAndScaleBarsAreNamedAndPlacedAtTheDefaults)
{
    doc.gMode = modePlaceTheo;
    // Shift keeps the tool for the second click. The click without Shift then ends it, which is
    // why the mode is set again before the scale bar is placed.
    click(10, 20, true);
    click(30, 40);
    ASSERT_EQ(doc.nNumTheos, 2);
    EXPECT_STREQ(T(0).name, "Theo1_0");
    EXPECT_STREQ(T(0).abbrev, "T10");
    EXPECT_STREQ(T(1).name, "Theo1_1");
    EXPECT_EQ(T(1).pos, 1);
    EXPECT_EQ(T(1).theo, 1);
    EXPECT_DOUBLE_EQ(T(1).xReal, 30);
    EXPECT_DOUBLE_EQ(T(1).yReal, 40);
    EXPECT_DOUBLE_EQ(T(1).zReal, doc.zDef);

    doc.gMode = modePlaceSBar;
    doc.defLength = 2.5;
    click(60, 70);
    ASSERT_EQ(doc.nNumSBars, 1);
    const SCALEBAR& s = doc.sbarList[0];
    EXPECT_STREQ(s.name, "SBar1");
    EXPECT_EQ(s.length, 2.5);
    EXPECT_EQ(s.SDLength, doc.SDSBarLength);
    EXPECT_EQ(s.azimuth, 0);
    EXPECT_EQ(s.vertAngle, 100);
}

TEST_F(Mouse, WithoutAFreeStationPairNothingIsPlacedAndTheToolEnds)
{
    doc.gMode = modePlaceTheo;
    // A globalPos of 10 leaves no free station pair. The failed placement must neither add a
    // theodolite nor mark the file dirty.
    doc.globalPos = 10;
    const MouseEffects fx = click(50, 50, true);
    EXPECT_EQ(doc.nNumTheos, 0);
    EXPECT_EQ(fx.status, kNoFreeTheoPair);
    EXPECT_EQ(doc.gMode, modeSelect);
    EXPECT_TRUE(fx.release);
    EXPECT_FALSE(doc.bFileDirty);
}

TEST_F(Mouse, DirectionToolMakesCollimationsAndSightingsFromTheMarkedTheodolites)
{
    const int a = theo(100, 100), b = theo(300, 100), c = theo(100, 300);
    const int p = point(250, 250);
    doc.gMode = modeDirections;

    click(100, 100);   // A
    EXPECT_TRUE(T(a).selected());
    EXPECT_TRUE(doc.SourcesMarked);
    // A collimation is stored on the marked source A, not on B, and clicking B does not mark it.
    const MouseEffects fx = click(300, 100);   // B
    ASSERT_EQ(T(a).thCount(), 1);
    EXPECT_EQ(T(a).thList[0].target, b);
    EXPECT_EQ(T(b).thCount(), 0);
    EXPECT_TRUE(doc.bCollimate);
    EXPECT_TRUE(fx.checkViewItems);
    EXPECT_FALSE(T(b).selected());

    click(250, 250);   // P
    ASSERT_EQ(T(a).ptCount(), 1);
    EXPECT_EQ(T(a).ptList[0].target, p);
    EXPECT_TRUE(doc.bDirect);

    // Shift adds C to the marks. On the following click on P, A's list stays at one entry while C
    // gains its own sighting of P.
    click(100, 300, true);   // Shift+C
    EXPECT_TRUE(T(c).selected());
    click(250, 250);   // P again
    EXPECT_EQ(T(a).ptCount(), 1);
    ASSERT_EQ(T(c).ptCount(), 1);
    EXPECT_EQ(T(c).ptList[0].target, p);
    EXPECT_EQ(doc.gMode, modeDirections);

    const MouseEffects end = click(450, 450);   // empty space ends the tool
    EXPECT_EQ(doc.gMode, modeSelect);
    EXPECT_TRUE(end.release);
    EXPECT_EQ(end.redraw, Redraw::Erase);
    EXPECT_FALSE(T(a).selected());
    EXPECT_FALSE(T(c).selected());
}

TEST_F(Mouse, DistanceToolMeasuresFromMarkedTheodolitesAndPoints)
{
    const int a = theo(100, 100);
    const int q = point(300, 100), p = point(250, 250);
    // Marks are set directly, with SourcesMarked, to skip the clicks that would make them.
    T(a).flags |= kObjSelected;
    P(q).flags |= kObjSelected;
    doc.SourcesMarked = true;
    doc.gMode = modeDistances;

    click(250, 250);
    // A marked theodolite gets the distance in its own list. The marked point q's distance goes to
    // the document's slot list, counted by nNumDists.
    ASSERT_EQ(T(a).dsCount(), 1);
    EXPECT_EQ(T(a).dsList[0].target, p);
    ASSERT_EQ(distances(), 1);
    EXPECT_EQ(doc.distList[0].source, q);
    EXPECT_EQ(doc.distList[0].target, p);
    EXPECT_TRUE(doc.bDistance);
}

TEST_F(Mouse, CtrlClickStartsANewSetOfSources)
{
    const int a = theo(100, 100);
    const int q = point(300, 100), p = point(250, 250);
    for (int mode : {modeDistances, modeHeights}) {
        T(a).flags |= kObjSelected;
        P(q).flags |= kObjSelected;
        doc.SourcesMarked = true;
        doc.gMode = mode;
        const MouseEffects fx = click(250, 250, false, true);
        EXPECT_FALSE(T(a).selected()) << mode;
        EXPECT_FALSE(P(q).selected()) << mode;
        EXPECT_TRUE(P(p).selected()) << mode;
        EXPECT_TRUE(doc.SourcesMarked);
        EXPECT_EQ(fx.redraw, Redraw::Erase);
        EXPECT_EQ(T(a).dsCount() + T(a).hdCount() + distances() + doc.nNumHeights, 0);
        // The point's mark is cleared so the next mode starts with only a and q marked.
        P(p).flags &= static_cast<std::uint8_t>(~kObjSelected);
    }
}

TEST_F(Mouse, DirectionAndDistanceToolMakesBothInOneClick)
{
    const int a = theo(100, 100);
    const int p = point(250, 250);
    doc.gMode = modeDirDist;
    click(100, 100);
    click(250, 250);
    ASSERT_EQ(T(a).ptCount(), 1);
    ASSERT_EQ(T(a).dsCount(), 1);
    EXPECT_EQ(T(a).ptList[0].target, p);
    EXPECT_EQ(T(a).dsList[0].target, p);
    EXPECT_TRUE(doc.bDirect);
    EXPECT_TRUE(doc.bDistance);
}

TEST_F(Mouse, ScaleBarsEndTheDistanceToolButAreSightedByTheDirectionTool)
{
    const int a = theo(100, 100);
    doc.NewSBar("S", "", 200, 200, 0, 1, 0, 0, 100);
    T(a).flags |= kObjSelected;
    doc.SourcesMarked = true;
    doc.gMode = modeDistances;
    // A scale bar as a distance target ends the tool and drops the marks. That is why a is marked
    // again before the direction tool is tried.
    click(200, 200);
    EXPECT_EQ(doc.gMode, modeSelect);
    EXPECT_FALSE(T(a).selected());

    T(a).flags |= kObjSelected;
    doc.gMode = modeDirections;
    click(200, 200);
    EXPECT_EQ(T(a).sbCount(), 1);
    EXPECT_EQ(doc.gMode, modeDirections);
}

TEST_F(Mouse, AToolClickNoViewTakesEndsTheToolAndItsMarks)
{
    const int a = theo(100, 100);
    const int q = point(300, 100);
    struct Case {
        int mode;
        bool ends, pointMarkKept;
        Redraw redraw;
    };
    // The theodolite's mark survives only in modes ordered before modeDirections. The point's mark
    // survives unless the mode is one of the distance tools. In modeSelect nothing ends, so no
    // release or cursor is reported.
    const Case cases[] = {
        {modeSelect, false, true, Redraw::None},
        {modePlacePoint, true, true, Redraw::None},
        {modePlaceSBar, true, true, Redraw::None},
        {modeDirections, true, true, Redraw::Erase},   // it marks theodolites only
        {modeDistances, true, false, Redraw::Erase},
        {modeDirDist, true, false, Redraw::Erase},
    };
    for (const Case& c : cases) {
        T(a).flags |= kObjSelected;
        P(q).flags |= kObjSelected;
        doc.gMode = c.mode;
        const MouseEffects fx = ToolClickElsewhere(doc);
        EXPECT_EQ(doc.gMode, modeSelect) << c.mode;
        EXPECT_EQ(fx.release, c.ends) << c.mode;
        EXPECT_EQ(fx.cursor.has_value(), c.ends) << c.mode;
        EXPECT_EQ(T(a).selected(), c.mode < modeDirections) << c.mode;
        EXPECT_EQ(P(q).selected(), c.pointMarkKept) << c.mode;
        EXPECT_EQ(fx.redraw, c.redraw) << c.mode;
    }
}

TEST_F(Mouse, PressOnAnObjectStartsADragInsideTheVisibleDrawingArea)
{
    const int p = point(100, 100);
    // The client area is cut to 800 by 600, so the drag limits come from both the margins and the
    // visible size.
    plan.SetClient(800, 600, 0, 0);
    const MouseEffects fx = down(plan, P(p).hcoord[0], P(p).vcoord[0]);
    EXPECT_EQ(doc.selectType, selPoint);
    EXPECT_TRUE(P(p).selected());
    EXPECT_TRUE(fx.capture);
    EXPECT_EQ(fx.cursor, curMovePt);
    EXPECT_EQ(fx.cutEnabled, true);
    // The left and top margins, cut by the client area.
    EXPECT_EQ(fx.confine, (Rect{64, 32, 800, 600}));

    // A move far past the bottom right is held to pixel 799, 599, which gives 183.75 across and
    // 358.25 up.
    plan.EvMouseMove({5000, 5000}, views());
    EXPECT_DOUBLE_EQ(P(p).xReal, across(799));
    EXPECT_DOUBLE_EQ(P(p).yReal, up(599));
    // A move past the top left is held to the margins, pixel 64, 32, which is exactly 0 across and
    // 500 up.
    plan.EvMouseMove({-50, -50}, views());
    EXPECT_DOUBLE_EQ(P(p).xReal, 0);   // the drawing's left edge is xMin
    EXPECT_DOUBLE_EQ(P(p).yReal, 500);
    EXPECT_TRUE(doc.bFileDirty);
}

TEST_F(Mouse, AMovedObjectGreysTheEllipsesOrRecalculates)
{
    const int p = point(250, 250);
    for (bool recalc : {false, true}) {
        doc.bRecalc = recalc;
        doc.bValEllip = true;
        // Pixels are read again on each pass, so the second pass drags from where the first one
        // left the point.
        const int h = P(p).hcoord[0], v = P(p).vcoord[0];
        down(plan, h, v);
        // 8 px right and 4 px down move the point by +2 across and -1 up.
        const MouseEffects move = plan.EvMouseMove({h + 8, v + 4}, views());
        EXPECT_EQ(move.statusSelect, true);
        const MouseEffects fx = plan.EvLButtonUp({h + 8, v + 4}, views());
        EXPECT_DOUBLE_EQ(P(p).xReal, across(h + 8));
        EXPECT_DOUBLE_EQ(P(p).yReal, up(v + 4));
        EXPECT_EQ(P(p).hcoord[0], h + 8);
        EXPECT_TRUE(fx.release);
        EXPECT_TRUE(fx.unconfine);
        EXPECT_EQ(fx.cursor, curArrow);
        EXPECT_EQ(plan.gDragFlag, 0);
        // With recalculation on, the ellipses stay valid and a calculation is asked for instead of
        // a redraw. Otherwise they are greyed and the views are erased.
        EXPECT_EQ(fx.calculate, recalc);
        EXPECT_EQ(fx.ellipsesGreyed, !recalc);
        EXPECT_EQ(doc.bValEllip, recalc);
        EXPECT_EQ(fx.redraw, recalc ? Redraw::None : Redraw::Erase);
    }
}

TEST_F(Mouse, AReleaseAtTheSamePixelIsNoMove)
{
    const int p = point(250, 250);
    doc.bValEllip = true;
    const int h = P(p).hcoord[0], v = P(p).vcoord[0];
    down(plan, h, v);
    // Leaving the pixel and coming back to it still counts as no move once the button is released
    // there.
    plan.EvMouseMove({h + 1, v}, views());
    plan.EvMouseMove({h, v}, views());
    const MouseEffects fx = plan.EvLButtonUp({h, v}, views());
    EXPECT_FALSE(fx.calculate);
    EXPECT_FALSE(fx.ellipsesGreyed);
    EXPECT_EQ(fx.redraw, Redraw::None);
    EXPECT_TRUE(doc.bValEllip);
}

TEST_F(Mouse, PointerBoxShowsTheNetworkCoordinatesCutTowardZero)
{
    // 12.75 shows as 12 and -3.5 as -3. In the side view, pixel 2 gives -15.5 across and pixel 33
    // gives 499.75 up.
    EXPECT_EQ(plan.EvMouseMove({pixelAcross(12.75), pixelUp(-3.5)}, views()).pointer, "12, -3");
    EXPECT_EQ(side.EvMouseMove({2, pixelUp(499.75)}, views()).pointer, "-15, 499");
}

TEST_F(Mouse, DoubleClickOpensTheDialogOfTheSelection)
{
    const int p = point(250, 250);
    const int a = theo(100, 100);
    // A press on empty space selects nothing, so the double click opens no dialog and sets no
    // status.
    down(plan, pixelAcross(450), pixelUp(450));
    MouseEffects fx = plan.EvLButtonDblClk({}, views());
    EXPECT_EQ(fx.dialog, 0);
    EXPECT_EQ(fx.status, "");

    down(plan, P(p).hcoord[0], P(p).vcoord[0]);
    plan.EvLButtonUp({P(p).hcoord[0], P(p).vcoord[0]}, views());
    EXPECT_EQ(plan.EvLButtonDblClk({}, views()).dialog, dlgPointInfo);
    P(p).xReal = 260;   // what the dialog stored
    doc.bFileDirty = false;
    // Accepting the dialog recomputes the pixel from the stored value (pixelAcross(260) = 1104),
    // drops the selection and marks the file dirty.
    fx = plan.DialogClosed(true, views());
    EXPECT_EQ(P(p).hcoord[0], pixelAcross(260));
    EXPECT_FALSE(P(p).selected());
    EXPECT_TRUE(doc.bFileDirty);
    EXPECT_EQ(fx.redraw, Redraw::Erase);

    // Only a press is needed here; the selection made by the press is enough for the dialog.
    down(plan, T(a).hcoord[0], T(a).vcoord[0]);
    EXPECT_EQ(plan.EvLButtonDblClk({}, views()).dialog, dlgTheoInfo);
    doc.bFileDirty = false;
    fx = plan.DialogClosed(false, views());
    EXPECT_FALSE(doc.bFileDirty);
    EXPECT_EQ(fx.redraw, Redraw::None);

    doc.gMode = modeDistances;
    // While a measuring tool is active, a double click opens nothing, even with a theodolite still
    // selected.
    EXPECT_EQ(plan.EvLButtonDblClk({}, views()).dialog, 0);
}

TEST_F(Mouse, ClickingALineSelectsItAndItsDialogIsTheObservationList)
{
    const int a = theo(100, 100);
    const int p = point(300, 100);
    T(a).flags |= kObjSelected;
    // a is marked only while the sighting is made, so the later click selects the line rather than
    // an already marked theodolite.
    doc.NewPtDirect(nullptr, 0, p);
    T(a).flags &= static_cast<std::uint8_t>(~kObjSelected);
    doc.bDirect = true;
    // The press is one pixel below the midpoint of the line from 100,100 to 300,100, so it hits
    // the line and not either end object.
    down(plan, pixelAcross(200), pixelUp(100) + 1);
    EXPECT_EQ(doc.selectType, selPtDirect);
    EXPECT_EQ(doc.station, a);
    EXPECT_EQ(doc.target, p);
    EXPECT_EQ(plan.EvLButtonDblClk({}, views()).dialog, dlgPtSightings);
    EXPECT_NE(dc[0].ops.size(), 0u);   // the highlight was drawn
}

} // namespace
