// scribtal: .TC2 distance files read with every check of the reader, and
// printed as the scripted printer receives them.
#include "basscribtal.h"
#include "kalmor/errors.h"
#include "kalmor/printedlines.h"

#include "ErrorHandler.h"
#include "kalmor/testsupport.h"
#include "kalmor/ui.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using testsupport::crlf;
using testsupport::writeBytes;
using scribtal::Tc2FileRec;

// A distance file built from rules: in set s, line k holds base(s) + kOff[k]
// metres (reverse 0.3 mm more); the set's mean line is base(s) itself, the
// all-sets mean 123.4580. So the residual printed for a direct row is
// -kOff[k] in millimetres, for a reverse row -(kOff[k] + 0.3 mm).
const double kOff[] = {0, 0.0001, -0.0001, 0, 0.0002, -0.0002};
double base(int s) { return 123.456 + s / 1000.0; }

// The shape of one generated file: sets per block, measurement lines per set, whether each line
// also carries a reverse value, and the number of target blocks.
struct Tc2Spec {
    int sets = 1;
    int lines = 3;
    bool two = false;
    int blocks = 1;
};

// Formats one double through a printf pattern into a 64-byte buffer; the test's values are far
// shorter than that.
std::string fmt(const char* f, double v)
{
    char b[64];
    std::snprintf(b, sizeof b, f, v);
    return b;
}

// The 19 header fields, at indices 0 to 18. Tests overwrite index 0 (the file kind) and index 5
// (the station), and index 6 is the instrument height. The "x" and "y" fields do not appear in the
// printout that OneSetPrintout expects.
std::vector<std::string> header()
{
    return {"TC2 FILE", "12/03/98", "SMITH", "JONES", "BROWN", "STN1", "1.56789", "T2002-401", "0.0005",
            "DI2002", "SN 123", "TH-1", "TH-2", "BARO-9", "x", "y", "21.5", "55", "1012.3"};
}

void blockHead(std::vector<std::string>& l, int b)
{
    // Target name, target height, prism, then temperature, humidity and pressure; the pressure 95
    // prints as 095.0.
    l.insert(l.end(), {"TGT" + std::to_string(b), "0.125", "PRISM A", "20.1", "50.5", "95"});
}

// Sets 2 to 4 and later blocks: values in characters 3-12 and 15-24.
void fixedSet(std::vector<std::string>& l, const Tc2Spec& d, int s)
{
    for (int k = 1; k <= d.lines; ++k) {
        const double v = base(s) + kOff[k];
        // For s = 2, k = 1 this gives "  " + "  123.4581", and with reverse values also "  " + "
        // 123.4584".
        l.push_back("  " + fmt("%10.4f", v) + (d.two ? "  " + fmt("%10.4f", v + 0.0003) : ""));
    }
    l.push_back(fmt("%10.4f", base(s)));   // 6th character "."
}

std::vector<std::string> tc2(const Tc2Spec& d)
{
    // Index map for one block: header 0-18, block head 19-24, "Set 1" at 25, measurements from 26,
    // then set 1's mean line. The tests below poke lines by these indices.
    std::vector<std::string> l = header();
    blockHead(l, 1);
    l.push_back("Set 1");
    for (int k = 1; k <= d.lines; ++k) {
        const double v = base(1) + kOff[k];
        // Unlike the later sets, set 1's values carry no fixed width and are separated by a single
        // blank.
        l.push_back(fmt("%.4f", v) + (d.two ? " " + fmt("%.4f", v + 0.0003) : ""));
    }
    l.push_back(fmt("%10.4f", base(1)));
    for (int s = 2; s <= d.sets; ++s) {
        // Only set 2's heading is given in its exact form. Set 3 onward in the first block carry
        // extra text, which the reader must pass over.
        l.push_back(s == 2 ? "Set 2" : "Set " + std::to_string(s) + " heading not looked at");
        fixedSet(l, d, s);
    }
    l.push_back(fmt("%9.4f", 123.458));   // 5th character "."
    l.push_back("QUIT");
    for (int b = 2; b <= d.blocks; ++b) {
        blockHead(l, b);
        for (int s = 1; s <= d.sets; ++s) {
            // Later blocks give every heading in its exact form; the `later` case in
            // ReaderMessages shows that these headings are checked.
            l.push_back("Set " + std::to_string(s));
            fixedSet(l, d, s);
        }
        l.push_back(fmt("%9.4f", 123.458));
        // Later blocks end on this text where the first block has "QUIT".
        l.push_back("ANY CLOSING TEXT");
    }
    l.insert(l.end(), {"END", "TRAILER"});
    return l;
}

