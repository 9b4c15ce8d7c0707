#include "vetch/points.h"

#include "formats/exchange.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace vetch;

namespace {

struct Lines {
    std::vector<std::string> lines;
    LineSink sink() { return [this](const std::string& l) { lines.push_back(l); }; }
};

PointList read(const std::vector<std::string>& text, char system, Lines& r, char sep = ' ')
{
    PointList list;
    EXPECT_EQ(readPoints(text, sep, system, system == 'U' ? 1.0 : 1e-10, list, r.sink()), ReadResult::Ok);
    return list;
}

} // namespace

TEST(Matching, PairsEachNameOnceInFileOrder)
{
    Lines r;
    PointList u =
        read({"P1 100.0 200.0 300.0", "P1 101.0 201.0 301.0", "ABCDEFGH 1 2 3", "ABCDEFGH 4 5 6", "p2 7 8 9"}, 'U', r);
    PointList x = read({"ABCDEFGH 10 20 30", "P1 0.5 0.5 0.5", "ABCDEFGH 40 50 60", "P2 1 1 1"}, 'X', r);
    const CommonPoints c = matchPoints(u, x);
    ASSERT_EQ(c.count(), 3);
    EXPECT_EQ(c.names, (std::vector<std::string>{"P1      ", "ABCDEFGH", "ABCDEFGH"}));
    EXPECT_EQ(c.u, (std::vector<double>{100, 200, 300, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(c.x, (std::vector<double>{0.5, 0.5, 0.5, 10, 20, 30, 40, 50, 60}));
    // The second P1 and the lower-case p2 stay new points.
    EXPECT_FALSE(u.points[1].paired);
    EXPECT_FALSE(u.points[4].paired);
    EXPECT_TRUE(r.lines.empty());
}

TEST(Matching, APointNamedOKPairsLikeAnyOther)
{
    Lines r;
    PointList u = read({"OK 1 2 3", "P1 4 5 6"}, 'U', r);
    PointList x = read({"P1 4 5 6", "OK 7 8 9"}, 'X', r);
    const CommonPoints c = matchPoints(u, x);
    EXPECT_EQ(c.names, (std::vector<std::string>{"OK      ", "P1      "}));
    EXPECT_EQ(c.x[0], 7);
}

TEST(PointFile, SevenWordsCarryCofactors)
{
    Lines r;
    PointList u = read({"P7 1.5 2.5 3.5 0.25 0.25 4.0", "P8 1.5 2.5 3.5 0.25 0.25 4.0 9", "P9 1 2 3 5"}, 'U', r);
    EXPECT_EQ(u.points[0].cof, (std::array<double, 3>{0.25, 0.25, 4.0}));
    EXPECT_EQ(u.points[1].cof, (std::array<double, 3>{1, 1, 1}));
    EXPECT_EQ(u.points[2].cof, (std::array<double, 3>{1, 1, 1}));
    PointList x = read({"P7 1 2 3"}, 'X', r);
    EXPECT_EQ(x.points[0].cof, (std::array<double, 3>{1e-10, 1e-10, 1e-10}));
}

// A coordinate or cofactor that is no number has no value: the 0 the
// converter gives was never in the file. The file is read to its end, each
// such word said, and the first such line named.
TEST(PointFile, AWordThatIsNoNumberStopsTheRunAfterTheFileIsRead)
{
    struct Case {
        const char* what;
        std::vector<std::string> text;
        int faultyLine;
        std::vector<std::string> report;
    };
    const std::vector<Case> cases = {
        {"decimal comma", {"P1 12,5 2 3"}, 1, {" not a real:12,5"}},
        {"letter O for zero", {"P1 1 2 3", "P2 1 2 3", "P3 1 2O 3"}, 3, {" not a real:2O"}},
        {"cofactor in exponent form", {"P1 1 2 3 1 1E-10 1"}, 1, {" not a real:1E-10"}},
        {"a dash for a missing height", {"P1 1 2 3", "P2 1 2 -"}, 2, {" not a real:-"}},
        {"every bad word of the file", {"P1 1 2 3", "P2 x 2 y", "P3 1 2 3", "P4 1 2 z"}, 2,
         {" not a real:x", " not a real:y", " not a real:z"}},
    };
    for (const auto& c : cases) {
        Lines r;
        PointList list;
        int faulty = 0;
        std::vector<LineNote> notes;
        EXPECT_EQ(readPoints(c.text, ' ', 'U', 1.0, list, r.sink(), &faulty, &notes), ReadResult::NotANumber)
            << c.what;
        EXPECT_EQ(faulty, c.faultyLine) << c.what;
        EXPECT_EQ(r.lines, c.report) << c.what;
        ASSERT_EQ(notes.size(), c.report.size()) << c.what;
        for (std::size_t i = 0; i < notes.size(); ++i) {
            EXPECT_EQ(" " + notes[i].text, c.report[i]) << c.what;
            EXPECT_FALSE(notes[i].repeatedName) << c.what;
        }
        EXPECT_EQ(notes.front().line, c.faultyLine) << c.what;
    }
    // Words after the third coordinate of a line that is not of 7 words are
    // not read: they cannot stop the run.
    Lines r;
    PointList u = read({"P1 1 2 3 x", "P2 4 5 6 x y z w"}, 'U', r);
    EXPECT_EQ(u.points[1].xyz, (std::array<double, 3>{4, 5, 6}));
    EXPECT_TRUE(r.lines.empty());
}

TEST(PointFile, ASeparatorOtherThanTheBlank)
{
    Lines r;
    PointList s = read({"P2;1.0; 2.0 ;3.0"}, 'U', r, ';');
    EXPECT_EQ(s.points[0].name, "P2      ");
    EXPECT_EQ(s.points[0].xyz, (std::array<double, 3>{1, 2, 3}));
    EXPECT_TRUE(r.lines.empty());
}

TEST(PointFile, ALineOfFewerThanFourWordsStopsTheRun)
{
    for (char system : {'U', 'X'}) {
        Lines r;
        PointList list;
        int faulty = 0;
        EXPECT_EQ(readPoints({"P1 1 2 3", ""}, ' ', system, 1.0, list, r.sink(), &faulty), ReadResult::TooFewWords);
        EXPECT_EQ(faulty, 2);
        EXPECT_EQ(r.lines, (std::vector<std::string>{
                               "", std::string(" check the input file for the ") + system +
                                       " coordinates system"}));
    }
}

TEST(PointFile, MoreThanAThousandPointsAreReportedNotDropped)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 1000; ++i)
        lines.push_back("P" + std::to_string(i) + " 1 2 3");
    Lines r;
    PointList list;
    EXPECT_EQ(readPoints(lines, ' ', 'X', 1.0, list, r.sink()), ReadResult::Ok);
    EXPECT_EQ(list.points.size(), 1000u);
    // A file that ends with an empty line or two holds no more points.
    for (const char* blank : {"", "   "}) {
        lines.push_back(blank);
        EXPECT_EQ(readPoints(lines, ' ', 'X', 1.0, list, r.sink()), ReadResult::Ok);
        EXPECT_EQ(list.points.size(), 1000u);
    }
    EXPECT_TRUE(r.lines.empty());
    lines.push_back("P1000 1 2 3");
    EXPECT_EQ(readPoints(lines, ' ', 'X', 1.0, list, r.sink()), ReadResult::TooManyPoints);
    EXPECT_EQ(r.lines, (std::vector<std::string>{
                           "", " more than 1000 points in the input file for the X coordinates system"}));
}

// The runner's own export (its stored output, checked byte for byte by the
// runner's tests) holds a station of nine letters: its line is refused with
// the name, never cut to the eight a name holds, so that THEODOL09 and a
// THEODOL0 never become one point. Eight letters are read.
TEST(PointFile, ANameLongerThanEightIsRefusedWithItsLineNeverCut)
{
    const auto path = std::filesystem::path(KALMOR_TEST_DATA) / "../../../../desk/runner/tests/data/export/NET.INU";
    std::ifstream in(path.lexically_normal());
    ASSERT_TRUE(in) << "the runner's stored export";
    std::vector<std::string> exported;
    for (std::string line; std::getline(in, line);)
        exported.push_back(line.substr(0, line.find('\r')));
    ASSERT_EQ(exported.size(), 5u);
    ASSERT_EQ(exported[1].substr(0, 10), "THEODOL09 ");
    for (char system : {'U', 'X'}) {
        Lines r;
        PointList list;
        int faulty = 0;
        EXPECT_EQ(readPoints(exported, ' ', system, 1.0, list, r.sink(), &faulty), ReadResult::LineRefused);
        EXPECT_EQ(faulty, 2);
        EXPECT_EQ(r.lines, (std::vector<std::string>{
                               "", std::string(" check the input file for the ") + system + " coordinates system",
                               " line 2: the name THEODOL09 is longer than 8 characters"}));
    }
    Lines r;
    PointList list;
    EXPECT_EQ(readPoints({"THEODOL0 1 2 3", "THEODOL09 4 5 6"}, ' ', 'U', 1.0, list, r.sink()),
              ReadResult::LineRefused);
    const PointList eight = read({"THEODOL0 1 2 3", "ABCDEFGH 4 5 6"}, 'U', r);
    EXPECT_EQ(eight.points[1].name, "ABCDEFGH");
}

// Every point file the runner writes from the engine's listings (every kind
// of network, every method that exports; stored and kept current by the
// runner's tests) read as the U and the X file: each name whole, each
// value the file's.
TEST(PointFile, EveryRunnersExportOfEveryRunReadsBackAsWritten)
{
    const auto runs =
        (std::filesystem::path(KALMOR_TEST_DATA) / "../../../../desk/runner/tests/data/export/runs").lexically_normal();
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(runs)) {
        if (entry.path().extension() != ".INU")
            continue;
        ++files;
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line.substr(0, line.find('\r')));
        const exchange::Contents file = exchange::readInu(lines, kNameLength);
        ASSERT_FALSE(file.refused);
        for (char system : {'U', 'X'}) {
            Lines r;
            const PointList list = read(lines, system, r);
            EXPECT_TRUE(r.lines.empty());
            ASSERT_EQ(list.points.size(), file.points.size());
            for (size_t i = 0; i < list.points.size(); ++i) {
                const Point& p = list.points[i];
                EXPECT_EQ(p.name, name8(file.points[i].name));
                EXPECT_EQ(p.name.substr(0, file.points[i].name.size()), file.points[i].name);
                const double want[] = {file.points[i].x, file.points[i].y, file.points[i].z};
                for (int k = 0; k < 3; ++k)
                    EXPECT_NEAR(p.xyz[static_cast<size_t>(k)], want[k], 1e-9 * std::max(1.0, std::fabs(want[k])))
                        << file.points[i].name;
            }
        }
    }
    // Six networks, four methods that export.
    EXPECT_EQ(files, 24);
}

