/*
 * Tests the control-file reader: `firstPass` reads the separator and iteration limit, then
 * `lecpar` reads constraints, sigmas and per-point class sections into `Settings` and a
 * `CommonPoints` set, and the report lines go through a `LineSink`. `parse` runs `firstPass`
 * before `lecpar`, so the separator set by the first pass is in place when the second pass reads
 * the file. Each parse starts from a fresh three-point common set, which gives the class sections
 * points P1 to P3 to act on. `controlFaults` is checked on its own for lines that run past column
 * 80.
 */
#include "vetch/control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vetch;

namespace {

// Keeps every line sent to the sink so a test can compare the whole report; the lambda captures
// `this`, so the `Lines` must outlive each sink made from it.
struct Lines {
    std::vector<std::string> lines;
    LineSink sink() { return [this](const std::string& l) { lines.push_back(l); }; }
};

// Reads the same three points as the U system with cofactor 1.0 and as the X system with 1e-10.
// Every name pairs, so the common set holds three points and nine cofactor entries per system.
CommonPoints threePoints()
{
    Lines r;
    PointList u, x;
    readPoints({"P1 0 0 0", "P2 1 0 0", "P3 0 1 0"}, ' ', 'U', 1.0, u, r.sink());
    readPoints({"P1 0 0 0", "P2 1 0 0", "P3 0 1 0"}, ' ', 'X', 1e-10, x, r.sink());
    return matchPoints(u, x);
}

struct Parsed {
    Settings s;
    CommonPoints c = threePoints();
    Lines report;
};

// Each call builds its own `Settings`, common set and report, so no case sees state left by
// another.
Parsed parse(const std::vector<std::string>& file)
{
    Parsed p;
    firstPass(file, p.s, p.report.sink());
    lecpar(file, p.c, p.s, p.report.sink());
    return p;
}

} // namespace

TEST(ControlFile, DefaultsWithoutAFile)
{
    const Settings s;
    EXPECT_EQ(s.sep, ' ');
    EXPECT_EQ(s.itermax, 10);
    EXPECT_EQ(s.d, 0);
    // Matches the 1e-10 that `threePoints` passes when reading the X list.
    EXPECT_DOUBLE_EQ(s.defaultXCofactor(), 1e-10);
    const CommonPoints c = threePoints();
    EXPECT_EQ(c.equ, std::vector<double>(9, 1.0));
    EXPECT_EQ(c.fixedX[0], (std::array<bool, 3>{false, false, false}));
}

TEST(ControlFile, PredefinedScaleConstraints)
{
    // DEF2 ties each of the three unknowns at indices 6, 7 and 8 to 1 with cofactor 1e-22, which
    // makes three constraints.
    auto def2 = parse({"CONSTRAINTS = DEF2"});
    EXPECT_EQ(def2.s.codc, "1SCA");
    EXPECT_EQ(def2.s.d, 3);
    for (int c = 0; c < 3; ++c) {
        EXPECT_DOUBLE_EQ(def2.s.pz[c], 1e-22);
        EXPECT_EQ(def2.s.ctrans[c][6 + c], 1.0);
        EXPECT_EQ(def2.s.z[c], 1.0);
    }
    EXPECT_EQ(def2.report.lines, std::vector<std::string>{" m1=m2=m3=1 imposed"});

    // The `!` comment line is skipped. DEF1 with 1.0E6 gives two difference rows (6 minus 7, then
    // 7 minus 8), each with cofactor 1e-4/1e6 = 1e-10.
    auto def1 = parse({"! scales", "CONSTRAINTS = DEF1 1.0E6"});
    EXPECT_EQ(def1.s.d, 2);
    EXPECT_DOUBLE_EQ(def1.s.pz[0], 1e-4 / 1e6);
    EXPECT_DOUBLE_EQ(def1.s.pz[1], 1e-4 / 1e6);
    EXPECT_EQ(def1.s.ctrans[0][6], 1.0);
    EXPECT_EQ(def1.s.ctrans[0][7], -1.0);
    EXPECT_EQ(def1.s.ctrans[1][7], 1.0);
    EXPECT_EQ(def1.s.ctrans[1][8], -1.0);
    EXPECT_EQ(def1.report.lines, std::vector<std::string>{" m1=m2=m3 imposed"});
}

