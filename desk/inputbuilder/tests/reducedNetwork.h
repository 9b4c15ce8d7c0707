// An error-free network as the reductions leave it: three stations sighting
// four targets, with the direction, zenith and distance result files
// computed here from the true coordinates.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

namespace nettest {

struct TruePoint {
    const char* name;
    double x, y, z;
};
inline const TruePoint kStations[] = {{"S1", 1000, 1000, 100}, {"S2", 1060, 1000, 101}, {"S3", 1030, 1050, 99.5}};
inline const TruePoint kTargets[] = {{"T1", 1010.123, 1020.456, 102.5}, {"T2", 1045.5, 1012.25, 98.75},
                                     {"T3", 1025.75, 1035.125, 104.0}, {"T4", 1052.0, 1040.5, 100.25}};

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
    const double gon = 200.0 / M_PI;
    for (const TruePoint& s : kStations) {
        r.redir += std::string(s.name) + "\r\n";
        r.zenith += std::string(s.name) + "\r\n";
        for (const TruePoint& t : kTargets) {
            const double dx = t.x - s.x, dy = t.y - s.y, dz = t.z - s.z;
            const std::string name = t.name + std::string(14 - std::string(t.name).size(), ' ');
            r.redir += name + fixed5(std::fmod(std::atan2(dx, dy) * gon + 400, 400)) + "\r\n";
            const double z = s.name == noZenith ? 0 : std::atan2(std::hypot(dx, dy), dz) * gon;
            r.zenith += name + fixed5(z) + "\r\n";
            r.sdist += std::string(s.name) + " " + t.name + " " + fixed5(std::sqrt(dx * dx + dy * dy + dz * dz)) + "\r\n";
        }
        r.redir += "QUIT\r\n";
        r.zenith += "QUIT\r\n";
    }
    return r;
}

} // namespace nettest
