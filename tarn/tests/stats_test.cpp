// Statistics of the adjustment on hand-filled tables: the variance block,
// the outlier tests with their flag words and histograms, and the standard
// deviations with point and relative ellipses from a cofactor matrix set
// here. Expected values come from computations written in this file.
#include "catstat.h"
#include "solver_fixture.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <random>

using namespace solvertest;

namespace {

// Bounds the printed ellipse orientation to (0, Pi] in expectEllipse, and turns radians into gon
// through 200 / kPi in the expected listings.
constexpr double kPi = std::numbers::pi;

// Eigenvalues of a symmetric 2 x 2 matrix by one Jacobi rotation, with the
// unit eigenvector of the larger one.
struct Eigen2 {
    // major2 is the larger eigenvalue and minor2 the smaller; (ux, uy) is the unit eigenvector of
    // major2. A caller takes square roots of these to get semi-axes.
    double major2, minor2, ux, uy;
};
// The argument order is (sxx, syy, sxy). For a = 4, c = 1, b = 0.5: theta = -3 and t = -1 / (3 +
// sqrt 10) = -0.16228. That gives la = 4.08114 and lc = 0.91886, which are (5 ± sqrt 10) / 2, with
// eigenvector (0.987, 0.160) for la.
Eigen2 eigen2(double a, double c, double b)
{
    // A diagonal block needs no rotation, and it would also make theta divide by zero. The axis
    // vector of the larger diagonal entry is returned.
    if (b == 0.0)
        return a >= c ? Eigen2{a, c, 1.0, 0.0} : Eigen2{c, a, 0.0, 1.0};
    const double theta = (c - a) / (2.0 * b);
    // t is the smaller-magnitude root of t² + 2 theta t - 1 = 0, so |t| ≤ 1 and the rotation stays
    // well conditioned. For theta = 0, as with {5, 5, 2}, t = 1.
    const double t = (theta >= 0.0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
    const double cs = 1.0 / std::sqrt(t * t + 1.0), sn = t * cs;
    // Each eigenvalue is moved by t·b from its diagonal entry. For {5, 5, 2} this gives la = 3 and
    // lc = 7.
    const double la = a - t * b, lc = c + t * b;
    // The larger eigenvalue is reported first. Its vector is column (cs, -sn) when la wins and
    // (sn, cs) when lc wins. For {5, 5, 2} that is (0.707, 0.707).
    return la >= lc ? Eigen2{la, lc, cs, -sn} : Eigen2{lc, la, sn, cs};
}

// The orientation printed is measured clockwise from the first axis and
// lies in (0, Pi]: the major axis runs along (cos phi, -sin phi).
void expectEllipse(double sxx, double syy, double sxy, double a, double b, double phi, double scale = 1.0)
{
    // scale multiplies the square roots, so callers can hand in cofactors and sigma separately
    // instead of variances.
    const Eigen2 e = eigen2(sxx, syy, sxy);
    EXPECT_NEAR(a, scale * std::sqrt(e.major2), 1e-9 * (1.0 + a));
    // A singular block can leave the smaller eigenvalue slightly below zero from rounding. It is
    // clamped before the square root, and its tolerance is looser than the major axis's.
    EXPECT_NEAR(b, scale * std::sqrt(std::max(e.minor2, 0.0)), 1e-7 * (1.0 + a));
    EXPECT_GT(phi, 0.0);
    EXPECT_LE(phi, kPi);
    // For a circle, or a nearly equal pair of eigenvalues, the eigenvector is arbitrary, so the
    // orientation is not checked.
    if (e.major2 - e.minor2 > 1e-9 * e.major2) {
        // The absolute dot product accepts the eigenvector with either sign. The major axis
        // direction is (cos phi, -sin phi).
        EXPECT_NEAR(std::fabs(std::cos(phi) * e.ux - std::sin(phi) * e.uy), 1.0, 1e-9);
    }
}

// Fixture over SolverTest. net() gives the network, cofactors() a matrix, fill() attaches it to a
// solver, and kept_ holds each attached matrix for the rest of the test.
class StatsTest : public SolverTest {
protected:
    // Four targets (T3 fixed, T4 with a fixed height) and one station with
    // its rotation about z as a parameter.
    Net net()
    {
        Net n;
        // S is the only station, at the origin.
        n.station("S", 0, 0, 0, 0.1);
        n.target("T1", 10, 0, 0);
        n.target("T2", 0, 10, 0);
        stru_pt& t3 = n.target("T3", 5, 5, 5);
        // A negative index in n0 marks a coordinate as no parameter. The tests then expect a zero
        // standard deviation and treat its cofactors as zero.
        t3.n0[0] = t3.n0[1] = t3.n0[2] = -1;
        // Only T4's height index is cleared, so its x and y stay parameters. Its xz and yz
        // ellipses are therefore built on one zero variance.
        n.target("T4", 7, 3, 1).n0[2] = -1;
        return n;
    }
    // A random symmetric positive definite cofactor matrix for the solver.
    static std::vector<double> cofactors(int n, unsigned seed)
    {
        // A fixed seed makes each test's matrix the same on every run, so the expected listings
        // are reproducible.
        std::mt19937 g(seed);
        std::uniform_real_distribution<double> u(-1.0, 1.0);
        std::vector<double> B(n * n), M(n * n);
        for (double& b : B)
            b = u(g);
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                double s = i == j ? 0.5 : 0.0;
                for (int k = 0; k < n; ++k)
                    s += B[i * n + k] * B[j * n + k];
                // The 1e-4 scale puts each diagonal entry at or above 5e-5. The standard
                // deviations then come out small, as coordinates in metres would.
                M[i * n + j] = s * 1e-4;
            }
        }
        return M;
    }
    // The solver reads M as its full inverse; the fixture keeps M.
    void fill(compact& s, const std::vector<double>& M)
    {
        // The copy lives on the heap for the fixture's lifetime, so the raw pointer given to
        // densecofactors stays valid after the caller's M goes away.
        kept_.push_back(std::make_unique<std::vector<double>>(M));
        // The order is recovered from the element count. lround guards against sqrt landing just
        // under the integer, so 144 elements give 12.
        const int n = static_cast<int>(std::lround(std::sqrt(static_cast<double>(M.size()))));
        s.cof = std::make_unique<densecofactors>(kept_.back()->data(), n);
    }
    std::vector<std::unique_ptr<std::vector<double>>> kept_;
};

