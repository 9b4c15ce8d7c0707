#include "inputlayout.h"

#include "kalmor/format.h"
#include "runinput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>

using namespace inputlayout;

namespace {

struct Rounded {
    double value;
    int decimals;
    const char* decimal;   // half away from zero on the typed decimal
    const char* binary;    // printf on the binary value
};

// Each text worked out by hand from the value as typed and, for printf, from
// its binary neighbour.
const Rounded kRounded[] = {
    {2.675, 2, "2.68", "2.67"},                 // 2.67499999999999982236431605997495353221893310546875
    {0.015625, 5, "0.01563", "0.01562"},        // exact in binary: printf rounds half to even
    {-0.000004, 5, "0.00000", "-0.00000"},      // no minus on a zero but in printf's
    {-0.000005, 5, "-0.00001", "-0.00001"},
    {0.0, 5, "0.00000", "0.00000"},
    {99.999995, 5, "100.00000", "99.99999"},    // the carry runs into a new digit
    {0.5, 0, "1", "0"},
    {0.4, 0, "0", "0"},
    {123456789.123455, 5, "123456789.12346", "123456789.12346"},   // binary 123456789.123455002903...
    {-1.5, 5, "-1.50000", "-1.50000"},
    {0.000004999, 5, "0.00000", "0.00000"},
    {1e-20, 5, "0.00000", "0.00000"},
};

} // namespace

TEST(InputLayout, RoundsAsTheWritersAlwaysDid)
{
    for (const Rounded& r : kRounded) {
        SCOPED_TRACE(r.value);
        EXPECT_EQ(fixed(r.value, r.decimals, Rounding::Decimal), r.decimal);
        EXPECT_EQ(fixed(r.value, r.decimals, Rounding::Binary), r.binary);
        const std::string unsignedZero = std::string(r.binary) == "-0.00000" ? "0.00000" : r.binary;
        EXPECT_EQ(fixed(r.value, r.decimals, Rounding::BinaryUnsigned), unsignedZero);
    }
}

