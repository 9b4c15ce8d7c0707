// Target file import: objects, connections and the limits from a file in the
// main program's column layout, and the lines that cannot be read.
#include "zemo/simfile.h"
#include "zemo/simfiles.h"

#include "formats/exchange.h"

#include "kalmor/testsupport.h"
#include "kalmor/ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

using namespace zemo;

namespace {

// `text` placed from 1-based column `col` of `line`.
void at(std::string& line, size_t col, const std::string& text)
{
    if (line.size() < col - 1 + text.size())
        line.resize(col - 1 + text.size(), ' ');
    line.replace(col - 1, text.size(), text);
}

std::string num(double v)
{
    char b[32];
    std::snprintf(b, sizeof b, "%11.5f", v);
    return b;
}

// The main program's THEO and POINT lines.
std::string theoLine(const std::string& name, int pos, int theo, double x, double y, double z)
{
    std::string l = "THEO";
    at(l, 8, name);
    at(l, 17, std::to_string(pos));
    at(l, 19, std::to_string(theo));
    at(l, 22, num(x));
    at(l, 34, "UNK");
    at(l, 38, num(y));
    at(l, 50, "UNK");
    at(l, 54, num(z));
    at(l, 66, "UNK 0.0 UNK 0.0 UNK 0.0 UNK");
    return l;
}

std::string pointLine(const std::string& name, double x, double y, double z, const char* sx = "UNK",
                      const char* sy = "UNK", const char* sz = "UNK")
{
    std::string l = "POINT";
    at(l, 8, name);
    at(l, 22, num(x));
    at(l, 34, sx);
    at(l, 38, num(y));
    at(l, 50, sy);
    at(l, 54, num(z));
    at(l, 66, sz);
    return l;
}

std::string pairLine(const std::string& kw, const std::string& a, const std::string& b)
{
    std::string l = kw;
    at(l, 8, a);
    at(l, 20, b);
    return l;
}

std::string lf(std::initializer_list<std::string> lines)
{
    std::string s;
    for (const auto& l : lines)
        s += l + "\n";
    return s;
}

struct Doc : zemoMDIClient {
    Doc()
    {
        CreateMemory();
        SetScaleFactors({1024, 768, 320, 240});
    }
    const THEODOLITE& theo(const std::string& n) const { return theoList[static_cast<size_t>(TheoCheck(n))]; }
    const OBJECTPOINT& point(const std::string& n) const { return pointList[static_cast<size_t>(PointCheck(n))]; }
};

} // namespace

