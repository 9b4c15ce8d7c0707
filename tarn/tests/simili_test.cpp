/*
 * Tests a fit of a similarity transform x' = t + m R(a) x between two named point sets by the
 * simili class, which writes its report to simili.out. fit() runs startsimili() and then, if that
 * returned 0, runsimili() in a scratch directory, and collects parameters (shift, three angles,
 * scale), deviations and the report. Results are checked against exact transforms, a closed-form
 * shift-and-scale fit and an independent weighted Gauss-Newton fit, and start codes are checked
 * for too few pairs and zero deviations. One test calls jacobi and eigsort directly.
 */
#include "simili.h"
#include "solvers.h"

#include "kalmor/denselsq.h"
#include "kalmor/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testsupport::ScratchDir;
using testsupport::WorkingDir;

simpoint pt(const std::string& name, double x, double y, double z, double s = 0.001)
{
    // Zero-initialised, so the name copied with strncpy stays terminated even when it is
    // truncated.
    simpoint p{};
    std::strncpy(p.name, name.c_str(), sizeof p.name - 1);
    p.x[0] = x;
    p.x[1] = y;
    p.x[2] = z;
    // Every coordinate gets the same deviation, 1 mm by default.
    p.sx[0] = p.sx[1] = p.sx[2] = s;
    return p;
}

std::vector<simpoint> cube()
{
    // Six points, used as both sets; any transform in these tests is applied to copies.
    return {pt("P1", 10.0, 0.0, 0.0), pt("P2", 0.0, 12.0, 1.0), pt("P3", -3.0, 1.0, 8.0),
            pt("P4", 5.0, 5.0, 5.0),  pt("P5", 7.0, -4.0, 2.0), pt("P6", -6.0, -2.0, -3.0)};
}

// x' = t + m R(a) x, with the rotation of the network model.
std::vector<simpoint> transformed(const std::vector<simpoint>& a, const double t[3], const double ang[3], double m)
{
    double R[3][3];
    rotation_matrix(ang[0], ang[1], ang[2], R);
    // Copies a so names and deviations carry over and only the coordinates change.
    std::vector<simpoint> b = a;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int c = 0; c < 3; ++c)
            b[i].x[c] = t[c] + m * (R[c][0] * a[i].x[0] + R[c][1] * a[i].x[1] + R[c][2] * a[i].x[2]);
    return b;
}

struct Fit {
    // -1 marks a step that was not run: run stays -1 when startsimili() fails.
    int start = -1, run = -1;
    double params[7] = {};
    double sdev[7] = {};
    std::string log;
};

Fit fit(std::vector<simpoint>& a, std::vector<simpoint>& b, int rot, const double* held = nullptr)
{
    // The inner scope ends WorkingDir and simili before simili.out is read from the scratch
    // directory.
    ScratchDir dir;
    Fit f;
    {
        WorkingDir here(dir.path());
        simili s = held ? simili(static_cast<int>(a.size()), a.data(), static_cast<int>(b.size()), b.data(),
                                 f.params, rot, *held)
                        : simili(static_cast<int>(a.size()), a.data(), static_cast<int>(b.size()), b.data(),
                                 f.params, rot);
        // runsimili() is only called after a start of 0; sdev is copied in either case.
        f.start = s.startsimili();
        if (f.start == 0)
            f.run = s.runsimili();
        std::memcpy(f.sdev, s.sdev, sizeof f.sdev);
    }
    // The report is read after s and here are gone.
    f.log = testsupport::readBytes(dir.path() / "simili.out");
    return f;
}

