#include "project.h"

#include <cmath>

// Readings are gons (400 to the circle), clockwise; angles are radians,
// counter-clockwise. An out-of-range reading converts to a mark the engine
// tests for: 2 pi for horizontal readings and azimuths, pi for zenith ones.

double project::rawtoh(int kind, double v)
{
    const double f = Pi / 200.0;
    if (kind != 1)
        return v * f;
    if (v < 0.0 || v >= 400.0 || std::isnan(v))
        return 400.0 * f;
    if (v == 0.0)
        return 0.0;
    if (v < 200.0)
        return -v * f;
    return (400.0 - v) * f;
}

double project::rawtov(int kind, double v)
{
    const double f = Pi / 200.0;
    if (kind != 1)
        return v * f;
    if (v >= 0.0 && v <= 200.0)
        return (100.0 - v) * f;
    return 200.0 * f;
}

double project::rawtoaz(int kind, double v)
{
    if (kind != 1)
        return v * Pi / 200.0;
    double w = v - 100.0;
    if (w < 0.0)
        w += 400.0;
    return rawtoh(1, w);
}

double project::htoraw(int kind, double a)
{
    if (kind == 2)
        return -a;
    if (kind == 1) {
        if (a < 0.0)
            a = -a;
        else if (a > 0.0 && a < Pi)
            a = 2.0 * Pi - a;
    }
    return a * 200.0 / Pi;
}

double project::vtoraw(int kind, double a)
{
    if (kind == 2)
        return -a;
    if (kind == 1)
        a = Pi / 2.0 - a;
    return a * 200.0 / Pi;
}

double project::aztoraw(int kind, double a)
{
    if (kind == 2)
        return -a;
    if (kind == 1) {
        if (a > Pi)
            a -= 2.0 * Pi;
        if (a < 0.0)
            a = -a;
        else if (a > 0.0 && a < Pi)
            a = 2.0 * Pi - a;
        a += Pi / 2.0;
        if (a > 2.0 * Pi)
            a -= 2.0 * Pi;
    }
    return a * 200.0 / Pi;
}