TEST(TargetImport, MainProgramsFileCreatesObjectsConnectionsAndLimits)
{
    const std::string file = testsupport::crlf({
        "# this is a comment line beginning with a pound sign",
        "# The following lines are for importing theodolite data",
        "# type  name  pos theo value 1   value 2   value 3    rot 1   rot 2   rot 3",
        theoLine("S1", 0, 0, 100, 200, 10),
        theoLine("S2", 0, 1, 150.5, 180, 12),
        "# The following lines are for importing object point data",
        pointLine("P1", 120, 220, 11, "FIX", "fix", "Apx"),
        pointLine("P2", 90, 260, 9.5),
        pointLine("P3", 130, 170, 8),
        "#SCALE  NewScale        25.0     450.0     100.0     10.0      15      130",
        "# type  station      target",
        "#SDIR   NewTheo      NewScale",
        pairLine("PDIR", "S1", "P1"),
        pairLine("PDIR", "S1", "P2"),
        pairLine("PDIR", "S2", "P1"),
        pairLine("DIST", "S2", "P3"),
        "#PTDST  NewPoint     Point2",
        pairLine("PTHDIF", "P1", "P2"),
    });
    Doc doc;
    std::map<int, bool> checks;
    const auto report = ImportTargets(doc, file, [&](int item, bool on) { checks[item] = on; });
    EXPECT_EQ(report.objectsCreated, 5);
    EXPECT_EQ(report.linesSkipped, 0);

    const THEODOLITE& s2 = doc.theo("S2");
    EXPECT_EQ(s2.pos, 0);
    EXPECT_EQ(s2.theo, 1);
    EXPECT_EQ(s2.xReal, 150.5);
    EXPECT_EQ(s2.coordStat, 0);
    EXPECT_EQ(doc.point("P1").coordStat, kStatXFix | kStatYFix | kStatZApx);
    EXPECT_EQ(doc.point("P2").coordStat, 0);
    EXPECT_EQ(doc.theo("S1").ptCount(), 2);
    EXPECT_EQ(s2.ptCount(), 1);
    EXPECT_EQ(s2.dsCount(), 1);
    EXPECT_EQ(doc.nNumHeights, 1);
    EXPECT_EQ(doc.nNumSBars, 0);   // the commented example creates nothing
    EXPECT_TRUE(doc.bDirect);
    EXPECT_TRUE(doc.bDistance);
    EXPECT_TRUE(doc.bHeight);
    EXPECT_FALSE(doc.bCollimate);
    EXPECT_TRUE(checks.at(cmDirections));
    // The limits are the box around the imported objects.
    EXPECT_EQ(doc.xMin, 90);
    EXPECT_EQ(doc.xMax, 150.5);
    EXPECT_EQ(doc.yMin, 170);
    EXPECT_EQ(doc.yMax, 260);
    EXPECT_EQ(doc.zMin, 8);
    EXPECT_EQ(doc.zMax, 12);
    for (const auto& t : doc.theoList)
        EXPECT_FALSE(t.selected());
}

TEST(TargetImport, KeywordsAndNamesAsTheReaderTakesThem)
{
    Doc doc;
    const auto report = ImportTargets(doc, lf({
        "theo A 1 2 0 unk 0 unk 0 unk 0 unk 0 unk 0 unk",
        "THEO B 1 3 10 UNK 0 UNK 0 UNK 0 UNK 0 UNK 0 UNK",
        "point P 5 FIX 5 UNK 1 unk",
        "point P 6 unk 6 UNK 1 unk",          // a second point of that name
        "point ANCE 7 unk 7 UNK 1 unk",
        "PTDISTANCE P",                       // PTDIST, first name "ANCE"
        "coll A A",                           // a theodolite never collimates itself
        "coll A B",
        "pdir a p",                           // names in any case; the lower slot
        "THEODOLITE X 1 4 0 UNK 0 UNK 0 UNK 0 UNK 0 UNK 0 UNK",   // THEODO: ignored
        "  THEO C 1 5 0 UNK 0 UNK 0 UNK 0 UNK 0 UNK 0 UNK",       // the scan starts at "O"
    }));
    EXPECT_EQ(doc.nNumTheos, 2);
    EXPECT_EQ(doc.nNumPoints, 3);
    EXPECT_EQ(doc.theo("A").thCount(), 1);
    EXPECT_EQ(doc.theo("A").thList[0].target, doc.TheoCheck("B"));
    ASSERT_EQ(doc.theo("A").ptCount(), 1);
    EXPECT_EQ(doc.theo("A").ptList[0].target, 0);   // the first "P"
    EXPECT_EQ(doc.nNumDists, 1);
    EXPECT_EQ(doc.point("P").coordStat, kStatXFix);
    // Each line passed over is counted with its reason: the collimation of
    // A with itself, THEODO, and the indented THEO line, which reads "O" as
    // its name and "C" as its position.
    EXPECT_EQ(report.linesSkipped, 3);
    EXPECT_EQ(report.firstSkippedLine, 7);
    const auto& skipped = report.skipped;
    EXPECT_EQ(skipped[size_t(TargetSkip::NotHeld)].lines, 1);
    EXPECT_EQ(skipped[size_t(TargetSkip::NotHeld)].why, "the station \"A\" sights itself");
    EXPECT_EQ(skipped[size_t(TargetSkip::NoKeyword)].firstLine, 10);
    EXPECT_EQ(skipped[size_t(TargetSkip::NoKeyword)].why, "\"THEODOLITE\" is no keyword of the file");
    EXPECT_EQ(skipped[size_t(TargetSkip::Unreadable)].firstLine, 11);
    EXPECT_EQ(skipped[size_t(TargetSkip::Unreadable)].why, "\"C\" is no whole number");
}

