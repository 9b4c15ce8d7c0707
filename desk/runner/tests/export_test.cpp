// The exchange files written from a 3-D listing, against files laid out by
// hand (tests/data/export), and the layout rules they rely on; every export
// of the listings the engine writes, each value against the listing's.
#include "runnerFixture.h"

#include "basGeneral.h"
#include "engineListing.h"
#include "listingFixture.h"
#include "pointDatabase.h"
#include "runResults.h"

#include "formats/exchange.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

using namespace runnertest;
using namespace listingfixture;

namespace {

// Two stations (one of a nine-letter name), three object points (one far
// out, one negative), the residual rows and two points' deviations.
std::string exportListing()
{
    return heading() + station("S1", 0.001, 0.002, 0.003, 1000, 2000, 100, true) +
           station("THEODOL09", -0.01, 0.02, -0.03, 1100.5, 2050.25, 101.125, false) + kEmpty +
           point3("P1", 1010.123, 1020.456, 102.5) + point3("P2", -12.5, 1012.25, 98.75) +
           point3("P3", 123456.7, 23456.7, 50) + kEmpty + kPass + kEmpty +
           rows("distance residuals", {{"S1", "P1"}, {"THEODOL09", "P2"}}) +
           rows("height differences residuals", {{"P1", "P2"}}) +
           rows("horizontal direction residuals", {{"S1", "P1"}, {"S1", "P3"}, {"THEODOL09", "P2"}}) +
           rows("vertical direction residuals", {{"S1", "P1"}}) + sigmaHeading() +
           sigma3("S1", 0.001, 0.002, 0.003, 0.0025, 0.0015, 45.5) +
           sigma3("P2", 0.0041, 0.0042, 0.0043, 0.005, 0.004, 312.7) + kEmpty;
}

const plat::DateTime kLastSecond{1999, 12, 31, 23, 59, 58};

class ExportTest : public RunnerTest {
protected:
    fs::path out;
    desk::OutputResults results;

    void SetUp() override
    {
        RunnerTest::SetUp();
        desk::WriterClock() = [] { return kLastSecond; };
        out = driveD / "OUT";
        fs::create_directories(out);
        spit(adjust / "NET.OUT", closed(exportListing()));
        ASSERT_EQ(desk::ReadOutputFile("D:\\SURV\\ADJUST\\", "NET.OUT", results, true), 1);
    }
    void TearDown() override
    {
        desk::WriterClock() = [] { return plat::localNow(); };
        RunnerTest::TearDown();
    }
    std::string golden(const char* name) const { return slurp(fs::path(KALMOR_TEST_DATA) / "export" / name); }
};

TEST_F(ExportTest, FiveFilesMatchTheirLayoutByteForByte)
{
    const std::string folder = "D:\\OUT\\";
    EXPECT_TRUE(desk::WriteDbsFile(folder, "NET.DBS", results, "BRIDGE", "NET1"));
    EXPECT_TRUE(desk::WriteXyzFile(folder, "NET.XYZ", results, " NET1", " ALIGN", " 12/01/2026"));
    EXPECT_TRUE(desk::WriteInuFile(folder, "NET.INU", results));
    EXPECT_TRUE(desk::WriteStaFile(folder, "NET.STA", results));
    EXPECT_TRUE(desk::WriteTrgFile(folder, "NET.TRG", results));
    for (const char* name : {"NET.DBS", "NET.XYZ", "NET.INU", "NET.STA", "NET.TRG"})
        EXPECT_EQ(slurp(out / name), golden(name)) << name;
    EXPECT_TRUE(ui.shown.empty());

    // What the layout promises, by hand: a negative coordinate inside its
    // width, one blank after a long THEO name and after a wide X.
    const auto dbs = lines(slurp(out / "NET.DBS"));
    EXPECT_EQ(dbs.at(4).substr(45, 11), "  -12.50000");
    EXPECT_NE(slurp(out / "NET.TRG").find("THEO   THEODOL09 0 1  1100.50000 UNK"), std::string::npos);
    EXPECT_NE(dbs.at(5).find("123456.70000 23456.70000"), std::string::npos);
    // The update screen splits the lines at blanks: 3 fields, then 11.
    std::vector<std::string> fields;
    EXPECT_EQ(Tokenize(fields, dbs.at(0)), 3);
    ASSERT_EQ(dbs.size(), 6u);   // the header and five points
    for (size_t i = 1; i < dbs.size(); ++i)
        EXPECT_EQ(Tokenize(fields, dbs[i]), 11) << dbs[i];
}

TEST_F(ExportTest, TheodoliteNumbersCountTenToAPositionUpToTheHundredthStation)
{
    desk::OutputResults many;
    for (int k = 0; k < 102; ++k)
        many.Stations.push_back({"T" + std::to_string(k)});
    const auto trg = lines(desk::TrgText(many));
    std::vector<std::string> fields;
    // {station counted from 0, position, theodolite}
    const int expected[][3] = {{0, 0, 0}, {9, 0, 9}, {10, 1, 0}, {57, 5, 7}, {99, 9, 9}, {100, 0, 0}, {101, 0, 0}};
    for (const auto& e : expected) {
        const std::string& line = trg.at(static_cast<size_t>(5 + e[0]));
        ASSERT_GE(Tokenize(fields, line), 4) << line;
        EXPECT_EQ(fields[2], "T" + std::to_string(e[0]));
        EXPECT_EQ(fields[3], std::to_string(e[1])) << line;
        EXPECT_EQ(fields[4], std::to_string(e[2])) << line;
    }
}

TEST_F(ExportTest, PointsWithoutStationsOrDeviationsWriteZeros)
{
    const desk::OutputResults points{{}, {{"Q1", 1.5, 2.5, 3.5}}, {}, {}, {}, {}};
    EXPECT_EQ(desk::DbsText(points, "", "", kLastSecond),
              "12-31-99            \r\n"
              "Q1        0.0         0.0         0.0            1.50000     2.50000     3.50000   0.0 0.00000 0.00000 0.00000\r\n");
    EXPECT_EQ(desk::StaText(points), "Q1           1.50000        2.50000        3.50000\r\n \r\n");
    EXPECT_EQ(desk::InuText(points), "Q1           1.50000        2.50000        3.50000\r\n");
    EXPECT_EQ(lines(desk::XyzText(points, "Q.XYZ", "", "", "", kLastSecond)).at(11),
              "Q1            1.500000      2.500000      3.500000   .000000 .000000 .000000");
    EXPECT_EQ(desk::TrgText(points).find("THEO "), std::string::npos);
}

TEST(ExportNames, DefaultNameTakesTheExtensionInPlaceOfTheLast)
{
    EXPECT_EQ(desk::DefaultExportName("NET1.OUT", ".DBS"), "NET1.DBS");
    EXPECT_EQ(desk::DefaultExportName("NET1", ".TRG"), "NET1.TRG");
    EXPECT_EQ(desk::DefaultExportName("NET.2026.OUT", ".XYZ"), "NET.2026.XYZ");
    EXPECT_EQ(desk::DefaultExportName("NET_v03.OUT", ".STA"), "NET_v03.STA");
}

} // namespace