TEST(Simili, ShiftedSetGivesTheShiftExactlyWithZeroResiduals)
{
    auto a = cube();
    const double t[3] = {1.0, 2.0, 3.0}, ang[3] = {0.0, 0.0, 0.0};
    auto b = transformed(a, t, ang, 1.0);
    const Fit f = fit(a, b, 1);
    ASSERT_EQ(f.start, 0);
    ASSERT_EQ(f.run, 0);
    // Parameter order: shift x, y, z, angles 1 to 3, scale.
    const double want[7] = {1.0, 2.0, 3.0, 0.0, 0.0, 0.0, 1.0};
    for (int k = 0; k < 7; ++k)
        EXPECT_NEAR(f.params[k], want[k], 1e-10) << k;
    for (double s : f.sdev)
        EXPECT_TRUE(std::isfinite(s));
    EXPECT_NE(f.log.find("7 Parameter Transformation results based on 6 pairs"), std::string::npos);
    EXPECT_NE(f.log.find("\nAfter 1 iterations\n"), std::string::npos) << f.log;
    const auto at = f.log.find("\nTransformed points versus original\n\n");
    ASSERT_NE(at, std::string::npos);
    // Rows of name and three residuals are read until a token fails to parse; all must be zero,
    // with fabs allowing -0.
    std::istringstream rows(f.log.substr(at + 38));
    std::string name;
    double r[3];
    int n = 0;
    while (rows >> name >> r[0] >> r[1] >> r[2]) {
        ++n;
        for (double v : r)
            EXPECT_EQ(std::fabs(v), 0.0) << name;
    }
    EXPECT_EQ(n, 6);
    EXPECT_EQ(f.log.find("nan"), std::string::npos);
}

TEST(Simili, RecoversAKnownRotationAndScale)
{
    auto a = cube();
    const double t[3] = {100.0, -50.0, 2.5}, ang[3] = {0.05, -0.2, 1.3};
    auto b = transformed(a, t, ang, 1.002);
    const Fit f = fit(a, b, 1);
    ASSERT_EQ(f.run, 0);
    const double want[7] = {100.0, -50.0, 2.5, 0.05, -0.2, 1.3, 1.002};
    for (int k = 0; k < 7; ++k)
        EXPECT_NEAR(f.params[k], want[k], 1e-9) << k;
}

// The fit computed another way: Gauss-Newton on central differences of
// the model, each row weighted by the deviation of its residual (both
// points observed), the weights taken at the current values.
void reference(const std::vector<simpoint>& a, const std::vector<simpoint>& b, double p[7], double sd[7])
{
    const auto resid = [&](const double q[7], std::vector<double>& r, std::vector<double>& w) {
        double R[3][3];
        rotation_matrix(q[3], q[4], q[5], R);
        r.clear();
        w.clear();
        for (std::size_t i = 0; i < a.size(); ++i)
            for (int c = 0; c < 3; ++c) {
                // Variance of residual component c: b's own variance plus a's three deviations
                // carried through m R.
                double v = b[i].sx[c] * b[i].sx[c];
                for (int k = 0; k < 3; ++k)
                    v += std::pow(q[6] * R[c][k] * a[i].sx[k], 2);
                w.push_back(1.0 / v);
                r.push_back(b[i].x[c] - q[c] - q[6] * (R[c][0] * a[i].x[0] + R[c][1] * a[i].x[1] + R[c][2] * a[i].x[2]));
            }
    };
    std::vector<double> r, w, rp, rm, wdummy;
    std::vector<std::vector<double>> J;
    // Twenty fixed Gauss-Newton steps, starting from whatever p the caller gives; weights are
    // recomputed at each step's values.
    for (int it = 0; it < 20; ++it) {
        resid(p, r, w);
        J.assign(r.size(), std::vector<double>(7));
        for (int k = 0; k < 7; ++k) {
            double qp[7], qm[7];
            std::memcpy(qp, p, sizeof qp);
            std::memcpy(qm, p, sizeof qm);
            const double h = 1e-6;
            qp[k] += h;
            qm[k] -= h;
            // Weights at the shifted values go to wdummy and are not used.
            resid(qp, rp, wdummy);
            resid(qm, rm, wdummy);
            for (std::size_t i = 0; i < r.size(); ++i)
                J[i][k] = -(rp[i] - rm[i]) / (2 * h);
        }
        std::vector<std::vector<double>> N(7, std::vector<double>(7, 0.0));
        std::vector<double> g(7, 0.0);
        for (std::size_t i = 0; i < r.size(); ++i)
            for (int j = 0; j < 7; ++j) {
                g[j] += J[i][j] * w[i] * r[i];
                for (int l = 0; l < 7; ++l)
                    N[j][l] += J[i][j] * w[i] * J[i][l];
            }
        const auto dx = testsupport::denseSolve(N, g);
        for (int k = 0; k < 7; ++k)
            p[k] += static_cast<double>(dx[k]);
        if (it == 19) {
            double vpv = 0.0;
            // Residuals are taken after the last update, while N is the one from before it.
            resid(p, r, w);
            for (std::size_t i = 0; i < r.size(); ++i)
                vpv += w[i] * r[i] * r[i];
            std::vector<double> flat;
            for (auto& row : N)
                flat.insert(flat.end(), row.begin(), row.end());
            const auto Q = testsupport::denseInverse(flat, 7);
            // Unit-weight sigma with 3n - 7 degrees of freedom: 18 - 7 = 11 for six pairs.
            const double s0 = std::sqrt(vpv / (static_cast<double>(r.size()) - 7));
            for (int k = 0; k < 7; ++k)
                sd[k] = s0 * std::sqrt(Q[k * 7 + k]);
        }
    }
}

