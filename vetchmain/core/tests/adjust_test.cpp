/*
 * Checks the program's adjustment `adjust` against known generating parameters, against the
 * Gauss-Helmert reference written apart in gausshelmert.h, and against the long double bordered
 * solution. The helpers `points` and `transformAll` build common point sets whose X list is the
 * model image X = T + R·diag(m)·U of the U list, and `run` records every report line and iteration
 * number that `adjust` passes to its callbacks. Each test then compares the parameters, the
 * cofactor matrix `qdxdx`, the a posteriori sigma `sig0p` and the residuals with the expected
 * values, within tolerances scaled to the size of each quantity.
 */
#include "vetch/adjust.h"
#include "vetch/bordered.h"
#include "vetch/gausshelmert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace vetch;

namespace {

using reference::M3;
using reference::model;
using reference::rotation;

// The generating parameters in the order the reference uses: shifts Tx, Ty, Tz, the angles α, β, γ
// in radians (the rotation takes their sine and cosine), and the scales of the three axes.
const std::array<double, 9> kTrue = {100, -50, 20, 0.01, -0.02, 0.03, 1.001, 0.999, 1.0005};

// Spread in all three axes, so that five-decimal files still fix every parameter.
const std::vector<double> kU = {-400, -300, -200, 450, -350, 150, 500,  400, -250,
                                -450, 380,  300,  20,  -10,  480, -30, 40,  -470};

// Every U coordinate gets cofactor qu and every X coordinate qx. The default qx of 1e-10 all but
// fixes X, so nearly the whole adjustment goes into the U residuals. Each point gets a name P1,
// P2, … and one empty fixedU and fixedX entry.
CommonPoints points(const std::vector<double>& u, const std::vector<double>& x, double qu = 1.0,
                    double qx = 1e-10)
{
    CommonPoints c;
    const int n = static_cast<int>(u.size() / 3);
    for (int p = 0; p < n; ++p) {
        c.names.push_back(name8("P" + std::to_string(p + 1)));
        c.fixedU.push_back({});
        c.fixedX.push_back({});
    }
    c.u = u;
    c.x = x;
    c.equ.assign(u.size(), qu);
    c.eqx.assign(u.size(), qx);
    return c;
}

// Sends each U triple through the reference `model`, so that X follows the same R3·R2·R1
// convention the reference adjusts with.
std::vector<double> transformAll(const std::vector<double>& u, const std::array<double, 9>& p)
{
    std::vector<double> x;
    for (std::size_t i = 0; i < u.size(); i += 3) {
        const auto v = model(p, &u[i]);
        x.insert(x.end(), v.begin(), v.end());
    }
    return x;
}

struct Outcome {
    AdjustResult a;
    std::vector<std::string> report;
    std::vector<int> iterations;
};

// Report lines and iteration numbers are appended in the order `adjust` emits them, so tests can
// compare whole sequences.
Outcome run(const CommonPoints& c, const Settings& s)
{
    Outcome r;
    r.a = adjust(c, s, [&](const std::string& l) { r.report.push_back(l); },
                 [&](int i) { r.iterations.push_back(i); });
    return r;
}

using Reference = reference::Solution;
using reference::gaussHelmert;

} // namespace

// With exact data there is no report line, at least two iterations are needed, and there is
// exactly one iteration callback per iteration. `rot` must reproduce the reference's
// R3(γ)·R2(β)·R1(α) to 1e-12, which ties the program's rotation convention to the reference's.
TEST(Adjustment, ExactDataGivesTheGeneratingParameters)
{
    const CommonPoints c = points(kU, transformAll(kU, kTrue));
    const Outcome r = run(c, Settings());
    ASSERT_TRUE(r.a.converged);
    EXPECT_TRUE(r.report.empty());
    EXPECT_GE(r.a.iter, 2);
    EXPECT_EQ(r.iterations.size(), static_cast<std::size_t>(r.a.iter));
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(r.a.y[i], kTrue[i], 1e-9) << i;
    for (std::size_t i = 0; i < c.u.size(); ++i) {
        EXPECT_LT(std::fabs(r.a.resU[i]), 1e-9);
        EXPECT_LT(std::fabs(r.a.resX[i]), 1e-9);
    }
    const M3 expected = rotation(kTrue[3], kTrue[4], kTrue[5]);
    const Mat3 got = rot(r.a.y);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(got[i][j], expected[i][j], 1e-12);
}

