// The listing and network printouts page by page, and the preview's pages.
#include "zemo/printout.h"
#include "zemo/coupling.h"
#include "zemo/testing/recordingcanvas.h"
#include "zemo/testing/samplenet.h"
#include "viewtesting.h"

#include "Feedback.h"
#include "kalmor/testsupport.h"
#include "project.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

using namespace zemo;
using zemo::testing::line;
using zemo::testing::loadListing;
using zemo::testing::Ops;
using zemo::testing::RecordingCanvas;
using zemo::testing::strokes;

namespace {

// --- The listing

TEST(ListingPrintout, PagesRoundUpAndAnEmptyListingHasNone)
{
    // A 600-pixel page with a 10-pixel line pitch holds 60 lines.
    const PrinterMetrics printer{4000, 600, 200, 30, 10};
    struct Case {
        int lines, pages;
    };
    for (const Case c : {Case{120, 2}, Case{121, 3}, Case{60, 1}, Case{1, 1}, Case{0, 0}}) {
        zemoMDIClient doc;
        loadListing(doc, c.lines);
        TTextOut out(doc);
        out.SetPrintParams(printer);
        EXPECT_EQ(out.TextHeight, 10);
        EXPECT_EQ(out.LinesPerPage, 60);
        EXPECT_EQ(out.TotalLines, c.lines);
        EXPECT_EQ(out.TotalPages, c.pages) << c.lines << " lines";
        EXPECT_TRUE(out.HasPage(c.pages) || c.pages == 0);
        EXPECT_FALSE(out.HasPage(c.pages + 1));
        EXPECT_FALSE(out.HasPage(0));
    }
}

TEST(ListingPrintout, EachPageTheNextLinesAtTwoPixelsFromTheLeft)
{
    zemoMDIClient doc;
    loadListing(doc, 130);
    TTextOut out(doc);
    out.SetPrintParams({4000, 600, 200, 30, 10});
    RecordingCanvas second;
    out.PrintPage(second, 2);
    ASSERT_EQ(second.ops.size(), 60u);
    EXPECT_EQ(second.ops.front(), "text (2,0) line 60");
    EXPECT_EQ(second.ops.back(), "text (2,590) line 119");
    RecordingCanvas last;
    out.PrintPage(last, 3);
    ASSERT_EQ(last.ops.size(), 10u);
    EXPECT_EQ(last.ops.back(), "text (2,90) line 129");
    RecordingCanvas none;
    out.PrintPage(none, 4);
    EXPECT_TRUE(none.ops.empty());
}

TEST(ListingPrintout, AFontTallerThanThePagePrintsALineAPage)
{
    zemoMDIClient doc;
    loadListing(doc, 3);
    TTextOut out(doc);
    out.SetPrintParams({4000, 600, 200, 30, 700});
    EXPECT_EQ(out.LinesPerPage, 1);
    EXPECT_EQ(out.TotalPages, 3);
}

// --- The network drawing

// 10 pixels a millimetre both ways: 100 pixels a centimetre, so at 10 units
// a centimetre 10 pixels a unit; borders of 16 and 8 mm are 160 and 80 pixels.
TEST(NetworkPrintout, ScalesBordersAndPositionsFromThePrintersPixelsAndMillimetres)
{
    zemoMDIClient doc;
    ASSERT_TRUE(doc.CreateMemory());
    const int a = doc.NewPoint("A", "A", 0, 0, 0, 0);
    const int b = doc.NewPoint("B", "B", 10, 0, 0, 0);
    TZEMOOut out(doc, kPlanView);
    out.SetPrintParams({2000, 2000, 200, 200, 12});
    EXPECT_DOUBLE_EQ(out.hPrObjScale[0], 10.0);
    EXPECT_DOUBLE_EQ(out.vPrObjScale[0], 10.0);
    EXPECT_EQ(out.hPrBordPix, 160);
    EXPECT_EQ(out.vPrBordPix, 80);
    EXPECT_EQ(out.nameOffset, 30);
    EXPECT_DOUBLE_EQ(out.hPrEllScale, 100 / 0.001);
    int xa, ya, xb, yb;
    out.CalcObjectPrPos(doc.pointList[static_cast<size_t>(a)], xa, ya);
    out.CalcObjectPrPos(doc.pointList[static_cast<size_t>(b)], xb, yb);
    EXPECT_EQ(xb - xa, 100);   // 10 m of x
    EXPECT_EQ(xa, 10 + 160);   // printable origin plus the border
    EXPECT_EQ(ya, 10 + 80 + 500 * 10);
    EXPECT_EQ(yb, ya);

    // 2051 pixels on 200 mm: whole pixels a millimetre (10) times the
    // border, not 16 × 2051 / 200 = 164.08.
    out.SetPrintParams({2051, 2000, 200, 200, 12});
    EXPECT_EQ(out.hPrBordPix, 160);
    EXPECT_EQ(out.nameOffset, 30);   // 6153 / 200
}

TEST(NetworkPrintout, EachViewTakesItsOwnAxesAndScales)
{
    zemoMDIClient doc;
    doc.objScale1 = 10;
    doc.objScale2 = 20;
    doc.objScale3 = 40;
    const PrinterMetrics printer{2000, 1000, 200, 100, 12};   // 100 pixels a cm
    struct Case {
        int view;
        double h, v;
    };
    for (const Case c : {Case{kPlanView, 10, 5}, Case{kSideView, 10, 2.5}, Case{kEndView, 5, 2.5}}) {
        TZEMOOut out(doc, c.view);
        out.SetPrintParams(printer);
        EXPECT_DOUBLE_EQ(out.hPrObjScale[c.view], c.h) << c.view;
        EXPECT_DOUBLE_EQ(out.vPrObjScale[c.view], c.v) << c.view;
        // 500 units of each axis, the borders twice and one pixel.
        EXPECT_EQ(out.hPrExtent[c.view], static_cast<int>(500 * c.h) + 2 * 160 + 1);
        EXPECT_EQ(out.vPrExtent[c.view], static_cast<int>(500 * c.v) + 2 * 80 + 1);
    }
}

// A 1010-pixel square printer on 101 mm leaves 1000 printable pixels a
// sheet; limits 0..118 by 0..234 at 10 pixels a unit make a drawing of
// 1180 + 321 = 1501 by 2340 + 161 = 2501 pixels: 1.5 sheets by 2.5.
class Sheets : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(doc.CreateMemory());
        doc.xMax = 118;
        doc.yMax = 234;
        out.SetPrintParams({1010, 1010, 101, 101, 12});
    }
    Ops page(int p)
    {
        RecordingCanvas dc;
        out.PrintPage(dc, p);
        return strokes(dc.ops);
    }
    zemoMDIClient doc;
    TZEMOOut out{doc, kPlanView};
};

