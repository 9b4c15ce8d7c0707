// The reference the transformation's numbers are checked against: the
// Gauss-Helmert adjustment of X = T + R·diag(m)·U written out on its own,
// with the rotation built from its three elementary rotations and the
// derivatives taken from those, the 3 × 3 blocks M = A·Qu·Aᵀ + Qx inverted
// by cofactors, and the normal equations solved by Gauss-Jordan. It shares
// no code with the program's adjustment. Standard library only.
#pragma once

#include "vetch/points.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace vetch::reference {

using M3 = std::array<std::array<double, 3>, 3>;
using P9 = std::array<double, 9>;

inline M3 mul(const M3& a, const M3& b)
{
    M3 c{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                c[i][j] += a[i][k] * b[k][j];
    return c;
}

// The elementary rotations R1(α), R2(β), R3(γ), or with `derivative` their
// derivatives by their angle.
inline M3 r1(double a, bool derivative = false)
{
    const double c = std::cos(a), s = std::sin(a);
    if (derivative)
        return {{{0, 0, 0}, {0, -s, c}, {0, -c, -s}}};
    return {{{1, 0, 0}, {0, c, s}, {0, -s, c}}};
}

inline M3 r2(double b, bool derivative = false)
{
    const double c = std::cos(b), s = std::sin(b);
    if (derivative)
        return {{{-s, 0, -c}, {0, 0, 0}, {c, 0, -s}}};
    return {{{c, 0, -s}, {0, 1, 0}, {s, 0, c}}};
}

inline M3 r3(double g, bool derivative = false)
{
    const double c = std::cos(g), s = std::sin(g);
    if (derivative)
        return {{{-s, c, 0}, {-c, -s, 0}, {0, 0, 0}}};
    return {{{c, s, 0}, {-s, c, 0}, {0, 0, 1}}};
}

// R3(γ)·R2(β)·R1(α); with `by` 0, 1 or 2 its derivative by α, β or γ.
inline M3 rotation(double a, double b, double g, int by = -1)
{
    return mul(r3(g, by == 2), mul(r2(b, by == 1), r1(a, by == 0)));
}

inline std::array<double, 3> model(const P9& p, const double* u)
{
    const M3 r = rotation(p[3], p[4], p[5]);
    std::array<double, 3> x{};
    for (int i = 0; i < 3; ++i) {
        x[i] = p[i];
        for (int l = 0; l < 3; ++l)
            x[i] += r[i][l] * p[6 + l] * u[l];
    }
    return x;
}

// ∂model/∂p at one point, row i, column j.
inline std::array<std::array<double, 9>, 3> jacobian(const P9& p, const double* u)
{
    std::array<std::array<double, 9>, 3> b{};
    const M3 r = rotation(p[3], p[4], p[5]);
    for (int i = 0; i < 3; ++i)
        b[i][i] = 1.0;
    for (int k = 0; k < 3; ++k) {
        const M3 d = rotation(p[3], p[4], p[5], k);
        for (int i = 0; i < 3; ++i)
            for (int l = 0; l < 3; ++l)
                b[i][3 + k] += d[i][l] * p[6 + l] * u[l];
    }
    for (int i = 0; i < 3; ++i)
        for (int l = 0; l < 3; ++l)
            b[i][6 + l] = r[i][l] * u[l];
    return b;
}

// The inverse of n (row-major dim × dim) by Gauss-Jordan with partial
// pivoting; g becomes the solution of n·x = g.
inline std::vector<double> solveSmall(std::vector<double> n, std::vector<double>& g, int dim)
{
    std::vector<double> inv(static_cast<std::size_t>(dim * dim), 0.0);
    for (int i = 0; i < dim; ++i)
        inv[i * dim + i] = 1;
    for (int c = 0; c < dim; ++c) {
        int p = c;
        for (int i = c + 1; i < dim; ++i)
            if (std::fabs(n[i * dim + c]) > std::fabs(n[p * dim + c]))
                p = i;
        for (int j = 0; j < dim; ++j) {
            std::swap(n[c * dim + j], n[p * dim + j]);
            std::swap(inv[c * dim + j], inv[p * dim + j]);
        }
        std::swap(g[c], g[p]);
        const double d = n[c * dim + c];
        for (int j = 0; j < dim; ++j) {
            n[c * dim + j] /= d;
            inv[c * dim + j] /= d;
        }
        g[c] /= d;
        for (int i = 0; i < dim; ++i) {
            if (i == c)
                continue;
            const double f = n[i * dim + c];
            for (int j = 0; j < dim; ++j) {
                n[i * dim + j] -= f * n[c * dim + j];
                inv[i * dim + j] -= f * inv[c * dim + j];
            }
            g[i] -= f * g[c];
        }
    }
    return inv;
}

// A weighted condition c·p = z with its cofactor, taken as one more observation.
struct Condition {
    P9 c{};
    double z = 0;
    double cofactor = 1;
};

struct Solution {
    P9 p{0, 0, 0, 0, 0, 0, 1, 1, 1};
    std::vector<double> q;   // cofactors of the nine parameters, row-major
    std::vector<double> vU, vX;
    double sig0 = 0;
    int redundancy = 0;

    // The a posteriori standard deviation of a·p.
    double sd(const P9& a) const
    {
        double v = 0;
        for (int i = 0; i < 9; ++i)
            for (int j = 0; j < 9; ++j)
                v += a[i] * q[i * 9 + j] * a[j];
        return std::sqrt(std::max(v, 0.0)) * sig0;
    }
    double sd(int i) const
    {
        P9 a{};
        a[i] = 1;
        return sd(a);
    }
};

// The adjustment in normal form, dx = (BᵀM⁻¹B)⁻¹BᵀM⁻¹w, iterated until the
// correction vanishes, so that B, M and the cofactors are those at the
// solution. With sameScale the three scales are one parameter: the normal
// equations are taken over to the seven parameters (Tx, Ty, Tz, α, β, γ, m)
// through E = ∂(nine)/∂(seven), and the nine parameters' cofactors are
// E·Q₇·Eᵀ. It starts from `start`: from no rotation, a set turned far ends
// at a stationary point with negative scales, so tests of such sets start
// it from the transformation that made their points.
inline Solution gaussHelmert(const CommonPoints& c, bool sameScale = false,
                             const std::vector<Condition>& conditions = {},
                             const P9& start = {0, 0, 0, 0, 0, 0, 1, 1, 1})
{
    Solution ref;
    ref.p = start;
    const int n = c.count();
    const int unknowns = sameScale ? 7 : 9;
    ref.redundancy = 3 * n + static_cast<int>(conditions.size()) - unknowns;
    for (int iter = 0; iter < 100; ++iter) {
        std::vector<double> nn(81, 0.0), g(9, 0.0);
        std::vector<std::array<double, 9>> minv(n);
        std::vector<std::array<std::array<double, 9>, 3>> bs(n);
        std::vector<std::array<double, 3>> ws(n);
        const M3 r = rotation(ref.p[3], ref.p[4], ref.p[5]);
        for (int pt = 0; pt < n; ++pt) {
            const double* u = &c.u[3 * pt];
            double a[3][3], m[3][3];
            for (int i = 0; i < 3; ++i)
                for (int l = 0; l < 3; ++l)
                    a[i][l] = r[i][l] * ref.p[6 + l];
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    m[i][j] = i == j ? c.eqx[3 * pt + i] : 0.0;
                    for (int l = 0; l < 3; ++l)
                        m[i][j] += a[i][l] * c.equ[3 * pt + l] * a[j][l];
                }
            const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                               m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
            auto& mi = minv[pt];
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    const int ra = (j + 1) % 3, rb = (j + 2) % 3, ca = (i + 1) % 3, cb = (i + 2) % 3;
                    mi[i * 3 + j] = (m[ra][ca] * m[rb][cb] - m[ra][cb] * m[rb][ca]) / det;
                }
            const auto f0 = model(ref.p, u);
            for (int i = 0; i < 3; ++i)
                ws[pt][i] = c.x[3 * pt + i] - f0[i];
            bs[pt] = jacobian(ref.p, u);
            for (int i = 0; i < 9; ++i) {
                double mw[3] = {}, mb[3][9] = {};
                for (int ra = 0; ra < 3; ++ra)
                    for (int rb = 0; rb < 3; ++rb) {
                        mw[ra] += mi[ra * 3 + rb] * ws[pt][rb];
                        for (int j = 0; j < 9; ++j)
                            mb[ra][j] += mi[ra * 3 + rb] * bs[pt][rb][j];
                    }
                for (int ra = 0; ra < 3; ++ra) {
                    g[i] += bs[pt][ra][i] * mw[ra];
                    for (int j = 0; j < 9; ++j)
                        nn[i * 9 + j] += bs[pt][ra][i] * mb[ra][j];
                }
            }
        }
        std::vector<double> wc;
        for (const Condition& k : conditions) {
            double w = k.z;
            for (int j = 0; j < 9; ++j)
                w -= k.c[j] * ref.p[j];
            wc.push_back(w);
            for (int i = 0; i < 9; ++i) {
                g[i] += k.c[i] * w / k.cofactor;
                for (int j = 0; j < 9; ++j)
                    nn[i * 9 + j] += k.c[i] * k.c[j] / k.cofactor;
            }
        }
        if (sameScale) {
            auto e = [](int i, int j) { return i < 6 ? (i == j ? 1.0 : 0.0) : (j == 6 ? 1.0 : 0.0); };
            std::vector<double> n7(49, 0.0), g7(7, 0.0);
            for (int a = 0; a < 7; ++a) {
                for (int i = 0; i < 9; ++i)
                    g7[a] += e(i, a) * g[i];
                for (int b = 0; b < 7; ++b)
                    for (int i = 0; i < 9; ++i)
                        for (int j = 0; j < 9; ++j)
                            n7[a * 7 + b] += e(i, a) * nn[i * 9 + j] * e(j, b);
            }
            const std::vector<double> q7 = solveSmall(n7, g7, 7);
            ref.q.assign(81, 0.0);
            for (int i = 0; i < 9; ++i) {
                g[i] = 0.0;
                for (int a = 0; a < 7; ++a)
                    g[i] += e(i, a) * g7[a];
                for (int j = 0; j < 9; ++j)
                    for (int a = 0; a < 7; ++a)
                        for (int b = 0; b < 7; ++b)
                            ref.q[i * 9 + j] += e(i, a) * q7[a * 7 + b] * e(j, b);
            }
        } else {
            ref.q = solveSmall(nn, g, 9);
        }
        double largest = 0;
        for (int i = 0; i < 9; ++i) {
            ref.p[i] += g[i];
            largest = std::max(largest, std::fabs(g[i]) / (i < 3 ? 100.0 : 1.0));
        }
        // Correlates, residuals and the weighted sum of this solution.
        ref.vU.assign(3 * n, 0.0);
        ref.vX.assign(3 * n, 0.0);
        double sum = 0;
        for (int pt = 0; pt < n; ++pt) {
            double e[3], k[3] = {};
            for (int i = 0; i < 3; ++i) {
                e[i] = ws[pt][i];
                for (int j = 0; j < 9; ++j)
                    e[i] -= bs[pt][i][j] * g[j];
            }
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    k[i] += minv[pt][i * 3 + j] * e[j];
            for (int col = 0; col < 3; ++col) {
                double atk = 0;
                for (int row = 0; row < 3; ++row)
                    atk += r[row][col] * ref.p[6 + col] * k[row];
                ref.vU[3 * pt + col] = c.equ[3 * pt + col] * atk;
                ref.vX[3 * pt + col] = c.eqx[3 * pt + col] * k[col];
                sum += c.eqx[3 * pt + col] * k[col] * k[col] + c.equ[3 * pt + col] * atk * atk;
            }
        }
        for (std::size_t i = 0; i < conditions.size(); ++i) {
            double v = -wc[i];
            for (int j = 0; j < 9; ++j)
                v += conditions[i].c[j] * g[j];
            sum += v * v / conditions[i].cofactor;
        }
        ref.sig0 = ref.redundancy > 0 ? std::sqrt(sum / ref.redundancy) : 1.0;
        if (largest < 1e-14)
            break;
    }
    return ref;
}

} // namespace vetch::reference
