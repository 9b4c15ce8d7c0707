// Balancing of the L1 weights by redundancy numbers, against a dense
// computation written here, and the runs the L1 solver refuses or cuts
// short.
#include "simplex.h"
#include "solver_fixture.h"

#include "kalmor/denselsq.h"

#include <cmath>
#include <string>
#include <vector>

using namespace solvertest;

namespace {

class SimplexBalance : public SolverTest {
protected:
    std::size_t lines(const std::string& text, const std::string& fragment)
    {
        std::size_t c = 0;
        // Each search restarts one character after the last hit, so overlapping hits count: "aaa"
        // holds "aa" twice. Empty text gives 0.
        for (std::size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1))
            ++c;
        return c;
    }
};

// A levelling net: F held at 0, A and B free; edges name their two points.
Net levelling(const std::vector<std::pair<const char*, const char*>>& edges)
{
    Net n;
    stru_pt& f = n.target("F", 0, 0, 0);
    // F is held in all three coordinates. A and B below keep only their heights free, starting at
    // 1.0 and 2.5.
    f.n0[0] = f.n0[1] = f.n0[2] = -1;
    for (const char* name : {"A", "B"}) {
        stru_pt& p = n.target(name, 0, 0, name[0] == 'A' ? 1.0 : 2.5);
        p.n0[0] = p.n0[1] = -1;
    }
    n.difh.reserve(edges.size());
    for (const auto& [a, b] : edges)
        n.add(n.difh, a, b, n.find(b)->xpt[2] - n.find(a)->xpt[2], 0.5);
    n.number();
    return n;
}

} // namespace