TEST(TargetImport, LinesThatCannotBeReadAreSkippedAndCounted)
{
    Doc doc;
    std::string longComment = "# " + std::string(300, 'x') + " POINT Q 1 UNK 1 UNK 1 UNK";
    const std::string text = lf({
                                 "POINT P1 1 UNK 2 UNK 3 UNK",
                                 "POINT P2 1 UNK 2 UNK",                // a field missing
                                 "",
                                 "   ",
                                 "POINT NAMEOFTEN 4 UNK 5 UNK 6 UNK",   // 10 characters
                                 "POINT P3 4 UNKNOWN 5 UNK 6 UNK",      // a status of 7
                                 "THEO T 100 0 0 UNK 0 UNK 0 UNK 0 UNK 0 UNK 0 UNK",
                                 longComment,
                             }) +
                             "POINT P4 7 UNK 8 UNK 9 UNK";   // no line feed at the end
    const auto report = ImportTargets(doc, text);
    EXPECT_EQ(report.linesSkipped, 4);
    EXPECT_EQ(report.firstSkippedLine, 2);
    EXPECT_EQ(doc.nNumPoints, 2);   // P1 and P4, nothing repeated
    EXPECT_GE(doc.PointCheck("P4"), 0);
    EXPECT_LT(doc.PointCheck("Q"), 0);
    EXPECT_EQ(doc.nNumTheos, 0);
}

TEST(TargetImport, ConnectionLinesOnlyLeaveTheLimits)
{
    Doc doc;
    doc.NewTheo("S", "", 1, 0, 10, 10, 1, 0, 0, 0, 0);
    doc.NewPoint("P", "", 20, 20, 1, 0);
    const double before[] = {doc.xMin, doc.xMax, doc.yMin, doc.yMax, doc.zMin, doc.zMax};
    const auto report = ImportTargets(doc, lf({"PDIR S P", "DIST S NOBODY"}));
    EXPECT_EQ(report.objectsCreated, 0);
    EXPECT_EQ(doc.theo("S").ptCount(), 1);
    EXPECT_EQ(doc.theo("S").dsCount(), 0);
    const double after[] = {doc.xMin, doc.xMax, doc.yMin, doc.yMax, doc.zMin, doc.zMax};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(after[k], before[k]);
}

TEST(TargetImport, LinesAndStatusWords)
{
    std::string text = "a\r\n" + std::string(300, 'b') + "\nlast";
    size_t pos = 0;
    std::string line;
    std::vector<std::string> lines;
    while (GetLine(text, pos, line))
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].size(), 300u);
    EXPECT_EQ(lines[2], "last");

    struct Case {
        std::array<std::string, 6> words;
        int stat;
    } cases[] = {
        {{"UNK", "UNK", "UNK", "UNK", "UNK", "UNK"}, 0},
        {{"apx", "Fix", "FIX", "1.5", "", "APX"}, 0x001 | 0x008 | 0x020 | 0x400},
        {{"FIX", "FIX", "FIX", "FIX", "FIX", "FIX"}, 0xAAA},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CalcStat(c.words), c.stat);
}

TEST(TargetImport, ThroughThePlatformWithOneBoxForSkippedLines)
{
    testsupport::ScratchDir dir("zemo-trg");
    plat::ScriptedUi ui;
    plat::setUi(&ui);
    Doc doc;
    doc.ImportName = (dir.path() / "missing.TRG").string();
    EXPECT_FALSE(ReadTargetFile(doc));
    EXPECT_TRUE(ui.shown.empty());

    testsupport::writeBytes(dir.path() / "NET.TRG", lf({"POINT A 1 UNK 1 UNK 1 UNK", "POINT B 1", "POINT C"}));
    doc.ImportName = (dir.path() / "NET.TRG").string();
    ui.script.push_back("OK");
    EXPECT_TRUE(ReadTargetFile(doc));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "ZEMO Information");
    EXPECT_NE(ui.shown[0].text.find("2 line"), std::string::npos);
    EXPECT_NE(ui.shown[0].text.find("line 2"), std::string::npos);
    plat::setUi(nullptr);
}

