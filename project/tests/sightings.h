// Error-free sightings for the tests of the project's solvers and checks,
// computed from known coordinates with the frame rotations multiplied here,
// not taken from the closed form the library uses.
#pragma once

#include <array>
#include <cmath>

namespace sightings {

using V3 = std::array<double, 3>;
using M3 = std::array<V3, 3>;

inline M3 mul(const M3& a, const M3& b)
{
    M3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                r[i][j] += a[i][k] * b[k][j];
    return r;
}

// R1(a1) R2(a2) R3(a3), each rotating the coordinate frame.
inline M3 frameRotation(double a1, double a2, double a3)
{
    M3 r1{{{1, 0, 0}, {0, std::cos(a1), std::sin(a1)}, {0, -std::sin(a1), std::cos(a1)}}};
    M3 r2{{{std::cos(a2), 0, -std::sin(a2)}, {0, 1, 0}, {std::sin(a2), 0, std::cos(a2)}}};
    M3 r3{{{std::cos(a3), std::sin(a3), 0}, {-std::sin(a3), std::cos(a3), 0}, {0, 0, 1}}};
    return mul(mul(r1, r2), r3);
}

struct Sight {
    double hz, v, dist; // radians (direction counter-clockwise, elevation), length
};

// What an instrument at s with angles rot sees of p: l = R^T (p - s).
inline Sight sight(const V3& s, const V3& rot, const V3& p)
{
    const M3 R = frameRotation(rot[0], rot[1], rot[2]);
    V3 l{};
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            l[c] += R[r][c] * (p[r] - s[r]);
    const double d = std::sqrt(l[0] * l[0] + l[1] * l[1] + l[2] * l[2]);
    return {std::atan2(l[1], l[0]), std::asin(l[2] / d), d};
}

// The instrument readings in gons: a clockwise direction in [0, 400) and a
// zenith angle.
inline double hzReading(const Sight& s)
{
    const double g = -s.hz * 200.0 / M_PI;
    return g < 0.0 ? g + 400.0 : g;
}

inline double zenithReading(const Sight& s)
{
    return 100.0 - s.v * 200.0 / M_PI;
}

} // namespace sightings