TEST(ControlFile, ExplicitConstraint)
{
    // The line after the header holds the weight, the coefficient count and the target. With
    // 1.0E10 the cofactor is 1e-4/1e10 = 1e-14, and the one-based index 1 lands in ctrans[0][0].
    auto p = parse({"CONSTRAINTS = EXP 1", "1.0E10 1 100.0", "1 1.0"});
    EXPECT_EQ(p.s.codc, "EXP ");
    EXPECT_EQ(p.s.d, 1);
    EXPECT_EQ(p.s.ctrans[0][0], 1.0);
    EXPECT_EQ(p.s.z[0], 100.0);
    EXPECT_DOUBLE_EQ(p.s.pz[0], 1e-14);
    EXPECT_EQ(p.report.lines, std::vector<std::string>{"  1 constraints on the unknowns"});

    // Coefficients over two lines, then the sigma section.
    auto two = parse({"CONSTRAINTS = EXP 2", "1.0E10 2", "7 1.0", "8 -1.0", "1D4 1 0.5", "3 2.0 9",
                      "FIX = 0.0000001"});
    // 1D4 is read as 1e4, so pz[1] = 1e-4/1e4. FIX 1e-7 becomes (1e-7/0.01)² = 1e-10.
    EXPECT_EQ(two.s.d, 2);
    EXPECT_EQ(two.s.ctrans[0][6], 1.0);
    EXPECT_EQ(two.s.ctrans[0][7], -1.0);
    EXPECT_EQ(two.s.ctrans[1][2], 2.0);
    EXPECT_EQ(two.s.z[1], 0.5);
    EXPECT_DOUBLE_EQ(two.s.pz[1], 1e-4 / 1e4);
    EXPECT_DOUBLE_EQ(two.s.fix, 1e-10);
}

// Each faulty entry sets codc to "ERR " and writes its own report. The cases are: a code cut to
// four letters, a missing count, more than 10 constraints, a negative count, a missing coefficient
// line, index 10 past the nine unknowns, and fewer constraint lines than declared.
TEST(ControlFile, FaultyConstraintsEndTheRun)
{
    const std::vector<std::string> check = {"", "", " check the entry of the constraints"};
    struct Case {
        std::vector<std::string> file;
        std::vector<std::string> report;
    };
    const Case cases[] = {
        {{"CONSTRAINTS = EXPLICIT"}, {" unknown constraint code: EXPL"}},
        {{"CONSTRAINTS = EXP"}, check},
        {{"CONSTRAINTS = EXP 11"}, {" number of constraints limited to   10"}},
        {{"CONSTRAINTS = EXP -1"}, check},
        {{"CONSTRAINTS = EXP 1", "1.0E10"}, {"  1 constraints on the unknowns", "", "", check[2]}},
        {{"CONSTRAINTS = EXP 1", "1.0E10 1 100.0", "10 1.0"}, {"  1 constraints on the unknowns", "", "", check[2]}},
        {{"CONSTRAINTS = EXP 2", "1.0E10 1 100.0", "1 1.0"}, {"  2 constraints on the unknowns", "", "", check[2]}},
    };
    for (const auto& c : cases) {
        auto p = parse(c.file);
        EXPECT_EQ(p.s.codc, "ERR ") << c.file[0];
        EXPECT_EQ(p.report.lines, c.report) << c.file.back();
    }
}

// With UNK = 10 the cofactor is 10²/0.01² = 1e6. Fix and unk not named in the file keep 1e-8 and
// 1e12.
TEST(ControlFile, SigmasBecomeCofactors)
{
    auto p = parse({"CONSTRAINTS = NO", "FLT = 0.001"});
    EXPECT_DOUBLE_EQ(p.s.fix, 1e-8);
    EXPECT_DOUBLE_EQ(p.s.unk, 1e12);
    EXPECT_EQ(p.s.flt, 1.0);
    EXPECT_EQ(p.report.lines, std::vector<std::string>{" no constraint on the unknowns"});

    // Without CONSTRAINTS the first line is already a sigma line.
    auto q = parse({"UNK = 10", "FILE1_FLAG = 0"});
    EXPECT_EQ(q.report.lines, std::vector<std::string>{" no constraint on the unknowns"});
    EXPECT_DOUBLE_EQ(q.s.unk, 1e6);
    EXPECT_EQ(q.s.d, 0);
}