TEST(TargetImport, TheSampleTreesTargetFile)
{
    const auto sample = std::filesystem::path(KALMOR_TEST_DATA) / "../../../../samples/tree/drive-d/KALMOR/SIM/NET.TRG";
    Doc doc;
    const auto report = ImportTargets(doc, testsupport::readBytes(sample.lexically_normal()));
    EXPECT_EQ(report.linesSkipped, 0);
    EXPECT_EQ(doc.nNumTheos, 2);
    EXPECT_EQ(doc.nNumPoints, 4);
    EXPECT_EQ(doc.theo("Theo1_0").ptCount(), 4);
    EXPECT_EQ(doc.theo("Theo1_1").ptCount(), 4);
    EXPECT_EQ(doc.theo("Theo1_0").dsCount(), 1);
    EXPECT_EQ(doc.xMax, 10);
    EXPECT_EQ(doc.yMax, 12);
}

// The runner's own export (its stored output, checked byte for byte by the
// runner's tests) read as it was written: every object whose name a
// document holds with the file's values, its connections made; the station
// of a nine-letter name and its two connections refused, the first of them
// named with the name, and no name cut to eight letters.
TEST(TargetImport, TheRunnersExportReadsBackAsItWasWritten)
{
    const auto path = std::filesystem::path(KALMOR_TEST_DATA) / "../../../../desk/runner/tests/data/export/NET.TRG";
    const std::string text = testsupport::readBytes(path.lexically_normal());
    ASSERT_FALSE(text.empty());
    std::vector<std::string> lines;
    size_t pos = 0;
    for (std::string line; GetLine(text, pos, line);)
        lines.push_back(line.substr(0, line.find('\r')));
    // The values as the file holds them, read by the layout's own reader.
    const exchange::Contents file = exchange::readTrg(lines, 64);
    ASSERT_FALSE(file.refused);
    ASSERT_EQ(file.stations.size(), 2u);
    ASSERT_EQ(file.points.size(), 3u);

    Doc doc;
    const auto report = ImportTargets(doc, text);
    EXPECT_EQ(report.linesSkipped, 3);
    EXPECT_EQ(report.firstSkippedLine, 7);
    EXPECT_EQ(report.firstSkippedWhy, "the name THEODOL09 is longer than 8 characters");
    EXPECT_EQ(doc.nNumTheos, 1);
    EXPECT_EQ(doc.nNumPoints, 3);
    EXPECT_LT(doc.TheoCheck("THEODOL0"), 0);
    for (const exchange::Point& s : file.stations) {
        if (s.name.size() > static_cast<size_t>(kNameChars))
            continue;
        const THEODOLITE& t = doc.theo(s.name);
        EXPECT_EQ(t.xReal, s.x) << s.name;
        EXPECT_EQ(t.yReal, s.y) << s.name;
        EXPECT_EQ(t.zReal, s.z) << s.name;
    }
    for (const exchange::Point& p : file.points) {
        const OBJECTPOINT& o = doc.point(p.name);
        EXPECT_EQ(o.xReal, p.x) << p.name;
        EXPECT_EQ(o.yReal, p.y) << p.name;
        EXPECT_EQ(o.zReal, p.z) << p.name;
    }
    // S1's two directions and its distance; the height difference.
    EXPECT_EQ(doc.theo("S1").ptCount(), 2);
    EXPECT_EQ(doc.theo("S1").dsCount(), 1);
    EXPECT_EQ(doc.nNumHeights, 1);
}