TEST(Adjustment, ExactDataThroughFiveDecimalFiles)
{
    std::vector<std::string> uLines, xLines;
    const auto x = transformAll(kU, kTrue);
    for (std::size_t i = 0; i < kU.size(); i += 3) {
        char buf[128];
        // Five decimals, as the exporter writes them: the coordinates lose up to 5e-6, so the
        // shifts are only checked to 1e-5 and the rotations and scales to 1e-8.
        std::snprintf(buf, sizeof buf, "P%-7zu %11.5f    %11.5f    %11.5f", i / 3 + 1, kU[i], kU[i + 1], kU[i + 2]);
        uLines.push_back(buf);
        std::snprintf(buf, sizeof buf, "P%-7zu %11.5f    %11.5f    %11.5f", i / 3 + 1, x[i], x[i + 1], x[i + 2]);
        xLines.push_back(buf);
    }
    PointList pu, px;
    // Any message from `readPoints` fails the test, so both lists must read without a single
    // complaint.
    const LineSink none = [](const std::string& l) { ADD_FAILURE() << l; };
    ASSERT_EQ(readPoints(uLines, ' ', 'U', 1.0, pu, none), ReadResult::Ok);
    ASSERT_EQ(readPoints(xLines, ' ', 'X', 1e-10, px, none), ReadResult::Ok);
    const Outcome r = run(matchPoints(pu, px), Settings());
    ASSERT_TRUE(r.a.converged);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(r.a.y[i], kTrue[i], i < 3 ? 1e-5 : 1e-8) << i;
}

TEST(Adjustment, NoisyDataAgreesWithTheGaussHelmertSolution)
{
    // A fixed seed keeps the noise, and with it the reference values, the same on every run.
    std::mt19937 gen(2026);
    std::normal_distribution<double> noise(0.0, 0.001);
    std::vector<double> u = kU;
    // Two more points make eight in all, so the redundancy is 3·8 − 9 = 15.
    for (double v : {300.0, 200.0, 100.0, -200.0, -450.0, 50.0})
        u.push_back(v);
    const auto x = transformAll(u, kTrue);
    // The noise is added to U only after X is computed, so X stays the exact image of the
    // undisturbed points.
    for (double& v : u)
        v += noise(gen);
    CommonPoints c = points(u, x, 1.0, 0.5);
    // The second point gets unequal U cofactors (0.25, 0.25, 4), so the test exercises
    // per-coordinate weighting rather than a uniform weight.
    c.equ[3] = c.equ[4] = 0.25;
    c.equ[5] = 4.0;
    const Outcome r = run(c, Settings());
    ASSERT_TRUE(r.a.converged);
    const Reference ref = gaussHelmert(c);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(r.a.y[i], ref.p[i], 1e-8 * std::max(1.0, std::fabs(ref.p[i]))) << i;
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j)
            EXPECT_NEAR(r.a.qdxdx[i + 9 * j], ref.q[i * 9 + j],
                        1e-6 * std::sqrt(std::fabs(ref.q[i * 10] * ref.q[j * 10])))
                << i << " " << j;
    EXPECT_TRUE(r.a.redundancy);
    EXPECT_NEAR(r.a.sig0p, ref.sig0, 1e-6 * ref.sig0);
    for (std::size_t i = 0; i < u.size(); ++i) {
        EXPECT_NEAR(r.a.resU[i], ref.vU[i], 1e-8) << i;
        EXPECT_NEAR(r.a.resX[i], ref.vX[i], 1e-8) << i;
    }
}

