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

class profile {
public:
    // The pivot tolerance of the matrix, from the largest magnitude among the
    // first stored elements of the rows.
    static double sigfig(int n, double* a, long* addr);

    // A pivot below this part of its row's diagonal before elimination is
    // what rounding leaves of a row that depends on the rows before it: the
    // matrix is singular (the same measure as the Gauss-Jordan solver's).
    static constexpr double dependent = 1e-13;

    // Factorizes a in place and solves for b (n values), which receives the
    // solution; w (n values) receives the pivots. Returns 0, or i + 1 when
    // the pivot of row i is below the tolerance, below `dependent` times the
    // row's diagonal, or not a number: w[i] then
    // holds that pivot and the rows before i hold their factor.
    static int cvec(int n, double* a, long* addr, double* b, double* w);

    // As cvec for m right-hand sides at once: B is n x m, row-major, and is
    // replaced by the m solutions. With B the identity it yields the inverse;
    // with m = 0 (B may be null) the factor alone.
    static int cmat(int n, int m, double* a, long* addr, double* B, double* w);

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