TEST(TargetImport, TheBoxNamesANameTooLongAndItsLine)
{
    testsupport::ScratchDir dir("zemo-trg-name");
    plat::ScriptedUi ui;
    plat::setUi(&ui);
    Doc doc;
    testsupport::writeBytes(dir.path() / "NET.TRG", lf({pointLine("P1", 1, 2, 3), pointLine("POINT0001", 1, 2, 3),
                                                        pointLine("POINT0002", 4, 5, 6)}));
    doc.ImportName = (dir.path() / "NET.TRG").string();
    ui.script.push_back("OK");
    EXPECT_TRUE(ReadTargetFile(doc));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "2 line(s) of the target file could not be read and were skipped; the first is line "
                                "2: the name POINT0001 is longer than 8 characters.");
    // Neither became POINT000.
    EXPECT_EQ(doc.nNumPoints, 1);
    plat::setUi(nullptr);
}

// Every target file the runner writes from the engine's listings (every
// kind of network, every method that exports; stored and kept current by
// the runner's tests) read by the importer: each station and point with the
// values of the file, each sighting the simulator holds made (a direction to
// a point or, a collimation, to a station; a distance or height difference
// from a station or point to a point, one from a point to a station taken
// the other way round), and every other row counted as passed over.
TEST(TargetImport, EveryRunnersExportOfEveryRunReadsBackAsWritten)
{
    const auto runs =
        (std::filesystem::path(KALMOR_TEST_DATA) / "../../../../desk/runner/tests/data/export/runs").lexically_normal();
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(runs)) {
        if (entry.path().extension() != ".TRG")
            continue;
        ++files;
        SCOPED_TRACE(entry.path().filename().string());
        const std::string text = testsupport::readBytes(entry.path());
        std::vector<std::string> lines;
        size_t pos = 0;
        for (std::string line; GetLine(text, pos, line);)
            lines.push_back(line.substr(0, line.find('\r')));
        const exchange::Contents file = exchange::readTrg(lines, static_cast<size_t>(kNameChars));
        ASSERT_FALSE(file.refused);

        const auto among = [](const std::vector<exchange::Point>& list, const std::string& name) {
            return std::any_of(list.begin(), list.end(), [&](const exchange::Point& p) { return p.name == name; });
        };
        const auto isPoint = [&](const std::string& n) { return among(file.points, n); };
        const auto isStation = [&](const std::string& n) { return among(file.stations, n); };
        Doc doc;
        const auto report = ImportTargets(doc, text);
        ASSERT_EQ(doc.nNumTheos, static_cast<int>(file.stations.size()));
        ASSERT_EQ(doc.nNumPoints, static_cast<int>(file.points.size()));
        int held = 0;
        std::map<std::string, std::array<int, 4>> fromStation;   // directions, collimations, distances, heights
        int pointDistances = 0, pointHeights = 0;
        for (const exchange::Pair& p : file.directions) {
            if (isStation(p.from) && isPoint(p.to))
                ++fromStation[p.from][0];
            else if (isStation(p.from) && isStation(p.to) && p.from != p.to)
                ++fromStation[p.from][1];
            else
                continue;
            ++held;
        }
        for (int k : {2, 3})
            for (const exchange::Pair& p : k == 2 ? file.distances : file.heightDiffs) {
                if (isStation(p.from) && isPoint(p.to))
                    ++fromStation[p.from][static_cast<size_t>(k)];
                else if (isPoint(p.from) && isStation(p.to))
                    ++fromStation[p.to][static_cast<size_t>(k)];
                else if (isPoint(p.from) && isPoint(p.to) && p.from != p.to)
                    ++(k == 2 ? pointDistances : pointHeights);
                else
                    continue;
                ++held;
            }
        const int rows = static_cast<int>(file.directions.size() + file.distances.size() + file.heightDiffs.size());
        EXPECT_EQ(report.linesSkipped, rows - held);
        EXPECT_EQ(report.skipped[size_t(TargetSkip::NotHeld)].lines +
                      report.skipped[size_t(TargetSkip::UnknownName)].lines,
                  rows - held);
        for (size_t k = 0; k < file.stations.size(); ++k) {
            const exchange::Point& s = file.stations[k];
            const THEODOLITE& t = doc.theo(s.name);
            EXPECT_EQ(std::string(t.name), s.name);
            EXPECT_EQ(t.xReal, s.x) << s.name;
            EXPECT_EQ(t.yReal, s.y) << s.name;
            EXPECT_EQ(t.zReal, s.z) << s.name;
            EXPECT_EQ(t.pos, static_cast<int>(k / 10)) << s.name;
            EXPECT_EQ(t.theo, static_cast<int>(k % 10)) << s.name;
            const std::array<int, 4> n = fromStation[s.name];
            EXPECT_EQ(t.ptCount(), n[0]) << s.name;
            EXPECT_EQ(t.thCount(), n[1]) << s.name;
            EXPECT_EQ(t.dsCount(), n[2]) << s.name;
            EXPECT_EQ(t.hdCount(), n[3]) << s.name;
        }
        for (const exchange::Point& p : file.points) {
            const OBJECTPOINT& o = doc.point(p.name);
            EXPECT_EQ(std::string(o.name), p.name);
            EXPECT_EQ(o.xReal, p.x) << p.name;
            EXPECT_EQ(o.yReal, p.y) << p.name;
            EXPECT_EQ(o.zReal, p.z) << p.name;
        }
        EXPECT_EQ(doc.nNumDists, pointDistances);
        EXPECT_EQ(doc.nNumHeights, pointHeights);
    }
    // Six networks, four networks of names with blanks and the simulator's
    // sample, four methods that export.
    EXPECT_EQ(files, 44);
}

