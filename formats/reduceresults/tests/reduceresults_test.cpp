// The reduction result files: each writer's lines read back by its reader,
// the files the reduction programs wrote before written again byte for
// byte, and the edge cases of both sides.
#include "formats/reduceresults.h"
#include "formats/textrules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

using namespace reduceresults;

// An int copy of the field limit, to compare with splitFields' int result and to build lines with
// one field too many.
constexpr int kMaxWords = static_cast<int>(textrules::kMaxWords);

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Reads a data file whole and in binary, so its CR LF ends reach the comparisons unchanged. A file
// that cannot be opened gives an empty string, which the golden tests reject.
std::string slurp(const std::string& name)
{
    std::ifstream in(std::string(KALMOR_TEST_DATA) + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Ends every line with CR LF, the last one included, as the writers do, so written lines can be
// compared with a file's bytes as a whole.
std::string crlf(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines)
        out += l + "\r\n";
    return out;
}

// "X1 X2 ... Xn": n fields.
std::string fieldsText(int n)
{
    std::string t;
    // Builds a line of exactly n fields; with n = kMaxWords it is the longest line accepted, and
    // one more field makes it too long.
    for (int i = 1; i <= n; ++i)
        t += (i > 1 ? " X" : "X") + std::to_string(i);
    return t;
}

// Reads a field's leading number with strtod and ignores any rest, so a round trip compares
// numbers rather than texts.
double number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

} // namespace

TEST(reduceresults_Columns, FiguresHaveFiveDecimalsRightAligned)
{
    // Traced through figure: 399.999996 rounds to "400.00000", and -0.000004 rounds to an unsigned
    // "0.00000". 1234.5 needs ten characters in a nine-wide column and is kept whole. "NaN" is
    // padded to the distance column's ten, while "-Infinity" exactly fills nine.
    struct Case {
        double value;
        Column column;
        const char* text;
    } cases[] = {
        {0, kDirectionColumn, "  0.00000"},
        {12.3, kDirectionColumn, " 12.30000"},
        {345.678912, kDirectionColumn, "345.67891"},
        {399.999996, kAngleColumn, "400.00000"},   // rounds up into the next whole gon
        {0.000005, kAngleColumn, "  0.00001"},     // half rounds away from zero
        {2.675, kAngleColumn, "  2.67500"},
        {0.123455, kAngleColumn, "  0.12346"},     // on its printed digits, not the binary value below
        {-0.000004, kDirectionColumn, "  0.00000"},// never a signed zero
        {-12.5, kDirectionColumn, "-12.50000"},
        {1234.5, kDirectionColumn, "1234.50000"},  // wider than the column: kept whole
        {25.08192, kDistanceColumn, "  25.08192"},
        {9999.999994, kDistanceColumn, "9999.99999"},
        {kNaN, kDistanceColumn, "       NaN"},
        {-kInf, kAngleColumn, "-Infinity"},
    };
    // The value is streamed with each failure so that a failing case can be identified.
    for (const Case& c : cases)
        EXPECT_EQ(figure(c.value, c.column), c.text) << c.value;
}

