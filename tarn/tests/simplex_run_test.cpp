// The L1 solver on small networks: the solution against independent L1
// solutions of the same linearised problem (every vertex of a small one
// tried, iteratively reweighted least squares on a larger one), free
// networks, the balancing of weights against a dense computation, and the
// runs it must refuse or cut short.
#include "simplex.h"
#include "solver_fixture.h"

#include "kalmor/denselsq.h"
#include "kalmor/l1lp.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <random>

using namespace solvertest;

namespace {

// The rows the first pass's assembly put in the tableau (weighted) and the
// corrections its solution leaves for update: the linearised problem at the
// approximations. The passes that follow and the assembly that checks a
// pass's linearisation add no row.
class L1Capture : public simplex {
public:
    using simplex::simplex;
    std::vector<Recorder::Row> rows;
    std::vector<double> x;
    int passes = 0;
    void build(int c1, int c2, double l) override
    {
        if (passes > 0) {
            simplex::build(c1, c2, l);
            return;
        }
        const int before = nobs;
        simplex::build(c1, c2, l);
        if (nobs == before)
            return;
        Recorder::Row r{{}, l};
        for (int k = 1; k <= c1; ++k)
            r.a.push_back({ia1[k], va1[k]});
        for (int k = 1; k <= c2; ++k)
            r.a.push_back({nunk1 + ia2[k], va2[k]});
        rows.push_back(r);
    }
    int resolution() override
    {
        const int r = simplex::resolution();
        if (passes++ == 0)
            x.assign(delta, delta + nunk);
        return r;
    }
};

using Dense = std::vector<std::vector<double>>;

// Σ |a·x - l| of weighted rows: the L1 objective.
double objective(const std::vector<Recorder::Row>& rows, const std::vector<double>& x)
{
    double s = 0.0;
    for (const auto& r : rows) {
        double v = -r.l;
        for (const auto& [j, a] : r.a)
            v += a * x[static_cast<std::size_t>(j)];
        s += std::fabs(v);
    }
    return s;
}

Dense densify(const std::vector<Recorder::Row>& rows, int u, std::vector<double>& l)
{
    Dense A(rows.size(), std::vector<double>(static_cast<std::size_t>(u), 0.0));
    l.clear();
    for (std::size_t k = 0; k < rows.size(); ++k) {
        for (const auto& [j, a] : rows[k].a)
            A[k][static_cast<std::size_t>(j)] += a;
        l.push_back(rows[k].l);
    }
    return A;
}

// Iteratively reweighted least squares towards the L1 minimum.
std::vector<double> irls(const Dense& A, const std::vector<double>& l, int u)
{
    std::vector<double> w(A.size(), 1.0), x(static_cast<std::size_t>(u), 0.0);
    for (int it = 0; it < 400; ++it) {
        Dense N(static_cast<std::size_t>(u), std::vector<double>(static_cast<std::size_t>(u), 0.0));
        std::vector<double> b(static_cast<std::size_t>(u), 0.0);
        for (std::size_t k = 0; k < A.size(); ++k) {
            for (int i = 0; i < u; ++i) {
                b[static_cast<std::size_t>(i)] += A[k][static_cast<std::size_t>(i)] * w[k] * l[k];
                for (int j = 0; j < u; ++j)
                    N[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] +=
                        A[k][static_cast<std::size_t>(i)] * w[k] * A[k][static_cast<std::size_t>(j)];
            }
        }
        const auto s = testsupport::denseSolve(N, b);
        for (int i = 0; i < u; ++i)
            x[static_cast<std::size_t>(i)] = static_cast<double>(s[static_cast<std::size_t>(i)]);
        for (std::size_t k = 0; k < A.size(); ++k) {
            double v = -l[k];
            for (int i = 0; i < u; ++i)
                v += A[k][static_cast<std::size_t>(i)] * x[static_cast<std::size_t>(i)];
            w[k] = 1.0 / std::max(std::fabs(v), 1e-12);
        }
    }
    return x;
}

// Seeded noise of the given size on an exact value.
struct Noise {
    std::mt19937 gen{20261212};
    std::normal_distribution<double> unit{0.0, 1.0};
    double operator()(double sigma) { return sigma * unit(gen); }
};

// A levelling net over points P0..P3 with every pair joined, the third
// coordinates the only parameters; heights of P0..P3 are 0, 1.5, 2.25, 0.75
// and the observations carry noise. Weights that all differ leave one
// minimum.
Net levelling(bool free, double sigma = 0.001)
{
    Net n;
    const double h[] = {0.0, 1.5, 2.25, 0.75};
    const char* names[] = {"P0", "P1", "P2", "P3"};
    for (int i = 0; i < 4; ++i) {
        stru_pt& p = n.target(names[i], 0.0, 0.0, h[i] + 0.01 * i);
        p.n0[0] = p.n0[1] = -1;
    }
    if (!free)
        n.pts[0].n0[2] = -1;
    Noise noise;
    n.difh.reserve(8);
    for (int a = 0; a < 4; ++a) {
        for (int b = a + 1; b < 4; ++b)
            n.add(n.difh, names[a], names[b], h[b] - h[a] + noise(0.003), sigma * (1 + a + 2 * b));
    }
    n.number();
    return n;
}

// The exact L1 minimum of a small problem: the best vertex, every choice of
// u rows fitted exactly.
double vertexminimum(const Dense& A, const std::vector<double>& l, int u, std::vector<double>& best)
{
    const int m = static_cast<int>(A.size());
    double fmin = 1e300;
    std::vector<int> pick(static_cast<std::size_t>(u));
    for (int k = 0; k < u; ++k)
        pick[static_cast<std::size_t>(k)] = k;
    for (;;) {
        Dense S;
        std::vector<double> b;
        for (int k : pick) {
            S.push_back(A[static_cast<std::size_t>(k)]);
            b.push_back(l[static_cast<std::size_t>(k)]);
        }
        // Skip singular choices.
        std::vector<double> flat;
        for (auto& r : S)
            flat.insert(flat.end(), r.begin(), r.end());
        const auto x = testsupport::denseSolve(S, b);
        bool finite = true;
        std::vector<double> xd;
        for (auto v : x) {
            finite = finite && std::isfinite(static_cast<double>(v)) && std::fabs(static_cast<double>(v)) < 1e6;
            xd.push_back(static_cast<double>(v));
        }
        if (finite) {
            double f = 0.0;
            for (int k = 0; k < m; ++k) {
                double v = -l[static_cast<std::size_t>(k)];
                for (int j = 0; j < u; ++j)
                    v += A[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)] * xd[static_cast<std::size_t>(j)];
                f += std::fabs(v);
            }
            if (f < fmin) {
                fmin = f;
                best = xd;
            }
        }
        int k = u - 1;
        while (k >= 0 && pick[static_cast<std::size_t>(k)] == m - u + k)
            --k;
        if (k < 0)
            break;
        ++pick[static_cast<std::size_t>(k)];
        for (int j = k + 1; j < u; ++j)
            pick[static_cast<std::size_t>(j)] = pick[static_cast<std::size_t>(j - 1)] + 1;
    }
    return fmin;
}

