// What the settings dialogs show, keep and store, without a window.
#include "zemo/dialoglogic.h"
#include "zemo/testing/samplenet.h"

#include "kalmor/locales.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zemo;

namespace {

// A field is read whole: a text that is no number, or another desktop's
// number, keeps the old value (the dialog's OK names the field), and never
// becomes the number it begins with.
TEST(FieldText, NumbersAreReadWholeAndOtherTextsKeepTheValue)
{
    // The value 7 in expected marks a text that must leave the old value untouched, since each
    // scan starts from 7.
    struct Case {
        const char* text;
        double expected;   // 7 when the old value stays
    };
    // A trailing letter ("12.5abc") rejects the whole text, while leading blanks and a sign are
    // accepted. A lone comma ("1,5") reads as the decimal separator, but a text mixing or
    // repeating separators keeps the old value.
    for (auto [text, expected] : {Case{"12.5abc", 7},
                                  {"  -3", -3},
                                  {"+4", 4},
                                  {"1e3", 1000},
                                  {".5", 0.5},
                                  {"abc", 7},
                                  {"", 7},
                                  {".", 7},
                                  {"- 5", 7},
                                  {"1,5", 1.5},
                                  {"1.500.25", 7},
                                  {"1,500.25", 7}}) {
        // Resetting v to 7 on every pass makes a rejected text show as 7 rather than as the
        // previous case's result.
        double v = 7;
        // The return value is ignored here; only whether v was written matters, and the result is
        // checked once at the end of the test.
        ScanDouble(text, v);
        EXPECT_EQ(v, expected) << text;
    }
    // "12.7" is rejected, not cut to 12, and surrounding blanks are allowed. "99999999999" does
    // not fit an int and keeps 7. The lowest int is written as -2147483647 - 1 because the literal
    // 2147483648 does not fit an int.
    for (auto [text, expected] : {std::pair{"12.7", 7},
                                  {" -4x", 7},
                                  {"x", 7},
                                  {"", 7},
                                  {" 12 ", 12},
                                  {"99999999999", 7},
                                  {"-2147483648", -2147483647 - 1}}) {
        int v = 7;
        ScanInt(text, v);
        EXPECT_EQ(v, expected) << text;
    }
    // Only the first 127 characters are read.
    double v = 7;
    // With 127 blanks first, the '5' lies past the characters read, so only blanks are seen: the
    // scan fails and v stays 7.
    EXPECT_FALSE(ScanDouble(std::string(127, ' ') + "5", v));
}

TEST(FieldText, FormatsAsTheFixedAndExponentFormsDo)
{
    // The width is a minimum: "100.000" is 7 characters, padded on the right with three blanks to
    // 10.
    EXPECT_EQ(FormatFixed(100, 10, 3), "100.000   ");
    EXPECT_EQ(FormatFixed(-0.25, 10, 2), "-0.25     ");
    // A result longer than the width is not cut: "123456.500" takes 10 characters although the
    // width is 8.
    EXPECT_EQ(FormatFixed(123456.5, 8, 3), "123456.500");
    EXPECT_EQ(FormatFixed(0.0005, 10, 6), "0.000500  ");
    // The exponent form keeps the given decimals in the mantissa and a signed two-digit exponent:
    // 0.1 becomes "1.00e-01", exactly 8 characters.
    EXPECT_EQ(FormatExp(0.1, 8, 2), "1.00e-01");
    EXPECT_EQ(FormatExp(12700, 10, 2), "1.27e+04  ");
}

// The constructor turns the document's CRLF line breaks into LF for the edit field. CanClose turns
// them back and cuts each text to what the document holds.
TEST(ProjectInfo, TextsAreCutAndCommentLinesStoredAsTheFieldHoldsThem)
{
    zemoMDIClient doc;
    doc.Project = "Bridge";
    doc.Comment = "line 1\r\nline 2";
    ProjectInfo p(doc);
    EXPECT_EQ(p.project, "Bridge");
    EXPECT_EQ(p.comment, "line 1\nline 2");

    // A 90-character project and an 80-character date are both stored as 79 characters. The
    // comment's "\n" goes back as "\r\n".
    p.project = std::string(90, 'p');
    p.task = "task";
    p.date = std::string(80, 'd');
    p.comment = "a\nb";
    p.CanClose(doc);
    EXPECT_EQ(doc.Project, std::string(79, 'p'));
    EXPECT_EQ(doc.Task, "task");
    EXPECT_EQ(doc.Date, std::string(79, 'd'));
    EXPECT_EQ(doc.Comment, "a\r\nb");

    // 498 characters, then a line break that does not fit whole.
    p.comment = std::string(498, 'c') + "\nrest";
    // The 498 characters plus a stored "\r\n" would need 500 characters, one more than the 499
    // kept. The break is dropped whole, together with the text after it, rather than stored half.
    p.CanClose(doc);
    EXPECT_EQ(doc.Comment, std::string(498, 'c'));
    // A comment with no breaks is simply cut to 499 characters.
    p.comment = std::string(600, 'c');
    p.CanClose(doc);
    EXPECT_EQ(doc.Comment.size(), 499u);
}

// A document holding the sample network.
class SampleDoc : public ::testing::Test {
protected:
    // Each test gets a fresh document holding the sample network; net keeps the slots the builder
    // returned, so tests index objects through it.
    SampleDoc() { net = zemo::testing::buildSampleNetwork(doc); }
    zemoMDIClient doc;
    zemo::testing::SampleNet net{};
};
using Parameters = SampleDoc;

TEST_F(Parameters, OpensWithTheDocumentsLimitsUnitsAndAxes)
{
    doc.xMin = -12.3456;
    ParameterInfo p(doc);
    EXPECT_EQ(p.tempUnits, kMetres);
    EXPECT_EQ(p.oldUnits, kMetres);
    EXPECT_EQ(p.tempAxisType, 1);
    // A limit is shown with three decimals in a field of 10, so -12.3456 displays as "-12.346   ",
    // while temp keeps the exact number.
    EXPECT_EQ(p.text[ParameterInfo::XMin], "-12.346   ");
    EXPECT_EQ(p.text[ParameterInfo::XMax], "500.000   ");
    EXPECT_EQ(p.temp[ParameterInfo::XMin], -12.3456);   // the exact value, not the shown one
    // Axis type 1, which the sample document carries, labels the three rows Z, X, Y.
    EXPECT_EQ(p.RowLabels(), (std::array<std::string, 3>{"Z", "X", "Y"}));
}

TEST_F(Parameters, MetresToMillimetresMultipliesLimitsCoordinatesSigmasScalesAndIntervals)
{
    ParameterInfo p(doc);
    // TUnits returns true when it converted. From metres to millimetres every limit is multiplied
    // by 1000, so XMax goes from 500 to 500000 in both text and temp.
    EXPECT_TRUE(p.TUnits(kMillimetres));
    EXPECT_EQ(p.text[ParameterInfo::XMax], "500000.000");
    EXPECT_EQ(p.text[ParameterInfo::ZDef], "100000.000");
    EXPECT_EQ(p.temp[ParameterInfo::YMax], 500000.0);
    EXPECT_FALSE(p.TUnits(kMillimetres));   // the same unit again converts nothing

    // The sighting's sigma is read before OK so it can be compared afterwards, proving that
    // observations are left alone.
    const double sightingSigma = doc.theoList[0].ptList[0].hSDAngle;
    // The unit change is applied to the document only at OK. Coordinates, lengths, global distance
    // and height sigmas, approximate location sigmas, object scales and grid intervals are
    // multiplied by 1000.
    p.CanClose(doc);
    EXPECT_EQ(doc.units, kMillimetres);
    EXPECT_EQ(doc.xMax, 500000.0);
    EXPECT_EQ(doc.theoList[static_cast<size_t>(net.theo0)].zReal, 1500.0);
    EXPECT_EQ(doc.pointList[static_cast<size_t>(net.point2)].xReal, 8000.0);
    EXPECT_EQ(doc.pointList[static_cast<size_t>(net.point3)].yReal, 12000.0);
    const SCALEBAR& bar = doc.sbarList[static_cast<size_t>(net.sbar1)];
    EXPECT_EQ(bar.xReal, 5000.0);
    EXPECT_EQ(bar.length, 1000.0);
    EXPECT_DOUBLE_EQ(bar.SDLength, 0.0001);   // a bar's own sigma keeps its number
    EXPECT_DOUBLE_EQ(doc.SDDistance, 1.0);
    EXPECT_DOUBLE_EQ(doc.SDHeight, 1.0);
    EXPECT_DOUBLE_EQ(doc.SDTheoLocApx, 100.0);
    EXPECT_DOUBLE_EQ(doc.SDPointLocApx, 100.0);
    EXPECT_DOUBLE_EQ(doc.SDSBarLength, 0.1);
    EXPECT_EQ(doc.defLength, 1000.0);
    EXPECT_EQ(doc.objScale1, 10000.0);
    EXPECT_EQ(doc.objScale3, 10000.0);
    EXPECT_DOUBLE_EQ(doc.ellScale, 1.0);
    EXPECT_EQ(doc.hInterval, 50000.0);
    EXPECT_EQ(doc.vInterval, 50000.0);
    // Not converted: the fixed and unknown sigmas, the rotations and angles, the observations.
    EXPECT_EQ(doc.SDTheoLocFix, 12700.0);
    EXPECT_EQ(doc.SDPointLocUnk, 1e-20);
    EXPECT_EQ(doc.SDTheoRotApx, 0.1);
    EXPECT_EQ(doc.hSDAngle, 0.0005);
    EXPECT_EQ(doc.theoList[0].ptList[0].hSDAngle, sightingSigma);
    EXPECT_EQ(doc.theoList[0].dsList[0].SDDistance, 0.001);
}

TEST_F(Parameters, UnitsChangedAndBackRoundTwice)
{
    doc.xMin = 0.0004;
    ParameterInfo p(doc);
    // Each conversion rounds to the three decimals shown: 0.0004 m becomes 0.4 mm, and back again
    // 0.0004 m rounds to 0.000. The first unit change therefore loses the value.
    p.TUnits(kMillimetres);
    EXPECT_EQ(p.text[ParameterInfo::XMin], "0.400     ");
    EXPECT_EQ(p.temp[ParameterInfo::XMin], 0.4);
    p.TUnits(kMetres);
    EXPECT_EQ(p.text[ParameterInfo::XMin], "0.000     ");
    EXPECT_EQ(p.temp[ParameterInfo::XMin], 0.0);

    // 500 m is 1640.4199... ft, kept as 1640.42 ft; back again 500.0000 m.
    p.TUnits(kFeet);
    EXPECT_EQ(p.text[ParameterInfo::XMax], "1640.420  ");
    EXPECT_EQ(p.temp[ParameterInfo::XMax], 1640.42);
    // 4 is not one of the named unit buttons, and TUnits treats it as inches.
    p.TUnits(4);   // any other button: inches
    EXPECT_EQ(p.tempUnits, kInches);
    EXPECT_EQ(p.temp[ParameterInfo::XMax], 19685.04);   // 1640.42 ft * 12
    p.TUnits(kMetres);
    // 19685.04 * 0.0254 = 500.000016, which rounds to 500.000.
    EXPECT_EQ(p.temp[ParameterInfo::XMax], 500.0);   // 19685.04 in * 0.0254 = 500.000016

    // Back in the document's unit: OK converts nothing else.
    p.CanClose(doc);
    EXPECT_EQ(doc.units, kMetres);
    EXPECT_EQ(doc.xMin, 0.0);
    EXPECT_EQ(doc.pointList[static_cast<size_t>(net.point2)].xReal, 8.0);
}

TEST_F(Parameters, ZxyRelabelsTheRowsWithoutMovingValues)
{
    doc.axisType = 0;
    doc.xMin = 1, doc.yMin = 2, doc.zMin = 3;
    ParameterInfo p(doc);
    EXPECT_EQ(p.RowLabels(), (std::array<std::string, 3>{"X", "Y", "Z"}));
    // TCoordinates only changes the labels. temp stays indexed by X, Y, Z, so the stored xMin,
    // yMin and zMin keep their numbers.
    p.TCoordinates(1);
    EXPECT_EQ(p.RowLabels(), (std::array<std::string, 3>{"Z", "X", "Y"}));
    EXPECT_EQ(p.temp[ParameterInfo::XMin], 1.0);
    p.CanClose(doc);
    EXPECT_EQ(doc.axisType, 1);
    EXPECT_EQ(doc.xMin, 1.0);
    EXPECT_EQ(doc.yMin, 2.0);
    EXPECT_EQ(doc.zMin, 3.0);
}

TEST_F(Parameters, ALimitThatIsNoNumberKeepsItsLastValue)
{
    ParameterInfo p(doc);
    // Each text is parsed as it is typed. "4x", "" and "abc" fail, so temp keeps 42.5 from the
    // first call, and OK stores that.
    p.TLimit(ParameterInfo::YDef, "42.5");
    p.TLimit(ParameterInfo::YDef, "4x");
    p.TLimit(ParameterInfo::YDef, "");
    p.TLimit(ParameterInfo::YDef, "abc");
    p.CanClose(doc);
    EXPECT_EQ(doc.yDef, 42.5);
}

// On the desktops of a decimal comma, a value written as their users write
// it is the value stored, in every settings dialog; a text that is no
// number on that desktop (the key-by-key "1.500.25", "1,500.25" in German)
// stores nothing, never the number it begins with.
TEST_F(Parameters, ValuesWrittenAsTheDesktopWritesThemAreStored)
{
    // The stored value -1 in the table stands for "the document's value stays"; it is compared
    // with == before use.
    const double kept = -1;   // the document's value stays
    // The text is split after "6\xA0" because a hex escape would otherwise go on to consume the
    // hex digits "372".
    const struct {
        const char* desktop;
        const char* text;   // Latin-1, as the fields hand it over
        double stored;
    } cases[] = {
        {"de_DE.UTF-8", "1,5", 1.5},
        {"de_DE.UTF-8", "0,001", 0.001},
        {"de_DE.UTF-8", "1.500,25", 1500.25},
        {"de_DE.UTF-8", "1.500.25", kept},
        {"de_DE.UTF-8", "1,500.25", kept},
        {"fr_FR.UTF-8", "6 372 508,025", 6372508.025},
        {"fr_FR.UTF-8",
         "6\xA0"
         "372,5",
         6372.5},
        {"fr_FR.UTF-8", "1.500,25", kept},
        {"fr_FR.UTF-8", "22,75", 22.75},
    };
    // Every case runs through four fields in three dialogs, so one locale rule is checked across
    // all of them.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.desktop) + " \"" + c.text + "\"");
        testsupport::DesktopLanguage desktop(c.desktop);
        // The copy restores the document after each case, so one case's stored values cannot feed
        // the next.
        zemoMDIClient before = doc;
        const double old = 0.25;
        // All four fields start at 0.25, so a rejected text shows as 0.25.
        doc.yDef = doc.SDDistance = doc.ellScale = doc.hSDAngle = old;
        // Layout > Parameters: Y Default
        ParameterInfo p(doc);
        p.TLimit(ParameterInfo::YDef, c.text);
        p.CanClose(doc);
        EXPECT_EQ(doc.yDef, c.stored == kept ? old : c.stored);
        // Measure > Std Devs: Distance and the horizontal angle
        StandardDeviations s(doc);
        // StandardDeviations parses its texts only in CanClose, so the texts are set directly
        // before OK.
        s.text[StandardDeviations::Distance] = c.text;
        s.text[StandardDeviations::HAngle] = c.text;
        s.CanClose(doc);
        EXPECT_EQ(doc.SDDistance, c.stored == kept ? old : c.stored);
        EXPECT_EQ(doc.hSDAngle, c.stored == kept ? old : c.stored);
        // Layout > Display: the ellipse scale
        DisplayInfo d(doc);
        // DisplayInfo parses on each change, as the fields would report typing.
        d.TextChanged(DisplayInfo::EllScale, c.text);
        d.CanClose(doc);
        EXPECT_EQ(doc.ellScale, c.stored == kept ? old : c.stored);
        doc = before;
    }
    // Whole numbers: the iteration limit ("1.000" is one thousand where
    // the desktop groups thousands by the point).
    testsupport::DesktopLanguage german("de_DE.UTF-8");
    // Under German grouping, "1.000" and "1.000.000" are whole numbers. "2,5", "1.5" and "1.00"
    // are not, so the fresh document's limit of 20 stays.
    for (auto [text, stored] :
         {std::pair{"1.000", 1000}, {"1.000.000", 1000000}, {"25", 25}, {"2,5", 20}, {"1.5", 20}, {"1.00", 20}}) {
        // A fresh document per text starts from the default limit of 20, not from the previous
        // case's result.
        zemoMDIClient fresh;
        AdjustmentInfo a(fresh);
        a.iterLimit = text;
        a.CanClose(fresh);
        EXPECT_EQ(fresh.iterLimit, stored) << text;
    }
}

