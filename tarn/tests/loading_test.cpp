/*
 * Tests of the engine's start on a project built from records. Each test edits the Net fixture's
 * stations, targets, observations, baselines, ties and settings, then calls start(). start() loads
 * the project only when none exists and runs tarnstart on a fresh engine. The tests check the
 * return code, the listing read back from the scratch folder, the messages and questions the
 * recording sink kept, and the engine's point and observation tables. Tests that must set project
 * fields the records cannot reach call load() first.
 */
#include "engine_net.h"

#include <cmath>
#include <functional>
#include <numbers>

using namespace enginetest;

namespace {

constexpr double pi = std::numbers::pi;

// Two stations and two targets, every point reached by distances and both
// kinds of direction, one height difference.
class Loading : public Net {
public:
    void SetUp() override
    {
        Net::SetUp();
        // Must follow Net::SetUp, which empties the record vectors. Because SetUp is virtual,
        // fresh() also lands here, so every table case starts from this square.
        square({4, 4, 4, 1, 1, 1}, {4, 4, 4, 1, 1, 1});
    }
    // Lumps by epochs, T1 and T2 each in its own lump; T1 is seen by a
    // horizontal direction at epochs 3 and 5.
    void lumpsByEpochs()
    {
        lumpmethod = 9;
        tar[0].ilump = 1;
        tar[1].ilump = 2;
        // Drops all of the square's observations, the height difference included; the sixth field
        // of each record below is itime, the epoch.
        obs.clear();
        obs.push_back({4, "S1", "T1", 10.0, 0.0003, 3});
        obs.push_back({4, "S2", "T1", 20.0, 0.0003, 5});
    }
};

TEST_F(Loading, StartReturnsTheCodeOfTheStageThatStops)
{
    // An empty message skips the text check and keeps only the code check.
    struct Case {
        const char* what;
        std::function<void(Loading&)> change;
        int code;
        const char* message; // in the listing or through the sink
    };
    // square pushes a distance, a horizontal and a vertical reading per station–target pair, so
    // obs[1] and obs[2] are S1's readings to T1. The baseline covariance order is xx, xy, xz, yy,
    // yz, zz, so the singular case has zz = 0.
    const Case cases[] = {
        {"complete network", [](Loading&) {}, 0, ""},
        {"no observation", [](Loading& n) { n.obs.clear(); }, -1, "fill_tarn: Stop in verif"},
        {"heights without height differences",
         [](Loading& n) {
             // Only the height difference is removed, so the height network is left with nothing
             // it can use.
             n.dim = 1;
             std::erase_if(n.obs, [](const Obs& o) { return o.kind == 3; });
         },
         -1, "fill_tarn: Stop in verif"},
        {"no selected point",
         [](Loading& n) {
             for (Sta& s : n.sta)
                 s.sel = 0;
             for (Tar& t : n.tar)
                 t.sel = 0;
             // A baseline is added so the run does not stop for having no observation before it
             // reaches the point check.
             n.gps.push_back({"S1", "T1", {1, 2, 3}, {1, 0, 0, 1, 0, 1}});
         },
         -1, "\nMust have some points to adjust!!!\n"},
        {"horizontal reading of a full circle", [](Loading& n) { n.obs[1].val = 400.0; }, -1,
         "fill_measure: horizontal directions..\n"},
        {"zenith reading beyond the nadir", [](Loading& n) { n.obs[2].val = 250.0; }, -1,
         "fill_measure: vertical angles..\n"},
        {"azimuth reading below zero",
         [](Loading& n) { n.obs.push_back({7, "S1", "S2", -301.0, 0.001}); }, -1,
         "fill_measure: azimuth angles..\n"},
        {"baseline with a singular covariance",
         [](Loading& n) { n.gps.push_back({"S1", "T1", {1, 2, 3}, {1e-6, 0, 0, 1e-6, 0, 0}}); }, -1,
         "fill_gps: pb with covariance matrix on baseline S1 T1\n"},
        {"fixing that cannot define a datum",
         [](Loading& n) {
             n.dim = 2;
             n.sta[1].d[0] = n.sta[1].d[1] = 1;
             std::erase_if(n.obs, [](const Obs& o) { return o.kind <= 2; });
         },
         -3, "datumcheck: Not enough information to define a datum\n"},
        // Every direction has the same reading here, so S2 cannot be
        // resected: the approximation stops the start.
        {"point that needs approximate coordinates", [](Loading& n) { n.tar[0].sel = 2; }, -4,
         "\n!! Cannot do anything more !!\nIn approx: no approximate position for S2\n"},
        {"new approximate values asked for", [](Loading& n) { n.rec_.answers.push_back(1); }, -4,
         "\n!! Cannot do anything more !!\n"},
        {"error propagation without coordinates",
         [](Loading& n) {
             n.istat = -2;
             n.tar[0].sel = 2;
         },
         -5, "\ntarnstart: for error propagation, need coordinates\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new scratch folder, an empty sink and a deleted engine and project
        // before its change is applied.
        fresh();
        c.change(*this);
        EXPECT_EQ(start(), c.code);
        if (*c.message) {
            // A stage may report through the listing or through the sink, so either one satisfies
            // the check.
            EXPECT_TRUE(listing().find(c.message) != std::string::npos || rec_.saw(c.message)) << listing();
        }
    }
}

TEST_F(Loading, TheApproximationQuestionIsAskedOnceAndNoGoesOn)
{
    EXPECT_EQ(start(), 0);
    ASSERT_EQ(rec_.questions.size(), 1u);
    EXPECT_EQ(rec_.questions[0].first, "Do you want to compute new approximate values?");
    EXPECT_EQ(rec_.questions[0].second, "Approximation Info");
    // The one question is answered no, so no approximation is requested.
    EXPECT_EQ(t_->iapprox, 0);
}

TEST_F(Loading, PointsStillWithoutCoordinatesAreMarkedForApproximation)
{
    sta[0].d[1] = 1; // S1 fixed in its first coordinate only
    // With T1 in selection 2 the approximation runs without asking. The listed codes follow the
    // edits: T1's third coordinate, coded 4, shows as -9 beside the two 9s.
    tar[0].sel = 2;
    tar[0].d[2] = 4;
    bug = 1; // the approximation lists the codes it was given
    EXPECT_EQ(start(), -4);
    EXPECT_EQ(t_->iapprox, 9);
    EXPECT_TRUE(rec_.questions.empty());
    EXPECT_NE(listing().find("\nAt the beginning of approx: iapprox=9\n"
                             "S1    -1  9 -1    1  1  9   -1 -1\n"
                             "S2    -1 -1 -1    1  1  1   -1 -1\n"
                             "T1     9  9 -9    0  0  0    0  0\n"),
              std::string::npos)
        << listing();
}

TEST_F(Loading, ASingleFixedHeightInMixedCoordinatesBecomesWeighted)
{
    // With earth type 2, S2's two plane codes of 3 leave its height as the only coordinate given.
    // The listing shows the block fill_pt prints for it.
    earthtyp = 2;
    sta[1].d[0] = sta[1].d[1] = 3;
    ASSERT_EQ(start(), 0);
    EXPECT_NE(listing().find("\n***** temporary test in fill_pt()***\n"
                             "S2\n"
                             "     100.000000       0.000000       0.000000\n"
                             "       0.000000       0.000000       0.000000\n"
                             "h =        0.000000\n"
                             "\n*****                           ***\n"),
              std::string::npos)
        << listing();
    EXPECT_EQ(t_->nheight, 0);
    EXPECT_EQ(point("S2").defdatum[2], -1);
    EXPECT_GE(point("S2").n0[2], 0); // held by its weight, still estimated
    EXPECT_EQ(point("S1").n0[2], -1);
}

TEST_F(Loading, PhotogrammetricDataRunsInThreeDimensionsWithoutTheQuestion)
{
    dim = 2;
    // Loading first lets flag_photo be set on the project; start() then reuses p_ instead of
    // rebuilding it from the records.
    load();
    p_->flag_photo = 1;
    ASSERT_EQ(start(), 0);
    EXPECT_EQ(t_->dim, 3);
    EXPECT_TRUE(rec_.saw("fill_tarn: With photogrammetric data, dim=3"));
    EXPECT_NE(listing().find("fill_tarn: With photogrammetric data, dim=3\n"), std::string::npos);
    EXPECT_TRUE(rec_.questions.empty());
    EXPECT_EQ(t_->ndir2, 4); // vertical angles kept
}

TEST_F(Loading, LengthsComeInTheUnitOfTheRunAnglesInRadians)
{
    struct Case {
        int unit_len;
        double factor;
    };
    // Unit 1 scales lengths by 0.001 and unit 2 by 0.0254; units 0 and 5 leave them as given. With
    // unit 2, the 1500 distance becomes 38.1.
    for (const Case c : {Case{1, 0.001}, Case{2, 0.0254}, Case{0, 1.0}, Case{5, 1.0}}) {
        SCOPED_TRACE(c.unit_len);
        fresh();
        unit_len = c.unit_len;
        tar[0].x[0] = 1234.5;
        sta[1].x[3] = 0.25; // a rotation is never scaled
        // obs[0] is S1's distance to T1, and obs.back() is the height difference that square
        // pushes last.
        obs[0].val = 1500.0;
        obs[0].sval = 2.0;
        obs.back().val = 12.0; // the height difference
        ASSERT_EQ(start(), 0);
        EXPECT_DOUBLE_EQ(point("T1").xpt[0], 1234.5 * c.factor);
        // 0.01 is the coordinate sigma load() gives every point, so it is scaled like a length.
        EXPECT_DOUBLE_EQ(point("T1").sxpt[0], 0.01 * c.factor);
        EXPECT_DOUBLE_EQ(point("S2").xex[0], 0.25);
        EXPECT_DOUBLE_EQ(t_->dist[0].val, 1500.0 * c.factor);
        EXPECT_DOUBLE_EQ(t_->dist[0].sval, 2.0 * c.factor);
        EXPECT_DOUBLE_EQ(t_->difh[0].val, 12.0 * c.factor);
        // 50 gon clockwise is an eighth of a turn counter-clockwise negative.
        EXPECT_DOUBLE_EQ(t_->dir1[0].val, -pi / 4);
        EXPECT_DOUBLE_EQ(t_->dir1[0].sval, 0.0003 * pi / 200);
        // Zenith 98 gon is 2 gon above the horizontal.
        EXPECT_DOUBLE_EQ(t_->dir2[0].val, 2.0 * pi / 200);
    }
}

TEST_F(Loading, ObservationsOfUnusablePointsAreDeselectedWithAMessage)
{
    // T9 is deselected, XX is not a point at all, and T1 takes the place of a station. Each of
    // these observations must be dropped, while the azimuth between the two stations stays.
    tar.push_back(target("T9", 10, 10, 0, {1, 1, 1}, 0)); // not used in this run
    obs.push_back({4, "T1", "S1", 10.0, 0.0003});
    obs.push_back({5, "T1", "S1", 99.0, 0.0003});
    obs.push_back({2, "S1", "XX", 30.0, 0.001});
    obs.push_back({3, "T9", "T2", 1.0, 0.001});
    obs.push_back({7, "S1", "S2", 100.0, 0.001});
    ASSERT_EQ(start(), 0);
    // The messages come by observation kind, not in the order the records were pushed.
    const char* expected[] = {
        "checkm: Must deselect distance between S1 and XX",
        "checkm: Must deselect height difference between T9 and T2",
        "checkm: Must deselect horizontal direction between T1 and S1",
        "checkm: Must deselect vertical angle between T1 and S1",
    };
    ASSERT_EQ(rec_.messages.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rec_.messages[i], expected[i]);
        EXPECT_NE(listing().find(std::string(expected[i]) + "\n"), std::string::npos);
    }
    // Index 4 is the record after the square's four of that kind; slot 0 holds both distance
    // kinds. A deselected record gets a negative sel that names its table, and a kept one keeps
    // its kind.
    EXPECT_EQ(p_->alldist[4].sel, -2);
    EXPECT_EQ(p_->alldifh[1].sel, -3);
    EXPECT_EQ(p_->alldir1[4].sel, -4);
    EXPECT_EQ(p_->alldir2[4].sel, -5);
    EXPECT_EQ(p_->allaz[0].sel, 7);
    EXPECT_EQ(t_->ndist, 4);
    EXPECT_EQ(t_->ndifh, 1);
    EXPECT_EQ(t_->ndir1, 4);
    EXPECT_EQ(t_->ndir2, 4);
    EXPECT_EQ(t_->naz, 1);
    // Horizontal and vertical directions keep their common index.
    for (int i = 0; i < t_->ndir1; ++i) {
        EXPECT_EQ(t_->dir1[i].pt1, t_->dir2[i].pt1);
        EXPECT_EQ(t_->dir1[i].pt2, t_->dir2[i].pt2);
    }
    EXPECT_EQ(point("S1").ntie, 2 + 2 + 2 + 1 + 1); // distances, both directions, height difference, azimuth
}

TEST_F(Loading, HeightNetworkDropsPlaneObservations)
{
    dim = 1;
    ASSERT_EQ(start(), 0);
    EXPECT_EQ(t_->ndist, 0);
    EXPECT_EQ(t_->ndir1, 0);
    EXPECT_EQ(t_->ndir2, 0);
    EXPECT_EQ(t_->ndifh, 1);
    // Twelve messages: four distances, then four horizontal and four vertical directions, each in
    // square's pair order.
    ASSERT_EQ(rec_.messages.size(), 12u);
    EXPECT_EQ(rec_.messages[0], "deselall: Must deselect distance between S1 and T1");
    EXPECT_EQ(rec_.messages[4], "deselall: Must deselect horizontal direction between S1 and T1");
    EXPECT_EQ(rec_.messages[11], "deselall: Must deselect vertical angle between S2 and T2");
    for (int i = 0; i < 4; ++i)
        EXPECT_LT(p_->alldist[i].sel, 0);
    // A height network also voids a target's two plane codes in the project.
    EXPECT_EQ(p_->tar[0].d[0], -1);
    EXPECT_EQ(p_->tar[0].d[1], -1);
}

TEST_F(Loading, BaselineWeightIsTheInverseOfItsCovariance)
{
    // xx, xy, xz, yy, yz, zz
    const double c[6] = {4e-6, 1e-6, 0.5e-6, 9e-6, -2e-6, 16e-6};
    gps.push_back({"S1", "T2", {60, -70, 3}, {c[0], c[1], c[2], c[3], c[4], c[5]}});
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(t_->ngps, 1);
    // The inverse by cofactors.
    const double a = c[0], b = c[1], d = c[2], e = c[3], f = c[4], g = c[5];
    // Indices follow the packed order xx, xy, xz, yy, yz, zz of the covariance. The tolerance is
    // taken relative to the first entry.
    const double det = a * (e * g - f * f) - b * (b * g - f * d) + d * (b * f - e * d);
    const double inv[6] = {(e * g - f * f) / det, -(b * g - d * f) / det, (a * g - d * d) / det,
                           (b * f - d * e) / det, -(a * f - b * d) / det, (a * e - b * b) / det};
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(t_->gps[0].wgt[k], inv[k], 1e-9 * std::fabs(inv[0])) << k;
    EXPECT_EQ(t_->gps[0].pt1, &point("S1"));
    EXPECT_EQ(t_->gps[0].pt2, &point("T2"));
    EXPECT_EQ(t_->gps[0].val[1], -70.0);
}

TEST_F(Loading, WithoutCountedObservationsTheOverallSigmaIsUnitWeight)
{
    obs.clear();
    gps.push_back({"S1", "T1", {1, 2, 3}, {1, 0, 0, 1, 0, 1}});
    load();
    // The only observation is deselected after loading, so nothing is counted and sig0 falls back
    // to 1. The return code is not checked.
    p_->allgps[0].sel = -1;
    start();
    EXPECT_EQ(t_->sig0, 1.0);

    fresh();
    load();
    p_->sig0_dist = 2.0;
    p_->sig0_dir1 = 3.0;
    // With distance sigma 2 and horizontal sigma 3, the count is 4·4 + 1 + 4·9 + 4·1 = 57 over 13
    // observations, so sig0 = √(57/13) ≈ 2.094.
    start();
    // Four distances, one height difference, four and four directions.
    EXPECT_DOUBLE_EQ(t_->sig0, std::sqrt((4 * 4.0 + 1 + 4 * 9.0 + 4) / 13.0));
}

TEST_F(Loading, PointsObservedAtSeveralEpochsAreSplitByEpoch)
{
    bug = 1;
    lumpsByEpochs();
    obs.push_back({4, "S1", "T2", 30.0, 0.0003, 0}); // no epoch: T2 leaves its lump
    obs.push_back({4, "S2", "T2", 40.0, 0.0003, 7});
    // T1's horizontal directions at epochs 3 and 5 split it into two points. Readings at epoch 5
    // go to the copy, and the distance at epoch 7 goes back to the first T1.
    obs.push_back({1, "S2", "T1", 80.0, 0.001, 5});
    obs.push_back({1, "S1", "T1", 80.0, 0.001, 7}); // T1 was never seen at epoch 7
    EXPECT_EQ(start(), -4); // the copy still needs approximate coordinates
    const std::string out = listing();
    EXPECT_NE(out.find("fill_tarn: no time for S1 to T2\n           put lump index 0 to T2\n"), std::string::npos);
    EXPECT_EQ(p_->tar[1].ilump, 0);
    EXPECT_NE(out.find("Must add 1 object points\n"), std::string::npos);
    // The three objects are T1, its copy and T2, giving S1, S2, T1, T1, T2 in the point table.
    ASSERT_EQ(t_->nobj, 3);
    ASSERT_EQ(t_->npt, 5);
    const stru_pt& first = t_->points[2];
    const stru_pt& copy = t_->points[3];
    EXPECT_STREQ(first.namept, "T1");
    EXPECT_STREQ(copy.namept, "T1");
    EXPECT_EQ(first.xpt[1], 80.0);
    // The approximation lists the codes it was given: the copy's first.
    EXPECT_NE(out.find("\nT1     9  9  9    0  0  0    0  0\n"), std::string::npos);
    for (int a = 0; a < 3; ++a)
        EXPECT_EQ(copy.xpt[a], 0.0);
    EXPECT_EQ(t_->dir1[0].pt2, &first);
    EXPECT_EQ(t_->dir1[1].pt2, &copy);
    EXPECT_EQ(t_->dist[0].pt2, &copy);
    EXPECT_EQ(t_->dist[1].pt2, &first);
    // After the split no lump survives, and every point's lump index is reset.
    EXPECT_EQ(t_->nlump, 0);
    for (int i = 0; i < t_->npt; ++i)
        EXPECT_EQ(t_->points[i].ilump, 0);
}

TEST_F(Loading, ALumpPointWithoutHorizontalDirectionsIsKeptOnce)
{
    lumpsByEpochs();
    // T2 has no horizontal direction at any epoch, so it is not split. Both distances point to its
    // single entry, which keeps y = −70.
    obs.push_back({1, "S1", "T2", 80.0, 0.001, 3}); // T2: distances only
    obs.push_back({1, "S2", "T2", 80.0, 0.001, 5});
    EXPECT_EQ(start(), -4); // T1's copy still needs approximate coordinates
    ASSERT_EQ(t_->npt, 5);
    const char* names[5] = {"S1", "S2", "T1", "T1", "T2"};
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(t_->points[i].namept, names[i]) << i;
    EXPECT_EQ(t_->points[4].xpt[1], -70.0);
    EXPECT_EQ(t_->dist[0].pt2, &t_->points[4]);
    EXPECT_EQ(t_->dist[1].pt2, &t_->points[4]);
}

TEST_F(Loading, LumpsWithoutAnyLumpIndexPutTheMethodologyBack)
{
    // No point carries a lump index, so method 1 is put back to 0 on the project itself.
    lumpmethod = 1;
    ASSERT_EQ(start(), 0);
    EXPECT_TRUE(rec_.saw("fill_tarn: Put back the lump methodology to 0"));
    EXPECT_EQ(p_->lumpmethod, 0);
}

TEST_F(Loading, ParametersAreNumberedTargetsStationsThenRotationsAndTies)
{
    sta.push_back(station("S3", 0, 100, 0, {4, 4, 4, 1, 1, 1}));
    sta.push_back(station("S4", 100, 100, 0, {4, 4, 4, 1, 1, 1}));
    // S2 now has coordinate codes 1 and rotation codes 4, 4, 1. S3 and S4 each see both targets by
    // a horizontal direction.
    sta[1] = station("S2", 100, 0, 0, {1, 1, 1, 4, 4, 1});
    for (const char* s : {"S3", "S4"})
        for (const char* t : {"T1", "T2"})
            obs.push_back({4, s, t, 70.0, 0.0003});
    // Parameter 7 shared by S1 and S2, again by S3 and S4; parameter 6 weighted.
    ties.push_back({{4, 1, 4}, {0, 1.0, 0}, {0, 0, 0}, {0, 1}});
    ties.push_back({{3, 1, 4}, {0.002, 1.0, 0}, {0.001, 0, 0}, {2, 3}});
    ASSERT_EQ(start(), 0);
    // Targets first, then the free station.
    const int t1[3] = {0, 1, 2}, t2[3] = {3, 4, 5}, s2[3] = {6, 7, 8};
    for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(point("T1").n0[a], t1[a]);
        EXPECT_EQ(point("T2").n0[a], t2[a]);
        EXPECT_EQ(point("S2").n0[a], s2[a]);
        EXPECT_EQ(point("S1").n0[a], -1);
    }
    EXPECT_EQ(t_->nunk1, 9);
    // Rotations from 0 in station order; S2's rotations about x and y are
    // fixed, S1 is the fixed station.
    const int rot[4][3] = {{0, 1, 2}, {-1, -1, 3}, {4, 5, 6}, {7, 8, 9}};
    for (int s = 0; s < 4; ++s)
        for (int a = 0; a < 3; ++a)
            EXPECT_EQ(t_->points[s].n1[a], rot[s][a]) << s << " " << a;
    // One index per tie and parameter, after the rotations.
    EXPECT_EQ(t_->points[0].n1[4], 10);
    EXPECT_EQ(t_->points[1].n1[4], 10);
    EXPECT_EQ(t_->points[2].n1[4], 11);
    EXPECT_EQ(t_->points[3].n1[4], 11);
    EXPECT_EQ(t_->points[2].n1[3], -1); // weighted
    EXPECT_EQ(t_->points[2].e0[3], 0.002);
    EXPECT_EQ(t_->nweight, 2);
    EXPECT_EQ(t_->nunk2, 12);
    EXPECT_EQ(t_->nunk, 21);
    EXPECT_EQ(p_->tie[0].typ, 7);
    EXPECT_EQ(p_->tie[1].typ, 13);
    EXPECT_NE(listing().find("number of coordinates unknowns       9\n"
                             "number of nuisance parameters       12\n"),
              std::string::npos);
}