TEST(Simili, NoisyWeightedSetsGiveTheWeightedLeastSquaresFit)
{
    auto a = cube();
    const double t[3] = {3.0, -1.0, 0.5}, ang[3] = {0.01, 0.02, -0.4};
    auto b = transformed(a, t, ang, 0.999);
    const double noise[6][3] = {{0.002, -0.001, 0.0005}, {-0.0015, 0.001, 0.002},  {0.0007, 0.0003, -0.002},
                                {0.001, -0.002, 0.0},    {-0.0005, 0.0015, -0.001}, {0.0, -0.0008, 0.0012}};
    for (int i = 0; i < 6; ++i)
        for (int c = 0; c < 3; ++c) {
            b[i].x[c] += noise[i][c];
            // b's deviations change per point (1, 2, 3 mm) and a's per coordinate (0.5, 1, 1.5
            // mm), so the weights differ per row.
            b[i].sx[c] = 0.001 * (1 + i % 3);
            a[i].sx[c] = 0.0005 * (1 + c);
        }
    // The reference starts at the noise-free values.
    double p[7] = {3.0, -1.0, 0.5, 0.01, 0.02, -0.4, 0.999}, sd[7];
    reference(a, b, p, sd);
    const Fit f = fit(a, b, 1);
    ASSERT_EQ(f.run, 0);
    for (int k = 0; k < 7; ++k) {
        EXPECT_NEAR(f.params[k], p[k], 1e-8) << k;
        EXPECT_NEAR(f.sdev[k], sd[k], 1e-4 * sd[k]) << k;
        EXPECT_GT(f.sdev[k], 0.0) << k;
    }
}

TEST(Simili, PairsAreMatchedByNameAndNeedThree)
{
    auto a = cube();
    auto b = cube();
    b.resize(2);
    // Two shared names are too few: start returns 3.
    EXPECT_EQ(fit(a, b, 1).start, 3);

    // Three shared names among others: accepted, the rest left out.
    auto a2 = cube();
    // P2, P5 and P1 also appear in a2, XX does not, so three pairs are formed and the order of the
    // sets plays no part.
    auto b2 = std::vector<simpoint>{pt("P2", 0.0, 12.0, 1.0), pt("XX", 1.0, 1.0, 1.0), pt("P5", 7.0, -4.0, 2.0),
                                    pt("P1", 10.0, 0.0, 0.0)};
    const Fit f = fit(a2, b2, 1);
    EXPECT_EQ(f.start, 0);
    EXPECT_NE(f.log.find("based on 3 pairs"), std::string::npos);
}

TEST(Simili, ZeroDeviationsOnOneSideAreRefusedAndOnBothGiveUnitWeights)
{
    struct Case {
        bool zeroA, zeroB;
        int code;
    };
    // A zero deviation in a alone gives 4, in b alone 5, and in both sets 0.
    for (const Case c : {Case{true, false, 4}, Case{false, true, 5}, Case{true, true, 0}}) {
        auto a = cube();
        auto b = cube();
        if (c.zeroA)
            a[1].sx[2] = 0.0;
        if (c.zeroB)
            b[4].sx[0] = 0.0;
        EXPECT_EQ(fit(a, b, 1).start, c.code);
        // With zeros on both sides every a point's sx[1] and every b point's sx[0] become 1.0, not
        // only the zeroed ones; fit() passes the vectors by reference, so this is visible here.
        if (c.code == 0) {
            for (const auto& q : a)
                EXPECT_EQ(q.sx[1], 1.0);
            for (const auto& q : b)
                EXPECT_EQ(q.sx[0], 1.0);
        }
    }
}

