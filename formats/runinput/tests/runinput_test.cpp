/*
 * Checks the run-input reader from four sides. It parses in-memory input and parameter lines, and
 * each refusal is compared word for word with the ReadError text. It opens real paths: folders,
 * pipes, dangling or looping links, and sparse files past the size limits. It splits bytes into
 * lines and checks them against a one-character-at-a-time reference. It also checks the line
 * numbers startingCoordinates attaches to each station and point. Most input cases start from the
 * builder fixture and replace, remove or cut lines by 0-based index, so these tests depend on its
 * line layout, while messages count lines from 1. Filesystem cases work in a fresh mkdtemp folder
 * that each test removes at its end.
 */
#include "runinput.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace runinput;

namespace {

// Places each text at its 1-based column, as the suite's writers do.
std::string at(std::initializer_list<std::pair<int, std::string>> fields)
{
    // Pads with spaces only when the text so far ends before the column; text that already reaches
    // past it is appended directly, so an overrunning field shifts later ones instead of being
    // cut. For {{1,"S1"},{11,"P1"}} the result is "S1", eight spaces, then "P1", putting P1 at
    // index 10, which is column 11.
    std::string s;
    for (const auto& [col, text] : fields) {
        if (s.size() < static_cast<size_t>(col - 1))
            s.resize(col - 1, ' ');
        s += text;
    }
    return s;
}

// Right-justifies v with five decimals in at least width characters; snprintf never cuts a longer
// number, so num(70.71234, 13) gives five spaces then "70.71234", while num(-1e8, 14) gives the
// 16-character "-100000000.00000" that a refusal below quotes.
std::string num(double v, int width)
{
    char b[64];
    std::snprintf(b, sizeof b, "%*.5f", width, v);
    return b;
}

// A sigma line of three 1.00E+03 values, placed after each coordinate line of the hand-written
// inputs.
const std::string kSigmaLine = "                1.00E+03       1.00E+03       1.00E+03";

// A file as the input builder writes it, with the control lines the
// parameter editor adds (CR LF line ends).
std::vector<std::string> builderFile()
{
    // KALMOR_TEST_DATA must expand to a string literal, since it is joined to the file name by
    // literal concatenation.
    return readTextLines(KALMOR_TEST_DATA "/bridge.INP");
}

// A reading that must be refused with exactly `message` (after "input: ").
template <typename Parse>
void expectRefused(Parse parse, const std::string& message, const std::string& what)
{
    // The parse runs once; returning normally records a non-fatal failure, so a loop over cases
    // goes on. Only ReadError is caught, so any other exception escapes and fails the whole test.
    try {
        parse();
        ADD_FAILURE() << what << ": read without complaint";
    } catch (const ReadError& e) {
        // The message must match in full, including the "input: " prefix this helper adds in front
        // of the expected text.
        EXPECT_EQ(std::string(e.what()), "input: " + message) << what;
    }
}

} // namespace

TEST(input_InpFile, ReadsTheBuilderLayout)
{
    InputFile f = parseInputFile("net.INP", builderFile());
    EXPECT_EQ(f.dimension, 0);
    ASSERT_EQ(f.stations.size(), 2u);
    EXPECT_EQ(f.stations[0].name, "S1");
    EXPECT_TRUE(f.stations[0].hasCoords);
    EXPECT_DOUBLE_EQ(f.stations[0].x[2], 10.5);
    EXPECT_FALSE(f.stations[1].hasCoords);
    ASSERT_EQ(f.points.size(), 2u);
    EXPECT_DOUBLE_EQ(f.points[0].x[0], 150.12345);
    EXPECT_DOUBLE_EQ(f.points[0].x[1], -250.0);

    ASSERT_EQ(f.distances.size(), 2u);
    EXPECT_DOUBLE_EQ(f.distances[0].value, 70.71234);
    EXPECT_FALSE(f.distances[0].tracker);
    EXPECT_TRUE(f.distances[1].tracker);
    EXPECT_DOUBLE_EQ(f.distances[1].sigma, 0.0005);
    ASSERT_EQ(f.heights.size(), 1u);
    EXPECT_DOUBLE_EQ(f.heights[0].value, -0.25);
    EXPECT_DOUBLE_EQ(f.heights[0].sigma, 0.0002);
    ASSERT_EQ(f.observations.size(), 2u);
    EXPECT_EQ(f.observations[1].to, "P2");
    EXPECT_DOUBLE_EQ(f.observations[0].direction, 50.1234);
    EXPECT_DOUBLE_EQ(f.observations[0].zenith, 99.5);
    EXPECT_DOUBLE_EQ(f.observations[1].sdirection, -0.0003);   // kept as written; the mapping switches it off

    // The station's second fixed line: values yaw, pitch, roll; marks roll, pitch, yaw.
    ASSERT_EQ(f.fixed.size(), 2u);
    EXPECT_EQ(f.fixed[0].name, "S1");
    EXPECT_TRUE(f.fixed[0].hasRotation);
    const double rot[3] = {0.125, 0.25, 1.5}, rotMark[3] = {9.99999, 0.002, 0.0};
    for (int k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(f.fixed[0].rot[k], rot[k]) << k;
        EXPECT_DOUBLE_EQ(f.fixed[0].rotMark[k], rotMark[k]) << k;
    }
    // markKind turns a stored mark number into its kind; the simulator and touching-name tests
    // below show 0.00000 read as Fixed and 9.99999 as Free.
    EXPECT_EQ(markKind(f.fixed[0].mark[0]), MarkKind::Fixed);
    EXPECT_EQ(markKind(f.fixed[0].mark[2]), MarkKind::Free);
    EXPECT_FALSE(f.fixed[1].hasRotation);
    EXPECT_EQ(markKind(f.fixed[1].mark[0]), MarkKind::Weighted);
    ASSERT_EQ(f.pairs.size(), 1u);
    EXPECT_EQ(f.pairs[0].name2, "P2");
}