// Builds a minimal project, point and compact only to reach ellipse(). The cases mix orientations
// of both signs, a block scaled near 1e-6, and equal diagonals where theta is zero.
TEST(EllipseTest, AxesAndOrientationMatchAnEigenDecomposition)
{
    struct Case {
        double sxx, syy, sxy;
    } cases[] = {{4, 1, 0.5}, {1, 4, -0.5}, {2, 3, 1.2}, {3, 2, -1.2}, {1e-6, 3e-6, 1e-6}, {5, 5, 2}};
    RecordingFeedback rec;
    // The recording handler stays installed until the end of the test, so any feedback raised
    // while constructing the compact goes to rec.
    ScopedFeedbackHandler scope(&rec);
    Feedback fb;
    project p(&fb, "net.inp");
    stru_pt pt = point("P", 0, 0, 0);
    int ia1[9] = {};
    double datum[7] = {};
    compact s(&p, &pt, nullptr, nullptr, nullptr, nullptr, 0, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, ia1, 0, 0, 0, 0, 0,
              datum, 0, nullptr, 0, 0, 0, nullptr, nullptr, 0, nullptr, 1, 0, nullptr, 1, 0, nullptr, nullptr, 1, 0,
              nullptr, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sxx << " " << c.syy << " " << c.sxy);
        double a, b, phi;
        // The semi-axes are the square roots of the eigenvalues, with no scale, so expectEllipse
        // is called with scale 1.
        s.ellipse(c.sxx, c.syy, c.sxy, &a, &b, &phi);
        expectEllipse(c.sxx, c.syy, c.sxy, a, b, phi);
    }
    // Axis-parallel ellipses, a circle and a singular block.
    struct Edge {
        // Exact expectations. {4, 1, 0} has its major axis along x, but phi is Pi, not 0, because
        // the range is (0, Pi]. {1, 4, 0} gives Pi / 2, along -y. {1, 1, 1} has eigenvalues 2 and
        // 0 with the major axis along (1, 1), which is (cos 135°, -sin 135°) up to sign.
        double sxx, syy, sxy, a, b, phi;
    } edges[] = {{4, 1, 0, 2, 1, kPi}, {1, 4, 0, 2, 1, kPi / 2}, {2, 2, 0, std::sqrt(2.0), std::sqrt(2.0), kPi},
                 {1, 1, 1, std::sqrt(2.0), 0, kPi * 0.75}};
    for (const Edge& e : edges) {
        double a, b, phi;
        s.ellipse(e.sxx, e.syy, e.sxy, &a, &b, &phi);
        // Tolerances are 1e-12 here because every expected value is exact in closed form.
        EXPECT_NEAR(a, e.a, 1e-12);
        EXPECT_NEAR(b, e.b, 1e-12);
        EXPECT_NEAR(phi, e.phi, 1e-12);
    }
}

// Survival function of the chi-square distribution for even degrees of
// freedom: e^(-x/2) Σ (x/2)^k / k!, k < n/2.
double chi2even(int n, double x)
{
    // term holds (x/2)^k / k! and is updated from the previous one. For n = 4 this gives
    // e^(-x/2)(1 + x/2): x = 8 gives 5e^-4 = 0.0916, x = 0.1 gives 0.9988, and x = 20 gives
    // 11e^-10 ≈ 0.0005.
    double term = 1.0, sum = 0.0;
    for (int k = 0; k < n / 2; ++k) {
        sum += term;
        term *= x / 2.0 / (k + 1);
    }
    return std::exp(-x / 2.0) * sum;
}

TEST_F(StatsTest, VarianceFactorTestsAndComponents)
{
    // dof = 5 distances + 3 vertical angles + 2 azimuths - 6 parameters = 4.
    struct Case {
        // S is the variance factor each case aims at. The one-tailed test passes when Q > 0.05,
        // and the two-tailed one when Q lies in (0.025, 0.975). So 8 passes both, 0.1 fails only
        // the two-tailed test, and 20 fails both.
        double S;
        bool one, two;
    } cases[] = {{8.0, true, true}, {0.1, true, false}, {20.0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.S);
        // Truncating the listing per case leaves listing() with this case's output only. stats_ is
        // reset for the same reason.
        ASSERT_EQ(std::freopen(listing_.c_str(), "w", p_->fout), p_->fout);
        stats_ = passing{};
        Net n = net();
        n.number();
        auto s = solver(n);
        s->ndist = 5;
        s->ndir2 = 3;
        s->naz = 2;
        s->nunk1 = 6;
        s->nunk2 = 0;
        s->sig0 = 2.0;
        s->sig0_dist = 1.5;
        // The first argument is the weighted sum of squares 4S over four degrees of freedom. The
        // third, sixth and seventh carry the components for distances, vertical angles and
        // azimuths. Their square roots, 0.9, 1.4 and 1.2, are the a posteriori sigmas checked
        // below.
        const double sq = s->variances(c.S * 4.0, 4.2, 0.81, 0.0, 0.0, 1.96, 1.44, 0.0, 0.0);
        // Sum over dof. For S = 8, v = 8 and the returned sigma is sqrt 8 = 2.828.
        const double v = c.S * 4.0 / 4.0;
        EXPECT_NEAR(sq, std::sqrt(v), 1e-12);
        const double Q = chi2even(4, c.S);
        EXPECT_EQ(Q > 0.05, c.one);
        // reschi2 records the one-tailed outcome as 1 for pass and -1 for fail.
        EXPECT_EQ(stats_.reschi2, c.one ? 1 : -1);
        EXPECT_EQ(stats_.dof, 4);
        EXPECT_NEAR(stats_.s0post, std::sqrt(v), 1e-12);
        EXPECT_NEAR(stats_.s0postdist, 0.9, 1e-12);
        EXPECT_NEAR(stats_.s0postdir2, 1.4, 1e-12);
        EXPECT_NEAR(stats_.s0postaz, 1.2, 1e-12);
        EXPECT_EQ(stats_.s0postdifh, 0.0);
        char expect[1024];
        std::snprintf(expect, sizeof expect,
                      "\n\n%s the one-tailed test on the estimated variance factor\n"
                      "%s the two-tailed test on the estimated variance factor\n"
                      "degree of freedom =      4\n"
                      "variance          =%14.6lf\n"
                      "sig a priori      =      2.000000\n"
                      "sig a posteriori  =%14.6lf\n"
                      "\nvariance component for distances         0.810000\n"
                      "sigma a priori                           1.500000\n"
                      "sigma a posteriori for distances         0.900000\n"
                      "\nvariance component for vertical          1.960000\n"
                      "sigma a priori                           1.000000\n"
                      "sigma a posteriori for vertical          1.400000\n"
                      "\nvariance component for azimuth           1.440000\n"
                      "sigma a priori                           1.000000\n"
                      "sigma a posteriori for azimuth           1.200000\n",
                      c.one ? "Pass" : "Fail", c.two ? "Pass" : "Fail", v, std::sqrt(v));
        EXPECT_EQ(listing(), expect);
    }
}