// The builder and the editors wrote their numbers through the platform's
// number masks: the decimal rounding must agree with them everywhere.
TEST(InputLayout, DecimalRoundingAgreesWithTheNumberMasks)
{
    std::vector<double> values = {0,         -0.0,       1e-7,       -1e-7,       0.000005,   -0.000005,
                                  2.675,     1.005,      1234.567895, 99999999.999995, 1e15, -123.456785,
                                  0.015625,  1e300,      -1e-300,    7.0 / 3.0,  std::nan(""),
                                  std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (int k = 1; k < 2000; ++k)
        values.push_back(std::ldexp(static_cast<double>(k * 7919 % 100003), -(k % 40)) * (k % 3 ? 1 : -1));
    for (double v : values) {
        SCOPED_TRACE(v);
        EXPECT_EQ(fixed(v, 5, Rounding::Decimal), plat::formatMask(v, "########0.00000"));
        EXPECT_EQ(fixed(v, 0, Rounding::Decimal), plat::formatMask(v, "#####0"));
    }
}

TEST(InputLayout, PlacesFieldsAtTheirColumnsOrRunsThemOn)
{
    const LineLayout columns = {{{1, 0, -1}, {11, 0, -1}, {21, 13, 5}}};
    struct Case {
        const char* from;
        const char* to;
        double value;
        const char* line;
    } cases[] = {
        {"A", "B", 1.5, "A         B               1.50000"},
        // A name that reaches the next column keeps one blank before it.
        {"ABCDEFGHIJ", "B", 1.5, "ABCDEFGHIJ B              1.50000"},
        {"ABCDEFGHIJKL", "B", 1.5, "ABCDEFGHIJKL B            1.50000"},
        // A number too wide for its field is kept whole, one blank after the text.
        {"A", "B", 123456789012.0, "A         B         123456789012.00000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layLine(columns, {c.from, c.to, c.value}), c.line) << c.from;

    const LineLayout flow = {{{0, 8, -1}, {0, 0, -1, "  "}, {0, 8, -1}, {0, 7, 4}}, Rounding::Binary};
    EXPECT_EQ(layLine(flow, {"S", "T", 1.25}), "S         T        1.2500");
    EXPECT_EQ(layLine(flow, {"LONGSTATION", "T", -1234.5}), "LONGSTATION  T       -1234.5000");
    EXPECT_THROW(layLine(flow, {"S", "T"}), std::logic_error);
    EXPECT_THROW(layLine(flow, {"S", "T", 1.0, 2.0}), std::logic_error);
}

namespace {

InputRecords sample()
{
    InputRecords r;
    r.header = {"Hall", "Survey 1", "01/02/2026 10:11:12", 3};
    r.stations = {{"S1", true, {10, 20, 1.5}, {0.1, -0.2, 0.3}}, {"S2", false, {}, {}}};
    r.points = {{"P1", true, {1.25, -2.5, 0.125}, {}}, {"P2", false, {}, {}}};
    r.distances = {{"S1", "P1", 12.345678, 0.0002, true}, {"S2", "P2", 3.5, 0.001, false}};
    r.heights = {{"P1", "P2", -0.1234, 0.0003}};
    r.observations = {{"S1", "P1", 123.45678, 99.5, 0.0003, -0.0003}};
    r.fixed = {{"S1", {10, 20, 1.5}, {0, 0, 9.99999}, ""}, {"", {}, {}, "P1  kept as read"}};
    return r;
}

runinput::InputFile read(const std::vector<std::string>& lines)
{
    return runinput::parseInputFile("written.INP", lines);
}

} // namespace

// What the codec writes, the run input reader reads back to the same records,
// in both dialects.
TEST(InputLayout, TheReaderReadsBackWhatIsWritten)
{
    InputRecords r = sample();
    r.fixed.pop_back();   // the kept line is no fixed line the reader takes
    for (const Dialect* d : {&capture(), &simulation()}) {
        // The simulation's sigmas run on at printf's widths: a negative one
        // fills its seven characters and is kept apart by a blank.
        const runinput::InputFile f = read(inputLines(*d, r));
        ASSERT_EQ(f.stations.size(), 2u);
        EXPECT_EQ(f.stations[0].name, "S1");
        EXPECT_TRUE(f.stations[0].hasCoords);
        EXPECT_DOUBLE_EQ(f.stations[0].x[2], 1.5);
        EXPECT_EQ(f.stations[0].hasRotation, d == &simulation());
        EXPECT_FALSE(f.stations[1].hasCoords);
        ASSERT_EQ(f.points.size(), 2u);
        EXPECT_DOUBLE_EQ(f.points[0].x[1], -2.5);
        ASSERT_EQ(f.distances.size(), 2u);
        EXPECT_TRUE(f.distances[0].tracker);
        EXPECT_DOUBLE_EQ(f.distances[0].value, 12.34568);
        EXPECT_DOUBLE_EQ(f.distances[1].sigma, 0.001);
        ASSERT_EQ(f.heights.size(), 1u);
        EXPECT_DOUBLE_EQ(f.heights[0].value, -0.1234);
        ASSERT_EQ(f.observations.size(), 1u);
        EXPECT_DOUBLE_EQ(f.observations[0].direction, 123.45678);
        EXPECT_DOUBLE_EQ(f.observations[0].szenith, -0.0003);
        ASSERT_EQ(f.fixed.size(), 1u);
        EXPECT_DOUBLE_EQ(f.fixed[0].mark[2], 9.99999);
        if (d == &simulation()) {
            EXPECT_EQ(f.dimension, 3);
        }
    }
}

TEST(InputLayout, CaptureDialectLinesByHand)
{
    const std::vector<std::string> want = {
        "DOLN   8 H V N   -   ORIENTATION DATA CAPTURE",
        "",
        "  PROJECT = Hall",
        "     TASK = Survey 1",
        "     DATE = 01/02/2026 10:11:12",
        "",
        "LISTING = STATS",
        "",
        "Theodolite Stations",
        "S1             10.00000       20.00000        1.50000",
        "                1.00E+03       1.00E+03       1.00E+03",
        "S2",
        "",
        "END",
        "Object Points",
        "P1              1.25000       -2.50000        0.12500",
        "                1.00E+03       1.00E+03       1.00E+03",
        "P2",
        "",
        "END",
        "Distances ",
        "S1        P1             12.34568   0.00020   T",
        "S2        P2              3.50000   0.00100",
        "END",
        "Height differences",
        "P1        P2            -0.12340     0.00030",
        "END",
        "Observations",
        "S1        P1        123.45678   99.50000 0.00030 -0.00030",
        "END",
        "Control Information",
        "Fixed Coordinates",
        "S1          10.00000    20.00000     1.50000 0.00000 0.00000 9.99999",
        "P1  kept as read",
        "END",
        "Relative error point pairs",
        "END",
    };
    EXPECT_EQ(inputLines(capture(), sample()), want);
}

TEST(InputLayout, SimulationDialectLinesByHand)
{
    InputRecords r = sample();
    r.stations.pop_back();
    r.points.pop_back();
    r.distances[0].tracker = false;
    r.fixed.pop_back();
    const std::vector<std::string> want = {
        "DOLN    8 H V N   -   ORIENTATION DATA CAPTURE (SIMULATION)",
        "",
        "  PROJECT = Hall",
        "     TASK = Survey 1",
        "     DATE = 01/02/2026 10:11:12",
        "Dimension    3",
        "LISTING   = STATS",
        "",
        "Theodolite Stations",
        "S1            10.00000      20.00000       1.50000     0.10000 -0.20000  0.30000",
        "               1.00E+04      1.00E+04      1.00E+04    1.0E-01  1.0E-01  1.0E-01",
        "END",
        "Object Points",
        "P1              1.25000       -2.50000        0.12500",
        "                1.00E+03       1.00E+03       1.00E+03",
        "END",
        "Distances",
        "S1        P1             12.34568   0.00020",
        "S2        P2              3.50000   0.00100",
        "END",
        "Height Differences",
        "P1        P2             -0.12340   0.00030",
        "END",
        "Observations",
        "S1        P1        123.45678   99.50000 0.0003 -0.0003",   // a blank where the two would touch
        "END",
        "Control Information",
        "Fixed Coordinates",
        "S1          10.00000    20.00000     1.50000 0.00000 0.00000 9.99999",
        "END",
        "Relative error point pairs",
        "END",
    };
    EXPECT_EQ(inputLines(simulation(), r), want);
    r.heightSection = false;
    const auto without = inputLines(simulation(), r);
    EXPECT_EQ(std::count(without.begin(), without.end(), "Height Differences"), 0);
    EXPECT_EQ(without.size(), want.size() - 3);
}

TEST(InputLayout, MasterLinesByHand)
{
    const Observation a = {"S1", "P1", 123.45678, 99.5, 0.0003, -0.0004};
    const Distance d = {"S1", "P1", 12.345678, 0.0002, false};
    EXPECT_EQ(master::point(master::Kind::Station, {"S1", true, {10, 20, 1.5}, {}}),
              "STA S1              10.00000       20.00000        1.50000");
    EXPECT_EQ(master::point(master::Kind::Point, {"P2", false, {}, {}}), "PTS P2");
    EXPECT_EQ(master::whole(master::Kind::Total, a, d),
              "TOT S1         P1        123.45678  0.00030  99.50000  -0.00040     12.34568   0.00020");
    EXPECT_EQ(master::distance(d), "DST S1         P1             12.34568   0.00020");
    EXPECT_EQ(master::height({"P1", "P2", -0.1234, 0.0003}), "HGT P1         P2            -0.12340     0.00030");
    EXPECT_EQ(master::angles(a), "ANG S1         P1        123.45678   99.50000 0.00030 -0.00040");
}

TEST(InputLayout, MasterCodesNameTheirKindsInEitherCase)
{
    using master::Kind;
    const std::pair<const char*, std::optional<Kind>> words[] = {
        {"STA", Kind::Station},  {"pts", Kind::Point},   {"Trk", Kind::Tracker}, {"tOT", Kind::Total},
        {"DST", Kind::Distance}, {"hgt", Kind::Height},  {"ANG", Kind::Angles},  {"GYR", std::nullopt},
        {"ST", std::nullopt},    {"STAS", std::nullopt}, {"", std::nullopt},     {"END", std::nullopt},
    };
    for (const auto& [word, kind] : words)
        EXPECT_EQ(master::kindOf(word), kind) << word;
    for (Kind k : {Kind::Station, Kind::Point, Kind::Tracker, Kind::Total, Kind::Distance, Kind::Height, Kind::Angles})
        EXPECT_EQ(master::kindOf(master::code(k)), k);
}

// A sigma that five decimals would misstate by more than half a unit of its
// third significant digit gets the decimals that hold it (up to eight, more
// only where eight would write it as zero), running past its field with one
// blank before the next; one they hold stays as it was. Each text by hand.
TEST(InputLayout, SigmasFarBelowTheFifthDecimalKeepTheirDigits)
{
    struct Case {
        double sigma;
        const char* text;
    } cases[] = {
        {0.0003, "0.00030"},            // held exactly: the sample's directions
        {0.00001, "0.00001"},           // held exactly
        {0.0000163, "0.0000163"},       // 0.00002 would be 23 % off
        {0.0000113, "0.0000113"},       // 0.00001 would be 12 % off
        {0.00002538, "0.0000254"},      // off by 2e-8, within half a unit (5e-8) of its third digit
        {0.000127, "0.000127"},         // 0.00013 is 2.4 % off
        {0.0001234, "0.000123"},        // 0.000123 is 0.3 % off
        {-0.0000163, "-0.0000163"},     // switched off: the digits stay
        {0.000000001, "0.000000001"},   // below the eighth decimal: never written as zero
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        InputRecords r;
        r.observations.push_back({"S1", "P1", 1.5, 99.5, c.sigma, c.sigma});
        const std::vector<std::string> lines = inputLines(capture(), r);
        const auto heading = std::find(lines.begin(), lines.end(), std::string(kObservations));
        ASSERT_NE(heading, lines.end());
        const std::string obs = *(heading + 1);
        const std::string line = master::angles(r.observations[0]);
        for (const std::string* l : {&line, &obs}) {
            std::istringstream in(*l);
            std::vector<std::string> words{std::istream_iterator<std::string>(in), {}};
            ASSERT_GE(words.size(), 2u) << *l;
            EXPECT_EQ(words[words.size() - 2], c.text) << *l;
            EXPECT_EQ(words[words.size() - 1], c.text) << *l;
        }
        // The run input reader takes the digits written.
        const runinput::InputFile back = read(lines);
        ASSERT_EQ(back.observations.size(), 1u);
        EXPECT_DOUBLE_EQ(back.observations[0].sdirection, std::strtod(c.text, nullptr));
        EXPECT_DOUBLE_EQ(back.observations[0].szenith, std::strtod(c.text, nullptr));
    }
    // The tracker's whole line in the master file too.
    EXPECT_EQ(master::whole(master::Kind::Tracker, {"T1", "C1", 116.97361, 97.33415, 0.0000163, 0.0000113},
                            {"T1", "C1", 25.08192, 0.00002, true}),
              "TRK T1         C1        116.97361  0.0000163 97.33415 0.0000113     25.08192   0.00002");
}

// Every sigma of every writer keeps the digits it needs: an angle sigma in
// either dialect (the simulation's four decimals of a gon, the capture's
// five), a distance's and a height difference's (five decimals of a metre),
// in the run input and in the master file, and the run's reader takes the
// digits written. A sigma its decimals hold keeps its text. Each text by
// hand.
TEST(InputLayout, FineSigmasOfEveryKindKeepTheirDigits)
{
    struct Case {
        bool angle;
        double sigma;
        const char* capture;   // also the master file's
        const char* simulation;
    } cases[] = {
        {true, 0.00015, "0.00015", "0.00015"},      // the simulation's four decimals: 0.0001
        {true, 0.00004, "0.00004", "0.00004"},      // four decimals: 0.0000, a condition
        {true, -0.00004, "-0.00004", "-0.00004"},   // switched off, its digits kept
        {true, 0.0005, "0.00050", "0.0005"},        // held by the field's decimals
        {true, 0.000000001, "0.000000001", "0.000000001"},
        {false, 0.000004, "0.000004", "0.000004"},      // five decimals: 0.00000, a condition
        {false, 0.000015, "0.000015", "0.000015"},      // five decimals: 0.00002
        {false, 0.0000075, "0.0000075", "0.0000075"},   // five decimals: 0.00001
        {false, 0.00002, "0.00002", "0.00002"},
        {false, 0.001, "0.00100", "0.00100"},
        {false, 0.000000001, "0.000000001", "0.000000001"},
        // The simulator's calculation takes a sigma whole: its export keeps
        // twelve significant digits where others keep three.
        {true, 0.00001234, "0.0000123", "0.00001234"},
        {true, 0.0000456789, "0.0000457", "0.0000456789"},
        {false, 0.0001 * 200 / M_PI, "0.00637", "0.00636619772368"},   // 1e-4 rad in gons
        // The last bits of a sum are no digits of the sigma.
        {true, 0.1 + 0.2, "0.30000", "0.3000"},
        {false, 0.0005 * 3, "0.00150", "0.00150"},
    };
    auto lastWord = [](const std::string& line, size_t fromEnd) {
        std::istringstream in(line);
        const std::vector<std::string> words{std::istream_iterator<std::string>(in), {}};
        return words.size() > fromEnd ? words[words.size() - 1 - fromEnd] : std::string("<none>");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capture);
        InputRecords r;
        r.header.dimension = 3;
        r.stations = {{"S1", true, {0, 0, 0}, {}}};
        r.points = {{"P1", true, {10, 0, 0}, {}}};
        if (c.angle) {
            r.observations.push_back({"S1", "P1", 123.45678, 99.5, c.sigma, c.sigma});
        } else {
            r.distances.push_back({"S1", "P1", 12.345678, c.sigma, false});
            r.heights.push_back({"S1", "P1", -0.1234, c.sigma});
        }
        for (const Dialect* d : {&capture(), &simulation()}) {
            const std::string text = d == &capture() ? c.capture : c.simulation;
            const std::vector<std::string> lines = inputLines(*d, r);
            const runinput::InputFile back = read(lines);
            const double written = std::strtod(text.c_str(), nullptr);
            if (c.angle) {
                const auto at = std::find(lines.begin(), lines.end(), std::string(kObservations));
                ASSERT_NE(at, lines.end());
                EXPECT_EQ(lastWord(*(at + 1), 1), text) << *(at + 1);
                EXPECT_EQ(lastWord(*(at + 1), 0), text) << *(at + 1);
                ASSERT_EQ(back.observations.size(), 1u);
                EXPECT_DOUBLE_EQ(back.observations[0].sdirection, written);
                EXPECT_DOUBLE_EQ(back.observations[0].szenith, written);
                // The direction and the zenith angle are read as written.
                EXPECT_DOUBLE_EQ(back.observations[0].zenith, 99.5);
            } else {
                for (const std::string& heading : {std::string(d->distances), std::string(d->heights)}) {
                    const auto at = std::find(lines.begin(), lines.end(), heading);
                    ASSERT_NE(at, lines.end()) << heading;
                    EXPECT_EQ(lastWord(*(at + 1), 0), text) << *(at + 1);
                }
                ASSERT_EQ(back.distances.size(), 1u);
                ASSERT_EQ(back.heights.size(), 1u);
                EXPECT_DOUBLE_EQ(back.distances[0].sigma, written);
                EXPECT_DOUBLE_EQ(back.distances[0].value, 12.34568);
                EXPECT_DOUBLE_EQ(back.heights[0].sigma, written);
                EXPECT_DOUBLE_EQ(back.heights[0].value, -0.1234);
            }
        }
        if (c.angle) {
            const Observation& o = r.observations[0];
            EXPECT_EQ(lastWord(master::angles(o), 0), c.capture);
            EXPECT_EQ(lastWord(master::whole(master::Kind::Total, o, {"S1", "P1", 12.3, 0.0002, false}), 2), c.capture);
        } else {
            EXPECT_EQ(lastWord(master::distance(r.distances[0]), 0), c.capture);
            EXPECT_EQ(lastWord(master::height(r.heights[0]), 0), c.capture);
            EXPECT_EQ(
                lastWord(master::whole(master::Kind::Tracker, {"S1", "P1", 1.5, 99.5, 0.0003, 0.0003}, r.distances[0]),
                         0),
                c.capture);
        }
    }
    // Whole lines: the fine sigma stands where the field's text would, one
    // blank apart from what precedes it.
    InputRecords r;
    r.observations.push_back({"S1", "P1", 123.45678, 99.5, 0.00015, 0.00004});
    r.distances.push_back({"S1", "P1", 12.345678, 0.0000075, true});
    r.heights.push_back({"S1", "P1", -0.1234, 0.000004});
    const std::vector<std::string> sim = inputLines(simulation(), r), cap = inputLines(capture(), r);
    for (const char* line :
         {"S1        P1        123.45678   99.50000 0.00015 0.00004", "S1        P1             12.34568 0.0000075   T",
          "S1        P1             -0.12340  0.000004"})
        EXPECT_EQ(std::count(sim.begin(), sim.end(), line), 1) << line;
    for (const char* line :
         {"S1        P1        123.45678   99.50000 0.00015 0.00004", "S1        P1             12.34568 0.0000075   T",
          "S1        P1            -0.12340    0.000004"})
        EXPECT_EQ(std::count(cap.begin(), cap.end(), line), 1) << line;
}

// The values end in columns 20, 32 and 44; one that fills its field, or a
// long name, keeps one blank before it.
TEST(InputLayout, FixedLinesEndTheirValuesInTheirColumns)
{
    struct Case {
        Fixed fixed;
        const char* line;
    } cases[] = {
        {{"S1", {100, 200, 10.5}, {0, kFreeMark, 0}, ""},
         "S1         100.00000   200.00000    10.50000 0.00000 9.99999 0.00000"},
        {{"STATION0001", {1234567.891, -20000, 5}, {0, kFreeMark, kFreeMark}, ""},
         "STATION0001 1234567.89100 -20000.00000 5.00000 0.00000 9.99999 9.99999"},
        {{"P1", {-20000, 1234567.891, 11}, {0, 0, 0}, ""},
         "P1      -20000.00000 1234567.89100  11.00000 0.00000 0.00000 0.00000"},
        // A national grid's values would end in column 20 only by starting
        // inside the name's 8 columns: they start after them instead.
        {{"FP1", {2611002.3125, 1267301.1288, 431.20315}, {0, 0, 0}, ""},
         "FP1     2611002.31250 1267301.12880 431.20315 0.00000 0.00000 0.00000"},
        {{"KP 12", {-1234567.98765, -2345678.12345, -12.5}, {0, kFreeMark, 0}, ""},
         "KP 12   -1234567.98765 -2345678.12345 -12.50000 0.00000 9.99999 0.00000"},
        {{"STA 0003", {5950049.12345, 710012.5, 101.25}, {0, 0, 0}, ""},
         "STA 0003 5950049.12345 710012.50000 101.25000 0.00000 0.00000 0.00000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fixedLine(capture(), c.fixed), c.line);
}

// Every line of both dialects that carries a name and coordinates reads
// back whole: names of 1 to 8 characters, some with a blank inside, before
// 7-digit values and negative ones of 14 characters.
// A fixed line's marks are a-priori sigmas: one finer than the line's
// decimals keeps the digits it needs (0.000004 m, five decimals would write
// 0.00000, which fixes the value), in both dialects, through the whole file
// and the single line the parameter editor writes, and the run's reader
// takes it as a weight; a fixing 0, the free mark and a weight the decimals
// hold keep their texts. Each text by hand.
TEST(InputLayout, FineMarksOfFixedLinesWeightAndFixNothing)
{
    const Fixed f = {"P1", {1, 2, 3}, {0.000004, kFreeMark, 0}, ""};
    const Fixed g = {"P2", {1, 2, 3}, {0.0000075, 0.001, 0}, ""};
    EXPECT_EQ(fixedLine(capture(), f), "P1           1.00000     2.00000     3.00000 0.000004 9.99999 0.00000");
    EXPECT_EQ(fixedLine(capture(), g), "P2           1.00000     2.00000     3.00000 0.0000075 0.00100 0.00000");
    EXPECT_EQ(fixedLine(simulation(), f), "P1           1.00000     2.00000     3.00000 0.000004 9.99999 0.00000");
    // An orientation's weight of 1e-4 rad in gons, as the simulator's
    // calculation takes it (three digits, 0.00637, weight it 0.12 % less).
    const Fixed h = {"1 0", {0, 0, -372.8}, {0, 0, 0.0001 * 200 / M_PI}, ""};
    EXPECT_EQ(fixedLine(simulation(), h),
              "1 0          0.00000     0.00000  -372.80000 0.00000 0.00000 0.00636619772368");
    EXPECT_EQ(fixedLine(capture(), h), "1 0          0.00000     0.00000  -372.80000 0.00000 0.00000 0.00637");
    EXPECT_FALSE(fixedFieldBeyond(capture(), f).has_value());
    InputRecords r;
    r.header.dimension = 3;
    r.points = {{"P1", true, {1, 2, 3}, {}}, {"P2", true, {1, 2, 3}, {}}};
    r.fixed = {f, g};
    for (const Dialect* d : {&capture(), &simulation()}) {
        const runinput::InputFile back = read(inputLines(*d, r));
        ASSERT_EQ(back.fixed.size(), 2u);
        EXPECT_DOUBLE_EQ(back.fixed[0].mark[0], 0.000004);
        EXPECT_DOUBLE_EQ(back.fixed[0].mark[1], kFreeMark);
        EXPECT_DOUBLE_EQ(back.fixed[0].mark[2], 0);
        EXPECT_DOUBLE_EQ(back.fixed[1].mark[0], 0.0000075);
        EXPECT_DOUBLE_EQ(back.fixed[1].mark[1], 0.001);
        EXPECT_EQ(runinput::markKind(back.fixed[0].mark[0]), runinput::markKind(0.001));
    }
}

TEST(InputLayout, GridCoordinatesAndFullNamesReadBackWhole)
{
    const char* const names[] = {"A", "N1", "S 1", "ST 2", "FP 12", "FP 123", "NEW P 4", "STA 0003"};
    const double values[] = {2611002.3125, -1234567.98765, 5950049.12345};
    for (const Dialect* d : {&capture(), &simulation()}) {
        for (const char* name : names) {
            for (int shift = 0; shift < 3; ++shift) {
                const double x[3] = {values[shift], values[(shift + 1) % 3], values[(shift + 2) % 3]};
                for (const bool station : {true, false}) {
                    SCOPED_TRACE(std::string(d == &capture() ? "capture " : "simulation ") +
                                 (station ? "station \"" : "point \"") + name + "\" from " + std::to_string(x[0]));
                    InputRecords r;
                    r.header = {"Grid", "Names", "12/15/2026 10:00:00", 3};
                    const Point entry = {name, true, {x[0], x[1], x[2]}, {0.1, -0.2, 0.3}};
                    (station ? r.stations : r.points).push_back(entry);
                    r.fixed.push_back({name, {x[0], x[1], x[2]}, {0, kFreeMark, 0}, ""});
                    const runinput::InputFile f = read(inputLines(*d, r));
                    const std::vector<runinput::PointEntry>& entries = station ? f.stations : f.points;
                    ASSERT_EQ(entries.size(), 1u);
                    EXPECT_EQ(entries[0].name, name);
                    ASSERT_TRUE(entries[0].hasCoords);
                    ASSERT_EQ(f.fixed.size(), 1u);
                    EXPECT_EQ(f.fixed[0].name, name);
                    for (int k = 0; k < 3; ++k) {
                        EXPECT_DOUBLE_EQ(entries[0].x[k], x[k]) << k;
                        EXPECT_DOUBLE_EQ(f.fixed[0].x[k], x[k]) << k;
                    }
                    EXPECT_EQ(runinput::markKind(f.fixed[0].mark[0]), runinput::MarkKind::Fixed);
                    EXPECT_EQ(runinput::markKind(f.fixed[0].mark[1]), runinput::MarkKind::Free);
                }
            }
        }
    }
}

// A value the run's reader refuses (from 100000000 in magnitude, as written
// with five decimals, or not finite) is named by its field; the values just
// below are held.
TEST(InputLayout, FixedFieldsBeyondTheReaderAreNamed)
{
    struct Case {
        Fixed fixed;
        std::optional<int> beyond;
    } cases[] = {
        {{"P1", {99999999.99999, -99999999.99999, 0}, {0, 0, 0}, ""}, std::nullopt},
        {{"P1", {2611002.3125, 99999999.999996, 0}, {0, 0, 0}, ""}, 1},   // written 100000000.00000
        {{"P1", {1, 2, -100000000}, {0, 0, 0}, ""}, 2},
        {{"P1", {std::nan(""), 2, 3}, {0, 0, 0}, ""}, 0},
        {{"P1", {1, 2, 3}, {0, std::numeric_limits<double>::infinity(), 0}, ""}, 4},
    };
    for (const Dialect* d : {&capture(), &simulation()}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(fixedLine(*d, c.fixed));
            EXPECT_EQ(fixedFieldBeyond(*d, c.fixed), c.beyond);
            if (c.beyond)
                continue;
            InputRecords r;
            r.header.dimension = 3;
            r.points.push_back({"P1", true, {1, 2, 3}, {}});
            r.fixed.push_back(c.fixed);
            EXPECT_EQ(read(inputLines(*d, r)).fixed.size(), 1u);
        }
    }
}

TEST(InputLayout, JoinsWithCarriageReturnLineFeed)
{
    EXPECT_EQ(joinLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
    EXPECT_EQ(joinLines({}), "");
}

// The parameter file as the parameter editor and the benchmark's generator
// always wrote it: a keyword's value at column 15, a datum line's flags at
// 12, 14 and 16, a set's keywords at 3 and values at 11, each with one blank
// kept before a text that reaches its column.
TEST(InputLayout, ParameterFileLinesByHand)
{
    Parameters minimal;
    minimal.itermax = "10";
    minimal.valstop = "0.00001";
    minimal.dimension = 3;

    Parameters empty;   // the form's fields left empty

    Parameters full;
    full.itermax = "5";
    full.valstop = "0.00002";
    full.dimension = 2;
    full.model = true;
    full.earth = {true, "6372508.025", "0.00000", "-2.25", "1234567890123456", ""};
    full.datumBlock = true;
    full.notInDatum = {{"S1", {true, false, true}}, {"POINT00001", {false, true, false}},
                       {"STATION0001", {false, false, false}}};
    full.ties = Ties::Scale;
    full.sets = {{"G1", false, true, {"S1", "S2"}}, {"VERYLONGID", true, false, {}}};

    Parameters tiesOnly = minimal;
    tiesOnly.ties = Ties::Both;
    Parameters emptyDatum = minimal;
    emptyDatum.datumBlock = true;
    Parameters cartesian = minimal;
    cartesian.model = true;
    Parameters setsOnly = minimal;
    setsOnly.sets = {{"A", true, true, {"S1"}}};

    struct Case {
        const char* what;
        Parameters parameters;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"the generator's", minimal, {"Itermax       10", "Valstop       0.00001", "Dimension     3"}},
        {"empty fields", empty, {"Itermax       ", "Valstop       ", "Dimension     0"}},
        {"every block",
         full,
         {"Itermax       5",
          "Valstop       0.00002",
          "Dimension     2",
          "Model",
          "coord         2",
          "radius        6372508.025",
          "x1O           0.00000",
          "x2O           -2.25",
          "x3O           1234567890123456",
          "hO            ",
          "End",
          "Not in Datum",
          "S1         1 0 1",
          "POINT00001 0 1 0",
          "STATION0001 0 0 0",
          "End",
          "Tacheo",
          "Def2",
          "Set",
          "  ID      G1",
          "  offset  u",
          "  k       i",
          "  Station S1",
          "  Station S2",
          "End",
          "Set",
          "  ID      VERYLONGID",
          "  offset  i",
          "  k       u",
          "End",
          "End"}},
        {"ties alone", tiesOnly, {"Itermax       10", "Valstop       0.00001", "Dimension     3", "Tacheo", "Def3", "End"}},
        {"an empty datum block",
         emptyDatum,
         {"Itermax       10", "Valstop       0.00001", "Dimension     3", "Not in Datum", "End"}},
        {"a cartesian model",
         cartesian,
         {"Itermax       10", "Valstop       0.00001", "Dimension     3", "Model", "coord         1", "radius        ",
          "x1O           ", "x2O           ", "x3O           ", "hO            ", "End"}},
        {"sets without ties",
         setsOnly,
         {"Itermax       10", "Valstop       0.00001", "Dimension     3", "Tacheo", "Set", "  ID      A",
          "  offset  i", "  k       i", "  Station S1", "End", "End"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parameterLines(c.parameters), c.lines) << c.what;
}

// What is written is what the adjustment reads.
TEST(InputLayout, TheReaderReadsBackTheParameterFile)
{
    Parameters p;
    p.itermax = "7";
    p.valstop = "0.0005";
    p.dimension = 2;
    p.model = true;
    p.earth = {true, "6370000.5", "1.5", "-2.25", "3.125", "40.5"};
    p.datumBlock = true;
    p.notInDatum = {{"S1", {true, false, true}}, {"P1", {false, true, false}}};
    p.ties = Ties::Offset;
    const runinput::ParFile f = runinput::parseParFile("NET.PAR", parameterLines(p));
    EXPECT_EQ(f.itermax, 7);
    EXPECT_DOUBLE_EQ(f.valstop, 0.0005);
    EXPECT_EQ(f.dimension, 2);
    EXPECT_TRUE(f.model);
    EXPECT_EQ(f.coord, 2);
    EXPECT_DOUBLE_EQ(f.radius, 6370000.5);
    EXPECT_DOUBLE_EQ(f.x1O, 1.5);
    EXPECT_DOUBLE_EQ(f.x2O, -2.25);
    EXPECT_DOUBLE_EQ(f.x3O, 3.125);
    EXPECT_DOUBLE_EQ(f.hO, 40.5);
    ASSERT_EQ(f.notInDatum.size(), 2u);
    EXPECT_EQ(f.notInDatum[1].name, "P1");
    EXPECT_FALSE(f.notInDatum[1].notInDatum[0]);
    EXPECT_TRUE(f.notInDatum[1].notInDatum[1]);
    EXPECT_TRUE(f.notInDatum[0].notInDatum[2]);
    EXPECT_EQ(f.each, runinput::ParFile::Ties::Offset);

    p.ties = Ties::None;
    p.datumBlock = false;
    p.notInDatum.clear();
    p.sets = {{"G1", true, false, {"S1", "S2"}}};
    const runinput::ParFile g = runinput::parseParFile("NET.PAR", parameterLines(p));
    EXPECT_EQ(g.each, runinput::ParFile::Ties::None);
    ASSERT_EQ(g.groups.size(), 1u);
    EXPECT_EQ(g.groups[0].id, "G1");
    EXPECT_TRUE(g.groups[0].offset);
    EXPECT_FALSE(g.groups[0].scale);
    EXPECT_EQ(g.groups[0].stations, (std::vector<std::string>{"S1", "S2"}));
}

// The input builder sets the run's dimension in a parameter file, the
// user's or none: the Dimension line outside the blocks is written anew,
// or added; everything else stays byte for byte, and the run's reading and
// the editor's take the new dimension.
TEST(InputLayout, SettingTheDimensionKeepsEveryOtherLine)
{
    const std::string dim2 = "Dimension     2";
    const struct {
        const char* what;
        std::vector<std::string> before, after;
    } cases[] = {
        {"no file", {}, {dim2}},
        {"the editor's file",
         {"Itermax       10", "Valstop       0.00001", "Dimension     3", "Model", "coord         1", "End"},
         {"Itermax       10", "Valstop       0.00001", dim2, "Model", "coord         1", "End"}},
        {"no Dimension line",
         {"itermax 7", "valstop,0.5", "Tacheo", "Def1", "End"},
         {"itermax 7", "valstop,0.5", dim2, "Tacheo", "Def1", "End"}},
        {"keywords alone", {"Model", "radius 5", "End"}, {dim2, "Model", "radius 5", "End"}},
        {"twice, in any case", {"DIMENSION 1", "", "\tdimension,3"}, {dim2, "", dim2}},
        // Block lines are no keywords: points named after one in a datum
        // block, a set in a Tacheo block.
        {"names in blocks",
         {"Itermax 5", "Not in Datum", "ITERMAX    1 0 1", "SET        0 0 0", "End", "Tacheo", "Set", "ID        G1",
          "Station   S1", "End", "End"},
         {"Itermax 5", dim2, "Not in Datum", "ITERMAX    1 0 1", "SET        0 0 0", "End", "Tacheo", "Set",
          "ID        G1", "Station   S1", "End", "End"}},
        {"after the blocks",
         {"Model", "radius 5", "End", "Tacheo", "Set", "ID G1", "End", "End", "Dimension 1"},
         {"Model", "radius 5", "End", "Tacheo", "Set", "ID G1", "End", "End", dim2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> lines = withDimension(c.before, 2);
        EXPECT_EQ(lines, c.after);
        EXPECT_EQ(runinput::parseParFile("NET.PAR", lines).dimension, 2);
        EXPECT_EQ(withDimension(lines, 2), lines);
    }
    EXPECT_EQ(withDimension({"Itermax       10"}, 3),
              (std::vector<std::string>{"Itermax       10", "Dimension     3"}));
}

// The readings compare a line's first word with the keyword as it is
// written, letter case aside; of "Not in Datum" its first word.
TEST(InputLayout, ParameterKeywordsAreComparedWithoutLetterCase)
{
    const struct {
        std::string_view word, keyword;
        bool same;
    } cases[] = {
        {"Itermax", par::kItermax, true},
        {"ITERMAX", par::kItermax, true},
        {"itermax", par::kItermax, true},
        {"Itermax2", par::kItermax, false},
        {"Iterma", par::kItermax, false},
        {"", par::kItermax, false},
        {"NOT", par::kNotInDatum, true},
        {"not", par::kNotInDatum, true},
        {"IN", par::kNotInDatum, false},
        {"NOTIN", par::kNotInDatum, false},
        {"END", par::kEnd, true},
        {"end", par::kEnd, true},
        {"K", par::kK, true},
        {"KK", par::kK, false},
        {"x1o", par::kX1O, true},
        {"X2O", par::kX1O, false},
        {"DEF3", par::kDef3, true},
        {"Def", par::kDef3, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isParKeyword(c.word, c.keyword), c.same) << c.word << " / " << c.keyword;
}

// Where a run starts each station and point: its entry's coordinates, each
// fixed or weighted one of its control line taken in their place; a point
// without coordinates of its own takes all three of a control line that
// holds any; a point of no coordinates and no control line has none. The
// control line's name matches in either letter case.
TEST(InputLayout, StartingCoordinatesApplyTheControlLines)
{
    InputRecords r = sample();
    r.points.push_back({"p3", false, {}, {}});
    r.fixed = {{"s1", {11, 21, 2.5}, {0, 9.99999, 0.002}, ""},
               {"P2", {5, 6, 7}, {9.99999, 9.99999, 0}, ""},
               {"P3", {8, 9, 10}, {9.99999, 9.99999, 9.99999}, ""}};
    const auto start = runinput::startingCoordinates(read(inputLines(capture(), r)));
    struct Want {
        const char* name;
        bool has;
        double x[3];
    };
    const Want want[] = {{"S1", true, {11, 20, 2.5}},   // X fixed, Y free, Z weighted
                         {"S2", false, {0, 0, 0}},
                         {"P1", true, {1.25, -2.5, 0.125}},
                         {"P2", true, {5, 6, 7}},     // Z fixed: all three of its line
                         {"p3", false, {0, 0, 0}}};   // every mark free: nothing taken
    ASSERT_EQ(start.size(), std::size(want));
    for (size_t i = 0; i < start.size(); ++i) {
        SCOPED_TRACE(want[i].name);
        EXPECT_EQ(start[i].name, want[i].name);
        EXPECT_EQ(start[i].known, want[i].has);
        for (int k = 0; k < 3; ++k)
            EXPECT_DOUBLE_EQ(start[i].x[k], want[i].x[k]);
    }
}