namespace {

// The export command without a display: the chosen version's listing and
// input header, and a listing folder of two components.
// What each file refuses of a run's names: names that differ only in
// letter case in every file (two or more of them), a name of blanks in the
// transformation program's file alone; a station and a point listed under
// one name, and names of blanks elsewhere, go out.
TEST(ExportNames, AFileRefusesTheNamesItCannotCarry)
{
    const auto point = [](const char* listed) {
        desk::OutputPoint p;
        p.Listed = listed;
        p.Name = listed;
        for (char& c : p.Name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return p;
    };
    const auto run = [&](std::vector<const char*> stations, std::vector<const char*> points) {
        desk::OutputResults r;
        for (const char* s : stations)
            r.Stations.push_back(point(s));
        for (const char* p : points)
            r.Points.push_back(point(p));
        return r;
    };
    using F = exchange::File;
    const std::string none;
    struct Case {
        const char* what;
        desk::OutputResults results;
        F file;
        std::string why;
    } cases[] = {
        {"plain names", run({"S1"}, {"P1", "P2"}), F::Inu, none},
        {"a station and a point of one name", run({"S1"}, {"S1"}), F::Dbs, none},
        {"blanks in the target file", run({"1 0"}, {"P 1"}), F::Trg, none},
        {"blanks in the update file", run({"1 0"}, {"P 1"}), F::Dbs, none},
        {"one blank name in the point file", run({"S1"}, {"P 1", "P2"}), F::Inu,
         "The name \"P 1\" holds a blank, which the Vetch INU file cannot carry: the transformation program reads "
         "its lines word by word.  Nothing was written."},
        {"a station and a point of one name of blanks", run({"1 0"}, {"1 0"}), F::Inu,
         "The name \"1 0\" holds a blank, which the Vetch INU file cannot carry: the transformation program reads "
         "its lines word by word.  Nothing was written."},
        {"twins", run({}, {"pt01", "PT01"}), F::Xyz,
         "The names \"pt01\" and \"PT01\" differ only in letter case: the file would carry both as \"PT01\".  "
         "Nothing was written."},
        {"a station and a point twins", run({"s1"}, {"S1"}), F::Sta,
         "The names \"s1\" and \"S1\" differ only in letter case: the file would carry both as \"S1\".  Nothing "
         "was written."},
        {"three of one name, and a blank", run({"a b"}, {"Ab1", "ab1", "AB1"}), F::Inu,
         "The names \"Ab1\", \"ab1\" and \"AB1\" differ only in letter case: the file would carry all as "
         "\"AB1\".  The name \"a b\" holds a blank, which the Vetch INU file cannot carry: the transformation "
         "program reads its lines word by word.  Nothing was written."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(desk::ExportNameRefusal(c.results, c.file), c.why) << c.what;
}

TEST_F(ExportTest, CommandReadsTheChosenVersionAndItsInputHeader)
{
    spit(adjust / "NET_v03.INP", "TITLE\r\n\r\n  PROJECT = V3\r\n  TASK = T3\r\n  DATE = D3\r\n  LISTING = L\r\n");
    spit(adjust / "NET_v03.OUT", closed(heading() + point3("V1", 1, 2, 3) + kEmpty + kPass + kEmpty));
    desk::TarnForm form;
    form.Load();
    form.SetInput(input);
    ASSERT_EQ(form.versions, (std::vector<std::string>{"Master", "Version 03"}));
    form.SelectVersion(1);
    ui.script = {"D:\\OUT\\V.XYZ", "OK"};
    EXPECT_EQ(form.ExportFile(desk::Export::Xyz), 0);
    EXPECT_EQ(ui.shown.at(0).detail,
              "Save|D:\\SURV\\ADJUST\\|NET_v03.XYZ|XYZ Files (*.XYZ)|*.xyz|All Files (*.*)|*.*");
    EXPECT_EQ(boxes(), std::vector<std::string>{"Finished|Xyz file D:\\OUT\\V.XYZ completed.\nThe run had no "
                                                "statistics: the file's standard deviations are zero."});
    EXPECT_EQ(ui.shown.back().detail, "OK,Information");
    EXPECT_TRUE(form.exportEntry(desk::Export::Xyz).checked);
    const auto xyz = lines(slurp(out / "V.XYZ"));
    ASSERT_EQ(xyz.size(), 12u);
    EXPECT_EQ(xyz[2], "Job Id   :   V3");
    EXPECT_EQ(xyz[3], "Part Id  :   T3");
    EXPECT_EQ(xyz[5], "File     :  V.XYZ");
    EXPECT_EQ(xyz[6], "Run      :   D3");
    EXPECT_EQ(xyz[11].substr(0, 2), "V1");

    // A listing straight under the drive: the header holds the date alone.
    spit(driveD / "SURV" / "NET2.INP", "T\r\n");
    spit(driveD / "SURV" / "NET2.OUT", closed(exportListing()));
    form.SetInput("D:\\SURV\\NET2.INP");
    ui.shown.clear();
    ui.script = {"D:\\OUT\\N2.DBS", "OK"};
    EXPECT_EQ(form.ExportFile(desk::Export::Dbs), 0);
    EXPECT_EQ(lines(slurp(out / "N2.DBS")).at(0), "12-31-99            ");
    // Cancelling the dialog writes nothing and says nothing.
    ui.shown.clear();
    ui.script = {""};
    EXPECT_EQ(form.ExportFile(desk::Export::Sta), -1);
    EXPECT_TRUE(boxes().empty());
    EXPECT_FALSE(form.exportEntry(desk::Export::Sta).checked);
}

// A listing cut short (a full disk, a run that failed) is refused whole,
// naming the file: no exchange file is written from what it holds. Cut at
// any line, or with text after its closing line.
TEST_F(ExportTest, CutListingIsRefusedNamingTheFile)
{
    const std::string whole = closed(exportListing());
    const size_t closing = whole.rfind("  End of");
    const std::pair<const char*, std::string> cuts[] = {
        {"before its closing line", whole.substr(0, closing)},
        {"inside the residual rows", whole.substr(0, whole.find("THEODOL09", whole.find("horizontal direction")))},
        {"inside a line", whole.substr(0, whole.find("Standard deviations") + 9)},
        {"after the first line", whole.substr(0, whole.find('\n') + 1)},
        {"empty", ""},
        {"text after the closing line", whole + "more\r\n"},
    };
    desk::TarnForm form;
    form.Load();
    form.SetInput(input);
    for (const auto& [what, text] : cuts) {
        for (desk::Export e : {desk::Export::Dbs, desk::Export::Xyz, desk::Export::Inu, desk::Export::Zemo,
                               desk::Export::Sta}) {
            SCOPED_TRACE(std::string(what) + " " + desk::ExportName(e));
            spit(adjust / "NET.OUT", text);
            desk::OutputResults r;
            EXPECT_EQ(desk::ReadOutputFile("D:\\SURV\\ADJUST\\", "NET.OUT", r, true), -2);
            EXPECT_TRUE(r.Points.empty() && r.Stations.empty() && r.HorDirections.empty());
            ui.shown.clear();
            ui.script = {"OK"};
            EXPECT_EQ(form.ExportFile(e), -1);
            EXPECT_EQ(boxes(), std::vector<std::string>{"No Results|The listing D:\\SURV\\ADJUST\\NET.OUT is not "
                                                        "complete: its run did not finish.  Nothing was written."});
        }
    }
    // Blank lines after the closing line are no cut.
    spit(adjust / "NET.OUT", whole + "\r\n  \r\n");
    desk::OutputResults r;
    EXPECT_EQ(desk::ReadOutputFile("D:\\SURV\\ADJUST\\", "NET.OUT", r, true), 1);
    EXPECT_EQ(r.Points.size(), 3u);
}

// The layouts with deviations from a run without statistics (method 0, no
// "Standard deviations" section) are written with zeros there, and the box
// says so; with deviations it does not.
TEST_F(ExportTest, FileFromARunWithoutStatisticsSaysItsDeviationsAreZero)
{
    const std::string noStatistics = closed(heading() + point3("P1", 1, 2, 3) + kEmpty + kPass + kEmpty +
                                            rows("distance residuals", {{"P1", "P2"}}));
    const std::string zero = "\nThe run had no statistics: the file's standard deviations";
    struct Case {
        const char* what;
        std::string listing;
        desk::Export kind;
        std::string box;
    };
    const Case cases[] = {
        {"DBS without", noStatistics, desk::Export::Dbs,
         "Dbs file D:\\OUT\\F.DBS completed." + zero + " and ellipses are zero."},
        {"XYZ without", noStatistics, desk::Export::Xyz, "Xyz file D:\\OUT\\F.XYZ completed." + zero + " are zero."},
        {"TRG without", noStatistics, desk::Export::Zemo, "Zemo Trg file D:\\OUT\\F.TRG completed."},
        {"DBS with", closed(exportListing()), desk::Export::Dbs, "Dbs file D:\\OUT\\F.DBS completed."},
        {"XYZ with", closed(exportListing()), desk::Export::Xyz, "Xyz file D:\\OUT\\F.XYZ completed."},
    };
    desk::TarnForm form;
    form.Load();
    form.SetInput(input);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        spit(adjust / "NET.OUT", c.listing);
        ui.shown.clear();
        const char* ext = c.kind == desk::Export::Dbs ? "DBS" : c.kind == desk::Export::Xyz ? "XYZ" : "TRG";
        ui.script = {std::string("D:\\OUT\\F.") + ext, "OK"};
        fs::remove(out / (std::string("F.") + ext));
        ASSERT_EQ(form.ExportFile(c.kind), 0);
        EXPECT_EQ(boxes(), std::vector<std::string>{"Finished|" + c.box});
    }
}

} // namespace

namespace {

using namespace enginelisting;

// An exported number written to `decimals` places against the listing's
// value: at most half a unit of its last place apart.
void expectRounded(const std::string& word, double listed, int decimals, const std::string& what)
{
    const double got = number(word);
    EXPECT_LE(std::fabs(got - listed), 0.5 * std::pow(10.0, -decimals) + 1e-9 * std::max(1.0, std::fabs(listed)))
        << what << ": " << word << " for " << listed;
}

// The words of each line of an exported file.
std::vector<std::vector<std::string>> rowsOf(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : lines(text))
        rows.push_back(wordsOf(line));
    return rows;
}

class EngineExport : public EngineRun, public testing::WithParamInterface<Network> {
protected:
    fs::path out;
    void SetUp() override
    {
        EngineRun::SetUp();
        out = driveD / "OUT";
        fs::create_directories(out);
    }

    // Exports through the menu entry as a user does, into D:\OUT\NET.<ext>:
    // the file's text, "" when none was written.
    std::string exported(desk::TarnForm& form, desk::Export e, const char* ext, const char* says)
    {
        const std::string name = std::string("NET.") + ext;
        fs::remove(out / name);
        ui.shown.clear();
        ui.script = {"D:\\OUT\\" + name, "OK"};
        EXPECT_EQ(form.ExportFile(e), 0) << ext;
        const auto shown = boxes();
        EXPECT_EQ(shown.size(), 1u) << ext;
        const std::string done = std::string("Finished|") + says + " file D:\\OUT\\" + name + " completed.";
        EXPECT_TRUE(!shown.empty() && shown[0].rfind(done, 0) == 0) << (shown.empty() ? "no box" : shown[0]);
        return fs::exists(out / name) ? slurp(out / name) : std::string();
    }
};

// Each export of each listing the engine writes (every kind of network,
// every run method) carries every station and point of the listing, in its
// order, with the listing's values to the file's digits, and the TRG file
// its residual rows. An error propagation lists no adjusted coordinates:
// its listing is refused.
TEST_P(EngineExport, EveryFileCarriesTheListingsValues)
{
    const Network& n = GetParam();
    eachRun(n, [&](desk::TarnForm& form, int mode, const std::string& text) {
        if (listing::findRunMethod(mode)->run == listing::run_propagation) {
            // Deviations of points where they stand, no adjusted coordinates:
            // each export says so and writes nothing.
            fs::remove_all(out);
            fs::create_directories(out);
            for (desk::Export e :
                 {desk::Export::Dbs, desk::Export::Xyz, desk::Export::Inu, desk::Export::Zemo, desk::Export::Sta}) {
                ui.shown.clear();
                ui.script = {"OK"};
                EXPECT_EQ(form.ExportFile(e), -1);
                EXPECT_EQ(boxes(), std::vector<std::string>{"No Results|The listing D:\\SURV\\ADJUST\\NET.OUT holds "
                                                            "no readable results.  Nothing was written."});
            }
            EXPECT_TRUE(fs::is_empty(out));
            return;
        }
        ListedRun listed = readListing(text, n.dimension);
        heldByInput(n, listed);
        std::vector<Listed> all = listed.stations;
        all.insert(all.end(), listed.points.begin(), listed.points.end());
        ASSERT_FALSE(listed.points.empty());

        // DBS: name, three zeros, X Y Z, the ellipse's angle and axes, the
        // height's deviation; a plane run's points have no height, a
        // levelling run's no position.
        const bool plane = n.dimension == 2, levelling = n.dimension == 1;
        auto rows = rowsOf(exported(form, desk::Export::Dbs, "DBS", "Dbs"));
        ASSERT_EQ(rows.size(), all.size() + 1);
        for (size_t i = 0; i < all.size(); ++i) {
            const auto& w = rows[i + 1];
            const Listed& p = all[i];
            ASSERT_EQ(w.size(), 11u);
            EXPECT_EQ(w[0], p.name);
            const std::pair<double, int> values[] = {{p.x, 5}, {p.y, 5}, {p.z, 5}, {p.phi, 1},
                                                     {p.a, 5}, {p.b, 5}, {p.sz, 5}};
            for (size_t k = 0; k < std::size(values); ++k)
                if ((plane && k == 2) || (levelling && k < 2))
                    EXPECT_EQ(w[4 + k], exchange::kDbsNoValue) << p.name << " " << k;
                else
                    expectRounded(w[4 + k], values[k].first, values[k].second,
                                  "DBS " + p.name + " " + std::to_string(k));
        }
        // XYZ: eleven header lines, then name, X Y Z, their deviations.
        rows = rowsOf(exported(form, desk::Export::Xyz, "XYZ", "Xyz"));
        ASSERT_EQ(rows.size(), all.size() + 11);
        for (size_t i = 0; i < all.size(); ++i) {
            const auto& w = rows[i + 11];
            const Listed& p = all[i];
            ASSERT_EQ(w.size(), 7u);
            EXPECT_EQ(w[0], p.name);
            const double values[] = {p.x, p.y, p.z, p.sx, p.sy, p.sz};
            for (size_t k = 0; k < std::size(values); ++k)
                expectRounded(w[1 + k], values[k], 6, "XYZ " + p.name + " " + std::to_string(k));
        }
        // INU: name, X Y Z.
        rows = rowsOf(exported(form, desk::Export::Inu, "INU", "Vetch Inu"));
        ASSERT_EQ(rows.size(), all.size());
        for (size_t i = 0; i < all.size(); ++i) {
            ASSERT_EQ(rows[i].size(), 4u);
            EXPECT_EQ(rows[i][0], all[i].name);
            for (int k = 0; k < 3; ++k)
                expectRounded(rows[i][1 + k], coordinate(all[i], k), 5, "INU " + all[i].name);
        }
        // STA: each entry and a blank line; a station with its rotations.
        rows = rowsOf(exported(form, desk::Export::Sta, "STA", "Sta"));
        ASSERT_EQ(rows.size(), 2 * all.size());
        for (size_t i = 0; i < all.size(); ++i) {
            const auto& w = rows[2 * i];
            const Listed& p = all[i];
            const bool station = i < listed.stations.size();
            ASSERT_EQ(w.size(), station ? 7u : 4u);
            EXPECT_TRUE(rows[2 * i + 1].empty());
            EXPECT_EQ(w[0], p.name);
            for (int k = 0; k < 3; ++k)
                expectRounded(w[1 + k], coordinate(p, k), 5, "STA " + p.name);
            for (int k = 0; station && k < 3; ++k)
                expectRounded(w[4 + k], p.rot[k], 5, "STA rotation " + p.name);
        }
        // TRG: a THEO line per station, a POINT line per point, then the
        // rows of the horizontal directions, distances and height
        // differences.
        rows = rowsOf(exported(form, desk::Export::Zemo, "TRG", "Zemo Trg"));
        std::vector<std::vector<std::string>> theo, point;
        std::map<std::string, std::vector<std::pair<std::string, std::string>>> pairs;
        for (const auto& w : rows) {
            if (w.empty() || w[0][0] == '#')
                continue;
            if (w[0] == "THEO")
                theo.push_back(w);
            else if (w[0] == "POINT")
                point.push_back(w);
            else
                pairs[w[0]].emplace_back(w.at(1), w.at(2));
        }
        ASSERT_EQ(theo.size(), listed.stations.size());
        ASSERT_EQ(point.size(), listed.points.size());
        for (size_t i = 0; i < theo.size(); ++i) {
            EXPECT_EQ(theo[i][1], listed.stations[i].name);
            for (int k = 0; k < 3; ++k)
                expectRounded(theo[i].at(4 + 2 * k), coordinate(listed.stations[i], k), 5, "THEO " + theo[i][1]);
        }
        for (size_t i = 0; i < point.size(); ++i) {
            EXPECT_EQ(point[i][1], listed.points[i].name);
            for (int k = 0; k < 3; ++k)
                expectRounded(point[i].at(2 + 2 * k), coordinate(listed.points[i], k), 5, "POINT " + point[i][1]);
        }
        const auto listedRows = [&](std::initializer_list<const char*> titles) {
            std::vector<std::pair<std::string, std::string>> all;
            for (const char* t : titles)
                if (listed.rows.count(t))
                    all.insert(all.end(), listed.rows.at(t).begin(), listed.rows.at(t).end());
            return all;
        };
        for (const auto& [keyword, found] : pairs)
            EXPECT_TRUE(keyword == "PDIR" || keyword == "DIST" || keyword == "PTHDIF") << keyword;
        EXPECT_EQ(pairs["PDIR"], listedRows({"horizontal direction residuals"}));
        EXPECT_EQ(pairs["DIST"], listedRows({"distance residuals"}));
        EXPECT_EQ(pairs["PTHDIF"], listedRows({"height differences residuals", "height difference residuals"}));
    });
}

// A tracker's sights far out have sigmas too small for their own weight:
// the run holds them as conditions and lists them in a section of their
// own, whose lines begin as the residual lists' headings do. Methods 0, 1
// and 7: the target file holds exactly the listing's sightings, each row
// naming two points of the run, and the floor's reader takes it whole.
class HeldSigmaExport : public EngineExport {};

TEST_F(HeldSigmaExport, TargetFileHoldsOnlyTheListingsSightings)
{
    spit(adjust / "NET.INP", inputOf(Net::Stations, true, Names::Plain, 2e-7));
    spit(adjust / "NET.PAR", parameterOf(3, false));
    desk::TarnForm form;
    form.Load();
    form.SetInput(input);
    std::set<std::string> names;
    for (const std::string& n : namesOf(kNetworks[0]))
        names.insert(n);
    for (int mode : {0, 1, 7}) {
        SCOPED_TRACE("method " + std::to_string(mode));
        const std::string text = run(form, mode);
        ASSERT_FALSE(text.empty());
        // Twelve sightings held, each listed in the section.
        const size_t held = text.find("Sigmas too small for their own weight, weighted as conditions (1e8):");
        ASSERT_NE(held, std::string::npos);
        const auto heldLines = lines(text.substr(held));
        size_t n = 1;
        while (n < heldLines.size() && !wordsOf(heldLines[n]).empty())
            ++n;
        EXPECT_EQ(n - 1, 12u);

        const ListedRun listed = readListing(text, 3);
        const exchange::Contents trg =
            exchange::readTrg(lines(exported(form, desk::Export::Zemo, "TRG", "Zemo Trg")), 8);
        EXPECT_FALSE(trg.refused) << (trg.refused ? trg.refused->why : "");
        for (const auto* rows : {&trg.directions, &trg.distances, &trg.heightDiffs})
            for (const exchange::Pair& p : *rows)
                EXPECT_TRUE(names.count(p.from) && names.count(p.to)) << p.from << " " << p.to;
        const auto pairs = [](const std::vector<exchange::Pair>& rows) {
            std::vector<std::pair<std::string, std::string>> out;
            for (const exchange::Pair& p : rows)
                out.emplace_back(p.from, p.to);
            return out;
        };
        const auto listedRows = [&](const char* title) {
            return listed.rows.count(title) ? listed.rows.at(title)
                                            : std::vector<std::pair<std::string, std::string>>();
        };
        EXPECT_EQ(pairs(trg.directions), listedRows("horizontal direction residuals"));
        EXPECT_EQ(pairs(trg.distances), listedRows("distance residuals"));
        EXPECT_EQ(trg.directions.size(), 15u);
    }
}

// A run, then a run of the same input that the driver refuses before it
// writes a listing (a parameter file it cannot read): the listing left is
// the earlier run's, and every export refuses it, naming it, until a run
// of the input succeeds again; the choice is kept when the runner is left
// and opened again.
class FailedRunExport : public EngineExport {};

TEST_F(FailedRunExport, AfterAFailedRunTheEarlierListingIsNotExported)
{
    lay(kNetworks[0]);
    desk::TarnForm form;
    form.Load();
    form.SetInput(input);
    ASSERT_FALSE(run(form, 1).empty());
    const std::string earlier = slurp(adjust / "NET.out");
    const desk::Export all[] = {desk::Export::Dbs, desk::Export::Xyz, desk::Export::Inu, desk::Export::Zemo,
                                desk::Export::Sta};
    EXPECT_FALSE(exported(form, desk::Export::Xyz, "XYZ", "Xyz").empty());

    spit(adjust / "NET.PAR", "Itermax       10\r\nValstop       0,0001\r\nDimension     3\r\n");
    ui.shown.clear();
    ui.script = {"OK"};
    EXPECT_NE(form.Run(), 0);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].rfind("Tarn Error|Tarn completed.  Error -1 returned.", 0), 0u) << boxes()[0];
    EXPECT_EQ(slurp(adjust / "NET.out"), earlier);
    const auto refusedAll = [&](desk::TarnForm& f) {
        fs::remove_all(out);
        fs::create_directories(out);
        for (desk::Export e : all) {
            SCOPED_TRACE(desk::ExportName(e));
            ui.shown.clear();
            // Refused before the file is asked for.
            ui.script = {"OK"};
            EXPECT_EQ(f.ExportFile(e), -1);
            EXPECT_EQ(boxes(), std::vector<std::string>{"No Results|The listing D:\\SURV\\ADJUST\\NET.OUT is of an "
                                                        "earlier run: the last run of its input failed.  Nothing "
                                                        "was written."});
        }
        EXPECT_TRUE(fs::is_empty(out));
    };
    refusedAll(form);
    {
        desk::TarnForm again;
        again.Load();
        again.SetInput(input);
        refusedAll(again);
    }