TEST(input_InpFile, ReadsTheSimulatorVariant)
{
    std::vector<std::string> lines = {
        "DOLN    8 H V N   -   ORIENTATION DATA CAPTURE (SIMULATION)",
        "",
        "  PROJECT = Sim",
        "     TASK = t",
        "     DATE = d",
        "Dimension    2",
        "LISTING   = STATS",
        "",
        "Theodolite Stations",
        "1 2          10.00000      20.00000      30.00000     0.00000  0.00000  1.57080",
        "               1.00E+04      1.00E+04      1.00E+04    1.0E-01  1.0E-01  1.0E-01",
        "END",
        "Object Points",
        "ABL             1.00000        0.00000       -0.00000",
        kSigmaLine,
        "END",
        "Distances",
        "1 2       ABL             22.36068   0.00010",
        "END",
        "Observations",
        "1 2       ABL        0.00000  100.00000 0.0003 0.0003",
        "END",
        "Control Information",
        "Fixed Coordinates",
        "1 2         10.00000    20.00000    30.00000 0.00000 0.00000 9.99999",
        "1 2          0.00000     0.00000   100.00000 0.00000 0.00000 9.99999",
        "END",
        "Relative error point pairs",
        "END",
    };
    InputFile f = parseInputFile("sim.INP", lines);
    EXPECT_EQ(f.dimension, 2);
    ASSERT_EQ(f.stations.size(), 1u);
    // Names are taken as written, inner space included, so "1 2" is one name, and that same name
    // links the station, the distance and the fixed lines.
    EXPECT_EQ(f.stations[0].name, "1 2");
    // Six numbers on the station line mean three coordinates and three angles; these angles are
    // kept as written, so 1.57080 reads back as 1.5708.
    EXPECT_TRUE(f.stations[0].hasRotation);
    EXPECT_DOUBLE_EQ(f.stations[0].rot[2], 1.5708);
    // The input has no height section, which leaves the list empty rather than refusing the file.
    EXPECT_TRUE(f.heights.empty());
    ASSERT_EQ(f.distances.size(), 1u);
    EXPECT_EQ(f.distances[0].from, "1 2");
    EXPECT_DOUBLE_EQ(f.distances[0].value, 22.36068);
    // Its orientation line: angles about axes 1, 2, 3 in gons.
    ASSERT_EQ(f.fixed.size(), 1u);
    // The two fixed lines with one name merge into a single entry: the first gives the
    // coordinates, the second the orientation.
    EXPECT_TRUE(f.fixed[0].hasRotation);
    EXPECT_DOUBLE_EQ(f.fixed[0].rot[0], 0.0);
    // The orientation line's angles are read in gons and converted, unlike the station line's: 100
    // gon × π/200 gives π/2 radians.
    EXPECT_DOUBLE_EQ(f.fixed[0].rot[2], M_PI / 2);
    // The orientation marks 0.00000 and 9.99999 give Fixed and Free.
    EXPECT_EQ(markKind(f.fixed[0].rotMark[1]), MarkKind::Fixed);
    EXPECT_EQ(markKind(f.fixed[0].rotMark[2]), MarkKind::Free);
}

TEST(input_InpFile, NumberThatOutgrewItsFieldStillReads)
{
    // Fixture lines are replaced so each number exceeds its field width; the reader has to find
    // the values from the text, not from fixed columns alone.
    std::vector<std::string> lines = builderFile();
    // 14 characters in a 13-wide field push the sigma one column on.
    lines[21] = at({{1, "S1"}, {11, "P1"}, {20, "12345678.12345"}, {34, " 0.00100"}});
    // Fields that filled their width touch: five decimals each split them.
    lines[9] = "S1      12345678.12345-2345678.12345      10.50000";
    InputFile f = parseInputFile("net.INP", lines);
    EXPECT_DOUBLE_EQ(f.distances[0].value, 12345678.12345);
    // The sigma is still found after the over-wide value pushed it along.
    EXPECT_DOUBLE_EQ(f.distances[0].sigma, 0.001);
    EXPECT_DOUBLE_EQ(f.stations[0].x[0], 12345678.12345);
    EXPECT_DOUBLE_EQ(f.stations[0].x[1], -2345678.12345);
    EXPECT_DOUBLE_EQ(f.stations[0].x[2], 10.5);
}

