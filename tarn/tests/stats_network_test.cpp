// Statistics of whole adjustments: a seeded noisy network adjusted in
// profile storage, its variance factor, standard deviations and ellipses
// against a dense least-squares computation written here; a planted
// blunder; error propagation from the a-priori sigmas; and the azimuth and
// baseline rows against finite differences of their observation functions.
#include "jordan.h"
#include "noisy_net.h"
#include "solver_fixture.h"

#include "kalmor/denselsq.h"

#include <algorithm>
#include <numbers>
#include <random>

using namespace solvertest;

namespace {

constexpr double kPi = std::numbers::pi;


// Semi-axes of the standard ellipse of a 2 x 2 covariance by one Jacobi
// rotation.
std::pair<double, double> axes(double a, double c, double b)
{
    // Eigenvalues of the symmetric matrix [[a, b], [b, c]], with l1 tied to a and l2 tied to c;
    // with b = 0 the matrix is already diagonal. Example: a = c = 1, b = 0.5 gives theta = 0, t =
    // 1, l1 = 0.5 and l2 = 1.5, so the semi-axes are sqrt(1.5) and sqrt(0.5).
    double l1 = a, l2 = c;
    if (b != 0.0) {
        const double theta = (c - a) / (2.0 * b);
        // Tangent of the rotation angle, taken as the smaller root of t² + 2·theta·t − 1 = 0, so
        // |t| ≤ 1 and no large terms cancel when theta is big.
        const double t = (theta >= 0.0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
        l1 = a - t * b;
        l2 = c + t * b;
    }
    // The larger root always comes first as the major semi-axis; the minor is clamped at zero so
    // that a slightly negative rounded eigenvalue does not give NaN from sqrt.
    return {std::sqrt(std::max(l1, l2)), std::sqrt(std::max(std::min(l1, l2), 0.0))};
}

// Each text found in the listing after the one before it.
template <size_t N>
void expectInOrder(const std::string& out, const char* (&texts)[N])
{
    // at is the start of the last match, so a later text must be found at or after it; a missing
    // text leaves at where it was, and the texts after it are still checked.
    size_t at = 0;
    for (const char* t : texts) {
        const size_t next = out.find(t, at);
        EXPECT_NE(next, std::string::npos) << t;
        if (next != std::string::npos)
            at = next;
    }
}

// The number of lines right under a heading that start with the letter.
int linesUnder(const std::string& out, const char* heading, char first)
{
    // -1 tells an absent heading apart from a heading with no lines under it.
    size_t p = out.find(heading);
    if (p == std::string::npos)
        return -1;
    int lines = 0;
    // The heading ends with a newline, so p starts at the first character of the next line;
    // counting stops at the first line that does not start with first, such as a blank line.
    for (p += std::strlen(heading); p < out.size() && out[p] == first; p = out.find('\n', p) + 1)
        ++lines;
    return lines;
}

class StatsNetworkTest : public SolverTest {
protected:
    Net noisy(unsigned seed, int blunder = -1, double size = 0.0)
    {
        return noisyNet(seed, blunder, size);
    }

    // Normal matrix and residuals of the distances at the present
    // coordinates, with the weights (sig0 / sigma)².
    struct Dense {
        std::vector<double> Q;
        double vpv = 0.0;
        int dof = 0;
        double gradient = 0.0; // largest |Aᵀ P v|
    };
    static Dense dense(const Net& n)
    {
        // Unknown indices come from n0; a negative n0 marks a fixed coordinate, which gets no
        // column.
        const int u = n.nunk1;
        std::vector<double> N(u * u, 0.0), g(u, 0.0);
        Dense d;
        // Only n.dist is read, so this reference matches the solver only on a network observed by
        // distances alone.
        for (const measure& m : n.dist) {
            double e[3], len = 0.0;
            for (int k = 0; k < 3; ++k) {
                // The derivative of the distance is the unit vector of the line: −e/len for the
                // first end and +e/len for the second.
                e[k] = m.pt2->xpt[k] - m.pt1->xpt[k];
                len += e[k] * e[k];
            }
            len = std::sqrt(len);
            std::vector<std::pair<int, double>> row;
            for (int k = 0; k < 3; ++k) {
                if (m.pt1->n0[k] >= 0)
                    row.push_back({m.pt1->n0[k], -e[k] / len});
                if (m.pt2->n0[k] >= 0)
                    row.push_back({m.pt2->n0[k], e[k] / len});
            }
            // With sig0 = 1 the weight is 1/sval², and v is observed minus computed at the
            // coordinates the solver left behind.
            const double p = 1.0 / (m.sval * m.sval), v = m.val - len;
            d.vpv += p * v * v;
            for (auto [i, a] : row) {
                // g accumulates Aᵀ P v, which is zero at the least-squares minimum; its largest
                // entry is stored as gradient.
                g[i] += a * p * v;
                for (auto [j, b] : row)
                    N[i * u + j] += a * p * b;
            }
        }
        // This needs a non-singular N, so the network must carry a datum of fixed coordinates.
        d.Q = testsupport::denseInverse(N, u);
        d.dof = static_cast<int>(n.dist.size()) - u;
        for (double x : g)
            d.gradient = std::max(d.gradient, std::fabs(x));
        return d;
    }

    // The statistics of a run: its a-posteriori sigma.
    double statistics(compact& s)
    {
        // stat() returning 0 is required before stats_ is read.
        EXPECT_EQ(s.stat(), 0);
        return stats_.s0post;
    }
};

TEST_F(StatsNetworkTest, VarianceFactorDeviationsAndEllipsesAgreeWithADenseAdjustment)
{
    // A fixed seed makes the noise, and so every expected number, reproducible.
    Net n = noisy(4711);
    auto s = solver(n);
    ASSERT_EQ(s->solve(), 0);
    const double s0 = statistics(*s);

    const Dense d = dense(n);
    // A near-zero gradient shows the solver stopped at the minimum, so the dense Q and vpv are
    // evaluated at the same point as the solver's statistics.
    EXPECT_LT(d.gradient * kSigma, 1e-6);
    EXPECT_EQ(stats_.dof, d.dof);
    const double expect = std::sqrt(d.vpv / d.dof);
    EXPECT_NEAR(s0, expect, 1e-9);
    EXPECT_NEAR(stats_.s0post, expect, 1e-9);
    EXPECT_NEAR(stats_.s0postdist, expect, 1e-6);
    const int u = n.nunk1;
    for (const stru_pt& p : n.pts) {
        SCOPED_TRACE(p.namept);
        const int* i = p.n0;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(p.sxpt[k], i[k] < 0 ? 0.0 : s0 * std::sqrt(d.Q[i[k] * u + i[k]]), 1e-9);
        // Ellipses are checked only for points whose first coordinate is free.
        if (i[0] < 0)
            continue;
        // Index m of major and minor runs over the coordinate planes 0-1, 0-2 and 1-2, in that
        // order.
        const int planes[3][2] = {{0, 1}, {0, 2}, {1, 2}};
        for (int m = 0; m < 3; ++m) {
            const int k = i[planes[m][0]], l = i[planes[m][1]];
            // The diagonal of the plane's 2 × 2 block goes in as a and c, and the off-diagonal
            // goes in as b.
            const auto [a, b] = axes(d.Q[k * u + k], d.Q[l * u + l], d.Q[k * u + l]);
            EXPECT_NEAR(p.major[m], s0 * a, 1e-9);
            EXPECT_NEAR(p.minor[m], s0 * b, 1e-9);
        }
    }

    // The sections in the order of the run, with their titles.
    const std::string out = listing();
    // Leading and trailing newlines tie each text to a heading line rather than to the same words
    // elsewhere in the listing.
    const char* titles[] = {"the one-tailed test on the estimated variance factor\n",
                            "\nsig a posteriori  =",
                            "\nvariance component for distances  ",
                            "\n\ndistance residuals\n",
                            "\nhistogram of distance residuals\n",
                            "\nhistogram of all observations residuals\n",
                            "\nStandard deviations (sigma a posteriori",
                            "Standard point confidence ellipse\n\n"};
    expectInOrder(out, titles);
}

TEST_F(StatsNetworkTest, APlantedBlunderIsFlaggedByTheNormalTests)
{
    const int bad = 5;
    // Distance number 5 gets an extra error of 20 kSigma on top of the seeded noise.
    Net n = noisy(4711, bad, 20 * kSigma);
    auto s = solver(n);
    ASSERT_EQ(s->solve(), 0);
    statistics(*s);
    // Its normalized residual is the largest, beyond both normal limits.
    const measure& b = n.dist[bad];
    // The thousands digit and the hundreds digit of flag each record one normal test; for example,
    // 1100 gives 1 for both.
    EXPECT_EQ(b.flag / 1000 % 10, 1) << b.flag;
    EXPECT_EQ(b.flag / 100 % 10, 1) << b.flag;
    // The normalized residual res/sres of the blunder must be the largest; the 1e-12 lets the
    // blunder equal itself.
    for (const measure& m : n.dist)
        EXPECT_LE(std::fabs(m.res / m.sres), std::fabs(b.res / b.sres) + 1e-12);
    EXPECT_GE(stats_.noutdist, 1);
    EXPECT_GE(stats_.nindist, 1);
    EXPECT_NE(listing().find("N *"), std::string::npos);

    // The clean network flags nothing at the strict level.
    stats_ = passing{};
    Net c = noisy(4711);
    auto t = solver(c);
    ASSERT_EQ(t->solve(), 0);
    statistics(*t);
    EXPECT_EQ(stats_.nindist, 0);
}

TEST_F(StatsNetworkTest, ErrorPropagationUsesTheAprioriSigmasWithoutIterating)
{
    // With istat = -2 the run must leave the coordinates untouched and print no "Iteration" lines.
    p_->istat = -2;
    Net n = noisy(99);
    const std::vector<stru_pt> before = n.pts;
    auto s = solver(n);
    ASSERT_EQ(s->solve(), 0);
    ASSERT_EQ(s->stat(), 0);
    EXPECT_EQ(count("Iteration"), 0);
    const Dense d = dense(n);
    const int u = n.nunk1;
    for (size_t i = 0; i < n.pts.size(); ++i) {
        const stru_pt& p = n.pts[i];
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(p.xpt[k], before[i].xpt[k]);
            // No s0 factor here: propagation uses the a-priori sigmas, which is why the listing
            // heading shows 1.000.
            EXPECT_NEAR(p.sxpt[k], p.n0[k] < 0 ? 0.0 : std::sqrt(d.Q[p.n0[k] * u + p.n0[k]]), 1e-12);
        }
        if (p.n0[0] >= 0) {
            // Only the ellipse in the plane of the first two coordinates is checked in this mode.
            const auto [a, b] = axes(d.Q[p.n0[0] * u + p.n0[0]], d.Q[p.n0[1] * u + p.n0[1]], d.Q[p.n0[0] * u + p.n0[1]]);
            EXPECT_NEAR(p.major[0], a, 1e-12);
            EXPECT_NEAR(p.minor[0], b, 1e-12);
        }
    }
    const std::string out = listing();
    EXPECT_NE(out.find("\nStandard deviations (sigma a posteriori    1.000)\nStandard point confidence ellipse\n\n"),
              std::string::npos);
    EXPECT_EQ(out.find("Final results"), std::string::npos);
}

TEST_F(StatsNetworkTest, EveryKindIsListedInTheOrderOfTheRun)
{
    // Three stations (the first two fixed) see six targets by distances,
    // height differences, horizontal directions and vertical angles.
    const Known stations[] = {{"S1", 0, 0, 100}, {"S2", 250, 30, 102.5}, {"S3", 120, 210, 98.75}};
    const Known targets[] = {{"T1", 60, 80, 105.2}, {"T2", 180, 90, 99.4},  {"T3", 300, 160, 101.3},
                             {"T4", 40, 170, 96.8}, {"T5", 150, -60, 103.9}, {"T6", 220, 240, 100.6}};
    const double rz[] = {0.3, -1.2, 2.5};
    Net n;
    for (int i = 0; i < 3; ++i)
        n.station(stations[i].name, stations[i].x, stations[i].y, stations[i].z, rz[i]);
    for (const Known& t : targets)
        n.target(t.name, t.x, t.y, t.z);
    // Seeded generator with a standard deviation of 0.5, so each noise term is half the sigma
    // given to its observation.
    std::mt19937 gen(77);
    std::normal_distribution<double> unit(0.0, 0.5);
    // Each vector gets room for exactly 3 stations × 6 targets = 18 observations, so none is
    // reallocated while it is filled.
    for (auto* v : {&n.dist, &n.difh, &n.dir1, &n.dir2})
        v->reserve(18);
    for (int i = 0; i < 3; ++i) {
        for (const Known& t : targets) {
            const Known& a = stations[i];
            const double dx = t.x - a.x, dy = t.y - a.y, dz = t.z - a.z;
            n.add(n.dist, a.name, t.name, std::sqrt(dx * dx + dy * dy + dz * dz) + 0.001 * unit(gen), 0.001);
            // Height differences carry no noise.
            n.add(n.difh, a.name, t.name, dz, 0.002);
            double h = std::atan2(dy, dx) + rz[i] + 0.0003 * unit(gen);
            // Wraps into (−π, π]: for example 3.0 + 2.5 = 5.5 becomes 5.5 − 2π ≈ −0.78.
            h = h > kPi ? h - 2 * kPi : h < -kPi ? h + 2 * kPi : h;
            n.add(n.dir1, a.name, t.name, h, 0.0003);
            n.add(n.dir2, a.name, t.name, std::atan2(dz, std::hypot(dx, dy)) + 0.0004 * unit(gen), 0.0004);
        }
    }
    for (int i = 0; i < 2; ++i) {
        // n0 = -1 fixes all three coordinates of S1 and S2; n1[2] = -1 sets the same flag on their
        // third orientation entry, whose first two entries the network header sets to 1 to
        // estimate tilts.
        n.pts[i].n0[0] = n.pts[i].n0[1] = n.pts[i].n0[2] = -1;
        n.pts[i].n1[2] = -1;
    }
    // number() runs after every flag is set, as it does in the network header.
    n.number();
    auto s = solver(n);
    ASSERT_EQ(s->solve(), 0);
    ASSERT_EQ(s->stat(), 0);
    // The a-posteriori sigma line must be printed exactly once.
    EXPECT_EQ(count("      Sigma a posteriori"), 1);
    EXPECT_GT(stats_.dof, 0);

    const std::string out = listing();
    const char* titles[] = {"\nFinal results after ",
                            " the one-tailed test on the estimated variance factor\n",
                            "\nvariance component for distances  ",
                            "\nvariance component for height dif ",
                            "\nvariance component for horizontal ",
                            "\nvariance component for vertical   ",
                            "\n\ndistance residuals\n",
                            "\nhistogram of distance residuals\n",
                            "\n\nheight differences residuals\n",
                            "\nhorizontal direction residuals\n",
                            "\nvertical direction residuals\n",
                            "\nhistogram of all observations residuals\n",
                            "\nStandard deviations (sigma a posteriori",
                            "Standard point confidence ellipse\n\n",
                            "\nStandard error on stations parameters\n\n"};
    expectInOrder(out, titles);
    // One line per observation under each residual title.
    for (const char* t : {"\n\ndistance residuals\n", "\n\nheight differences residuals\n",
                          "\nhorizontal direction residuals\n", "\nvertical direction residuals\n"})
        EXPECT_EQ(linesUnder(out, t, 'S'), 18) << t;
}

// The azimuth observation function, written from its geometry: the line
// turned by the datum azimuth, seen in the horizon of the first point on a
// sphere, less the meridian convergence.
double azimuth(const double x1[3], const double x2[3], double az0, double R, double H, double lat)
{
    // Both ends are turned by az0 about the third axis before the horizon is built.
    const double c = std::cos(az0), s = std::sin(az0);
    const double p1[3] = {x1[0] * c - x1[1] * s, x1[0] * s + x1[1] * c, x1[2]};
    const double p2[3] = {x2[0] * c - x2[1] * s, x2[0] * s + x2[1] * c, x2[2]};
    const double d[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    // The vertical of the first point, measured from a sphere centre R + H below the origin.
    const double up[3] = {p1[0], p1[1], p1[2] + R + H};
    // Components of the line along the horizon's two axes: the first axis
    // turned into the horizon about the second, and the second likewise.
    const double east = up[2] * d[1] - up[1] * d[2];
    const double north = up[2] * d[0] - up[0] * d[2];
    // The convergence term grows with the first turned coordinate of the first point and with
    // tan(lat).
    return std::atan2(east, north) - std::tan(lat) * p1[0] / (R + H);
}

class AzGpsTest : public SolverTest {
protected:
    // A plane network seen by azimuths, baselines and distances: P1 fixed,
    // P2..P4 free.
    void SetUp() override
    {
        SolverTest::SetUp();
        // These Earth values match the azimuth() arguments used for the observations below,
        // including 30 degrees here and π/6 radians there.
        p_->earth.r = 6378000.0;
        p_->earth.hO = 250.0;
        p_->earth.latO = 30.0;
        p_->az_datum = 0.3;
        const Known pts[] = {{"P1", 0, 0, 0}, {"P2", 150, 20, 4}, {"P3", 60, 130, -3}, {"P4", 180, 160, 8}};
        for (const Known& k : pts)
            truth_.push_back(k);
        for (const Known& k : pts)
            net_.target(k.name, k.x, k.y, k.z);
        // Only P1 is fixed, which gives the datum for the free points P2 to P4.
        net_.pts[0].n0[0] = net_.pts[0].n0[1] = net_.pts[0].n0[2] = -1;
        net_.az.reserve(8);
        net_.dist.reserve(8);
        // Five lines, each observed by an exact azimuth and an exact distance computed from the
        // true coordinates.
        const int lines[][2] = {{0, 1}, {0, 2}, {1, 3}, {2, 3}, {3, 0}};
        for (auto [a, b] : lines) {
            const double* x1 = net_.pts[a].xpt;
            const double* x2 = net_.pts[b].xpt;
            net_.add(net_.az, pts[a].name, pts[b].name, azimuth(x1, x2, 0.3, 6378000.0, 250.0, kPi / 6), 1e-5);
            net_.add(net_.dist, pts[a].name, pts[b].name,
                     std::sqrt((x2[0] - x1[0]) * (x2[0] - x1[0]) + (x2[1] - x1[1]) * (x2[1] - x1[1])
                               + (x2[2] - x1[2]) * (x2[2] - x1[2])),
                     0.001);
        }
        // Baselines with a full weight: the inverse of a covariance.
        const int base[][2] = {{0, 1}, {1, 2}, {0, 3}};
        for (auto [a, b] : base) {
            // Zero-initialised, so the fields left unset are zero; val is the exact coordinate
            // difference from the first point to the second.
            stru_gps g{};
            g.pt1 = &net_.pts[a];
            g.pt2 = &net_.pts[b];
            for (int k = 0; k < 3; ++k)
                g.val[k] = net_.pts[b].xpt[k] - net_.pts[a].xpt[k];
            // Covariance [[4,1,0],[1,4,1],[0,1,9]] mm², inverted by cofactors.
            const double C[3][3] = {{4e-6, 1e-6, 0}, {1e-6, 4e-6, 1e-6}, {0, 1e-6, 9e-6}};
            // Determinant by cofactor expansion along the first row: 4·35 − 1·9 = 131 mm⁶.
            const double det = C[0][0] * (C[1][1] * C[2][2] - C[1][2] * C[2][1])
                               - C[0][1] * (C[1][0] * C[2][2] - C[1][2] * C[2][0])
                               + C[0][2] * (C[1][0] * C[2][1] - C[1][1] * C[2][0]);
            // The six entries pack the symmetric inverse as (0,0), (0,1), (1,1), (0,2), (1,2),
            // (2,2), which is 35, −9, 36, 1, −4 and 15 over 131 mm⁻², times 1e6 in metres.
            g.wgt[0] = (C[1][1] * C[2][2] - C[1][2] * C[1][2]) / det;
            g.wgt[1] = (C[0][2] * C[1][2] - C[0][1] * C[2][2]) / det;
            g.wgt[2] = (C[0][0] * C[2][2] - C[0][2] * C[0][2]) / det;
            g.wgt[3] = (C[0][1] * C[1][2] - C[0][2] * C[1][1]) / det;
            g.wgt[4] = (C[0][2] * C[0][1] - C[0][0] * C[1][2]) / det;
            g.wgt[5] = (C[0][0] * C[1][1] - C[0][1] * C[0][1]) / det;
            gps_.push_back(g);
        }
        net_.number();
    }

    // The solver with the baselines, which the shared fixture leaves out.
    template <class Solver>
    std::unique_ptr<Solver> make()
    {
        int ia1[9] = {};
        double datum[7] = {};
        Net& n = net_;
        return std::make_unique<Solver>(
            p_.get(), n.pts.data(), data(n.dist), nullptr, nullptr, nullptr, 0, static_cast<int>(n.pts.size()),
            static_cast<int>(n.dist.size()), 0, 0, 0, 0, 0, 1.0, 1.0, 1.0, 1.0, 1.0, ia1, 0, n.nunk1, 0, 0, n.nunk1,
            datum, 0, nullptr, 0, 0, 0, nullptr, nullptr, static_cast<int>(n.az.size()), data(n.az), 1.0,
            static_cast<int>(gps_.size()), gps_.data(), 1.0, 0, nullptr, nullptr, 1.0, 0, nullptr, &stats_);
    }

    std::vector<Known> truth_;
    Net net_;
    std::vector<stru_gps> gps_;
};

// Records the baseline blocks handed to the solver.
class GpsRecorder : public compact {
public:
    using compact::compact;
    // One call: the baseline index, the unknown indices of the six end coordinates, and the three
    // misclosures.
    struct Block {
        int i;
        int idx[6];
        double r[3];
    };
    std::vector<Block> blocks;
    void buildgps(int i, int* idx, double* r) override
    {
        Block b{i, {}, {}};
        std::copy(idx, idx + 6, b.idx);
        std::copy(r, r + 3, b.r);
        blocks.push_back(b);
        // The recording is passed on to the base class, so solving is unchanged.
        compact::buildgps(i, idx, r);
    }
};

TEST_F(AzGpsTest, AzimuthRowsAgreeWithCentralDifferences)
{
    auto s = make<compact>();
    const double h = 1e-4;
    for (int i = 0; i < static_cast<int>(net_.az.size()); ++i) {
        SCOPED_TRACE(i);
        measure& o = net_.az[i];
        // az_direct returns the computed azimuth and leaves its sparse row in ia1 and va1: the
        // count in ia1[0], then index and value pairs from position 1.
        const double A = s->az_direct(i);
        EXPECT_NEAR(A, azimuth(o.pt1->xpt, o.pt2->xpt, 0.3, 6378000.0, 250.0, kPi / 6), 1e-12);
        std::vector<std::pair<int, double>> row;
        for (int k = 1; k <= s->ia1[0]; ++k)
            row.push_back({s->ia1[k], s->va1[k]});
        double largest = 0.0;
        for (auto [p, a] : row)
            largest = std::max(largest, std::fabs(a));
        for (stru_pt* pt : {o.pt1, o.pt2}) {
            // Only the first two coordinates are perturbed.
            for (int k = 0; k < 2; ++k) {
                if (pt->n0[k] < 0)
                    continue;
                // Each coordinate is restored before the next one is perturbed, so each difference
                // moves one coordinate only.
                const double keep = pt->xpt[k];
                pt->xpt[k] = keep + h;
                const double up = s->az_direct(i);
                pt->xpt[k] = keep - h;
                const double down = s->az_direct(i);
                pt->xpt[k] = keep;
                const double fd = (up - down) / (2 * h);
                double coef = 0.0;
                for (auto [p, a] : row) {
                    if (p == pt->n0[k])
                        coef = a;
                }
                // The row leaves out the convergence term, known exactly.
                double conv = 0.0;
                // In azimuth() the convergence term depends only on the first point, through
                // x·cos(az0) − y·sin(az0), so the term is added back only for pt1.
                if (pt == o.pt1)
                    conv = std::tan(kPi / 6) / (6378000.0 + 250.0) * (k == 0 ? -std::cos(0.3) : std::sin(0.3));
                // The tolerance scales with the row's largest coefficient.
                EXPECT_NEAR(coef + conv, fd, 1e-5 * largest) << pt->namept << " " << k;
            }
        }
        // Re-evaluated at the restored point, so ia1 again holds the unperturbed row whose length
        // is compared.
        s->az_direct(i);
        EXPECT_EQ(s->ia1[0], static_cast<int>(row.size()));
    }
}

TEST_F(AzGpsTest, BaselineBlocksAgreeWithCentralDifferences)
{
    auto s = make<GpsRecorder>();
    // A baseline between fixed points still reaches the solver.
    stru_pt fixed = net_.pts[0];
    gps_.push_back(gps_[0]);
    gps_.back().pt2 = &fixed;
    // make() captured the old count and pointer, so both are reset after the extra baseline is
    // appended.
    s->ngps = static_cast<int>(gps_.size());
    s->gps = gps_.data();
    for (int k = 0; k < 3; ++k)
        net_.pts[2].xpt[k] += 0.01 * (k + 1);
    // Called in this order: prepare, then initialize, then norm_gps.
    ASSERT_EQ(s->prepare(), 0);
    s->initialize();
    s->norm_gps();
    ASSERT_EQ(s->blocks.size(), gps_.size());
    const double h = 1e-3;
    for (const auto& b : s->blocks) {
        SCOPED_TRACE(b.i);
        stru_gps& g = gps_[b.i];
        stru_pt* ends[2] = {g.pt1, g.pt2};
        for (int e = 0; e < 2; ++e) {
            for (int k = 0; k < 3; ++k) {
                // A fixed coordinate must be handed over as index -1.
                EXPECT_EQ(b.idx[3 * e + k], ends[e]->n0[k] < 0 ? -1 : ends[e]->n0[k]);
                // Observed minus computed falls as the design block -I / +I says.
                const double keep = ends[e]->xpt[k];
                ends[e]->xpt[k] = keep + h;
                const double up = g.val[k] - (g.pt2->xpt[k] - g.pt1->xpt[k]);
                ends[e]->xpt[k] = keep - h;
                const double down = g.val[k] - (g.pt2->xpt[k] - g.pt1->xpt[k]);
                ends[e]->xpt[k] = keep;
                // r = val − (x2 − x1) changes by +1 for the first end and −1 for the second, so
                // minus its derivative gives −1 and +1.
                EXPECT_NEAR(-(up - down) / (2 * h), e == 0 ? -1.0 : 1.0, 1e-9);
                EXPECT_NEAR(b.r[k], g.val[k] - (g.pt2->xpt[k] - g.pt1->xpt[k]), 1e-15);
            }
        }
    }
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(s->blocks.back().idx[k], -1);
    // clean() is run once the checks are done.
    s->clean();
}

TEST_F(AzGpsTest, NetworksWithAzimuthsAndBaselinesConverge)
{
    // Free coordinates start 0.5, 0.2 and −0.1 m off along the three axes.
    for (auto& p : net_.pts) {
        for (int k = 0; k < 3; ++k) {
            if (p.n0[k] >= 0)
                p.xpt[k] += 0.5 - 0.3 * k;
        }
    }
    p_->itermax = 10;
    p_->valstop = 1e-9;
    p_->istat = 0;
    auto s = make<GpsRecorder>();
    ASSERT_EQ(s->solve(), 0);
    EXPECT_EQ(count("The solution has converged"), 1);
    // Every pass hands over every baseline.
    EXPECT_FALSE(s->blocks.empty());
    // Each pass records every baseline, so the total is a whole multiple of the baseline count.
    EXPECT_EQ(s->blocks.size() % gps_.size(), 0u);
    // Exact observations: back on the true points.
    for (size_t i = 0; i < truth_.size(); ++i) {
        EXPECT_NEAR(net_.pts[i].xpt[0], truth_[i].x, 1e-6);
        EXPECT_NEAR(net_.pts[i].xpt[1], truth_[i].y, 1e-6);
        EXPECT_NEAR(net_.pts[i].xpt[2], truth_[i].z, 1e-6);
    }
}

TEST_F(AzGpsTest, AzimuthAndBaselineResidualsJoinTheStatistics)
{
    // A little noise on the azimuths, so that there is something to test.
    const double noise[] = {2e-6, -1e-5, 4e-6, 8e-6, -3e-6};
    for (size_t i = 0; i < net_.az.size(); ++i)
        net_.az[i].val += noise[i];
    for (auto& p : net_.pts) {
        for (int k = 0; k < 3; ++k) {
            if (p.n0[k] >= 0)
                p.xpt[k] += 0.05;
        }
    }
    p_->itermax = 10;
    p_->valstop = 1e-7;
    auto s = make<compact>();
    ASSERT_EQ(s->solve(), 0);
    ASSERT_EQ(s->stat(), 0);
    EXPECT_GT(stats_.s0postaz, 0.0);
    const std::string out = listing();
    const char* titles[] = {"\nvariance component for azimuth    ", "\nvariance component for gps baseline   ",
                            "\n\nazimuth residuals\n", "\n\ngps baselines residuals\n",
                            "\nStandard deviations (sigma a posteriori"};
    expectInOrder(out, titles);
    // Azimuths are listed in gons with the sign of the tested residual.
    const measure& a = net_.az[1];
    char line[200];
    // The residual is printed with its sign reversed, and its sigma is converted by the same
    // aztoraw call.
    std::snprintf(line, sizeof line, "P1 P3 %15.6lf %15.6lf %10.6lf ", p_->aztoraw(1, a.val), p_->aztoraw(0, -a.res),
                  p_->aztoraw(0, a.sres));
    EXPECT_NE(out.find(line), std::string::npos) << line;
    // Three lines per baseline, one per component.
    EXPECT_EQ(linesUnder(out, "\n\ngps baselines residuals\n", 'P'), 9);
}

} // namespace

// Baselines and azimuths enter the full matrix as they enter the profile:
// the Gauss-Jordan run ends where the profile run does, with the same
// deviations.
TEST_F(AzGpsTest, GaussJordanAgreesWithTheProfileSolver)
{
    // The same start as the convergence test, so both solvers iterate from one point.
    for (auto& p : net_.pts)
        for (int k = 0; k < 3; ++k)
            if (p.n0[k] >= 0)
                p.xpt[k] += 0.5 - 0.3 * k;
    p_->itermax = 10;
    p_->valstop = 1e-9;
    const std::vector<stru_pt> start = net_.pts;
    auto c = make<compact>();
    ASSERT_EQ(c->solve(), 0);
    ASSERT_EQ(c->stat(), 0);
    const std::vector<stru_pt> want = net_.pts;
    net_.pts = start;   // same storage: the observations still point at it
    auto j = make<jordan>();
    ASSERT_EQ(j->solve(), 0);
    ASSERT_EQ(j->stat(), 0);
    for (size_t i = 0; i < want.size(); ++i)
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(net_.pts[i].xpt[k], want[i].xpt[k], 1e-9);
            // Relative tolerance, since the deviations are small.
            EXPECT_NEAR(net_.pts[i].sxpt[k], want[i].sxpt[k], 1e-9 * want[i].sxpt[k]);
        }
}