// The program looks at 80 characters of a line. A line that goes on past
// them is refused with its line, never read cut (a cofactor 0.4341 whose
// end stands past column 80 would be read as 0.); the file is read to its
// end, so that every such line is told. A line of 80 characters is read
// whole, and blanks past column 80 are no loss.
TEST(PointFile, ALineThatGoesOnPastColumnEightyIsRefusedWithItsLine)
{
    const std::string at80 = "LONGNAME 15858.3487928362 6871.84659280072   4674.52669963803  0.6352 2.1151 0.4";
    ASSERT_EQ(at80.size(), 80u);
    const std::string past = at80.substr(0, 77) + "0.4341";
    ASSERT_EQ(past.size(), 83u);
    const std::string blanks = at80 + std::string(12, ' ');
    for (char system : {'U', 'X'}) {
        Lines r;
        const PointList whole = read({at80, blanks}, system, r);
        ASSERT_EQ(whole.points.size(), 2u);
        for (const Point& p : whole.points) {
            EXPECT_EQ(p.xyz[0], 15858.3487928362);
            EXPECT_EQ(p.xyz[2], 4674.52669963803);
            EXPECT_EQ(p.cof[2], 0.4);
        }
        EXPECT_TRUE(r.lines.empty());

        Lines refused;
        PointList list;
        int faulty = 0;
        std::vector<LineNote> notes;
        const std::string zAt74 = "P7 1.0 2.0   " + std::string(58, ' ') + "1656.9832934739011";
        ASSERT_GT(zAt74.size(), 80u);
        EXPECT_EQ(
            readPoints({"P1 1 2 3", past, "P3 4 5 6", zAt74}, ' ', system, 1.0, list, refused.sink(), &faulty, &notes),
            ReadResult::LineRefused);
        EXPECT_EQ(faulty, 2);
        EXPECT_EQ(refused.lines, (std::vector<std::string>{
                                     "", std::string(" check the input file for the ") + system + " coordinates system",
                                     " line 2: the line is longer than 80 characters",
                                     " line 4: the line is longer than 80 characters"}));
        ASSERT_EQ(notes.size(), 2u);
        EXPECT_EQ(notes[1].line, 4);
        EXPECT_TRUE(notes[1].refused);
        // No point is made of a refused line.
        EXPECT_EQ(list.points.size(), 2u);
    }
}