TEST_F(StatsTest, VarianceEdgesOfOneDegreeOfFreedomGpsAndDebug)
{
    Net n = net();
    n.number();
    auto s = solver(n);
    s->nunk1 = 1;
    s->nunk2 = 0;
    s->ndist = 1;
    s->ngps = 0;
    s->naz = 1;
    s->sig0 = 1.0;
    // One degree of freedom: the 5 % point of chi-square is 3.8415 (erfc).
    EXPECT_GT(std::erfc(std::sqrt(3.841 / 2)), 0.05);
    EXPECT_LT(std::erfc(std::sqrt(3.8415 / 2)), 0.05);
    s->variances(3.841, 1.0, 1, 0, 0, 0, 1, 0, 0);
    EXPECT_EQ(stats_.reschi2, 1);
    s->variances(3.8415, 1.0, 1, 0, 0, 0, 1, 0, 0);
    EXPECT_EQ(stats_.reschi2, -1);
    // At the default debug level no line with dofc is written.
    EXPECT_EQ(listing().find("dofc"), std::string::npos);

    // Baselines count three times and are listed, but stored nowhere;
    // the debug lines come only above level 1.
    stats_ = passing{};
    s->ndist = 0;
    s->naz = 0;
    // One baseline gives three observations against nunk1 = 1, so dof = 2. A sum of 2.0 gives
    // variance 1, hence the returned 1.0. The eighth argument, 0.25, is the baseline component,
    // with a posteriori sigma 0.5.
    s->ngps = 1;
    s->sig0_gps = 0.5;
    // At level 2 the debug line prints dofc, the second argument, beside the integer nu.
    s->bug = 2;
    ASSERT_EQ(std::freopen(listing_.c_str(), "w", p_->fout), p_->fout);
    EXPECT_NEAR(s->variances(2.0, 3.5, 0, 0, 0, 0, 0, 0.25, 0), 1.0, 1e-12);
    const std::string out = listing();
    EXPECT_NE(out.find("\nvariances: dofc =     3.5\n             nu = 2\n"), std::string::npos);
    EXPECT_NE(out.find("\nvariance component for gps baseline          0.250000\n"
                       "sigma a priori                               0.500000\n"
                       "sigma a posteriori for gps baseline          0.500000\n"),
              std::string::npos);
    // Each stored component stays zero, because a baseline component is written to the listing but
    // kept in no stats_ field.
    EXPECT_EQ(stats_.s0postdist + stats_.s0postdifh + stats_.s0postdir1 + stats_.s0postdir2 + stats_.s0postaz
                  + stats_.s0postobsuv,
              0.0);

    // Three baselines against nine parameters leave nothing to test.
    s->nunk1 = 3;
    ASSERT_EQ(std::freopen(listing_.c_str(), "w", p_->fout), p_->fout);
    stats_ = passing{};
    // Without redundancy the call returns -1.0, writes only the notice, and leaves stats_.dof at
    // zero.
    EXPECT_EQ(s->variances(2.0, 0.0, 0, 0, 0, 0, 0, 1, 0), -1.0);
    EXPECT_EQ(listing(), "\n\nvariances: no degree of freedom -> no use of statistics\n");
    EXPECT_EQ(stats_.dof, 0);
}

TEST_F(StatsTest, VarianceReportIsFilledBeforeAnyLineIsWritten)
{
    // dof = 5 distances + 2 azimuths - 3 parameters = 4; the azimuths'
    // component came out just below zero, as rounding leaves a kind
    // without redundancy of its own.
    Net n = net();
    n.number();
    auto s = solver(n);
    s->ndist = 5;
    s->naz = 2;
    s->nunk1 = 3;
    s->nunk2 = 0;
    s->sig0 = 1.0;
    s->sig0_dist = 0.5;
    ASSERT_EQ(std::freopen(listing_.c_str(), "w", p_->fout), p_->fout);
    stats_ = passing{};
    // variance_factors only computes, and nothing reaches the listing. The sum 6 over dof 4 gives
    // v = 1.5 exactly. The distance component 2.25 gives sigma 1.5, and the azimuth component
    // -1e-12 comes out as sigma 0 rather than the square root of a negative number.
    const method::variance_report r = s->variance_factors(6.0, 4.0, 2.25, 0, 0, 0, -1e-12, 0, 0);
    EXPECT_EQ(listing(), "");
    EXPECT_EQ(r.dof, 4);
    EXPECT_EQ(r.v, 1.5);
    EXPECT_NEAR(r.s, std::sqrt(1.5), 1e-15);
    // The two-tailed flag is recomputed from the same chi2even survival as the one-tailed one,
    // against 0.025 and 0.975.
    const double Q = chi2even(4, 6.0);
    EXPECT_EQ(r.one, Q > 0.05);
    EXPECT_EQ(r.two, 0.025 < Q && Q < 0.975);
    EXPECT_EQ(r.kinds[kind_dist].sigma_post, 1.5);
    EXPECT_EQ(r.kinds[kind_az].sigma_post, 0.0);
    EXPECT_EQ(r.kinds[kind_difh].count, 0);
    EXPECT_EQ(stats_.dof, 4);
    EXPECT_EQ(stats_.s0postdist, 1.5);

    // The writer lists the kinds observed, from the report alone.
    s->ndist = 0;
    // Clearing ndist before writing shows that the distance block comes from r.kinds and not from
    // the solver's counts.
    s->write_variances(r);
    const std::string out = listing();
    EXPECT_NE(out.find("degree of freedom =      4\n"), std::string::npos);
    EXPECT_NE(out.find("\nvariance component for distances         2.250000\n"
                       "sigma a priori                           0.500000\n"
                       "sigma a posteriori for distances         1.500000\n"),
              std::string::npos);
    EXPECT_NE(out.find("sigma a posteriori for azimuth           0.000000\n"), std::string::npos);
    // A kind whose count is zero in the report, such as height differences, gets no block.
    EXPECT_EQ(out.find("height"), std::string::npos);
}

TEST_F(StatsTest, StatallocGivesEachObservedKindItsTable)
{
    Net n = net();
    n.number();
    auto s = solver(n);
    s->ndist = 2;
    s->ndir1 = 0;
    s->naz = 1;
    s->ngps = 1;
    s->nhisto = 4;
    // statalloc returns 0 on success.
    ASSERT_EQ(s->statalloc(), 0);
    EXPECT_NE(s->xhisto, nullptr);
    EXPECT_NE(s->table, nullptr);
    EXPECT_NE(s->tabdist, nullptr);
    // No directions of the first kind, so no table is made for them, while every other observed
    // kind gets one.
    EXPECT_EQ(s->tabdir1, nullptr);
    EXPECT_NE(s->tabaz, nullptr);
    EXPECT_NE(s->tabgps3, nullptr);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(s->table[k] + s->tabdist[k] + s->xhisto[k], 0);
    // clean() releases what statalloc made; every test that allocated calls it before returning.
    s->clean();
}