TEST_F(Sheets, SixPagesRunningDownEachColumn)
{
    EXPECT_EQ(out.hPrintable, 1000);
    EXPECT_EQ(out.hPrExtent[0], 1501);
    EXPECT_EQ(out.vPrExtent[0], 2501);
    EXPECT_EQ(out.hPgMax, 2);
    EXPECT_EQ(out.vPgMax, 3);
    EXPECT_EQ(out.TotalPages, 6);
    const std::pair<int, int> sheets[] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}};
    for (int p = 1; p <= 6; ++p) {
        int c = -1, r = -1;
        out.PageSheet(p, c, r);
        EXPECT_EQ(std::make_pair(c, r), sheets[p - 1]) << "page " << p;
    }
    int first, last, from, to;
    out.GetDialogInfo(first, last, from, to);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 6);
    EXPECT_TRUE(out.HasPage(6));
    EXPECT_FALSE(out.HasPage(7));
}

TEST_F(Sheets, FramesOfTheDrawingAndOfTheLimitsPerSheet)
{
    // Right edge R = 10 + 1501 - c·1000, bottom B = 10 + 2501 - r·1000; the
    // dashed frame lies 160 and 80 pixels inside.
    const std::string S = "0,0,0 solid ", D = "0,0,0 dashdotdot ";
    const Ops expected[6] = {
        {S + line(10, 10, 1511, 10), D + line(170, 90, 1511, 90),
         S + line(10, 10, 10, 2511), D + line(170, 90, 170, 2511)},
        {S + line(10, 10, 10, 1511), D + line(170, 10, 170, 1511)},
        {S + line(10, 10, 10, 511), D + line(170, 10, 170, 431),
         S + line(10, 511, 1511, 511), D + line(170, 431, 1511, 431)},
        {S + line(10, 10, 511, 10), D + line(10, 90, 351, 90),
         S + line(511, 10, 511, 2511), D + line(351, 90, 351, 2511)},
        {S + line(511, 10, 511, 1511), D + line(351, 10, 351, 1511)},
        {S + line(10, 511, 511, 511), D + line(10, 431, 351, 431),
         S + line(511, 10, 511, 511), D + line(351, 10, 351, 431)},
    };
    for (int p = 1; p <= 6; ++p)
        EXPECT_EQ(page(p), expected[p - 1]) << "page " << p;
    EXPECT_TRUE(page(7).empty());
}

