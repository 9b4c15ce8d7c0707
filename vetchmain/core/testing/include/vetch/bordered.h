// A second reference for the transformation's numbers, in long double: the
// Gauss-Helmert adjustment of X = T + R·diag(m)·U with each point's 3 × 3
// block M = A·Qu·Aᵀ + Qx eliminated on its own, and the weighted linear
// conditions kept apart from the points' normal equations in the bordered
// system [N Cᵀ; C -Pc], so that a condition of weight 10¹⁸ costs no digit of
// the points' information. The cofactors are the N-block of that system's
// inverse, taken where the correction has vanished. It shares no code with
// the program's adjustment nor with gausshelmert.h. Standard library only.
#pragma once

#include "vetch/points.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

namespace vetch::bordered {

using Real = long double;
using R9 = std::array<Real, 9>;
using R33 = std::array<std::array<Real, 3>, 3>;

// A weighted condition c·p = z; `cofactor` as the control file makes it
// (unit sigma² / weight). z in long double, so that a condition carried
// into other coordinates keeps its digits.
struct Condition {
    std::array<double, 9> c{};
    Real z = 0;
    double cofactor = 0;
};

struct Solution {
    R9 p{0, 0, 0, 0, 0, 0, 1, 1, 1};
    std::vector<Real> q;   // cofactors of the nine parameters, row-major
    std::vector<Real> vU, vX;
    Real sig0 = 1;
    int redundancy = 0;
    int iterations = 0;
    Real lastStep = 0;   // the largest relative correction of the last iteration

    Real sd(const std::array<Real, 9>& a) const
    {
        Real v = 0;
        for (int i = 0; i < 9; ++i)
            for (int j = 0; j < 9; ++j)
                v += a[i] * q[i * 9 + j] * a[j];
        return std::sqrt(std::max(v, Real(0))) * sig0;
    }
    Real sd(int i) const
    {
        std::array<Real, 9> a{};
        a[i] = 1;
        return sd(a);
    }
};

// Rotation about one axis by t: R = Rz(γ)·Ry(β)·Rx(α) written out as the
// product of these three, each given with its derivative.
inline R33 axisTurn(int axis, Real t, bool derivative)
{
    const Real c = std::cos(t), s = std::sin(t);
    // d/dt of (c, s) is (-s, c); the constant entries become 0.
    const Real cc = derivative ? -s : c, ss = derivative ? c : s, one = derivative ? 0 : 1;
    switch (axis) {
    case 0: return {{{one, 0, 0}, {0, cc, ss}, {0, -ss, cc}}};
    case 1: return {{{cc, 0, -ss}, {0, one, 0}, {ss, 0, cc}}};
    default: return {{{cc, ss, 0}, {-ss, cc, 0}, {0, 0, one}}};
    }
}

inline R33 times(const R33& a, const R33& b)
{
    R33 c{};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j)
                c[i][j] += a[i][k] * b[k][j];
    return c;
}

// The rotation, or with `by` 0, 1, 2 its derivative by α, β, γ.
inline R33 turn(const R9& p, int by = -1)
{
    return times(axisTurn(2, p[5], by == 2), times(axisTurn(1, p[4], by == 1), axisTurn(0, p[3], by == 0)));
}

