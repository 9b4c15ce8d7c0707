#include "vetch/gausshelmert.h"
#include "vetch/net1.h"
#include "vetch/points.h"
#include "vetch/run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace vetch;

namespace {

// The sample run: five common points and P9.
const std::vector<std::string>& kInu = net1::kInu;
const std::vector<std::string>& kInx = net1::kInx;

// A line of a file the run named to the window: 'U', 'X' or 'P'.
struct Note {
    char file;
    int line;
    std::string text;
    bool operator==(const Note&) const = default;
};

struct Recorded {
    std::vector<std::string> report, status, scroll;
    std::vector<Note> notes;
    RunOutcome outcome;
};

// The run with every callback recorded; `fileName` names the files as the
// window knows them (the run's own words without it).
Recorded runOn(const RunInput& in, std::function<std::string(char)> fileName = {})
{
    Recorded r;
    RunCallbacks cb;
    cb.report = [&](const std::string& l) { r.report.push_back(l); };
    cb.status = [&](const std::string& l) { r.status.push_back(l); };
    cb.scroll = [&](const std::string& l) { r.scroll.push_back(l); };
    cb.fileNote = [&](char file, const LineNote& n) { r.notes.push_back({file, n.line, n.text}); };
    cb.fileName = std::move(fileName);
    r.outcome = runTransformation(in, cb);
    return r;
}

// A line whose last field of 16 characters is a standard deviation that
// round-off makes slightly different from 0: the text before it is exact.
const std::string kSigma = "<sigma>";

void expectReport(const std::vector<std::string>& got, const std::vector<std::string>& expected)
{
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        const std::string& e = expected[i];
        const auto mark = e.find(kSigma);
        if (mark == std::string::npos) {
            EXPECT_EQ(got[i], e) << "line " << i + 1;
            continue;
        }
        ASSERT_GT(got[i].size(), mark) << "line " << i + 1;
        EXPECT_EQ(got[i].substr(0, mark), e.substr(0, mark)) << "line " << i + 1;
        const std::string field = got[i].substr(mark);
        EXPECT_EQ(field.size(), std::stoul(e.substr(mark + kSigma.size()))) << "line " << i + 1;
        EXPECT_LT(std::fabs(std::atof(field.c_str())), 1e-8) << "line " << i + 1 << ": " << got[i];
    }
}

std::vector<std::string> sampleReport()
{
    const std::string blank;
    std::vector<std::string> r = {
        blank,
        blank,
        " 9 PARAMETERS TRANSFORMATION",
        " algorithm published in AVN 4/1989",
        blank,
        blank,
        blank,
        " transformation based on  5 points",
        blank,
        blank,
        std::string(80, '*'),
        blank,
        blank,
        " COMMON points",
        blank,
        " name          U          V          W            X          Y          Z",
        blank,
        " P1        1000.000   2000.000    100.000     1101.000   1948.000    120.050",
        " P2        1500.000   2000.000    105.000     1601.500   1948.000    125.052",
        " P3        1500.000   2500.000    110.000     1601.500   2447.500    130.055",
        // 115.04750 read is the double just below it (115.0474999...): its
        // three decimals are 115.047.
        " P4        1000.000   2500.000     95.000     1101.000   2447.500    115.047",
        " P5        1250.000   2250.000    130.000     1351.250   2197.750    150.065",
        "\f",
        blank,
        blank,
        blank,
        " STATISTICS",
        blank,
        blank,
        " number of iterations            :   2",
        blank,
        blank,
        " residuals on:",
        " name          U          V          W           X          Y          Z",
        blank,
    };
    for (const char* name : {"P1", "P2", "P3", "P4", "P5"})
        r.push_back(std::string(" ") + name +
                    "           0.00000    0.00000    0.00000     0.00000    0.00000    0.00000");
    const std::vector<std::string> tail = {
        blank, blank, " a posteriori standard deviation :" + kSigma + "13",
        "\f", blank, blank, " TRANSFORMED coordinates", blank,
        " name          XTR         YTR          ZTR        DX        DY        DZ", blank,
        " P1        1101.00000   1948.00000    120.05000   0.00000   0.00000   0.00000",
        " P2        1601.50000   1948.00000    125.05250   0.00000   0.00000   0.00000",
        " P3        1601.50000   2447.50000    130.05500   0.00000   0.00000   0.00000",
        " P4        1101.00000   2447.50000    115.04750   0.00000   0.00000   0.00000",
        " P5        1351.25000   2197.75000    150.06500   0.00000   0.00000   0.00000",
        "\f", blank, blank, blank, " TRANSFORMATION parameters", blank, blank,
        " shift in X direction   :      100.000000   +/-" + kSigma + "16",
        " shift in Y direction   :      -50.000000   +/-" + kSigma + "16",
        " shift in Z direction   :       20.000000   +/-" + kSigma + "16",
        blank,
        " rotation around X axis :   0.00000000000   +/-" + kSigma + "16",
        " rotation around Y axis :   0.00000000000   +/-" + kSigma + "16",
        " rotation around Z axis :   0.00000000000   +/-" + kSigma + "16",
        blank,
        " scale along X axis     :     1.001000000   +/-" + kSigma + "16",
        " scale along Y axis     :     0.999000000   +/-" + kSigma + "16",
        " scale along Z axis     :     1.000500000   +/-" + kSigma + "16",
        blank, blank, blank, " ROTATION matrix", blank, blank,
        "  1.0000000000000   0.0000000000000   0.0000000000000",
        "  0.0000000000000   1.0000000000000   0.0000000000000",
        "  0.0000000000000   0.0000000000000   1.0000000000000",
        "\f", blank, blank, blank, "  1 new transformed points", blank, blank, blank, blank,
        " name           XTR           YTR           ZTR", blank,
        " P9          1161.06000    1938.01000     120.45020",
    };
    r.insert(r.end(), tail.begin(), tail.end());
    return r;
}

} // namespace

TEST(Report, SampleRunWithoutControlFile)
{
    const Recorded r = runOn({kInu, kInx, std::nullopt});
    EXPECT_FALSE(r.outcome.stopped);
    expectReport(r.report, sampleReport());
    EXPECT_EQ(r.status, (std::vector<std::string>{"Reading Input file(s) ...", "Starting Computations ...",
                                                  "Iteration : 1", "Iteration : 2"}));
    EXPECT_EQ(r.scroll, (std::vector<std::string>{"Iteration : 1", "Iteration : 2"}));
}

TEST(Report, ControlFileMessagesFixedPointsAndOneScale)
{
    RunInput in{kInu, kInx,
                std::vector<std::string>{"ITERATION = 20", "CONSTRAINTS = DEF1", "FILE1_FLAG = 1",
                                         "P3 FIX FIX FIX", "FILE2_FLAG = 0"}};
    const Recorded r = runOn(in);
    EXPECT_FALSE(r.outcome.stopped);
    const auto& rep = r.report;
    auto at = [&](const std::string& line) {
        for (std::size_t i = 0; i < rep.size(); ++i)
            if (rep[i] == line)
                return static_cast<int>(i);
        return -1;
    };
    EXPECT_EQ(at(" m1=m2=m3 imposed"), at(" transformation based on  5 points") + 1);
    EXPECT_EQ(at(" point fixed: P3"), at(" m1=m2=m3 imposed") + 1);
    EXPECT_EQ(at(" scale along X axis     :     1.001000000   +/-        0.000000000"), -1);
    bool oneScale = false;
    for (const auto& l : rep)
        oneScale = oneScale || l.rfind(" scale factor           :", 0) == 0;
    EXPECT_TRUE(oneScale);
}

