// The L1 minimum of weighted rows as a textbook linear programme, the
// reference the L1 tests check the solver against: minimise the sum of
// u + v over A·(p - q) + u - v = l with every variable non-negative, on a
// dense tableau in extended precision started from the basis of the u or v
// of each row and pivoted by Bland's rule, which cannot cycle. Nothing here
// shares code or method with the solver's condensed tableau. Standard
// library only.
#pragma once

#include <cstddef>
#include <vector>

namespace testsupport {

struct L1Minimum {
    std::vector<double> x;     // the parameters at the minimum
    double objective = -1.0;   // Σ |A·x - l|; -1 when the programme found none
};

// A has one row of u coefficients per observation, l its right-hand side.
inline L1Minimum l1Minimum(const std::vector<std::vector<double>>& A, const std::vector<double>& l, int u)
{
    const std::size_t m = A.size(), nu = static_cast<std::size_t>(u), nv = 2 * nu + 2 * m;
    std::vector<std::vector<long double>> T(m, std::vector<long double>(nv + 1, 0.0L));
    std::vector<std::size_t> basis(m);
    std::vector<long double> c(nv, 0.0L);
    for (std::size_t j = 2 * nu; j < nv; ++j)
        c[j] = 1.0L;
    for (std::size_t i = 0; i < m; ++i) {
        const long double s = l[i] < 0.0 ? -1.0L : 1.0L;
        for (std::size_t j = 0; j < nu; ++j) {
            T[i][j] = s * A[i][j];
            T[i][j + nu] = -s * A[i][j];
        }
        const std::size_t uu = 2 * nu + i, vv = uu + m;
        T[i][uu] = s;
        T[i][vv] = -s;
        T[i][nv] = s * l[i];
        basis[i] = s > 0 ? uu : vv;
    }
    // The reduced costs, kept as a last row of the tableau.
    std::vector<long double> r(nv + 1, 0.0L);
    for (std::size_t j = 0; j <= nv; ++j) {
        r[j] = j < nv ? c[j] : 0.0L;
        for (std::size_t i = 0; i < m; ++i)
            r[j] -= c[basis[i]] * T[i][j];
    }
    L1Minimum out;
    for (int pivots = 0;; ++pivots) {
        if (pivots == 1000000)
            return out;
        std::size_t enter = nv;
        for (std::size_t j = 0; j < nv && enter == nv; ++j) {
            if (r[j] < -1e-12L)
                enter = j;
        }
        if (enter == nv)
            break;
        std::size_t leave = m;
        long double ratio = 0.0L;
        for (std::size_t i = 0; i < m; ++i) {
            if (T[i][enter] <= 1e-12L)
                continue;
            const long double q = T[i][nv] / T[i][enter];
            if (leave == m || q < ratio - 1e-15L || (q <= ratio + 1e-15L && basis[i] < basis[leave])) {
                leave = i;
                ratio = q;
            }
        }
        if (leave == m)
            return out;   // unbounded: cannot happen for a sum of absolute values
        const long double p = T[leave][enter];
        for (auto& x : T[leave])
            x /= p;
        for (std::size_t i = 0; i < m; ++i) {
            if (i == leave || T[i][enter] == 0.0L)
                continue;
            const long double g = T[i][enter];
            for (std::size_t j = 0; j <= nv; ++j)
                T[i][j] -= g * T[leave][j];
        }
        const long double g = r[enter];
        for (std::size_t j = 0; j <= nv; ++j)
            r[j] -= g * T[leave][j];
        basis[leave] = enter;
    }
    std::vector<long double> x(nu, 0.0L);
    long double f = 0.0L;
    for (std::size_t i = 0; i < m; ++i) {
        f += c[basis[i]] * T[i][nv];
        if (basis[i] < nu)
            x[basis[i]] += T[i][nv];
        else if (basis[i] < 2 * nu)
            x[basis[i] - nu] -= T[i][nv];
    }
    out.x.assign(x.begin(), x.end());
    out.objective = static_cast<double>(f);
    return out;
}

} // namespace testsupport
