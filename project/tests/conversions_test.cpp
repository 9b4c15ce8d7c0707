/*
 * Checks the project's conversions between raw instrument readings and angles in radians, for
 * horizontal directions, zenith angles and azimuths, in both directions. The first test runs a
 * table of single calls, each made through a member pointer with a kind and an input and compared
 * with an expected result. Kind 1 converts values, kind 2 converts sigmas and residuals, and any
 * other kind only scales. The second test feeds readings through a conversion and back, and
 * expects the reading it started from.
 */
#include "project.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;
// NaN input is expected to give the same result as a reading out of range.
const double nan = std::numeric_limits<double>::quiet_NaN();

using Conversion = double (project::*)(int, double);

// One call to check: the member to call, the kind and the input, and the expected result. The name
// only labels failures.
struct Case {
    const char* name;
    Conversion f;
    int kind;
    double in;
    double out;
};

TEST(Conversions, ReadingsAndAnglesAtTheEdgesOfTheirRanges)
{
    Feedback fb;
    project p(&fb, "net.inp");
    // Worked values for kind 1. Horizontal reading 300 gives -300·π/200 = -3π/2, which is brought
    // into (-π, π] as π/2. Readings of 400, below 0 or NaN are expected to give 2π. Zenith reading
    // r gives π/2 − r·π/200 up to 200, and π beyond that. Azimuth 450 gives π/2 − 2.25π = −1.75π,
    // and adding 2π gives π/4.
    const Case cases[] = {
        {"rawtoh", &project::rawtoh, 1, 0, 0},
        {"rawtoh", &project::rawtoh, 1, 100, -pi / 2},
        {"rawtoh", &project::rawtoh, 1, 200, pi},
        {"rawtoh", &project::rawtoh, 1, 300, pi / 2},
        {"rawtoh", &project::rawtoh, 1, 50, -pi / 4},
        {"rawtoh", &project::rawtoh, 1, 400, 2 * pi},
        {"rawtoh", &project::rawtoh, 1, -0.001, 2 * pi},
        {"rawtoh", &project::rawtoh, 1, nan, 2 * pi},
        {"rawtov", &project::rawtov, 1, 0, pi / 2},
        {"rawtov", &project::rawtov, 1, 100, 0},
        {"rawtov", &project::rawtov, 1, 200, -pi / 2},
        {"rawtov", &project::rawtov, 1, 200.0001, pi},
        {"rawtov", &project::rawtov, 1, -1, pi},
        {"rawtov", &project::rawtov, 1, nan, pi},
        {"rawtoaz", &project::rawtoaz, 1, 0, pi / 2},
        {"rawtoaz", &project::rawtoaz, 1, 100, 0},
        {"rawtoaz", &project::rawtoaz, 1, 200, -pi / 2},
        {"rawtoaz", &project::rawtoaz, 1, 300, pi},
        {"rawtoaz", &project::rawtoaz, 1, 450, pi / 4},
        {"rawtoaz", &project::rawtoaz, 1, 500, 2 * pi},
        {"rawtoaz", &project::rawtoaz, 1, -300, 0},
        {"rawtoaz", &project::rawtoaz, 1, -301, 2 * pi},
        {"htoraw", &project::htoraw, 1, -pi / 2, 100},
        {"htoraw", &project::htoraw, 1, pi / 2, 300},
        {"htoraw", &project::htoraw, 1, pi, 200},
        {"htoraw", &project::htoraw, 1, 0, 0},
        {"aztoraw", &project::aztoraw, 1, pi / 2, 400},
        {"aztoraw", &project::aztoraw, 1, 0, 100},
        {"aztoraw", &project::aztoraw, 1, -pi / 2, 200},
        {"aztoraw", &project::aztoraw, 1, pi, 300},
        {"aztoraw", &project::aztoraw, 1, 3 * pi / 2, 200},
        {"vtoraw", &project::vtoraw, 1, 0, 100},
        {"vtoraw", &project::vtoraw, 1, pi / 2, 0},
        // Sigmas and residuals: kind 2 scales readings, reverses angles.
        {"rawtoh", &project::rawtoh, 2, 0.001, 0.001 * pi / 200},
        {"rawtov", &project::rawtov, 2, 250, 250 * pi / 200},
        {"rawtoaz", &project::rawtoaz, 2, -3, -3 * pi / 200},
        {"htoraw", &project::htoraw, 2, 0.25, -0.25},
        {"vtoraw", &project::vtoraw, 2, 0.01, -0.01},
        {"aztoraw", &project::aztoraw, 2, -0.5, 0.5},
        // Any other kind only scales, in both directions.
        {"htoraw", &project::htoraw, 0, pi, 200},
        {"htoraw", &project::htoraw, 0, -pi / 4, -50},
        {"vtoraw", &project::vtoraw, 0, pi / 2, 100},
        {"aztoraw", &project::aztoraw, 7, pi / 4, 50},
        {"rawtoh", &project::rawtoh, 0, 450, 450 * pi / 200},
        {"rawtov", &project::rawtov, 7, -100, -pi / 2},
        {"rawtoaz", &project::rawtoaz, 0, 100, pi / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << "(" << c.kind << ", " << c.in << ")");
        // The call goes through the member pointer on p. The tolerance of 1e-12 allows only
        // rounding in products such as 450·π/200.
        EXPECT_NEAR((p.*c.f)(c.kind, c.in), c.out, 1e-12);
    }
}

TEST(Conversions, ValueConversionsInvertInsideTheRange)
{
    Feedback fb;
    project p(&fb, "net.inp");
    // The readings step by 12.5 from 0 to 387.5, so 400 is never fed; the table above expects 2π
    // for it.
    for (double v = 0.0; v < 400.0; v += 12.5) {
        SCOPED_TRACE(v);
        EXPECT_NEAR(p.htoraw(1, p.rawtoh(1, v)), v, 1e-10);
        // Zenith readings are only valid up to 200. Beyond that rawtov gives π, and the round trip
        // would not hold.
        if (v <= 200.0) {
            EXPECT_NEAR(p.vtoraw(1, p.rawtov(1, v)), v, 1e-10);
        }
        // The azimuth reading 0 comes back as a full circle.
        EXPECT_NEAR(p.aztoraw(1, p.rawtoaz(1, v)), v == 0.0 ? 400.0 : v, 1e-10);
    }
}

} // namespace
