// The approximation as the engine's start runs it, on networks written
// record by record with exact readings.
#include "engine_net.h"

#include <cmath>
#include <string>
#include <vector>

using namespace enginetest;

namespace {

struct True {
    std::string name;
    double x, y, z;
    double turn = 0.0; // stations
};

class ApproxStart : public Net {
protected:
    const True& at(const std::string& name) const
    {
        for (const True& t : truth)
            if (t.name == name)
                return t;
        return truth.front();
    }
    // A direction and its zenith angle from one point to another, in that
    // order in both tables, and the distance when asked.
    void sight(const std::string& from, const std::string& to, bool distance)
    {
        const True &a = at(from), &b = at(to);
        const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
        obs.push_back({4, from, to, hreading(std::atan2(dy, dx) + a.turn), 0.0003});
        obs.push_back({5, from, to, zreading(std::atan2(dz, std::hypot(dx, dy))), 0.0003});
        if (distance)
            obs.push_back({1, from, to, std::sqrt(dx * dx + dy * dy + dz * dz), 0.001});
    }
    std::vector<True> truth;
};

TEST_F(ApproxStart, KnownPointsPlacedAgainFromOneStationKeepTheirValues)
{
    // S1 is known and measures distances but its orientation is not: the
    // others are placed from it in a frame of its own, then fitted back onto
    // the known points, which keep their values to the last digit.
    truth = {{"S1", 500, 300, 50, 0.7},
             {"S2", 560.5, 310.25, 51.5, -2.1},
             {"T1", 520.125, 340.5, 53.25},
             {"T2", 575.75, 355.5, 49.0},
             {"T3", 540.0, 270.75, 52.5},
             {"U1", 530.5, 320.25, 55.0}};
    sta = {station("S1", 500, 300, 50, {4, 4, 4, 1, 1, 1}), station("S2", 0, 0, 0, {1, 1, 1, 1, 1, 1}, 2)};
    tar = {target("T1", 520.125, 340.5, 53.25, {4, 4, 4}), target("T2", 575.75, 355.5, 49.0, {4, 4, 4}),
           target("T3", 540.0, 270.75, 52.5, {4, 4, 4}), target("U1", 0, 0, 0, {1, 1, 1}, 2)};
    obs.clear();
    for (const char* t : {"T1", "T2", "T3", "U1", "S2"})
        sight("S1", t, true);
    for (const char* t : {"T1", "T2", "T3", "U1"})
        sight("S2", t, true);
    bug = 1;
    ASSERT_EQ(start(), 0);
    const std::string out = listing();
    EXPECT_NE(out.find("In start_spread, S1 is used\n"), std::string::npos);
    EXPECT_NE(out.find("use points S1 and T1\n"), std::string::npos);
    for (const True& t : truth) {
        SCOPED_TRACE(t.name);
        const stru_pt& p = point(t.name);
        EXPECT_NEAR(p.x0[0], t.x, 1e-6);
        EXPECT_NEAR(p.x0[1], t.y, 1e-6);
        EXPECT_NEAR(p.x0[2], t.z, 1e-6);
    }
    for (const char* name : {"T1", "T2", "T3"}) {
        const stru_pt& p = point(name);
        const True& t = at(name);
        EXPECT_EQ(p.xpt[0], t.x);
        EXPECT_EQ(p.xpt[1], t.y);
        EXPECT_EQ(p.xpt[2], t.z);
    }
    EXPECT_EQ(point("S1").xpt[0], 500);
    EXPECT_EQ(point("S1").xpt[1], 300);
    EXPECT_NEAR(point("S1").e0[2], 0.7, 1e-9);
    EXPECT_NEAR(point("S2").e0[2], -2.1, 1e-9);
}

} // namespace