    spit(adjust / "NET.PAR", parameterOf(3, false));
    ASSERT_FALSE(run(form, 1).empty());
    EXPECT_FALSE(exported(form, desk::Export::Xyz, "XYZ", "Xyz").empty());
    EXPECT_FALSE(exported(form, desk::Export::Zemo, "TRG", "Zemo Trg").empty());
}

// A plane run's files carry the heights its input gave, and say so; a
// target the input gives no height (it has no coordinates and no distance)
// and the point database does not hold (there is none) is left out of each
// file and named, with the sightings that name it in the target file: none
// carries a height of 0 the run never had, and none is refused.
class PlaneHeightExport : public EngineExport {};

TEST_F(PlaneHeightExport, APointOfNoGivenHeightIsLeftOutNamed)
{
    lay(kNetworks[2]);
    // T5 without coordinates and without distances: its height reduces
    // nothing, and the run places it in the plane.
    std::string kept, section;
    for (const std::string& line : lines(slurp(adjust / "NET.INP"))) {
        if (line == "Object Points" || line.rfind("Distances", 0) == 0 || line == "END")
            section = line;
        if (section == "Object Points" && line.rfind("T5 ", 0) == 0) {
            kept += "T5\r\n";
            continue;
        }
        if (section.rfind("Distances", 0) == 0 && line.find("T5 ") != std::string::npos)
            continue;
        kept += line + "\r\n";
    }
    spit(adjust / "NET.INP", kept);
    desk::TarnForm form;
    form.Load();
    form.SetInput(input);
    const std::string text = run(form, 1);
    ASSERT_FALSE(text.empty());
    const ListedRun listed = readListing(text, 2);
    ASSERT_EQ(listed.points.size(), 5u);
    const std::string held = "\nThe run was a plane run: the file's heights are those its input gave, which the run "
                             "held.\nT5 is left out: neither the run's input nor the point database gives its height.";
    for (const HeightFile& f : kHeightFiles) {
        SCOPED_TRACE(f.ext);
        const exchange::Contents read = f.read(lines(exported(form, f.entry, f.ext, f.says)), 8);
        ASSERT_FALSE(read.refused) << read.refused->why;
        // The three sightings of T5 (its directions) go with it.
        EXPECT_EQ(boxes(), std::vector<std::string>{
                               std::string("Finished|") + f.says + " file D:\\OUT\\NET." + f.ext + " completed." +
                               held + (f.entry == desk::Export::Zemo ? "  So are the 3 sightings that name it." : "")});
        std::vector<exchange::Point> entries = read.stations;
        entries.insert(entries.end(), read.points.begin(), read.points.end());
        ASSERT_EQ(entries.size(), 3u + 4u);   // the stations, T1 to T4
        for (const exchange::Point& p : entries)
            EXPECT_NE(p.name, "T5");
        for (const auto* rows : {&read.directions, &read.distances, &read.heightDiffs})
            for (const exchange::Pair& p : *rows)
                EXPECT_TRUE(p.from != "T5" && p.to != "T5") << p.from << " " << p.to;
        if (f.entry == desk::Export::Zemo) {
            EXPECT_EQ(read.directions.size(), listed.rows.at("horizontal direction residuals").size() - 3);
        }
    }

    // With its height the files carry it, and say whence.
    lay(kNetworks[2]);
    ASSERT_FALSE(run(form, 1).empty());
    fs::remove(out / "NET.XYZ");
    ui.shown.clear();
    ui.script = {"D:\\OUT\\NET.XYZ", "OK"};
    EXPECT_EQ(form.ExportFile(desk::Export::Xyz), 0);
    EXPECT_EQ(boxes(), std::vector<std::string>{"Finished|Xyz file D:\\OUT\\NET.XYZ completed.\nThe run was a plane "
                                                "run: the file's heights are those its input gave, which the run "
                                                "held."});
    const exchange::Contents xyz = exchange::readXyz(lines(slurp(out / "NET.XYZ")), 8);
    ASSERT_EQ(xyz.points.size(), 8u);
    EXPECT_EQ(xyz.points[7].name, "T5");
    EXPECT_DOUBLE_EQ(xyz.points[7].z, 97.5);
}