TEST(ControlFile, ClassSections)
{
    // A FILE2_FLAG = 1 section sets the X classes point by point. For P3 (entries 6 to 8), FIX
    // gives 1e-10 and sets fixedX, UNK gives 1e10, and other points stay unchanged.
    auto p = parse({"CONSTRAINTS = NO", "FILE2_FLAG = 1", "P3 FIX FIX UNK"});
    EXPECT_DOUBLE_EQ(p.c.eqx[6], 1e-10);
    EXPECT_DOUBLE_EQ(p.c.eqx[7], 1e-10);
    EXPECT_DOUBLE_EQ(p.c.eqx[8], 1e10);
    EXPECT_EQ(p.c.fixedX[2], (std::array<bool, 3>{true, true, false}));
    EXPECT_EQ(p.c.fixedX[0], (std::array<bool, 3>{false, false, false}));

    // Each flag opens a section for its own system. In the FILE1 section, P1 FLT UNK NONE leaves
    // 1.0 for FLT and NONE and puts 1e10 for UNK, while the unknown name PX changes nothing.
    auto both = parse({"CONSTRAINTS = NO", "FILE2_FLAG = 1", "P3 FIX FIX UNK", "FILE1_FLAG = 1",
                       "P3 FIX FIX FIX", "P1 FLT UNK NONE", "PX FIX FIX FIX"});
    EXPECT_EQ(both.c.fixedU[2], (std::array<bool, 3>{true, true, true}));
    EXPECT_EQ(both.c.fixedX[2], (std::array<bool, 3>{true, true, false}));
    EXPECT_EQ(both.c.equ[0], 1.0);
    EXPECT_DOUBLE_EQ(both.c.equ[1], 1e10);
    EXPECT_EQ(both.c.equ[2], 1.0);

    // Flag 0 fixes every coordinate of every point; flag 2 leaves all cofactors at 1.0.
    auto all = parse({"FILE1_FLAG = 0", "FILE2_FLAG = 0"});
    EXPECT_EQ(all.c.fixedX[1], (std::array<bool, 3>{true, true, true}));
    EXPECT_DOUBLE_EQ(all.c.eqx[4], 1e-10);
    auto flt = parse({"FILE2_FLAG = 2"});
    EXPECT_EQ(flt.c.eqx, std::vector<double>(9, 1.0));

    // Two leading blanks: the fifth character is no system and the pass ends.
    auto blanks = parse({"CONSTRAINTS = NO", "  FILE2_FLAG = 0", "FILE2_FLAG = 2"});
    EXPECT_DOUBLE_EQ(blanks.c.eqx[0], 1e-10);
    EXPECT_FALSE(blanks.c.fixedX[0][0]);
    // A section code out of range ends it as well.
    auto code = parse({"FILE2_FLAG = 3", "P1 UNK UNK UNK"});
    EXPECT_DOUBLE_EQ(code.c.eqx[0], 1e-10);
}

TEST(ControlFile, FirstPassSeparatorAndIterationLimit)
{
    struct Case {
        std::vector<std::string> file;
        char sep;
        int itermax;
    };
    // Cases in order: a separator holds only when ITERATION is written with it, a plain line is
    // read, a blank first line stops the pass, nothing is read after CONSTRAINTS, an 80-character
    // line whose only quote is its last character leaves the blank, and a comma is taken.
    const Case cases[] = {
        {{"SEPARATOR = ';'", "ITERATION = 20"}, ';', 10},
        {{"SEPARATOR = ';'", "! limit", "ITERATION;=;20"}, ';', 20},
        {{"ITERATION = 3"}, ' ', 3},
        {{"", "ITERATION = 3"}, ' ', 10},
        {{"CONSTRAINTS = NO", "SEPARATOR = ';'"}, ' ', 10},
        {{std::string(79, 'S').replace(0, 9, "SEPARATOR") + "'"}, ' ', 10},
        {{"SEPARATOR = ','"}, ',', 10},
    };
    for (const auto& c : cases) {
        Settings s;
        Lines r;
        firstPass(c.file, s, r.sink());
        EXPECT_EQ(s.sep, c.sep) << c.file[0];
        EXPECT_EQ(s.itermax, c.itermax) << c.file.back();
    }
    // The second pass skips both keywords before the first significant line.
    auto p = parse({"SEPARATOR = ';'", "ITERATION;=;20", "CONSTRAINTS = DEF2"});
    EXPECT_EQ(p.s.d, 3);
}