// Solves k·x = b in place by Gauss-Jordan with full pivoting and gives the
// inverse of k (row-major, dim × dim).
inline std::vector<Real> invertSolve(std::vector<Real> k, std::vector<Real>& b, int dim)
{
    std::vector<Real> inv(static_cast<std::size_t>(dim) * dim, 0);
    for (int i = 0; i < dim; ++i)
        inv[static_cast<std::size_t>(i) * dim + i] = 1;
    std::vector<int> colOf(dim);
    for (int i = 0; i < dim; ++i)
        colOf[i] = i;
    auto at = [dim](std::vector<Real>& m, int r, int c) -> Real& { return m[static_cast<std::size_t>(r) * dim + c]; };
    // Row operations on [k | I | b]; columns are exchanged by renaming.
    for (int step = 0; step < dim; ++step) {
        int pr = step, pc = step;
        for (int r = step; r < dim; ++r)
            for (int c = step; c < dim; ++c)
                if (std::fabs(at(k, r, c)) > std::fabs(at(k, pr, pc))) {
                    pr = r;
                    pc = c;
                }
        for (int c = 0; c < dim; ++c) {
            std::swap(at(k, step, c), at(k, pr, c));
            std::swap(at(inv, step, c), at(inv, pr, c));
        }
        std::swap(b[step], b[pr]);
        for (int r = 0; r < dim; ++r)
            std::swap(at(k, r, step), at(k, r, pc));
        std::swap(colOf[step], colOf[pc]);
        const Real d = at(k, step, step);
        for (int c = 0; c < dim; ++c) {
            at(k, step, c) /= d;
            at(inv, step, c) /= d;
        }
        b[step] /= d;
        for (int r = 0; r < dim; ++r) {
            if (r == step)
                continue;
            const Real f = at(k, r, step);
            if (f == 0)
                continue;
            for (int c = 0; c < dim; ++c) {
                at(k, r, c) -= f * at(k, step, c);
                at(inv, r, c) -= f * at(inv, step, c);
            }
            b[r] -= f * b[step];
        }
    }
    // Row `step` now holds the unknown of column colOf[step]: undo the renaming.
    std::vector<Real> x(dim), out(static_cast<std::size_t>(dim) * dim);
    for (int s = 0; s < dim; ++s) {
        x[colOf[s]] = b[s];
        for (int c = 0; c < dim; ++c)
            out[static_cast<std::size_t>(colOf[s]) * dim + c] = at(inv, s, c);
    }
    b = x;
    return out;
}

