// The error propagation of a project as the simulator fills it, computed
// without the adjustment build: observation functions written here (slope
// distances, height differences, and per sighting the direction and the
// elevation seen in the station's frame turned by its three rotations, and
// for a weighted parameter its own value), weights 1/sigma² with the angle
// sigmas in radians and a weighted parameter's sigma as the project holds
// it, and the inverse of the normal matrix by the shared independent
// propagation. The tests of the coupling and of the
// simulator's Calculate check the run's ellipses and listing against it.
#pragma once

#include "project.h"
#include "propagation.h"

#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace zemo::testing {

struct Propagated {
    // Which of x, y, z are free parameters.
    std::array<bool, 3> free{};
    // Standard deviations of x, y, z (0 for a held coordinate).
    std::array<double, 3> sd{};
    // The ellipses of the planes x-y, x-z, y-z (all 0 unless both
    // coordinates of the plane are free); orientation in radians.
    std::array<simtest::Ell, 3> ellipse{};
    // The covariance of x, y, z (0 where a coordinate is held).
    std::array<std::array<double, 3>, 3> cov{};
};

// Every station and target of `p` by its name. The project needs no run:
// its records, as filled, are the whole input.
inline std::map<std::string, Propagated> propagate(const project& p)
{
    using Vec = std::vector<double>;
    struct Obj {
        std::array<int, 6> at{-1, -1, -1, -1, -1, -1};
        std::array<double, 6> x{};
    };
    std::map<std::string, Obj> objs;
    Vec q;
    Vec steps;
    // A weighted parameter: its index among q and its sigma.
    std::vector<std::pair<int, double>> weighted;
    auto take = [&](const char* nam, const double* x, const int* d, const double* sx, int n) {
        Obj o;
        for (int k = 0; k < n; ++k) {
            o.x[std::size_t(k)] = x[k];
            if (d[k] == edit_free || d[k] == edit_weighted) {
                o.at[std::size_t(k)] = int(q.size());
                if (d[k] == edit_weighted)
                    weighted.push_back({int(q.size()), sx[k]});
                q.push_back(x[k]);
                steps.push_back(k < 3 ? 1e-2 : 1e-4);
            }
        }
        objs[nam] = o;
    };
    for (int i = 0; i < p.maxsta; ++i)
        take(p.sta[i].nam, p.sta[i].x, p.sta[i].d, p.sta[i].sx, 6);
    for (int j = 0; j < p.maxtar; ++j)
        take(p.tar[j].nam, p.tar[j].x, p.tar[j].d, p.tar[j].sx, 3);
    auto value = [&](const Vec& v, const Obj& o, int k) {
        return o.at[std::size_t(k)] >= 0 ? v[std::size_t(o.at[std::size_t(k)])] : o.x[std::size_t(k)];
    };

    struct Ob {
        std::string from, to;
        int kind;   // 0 distance, 1 horizontal, 2 vertical, 3 height difference, 4 a weighted parameter
        double sigma;
        int parameter = -1;   // kind 4: its index among q
    };
    std::vector<Ob> obs;
    const double rad = std::numbers::pi / 200;
    for (int i = 0; i < p.maxdist; ++i)
        obs.push_back({p.alldist[i].nam1, p.alldist[i].nam2, 0, p.alldist[i].sval});
    for (int i = 0; i < p.maxdifh; ++i)
        obs.push_back({p.alldifh[i].nam1, p.alldifh[i].nam2, 3, p.alldifh[i].sval});
    for (int i = 0; i < p.maxdir1; ++i) {
        obs.push_back({p.alldir1[i].nam1, p.alldir1[i].nam2, 1, p.alldir1[i].sval * rad});
        obs.push_back({p.alldir2[i].nam1, p.alldir2[i].nam2, 2, p.alldir2[i].sval * rad});
    }
    for (const auto& [at, sigma] : weighted)
        obs.push_back({{}, {}, 4, sigma, at});
    auto f = [&](const Vec& v, int i) {
        const Ob& o = obs[std::size_t(i)];
        if (o.kind == 4)
            return v[std::size_t(o.parameter)];
        const Obj &a = objs.at(o.from), &b = objs.at(o.to);
        const std::array<double, 3> d = {value(v, b, 0) - value(v, a, 0), value(v, b, 1) - value(v, a, 1),
                                         value(v, b, 2) - value(v, a, 2)};
        const double len = std::hypot(d[0], d[1], d[2]);
        if (o.kind == 0)
            return len;
        if (o.kind == 3)
            return d[2];
        const double rot[3] = {value(v, a, 3), value(v, a, 4), value(v, a, 5)};
        const auto l = simtest::local(rot, d);
        return o.kind == 1 ? std::atan2(l[1], l[0]) : std::asin(l[2] / len);
    };
    const auto Q = simtest::inverse_normal(
        q, int(obs.size()), f, [&](int i) { return obs[std::size_t(i)].sigma; },
        [&](int j) { return steps[std::size_t(j)]; });

    std::map<std::string, Propagated> out;
    const int planes[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (const auto& [name, o] : objs) {
        Propagated r;
        for (std::size_t k = 0; k < 3; ++k) {
            r.free[k] = o.at[k] >= 0;
            if (r.free[k])
                r.sd[k] = std::sqrt(Q[std::size_t(o.at[k])][std::size_t(o.at[k])]);
            for (std::size_t l = 0; l < 3; ++l)
                if (o.at[k] >= 0 && o.at[l] >= 0)
                    r.cov[k][l] = Q[std::size_t(o.at[k])][std::size_t(o.at[l])];
        }
        for (std::size_t m = 0; m < 3; ++m) {
            const int a = o.at[std::size_t(planes[m][0])], b = o.at[std::size_t(planes[m][1])];
            if (a >= 0 && b >= 0)
                r.ellipse[m] = simtest::ellipse_of(Q[std::size_t(a)][std::size_t(a)], Q[std::size_t(b)][std::size_t(b)],
                                                   Q[std::size_t(a)][std::size_t(b)]);
        }
        out[name] = r;
    }
    return out;
}

} // namespace zemo::testing
