// The dense reference the adjustment tests check the solvers against: a
// square system solved, and a matrix inverted, by plain Gaussian elimination
// with partial pivoting in extended precision. Nothing here shares code or
// method with the profile storage it checks. Standard library only.
#pragma once

#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace testsupport {

// The solution of m x = b (m square, rows of equal length).
inline std::vector<long double> denseSolve(const std::vector<std::vector<double>>& m, const std::vector<double>& b)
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

} // namespace testsupport