TEST(DisplayInfo, LabelsFollowTheUnits)
{
    struct Case {
        int units, axisType;
        const char *scale0, *ell, *length, *ellUnit;
    };
    // The rows pin the first scale label per unit and axis type. Metres with type 1 gives "Z",
    // while feet and inches with type 1 give "X". Metric units read "1 cm =" and imperial units "1
    // in =".
    for (const Case& c : {Case{kMetres, 1, "Z:  1 cm =", " :  1 cm =", "m", "m"},
                          Case{kMillimetres, 0, "X:  1 cm =", " :  1 cm =", "mm", "mm"},
                          Case{kFeet, 1, "X:  1 in =", " :  1 in =", "feet", "feet"},
                          Case{kInches, 1, "X:  1 in =", " :  1 in =", "in", "in"}}) {
        zemoMDIClient doc;
        doc.units = c.units;
        doc.axisType = c.axisType;
        DisplayInfo d(doc);
        EXPECT_EQ(d.scaleLabels[0], c.scale0) << c.units;
        EXPECT_EQ(d.ellLabel, c.ell);
        EXPECT_EQ(d.lengthUnit, c.length);
        EXPECT_EQ(d.ellUnit, c.ellUnit);
    }
    zemoMDIClient doc;
    // In a default document the third label reads Y; switching only the unit to feet makes it "Z:
    // 1 in =".
    EXPECT_EQ(DisplayInfo(doc).scaleLabels[2], "Y:  1 cm =");
    doc.units = kFeet;
    EXPECT_EQ(DisplayInfo(doc).scaleLabels[2], "Z:  1 in =");
}