// The L1 minimum as a textbook linear programme, solved apart from the
// solver.
double lpminimum(const Dense& A, const std::vector<double>& l, int u)
{
    return testsupport::l1Minimum(A, l, u).objective;
}

// A strip network in space: stations every 15 m alternately on either side
// of a strip of targets, each sighting the targets within 30 m with
// directions, zenith angles and distances; the two first stations held. The
// sigmas are those of a precise survey, the noise of their size, the
// targets' approximations a centimetre off, and `blunders` distances carry
// a 5 cm blunder.
Net strip(unsigned seed, int blunders)
{
    constexpr int nst = 6, ntg = 24;
    std::mt19937 gen(seed);
    std::normal_distribution<double> unit(0.0, 1.0);
    std::uniform_real_distribution<double> along(0.0, 15.0 * nst), across(-10.0, 10.0), up(-1.0, 1.0),
        turn(-3.0, 3.0);
    std::vector<std::string> names;
    for (int i = 0; i < nst; ++i)
        names.push_back("S" + std::to_string(i + 1));
    for (int i = 0; i < ntg; ++i)
        names.push_back("T" + std::to_string(i + 1));
    Net n;
    for (int i = 0; i < nst; ++i)
        n.station(names[static_cast<std::size_t>(i)].c_str(), 15.0 * i + 7.5, i % 2 ? 15.0 : -15.0,
                  100.0 + up(gen), turn(gen));
    for (int i = 0; i < ntg; ++i)
        n.target(names[static_cast<std::size_t>(nst + i)].c_str(), along(gen), across(gen), 100.0 + up(gen));
    struct Sight {
        int s, t;
    };
    std::vector<Sight> sights;
    for (int si = 0; si < nst; ++si) {
        for (int ti = 0; ti < ntg; ++ti) {
            const stru_pt& st = n.pts[static_cast<std::size_t>(si)];
            const stru_pt& t = n.pts[static_cast<std::size_t>(nst + ti)];
            if (std::hypot(t.xpt[0] - st.xpt[0], t.xpt[1] - st.xpt[1]) <= 30.0)
                sights.push_back({si, ti});
        }
    }
    const int count = static_cast<int>(sights.size());
    std::vector<int> bad;
    for (int b = 0; b < blunders; ++b)
        bad.push_back(static_cast<int>((seed * 11 + 17 * b) % static_cast<unsigned>(count)));
    n.dist.reserve(sights.size());
    n.dir1.reserve(sights.size());
    n.dir2.reserve(sights.size());
    double f = 1.0;
    int k = 0;
    for (const Sight& g : sights) {
        const stru_pt& st = n.pts[static_cast<std::size_t>(g.s)];
        const stru_pt& t = n.pts[static_cast<std::size_t>(nst + g.t)];
        f += 0.01;
        const double sd = 0.0002 * f, sh = 5e-6 * f, sv = 5e-6 / f;
        const double dx = t.xpt[0] - st.xpt[0], dy = t.xpt[1] - st.xpt[1], dz = t.xpt[2] - st.xpt[2];
        const double big = std::count(bad.begin(), bad.end(), k++) > 0 ? 0.05 : 0.0;
        n.add(n.dist, st.namept, t.namept, std::sqrt(dx * dx + dy * dy + dz * dz) + sd * unit(gen) + big, sd);
        double h = std::atan2(dy, dx) + st.xex[2] + sh * unit(gen);
        h = std::remainder(h, 2 * std::numbers::pi);
        n.add(n.dir1, st.namept, t.namept, h, sh);
        n.add(n.dir2, st.namept, t.namept, std::atan2(dz, std::hypot(dx, dy)) + sv * unit(gen), sv);
    }
    for (int ti = 0; ti < ntg; ++ti) {
        for (int a = 0; a < 3; ++a)
            n.pts[static_cast<std::size_t>(nst + ti)].xpt[a] += 0.01 * unit(gen);
    }
    for (int i = 0; i < 2; ++i) {
        for (int a = 0; a < 3; ++a)
            n.pts[static_cast<std::size_t>(i)].n0[a] = -1;
        n.pts[static_cast<std::size_t>(i)].n1[2] = -1;
    }
    n.number();
    return n;
}

