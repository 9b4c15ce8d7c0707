// The three-station, six-target network of the solver tests, observed
// without error from known coordinates, with its datum.
#pragma once

#include "solver_fixture.h"

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace solvertest {

enum class Datum { Fixed, Weighted, Free };

// Directions, elevation angles and distances from every station to every
// target, computed here from the known coordinates: with the station level
// (no rotation about the first two axes) a direction is the bearing from the
// first axis plus the station's rotation about the third.
inline Net network(Datum datum, bool tilted = false)
{
    Net n;
    for (const KnownPoint& s : kStations) {
        stru_pt& p = n.station(s.name, s.x, s.y, s.z, s.rz);
        // The stations stand level; tilted estimates their tilts too.
        if (tilted)
            p.n1[0] = p.n1[1] = 1;
    }
    for (const KnownPoint& t : kTargets)
        n.target(t.name, t.x, t.y, t.z);
    for (const KnownPoint& s : kStations) {
        for (const KnownPoint& t : kTargets) {
            const double dx = t.x - s.x, dy = t.y - s.y, dz = t.z - s.z;
            double dir = std::atan2(dy, dx) + s.rz;
            if (dir > std::numbers::pi)
                dir -= 2 * std::numbers::pi;
            n.add(n.dir1, s.name, t.name, dir, 0.0003);
            n.add(n.dir2, s.name, t.name, std::atan2(dz, std::hypot(dx, dy)), 0.0003);
            n.add(n.dist, s.name, t.name, std::sqrt(dx * dx + dy * dy + dz * dz), 0.001);
        }
    }
    // The datum: the first two stations fixed or weighted, or nothing.
    for (int i = 0; i < 2; ++i) {
        stru_pt& s = n.pts[i];
        for (int k = 0; k < 3; ++k) {
            if (datum == Datum::Fixed)
                s.n0[k] = -1;
            if (datum == Datum::Weighted) {
                s.defdatum[k] = -1;
                s.sxpt[k] = 0.001;
                ++n.nweight;
            }
        }
    }
    n.number();
    // Start 0.5 m off on every estimated coordinate, in a pattern of signs,
    // and 2 mrad off in every orientation.
    int c = 0;
    for (auto& p : n.pts) {
        for (int k = 0; k < 3; ++k) {
            if (p.n0[k] == -1 || p.defdatum[k] == -1)
                continue;
            p.xpt[k] += (c++ % 3 == 1 ? -0.5 : 0.5);
            p.x0[k] = p.xpt[k];
        }
    }
    for (int i = 0; i < n.ntheo; ++i)
        n.pts[i].xex[2] += 0.002;
    return n;
}

inline const KnownPoint& known(const stru_pt& p)
{
    for (const KnownPoint& k : kStations) {
        if (std::string(k.name) == p.namept)
            return k;
    }
    for (const KnownPoint& k : kTargets) {
        if (std::string(k.name) == p.namept)
            return k;
    }
    throw std::runtime_error("unknown point");
}

} // namespace solvertest