TEST_F(Sheets, ThePageSetsTheSheetsBases)
{
    page(5);   // column 1, row 1
    // One sheet of 1000 pixels is 100 units on.
    EXPECT_DOUBLE_EQ(out.hPrBase[0], 0 - 16 + 100);
    EXPECT_DOUBLE_EQ(out.vPrBase[0], 234 + 8 - 100);
}

// A station a thousand kilometres out at 5 m a centimetre: a printer of
// 100 pixels a centimetre (20 a metre) with 2000 printable pixels a sheet
// tiles 1e6 m over 10001 columns ((1e6 x 20 + 2 x 160 + 1) / 2000 rounded
// up) and 500 m over 6 rows ((500 x 20 + 2 x 80 + 1) / 2000). The screen at
// 40 pixels a centimetre (8 a metre) has borders of 64 and 32 pixels.
zemoMDIClient& farStation(zemoMDIClient& doc)
{
    doc.xMin = 0, doc.xMax = 1e6, doc.yMin = 0, doc.yMax = 500;
    doc.objScale1 = doc.objScale2 = doc.objScale3 = 5;
    doc.SetScaleFactors({1000, 1000, 250, 250});
    doc.SetWindowParms();
    return doc;
}

TEST(NetworkPrintout, AFarStationsSheetsAndThoseOfThePartTheWindowShows)
{
    zemoMDIClient doc;
    TZEMOOut out(farStation(doc), kPlanView);
    out.SetPrintParams({2010, 2010, 201, 201, 12});
    ASSERT_EQ(out.hPgMax, 10001);
    ASSERT_EQ(out.vPgMax, 6);
    EXPECT_EQ(out.Sheets(), 60006);
    // Screen pixel p of the drawing is the printer's p x 20 / 8 from the
    // first sheet's origin (both borders are 8 m): sheet columns of 800
    // screen pixels, rows of 800.
    struct Case {
        const char* what;
        ShownPart part;
        std::vector<int> pages;
    };
    const Case cases[] = {
        {"the top left, one sheet exactly", {0, 0, 800, 600}, {1}},
        {"a pixel more reaches the next column", {0, 0, 801, 600}, {1, 7}},
        {"and a pixel more down the next row", {0, 0, 801, 801}, {1, 2, 7, 8}},
        // Scrolled to the far station (8000064 pixels across): columns
        // 7999664 / 800 and 8000464 / 800 rounded down, 9999 and 10000.
        {"the far station", {7999664, 0, 800, 600}, {9999 * 6 + 1, 10000 * 6 + 1}},
        {"beyond the drawing's corner: the last sheet", {9000000, 9000000, 100, 100}, {60006}},
        {"no window", {0, 0, 0, 600}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(out.PagesShown(c.part), c.pages) << c.what;
}

TEST(NetworkPrintout, APrintOfMoreSheetsThanAPersonPrintsAsksFirst)
{
    struct Case {
        long long sheets, shown;
        std::vector<std::string> says;   // empty: asks nothing
    };
    const Case cases[] = {
        {1, 1, {}},
        {kMostSheetsUnasked, 4, {}},
        {kMostSheetsUnasked + 1, 4, {"201 sheets of paper", "Yes prints all 201 sheets", "on 4 sheets", "Cancel"}},
        {75123456, 1, {"75123456 sheets of paper", "on 1 sheet.", "No prints only the part"}},
    };
    EXPECT_EQ(kMostSheetsUnasked, 200);
    for (const Case& c : cases) {
        const std::string q = LargePrintQuestion(c.sheets, c.shown);
        EXPECT_EQ(q.empty(), c.says.empty()) << c.sheets << ": " << q;
        for (const std::string& s : c.says)
            EXPECT_NE(q.find(s), std::string::npos) << c.sheets << " does not say " << s << ": " << q;
    }
}

TEST(NetworkPrintout, APrinterWithoutSizeOrRoomPrintsNothing)
{
    zemoMDIClient doc;
    TZEMOOut textView(doc, kTextView);
    textView.SetPrintParams({2000, 2000, 200, 200, 12});
    EXPECT_EQ(textView.TotalPages, 0);
    for (const PrinterMetrics& p : {PrinterMetrics{2000, 2000, 0, 200, 12},
                                    PrinterMetrics{10, 2000, 2, 200, 12},
                                    PrinterMetrics{0, 0, 0, 0, 0}}) {
        TZEMOOut out(doc, kPlanView);
        out.SetPrintParams(p);
        EXPECT_EQ(out.TotalPages, 0);
        RecordingCanvas dc;
        out.PrintPage(dc, 1);
        EXPECT_TRUE(dc.ops.empty());
    }
}

// The sample network on a 2000 × 2000-pixel printer of 200 × 200 mm:
// 10 pixels a unit, sheets of 1990 pixels, the plan drawing 5321 × 5161
// pixels on 3 × 3 sheets. The network lies near the origin, on page 3
// (column 0, row 2), where the vertical base is 508 - 2·199 = 110.
class SamplePrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        net = zemo::testing::buildSampleWithEveryLine(doc);
        doc.bDirect = doc.bCollimate = doc.bDistance = doc.bHeight = true;
        doc.bHGrid = doc.bVGrid = doc.bObject = doc.bName = doc.bEllipse = true;
        doc.bValEllip = true;
    }
    THEODOLITE& T(int i) { return doc.theoList[static_cast<size_t>(i)]; }
    OBJECTPOINT& P(int i) { return doc.pointList[static_cast<size_t>(i)]; }
    Ops page3()
    {
        TZEMOOut out(doc, kPlanView);
        out.SetPrintParams({2000, 2000, 200, 200, 12});
        EXPECT_EQ(out.TotalPages, 9);
        RecordingCanvas dc;
        out.PrintPage(dc, 3);
        EXPECT_EQ(dc.pen(), (Pen{kBlack, PenStyle::Solid}));
        return strokes(dc.ops);
    }
    // Plan positions on page 3: x = 10·(x + 16) + 10, y = 10·(110 - y) + 10.
    static int px(double x) { return static_cast<int>(10 * (x + 16)) + 10; }
    static int py(double y) { return static_cast<int>(10 * (110 - y)) + 10; }

    zemoMDIClient doc;
    zemo::testing::SampleNet net{};
};