namespace {

// A target file as the runner's export lays it out (its comments, THEO and
// POINT lines, then the PDIR, DIST and PTHDIF rows), by the layout's own
// writers.
std::vector<std::string> runnersTargetFile(const std::vector<exchange::Point>& stations,
                                           const std::vector<exchange::Point>& points,
                                           const std::vector<exchange::Pair>& directions,
                                           const std::vector<exchange::Pair>& distances,
                                           const std::vector<exchange::Pair>& heights)
{
    using exchange::TrgBlock;
    std::vector<std::string> out;
    const auto comments = [&out](TrgBlock b) {
        const auto& c = exchange::trgComments(b);
        out.insert(out.end(), c.begin(), c.end());
    };
    const auto rows = [&out](exchange::Keyword k, const std::vector<exchange::Pair>& pairs) {
        for (const exchange::Pair& p : pairs)
            out.push_back(exchange::trgPairLine(k, p.from, p.to));
    };
    comments(TrgBlock::Theodolites);
    for (size_t k = 0; k < stations.size(); ++k)
        out.push_back(exchange::trgTheoLine(stations[k], k));
    comments(TrgBlock::Points);
    for (const exchange::Point& p : points)
        out.push_back(exchange::trgPointLine(p));
    comments(TrgBlock::Directions);
    rows(exchange::Keyword::PDir, directions);
    comments(TrgBlock::Distances);
    rows(exchange::Keyword::Dist, distances);
    comments(TrgBlock::HeightDiffs);
    rows(exchange::Keyword::PtHDif, heights);
    return out;
}

std::string crlfText(const std::vector<std::string>& lines)
{
    std::string s;
    for (const auto& l : lines)
        s += l + "\r\n";
    return s;
}

// The number (from 1) of the line that is `text`.
int lineOf(const std::vector<std::string>& lines, const std::string& text)
{
    const auto at = std::find(lines.begin(), lines.end(), text);
    return at == lines.end() ? 0 : static_cast<int>(at - lines.begin()) + 1;
}

} // namespace

