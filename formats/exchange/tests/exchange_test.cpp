// The exchange files: each writer's lines read back by its reader with every
// value to the file's digits, the columns of each line, and the names a
// reading program cannot hold refused with their line, never cut.
#include "formats/exchange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace exchange;

namespace {

// Points whose values need every column's care: a name of the column's full
// width and one beyond it, values of 100,000 and more, negative ones, and
// values that round at the file's last digit.
std::vector<Point> stations()
{
    Point s1{"S1", 1000, 2000, 100, 0.125, -0.25, 399.99999, 0.0012, 0.0023, 0.0034, 12.5, 0.0045, 0.0021};
    Point s2{"THEODOL9", 1100.5, 2050.25, 101.125, 1.5, 2.5, 3.5, 0.5, 1.5, 0.000004, 199.95, 0.012345, 1.25};
    return {s1, s2};
}

std::vector<Point> points()
{
    Point p1{"P1", 1010.123, 1020.456, 102.5, 0, 0, 0, 0.001, 0.002, 0.003, 45.25, 0.004, 0.002};
    Point p2{"P2", -12.5, -1012.25, -98.75, 0, 0, 0, 0.0000049, 0.0000051, 0.1234565, 0.04, 0.000005, 0.000004};
    Point p3{"P3", 123456.7, 23456.7, 50.000006, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    return {p1, p2, p3};
}

// A written value read back: at most half a unit of its last decimal away.
void expectWritten(double read, double value, int decimals, const std::string& what)
{
    EXPECT_LE(std::fabs(read - value), 0.5 * std::pow(10.0, -decimals) * (1 + 1e-9)) << what;
}

using Member = double Point::*;
struct Value {
    Member member;
    int decimals;
    const char* what;
};
const Value kX{&Point::x, 5, "x"}, kY{&Point::y, 5, "y"}, kZ{&Point::z, 5, "z"};

void expectPoints(const std::vector<Point>& read, const std::vector<Point>& written,
                  std::initializer_list<Value> values)
{
    ASSERT_EQ(read.size(), written.size());
    for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].name, written[i].name);
        for (const Value& v : values)
            expectWritten(read[i].*v.member, written[i].*v.member, v.decimals, written[i].name + " " + v.what);
    }
}

std::vector<Point> all()
{
    std::vector<Point> a = stations();
    for (const Point& p : points())
        a.push_back(p);
    return a;
}

} // namespace