TEST(DisplayInfo, ShowsKeepsAndStoresItsFields)
{
    zemoMDIClient doc;
    doc.objScale2 = 12.345;
    doc.ellScale = 0.0016;
    doc.globalPos = 12;
    doc.bHGrid = true;
    DisplayInfo d(doc);
    // ObjScale2 is shown with two decimals and EllScale with three, so 12.345 and 0.0016 display
    // rounded. tempDouble keeps the exact values, and OK stores those when the fields are left
    // untouched.
    EXPECT_EQ(d.text[DisplayInfo::ObjScale2], "12.35     ");
    EXPECT_EQ(d.text[DisplayInfo::EllScale], "0.002     ");
    EXPECT_EQ(d.text[DisplayInfo::GlobalPos], "12");
    EXPECT_EQ(d.tempDouble[DisplayInfo::ObjScale2], 12.345);
    EXPECT_TRUE(d.hGrid);
    // MaxChars gives each field its own character limit.
    EXPECT_EQ(DisplayInfo::MaxChars(DisplayInfo::GlobalPoint), 3);
    EXPECT_EQ(DisplayInfo::MaxChars(DisplayInfo::GlobalTheo), 1);
    EXPECT_EQ(DisplayInfo::MaxChars(DisplayInfo::HInterval), 0);

    // A failed parse keeps the last good value of the field. A negative interval is taken as
    // typed.
    d.TextChanged(DisplayInfo::HInterval, "25");
    d.TextChanged(DisplayInfo::HInterval, "x");         // keeps 25
    d.TextChanged(DisplayInfo::VInterval, "-5");        // no range check
    d.TextChanged(DisplayInfo::GlobalPoint, "7");
    d.TextChanged(DisplayInfo::CurEpochIndex, "3");
    d.TextChanged(DisplayInfo::CurLumpIndex, "");       // keeps 0
    // The check boxes are plain members and are stored as set.
    d.bound = false;
    d.CanClose(doc);
    EXPECT_EQ(doc.hInterval, 25.0);
    EXPECT_EQ(doc.vInterval, -5.0);
    EXPECT_EQ(doc.objScale2, 12.345);
    EXPECT_EQ(doc.ellScale, 0.0016);
    EXPECT_EQ(doc.globalPoint, 7);
    EXPECT_EQ(doc.globalPos, 12);
    EXPECT_EQ(doc.cur_epoch_index, 3);
    EXPECT_EQ(doc.cur_lump_index, 0);
    EXPECT_FALSE(doc.bBound);
    EXPECT_TRUE(doc.bHGrid);
}

