// Small rules every observation row and residual shares.
#pragma once

// Square root of an observation's weight: the kind's sigma of unit weight
// over the observation's sigma; a sigma below 1e-7 makes it a condition.
inline double rootweight(double sig0kind, double sval)
{
    return sval >= 1e-7 ? sig0kind / sval : 1e8;
}

// Appends one coefficient to a row buffer (count in ia[0]) when the
// parameter is estimated (index not -1).
inline void put(int* ia, double* va, int index, double value)
{
    if (index == -1)
        return;
    const int n = ++ia[0];
    ia[n] = index;
    va[n] = value;
}

// Brings an angle difference into [-pi, pi] by one turn at most.
inline double wrap(double v, double pi)
{
    if (v > pi)
        return v - 2.0 * pi;
    if (v < -pi)
        return v + 2.0 * pi;
    return v;
}
