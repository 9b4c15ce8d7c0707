#include "vetch/net1.h"
#include "vetch/run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace vetch;

namespace {

// The sample run: five common points and P9.
const std::vector<std::string>& kInu = net1::kInu;
const std::vector<std::string>& kInx = net1::kInx;

struct Recorded {
    std::vector<std::string> report, status, scroll;
    RunOutcome outcome;
};

Recorded runOn(const RunInput& in)
{
    Recorded r;
    RunCallbacks cb;
    cb.report = [&](const std::string& l) { r.report.push_back(l); };
    cb.status = [&](const std::string& l) { r.status.push_back(l); };
    cb.scroll = [&](const std::string& l) { r.scroll.push_back(l); };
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
        blank, blank, " 9 PARAMETERS TRANSFORMATION", " algorithm published in AVN 4/1989", blank, blank,
        blank, " transformation based on  5 points",
        blank, blank, std::string(80, '*'),
        blank, blank, " COMMON points", blank,
        " name          U          V          W            X          Y          Z", blank,
        " P1        1000.000   2000.000    100.000     1101.000   1948.000    120.050",
        " P2        1500.000   2000.000    105.000     1601.500   1948.000    125.052",
        " P3        1500.000   2500.000    110.000     1601.500   2447.500    130.055",
        " P4        1000.000   2500.000     95.000     1101.000   2447.500    115.048",
        " P5        1250.000   2250.000    130.000     1351.250   2197.750    150.065",
        "\f", blank, blank, blank, " STATISTICS", blank, blank,
        " number of iterations            :   2",
        blank, blank, " residuals on:",
        " name          U          V          W           X          Y          Z", blank,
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
    };
    std::vector<std::string> tooMany;
    for (int i = 0; i < 1001; ++i)
        tooMany.push_back("Q" + std::to_string(i) + " 1 2 3");
    const std::vector<Case> cases = {
        {"short U line", {{"P1 1 2"}, kInx, std::nullopt},
         {"", " check the input file for the U coordinates system"},
         " check the input file for the U coordinates system"},
        {"short X line", {kInu, {"P1 1 2 3", ""}, std::nullopt},
         {"", " check the input file for the X coordinates system"},
         " check the input file for the X coordinates system"},
        {"too many points", {tooMany, kInx, std::nullopt},
         {"", " more than 1000 points in the input file for the U coordinates system"},
         " more than 1000 points in the input file for the U coordinates system"},
        {"no common point", {kInu, {"Z1 1 2 3"}, std::nullopt},
         {"", " transformation based on  0 points", " no common points"}, " no common points"},
        {"unknown code", {kInu, kInx, std::vector<std::string>{"CONSTRAINTS = EXPLICIT"}},
         {" transformation based on  5 points", " unknown constraint code: EXPL"},
         " unknown constraint code: EXPL"},
        {"no convergence", {kInu, kInx, std::vector<std::string>{"ITERATION = 0"}},
         {"", " no convergence after  0 iterations"}, ""},
    };
    for (const auto& c : cases) {
        const Recorded r = runOn(c.in);
        EXPECT_TRUE(r.outcome.stopped) << c.what;
        EXPECT_EQ(r.outcome.stopLine, c.stopLine) << c.what;
        ASSERT_GE(r.report.size(), c.lastLines.size()) << c.what;
        const std::vector<std::string> last(r.report.end() - static_cast<long>(c.lastLines.size()),
                                            r.report.end());
        EXPECT_EQ(last, c.lastLines) << c.what;
    }
    const Recorded nc = runOn({kInu, kInx, std::vector<std::string>{"ITERATION = 0"}});
    EXPECT_EQ(nc.scroll, (std::vector<std::string>{"Iteration : 1", "No convergence after  0 iterations"}));
}

TEST(Report, ConversionLinesAndNewPointsReadAgain)
{
    std::vector<std::string> u = kInu;
    u[4] = "P9 1060.0 1990,0 100.4";
    u.push_back("OK 1 2 3");
    std::vector<std::string> x = kInx;
    x.push_back("OK 101.001 -48.002 23.0015");
    const Recorded r = runOn({u, x, std::nullopt});
    ASSERT_FALSE(r.outcome.stopped);
    const auto& rep = r.report;
    EXPECT_EQ(rep[6], " not a real:1990,0");
    EXPECT_EQ(rep[8], " transformation based on  6 points");
    // The point named OK is a common point; P9's bad word is met again in the new points.
    bool ok = false;
    for (const auto& l : rep)
        ok = ok || l.rfind(" OK           1.000      2.000      3.000", 0) == 0;
    EXPECT_TRUE(ok);
    ASSERT_GE(rep.size(), 3u);
    EXPECT_EQ(rep[rep.size() - 2], " not a real:1990,0");
    EXPECT_EQ(rep.back(), " P9          1161.06000     -50.00000     120.45020");
}
