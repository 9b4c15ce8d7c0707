// Profile (skyline, envelope) storage of a symmetric matrix and its
// root-free Cholesky factorization N = L·D·Lᵀ, done in place.
//
// Storage: the lower triangle row by row. addr[i] is the position in a of
// the first stored element of row i, addr[n] the number of stored elements.
// Row i holds the columns f(i) .. i without gap, the diagonal last, with
// f(i) = i + 1 - (addr[i+1] - addr[i]). Elements left of f(i) are zero and
// not stored. After a factorization the off-diagonal positions hold the
// multipliers L(i, j) and the diagonal positions hold 1/D(i).
//
// The compact solver takes these kernels over by deriving from `profile`
// (sigfig, cvec, csolve and selinv are then its own members).
#pragma once

#include <cstdio>
#include <functional>

class profile {
public:
    // The pivot tolerance of the matrix, from the largest magnitude among the
    // first stored elements of the rows.
    static double sigfig(int n, double* a, long* addr);

    // A pivot below this part of its row's diagonal before elimination may
    // be what rounding leaves of a row that depends on the rows before it:
    // the row is then examined (see cvec). Above it a row is always taken.
    static constexpr double dependent = 1e-8;

    // What the observations themselves make of a suspected dependency: given
    // v (n values, in the matrix's order, zero after the row examined),
    // vᵀNv summed from the observation equations, whose rounding lies far
    // below that of the factorization; NaN when it cannot be told.
    using design = std::function<double(const double* v)>;

    // The verdict on a suspected dependency with candidate vector v: its
    // pivot (vᵀNv as the elimination left it), q (vᵀNv as the observations
    // give it, NaN when unknown) and bound (the sum of the magnitudes of
    // the terms of vᵀNv, |v|ᵀ|L||D||Lᵀ||v| or |v|ᵀ|N||v|). True when vᵀNv
    // stays within what rounding leaves of a zero: a few units of the last
    // place of the bound for the pivot, one for the observations' value,
    // which is summed afresh without the elimination's cancellation.
    static bool dependency(double pivot, double q, double bound);

    // Factorizes a in place and solves for b (n values), which receives the
    // solution; w (n values) receives the pivots. Returns 0, or i + 1 when
    // the pivot of row i is not a number, below the tolerance, or a
    // dependency: w[i] then holds that pivot and the rows before i hold
    // their factor.
    //
    // A pivot below `dependent` times its row's diagonal is judged by the
    // network rather than by its size: with the factor of the rows before
    // it the row gives the vector v = (-L⁻ᵀl, 1) that the rows before
    // cannot tell from row i, and vᵀNv is the pivot. What rounding leaves
    // of a dependent row is bounded by a few units of the last place of
    // |v|ᵀ|L||D||Lᵀ||v|, a bound that neither the weights' scale nor the
    // elimination order changes. The row is dependent when vᵀNv stays within
    // that bound: the pivot itself, or with `seen` the value the
    // observations give, which tells a weak but determined row (weights
    // far apart) from a dependent one that the pivot alone cannot.
    static int cvec(int n, double* a, long* addr, double* b, double* w);
    static int cvec(int n, double* a, long* addr, double* b, double* w, const design& seen);

    // As cvec for m right-hand sides at once: B is n x m, row-major, and is
    // replaced by the m solutions. With B the identity it yields the inverse;
    // with m = 0 (B may be null) the factor alone.
    static int cmat(int n, int m, double* a, long* addr, double* B, double* w);
    static int cmat(int n, int m, double* a, long* addr, double* B, double* w, const design& seen);

    // Solves with a matrix cvec or cmat has factorized: b (n values) is
    // replaced by the solution.
    static void csolve(int n, const double* a, const long* addr, double* b);

    // Replaces a factorized matrix by its inverse within the profile (the
    // Takahashi recurrences; the profile holds every entry they need, so the
    // cost is about that of the factorization). Afterwards the position of
    // (i, j), f(i) <= j <= i, holds the inverse's element (i, j). Work
    // arrays are allocated: std::bad_alloc when there is no memory.
    static void selinv(int n, double* a, const long* addr);

    // Exchanges parameters i and j (rows and columns) of the profile a/addr
    // of order n; t and w are work rows of n values. Rows i and j and every
    // row after j must be full rows; rows between i and j keep their
    // profile. Returns 0, or -1 with "Problem in exchange between i and j"
    // on the listing when the interchange is refused: i >= j, an index
    // outside the matrix, a row that should be full and is not, or a
    // coupling of row j that would fall outside the profile of a row
    // between i and j (it would be lost).
    static int exchange(int n, double* a, long* addr, double* t, double* w, int i, int j,
                        std::FILE* listing);
};