TEST_F(SamplePrint, SightingsCollimationsAndAbbreviatedNamesWithoutShifts)
{
    doc.bAbbreviate = true;
    const Ops ops = page3();
    const std::string S = "0,0,0 solid ";
    // The frame (left and bottom edges, two of them dashed) comes first.
    const Ops drawn(ops.begin() + 4, ops.end());
    const Ops expected = {
        S + line(px(0), py(0), px(2), py(8)),   S + line(px(0), py(0), px(8), py(8)),
        S + line(px(0), py(0), px(5), py(12)),  S + line(px(0), py(0), px(5), py(5)),
        S + line(px(10), py(0), px(2), py(8)),  S + line(px(10), py(0), px(8), py(8)),
        S + line(px(10), py(0), px(5), py(12)), S + line(px(10), py(0), px(5), py(5)),
        S + line(px(0), py(0), px(5), py(10)),  S + line(px(10), py(0), px(5), py(10)),
        S + line(px(0), py(0), px(10), py(0)),   // the collimation
        "text " + RecordingCanvas::xy(px(0) + 30, py(0) - 30) + " T10",
        "text " + RecordingCanvas::xy(px(10) + 30, py(0) - 30) + " T11",   // no lump on paper
        "text " + RecordingCanvas::xy(px(2) + 30, py(8) - 30) + " P1",
        "text " + RecordingCanvas::xy(px(8) + 30, py(8) - 30) + " P2",
        "text " + RecordingCanvas::xy(px(5) + 30, py(12) - 30) + " P3",
        "text " + RecordingCanvas::xy(px(5) + 30, py(5) - 30) + " P4",
        "text " + RecordingCanvas::xy(px(5) + 30, py(10) - 30) + " S1",
    };
    EXPECT_EQ(drawn, expected);
    EXPECT_EQ(px(2), 190);
    EXPECT_EQ(py(8), 1030);
}