TEST_F(Loading, CartesianModelReducesToTheOriginAndComputesHeights)
{
    earthtyp = 1;
    load();
    // The origin is set on the loaded project, since the records have no field for it.
    p_->earth.xO[0] = 500.0;
    p_->earth.xO[1] = 0.0;
    p_->earth.xO[2] = 0.0;
    p_->earth.hO = 0.0;
    p_->sta[1].x[0] = 1500.0; // 1000 m from the origin at z = 0
    ASSERT_EQ(start(), 0);
    const stru_pt& s2 = point("S2");
    EXPECT_DOUBLE_EQ(s2.xpt[0], 1000.0);
    // A point 1000 m out along the tangent plane rises by d²/2R = 1e6/12742000 ≈ 0.0785 m above a
    // sphere of radius 6371000.
    EXPECT_NEAR(s2.h, 1000.0 * 1000.0 / (2 * 6371000.0), 1e-12);
    EXPECT_NEAR(s2.h, 0.0785, 1e-4);
    EXPECT_NE(listing().find("\nradius of sphere  6371000.000000\n"
                             "height of origin        0.000000\n"
                             "translation           500.000000        0.000000        0.000000\n"),
              std::string::npos);
}

} // namespace

namespace {

// A start that stops before the tables are loaded leaves nothing adjusted:
// once the engine is gone the project holds an empty result record.
TEST_F(Loading, AStartThatStopsHandsNothingBack)
{
    struct Case {
        const char* what;
        std::function<void(Loading&)> change;
        int code;
    };
    const Case cases[] = {
        {"no observation", [](Loading& n) { n.obs.clear(); }, -1},
        {"heights without height differences",
         [](Loading& n) {
             n.dim = 1;
             std::erase_if(n.obs, [](const Obs& o) { return o.kind == 3; });
         },
         -1},
        {"no selected point",
         [](Loading& n) {
             for (Sta& s : n.sta)
                 s.sel = 0;
             for (Tar& t : n.tar)
                 t.sel = 0;
         },
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        c.change(*this);
        EXPECT_EQ(start(), c.code);
        // The engine is deleted here so the project's result record can be read once the engine is
        // gone. Nulling t_ keeps TearDown from deleting it a second time.
        delete t_;
        t_ = nullptr;
        ASSERT_NE(p_->runresults, nullptr);
        // The sums are zero only if every count is zero, since none of them is negative.
        EXPECT_EQ(p_->runresults->ntheo + p_->runresults->nobj, 0);
        EXPECT_EQ(p_->runresults->x1, nullptr);
        EXPECT_EQ(p_->runresults->ndist + p_->runresults->ndir1, 0);
    }
}

} // namespace
