// Whole runs whose observations the engine reduces before comparing them:
// distances reduced to the horizontal in 3-D, and levelling networks whose
// lines run between stations and targets. The observations are computed here
// from the true coordinates by the reduction's own rule, so an adjusted run
// lands on the true coordinates.
#include "engine_net.h"

#include <cmath>
#include <numbers>

using namespace enginetest;

namespace {


struct Truth {
    const char* name;
    double x, y, z;
};
const Truth kStations[] = {{"S1", 0.0, 0.0, 100.0}, {"S2", 250.0, 30.0, 112.5}};
const Truth kTargets[] = {
    {"T1", 60.0, 80.0, 125.2}, {"T2", 180.0, 90.0, 89.4}, {"T3", 300.0, 160.0, 131.3}, {"T4", 150.0, -60.0, 93.9}};

class ReducedRun : public Net {
protected:
    // The row of a point in the result record: stations, then targets.
    static int row(const std::string& name)
    {
        for (int i = 0; i < 2; ++i)
            if (name == kStations[i].name)
                return i;
        for (int i = 0; i < 4; ++i)
            if (name == kTargets[i].name)
                return 2 + i;
        return -1;
    }

    const result& run()
    {
        EXPECT_EQ(start(), 0) << listing();
        EXPECT_EQ(t_->tarnL2(), 0);
        delete t_;
        t_ = nullptr;
        EXPECT_NE(p_->runresults, nullptr);
        return *p_->runresults;
    }
};

// Observed slope distance whose reduction by `code` gives the horizontal
// distance between the true points (heights are the third coordinates, radius
// 6371000 m, origin height 0, no instrument or target heights).
double observedSlope(int code, const Truth& a, const Truth& b)
{
    const double R = 6371000.0;
    const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    const double horizontal = std::hypot(dx, dy);
    const double mean = (a.z + b.z) / 2.0 + R;
    if (code == 2) {
        const double q = (b.x * b.x + b.y * b.y) - (a.x * a.x + a.y * a.y);
        const double delta = dz - (q / 2.0) / mean;
        return std::hypot(horizontal, delta);
    }
    return std::hypot(horizontal * mean / R, dz);   // code 9
}

TEST_F(ReducedRun, DistancesReducedToTheHorizontalConvergeOnErrorFreeData)
{
    for (int code : {2, 9}) {
        SCOPED_TRACE(testing::Message() << "code " << code);
        fresh();
        istat = 0;
        sta.clear();
        for (const Truth& s : kStations)
            sta.push_back(station(s.name, s.x, s.y, s.z, {4, 4, 4, 4, 4, 1}));
        tar.clear();
        for (const Truth& t : kTargets)
            tar.push_back(target(t.name, t.x + 0.05, t.y - 0.05, t.z + 0.05, {1, 1, 1}));
        obs.clear();
        for (const Truth& s : kStations)
            for (const Truth& t : kTargets) {
                const double dx = t.x - s.x, dy = t.y - s.y, dz = t.z - s.z;
                obs.push_back({1, s.name, t.name, observedSlope(code, s, t), 0.001});
                obs.push_back({4, s.name, t.name, hreading(std::atan2(dy, dx)), 0.0003});
                obs.push_back({5, s.name, t.name, zreading(std::atan2(dz, std::hypot(dx, dy))), 0.0003});
            }
        load();
        p_->ired_dist = code;
        const result& r = run();
        for (const Truth& t : kTargets) {
            const int k = row(t.name);
            EXPECT_NEAR(r.x1[k], t.x, 1e-6) << t.name;
            EXPECT_NEAR(r.x2[k], t.y, 1e-6) << t.name;
            EXPECT_NEAR(r.x3[k], t.z, 1e-6) << t.name;
        }
    }
}

// Levelling lines S1-T1-S2-T2-T3-S1 and S1-S2, T4 hanging on S2; the
// heights start 5 cm off. With S1's height fixed every height comes out;
// with none fixed the differences do.
TEST_F(ReducedRun, LevellingBetweenStationsAndTargetsAdjustsToItsHeights)
{
    for (bool fixed : {true, false}) {
        SCOPED_TRACE(fixed ? "S1 fixed" : "free datum");
        fresh();
        dim = 1;
        istat = 0;
        sta.clear();
        for (const Truth& s : kStations) {
            const bool first = std::string(s.name) == "S1";
            sta.push_back(station(s.name, s.x, s.y, s.z + (first ? 0.0 : 0.05),
                                  {1, 1, first && fixed ? 4 : 1, 1, 1, 1}));
        }
        tar.clear();
        for (const Truth& t : kTargets)
            tar.push_back(target(t.name, t.x, t.y, t.z - 0.05, {1, 1, 1}));
        auto find = [](const char* name) {
            for (const Truth* set : {kStations, kTargets})
                for (int i = 0; i < (set == kStations ? 2 : 4); ++i)
                    if (std::string(set[i].name) == name)
                        return set[i];
            return Truth{};
        };
        obs.clear();
        const char* lines[][2] = {{"S1", "T1"}, {"T1", "S2"}, {"S2", "T2"}, {"T2", "T3"},
                                  {"T3", "S1"}, {"S1", "S2"}, {"S2", "T4"}};
        for (const auto& l : lines)
            obs.push_back({3, l[0], l[1], find(l[1]).z - find(l[0]).z, 0.001});
        const result& r = run();
        const double s1 = r.x3[row("S1")];
        if (fixed) {
            EXPECT_EQ(s1, kStations[0].z);
        }
        for (const Truth* set : {kStations, kTargets})
            for (int i = 0; i < (set == kStations ? 2 : 4); ++i) {
                const int k = row(set[i].name);
                EXPECT_NEAR(r.x3[k] - s1, set[i].z - kStations[0].z, 1e-6) << set[i].name;
            }
    }
}

} // namespace