TEST(Report, RunsThatStop)
{
    struct Case {
        const char* what;
        RunInput in;
        std::vector<std::string> lastLines;
        std::string stopLine;
        char faultyFile;
        int faultyLine;
    };
    std::vector<std::string> tooMany;
    for (int i = 0; i < 1001; ++i)
        tooMany.push_back("Q" + std::to_string(i) + " 1 2 3");
    std::vector<std::string> commaU = kInu, letterX = kInx;
    commaU[4] = "P9 1060.0 1990,0 100.4";
    letterX[2] = "P2 1601.5 1948.0 125.O525";
    const std::vector<Case> cases = {
        {"short U line", {{"P1 1 2"}, kInx, std::nullopt},
         {"", " check the input file for the U coordinates system"},
         " check the input file for the U coordinates system", 'U', 1},
        {"short X line", {kInu, {"P1 1 2 3", ""}, std::nullopt},
         {"", " check the input file for the X coordinates system"},
         " check the input file for the X coordinates system", 'X', 2},
        {"no number in U", {commaU, kInx, std::nullopt},
         {" not a real:1990,0", " line 5 of the input file for the U coordinates system: not a real:1990,0", "",
          " check the input file for the U coordinates system"},
         " check the input file for the U coordinates system", 'U', 5},
        {"no number in X", {kInu, letterX, std::nullopt},
         {" not a real:125.O525", " line 3 of the input file for the X coordinates system: not a real:125.O525",
          "", " check the input file for the X coordinates system"},
         " check the input file for the X coordinates system", 'X', 3},
        {"too many points", {tooMany, kInx, std::nullopt},
         {"", " more than 1000 points in the input file for the U coordinates system"},
         " more than 1000 points in the input file for the U coordinates system", 0, 0},
        {"no common point", {kInu, {"Z1 1 2 3"}, std::nullopt},
         {"", " transformation based on  0 points", " no common points"}, " no common points", 0, 0},
        {"two common points", {kInu, {kInx[1], kInx[2]}, std::nullopt},
         {"", " transformation based on  2 points", " only 2 common points, 3 needed"},
         " only 2 common points, 3 needed", 0, 0},
        {"one common point", {kInu, {kInx[1]}, std::nullopt},
         {"", " transformation based on  1 points", " only 1 common point, 3 needed"},
         " only 1 common point, 3 needed", 0, 0},
        {"unknown code", {kInu, kInx, std::vector<std::string>{"CONSTRAINTS = EXPLICIT"}},
         {" transformation based on  5 points", " unknown constraint code: EXPL"},
         " unknown constraint code: EXPL", 0, 0},
        {"no convergence", {kInu, kInx, std::vector<std::string>{"ITERATION = 0"}},
         {"", " no convergence after  0 iterations"}, "", 0, 0},
    };
    for (const auto& c : cases) {
        const Recorded r = runOn(c.in);
        EXPECT_TRUE(r.outcome.stopped) << c.what;
        EXPECT_EQ(r.outcome.stopLine, c.stopLine) << c.what;
        if (c.faultyLine > 0) {
            ASSERT_EQ(r.outcome.faulty.size(), 1u) << c.what;
            EXPECT_EQ(r.outcome.faulty[0].file, c.faultyFile) << c.what;
            EXPECT_EQ(r.outcome.faulty[0].line, c.faultyLine) << c.what;
            EXPECT_EQ(r.outcome.faulty[0].why, c.stopLine) << c.what;
        } else {
            EXPECT_TRUE(r.outcome.faulty.empty()) << c.what;
        }
        ASSERT_GE(r.report.size(), c.lastLines.size()) << c.what;
        const std::vector<std::string> last(r.report.end() - static_cast<long>(c.lastLines.size()),
                                            r.report.end());
        EXPECT_EQ(last, c.lastLines) << c.what;
    }
    const Recorded nc = runOn({kInu, kInx, std::vector<std::string>{"ITERATION = 0"}});
    EXPECT_EQ(nc.scroll, (std::vector<std::string>{"Iteration : 1", "No convergence after  0 iterations"}));
}