// One height A from a fixed point F, observed as 1.0, 1.3 and 1.1, with
// the approximation given.
Net median(double start)
{
    Net n;
    stru_pt& f = n.target("F", 0, 0, 0);
    f.n0[0] = f.n0[1] = f.n0[2] = -1;
    stru_pt& a = n.target("A", 0, 0, start);
    a.n0[0] = a.n0[1] = -1;
    n.difh.reserve(3);
    n.add(n.difh, "F", "A", 1.0, 0.001);
    n.add(n.difh, "F", "A", 1.3, 0.001);
    n.add(n.difh, "F", "A", 1.1, 0.001);
    n.number();
    return n;
}

class SimplexRun : public SolverTest {};

} // namespace

TEST_F(SimplexRun, MedianOfThreeWithANegativeRowAndNoDatum)
{
    // One height from a fixed point, observed as 1.0, 1.3 and 1.1, starting
    // at 1.2: the L1 height is the median; the first two reduced
    // observations are negative and are stored negated.
    p_->dim = 1;
    Net n = median(1.2);
    auto s = solver<simplex>(n);
    ASSERT_EQ(s->solve(), 0);
    EXPECT_NEAR(n.find("A")->xpt[2], 1.1, 1e-12);
    // A residual is the adjusted minus the observed value, as built.
    EXPECT_NEAR(n.difh[0].res, 0.1, 1e-12);
    EXPECT_NEAR(n.difh[1].res, -0.2, 1e-12);
    EXPECT_NEAR(n.difh[2].res, 0.0, 1e-12);
    const std::string l = listing();
    EXPECT_EQ(l.find("Simplex loop for artificial variables"), std::string::npos);
    for (const char* text : {"\n\nSimplex solution\nVersion 0.0\n", "\nSimplex loop first step\n",
                             "end of of phase 1 with res=", "\nSimplex loop second step\n", "end of of phase 2 with res=",
                             "\n\nCorrections to unknowns\n", "\n\nheight differences residuals\n",
                             "F A   -0.200000 *\n", "F A    0.000000  \n", "\n\nFinal results\n\n"})
        EXPECT_NE(l.find(text), std::string::npos) << text << "\n" << l;
    // The first pass moves A by 0.1; a second one confirms it.
    EXPECT_EQ(count("end of of phase 2 with res="), 2);
    EXPECT_EQ(count("end of of phase 0"), 0);
}

TEST_F(SimplexRun, ReachesTheVertexMinimumOfALevellingNet)
{
    p_->dim = 1;
    Net n = levelling(false);
    auto s = solver<L1Capture>(n);
    ASSERT_EQ(s->solve(), 0);
    std::vector<double> l, best;
    const Dense A = densify(s->rows, 3, l);
    const double fmin = vertexminimum(A, l, 3, best);
    EXPECT_NEAR(objective(s->rows, s->x), fmin, 1e-9);
    for (int j = 0; j < 3; ++j)
        EXPECT_NEAR(s->x[static_cast<std::size_t>(j)], best[static_cast<std::size_t>(j)], 1e-9) << j;
}