// Theodolites oriented on fixed points.
class Setup : public SampleDoc {
protected:
    // Orienting by points (orient 1) makes the fixed points the list of controls.
    Setup() { doc.orient = 1; }
    THEODOLITE& theo(int slot) { return doc.theoList[static_cast<size_t>(slot)]; }
};

TEST_F(Setup, ListsTheTheodolitesWithStatusAndControlInTheirColumns)
{
    theo(net.theo0).initTarget = net.point2;
    theo(net.theo1).flags |= kObjActive;
    TheodoliteSetup s(doc);
    // Entry 0 is "none", whose ControlSlot is -1; the others map back to the point's slot.
    ASSERT_EQ(s.controls.size(), 4u);   // none and the three fixed points
    EXPECT_EQ(s.controls[0].text, "none");
    EXPECT_EQ(TheodoliteSetup::ControlSlot(s.controls[0].data), -1);
    EXPECT_EQ(s.controls[2].text, "Point2");
    EXPECT_EQ(TheodoliteSetup::ControlSlot(s.controls[2].data), net.point2);

    ASSERT_EQ(s.theos.size(), 2u);
    // Each line shows, in padded columns, the theodolite's name, its status and its control.
    EXPECT_EQ(s.theos[0].text, "  1   0   Theo1_0   inactive  Point2  ");
    EXPECT_EQ(s.theos[1].text, "  1   1   Theo1_1   active    none");
    // data holds the theodolite's slot in the upper 16 bits, 0x8000 for active, and the control
    // entry's index in the low bits: here 2 for Point2 and 0 for none.
    EXPECT_EQ(s.theos[0].data, (static_cast<std::uint32_t>(net.theo0) << 16) | 2u);
    EXPECT_EQ(s.theos[1].data, (static_cast<std::uint32_t>(net.theo1) << 16) | 0x8000u);
    // The first line selected, with its control and status.
    EXPECT_EQ(s.sIndex, 0);
    EXPECT_EQ(s.controlSelection, 2);
    EXPECT_FALSE(s.active);

    s.TTheolist(1);
    EXPECT_EQ(s.controlSelection, 0);
    EXPECT_TRUE(s.active);
}