// The name of a run's stored exports: the network and the method.
std::string runName(const Network& n, int mode)
{
    std::string name;
    for (const char* c = n.what; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
    return name + "_m" + std::to_string(mode);
}

namespace {

// Each point read back against the listing's: its name whole, every value
// within a unit of its last digit.
void expectPoints(const std::vector<exchange::Point>& read, const std::vector<Listed>& want, int decimals,
                  bool deviations, const char* file)
{
    ASSERT_EQ(read.size(), want.size()) << file;
    for (size_t i = 0; i < read.size(); ++i) {
        const exchange::Point& r = read[i];
        const Listed& p = want[i];
        const std::string what = std::string(file) + " " + p.name;
        EXPECT_EQ(r.name, p.name) << file;
        expectRounded(exchange::figure(r.x, decimals, 0), coordinate(p, 0), decimals, what + " x");
        expectRounded(exchange::figure(r.y, decimals, 0), coordinate(p, 1), decimals, what + " y");
        expectRounded(exchange::figure(r.z, decimals, 0), coordinate(p, 2), decimals, what + " z");
        if (deviations) {
            expectRounded(exchange::figure(r.sigX, decimals, 0), p.sx, decimals, what + " sx");
            expectRounded(exchange::figure(r.sigY, decimals, 0), p.sy, decimals, what + " sy");
            expectRounded(exchange::figure(r.sigZ, decimals, 0), p.sz, decimals, what + " sz");
        }
    }
}

// The .TRG's sightings are the listing's residual rows, kind by kind; every
// run of a network with observations has rows, L1's too.
void expectTrgRows(const exchange::Contents& trg, const ListedRun& listed)
{
    const auto pairs = [](const std::vector<exchange::Pair>& read) {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& p : read)
            out.emplace_back(p.from, p.to);
        return out;
    };
    const auto listedRows = [&](std::initializer_list<const char*> titles) {
        std::vector<std::pair<std::string, std::string>> rows;
        for (const char* t : titles)
            if (listed.rows.count(t))
                rows.insert(rows.end(), listed.rows.at(t).begin(), listed.rows.at(t).end());
        return rows;
    };
    EXPECT_EQ(pairs(trg.directions), listedRows({"horizontal direction residuals"}));
    EXPECT_EQ(pairs(trg.distances), listedRows({"distance residuals"}));
    EXPECT_EQ(pairs(trg.heightDiffs), listedRows({"height differences residuals", "height difference residuals"}));
    EXPECT_FALSE(trg.directions.empty() && trg.distances.empty() && trg.heightDiffs.empty());
}

} // namespace