TEST_F(SimplexRun, FreeLevellingNetKeepsItsDatumAndReachesTheMinimum)
{
    // All four heights free, one datum condition: the sum of the
    // corrections is 0, and the residuals are those of the L1 minimum with
    // any one point held.
    // Sigmas of the size of the unit of weight give the datum row the
    // weight of an observation: it still adds nothing to the objective.
    p_->dim = 1;
    Net n = levelling(true, 1.0);
    for (auto& p : n.pts)
        p.defdatum[2] = datum_in;
    auto s = solver<L1Capture>(n, 1);
    ASSERT_EQ(s->solve(), 0);
    ASSERT_EQ(s->x.size(), 4u);
    double sum = 0.0;
    for (double c : s->x)
        sum += c;
    EXPECT_NEAR(sum, 0.0, 1e-12);
    // The same problem with P0 held.
    std::vector<double> l, best;
    Dense A = densify(s->rows, 4, l);
    const int p0 = n.find("P0")->n0[2];
    for (auto& row : A)
        row.erase(row.begin() + p0);
    const double fmin = vertexminimum(A, l, 3, best);
    EXPECT_NEAR(objective(s->rows, s->x), fmin, 1e-9);
    // That minimum moved so that its corrections sum to 0.
    best.insert(best.begin() + p0, 0.0);
    double mean = 0.0;
    for (double c : best)
        mean += c / 4.0;
    for (int j = 0; j < 4; ++j)
        EXPECT_NEAR(s->x[static_cast<std::size_t>(j)], best[static_cast<std::size_t>(j)] - mean, 1e-9) << j;
    const std::string text = listing();
    EXPECT_NE(text.find("\nSimplex loop for artificial variables\n"), std::string::npos);
    EXPECT_NE(text.find("end of of phase 0 with res="), std::string::npos);
    // The approximations were off: a second pass confirms the first.
    EXPECT_EQ(count("end of of phase 0 with res="), 2);
}

TEST_F(SimplexRun, NoisyNetworkReachesTheReweightedLeastSquaresMinimum)
{
    // Directions, zenith angles and distances from three stations to six
    // targets; two stations held. The L1 solution of the linearised problem
    // against iteratively reweighted least squares on the same rows.
    Net n;
    for (const KnownPoint& st : kStations)
        n.station(st.name, st.x, st.y, st.z, st.rz);
    for (const KnownPoint& t : kTargets)
        n.target(t.name, t.x, t.y, t.z);
    Noise noise;
    n.dist.reserve(32);
    n.dir1.reserve(32);
    n.dir2.reserve(32);
    // Sigmas that all differ: with equal weights a station's orientation,
    // seen by an even number of directions, has a range of minima.
    double f = 1.0;
    for (const KnownPoint& st : kStations) {
        for (const KnownPoint& t : kTargets) {
            f += 0.07;
            const double dx = t.x - st.x, dy = t.y - st.y, dz = t.z - st.z;
            n.add(n.dist, st.name, t.name, std::sqrt(dx * dx + dy * dy + dz * dz) + noise(0.002), 0.001 * f);
            double h = std::atan2(dy, dx) + st.rz + noise(0.0005);
            h = std::remainder(h, 2 * std::numbers::pi);
            n.add(n.dir1, st.name, t.name, h, 0.0003 * f);
            n.add(n.dir2, st.name, t.name, std::atan2(dz, std::hypot(dx, dy)) + noise(0.0005), 0.0004 / f);
        }
    }
    for (int i = 0; i < 2; ++i) {
        for (int k = 0; k < 3; ++k)
            n.pts[static_cast<std::size_t>(i)].n0[k] = -1;
        n.pts[static_cast<std::size_t>(i)].n1[2] = -1;
    }
    n.number();
    auto s = solver<L1Capture>(n);
    ASSERT_EQ(s->solve(), 0);
    const int u = n.nunk1 + n.nunk2;
    ASSERT_EQ(static_cast<int>(s->x.size()), u);
    std::vector<double> l;
    const Dense A = densify(s->rows, u, l);
    const std::vector<double> x = irls(A, l, u);
    const double f1 = objective(s->rows, s->x), f2 = objective(s->rows, x);
    EXPECT_LE(f1, f2 + 1e-9);
    EXPECT_NEAR(f1, f2, 1e-6 * f2);

    for (int j = 0; j < u; ++j)
        EXPECT_NEAR(s->x[static_cast<std::size_t>(j)], x[static_cast<std::size_t>(j)], 1e-5) << j;
}