class Scribtal : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Maps drive T to the sandbox so that paths such as T:\D\F.TC2 reach sandbox.drive('T'),
        // and sends the error log into the sandbox. TearDown clears that path again.
        sandbox.mapDrives({'T'});
        SetErrorLogPath((sandbox.root() / "ERROR.LOG").string());
    }
    void TearDown() override { SetErrorLogPath(""); }

    int read(const std::vector<std::string>& lines, Tc2FileRec& rec)
    {
        // Each run rewrites the one file at T:\D\F.TC2, with CRLF line ends.
        writeBytes(sandbox.drive('T') / "D" / "F.TC2", crlf(lines));
        return scribtal::ReadTc2File("T:\\D\\", "F.TC2", rec);
    }
    std::vector<std::string> print(const std::vector<std::string>& lines)
    {
        writeBytes(sandbox.drive('T') / "D" / "F.TC2", crlf(lines));
        scribtal::RunScribtal("T:\\D\\F.TC2");
        std::vector<std::string> fonts;
        // Collects what the scripted UI received as printed lines. Each job's font must match what
        // CourierJob sets.
        auto printed = testsupport::printedLines(ui.shown, &fonts);
        for (const auto& f : fonts)
            EXPECT_EQ(f, "Courier 12 x1");
        return printed;
    }
    // The distance tables of the first block: the lines after its "Tgt Ht" row and blank line.
    static std::vector<std::string> tables(const std::vector<std::string>& page)
    {
        auto at = std::find_if(page.begin(), page.end(), [](const std::string& l) { return l.find("Tgt Ht") != std::string::npos; });
        // The +2 skips the "Tgt Ht" row and the blank line after it. A page without that row gives
        // no tables.
        return at == page.end() ? std::vector<std::string>{} : std::vector<std::string>(at + 2, page.end());
    }

    // The members are built in this order, so ui exists before scope takes its address. scope
    // installs ui as the active UI for the fixture's lifetime.
    testsupport::Sandbox sandbox{"kalmor-scribtal"};
    plat::ScriptedUi ui;
    plat::ScopedUi scope{&ui};
};

const std::string kFull = "T:\\D\\F.TC2";
std::string sp(size_t n) { return std::string(n, ' '); }
// Four blanks and 71 '=' signs: 75 characters.
const std::string kRule = "    " + std::string(71, '=');

