// The exchange files written from a 3-D listing, against files laid out by
// hand (tests/data/export), and the layout rules they rely on.
#include "runnerFixture.h"

#include "basGeneral.h"
#include "listingFixture.h"
#include "runResults.h"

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