// Blunders make the last phase leave and need again the same residuals:
// one that lowers the objective must come back, or the run stops above the
// minimum. Several seeds and blunders, each against the vertex minimum of
// the same rows found here.
TEST_F(SimplexRun, BlundersStillReachTheVertexMinimum)
{
    p_->dim = 1;
    // Five heights joined every pair, one held; one observation carries a
    // blunder; sigmas all differ, so the minimum is one vertex.
    const double h[] = {0.0, 1.5, 2.25, 0.75, -0.5};
    const char* names[] = {"P0", "P1", "P2", "P3", "P4"};
    int reached = 0, tried = 0;
    for (unsigned seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 gen(seed);
        std::normal_distribution<double> unit(0.0, 1.0);
        Net n;
        for (int i = 0; i < 5; ++i) {
            stru_pt& p = n.target(names[i], 0.0, 0.0, h[i] + 0.01 * i);
            p.n0[0] = p.n0[1] = -1;
        }
        n.pts[0].n0[2] = -1;
        n.difh.reserve(10);
        int k = 0;
        for (int a = 0; a < 5; ++a) {
            for (int b = a + 1; b < 5; ++b, ++k) {
                const double blunder = k == static_cast<int>(seed % 10) ? 0.05 : 0.0;
                n.add(n.difh, names[a], names[b], h[b] - h[a] + 0.003 * unit(gen) + blunder,
                      0.001 * (1 + a + 2 * b + 0.1 * seed));
            }
        }
        n.number();
        auto s = solver<L1Capture>(n);
        ASSERT_EQ(s->solve(), 0);
        std::vector<double> l, best;
        const Dense A = densify(s->rows, 4, l);
        const double fmin = vertexminimum(A, l, 4, best);
        EXPECT_NEAR(objective(s->rows, s->x), fmin, 1e-9 * fmin);
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(s->x[static_cast<std::size_t>(j)], best[static_cast<std::size_t>(j)], 1e-9) << j;
        ++tried;
        reached += std::fabs(objective(s->rows, s->x) - fmin) <= 1e-9 * fmin;
    }
    EXPECT_EQ(reached, tried);
}

// The noisy network in space with one 5 cm blunder on a distance, for
// several seeds and blunders: the L1 objective reached is no higher than
// that of iteratively reweighted least squares on the same rows (an upper
// bound of the minimum), and the corrections are those of that minimum.
TEST_F(SimplexRun, NoisyNetworkWithABlunderReachesTheMinimum)
{
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 gen(seed);
        std::normal_distribution<double> unit(0.0, 1.0);
        Net n;
        for (const KnownPoint& st : kStations)
            n.station(st.name, st.x, st.y, st.z, st.rz);
        for (const KnownPoint& t : kTargets)
            n.target(t.name, t.x, t.y, t.z);
        n.dist.reserve(32);
        n.dir1.reserve(32);
        n.dir2.reserve(32);
        double f = 1.0;
        int k = 0;
        const int blunder = static_cast<int>(seed * 7 % 18);
        for (const KnownPoint& st : kStations) {
            for (const KnownPoint& t : kTargets) {
                f += 0.07;
                const double dx = t.x - st.x, dy = t.y - st.y, dz = t.z - st.z;
                const double big = k++ == blunder ? 0.05 : 0.0;
                n.add(n.dist, st.name, t.name, std::sqrt(dx * dx + dy * dy + dz * dz) + 0.002 * unit(gen) + big,
                      0.001 * f);
                double h = std::atan2(dy, dx) + st.rz + 0.0005 * unit(gen);
                h = std::remainder(h, 2 * std::numbers::pi);
                n.add(n.dir1, st.name, t.name, h, 0.0003 * f);
                n.add(n.dir2, st.name, t.name, std::atan2(dz, std::hypot(dx, dy)) + 0.0005 * unit(gen), 0.0004 / f);
            }
        }
        for (int i = 0; i < 2; ++i) {
            for (int c = 0; c < 3; ++c)
                n.pts[static_cast<std::size_t>(i)].n0[c] = -1;
            n.pts[static_cast<std::size_t>(i)].n1[2] = -1;
        }
        n.number();
        auto s = solver<L1Capture>(n);
        ASSERT_EQ(s->solve(), 0);
        const int u = n.nunk1 + n.nunk2;
        std::vector<double> l;
        const Dense A = densify(s->rows, u, l);
        const std::vector<double> x = irls(A, l, u);
        const double f1 = objective(s->rows, s->x), f2 = objective(s->rows, x);
        EXPECT_LE(f1, f2 * (1 + 1e-7));
        for (int j = 0; j < u; ++j)
            EXPECT_NEAR(s->x[static_cast<std::size_t>(j)], x[static_cast<std::size_t>(j)], 1e-5) << j;
    }
}