// Each file of each run read back by its layout's reader (formats/exchange),
// which the reading programs take their words from, with every value the
// listing's to the file's digits and every name whole. The .INU and .TRG of
// each run are kept in tests/data/export/runs (KALMOR_WRITE_GOLDENS=1 writes
// them anew): the transformation program's and the simulator's tests read
// them with their own readers.
TEST_P(EngineExport, EveryFileReadsBackThroughItsLayoutsReader)
{
    const Network& n = GetParam();
    const fs::path runs = fs::path(KALMOR_TEST_DATA) / "export" / "runs";
    const bool write = std::getenv("KALMOR_WRITE_GOLDENS") != nullptr;
    eachRun(n, [&](desk::TarnForm& form, int mode, const std::string& text) {
        if (listing::findRunMethod(mode)->run == listing::run_propagation)
            return;
        ListedRun listed = readListing(text, n.dimension);
        heldByInput(n, listed);
        std::vector<Listed> all = listed.stations;
        all.insert(all.end(), listed.points.begin(), listed.points.end());
        // The programs hold eight characters; so do these networks' names.
        constexpr size_t kHeld = 8;
        // The stored file must still be what the runner writes: its lines
        // and names as they stand, each value within a unit of its last
        // digit (a value at a rounding boundary may print either way on
        // another build).
        const auto stored = [&](const std::string& exportedText, const char* ext) {
            const fs::path file = runs / (runName(n, mode) + "." + ext);
            if (write) {
                fs::create_directories(runs);
                spit(file, exportedText);
            }
            ASSERT_TRUE(fs::exists(file)) << file << ": KALMOR_WRITE_GOLDENS=1 writes it";
            const auto now = lines(exportedText), kept = lines(slurp(file));
            ASSERT_EQ(kept.size(), now.size()) << file << ": KALMOR_WRITE_GOLDENS=1 writes it anew";
            for (size_t i = 0; i < now.size(); ++i) {
                const auto a = exchange::words(now[i]), b = exchange::words(kept[i]);
                ASSERT_EQ(a.size(), b.size()) << file << " line " << i + 1;
                for (size_t k = 0; k < a.size(); ++k) {
                    const auto x = exchange::number(a[k]), y = exchange::number(b[k]);
                    if (x && y)
                        EXPECT_LE(std::fabs(*x - *y), 1.0001e-5) << file << " line " << i + 1;
                    else
                        EXPECT_EQ(a[k], b[k]) << file << " line " << i + 1;
                }
            }
        };

        const std::string dbsText = exported(form, desk::Export::Dbs, "DBS", "Dbs");
        // A plane run's file is refused at its first point: it holds no
        // heights for the point database, a levelling run's no positions.
        // The rest of it reads as the file of a run with all three.
        if (n.dimension == 2 || n.dimension == 1) {
            const exchange::Lacks lacks = n.dimension == 2 ? exchange::Lacks::height : exchange::Lacks::position;
            const exchange::Contents refused = exchange::readDbs(lines(dbsText), kHeld);
            ASSERT_TRUE(refused.refused);
            EXPECT_EQ(refused.refused->line, 2);
            EXPECT_EQ(refused.refused->why, exchange::dbsNoValueRefusal(all.at(0).name, lacks));
            EXPECT_EQ(refused.refused->lacks, lacks);
        }
        std::string withHeights = dbsText;
        for (size_t at; (at = withHeights.find(exchange::kDbsNoValue)) != std::string::npos;)
            withHeights.replace(at, 4, "   0");
        const exchange::Contents dbs = exchange::readDbs(lines(withHeights), kHeld);
        EXPECT_FALSE(dbs.refused);
        // The update file marks what the run held absent (read here as 0).
        std::vector<Listed> adjusted = all;
        for (Listed& p : adjusted) {
            if (n.dimension == 2)
                p.z = 0;
            if (n.dimension == 1)
                p.x = p.y = 0;
        }
        expectPoints(dbs.points, adjusted, 5, false, "DBS");
        for (size_t i = 0; i < std::min(dbs.points.size(), all.size()); ++i) {
            expectRounded(exchange::figure(dbs.points[i].ellPhi, 1, 0), all[i].phi, 1, "DBS phi " + all[i].name);
            expectRounded(exchange::figure(dbs.points[i].ellA, 5, 0), all[i].a, 5, "DBS a " + all[i].name);
            expectRounded(exchange::figure(dbs.points[i].ellB, 5, 0), all[i].b, 5, "DBS b " + all[i].name);
            expectRounded(exchange::figure(dbs.points[i].sigZ, 5, 0), all[i].sz, 5, "DBS sz " + all[i].name);
        }

        const exchange::Contents xyz = exchange::readXyz(lines(exported(form, desk::Export::Xyz, "XYZ", "Xyz")), kHeld);
        EXPECT_FALSE(xyz.refused);
        EXPECT_EQ(xyz.fileName, "NET.XYZ");
        expectPoints(xyz.points, all, 6, true, "XYZ");

        const std::string inuText = exported(form, desk::Export::Inu, "INU", "Vetch Inu");
        stored(inuText, "INU");
        const exchange::Contents inu = exchange::readInu(lines(inuText), kHeld);
        EXPECT_FALSE(inu.refused);
        expectPoints(inu.points, all, 5, false, "INU");

        const exchange::Contents sta = exchange::readSta(lines(exported(form, desk::Export::Sta, "STA", "Sta")), kHeld);
        EXPECT_FALSE(sta.refused);
        expectPoints(sta.stations, listed.stations, 5, false, "STA");
        expectPoints(sta.points, listed.points, 5, false, "STA");
        for (size_t i = 0; i < std::min(sta.stations.size(), listed.stations.size()); ++i) {
            const double rot[] = {sta.stations[i].rot1, sta.stations[i].rot2, sta.stations[i].rot3};
            for (int k = 0; k < 3; ++k)
                expectRounded(exchange::figure(rot[k], 5, 0), listed.stations[i].rot[k], 5,
                              "STA rotation " + listed.stations[i].name);
        }

        const std::string trgText = exported(form, desk::Export::Zemo, "TRG", "Zemo Trg");
        stored(trgText, "TRG");
        const exchange::Contents trg = exchange::readTrg(lines(trgText), kHeld);
        EXPECT_FALSE(trg.refused);
        expectPoints(trg.stations, listed.stations, 5, false, "TRG");
        expectPoints(trg.points, listed.points, 5, false, "TRG");
        expectTrgRows(trg, listed);
    });
}

