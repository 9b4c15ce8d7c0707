// "Theodolite Info", "Point Info", "Scale Bar Info" and "Ellipse Data".
#include "zemo/editing/objectforms.h"

#include "kalmor/locales.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace zemo;
using namespace zemo::editing;

namespace {

class ObjectForms : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(doc.CreateMemory());
        t = doc.NewTheo("Theo1_0", "T10", 1, 0, 10, 20, 30, 1, 2, 3, kStatXFix);
        p = doc.NewPoint("Point1", "P1", 40, 50, 60, kStatZApx);
        s = doc.NewSBar("SBar1", "S1", 70, 80, 90, 1.5, 0.0001, 100, 90);
        doc.theoList[0].lump_index = 3;
    }
    void select(int kind, int slot)
    {
        doc.selectType = kind;
        doc.selection = (kind << 16) | slot;
    }
    THEODOLITE& T() { return doc.theoList[static_cast<size_t>(t)]; }
    OBJECTPOINT& P() { return doc.pointList[static_cast<size_t>(p)]; }

    zemoMDIClient doc;
    int t = -1, p = -1, s = -1;
};

TEST_F(ObjectForms, TheodoliteFieldsShowTheRecordAndItsStatusRows)
{
    select(selTheo, t);
    const TheoInfo f = LoadTheoInfo(doc);
    EXPECT_EQ(f.name, "Theo1_0");
    EXPECT_EQ(f.abbrev, "T10");
    EXPECT_EQ(f.pos, "1");
    EXPECT_EQ(f.theo, "0");
    EXPECT_EQ(f.lumpIndex, "3");
    EXPECT_EQ(f.coord[0], "10.000    ");
    EXPECT_EQ(f.rotation[2], "3.000     ");
    EXPECT_EQ(f.status[0], statFix);
    for (int k = 1; k < 6; ++k)
        EXPECT_EQ(f.status[static_cast<size_t>(k)], statUnk);
    EXPECT_FALSE(f.ellipseEnabled);

    // OK without a change stores the record as it was.
    const THEODOLITE before = T();
    StoreTheoInfo(doc, f);
    EXPECT_EQ(T().coordStat, kStatXFix);
    EXPECT_EQ(T().xReal, before.xReal);
    EXPECT_EQ(T().zRotation, before.zRotation);
    EXPECT_EQ(T().lump_index, 3);
}

