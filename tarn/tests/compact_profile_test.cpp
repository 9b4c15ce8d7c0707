// The profile the compact solver builds: every coupling a row adds lies
// inside it (including the rows whose coordinates are all fixed, direction
// pairs that join other points, azimuths and fixed heights), the datum rows
// and the rows they change places with are full, and the datum conditions
// of 1-D and 2-D networks.
#include "solver_fixture.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace solvertest;

namespace {

class Profile : public SolverTest {
protected:
    // Dense normal matrix of the recorded rows.
    static std::vector<std::vector<double>> dense(const Recorder& s)
    {
        std::vector<std::vector<double>> N(s.nunk, std::vector<double>(s.nunk, 0.0));
        for (const auto& r : s.rows)
            for (auto [i, a] : r.a)
                for (auto [j, b] : r.a)
                    N[i][j] += a * b;
        return N;
    }
    // Parameter i couples with every other one in the storage.
    static bool fullRow(const compact& s, int i)
    {
        for (int j = 0; j < s.nunk; ++j) {
            if (!s.inprofile(i, j))
                return false;
        }
        return true;
    }
    // The stored matrix equals the dense one, and every coupling has its
    // place in the profile.
    void expectHolds(const Recorder& s)
    {
        const auto N = dense(s);
        for (int i = 0; i < s.nunk1 + s.nunk2; ++i) {
            for (int j = 0; j <= i; ++j) {
                if (N[i][j] != 0.0) {
                    EXPECT_TRUE(s.inprofile(i, j)) << i << "," << j;
                }
                EXPECT_DOUBLE_EQ(s.normal(i, j), N[i][j]) << i << "," << j;
            }
        }
        EXPECT_EQ(listing().find("outside the profile"), std::string::npos);
    }
};

TEST_F(Profile, EveryRowKindThatReachesBuildFitsInTheProfile)
{
    enum Kind { FixedEnds, OtherPair, Azimuth, FixedHeight };
    struct Case {
        const char* what;
        Kind kind;
    };
    const Case cases[] = {
        {"distance between fixed points with both distance parameters", FixedEnds},
        {"direction pair joining other points", OtherPair},
        {"azimuth between points without other couplings", Azimuth},
        {"fixed height of a point levelled from a fixed station", FixedHeight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Net n;
        stru_pt& s1 = n.station("S1", 0, 0, 0, 0.1);
        s1.n1[3] = s1.n1[4] = 1;
        n.station("S2", 80, 10, 1, 0.4);
        n.target("A", 30, 60, 2);
        n.target("B", 90, 70, 3);
        for (int k = 0; k < 3; ++k)
            n.pts[0].n0[k] = -1;
        switch (c.kind) {
        case FixedEnds:
            for (int k = 0; k < 3; ++k)
                n.pts[1].n0[k] = -1;
            n.add(n.dist, "S1", "S2", 80.6, 0.001).typ = 1;
            break;
        case OtherPair:
            n.add(n.dir1, "S2", "A", 1.0, 0.0003);
            n.add(n.dir2, "S1", "B", 0.02, 0.0003);
            break;
        case Azimuth:
            n.add(n.dist, "S1", "A", 67.1, 0.001);
            n.add(n.dist, "S2", "B", 60.0, 0.001);
            n.add(n.az, "A", "B", 0.2, 0.0003);
            break;
        case FixedHeight:
            n.pts[2].defdatum[2] = -3;
            n.nheight = 1;
            n.add(n.difh, "S1", "A", 2.0, 0.001);
            break;
        }
        n.number();
        auto s = solver<Recorder>(n);
        ASSERT_EQ(s->prepare(), 0);
        s->initialize();
        s->normalize();
        if (c.kind == Azimuth) {
            // The row of an azimuth: the plane coordinates of both points.
            const stru_pt &a = n.pts[2], &b = n.pts[3];
            const int idx[4] = {a.n0[0], b.n0[0], a.n0[1], b.n0[1]};
            const double coef[4] = {0.01, -0.01, -0.02, 0.02};
            for (int k = 0; k < 4; ++k) {
                s->ia1[k + 1] = idx[k];
                s->va1[k + 1] = coef[k];
            }
            s->build(4, 0, 0.5);
        }
        expectHolds(*s);
        s->clean();
    }
}

// Dimension 1: the datum row holds 1/s for every free height, s the
// smallest height-difference sigma, at most 1 and at least 1e-5.
// The profile may take over the block of the order's neighbour lists; it
// holds zeros before the first assembly all the same, from the smallest
// network up.
TEST_F(Profile, StorageHoldsZerosBeforeTheFirstAssembly)
{
    struct Case {
        const char* what;
        int targets;
    };
    const Case cases[] = {{"one target from one fixed station", 1},
                          {"three targets", 3},
                          {"twelve targets, each from both stations", 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Net n;
        n.station("S1", 0, 0, 0, 0.1);
        for (int k = 0; k < 3; ++k)
            n.pts[0].n0[k] = -1;
        if (c.targets > 1) {
            n.station("S2", 80, 10, 1, 0.4);
            for (int k = 0; k < 3; ++k)
                n.pts[1].n0[k] = -1;
        }
        std::vector<std::string> names;
        for (int t = 0; t < c.targets; ++t)
            names.push_back("T" + std::to_string(t));
        for (int t = 0; t < c.targets; ++t)
            n.target(names[t].c_str(), 10.0 + 5 * t, 20.0 + 3 * t, 1.0 + t);
        for (int t = 0; t < c.targets; ++t) {
            n.add(n.dist, "S1", names[t].c_str(), 25.0 + t, 0.001);
            n.add(n.dir1, "S1", names[t].c_str(), 0.5 + 0.01 * t, 0.0003);
            n.add(n.dir2, "S1", names[t].c_str(), 1.5, 0.0003);
            if (c.targets > 1)
                n.add(n.dist, "S2", names[t].c_str(), 70.0 - t, 0.001);
        }
        n.number();
        auto s = solver(n);
        ASSERT_EQ(s->prepare(), 0);
        ASSERT_GT(s->compadd[s->nunk], s->nunk) << "rows that couple";
        for (long k = 0; k < s->compadd[s->nunk]; ++k)
            ASSERT_EQ(s->compval[k], 0.0) << k;
        for (int i = 0; i < s->nunk; ++i)
            ASSERT_EQ(s->delta[i], 0.0) << i;
        s->clean();
    }
}

TEST_F(Profile, HeightNetworkDatumRowFromTheSmallestSigma)
{
    struct Case {
        double sigma;
        double coefficient;
    };
    const Case cases[] = {{2.0, 1.0}, {0.25, 4.0}, {1e-7, 1e5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sigma);
        p_->dim = 1;
        Net n;
        n.target("A", 0, 0, 10.0);
        n.target("B", 0, 0, 12.0);
        n.target("C", 0, 0, 11.0);
        for (auto& p : n.pts)
            p.n0[0] = p.n0[1] = -1;
        n.add(n.difh, "A", "B", 2.01, 3.0);
        n.add(n.difh, "B", "C", -0.99, c.sigma);
        n.number();
        auto s = solver(n, 1);
        ASSERT_EQ(s->prepare(), 0);
        ASSERT_EQ(s->nunk, 4);
        s->initialize();
        ASSERT_TRUE(fullRow(*s, 3)) << "the datum row is full";
        for (int col = 0; col < 3; ++col)
            EXPECT_DOUBLE_EQ(s->normal(3, col), c.coefficient);
        EXPECT_EQ(s->normal(3, 3), 0.0);
        s->clean();
    }
}

// A free 2-D network: three datum rows, full, factorized before three
// coordinates that are full rows too; the solution keeps the centroid and
// the shape.
TEST_F(Profile, FreePlaneNetworkBorderedAndSolved)
{
    p_->dim = 2;
    struct P {
        const char* name;
        double x, y;
    };
    const P stations[] = {{"S1", 0, 0}, {"S2", 200, 20}, {"S3", 90, 170}};
    const P targets[] = {{"T1", 60, 70}, {"T2", 150, 110}, {"T3", 250, 150}};
    Net n;
    for (const P& s : stations)
        n.station(s.name, s.x, s.y, 0, 0.5);
    for (const P& t : targets)
        n.target(t.name, t.x, t.y, 0);
    for (const P& s : stations) {
        for (const P& t : targets) {
            n.add(n.dir1, s.name, t.name, std::atan2(t.y - s.y, t.x - s.x) + 0.5, 0.0003);
            n.add(n.dist, s.name, t.name, std::hypot(t.x - s.x, t.y - s.y), 0.001);
        }
    }
    for (auto& p : n.pts)
        p.n0[2] = -1;
    n.number();
    int c = 0;
    double cx = 0, cy = 0;
    for (auto& p : n.pts) {
        p.xpt[0] += c++ % 2 ? 0.3 : -0.3;
        p.xpt[1] += c++ % 3 ? 0.2 : -0.4;
        cx += p.xpt[0] / 6;
        cy += p.xpt[1] / 6;
    }
    auto s = solver(n, 3);
    ASSERT_EQ(s->prepare(), 0);
    ASSERT_NE(s->t, nullptr);
    const int nunk = n.nunk1 + n.nunk2 + 3;
    ASSERT_EQ(s->nunk, nunk);
    int lastDatum = 0;
    for (int i = n.nunk1 + n.nunk2; i < nunk; ++i) {
        EXPECT_TRUE(fullRow(*s, i)) << "row " << i;
        lastDatum = std::max(lastDatum, s->place(i));
    }
    // Three coordinates the conditions stand for come after them, full.
    int after = 0;
    for (int i = 0; i < n.nunk1; ++i) {
        if (s->place(i) > lastDatum) {
            EXPECT_TRUE(fullRow(*s, i)) << "row " << i;
            ++after;
        }
    }
    EXPECT_EQ(after, 3);
    s->clean();

    auto run = solver(n, 3);
    ASSERT_EQ(run->solve(), 0);
    double ex = 0, ey = 0;
    for (auto& p : n.pts) {
        ex += p.xpt[0] / 6;
        ey += p.xpt[1] / 6;
    }
    EXPECT_NEAR(ex, cx, 1e-9);
    EXPECT_NEAR(ey, cy, 1e-9);
    const P* all[] = {&stations[0], &stations[1], &stations[2], &targets[0], &targets[1], &targets[2]};
    auto knownOf = [&](const stru_pt& p) {
        for (const P* k : all)
            if (std::string(k->name) == p.namept)
                return *k;
        return P{};
    };
    for (size_t i = 0; i < n.pts.size(); ++i)
        for (size_t j = i + 1; j < n.pts.size(); ++j) {
            const P a = knownOf(n.pts[i]), b = knownOf(n.pts[j]);
            EXPECT_NEAR(std::hypot(n.pts[j].xpt[0] - n.pts[i].xpt[0], n.pts[j].xpt[1] - n.pts[i].xpt[1]),
                        std::hypot(b.x - a.x, b.y - a.y), 1e-6);
        }
    run->clean();
}

// Every assembly starts from zero, whatever the previous factorization left
// in the storage: the bordered plane network's full rows hold fill-in after
// a factorization at places no observation adds to. The second assembly
// equals the first at every stored place and the dense matrix of its rows.
TEST_F(Profile, EachAssemblyStartsFromZeroAfterAFactorization)
{
    p_->dim = 2;
    Net n;
    n.station("S1", 0, 0, 0, 0.5);
    n.station("S2", 200, 20, 0, 0.5);
    n.station("S3", 90, 170, 0, 0.5);
    const double targets[][2] = {{60, 70}, {150, 110}, {250, 150}, {20, 160}};
    const char* names[] = {"T1", "T2", "T3", "T4"};
    for (int t = 0; t < 4; ++t)
        n.target(names[t], targets[t][0], targets[t][1], 0);
    for (int st = 0; st < 3; ++st) {
        const stru_pt& S = n.pts[static_cast<size_t>(st)];
        for (int t = 0; t < 4; ++t) {
            const double dx = targets[t][0] - S.xpt[0], dy = targets[t][1] - S.xpt[1];
            n.add(n.dir1, S.namept, names[t], std::atan2(dy, dx) + 0.5, 0.0003);
            if ((st + t) % 2 == 0)
                n.add(n.dist, S.namept, names[t], std::hypot(dx, dy), 0.001);
        }
    }
    for (auto& p : n.pts)
        p.n0[2] = -1;
    n.number();
    auto s = solver<Recorder>(n, 3);
    ASSERT_EQ(s->prepare(), 0);
    s->initialize();
    s->normalize();
    const std::vector<double> first(s->compval, s->compval + s->compadd[s->nunk]);
    expectHolds(*s);
    ASSERT_EQ(s->resolution(), 0);
    ASSERT_NE(std::vector<double>(s->compval, s->compval + s->compadd[s->nunk]), first) << "factorized in place";
    s->initialize();
    s->normalize();
    for (long k = 0; k < s->compadd[s->nunk]; ++k)
        EXPECT_EQ(s->compval[k], first[static_cast<size_t>(k)]) << "stored place " << k;
    expectHolds(*s);
    s->clean();
}

// A singular system: a target seen by one direction only cannot be placed.
// The pivot is named in the listing and the run stops in resolution.
TEST_F(Profile, SmallPivotStopsTheRunInResolution)
{
    Net n;
    n.station("S", 0, 0, 0, 0.0).n1[2] = -1;
    n.target("T", 50, 50, 0);
    for (int k = 0; k < 3; ++k)
        n.pts[0].n0[k] = -1;
    n.add(n.dir1, "S", "T", std::numbers::pi / 4, 0.0003);
    n.number();
    auto s = solver(n);
    EXPECT_EQ(s->solve(), -3);
    const std::string text = listing();
    EXPECT_NE(text.find("\n*** Problem with routine cvec at line "), std::string::npos);
    EXPECT_NE(text.find("\nProgram stops in resolution\n"), std::string::npos);
    EXPECT_EQ(s->compval, nullptr) << "clean has run";
}

// A row coupling two points that no observation joins: no profile has a
// place for it, and the run stops instead of solving another system.
class Leaky : public compact {
public:
    using compact::compact;
    int a = -1, b = -1;
    void initialize() override
    {
        compact::initialize();
        ia1[0] = 2;
        ia1[1] = a;
        va1[1] = 1.0;
        ia1[2] = b;
        va1[2] = -1.0;
        build(2, 0, 0.0);
    }
};

TEST_F(Profile, CouplingOutsideTheProfileStopsTheRun)
{
    struct Case {
        int istat;
        const char* stop;
    };
    const Case cases[] = {{0, "\nProgram stops in resolution\n"}, {-2, "\nProgram stops in inverse\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.istat);
        fresh();
        p_->istat = c.istat;
        Net n;
        n.station("S", 0, 0, 0, 0.0).n1[2] = -1;
        n.target("A", 50, 0, 0);
        n.target("B", 0, 50, 0);
        // Only A's first and B's second coordinate are free: each distance
        // fixes one of them, so the system is regular.
        for (int k = 0; k < 3; ++k)
            n.pts[0].n0[k] = -1;
        n.pts[1].n0[1] = n.pts[1].n0[2] = -1;
        n.pts[2].n0[0] = n.pts[2].n0[2] = -1;
        n.add(n.dist, "S", "A", 50.0, 0.001);
        n.add(n.dist, "S", "B", 50.0, 0.001);
        n.number();
        auto s = solver<Leaky>(n);
        s->a = n.pts[1].n0[0];
        s->b = n.pts[2].n0[1];
        if (c.istat == 0) {
            EXPECT_EQ(s->solve(), -3);
        } else {
            ASSERT_EQ(s->solve(), 0);
            EXPECT_EQ(s->stat(), -5);
        }
        const std::string text = listing();
        EXPECT_NE(text.find("outside the profile"), std::string::npos) << text;
        EXPECT_NE(text.find(c.stop), std::string::npos) << text;
    }
}

// A baseline between two free points adds its weight W as the block
// [W -W; -W W] and the right-hand side (-W r, W r).
TEST_F(Profile, BaselineAddsItsWeightBlock)
{
    Net n;
    n.target("A", 0, 0, 0);
    n.target("B", 10, 20, 30);
    n.number();
    stru_gps g{};
    g.pt1 = &n.pts[0];
    g.pt2 = &n.pts[1];
    // W = [4 1 0.5; 1 3 0.25; 0.5 0.25 2], packed (1,1) (2,1) (2,2) (3,1) (3,2) (3,3).
    const double W[3][3] = {{4, 1, 0.5}, {1, 3, 0.25}, {0.5, 0.25, 2}};
    const double packed[6] = {4, 1, 3, 0.5, 0.25, 2};
    std::copy(packed, packed + 6, g.wgt);
    auto s = solver(n);
    s->ngps = 1;
    s->gps = &g;
    ASSERT_EQ(s->prepare(), 0);
    s->initialize();
    int idx[6] = {0, 1, 2, 3, 4, 5};
    double r[3] = {0.1, -0.2, 0.3};
    s->buildgps(0, idx, r);
    for (int i = 0; i < 6; ++i) {
        const double sign = i < 3 ? -1.0 : 1.0;
        const double wr = W[i % 3][0] * r[0] + W[i % 3][1] * r[1] + W[i % 3][2] * r[2];
        EXPECT_DOUBLE_EQ(s->delta[i], sign * wr) << i;
        for (int j = 0; j <= i; ++j) {
            const double block = (i < 3) == (j < 3) ? W[i % 3][j % 3] : -W[i % 3][j % 3];
            ASSERT_TRUE(s->inprofile(i, j)) << "the baseline couples all six coordinates";
            EXPECT_DOUBLE_EQ(s->normal(i, j), block) << i << "," << j;
        }
    }
    s->clean();
}

// With the debug level 9 the listing shows the observations, every
// assembled normal matrix and its right-hand side.
TEST_F(Profile, DebugLevelNineDumpsTheNormalEquations)
{
    p_->bug = 9;
    Net n;
    n.station("S", 0, 0, 0, 0.0);
    n.target("T", 30, 40, 0);
    // A fixed sight sets the orientation.
    n.target("F", 0, 50, 0);
    for (int k = 0; k < 3; ++k)
        n.pts[0].n0[k] = n.pts[2].n0[k] = -1;
    n.add(n.dist, "S", "T", 50.0, 0.001);
    n.add(n.dir1, "S", "T", std::atan2(40.0, 30.0), 0.0003);
    n.add(n.dir2, "S", "T", 0.0, 0.0003);
    n.add(n.dir1, "S", "F", std::atan2(50.0, 0.0), 0.0003);
    n.number();
    auto s = solver(n);
    ASSERT_EQ(s->solve(), 0);
    const std::string text = listing();
    // Names in 8 columns, value in 22, sigma in 15, then the type.
    const std::string distanceLine = "       S         T" + std::string(14, ' ') + "50.00000" + std::string(8, ' ')
                                     + "0.00100    0\n";
    const std::vector<std::string> parts = {"distances\n", distanceLine,
                             "directions\n", "Reductions on distances\n", "start debugnormal...\n",
                             "\nNormal matrix line by line\ntype 1\nline 0   delta ", "type 2\n", "type 3\n",
                             "\nRHS to check \nfirst RHS     #  0 = ", "other RHS     #  0 = ", "end debugnormal!\n",
                             "\nSolution iteration # 0\nfirst unknown #  0 = "};
    for (const std::string& part : parts)
        EXPECT_NE(text.find(part), std::string::npos) << part;
    s->clean();
}

// An imported point brings its weight matrix as a pseudo-observation of its
// coordinates: the block Q and the right-hand side Q·(x0 - x).
TEST_F(Profile, ImportedConnectionAddsItsWeights)
{
    Net n;
    n.target("A", 0, 0, 0);
    n.target("B", 5, 6, 7);
    n.pts[1].x0[0] = 5.1;
    n.pts[1].x0[1] = 5.8;
    n.pts[1].x0[2] = 7.05;
    n.number();
    // Q = [2 0.5 0.1; 0.5 3 0.2; 0.1 0.2 4], packed by rows of the lower triangle.
    const double Q[3][3] = {{2, 0.5, 0.1}, {0.5, 3, 0.2}, {0.1, 0.2, 4}};
    double packed[6] = {2, 0.5, 3, 0.1, 0.2, 4};
    int lcon[1] = {n.pts[1].n0[0]};
    auto s = solver(n);
    s->icon = 2;
    s->nimport = 1;
    s->lcon = lcon;
    s->Qcon = packed;
    ASSERT_EQ(s->prepare(), 0);
    s->initialize();
    const double dx[3] = {0.1, -0.2, 0.05};
    for (int a = 0; a < 3; ++a) {
        const int i = lcon[0] + a;
        EXPECT_NEAR(s->delta[i], Q[a][0] * dx[0] + Q[a][1] * dx[1] + Q[a][2] * dx[2], 1e-12) << a;
        for (int b = 0; b <= a; ++b) {
            ASSERT_TRUE(s->inprofile(i, lcon[0] + b));
            EXPECT_DOUBLE_EQ(s->normal(i, lcon[0] + b), Q[a][b]) << a << "," << b;
        }
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(s->delta[i], 0.0) << "the other point takes nothing";
    s->clean();
}

} // namespace