// A coordinate or cofactor word that is no number stops the run before
// anything is computed: no transformation from a 0 that is not in the file.
TEST(Report, AWordThatIsNoNumberComputesNothing)
{
    struct Case {
        const char* what;
        int file;   // 0 the U list, 1 the X list
        std::size_t line;
        std::string text;
    };
    const Case cases[] = {
        {"U coordinate", 0, 0, "P1 1000.0 2OOO.0 100.0"},
        {"new point's coordinate", 0, 4, "P9 1060.0 1990.0 1OO.4"},
        {"X coordinate", 1, 1, "P1 1101,0 1948.0 120.05"},
        {"X cofactor", 1, 3, "P3 1601.5 2447.5 130.055 1E-10 1 1"},
        {"U cofactor", 0, 2, "P3 1500.0 2500.0 110.0 1 one 1"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> u = kInu, x = kInx;
        (c.file == 0 ? u : x)[c.line] = c.text;
        const Recorded r = runOn({u, x, std::nullopt});
        EXPECT_TRUE(r.outcome.stopped) << c.what;
        ASSERT_EQ(r.outcome.faulty.size(), 1u) << c.what;
        EXPECT_EQ(r.outcome.faulty[0].file, c.file == 0 ? 'U' : 'X') << c.what;
        EXPECT_EQ(r.outcome.faulty[0].line, static_cast<int>(c.line) + 1) << c.what;
        EXPECT_EQ(r.status, std::vector<std::string>{"Reading Input file(s) ..."}) << c.what;
        EXPECT_TRUE(r.scroll.empty()) << c.what;
        for (const std::string& l : r.report)
            EXPECT_EQ(l.find("transformation based on"), std::string::npos) << c.what;
    }
}

// The lines the window is told of: a word that is no number and a name read
// twice, each with its file and line; the report keeps its conversion lines
// and names the line of each, in the file's own name when the caller gives
// one.
TEST(Report, PointFileLinesWorthAWord)
{
    std::vector<std::string> u = kInu;
    u[1] = "P2 1500.0 2OOO.0 105.0";
    u.push_back("P4 1000.0 2500.0 95.0");
    std::vector<std::string> x = kInx;
    x[3] = "P3 1601.5 2447.5 130.055 1E-10 1 1";
    struct Note {
        char file;
        int line;
        std::string text;
        bool operator==(const Note&) const = default;
    };
    struct Case {
        const char* what;
        RunInput in;
        bool named;
        std::vector<Note> notes;
        std::vector<std::string> reportLines;
    };
    const Case cases[] = {
        {"U list",
         {u, kInx, std::nullopt},
         false,
         {{'U', 2, "not a real:2OOO.0"}, {'U', 7, "point P4 again, first on line 4"}},
         {" not a real:2OOO.0", " line 2 of the input file for the U coordinates system: not a real:2OOO.0",
          " line 7 of the input file for the U coordinates system: point P4 again, first on line 4"}},
        {"X list, named",
         {kInu, x, std::nullopt},
         true,
         {{'X', 4, "not a real:1E-10"}},
         {" not a real:1E-10", " line 4 of D:\\T\\NET1.INX: not a real:1E-10"}},
        {"a name twice alone",
         {{kInu[0], kInu[1], kInu[2], kInu[3], kInu[5], kInu[0]}, kInx, std::nullopt},
         true,
         {{'U', 6, "point P1 again, first on line 1"}},
         {" line 6 of D:\\T\\NET1.INU: point P1 again, first on line 1"}},
    };
    for (const auto& c : cases) {
        std::vector<Note> notes;
        Recorded r;
        RunCallbacks cb;
        cb.report = [&](const std::string& l) { r.report.push_back(l); };
        cb.status = [](const std::string&) {};
        cb.scroll = [](const std::string&) {};
        cb.fileNote = [&](char file, const LineNote& n) { notes.push_back({file, n.line, n.text}); };
        if (c.named)
            cb.fileName = [](char file) { return std::string(file == 'U' ? "D:\\T\\NET1.INU" : "D:\\T\\NET1.INX"); };
        runTransformation(c.in, cb);
        EXPECT_EQ(notes, c.notes) << c.what;
        for (const std::string& line : c.reportLines)
            EXPECT_NE(std::find(r.report.begin(), r.report.end(), line), r.report.end()) << c.what << ": " << line;
    }
}

// Words that are no number in both point files: both files are read to
// their end and every such word is named, the U file's first, before the
// run stops on each file's first faulty line.
TEST(Report, WordsThatAreNoNumberInBothFilesAreAllNamed)
{
    std::vector<std::string> u = kInu, x = kInx;
    u[1] = "P2 1500.0 2OOO.0 105.0";
    u[3] = "P4 1000.0 2500.0 95,0";
    x[2] = "P2 1601.5 1948.0 125.O525";
    x[4] = "P4 1101.0 2447.5 115.04750 1 1 l";
    const Recorded r = runOn({u, x, std::nullopt});
    EXPECT_TRUE(r.outcome.stopped);
    EXPECT_EQ(r.notes, (std::vector<Note>{{'U', 2, "not a real:2OOO.0"},
                                          {'U', 4, "not a real:95,0"},
                                          {'X', 3, "not a real:125.O525"},
                                          {'X', 5, "not a real:l"}}));
    const std::string checkU = " check the input file for the U coordinates system";
    const std::string checkX = " check the input file for the X coordinates system";
    const std::vector<std::string> tail = {
        " not a real:2OOO.0",
        " not a real:95,0",
        " line 2 of the input file for the U coordinates system: not a real:2OOO.0",
        " line 4 of the input file for the U coordinates system: not a real:95,0",
        "",
        checkU,
        " not a real:125.O525",
        " not a real:l",
        " line 3 of the input file for the X coordinates system: not a real:125.O525",
        " line 5 of the input file for the X coordinates system: not a real:l",
        "",
        checkX};
    ASSERT_GE(r.report.size(), tail.size());
    EXPECT_EQ(std::vector<std::string>(r.report.end() - static_cast<long>(tail.size()), r.report.end()), tail);
    ASSERT_EQ(r.outcome.faulty.size(), 2u);
    EXPECT_EQ(r.outcome.faulty[0].file, 'U');
    EXPECT_EQ(r.outcome.faulty[0].line, 2);
    EXPECT_EQ(r.outcome.faulty[0].why, checkU);
    EXPECT_EQ(r.outcome.faulty[1].file, 'X');
    EXPECT_EQ(r.outcome.faulty[1].line, 3);
    EXPECT_EQ(r.outcome.faulty[1].why, checkX);
    EXPECT_EQ(r.status, std::vector<std::string>{"Reading Input file(s) ..."});
    EXPECT_TRUE(r.scroll.empty());

    // A U file with a word that is no number and an X file with a short
    // line: the X file stops on its line, after the U file's words.
    x = kInx;
    x[2] = "P2 1601.5";
    const Recorded s = runOn({u, x, std::nullopt});
    ASSERT_EQ(s.outcome.faulty.size(), 2u);
    EXPECT_EQ(s.outcome.faulty[0].line, 2);
    EXPECT_EQ(s.outcome.faulty[1].file, 'X');
    EXPECT_EQ(s.outcome.faulty[1].line, 3);
    EXPECT_EQ(s.outcome.faulty[1].why, checkX);
    EXPECT_EQ(std::vector<std::string>(s.report.end() - 3, s.report.end()),
              (std::vector<std::string>{checkU, "", checkX}));
}

// A point named OK pairs as any other; a U point without a partner is
// transformed with the final parameters (the sample's exact transformation:
// shifts 100, -50, 20, scales 1.001, 0.999, 1.0005, no rotation).
TEST(Report, APointNamedOKPairsAndNewPointsAreTransformed)
{
    std::vector<std::string> u = kInu;
    u[4] = "P9 1060.0 1990.5 100.4";
    u.push_back("OK 1 2 3");
    std::vector<std::string> x = kInx;
    x.push_back("OK 101.001 -48.002 23.0015");
    const Recorded r = runOn({u, x, std::nullopt});
    ASSERT_FALSE(r.outcome.stopped);
    const auto& rep = r.report;
    EXPECT_EQ(rep[7], " transformation based on  6 points");
    bool ok = false;
    for (const auto& l : rep)
        ok = ok || l.rfind(" OK           1.000      2.000      3.000", 0) == 0;
    EXPECT_TRUE(ok);
    char expected[80];
    std::snprintf(expected, sizeof expected, " P9        %12.5f  %12.5f  %12.5f", 100.0 + 1.001 * 1060.0,
                  -50.0 + 0.999 * 1990.5, 20.0 + 1.0005 * 100.4);
    EXPECT_EQ(rep.back(), expected);
}

namespace {

// A network of eight points, the X list a transformation of the U list and
// the U coordinates disturbed by a few millimetres, written as point files.
struct Network {
    std::vector<std::string> u, x;
    CommonPoints common;   // the same numbers, read back by the standard library
};

// The point files' lines and the numbers in them, read by the standard library.
Network fromLines(const std::vector<std::string>& u, const std::vector<std::string>& x)
{
    Network n{u, x, {}};
    for (std::size_t p = 0; p < u.size(); ++p) {
        for (const std::string* l : {&u[p], &x[p]}) {
            char tag[16];
            double v[3];
            EXPECT_EQ(std::sscanf(l->c_str(), "%15s %lf %lf %lf", tag, &v[0], &v[1], &v[2]), 4);
            auto& to = l == &u[p] ? n.common.u : n.common.x;
            to.insert(to.end(), v, v + 3);
            if (l == &u[p])
                n.common.names.push_back(name8(tag));
        }
        n.common.equ.insert(n.common.equ.end(), 3, 1.0);
        n.common.eqx.insert(n.common.eqx.end(), 3, 1e-10);   // (1e-7 / 0.01)², the default
        n.common.fixedU.push_back({});
        n.common.fixedX.push_back({});
    }
    return n;
}

Network network(int count, const std::array<double, 9>& truth, unsigned seed)
{
    const double spread[8][3] = {{-400, -300, -200}, {450, -350, 150}, {500, 400, -250}, {-450, 380, 300},
                                 {20, -10, 480},     {-30, 40, -470},  {300, 200, 100},  {-200, -450, 50}};
    std::mt19937 gen(seed);
    std::normal_distribution<double> noise(0.0, 0.003);
    std::vector<std::string> ul, xl;
    for (int p = 0; p < count; ++p) {
        std::array<double, 3> u{};
        for (int k = 0; k < 3; ++k)
            u[k] = 1000.0 + spread[p][k];
        const auto x = reference::model(truth, u.data());
        for (double& v : u)
            v += noise(gen);
        char line[128];
        const std::string name = "P" + std::to_string(p + 1);
        std::snprintf(line, sizeof line, "%-8s %14.6f %14.6f %14.6f", name.c_str(), u[0], u[1], u[2]);
        ul.push_back(line);
        std::snprintf(line, sizeof line, "%-8s %14.6f %14.6f %14.6f", name.c_str(), x[0], x[1], x[2]);
        xl.push_back(line);
    }
    return fromLines(ul, xl);
}

// The standard deviation printed after "+/-" on the report's line that
// starts with `label`; NaN when there is no such line.
double printedSd(const std::vector<std::string>& report, const std::string& label)
{
    for (const auto& l : report)
        if (l.rfind(" " + label, 0) == 0) {
            const auto at = l.find("+/-");
            return at == std::string::npos ? std::nan("") : std::atof(l.c_str() + at + 3);
        }
    return std::nan("");
}

} // namespace

// Every standard deviation the report prints is the reference's, rounded to
// the printed digits: the parameters' from their cofactors at the solution,
// and one scale's from the full covariance of the three scales the
// constraints make one.
TEST(Report, StandardDeviationsHoldToThePrintedDigits)
{
    const double deg = 180.0 / (4.0 * std::atan(1.0));
    const std::array<double, 9> truth = {100, -50, 20, 0.01, -0.02, 0.03, 1.0004, 1.0004, 1.0004};
    std::array<double, 9> apart = truth;
    apart[6] = 1.001;
    apart[7] = 0.999;
    using reference::Condition;
    const Condition m12{{0, 0, 0, 0, 0, 0, 1, -1, 0}, 0, 0}, m23{{0, 0, 0, 0, 0, 0, 0, 1, -1}, 0, 0};
    struct Case {
        const char* what;
        int points;
        std::array<double, 9> truth;
        std::optional<std::vector<std::string>> control;
        bool sameScale;
        std::vector<Condition> conditions;   // cofactors as the control file gives them
        bool oneScale;
        std::vector<std::string> u = {}, x = {};   // the point files when not made from `truth`
    };
    auto weighted = [](Condition c, double cofactor) {
        c.cofactor = cofactor;
        return c;
    };
    std::vector<Condition> unit;
    for (int k = 0; k < 3; ++k) {
        Condition c;
        c.c[6 + k] = 1;
        c.z = 1;
        c.cofactor = 1e-4 / 1e18;
        unit.push_back(c);
    }
    const std::vector<Case> cases = {
        {"nine parameters", 8, apart, std::nullopt, false, {}, false},
        {"three points, no redundancy", 3, apart, std::nullopt, false, {}, false},
        {"scales held equal", 8, truth, std::vector<std::string>{"CONSTRAINTS = DEF1"}, true, {}, true},
        {"scales held equal, five points", 5, truth, std::vector<std::string>{"CONSTRAINTS = DEF1"}, true, {}, true},
        {"scales tied by a weight", 8, apart, std::vector<std::string>{"CONSTRAINTS = DEF1 1.0E+04"}, false,
         {weighted(m12, 1e-8), weighted(m23, 1e-8)}, true},
        {"scales held at one", 8, truth, std::vector<std::string>{"CONSTRAINTS = DEF2"}, false, unit, true},
        // The closure sum settles after two iterations, some way before the
        // parameters do.
        {"small network, small residuals", 4, truth, std::nullopt, false, {}, false,
         {"P1 1053.175965 1129.653358 56.209272", "P2 1187.846583 1161.961026 59.868174",
          "P3 1049.037045 1207.661655 73.416292", "P4 1118.748307 1119.517548 68.154694"},
         {"P1 1017.199653 1029.592084 178.983375", "P2 1150.197528 1063.898453 172.422704",
          "P3 1015.557175 1102.404164 212.858637", "P4 1083.210882 1018.762394 180.081683"}},
    };
    for (const Case& k : cases) {
        const Network n = k.u.empty() ? network(k.points, k.truth, 11) : fromLines(k.u, k.x);
        const Recorded r = runOn({n.u, n.x, k.control});
        ASSERT_FALSE(r.outcome.stopped) << k.what;
        const reference::Solution ref = reference::gaussHelmert(n.common, k.sameScale, k.conditions);
        // The printed figure is the reference's rounded to the printed decimals.
        auto expectPrinted = [&](const std::string& label, double expected, int decimals) {
            const double got = printedSd(r.report, label);
            EXPECT_LE(std::fabs(got - expected), 0.5 * std::pow(10.0, -decimals) * (1 + 1e-6))
                << k.what << ", " << label << ": printed " << got << ", reference " << expected;
        };
        const char* axis[3] = {"X", "Y", "Z"};
        for (int i = 0; i < 3; ++i) {
            expectPrinted(std::string("shift in ") + axis[i] + " direction", ref.sd(i), 6);
            expectPrinted(std::string("rotation around ") + axis[i] + " axis", ref.sd(3 + i) * deg, 11);
            if (!k.oneScale)
                expectPrinted(std::string("scale along ") + axis[i] + " axis", ref.sd(6 + i), 9);
        }
        if (k.oneScale)
            expectPrinted("scale factor", ref.sd({0, 0, 0, 0, 0, 0, 1.0 / 3, 1.0 / 3, 1.0 / 3}), 9);
    }
}

// A name longer than eight in either point file stops the run at its line,
// never cut: THEODOL09 and THEODOL0A would both become THEODOL0.
TEST(Report, ALongNameStopsTheRunNamingItsLine)
{
    struct Case {
        RunInput in;
        char file;
        int line;
        std::string name;
    } cases[] = {
        {{{"THEODOL09 1 2 3"}, kInx, std::nullopt}, 'U', 1, "THEODOL09"},
        {{kInu, {kInx[0], "THEODOL0A 1 2 3"}, std::nullopt}, 'X', 2, "THEODOL0A"},
    };
    for (const Case& c : cases) {
        const Recorded r = runOn(c.in);
        const std::string why =
            " line " + std::to_string(c.line) + ": the name " + c.name + " is longer than 8 characters";
        EXPECT_TRUE(r.outcome.stopped) << c.name;
        EXPECT_EQ(r.outcome.stopLine, why);
        ASSERT_EQ(r.outcome.faulty.size(), 1u) << c.name;
        EXPECT_EQ(r.outcome.faulty[0].file, c.file);
        EXPECT_EQ(r.outcome.faulty[0].line, c.line);
        EXPECT_EQ(r.outcome.faulty[0].why, why);
        ASSERT_GE(r.report.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(r.report.end() - 3, r.report.end()),
                  (std::vector<std::string>{
                      "", std::string(" check the input file for the ") + c.file + " coordinates system", why}));
    }
}

// U and X files whose lines go on past column 80 (full-precision words, a
// long name column, the cofactors at the end): the run names every such
// line with its file and stops before it computes; the same points written
// within 80 columns are transformed, each word read to its last digit.
TEST(Report, LinesLongerThanEightyStopTheRunNamingEachLine)
{
    // Name, three coordinates of 16-17 digits and, in U, three cofactors.
    const std::vector<std::vector<std::string>> u = {
        {"V29001", "15858.3487928362", "6871.8465928007290", "4674.52669963803", "0.6352", "2.1151", "0.4341"},
        {"V29002", "487.294821469712", "28937.219434661813", "6056.01808587455", "1.1790", "0.5695", "0.4647"},
        {"V29003", "26450.7033458406", "9095.3460505108178", "6647.77557971826", "0.2662", "1.3694", "0.3530"},
        {"V29004", "8804.53865271266", "15575.729171776786", "2924.16511250508", "0.9000", "1.0000", "1.1000"},
        {"V29005", "20966.8010364134", "24908.758629131611", "1656.98329347390", "1.0000", "1.0000", "1.0000"}};
    // X: U shifted by (620000, 5660000, 0), added by hand.
    const std::vector<std::vector<std::string>> x = {
        {"V29001", "635858.3487928362", "5666871.846592800729", "4674.52669963803"},
        {"V29002", "620487.294821469712", "5688937.219434661813", "6056.01808587455"},
        {"V29003", "646450.7033458406", "5669095.3460505108178", "6647.77557971826"},
        {"V29004", "628804.53865271266", "5675575.729171776786", "2924.16511250508"},
        {"V29005", "640966.8010364134", "5684908.758629131611", "1656.9832934739011"}};
    // `gap` blanks after the name and between the words.
    auto lines = [](const std::vector<std::vector<std::string>>& points, int gap) {
        std::vector<std::string> out;
        for (const auto& words : points) {
            std::string l = words[0];
            for (std::size_t k = 1; k < words.size(); ++k)
                l += std::string(static_cast<std::size_t>(gap), ' ') + words[k];
            out.push_back(l);
        }
        return out;
    };
    const RunInput shortLines = {lines(u, 1), lines(x, 1), std::nullopt};
    const RunInput longLines = {lines(u, 3), lines(x, 12), std::nullopt};
    for (const auto& l : shortLines.u)
        ASSERT_LE(l.size(), 80u) << l;
    for (const auto& l : shortLines.x)
        ASSERT_LE(l.size(), 80u) << l;
    for (const auto& l : longLines.u)
        ASSERT_GT(l.size(), 80u) << l;
    // The last X line's Z begins before column 80 and ends past it.
    ASSERT_LT(longLines.x[4].find("1656.98"), 80u);
    ASSERT_GT(longLines.x[4].size(), 80u);

    const Recorded whole = runOn(shortLines);
    EXPECT_FALSE(whole.outcome.stopped) << whole.report.back();
    EXPECT_NE(std::find(whole.report.begin(), whole.report.end(),
                        " V29005   20966.801  24908.759   1656.983   640966.801  5684908.759   1656.983"),
              whole.report.end());

    const Recorded cut = runOn(longLines);
    EXPECT_TRUE(cut.outcome.stopped);
    std::vector<FaultyLine> expected;
    std::vector<std::string> told;
    for (const char file : {'U', 'X'}) {
        const auto& text = file == 'U' ? longLines.u : longLines.x;
        told.push_back("");
        told.push_back(std::string(" check the input file for the ") + file + " coordinates system");
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i].size() <= 80)
                continue;
            const std::string why = " line " + std::to_string(i + 1) + ": the line is longer than 80 characters";
            told.push_back(why);
            expected.push_back({file, static_cast<int>(i) + 1, why});
        }
    }
    ASSERT_EQ(cut.outcome.faulty.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(cut.outcome.faulty[i].file, expected[i].file);
        EXPECT_EQ(cut.outcome.faulty[i].line, expected[i].line);
        EXPECT_EQ(cut.outcome.faulty[i].why, expected[i].why);
    }
    // The report ends with the lines told: nothing is computed.
    ASSERT_GE(cut.report.size(), told.size());
    EXPECT_EQ(std::vector<std::string>(cut.report.end() - static_cast<std::ptrdiff_t>(told.size()), cut.report.end()),
              told);
    EXPECT_EQ(std::find(cut.report.begin(), cut.report.end(), " COMMON points"), cut.report.end());
}