// A coordinate outside the limits (0 ... 500 m in a new project) is
// refused: the box names the field, the value as typed and the limits, and
// nothing of the record is stored. At a limit it is stored.
TEST_F(ObjectForms, CoordinatesOutsideTheLimitsAreRefusedAndNothingIsStored)
{
    const std::string where = ".  The limits are changed in Layout > Parameters.  Nothing was saved.";
    doc.axisType = 0;   // rows X, Y, Z
    select(selTheo, t);
    const struct {
        const char* typed;
        double stored;         // x after OK
        const char* refusal;   // "" stored
    } cases[] = {
        {"650", 10, "The X value \"650\" lies outside the limits of the project, 0.000 ... 500.000"},
        {"-5", 10, "The X value \"-5\" lies outside the limits of the project, 0.000 ... 500.000"},
        {"500.0001", 10, "The X value \"500.0001\" lies outside the limits of the project, 0.000 ... 500.000"},
        {" -0.001 ", 10, "The X value \"-0.001\" lies outside the limits of the project, 0.000 ... 500.000"},
        {"0", 0, ""},
        {"500", 500, ""},
        {"123.25", 123.25, ""},
        {"12x", 123.25, ""},   // no number: the record's value stays
        {"", 123.25, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const bool refused = *c.refusal != 0;
        TheoInfo f = LoadTheoInfo(doc);
        f.name = "Moved";
        f.rotation[0] = "7";
        f.coord[0] = c.typed;
        const CoordRefusal r = RefusedCoordinate(doc, f);
        EXPECT_EQ(r.row, refused ? 0 : -1);
        EXPECT_EQ(r.text, refused ? c.refusal + where : "");
        EXPECT_EQ(StoreTheoInfo(doc, f), !refused);
        EXPECT_EQ(T().xReal, c.stored);
        EXPECT_STREQ(T().name, refused ? "Theo1_0" : "Moved");
        EXPECT_EQ(T().xRotation, refused ? 1 : 7);
        std::strcpy(T().name, "Theo1_0");
        T().xRotation = 1;
    }

    // The second and third rows are named by their own letters; with axis
    // type 1 the letters follow it.
    doc.zMin = 100;
    doc.axisType = 1;
    select(selPoint, p);
    PointInfo f = LoadPointInfo(doc);
    f.coord[2] = "-1e9";
    EXPECT_EQ(RefusedCoordinate(doc, f).text,
              "The Y value \"-1e9\" lies outside the limits of the project, 100.000 ... 500.000" + where);
    EXPECT_FALSE(StorePointInfo(doc, f));
    EXPECT_EQ(P().zReal, 60);
    f.coord[2] = "100";
    EXPECT_TRUE(StorePointInfo(doc, f));
    EXPECT_EQ(P().zReal, 100);

    // A limit that three decimals would misstate is shown whole.
    doc.yMax = 500.0004;
    f = LoadPointInfo(doc);
    f.coord[1] = "500.0005";
    EXPECT_EQ(RefusedCoordinate(doc, f).text,
              "The X value \"500.0005\" lies outside the limits of the project, 0.000 ... 500.0004" + where);
    f.coord[1] = "500.0004";
    EXPECT_TRUE(StorePointInfo(doc, f));
    EXPECT_EQ(P().yReal, 500.0004);

    // The scale bar's centre too.
    select(selSBar, s);
    SBarInfo b = LoadSBarInfo(doc);
    b.coord[0] = "501";
    b.length = "3";
    EXPECT_EQ(RefusedCoordinate(doc, b).row, 0);
    EXPECT_FALSE(StoreSBarInfo(doc, b));
    EXPECT_EQ(doc.sbarList[static_cast<size_t>(s)].xReal, 70);
    EXPECT_EQ(doc.sbarList[static_cast<size_t>(s)].length, 1.5);
}

// A project file may hold coordinates outside the limits (limits narrowed
// after them): OK with the field untouched keeps the value exactly as the
// record holds it, past the three decimals the field shows, and refuses
// nothing.
TEST_F(ObjectForms, UntouchedCoordinatesKeepTheRecordsValue)
{
    T().xReal = 650.123456;
    T().yReal = 12.3456789;
    select(selTheo, t);
    TheoInfo f = LoadTheoInfo(doc);
    EXPECT_EQ(f.coord[0], "650.123   ");
    f.name = "Renamed";
    EXPECT_EQ(RefusedCoordinate(doc, f).row, -1);
    EXPECT_TRUE(StoreTheoInfo(doc, f));
    EXPECT_STREQ(T().name, "Renamed");
    EXPECT_EQ(T().xReal, 650.123456);
    EXPECT_EQ(T().yReal, 12.3456789);

    // The field as the number rule shows it once left ("650.123"): untouched.
    f.coord[0] = "650.123";
    EXPECT_TRUE(StoreTheoInfo(doc, f));
    EXPECT_EQ(T().xReal, 650.123456);
    // Typed anew, it is the user's value, and refused.
    f.coord[0] = "650.124";
    EXPECT_FALSE(StoreTheoInfo(doc, f));
    EXPECT_EQ(T().xReal, 650.123456);
    f.coord[1] = "12.35";
    f.coord[0] = "650.123";
    EXPECT_TRUE(StoreTheoInfo(doc, f));
    EXPECT_EQ(T().xReal, 650.123456);
    EXPECT_EQ(T().yReal, 12.35);
}

// A rotation, a scale bar's length and its sigma finer than their fields
// show: OK with the field untouched keeps the record's value; typed anew,
// the field stores its text with all its digits.
TEST_F(ObjectForms, UntouchedValuesKeepTheRecordsValueAndTypedOnesTheirDigits)
{
    SCALEBAR& bar = doc.sbarList[static_cast<size_t>(s)];
    T().yRotation = 12.3456789;
    bar.length = 1.2345678;
    bar.SDLength = 0.00000049;
    select(selTheo, t);
    TheoInfo theo = LoadTheoInfo(doc);
    EXPECT_EQ(theo.rotation[1], "12.346    ");
    EXPECT_TRUE(StoreTheoInfo(doc, theo));
    EXPECT_EQ(T().yRotation, 12.3456789);
    theo.rotation[1] = "12.3456";
    EXPECT_TRUE(StoreTheoInfo(doc, theo));
    EXPECT_EQ(T().yRotation, 12.3456);

    select(selSBar, s);
    SBarInfo f = LoadSBarInfo(doc);
    EXPECT_EQ(f.length, "1.235     ");
    EXPECT_EQ(f.sdLength, "0.0000005 ");
    EXPECT_TRUE(StoreSBarInfo(doc, f));
    EXPECT_EQ(bar.length, 1.2345678);
    EXPECT_EQ(bar.SDLength, 0.00000049);
    f.length = "1.23456";
    f.sdLength = "0.00000051";
    EXPECT_TRUE(StoreSBarInfo(doc, f));
    EXPECT_EQ(bar.length, 1.23456);
    EXPECT_EQ(bar.SDLength, 0.00000051);
}

// On an Italian and a French desktop the far coordinates of the issue
// (a station's X of 2600123,456, a Y of 6 372 508,025) are refused, never
// stored at the upper limit.
TEST_F(ObjectForms, FarCoordinatesAsTheDesktopWritesThemAreRefused)
{
    const struct {
        const char* desktop;
        int row;
        const char* typed;   // Latin-1, as the fields hand it over
        const char* label;
        const char* quoted;   // UTF-8, as the box shows it
    } cases[] = {
        {"it_IT.UTF-8", 0, "2600123,456", "X", "2600123,456"},
        {"fr_FR.UTF-8", 1, "6 372 508,025", "Y", "6 372 508,025"},
        {"fr_FR.UTF-8", 1,
         "6\xA0"
         "372\xA0"
         "508,025",
         "Y",
         "6\xC2\xA0"
         "372\xC2\xA0"
         "508,025"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.desktop) + " " + c.typed);
        testsupport::DesktopLanguage desktop(c.desktop);
        doc.axisType = 0;   // rows X, Y, Z
        select(selTheo, t);
        TheoInfo f = LoadTheoInfo(doc);
        f.coord[static_cast<size_t>(c.row)] = c.typed;
        const CoordRefusal r = RefusedCoordinate(doc, f);
        EXPECT_EQ(r.row, c.row);
        EXPECT_EQ(r.text.rfind(std::string("The ") + c.label + " value \"" + c.quoted + "\" lies outside", 0), 0u)
            << r.text;
        EXPECT_FALSE(StoreTheoInfo(doc, f));
        EXPECT_EQ(T().xReal, 10);
        EXPECT_EQ(T().yReal, 20);
    }
}