// A plane run's file with its stations as stations: every station, point
// and sighting is made, nothing passed over, and no box.
TEST(TargetImport, APlaneRunsFileComesInWithEveryStationAndSighting)
{
    const std::vector<exchange::Point> stations = {{"S 1", 100, 200, 0}, {"s2", 160, 210, 0}, {"T3", 130, 260, 0}};
    const std::vector<exchange::Point> points = {
        {"K1", 120, 230, 0}, {"k 2", 140, 190, 0}, {"K3", 90, 250, 0}, {"K4", 170, 240, 0}};
    std::vector<exchange::Pair> directions, distances;
    for (const auto& s : stations)
        for (const auto& p : points)
            directions.push_back({s.name, p.name});
    directions.push_back({"S 1", "s2"});   // a collimation
    directions.push_back({"T3", "S 1"});
    for (const auto& p : points)
        distances.push_back({"s2", p.name});
    const auto lines = runnersTargetFile(stations, points, directions, distances, {});
    Doc doc;
    const auto report = ImportTargets(doc, crlfText(lines));
    EXPECT_EQ(report.linesSkipped, 0);
    EXPECT_EQ(TargetImportMessage(report), "");
    EXPECT_EQ(report.objectsCreated, 7);
    ASSERT_EQ(doc.nNumTheos, 3);
    for (const auto& s : stations)
        EXPECT_EQ(doc.theo(s.name).ptCount(), 4) << s.name;
    EXPECT_EQ(doc.theo("S 1").thCount(), 1);
    EXPECT_EQ(doc.theo("T3").thCount(), 1);
    EXPECT_EQ(doc.theo("s2").dsCount(), 4);
    EXPECT_EQ(doc.theo("S 1").dsCount(), 0);
    EXPECT_TRUE(doc.bCollimate);
    EXPECT_TRUE(doc.bDirect);
    EXPECT_TRUE(doc.bDistance);
}

// A 3-D run's file with collimations, distances between points and from a
// point to a station, a theodolite's height differences and those between
// points: each becomes the simulator's sighting; the rows it cannot hold are
// counted with their reason and named in the box.
TEST(TargetImport, AThreeDimensionalRunsRowsBecomeTheSimulatorsSightings)
{
    const std::vector<exchange::Point> stations = {{"1 0", 0, 0, 1.5}, {"1 1", 10, 0, 1.6}, {"2 0", 5, 9, 1.4}};
    const std::vector<exchange::Point> points = {
        {"Q1", 2, 8, 0.5}, {"Q2", 8, 8, 2.5}, {"Q3", 5, 12, 1}, {"Q4", 5, 5, 3}};
    const std::vector<exchange::Pair> directions = {{"1 0", "Q1"}, {"1 0", "Q2"},  {"1 0", "1 1"}, {"1 1", "1 0"},
                                                    {"2 0", "Q3"}, {"2 0", "1 0"}, {"1 1", "2 0"}, {"Q1", "Q2"}};
    const std::vector<exchange::Pair> distances = {
        {"1 0", "Q1"}, {"Q1", "Q2"}, {"Q2", "Q4"}, {"Q3", "1 1"}, {"1 0", "1 1"}};
    const std::vector<exchange::Pair> heights = {{"1 1", "Q4"}, {"2 0", "Q1"},  {"Q2", "Q3"},
                                                 {"Q4", "2 0"}, {"1 0", "2 0"}, {"Q9", "Q1"}};
    const auto lines = runnersTargetFile(stations, points, directions, distances, heights);
    Doc doc;
    const auto report = ImportTargets(doc, crlfText(lines));

    EXPECT_EQ(doc.theo("1 0").ptCount(), 2);
    EXPECT_EQ(doc.theo("2 0").ptCount(), 1);
    EXPECT_EQ(doc.theo("1 0").thCount(), 1);
    EXPECT_EQ(doc.theo("1 1").thCount(), 2);
    EXPECT_EQ(doc.theo("2 0").thCount(), 1);
    EXPECT_EQ(doc.theo("1 0").dsCount(), 1);
    // Q3 to "1 1" is the station's distance to Q3.
    ASSERT_EQ(doc.theo("1 1").dsCount(), 1);
    EXPECT_EQ(doc.theo("1 1").dsList[0].target, doc.PointCheck("Q3"));
    EXPECT_EQ(doc.nNumDists, 2);
    ASSERT_EQ(doc.theo("1 1").hdCount(), 1);
    EXPECT_EQ(doc.theo("1 1").hdList[0].target, doc.PointCheck("Q4"));
    EXPECT_EQ(doc.theo("2 0").hdCount(), 2);   // to Q1, and Q4's to it
    EXPECT_EQ(doc.nNumHeights, 1);
    EXPECT_TRUE(doc.bCollimate && doc.bDirect && doc.bDistance && doc.bHeight);

    // Passed over: the direction from a point, a distance and a height
    // difference between two stations; a row naming no object of the file.
    EXPECT_EQ(report.linesSkipped, 4);
    const auto& notHeld = report.skipped[size_t(TargetSkip::NotHeld)];
    EXPECT_EQ(notHeld.lines, 3);
    const int first = lineOf(lines, exchange::trgPairLine(exchange::Keyword::PDir, "Q1", "Q2"));
    ASSERT_GT(first, 0);
    EXPECT_EQ(notHeld.firstLine, first);
    const auto& unknown = report.skipped[size_t(TargetSkip::UnknownName)];
    EXPECT_EQ(unknown.lines, 1);
    const int q9 = lineOf(lines, exchange::trgPairLine(exchange::Keyword::PtHDif, "Q9", "Q1"));
    EXPECT_EQ(TargetImportMessage(report),
              "3 line(s) of the target file hold a sighting the simulator cannot hold and were skipped; the first is "
              "line " +
                  std::to_string(first) +
                  ": a direction from the point \"Q1\": the simulator sights from "
                  "stations only.\n"
                  "1 line(s) of the target file name no object of the document and were skipped; the first is line " +
                  std::to_string(q9) + ": no station or point is named \"Q9\".");
}

