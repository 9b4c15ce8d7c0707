// Whole runs through the engine and the profile solver: two fixed level
// stations observe four targets; the result record and the listing are
// checked against values computed here from the adjusted coordinates.
#include "engine_net.h"

#include <cmath>
#include <numbers>
#include <random>

using namespace enginetest;

namespace {

struct Truth {
    const char* name;
    double x, y, z;
};
const Truth kStations[] = {{"S1", 0.0, 0.0, 100.0}, {"S2", 250.0, 30.0, 102.5}};
const double kRz[] = {0.3, -1.2};
const Truth kTargets[] = {
    {"T1", 60.0, 80.0, 105.2}, {"T2", 180.0, 90.0, 99.4}, {"T3", 300.0, 160.0, 101.3}, {"T4", 150.0, -60.0, 103.9}};

class Run : public Net {
protected:
    // Exact observations with seeded noise of half their sigma; the targets
    // start 0.2 m off.
    void network(int mode)
    {
        istat = mode;
        sta.clear();
        for (int i = 0; i < 2; ++i) {
            Sta s = station(kStations[i].name, kStations[i].x, kStations[i].y, kStations[i].z, {4, 4, 4, 4, 4, 1});
            s.x[5] = kRz[i] + 0.001;
            sta.push_back(s);
        }
        tar.clear();
        for (const Truth& t : kTargets)
            tar.push_back(target(t.name, t.x + 0.2, t.y - 0.2, t.z + 0.2, {1, 1, 1}));
        std::mt19937 gen(81);
        std::normal_distribution<double> half(0.0, 0.5);
        obs.clear();
        for (int i = 0; i < 2; ++i) {
            const Truth& s = kStations[i];
            for (const Truth& t : kTargets) {
                const double dx = t.x - s.x, dy = t.y - s.y, dz = t.z - s.z;
                obs.push_back({1, s.name, t.name, std::sqrt(dx * dx + dy * dy + dz * dz) + 0.002 * half(gen), 0.002});
                obs.push_back({4, s.name, t.name, hreading(std::atan2(dy, dx) + kRz[i]) + 0.001 * half(gen), 0.001});
                obs.push_back({5, s.name, t.name, zreading(std::atan2(dz, std::hypot(dx, dy))) + 0.001 * half(gen),
                               0.001});
            }
        }
    }

    const result& run()
    {
        EXPECT_EQ(start(), 0);
        EXPECT_EQ(t_->tarnL2(), 0);
        delete t_;
        t_ = nullptr;
        EXPECT_NE(p_->runresults, nullptr);
        return *p_->runresults;
    }

    // The computed value of each observation from the adjusted coordinates
    // of the record, in the observation's unit.
    double computed(const result& r, const edit_mes& m, int kind)
    {
        auto row = [&](const char* name) {
            for (int i = 0; i < 2; ++i)
                if (std::strcmp(kStations[i].name, name) == 0)
                    return i;
            for (int i = 0; i < 4; ++i)
                if (std::strcmp(kTargets[i].name, name) == 0)
                    return 2 + i;
            return -1;
        };
        const int a = row(m.nam1), b = row(m.nam2);
        const double dx = r.x1[b] - r.x1[a], dy = r.x2[b] - r.x2[a], dz = r.x3[b] - r.x3[a];
        if (kind == 1)
            return std::sqrt(dx * dx + dy * dy + dz * dz);
        if (kind == 4)
            return hreading(std::atan2(dy, dx) + r.rot3[a]);
        return zreading(std::atan2(dz, std::hypot(dx, dy)));
    }