TEST_F(Setup, ChoosingControlsAndStatusRewritesTheLineAndOkStoresIt)
{
    theo(net.theo0).initTarget = net.point2;
    TheodoliteSetup s(doc);
    // TTarget, TActive and TInactive act on the selected line and rewrite its text at once.
    s.TTarget(0);   // "none"
    EXPECT_EQ(s.theos[0].text, "  1   0   Theo1_0   inactive  none");
    s.TActive();
    EXPECT_EQ(s.theos[0].text, "  1   0   Theo1_0   active    none");
    s.TTheolist(1);
    s.TTarget(3);
    EXPECT_EQ(s.theos[1].text, "  1   1   Theo1_1   inactive  Point3  ");
    s.TInactive();
    s.dataEntry = 1;
    // OK stores each line's control back as a slot (-1 for none), its active flag, and the
    // data-entry choice.
    s.CanClose(doc);
    EXPECT_EQ(theo(net.theo0).initTarget, -1);
    EXPECT_NE(theo(net.theo0).flags & kObjActive, 0);
    EXPECT_EQ(theo(net.theo1).initTarget, net.point3);
    EXPECT_EQ(theo(net.theo1).flags & kObjActive, 0);
    EXPECT_EQ(doc.dataEntry, 1);

    // Opened again, "none" stands on the line.
    TheodoliteSetup again(doc);
    EXPECT_EQ(again.theos[0].text, "  1   0   Theo1_0   active    none");
    EXPECT_EQ(again.controlSelection, 0);
}