// The simulator's own sample network (its stations "1 0" and "1 1"),
// adjusted by each method that exports and written by the runner (its
// tests keep the files): imported back, its stations, points and
// sightings are those of the sample.
TEST(TargetImport, TheSampleComesBackThroughAdjustmentAndExport)
{
    const auto runs =
        (std::filesystem::path(KALMOR_TEST_DATA) / "../../../../desk/runner/tests/data/export/runs").lexically_normal();
    for (int mode : {0, 1, -1, 7}) {
        const auto path = runs / ("simulatorsample_m" + std::to_string(mode) + ".TRG");
        SCOPED_TRACE(path.filename().string());
        ASSERT_TRUE(std::filesystem::exists(path));
        Doc doc;
        const auto report = ImportTargets(doc, testsupport::readBytes(path));
        EXPECT_EQ(report.linesSkipped, 0);
        ASSERT_EQ(doc.nNumTheos, 2);
        EXPECT_EQ(doc.nNumPoints, 6);
        ASSERT_GE(doc.TheoCheck("1 0"), 0);
        ASSERT_GE(doc.TheoCheck("1 1"), 0);
        EXPECT_EQ(std::string(doc.theo("1 0").name), "1 0");
        EXPECT_EQ(std::string(doc.theo("1 1").name), "1 1");
        // The sample sets its stations at (0, 0, 1.5) and (10, 0, 1.5); the
        // adjustment moves them by millimetres.
        EXPECT_NEAR(doc.theo("1 0").zReal, 1.5, 0.01);
        EXPECT_NEAR(doc.theo("1 1").xReal, 10.0, 0.01);
        EXPECT_NEAR(doc.theo("1 1").zReal, 1.5, 0.01);
        // Each station sights the six points; "1 0" measures its distance
        // to Point2.
        EXPECT_EQ(doc.theo("1 0").ptCount(), 6);
        EXPECT_EQ(doc.theo("1 1").ptCount(), 6);
        EXPECT_EQ(doc.theo("1 0").dsCount(), 1);
        for (const char* p : {"SBar1L", "SBar1R", "Point1", "Point2", "Point3", "Point4"})
            EXPECT_GE(doc.PointCheck(p), 0) << p;
    }
}