TEST_F(Scribtal, ReaderTakesSetsLinesAndValuesFromTheFirstBlock)
{
    struct Case {
        Tc2Spec spec;
    };
    // Covers 1 to 4 sets, 1 to 5 lines, with and without reverse values, and 1 to 3 blocks.
    for (Tc2Spec d : {Tc2Spec{1, 3, false, 1}, Tc2Spec{2, 2, true, 2}, Tc2Spec{3, 5, false, 3},
                      Tc2Spec{4, 1, true, 2}}) {
        Tc2FileRec rec;
        // The reader returns the number of target blocks read. Its arrays (Targets, SetMean,
        // DirDist, RevDist) are indexed from 1.
        ASSERT_EQ(read(tc2(d), rec), d.blocks) << d.sets;
        EXPECT_EQ(rec.SetCount, d.sets);
        EXPECT_EQ(rec.LineCount, d.lines);
        EXPECT_EQ(rec.TwoValues, d.two);
        EXPECT_EQ(rec.TrailerLine, "TRAILER");
        EXPECT_DOUBLE_EQ(rec.InstrumentHeight, 1.56789);
        EXPECT_DOUBLE_EQ(rec.StationPressure, 1012.3);
        for (int b = 1; b <= d.blocks; ++b) {
            const auto& t = rec.Targets[b];
            EXPECT_EQ(t.TargetName, "TGT" + std::to_string(b));
            EXPECT_DOUBLE_EQ(t.MeanAllSets, 123.458);
            for (int s = 1; s <= d.sets; ++s) {
                EXPECT_NEAR(t.SetMean[s], base(s), 1e-9);
                for (int k = 1; k <= d.lines; ++k) {
                    EXPECT_NEAR(t.DirDist[s][k], base(s) + kOff[k], 1e-9) << b << s << k;
                    // Without reverse values, every RevDist entry reads 0.
                    EXPECT_NEAR(t.RevDist[s][k], d.two ? base(s) + kOff[k] + 0.0003 : 0, 1e-9);
                }
            }
        }
    }
    // Reading alone shows no box.
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(Scribtal, ReaderEdgeCases)
{
    Tc2FileRec rec;
    // The first line after "Set 1" is a measurement even with "." as 6th character.
    auto l = tc2({1, 1, false, 1});
    // Index 26 is the only measurement line of a one-line set.
    l[26] = "  123.4571";
    ASSERT_EQ(read(l, rec), 1);
    EXPECT_EQ(rec.LineCount, 1);
    EXPECT_NEAR(rec.Targets[1].DirDist[1][1], 123.4571, 1e-9);
    // Five lines: the sixth is the mean line whatever it holds ("abc" reads 0).
    l = tc2({1, 5, false, 1});
    // Measurements fill indices 26 to 30, so index 31 is set 1's mean line.
    l[31] = "abc";
    ASSERT_EQ(read(l, rec), 1);
    EXPECT_EQ(rec.LineCount, 5);
    EXPECT_EQ(rec.Targets[1].SetMean[1], 0);
    // Blanks inside a number are skipped.
    l = tc2({1, 3, false, 1});
    // Index 6 is the instrument height. With its blanks dropped, " 1. 5 6" reads 1.56.
    l[6] = " 1. 5 6";
    ASSERT_EQ(read(l, rec), 1);
    EXPECT_DOUBLE_EQ(rec.InstrumentHeight, 1.56);
    // A later block's short measurement line: its reverse value reads 0.
    l = tc2({1, 2, true, 2});
    // In {1, 2, true, 2}, block 1 ends with "QUIT" at index 30 and block 2's "Set 1" sits at 37.
    // Index 38 is block 2's first measurement, here given without its reverse value.
    l[38] = "  123.4571";
    ASSERT_EQ(read(l, rec), 2);
    EXPECT_EQ(rec.Targets[2].RevDist[1][1], 0);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(Scribtal, ReaderMessages)
{
    struct Case {
        std::vector<std::string> lines;
        const char* title;
        std::string text;
    };
    auto trailerless = tc2({});
    // Drops "TRAILER", so the file ends on "END".
    trailerless.pop_back();
    auto oneField = tc2({1, 3, true, 1});
    oneField[27] = "123.4571";
    auto noSet1 = tc2({});
    noSet1[25] = "SET 1";
    auto set2blank = tc2({2, 3, false, 1});
    set2blank[30] = "Set 2 ";   // not "Set 2": the all-sets mean, then "QUIT" must follow
    auto later = tc2({2, 2, false, 2});
    // Block 1 spans indices 25-34 (two sets of two lines, the all-sets mean, "QUIT"). Block 2's
    // head is 35-40, its "Set 1" is 41 and its second heading is 45.
    later[45] = "Set 3";   // block 2, second set
    auto tooMany = tc2({});
    // A 102-character measurement line: 51 one-digit values separated by blanks.
    tooMany[26] = std::string(51 * 2, ' ');
    for (size_t i = 0; i < 51; ++i)
        tooMany[26][2 * i] = '1';
    const std::string format = "Problem with the format of " + kFull + "can not print file";
    const Case cases[] = {
        {trailerless, "Error in File Format", format},
        {oneField, "Error in File Format", format},
        {tooMany, "Error in File Format", format},
        {noSet1, "Format Error", "Set 1 not found where expected in file " + kFull + ".  Cannot continue"},
        {set2blank, "Format Error", "Quit not found where expected in file " + kFull + ".  Cannot continue."},
        {later, "Format Error", "Set 2 not found where expected in file " + kFull + ".  Cannot continue"},
    };
    for (const Case& c : cases) {
        ui.shown.clear();
        // Each box shown is answered with OK.
        ui.script = {"OK"};
        Tc2FileRec rec;
        EXPECT_EQ(read(c.lines, rec), 0) << c.text;
        ASSERT_EQ(ui.shown.size(), 1u) << c.text;
        EXPECT_EQ(ui.shown[0].title, c.title);
        EXPECT_EQ(ui.shown[0].text, c.text);
        EXPECT_EQ(ui.shown[0].detail, "OK,Exclamation");
    }
    // A missing file, an empty argument or one naming no folder: the format box, nothing printed.
    for (const std::string& arg : {std::string("T:\\D\\NONE.TC2"), std::string(), std::string("F.TC2")}) {
        ui.shown.clear();
        ui.script = {"OK"};
        EXPECT_FALSE(scribtal::RunScribtal(arg));
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].title, "Error in File Format");
        EXPECT_EQ(ui.shown[0].text, "Problem with the format of " + arg + "can not print file");
    }
}