TEST_F(SamplePrint, NoSymbolsDistancesHeightsOrGrids)
{
    doc.bName = false;
    for (const std::string& op : page3()) {
        EXPECT_EQ(op.find("picture"), std::string::npos) << op;
        EXPECT_NE(op.rfind("dot ", 0), 0u) << op;             // no marks
        EXPECT_EQ(op.find(" dot line"), std::string::npos) << op;   // no dotted grid
        EXPECT_EQ(op.find("255,0,0"), std::string::npos) << op;
        EXPECT_EQ(op.find("255,255,0"), std::string::npos) << op;
        EXPECT_EQ(op.find("text"), std::string::npos) << op;   // no grid labels
    }
}

TEST_F(SamplePrint, TheEllipseAtThePrinterScalesAndNoneWithAZeroAxis)
{
    doc.bDirect = doc.bCollimate = doc.bName = false;
    // Point1 at (190, 1030); 0.0004 and 0.0002 units at 100 000 pixels a
    // unit are 40 and 20 pixels; turned clockwise by 50 gons (45°), so the
    // a axis runs down to the right on the page.
    P(net.point1).A[0] = 0.0004;
    P(net.point1).B[0] = 0.0002;
    P(net.point1).phi[0] = 50;
    P(net.point4).A[0] = 0.0004;   // B = 0: not printed (the screen folds it)
    const Ops ops = page3();
    const Ops drawn(ops.begin() + 4, ops.end());
    ASSERT_EQ(drawn.size(), 27u);
    EXPECT_EQ(drawn[0], "0,0,0 solid " + line(175, 1044, 204, 1015));   // b axis: ± 14.14
    EXPECT_EQ(drawn[1], "0,0,0 solid " + line(161, 1001, 218, 1058));   // a axis: ± 28.28
    EXPECT_EQ(drawn[26].substr(drawn[26].size() - 10), "(218,1058)");   // closed at its end
}

