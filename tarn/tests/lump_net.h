// Three fixed and oriented stations observing lumps of targets that move
// between epochs by a known similarity transformation: distances,
// horizontal directions and vertical angles, error-free.
#pragma once

#include "engine_net.h"
#include "solvers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace enginetest {

struct Lumps : public Net {
    using P3 = std::array<double, 3>;
    // Three fixed and oriented stations.
    const std::vector<std::pair<std::string, P3>> kStations = {
        {"S1", {0, 0, 0}}, {"S2", {100, 0, 0}}, {"S3", {50, 120, 0}}};
    // The epoch-2 position of a point at x (reference epoch 1).
    double t[3] = {0.3, -0.2, 0.05};
    double ang[3] = {0.001, -0.002, 0.01};
    double m = 1.0002;
    P3 moved(const P3& x) const
    {
        double R[3][3];
        rotation_matrix(ang[0], ang[1], ang[2], R);
        P3 y{};
        for (int c = 0; c < 3; ++c)
            y[c] = t[c] + m * (R[c][0] * x[0] + R[c][1] * x[1] + R[c][2] * x[2]);
        return y;
    }

    void stations()
    {
        for (const auto& [name, x] : kStations)
            sta.push_back(station(name, x[0], x[1], x[2], {4, 4, 4, 4, 4, 4}));
    }
    // Distance, horizontal direction and vertical angle from every station
    // to a point at position x, at epoch e.
    void observe(const std::string& to, const P3& x, int e, const std::vector<std::string>& from = {})
    {
        for (const auto& [name, s] : kStations) {
            if (!from.empty() && std::find(from.begin(), from.end(), name) == from.end())
                continue;
            const double d[3] = {x[0] - s[0], x[1] - s[1], x[2] - s[2]};
            const double D = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            obs.push_back({1, name, to, D, 0.001, e});
            obs.push_back({4, name, to, hreading(std::atan2(d[1], d[0])), 0.0003, e});
            obs.push_back({5, name, to, zreading(std::asin(d[2] / D)), 0.0003, e});
        }
    }
    // A lump of targets (name, position, epochs seen), with approximate
    // coordinates a little off.
    void addlump(int indx, const std::vector<std::pair<std::string, P3>>& pts, const std::vector<int>& epochs)
    {
        for (const auto& [name, x] : pts) {
            tar.push_back(target(name, x[0] + 0.05, x[1] - 0.04, x[2] + 0.03, {1, 1, 1}));
            tar.back().ilump = indx;
        }
        // The directions of the reference epoch come last: the last one
        // from a fixed, oriented station names the reference.
        for (auto e = epochs.rbegin(); e != epochs.rend(); ++e)
            for (const auto& [name, x] : pts)
                observe(name, *e == 1 ? x : moved(x), *e);
    }
    // Found translations, rotations and scale against those that moved
    // the lump (ttol for the translations).
    void expect_movement(const std::array<double, 7>& got, double ttol = 1e-7) const
    {
        const double want[7] = {t[0], t[1], t[2], ang[0], ang[1], ang[2], m};
        for (int k = 0; k < 7; ++k)
            EXPECT_NEAR(got[k], want[k], k < 3 ? ttol : 1e-7) << k;
    }
    static std::array<double, 7> movement(const lump& l)
    {
        return {l.t1[0], l.t2[0], l.t3[0], l.r1[0], l.r2[0], l.r3[0], l.m[0]};
    }
    // Destroys the engine; the results when they hold one transformation,
    // of lump indx from epoch 2 to reference epoch 1.
    const result* hand_back(int indx)
    {
        delete t_;
        t_ = nullptr;
        const result& r = *p_->runresults;
        if (r.nlumptrans != 1) {
            ADD_FAILURE() << r.nlumptrans << " lump transformations";
            return nullptr;
        }
        EXPECT_EQ(r.lindx[0], indx);
        EXPECT_EQ(r.ltime[0], 2);
        EXPECT_EQ(r.lref[0], 1);
        return &r;
    }
    const std::vector<std::pair<std::string, P3>> kLump = {
        {"P1", {40, 50, 3}}, {"P2", {60, 55, 5}}, {"P3", {55, 70, 1}}, {"P4", {45, 65, 8}}};
};

} // namespace enginetest