// A control file whose value goes on past column 80: the run names the line
// with its file, in the report and the window, and stops before it
// computes; the same value ending at column 80 is read whole, the run the
// same as with the value written short.
TEST(Report, AControlFileLineLongerThanEightyStopsTheRunNamingIt)
{
    auto flt = [](std::size_t end) {
        std::string l = "FLT =";
        l.resize(end - 6, ' ');
        return l + "0.0025";
    };
    auto named = [](char file) {
        return std::string(file == 'U' ? "D:\\T\\NET 1.INU" : file == 'X' ? "D:\\T\\NET 1.INX" : "D:\\T\\NET 1.PAR");
    };
    const Recorded shortLine =
        runOn({kInu, kInx, std::vector<std::string>{"CONSTRAINTS = DEF1", "FLT = 0.0025"}}, named);
    ASSERT_FALSE(shortLine.outcome.stopped);
    const Recorded at80 = runOn({kInu, kInx, std::vector<std::string>{"CONSTRAINTS = DEF1", flt(80)}}, named);
    EXPECT_FALSE(at80.outcome.stopped);
    EXPECT_EQ(at80.report, shortLine.report);

    const Recorded past = runOn({kInu, kInx, std::vector<std::string>{"CONSTRAINTS = DEF1", flt(83)}}, named);
    EXPECT_TRUE(past.outcome.stopped);
    EXPECT_EQ(past.notes, (std::vector<Note>{{'P', 2, "the line is longer than 80 characters"}}));
    EXPECT_EQ(past.report.end()[-3], " line 2 of D:\\T\\NET 1.PAR: the line is longer than 80 characters");
    EXPECT_EQ(past.report.back(), " check the control file");
    ASSERT_EQ(past.outcome.faulty.size(), 1u);
    EXPECT_EQ(past.outcome.faulty[0].file, 'P');
    EXPECT_EQ(past.outcome.faulty[0].line, 2);
    EXPECT_TRUE(past.scroll.empty());
    EXPECT_EQ(std::find(past.report.begin(), past.report.end(), " COMMON points"), past.report.end());
}