TEST(input_InpFile, FixedValueFillingItsFieldMayTouchAnEightCharacterName)
{
    std::vector<std::string> lines = builderFile();
    // num(123456.789, 12) fills its width exactly ("123456.78900"), so it touches the 8-character
    // name with no space between.
    lines[35] = "POINT001" + num(123456.789, 12) + num(-12345.5, 12) + num(11, 12) + " 0.00000 9.99999 0.00000";
    InputFile f = parseInputFile("net.INP", lines);
    ASSERT_EQ(f.fixed.size(), 2u);
    EXPECT_EQ(f.fixed[1].name, "POINT001");
    EXPECT_DOUBLE_EQ(f.fixed[1].x[0], 123456.789);
    EXPECT_DOUBLE_EQ(f.fixed[1].x[1], -12345.5);
    // The middle mark 9.99999 gives Free.
    EXPECT_EQ(markKind(f.fixed[1].mark[1]), MarkKind::Free);
}

TEST(input_InpFile, MalformedFilesNameFileLineAndWhatWasExpected)
{
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::string message;
    };
    std::vector<std::string> good = builderFile();
    // cut keeps the first n lines; with replaces the line at 0-based index i; without deletes it,
    // moving every later line up by one.
    auto cut = [&](size_t n) { return std::vector<std::string>(good.begin(), good.begin() + n); };
    auto with = [&](size_t i, std::string line) {
        std::vector<std::string> v = good;
        v[i] = std::move(line);
        return v;
    };
    auto without = [&](size_t i) {
        std::vector<std::string> v = good;
        // Iterator arithmetic needs a signed distance, hence the cast.
        v.erase(v.begin() + static_cast<long>(i));
        return v;
    };
    std::vector<Case> cases = {
        {"empty file", {}, "file bad.INP is empty: expected the title line"},
        {"truncated inside a section", cut(29),
         "file bad.INP ends at line 29: expected END of section \"Observations\""},
        {"truncated between sections", cut(24),
         "file bad.INP ends at line 24: expected section \"Observations\""},
        {"missing END", without(26),
         "file bad.INP, line 27: expected END of section \"Height differences\" before the next heading, found \"Observations\""},
        {"letter in a number", with(21, at({{1, "S1"}, {11, "P1"}, {21, "     70.7l234"}, {34, num(0.001, 10)}})),
         "file bad.INP, line 22: expected a number (distance S1-P1), found \"70.7l234\""},
        {"over-long name", with(15, at({{1, "POINT0001"}, {10, num(1, 14)}, {25, num(2, 14)}, {40, num(3, 14)}})),
         "file bad.INP, line 16: expected point name of at most 8 characters, found \"POINT0001\""},
        {"over-long to-name", with(21, at({{1, "S1"}, {11, "TARGET0001"}, {21, num(70.71234, 13)}, {34, num(0.001, 10)}})),
         "file bad.INP, line 22: expected to-name of at most 8 characters, found \"TARGET0001\""},
        {"over-long fixed name", with(35, at({{1, "POINT0001"}, {10, num(150, 12)}, {22, num(-250, 12)}, {34, num(11, 12)}, {46, "0.00000 0.00000 0.00000"}})),
         "file bad.INP, line 36: expected point name of at most 8 characters, found \"POINT0001\""},
        {"fixed line with too few values", with(35, at({{1, "P1"}, {9, num(150, 12)}, {21, num(-250, 12)}, {33, " 0.00000"}})),
         "file bad.INP, line 36: expected 3 values and 3 marks after the name P1, found \"3 numbers\""},
        {"observation without its sigmas", with(28, at({{1, "S1"}, {11, "P1"}, {21, num(50, 9)}, {32, num(99, 9)}})),
         "file bad.INP, line 29: expected a direction, a zenith angle and their two sigmas after the names, found \"2 numbers\""},
        {"two coordinates", with(9, at({{1, "S1"}, {10, num(100, 14)}, {25, num(200, 14)}})),
         "file bad.INP, line 10: expected 3 coordinates, or 3 coordinates and 3 angles, after the name S1, found \"2 numbers\""},
        {"text between sections", with(20, "Distances please"),
         "file bad.INP, line 21: expected a section heading or the end of the file, found \"Distances please\""},
        {"bad dimension", with(1, "Dimension 4"),
         "file bad.INP, line 2: expected the dimension 1, 2 or 3 after \"Dimension\", found \"Dimension 4\""},
        // Numbers no listing field can hold: a huge coordinate, distance,
        // sigma and fixed value.
        {"huge coordinate", with(9, at({{1, "S1"}, {10, "1e308"}, {25, num(200, 14)}, {40, num(3, 14)}})),
         "file bad.INP, line 10: expected a number below 100000000 in magnitude (coordinate of S1), found \"1e308\""},
        {"coordinate of a hundred million", with(9, at({{1, "S1"}, {10, num(-1e8, 14)}, {25, num(200, 14)}, {40, num(3, 14)}})),
         "file bad.INP, line 10: expected a number below 100000000 in magnitude (coordinate of S1), found \"-100000000.00000\""},
        {"huge distance", with(21, at({{1, "S1"}, {11, "P1"}, {21, "1.0e308"}, {34, num(0.001, 10)}})),
         "file bad.INP, line 22: expected a number below 100000000 in magnitude (distance S1-P1), found \"1.0e308\""},
        {"huge sigma", with(21, at({{1, "S1"}, {11, "P1"}, {21, num(70.71234, 13)}, {35, "1e308"}})),
         "file bad.INP, line 22: expected a number below 100000000 in magnitude (distance S1-P1), found \"1e308\""},
        {"huge fixed value", with(35, at({{1, "P1"}, {9, "1e300"}, {22, num(-250, 12)}, {34, num(11, 12)}, {46, "0.00000 0.00000 0.00000"}})),
         "file bad.INP, line 36: expected a number below 100000000 in magnitude (fixed value of P1), found \"1e300\""},
    };
    // Each case is parsed under the name bad.INP, which every expected message quotes.
    for (const Case& c : cases)
        expectRefused([&] { parseInputFile("bad.INP", c.lines); }, c.message, c.what);
}