TEST_F(StatsTest, IndividualTestsMarkAndClassEachResidual)
{
    Net n = net();
    n.number();
    auto s = solver(n);
    ASSERT_EQ(s->statalloc(), 0);
    // Class bounds -5, -4, …, 4 give ten classes: class k is (k - 5, k - 4], with the end classes
    // taking anything beyond. So -2 falls in class 2, 0.5 in class 5, 2.5 in class 7, and -9 or
    // 5.01 in classes 0 and 9.
    for (int i = 0; i < 10; ++i)
        s->xhisto[i] = -5.0 + i;
    // Limits as for 50 degrees of freedom at 95 %. The last two deviations
    // are far below any absolute bound, and still deviations: a tracker's
    // angle of 1e-8 rad with a redundancy number of 1e-4.
    const double xN = 1.96, xN2 = 3.29, xT = 1.95, xT2 = 3.16;
    struct Case {
        double r, sr, s;
        int cls;
        // N and its star test r / sr against xN and xN2. T and its star test r / (sr · s) against
        // xT and xT2, so 2.5 with s = 2 is 1.25 and gets no T. H marks r / sr ≤ -5 or > 5, so -5.0
        // gets a star and 5.0 does not.
        const char* marks; // H N N2 T T2
        int flag;
    } cases[] = {
        {-5.0, 1.0, 1.0, 0, "*N*T*", 11111},     {5.0, 1.0, 1.0, 9, " N*T*", 1111},
        {5.01, 1.0, 1.0, 9, "*N*T*", 11111},     {2.5, 1.0, 1.0, 7, " N T ", 1010},
        {2.5, 1.0, 2.0, 7, " N   ", 1000},       {-0.2, 0.1, 0.5, 2, " N T*", 1011},
        {3.0, 0.0, 1.0, 4, "     ", 0},          {0.5, 1.0, 0.0, 5, "     ", 0},
        {-9.0, 1.0, 100.0, 0, "*N*  ", 11100},   {3e-10, 1e-10, 1.0, 7, " N T ", 1010},
        {-6e-10, 1e-10, 1.0, 0, "*N*T*", 11111},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << " " << c.sr << " " << c.s);
        // Each mark pointer receives one character and m[5] stays zero. m reads as a string in the
        // order H N N2 T T2.
        char m[6] = {};
        const int cls = s->individual(c.r, c.sr, c.s, xN, &m[1], xN2, &m[2], xT, &m[3], xT2, &m[4], &m[0]);
        EXPECT_EQ(cls, c.cls);
        EXPECT_STREQ(m, c.marks);
    }
    s->clean();
}

TEST_F(StatsTest, OutliersListFlagCountAndTestHistograms)
{
    Net n = net();
    // Twelve distances with known normalized residuals, three directions.
    const double z[12] = {-5.5, -2.4, -1.5, -0.7, -0.3, 0.0, 0.2, 0.6, 1.1, 1.7, 2.2, 4.5};
    for (int i = 0; i < 12; ++i) {
        // Setting res = z · sres makes each normalized residual exactly z. So the expected flags
        // and classes below can be derived from z alone.
        measure& m = n.add(n.dist, "S", "T1", 10.0 + i, 0.001);
        m.res = z[i] * 0.002;
        m.sres = 0.002;
    }
    for (double r : {0.00035, -0.0001, 0.0}) {
        measure& m = n.add(n.dir1, "S", "T2", 1.0, 0.0001);
        m.res = r;
        m.sres = 0.0001;
    }
    n.number();
    auto s = solver(n);
    s->nunk1 = 5;
    ASSERT_EQ(s->statalloc(), 0);
    // With dofc = 10, the second limits use 0.025 / 10 = 0.0025, giving xN2 ≈ 2.807 instead of the
    // 3.29 for 0.001.
    const double dofc = 10.0, sigma = 1.0;
    s->outliers(sigma, dofc);

    const double xN = catstat::x_normal(0.025), xN2 = catstat::x_normal(0.0025);
    const double xT = catstat::x_tau(10, 0.025), xT2 = catstat::x_tau(10, 0.0025);
    ASSERT_NEAR(xN, 1.96, 1e-3);
    ASSERT_NEAR(xN2, 2.807, 2e-3);
    int nout = 0, nin = 0, tout = 0, tin = 0;
    int counts[10] = {};
    for (int i = 0; i < 12; ++i) {
        const double x = std::fabs(z[i]);
        // The flag word is decimal with one digit per test, H N N2 T T2. For -5.5 every digit is
        // set, giving 11111.
        const int flag = 10000 * (z[i] <= -5 || z[i] > 5) + 1000 * (x > xN) + 100 * (x > xN2) + 10 * (x > xT)
                         + (x > xT2);
        EXPECT_EQ(n.dist[i].flag, flag) << i;
        nout += x > xN;
        nin += x > xN2;
        tout += x > xT;
        tin += x > xT2;
        // The class of z is ceil(z + 5) - 1, clamped to the ten classes. So -5.5 gives -1, which
        // is clamped to 0; 0.0 gives class 4; 0.2 gives 5; and 4.5 gives 9.
        counts[std::clamp(static_cast<int>(std::ceil(z[i] + 5.0)) - 1, 0, 9)]++;
    }
    EXPECT_EQ(stats_.noutdist, nout);
    EXPECT_EQ(stats_.nindist, nin);
    EXPECT_EQ(stats_.toutdist, tout);
    EXPECT_EQ(stats_.tindist, tin);
    // Directions are tested with the sign turned: +3.5 lands in (-4, -3].
    EXPECT_EQ(n.dir1[0].flag, 1000 * (3.5 > xN) + 100 * (3.5 > xN2) + 10 * (3.5 > xT) + (3.5 > xT2));
    EXPECT_EQ(stats_.noutdir1, 1);
    // The turned signs -3.5, +1 and 0 land in classes 1, 5 and 4.
    EXPECT_EQ(s->tabdir1[1], 1);
    EXPECT_EQ(s->tabdir1[5], 1);
    EXPECT_EQ(s->tabdir1[4], 1);

    // The goodness of fit on relative frequencies against the normal
    // probabilities of the classes (from erfc here).
    auto P = [](double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); };
    double T = 0.0;
    std::string hist, normal;
    for (int k = 0; k < 10; ++k) {
        // The class probability is the normal mass over (k - 5, k - 4]. The check runs to 2e-6,
        // which is why erfc is used here.
        const double y = P(k - 4.0) - P(k - 5.0);
        EXPECT_NEAR(s->yhisto[k], y, 2e-6);
        EXPECT_EQ(s->tabdist[k], counts[k]);
        // The statistic compares relative frequencies, counts over 12, with the class
        // probabilities, weighted by 1 / y.
        T += (counts[k] / 12.0 - y) * (counts[k] / 12.0 - y) / y;
        char b[16];
        std::snprintf(b, sizeof b, " %3d", counts[k]);
        hist += b;
        // The printed normal histogram is the expected count for twelve residuals, rounded half
        // up.
        std::snprintf(b, sizeof b, " %3d", static_cast<int>(12 * s->yhisto[k] + 0.5));
        normal += b;
    }
    // The fit is judged by the eight-degree survival of T against 0.95. fitdist stores 1 or -1,
    // while fitdir1 stays 0 because three directions were too few to fit.
    const bool pass = chi2even(8, T) >= 0.95;
    EXPECT_EQ(stats_.fitdist, pass ? 1 : -1);
    EXPECT_EQ(stats_.fitdir1, 0);

    const std::string out = listing();
    EXPECT_NE(out.find("\nhistogram of distance residuals\n" + hist + "\nhistogram of normal distribution\n" + normal
                       + (pass ? "\nPass" : "\nFail") + " the Chi2 goodness of fit test\n"),
              std::string::npos);
    char first[160];
    // The listing opens with the -5.5 residual. Its value is 10.0, residual -0.011 and sres 0.002,
    // and it carries every mark.
    std::snprintf(first, sizeof first, "\n\ndistance residuals\nS T1 %15.6lf %15.6lf %10.6lf    *   N *   T *\n", 10.0,
                  -0.011, 0.002);
    EXPECT_EQ(out.rfind(first, 0), 0u) << out.substr(0, 200);
    // The 1.0 rad direction is listed as (2 Pi - 1) gon with its residual sign turned. sres is
    // converted to gon as well.
    std::snprintf(first, sizeof first, "\nhorizontal direction residuals\nS T2 %15.6lf %15.6lf %10.6lf    ",
                  (2 * kPi - 1.0) * 200 / kPi, -0.00035 * 200 / kPi, 0.0001 * 200 / kPi);
    EXPECT_NE(out.find(first), std::string::npos);
    EXPECT_EQ(out.find("histogram of horizontal"), std::string::npos);
    EXPECT_NE(out.find("\nhistogram of all observations residuals\n"), std::string::npos);
    s->clean();
}