// Common points that all stand in one place fix the shifts but none of the
// rotations, nor the scales no constraint holds: the run stops and says
// which, instead of printing them as known from a singular system.
TEST(Report, CommonPointsInOnePlaceDetermineNoRotation)
{
    const std::vector<std::string> same = {"P1 1000.000 2000.000 100.000", "P2 1000.000 2000.000 100.000",
                                           "P3 1000.000 2000.000 100.000", "P4 1000.000 2000.000 100.000",
                                           "P5 1000.000 2000.000 100.000"};
    const std::vector<std::string> sameX = {"P1 1101.000 1948.000 120.050", "P2 1101.000 1948.000 120.050",
                                            "P3 1101.000 1948.000 120.050", "P4 1101.000 1948.000 120.050",
                                            "P5 1101.000 1948.000 120.050"};
    const std::vector<std::string> fourU = {same[0], same[1], same[2], same[3]};
    const std::vector<std::string> noisyX = {"P1 1101.003 1948.000 120.050", "P2 1100.998 1948.000 120.050",
                                             "P3 1101.001 1948.000 120.050", "P4 1100.997 1948.000 120.050"};
    const std::vector<std::string> def1 = {"CONSTRAINTS = DEF1"};
    const std::vector<std::string> def2 = {"CONSTRAINTS = DEF2"};
    const std::vector<std::string> level = {"CONSTRAINTS = EXP 3", "1.0E+18 1 0.0", "4 1.0", "1.0E+18 1 0.0", "5 1.0",
                                            "1.0E+18 1 0.0",       "6 1.0"};
    const std::vector<std::string> oneRotation = {"CONSTRAINTS = EXP 1", "1.0E+18 1 0.0", "6 1.0"};
    struct Case {
        const char* what;
        RunInput in;
        std::string which;
    } cases[] = {
        {"five points in one place", {same, sameX, std::nullopt}, "rotations and scales"},
        {"four U points in one place, X noisy", {fourU, noisyX, std::nullopt}, "rotations and scales"},
        {"five points in one place, one scale", {same, sameX, def1}, "rotations and scales"},
        {"four U points in one place, one scale", {fourU, noisyX, def1}, "rotations and scales"},
        {"scales held at 1", {same, sameX, def2}, "rotations"},
        {"rotations held", {fourU, noisyX, level}, "scales"},
        {"the rotation about Z held",
         {fourU, noisyX, oneRotation},
         "rotation around X axis, rotation around Y axis and scales"},
    };
    for (const Case& c : cases) {
        const Recorded r = runOn(c.in);
        const std::string why = " the common points do not determine the " + c.which;
        EXPECT_TRUE(r.outcome.stopped) << c.what;
        EXPECT_EQ(r.outcome.stopLine, why) << c.what;
        ASSERT_GE(r.report.size(), 3u) << c.what;
        EXPECT_EQ(std::vector<std::string>(r.report.end() - 3, r.report.end()),
                  (std::vector<std::string>{"", " all common points stand in one place", why}))
            << c.what;
        for (const std::string& l : r.report)
            EXPECT_EQ(l.find("matrix singular"), std::string::npos) << c.what;
        EXPECT_TRUE(r.scroll.empty()) << c.what;
    }
}