// A NUL or another control byte inside a name would become part of it (a
// point no other line names): the line is refused, the byte shown.
TEST(input_InpFile, NamesWithControlBytesAreRefused)
{
    const std::vector<std::string> good = builderFile();
    auto with = [&](size_t i, std::string line) {
        std::vector<std::string> v = good;
        v[i] = std::move(line);
        return v;
    };
    // The explicit length keeps the NUL; from a plain literal the string would stop at "S". Octal
    // escapes take up to three digits, so "\0001" is a NUL followed by '1', and the messages show
    // each byte as \x and two hex digits.
    const std::string nul("S\0001", 3);
    const struct {
        const char* what;
        std::vector<std::string> lines;
        std::string message;
    } cases[] = {
        {"NUL in a station name", with(9, at({{1, nul}, {10, num(100, 14)}, {25, num(200, 14)}, {40, num(3, 14)}})),
         "file bad.INP, line 10: expected station name without control characters, found \"S\\x001\""},
        {"control byte in a to-name",
         with(21, at({{1, "S1"}, {11, "P\0011"}, {21, num(70.71234, 13)}, {34, num(0.001, 10)}})),
         "file bad.INP, line 22: expected to-name without control characters, found \"P\\x011\""},
        {"escape in a fixed name",
         with(35, at({{1, "P\0331"},
                      {9, num(150, 12)},
                      {21, num(-250, 12)},
                      {33, num(11, 12)},
                      {45, " 0.01000 9.99999 0.00000"}})),
         "file bad.INP, line 36: expected point name without control characters, found \"P\\x1b1\""},
        {"DEL in a pair's second name", with(38, at({{1, "P1"}, {11, "P\1772"}})),
         "file bad.INP, line 39: expected second name of the pair without control characters, found \"P\\x7f2\""},
        {"TAB inside a from-name",
         with(28, at({{1, "S\t1"}, {11, "P1"}, {21, num(50.1234, 9)}, {32, num(99.5, 9)}, {42, "0.00030 0.00040"}})),
         "file bad.INP, line 29: expected from-name without control characters, found \"S\\x091\""},
    };
    for (const auto& c : cases)
        expectRefused([&] { parseInputFile("bad.INP", c.lines); }, c.message, c.what);
    // In the parameter file too.
    expectRefused(
        [&] {
            // Length 13 counts "  Station S", the NUL and "1", so the name keeps its NUL byte.
            parseParFile("x.PAR", {"Tacheo", "Set", "  ID G1", std::string("  Station S\0001", 13), "End", "End"});
        },
        "file x.PAR, line 4: expected a name without control characters after \"Station\", found \"S\\x001\"",
        "NUL in a station of a set");
    expectRefused(
        [&] {
            // "\0021" is byte 2 followed by '1', which the message shows as \x02 then 1.
            parseParFile("x.PAR", {"Not in Datum", "P\0021         1 0 0", "End"});
        },
        "file x.PAR, line 2: expected point name without control characters, found \"P\\x021\"",
        "control byte in a name not in the datum");
}