TEST_F(SimplexBalance, WeightsFollowTheRedundancyNumbersOfADenseComputation)
{
    // Three held stations, two free targets: slope distances from every
    // station to both targets and between them, height differences from
    // every station.
    Net n;
    for (const KnownPoint& st : kStations)
        n.station(st.name, st.x, st.y, st.z, st.rz);
    n.target("T1", 60.0, 80.0, 105.2);
    n.target("T2", 180.0, 90.0, 99.4);
    n.dist.reserve(8);
    n.difh.reserve(8);
    struct Pair {
        const char *a, *b;
    };
    std::vector<Pair> dists, difhs;
    for (const KnownPoint& st : kStations) {
        for (const char* t : {"T1", "T2"}) {
            dists.push_back({st.name, t});
            difhs.push_back({st.name, t});
        }
    }
    dists.push_back({"T1", "T2"});
    // The sigma grows with each row, so every weight differs: the distances get 0.0013 to 0.0031,
    // and the height differences 0.0035 to 0.0055.
    double sigma = 0.001;
    for (const Pair& p : dists) {
        const stru_pt &a = *n.find(p.a), &b = *n.find(p.b);
        n.add(n.dist, p.a, p.b, std::hypot(b.xpt[0] - a.xpt[0], b.xpt[1] - a.xpt[1], b.xpt[2] - a.xpt[2]),
              sigma += 0.0003);
    }
    for (const Pair& p : difhs)
        n.add(n.difh, p.a, p.b, n.find(p.b)->xpt[2] - n.find(p.a)->xpt[2], sigma += 0.0004);
    // The three stations are held in their coordinates and their third orientation, leaving the
    // two targets' six coordinates as the only unknowns.
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 3; ++k)
            n.pts[static_cast<std::size_t>(i)].n0[k] = -1;
        n.pts[static_cast<std::size_t>(i)].n1[2] = -1;
    }
    n.number();
    ASSERT_EQ(n.nunk1, 6);
    ASSERT_EQ(n.nunk2, 0);

    // The design matrix from the geometry: a distance's unit vector, a
    // height difference's ±1 on the third coordinates.
    const int u = 6;
    std::vector<std::vector<double>> A;
    std::vector<double> p;
    // A distance row carries the unit vector from pt1 to pt2, negated for pt1. A height difference
    // row carries -1 and +1 on the third coordinates. Each weight is 1/sigma.
    auto row = [&](const measure& m, bool distance) {
        std::vector<double> a(u, 0.0);
        const double d[3] = {m.pt2->xpt[0] - m.pt1->xpt[0], m.pt2->xpt[1] - m.pt1->xpt[1],
                             m.pt2->xpt[2] - m.pt1->xpt[2]};
        const double L = std::hypot(d[0], d[1], d[2]);
        for (int k = 0; k < 3; ++k) {
            if (distance && k < 3) {
                if (m.pt1->n0[k] >= 0)
                    a[static_cast<std::size_t>(m.pt1->n0[k])] -= d[k] / L;
                if (m.pt2->n0[k] >= 0)
                    a[static_cast<std::size_t>(m.pt2->n0[k])] += d[k] / L;
            }
        }
        if (!distance) {
            if (m.pt1->n0[2] >= 0)
                a[static_cast<std::size_t>(m.pt1->n0[2])] -= 1.0;
            if (m.pt2->n0[2] >= 0)
                a[static_cast<std::size_t>(m.pt2->n0[2])] += 1.0;
        }
        A.push_back(a);
        p.push_back(1.0 / m.sval);
    };
    for (const measure& m : n.dist)
        row(m, true);
    for (const measure& m : n.difh)
        row(m, false);
    const int K = static_cast<int>(A.size());
    // The mean redundancy (K - u)/K: with 13 rows and 6 unknowns that is 7/13 ≈ 0.538.
    const double rbar = 1.0 - static_cast<double>(u) / K;
    const std::vector<double> original = p;
    std::vector<double> Q;
    auto quad = [&](int k) {
        double s = 0.0;
        for (int i = 0; i < u; ++i)
            for (int j = 0; j < u; ++j)
                s += A[k][i] * Q[static_cast<std::size_t>(i * u + j)] * A[k][j];
        return s;
    };
    // Each pass forms the weighted normal matrix from the current weights, inverts it, and takes q
    // = p·aᵀQa as the row's share of the unknowns. Every q is computed before its own weight
    // changes.
    auto pass = [&]() {
        std::vector<double> N(static_cast<std::size_t>(u * u), 0.0);
        for (int k = 0; k < K; ++k)
            for (int i = 0; i < u; ++i)
                for (int j = 0; j < u; ++j)
                    N[static_cast<std::size_t>(i * u + j)] += A[k][i] * A[k][j] * p[static_cast<std::size_t>(k)];
        Q = testsupport::denseInverse(N, u);
        double dmax = 0.0;
        for (int k = 0; k < K; ++k) {
            const double q = p[static_cast<std::size_t>(k)] * quad(k);
            EXPECT_GT(q, 1e-7);
            EXPECT_LT(q, 1.0);
            // The weight that would bring this redundancy to the mean.
            p[static_cast<std::size_t>(k)] = (1.0 - q) / q * p[static_cast<std::size_t>(k)] * u / (K - u);
            // The largest distance of any redundancy from the mean, measured with this pass's
            // weights.
            dmax = std::max(dmax, std::fabs((1.0 - q) - rbar));
        }
        return dmax;
    };
    double dmax = pass();
    int count = 0;
    // count is the number of passes after the first, which the listing must report. The loop ends
    // after at most 11 of them.
    while (dmax > 0.05 && count <= 10) {
        ++count;
        dmax = pass();
    }

    // The answer is queued before prepare() asks its single question.
    rec_.answers.push_back(1);
    auto s = solver<simplex>(n);
    ASSERT_EQ(s->prepare(), 0);
    ASSERT_EQ(rec_.questions.size(), 1u);
    EXPECT_EQ(rec_.questions[0].first, "Do you want to balance the observations?");
    EXPECT_EQ(rec_.questions[0].second, "Simplex Choice");
    for (int k = 0; k < K; ++k) {
        EXPECT_NEAR(s->bestpd[k], p[static_cast<std::size_t>(k)], 1e-9 * p[static_cast<std::size_t>(k)]) << k;
        // Balancing writes bestpd, while t keeps the a-priori weights 1/sigma.
        EXPECT_DOUBLE_EQ(s->t[k], original[static_cast<std::size_t>(k)]) << "the a-priori weight stays";
    }
    const std::string l = listing();
    EXPECT_NE(l.find("After " + std::to_string(count) + " iterations:\n"), std::string::npos) << l;
    // The listing has one "first r[" line and one "newpd" line per observation.
    EXPECT_EQ(lines(l, "first r["), static_cast<std::size_t>(K));
    EXPECT_EQ(lines(l, "   newpd = "), static_cast<std::size_t>(K));
}

