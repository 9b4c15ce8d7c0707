// Start-up defaults from "zemo.ini" in the Windows directory.
#include "kalmor/testsupport.h"
#include "zemo/settingsfile.h"

#include <gtest/gtest.h>

using namespace zemo;

namespace {

// Each test gets its own sandbox, whose Windows directory holds the zemo.ini that writeIni
// replaces, and a document that reads from it.
class Settings : public ::testing::Test {
protected:
    // The whole file is rewritten on every call, so each case sees only the lines it writes and
    // nothing left over from an earlier case.
    void writeIni(const std::string& text) { testsupport::writeBytes(box.windows() / "zemo.ini", text); }

    testsupport::Sandbox box;
    zemoMDIClient doc;
};

TEST_F(Settings, NoFileGivesTheBuiltInDefaults)
{
    // Fields that differ from every default, so each read must assign.
    doc.xMin = doc.yMin = doc.zMin = -7;
    doc.xMax = doc.yMax = doc.zMax = 7;
    doc.xDef = doc.yDef = doc.zDef = 7;
    doc.units = 2;
    doc.axisType = 0;
    doc.hBordSize = doc.vBordSize = 1;
    doc.bBound = false;
    doc.bHGrid = doc.bVGrid = true;
    doc.objScale1 = doc.objScale2 = doc.objScale3 = doc.ellScale = 7;
    doc.defLength = 7;
    doc.iterLimit = 7;

    // No zemo.ini exists in the sandbox, so every field has to end at its built-in default. The
    // sevens and flipped flags set above prove that each one was assigned and not just left alone.
    doc.ReadSettings(settingsFileLookup());

    for (double m : {doc.xMin, doc.yMin, doc.zMin})
        EXPECT_EQ(m, 0.0);
    for (double m : {doc.xMax, doc.yMax, doc.zMax})
        EXPECT_EQ(m, 500.0);
    for (double d : {doc.xDef, doc.yDef, doc.zDef})
        EXPECT_EQ(d, 100.0);
    EXPECT_EQ(doc.units, kMetres);
    EXPECT_EQ(doc.axisType, 1);
    EXPECT_EQ(doc.hBordSize, 16);
    EXPECT_EQ(doc.vBordSize, 8);
    EXPECT_TRUE(doc.bBound);
    EXPECT_FALSE(doc.bHGrid);
    EXPECT_FALSE(doc.bVGrid);
    EXPECT_EQ(doc.hInterval, 50.0);
    EXPECT_EQ(doc.vInterval, 50.0);
    for (double s : {doc.objScale1, doc.objScale2, doc.objScale3})
        EXPECT_EQ(s, 10.0);
    EXPECT_EQ(doc.ellScale, 0.001);
    EXPECT_EQ(doc.defLength, 1.0);
    EXPECT_EQ(doc.iterLimit, 20);
}

// Each case writes a file with one key and reads it into a fresh document. Units 7 and -1 fall
// back to 0 while 3 is kept. MaxIterations keeps 1 and 99 but turns 0 and 100 into 20. The border
// sizes keep 0 and 100 but not 101 or -2.
TEST_F(Settings, OutOfRangeIntegersFallBack)
{
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        // A pointer to an int member lets one loop check a different field in each case.
        int zemoMDIClient::*field;
        int expected;
    };
    const Case cases[] = {
        {"parameters", "units", "7", &zemoMDIClient::units, 0},
        {"parameters", "units", "-1", &zemoMDIClient::units, 0},
        {"parameters", "units", "3", &zemoMDIClient::units, 3},
        {"parameters", "axes", "-1", &zemoMDIClient::axisType, 1},
        {"parameters", "axes", "0", &zemoMDIClient::axisType, 0},
        {"display", "hBordSize", "101", &zemoMDIClient::hBordSize, 16},
        {"display", "hBordSize", "100", &zemoMDIClient::hBordSize, 100},
        {"display", "vBordSize", "-2", &zemoMDIClient::vBordSize, 8},
        {"display", "vBordSize", "0", &zemoMDIClient::vBordSize, 0},
        {"adjustment", "MaxIterations", "0", &zemoMDIClient::iterLimit, 20},
        {"adjustment", "MaxIterations", "100", &zemoMDIClient::iterLimit, 20},
        {"adjustment", "MaxIterations", "99", &zemoMDIClient::iterLimit, 99},
        {"adjustment", "MaxIterations", "1", &zemoMDIClient::iterLimit, 1},
        // The profile integer read: leading digits and sign, nothing else.
        {"adjustment", "MaxIterations", " 42abc", &zemoMDIClient::iterLimit, 42},
        {"adjustment", "MaxIterations", "abc", &zemoMDIClient::iterLimit, 20},
        {"adjustment", "MaxIterations", "", &zemoMDIClient::iterLimit, 20},
        {"adjustment", "MaxIterations", "99999999999999999999", &zemoMDIClient::iterLimit, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        writeIni(std::string("[") + c.section + "]\r\n" + c.key + "=" + c.value + "\r\n");
        // A new document for each case, so a value kept from the previous case cannot pass for a
        // fallback.
        zemoMDIClient d;
        d.ReadSettings(settingsFileLookup());
        EXPECT_EQ(d.*(c.field), c.expected);
    }
}

TEST_F(Settings, TextValuesConvertOrLeaveTheFieldAlone)
{
    struct Case {
        const char* line;
        double expected;
    };
    const Case cases[] = {
        {"min1=12.5", 12.5},
        {"min1=  -3.25e1xyz", -32.5},   // the leading number, as "%lf" reads it
        {"min1=", 99},                    // present but empty: unchanged
        {"min1=north", 99},               // no number: unchanged
        {"MIN1=7", 7},                    // keys ignore case
        {"other=1", 0},                   // missing: the default text "0.0"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        writeIni(std::string("[Parameters]\r\n") + c.line + "\r\n");
        // The field is reset before each read, so the unchanged cases show 99 and not the previous
        // case's result.
        doc.xMin = 99;
        doc.GetDefParmData(settingsFileLookup());
        EXPECT_EQ(doc.xMin, c.expected);
    }
}

// Each interval is the span of its limits divided by the divisions. Horizontal: 400 - 100 = 300,
// and -3 divisions count as ten, giving 30. Vertical: 50 - (-50) = 100 over 4, giving 25.
TEST_F(Settings, GridIntervalsFollowTheLimitsInForce)
{
    writeIni(testsupport::crlf({"[parameters]", "min1=100", "max1=400", "min2=-50", "max2=50",
                                "[display]", "horzDivisions=-3", "vertDivisions=4", "horzGrid=2",
                                "boundary=0"}));
    doc.GetDefParmData(settingsFileLookup());
    doc.GetDefDisplayData(settingsFileLookup());
    EXPECT_EQ(doc.hInterval, 300.0 / 10);
    EXPECT_EQ(doc.vInterval, 100.0 / 4);
    EXPECT_TRUE(doc.bHGrid);
    EXPECT_FALSE(doc.bBound);

    // No divisions at all counts as the default ten, so no interval is infinite.
    writeIni(testsupport::crlf({"[display]", "horzDivisions=0", "vertDivisions=0"}));
    // The limits read above stay in the document, so with ten divisions each way the intervals
    // become 300 / 10 and 100 / 10.
    doc.GetDefDisplayData(settingsFileLookup());
    EXPECT_EQ(doc.hInterval, 30.0);
    EXPECT_EQ(doc.vInterval, 10.0);
}

TEST_F(Settings, ScaleBarLengthIsInMetres)
{
    // Units 1 is millimetres, so the 2.5 m scale length from [setup] becomes 2500.
    writeIni(testsupport::crlf({"[parameters]", "units=1", "[setup]", "ScaleLength=2.5"}));
    doc.ReadSettings(settingsFileLookup());
    EXPECT_EQ(doc.units, kMillimetres);
    EXPECT_DOUBLE_EQ(doc.defLength, 2500.0);

    // Units 2 with no ScaleLength: the default 1 m is given in feet, as 1 / 0.3048.
    writeIni(testsupport::crlf({"[parameters]", "units=2"}));
    zemoMDIClient feet;
    feet.ReadSettings(settingsFileLookup());
    EXPECT_DOUBLE_EQ(feet.defLength, 3.280839895013);
}

TEST_F(Settings, TextsAreReadThroughA32CharacterBuffer)
{
    // 31 characters reach the conversion: the exponent beyond them is lost.
    const std::string digits = "1." + std::string(29, '0');   // 31 characters
    // The value is 33 characters long. Only the first 31 reach the conversion, so "e3" is cut off
    // and the result is 1.0 rather than 1000.
    writeIni("[display]\r\nobjScale1=" + digits + "e3\r\n");
    doc.GetDefDisplayData(settingsFileLookup());
    EXPECT_EQ(doc.objScale1, 1.0);
}

} // namespace
