// Gathered results entering the observation sets, the points and the
// stations, and the pairing of total-station angles with distances.
#include "inputBuilder.h"

#include "kalmor/errors.h"

#include <gtest/gtest.h>

#include <cmath>

using desk::ResRec;

namespace {

std::vector<ResRec> results(std::initializer_list<ResRec> r)
{
    std::vector<ResRec> v(1);
    v.insert(v.end(), r);
    return v;
}

const desk::PointRec* point(const desk::NetNames& n, const std::string& name)
{
    for (size_t i = 1; i <= n.nPoints; ++i)
        if (n.Points[i].Name == name)
            return &n.Points[i];
    return nullptr;
}

TEST(Gather, PointsCountOnlyThePartsTheirObservationsHave)
{
    desk::NetNames net;
    desk::ObsSet<desk::DistAngleObsRec> angles, distances;
    desk::ObsSet<desk::HeightObsRec> heights;
    desk::AngleWeightRec aw{0.0003, 0.0004};
    // ST1 to A with a zenith, ST1 to B without one (the reduction wrote 0).
    auto a = results({{"ST1", "A", 10.5, 99.5, 0}, {"ST1", "B", 20.25, 0, 0}});
    desk::AppendAngleObs(angles, net, a, 2, aw);
    auto d = results({{"ST1", "A", 25.125, 0, 0}, {"A", "C", 12, 0, 0}});
    desk::AppendDistanceObs(distances, net, d, 2, {0.002, 0.5});
    auto h = results({{"C", "ST1", 0.125, 0, 0}});
    desk::AppendHeightObs(heights, net, h, 1, 0.0001);

    ASSERT_EQ(angles.Count, 2u);
    EXPECT_TRUE(angles.Obs[1].Use2);
    EXPECT_DOUBLE_EQ(angles.Obs[1].Sigma2, 0.0004);
    EXPECT_FALSE(angles.Obs[2].Use2);   // no zenith: off
    EXPECT_TRUE(angles.Obs[2].Use1);
    ASSERT_EQ(distances.Count, 2u);
    EXPECT_DOUBLE_EQ(distances.Obs[2].Sigma1, 0.002);
    EXPECT_FALSE(distances.Obs[2].Use2);

    // Points in the order names first appear: A, B, C, then ST1 from the heights.
    ASSERT_EQ(net.nPoints, 4u);
    EXPECT_EQ(net.Points[1].Name, "A");
    EXPECT_EQ(net.Points[4].Name, "ST1");
    const auto* pa = point(net, "A");
    EXPECT_EQ(pa->HangCount, 1);
    EXPECT_EQ(pa->ZangCount, 1);
    EXPECT_EQ(pa->SdstCount, 1);
    const auto* pb = point(net, "B");
    EXPECT_EQ(pb->HangCount, 1);
    EXPECT_EQ(pb->ZangCount, 0);
    EXPECT_EQ(pb->SdstCount, 0);
    const auto* pc = point(net, "C");
    EXPECT_EQ(pc->HangCount, 0);
    EXPECT_EQ(pc->SdstCount, 1);
    EXPECT_EQ(pc->LhgtCount, 1);
    EXPECT_TRUE(pc->InUse1 && pc->InUse2 && pc->InUse3);
    // Stations: ST1 and A (a target too); the heights add none.
    ASSERT_EQ(net.nStations, 2u);
    EXPECT_EQ(net.Stations[1].Name, "ST1");
    EXPECT_EQ(net.Stations[2].Name, "A");
    EXPECT_TRUE(net.Stations[2].InUse);
    EXPECT_FALSE(net.Stations[2].CoordsKnown);
    EXPECT_EQ(net.Points.size(), net.nPoints + 1);
}

TEST(Gather, TrackerObservationsTakeTheirOwnDistanceForLinearWeights)
{
    desk::NetNames net;
    desk::ObsSet<desk::TrackerObsRec> set;
    desk::TrackerWeightRec w;
    w.SDist = 0.00002;
    w.LHAngle = 0.0005;
    w.LZAngle = 0.0005;
    w.LinAngle = 1;
    auto r = results({{"T1", "P1", 12.5, 99.75, 25}});
    desk::AppendTrackerObs(set, net, r, 1, w);
    desk::AppendTrackerObs(set, net, r, 1, w);   // a second folder accumulates
    ASSERT_EQ(set.Count, 2u);
    // atan(0.00002) by its series, times 200 / 3.141592654, joined by the
    // rounding of the results' fifth decimal (1e-5 / sqrt 12 gon).
    const double linear = (0.00002 - 0.00002 * 0.00002 * 0.00002 / 3) * 200 / 3.141592654;
    EXPECT_NEAR(set.Obs[2].HAngleSigma, std::sqrt(linear * linear + 1e-10 / 12), 1e-15);
    EXPECT_DOUBLE_EQ(set.Obs[1].SDistSigma, 0.00002);
    EXPECT_TRUE(set.Obs[1].UseZAngle);
    EXPECT_EQ(net.nPoints, 1u);
    EXPECT_EQ(net.Points[1].HangCount, 2);
    EXPECT_EQ(net.nStations, 1u);

    // A distance of 0 cannot carry linear errors: refused, naming both ends.
    auto zero = results({{"T1", "P2", 1, 100, 5}, {"T1", "P3", 1, 100, 0}});
    try {
        desk::AppendTrackerObs(set, net, zero, 2, w);
        ADD_FAILURE() << "no error";
    } catch (const plat::RtError& e) {
        EXPECT_EQ(e.number(), plat::ErrDivByZero);
        EXPECT_NE(e.description().find("from T1 to P3"), std::string::npos) << e.description();
    }
    EXPECT_EQ(set.Count, 2u);
    EXPECT_EQ(net.nPoints, 1u);
    // Without LinAngle 1 the distance does not matter.
    w.LinAngle = 0;
    desk::AppendTrackerObs(set, net, zero, 2, w);
    EXPECT_EQ(set.Count, 4u);
}

TEST(Gather, AZenithOfZeroIsNoneOnlyInTheDirectionSetsResults)
{
    // ST1 sees P1 straight up (zenith 0) and P2 level; a direction set's 0 is
    // no vertical reading, a tracker's is one.
    const auto r = results({{"ST1", "P1", 12.5, 0, 3.5}, {"ST1", "P2", 50, 100, 4}});
    desk::NetNames trackerNet, totalNet, pairedNet, angleNet;
    desk::ObsSet<desk::TrackerObsRec> tracker;
    desk::AppendTrackerObs(tracker, trackerNet, r, 2, desk::TrackerWeightRec{});
    desk::ObsSet<desk::TotalObsRec> total, paired;
    desk::AppendTotalObs(total, totalNet, r, 2, desk::TotalWeightRec{}, false);
    desk::AppendTotalObs(paired, pairedNet, r, 2, desk::TotalWeightRec{}, true);
    desk::ObsSet<desk::DistAngleObsRec> angles;
    desk::AppendAngleObs(angles, angleNet, r, 2, desk::AngleWeightRec{});

    struct Case {
        const char* what;
        bool zenithKept;
        bool used;
        const desk::NetNames& net;
    } cases[] = {
        {"tracker", true, tracker.Obs[1].UseZAngle, trackerNet},
        {"total station from a tracker file", true, total.Obs[1].UseZAngle, totalNet},
        {"total station from direction sets", false, paired.Obs[1].UseZAngle, pairedNet},
        {"theodolite", false, angles.Obs[1].Use2, angleNet},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.used, c.zenithKept) << c.what;
        EXPECT_EQ(point(c.net, "P1")->ZangCount, c.zenithKept ? 1 : 0) << c.what;
        EXPECT_EQ(point(c.net, "P2")->ZangCount, 1) << c.what;
    }
    EXPECT_EQ(tracker.Obs[1].ZAngle, 0.0);
    EXPECT_TRUE(tracker.Obs[2].UseZAngle);
}