TEST_F(StatsTest, OutlierReportIsFilledBeforeAnyLineIsWritten)
{
    // Two distances (normalized residuals 2.5 and -0.5) and one baseline
    // (4, -0.5, 0): fewer residuals than classes in each, so only the
    // histogram of all observations is fitted. Classes are (-5, -4] ..
    // (4, 5] here: 2.5 in class 7, 4 in class 8, the rest in class 4.
    Net n = net();
    const double z[2] = {2.5, -0.5};
    for (int i = 0; i < 2; ++i) {
        measure& m = n.add(n.dist, "S", "T1", 10.0 + i, 0.001);
        m.res = z[i] * 0.002;
        m.sres = 0.002;
    }
    n.number();
    stru_gps g{};
    g.pt1 = n.find("S");
    g.pt2 = n.find("T2");
    const double gres[3] = {0.004, -0.0005, 0.0};
    for (int k = 0; k < 3; ++k) {
        g.val[k] = 5.0 * k;
        g.res[k] = gres[k];
        g.sres[k] = 0.001;
    }
    auto s = solver(n);
    s->ngps = 1;
    s->gps = &g;
    ASSERT_EQ(s->statalloc(), 0);
    ASSERT_EQ(std::freopen(listing_.c_str(), "w", p_->fout), p_->fout);
    // outlier_tests fills the report and the observation flags without writing a line. Listing is
    // left to write_outliers.
    const method::outlier_report r = s->outlier_tests(1.0, 20.0);
    EXPECT_EQ(listing(), "");

    ASSERT_EQ(r.sections.size(), 2u);
    const auto& dist = r.sections[0];
    EXPECT_STREQ(dist.heading, obskinds[kind_dist].heading);
    ASSERT_EQ(dist.lines.size(), 2u);
    EXPECT_EQ(s->listed(dist, dist.lines[0]).val, 10.0);
    // listed() gives back the row's observed value and its residual 2.5 · 0.002 = 0.005.
    EXPECT_EQ(s->listed(dist, dist.lines[0]).r, 0.005);
    EXPECT_EQ(dist.lines[0].m.N, 'N');
    EXPECT_EQ(dist.lines[1].m.N, ' ');
    EXPECT_FALSE(dist.fitted);
    EXPECT_EQ(dist.histogram, nullptr);
    const auto& base = r.sections[1];
    EXPECT_STREQ(base.heading, "\n\ngps baselines residuals\n");
    ASSERT_EQ(base.lines.size(), 3u);
    EXPECT_EQ(base.lines[0].m.N, 'N');
    // The flag stored on the baseline's first component equals the word packed from that row's
    // marks.
    EXPECT_EQ(g.flag[0], base.lines[0].m.word());

    ASSERT_TRUE(r.all);
    EXPECT_EQ(r.allfit.total, 5);
    const std::vector<int> counts = {0, 0, 0, 0, 3, 0, 0, 1, 1, 0};
    EXPECT_EQ(r.allfit.counts, counts);
    auto P = [](double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); };
    double T = 0.0;
    for (int k = 0; k < 10; ++k) {
        const double y = P(k - 4.0) - P(k - 5.0);
        T += (counts[k] / 5.0 - y) * (counts[k] / 5.0 - y) / y;
    }
    EXPECT_EQ(r.allfit.pass, chi2even(8, T) >= 0.95);

    // The writer keeps the order: each section's heading before its lines,
    // the histogram of all observations last.
    s->write_outliers(r);
    const std::string out = listing();
    EXPECT_EQ(out.rfind(obskinds[kind_dist].heading, 0), 0u);
    const std::size_t b = out.find("\n\ngps baselines residuals\nS T2 ");
    // The normal residuals 2.5, -0.5, 4, -0.5 and 0 land in classes 7, 4, 8, 4 and 4, as this line
    // of counts shows.
    const std::size_t h = out.find("\nhistogram of all observations residuals\n   0   0   0   0   3   0   0   1   1   0\n");
    EXPECT_NE(b, std::string::npos);
    EXPECT_NE(h, std::string::npos);
    EXPECT_LT(b, h);
    s->clean();
}