TEST(reduceresults_Columns, OnlyFiniteValuesThatFitTheirColumnFit)
{
    // Each case tests finiteness, sign and width in turn. 999.999995 rounds up to "1000.00000",
    // ten characters, while -99.999994 gives "-99.99999", exactly nine.
    struct Case {
        double value;
        Column column;
        bool fits;
    } cases[] = {
        {0, kAngleColumn, true},
        {-0.5, kDirectionColumn, true},         // a direction may carry a sign
        {-0.5, kAngleColumn, false},
        {-0.5, kDistanceColumn, false},
        {999.999994, kAngleColumn, true},
        {999.999995, kAngleColumn, false},      // "1000.00000" is ten characters
        {-99.999994, kDirectionColumn, true},   // "-99.99999" fills the nine
        {-100, kDirectionColumn, false},
        {9999.999994, kDistanceColumn, true},
        {10000, kDistanceColumn, false},
        {kNaN, kDirectionColumn, false},
        {kInf, kDistanceColumn, false},
        {-kInf, kDirectionColumn, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fits(c.value, c.column), c.fits) << c.value;
}

TEST(reduceresults_Columns, AFieldKeepsOneBlankAfterALongText)
{
    // The cases show how placeField places a field. An eight-character line is padded so X lands
    // in column 10. A nine-character line already fills column 9, and X still gets a blank before
    // it, landing in column 11. At column 1 with "AB", X follows after one blank.
    struct Case {
        std::string line;
        int column;
        std::string want;
    } cases[] = {
        {"", 10, "         X"},
        {"ABCDEFGH", 10, "ABCDEFGH X"},      // ends in column 8: up to column 10
        {"ABCDEFGHI", 10, "ABCDEFGHI X"},    // reaches the column: one blank
        {"ABCDEFGHIJKL", 10, "ABCDEFGHIJKL X"},
        {"AB", 1, "AB X"},
    };
    for (Case c : cases) {
        placeField(c.line, c.column, "X");
        EXPECT_EQ(c.line, c.want);
    }
}

TEST(reduceresults_Angles, GroupsAreWrittenLineForLineInBothFiles)
{
    // 101.000004 rounds to 101.00000 in the zenith file. A 14-character name gets one blank before
    // its value, and an 18-character one pushes the value right, still one blank after the name.
    const std::vector<StationGroup> groups{
        {"ST1", {{"A", 0, 100.1233}, {"BACKSIGHT_PT01", 345.678912, 101.000004}, {"A_VERY_LONG_TARGET", 5, 6}}},
        {"ST2", {{"B", 12.3, 0}}}};
    EXPECT_EQ(angleLines(groups, false),
              (std::vector<std::string>{"ST1", "A               0.00000", "BACKSIGHT_PT01 345.67891",
                                        "A_VERY_LONG_TARGET   5.00000", "QUIT", "ST2", "B              12.30000",
                                        "QUIT"}));
    EXPECT_EQ(angleLines(groups, true),
              (std::vector<std::string>{"ST1", "A             100.12330", "BACKSIGHT_PT01 101.00000",
                                        "A_VERY_LONG_TARGET   6.00000", "QUIT", "ST2", "B               0.00000",
                                        "QUIT"}));
}

TEST(reduceresults_Angles, ASightingThatDoesNotFitIsLeftOutOfBothFiles)
{
    // Each column's limit from both sides: "999.99999" and "-99.99999" fill
    // the nine characters, the next value up needs ten ("1000.00000",
    // "-100.00000"); a zenith angle takes no sign, not even one printed as 0.
    const std::vector<StationGroup> groups{{"ST1",
                                            {{"D_MAX", 999.999994, 100},
                                             {"D_WIDE", 999.999995, 100},
                                             {"D_NEG", -99.999994, 100},
                                             {"D_NEG_WIDE", -99.999995, 100},
                                             {"Z_MAX", 1, 999.999994},
                                             {"Z_WIDE", 1, 999.999995},
                                             {"Z_ZERO", 1, 0},
                                             {"Z_NEG", 1, -0.000001},
                                             {"D_NAN", kNaN, 100},
                                             {"Z_INF", 1, kInf}}},
                                           {"ST2", {{"GONE", -kInf, 100}}}};
    struct Case {
        const char* name;
        bool zenith;
        std::vector<std::string> lines;
    } cases[] = {
        {"directions",
         false,
         {"ST1", "D_MAX         999.99999", "D_NEG         -99.99999", "Z_MAX           1.00000",
          "Z_ZERO          1.00000", "QUIT", "ST2", "QUIT"}},
        {"zenith angles",
         true,
         {"ST1", "D_MAX         100.00000", "D_NEG         100.00000", "Z_MAX         999.99999",
          "Z_ZERO          0.00000", "QUIT", "ST2", "QUIT"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(angleLines(groups, c.zenith), c.lines) << c.name;
    // Each flag matches whether that sighting of ST1 appears in both line lists above.
    const bool kept[] = {true, false, true, false, true, false, true, false, false, false};
    for (size_t i = 0; i < groups[0].sightings.size(); ++i)
        EXPECT_EQ(fits(groups[0].sightings[i]), kept[i]) << groups[0].sightings[i].target;
    EXPECT_FALSE(fits(groups[1].sightings[0]));
}

TEST(reduceresults_Angles, WrittenGroupsReadBack)
{
    // Every value has at most five decimals, so its printed text converts back to the very same
    // double and exact equality holds. The read size is 4: slot 0 plus the three sightings.
    const std::vector<StationGroup> groups{{"ST1", {{"A", 10.5, 100.1}, {"LONG_TARGET_NAME_22", -3.25, 99.5}}},
                                           {"ST3", {{"E", 0.00001, 0}}}};
    const std::vector<std::string> dir = angleLines(groups, false), zen = angleLines(groups, true);
    std::vector<ResultRecord> read;
    ASSERT_TRUE(readAngleResults(dir, &zen, read));
    ASSERT_EQ(read.size(), 4u);
    size_t i = 1;
    for (const StationGroup& g : groups)
        for (const Sighting& s : g.sightings) {
            EXPECT_EQ(read[i].from, g.station);
            EXPECT_EQ(read[i].to, s.target);
            EXPECT_EQ(number(read[i].values[0]), s.direction);
            EXPECT_EQ(number(read[i].values[1]), s.zenith);
            // Angle records never fill the third value.
            EXPECT_EQ(read[i].values[2], "");
            ++i;
        }
    // Without its zenith file the directions alone, zeniths empty.
    ASSERT_TRUE(readAngleResults(dir, nullptr, read));
    ASSERT_EQ(read.size(), 4u);
    EXPECT_EQ(read[2].values[0], "-3.25000");
    EXPECT_EQ(read[2].values[1], "");
}

TEST(reduceresults_Angles, FaultsStopTheReading)
{
    using L = std::vector<std::string>;
    struct Case {
        const char* name;
        L dir;
        bool withZenith;
        L zen;
        Fault fault;
        bool inZenith;
        std::string what, name1, other;
    } cases[] = {
        {"no QUIT at the end", {"S", "A 1"}, false, {}, Fault::PastEnd, false, "", "", ""},
        {"zenith file shorter", {"S", "A 1", "QUIT"}, true, {"S", "A 2"}, Fault::PastEnd, true, "", "", ""},
        {"station other",
         {"S1", "A 1", "QUIT"},
         true,
         {"S2", "A 2", "QUIT"},
         Fault::NameMismatch,
         false,
         "Station",
         "S1",
         "S2"},
        {"target other",
         {"S", "A 1", "QUIT"},
         true,
         {"S", "B 2", "QUIT"},
         Fault::NameMismatch,
         false,
         "Target",
         "A",
         "B"},
        {"no direction", {"S", "A", "QUIT"}, false, {}, Fault::NoValue, false, "", "A", "S"},
        {"no zenith", {"S", "A 1", "QUIT"}, true, {"S", "A", "QUIT"}, Fault::NoValue, false, "", "A", "S"},
        {"a line of 51 fields",
         {"S", fieldsText(kMaxWords + 1), "QUIT"},
         false,
         {},
         Fault::TooManyFields,
         false,
         "",
         "",
         ""},
    };
    for (const Case& c : cases) {
        std::vector<ResultRecord> read(1, ResultRecord{"KEPT", "", {}});
        const ReadReport r = readAngleResults(c.dir, c.withZenith ? &c.zen : nullptr, read);
        EXPECT_FALSE(r) << c.name;
        EXPECT_EQ(r.fault, c.fault) << c.name;
        EXPECT_EQ(r.inZenith, c.inZenith) << c.name;
        EXPECT_EQ(r.what, c.what) << c.name;
        EXPECT_EQ(r.name, c.name1) << c.name;
        EXPECT_EQ(r.other, c.other) << c.name;
        EXPECT_EQ(read.size(), 1u) << c.name;   // records untouched
        EXPECT_EQ(read[0].from, "KEPT") << c.name;
    }
}

TEST(reduceresults_Angles, QuitInAnyCaseClosesAGroupAndTheZenithFilesIsNotLookedAt)
{
    // Lower-case names are upper-cased before the comparison, so "s1" matches "S1". A comma and a
    // tab also separate fields. The zenith file's "ANYTHING" and "END" stand where QUIT stands and
    // are not compared.
    const std::vector<std::string> dir{"s1", "a, 1", "quit", "S2", "B\t2", "Quit"};
    const std::vector<std::string> zen{"S1", "A 3", "ANYTHING", "s2", "b 4", "END"};
    std::vector<ResultRecord> read;
    ASSERT_TRUE(readAngleResults(dir, &zen, read));
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[1].from, "S1");
    EXPECT_EQ(read[1].to, "A");
    EXPECT_EQ(read[2].to, "B");
    EXPECT_EQ(read[2].values[1], "4");
}

TEST(reduceresults_Reading, LinesEndInCrLfLfOrCr)
{
    // "A\n\r" shows that LF then CR is two line ends, while "\r\n" alone still yields one empty
    // line.
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"A\r\nB", {"A", "B"}},
        {"A\n", {"A"}},
        {"A\r\rB\r\n", {"A", "", "B"}},
        {"\r\n", {""}},
        {"A\n\r", {"A", ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitLines(c.bytes), c.lines);
}

TEST(reduceresults_Reading, FieldsAreUpperCaseBetweenBlanksCommasAndTabs)
{
    // f starts with an old entry to show it is replaced. After the too-long line, it keeps the 51
    // entries of the 50-field split. " , " holds no field at all.
    std::vector<std::string> f{"OLD"};
    EXPECT_EQ(splitFields(f, " st1,\tp-2  12.5abc "), 3);
    EXPECT_EQ(f, (std::vector<std::string>{"", "ST1", "P-2", "12.5ABC"}));
    EXPECT_EQ(splitFields(f, fieldsText(kMaxWords)), kMaxWords);
    EXPECT_EQ(f[kMaxWords], "X50");
    EXPECT_EQ(splitFields(f, fieldsText(kMaxWords + 1)), -1);
    EXPECT_EQ(f.size(), textrules::kMaxWords + 1);   // as they were
    EXPECT_EQ(splitFields(f, " , "), 0);
}

TEST(reduceresults_Results, LinesOfThreeToFiveFieldsAreRead)
{
    // Three lines give records 1 to 3 after the placeholder in slot 0; "a b" is upper-cased.
    std::vector<ResultRecord> read;
    ASSERT_TRUE(readResults({"a b 1", "C D 2 3", "E F 4 5 6 7"}, read));
    ASSERT_EQ(read.size(), 4u);
    EXPECT_EQ(read[1].from, "A");
    EXPECT_EQ(read[1].to, "B");
    EXPECT_EQ(read[1].values[0], "1");
    EXPECT_EQ(read[1].values[1], "");   // missing fields are empty
    EXPECT_EQ(read[2].values[1], "3");
    EXPECT_EQ(read[2].values[2], "");
    EXPECT_EQ(read[3].values[2], "6");   // fields past the fifth are not looked at
}

TEST(reduceresults_Results, FaultsStopTheReading)
{
    struct Case {
        std::vector<std::string> lines;
        // A blank line has zero fields, so it counts as a short line. The last case shows that the
        // short first line stops the read before the too-long line is looked at.
        Fault fault;
    } cases[] = {
        {{"A B 1", "A B"}, Fault::ShortLine},
        {{"A B 1", ""}, Fault::ShortLine},   // a blank line too
        {{fieldsText(kMaxWords + 1), "A"}, Fault::TooManyFields},
        {{"A", fieldsText(kMaxWords + 1)}, Fault::ShortLine},   // the first fault counts
    };
    for (const Case& c : cases) {
        std::vector<ResultRecord> read(1, ResultRecord{"KEPT", "", {}});
        EXPECT_EQ(readResults(c.lines, read).fault, c.fault);
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].from, "KEPT");
    }
}

TEST(reduceresults_Results, TrackerResultsRoundTripAndUnfitValuesAreNeverWritten)
{
    // Only the first two results are written. NaN and Infinity are not finite, a distance of -1 is
    // negative in an unsigned column, and a zenith of 1000 needs "1000.00000", ten characters.
    const std::vector<TrackerResult> results{
        {"TRK1", "C1", 116.97361, 97.33415, 25.08192},
        {"A_LONG_STATION", "A_LONG_TARGET_NAME", -0.5, 0, 9999.99999},
        {"TRK1", "NAN", kNaN, 1, 1},
        {"TRK1", "INF", 1, 1, kInf},
        {"TRK1", "NEGATIVE", 1, 1, -1},
        {"TRK1", "WIDE", 1, 1000, 1},
    };
    const std::vector<std::string> lines = trackerLines(results);
    // A long name takes one blank, then the value right-aligned in its column.
    EXPECT_EQ(lines, (std::vector<std::string>{"TRK1     C1        116.97361  97.33415   25.08192",
                                               "A_LONG_STATION A_LONG_TARGET_NAME  -0.50000   0.00000 9999.99999"}));
    std::vector<ResultRecord> read;
    ASSERT_TRUE(readResults(lines, read));
    // Two records after slot 0; every value has at most five decimals, so it reads back exactly.
    ASSERT_EQ(read.size(), 3u);
    for (size_t i = 1; i <= 2; ++i) {
        EXPECT_EQ(read[i].from, results[i - 1].station);
        EXPECT_EQ(read[i].to, results[i - 1].target);
        EXPECT_EQ(number(read[i].values[0]), results[i - 1].horizontal);
        EXPECT_EQ(number(read[i].values[1]), results[i - 1].zenith);
        EXPECT_EQ(number(read[i].values[2]), results[i - 1].distance);
    }
}

// The files the reduction programs wrote (their tests, the sample survey
// and the field-data road) read and written again: the same bytes.
TEST(reduceresults_Golden, AngleFilesAreWrittenAsBefore)
{
    // Each pair is read, rebuilt into groups by its group numbers and written again. Equal bytes
    // show that the column, the rounding and the CR LF ends match the files as stored.
    const char* pairs[] = {"boilarc-fixture", "boilarc-2", "boilarc-3", "boilarc-4", "boilarc-5",
                           "boilarc-6",       "sample",    "road"};
    for (const std::string name : pairs) {
        const std::string dirBytes = slurp(name + ".REDIR"), zenBytes = slurp(name + ".ZENITH");
        ASSERT_FALSE(dirBytes.empty()) << name;
        const std::vector<std::string> dir = splitLines(dirBytes), zen = splitLines(zenBytes);
        std::vector<ResultRecord> read;
        ASSERT_TRUE(readAngleResults(dir, &zen, read)) << name;
        std::vector<StationGroup> groups;
        for (size_t i = 1; i < read.size(); ++i) {
            // A new group is started whenever a record's group number passes the count of groups
            // so far.
            if (groups.size() < read[i].group)
                groups.push_back({read[i].from, {}});
            groups.back().sightings.push_back({read[i].to, number(read[i].values[0]), number(read[i].values[1])});
        }
        EXPECT_EQ(crlf(angleLines(groups, false)), dirBytes) << name;
        EXPECT_EQ(crlf(angleLines(groups, true)), zenBytes) << name;
    }
    std::vector<ResultRecord> read;
    // The direction file is read alone; size 2 is slot 0 plus its one sighting.
    ASSERT_TRUE(readAngleResults(splitLines(slurp("boilarc-nozenith.REDIR")), nullptr, read));
    EXPECT_EQ(read.size(), 2u);
}

TEST(reduceresults_Golden, TrackerFilesAreWrittenAsBefore)
{
    // Every value in these files must fit its column, since trackerLines would drop a line that
    // does not and the bytes would then differ.
    const char* files[] = {"boilbeam-1.RES", "boilbeam-2.RES", "boilbeam-3.RES", "boilray-1.RES",
                           "boilray-2.RES",  "boilray-3.RES",  "boilray-4.RES",  "sample-LTD.RES"};
    for (const std::string name : files) {
        const std::string bytes = slurp(name);
        ASSERT_FALSE(bytes.empty()) << name;
        std::vector<ResultRecord> read;
        ASSERT_TRUE(readResults(splitLines(bytes), read)) << name;
        std::vector<TrackerResult> results;
        for (size_t i = 1; i < read.size(); ++i)
            results.push_back({read[i].from, read[i].to, number(read[i].values[0]), number(read[i].values[1]),
                               number(read[i].values[2])});
        EXPECT_EQ(crlf(trackerLines(results)), bytes) << name;
    }
}