// U points spread out, X points all in one place: only a scale of zero
// carries the one onto the other. The run says so, with one scale or
// three, and prints no results.
TEST(Report, XPointsInOnePlaceAreNoTransformation)
{
    const std::vector<std::string> spread = {"P1 1000.000 2000.000 100.000", "P2 1500.000 2000.000 105.000",
                                             "P3 1500.000 2500.000 110.000", "P4 1000.000 2500.000 95.000"};
    const std::vector<std::string> sameX = {"P1 1101.000 1948.000 120.050", "P2 1101.000 1948.000 120.050",
                                            "P3 1101.000 1948.000 120.050", "P4 1101.000 1948.000 120.050"};
    const std::vector<std::string> def1 = {"CONSTRAINTS = DEF1"};
    for (const auto& par : {std::optional<std::vector<std::string>>{}, std::optional{def1}}) {
        const Recorded r = runOn({spread, sameX, par});
        const std::string why = " no scale carries the U points onto one place";
        EXPECT_TRUE(r.outcome.stopped) << par.has_value();
        EXPECT_EQ(r.outcome.stopLine, why) << par.has_value();
        ASSERT_GE(r.report.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(r.report.end() - 3, r.report.end()),
                  (std::vector<std::string>{"", " all common points of the X list stand in one place", why}));
        for (const std::string& l : r.report)
            EXPECT_EQ(l.find("negative"), std::string::npos) << l;
    }
}

// An X list that is the mirror image of the U list: the only fit ends at a
// negative scale, which maps one system onto the mirror image of the
// other. The run says so and prints no results.
TEST(Report, AMirrorImageIsNoTransformation)
{
    const std::vector<std::string> u = {"P1 1000.0 2000.0 100.0", "P2 1500.0 2000.0 105.0", "P3 1500.0 2500.0 110.0",
                                        "P4 1000.0 2500.0 95.0", "P5 1250.0 2250.0 130.0"};
    // X = (100 + U, -50 + V, 20 - W): W mirrored.
    const std::vector<std::string> x = {"P1 1100.0 1950.0 -80.0", "P2 1600.0 1950.0 -85.0", "P3 1600.0 2450.0 -90.0",
                                        "P4 1100.0 2450.0 -75.0", "P5 1350.0 2200.0 -110.0"};
    const Recorded r = runOn({u, x, std::nullopt});
    EXPECT_TRUE(r.outcome.stopped);
    ASSERT_GE(r.report.size(), 2u);
    EXPECT_EQ(
        std::vector<std::string>(r.report.end() - 2, r.report.end()),
        (std::vector<std::string>{" the scale along Z ends negative: the U points would be carried onto a mirror image",
                                  " no transformation found"}));
    for (const std::string& l : r.report)
        EXPECT_NE(l, " STATISTICS");
    ASSERT_FALSE(r.scroll.empty());
    EXPECT_EQ(r.scroll.back(), "No transformation: a negative scale");
}

// A control file and both point files with several faults each: every word
// that is no number and every name too long is named with its file and
// line, in the report and to the window, in one run that computes nothing.
TEST(Report, EveryFaultOfTheThreeFilesIsNamedInOneRun)
{
    const std::vector<std::string> par = {"ITERATION = 3O", "CONSTRAINTS = DEF1 1.0E1O", "FLT = 0,0025",
                                          "FILE1_FLAG = 1", "THEODOLITE1 FIX FIX FIX",   "P1 FIX FIX FIX",
                                          "FILE2_FLAG = 2", "LONGNAME99 FLT FLT FLT"};
    std::vector<std::string> u = kInu, x = kInx;
    u[1] = "THEODOLITE2 1500.0 2000.0 105.0";
    u[2] = "P3 1500.0 25OO.0 110.0";
    u[3] = "Station-4b 1000.0 2500.0 95.0";
    x[4] = "Point-five 1351.25 2197.75 150.065";
    const Recorded r = runOn({u, x, par}, [](char file) {
        return std::string(file == 'U' ? "D:\\T\\NET 1.INU" : file == 'X' ? "D:\\T\\NET 1.INX" : "D:\\T\\NET 1.PAR");
    });
    EXPECT_TRUE(r.outcome.stopped);
    EXPECT_EQ(r.notes, (std::vector<Note>{{'P', 1, "not an integer:3O"},
                                          {'P', 2, "not in exponential form:1.0E1O"},
                                          {'P', 3, "not a real:0,0025"},
                                          {'P', 5, "the name THEODOLITE1 is longer than 8 characters"},
                                          {'P', 8, "the name LONGNAME99 is longer than 8 characters"},
                                          {'U', 3, "not a real:25OO.0"}}));
    const std::vector<std::string> told = {
        " line 1 of D:\\T\\NET 1.PAR: not an integer:3O",
        " line 2 of D:\\T\\NET 1.PAR: not in exponential form:1.0E1O",
        " line 3 of D:\\T\\NET 1.PAR: not a real:0,0025",
        " line 5 of D:\\T\\NET 1.PAR: the name THEODOLITE1 is longer than 8 characters",
        " line 8 of D:\\T\\NET 1.PAR: the name LONGNAME99 is longer than 8 characters",
        " check the control file",
        " line 2: the name THEODOLITE2 is longer than 8 characters",
        " line 4: the name Station-4b is longer than 8 characters",
        " line 3 of D:\\T\\NET 1.INU: not a real:25OO.0",
        " line 5: the name Point-five is longer than 8 characters",
    };
    for (const std::string& line : told)
        EXPECT_NE(std::find(r.report.begin(), r.report.end(), line), r.report.end()) << line;
    struct Faulty {
        char file;
        int line;
        bool operator==(const Faulty&) const = default;
    };
    std::vector<Faulty> faulty;
    for (const FaultyLine& f : r.outcome.faulty)
        faulty.push_back({f.file, f.line});
    EXPECT_EQ(faulty, (std::vector<Faulty>{{'P', 1}, {'U', 2}, {'U', 4}, {'X', 5}}));
    // Nothing was computed: no iteration, no word of convergence.
    for (const std::string& l : r.scroll)
        EXPECT_EQ(l.find("onvergence"), std::string::npos) << l;
    EXPECT_TRUE(r.scroll.empty());
    for (const std::string& l : r.report)
        EXPECT_NE(l, " COMMON points");
}