TEST_F(StatsTest, BaselineAndImageResidualsAreTestedPerComponent)
{
    Net n = net();
    n.number();
    stru_gps g{};
    g.pt1 = n.find("S");
    g.pt2 = n.find("T1");
    const double gres[3] = {0.004, -0.0005, 0.0};
    for (int k = 0; k < 3; ++k) {
        g.val[k] = 10.0 * k;
        g.res[k] = gres[k];
        g.sres[k] = 0.001;
    }
    std::vector<measure> u(2), v(2);
    const double ures[2] = {-0.8, 0.1}, vres[2] = {0.2, 3.0};
    for (int i = 0; i < 2; ++i) {
        u[i].pt1 = v[i].pt1 = n.find("S");
        u[i].pt2 = v[i].pt2 = n.find("T2");
        u[i].res = ures[i];
        v[i].res = vres[i];
        u[i].sres = v[i].sres = 0.25;
    }
    auto s = solver(n);
    s->ngps = 1;
    s->gps = &g;
    s->nobsuv = 2;
    s->obsu = u.data();
    s->obsv = v.data();
    ASSERT_EQ(s->statalloc(), 0);
    const double dofc = 20.0;
    s->outliers(1.0, dofc);

    // dofc divides the level of the second limits, here 0.025 / 20.
    const double xN = catstat::x_normal(0.025), xN2 = catstat::x_normal(0.025 / dofc);
    const double xT = catstat::x_tau(20, 0.025), xT2 = catstat::x_tau(20, 0.025 / dofc);
    auto word = [&](double x) {
        x = std::fabs(x);
        // Only x > 5 is taken as H here. The normalized residuals are 4, -0.5 and 0 for the
        // baseline, -3.2 and 0.4 for u, and 0.8 and 12 for v, so only 12 gets the star.
        return 10000 * (x > 5) + 1000 * (x > xN) + 100 * (x > xN2) + 10 * (x > xT) + (x > xT2);
    };
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(g.flag[k], word(gres[k] / 0.001)) << k;
    int nout = 0;
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(u[i].flag, word(ures[i] / 0.25));
        EXPECT_EQ(v[i].flag, word(vres[i] / 0.25));
        nout += (std::fabs(ures[i] / 0.25) > xN) + (std::fabs(vres[i] / 0.25) > xN);
    }
    // Image coordinates count in their own group, baselines in none.
    EXPECT_EQ(stats_.noutobsuv, nout);
    EXPECT_EQ(stats_.noutdist + stats_.noutdifh + stats_.noutdir1 + stats_.noutdir2 + stats_.noutaz, 0);
    int total = 0;
    for (int k = 0; k < s->nhisto; ++k) {
        total += s->table[k];
        // One table takes all three baseline components. 4 goes to class 8, and -0.5 and 0 both go
        // to class 4.
        EXPECT_EQ(s->tabgps1[k], (k == 8) + (k == 4) + (k == 4)) << k;
    }
    // Three baseline components plus four image coordinates make seven entries in the shared
    // table.
    EXPECT_EQ(total, 7);

    auto marks = [&](double x) {
        const int w = word(x);
        char b[16];
        // Each decimal digit of the word, from ten-thousands down, becomes one mark character.
        std::snprintf(b, sizeof b, "%c   %c %c   %c %c", w / 10000 % 10 ? '*' : ' ', w / 1000 % 10 ? 'N' : ' ',
                      w / 100 % 10 ? '*' : ' ', w / 10 % 10 ? 'T' : ' ', w % 10 ? '*' : ' ');
        return std::string(b);
    };
    std::string expect = "\n\ngps baselines residuals\n";
    char b[200];
    for (int k = 0; k < 3; ++k) {
        std::snprintf(b, sizeof b, "S T1 %15.6lf %15.6lf %10.6lf    ", 10.0 * k, gres[k], 0.001);
        expect += b + marks(gres[k] / 0.001) + "\n";
    }
    expect += "\nphoto coordinates residuals in pixels\n";
    for (int i = 0; i < 2; ++i) {
        // Image rows carry no observed value. They print u and v residuals with their sres to
        // three decimals, on one line per point.
        std::snprintf(b, sizeof b, "S T2 %7.3lf %6.3lf  ", ures[i], 0.25);
        expect += b + marks(ures[i] / 0.25);
        std::snprintf(b, sizeof b, "  %7.3lf %6.3lf  ", vres[i], 0.25);
        expect += b + marks(vres[i] / 0.25) + "\n";
    }
    expect += "\nhistogram of all observations residuals\n";
    EXPECT_EQ(listing().substr(0, expect.size()), expect);
    s->clean();
}