TEST_F(Scribtal, NineHundredNinetyNineBlocksAtMost)
{
    Tc2FileRec rec;
    // 999 blocks read in full, while 1000 give 0 with no box.
    EXPECT_EQ(read(tc2({1, 1, false, 999}), rec), 999);
    auto l = tc2({1, 1, false, 1000});
    EXPECT_EQ(read(l, rec), 0);
    EXPECT_TRUE(ui.shown.empty());   // no message, nothing printed
}

TEST_F(Scribtal, OneSetPrintout)
{
    const auto page = print(tc2({1, 3, false, 1}));
    const std::vector<std::string> want = {
        "     ",
        "    TC2002 Distance Measurement File : T:\\D\\F.TC2",
        kRule,
        "     ",
        "     Station : STN1" + sp(28) + "Observer  : SMITH",
        sp(47) + "Rman1     : JONES",
        "     TC2 FILE  12/03/98" + sp(24) + "Rman2     : BROWN",
        sp(47) + "DI2002, SN 123",
        "     Theodolite : T2002-401",
        "     Height     : 1.56789 m" + sp(20) + "Dist tol  : 0.00050 m",
        sp(47) + "Stn Therm : TH-1",
        "     T(C) RH(%)  P(mb)" + sp(25) + "Tgt Therm : TH-2",
        "     21.5  55.0 1012.3" + sp(25) + "Barometer : BARO-9",
        kRule,
        "     ",
        "    Target : TGT1" + sp(11) + "T(C) RH(%)  P(mb)" + sp(9) + "Mean all sets",
        "    Prism  : PRISM A" + sp(8) + "20.1  50.5 095.0" + sp(11) + "123.45800",
        "    Tgt Ht : 0.12500 m",
        "     ",
        "                Set 1",
        "           Dist (m)  Res(mm)",
        "          ---------  -------",
        "     Dir   123.4571   -0.10",
        "     Meas  123.4569    0.10",
        "           123.4570    0.00",
        "          ----------",
        "     Mean  123.45700",
        kRule,
    };
    EXPECT_EQ(page, want);
}

TEST_F(Scribtal, TwoSetsWithTwoValuesPrintDirectThenReverseRows)
{
    const auto t = tables(print(tc2({2, 2, true, 1})));
    // Groups: headings at 17 and 38, captions at 12 and 34, distances at
    // 11 and 33 (9 wide), residuals at 23 and 45 (5 wide).
    const std::string gap = sp(5);   // from the end of a residual (27) to the next distance (33)
    const std::vector<std::string> want = {
        sp(16) + "Set 1" + sp(16) + "Set 2",
        sp(11) + "Dist (m)  Res(mm)" + sp(5) + "Dist (m)  Res(mm)",
        sp(10) + "---------  -------" + sp(4) + "---------  -------",
        "    Dir    123.4571   -0.10" + gap + " 123.4581   -0.10",
        "    Meas   123.4569    0.10" + gap + " 123.4579    0.10",
        "    Rev    123.4574   -0.40" + gap + " 123.4584   -0.40",
        "    Meas   123.4572   -0.20" + gap + " 123.4582   -0.20",
        sp(10) + "----------" + sp(12) + "----------",
        "    Mean   123.45700" + sp(12) + " 123.45800",
        kRule,
    };
    EXPECT_EQ(t, want);
}