TEST(input_ParFile, ReadsEveryBlock)
{
    std::vector<std::string> lines = {
        "Itermax       12",
        "Valstop       0.00001",
        "",
        "Dimension     3",
        "Model",
        "coord         2",
        "radius        6372508.025",
        "x1O           100.5",
        "x2O           -20",
        "x3O           0.00000",
        "hO            65.98600",
        "End",
        "Not in Datum",
        "P1         1 0 1",
        "S2         0 0 0",
        "End",
        "Tacheo",
        "Def1",
        "Set",
        "  ID      G1",
        "  offset  u",
        "  k       i",
        "  Station s1",
        "  Station S2",
        "End",
        "End",
    };
    ParFile p = parseParFile("net.PAR", lines);
    // present is true for a parsed file; readParFile below gives false for a missing one.
    EXPECT_TRUE(p.present);
    EXPECT_EQ(p.itermax, 12);
    EXPECT_DOUBLE_EQ(p.valstop, 1e-5);
    EXPECT_EQ(p.dimension, 3);
    EXPECT_TRUE(p.model);
    EXPECT_EQ(p.coord, 2);
    EXPECT_DOUBLE_EQ(p.radius, 6372508.025);
    EXPECT_DOUBLE_EQ(p.x1O, 100.5);
    EXPECT_DOUBLE_EQ(p.x2O, -20.0);
    EXPECT_DOUBLE_EQ(p.hO, 65.986);
    ASSERT_EQ(p.notInDatum.size(), 2u);
    // The three 0/1 flags after a name fill notInDatum in order, so "P1 1 0 1" sets the first and
    // third.
    EXPECT_TRUE(p.notInDatum[0].notInDatum[0]);
    EXPECT_FALSE(p.notInDatum[0].notInDatum[1]);
    EXPECT_TRUE(p.notInDatum[0].notInDatum[2]);
    EXPECT_EQ(p.each, ParFile::Ties::Offset);
    ASSERT_EQ(p.groups.size(), 1u);
    EXPECT_EQ(p.groups[0].id, "G1");
    EXPECT_FALSE(p.groups[0].offset);
    EXPECT_TRUE(p.groups[0].scale);
    // Station names are kept in their own letter case and in their order.
    EXPECT_EQ(p.groups[0].stations, (std::vector<std::string>{"s1", "S2"}));
}

TEST(input_ParFile, MalformedFilesNameFileLineAndWhatWasExpected)
{
    struct Case {
        std::vector<std::string> lines;
        std::string message;
    };
    // Itermax accepts 1 to 1000000 inclusive, so 0 and 1000001 fail; Valstop must be above 0 and
    // below 1000000, so 1000000 itself fails. The quoted text in each message is the whole
    // offending line.
    std::vector<Case> cases = {
        {{"Itermax       ten"}, "file x.PAR, line 1: expected a number after \"Itermax\", found \"Itermax       ten\""},
        {{"Itermax       0"},
         "file x.PAR, line 1: expected a whole number of iterations from 1 to 1000000 after \"Itermax\", found "
         "\"Itermax       0\""},
        {{"Itermax       1000001"},
         "file x.PAR, line 1: expected a whole number of iterations from 1 to 1000000 after \"Itermax\", found "
         "\"Itermax       1000001\""},
        {{"Dimension     5"},
         "file x.PAR, line 1: expected the dimension 1, 2 or 3 after \"Dimension\", found \"Dimension     5\""},
        // A limit the driver's divergence bound (1e6) never falls below
        // lets no pass ask for another: the first one always "converges".
        {{"Valstop       1e308"},
         "file x.PAR, line 1: expected a positive stop value below 1000000 after \"Valstop\", found \"Valstop       "
         "1e308\""},
        {{"Valstop       1000000"},
         "file x.PAR, line 1: expected a positive stop value below 1000000 after \"Valstop\", found \"Valstop       "
         "1000000\""},
        {{"Valstop       0"},
         "file x.PAR, line 1: expected a positive stop value below 1000000 after \"Valstop\", found \"Valstop       "
         "0\""},
        {{"Model", "coord 1"}, "file x.PAR ends at line 2: expected End of the \"Model\" block"},
        {{"Not in Datum", "P1         1 x 0", "End"},
         "file x.PAR, line 2: expected a flag 0 or 1 after the name P1, found \"x\""},
        {{"Tacheo", "Set", "  ID G1", "  Station S1"}, "file x.PAR ends at line 4: expected End of the \"Set\" block"},
        {{"Model", "coord 2", "radius 1e308", "End"},
         "file x.PAR, line 3: expected a number below 100000000 in magnitude after \"radius\", found \"radius 1e308\""},
        {{"Model", "coord 2", "x1O -3e9", "End"},
         "file x.PAR, line 3: expected a number below 100000000 in magnitude after \"x1O\", found \"x1O -3e9\""},
    };
    // The expected message doubles as the case label.
    for (const Case& c : cases)
        expectRefused([&] { parseParFile("x.PAR", c.lines); }, c.message, c.message);
}