// Networks of names with blanks and of letter-case twins, every method that
// exports: each file that can carry the names holds them where its layout
// places them and its reader gives them back whole, with the listing's
// values; a file that cannot is refused naming the names, and not written.
// The target files of names with blanks are kept in tests/data/export/runs
// for the simulator's tests, as above.
class NamedExport : public EngineExport {};

TEST_P(NamedExport, NamesComeBackWholeOrTheFileIsRefusedNamingThem)
{
    const Network& n = GetParam();
    const fs::path runs = fs::path(KALMOR_TEST_DATA) / "export" / "runs";
    const bool write = std::getenv("KALMOR_WRITE_GOLDENS") != nullptr;
    eachRun(n, [&](desk::TarnForm& form, int mode, const std::string& text) {
        if (listing::findRunMethod(mode)->run == listing::run_propagation)
            return;
        ListedRun listed = readListing(text, n.dimension, namesOf(n));
        heldByInput(n, listed);
        std::vector<Listed> all = listed.stations;
        all.insert(all.end(), listed.points.begin(), listed.points.end());
        ASSERT_EQ(all.size(), namesOf(n).size());

        // What each export shows: its box, and whether it wrote its file.
        const auto refused = [&](desk::Export e, const char* ext, const std::string& box) {
            const fs::path file = out / (std::string("NET.") + ext);
            fs::remove(file);
            ui.shown.clear();
            // Refused before the file is asked for.
            ui.script = {"OK"};
            EXPECT_EQ(form.ExportFile(e), -1) << ext;
            EXPECT_EQ(boxes(), std::vector<std::string>{box}) << ext;
            EXPECT_FALSE(fs::exists(file)) << ext;
        };
        if (n.names == Names::Twins) {
            const std::string box = "Names Not Exported|The names \"pt01\" and \"PT01\" differ only in letter case: "
                                    "the file would carry both as \"PT01\".  Nothing was written.";
            refused(desk::Export::Dbs, "DBS", box);
            refused(desk::Export::Xyz, "XYZ", box);
            refused(desk::Export::Inu, "INU", box);
            refused(desk::Export::Sta, "STA", box);
            refused(desk::Export::Zemo, "TRG", box);
            return;
        }
        // The transformation program reads its file word by word.
        std::vector<std::string> blank;
        for (const Listed& p : all)
            if (p.name.find(' ') != std::string::npos)
                blank.push_back("\"" + p.name + "\"");
        ASSERT_GE(blank.size(), 2u);
        std::string blanks = blank[0];
        for (size_t i = 1; i < blank.size(); ++i)
            blanks += (i + 1 == blank.size() ? " and " : ", ") + blank[i];
        refused(desk::Export::Inu, "INU",
                "Names Not Exported|The names " + blanks +
                    " hold blanks, which the Vetch INU file cannot carry: the transformation program reads its lines "
                    "word by word.  Nothing was written.");

        constexpr size_t kHeld = 8;
        const exchange::Contents dbs = exchange::readDbs(lines(exported(form, desk::Export::Dbs, "DBS", "Dbs")), kHeld);
        std::vector<desk::OutputPoint> updated;
        std::string date, location, survey;
        if (n.dimension == 2 || n.dimension == 1) {
            // A plane run's points hold no heights, a levelling run's no
            // positions: the update refuses the file at its first point,
            // whatever its names.
            const bool plane = n.dimension == 2;
            ASSERT_TRUE(dbs.refused);
            EXPECT_EQ(dbs.refused->lacks, plane ? exchange::Lacks::height : exchange::Lacks::position);
            EXPECT_EQ(dbs.refused->line, 2);
            ui.shown.clear();
            ui.script = {"OK"};
            EXPECT_EQ(desk::ReadDbs3DFile(updated, "D:\\OUT\\", "NET.DBS", date, location, survey), 0);
            ASSERT_EQ(boxes().size(), 1u);
            EXPECT_EQ(boxes()[0].rfind(std::string(plane ? "No Heights" : "No Positions") +
                                           "|Line 2 of NET.DBS: the point " + all.at(0).name + " is of a ",
                                       0),
                      0u)
                << boxes()[0];
        } else {
            EXPECT_FALSE(dbs.refused);
            expectPoints(dbs.points, all, 5, false, "DBS");
            for (size_t i = 0; i < std::min(dbs.points.size(), all.size()); ++i)
                expectRounded(exchange::figure(dbs.points[i].sigZ, 5, 0), all[i].sz, 5, "DBS sz " + all[i].name);
            // The update screen's reading of the file: every name whole.
            ASSERT_EQ(desk::ReadDbs3DFile(updated, "D:\\OUT\\", "NET.DBS", date, location, survey),
                      static_cast<int>(all.size()));
            for (size_t i = 0; i < all.size(); ++i) {
                EXPECT_EQ(updated[i + 1].Name, all[i].name);
                expectRounded(exchange::figure(updated[i + 1].Z, 5, 0), coordinate(all[i], 2), 5,
                              "update " + all[i].name);
            }
        }
        const exchange::Contents xyz = exchange::readXyz(lines(exported(form, desk::Export::Xyz, "XYZ", "Xyz")), kHeld);
        EXPECT_FALSE(xyz.refused);
        expectPoints(xyz.points, all, 5, false, "XYZ");
        const exchange::Contents sta = exchange::readSta(lines(exported(form, desk::Export::Sta, "STA", "Sta")), kHeld);
        EXPECT_FALSE(sta.refused);
        expectPoints(sta.stations, listed.stations, 5, false, "STA");
        expectPoints(sta.points, listed.points, 5, false, "STA");
        const std::string trgText = exported(form, desk::Export::Zemo, "TRG", "Zemo Trg");
        const exchange::Contents trg = exchange::readTrg(lines(trgText), kHeld);
        EXPECT_FALSE(trg.refused);
        expectPoints(trg.stations, listed.stations, 5, false, "TRG");
        expectPoints(trg.points, listed.points, 5, false, "TRG");
        expectTrgRows(trg, listed);

        const fs::path file = runs / (runName(n, mode) + ".TRG");
        if (write)
            spit(file, trgText);
        ASSERT_TRUE(fs::exists(file)) << file << ": KALMOR_WRITE_GOLDENS=1 writes it";
        EXPECT_EQ(lines(slurp(file)).size(), lines(trgText).size())
            << file << ": KALMOR_WRITE_GOLDENS=1 writes it anew";
    });
}