TEST(Adjustment, PredefinedScaleConstraints)
{
    // The data come from scales 1.001, 0.999 and 1.0005, so only the constraints, at cofactor
    // 1e-22, can pull all three scales to 1 within 1e-10.
    std::vector<double> x = transformAll(kU, kTrue);
    Settings def2;
    def2.d = 3;
    for (int k = 0; k < 3; ++k) {
        def2.ctrans[k][6 + k] = 1;
        def2.z[k] = 1;
        def2.pz[k] = 1e-22;
    }
    const Outcome r2 = run(points(kU, x), def2);
    ASSERT_TRUE(r2.a.converged);
    for (int k = 6; k < 9; ++k)
        EXPECT_NEAR(r2.a.y[k], 1.0, 1e-10);

    // The two rows m1 − m2 and m2 − m3 force the three scales equal. Their common value is then
    // fitted to the data, so it only lies near the true scales, within 2e-3 of 1.
    Settings def1;
    def1.d = 2;
    def1.ctrans[0][6] = 1;
    def1.ctrans[0][7] = -1;
    def1.ctrans[1][7] = 1;
    def1.ctrans[1][8] = -1;
    def1.pz[0] = def1.pz[1] = 1e-22;
    const Outcome r1 = run(points(kU, x), def1);
    ASSERT_TRUE(r1.a.converged);
    EXPECT_NEAR(r1.a.y[6], r1.a.y[7], 1e-10);
    EXPECT_NEAR(r1.a.y[7], r1.a.y[8], 1e-10);
    EXPECT_NEAR(r1.a.y[6], 1.0, 2e-3);
}

// Scales held equal by DEF1 at its default weight: the parameters and their
// cofactors are those of the seven-parameter Gauss-Helmert adjustment,
// which has one scale and no constraint at all.
TEST(Adjustment, EqualScalesGiveTheCofactorsOfOneScale)
{
    std::mt19937 gen(54);
    std::normal_distribution<double> noise(0.0, 0.002);
    std::vector<double> u = kU;
    for (double v : {300.0, 200.0, 100.0, -200.0, -450.0, 50.0})
        u.push_back(v);
    std::array<double, 9> truth = kTrue;
    truth[6] = truth[7] = truth[8] = 1.0004;
    const auto x = transformAll(u, truth);
    for (double& v : u)
        v += noise(gen);
    // Cofactors as the control file gives them: (sigma / 0.01)² for points
    // of a few millimetres, the constraints at 0.01² / 10¹⁸.
    CommonPoints c = points(u, x, 0.04, 0.01);
    Settings def1;
    def1.codc = "1SCA";
    def1.d = 2;
    def1.ctrans[0][6] = 1;
    def1.ctrans[0][7] = -1;
    def1.ctrans[1][7] = 1;
    def1.ctrans[1][8] = -1;
    // 1e-4 / 1e18 = 1e-22: the unit sigma squared over a weight of 10¹⁸.
    def1.pz[0] = def1.pz[1] = 1e-4 / 1e18;
    const Outcome r = run(c, def1);
    ASSERT_TRUE(r.a.converged);
    // The reference has no constraints at all and adjusts one scale through E, so any difference
    // in the cofactors would show that the heavy constraints are treated differently from a true
    // seven-parameter model.
    const Reference ref = gaussHelmert(c, true);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(r.a.y[i], ref.p[i], 1e-8 * std::max(1.0, std::fabs(ref.p[i]))) << i;
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j)
            EXPECT_NEAR(r.a.qdxdx[i + 9 * j], ref.q[i * 9 + j],
                        1e-6 * std::sqrt(std::fabs(ref.q[i * 10] * ref.q[j * 10])))
                << i << " " << j;
}

TEST(Adjustment, ExplicitConstraintIsMetEvenWhenTheDataDisagree)
{
    const std::vector<double> x = transformAll(kU, kTrue);
    // 100 is what the data say and 99.9 disagrees with them; in both runs the constraint at
    // cofactor 1e-14 must win, holding Tx to within 1e-6.
    for (double tx : {100.0, 99.9}) {
        Settings s;
        s.d = 1;
        s.ctrans[0][0] = 1;
        s.z[0] = tx;
        s.pz[0] = 1e-14;
        const Outcome r = run(points(kU, x), s);
        ASSERT_TRUE(r.a.converged) << tx;
        EXPECT_NEAR(r.a.y[0], tx, 1e-6) << tx;
    }
}

