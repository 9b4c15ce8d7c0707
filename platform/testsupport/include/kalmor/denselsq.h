// The dense reference the adjustment tests check the solvers against: a
// square system solved, and a matrix inverted, by plain Gaussian elimination
// with partial pivoting in extended precision; the rank of a normal matrix
// by a rank-revealing elimination. Nothing here shares code or
// method with the profile storage it checks. Standard library only.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// The solution of m x = b (m square, rows of equal length), m and b in
// double or in long double.
template <class T>
std::vector<long double> denseSolve(const std::vector<std::vector<T>>& m, const std::vector<T>& b)
{
    const std::size_t n = m.size();
    std::vector<std::vector<long double>> s(n, std::vector<long double>(n + 1));
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j)
            s[i][j] = m[i][j];
        s[i][n] = b[i];
    }
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t p = k;
        for (std::size_t i = k + 1; i < n; ++i)
            if (std::fabs(s[i][k]) > std::fabs(s[p][k]))
                p = i;
        std::swap(s[k], s[p]);
        for (std::size_t i = k + 1; i < n; ++i) {
            const long double q = s[i][k] / s[k][k];
            for (std::size_t j = k; j <= n; ++j)
                s[i][j] -= q * s[k][j];
        }
    }
    std::vector<long double> x(n);
    for (std::size_t i = n; i-- > 0;) {
        long double v = s[i][n];
        for (std::size_t j = i + 1; j < n; ++j)
            v -= s[i][j] * x[j];
        x[i] = v / s[i][i];
    }
    return x;
}

// The inverse of the n × n matrix a, both stored row by row.
inline std::vector<double> denseInverse(const std::vector<double>& a, int n)
{
    std::vector<std::vector<double>> m(n, std::vector<double>(n));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            m[i][j] = a[static_cast<std::size_t>(i) * n + j];
    std::vector<double> inv(static_cast<std::size_t>(n) * n);
    std::vector<double> e(n, 0.0);
    for (int c = 0; c < n; ++c) {
        e.assign(n, 0.0);
        e[c] = 1.0;
        const std::vector<long double> x = denseSolve(m, e);
        for (int r = 0; r < n; ++r)
            inv[static_cast<std::size_t>(r) * n + c] = static_cast<double>(x[r]);
    }
    return inv;
}

// The numerical rank of the symmetric positive semi-definite matrix m: the
// count of pivots above `floor` in a Cholesky elimination with complete
// (diagonal) pivoting of m scaled to a unit diagonal, in extended precision.
// The scaling makes the count independent of the weights' scale; the
// pivoting, of the order of the parameters.
inline int denseRank(std::vector<std::vector<long double>> m, long double floor)
{
    const std::size_t n = m.size();
    std::vector<long double> d(n);
    for (std::size_t i = 0; i < n; ++i)
        d[i] = m[i][i] > 0 ? std::sqrt(m[i][i]) : 0.0L;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            m[i][j] = d[i] > 0 && d[j] > 0 ? m[i][j] / (d[i] * d[j]) : 0.0L;
    std::vector<bool> used(n, false);
    int rank = 0;
    for (std::size_t s = 0; s < n; ++s) {
        std::size_t p = n;
        for (std::size_t i = 0; i < n; ++i)
            if (!used[i] && (p == n || m[i][i] > m[p][p]))
                p = i;
        if (p == n || !(m[p][p] > floor))
            break;
        used[p] = true;
        ++rank;
        for (std::size_t i = 0; i < n; ++i) {
            if (used[i])
                continue;
            const long double f = m[i][p] / m[p][p];
            for (std::size_t j = 0; j < n; ++j)
                if (!used[j])
                    m[i][j] -= f * m[p][j];
        }
    }
    return rank;
}

// The points of `index` (a point's name, its number) moved in `at` to the
// least-squares fit of observation rows that each tie one point, the
// stations held: `rows()` gives the rows at the points' present places,
// each with `to` (the point), `a[3]` (the partials of its x, y, z), `p`
// (its weight) and `v` (what it misses by). Passes until no correction
// reaches 1e-13, at most 30.
template <class Rows>
void fitPoints(std::map<std::string, std::array<long double, 3>>& at, const std::map<std::string, int>& index,
               Rows rows)
{
    const std::size_t u = 3 * index.size();
    for (int pass = 0; pass < 30; ++pass) {
        std::vector<std::vector<long double>> N(u, std::vector<long double>(u, 0));
        std::vector<long double> g(u, 0);
        for (const auto& w : rows()) {
            const std::size_t b = 3 * static_cast<std::size_t>(index.at(w.to));
            for (std::size_t k = 0; k < 3; ++k) {
                g[b + k] += w.a[k] * w.p * w.v;
                for (std::size_t l = 0; l < 3; ++l)
                    N[b + k][b + l] += w.a[k] * w.p * w.a[l];
            }
        }
        const std::vector<long double> dx = denseSolve(N, g);
        long double largest = 0;
        for (const auto& [name, i] : index)
            for (std::size_t k = 0; k < 3; ++k) {
                const long double d = dx[3 * static_cast<std::size_t>(i) + k];
                at[name][k] += d;
                largest = std::max(largest, std::fabs(d));
            }
        if (largest < 1e-13L)
            break;
    }
}

} // namespace testsupport
