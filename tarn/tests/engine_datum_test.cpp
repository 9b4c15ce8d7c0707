/*
 * Tests of the datum check that start() runs, on a two-station, two-target square whose points are
 * all free (flag 1) until a case fixes one (4), weights one (3) or drops a kind of observation.
 * Each case calls fresh() or SetUp, makes its edits, then calls start(), and checks the return
 * code, t_->nunk3 and text in the listing. The mixed-datum tests fix only T1, far from the origin,
 * and follow its project coordinates through start(), through the project's run results when the
 * start stops early, and through a full tarnL2() run.
 */
#include "engine_net.h"

#include <cmath>
#include <functional>
#include <numbers>

using namespace enginetest;

namespace {

// Two stations and two targets; every point is free until a case fixes or
// weights it.
class Datum : public Net {
public:
    // Builds the square with every flag set to 1, so no case inherits a fixed or weighted
    // coordinate.
    void SetUp() override
    {
        Net::SetUp();
        square({1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1});
    }
    // Removes every observation of that kind; the cases use 1 for distances and 3 for height
    // differences.
    void without(int kind)
    {
        std::erase_if(obs, [kind](const Obs& o) { return o.kind == kind; });
    }
    // Sets only the three coordinate flags; the rotation flags d[3..5] keep their values.
    void fix(Sta& s, int a0, int a1, int a2)
    {
        s.d[0] = a0, s.d[1] = a1, s.d[2] = a2;
    }
};

TEST_F(Datum, DatumIsDefinedFromFixingsWeightsOrFreeParameters)
{
    // An empty listing string always matches, because find("") returns 0; such a case checks only
    // the code and nunk3.
    struct Case {
        const char* what;
        std::function<void(Datum&)> change;
        int code;
        int nunk3;
        const char* listing; // expected in the listing
    };
    const Case cases[] = {
        {"2D, one fixed station and distances: its orientation is fixed",
         [](Datum& n) {
             n.dim = 2;
             // The third flag stays 1, so the 2D station has fixed plane coordinates and a free
             // orientation.
             n.fix(n.sta[0], 4, 4, 1);
         },
         0, 0, ""},
        {"2D, one fixed station without distances",
         [](Datum& n) {
             n.dim = 2;
             n.fix(n.sta[0], 4, 4, 1);
             n.without(1);
         },
         -3, 0,
         "datumcheck: Not enough information to define a datum\n"
         "\nTo define the datum, 1 x1 fixed\n"
         "                     1 x2 \n"
         "                     1 rotations \n"
         "                     0 distances \n\n"},
        {"2D free network with distances", [](Datum& n) { n.dim = 2; }, 0, 3, ""},
        {"2D free network without distances",
         [](Datum& n) {
             n.dim = 2;
             n.without(1);
         },
         0, 4, ""},
        {"2D free network with too few points on the first axis",
         [](Datum& n) {
             n.dim = 2;
             // Weighting the first coordinate at three of the four points is refused with -3; at
             // 500 the fourth is weighted too, and the datum needs no free parameters.
             n.sta[0].d[0] = n.sta[1].d[0] = n.tar[0].d[0] = 3;
         },
         -3, 3, "datumcheck: not enough coordinate # 0 to define the datum\n"},
        {"2D weighted network",
         [](Datum& n) {
             n.dim = 2;
             n.sta[0].d[0] = n.sta[1].d[0] = n.tar[0].d[0] = n.tar[1].d[0] = 3;
         },
         0, 0, ""},
        {"3D free network with azimuths, height differences and distances",
         [](Datum& n) { n.obs.push_back({7, "S1", "S2", 100.0, 0.001}); }, 0, 3, ""},
        {"3D free network without height differences", [](Datum& n) { n.without(3); }, 0, 6, ""},
        {"3D free network without height differences or distances",
         [](Datum& n) {
             n.without(3);
             n.without(1);
         },
         0, 7, ""},
        {"3D free network with a rotation about y but none about x",
         [](Datum& n) {
             n.without(3);
             // d[4] fixes the rotation about y (Rx2) while every Rx1 stays free, which the check
             // reports as inconsistent.
             n.sta[1].d[4] = 4;
         },
         -3, 4, "\ndatumcheck: Strange...\nNo Rx1 fixed but 1 Rx2 fixed\n"},
        {"3D weighted network",
         [](Datum& n) {
             for (Tar& t : n.tar)
                 t.d[0] = t.d[1] = t.d[2] = 3;
             n.sta[0].d[0] = 3;
         },
         0, 0, ""},
        {"3D, two fixed stations",
         [](Datum& n) {
             n.fix(n.sta[0], 4, 4, 4);
             n.fix(n.sta[1], 4, 4, 4);
         },
         0, 0, ""},
        {"3D, one fixed station without height differences: its rotations are fixed",
         [](Datum& n) {
             n.without(3);
             n.fix(n.sta[0], 4, 4, 4);
         },
         0, 0, ""},
        {"3D, only a target fixed: mixed datum",
         [](Datum& n) {
             // With only a target fixed, the datum is mixed around it and three free parameters
             // remain.
             n.tar[0].d[0] = n.tar[0].d[1] = n.tar[0].d[2] = 4;
         },
         0, 3,
         "                     4 distances \n\n"
         "\nOnly T1 fixed, experiment with mixed datum\n"},
        {"3D, plane position fixed at one point and nothing else",
         [](Datum& n) { n.fix(n.sta[0], 4, 4, 1); }, -3, 0,
         "datumcheck: Not enough information to define a datum\n"
         "\nTo define the datum, 1 x1 fixed\n"
         "                     1 x2 \n"
         "                     0 x3 \n"
         "                     0 Rx1 \n"
         "                     0 Rx2 \n"
         "                     0 Rx3 \n"
         "                     4 distances \n\n"},
        {"3D, plane position fixed at one point, weighted target coordinates complete it",
         [](Datum& n) {
             n.fix(n.sta[0], 4, 4, 1);
             // The "not enough information" message is still listed, but the weighted coordinates
             // of T2 let start() return 0.
             n.tar[1].d[0] = n.tar[1].d[1] = n.tar[1].d[2] = 3;
         },
         0, 0, "datumcheck: Not enough information to define a datum\n"},
        {"3D, an unobserved point with a weighted plane position",
         [](Datum& n) {
             n.fix(n.sta[0], 4, 4, 4);
             n.fix(n.sta[1], 4, 4, 4);
             // T3 has no observations, so its weighted plane position alone is refused.
             n.tar.push_back(target("T3", 1, 1, 1, {3, 3, 1}));
         },
         -3, 0, "\ndatumcheck: Not enough observations for T3\n"},
        {"1D free network",
         [](Datum& n) {
             n.dim = 1;
             n.obs.push_back({3, "S2", "T2", 1.0, 0.001});
             n.obs.push_back({3, "S1", "S2", 1.0, 0.001});
         },
         0, 1, ""},
        {"1D network with a fixed height",
         [](Datum& n) {
             n.dim = 1;
             n.sta[0].d[2] = 4;
             n.obs.push_back({3, "S2", "T2", 1.0, 0.001});
             n.obs.push_back({3, "S1", "S2", 1.0, 0.001});
         },
         0, 0, ""},
        {"unknown dimension", [](Datum& n) { n.dim = 4; }, -3, 0, "\ndatumcheck: Problem with the dimension\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Resets the net before each case so that one case's edits never carry into the next.
        fresh();
        c.change(*this);
        EXPECT_EQ(start(), c.code);
        EXPECT_EQ(t_->nunk3, c.nunk3);
        EXPECT_NE(listing().find(c.listing), std::string::npos) << listing();
    }
}

TEST_F(Datum, OneFixedStationGetsTheOrientationsNothingElseDefines)
{
    struct Case {
        int dim;
        bool heights;
        int fixed[3]; // rotations of S1 left fixed, -1 for fixed
    };
    // In 3D with height differences, S1's rotations about x and y become parameters 0 and 1;
    // without height differences all three stay fixed.
    for (const Case c : {Case{2, true, {-1, -1, -1}}, Case{3, true, {0, 1, -1}}, Case{3, false, {-1, -1, -1}}}) {
        SCOPED_TRACE(testing::Message() << c.dim << " " << c.heights);
        fresh();
        dim = c.dim;
        if (!c.heights)
            without(3);
        fix(sta[0], 4, 4, 4);
        ASSERT_EQ(start(), 0);
        // In 2D the rotations about x and y are never parameters.
        for (int a = 0; a < 3; ++a)
            EXPECT_EQ(point("S1").n1[a], c.fixed[a]) << a;
    }
}

TEST_F(Datum, MixedDatumLeavesCoordinatesInTheProjectFrame)
{
    // T1 alone is fixed at project coordinates; S1, S2 and T2 get first coordinates near it but
    // keep the rest as in the square.
    tar[0] = target("T1", 650050, 200080, 405, {4, 4, 4});
    sta[0].x[0] = 650000.0;
    sta[1].x[0] = 650100.0;
    tar[1].x[0] = 650060.0;
    ASSERT_EQ(start(), 0);
    // idatum 2 marks the mixed datum; the checks below expect every point, free or fixed, to keep
    // the given coordinates in both xpt and x0.
    EXPECT_EQ(p_->idatum, 2);
    const double expect[4][3] = {{650000, 0, 0}, {650100, 0, 0}, {650050, 200080, 405}, {650060, -70, 3}};
    for (int i = 0; i < 4; ++i)
        for (int a = 0; a < 3; ++a) {
            EXPECT_EQ(t_->points[i].xpt[a], expect[i][a]) << i << " " << a;
            EXPECT_EQ(t_->points[i].x0[a], expect[i][a]) << i << " " << a;
        }
    EXPECT_NE(section("Approximate values").find("T1         650050.000000f  200080.000000f     405.000000f\n"),
              std::string::npos)
        << section("Approximate values");
    // A later run on the same project starts without the old fixed point.
    p_->tar[0].d[2] = 1;
    // Fixing T2 and S1 completely gives a datum that is no longer mixed, so idatum becomes -1.
    p_->tar[1].d[0] = p_->tar[1].d[1] = p_->tar[1].d[2] = 4;
    p_->sta[0].d[0] = p_->sta[0].d[1] = p_->sta[0].d[2] = 4;
    ASSERT_EQ(start(), 0);
    EXPECT_EQ(p_->idatum, -1);
}

TEST_F(Datum, MixedDatumStartThatStopsHandsBackTheProjectFrame)
{
    tar[0] = target("T1", 650050, 200080, 405, {4, 4, 4});
    tar[1].sel = 2; // needs approximate values: the start stops after the datum check
    ASSERT_EQ(start(), -4);
    ASSERT_EQ(p_->idatum, 2);
    // The engine is deleted first, so the expected coordinates are read from the project's run
    // results alone.
    delete t_;
    t_ = nullptr;
    const result* r = p_->runresults;
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->x1, nullptr);
    // Rows: S1, S2, T1, T2.
    const double expect[4][3] = {{0, 0, 0}, {100, 0, 0}, {650050, 200080, 405}, {60, -70, 3}};
    const double* x[3] = {r->x1, r->x2, r->x3};
    const double* x0[3] = {r->x01, r->x02, r->x03};
    for (int i = 0; i < 4; ++i)
        for (int a = 0; a < 3; ++a) {
            EXPECT_EQ(x[a][i], expect[i][a]) << i << " " << a;
            EXPECT_EQ(x0[a][i], expect[i][a]) << i << " " << a;
        }
}

TEST_F(Datum, MixedDatumRunEndsWithCoordinatesInTheProjectFrame)
{
    // Exact observations of four points far from the origin; only T1 is
    // fixed, so the datum is mixed around it.
    const char* names[4] = {"S1", "S2", "T1", "T2"};
    const double x[4][3] = {{650000, 200000, 400}, {650100, 200000, 401},
                            {650050, 200080, 405}, {650060, 199930, 403}};
    // Levelled instruments: only their orientation is estimated.
    sta = {station("S1", x[0][0], x[0][1], x[0][2], {1, 1, 1, 4, 4, 1}),
           station("S2", x[1][0], x[1][1], x[1][2], {1, 1, 1, 4, 4, 1})};
    tar = {target("T1", x[2][0], x[2][1], x[2][2], {4, 4, 4}), target("T2", x[3][0], x[3][1], x[3][2], {1, 1, 1})};
    obs.clear();
    for (int s = 0; s < 2; ++s)
        for (int t = 2; t < 4; ++t) {
            const double dx = x[t][0] - x[s][0], dy = x[t][1] - x[s][1], dz = x[t][2] - x[s][2];
            // Converts radians to gon, since readings here are in a 400-gon circle.
            const double g = 200.0 / std::numbers::pi;
            double h = -std::atan2(dy, dx) * g; // clockwise reading
            if (h < 0)
                h += 400.0;
            obs.push_back({1, names[s], names[t], std::sqrt(dx * dx + dy * dy + dz * dz), 0.001});
            obs.push_back({4, names[s], names[t], h, 0.0003});
            // Zenith reading: 100 gon minus the elevation angle.
            obs.push_back({5, names[s], names[t], 100.0 - std::atan2(dz, std::hypot(dx, dy)) * g, 0.0003});
        }
    // A single height difference adds a vertical tie between S1 and T1.
    obs.push_back({3, "S1", "T1", x[2][2] - x[0][2], 0.001});
    // The free points start shifted along the line from the centroid to T1:
    // a start the rotation conditions of the datum leave unrotated.
    double c[3] = {};
    for (int a = 0; a < 3; ++a)
        c[a] = (x[0][a] + x[1][a] + x[2][a] + x[3][a]) / 4.0;
    for (int a = 0; a < 3; ++a) {
        // For x the centroid is (650000 + 650100 + 650050 + 650060) / 4 = 650052.5, so off = 0.002
        // × (650050 − 650052.5) = −0.005 m.
        const double off = 0.002 * (x[2][a] - c[a]);
        sta[0].x[a] += off;
        sta[1].x[a] += off;
        tar[1].x[a] += off;
    }
    istat = 0;
    load();
    // Iteration settings go on the project that load() built, before start() reads it.
    p_->itermax = 10;
    p_->valstop = 1e-7;
    ASSERT_EQ(start(), 0) << listing();
    ASSERT_EQ(p_->idatum, 2);
    EXPECT_EQ(t_->tarnL2(), 0) << listing();
    // The fixed point stays where the project has it and no point is left
    // shifted by its coordinates.
    for (int a = 0; a < 3; ++a)
        EXPECT_EQ(point("T1").xpt[a], x[2][a]) << a;
    for (int i = 0; i < 4; ++i)
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(point(names[i]).xpt[a], x[i][a], 1e-6) << names[i] << " " << a;
}

TEST_F(Datum, EccentricDirectionsNeedALevelledInstrument)
{
    fix(sta[0], 4, 4, 4);
    fix(sta[1], 4, 4, 4);
    // Only S2 is levelled, so only its eccentric direction is kept.
    sta[1].ilevel = 1;
    obs[1].h1 = 1.5; // horizontal direction S1 to T1
    obs[5].h2 = 0.2; // vertical angle S1 to T2
    obs[7].h1 = 1.4; // horizontal direction S2 to T1
    ASSERT_EQ(start(), 0);
    EXPECT_NE(listing().find("datumcheck: Cannot do dir1 reduction with non-levelled instrument\n"
                             "     S1  T1\n"
                             "datumcheck: Cannot do dir2 reduction with non-levelled instrument\n"
                             "     S1  T2\n"),
              std::string::npos)
        << listing();
    // The eccentricities on S1's readings are zeroed after being reported, while S2's 1.4
    // survives.
    EXPECT_EQ(t_->dir1[0].hpt1, 0.0);
    EXPECT_EQ(t_->dir2[1].hpt2, 0.0);
    EXPECT_EQ(t_->dir1[2].hpt1, 1.4);
}

} // namespace