TEST_F(ObjectForms, RadioRowsMakeTheStatusWord)
{
    select(selTheo, t);
    TheoInfo f = LoadTheoInfo(doc);
    f.status = {statUnk, statWgt, statUnk, statUnk, statUnk, statFix};
    StoreTheoInfo(doc, f);
    EXPECT_EQ(T().coordStat, 4 + 2048);

    select(selPoint, p);
    PointInfo pf = LoadPointInfo(doc);
    EXPECT_EQ(pf.status[2], statWgt);
    pf.status = {statFix, statFix, statWgt};
    StorePointInfo(doc, pf);
    EXPECT_EQ(P().coordStat, kStatXFix | kStatYFix | kStatZApx);
}

TEST_F(ObjectForms, RowLabelsFollowTheAxisTypeWhileTheFieldsStayXYZ)
{
    doc.axisType = 1;
    select(selTheo, t);
    TheoInfo f = LoadTheoInfo(doc);
    EXPECT_EQ(f.valueLabel, (std::array<std::string, 3>{"Z value", "X value", "Y value"}));
    EXPECT_EQ(f.rotateLabel, (std::array<std::string, 3>{"Z rotate", "X rotate", "Y rotate"}));
    f.coord = {"11", "22", "33"};
    f.rotation = {"4", "5", "6"};
    StoreTheoInfo(doc, f);
    EXPECT_EQ(T().xReal, 11);
    EXPECT_EQ(T().yReal, 22);
    EXPECT_EQ(T().zReal, 33);
    EXPECT_EQ(T().xRotation, 4);
    EXPECT_EQ(T().zRotation, 6);

    doc.axisType = 0;
    EXPECT_EQ(LoadPointInfo(doc).valueLabel[0], "X value");
    EXPECT_EQ(PlaneLabel(doc, 1), "X-Z Plane");
    doc.axisType = 1;
    EXPECT_EQ(PlaneLabel(doc, 0), "Z-X Plane");
}