TEST(Adjustment, ThreePointsHaveNoRedundancy)
{
    // Three points give 9 observations for 9 unknowns, so there is no redundancy; `sig0p` is then
    // exactly 1.0, the same value the reference sets in that case.
    const std::vector<double> u(kU.begin(), kU.begin() + 9);
    const Outcome r = run(points(u, transformAll(u, kTrue)), Settings());
    ASSERT_TRUE(r.a.converged);
    EXPECT_FALSE(r.a.redundancy);
    EXPECT_EQ(r.a.sig0p, 1.0);
}

TEST(Adjustment, IterationLimitZeroFailsAfterTheFirstSolution)
{
    Settings s;
    // With an iteration limit of 0, the first solution is still computed and reported as iteration
    // 1, and the run fails with a blank line followed by the message.
    s.itermax = 0;
    const Outcome r = run(points(kU, transformAll(kU, kTrue)), s);
    EXPECT_FALSE(r.a.converged);
    EXPECT_EQ(r.iterations, std::vector<int>{1});
    EXPECT_EQ(r.report, (std::vector<std::string>{"", " no convergence after  0 iterations"}));
}

// The standard deviations come from the cofactors at the solution itself:
// they agree with the reference, iterated to the end, far below the last
// digit the report prints (shifts 6, rotations 11 in degrees, scales 9).
TEST(Adjustment, StandardDeviationsAreThoseAtTheSolution)
{
    struct Case {
        const char* what;
        int points;              // taken from kU and the extra points, in order
        std::array<double, 9> truth;
        double noise, qu, qx;
        std::array<double, 3> origin{};   // added to every U point
        double size = 1.0;                 // the points' spread about it, against kU's
    };
    // The angles 0.3, −0.2 and 1.1 rad turn the set far from no rotation.
    std::array<double, 9> turned = kTrue;
    turned[3] = 0.3;
    turned[4] = -0.2;
    turned[5] = 1.1;
    std::array<double, 9> feet = turned;
    // γ = 2.6 rad, about 149°, together with scales of 0.3048 gives the half-turned feet sets.
    feet[5] = 2.6;
    feet[6] = feet[7] = feet[8] = 0.3048;
    std::array<double, 9> tilted = kTrue;
    tilted[3] = 0.2;
    tilted[4] = -0.25;
    tilted[5] = 0.3;
    const std::array<double, 9> skew = {-28.7, -93.5, 15.8, -0.217, -0.128, -0.025, 0.9919, 1.0045, 0.9987};
    std::array<double, 9> feet2 = kTrue;
    feet2[6] = feet2[7] = feet2[8] = 0.3048;
    const std::vector<Case> cases = {
        {"redundant, mixed cofactors", 8, kTrue, 0.001, 1.0, 0.5},
        {"redundant, X held by its default cofactor", 8, turned, 0.003, 1.0, 1e-10},
        {"three points, no redundancy", 3, turned, 0.002, 1.0, 1e-10},
        {"four points", 4, kTrue, 0.005, 1.0, 1e-10},
        {"far, large noise", 8, turned, 0.05, 1.0, 0.5, {2000, 3000, 100}},
        {"feet, half turned", 8, feet, 0.003, 1.0, 1e-10, {1000, 2000, 100}},
        {"feet, half turned, three points", 3, feet, 0.003, 1.0, 1e-10, {1000, 2000, 100}},
        {"feet, three points", 3, feet2, 0.003, 1.0, 1e-10, {1000, 2000, 100}},
        {"feet, five points", 5, feet2, 0.01, 1.0, 1e-10, {1000, 2000, 100}},
        {"small network, turned", 8, tilted, 0.0003, 1.0, 1e-10, {1000, 2000, 100}, 0.4},
        {"small network, turned, three points", 3, tilted, 0.0003, 1.0, 1e-10, {1000, 2000, 100}, 0.4},
        {"small network, turned, five points", 5, tilted, 0.001, 1.0, 1e-10, {1500, 2500, 100}, 0.2},
        {"four points, small residuals", 4, skew, 0.0003, 1.0, 1e-10, {1105, 1168, 54}, 0.2},
        {"six points, small residuals", 6, skew, 0.0003, 1.0, 1e-10, {1105, 1168, 54}, 0.2},
    };
    std::vector<double> all = kU;
    for (double v : {300.0, 200.0, 100.0, -200.0, -450.0, 50.0})
        all.push_back(v);
    // The seed is reset for every case, so each case's noise does not depend on the cases before
    // it.
    for (const Case& k : cases) {
        std::mt19937 gen(7);
        std::normal_distribution<double> noise(0.0, k.noise);
        std::vector<double> u(all.begin(), all.begin() + 3 * k.points);
        for (std::size_t i = 0; i < u.size(); ++i)
            u[i] = k.origin[i % 3] + k.size * u[i];
        const auto x = transformAll(u, k.truth);
        for (double& v : u)
            v += noise(gen);
        const CommonPoints c = points(u, x, k.qu, k.qx);
        const Outcome r = run(c, Settings());
        ASSERT_TRUE(r.a.converged) << k.what;
        // From the truth: the reference from no rotation ends the half
        // turned sets at negative scales, a mirror image.
        const Reference ref = gaussHelmert(c, false, {}, k.truth);
        EXPECT_NEAR(r.a.sig0p, ref.sig0, 1e-9 * ref.sig0) << k.what;
        for (int i = 0; i < 9; ++i) {
            // The deviation is computed the way the report does it, √qᵢᵢ·σ₀, and compared with the
            // reference's `sd`, which is the same square root times its own sig0.
            const double sd = std::sqrt(r.a.qdxdx[i + 9 * i]) * r.a.sig0p;
            EXPECT_NEAR(sd, ref.sd(i), 1e-9 * ref.sd(i)) << k.what << ", parameter " << i;
            EXPECT_NEAR(r.a.y[i], ref.p[i], 1e-12 * std::max(1.0, std::fabs(ref.p[i]))) << k.what << ", " << i;
        }
    }
}