TEST(exchange_Figure, MasksRoundHalfAwayAndRightAlign)
{
    struct Case {
        double value;
        int decimals;
        size_t width;
        bool integerDigit;
        const char* text;
    } cases[] = {
        {3.14159, 5, 11, true, "    3.14159"},
        {-1234.5, 5, 11, true, "-1234.50000"},
        {123456.7, 5, 11, true, "123456.70000"},   // longer than its width: whole
        {2.675, 2, 5, true, " 2.68"},
        {-0.000004, 5, 7, true, "0.00000"},   // no signed zero
        {0.012345, 6, 7, true, "0.012345"},
        {0.012345, 6, 7, false, ".012345"},
        {1.5, 6, 7, false, "1.500000"},
        {-0.5, 6, 7, false, "-.500000"},
        {0, 6, 7, false, ".000000"},
        {12.5, 1, 5, true, " 12.5"},
        {0.05, 1, 5, true, "  0.1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(figure(c.value, c.decimals, c.width, c.integerDigit), c.text) << c.value;
}

TEST(exchange_Lines, ItemsStandAtTheirColumnsAndNeverTouch)
{
    const Point p{"P1", 1010.123, 1020.456, 102.5};
    EXPECT_EQ(inuLine(p), "P1        1010.12300     1020.45600      102.50000");
    EXPECT_EQ(trgPointLine(p), "POINT  P1             1010.12300 UNK  1020.45600 UNK   102.50000 UNK");
    // A nine-letter name and a coordinate of 100,000 each get one blank.
    const Point theo{"THEODOL09", 123456.7, 2050.25, 101.125};
    EXPECT_EQ(inuLine(theo), "THEODOL09 123456.70000   2050.25000      101.12500");
    EXPECT_EQ(trgTheoLine(theo, 1),
              "THEO   THEODOL09 0 1 123456.70000 UNK 2050.25000 UNK   101.12500 UNK 0.0 UNK 0.0 UNK 0.0 UNK");
    EXPECT_EQ(trgPairLine(Keyword::PtHDif, "P1", "P2"), "PTHDIF P1          P2");
    // Both empty: padded to column 20, as the update screen has always read it.
    EXPECT_EQ(dbsHeader("12-31-99", "", ""), "12-31-99            ");
    EXPECT_EQ(dbsHeader("12-31-99", "SITE", "SRV1"), "12-31-99  SITE      SRV1");
    EXPECT_EQ(dbsLine(p).substr(0, 45), "P1        0.0         0.0         0.0        ");
    // A plane run's point: its Z column says it has no height, in the
    // number's width, and the line keeps its eleven words.
    Point plane = p;
    plane.lacks = Lacks::height;
    EXPECT_EQ(dbsLine(plane).substr(45, 35), " 1010.12300  1020.45600        NONE");
    EXPECT_EQ(dbsLine(plane).substr(81), dbsLine(p).substr(81));
    EXPECT_EQ(words(dbsLine(plane)).size(), kDbsWords);
    // A levelling run's point: its X and Y columns say it has no position,
    // its height and the rest stand as they were.
    Point level = p;
    level.lacks = Lacks::position;
    EXPECT_EQ(dbsLine(level).substr(45, 35), "       NONE        NONE   102.50000");
    EXPECT_EQ(dbsLine(level).substr(0, 45), dbsLine(p).substr(0, 45));
    EXPECT_EQ(dbsLine(level).substr(81), dbsLine(p).substr(81));
    EXPECT_EQ(words(dbsLine(level)).size(), kDbsWords);
    EXPECT_EQ(xyzLine(p).size(), 76u);
    EXPECT_EQ(staStationLine(stations()[0]).substr(55), " 0.12500  -0.25000  399.99999");
}

// The update file's header read back by its columns: names of the
// listing's folder with blanks, of ten letters and beyond, and none; what
// the columns cannot give back is refused where it is written. Headers
// laid out by hand are read as their three words.
TEST(exchange_Lines, UpdateHeaderNamesComeBackAsTheFolderGivesThem)
{
    struct Case {
        const char* location;
        const char* survey;
        bool readable;
    };
    const Case cases[] = {
        {"", "", true},
        {"SITE", "SRV1", true},
        {"BRIDGE", "RUN 1", true},
        {"BRIDGE A", "RUN1", true},
        {"NORTH SIDE", "R 1 2", true},    // ten letters, a blank: its columns exactly
        {"NORTHSIDE1", "X", true},        // ten letters: one blank before the survey
        {"NORTHBRIDGE", "RUN 1", true},   // eleven, no blank: it runs on to its blank
        {"LONGER THAN", "RUN1", false},   // eleven with a blank: the columns cannot tell
        {"BRIDGE", "RUN1 ", false},       // a blank at the end
        {" BRIDGE", "RUN1", false},       // a blank at the start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.location) + "|" + c.survey);
        EXPECT_EQ(dbsHeaderRefusal(c.location, c.survey).empty(), c.readable) << dbsHeaderRefusal(c.location, c.survey);
        const Contents read = readDbs({dbsHeader("12-31-99", c.location, c.survey)}, 8);
        ASSERT_FALSE(read.refused) << read.refused->why;
        EXPECT_EQ(read.date, "12-31-99");
        if (c.readable) {
            EXPECT_EQ(read.location, c.location);
            EXPECT_EQ(read.survey, c.survey);
        }
    }
    EXPECT_EQ(dbsHeaderRefusal("LONGER THAN", "RUN1"),
              "the name \"LONGER THAN\" holds a blank and is longer than the header's 10 columns for it");
    const auto by = [](const char* line) {
        const Contents c = readDbs({line}, 8);
        return c.refused ? "refused: " + c.refused->why : c.date + "|" + c.location + "|" + c.survey;
    };
    EXPECT_EQ(by("01-02-03 L S"), "01-02-03|L|S");
    // Two blanks after the date, as the writer has them, but no survey past
    // column 20: laid out by hand, read by its words.
    EXPECT_EQ(by("01-02-03  BRIDGE N1"), "01-02-03|BRIDGE|N1");
    EXPECT_EQ(by("01-02-03   L  S"), "01-02-03|L|S");
    EXPECT_EQ(by("01-02-03  BRIDGE"), "refused: 2 words where the line has 3");
    EXPECT_EQ(by("01-02-03 L"), "refused: 2 words where the line has 3");
    EXPECT_EQ(by("01-02-03 NORTH NET1 X"), "refused: 4 words where the line has 3");
}

TEST(exchange_Lines, TheodoliteNumbersCountTenToAPositionUpToTheHundredth)
{
    const Point s{"S", 1, 2, 3};
    const auto posTheo = [&](size_t k) { return trgTheoLine(s, k).substr(16, 3); };
    EXPECT_EQ(posTheo(0), "0 0");
    EXPECT_EQ(posTheo(9), "0 9");
    EXPECT_EQ(posTheo(10), "1 0");
    EXPECT_EQ(posTheo(99), "9 9");
    EXPECT_EQ(posTheo(100), "0 0");
}

// Each layout written and read back: every value to the file's digits,
// every name whole.
TEST(exchange_RoundTrip, EveryFileReadsBackAsItWasWritten)
{
    const auto pts = all();
    {
        std::vector<std::string> lines{dbsHeader("12-31-99", "SITE", "SRV1")};
        for (const Point& p : pts)
            lines.push_back(dbsLine(p));
        const Contents c = readDbs(lines, 8);
        EXPECT_FALSE(c.refused);
        EXPECT_EQ(c.date, "12-31-99");
        EXPECT_EQ(c.location, "SITE");
        EXPECT_EQ(c.survey, "SRV1");
        expectPoints(c.points, pts,
                     {kX,
                      kY,
                      kZ,
                      {&Point::ellPhi, 1, "phi"},
                      {&Point::ellA, 5, "a"},
                      {&Point::ellB, 5, "b"},
                      {&Point::sigZ, 5, "sz"}});
    }
    {
        std::vector<std::string> lines =
            xyzHeader(" Engine", " Export", "12/31/1999 23:59:58", "NET.XYZ", " 12/01/2026");
        for (const Point& p : pts)
            lines.push_back(xyzLine(p));
        const Contents c = readXyz(lines, 8);
        EXPECT_FALSE(c.refused);
        EXPECT_EQ(c.project, " Engine");
        EXPECT_EQ(c.task, " Export");
        EXPECT_EQ(c.written, "12/31/1999 23:59:58");
        EXPECT_EQ(c.fileName, "NET.XYZ");
        EXPECT_EQ(c.runDate, " 12/01/2026");
        expectPoints(c.points, pts,
                     {{&Point::x, 6, "x"},
                      {&Point::y, 6, "y"},
                      {&Point::z, 6, "z"},
                      {&Point::sigX, 6, "sx"},
                      {&Point::sigY, 6, "sy"},
                      {&Point::sigZ, 6, "sz"}});
    }
    {
        std::vector<std::string> lines;
        for (const Point& p : pts)
            lines.push_back(inuLine(p));
        const Contents c = readInu(lines, 8);
        EXPECT_FALSE(c.refused);
        expectPoints(c.points, pts, {kX, kY, kZ});
    }
    {
        std::vector<std::string> lines;
        for (const Point& s : stations())
            lines.insert(lines.end(), {staStationLine(s), kStaGap});
        for (const Point& p : points())
            lines.insert(lines.end(), {staPointLine(p), kStaGap});
        const Contents c = readSta(lines, 8);
        EXPECT_FALSE(c.refused);
        expectPoints(c.stations, stations(),
                     {kX, kY, kZ, {&Point::rot1, 5, "r1"}, {&Point::rot2, 5, "r2"}, {&Point::rot3, 5, "r3"}});
        expectPoints(c.points, points(), {kX, kY, kZ});
    }
    {
        std::vector<std::string> lines = trgComments(TrgBlock::Theodolites);
        for (size_t k = 0; k < stations().size(); ++k)
            lines.push_back(trgTheoLine(stations()[k], k));
        for (TrgBlock b : {TrgBlock::Points, TrgBlock::Directions, TrgBlock::Distances, TrgBlock::HeightDiffs}) {
            const auto& comments = trgComments(b);
            lines.insert(lines.end(), comments.begin(), comments.end());
            if (b == TrgBlock::Points)
                for (const Point& p : points())
                    lines.push_back(trgPointLine(p));
        }
        lines.push_back(trgPairLine(Keyword::PDir, "S1", "P1"));
        lines.push_back(trgPairLine(Keyword::Dist, "THEODOL9", "P2"));
        lines.push_back(trgPairLine(Keyword::PtHDif, "P1", "P3"));
        const Contents c = readTrg(lines, 8);
        EXPECT_FALSE(c.refused);
        expectPoints(c.stations, stations(), {kX, kY, kZ});
        expectPoints(c.points, points(), {kX, kY, kZ});
        ASSERT_EQ(c.directions.size(), 1u);
        EXPECT_EQ(c.directions[0].from, "S1");
        EXPECT_EQ(c.directions[0].to, "P1");
        ASSERT_EQ(c.distances.size(), 1u);
        EXPECT_EQ(c.distances[0].from, "THEODOL9");
        ASSERT_EQ(c.heightDiffs.size(), 1u);
        EXPECT_EQ(c.heightDiffs[0].to, "P3");
    }
}

// A name of nine characters where the program holds eight: the line is
// refused, naming it; what stands before it is read, nothing is cut.
TEST(exchange_Names, ANameLongerThanTheProgramHoldsIsRefusedWithItsLine)
{
    EXPECT_EQ(nameRefusal("THEODOL0", 8), "");
    EXPECT_EQ(nameRefusal("THEODOL09", 8), "the name THEODOL09 is longer than 8 characters");
    const Point a{"THEODOL0", 1, 2, 3}, b{"THEODOL09", 4, 5, 6};
    const std::string why = "the name THEODOL09 is longer than 8 characters";
    struct Case {
        const char* file;
        std::function<Contents(size_t)> read;
        int line;
    } cases[] = {
        {"INU",
         [&](size_t cap) {
             return readInu({inuLine(a), inuLine(b)}, cap);
         },
         2},
        {"DBS",
         [&](size_t cap) {
             return readDbs({dbsHeader("01-02-03", "L", "S"), dbsLine(a), dbsLine(b)}, cap);
         },
         3},
        {"XYZ",
         [&](size_t cap) {
             auto l = xyzHeader("", "", "", "", "");
             l.push_back(xyzLine(a));
             l.push_back(xyzLine(b));
             return readXyz(l, cap);
         },
         13},
        {"STA",
         [&](size_t cap) {
             return readSta({staStationLine(a), " ", staStationLine(b), " "}, cap);
         },
         3},
        {"TRG",
         [&](size_t cap) {
             return readTrg({trgTheoLine(a, 0), trgTheoLine(b, 1)}, cap);
         },
         2},
        {"TRG pair",
         [&](size_t cap) {
             return readTrg({trgPointLine(a), trgPairLine(Keyword::Dist, "P", "THEODOL09")}, cap);
         },
         2},
    };
    for (const Case& c : cases) {
        const Contents held = c.read(8);
        ASSERT_TRUE(held.refused) << c.file;
        EXPECT_EQ(held.refused->line, c.line) << c.file;
        EXPECT_EQ(held.refused->why, why) << c.file;
        const auto& read = held.stations.empty() ? held.points : held.stations;
        ASSERT_EQ(read.size(), 1u) << c.file;
        EXPECT_EQ(read[0].name, "THEODOL0") << c.file;
        // A program that holds nine reads both, whole.
        EXPECT_FALSE(c.read(9).refused) << c.file;
    }
}

TEST(exchange_Read, LinesNotOfTheLayoutAreRefusedWithTheirLine)
{
    struct Case {
        const char* what;
        Contents read;
        int line;
        const char* why;
        Lacks lacks = Lacks::nothing;
    } cases[] = {
        {"INU of three words", readInu({"P1 1 2 3", "P2 1 2"}, 8), 2, "3 words where the line has 4"},
        {"INU no number", readInu({"P1 1 2 1O"}, 8), 1, "\"1O\" is no number"},
        {"DBS header", readDbs({"01-02-03 L"}, 8), 1, "2 words where the line has 3"},
        {"DBS zero column", readDbs({"01-02-03 L S", "P 0.0 1.0 0.0 1 2 3 4 5 6 7"}, 8), 2,
         "\"1.0\" where the line has 0.0"},
        {"DBS plane point",
         readDbs({"01-02-03 L S", "K1 0.0 0.0 0.0 1 2 3 4 5 6 7", "P9 0.0 0.0 0.0 1 2 none 4 5 6 7"}, 8), 3,
         "the point P9 is of a plane run, whose results hold no heights: the point database keeps 3-dimensional "
         "points and would store it at height 0",
         Lacks::height},
        {"DBS levelling point, X",
         readDbs({"01-02-03 L S", "K1 0.0 0.0 0.0 1 2 3 4 5 6 7", "F 1 0.0 0.0 0.0 NONE 2 3 4 5 6 7"}, 8), 3,
         "the point F 1 is of a levelling run, whose results hold no positions: the point database keeps "
         "3-dimensional points and would store it at X and Y 0",
         Lacks::position},
        {"DBS levelling point, Y", readDbs({"01-02-03 L S", "f2 0.0 0.0 0.0 1 None 3 4 5 6 7"}, 8), 2,
         "the point f2 is of a levelling run, whose results hold no positions: the point database keeps "
         "3-dimensional points and would store it at X and Y 0",
         Lacks::position},
        {"XYZ header", readXyz({" ", " "}, 8), 3, "the file ends within its header"},
        {"STA gap", readSta({"P 1 2 3", "P2 1 2 3"}, 8), 2, "no line \" \" after the entry"},
        {"TRG keyword", readTrg({"# c", "", "NOTHING 1 2"}, 8), 3, "no keyword of the file"},
        {"TRG scale", readTrg({"SCALE S 1 2 3 4 5 6 7"}, 8), 1, "no SCALE line is written by the runner"},
        {"TRG infinite", readTrg({"POINT P 1e999 UNK 1 UNK 1 UNK"}, 8), 1, "\"1e999\" is no number"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.read.refused) << c.what;
        EXPECT_EQ(c.read.refused->line, c.line) << c.what;
        EXPECT_EQ(c.read.refused->why, c.why) << c.what;
        EXPECT_EQ(c.read.refused->lacks, c.lacks) << c.what;
    }
}

TEST(exchange_TargetLine, KeywordsInAnyCaseArgumentsAfterTheirColumn)
{
    const TargetLine theo = targetLine("theo   S1       0 0   1.0 UNK");
    EXPECT_EQ(theo.keyword, Keyword::Theo);
    EXPECT_EQ(theo.args, (std::vector<std::string>{"S1", "0", "0", "1.0", "UNK"}));
    EXPECT_EQ(targetLine("PTDIST P1 P2").keyword, Keyword::PtDist);
    EXPECT_EQ(targetLine("PTDST  P1 P2").keyword, Keyword::PtDist);
    EXPECT_EQ(targetLine("PTHDIF P1 P2\r").args, (std::vector<std::string>{"P1", "P2"}));
    EXPECT_EQ(targetLine("#POINT P 1 UNK").keyword, Keyword::None);
    EXPECT_EQ(targetLine("   ").keyword, Keyword::None);
    EXPECT_EQ(targetLine("POINTER P").keyword, Keyword::None);
    EXPECT_EQ(targetLine("POINT").args.size(), 0u);
    for (Keyword k : {Keyword::Theo, Keyword::Point, Keyword::Scale, Keyword::Coll, Keyword::PDir, Keyword::SDir,
                      Keyword::Dist, Keyword::PtDist, Keyword::HDif, Keyword::PtHDif})
        EXPECT_EQ(targetLine(std::string(keywordText(k)) + " A B").keyword, k) << keywordText(k);
}

// A name may hold blanks (the simulator names its stations "1 0"): each file
// but the transformation program's .INU, which it reads word by word, holds
// it where its layout places it, and its reader gives it back whole, in
// every kind of line, beside names without blanks and names of eight.
TEST(exchange_Names, ANameWithBlanksComesBackWhole)
{
    const std::vector<Point> stations = {
        {"1 0", 0, 0, 1.5, 0.1, -0.2, 0.3}, {"S 1", 10, 0, 1.5}, {"THEODOL9", 5, 5, 5}};
    const std::vector<Point> points = {{"P 1", 2, 8, 0.5}, {"A B C D", -3, 4, 5}, {"P2", 8, 8, 2.5}};
    std::vector<Point> both = stations;
    both.insert(both.end(), points.begin(), points.end());
    struct Case {
        const char* file;
        Contents read;
        bool stationsApart;
    };
    std::vector<std::string> dbs{dbsHeader("12-31-99", "SITE", "SRV1")}, xyz = xyzHeader("", "", "", "N.XYZ", ""), sta,
                                                                         trg;
    for (const Point& p : both) {
        dbs.push_back(dbsLine(p));
        xyz.push_back(xyzLine(p));
    }
    for (const Point& s : stations)
        sta.insert(sta.end(), {staStationLine(s), kStaGap});
    for (const Point& p : points)
        sta.insert(sta.end(), {staPointLine(p), kStaGap});
    for (size_t k = 0; k < stations.size(); ++k)
        trg.push_back(trgTheoLine(stations[k], k));
    for (const Point& p : points)
        trg.push_back(trgPointLine(p));
    trg.push_back(trgPairLine(Keyword::PDir, "1 0", "P 1"));
    trg.push_back(trgPairLine(Keyword::PDir, "S 1", "A B C D"));
    trg.push_back(trgPairLine(Keyword::Dist, "THEODOL9", "P 1"));
    trg.push_back(trgPairLine(Keyword::PtHDif, "A B C D", "P2"));
    const Case cases[] = {
        {"DBS", readDbs(dbs, 8), false},
        {"XYZ", readXyz(xyz, 8), false},
        {"STA", readSta(sta, 8), true},
        {"TRG", readTrg(trg, 8), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_FALSE(c.read.refused) << (c.read.refused ? c.read.refused->why : "");
        if (c.stationsApart) {
            expectPoints(c.read.stations, stations, {kX, kY, kZ});
            expectPoints(c.read.points, points, {kX, kY, kZ});
        } else {
            expectPoints(c.read.points, both, {kX, kY, kZ});
        }
    }
    const Contents t = readTrg(trg, 8);
    const auto pairs = [](const std::vector<Pair>& ps) {
        std::vector<std::pair<std::string, std::string>> out;
        for (const Pair& p : ps)
            out.emplace_back(p.from, p.to);
        return out;
    };
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(pairs(t.directions), (Pairs{{"1 0", "P 1"}, {"S 1", "A B C D"}}));
    EXPECT_EQ(pairs(t.distances), (Pairs{{"THEODOL9", "P 1"}}));
    EXPECT_EQ(pairs(t.heightDiffs), (Pairs{{"A B C D", "P2"}}));
    // The rotations of a station of a blank name too.
    ASSERT_FALSE(readSta(sta, 8).stations.empty());
    expectWritten(readSta(sta, 8).stations[0].rot2, -0.2, 5, "rot2");

    // The transformation program reads its file word by word: a blank in a
    // name cannot come back, so that file cannot carry it.
    EXPECT_FALSE(namesMayHoldBlanks(File::Inu));
    for (File f : {File::Dbs, File::Xyz, File::Sta, File::Trg})
        EXPECT_TRUE(namesMayHoldBlanks(f));
    const Contents inu = readInu({inuLine(points[0])}, 8);
    ASSERT_TRUE(inu.refused);
    EXPECT_EQ(inu.refused->why, "5 words where the line has 4");
}

// The simulator's reading of a line takes a name of blanks whole where the
// runner's layout places it, and keeps its word reading of lines written by
// hand (any spacing, words after the last argument).
TEST(exchange_TargetLine, ANameWithBlanksIsTakenWhole)
{
    using Args = std::vector<std::string>;
    struct Case {
        std::string line;
        Keyword keyword;
        Args args;
    } cases[] = {
        {trgTheoLine({"1 0", 0, 0, 1.5}, 0), Keyword::Theo,
         Args{"1 0", "0", "0", "0.00000", "UNK", "0.00000", "UNK", "1.50000", "UNK", "0.0", "UNK", "0.0", "UNK", "0.0",
              "UNK"}},
        {trgPointLine({"P 1", 2, 8, 0.5}), Keyword::Point,
         Args{"P 1", "2.00000", "UNK", "8.00000", "UNK", "0.50000", "UNK"}},
        {trgPairLine(Keyword::PDir, "1 0", "P 1"), Keyword::PDir, Args{"1 0", "P 1"}},
        {trgPairLine(Keyword::PtHDif, "A B C D", "E F G H"), Keyword::PtHDif, Args{"A B C D", "E F G H"}},
        {trgPairLine(Keyword::Dist, "S1", "P 1"), Keyword::Dist, Args{"S1", "P 1"}},
        // By hand: words, whatever the spacing; a word after the last
        // argument stays a word of its own.
        {"THEO S1 0 0 1 UNK 2 UNK 3 UNK 0 UNK 0 UNK 0 UNK note", Keyword::Theo,
         Args{"S1", "0", "0", "1", "UNK", "2", "UNK", "3", "UNK", "0", "UNK", "0", "UNK", "0", "UNK", "note"}},
        {"POINT P1 1 UNK 2 UNK 3 UNK note", Keyword::Point, Args{"P1", "1", "UNK", "2", "UNK", "3", "UNK", "note"}},
        {"PDIR S1 P1 note", Keyword::PDir, Args{"S1", "P1", "note"}},
        {"pdir    S1   P1", Keyword::PDir, Args{"S1", "P1"}},
    };
    for (const Case& c : cases) {
        const TargetLine t = targetLine(c.line);
        EXPECT_EQ(t.keyword, c.keyword) << c.line;
        EXPECT_EQ(t.args, c.args) << c.line;
    }
}

// A line read by its fields, as readTrg and the simulator's import both
// take it: the runner's lines and hand-written ones with words after the
// last field, statuses as written; a field missing, a word that is no number
// or no whole number where one is asked, a name too long are refused.
TEST(exchange_TrgRecord, EachKeywordsFieldsAndWhyALineIsNotRead)
{
    const TrgRecord theo = trgRecord(trgTheoLine({"1 0", 1.5, -2.25, 3}, 12), 8);
    EXPECT_EQ(theo.keyword, Keyword::Theo);
    EXPECT_EQ(theo.refused, "");
    EXPECT_EQ(theo.name, "1 0");
    EXPECT_EQ(theo.position, 1);
    EXPECT_EQ(theo.theodolite, 2);
    EXPECT_EQ(theo.y, -2.25);
    EXPECT_EQ(theo.status, (std::vector<std::string>(6, "UNK")));

    const TrgRecord point = trgRecord("point P1 1 fix 2 Apx 3 UNK note", 8);
    EXPECT_EQ(point.keyword, Keyword::Point);
    EXPECT_EQ(point.refused, "");
    EXPECT_EQ(point.z, 3);
    EXPECT_EQ(point.status, (std::vector<std::string>{"fix", "Apx", "UNK"}));
    EXPECT_EQ(point.extraWords, 1u);

    const TrgRecord scale = trgRecord("SCALE  Bar      25.0 450.0 100.0 10.0 0.0001 15 130", 8);
    EXPECT_EQ(scale.refused, "");
    EXPECT_EQ(scale.lengthSigma, 0.0001);
    EXPECT_EQ(scale.azimuth, 15);
    EXPECT_EQ(scale.verticalAngle, 130);

    const TrgRecord pair = trgRecord(trgPairLine(Keyword::PtHDif, "1 1", "Q 4"), 8);
    EXPECT_EQ(pair.pair.from, "1 1");
    EXPECT_EQ(pair.pair.to, "Q 4");

    struct Case {
        const char* line;
        const char* why;
        bool name;
    } refused[] = {
        {"POINT P2 1 UNK 2 UNK", "5 words where the line has 7", false},
        {"THEO T 1.5 0 0 UNK 0 UNK 0 UNK 0 UNK 0 UNK 0 UNK", "\"1.5\" is no whole number", false},
        {"SCALE S 1 2 3 4 5 15 9999999999", "\"9999999999\" is no whole number", false},
        {"POINT P3 1 UNK 2,5 UNK 3 UNK", "\"2,5\" is no number", false},
        {"PDIR S1 THEODOL09", "the name THEODOL09 is longer than 8 characters", true},
        {"PDIR S1", "1 words where the line has 2", false},
    };
    for (const Case& c : refused) {
        const TrgRecord r = trgRecord(c.line, 8);
        EXPECT_EQ(r.refused, c.why) << c.line;
        EXPECT_EQ(r.nameRefused, c.name) << c.line;
    }
    EXPECT_EQ(trgRecord("# POINT P 1 UNK 2 UNK 3 UNK", 8).keyword, Keyword::None);
    EXPECT_EQ(trgRecord("THEODOLITE X", 8).keyword, Keyword::None);
}

// A national grid's values (7 digits, negative ones of 14 characters with
// five decimals) after names of 1 to 8 characters, some with a blank
// inside: every file gives names and values back as written.
TEST(exchange_Names, GridValuesAfterNamesOfEveryLengthComeBackWhole)
{
    const char* const names[] = {"A", "N1", "S 1", "ST 2", "FP 12", "FP 123", "NEW P 4", "STA 0003"};
    const double values[] = {2611002.3125, -1234567.98765, 5950049.12345};
    std::vector<Point> stations, points;
    for (size_t k = 0; k < std::size(names); ++k) {
        const double x = values[k % 3], y = values[(k + 1) % 3], z = values[(k + 2) % 3];
        Point p{names[k], x, y, z, 0.125, -0.25, 0.375, 0.0012, 0.0023, 0.0034, 12.5, 0.0045, 0.0021};
        stations.push_back(p);
        p.name = std::string(names[k]) + (std::string(names[k]).size() < 8 ? "P" : "");
        points.push_back(p);
    }
    std::vector<Point> both = stations;
    both.insert(both.end(), points.begin(), points.end());
    std::vector<std::string> dbs{dbsHeader("12-15-26", "SITE", "SRV1")}, xyz = xyzHeader("", "", "", "N.XYZ", ""), sta,
                                                                         trg;
    for (const Point& p : both) {
        dbs.push_back(dbsLine(p));
        xyz.push_back(xyzLine(p));
    }
    for (const Point& s : stations)
        sta.insert(sta.end(), {staStationLine(s), kStaGap});
    for (const Point& p : points)
        sta.insert(sta.end(), {staPointLine(p), kStaGap});
    for (size_t k = 0; k < stations.size(); ++k)
        trg.push_back(trgTheoLine(stations[k], k));
    for (const Point& p : points)
        trg.push_back(trgPointLine(p));
    const Contents d = readDbs(dbs, 8), x = readXyz(xyz, 8), s = readSta(sta, 8), t = readTrg(trg, 8);
    for (const Contents* c : {&d, &x, &s, &t})
        ASSERT_FALSE(c->refused) << c->refused->why;
    expectPoints(d.points, both, {kX, kY, kZ});
    expectPoints(x.points, both, {{&Point::x, 6, "x"}, {&Point::y, 6, "y"}, {&Point::z, 6, "z"}});
    expectPoints(s.stations, stations, {kX, kY, kZ});
    expectPoints(s.points, points, {kX, kY, kZ});
    expectPoints(t.stations, stations, {kX, kY, kZ});
    expectPoints(t.points, points, {kX, kY, kZ});
    // The transformation program's file, of names without a blank.
    std::vector<Point> plain;
    std::vector<std::string> inu;
    for (const Point& p : both)
        if (p.name.find(' ') == std::string::npos) {
            plain.push_back(p);
            inu.push_back(inuLine(p));
        }
    const Contents u = readInu(inu, 8);
    ASSERT_FALSE(u.refused) << u.refused->why;
    expectPoints(u.points, plain, {kX, kY, kZ});
}