// The program looks at 80 characters of a control-file line. A line that
// goes on past them, wherever it is read, is named with its line and never
// read cut (a value 0.0012345 ending past column 80 would be read as
// 0.00); a line of 80 characters is read whole, blanks past column 80 are
// no loss, and a comment past it hides nothing that is read.
TEST(ControlFile, ALineThatGoesOnPastColumnEightyIsNamedWithItsLine)
{
    // `head`, blanks, and `value` ending at column `end`.
    auto endsAt = [](std::string head, const std::string& value, std::size_t end) {
        // Pads `head` with blanks so the value's last character stands at column `end`; `head`
        // must be shorter than end minus the value's length.
        head.resize(end - value.size(), ' ');
        return head + value;
    };
    const std::string at80 = endsAt("FIX =", "0.0012345", 80);
    ASSERT_EQ(at80.size(), 80u);
    // A line of exactly 80 characters, the same line with blanks past it, and a short line all
    // give fix = (0.0012345/0.01)², with no fault reported.
    for (const std::string& line : {at80, at80 + std::string(12, ' '), endsAt("FIX =", "0.0012345", 30)}) {
        // The opening comment runs to 92 characters and must not be named.
        const std::vector<std::string> file = {"! " + std::string(90, '-'), "CONSTRAINTS = NO", line, "FILE2_FLAG = 1"};
        EXPECT_TRUE(controlFaults(file).empty()) << line;
        auto p = parse(file);
        EXPECT_DOUBLE_EQ(p.s.fix, 0.0012345 * 0.0012345 / (0.01 * 0.01)) << line;
    }

    const std::string pad(60, ' ');
    struct Case {
        std::vector<std::string> file;
        std::vector<int> lines;   // the lines named, in order
    };
    // Overlong lines are named wherever they stand: a sigma, a line whose comment starts past
    // column 80, ITERATION, a DEF1 scale, constraint rows, and both class sections.
    const Case cases[] = {
        {{"CONSTRAINTS = NO", endsAt("FIX =", "0.0012345", 83), "FILE2_FLAG = 1"}, {2}},
        {{"SEPARATOR = ';'" + pad + "  ! spaces", endsAt("ITERATION;=;", "12", 81), "FLT;=;0.001"}, {1, 2}},
        {{endsAt("ITERATION =", "30", 81), "CONSTRAINTS = DEF1 1.0E10"}, {1}},
        {{endsAt("CONSTRAINTS = DEF1", "1.0E10", 82), "FLT = 0.001"}, {1}},
        {{"CONSTRAINTS = EXP 1", endsAt("1.0E10 2", "100.0", 84), "7 1.0 8 -1.0" + pad + "  ! 7 and 8"}, {2, 3}},
        {{"FILE1_FLAG = 1", endsAt("P1 FIX FIX", "FIX", 82), "FILE2_FLAG = 1", endsAt("P2 FLT", "UNK FLT", 85)},
         {2, 4}},
    };
    for (const Case& c : cases) {
        const std::vector<LineNote> notes = controlFaults(c.file);
        std::vector<int> lines;
        for (const LineNote& n : notes) {
            lines.push_back(n.line);
            EXPECT_EQ(n.text, "the line is longer than 80 characters");
            EXPECT_TRUE(n.refused);
        }
        EXPECT_EQ(lines, c.lines) << c.file[0];
    }
    // Told in the file's order beside the first pass's own faults.
    const std::vector<LineNote> both = controlFaults({"SEPARATOR = ' '" + pad + "  ! blank", "ITERATION = 3O"});
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].line, 1);
    EXPECT_EQ(both[1].line, 2);
    EXPECT_EQ(both[1].text, "not an integer:3O");
}