// Points some kilometres from the origin: once the solution is reached the
// final corrections stay at rounding level instead of vanishing, and the run
// is converged all the same, at the reference's solution.
TEST(Adjustment, RoundingLevelCorrectionsStillConverge)
{
    // The offset lies along the first axis only: 512000 moves the points to about half a thousand
    // kilometres out, where the last corrections cannot vanish in double precision. The looser
    // 1e-6 relative tolerance allows for this.
    for (double origin : {2000.0, 512000.0}) {
        std::mt19937 gen(3);
        std::normal_distribution<double> noise(0.0, 0.003);
        std::vector<double> u, x;
        for (int p = 0; p < 8; ++p) {
            // The sines and cosines of different multiples of p keep the eight points spread in
            // all three axes, so that every parameter stays determined.
            const double at[3] = {origin + 400.0 * std::sin(p * 1.3), 400.0 * std::cos(p * 2.1),
                                  300.0 * std::sin(p * 0.7 + 1)};
            const auto to = model(kTrue, at);
            for (int k = 0; k < 3; ++k) {
                u.push_back(at[k] + noise(gen));
                x.push_back(to[k]);
            }
        }
        const CommonPoints c = points(u, x);
        const Outcome r = run(c, Settings());
        ASSERT_TRUE(r.a.converged) << origin;
        EXPECT_TRUE(r.report.empty()) << origin;
        const Reference ref = gaussHelmert(c);
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(r.a.y[i], ref.p[i], 1e-6 * std::max(1.0, std::fabs(ref.p[i]))) << origin << ", " << i;
    }
}