// "P10" begins with "P1", so a match on a name's beginning would pick entry 1. Selection 2 and the
// unchanged initTarget show the whole name decides.
TEST_F(Setup, AControlIsFoundByItsWholeName)
{
    zemoMDIClient d;
    d.orient = 1;
    d.CreateMemory();
    const int t = d.NewTheo("T", "T", 1, 0, 0, 0, 0, 0, 0, 0, 0);
    const int p10 = d.NewPoint("P10", "A", 1, 1, 1, kStatFixedXYZ);
    const int p1 = d.NewPoint("P1", "B", 2, 2, 2, kStatFixedXYZ);
    d.theoList[static_cast<size_t>(t)].initTarget = p1;
    TheodoliteSetup s(d);
    ASSERT_EQ(s.controls.size(), 3u);
    EXPECT_EQ(s.controls[1].text, "P10");
    EXPECT_EQ(s.controlSelection, 2);
    s.CanClose(d);
    EXPECT_EQ(d.theoList[static_cast<size_t>(t)].initTarget, p1);
    (void)p10;
}

// Without orientation by points, the list holds "none" and the first theodolite, and a line's low
// bits point at entry 1 for it.
TEST_F(Setup, WithoutOrientationByPointsTheFirstTheodoliteIsTheOnlyControl)
{
    doc.orient = 0;
    theo(net.theo1).initTarget = net.theo0;
    TheodoliteSetup s(doc);
    ASSERT_EQ(s.controls.size(), 2u);
    EXPECT_EQ(s.controls[1].text, "Theo1_0");
    EXPECT_EQ(s.theos[1].text, "  1   1   Theo1_1   inactive  Theo1_0 ");
    EXPECT_EQ(s.theos[1].data & 0x7FFF, 1u);

    // A control whose slot holds no object reads as none.
    theo(net.theo1).initTarget = 99;
    // Slot 99 holds no theodolite, so the line shows "none".
    EXPECT_EQ(TheodoliteSetup(doc).theos[1].text, "  1   1   Theo1_1   inactive  none");
}