    // Residuals of the record against observed minus computed; a reading's
    // residual has the reading's sign.
    void residualsagree(const result& r)
    {
        const edit_mes* tables[] = {p_->alldist, p_->alldir1, p_->alldir2};
        const int kinds[] = {1, 4, 5};
        int n = 0;
        for (int k = 0; k < 3; ++k) {
            for (int i = 0; i < 8; ++i, ++n) {
                const edit_mes& m = tables[k][r.selobs[n]];
                EXPECT_NEAR(r.resobs[n], m.val - computed(r, m, kinds[k]), 1e-6) << "observation " << n;
            }
        }
    }
};

TEST_F(Run, SolutionOnlyWritesTheShortResidualReport)
{
    network(0);
    const result& r = run();
    EXPECT_EQ(r.istat, 0);
    // 24 observations, 12 target coordinates and 2 orientations.
    EXPECT_EQ(r.dof, 10);
    EXPECT_GT(r.s0, 0.0);
    EXPECT_GT(r.s0post, 0.0);
    EXPECT_EQ(r.reschi2, 1);
    EXPECT_EQ(r.sresobs, nullptr);
    EXPECT_EQ(r.flagobs1, nullptr);
    EXPECT_EQ(r.major12, nullptr);
    ASSERT_NE(r.x1, nullptr);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(r.x1[2 + i], kTargets[i].x, 0.01);
        EXPECT_NEAR(r.x3[2 + i], kTargets[i].z, 0.01);
    }
    residualsagree(r);

    const std::string all = listing();
    const auto at = all.find("\n\nSimple residuals analysis\n\n");
    ASSERT_NE(at, std::string::npos) << all;
    const std::string report = all.substr(at);
    char line[160];
    std::snprintf(line, sizeof line, "sig a posteriori  =%14.6lf\n", r.s0post);
    EXPECT_NE(report.find("degree of freedom =     10\n"), std::string::npos) << report;
    EXPECT_NE(report.find(line), std::string::npos) << report;
    // The first distance line carries the record's residual.
    std::snprintf(line, sizeof line, "S1 T1 %15.6lf %15.6lf", p_->alldist[0].val, r.resobs[0]);
    EXPECT_NE(report.find("\n\ndistance residuals\n" + std::string(line)), std::string::npos) << report;
    for (const char* heading : {"\n\nhorizontal direction residuals\n", "\n\nvertical angle residuals\n"})
        EXPECT_NE(report.find(heading), std::string::npos) << heading;
}

TEST_F(Run, StatisticsAndErrorPropagationRecords)
{
    for (int mode : {1, -2}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        network(mode);
        const result& r = run();
        EXPECT_EQ(r.istat, mode);
        EXPECT_NE(r.major12, nullptr);
        EXPECT_NE(r.phi23, nullptr);
        EXPECT_EQ(r.sresobs != nullptr, mode == 1);
        EXPECT_EQ(r.flagobs3 != nullptr, mode == 1);
        if (mode == 1) {
            EXPECT_EQ(r.s0dist, 1.0);
            residualsagree(r);
            // A residual's deviation lies between zero and the observation's
            // own sigma (in metres, and in gons for the readings).
            for (int n = 0; n < 24; ++n) {
                EXPECT_GT(r.sresobs[n], 0.0) << n;
                EXPECT_LT(r.sresobs[n], n < 8 ? 0.002 : 0.001) << n;
            }
        } else {
            EXPECT_EQ(r.dof, 0);
            EXPECT_EQ(r.s0, 0.0);
        }
        fresh();
    }
}

TEST_F(Run, HeightDifferenceResidualInPlainCoordinatesUsesTheThirdCoordinate)
{
    // Without an earth model the height of a point is its third coordinate:
    // the residual of a height difference is observed minus (z2 - z1).
    for (int mode : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        network(mode);
        obs.push_back({3, "S1", "T2", kTargets[1].z - kStations[0].z + 0.0004, 0.001});
        const result& r = run();
        ASSERT_NE(r.resobs, nullptr);
        // The distances come first, then the height difference.
        const edit_mes& m = p_->alldifh[r.selobs[8]];
        EXPECT_NEAR(r.resobs[8], m.val - (r.x3[3] - r.x3[0]), 1e-6);
        EXPECT_LT(std::fabs(r.resobs[8]), 0.001);
        fresh();
    }
}

} // namespace