TEST(input_ParFile, MissingFileIsNotPresent)
{
    // A missing parameter file is no error: it gives a ParFile with present false.
    EXPECT_FALSE(readParFile("/nowhere/net.PAR").present);
}

namespace {

std::string scratchFolder()
{
    // mkdtemp replaces the six X characters in place, so it needs the string's writable buffer; a
    // failure throws rather than handing back an unusable path.
    std::string tmpl = (std::filesystem::temp_directory_path() / "kalmor-input-XXXXXX").string();
    if (!::mkdtemp(tmpl.data()))
        throw std::runtime_error("no scratch folder");
    return tmpl;
}

std::string withoutFirstBytes(const std::string& path, size_t n)
{
    std::ifstream in(path, std::ios::binary);
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // substr throws std::out_of_range if the file holds fewer than n bytes.
    return s.substr(n);
}

} // namespace

TEST(input_ByteOrderMark, FilesStartingWithOneReadAsWithout)
{
    const std::string dir = scratchFolder();
    // The parameter file's first line is "Dimension 1": a mark before it once hid it.
    ParFile p = readParFile(KALMOR_TEST_DATA "/BOM.PAR");
    EXPECT_EQ(p.dimension, 1);
    EXPECT_EQ(p.itermax, 20);

    InputFile marked = readInputFile(KALMOR_TEST_DATA "/BOM.INP");
    // Drops the three bytes of the UTF-8 mark and writes the rest in binary, so the plain copy
    // differs from the fixture only by the mark.
    std::ofstream(dir + "/plain.INP", std::ios::binary) << withoutFirstBytes(KALMOR_TEST_DATA "/BOM.INP", 3);
    InputFile plain = readInputFile(dir + "/plain.INP");
    EXPECT_EQ(marked.simulation, plain.simulation);
    ASSERT_EQ(marked.stations.size(), plain.stations.size());
    ASSERT_FALSE(marked.stations.empty());
    EXPECT_EQ(marked.stations[0].name, plain.stations[0].name);
    EXPECT_EQ(marked.points.size(), plain.points.size());
    EXPECT_EQ(marked.observations.size(), plain.observations.size());
    std::filesystem::remove_all(dir);
}

namespace {

// The input file at `path` is refused with `message`.
void expectRefused(const std::string& path, const std::string& message)
{
    // Unlike the helper above, message here is the full text, prefix included.
    try {
        readInputFile(path);
        ADD_FAILURE() << path << " was read";
    } catch (const ReadError& e) {
        EXPECT_EQ(std::string(e.what()), message);
    }
}

} // namespace

TEST(input_OddFiles, FolderAndPipeAreRefusedAtOnce)
{
    const std::string dir = scratchFolder();
    // A folder named like an input file, refused before any read.
    std::filesystem::create_directory(dir + "/folder.INP");
    // mkfifo is POSIX; the ASSERT ends the test if the pipe cannot be made, since the case would
    // otherwise test a missing file.
    ASSERT_EQ(::mkfifo((dir + "/pipe.INP").c_str(), 0600), 0);
    struct Case {
        std::string path, message;
    } cases[] = {
        {dir + "/folder.INP", "input: file " + dir + "/folder.INP: a folder, not a file to read"},
        // Opened, a pipe without a writer would block the reader for ever.
        {dir + "/pipe.INP", "input: file " + dir + "/pipe.INP: a pipe or a device, not a file to read"},
    };
    for (const auto& c : cases)
        expectRefused(c.path, c.message);
    std::filesystem::remove_all(dir);
}