TEST(SetupEmpty, WithoutTheodolitesOnlyTheDataEntryIsStored)
{
    zemoMDIClient doc;
    doc.CreateMemory();
    TheodoliteSetup s(doc);
    EXPECT_TRUE(s.theos.empty());
    ASSERT_EQ(s.controls.size(), 1u);
    s.TTarget(0);
    s.TActive();
    s.TTheolist(0);
    s.dataEntry = 1;
    s.CanClose(doc);
    EXPECT_EQ(doc.dataEntry, 1);
}

using StdDevs = SampleDoc;

TEST_F(StdDevs, ShowsTheSigmasInTheirForms)
{
    StandardDeviations s(doc);
    // Location sigmas are shown in exponent form, and the sbar-length and angle sigmas in fixed
    // form with six decimals.
    EXPECT_EQ(s.text[StandardDeviations::TheoLoc], "1.00e-01");
    EXPECT_EQ(s.text[StandardDeviations::SBarLength], "0.000100  ");
    EXPECT_EQ(s.text[StandardDeviations::HAngle], "0.000500  ");
    EXPECT_FALSE(s.updateGlobal);
}

// With the box unticked, only the global sigmas change: the unparseable rotation keeps 0.1, and
// the sighting keeps 0.0005.
TEST_F(StdDevs, UntickedOnlyTheGlobalSigmaChanges)
{
    StandardDeviations s(doc);
    s.text[StandardDeviations::HAngle] = "0.001";
    s.text[StandardDeviations::TheoLoc] = "2e-2";
    s.text[StandardDeviations::TheoRot] = "x";
    s.CanClose(doc);
    EXPECT_EQ(doc.hSDAngle, 0.001);
    EXPECT_EQ(doc.SDTheoLocApx, 0.02);
    EXPECT_EQ(doc.SDTheoRotApx, 0.1);
    EXPECT_EQ(doc.theoList[0].ptList[0].hSDAngle, 0.0005);
    EXPECT_FALSE(doc.bUpdateGlobal);
}