// Pos and Theo hold the one or two digits the stations' labels take, and
// what the record holds already (from a target file): opening and OK alone
// never refuse it.
TEST_F(ObjectForms, PosAndTheoHoldTwoDigitsOrWhatTheRecordHolds)
{
    const struct {
        int pos, theo;
        long long posLeast, posMost, theoLeast, theoMost;
    } cases[] = {
        {1, 0, -9, 99, -9, 99},
        {99, -9, -9, 99, -9, 99},
        {123, -20, -9, 123, -20, 99},
    };
    for (const auto& c : cases) {
        T().pos = c.pos;
        T().theo = c.theo;
        select(selTheo, t);
        const TheoInfo f = LoadTheoInfo(doc);
        EXPECT_EQ(f.posHolds.least, c.posLeast) << c.pos;
        EXPECT_EQ(f.posHolds.most, c.posMost) << c.pos;
        EXPECT_EQ(f.theoHolds.least, c.theoLeast) << c.theo;
        EXPECT_EQ(f.theoHolds.most, c.theoMost) << c.theo;
        StoreTheoInfo(doc, f);
        EXPECT_EQ(T().pos, c.pos);
        EXPECT_EQ(T().theo, c.theo);
    }
}

TEST_F(ObjectForms, NamesAreBoundedAndNumbersKeptWhenUnreadable)
{
    select(selTheo, t);
    TheoInfo f = LoadTheoInfo(doc);
    f.name = "LongerThan8";
    f.abbrev = "ABCDE";
    f.pos = "100";   // three digits would overrun the station labels
    f.theo = "12";
    f.rotation[0] = "abc";
    f.LumpIndexChanged("7");
    // No whole number: the last value stays, never the digits it begins with.
    for (const char* text : {"x", "12ab", "2,5", "2.5"})
        f.LumpIndexChanged(text);
    StoreTheoInfo(doc, f);
    EXPECT_STREQ(T().name, "LongerTh");
    EXPECT_STREQ(T().abbrev, "ABCD");
    EXPECT_EQ(T().pos, 1);
    EXPECT_EQ(T().theo, 12);
    EXPECT_EQ(T().xRotation, 1);
    EXPECT_EQ(T().lump_index, 7);

    select(selSBar, s);
    SBarInfo b = LoadSBarInfo(doc);
    EXPECT_EQ(b.length, "1.500     ");
    EXPECT_EQ(b.sdLength, "0.0001000 ");
    EXPECT_EQ(b.azimuth, "100");
    EXPECT_EQ(b.vertAngle, "90");
    EXPECT_FALSE(b.ellipseEnabled);
    b.name = "EightChr";
    b.azimuth = "12.5";   // not an integer
    b.length = "2";
    b.coord[1] = "600";   // outside the limits: refused, nothing stored
    EXPECT_FALSE(StoreSBarInfo(doc, b));
    const SCALEBAR& bar = doc.sbarList[static_cast<size_t>(s)];
    EXPECT_STREQ(bar.name, "SBar1");
    EXPECT_EQ(bar.yReal, 80);
    b.coord[1] = "450";
    EXPECT_TRUE(StoreSBarInfo(doc, b));
    EXPECT_STREQ(bar.name, "EightCh");
    EXPECT_EQ(bar.azimuth, 100);
    EXPECT_EQ(bar.length, 2);
    EXPECT_EQ(bar.yReal, 450);
}

