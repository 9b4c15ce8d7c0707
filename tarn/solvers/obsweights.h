// Small rules every observation row and residual shares.
#pragma once

#include <cmath>
#include <limits>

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

// The cofactor of a residual from its row's quadratic form in the inverse:
// q = (1 - s) / w² with s = Σ Q(a,b)·c(a)·c(b) over the row's coefficients
// c; magnitude is Σ |Q(a,b)·c(a)·c(b)| and terms the number of products.
struct rowcofactor {
    double q = 0.0;
    double magnitude = 0.0;
    int terms = 0;
};

// The least redundancy number a residual keeps: below it the network fixes
// the residual whole but for rounding, whatever the solution.
constexpr double noredundancy = 1e-10;

// The rounding a redundancy number 1 - s may carry: s is summed in doubles
// from terms of the given magnitude, so it is known to terms · ε ·
// magnitude only. A row whose terms are large and cancel (a point fixed by
// two sights at a narrow angle, weights of many orders in the row's
// parameters) has a redundancy number known far less well than an absolute
// limit assumes; an ordinary row's is judged by noredundancy.
inline double redundancyrounding(const rowcofactor& c)
{
    const double summed = c.terms * std::numeric_limits<double>::epsilon() * c.magnitude;
    return summed > noredundancy ? summed : noredundancy;
}

// The cofactor of a residual as the statistics take it: zero for an
// observation held as a condition and for one whose redundancy number is
// zero within the rounding of the solution at hand (the network fixes it
// whole). Such a residual leaves the statistics: it has no deviation and no
// tests, and leaves its kind's variance component (kindsums).
inline double residualcofactor(const rowcofactor& c, double w, bool condition)
{
    // A cofactor that is no number passes, for the run to stop on it.
    return condition || c.q * w * w < redundancyrounding(c) ? 0.0 : c.q;
}

// One kind's sums for the statistics. An observation counts in its kind's
// variance component in the numerator (its vᵀPv) and the denominator (its
// redundancy number) alike, or in neither: one whose residual left the
// statistics (residualcofactor 0) leaves both, and with them the redundancy
// that sets the test limits and the histogram classes. The global test takes
// every observation's vᵀPv over the degrees of freedom, which count them all.
struct kindsums {
    double vpv = 0.0;   // vᵀPv of the observations that count
    double all = 0.0;   // vᵀPv of every observation
    double red = 0.0;   // redundancy numbers of the observations that count

    // One residual r of root weight w and cofactor q (residualcofactor's).
    void add(double r, double w, double q)
    {
        const double e = (r * w) * (r * w);
        all += e;
        if (q != 0.0) {
            vpv += e;
            red += q * w * w;
        }
    }

    // A baseline, whose three components share one weight matrix, counts
    // whole: its vᵀPv and its redundancy.
    void addwhole(double e, double r)
    {
        all += e;
        vpv += e;
        red += r;
    }

    // Joins the totals (all vᵀPv, the redundancy) and gives the kind's
    // variance component: vᵀPv over the redundancy, or the plain vᵀPv of a
    // kind without redundancy.
    double close(double* vpvtotal, double* redtotal) const
    {
        *vpvtotal += all;
        *redtotal += red;
        return std::fabs(red) > 1e-7 ? vpv / red : vpv;
    }
};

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