// Points on one level leave the scale along Z free unless the scales are
// one; points on a line leave the rotation about it free, and without one
// scale the scales too. Such runs stop naming what is free; the same sets
// with enough constraints are computed.
TEST(Report, PointsOnALineOrOneLevelDetermineLess)
{
    const std::vector<std::string> levelU = {"P1 1000.0 2000.0 100.0", "P2 1500.0 2000.0 100.0",
                                             "P3 1500.0 2500.0 100.0", "P4 1000.0 2500.0 100.0",
                                             "P5 1250.0 2250.0 100.0"};
    const std::vector<std::string> levelX = {"P1 1101.000 1948.000 120.050", "P2 1601.500 1948.000 120.052",
                                             "P3 1601.500 2447.500 120.049", "P4 1101.000 2447.500 120.051",
                                             "P5 1351.250 2197.750 120.050"};
    const std::vector<std::string> lineU = {"P1 1000.0 2000.0 100.0", "P2 1010.0 2010.0 100.0",
                                            "P3 1020.0 2020.0 100.0", "P4 1030.0 2030.0 100.0"};
    const std::vector<std::string> lineX = {"P1 1101.001 1948.000 120.050", "P2 1111.000 1957.999 120.050",
                                            "P3 1121.002 1968.001 120.050", "P4 1130.999 1978.000 120.050"};
    const std::vector<std::string> def1 = {"CONSTRAINTS = DEF1"};
    const std::vector<std::string> def2 = {"CONSTRAINTS = DEF2"};
    // The same sets a quarter turn about Y: X = 500 - W, Y = V - 300, Z = U + 20.
    auto swapped = [](const std::vector<std::string>& u) {
        std::vector<std::string> x;
        for (const std::string& l : u) {
            char name[16];
            double a = 0, b = 0, c = 0;
            std::sscanf(l.c_str(), "%15s %lf %lf %lf", name, &a, &b, &c);
            char line[80];
            std::snprintf(line, sizeof line, "%s %.3f %.3f %.3f", name, 500 - c, b - 300, a + 20);
            x.push_back(line);
        }
        return x;
    };
    struct Case {
        const char* what;
        RunInput in;
        std::string which;   // empty: computed
    } cases[] = {
        {"one level, a quarter turn about Y", {levelU, swapped(levelU), std::nullopt}, "scale along Z axis"},
        {"one level, a quarter turn about Y, one scale", {levelU, swapped(levelU), def1}, ""},
        {"a line, a quarter turn about Y, one scale", {lineU, swapped(lineU), def1}, "rotations"},
        {"one level", {levelU, levelX, std::nullopt}, "scale along Z axis"},
        {"one level, one scale", {levelU, levelX, def1}, ""},
        {"one level, scales held at 1", {levelU, levelX, def2}, ""},
        {"a line", {lineU, lineX, std::nullopt}, "rotations and scales"},
        {"a line, one scale", {lineU, lineX, def1}, "rotation around X axis and rotation around Y axis"},
    };
    for (const Case& c : cases) {
        const Recorded r = runOn(c.in);
        const bool statistics = std::find(r.report.begin(), r.report.end(), " STATISTICS") != r.report.end();
        for (const std::string& l : r.report) {
            EXPECT_EQ(l.find("matrix singular"), std::string::npos) << c.what;
            EXPECT_NE(l, " all common points stand in one place") << c.what;
        }
        if (c.which.empty()) {
            EXPECT_FALSE(r.outcome.stopped) << c.what << ": " << r.report.back();
            EXPECT_TRUE(statistics) << c.what;
            continue;
        }
        const std::string why = " the common points do not determine the " + c.which;
        EXPECT_TRUE(r.outcome.stopped) << c.what;
        EXPECT_FALSE(statistics) << c.what;
        EXPECT_EQ(r.outcome.stopLine, why) << c.what;
        ASSERT_GE(r.report.size(), 2u) << c.what;
        EXPECT_EQ(std::vector<std::string>(r.report.end() - 2, r.report.end()), (std::vector<std::string>{"", why}))
            << c.what;
    }
}

// Two lists whose axes are swapped, X = 500 - W, Y = V - 300, Z = U + 20 in
// exact words: a quarter turn about Y, one scale. The points determine the
// map, so the run completes with the map's figures, written out by hand
// below; the rotations about X and Z turn about one axis there, so the
// report says they are not determined apart and gives their sum.
TEST(Report, AnAxisSwapCompletesWithTheSumOfTheLockedRotations)
{
    const std::vector<std::string> u = {
        "A001      1092.10500 2028.72788 149.69464", "A002      1096.68380 2024.11397 100.82140",
        "A003      1088.98183 2093.29980 110.24175", "A004      1065.81281 2013.06235 54.02171",
        "A005      1085.15706 2034.31247 98.37832",  "A006      1038.37820 2052.78351 124.28691",
        "A007      1066.41260 2068.14528 123.36899", "A008      1026.28281 2010.07287 77.03474"};
    const std::vector<std::string> x = {
        "A001      350.30536 1728.72788 1112.10500", "A002      399.17860 1724.11397 1116.68380",
        "A003      389.75825 1793.29980 1108.98183", "A004      445.97829 1713.06235 1085.81281",
        "A005      401.62168 1734.31247 1105.15706", "A006      375.71309 1752.78351 1058.37820",
        "A007      376.63101 1768.14528 1086.41260", "A008      422.96526 1710.07287 1046.28281"};
    const Recorded r = runOn({u, x, std::vector<std::string>{"ITERATION = 40", "CONSTRAINTS = NO"}});
    ASSERT_FALSE(r.outcome.stopped) << r.report.back();
    const std::string blank;
    std::vector<std::string> expected = {
        blank, blank, " 9 PARAMETERS TRANSFORMATION", " algorithm published in AVN 4/1989", blank, blank, blank,
        " transformation based on  8 points", " no constraint on the unknowns", blank, blank, std::string(80, '*'),
        blank, blank, " COMMON points", blank,
        " name          U          V          W            X          Y          Z", blank,
        " A001      1092.105   2028.728    149.695      350.305   1728.728   1112.105",
        " A002      1096.684   2024.114    100.821      399.179   1724.114   1116.684",
        " A003      1088.982   2093.300    110.242      389.758   1793.300   1108.982",
        " A004      1065.813   2013.062     54.022      445.978   1713.062   1085.813",
        " A005      1085.157   2034.312     98.378      401.622   1734.312   1105.157",
        " A006      1038.378   2052.784    124.287      375.713   1752.784   1058.378",
        " A007      1066.413   2068.145    123.369      376.631   1768.145   1086.413",
        " A008      1026.283   2010.073     77.035      422.965   1710.073   1046.283", "\f", blank, blank, blank,
        " STATISTICS", blank, blank,
        // The count of solutions is the iteration's own: compared below.
        " number of iterations            :", blank, blank,
        " residuals on:", " name          U          V          W           X          Y          Z", blank};
    for (int p = 1; p <= 8; ++p)
        expected.push_back(" A00" + std::to_string(p) +
                           "         0.00000    0.00000    0.00000     0.00000    0.00000    0.00000");
    const std::vector<std::string> tail = {
        blank,
        blank,
        " a posteriori standard deviation :" + kSigma + "13",
        "\f",
        blank,
        blank,
        " TRANSFORMED coordinates",
        blank,
        " name          XTR         YTR          ZTR        DX        DY        DZ",
        blank,
        " A001       350.30536   1728.72788   1112.10500   0.00000   0.00000   0.00000",
        " A002       399.17860   1724.11397   1116.68380   0.00000   0.00000   0.00000",
        " A003       389.75825   1793.29980   1108.98183   0.00000   0.00000   0.00000",
        " A004       445.97829   1713.06235   1085.81281   0.00000   0.00000   0.00000",
        " A005       401.62168   1734.31247   1105.15706   0.00000   0.00000   0.00000",
        " A006       375.71309   1752.78351   1058.37820   0.00000   0.00000   0.00000",
        " A007       376.63101   1768.14528   1086.41260   0.00000   0.00000   0.00000",
        " A008       422.96526   1710.07287   1046.28281   0.00000   0.00000   0.00000",
        "\f",
        blank,
        blank,
        blank,
        " TRANSFORMATION parameters",
        blank,
        blank,
        " shift in X direction   :      500.000000   +/-" + kSigma + "16",
        " shift in Y direction   :     -300.000000   +/-" + kSigma + "16",
        " shift in Z direction   :       20.000000   +/-" + kSigma + "16",
        blank,
        " rotation around X axis :   not separately determined at this turn",
        " rotation around Y axis :  90.00000000000   +/-" + kSigma + "16",
        " rotation around Z axis :   not separately determined at this turn",
        " rotations X + Z        :   0.00000000000   +/-" + kSigma + "16",
        blank,
        " scale along X axis     :     1.000000000   +/-" + kSigma + "16",
        " scale along Y axis     :     1.000000000   +/-" + kSigma + "16",
        " scale along Z axis     :     1.000000000   +/-" + kSigma + "16",
        blank,
        blank,
        blank,
        " ROTATION matrix",
        blank,
        blank,
        "  0.0000000000000   0.0000000000000  -1.0000000000000",
        "  0.0000000000000   1.0000000000000   0.0000000000000",
        "  1.0000000000000   0.0000000000000   0.0000000000000"};
    expected.insert(expected.end(), tail.begin(), tail.end());
    std::vector<std::string> got = r.report;
    const std::size_t count =
        std::find(expected.begin(), expected.end(), " number of iterations            :") - expected.begin();
    ASSERT_LT(count, got.size());
    const int solutions = std::atoi(got[count].c_str() + 35);
    EXPECT_GE(solutions, 1) << got[count];
    EXPECT_EQ(got[count], " number of iterations            :" + std::string(solutions < 10 ? "   " : "  ") +
                              std::to_string(solutions));
    got[count].resize(34);
    expectReport(got, expected);
    for (const std::string& l : r.report)
        EXPECT_EQ(l.find("matrix singular"), std::string::npos) << l;
}