// A record follows a new global value only when it equals the old global value exactly; ptList[1]
// holds 0.002 and keeps it.
TEST_F(StdDevs, TickedOnlyRecordsEqualToTheOldGlobalValueFollow)
{
    THEODOLITE& t0 = doc.theoList[static_cast<size_t>(net.theo0)];
    THEODOLITE& t1 = doc.theoList[static_cast<size_t>(net.theo1)];
    t0.ptList[1].hSDAngle = 0.002;   // set by hand: keeps its own
    doc.sbarList[0].SDLength = 0.0001;
    ASSERT_FALSE(t0.dsList.empty());
    CONNECT6 height;
    height.SDHeight = 0.001;
    t1.hdList.push_back(height);
    doc.heightList.resize(1);
    doc.heightList[0].SDHeight = 0.001;
    // The height list and its count are both set to one record, with the same sigma as the global
    // value.
    doc.nMaxHeights = 1;

    StandardDeviations s(doc);
    s.updateGlobal = true;
    s.text[StandardDeviations::HAngle] = "0.0007";
    s.text[StandardDeviations::SBarLength] = "0.0003";
    s.text[StandardDeviations::Distance] = "0.005";
    s.text[StandardDeviations::Height] = "not a number";
    s.CanClose(doc);
    EXPECT_TRUE(doc.bUpdateGlobal);
    EXPECT_EQ(doc.hSDAngle, 0.0007);
    EXPECT_EQ(t0.ptList[0].hSDAngle, 0.0007);
    EXPECT_EQ(t0.ptList[1].hSDAngle, 0.002);
    EXPECT_EQ(t1.sbList[0].hSDAngle, 0.0007);
    EXPECT_EQ(t1.ptList[0].vSDAngle, 0.0005);   // the vertical sigma did not change
    // The sbar's 0.0001 equals the old global value shown as "0.000100", so it follows to 0.0003.
    EXPECT_EQ(doc.sbarList[0].SDLength, 0.0003);
    EXPECT_EQ(t0.dsList[0].SDDistance, 0.005);
    // A field that is no number changes neither the global value nor the records.
    EXPECT_EQ(doc.SDHeight, 0.001);
    EXPECT_EQ(t1.hdList[0].SDHeight, 0.001);
    EXPECT_EQ(doc.heightList[0].SDHeight, 0.001);
}

TEST(AdjustmentInfo, DimensionOutsideOneToThreeBecomesThree)
{
    struct Case {
        const char* text;
        int expected;
    };
    // The dimension is shown as " 2". Numbers outside 1..3 store 3, while a text that is no number
    // keeps 2.
    for (auto [text, expected] : {Case{"0", 3}, {"4", 3}, {"-1", 3}, {"1", 1}, {"2", 2}, {"x", 2}, {"", 2}}) {
        zemoMDIClient doc;
        doc.dimension = 2;
        AdjustmentInfo a(doc);
        EXPECT_EQ(a.dimension, " 2");
        a.dimension = text;
        a.CanClose(doc);
        EXPECT_EQ(doc.dimension, expected) << text;
    }
}

TEST(AdjustmentInfo, StoresTheSwitchesAndTheIterationLimitAsTyped)
{
    zemoMDIClient doc;
    AdjustmentInfo a(doc);
    // A default document shows an iteration limit of "20" with ideals on.
    EXPECT_EQ(a.iterLimit, "20");
    EXPECT_TRUE(a.ideals);
    a.ideals = false;
    a.lumps = a.autosave = a.recalc = true;
    a.iterLimit = "150";
    a.CanClose(doc);
    EXPECT_EQ(doc.iterLimit, 150);
    EXPECT_FALSE(doc.bIdeals);
    EXPECT_TRUE(doc.bLumps && doc.bAutosave && doc.bRecalc);
    // At most 15 characters are read.
    a.iterLimit = std::string(15, ' ') + "7";
    a.CanClose(doc);
    EXPECT_EQ(doc.iterLimit, 150);
}

TEST(DialogHelp, EachDialogHasTheContextOfItsCommand)
{
    // Each dialog's command maps to its own help context; 22000 is not among them and gives 0.
    EXPECT_EQ(DialogHelpContext(22005), 141);
    EXPECT_EQ(DialogHelpContext(22006), 142);
    EXPECT_EQ(DialogHelpContext(22007), 143);
    EXPECT_EQ(DialogHelpContext(22008), 181);
    EXPECT_EQ(DialogHelpContext(22009), 187);
    EXPECT_EQ(DialogHelpContext(22010), 186);
    EXPECT_EQ(DialogHelpContext(22000), 0);
}

} // namespace
