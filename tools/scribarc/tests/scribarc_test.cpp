// scribarc: direction files printed as the scripted printer receives them.
#include "reduction/testsupport.h"
#include "basscribarc.h"
#include "kalmor/printedlines.h"

#include <functional>

using namespace redtest;

namespace {

// The fixture's print writes a direction file to the test drive and runs the whole program on it;
// printed collects what the scripted printer received.
class scribarc_Print : public DriveTest {
protected:
    // Writes T:\S1\<name> and runs the program on it; true when it printed.
    bool print(const std::vector<std::string>& lines, const std::string& name = "P1.DIR")
    {
        writeBytes(drive / "S1" / name, crlf(lines));
        return scribarc::RunScribarc("T:\\S1\\" + name);
    }
    std::vector<std::string> printed()
    {
        std::vector<std::string> fonts;
        auto lines = testsupport::printedLines(ui.shown, &fonts);
        // Every font recorded for the printed lines must be "Courier 12 x1".
        for (const auto& f : fonts)
            EXPECT_EQ(f, "Courier 12 x1");
        return lines;
    }
};

// These are the expected table rules and headings, built the same way as in basscribarc.cpp.
const std::string kDashes = "     " + std::string(95, '-');
const std::string kHead1 = "      No.  Target        Direct      Reverse     Reduced     Reduced     Differ";
const std::string kHead2 = "           Number         (gon)       (gon)      By Sets     All Sets    (mgon)";
const std::string kEquals = "     " + std::string(95, '=');

// Rows of the DirSpec rules: target k in set s reads 100 s + k + 0.1 direct,
// 200 more reverse, 10 k + s / 1000 reduced; mean 10 k + 0.5; difference s + k / 10.
const std::vector<std::string> kHeader = {
    "       Date       : 12.03.98                 Observer  : OBSERVER",
    "     ",
    "       Start Time : 08:15                    Rman 1    : R ONE",
    "     ",
    "       End Time   : 09:02                    Rman 2    : R TWO",
    "     ",
    "       Weather Conditions  : SUNNY",
    "       Wind Conditions     : CALM",
    "     ",
    "       Theodolite No.      : T2002",
    "     ",
};

// Without zenith readings the whole printout is one page, compared line by line.
TEST_F(scribarc_Print, TwoTargetsTwoSetsPrintOnePage)
{
    DirSpec d;
    d.targets = {"A", "B"};
    d.zenith = false;
    print(dirLines(d));
    std::vector<std::string> want = {
        "     ",
        std::string(26, ' ') + "Direction File : T:\\S1\\P1.DIR",   // 29 characters: 25.5 rounds to 26
        "     ",
        std::string(27, ' ') + "Horizontal Directions",
        kDashes,
        "     ",
        "     "};
    want.insert(want.end(), kHeader.begin(), kHeader.end());
    // Traced from the DirSpec rules, target B in set 2 reads 200 + 2 + 0.1 = 202.1 direct, 402.1
    // reverse, 20 + 2/1000 = 20.002 reduced, and a difference of 2 + 0.2 = 2.2; the rows of set 2
    // leave the all-sets column blank.
    want.insert(want.end(), {
        "       Gross Error Sigma   : 0.50          M.S.E. of one set  :  0.30 (mgon)",
        "       Iteration Sigma     : 0.20          M.S.E. of all sets :  0.20 (mgon)",
        "     ",
        "     ",
        kHead1,
        kHead2,
        kEquals,
        "       1   A           101.10000   301.10000    10.00100    10.50000       1.100",
        "       2   B           102.10000   302.10000    20.00100    20.50000       1.200",
        kDashes,
        "       1   A           201.10000   401.10000    10.00200                   2.100",
        "       2   B           202.10000   402.10000    20.00200                   2.200",
    });
    EXPECT_EQ(printed(), want);
    ASSERT_EQ(ui.shown.size(), 1u);
    // The job is titled with the file name alone, without its folder.
    EXPECT_EQ(ui.shown[0].title, "P1.DIR");
}

TEST_F(scribarc_Print, AMoreBlockPrintsFourSetsAndVerticalReadingsASecondPage)
{
    DirSpec d;
    d.targets = {"A", "B"};
    d.sets = 4;
    print(dirLines(d));
    const auto lines = printed();
    // The form feed line found here is where the vertical page begins.
    const auto page = std::find(lines.begin(), lines.end(), "\f");
    ASSERT_NE(page, lines.end());
    // Four sets of two rows, three dashed lines between them, on each page.
    auto sets = [](auto from, auto to) {
        std::vector<std::string> rows;
        // Rows start just after the '=' rule that stands under the table headings.
        for (auto it = std::find(from, to, kEquals) + 1; it < to; ++it)
            rows.push_back(*it);
        return rows;
    };
    const auto hz = sets(lines.begin(), page);
    // 4 sets x 2 targets = 8 rows, plus 3 dashed lines, gives 11.
    ASSERT_EQ(hz.size(), 11u);
    // Index 9 is the first row of set 4: 400 + 1 + 0.1 = 401.1 direct, 601.1 reverse, 10 + 4/1000
    // = 10.004 reduced, difference 4.1.
    EXPECT_EQ(hz[9], "       1   A           401.10000   601.10000    10.00400                   4.100");
    // Index 2 is the dashed line between sets 1 and 2.
    EXPECT_EQ(hz[2], kDashes);
    const auto vz = sets(page, lines.end());
    ASSERT_EQ(vz.size(), 11u);
    // Vertical: 100 + k / 10 + s / 1000 for all three readings, mean 100 + k / 10, difference -(s + k / 10).
    EXPECT_EQ(vz[0], "       1   A           100.10100   100.10100   100.10100   100.10000      -1.100");
    // The last row is target B in set 4: 100 + 0.2 + 0.004 = 100.204, with a difference of -(4 +
    // 0.2) = -4.2.
    EXPECT_EQ(vz[10], "       2   B           100.20400   100.20400   100.20400                  -4.200");
    // These are the six lines after the page break: three blanks, the title, the dashes and the
    // first blank before the header.
    std::vector<std::string> top(page + 1, page + 7);
    EXPECT_EQ(top, (std::vector<std::string>{"     ", "     ", "     ", std::string(27, ' ') + "Vertical Directions",
                                             kDashes, "     "}));
    EXPECT_NE(std::find(page, lines.end(),
                        "       Gross Error Sigma   : 0.50          M.S.E. of one set  :  0.40 (mgon)"),
              lines.end());
    // 43 blanks put the index deviation line at column 44.
    EXPECT_NE(std::find(page, lines.end(), std::string(43, ' ') + "Index deviation    : 1.50 (mgon)"), lines.end());
}

// This test covers both ways text can outgrow its place: the title and a target name.
TEST_F(scribarc_Print, LongTitlesAndLongNamesKeepTheirColumns)
{
    DirSpec d;
    d.targets = {"A_VERY_LONG_TARGET_NAME", "B"};
    d.zenith = false;
    d.sets = 1;
    // The 74-character name makes the title 23 + 74 = 97 characters, which is over 80, so the
    // title gets no padding.
    const std::string name = std::string(70, 'N') + ".DIR";
    print(dirLines(d), name);
    const auto lines = printed();
    ASSERT_GT(lines.size(), 2u);
    EXPECT_EQ(lines[1], "Direction File : T:\\S1\\" + name);   // past 80 characters: column 1
    // A name reaching column 24 pushes the direct reading to the next line.
    const auto at = std::find(lines.begin(), lines.end(), "       1   A_VERY_LONG_TARGET_NAME");
    ASSERT_NE(at, lines.end());
    // The 23-character name runs from column 12 to column 34, so the direct reading goes to column
    // 24 of the next line (23 blanks), and the later columns keep their places.
    EXPECT_EQ(*(at + 1), std::string(23, ' ') + "101.10000   301.10000    10.00100    10.50000       1.100");
}

// Each failure shows exactly one box and prints nothing; ui.script answers each box with OK.
TEST_F(scribarc_Print, FilesWithoutCountedSetsOrMeansPrintNothing)
{
    DirSpec d;
    auto lines = dirLines(d);
    lines.erase(lines.end() - 2);   // the line count fits no rule
    ui.script = {"OK"};
    print(lines);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Format Problem");
    EXPECT_EQ(ui.shown[0].text,
              "The sets of direction file T:\\S1\\P1.DIR can not be counted.  File not printed.");

    ui.shown.clear();
    // With quit set, the box text ends with "File not printed.", the text RunScribarc passes to
    // red::DirSetsKnown.
    d.quit = true;
    ui.script = {"OK"};
    print(dirLines(d));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "Direction file T:\\S1\\P1.DIR ends before its means.  File not printed.");