// The last phase may need many more exchanges than there are redundant
// observations: the objective reached on strip networks with no, one and
// three blunders is the minimum of the same rows found by the textbook
// programme above.
TEST_F(SimplexRun, BlunderedNetworksReachTheMinimumOfTheLinearProgramme)
{
    for (const int blunders : {0, 1, 3}) {
        for (unsigned seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE("blunders " + std::to_string(blunders) + " seed " + std::to_string(seed));
            fresh();
            Net n = strip(seed, blunders);
            auto s = solver<L1Capture>(n);
            ASSERT_EQ(s->solve(), 0) << listing();
            const int u = n.nunk1 + n.nunk2;
            std::vector<double> l;
            const Dense A = densify(s->rows, u, l);
            const double fmin = lpminimum(A, l, u);
            ASSERT_GT(fmin, 0.0);
            EXPECT_NEAR(objective(s->rows, s->x), fmin, 1e-6 * fmin);
            EXPECT_NE(listing().find("end of of phase 2 with res=-1\n"), std::string::npos);
        }
    }
}

// A last phase cut short by its cap is no solution: the run stops and says
// so, and lists no results.
TEST_F(SimplexRun, CappedLastPhaseStopsTheRun)
{
    Net n = strip(1, 1);
    auto s = solver<simplex>(n);
    s->cap2 = 5;
    EXPECT_EQ(s->solve(), -3);
    const std::string l = listing();
    EXPECT_NE(l.find("end of of phase 2 with res=-3\n"), std::string::npos) << l;
    EXPECT_NE(l.find("\nProgram stops in resolution: the L1 minimum was not reached\n"), std::string::npos) << l;
    EXPECT_EQ(l.find("Final results"), std::string::npos) << l;
    EXPECT_EQ(count("Program stops in resolution: the L1 minimum was not reached"), 1);
}

// An L1 run stops where least squares stops: passes go on while a
// coordinate moves by more than the convergence limit, and a run that
// reaches the iteration limit has not converged. On the three heights of A
// (linear rows) both methods need one pass from the solution and two from
// elsewhere; the last pass's residuals are the misclosures at the height
// listed.
TEST_F(SimplexRun, PassesGoOnAsLeastSquaresPassesGoOn)
{
    struct Case {
        double start;
        int itermax;
        int passes;
        bool converges;
    };
    const Case cases[] = {
        {1.1, 9, 1, true}, {1.2, 9, 2, true}, {0.7, 9, 2, true}, {1.2, 1, 2, false}, {1.1, 0, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.start) + ", at most " + std::to_string(c.itermax));
        int code[2] = {};
        for (const bool l1 : {false, true}) {
            fresh();
            rec_.messages.clear();
            p_->dim = 1;
            p_->itermax = c.itermax;
            p_->istat = l1 ? -1 : 0;
            Net n = median(c.start);
            code[l1] = l1 ? solver<simplex>(n)->solve() : solver<compact>(n)->solve();
            const std::string l = listing();
            if (c.converges)
                EXPECT_EQ(l.find("No convergence"), std::string::npos) << l;
            else
                EXPECT_NE(l.find("\nNo convergence after " + std::to_string(c.itermax) + " iterations\n"),
                          std::string::npos)
                    << l;
            if (!l1)
                continue;
            EXPECT_EQ(count("end of of phase 2 with res="), c.passes) << l;
            if (!c.converges)
                continue;
            const double h = n.find("A")->xpt[2];
            EXPECT_NEAR(h, 1.1, 1e-12);
            const double observed[] = {1.0, 1.3, 1.1};
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(n.difh[static_cast<std::size_t>(i)].res, h - observed[i], 1e-12) << i;
        }
        EXPECT_EQ(code[1], code[0]);
        EXPECT_EQ(code[1], c.converges ? 0 : -4);
    }
}

// With a convergence limit too loose for the geometry, the pass it would
// end on lists linearised residuals that are not yet the misclosures at
// the coordinates it reached: another pass follows until they are, to
// well under their last printed digit.
TEST_F(SimplexRun, LastResidualsAreTheMisclosuresWhateverTheLimit)
{
    p_->dim = 2;
    p_->valstop = 0.01;
    // A point a metre or so from three held ones, started 8 cm off; the
    // distances observed a little long or short.
    Net n;
    const double held[3][2] = {{0.0, 0.0}, {2.0, 0.0}, {0.0, 2.0}};
    const char* names[] = {"F1", "F2", "F3"};
    for (int i = 0; i < 3; ++i) {
        stru_pt& f = n.target(names[i], held[i][0], held[i][1], 0.0);
        f.n0[0] = f.n0[1] = f.n0[2] = -1;
    }
    stru_pt& q = n.target("P", 0.9 + 0.06, 1.1 - 0.05, 0.0);
    q.n0[2] = -1;
    const double extra[] = {0.0003, -0.0002, 0.0004};
    const double sigma[] = {0.001, 0.0012, 0.0014};
    n.dist.reserve(3);
    for (int i = 0; i < 3; ++i)
        n.add(n.dist, names[i], "P", std::hypot(0.9 - held[i][0], 1.1 - held[i][1]) + extra[i], sigma[i]);
    n.number();
    auto s = solver<simplex>(n);
    ASSERT_EQ(s->solve(), 0);
    const stru_pt& p = *n.find("P");
    for (int i = 0; i < 3; ++i) {
        const double computed = std::hypot(p.xpt[0] - held[i][0], p.xpt[1] - held[i][1]);
        EXPECT_NEAR(n.dist[static_cast<std::size_t>(i)].res, computed - n.dist[static_cast<std::size_t>(i)].val, 1e-7)
            << names[i];
    }
    // The limit alone ends the run after the second pass.
    EXPECT_GE(count("end of of phase 2 with res="), 3);
    EXPECT_EQ(listing().find("linearised residual by"), std::string::npos);
}

