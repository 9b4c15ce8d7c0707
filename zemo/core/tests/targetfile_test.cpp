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
    // The indented THEO line reads "O" as its name and "C" as its position.
    EXPECT_EQ(report.linesSkipped, 1);
    EXPECT_EQ(report.firstSkippedLine, 11);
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
// values of the file, each connection made, no line skipped.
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

        const auto isPoint = [&](const std::string& name) {
            return std::any_of(file.points.begin(), file.points.end(),
                               [&](const exchange::Point& p) { return p.name == name; });
        };
        Doc doc;
        const auto report = ImportTargets(doc, text);
        EXPECT_EQ(report.linesSkipped, 0);
        ASSERT_EQ(doc.nNumTheos, static_cast<int>(file.stations.size()));
        ASSERT_EQ(doc.nNumPoints, static_cast<int>(file.points.size()));
        for (size_t k = 0; k < file.stations.size(); ++k) {
            const exchange::Point& s = file.stations[k];
            const THEODOLITE& t = doc.theo(s.name);
            EXPECT_EQ(std::string(t.name), s.name);
            EXPECT_EQ(t.xReal, s.x) << s.name;
            EXPECT_EQ(t.yReal, s.y) << s.name;
            EXPECT_EQ(t.zReal, s.z) << s.name;
            EXPECT_EQ(t.pos, static_cast<int>(k / 10)) << s.name;
            EXPECT_EQ(t.theo, static_cast<int>(k % 10)) << s.name;
            // A sighting of a station (the simulator's sample has one) is
            // no point sighting.
            const auto from = [&](const std::vector<exchange::Pair>& pairs) {
                return static_cast<int>(std::count_if(pairs.begin(), pairs.end(), [&](const exchange::Pair& p) {
                    return p.from == s.name && isPoint(p.to);
                }));
            };
            EXPECT_EQ(t.ptCount(), from(file.directions)) << s.name;
            EXPECT_EQ(t.dsCount(), from(file.distances)) << s.name;
        }
        for (const exchange::Point& p : file.points) {
            const OBJECTPOINT& o = doc.point(p.name);
            EXPECT_EQ(std::string(o.name), p.name);
            EXPECT_EQ(o.xReal, p.x) << p.name;
            EXPECT_EQ(o.yReal, p.y) << p.name;
            EXPECT_EQ(o.zReal, p.z) << p.name;
        }
        // A height difference from a point to a point.
        EXPECT_EQ(doc.nNumHeights,
                  std::count_if(file.heightDiffs.begin(), file.heightDiffs.end(),
                                [&](const exchange::Pair& p) { return isPoint(p.from) && isPoint(p.to); }));
    }
    // Six networks, four networks of names with blanks and the simulator's
    // sample, four methods that export.
    EXPECT_EQ(files, 44);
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