TEST_F(StatsTest, OutlierLinesAreReadFromTheirOwnObservations)
{
    // The report keeps each row's place in its table: a direction along
    // the station's axis and an image point left out sit between listed
    // ones, so a row's place differs from its position in the list; the
    // second baseline's components lie past the first's three. A point
    // renamed after the tests is listed under its new name, as the
    // tables hold it when the listing is written.
    Net n = net();
    // Z lies straight above the station, along its axis, and its direction is left out of the
    // listing.
    n.target("Z", 0, 0, 10);
    struct Dir {
        const char* at;
        double val, res;
    } dirs[] = {{"T1", 1.0, 0.00032}, {"Z", 2.0, 0.0009}, {"T2", 4.0, -0.00005}, {"T4", 0.5, 0.00021}};
    for (const Dir& d : dirs) {
        measure& m = n.add(n.dir1, "S", d.at, d.val, 0.0001);
        m.res = d.res;
        m.sres = 0.0001;
    }
    n.number();
    std::vector<stru_gps> g(2);
    const char* gto[2] = {"T1", "T2"};
    const double gres[2][3] = {{0.0025, -0.0001, 0.0}, {-0.0035, 0.0002, 0.0012}};
    for (int i = 0; i < 2; ++i) {
        g[i].pt1 = n.find("S");
        g[i].pt2 = n.find(gto[i]);
        for (int k = 0; k < 3; ++k) {
            g[i].val[k] = 100.0 * i + 10.0 * k + 1.0;
            g[i].res[k] = gres[i][k];
            g[i].sres[k] = 0.001;
        }
    }
    std::vector<measure> u(3), v(3);
    const char* uto[3] = {"T1", "T2", "T4"};
    const double ures[3] = {-0.6, 0.9, 0.1}, vres[3] = {0.3, 0.2, -0.7};
    for (int i = 0; i < 3; ++i) {
        u[i].pt1 = v[i].pt1 = n.find("S");
        u[i].pt2 = v[i].pt2 = n.find(uto[i]);
        u[i].res = ures[i];
        v[i].res = vres[i];
        u[i].sres = v[i].sres = 0.25;
    }
    // A negative sres leaves the second image point out. nskipuv counts it.
    u[1].sres = -1.0;
    auto s = solver(n);
    s->ngps = 2;
    s->gps = g.data();
    s->nobsuv = 3;
    s->nskipuv = 1;
    s->obsu = u.data();
    s->obsv = v.data();
    ASSERT_EQ(s->statalloc(), 0);
    const double dofc = 20.0;
    const method::outlier_report r = s->outlier_tests(1.0, dofc);
    // The rename comes after outlier_tests but before write_outliers, so the names are read from
    // the points when writing.
    std::strncpy(n.find("T2")->namept, "T2B", 8);
    ASSERT_EQ(std::freopen(listing_.c_str(), "w", p_->fout), p_->fout);
    s->write_outliers(r);
    const std::string out = listing();

    const double xN = catstat::x_normal(0.025), xN2 = catstat::x_normal(0.025 / dofc);
    const double xT = catstat::x_tau(20, 0.025), xT2 = catstat::x_tau(20, 0.025 / dofc);
    auto marks = [&](double z) {
        const double x = std::fabs(z);
        char b[16];
        // Every normalized residual here stays within ±5, so H is always blank.
        std::snprintf(b, sizeof b, "%c   %c %c   %c %c", ' ', x > xN ? 'N' : ' ', x > xN2 ? '*' : ' ',
                      x > xT ? 'T' : ' ', x > xT2 ? '*' : ' ');
        return std::string(b);
    };
    char b[200];
    // Directions in gon, clockwise: a value under Pi is read as 2 Pi less
    // it, and the residual's sign turns.
    std::string dir = obskinds[kind_dir1].heading;
    for (int i : {0, 2, 3}) {
        // 1.0 and 0.5 rad become 2 Pi minus themselves, while 4.0 is listed as is. Both are
        // multiplied by 200 / Pi to get gon.
        const double val = dirs[i].val < kPi ? 2 * kPi - dirs[i].val : dirs[i].val;
        std::snprintf(b, sizeof b, "S %s %15.6lf %15.6lf %10.6lf    ", i == 2 ? "T2B" : dirs[i].at, val * 200 / kPi,
                      -dirs[i].res * 200 / kPi, 0.0001 * 200 / kPi);
        dir += b + marks(-dirs[i].res / 0.0001) + "\n";
    }
    std::string base = "\n\ngps baselines residuals\n";
    for (int i = 0; i < 2; ++i) {
        for (int k = 0; k < 3; ++k) {
            // The values 1, 11, 21 and 101, 111, 121 show the second baseline's rows reading its
            // own components.
            std::snprintf(b, sizeof b, "S %s %15.6lf %15.6lf %10.6lf    ", i == 1 ? "T2B" : "T1", 100.0 * i + 10.0 * k + 1.0,
                          gres[i][k], 0.001);
            base += b + marks(gres[i][k] / 0.001) + "\n";
        }
    }
    std::string photo = "\nphoto coordinates residuals in pixels\n";
    for (int i : {0, 2}) {
        std::snprintf(b, sizeof b, "S %s %7.3lf %6.3lf  ", uto[i], ures[i], 0.25);
        photo += b + marks(ures[i] / 0.25);
        std::snprintf(b, sizeof b, "  %7.3lf %6.3lf  ", vres[i], 0.25);
        photo += b + marks(vres[i] / 0.25) + "\n";
    }
    // Each section is followed by the next heading or a histogram's title,
    // both starting on an empty line: no further residual line.
    EXPECT_EQ(out.rfind(dir + "\n", 0), 0u) << out;
    EXPECT_NE(out.find(base + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find(photo + "\n"), std::string::npos) << out;
    s->clean();
}

TEST_F(StatsTest, ClassProbabilitiesAreThoseOfTheNormalDistribution)
{
    auto P = [](double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); };
    for (int classes : {3, 6, 7, 10, 12}) {
        SCOPED_TRACE(classes);
        Net n = net();
        n.number();
        auto s = solver(n);
        s->nhisto = classes;
        ASSERT_EQ(s->statalloc(), 0);
        // outliers() fills yhisto even for a network without observations.
        s->outliers(1.0, 20.0);
        // Classes of width 10 / classes span (-5, 5]. For 3 classes the first is (-5, -1.667].
        const double w = 10.0 / classes;
        for (int k = 0; k < classes; ++k)
            EXPECT_NEAR(s->yhisto[k], P(-5.0 + (k + 1) * w) - P(-5.0 + k * w), 2e-6) << k;
        s->clean();
    }
}

TEST_F(StatsTest, StandardDeviationsEllipsesAndStationErrorsFromTheCofactors)
{
    Net n = net();
    n.number();
    auto s = solver(n);
    const int nu = 12;
    // The count of 12 is checked before the matrix is built, so M's size matches what the solver
    // reads.
    ASSERT_EQ(s->nunk, nu);
    const std::vector<double> M = cofactors(nu, 7);
    fill(*s, M);
    // Four pairs. The first is valid, and the other three exercise the error lines.
    p_->maxpair = 4;
    p_->pair = zeroalloc<edit_pair>(4);
    const char* names[4][2] = {{"T1", "T2"}, {"XX", "T1"}, {"T1", "T3"}, {"T1", "T4"}};
    for (int k = 0; k < 4; ++k) {
        std::strcpy(p_->pair[k].nam1, names[k][0]);
        std::strcpy(p_->pair[k].nam2, names[k][1]);
    }
    const double sig = 1.5;
    s->writestats(sig);

    // A negative index, meaning a fixed coordinate, gives zero variance and covariance.
    auto Q = [&](int a, int b) { return a < 0 || b < 0 ? 0.0 : M[a * nu + b]; };
    std::string expect = "\nStandard deviations (sigma a posteriori    1.500)\nStandard point confidence ellipse\n\n";
    for (const stru_pt& p : n.pts) {
        SCOPED_TRACE(p.namept);
        const int* i = p.n0;
        double sd[3];
        for (int k = 0; k < 3; ++k) {
            sd[k] = i[k] < 0 ? 0.0 : sig * std::sqrt(Q(i[k], i[k]));
            EXPECT_NEAR(p.sxpt[k], sd[k], 1e-12);
        }
        // Ellipses are computed per plane, xy, xz and yz. A plane with both coordinates fixed
        // keeps all three values at zero.
        const int planes[3][2] = {{0, 1}, {0, 2}, {1, 2}};
        for (int m = 0; m < 3; ++m) {
            const int k = planes[m][0], l = planes[m][1];
            if (i[k] < 0 && i[l] < 0) {
                EXPECT_EQ(p.major[m] + p.minor[m] + p.phi[m], 0.0);
                continue;
            }
            expectEllipse(Q(i[k], i[k]), Q(i[l], i[l]), Q(i[k], i[l]), p.major[m], p.minor[m], p.phi[m], sig);
        }
        char b[200];
        // Each point prints three standard deviations and then the xy ellipse, with phi in gon.
        std::snprintf(b, sizeof b, "%s%15.6lf%15.6lf%15.6lf\n%8s%15.6lf%15.6lf%10.1lf\n\n", p.namept, sd[0], sd[1],
                      sd[2], "", p.major[0], p.minor[0], p.phi[0] * 200 / kPi);
        expect += b;
    }
    // The station's rotation about z is its only parameter.
    const stru_pt& S = n.pts[0];
    // The rotation's unknown lies past the nunk1 coordinate unknowns, at its n1 offset.
    const double srz = sig * std::sqrt(Q(n.nunk1 + S.n1[2], n.nunk1 + S.n1[2]));
    EXPECT_NEAR(S.sxex[2], srz, 1e-15);
    EXPECT_EQ(S.sxex[0] + S.sxex[3], 0.0);
    char b[300];
    std::snprintf(b, sizeof b, "\nStandard error on stations parameters\n\nS   %15.9lf%15.9lf%15.9lf\n%8s   %12.6lf %15.7lf  %15.9lf\n\n",
                  0.0, 0.0, srz, "", 0.0, 0.0, 0.0);
    expect += b;

    // Pair T1-T2: the covariance of the coordinate difference.
    const stru_pt& A = *n.find("T1");
    const stru_pt& B = *n.find("T2");
    double D[3][3];
    for (int k = 0; k < 3; ++k) {
        for (int l = 0; l < 3; ++l)
            D[k][l] = Q(A.n0[k], A.n0[l]) + Q(B.n0[k], B.n0[l]) - Q(A.n0[k], B.n0[l]) - Q(B.n0[k], A.n0[l]);
    }
    const edit_pair& e = p_->pair[0];
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(e.sdrel[k], sig * std::sqrt(D[k][k]), 1e-12);
    expectEllipse(D[0][0], D[1][1], D[0][1], e.major12, e.minor12, e.phi12, sig);
    expectEllipse(D[0][0], D[2][2], D[0][2], e.major13, e.minor13, e.phi13, sig);
    expectEllipse(D[1][1], D[2][2], D[1][2], e.major23, e.minor23, e.phi23, sig);
    std::snprintf(b, sizeof b, "\nRelative Standard ellipse (sigma a posteriori    1.500)\n\nT1 T2%15.6lf%15.6lf%15.6lf\n%17s%15.6lf%15.6lf%10.1lf\n",
                  e.sdrel[0], e.sdrel[1], e.sdrel[2], "", e.major12, e.minor12, e.phi12 * 200 / kPi);
    expect += b;
    // An unknown name, a fixed point, a point with a fixed height.
    expect += "\nXX T1pb with XX\n\nT1 T3pb with T3\n\nT1 T4";
    EXPECT_EQ(listing(), expect);
    // The pair with T4 writes only its names, and its ellipse stays zero.
    EXPECT_EQ(p_->pair[3].major12, 0.0);
    s->clean();
}

