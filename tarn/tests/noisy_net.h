// The seeded noisy network of the statistics tests: seven points in space,
// four of them held, joined by distances with noise of the a-priori sigma.
#pragma once

#include "solver_fixture.h"

#include <cmath>
#include <random>

namespace solvertest {

struct Known {
    const char* name;
    double x, y, z;
};
// Four control points around three new points, in space.
inline const Known kControl[] = {{"C1", 0, 0, 0}, {"C2", 200, 10, 15}, {"C3", 90, 180, -10}, {"C4", 120, 70, 60}};
inline const Known kNew[] = {{"N1", 60, 50, 20}, {"N2", 140, 40, 5}, {"N3", 100, 120, 30}};
inline constexpr double kSigma = 0.002;

// Distances from every control point to every new point and between the
// new points, with seeded noise of the a-priori sigma; the new points
// start 0.2 m off.
inline Net noisyNet(unsigned seed, int blunder = -1, double size = 0.0)
{
    Net n;
    for (const Known& c : kControl) {
        stru_pt& p = n.target(c.name, c.x, c.y, c.z);
        p.n0[0] = p.n0[1] = p.n0[2] = -1;
    }
    for (const Known& c : kNew)
        n.target(c.name, c.x, c.y, c.z);
    std::mt19937 gen(seed);
    std::normal_distribution<double> noise(0.0, kSigma);
    n.dist.reserve(32);
    auto observe = [&](const Known& a, const Known& b) {
        const double d = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
        double v = d + noise(gen);
        if (static_cast<int>(n.dist.size()) == blunder)
            v += size;
        n.add(n.dist, a.name, b.name, v, kSigma);
    };
    for (const Known& c : kControl) {
        for (const Known& m : kNew)
            observe(c, m);
    }
    observe(kNew[0], kNew[1]);
    observe(kNew[1], kNew[2]);
    observe(kNew[0], kNew[2]);
    n.number();
    for (auto& p : n.pts) {
        for (int k = 0; k < 3; ++k) {
            if (p.n0[k] != -1)
                p.xpt[k] += 0.2;
        }
    }
    return n;
}

} // namespace solvertest