// A file that cannot be opened is named with the system's reason; one
// larger than any run input is refused before it is read (a sparse file of
// that size takes no disk).
TEST(input_OddFiles, UnopenableAndOversizedFilesAreRefusedWithTheirReason)
{
    const std::string dir = scratchFolder();
    // The link points to a file never created, so opening fails with ENOENT.
    std::filesystem::create_symlink(dir + "/none.INP", dir + "/dangling.INP");
    // plain is a regular file, so the path plain/net.INP passes through a non-folder and fails
    // with ENOTDIR.
    std::ofstream(dir + "/plain") << "x";
    std::filesystem::resize_file(dir + "/plain", 1);
    std::ofstream(dir + "/huge.INP").close();
    // resize_file on an empty file makes a sparse file one byte over kLargestInput, refused from
    // its size alone.
    std::filesystem::resize_file(dir + "/huge.INP", kLargestInput + 1);
    struct Case {
        std::string path, message;
    } cases[] = {
        {dir + "/dangling.INP",
         "input: file " + dir + "/dangling.INP: cannot be opened for reading: " + std::strerror(ENOENT)},
        {dir + "/plain/net.INP",
         "input: file " + dir + "/plain/net.INP: cannot be opened for reading: " + std::strerror(ENOTDIR)},
        {dir + "/huge.INP", "input: file " + dir +
                                "/huge.INP: larger than any run input file of the suite (more than 256 MB), not a "
                                "file to read"},
    };
    for (const auto& c : cases)
        expectRefused(c.path, c.message);
    // A parameter file has a limit of its own, far below: the suite's are a
    // few kilobytes, and one long line of a gigabyte cost minutes and
    // gigabytes before (a missing one is no error, it gives the defaults).
    std::ofstream(dir + "/big.PAR").close();
    std::filesystem::resize_file(dir + "/big.PAR", kLargestParFile + 1);
    // huge.INP, also over the parameter limit, gets the parameter message when read as parameters:
    // the limit checked follows the reader called, not the file's name.
    for (const std::string name : {"/huge.INP", "/big.PAR"}) {
        try {
            readParFile(dir + name);
            ADD_FAILURE() << name << " was read as parameters";
        } catch (const ReadError& e) {
            EXPECT_EQ(std::string(e.what()), "input: file " + dir + name +
                                                 ": larger than any parameter file of the suite (more than 64 MB), "
                                                 "not a file to read");
        }
    }
    std::filesystem::remove_all(dir);
}

// The run input has a limit of its own, far below the bound of every
// reader: the largest network the suite runs is a file of 67 MB, and a
// gigabyte on one line cost over a minute and two gigabytes before it was
// found to end at line 1. One byte more than the limit is refused before a
// byte is read, as is the gigabyte (sparse files, which take no disk).
// (A file of the limit itself is read: 256 MB on one line, some seconds,
// and far more under the sanitizers, which is why no test reads one.)
TEST(input_OddFiles, ARunInputLargerThanItsLimitIsRefusedBeforeItIsRead)
{
    // The run input limit is 256 MiB: 256 × 1024 × 1024 = 268435456 bytes.
    EXPECT_EQ(kLargestRunInput, std::uintmax_t(256) * 1024 * 1024);
    const std::string dir = scratchFolder();
    // One byte over the limit, and 1000 << 20 = 1048576000 bytes; both files are sparse.
    const std::pair<const char*, std::uintmax_t> files[] = {{"/over.INP", kLargestRunInput + 1},
                                                            {"/gigabyte.INP", std::uintmax_t(1000) << 20}};
    for (const auto& [name, size] : files) {
        std::ofstream(dir + name).close();
        std::filesystem::resize_file(dir + name, size);
        expectRefused(dir + name, "input: file " + dir + name +
                                      ": larger than any run input file of the suite (more than 256 MB), not a file "
                                      "to read");
    }
    std::filesystem::remove_all(dir);
}

// A parameter file's name that is there but leads nowhere (a dangling link,
// a loop of links) is no missing file: reading it stops, naming it.
TEST(input_OddFiles, ParameterFileThatCannotBeResolvedIsRefusedNotDefaulted)
{
    const std::string dir = scratchFolder();
    // A dangling link gives ENOENT and two links pointing at each other give ELOOP; both must
    // throw rather than fall back to defaults as a missing file does.
    std::filesystem::create_symlink(dir + "/none.PAR", dir + "/dangling.PAR");
    std::filesystem::create_symlink(dir + "/loop2.PAR", dir + "/loop1.PAR");
    std::filesystem::create_symlink(dir + "/loop1.PAR", dir + "/loop2.PAR");
    const struct {
        std::string path;
        int reason;
    } cases[] = {{dir + "/dangling.PAR", ENOENT}, {dir + "/loop1.PAR", ELOOP}};
    for (const auto& c : cases) {
        try {
            const ParFile p = readParFile(c.path);
            // The failure says whether the file was taken as parameters or as absent.
            ADD_FAILURE() << c.path << " read as " << (p.present ? "parameters" : "no parameter file");
        } catch (const ReadError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "input: file " + c.path + ": cannot be opened for reading: " + std::strerror(c.reason));
        }
    }
    std::filesystem::remove_all(dir);
}