TEST_F(SimplexBalance, IterationsOfBalancedAndUnsettledNets)
{
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> edges;
        int iterations;
    };
    const Case cases[] = {
        // Every redundancy is 1/3, the mean: no further pass.
        {"a levelling triangle", {{"F", "A"}, {"A", "B"}, {"B", "F"}}, 0},
        // Three repeats of one line against a single loop: the numbers
        // never come within 0.05 of the mean.
        {"repeated lines", {{"F", "A"}, {"F", "A"}, {"F", "A"}, {"A", "B"}, {"B", "F"}}, 11},
    };
    // The simulator build also shows each pass on the console, never in
    // the listing.
    for (const Case& c : cases)
        for (const bool older : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (older ? ", simulator build" : ""));
            fresh();
            p_->dim = 1;
            Net n = levelling(c.edges);
            rec_.answers.push_back(1);
            auto s = solver<simplex>(n);
            s->older = older;
            // The simulator build's per-pass lines go to stdout, so stdout is captured around
            // solve().
            testing::internal::CaptureStdout();
            const int code = s->solve();
            const std::string out = testing::internal::GetCapturedStdout();
            ASSERT_EQ(code, 0);
            const std::string l = listing();
            EXPECT_NE(l.find("After " + std::to_string(c.iterations) + " iterations:\n"), std::string::npos) << l;
            EXPECT_NE(l.find("Final results"), std::string::npos);
            EXPECT_EQ(l.find("for r's"), std::string::npos);
            EXPECT_EQ(lines(out, "for r's   test="), static_cast<std::size_t>(older ? c.iterations : 0)) << out;
            if (older && c.iterations > 0) {
                // Checked at position 0: the captured output must start with the first pass's
                // line.
                EXPECT_EQ(out.rfind("iteration  1 for r's   test=", 0), 0u) << out;
                EXPECT_NE(out.find("iteration 11 for r's   test="), std::string::npos) << out;
            }
            s.reset();
        }
}

TEST_F(SimplexBalance, FreeNetworkIsNotOfferedBalancing)
{
    p_->dim = 1;
    Net n = levelling({{"F", "A"}, {"A", "B"}, {"B", "F"}, {"F", "B"}});
    for (auto& pt : n.pts) {
        // F's height, held in levelling(), becomes an unknown like the others, and the one datum
        // condition passed to the solver fixes the network's height.
        pt.n0[2] = 1;
        pt.defdatum[2] = datum_in;
    }
    n.number();
    rec_.answers.push_back(1);
    auto s = solver<simplex>(n, 1);
    ASSERT_EQ(s->solve(), 0);
    // The answer queued above is never asked for.
    EXPECT_TRUE(rec_.questions.empty());
    EXPECT_NE(listing().find("\nBalancing of the observations is not available for a free network\n"),
              std::string::npos);
}

TEST_F(SimplexBalance, WeightedCoordinatesGetRowsInsideTheTable)
{
    // Targets tied to their a-priori values by sigmas (rows after the
    // observations), and a fixed height condition.
    p_->dim = 1;
    Net n = levelling({{"F", "A"}, {"A", "B"}});
    for (const char* name : {"A", "B"}) {
        stru_pt& pt = *n.find(name);
        pt.defdatum[2] = datum_weighted;
        pt.sxpt[2] = 0.01;
        // Each a-priori value sits 4 mm from its approximation, with a sigma of 1 cm. nweight
        // counts these two weighted heights.
        pt.x0[2] = pt.xpt[2] + 0.004;
    }
    n.nweight = 2;
    auto s = solver<simplex>(n);
    ASSERT_EQ(s->solve(), 0);
    EXPECT_EQ(s->overflow, 0);
    EXPECT_NE(listing().find("Final results"), std::string::npos);
}

TEST_F(SimplexBalance, TooFewObservationsFailWithTheCountNeeded)
{
    p_->dim = 1;
    Net n = levelling({{"F", "A"}});
    auto s = solver<simplex>(n);
    // One height difference cannot fix the two free heights, A and B, so the run returns -2 and
    // names both counts.
    EXPECT_EQ(s->solve(), -2);
    const std::string want = "The L1 solution needs at least 2 observations, this network has 1";
    EXPECT_TRUE(rec_.saw(want));
    EXPECT_NE(listing().find(want), std::string::npos);
}

TEST_F(SimplexBalance, IterationLimitZeroWritesTheSimpleAnalysisWithoutStatistics)
{
    // The engine's L1 run has no statistics block.
    p_->dim = 1;
    p_->itermax = 0;
    p_->istat = -2;
    Net n = levelling({{"F", "A"}, {"A", "B"}, {"B", "F"}});
    auto s = solver<simplex>(n);
    // The run has no statistics block even before solve().
    ASSERT_EQ(s->temp_res, nullptr);
    EXPECT_EQ(s->solve(), -4);
    const std::string l = listing();
    EXPECT_NE(l.find("Simple residuals analysis"), std::string::npos) << l;
    EXPECT_EQ(l.find("Final results"), std::string::npos);
}