// Point Info on a German and a French desktop: coordinates written as their
// users write them are stored as meant, and the typed-key text that is no
// number ("1.500.25") keeps the point where it was, never at 1.5.
TEST_F(ObjectForms, CoordinatesAsTheDesktopWritesThemAreStoredAsMeant)
{
    doc.xMax = doc.yMax = doc.zMax = 1e7;
    const struct {
        const char* desktop;
        const char* x;   // Latin-1, as the fields hand it over
        double stored;   // 0: the old value stays
    } cases[] = {
        {"de_DE.UTF-8", "1.500,25", 1500.25},
        {"de_DE.UTF-8", "22,75", 22.75},
        {"de_DE.UTF-8", "1.500.25", 0},
        {"fr_FR.UTF-8", "6 372 508,025", 6372508.025},
        {"fr_FR.UTF-8",
         "6\xA0"
         "372,5",
         6372.5},
        {"fr_FR.UTF-8", "1.500,25", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.desktop) + " " + c.x);
        testsupport::DesktopLanguage desktop(c.desktop);
        P().xReal = 40;
        select(selPoint, p);
        PointInfo f = LoadPointInfo(doc);
        f.coord[0] = c.x;
        StorePointInfo(doc, f);
        EXPECT_EQ(P().xReal, c.stored != 0 ? c.stored : 40);
    }
}

TEST_F(ObjectForms, CancelAfterEditingLeavesRecordAndChangedMark)
{
    select(selPoint, p);
    const OBJECTPOINT before = P();
    PointInfo f = LoadPointInfo(doc);
    f.name = "Other";
    f.coord = {"1", "2", "3"};
    f.status = {statFix, statFix, statFix};
    f.LumpIndexChanged("9");
    // Cancel: the edited fields are dropped.
    EXPECT_STREQ(P().name, before.name);
    EXPECT_EQ(P().xReal, before.xReal);
    EXPECT_EQ(P().coordStat, before.coordStat);
    EXPECT_EQ(P().lump_index, before.lump_index);
    EXPECT_FALSE(doc.bFileDirty);
}

TEST_F(ObjectForms, EllipseDataAfterACalculation)
{
    select(selPoint, p);
    EXPECT_FALSE(LoadPointInfo(doc).ellipseEnabled);
    P().A[0] = 0.0123456789;
    P().B[2] = 1.5;
    P().phi[1] = 123.456;
    doc.bValEllip = true;
    doc.axisType = 0;
    EXPECT_TRUE(LoadPointInfo(doc).ellipseEnabled);
    const EllipseData e = LoadEllipseData(doc);
    EXPECT_EQ(e.plane, (std::array<std::string, 3>{"X-Y Plane", "X-Z Plane", "Y-Z Plane"}));
    EXPECT_EQ(e.A[0], "  0.012346");
    EXPECT_EQ(e.B[2], "  1.500000");
    EXPECT_EQ(e.phi[1], "  123.46");

    select(selSBar, s);
    const EllipseData none = LoadEllipseData(doc);
    EXPECT_EQ(none.A[0], "");
    EXPECT_EQ(none.plane[2], "Y-Z Plane");
}

} // namespace