namespace {

// Lines split one character at a time: CR LF, LF or a lone CR end a line, a
// final line end opens no line, a leading UTF-8 mark is dropped.
std::vector<std::string> splitByCharacter(std::string data)
{
    // compare on a shorter string compares only what is there, so "\xEF\xBB" alone is not a mark
    // and stays as text.
    if (data.compare(0, 3, "\xEF\xBB\xBF") == 0)
        data.erase(0, 3);
    std::vector<std::string> lines;
    std::string cur;
    for (size_t i = 0; i < data.size(); ++i) {
        const char c = data[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(cur);
            cur.clear();
            // A CR directly followed by LF is one line end; the LF is skipped so it doesn't open
            // an empty line.
            if (c == '\r' && i + 1 < data.size() && data[i + 1] == '\n')
                ++i;
        } else {
            cur += c;
        }
    }
    // A final line end leaves cur empty and adds nothing, yet "\r\n" alone still yields one empty
    // line, pushed inside the loop. "\r\r\n\n\r" gives four empty lines: CR, CR LF, LF, CR.
    if (!cur.empty())
        lines.push_back(cur);
    return lines;
}

std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads in binary so no line-end translation happens before comparison.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(input_ReadTextLines, LineEndsMarksAndOddBytesGiveTheCharacterReadersLines)
{
    const std::string dir = scratchFolder();
    // The NUL case passes 14 bytes, taking the literal's own terminator too, so its last line is
    // two NUL bytes; the 70000-character line is longer than any small read buffer.
    const std::string cases[] = {
        "",
        "\r\n",
        "one",
        "one\r\ntwo\r\n",
        "one\ntwo\rthree\r\n\r\nfive",
        "\r\r\n\n\r",
        "end on a lone CR\r",
        "\xEF\xBB\xBF",
        "\xEF\xBB\xBF\r\nafter the mark",
        "\xEF\xBB",
        std::string("nul\0inside\r\n\0", 14),
        std::string(70000, 'x') + "\r\n" + std::string(3, 'y'),
    };
    int k = 0;
    for (const auto& bytes : cases) {
        const std::string path = dir + "/case" + std::to_string(k++) + ".INP";
        // Binary mode writes the bytes unchanged, CR included.
        std::ofstream(path, std::ios::binary) << bytes;
        // readTextLines must agree line for line with the reference splitter.
        EXPECT_EQ(readTextLines(path), splitByCharacter(bytes)) << path;
    }
    std::filesystem::remove_all(dir);
}

TEST(input_ReadTextLines, FixturesAndFuzzCorpusGiveTheCharacterReadersLines)
{
    namespace fs = std::filesystem;
    int files = 0;
    // Covers the fixture folder and the fuzz corpus beside the sources; a missing folder makes
    // directory_iterator throw.
    for (const fs::path& folder : {fs::path(KALMOR_TEST_DATA), fs::path(KALMOR_TEST_DATA) / "../../../../fuzz/runinput/corpus"})
        for (const auto& e : fs::directory_iterator(folder)) {
            ++files;
            EXPECT_EQ(readTextLines(e.path().string()), splitByCharacter(bytesOf(e.path().string()))) << e.path();
        }
    // Guards against the loops passing over no files and so comparing nothing.
    EXPECT_GE(files, 6);
}

// Each station and point names the control lines the run applies to it, by
// their line numbers: a station's coordinate line and the orientation line
// that follows it (blank lines between counted), a line of either letter
// case; a line naming none is nobody's.
TEST(input_InpFile, StartingPointsNameTheirControlLines)
{
    const std::vector<std::string> lines = {
        "DOLN   8 H V N   -   ORIENTATION DATA CAPTURE",   // 1
        "Theodolite Stations",                             // 2
        "S1            100.00000      200.00000       10.50000",
        kSigmaLine,
        "END",   // 5
        "Object Points",
        "P1            150.00000     -250.00000       11.00000",
        kSigmaLine,
        "p2",
        "",   // 10
        "END",
        "Distances ",
        "END",
        "Observations",
        "END",   // 15
        "Control Information",
        "Fixed Coordinates",
        "P1         150.00000  -250.00000    11.00000 0.00000 0.00000 0.00000",
        "S1         100.00000   200.00000    10.50000 0.00000 0.00000 0.00000",
        "",   // 20
        "S1           0.00000     0.00000     0.00000 9.99999 9.99999 0.00000",
        "NOWHERE      1.00000     2.00000     3.00000 0.00000 0.00000 0.00000",
        "P2           1.00000     2.00000     3.00000 0.10000 9.99999 9.99999",
        "END",
        "Relative error point pairs",   // 25
        "END",
    };
    const InputFile f = parseInputFile("NET.INP", lines);
    // Four fixed entries: P1, S1 with its orientation line merged in, NOWHERE and P2.
    ASSERT_EQ(f.fixed.size(), 4u);
    EXPECT_EQ(f.fixed[1].line, 19);
    EXPECT_TRUE(f.fixed[1].hasRotation);
    EXPECT_EQ(f.fixed[1].rotLine, 21);
    const std::vector<StartingPoint> start = startingCoordinates(f);
    ASSERT_EQ(start.size(), 3u);
    EXPECT_EQ(start[0].lines, (std::vector<int>{19, 21}));   // S1
    EXPECT_EQ(start[1].lines, (std::vector<int>{18}));       // P1
    // The object point "p2" takes the control line naming "P2": names are matched regardless of
    // letter case.
    EXPECT_EQ(start[2].lines, (std::vector<int>{23}));       // p2
}
