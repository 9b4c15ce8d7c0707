#include "profile.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// First stored column of row i.
inline int first(const long* addr, int i)
{
    return static_cast<int>(i + 1 - (addr[i + 1] - addr[i]));
}

// Position of element (i, j), f(i) <= j <= i, is origin(i) + j.
inline long origin(const long* addr, int i)
{
    return addr[i + 1] - 1 - i;
}

// The factorization of cvec and cmat: row by row, m right-hand sides.
int factorize(int n, int m, double* a, long* addr, double* B, double* w)
{
    const double tol = profile::sigfig(n, a, addr);
    for (int i = 0; i < n; ++i) {
        const int f = first(addr, i);
        const long oi = origin(addr, i);
        double* bi = B + static_cast<long>(i) * m;
        for (int j = f; j < i; ++j) {
            const long oj = origin(addr, j);
            double s = a[oi + j];
            for (int k = std::max(first(addr, j), f); k < j; ++k) {
                if (a[oj + k] != 0.0)
                    s -= w[k] * a[oj + k];
            }
            w[j] = s;
            a[oi + j] = s * a[oj + j];
            if (s != 0.0) {
                const double* bj = B + static_cast<long>(j) * m;
                for (int r = 0; r < m; ++r)
                    bi[r] -= s * bj[r];
            }
        }
        const double diagonal = a[oi + i];
        double d = diagonal;
        for (int k = f; k < i; ++k) {
            if (a[oi + k] != 0.0)
                d -= w[k] * a[oi + k];
        }
        w[i] = d;
        // Only the magnitude counts: bordered systems have negative pivots.
        // Weights of 1/sigma² make an absolute floor meaningless on its own:
        // what rounding leaves of a dependent row is a tiny part of that
        // row's own diagonal, whatever its size.
        if (!(std::fabs(d) >= tol) || std::fabs(d) < profile::dependent * std::fabs(diagonal))
            return i + 1;
        a[oi + i] = 1.0 / d;
        for (int r = 0; r < m; ++r)
            bi[r] /= d;
    }
    for (int i = n - 1; i >= 0; --i) {
        const long oi = origin(addr, i);
        const double* bi = B + static_cast<long>(i) * m;
        for (int k = first(addr, i); k < i; ++k) {
            const double l = a[oi + k];
            if (l == 0.0)
                continue;
            double* bk = B + static_cast<long>(k) * m;
            for (int r = 0; r < m; ++r)
                bk[r] -= l * bi[r];
        }
    }
    return 0;
}

} // namespace

double profile::sigfig(int n, double* a, long* addr)
{
    double g = 0.0;
    for (int i = 0; i < n; ++i)
        g = std::max(g, std::fabs(a[addr[i]]));
    if (g < 1.0)
        return 1e-18;
    if (g < 10.0)
        return 1e-17;
    if (g < 100.0)
        return 1e-16;
    if (g < 1000.0)
        return 1e-15;
    return 1e-14;
}

int profile::cvec(int n, double* a, long* addr, double* b, double* w)
{
    return factorize(n, 1, a, addr, b, w);
}

int profile::cmat(int n, int m, double* a, long* addr, double* B, double* w)
{
    return factorize(n, m, a, addr, B, w);
}

void profile::csolve(int n, const double* a, const long* addr, double* b)
{
    for (int i = 0; i < n; ++i) {
        const long oi = origin(addr, i);
        double s = b[i];
        for (int k = first(addr, i); k < i; ++k)
            s -= a[oi + k] * b[k];
        b[i] = s;
    }
    for (int i = 0; i < n; ++i)
        b[i] *= a[origin(addr, i) + i];
    for (int i = n - 1; i >= 0; --i) {
        const long oi = origin(addr, i);
        const double bi = b[i];
        for (int k = first(addr, i); k < i; ++k)
            b[k] -= a[oi + k] * bi;
    }
}

void profile::selinv(int n, double* a, const long* addr)
{
    // Z = D⁻¹L⁻¹ + (I - Lᵀ)Z, column by column from the last: the entries of
    // column j need only L's column j and Z's columns after j, so each
    // column of Z replaces the same column of L once it is complete.
    std::vector<int> rows;   // rows k > j whose profile reaches column j
    std::vector<int> next;
    std::vector<double> l, z;
    for (int j = n - 1; j >= 0; --j) {
        // Kept ascending: row i's own stretch is then read in order.
        next.clear();
        if (j + 1 < n && first(addr, j + 1) <= j)
            next.push_back(j + 1);
        for (int k : rows) {
            if (first(addr, k) <= j)
                next.push_back(k);
        }
        rows.swap(next);
        const std::size_t m = rows.size();
        l.resize(m);
        z.resize(m);
        for (std::size_t p = 0; p < m; ++p)
            l[p] = a[origin(addr, rows[p]) + j];
        for (std::size_t p = 0; p < m; ++p) {
            const int i = rows[p];
            const long oi = origin(addr, i);
            double s = 0.0;
            for (std::size_t q = 0; q < m; ++q) {
                if (l[q] == 0.0)
                    continue;
                const int k = rows[q];
                s += l[q] * (k <= i ? a[oi + k] : a[origin(addr, k) + i]);
            }
            z[p] = -s;
        }
        const long oj = origin(addr, j);
        double d = a[oj + j];
        for (std::size_t p = 0; p < m; ++p)
            d -= l[p] * z[p];
        for (std::size_t p = 0; p < m; ++p)
            a[origin(addr, rows[p]) + j] = z[p];
        a[oj + j] = d;
    }
}

int profile::exchange(int n, double* a, long* addr, double* t, double* w, int i, int j,
                      std::FILE* listing)
{
    auto refuse = [&] {
        if (listing)
            std::fprintf(listing, "\nProblem in exchange between %d and %d\n", i, j);
        return -1;
    };
    if (i >= j || i < 0 || j >= n)
        return refuse();
    // Rows that are read or written beyond their diagonal stretch must be
    // full; a coupling that has no place in an in-between row would be lost.
    if (first(addr, i) != 0 || first(addr, j) != 0)
        return refuse();
    for (int c = j + 1; c < n; ++c) {
        if (first(addr, c) != 0)
            return refuse();
    }
    const long oi = origin(addr, i);
    const long oj = origin(addr, j);
    for (int c = i + 1; c < j; ++c) {
        if (first(addr, c) > i && a[oj + c] != 0.0)
            return refuse();
    }

    for (int c = 0; c <= i; ++c) {
        t[c] = a[oi + c];
        w[c] = a[oj + c];
    }
    for (int c = i + 1; c <= j; ++c) {
        t[c] = first(addr, c) <= i ? a[origin(addr, c) + i] : 0.0;
        w[c] = a[oj + c];
    }
    for (int c = 0; c < i; ++c)
        a[oi + c] = w[c];
    a[oi + i] = w[j];
    for (int c = i + 1; c < j; ++c) {
        if (first(addr, c) <= i)
            a[origin(addr, c) + i] = a[oj + c];
    }
    for (int c = 0; c < j; ++c)
        a[oj + c] = t[c];
    a[oj + i] = t[j];
    a[oj + j] = t[i];
    for (int c = j + 1; c < n; ++c) {
        const long oc = origin(addr, c);
        std::swap(a[oc + i], a[oc + j]);
    }
    return 0;
}