TEST(Gather, AnglesPairWithTheFirstFreeDistanceOfTheirLine)
{
    auto angles = results({{"S", "A", 1, 99, 0}, {"S", "B", 2, 98, 0}, {"S", "C", 3, 97, 0}, {"S", "A", 4, 96, 0}});
    auto distances = results({{"S", "A", 10, 0, 0}, {"S", "A", 11, 0, 0}, {"S", "A", 12, 0, 0}, {"T", "B", 13, 0, 0},
                              {"S", "B", 14, 0, 0}});
    size_t nA = 4, nD = 5;
    std::vector<ResRec> pairs;
    ASSERT_EQ(desk::CombineAngleDist(pairs, angles, nA, distances, nD), 3u);
    ASSERT_EQ(pairs.size(), 4u);
    EXPECT_EQ(pairs[1].ToName, "A");
    EXPECT_DOUBLE_EQ(pairs[1].Value3, 10);
    EXPECT_DOUBLE_EQ(pairs[2].Value3, 14);
    EXPECT_DOUBLE_EQ(pairs[3].Value1, 4);
    EXPECT_DOUBLE_EQ(pairs[3].Value2, 96);
    EXPECT_DOUBLE_EQ(pairs[3].Value3, 11);
    ASSERT_EQ(nA, 1u);
    EXPECT_EQ(angles[1].ToName, "C");
    ASSERT_EQ(nD, 2u);
    EXPECT_DOUBLE_EQ(distances[1].Value1, 12);
    EXPECT_EQ(distances[2].FromName, "T");

    // No pair: the pair list stays as it was.
    std::vector<ResRec> kept(2);
    kept[1].FromName = "KEPT";
    EXPECT_EQ(desk::CombineAngleDist(kept, angles, nA, distances, nD), 0u);
    EXPECT_EQ(kept[1].FromName, "KEPT");
    EXPECT_EQ(nA, 1u);
    EXPECT_EQ(nD, 2u);
}

} // namespace
