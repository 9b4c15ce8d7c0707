// The observation rows: coefficients against central differences of the
// rows' own reduced observations, directions on the station's axis left
// out, reductions that would take the root of a negative number.
#include "solver_fixture.h"

#include <algorithm>
#include <cmath>

using namespace solvertest;

namespace {

class Equations : public SolverTest {
protected:
    // Every row of one assembly.
    std::vector<Recorder::Row> assemble(Recorder& s)
    {
        s.initialize();
        s.normalize();
        return s.rows;
    }
    // The value a parameter index stands for.
    double& parameter(Net& n, int index)
    {
        for (auto& p : n.pts) {
            for (int k = 0; k < 3; ++k) {
                if (p.n0[k] == index)
                    return p.xpt[k];
            }
        }
        for (int i = 0; i < n.ntheo; ++i) {
            for (int k = 0; k < 6; ++k) {
                if (n.pts[i].n1[k] != -1 && n.nunk1 + n.pts[i].n1[k] == index)
                    return n.pts[i].xex[k];
            }
        }
        throw std::runtime_error("no such parameter");
    }
};

// A row stands for w·(observed - computed); its coefficient of a parameter
// is w·d(computed)/d(parameter), so it equals minus the derivative of the
// row's reduced observation.
TEST_F(Equations, CoefficientsAreTheDerivativesOfTheComputedObservations)
{
    struct Case {
        const char* what;
        double rx, ry, rz; // the station's rotations
    };
    const Case cases[] = {{"level", 0.0, 0.0, 0.7}, {"level, other quadrant", 0.0, 0.0, -2.9},
                          {"tilted", 0.02, -0.03, 0.7}, {"strongly tilted", 0.3, 0.2, 1.4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Net n;
        stru_pt& st = n.station("S", 10.0, -20.0, 5.0, c.rz);
        st.xex[0] = c.rx;
        st.xex[1] = c.ry;
        for (int k = 0; k < 6; ++k)
            st.n1[k] = 1;
        st.xex[3] = 0.002;
        st.xex[4] = 1.00003;
        n.target("T", 60.0, 35.0, 12.0);
        n.target("U", -40.0, 15.0, 1.0);
        n.add(n.dist, "S", "T", 75.0, 0.001).typ = 1;
        n.add(n.dist, "T", "U", 102.0, 0.002);
        n.add(n.difh, "S", "T", 7.1, 0.0005);
        n.add(n.dir1, "S", "T", 0.3, 0.0003);
        n.add(n.dir1, "S", "U", 2.0, 0.0003);
        n.add(n.dir2, "S", "T", 0.09, 0.0003);
        n.add(n.dir2, "S", "U", -0.05, 0.0003);
        n.number();
        auto s = solver<Recorder>(n);
        ASSERT_EQ(s->prepare(), 0);
        const auto rows = assemble(*s);
        ASSERT_EQ(rows.size(), 7u);
        for (size_t r = 0; r < rows.size(); ++r) {
            SCOPED_TRACE(testing::Message() << "row " << r);
            for (int p = 0; p < n.nunk1 + n.nunk2; ++p) {
                double coefficient = 0.0;
                for (auto [i, a] : rows[r].a)
                    coefficient += i == p ? a : 0.0;
                double& x = parameter(n, p);
                const double h = p < n.nunk1 ? 1e-4 : 1e-6;
                const double keep = x;
                x = keep + h;
                const double up = assemble(*s)[r].l;
                x = keep - h;
                const double down = assemble(*s)[r].l;
                x = keep;
                const double numeric = -(up - down) / (2 * h);
                EXPECT_NEAR(coefficient, numeric, 1e-5 * std::max(1.0, std::fabs(numeric))) << "parameter " << p;
            }
        }
        s->clean();
    }
}

// A station with one target straight above it and two beside it, each
// observed by direction, vertical angle and distance (not yet numbered).
Net onAxis()
{
    Net n;
    n.station("S", 0.0, 0.0, 0.0, 0.1);
    n.target("UP", 0.0, 0.0, 30.0);
    n.target("T", 50.0, 10.0, 2.0);
    n.target("U", -20.0, 40.0, 1.0);
    for (const char* t : {"UP", "T", "U"}) {
        n.add(n.dir1, "S", t, 0.5, 0.0003);
        n.add(n.dir2, "S", t, 0.1, 0.0003);
        n.add(n.dist, "S", t, 30.0, 0.001);
    }
    return n;
}

// A target straight above its station has no horizontal direction and no
// defined vertical angle: those two rows are left out and listed, every
// other observation of the pass is assembled.
TEST_F(Equations, DirectionOnTheStationAxisIsLeftOutAlone)
{
    Net n = onAxis();
    n.number();
    auto s = solver<Recorder>(n);
    ASSERT_EQ(s->prepare(), 0);
    const auto rows = assemble(*s);
    EXPECT_EQ(rows.size(), 7u);
    EXPECT_EQ(s->nskipdir1, 1);
    EXPECT_EQ(s->nskipdir2, 1);
    EXPECT_TRUE(s->onaxis(angle_horizontal, 0));
    EXPECT_TRUE(s->onaxis(angle_vertical, 0));
    EXPECT_FALSE(s->onaxis(angle_horizontal, 1));
    EXPECT_FALSE(s->onaxis(angle_vertical, 2));
    for (const auto& r : rows)
        EXPECT_TRUE(std::isfinite(r.l));
    const std::string text = listing();
    EXPECT_NE(text.find("\nProblem with horizontal direction 0\n"), std::string::npos);
    EXPECT_NE(text.find("\nProblem with vertical direction 0\n"), std::string::npos);
    s->clean();
}

// The directions left out have no residual to list and no degree of
// freedom, in the short report and in the statistics alike: nine
// observations less two on the axis less the station's orientation.
TEST_F(Equations, DirectionOnTheStationAxisCountsInNoDegreeOfFreedom)
{
    for (int istat : {0, 1}) {
        SCOPED_TRACE(istat);
        fresh();
        p_->istat = istat;
        Net n = onAxis();
        for (auto& p : n.pts)
            p.n0[0] = p.n0[1] = p.n0[2] = -1;
        n.number();
        auto s = solver(n);
        ASSERT_EQ(s->prepare(), 0);
        if (istat == 0) {
            s->initialize();
            s->normalize();
            ASSERT_EQ(s->justout(), 0);
            s->clean();
        } else {
            ASSERT_EQ(s->stat(), 0);
        }
        EXPECT_EQ(stats_.dof, 6);
        const std::string text = listing();
        EXPECT_NE(text.find("degree of freedom =      6\n"), std::string::npos) << text;
        // Each target's distance is listed, only T's and U's directions.
        auto lines = [&](const std::string& start) {
            int c = 0;
            for (size_t at = text.find("\n" + start); at != std::string::npos; at = text.find("\n" + start, at + 1))
                ++c;
            return c;
        };
        EXPECT_EQ(lines("S UP "), 1) << text;
        EXPECT_EQ(lines("S T "), 3) << text;
    }
}

// Horizontal lengths of distances: a distance shorter than its height
// difference is a blunder; its horizontal length is taken as 0 and listed,
// never the root of a negative number.
TEST_F(Equations, DistanceReductionsToTheHorizontal)
{
    struct Case {
        int code;
        double val;      // observed slope distance
        double expected; // reduction, computed by hand
    };
    // Points at (0,0,0) and (30,40,10) with heights h = z, instrument and
    // target heights 0, radius R = 6371000, origin height 0.
    const double R = 6371000.0;
    const double q = 30.0 * 30.0 + 40.0 * 40.0;
    const double dh2 = 10.0 - (q / 2.0) / (5.0 + R);
    const double dh9 = 10.0;
    const Case cases[] = {
        {2, 60.0, std::sqrt(60.0 * 60.0 - dh2 * dh2) - 60.0},
        {9, 60.0, R * std::sqrt(60.0 * 60.0 - dh9 * dh9) / (5.0 + R) - 60.0},
        {2, 8.0, -8.0},
        {9, 8.0, -8.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << ", distance " << c.val);
        Net n;
        n.station("S", 0.0, 0.0, 0.0, 0.0);
        n.target("T", 30.0, 40.0, 10.0).h = 10.0;
        n.add(n.dist, "S", "T", c.val, 0.001);
        n.number();
        ired_dist_ = c.code;
        auto s = solver(n);
        EXPECT_NEAR(s->red_dist(0), c.expected, 1e-9);
        const bool listed = listing().find("red_dist: distance S T shorter than its height difference\n")
                            != std::string::npos;
        EXPECT_EQ(listed, c.val < 10.0);
    }
}

// Weighted values tie a parameter to its a-priori value with 1/sigma (1e8,
// a condition's, for a zero sigma); a fixed height ties the position to the
// sphere even when the height itself is not a parameter.
TEST_F(Equations, WeightedParametersAndFixedHeights)
{
    Net n;
    stru_pt& st = n.station("S", 100.0, 200.0, 30.0, 0.4);
    st.defdatum[0] = -1;
    st.sxpt[0] = 0.0;   // a condition
    st.x0[0] = 100.25;
    st.defdatum[3 + 2] = -1;
    st.sxex[2] = 0.002;
    st.e0[2] = 0.41;
    stru_pt& p = n.target("P", 300.0, 400.0, 12.0);
    p.defdatum[2] = -3;
    p.n0[2] = -1;
    p.h = 629.0;
    n.nweight = 2;
    n.nheight = 1;
    n.number();
    auto s = solver<Recorder>(n);
    ASSERT_EQ(s->prepare(), 0);
    const auto rows = assemble(*s);
    ASSERT_EQ(rows.size(), 3u);
    const stru_pt& S = n.pts[0];
    const stru_pt& P = n.pts[1];
    // Height condition first: F = 1e8 / (R + h) on x and y, nothing else.
    const double F = 1e8 / (6371000.0 + 629.0);
    ASSERT_EQ(rows[0].a.size(), 2u);
    EXPECT_EQ(rows[0].a[0].first, P.n0[0]);
    EXPECT_NEAR(rows[0].a[0].second, 300.0 * F, 1e-9);
    EXPECT_EQ(rows[0].a[1].first, P.n0[1]);
    EXPECT_NEAR(rows[0].a[1].second, 400.0 * F, 1e-9);
    EXPECT_EQ(rows[0].l, 0.0);
    // The weighted coordinate, then the weighted rotation.
    ASSERT_EQ(rows[1].a.size(), 1u);
    EXPECT_EQ(rows[1].a[0].first, S.n0[0]);
    EXPECT_EQ(rows[1].a[0].second, 1e8);
    EXPECT_NEAR(rows[1].l, 0.25 * 1e8, 1e-6);
    ASSERT_EQ(rows[2].a.size(), 1u);
    EXPECT_EQ(rows[2].a[0].first, n.nunk1 + S.n1[2]);
    EXPECT_NEAR(rows[2].a[0].second, 500.0, 1e-9);
    EXPECT_NEAR(rows[2].l, 0.01 * 500.0, 1e-9);
    s->clean();
}

// A weighted value's weight follows its sigma, however small, up to a
// condition's 1e8: a zero sigma holds the value, a positive sigma too small
// for its own weight takes the condition's and the listing names it once.
TEST_F(Equations, WeightedValuesFollowTheirSigmasUpToAConditionsWeight)
{
    struct Case {
        double sigma, weight;
        bool named;
    };
    const Case cases[] = {{0.002, 500.0, false}, {9e-8, 1.0 / 9e-8, false}, {5e-8, 2e7, false},
                          {1.25e-8, 8e7, false}, {4e-9, 1e8, true},         {0.0, 1e8, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sigma);
        Net n;
        stru_pt& st = n.station("S", 100.0, 200.0, 30.0, 0.4);
        st.defdatum[0] = -1;
        st.sxpt[0] = c.sigma;
        st.x0[0] = 100.25;
        st.defdatum[3 + 2] = -1;
        st.sxex[2] = c.sigma;
        st.e0[2] = 0.41;
        n.target("P", 300.0, 400.0, 12.0);
        n.nweight = 2;
        n.number();
        auto s = solver<Recorder>(n);
        ASSERT_EQ(s->prepare(), 0);
        const auto rows = assemble(*s);
        ASSERT_EQ(rows.size(), 2u);
        for (const auto& row : rows) {
            ASSERT_EQ(row.a.size(), 1u);
            EXPECT_NEAR(row.a[0].second, c.weight, 1e-12 * c.weight);
        }
        const size_t before = listing().size();
        s->list_capped_weights();
        // What this case listed, its blanks run together.
        std::string out;
        for (char ch : listing().substr(before))
            if (ch != ' ' || (!out.empty() && out.back() != ' '))
                out += ch;
        const std::string named = "\nSigmas too small for their own weight, weighted as conditions (1e8):\n"
                                  "weighted coordinate S x 4.000e-09\n"
                                  "weighted station S rotation 3 4.000e-09\n";
        EXPECT_EQ(out, c.named ? named : "");
        s->clean();
    }
}

// One pass's corrections: coordinates, station parameters, the datum
// parameters in the order of the free datum, and the heights of an earth
// model (a point 1000 m from the origin lies 1000²/2R above the plane).
TEST_F(Equations, UpdateAppliesOnePass)
{
    p_->earth.typ = 1;
    Net n;
    n.station("S", 0.0, 0.0, 0.0, 0.1);
    n.target("P", 999.5, 0.0, 0.0);
    stru_pt& q = n.target("Q", 10.0, 0.0, 0.0);
    q.defdatum[2] = -3;
    q.h = 7.0;
    n.number();
    auto s = solver(n, 4);
    ASSERT_EQ(s->prepare(), 0);
    for (int i = 0; i < s->nunk; ++i)
        s->delta[i] = 0.0;
    s->delta[n.pts[1].n0[0]] = 0.5;
    s->delta[n.nunk1 + n.pts[0].n1[2]] = -0.05;
    const int b = n.nunk1 + n.nunk2;
    const double datum[4] = {1.0, 2.0, 3.0, 0.25};
    for (int k = 0; k < 4; ++k)
        s->delta[b + k] = datum[k];
    s->update(0);
    EXPECT_EQ(n.pts[1].xpt[0], 1000.0);
    EXPECT_NEAR(n.pts[0].xex[2], 0.05, 1e-15);
    EXPECT_NEAR(n.pts[1].h, 1000.0 * 1000.0 / (2.0 * 6371000.0), 1e-12);
    EXPECT_EQ(n.pts[2].h, 7.0) << "a fixed height keeps its value";
    const double expected[7] = {1.0, 2.0, 3.0, 0.0, 0.0, 0.25, 0.0};
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(s->datum[k], expected[k]) << k;
    s->clean();
}

} // namespace