// The same axis swap with a constraint on one rotation. One on the rotation
// around X or Z axis settles the split the quarter turn leaves, and the run
// completes with the map's angles (alpha + gamma = 0, beta = 90 degrees by
// the swap's construction). One on the rotation around Y axis (or on the
// sum the points already fix) leaves the split free, and the map cannot be taken in another axis order with it:
// the run stops and names the constraint as the reason, not the points,
// which determine the map without it.
TEST(Report, AConstraintOnTheRotationAroundYStopsAnAxisSwapNamingTheConstraint)
{
    const std::vector<std::string> u = {
        "A001      1092.10500 2028.72788 149.69464", "A002      1096.68380 2024.11397 100.82140",
        "A003      1088.98183 2093.29980 110.24175", "A004      1065.81281 2013.06235 54.02171",
        "A005      1085.15706 2034.31247 98.37832",  "A006      1038.37820 2052.78351 124.28691",
        "A007      1066.41260 2068.14528 123.36899", "A008      1026.28281 2010.07287 77.03474"};
    const std::vector<std::string> x = {
        "A001      350.30536 1728.72788 1112.10500", "A002      399.17860 1724.11397 1116.68380",
        "A003      389.75825 1793.29980 1108.98183", "A004      445.97829 1713.06235 1085.81281",
        "A005      401.62168 1734.31247 1105.15706", "A006      375.71309 1752.78351 1058.37820",
        "A007      376.63101 1768.14528 1086.41260", "A008      422.96526 1710.07287 1046.28281"};
    const std::string quarter = "1.5707963267948966";   // 90 degrees
    struct Case {
        const char* what;
        std::vector<std::string> par;
        std::string held;   // the angles named in the stop; empty: completes
    } cases[] = {
        {"alpha held at 0", {"ITERATION = 40", "CONSTRAINTS = EXP 1", "1.0E+18 1 0.0", "4 1.0"}, ""},
        {"gamma held at 0", {"ITERATION = 40", "CONSTRAINTS = EXP 1", "1.0E+18 1 0.0", "6 1.0"}, ""},
        {"beta and alpha held",
         {"ITERATION = 40", "CONSTRAINTS = EXP 2", "1.0E+18 1 " + quarter, "5 1.0", "1.0E+18 1 0.0", "4 1.0"},
         ""},
        // The points fix alpha + gamma: a constraint on their difference
        // settles the split, one on their sum does not.
        {"alpha - gamma held at 0", {"ITERATION = 40", "CONSTRAINTS = EXP 1", "1.0E+18 2 0.0", "4 1.0 6 -1.0"}, ""},
        {"alpha + gamma held at 0",
         {"ITERATION = 40", "CONSTRAINTS = EXP 1", "1.0E+18 2 0.0", "4 1.0 6 1.0"},
         " the constraint on the rotation around X axis and rotation around Z axis cannot be held at this turn"},
        {"beta held at 90 degrees",
         {"ITERATION = 40", "CONSTRAINTS = EXP 1", "1.0E+18 1 " + quarter, "5 1.0"},
         " the constraint on the rotation around Y axis cannot be held at this turn"},
        {"beta held, scales alike",
         {"ITERATION = 40", "CONSTRAINTS = EXP 3", "1.0E+18 1 " + quarter, "5 1.0", "1.0E+18 2 0.0", "7 1.0 8 -1.0",
          "1.0E+18 2 0.0", "8 1.0 9 -1.0"},
         " the constraint on the rotation around Y axis cannot be held at this turn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Recorded r = runOn({u, x, c.par});
        for (const std::string& l : r.report)
            EXPECT_EQ(l.find("do not determine"), std::string::npos) << l;
        if (!c.held.empty()) {
            EXPECT_TRUE(r.outcome.stopped);
            EXPECT_EQ(r.outcome.stopLine, c.held);
            ASSERT_GE(r.report.size(), 3u);
            EXPECT_EQ(
                std::vector<std::string>(r.report.end() - 3, r.report.end()),
                (std::vector<std::string>{
                    "", " the common points determine the transformation at a quarter turn about Y axis", c.held}));
            EXPECT_EQ(std::find(r.report.begin(), r.report.end(), " STATISTICS"), r.report.end());
            continue;
        }
        ASSERT_FALSE(r.outcome.stopped) << r.report.back();
        // The angles as printed, in degrees.
        double angle[3] = {NAN, NAN, NAN};
        for (const std::string& l : r.report)
            for (int i = 0; i < 3; ++i)
                if (l.rfind(std::string(" rotation around ") + "XYZ"[i] + " axis :", 0) == 0)
                    angle[i] = std::stod(l.substr(l.find(':') + 1, 16));
        EXPECT_NEAR(angle[0], 0.0, 1e-9);
        EXPECT_NEAR(angle[1], 90.0, 1e-9);
        EXPECT_NEAR(angle[2], 0.0, 1e-9);
    }
}