// The inverse of a point's block M = A·Qu·Aᵀ + Qx, by cofactors.
inline R33 blockInverse(const CommonPoints& cp, int pt, const Real a[3][3])
{
    Real m[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            m[i][j] = i == j ? Real(cp.eqx[3 * pt + i]) : Real(0);
            for (int l = 0; l < 3; ++l)
                m[i][j] += a[i][l] * Real(cp.equ[3 * pt + l]) * a[j][l];
        }
    const Real det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                     m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    R33 inv{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            inv[i][j] = (m[(j + 1) % 3][(i + 1) % 3] * m[(j + 2) % 3][(i + 2) % 3] -
                         m[(j + 1) % 3][(i + 2) % 3] * m[(j + 2) % 3][(i + 1) % 3]) /
                        det;
    return inv;
}

// One linearisation of the points: each point's M⁻¹, its rows of B (the
// derivatives by the nine parameters) and its misclosures w.
struct Linearised {
    const std::vector<R33>& minv;
    const std::vector<std::array<std::array<Real, 9>, 3>>& b;
    const std::vector<std::array<Real, 3>>& w;
};

// The residuals of the solution dx (its first nine entries) of one
// linearisation at the rotation r and scales m: k = M⁻¹(w - B·dx) per point,
// v_X = Qx·k, v_U = Qu·Aᵀ·k. Gives the points' weighted sum of squares.
inline Real residuals(const CommonPoints& cp, const Linearised& lin, const std::vector<Real>& dx, const R33& r,
                      const Real m[3], std::vector<Real>& vU, std::vector<Real>& vX)
{
    const int n = cp.count();
    vU.assign(3 * n, 0);
    vX.assign(3 * n, 0);
    Real sum = 0;
    for (int pt = 0; pt < n; ++pt) {
        Real e[3], kk[3] = {};
        for (int i = 0; i < 3; ++i) {
            e[i] = lin.w[pt][i];
            for (int j = 0; j < 9; ++j)
                e[i] -= lin.b[pt][i][j] * dx[j];
        }
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                kk[i] += lin.minv[pt][i][j] * e[j];
        for (int col = 0; col < 3; ++col) {
            Real atk = 0;
            for (int row = 0; row < 3; ++row)
                atk += r[row][col] * m[col] * kk[row];
            const Real qu = cp.equ[3 * pt + col], qx = cp.eqx[3 * pt + col];
            vU[3 * pt + col] = qu * atk;
            vX[3 * pt + col] = qx * kk[col];
            sum += qu * atk * atk + qx * kk[col] * kk[col];
        }
    }
    return sum;
}

// Iterates until the correction is below 10⁻¹⁶ of its parameter (at least
// 1), or below 10⁻¹² and no longer shrinking, at most 60 times.
// `start` is where it begins: a set turned far needs a start near its
// transformation, as from no rotation it may end at a mirror image.
inline Solution solve(const CommonPoints& cp, const std::vector<Condition>& conditions = {},
                      const R9& start = {0, 0, 0, 0, 0, 0, 1, 1, 1})
{
    Solution s;
    s.p = start;
    const int n = cp.count();
    const int nc = static_cast<int>(conditions.size());
    const int dim = 9 + nc;
    s.redundancy = 3 * n + nc - 9;
    for (int iter = 1; iter <= 60; ++iter) {
        const R33 r = turn(s.p);
        const R33 dr[3] = {turn(s.p, 0), turn(s.p, 1), turn(s.p, 2)};
        std::vector<Real> k(static_cast<std::size_t>(dim) * dim, 0), rhs(dim, 0);
        std::vector<R33> minv(n);
        std::vector<std::array<std::array<Real, 9>, 3>> bs(n);
        std::vector<std::array<Real, 3>> ws(n);
        for (int pt = 0; pt < n; ++pt) {
            Real u[3], a[3][3];
            for (int l = 0; l < 3; ++l)
                u[l] = cp.u[3 * pt + l];
            for (int i = 0; i < 3; ++i)
                for (int l = 0; l < 3; ++l)
                    a[i][l] = r[i][l] * s.p[6 + l];
            minv[pt] = blockInverse(cp, pt, a);
            for (int i = 0; i < 3; ++i) {
                Real f = s.p[i];
                for (int l = 0; l < 3; ++l)
                    f += a[i][l] * u[l];
                ws[pt][i] = Real(cp.x[3 * pt + i]) - f;
                auto& b = bs[pt][i];
                b.fill(0);
                b[i] = 1;
                for (int t = 0; t < 3; ++t)
                    for (int l = 0; l < 3; ++l)
                        b[3 + t] += dr[t][i][l] * s.p[6 + l] * u[l];
                for (int l = 0; l < 3; ++l)
                    b[6 + l] = r[i][l] * u[l];
            }
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    const Real mij = minv[pt][i][j];
                    for (int a1 = 0; a1 < 9; ++a1) {
                        rhs[a1] += bs[pt][i][a1] * mij * ws[pt][j];
                        for (int a2 = 0; a2 < 9; ++a2)
                            k[static_cast<std::size_t>(a1) * dim + a2] += bs[pt][i][a1] * mij * bs[pt][j][a2];
                    }
                }
        }
        for (int c = 0; c < nc; ++c) {
            Real computed = 0;
            for (int j = 0; j < 9; ++j) {
                k[static_cast<std::size_t>(9 + c) * dim + j] = k[static_cast<std::size_t>(j) * dim + 9 + c] =
                    conditions[c].c[j];
                computed += Real(conditions[c].c[j]) * s.p[j];
            }
            k[static_cast<std::size_t>(9 + c) * dim + 9 + c] = -Real(conditions[c].cofactor);
            rhs[9 + c] = Real(conditions[c].z) - computed;
        }
        const std::vector<Real> inv = invertSolve(k, rhs, dim);
        s.q.assign(81, 0);
        for (int i = 0; i < 9; ++i)
            for (int j = 0; j < 9; ++j)
                s.q[i * 9 + j] = inv[static_cast<std::size_t>(i) * dim + j];
        Real largest = 0;
        for (int i = 0; i < 9; ++i) {
            largest = std::max(largest, std::fabs(rhs[i]) / std::max(Real(1), std::fabs(s.p[i])));
            s.p[i] += rhs[i];
        }
        // Residuals of this solution, and each condition's misclosure after
        // the correction.
        const Real scales[3] = {s.p[6] - rhs[6], s.p[7] - rhs[7], s.p[8] - rhs[8]};
        Real sum = residuals(cp, {minv, bs, ws}, rhs, r, scales, s.vU, s.vX);
        for (int c = 0; c < nc; ++c) {
            // The condition's correlate is -rhs[9 + c]: its residual is
            // cofactor·correlate and its term cofactor·correlate².
            sum += Real(conditions[c].cofactor) * rhs[9 + c] * rhs[9 + c];
        }
        s.sig0 = s.redundancy > 0 ? std::sqrt(sum / s.redundancy) : Real(1);
        s.iterations = iter;
        const Real before = s.lastStep;
        s.lastStep = largest;
        if (largest < 1e-16L || (largest < 1e-12L && largest >= before))
            break;
    }
    return s;
}

} // namespace vetch::bordered
