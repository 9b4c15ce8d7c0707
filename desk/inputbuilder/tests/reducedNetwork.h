// The editors' error-free road network (three stations sighting four
// targets) as the reductions leave it: the direction, zenith and distance
// result files computed from the true coordinates.
#pragma once

#include "roadNetwork.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace nettest {

using roadtest::kStations;
using roadtest::kTargets;
using TruePoint = roadtest::Point;

inline std::string fixed5(double v)
{
    char b[64];
    std::snprintf(b, sizeof b, "%.5f", v);
    return b;
}

struct ResultFiles {
    std::string redir, zenith, sdist;
};

// REDIR.RES, ZENITH.RES and SDIST.RES with CR LF, names padded to 14
// columns as the direction reduction writes them; the station `noZenith`
// read no vertical angles (its zeniths are written 0).
inline ResultFiles reducedNetwork(const std::string& noZenith = "")
{
    ResultFiles r;
    for (const TruePoint& s : kStations) {
        r.redir += std::string(s.name) + "\r\n";
        r.zenith += std::string(s.name) + "\r\n";
        for (const TruePoint& t : kTargets) {
            const double dx = t.x - s.x, dy = t.y - s.y, dz = t.z - s.z;
            const std::string name = roadtest::pad(t.name, 14);
            r.redir += name + fixed5(std::fmod(std::atan2(dx, dy) * roadtest::kGon + 400, 400)) + "\r\n";
            const double z = s.name == noZenith ? 0 : std::atan2(std::hypot(dx, dy), dz) * roadtest::kGon;
            r.zenith += name + fixed5(z) + "\r\n";
            r.sdist += std::string(s.name) + " " + t.name + " " + fixed5(std::sqrt(dx * dx + dy * dy + dz * dz)) + "\r\n";
        }
        r.redir += "QUIT\r\n";
        r.zenith += "QUIT\r\n";
    }
    return r;
}

} // namespace nettest
