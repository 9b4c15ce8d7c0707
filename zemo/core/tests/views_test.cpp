// What a graphic view paints and in which order, how far it scrolls, and
// the text view's ranges and lines.
#include "zemo/views.h"
#include "zemo/testing/recordingcanvas.h"
#include "zemo/testing/samplenet.h"
#include "viewtesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

using namespace zemo;
using zemo::testing::RecordingCanvas;
using zemo::testing::line;
using zemo::testing::loadListing;
using zemo::testing::only;
using zemo::testing::Ops;
using zemo::testing::strokes;

namespace {

// 1024 × 768 pixels on 320 × 240 mm: 3.2 pixels a unit at 10 units a
// centimetre, borders of 51 and 25 pixels, every view 1703 × 1651 pixels.
const ScreenMetrics kScreen{1024, 768, 320, 240};

class SampleView : public ::testing::Test {
protected:
    void SetUp() override
    {
        net = zemo::testing::buildSampleWithEveryLine(doc);
        doc.SetScaleFactors(kScreen);
        doc.SetWindowParms();
        doc.ProcessSimData();
    }
    THEODOLITE& T(int i) { return doc.theoList[static_cast<size_t>(i)]; }
    OBJECTPOINT& P(int i) { return doc.pointList[static_cast<size_t>(i)]; }