TEST_F(SamplePrint, TheCalculatedEllipsesEachAsATwentyFourGonOfTheirAxes)
{
    testsupport::ScratchDir dir("zemo-printout");
    testsupport::WorkingDir cwd(dir.path());
    RecordingFeedback rec;
    ScopedFeedbackHandler scope(&rec);
    Feedback fb;
    doc.SimulateObservations();
    project p(&fb, "net.sim");
    ASSERT_EQ(wsimtarn(doc, p), 0);
    TakeEllipses(doc, p);

    doc.bDirect = doc.bCollimate = doc.bName = false;
    const Ops ops = page3();
    std::vector<const COMMON*> shown;
    for (int i = 0; i < doc.nMaxTheos; ++i)
        if (doc.liveTheo(i) && T(i).A[0] != 0 && T(i).B[0] != 0)
            shown.push_back(&T(i));
    for (int i = 0; i < doc.nMaxPoints; ++i)
        if (doc.livePoint(i) && P(i).A[0] != 0 && P(i).B[0] != 0)
            shown.push_back(&P(i));
    ASSERT_GE(shown.size(), 3u);   // both theodolites and the free point
    ASSERT_EQ(ops.size(), 4 + 27 * shown.size());
    // 100 000 pixels a unit both ways: each axis runs through the object's
    // printer position, 2·A and 2·B units long, within the truncation.
    for (size_t k = 0; k < shown.size(); ++k) {
        const COMMON& r = *shown[k];
        const double x = px(r.xReal), y = py(r.yReal);
        for (int axis = 0; axis < 2; ++axis) {
            int h1, v1, h2, v2;
            const std::string& op = ops[4 + 27 * k + static_cast<size_t>(axis)];
            ASSERT_EQ(std::sscanf(op.c_str(), "0,0,0 solid line (%d,%d) (%d,%d)", &h1, &v1, &h2, &v2), 4) << op;
            const double semi = (axis == 0 ? r.B[0] : r.A[0]) * 1e5;
            EXPECT_NEAR(std::hypot(h2 - h1, v2 - v1), 2 * semi, 2.0) << op;
            EXPECT_NEAR((h1 + h2) / 2.0, x, 1.0) << op;
            EXPECT_NEAR((v1 + v2) / 2.0, y, 1.0) << op;
        }
    }
}

// --- Preview

TEST(PrintPreview, CaptionAndPagesStayInRange)
{
    EXPECT_EQ(PreviewCaption("Plan View", 2, 6), "Plan View - Print preview - Page 2 of 6");
    EXPECT_EQ(PreviewCaption(std::string(200, 'x'), 1, 1),
              std::string(127, 'x') + " - Print preview - Page 1 of 1");
    struct Case {
        int page;
        ScrollCode code;
        int thumb, expected;
    };
    const Case cases[] = {
        {6, ScrollCode::LineDown, 0, 6},  {6, ScrollCode::PageDown, 0, 6},
        {2, ScrollCode::LineDown, 0, 3},  {2, ScrollCode::PageUp, 0, 1},
        {1, ScrollCode::LineUp, 0, 1},    {1, ScrollCode::ThumbPosition, 4, 4},
        {1, ScrollCode::ThumbPosition, 9, 6}, {3, ScrollCode::ThumbPosition, 0, 1},
        {3, ScrollCode::Other, 5, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PreviewPage(c.page, c.code, c.thumb, 6), c.expected);
}

TEST(PrintPreview, ThePageKeepsItsProportionsInTheClient)
{
    // Portrait: the client's height, 2000 / 3000 = 66 % of it across.
    EXPECT_EQ(PreviewPageRect(800, 600, 2000, 3000), (PreviewRect{396, 600}));
    // Landscape: the client's width, 66 % of it down.
    EXPECT_EQ(PreviewPageRect(800, 600, 3000, 2000), (PreviewRect{800, 528}));
    EXPECT_EQ(PreviewPageRect(800, 600, 0, 0), PreviewRect{});
}

} // namespace