TEST_F(StatsTest, LumpParameterErrorsPerEpoch)
{
    Net n = net();
    n.number();
    auto s = solver(n);
    // One lump seen at three epochs: seven parameters for each of the two
    // epochs other than the reference, after the station's rotation.
    const int nu = s->nunk + 14;
    s->nunk = nu;
    s->nunk2 += 14;
    const std::vector<double> M = cofactors(nu, 5);
    fill(*s, M);
    // n1 gives each epoch's first offset past nunk1: 1 for epoch 4, after the rotation at 0, and 8
    // for epoch 6, so the seven-parameter blocks are adjacent.
    int n1[2] = {1, 8}, epoch[2] = {4, 6};
    double st[7][2] = {};
    lump u{};
    u.indx = 3;
    u.ntime = 3;
    u.tref = 2;
    u.n1 = n1;
    u.epoch = epoch;
    // Each of the seven arrays holds one value per non-reference epoch, so st[k][j] is parameter k
    // at epoch j.
    u.st1 = st[0], u.st2 = st[1], u.st3 = st[2], u.sr1 = st[3], u.sr2 = st[4], u.sr3 = st[5], u.sm = st[6];
    s->nlump = 1;
    s->lumps = &u;
    const double sig = 0.5;
    s->writestats(sig);
    std::string expect = "\nStandard error on lumps parameters\n";
    for (int j = 0; j < 2; ++j) {
        double e[7];
        for (int k = 0; k < 7; ++k) {
            const int m = s->nunk1 + n1[j] + k;
            e[k] = sig * std::sqrt(M[m * nu + m]);
            EXPECT_NEAR(st[k][j], e[k], 1e-15) << j << " " << k;
        }
        char b[300];
        std::snprintf(b, sizeof b,
                      "\nLump 3 : epoch %d versus 2\n\ntranslation %15.6lf%15.6lf%15.6lf\n"
                      "rotation    %15.6lf%15.6lf%15.6lf\nscale       %15.6lf\n",
                      epoch[j], e[0], e[1], e[2], e[3], e[4], e[5], e[6]);
        expect += b;
    }
    const std::string out = listing();
    ASSERT_GE(out.size(), expect.size());
    // Only the tail is compared, since the point and station blocks come first.
    EXPECT_EQ(out.substr(out.size() - expect.size()), expect);
    s->clean();
}

TEST_F(StatsTest, LevellingAndErrorPropagationLayouts)
{
    Net n = net();
    n.number();
    auto s = solver(n);
    const int nu = 12;
    const std::vector<double> M = cofactors(nu, 11);
    fill(*s, M);
    s->dim = 1;
    // In one dimension only heights are listed. The same value sits in both major[1] and major[2],
    // and with sigma 1 it is the bare square root of the diagonal entry.
    s->istat = -2;
    s->writestats(1.0);
    std::string expect = "\nStandard deviations (sigma a posteriori    1.000)\n";
    for (const stru_pt& p : n.pts) {
        // Index · (nu + 1) addresses the diagonal entry in row-major order.
        const double sd = p.n0[2] < 0 ? 0.0 : std::sqrt(M[p.n0[2] * (nu + 1)]);
        EXPECT_NEAR(p.major[1], sd, 1e-15);
        EXPECT_EQ(p.major[2], p.major[1]);
        char b[64];
        std::snprintf(b, sizeof b, "%s%15.6lf\n", p.namept, sd);
        expect += b;
    }
    EXPECT_EQ(listing(), expect);

    // Error propagation in space: no station block.
    ASSERT_EQ(std::freopen(listing_.c_str(), "w", p_->fout), p_->fout);
    s->dim = 3;
    s->writestats(1.0);
    EXPECT_EQ(listing().find("stations parameters"), std::string::npos);
    char b[128];
    // The fixed T3 still gets a line, all zeros, in the space layout.
    std::snprintf(b, sizeof b, "T3%15.6lf%15.6lf%15.6lf\n%8s%15.6lf%15.6lf%10.1lf\n\n", 0.0, 0.0, 0.0, "", 0.0, 0.0, 0.0);
    EXPECT_NE(listing().find(b), std::string::npos);
    s->clean();
}

} // namespace
