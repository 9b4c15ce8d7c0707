// Small rules every observation row and residual shares.
#pragma once

// Square root of the weight of a condition: an observation or a weighted
// value given with a zero sigma is held by it. It is also the largest weight
// a sigma gets: beyond it the ordinary observations' share of the normal
// equations would sink into the last digits of a double.
constexpr double conditionweight = 1e8;

// Square root of an observation's weight: the kind's sigma of unit weight
// over the observation's sigma, for every positive sigma up to the
// condition's weight (a sigma below 1e-8 of the sigma of unit weight, far
// below any instrument's: a tracker's angle at 1 km); a zero sigma (and a
// negative one, which the readers switch off before it gets here) holds the
// observation as a condition. Weighted values use a sigma of unit weight
// of 1.
inline double rootweight(double sig0kind, double sval)
{
    return sval > 0.0 && sig0kind <= conditionweight * sval ? sig0kind / sval : conditionweight;
}

// True when a positive sigma is too small for its own weight and takes the
// condition's instead (the listing names such observations).
inline bool cappedweight(double sig0kind, double sval)
{
    return sval > 0.0 && !(sig0kind <= conditionweight * sval);
}

// True when the observation is held as a condition: by a zero sigma, or by
// a sigma too small for its own weight.
inline bool heldascondition(double sig0kind, double sval)
{
    return !(sval > 0.0 && sig0kind <= conditionweight * sval);
}

// A residual's redundancy number (its cofactor times its weight) below this
// is zero but for rounding: the network fixes the residual whole. Judged on
// the number, which is the same for every sigma, an observation however
// small its sigma keeps its deviation, redundancy and tests.
constexpr double noredundancy = 1e-10;

// The cofactor of a residual as the statistics take it: zero for an
// observation held as a condition and for one the network fixes whole.
inline double residualcofactor(double q, double w, bool condition)
{
    return condition || q * w * w < noredundancy ? 0.0 : q;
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