TEST_F(Scribtal, FourSetsPrintASecondTableForSetFour)
{
    // Three sets fill a table row. Set 4 gets a second table, and each table is closed by kRule.
    auto t = tables(print(tc2({4, 1, false, 1})));
    std::vector<std::string> want = {
        sp(16) + "Set 1" + sp(16) + "Set 2" + sp(16) + "Set 3",
        sp(11) + "Dist (m)  Res(mm)" + sp(5) + "Dist (m)  Res(mm)" + sp(5) + "Dist (m)  Res(mm)",
        sp(10) + "---------  -------" + sp(4) + "---------  -------" + sp(4) + "---------  -------",
        "    Dir    123.4571   -0.10" + sp(5) + " 123.4581   -0.10" + sp(5) + " 123.4591   -0.10",
        sp(10) + "----------" + sp(12) + "----------" + sp(12) + "----------",
        "    Mean   123.45700" + sp(12) + " 123.45800" + sp(12) + " 123.45900",
        kRule,
        "                Set 4",
        "           Dist (m)  Res(mm)",
        "          ---------  -------",
        "    Dir    123.4601   -0.10",
        "          ----------",
        "    Mean   123.46000",
        kRule,
    };
    EXPECT_EQ(t, want);

    // With reverse values the set-4 table follows without a rule.
    ui.shown.clear();
    t = tables(print(tc2({4, 1, true, 1})));
    // Rows 0-2 are headings, 3-4 are Dir and Rev, 5 is dashes and 6 is Mean. "Set 4" follows at 7,
    // and the second table ends with kRule at 14.
    ASSERT_EQ(t.size(), 15u);
    EXPECT_EQ(t[6], want[5]);
    EXPECT_EQ(t[7], "                Set 4");
    EXPECT_EQ(t[14], kRule);
}

TEST_F(Scribtal, LongTextsGoToTheirColumnOnTheNextLine)
{
    auto l = tc2({});
    l[5] = std::string(33, 'S');
    l[0] = "ELEVEN CHAR";
    const auto page = print(l);
    ASSERT_GT(page.size(), 8u);
    // "     Station : " is 15 characters, and 15 + 33 = 48 passes column 47, so "Observer" moves
    // to the next line.
    EXPECT_EQ(page[4], "     Station : " + std::string(33, 'S'));
    EXPECT_EQ(page[5], std::string(47, ' ') + "Observer  : SMITH");
    // 5 + 11 = 16 passes column 15, so the date moves to the next line, still at column 15.
    EXPECT_EQ(page[7], "     ELEVEN CHAR");
    EXPECT_EQ(page[8], sp(15) + "12/03/98" + sp(24) + "Rman2     : BROWN");
}

TEST_F(Scribtal, APrinterErrorDiscardsTheJob)
{
    // The printer is reported unavailable, and the error box it causes is answered with OK.
    ui.printerAvailable = false;
    ui.script = {"OK"};
    print(tc2({}));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Program Error");
    EXPECT_NE(ui.shown[0].text.find("basscribtal-scribtalFile"), std::string::npos);

    // The run says so, and says when the file went to the printer.
    ui.script = {"OK"};
    EXPECT_FALSE(scribtal::RunScribtal(kFull));
    ui.printerAvailable = true;
    // The same file prints once the printer is back, and the run then returns true.
    EXPECT_TRUE(scribtal::RunScribtal(kFull));
}

// Cancel in the choice of a PDF file is the user's answer: no error box,
// nothing in the error log, the file not printed.
TEST_F(Scribtal, ACancelledPdfChoiceEndsQuietly)
{
    struct CancellingUi : plat::ScriptedUi {
        // Throwing the dialog-cancel error from print stands for the user cancelling the choice of
        // a PDF file.
        void print(const plat::PrintJob&) override { throw plat::RtError(plat::ErrDialogCancel); }
    };
    CancellingUi cancelling;
    // Installs the cancelling UI over the fixture's UI for the rest of the test.
    plat::ScopedUi scoped{&cancelling};
    writeBytes(sandbox.drive('T') / "D" / "F.TC2", crlf(tc2({})));
    EXPECT_FALSE(scribtal::RunScribtal("T:\\D\\F.TC2"));
    EXPECT_TRUE(cancelling.shown.empty());
    EXPECT_FALSE(std::filesystem::exists(sandbox.root() / "ERROR.LOG"));
    // Any other printer failure still goes to the error routine.
    struct FailingUi : plat::ScriptedUi {
        // Any other runtime error from the printer, with its own code and text.
        void print(const plat::PrintJob&) override { throw plat::RtError(482, "Printer error"); }
    };
    FailingUi failing;
    plat::ScopedUi again{&failing};
    failing.script = {"OK"};
    EXPECT_FALSE(scribtal::RunScribtal("T:\\D\\F.TC2"));
    ASSERT_EQ(failing.shown.size(), 1u);
    EXPECT_EQ(failing.shown[0].title, "Program Error");
}

} // namespace