    // A missing file: the reader's error box, nothing printed.
    ui.shown.clear();
    ui.script = {"OK"};
    scribarc::RunScribarc("T:\\S1\\NONE.DIR");
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Program Error");
}

// scribarcFile is called directly on a record already read, so the printer failure is the only
// error.
TEST_F(scribarc_Print, APrinterErrorLeavesThePrintout)
{
    DirSpec d;
    writeBytes(drive / "S1" / "P1.DIR", crlf(dirLines(d)));
    red::DirFileRec rec;
    // The default spec reads with a count of 3.
    ASSERT_EQ(red::ReadDirFile("T:\\S1\\", "P1.DIR", rec), 3);
    ui.printerAvailable = false;
    ui.script = {"OK"};   // the box offers OK only: printing is left
    EXPECT_EQ(scribarc::scribarcFile("T:\\S1\\", "P1.DIR", rec, 3), 0);
    ASSERT_EQ(ui.shown.size(), 1u);
    // The error box names the source that scribarcFile gives to PrintPage.
    EXPECT_NE(ui.shown[0].text.find("basscribarc-scribarcFile"), std::string::npos);
}

// RunScribarc returns true only when the page was printed.
TEST_F(scribarc_Print, TheRunSaysWhetherItPrinted)
{
    DirSpec d;
    EXPECT_TRUE(print(dirLines(d)));
    auto uncounted = dirLines(d);
    uncounted.erase(uncounted.end() - 2);
    DirSpec quits;
    quits.quit = true;
    struct Case {
        const char* what;
        std::function<bool()> run;
    } cases[] = {
        {"sets not counted", [&] { return print(uncounted); }},
        {"no means", [&] { return print(dirLines(quits)); }},
        {"no file", [] { return scribarc::RunScribarc("T:\\S1\\NONE.DIR"); }},
        {"printer error", [&] {
             // This case is listed last because the flag stays off for the rest of the test.
             ui.printerAvailable = false;
             return print(dirLines(d));
         }},
    };
    for (const Case& c : cases) {
        ui.shown.clear();
        // Each case gets one OK answer for its box.
        ui.script = {"OK"};
        EXPECT_FALSE(c.run()) << c.what;
        EXPECT_EQ(ui.shown.size(), 1u) << c.what;   // the box that says why
    }
}

} // namespace