// The simulator's own sample network (stations "1 0" and "1 1") adjusted
// by each method that exports and written as its target file: its stations,
// points and rows come back whole. The files are kept in
// tests/data/export/runs, where the simulator's tests import them.
TEST_F(EngineRun, TheSimulatorsSampleGoesOutWithItsNames)
{
    const fs::path sample =
        (fs::path(KALMOR_TEST_DATA) / "../../../../zemo/core/tests/data/sample-dimension3.INP").lexically_normal();
    ASSERT_TRUE(fs::exists(sample)) << sample;
    spit(adjust / "NET.INP", slurp(sample));
    fs::create_directories(driveD / "OUT");
    const fs::path runs = fs::path(KALMOR_TEST_DATA) / "export" / "runs";
    const bool write = std::getenv("KALMOR_WRITE_GOLDENS") != nullptr;
    desk::TarnForm form;
    form.Load();
    form.SetInput(input);
    for (int mode : {0, 1, -1, 7}) {
        SCOPED_TRACE("method " + std::to_string(mode));
        ASSERT_FALSE(run(form, mode).empty());
        fs::remove(driveD / "OUT" / "NET.TRG");
        ui.shown.clear();
        ui.script = {"D:\\OUT\\NET.TRG", "OK"};
        EXPECT_EQ(form.ExportFile(desk::Export::Zemo), 0);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0], "Finished|Zemo Trg file D:\\OUT\\NET.TRG completed.");
        const std::string text = slurp(driveD / "OUT" / "NET.TRG");
        const exchange::Contents trg = exchange::readTrg(lines(text), 8);
        EXPECT_FALSE(trg.refused);
        std::vector<std::string> names;
        for (const auto* list : {&trg.stations, &trg.points})
            for (const exchange::Point& p : *list)
                names.push_back(p.name);
        EXPECT_EQ(names,
                  (std::vector<std::string>{"1 0", "1 1", "SBAR1L", "SBAR1R", "POINT1", "POINT2", "POINT3", "POINT4"}));
        // Thirteen sightings; the distances and the height difference.
        const auto count = [&](const std::vector<exchange::Pair>& pairs, const char* from) {
            return std::count_if(pairs.begin(), pairs.end(), [&](const exchange::Pair& p) { return p.from == from; });
        };
        EXPECT_EQ(count(trg.directions, "1 0"), 7);
        EXPECT_EQ(count(trg.directions, "1 1"), 6);
        EXPECT_EQ(count(trg.distances, "1 0"), 1);
        EXPECT_EQ(count(trg.distances, "SBAR1L"), 1);
        ASSERT_EQ(trg.heightDiffs.size(), 1u);
        EXPECT_EQ(trg.heightDiffs[0].from, "1 0");
        EXPECT_EQ(trg.heightDiffs[0].to, "POINT4");
        const fs::path file = runs / ("simulatorsample_m" + std::to_string(mode) + ".TRG");
        if (write)
            spit(file, text);
        ASSERT_TRUE(fs::exists(file)) << file << ": KALMOR_WRITE_GOLDENS=1 writes it";
        EXPECT_EQ(lines(slurp(file)).size(), lines(text).size()) << file << ": KALMOR_WRITE_GOLDENS=1 writes it anew";
    }
}

INSTANTIATE_TEST_SUITE_P(Named, NamedExport, testing::ValuesIn(kNamedNetworks),
                         [](const testing::TestParamInfo<Network>& info) {
                             std::string name;
                             for (const char* c = info.param.what; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

INSTANTIATE_TEST_SUITE_P(EveryNetwork, EngineExport, testing::ValuesIn(kNetworks),
                         [](const testing::TestParamInfo<Network>& info) {
                             std::string name;
                             for (const char* c = info.param.what; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

} // namespace