namespace {

// n points about `at`, `spread` metres across, their heights a fifth of it.
std::vector<double> scatter(int n, const std::array<double, 3>& at, double spread)
{
    std::vector<double> u;
    for (int p = 0; p < n; ++p) {
        u.push_back(at[0] + spread * std::cos(1.7 * p + 0.3));
        u.push_back(at[1] + spread * std::sin(2.3 * p + 1.1));
        // 0.2·spread: for a spread of 400 m the heights vary by ±80 m.
        u.push_back(at[2] + 0.2 * spread * std::sin(0.9 * p + 1.0));
    }
    return u;
}

// `noise` metres of a fixed pattern added to every coordinate.
std::vector<double> disturbed(std::vector<double> u, double noise)
{
    // The pattern is deterministic and bounded by ±noise, so every case is reproducible without a
    // random generator.
    for (std::size_t i = 0; i < u.size(); ++i)
        u[i] += noise * std::sin(12.9898 * static_cast<double>(i) + 78.233);
    return u;
}

struct Constraint {
    std::array<double, 9> c{};
    double z = 0.0;
    // A weight of 1e18 becomes cofactor 1e-22 through the conversion 1e-4 / weight below.
    double weight = 1e18;
};

// Each pair gives a parameter index from 0 to 8 and its coefficient. For example, on({{6, 1}, {7,
// -1}}) is the row m1 − m2 = 0.
Constraint on(std::initializer_list<std::pair<int, double>> terms, double z = 0.0, double weight = 1e18)
{
    Constraint k;
    for (const auto& [j, v] : terms)
        k.c[j] = v;
    k.z = z;
    k.weight = weight;
    return k;
}

} // namespace