    zemoMDIClient doc;
    zemo::testing::SampleNet net{};
};

// Plan view pixels of whole coordinates: h = 51 + 3.2·x truncated,
// v = 1625 - 3.2·y truncated toward zero (y ≥ 0).
int hPix(int x) { return 51 + 32 * x / 10; }
int vPix(int y) { return 1625 - (32 * y + 9) / 10; }

TEST_F(SampleView, PlanViewPaintsEveryLayerInOrderWithColoursAndShifts)
{
    doc.bCollimate = doc.bDirect = doc.bDistance = doc.bHeight = true;
    // The sample in plan view pixels.
    const int t0h = hPix(0), t0v = vPix(0), t1h = hPix(10), t1v = vPix(0);
    const int p1h = hPix(2), p1v = vPix(8), p2h = hPix(8), p2v = vPix(8);
    const int p3h = hPix(5), p3v = vPix(12), p4h = hPix(5), p4v = vPix(5);
    const int sh = hPix(5), sv = vPix(10);
    ASSERT_EQ(std::make_pair(p1h, p1v), std::make_pair(57, 1599));   // 57.4, 1599.4
    ASSERT_EQ(P(net.point1).hcoord[0], p1h);

    const std::string green = "0,255,0 solid ", blue = "0,0,255 solid ",
                      red = "255,0,0 solid ", yellow = "255,255,0 solid ";
    const Ops expected = {
        "0,0,0 dashdotdot rect (51,25) (1652,1626)",
        green + line(t0h, t0v, t1h, t1v),
        // Sightings, minus shift: (-1, -1) up and to the right, (-1, +1)
        // up and to the left.
        blue + line(t0h - 1, t0v - 1, p1h - 1, p1v - 1),
        blue + line(t0h - 1, t0v - 1, p2h - 1, p2v - 1),
        blue + line(t0h - 1, t0v - 1, p3h - 1, p3v - 1),
        blue + line(t0h - 1, t0v - 1, p4h - 1, p4v - 1),
        blue + line(t1h - 1, t1v + 1, p1h - 1, p1v + 1),
        blue + line(t1h - 1, t1v + 1, p2h - 1, p2v + 1),
        blue + line(t1h - 1, t1v + 1, p3h - 1, p3v + 1),
        blue + line(t1h - 1, t1v + 1, p4h - 1, p4v + 1),
        blue + line(t0h - 1, t0v - 1, sh - 1, sv - 1),
        blue + line(t1h - 1, t1v + 1, sh - 1, sv + 1),
        // Distances, plus shift; the level one from Point1 takes (+1, -1).
        red + line(t0h + 1, t0v + 1, p2h + 1, p2v + 1),
        red + line(p1h + 1, p1v - 1, p2h + 1, p2v - 1),
        // Height differences: on the centre line from a theodolite, minus
        // shift between points.
        yellow + line(t0h, t0v, p2h, p2v),
        yellow + line(p1h - 1, p1v + 1, p2h - 1, p2v + 1),
        "picture (" + std::to_string(t0h - 7) + "," + std::to_string(t0v - 6) + ") 302/309",
        "picture (" + std::to_string(t1h - 7) + "," + std::to_string(t1v - 6) + ") 302/309",
        "picture (" + std::to_string(p1h - 5) + "," + std::to_string(p1v - 4) + ") 304/307",
        "picture (" + std::to_string(p2h - 5) + "," + std::to_string(p2v - 4) + ") 304/307",
        "picture (" + std::to_string(p3h - 5) + "," + std::to_string(p3v - 4) + ") 304/307",
        "picture (" + std::to_string(p4h - 5) + "," + std::to_string(p4v - 4) + ") 300/307",
        "picture (" + std::to_string(sh - 10) + "," + std::to_string(sv - 4) + ") 301/308",
        "text " + RecordingCanvas::xy(t0h + 7, t0v - 7) + " Theo1_0",
        "text " + RecordingCanvas::xy(t1h + 7, t1v - 7) + " Theo1_1(2)",
        "text " + RecordingCanvas::xy(p1h + 7, p1v - 7) + " Point1",
        "text " + RecordingCanvas::xy(p2h + 7, p2v - 7) + " Point2",
        "text " + RecordingCanvas::xy(p3h + 7, p3v - 7) + " Point3",
        "text " + RecordingCanvas::xy(p4h + 7, p4v - 7) + " Point4",
        "text " + RecordingCanvas::xy(sh + 12, sv - 7) + " SBar1",
    };
    RecordingCanvas dc;
    PaintView(dc, doc, kPlanView);
    EXPECT_EQ(strokes(dc.ops), expected);
    EXPECT_EQ(dc.pen(), (Pen{kBlack, PenStyle::Solid}));   // every pen given back
}

TEST_F(SampleView, SwitchesLeaveTheirLayersOut)
{
    doc.bBound = doc.bName = doc.bObject = false;
    RecordingCanvas dc;
    PaintView(dc, doc, kSideView);
    // Only the objects' small marks remain: two theodolites, four points, a bar.
    EXPECT_EQ(only(dc.ops, "dot ").size(), 7u);
    EXPECT_EQ(dc.ops.size(), 7u);

    doc.bAbbreviate = doc.bName = true;
    RecordingCanvas named;
    PaintView(named, doc, kEndView);
    const Ops texts = only(named.ops, "text ");
    ASSERT_EQ(texts.size(), 7u);
    EXPECT_NE(texts[1].find(" T11(2)"), std::string::npos);
    EXPECT_NE(texts[6].find(" S1"), std::string::npos);

    RecordingCanvas none;
    PaintView(none, doc, kTextView);
    EXPECT_TRUE(none.ops.empty());
}

TEST_F(SampleView, EllipsesOnlyWhenTheyBelongToThisGeometryAndAreShown)
{
    P(net.point4).A[0] = 0.002;
    P(net.point4).B[0] = 0.001;
    auto ellipseLines = [&](bool valid, bool shown) {
        doc.bValEllip = valid;
        doc.bEllipse = shown;
        doc.bBound = false;
        RecordingCanvas dc;
        PaintView(dc, doc, kPlanView);
        return only(dc.ops, "line ").size();
    };
    EXPECT_EQ(ellipseLines(true, true), 27u);   // two axes and 25 sides
    EXPECT_EQ(ellipseLines(false, true), 0u);
    EXPECT_EQ(ellipseLines(true, false), 0u);
}

TEST(ViewEllipse, TheTwentyFourGonAndItsAxes)
{
    zemoMDIClient doc;
    OBJECTPOINT r;
    r.flags = kObjLive;
    r.hcoord[0] = 100;
    r.vcoord[0] = 200;
    doc.hEllScale = doc.vEllScale = 10;

    RecordingCanvas none;
    DrawEllipse(none, doc, 0, r);
    EXPECT_TRUE(none.ops.empty());   // A = B = 0

    // A = 4 and B = 2 units at 10 pixels a unit, turned clockwise by 50
    // gons (45°) from the first axis: the A axis runs from the centre
    // ± 28.28 down to the right on the screen, the B axis ± 14.14 up to the
    // right; trunc goes toward zero.
    r.A[0] = 4;
    r.B[0] = 2;
    r.phi[0] = 50;
    RecordingCanvas dc;
    DrawEllipse(dc, doc, 0, r);
    const Ops lines = only(dc.ops, "line ");
    ASSERT_EQ(lines.size(), 27u);
    EXPECT_EQ(lines[0], line(85, 214, 114, 185));
    EXPECT_EQ(lines[1], line(71, 171, 128, 228));
    EXPECT_EQ(lines[2], line(128, 228, 128, 228));   // the outline starts at the A axis' end
    EXPECT_EQ(lines[8].substr(lines[8].size() - 8), "(85,214)");     // k = 6: the B axis' end
    EXPECT_EQ(lines[14].substr(lines[14].size() - 8), "(71,171)");   // k = 12
    EXPECT_EQ(lines[20].substr(lines[20].size() - 9), "(114,185)");  // k = 18
    EXPECT_EQ(lines[26].substr(lines[26].size() - 9), "(128,228)");  // closed
    EXPECT_EQ(strokes(dc.ops)[0].substr(0, 12), "0,0,0 solid ");

    // B = 0: the ellipse folds onto its A axis.
    r.B[0] = 0;
    RecordingCanvas flat;
    DrawEllipse(flat, doc, 0, r);
    const Ops flatLines = only(flat.ops, "line ");
    ASSERT_EQ(flatLines.size(), 27u);
    EXPECT_EQ(flatLines[0], line(100, 200, 100, 200));
    for (size_t i = 2; i < flatLines.size(); ++i) {
        int h1, v1, h2, v2;
        ASSERT_EQ(std::sscanf(flatLines[i].c_str(), "line (%d,%d) (%d,%d)", &h1, &v1, &h2, &v2), 4);
        // On the line through the centre at 45°, but for a pixel of
        // truncation along each axis.
        EXPECT_LE(std::abs((h2 - 100) - (v2 - 200)), 2) << flatLines[i];
    }
}

TEST(ViewGrid, LinesStrictlyInsideTheLimitsWithLabelsOnBothSides)
{
    zemoMDIClient doc;
    doc.SetScaleFactors(kScreen);
    doc.SetWindowParms();
    doc.bHGrid = doc.bVGrid = true;
    doc.hInterval = doc.vInterval = 150;   // does not divide 500
    RecordingCanvas dc;
    DrawGrid(dc, doc, kPlanView);
    // Values 350, 200, 50 down from the top (y = 25 + 3.2·(500 - value)) and
    // 150, 300, 450 from the left (x = 51 + 3.2·value).
    const Ops expected = {
        "0,0,0 dot line (51,505) (1652,505)",    "text (0,505) 350.0",  "text (1703,505) 350.0",
        "0,0,0 dot line (51,985) (1652,985)",    "text (0,985) 200.0",  "text (1703,985) 200.0",
        "0,0,0 dot line (51,1465) (1652,1465)",  "text (0,1465) 50.0",  "text (1703,1465) 50.0",
        "0,0,0 dot line (531,25) (531,1626)",    "text (531,0) 150.0",  "text (531,1651) 150.0",
        "0,0,0 dot line (1011,25) (1011,1626)",  "text (1011,0) 300.0", "text (1011,1651) 300.0",
        "0,0,0 dot line (1491,25) (1491,1626)",  "text (1491,0) 450.0", "text (1491,1651) 450.0",
    };
    EXPECT_EQ(strokes(dc.ops), expected);
    EXPECT_EQ(dc.pen(), (Pen{kBlack, PenStyle::Solid}));
}

TEST(ViewGrid, AnIntervalThatIsNotAPositiveNumberOrFinerThanAPixelDrawsNoLines)
{
    zemoMDIClient doc;
    doc.SetScaleFactors(kScreen);
    doc.SetWindowParms();
    doc.bHGrid = doc.bVGrid = true;
    for (double interval : {0.0, -50.0, std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity(), 1e-9, 0.3}) {
        doc.hInterval = doc.vInterval = interval;
        RecordingCanvas dc;
        DrawGrid(dc, doc, kPlanView);
        EXPECT_TRUE(only(dc.ops, "line ").empty()) << interval;
        EXPECT_TRUE(only(dc.ops, "text ").empty()) << interval;
    }
    // One axis unusable, the other still drawn.
    doc.hInterval = 0;
    doc.vInterval = 250;
    RecordingCanvas dc;
    DrawGrid(dc, doc, kPlanView);
    EXPECT_EQ(only(dc.ops, "line "), Ops{line(51, 825, 1652, 825)});
}

TEST(ViewScroll, RangesForEveryPlaceOfTheBars)
{
    zemoMDIClient doc;
    doc.SetScaleFactors(kScreen);
    doc.SetWindowParms();   // 1703 × 1651
    struct Case {
        const char* what;
        int width, height;
        bool hEmpty, vEmpty;
        ScrollRanges expected;
    };
    const Case cases[] = {
        // 1700 × 1640 beside shown bars of 17: the full 1717 × 1657 holds it.
        {"fits once both bars go", 1700, 1640, false, false, {0, 0}},
        {"fits, bars hidden", 1717, 1657, true, true, {0, 0}},
        {"vertical bar only", 2000, 1000, true, true, {0, 1651 - 1000}},
        {"horizontal bar only", 1000, 2000, true, true, {1703 - 1000, 0}},
        {"both bars", 800, 600, false, false, {1703 - 800, 1651 - 600}},
        {"both bars from none", 817, 617, true, true, {1703 - 800, 1651 - 600}},
        // Short by less than a bar across, exactly a bar's height down: no
        // rule applies and the negative range shows no bar.
        {"negative range", 1708, 1634, false, false, {0, 17}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalcScrollBars(doc, kPlanView, c.width, c.height, 17, 17, c.hEmpty, c.vEmpty),
                  c.expected)
            << c.what;
    EXPECT_EQ(CalcScrollBars(doc, kTextView, 10, 10, 17, 17, true, true), ScrollRanges{});
}

TEST(ViewScroll, LinesOfTwentyPixelsAndPagesOfSevenTenths)
{
    struct Case {
        ScrollCode code;
        int thumb, expected;
    };
    const Case cases[] = {
        {ScrollCode::LineUp, 0, -80},     {ScrollCode::LineDown, 0, -120},
        {ScrollCode::PageUp, 0, 250},     {ScrollCode::PageDown, 0, -450},
        {ScrollCode::ThumbPosition, 300, -300}, {ScrollCode::Other, 300, -100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScrollOrigin(-100, c.code, 500, c.thumb), c.expected);
    EXPECT_EQ(ScrollOrigin(0, ScrollCode::PageDown, 333, 0), -233);   // 2331 / 10
}

TEST(ViewTitles, ByViewNumber)
{
    EXPECT_STREQ(ViewTitle(kPlanView), "Plan View");
    EXPECT_STREQ(ViewTitle(kSideView), "Side View");
    EXPECT_STREQ(ViewTitle(kEndView), "End View");
    EXPECT_STREQ(ViewTitle(kTextView), "Text View");
}

// --- Text view

class TextView : public ::testing::Test {
protected:
    void SetUp() override { doc.lineHeight = 12; }
    // A window `rows` lines high and 1000 pixels wide, its vertical bar shown.
    TextScroll fit(int rows, int thumbPos, int lineLength = 640)
    {
        return CalcTextScrollBars(doc, lineLength, 1000, rows * 12, 17, 17, thumbPos, false);
    }
    zemoMDIClient doc;
};

TEST_F(TextView, AHundredLinesInAWindowOfThirty)
{
    loadListing(doc, 100);
    const TextScroll s = fit(30, 0);
    EXPECT_EQ(s, (TextScroll{0, {0, 70}}));
    EXPECT_EQ(doc.winLines, 30);
    EXPECT_EQ(TextVScroll(doc, 0, ScrollCode::PageDown, 0, 70), 29);
    const auto last = VisibleLines(doc, 70);
    ASSERT_EQ(last.size(), 30u);
    EXPECT_EQ(last.front(), "line 70");
    EXPECT_EQ(last.back(), "line 99");   // the last line at the window's bottom
}

TEST_F(TextView, TenLinesNeedNoBarsAndAllShow)
{
    loadListing(doc, 10);
    EXPECT_EQ(fit(30, 0), (TextScroll{0, {0, 0}}));
    EXPECT_EQ(doc.winLines, 10);
    RecordingCanvas dc;
    PaintTextView(dc, doc, 0, 0);
    ASSERT_EQ(dc.ops.size(), 10u);
    EXPECT_EQ(dc.ops.front(), "text (2,0) line 0");
    EXPECT_EQ(dc.ops.back(), "text (2,108) line 9");
}

TEST_F(TextView, GrowingAtTheEndKeepsTheLastLineAtTheBottomShrinkingKeepsTheFirst)
{
    loadListing(doc, 100);
    const TextScroll grown = fit(40, 70);
    EXPECT_EQ(grown, (TextScroll{60, {0, 60}}));
    EXPECT_EQ(VisibleLines(doc, grown.thumbPos).back(), "line 99");
    const TextScroll shrunk = fit(20, 60);
    EXPECT_EQ(shrunk, (TextScroll{60, {0, 80}}));
    EXPECT_EQ(VisibleLines(doc, shrunk.thumbPos).front(), "line 60");
}

TEST_F(TextView, AWideListingGetsTheHorizontalBarOnly)
{
    loadListing(doc, 10);
    // No vertical bar at present: 1600 pixels of text in a 1000-pixel window.
    const TextScroll s = CalcTextScrollBars(doc, 1600, 1000, 360, 17, 17, 0, true);
    EXPECT_EQ(s, (TextScroll{0, {600, 0}}));
    EXPECT_EQ(doc.winLines, 10);
}

TEST_F(TextView, VerticalStepsAreClampedToTheRange)
{
    loadListing(doc, 100);
    fit(30, 0);
    struct Case {
        int from;
        ScrollCode code;
        int thumb, expected;
    };
    const Case cases[] = {
        {0, ScrollCode::LineUp, 0, 0},       {0, ScrollCode::LineDown, 0, 1},
        {60, ScrollCode::PageDown, 0, 70},   {70, ScrollCode::PageUp, 0, 41},
        {0, ScrollCode::ThumbPosition, 50, 50}, {0, ScrollCode::ThumbPosition, 99, 70},
        {5, ScrollCode::Other, 0, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextVScroll(doc, c.from, c.code, c.thumb, 70), c.expected);
}

TEST_F(TextView, PaintsTheMessageWithoutAListingAndShiftedLinesWithOne)
{
    RecordingCanvas empty;
    PaintTextView(empty, doc, 0, 0);
    EXPECT_EQ(empty.ops, Ops{"text (10,10) No valid output file available"});

    loadListing(doc, 100);
    fit(30, 0);
    RecordingCanvas dc;
    PaintTextView(dc, doc, 5, -40);
    ASSERT_EQ(dc.ops.size(), 30u);
    EXPECT_EQ(dc.ops[0], "text (-38,0) line 5");
    EXPECT_EQ(dc.ops[29], "text (-38,348) line 34");
}

TEST_F(TextView, LinesStopAtTheEndOfTheBuffer)
{
    // Three lines, the last without its NUL, where five are announced.
    const std::string raw = std::string("one") + '\0' + "two" + '\0' + "three";
    doc.fileBuffer.assign(raw.begin(), raw.end());
    doc.maxLines = 5;
    const auto lines = ListingLines(doc, 1, 10);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "two");
    EXPECT_EQ(lines[1], "three");
    EXPECT_TRUE(ListingLines(doc, 5, 10).empty());
    EXPECT_TRUE(ListingLines(doc, -1, 10).empty());
    doc.fileBuffer.clear();
    EXPECT_TRUE(ListingLines(doc, 0, 10).empty());
}

} // namespace
