// Pieces of the run input files the driver tests write.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace inpfile {

// A number with the file's five decimals, right-aligned in width.
inline std::string num(double v, int width)
{
    char b[64];
    std::snprintf(b, sizeof b, "%*.5f", width, v);
    return b;
}

// A name filled with blanks up to its column width.
inline std::string pad(std::string s, std::size_t width)
{
    s.resize(std::max(s.size(), width), ' ');
    return s;
}

// A line of "Distances ": the two names, the distance and its sigma.
inline std::string distanceLine(const std::string& from, const std::string& to, double dx, double dy, double dz,
                                double sigma)
{
    return pad(from, 10) + pad(to, 10) + num(std::sqrt(dx * dx + dy * dy + dz * dz), 13) + num(sigma, 10) + "\r\n";
}

// A line of "Observations": the two names, the direction (clockwise from
// the second axis, orientation 0) and the zenith angle of the sight
// (dx, dy, dz) in gons, and their sigma.
inline std::string sightingLine(const std::string& from, const std::string& to, double dx, double dy, double dz,
                                double sigma)
{
    const double gon = 200.0 / M_PI;
    double dir = std::atan2(dx, dy) * gon;
    if (dir < 0)
        dir += 400.0;
    const double zen = std::atan2(std::hypot(dx, dy), dz) * gon;
    return pad(from, 10) + pad(to, 10) + num(dir, 9) + "  " + num(zen, 9) + " " + num(sigma, 7) + num(sigma, 8) +
           "\r\n";
}

} // namespace inpfile