TEST(Simili, WithoutRotationTheAnglesAreOnlyShownAndTheFitIsShiftAndScale)
{
    auto a = cube();
    const double t[3] = {2.0, 1.0, -1.0}, ang[3] = {0.0, 0.0, 0.02};
    auto b = transformed(a, t, ang, 1.01);
    // rot 0 turns off rotations: the 0.02 angle only appears in the significance table and the
    // angles stay exactly 0.
    const Fit f = fit(a, b, 0);
    ASSERT_EQ(f.run, 0);
    EXPECT_NE(f.log.find("\nChecks on the significance of rotations\nTARN-lump convention in radians\n"),
              std::string::npos);
    EXPECT_NE(f.log.find("      2              0.020000\n"), std::string::npos) << f.log;
    EXPECT_EQ(f.log.find("Rotation (TARN"), std::string::npos);
    // Equal weights: the linear least-squares fit of b = t + m a.
    double ca[3] = {}, cb[3] = {};
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int c = 0; c < 3; ++c) {
            ca[c] += a[i].x[c] / a.size();
            cb[c] += b[i].x[c] / a.size();
        }
    // Pooled over all three coordinates, m = sum of (a - ca)(b - cb) divided by sum of (a - ca)^2,
    // and the shift is cb - m ca.
    double num = 0.0, den = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int c = 0; c < 3; ++c) {
            num += (a[i].x[c] - ca[c]) * (b[i].x[c] - cb[c]);
            den += (a[i].x[c] - ca[c]) * (a[i].x[c] - ca[c]);
        }
    const double m = num / den;
    EXPECT_NEAR(f.params[6], m, 1e-10);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(f.params[c], cb[c] - m * ca[c], 1e-9);
        EXPECT_EQ(f.params[3 + c], 0.0);
    }
}

TEST(Simili, HeldScaleLeavesSixOrThreeParameters)
{
    const double held = 1.0;
    auto a = cube();
    const double t[3] = {5.0, 6.0, 7.0}, ang[3] = {0.1, 0.0, -0.1};
    auto b = transformed(a, t, ang, 1.0);
    // Scale held at 1.0 with rotation gives six parameters; the scale stays 1.0 and its deviation
    // 0.
    Fit f = fit(a, b, 1, &held);
    ASSERT_EQ(f.run, 0);
    EXPECT_NE(f.log.find("6 Parameter Transformation"), std::string::npos);
    EXPECT_NE(f.log.find("\nScale Factor held fixed\n       1.000000\n"), std::string::npos);
    EXPECT_NEAR(f.params[3], 0.1, 1e-9);
    EXPECT_NEAR(f.params[5], -0.1, 1e-9);
    EXPECT_EQ(f.params[6], 1.0);
    EXPECT_EQ(f.sdev[6], 0.0);

    auto a2 = cube();
    const double none[3] = {0.0, 0.0, 0.0};
    auto b2 = transformed(a2, t, none, 1.0);
    // Held scale without rotation leaves only the three shifts.
    f = fit(a2, b2, 0, &held);
    ASSERT_EQ(f.run, 0);
    EXPECT_NE(f.log.find("3 Parameter Transformation"), std::string::npos);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(f.params[c], t[c], 1e-9);
}

TEST(Simili, JacobiFindsTheEigenpairsInDecreasingOrder)
{
    const double M[4][4] = {{4.0, 1.0, 0.5, 0.0}, {1.0, 3.0, 0.2, 0.1}, {0.5, 0.2, 2.0, 0.3}, {0.0, 0.1, 0.3, 1.0}};
    double s[4][4], d[4], v[4][4];
    // jacobi works on s, a copy, so M stays intact for the eigenvector check.
    std::memcpy(s, M, sizeof s);
    double params[7];
    // Built with no points, since only jacobi is used; eigsort is called as a static member.
    simili sim(0, nullptr, 0, nullptr, params, 1);
    sim.jacobi(s, d, v);
    simili::eigsort(d, v);
    for (int k = 0; k < 4; ++k) {
        if (k > 0) {
            EXPECT_GE(d[k - 1], d[k]);
        }
        for (int r = 0; r < 4; ++r) {
            double mv = 0.0;
            for (int c = 0; c < 4; ++c)
                mv += M[r][c] * v[c][k];
            // Column k of v must satisfy M v = d[k] v to within 1e-12.
            EXPECT_NEAR(mv, d[k] * v[r][k], 1e-12);
        }
    }
}

} // namespace