// Every number the report prints holds to its last digit against the
// solution computed apart in long double, with the constraints bordered
// (bordered.h), on point sets no other test uses: the final passes go on
// until the correction is below the printed digits, and the cofactors are
// taken there with the constraints kept apart from the points' normal
// equations. Units of the last digit: shifts 10⁻⁶ m, rotations 10⁻¹¹°,
// scales 10⁻⁹, the a posteriori sigma 10⁻⁹, residuals 10⁻⁵ m.
TEST(Adjustment, ConstrainedSetsHoldEveryPrintedDigit)
{
    struct Case {
        const char* what;
        std::vector<double> at;   // the points where X has them
        double noise;             // on U
        std::array<double, 9> truth;
        double qu, qx;
        std::string codc;
        std::vector<Constraint> constraints;
    };
    // Holding both differences at zero makes the three scales equal.
    const Constraint m12 = on({{6, 1}, {7, -1}}), m23 = on({{7, 1}, {8, -1}});
    const std::array<double, 9> unequal = {35, -20, -12.5, 0.002, -0.0014, 0.4, 1.004, 0.997, 1.001};
    std::array<double, 9> tilted = unequal;
    tilted[3] = 0.15;
    tilted[4] = -0.105;
    const std::array<double, 9> near = {60, -40, 2, 0.01, -0.02, 0.7, 1.0003, 0.9998, 1.0001};
    std::array<double, 9> level = near;
    // Near-zero angles about X and Y, so the levelling constraints α = 0 and β = 0 disagree with
    // the data only slightly.
    level[3] = 0.00001;
    level[4] = -0.00002;
    std::array<double, 9> sameTilt = near;
    sameTilt[2] = -12.5;
    sameTilt[3] = sameTilt[4] = 0.013;
    const std::vector<Case> cases = {
        {"one scale imposed, station frame, 60 m",
         scatter(6, {0, 0, 10}, 60),
         0.0005,
         unequal,
         1.0,
         1e-10,
         "1SCA",
         {m12, m23}},
        {"one scale imposed, tilted, 700 m, both lists weighted",
         scatter(4, {0, 0, 10}, 700),
         0.0005,
         unequal,
         0.04,
         0.01,
         "1SCA",
         {m12, m23}},
        {"equal scales as explicit constraints",
         scatter(8, {1500, 2500, 100}, 400),
         0.002,
         near,
         1.0,
         1e-10,
         "EXP ",
         {m12, m23}},
        {"two rotations held equal",
         scatter(7, {2200, -1300, 90}, 500),
         0.003,
         sameTilt,
         1.0,
         1e-10,
         "EXP ",
         {on({{3, 1}, {4, -1}})}},
        {"levelled: no rotation about X and Y",
         scatter(8, {1500, 2500, 100}, 400),
         0.002,
         level,
         1.0,
         1e-10,
         "EXP ",
         {on({{3, 1}}), on({{4, 1}})}},
        {"a known height shift, weight 10^10",
         scatter(6, {800, 1800, 60}, 350),
         0.002,
         near,
         1.0,
         1e-10,
         "EXP ",
         {on({{2, 1}}, 2.0, 1e10)}},
        {"no constraint, station frame", scatter(5, {0, 0, 5}, 80), 0.001, tilted, 1.0, 1e-10, "", {}},
    };
    // 45 / atan(1) = 180/π, the number of degrees in one radian.
    const double degree = 45.0 / std::atan(1.0);
    for (const Case& k : cases) {
        // U carries the disturbance, while X is the exact image of the undisturbed positions.
        const CommonPoints c = points(disturbed(k.at, k.noise), transformAll(k.at, k.truth), k.qu, k.qx);
        Settings s;
        s.codc = k.codc;
        s.d = static_cast<int>(k.constraints.size());
        std::vector<bordered::Condition> conditions;
        for (int i = 0; i < s.d; ++i) {
            s.ctrans[i] = k.constraints[i].c;
            s.z[i] = k.constraints[i].z;
            // The control file's cofactor: the unit sigma 0.01 squared over the weight.
            s.pz[i] = 1e-4 / k.constraints[i].weight;
            conditions.push_back({k.constraints[i].c, k.constraints[i].z, s.pz[i]});
        }
        const Outcome r = run(c, s);
        ASSERT_TRUE(r.a.converged) << k.what;
        const bordered::Solution ref = bordered::solve(c, conditions);
        // The reference itself must have converged below 1e-12 before its digits can serve as the
        // standard.
        ASSERT_LT(ref.lastStep, 1e-12L) << k.what;

        // The report's value of parameter i and its deviation, as printed.
        const bool oneScale = k.codc == "1SCA";
        auto printed = [&](int i, double& value, double& sd, double& refValue, double& refSd, double& unit) {
            std::array<bordered::Real, 9> a{};
            // With one scale the report prints the mean of the three scales. Its variance is the
            // sum of the 3 × 3 scale block over 9, hence the division by 3 after the square root,
            // and the reference is evaluated along a = (1/3, 1/3, 1/3).
            if (oneScale && i >= 6) {
                double q = 0.0;
                for (int l = 6; l < 9; ++l)
                    for (int m = 6; m < 9; ++m)
                        q += r.a.qdxdx[l + 9 * m];
                value = (r.a.y[6] + r.a.y[7] + r.a.y[8]) / 3.0;
                sd = std::sqrt(q) * r.a.sig0p / 3.0;
                a[6] = a[7] = a[8] = 1.0L / 3.0L;
            } else {
                value = r.a.y[i];
                sd = std::sqrt(r.a.qdxdx[i + 9 * i]) * r.a.sig0p;
                a[i] = 1.0L;
            }
            refValue = 0.0;
            for (int l = 0; l < 9; ++l)
                refValue += static_cast<double>(a[l] * ref.p[l]);
            refSd = static_cast<double>(ref.sd(a));
            // The rotation's last printed digit is 1e-11 degrees, which is divided by `degree` to
            // convert it to radians, the unit of the parameters.
            unit = i < 3 ? 1e-6 : i < 6 ? 1e-11 / degree : 1e-9;
        };
        for (int i = 0; i < 9; ++i) {
            double value, sd, refValue, refSd, unit;
            printed(i, value, sd, refValue, refSd, unit);
            // A printed digit holds when the difference stays below a tenth of the unit of that
            // digit.
            EXPECT_LT(std::fabs(value - refValue) / unit, 0.1) << k.what << ", parameter " << i;
            EXPECT_LT(std::fabs(sd - refSd) / unit, 0.1) << k.what << ", deviation of parameter " << i;
        }
        EXPECT_LT(std::fabs(r.a.sig0p - static_cast<double>(ref.sig0)) / 1e-9, 0.1) << k.what;
        for (std::size_t i = 0; i < c.u.size(); ++i) {
            EXPECT_LT(std::fabs(r.a.resU[i] - static_cast<double>(ref.vU[i])) / 1e-5, 0.1) << k.what << ", " << i;
            EXPECT_LT(std::fabs(r.a.resX[i] - static_cast<double>(ref.vX[i])) / 1e-5, 0.1) << k.what << ", " << i;
        }
    }
}