TEST_F(SimplexBalance, LumpRunsLoseTheStationsDistanceParameters)
{
    // Two stations share one additive constant, the second has its own
    // scale; a lump seen at three epochs has its two blocks of seven after
    // them. The constants leave once each, the lump blocks move down.
    p_->bug = 1;
    Net n;
    for (const KnownPoint& st : kStations)
        n.station(st.name, st.x, st.y, st.z, st.rz);
    n.target("T1", 60.0, 80.0, 105.2);
    n.dist.reserve(8);
    for (const KnownPoint& st : kStations)
        n.add(n.dist, st.name, "T1", 100.0, 0.001);
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 3; ++k)
            n.pts[static_cast<std::size_t>(i)].n0[k] = -1;
    }
    n.number();
    // number() gave each of the three stations' orientations a parameter, 0 to 2.
    ASSERT_EQ(n.nunk2, 3);
    // S1 and S2 share additive constant 3, and S2 alone has scale 4.
    n.pts[0].n1[3] = 3;
    n.pts[1].n1[3] = 3;
    n.pts[1].n1[4] = 4;
    // The lump blocks of seven run 5–11 and 12–18, hence the 19 parameters set below.
    int blocks[2] = {5, 12};
    int epochs[2] = {2, 3};
    lump l{};
    l.ntime = 3;
    l.n1 = blocks;
    l.epoch = epochs;
    n.nunk2 = 19;
    auto s = solver<simplex>(n);
    s->nlump = 1;
    s->lumps = &l;
    // The removal comes first; three distances cannot solve for the lump's
    // fourteen parameters, so the preparation then stops.
    EXPECT_EQ(s->prepare(), -1);
    // Removing parameters 3 and 4 leaves 17, and each block start drops by two, from 5 to 3 and
    // from 12 to 10.
    EXPECT_EQ(s->nunk2, 17);
    EXPECT_EQ(s->nunk, n.nunk1 + 17);
    EXPECT_EQ(blocks[0], 3);
    EXPECT_EQ(blocks[1], 10);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(n.pts[static_cast<std::size_t>(i)].n1[3], -1);
        EXPECT_EQ(n.pts[static_cast<std::size_t>(i)].n1[4], -1);
        EXPECT_EQ(n.pts[static_cast<std::size_t>(i)].n1[2], i) << "orientations keep their numbers";
    }
    EXPECT_NE(listing().find("prepare: take away 2 nuisance parameters\n"), std::string::npos);
}

TEST_F(SimplexBalance, DirectionOnItsStationsAxisIsLeftOutOfTheBalancing)
{
    // T3 stands straight above S1: S1's direction to it has no value. It is
    // reported, gets no row, and the other observations are balanced and
    // solved.
    Net n;
    for (const KnownPoint& st : kStations)
        n.station(st.name, st.x, st.y, st.z, st.rz);
    n.target("T1", 60.0, 80.0, 105.2);
    n.target("T2", 180.0, 90.0, 99.4);
    n.target("T3", 0.0, 0.0, 112.0);
    n.dist.reserve(16);
    n.dir1.reserve(4);
    for (const KnownPoint& st : kStations) {
        for (const char* t : {"T1", "T2", "T3"}) {
            const stru_pt &a = *n.find(st.name), &b = *n.find(t);
            n.add(n.dist, st.name, t, std::hypot(b.xpt[0] - a.xpt[0], b.xpt[1] - a.xpt[1], b.xpt[2] - a.xpt[2]),
                  0.001);
        }
    }
    for (const char* t : {"T1", "T2", "T3"}) {
        const stru_pt &a = *n.find("S1"), &b = *n.find(t);
        n.add(n.dir1, "S1", t, std::atan2(b.xpt[1] - a.xpt[1], b.xpt[0] - a.xpt[0]) + 0.3, 0.0003);
    }
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 3; ++k)
            n.pts[static_cast<std::size_t>(i)].n0[k] = -1;
        n.pts[static_cast<std::size_t>(i)].n1[2] = -1;
    }
    n.number();
    rec_.answers.push_back(1);
    auto s = solver<simplex>(n);
    ASSERT_EQ(s->solve(), 0);
    const std::string l = listing();
    // Index 2 is S1's third direction, the one to T3. It is reported once while balancing and once
    // during assembly.
    EXPECT_EQ(lines(l, "\nProblem with horizontal direction 2\n"), 2u) << "balancing and assembly";
    // Nine distances and three directions make 12 rows; dropping the direction to T3 leaves 11
    // balanced rows.
    EXPECT_EQ(lines(l, "first r["), 11u);
    EXPECT_NE(l.find("Final results"), std::string::npos);
    EXPECT_EQ(lines(l, "\nhorizontal direction residuals\n"), 1u);
    // The search starts at the residual heading, so a hit would mean the direction to T3 was given
    // a residual line.
    EXPECT_EQ(l.find("S1 T3  ", l.find("horizontal direction residuals")), std::string::npos);
}