// Networks that leave a coordinate undetermined: the L1 run refuses with
// the message of the least-squares solution, which names the point and the
// coordinate, instead of a solution with that coordinate unmoved.
TEST_F(SimplexRun, UndeterminedNetworksAreRefusedAsLeastSquaresRefuseThem)
{
    // The first `held` stations held, targets sighted by all three with
    // exact observations (directions, and distances when asked); T9 seen by
    // one direction only.
    auto sighted = [](int dim, bool distances, bool lonely, int held) {
        Net n;
        for (const KnownPoint& st : kStations)
            n.station(st.name, st.x, st.y, st.z, st.rz);
        for (const KnownPoint& t : kTargets)
            n.target(t.name, t.x, t.y, t.z);
        if (lonely)
            n.target("T9", 20.0, 200.0, 101.0);
        n.dist.reserve(32);
        n.dir1.reserve(32);
        n.dir2.reserve(32);
        auto sight = [&](const KnownPoint& st, const stru_pt& t, bool range) {
            const double dx = t.xpt[0] - st.x, dy = t.xpt[1] - st.y, dz = t.xpt[2] - st.z;
            if (range)
                n.add(n.dist, st.name, t.namept, dim == 2 ? std::hypot(dx, dy) : std::sqrt(dx * dx + dy * dy + dz * dz),
                      0.001);
            n.add(n.dir1, st.name, t.namept, std::remainder(std::atan2(dy, dx) + st.rz, 2 * std::numbers::pi), 0.0003);
            if (dim == 3)
                n.add(n.dir2, st.name, t.namept, std::atan2(dz, std::hypot(dx, dy)), 0.0003);
        };
        for (const KnownPoint& st : kStations)
            for (const KnownPoint& t : kTargets)
                sight(st, *n.find(t.name), distances);
        if (lonely)
            sight(kStations[0], *n.find("T9"), false);
        for (auto& p : n.pts) {
            if (dim == 2)
                p.n0[2] = -1;
        }
        for (int i = 0; i < held; ++i)
            n.pts[static_cast<std::size_t>(i)].n0[0] = n.pts[static_cast<std::size_t>(i)].n0[1] =
                n.pts[static_cast<std::size_t>(i)].n0[2] = -1;
        // One held orientation fixes the rotation of a network held at one
        // point.
        if (held > 0 && held < 3)
            n.pts[1].n1[2] = -1;
        n.number();
        return n;
    };
    // Every station's plane coordinates tied to their values, no height
    // held: the network may still move up and down.
    auto weightedPlane = [&] {
        Net n = sighted(3, true, false, 0);
        for (int i = 0; i < n.ntheo; ++i) {
            stru_pt& p = n.pts[static_cast<std::size_t>(i)];
            for (int k = 0; k < 2; ++k) {
                p.defdatum[k] = datum_weighted;
                p.sxpt[k] = 0.005;
                ++n.nweight;
            }
        }
        return n;
    };
    struct Case {
        const char* name;
        int dim;
        std::function<Net()> make;
        const char* names;   // what the message names
        int nunk3 = 0;       // datum conditions of a free network
    };
    const Case cases[] = {
        {"levelling with a gap", 1,
         [] {
             Net n;
             const char* names[] = {"P0", "P1", "P2", "P3", "P4"};
             for (int i = 0; i < 5; ++i) {
                 stru_pt& p = n.target(names[i], 0.0, 0.0, i * 0.5);
                 p.n0[0] = p.n0[1] = -1;
             }
             n.pts[0].n0[2] = -1;
             n.difh.reserve(5);
             n.add(n.difh, "P0", "P1", 0.5, 0.001);
             n.add(n.difh, "P1", "P2", 0.5, 0.0012);
             n.add(n.difh, "P0", "P2", 1.0, 0.0014);
             n.add(n.difh, "P3", "P4", 0.5, 0.001);
             n.add(n.difh, "P4", "P3", -0.5, 0.0011);
             n.number();
             return n;
         },
         " of P"},
        {"a plane point seen by one direction", 2, [&] { return sighted(2, true, true, 3); }, " of T9"},
        {"a point in space seen by one direction", 3, [&] { return sighted(3, true, true, 3); }, " of T9"},
        {"a plane network of directions without scale", 2, [&] { return sighted(2, false, false, 1); }, "coordinate"},
        {"a free network in space without scale", 3, [&] { return sighted(3, false, false, 0); }, "coordinate", 4},
        {"a weighted datum missing a translation", 3, weightedPlane, "coordinate 3 of "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string want;
        for (const bool l1 : {false, true}) {
            fresh();
            p_->dim = c.dim;
            p_->istat = l1 ? -1 : 0;
            Net n = c.make();
            std::vector<Recorder::Row> rows;
            int code = 0;
            if (l1) {
                auto s = solver<L1Capture>(n, c.nunk3);
                code = s->solve();
                rows = s->rows;
            } else {
                code = solver<compact>(n, c.nunk3)->solve();
            }
            EXPECT_EQ(code, -3);
            if (l1) {
                // The motions the rows leave free, by a dense rank-revealing
                // elimination: more than the datum conditions take.
                const std::size_t u = static_cast<std::size_t>(n.nunk1 + n.nunk2);
                std::vector<std::vector<long double>> N(u, std::vector<long double>(u, 0.0L));
                for (const Recorder::Row& r : rows)
                    for (const auto& [i, a] : r.a)
                        for (const auto& [j, b] : r.a)
                            N[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] +=
                                static_cast<long double>(a) * b;
                EXPECT_GT(static_cast<int>(u) - testsupport::denseRank(N, 1e-12L), c.nunk3);
            }
            std::string said;
            for (const auto& m : rec_.messages)
                if (m.find("singular normal matrix") != std::string::npos)
                    said = m;
            ASSERT_NE(said.find(c.names), std::string::npos) << said << "\n" << listing();
            EXPECT_NE(listing().find("\n*** " + said + " ***\n"), std::string::npos) << listing();
            if (l1) {
                EXPECT_EQ(said, want);
                EXPECT_EQ(listing().find("Final results"), std::string::npos);
                EXPECT_EQ(listing().find("Simplex loop first step"), std::string::npos);
            }
            want = said;
        }
    }
}

// A height approximated 99,900 km off: its correction does not fit the
// listing's field, and the run stops instead of listing numbers run
// together.
TEST_F(SimplexRun, CorrectionWiderThanItsFieldStopsTheRun)
{
    p_->dim = 1;
    Net n = median(9.99e7);
    auto s = solver<simplex>(n);
    EXPECT_EQ(s->solve(), -3);
    const std::string l = listing();
    const std::string said = "Program stops in resolution: the correction of coordinate 3 of A does not fit the listing";
    EXPECT_NE(l.find("\n" + said + "\n"), std::string::npos) << l;
    EXPECT_EQ(count(said), 1);
    EXPECT_EQ(l.find("Corrections to unknowns"), std::string::npos) << l;
    EXPECT_EQ(l.find("Final results"), std::string::npos) << l;
}

// Where the assembly that checks a pass cannot be muted, the pass is not
// taken unchecked: the run stops and says why.
class Unmutable : public simplex {
public:
    using simplex::simplex;
    std::FILE* open_mute() override
    {
        errno = EMFILE;
        return nullptr;
    }
};

TEST_F(SimplexRun, APassThatCannotBeCheckedStopsTheRun)
{
    p_->dim = 1;
    Net n = levelling(false);
    auto s = solver<Unmutable>(n);
    EXPECT_EQ(s->solve(), -4);
    const std::string l = listing();
    const std::string said = std::string("Program stops in resolution: the L1 solution cannot be checked against its "
                                         "observations: ") +
                             std::strerror(EMFILE);
    EXPECT_NE(l.find("\n" + said + "\n"), std::string::npos) << l;
    EXPECT_EQ(l.find("Final results"), std::string::npos) << l;
}

TEST_F(SimplexRun, DebugRunListsObservationsAndUnknowns)
{
    p_->dim = 1;
    p_->bug = 1;
    Net n = levelling(true);
    for (auto& p : n.pts)
        p.defdatum[2] = datum_in;
    auto s = solver<simplex>(n, 1);
    ASSERT_EQ(s->solve(), 0);
    const std::string l = listing();
    // Residual variables start after the 2 x 4 parameter numbers; their
    // complements follow the six rows.
    for (const char* text : {"distances\nheight differences\n", "\nTable of Simplex unknowns\n\n",
                             "      P1 coordinate 3               1    5\n",
                             "      P0       P1   height d        8   14\n", "\n*** debugsimplex info ***\n"})
        EXPECT_NE(l.find(text), std::string::npos) << text << "\n" << l;
}
