#include "vetch/adjust.h"

#include "vetch/solver.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace vetch {

Params startValues() { return {0, 0, 0, 0, 0, 0, 1, 1, 1}; }

Mat3 rot(const Params& y)
{
    const double ca = std::cos(y[3]), sa = std::sin(y[3]);
    const double cb = std::cos(y[4]), sb = std::sin(y[4]);
    const double cg = std::cos(y[5]), sg = std::sin(y[5]);
    return {{{cb * cg, sa * sb * cg + ca * sg, -ca * sb * cg + sa * sg},
             {-cb * sg, -sa * sb * sg + ca * cg, ca * sb * sg + sa * cg},
             {sb, -sa * cb, ca * cb}}};
}

std::array<double, 3> transform(const Params& y, const Mat3& r, const double* u)
{
    std::array<double, 3> x{};
    for (int i = 0; i < 3; ++i) {
        x[i] = y[i];
        for (int l = 0; l < 3; ++l)
            x[i] += r[i][l] * y[6 + l] * u[l];
    }
    return x;
}

namespace {

// The closure sum weighs the three partial sums of every coordinate.
double closureSum(const CommonPoints& c, const Params& y, const Mat3& r, std::vector<double>& xtk)
{
    double sum = 0.0;
    for (int p = 0; p < c.count(); ++p)
        for (int i = 0; i < 3; ++i) {
            double v = y[i];
            for (int l = 0; l < 3; ++l) {
                v += r[i][l] * y[6 + l] * c.u[3 * p + l];
                sum += v - c.x[3 * p + i];
            }
            xtk[3 * p + i] = v;
        }
    return sum;
}

// The bordered system [M B; Bᵀ 0] of order 3N + D + 9, column-major.
struct System {
    int n3, imoy, itot;
    std::vector<double> big, w;
    double& at(int i, int j) { return big[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * itot]; }
    // B(l, j): the coefficient of parameter j in condition l, kept beside M.
    double b(int l, int j) { return at(imoy + j, l); }
};

void build(System& sys, const CommonPoints& c, const Settings& s, const Params& y, const Mat3& r,
           const std::vector<double>& xtk)
{
    std::fill(sys.big.begin(), sys.big.end(), 0.0);
    std::fill(sys.w.begin(), sys.w.end(), 0.0);
    const double ca = std::cos(y[3]), sa = std::sin(y[3]);
    const double cb = std::cos(y[4]), sb = std::sin(y[4]);
    const double cg = std::cos(y[5]), sg = std::sin(y[5]);
    const double m1 = y[6], m2 = y[7], m3 = y[8];
    double a[3][3];
    for (int i = 0; i < 3; ++i)
        for (int l = 0; l < 3; ++l)
            a[i][l] = r[i][l] * y[6 + l];
    const double ba[3][3] = {{0, -r[0][2] * m2, r[0][1] * m3},
                             {0, -r[1][2] * m2, r[1][1] * m3},
                             {0, -r[2][2] * m2, r[2][1] * m3}};
    const double bb[3][3] = {{-sb * cg * m1, sa * cb * cg * m2, -ca * cb * cg * m3},
                             {sb * sg * m1, -sa * cb * sg * m2, ca * cb * sg * m3},
                             {cb * m1, sa * sb * m2, -ca * sb * m3}};
    const double bg[3][3] = {{r[1][0] * m1, r[1][1] * m2, r[1][2] * m3},
                             {-r[0][0] * m1, -r[0][1] * m2, -r[0][2] * m3},
                             {0, 0, 0}};
    for (int p = 0; p < c.count(); ++p) {
        const double* u = &c.u[3 * p];
        const double* qu = &c.equ[3 * p];
        for (int i = 0; i < 3; ++i) {
            const int row = 3 * p + i;
            for (int j = 0; j < 3; ++j) {
                double v = 0.0;
                for (int l = 0; l < 3; ++l)
                    v += qu[l] * a[i][l] * a[j][l];
                if (i == j)
                    v += c.eqx[row];
                sys.at(row, 3 * p + j) = v;
            }
            double b[9] = {};
            b[i] = 1.0;
            for (int l = 0; l < 3; ++l) {
                b[3] += ba[i][l] * u[l];
                b[4] += bb[i][l] * u[l];
                b[5] += bg[i][l] * u[l];
            }
            for (int k = 6; k < 9; ++k)
                b[k] = r[i][k - 6] * u[k - 6];
            for (int k = 0; k < 9; ++k)
                sys.at(row, sys.imoy + k) = sys.at(sys.imoy + k, row) = b[k];
            sys.w[row] = c.x[row] - xtk[row];
        }
    }
    for (int k = 0; k < s.d; ++k) {
        const int row = sys.n3 + k;
        sys.at(row, row) = s.pz[k];
        double computed = 0.0;
        for (int j = 0; j < 9; ++j) {
            sys.at(row, sys.imoy + j) = sys.at(sys.imoy + j, row) = s.ctrans[k][j];
            computed += s.ctrans[k][j] * y[j];
        }
        // Required minus computed, as on the point rows, so that the
        // iteration moves towards the constraint.
        sys.w[row] = s.z[k] - computed;
    }
}

// After M has been inverted in place: M⁻¹·B (imoy × 9, column j at j·imoy)
// and the parameters' cofactors Q = (Bᵀ·M⁻¹·B)⁻¹.
std::vector<double> cofactors(System& sys, std::array<double, 81>& q)
{
    const int imoy = sys.imoy;
    std::vector<double> mb(static_cast<std::size_t>(imoy) * 9, 0.0);
    for (int j = 0; j < 9; ++j)
        for (int m = 0; m < imoy; ++m) {
            const double bmj = sys.b(m, j);
            if (bmj == 0.0)
                continue;
            for (int l = 0; l < imoy; ++l)
                mb[l + static_cast<std::size_t>(j) * imoy] += sys.at(l, m) * bmj;
        }
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j) {
            double v = 0.0;
            for (int l = 0; l < imoy; ++l)
                v += sys.b(l, i) * mb[l + static_cast<std::size_t>(j) * imoy];
            q[i + 9 * j] = v;
        }
    chinv2(q.data(), 9, 9);
    return mb;
}

// The final correction of the parameters: dx = Q·Bᵀ·M⁻¹·w, added to y.
void finalCorrection(System& sys, const std::array<double, 81>& q, Params& y, double dx[9])
{
    const int imoy = sys.imoy;
    std::vector<double> t(imoy, 0.0);
    for (int m = 0; m < imoy; ++m) {
        const double wm = sys.w[m];
        for (int l = 0; l < imoy; ++l) {
            const double term = sys.at(l, m) * wm;
            if (std::fabs(term) > kSmall)
                t[l] += term;
        }
    }
    double g[9] = {};
    for (int j = 0; j < 9; ++j)
        for (int l = 0; l < imoy; ++l)
            g[j] += sys.b(l, j) * t[l];
    for (int i = 0; i < 9; ++i) {
        dx[i] = 0.0;
        for (int j = 0; j < 9; ++j)
            dx[i] += q[i + 9 * j] * g[j];
        y[i] += dx[i];
    }
}

// Scales held equal (DEF1): at their weight the constraints' terms in
// BᵀM⁻¹B are some 10¹⁵ times the points' information, which rounding
// then erases. The cofactors come from the bordered system instead,
// Q = N⁻¹ - N⁻¹Cᵀ(CN⁻¹Cᵀ + Pz)⁻¹CN⁻¹ with N from the points alone.
void heldScaleCofactors(System& sys, const Settings& s, const std::vector<double>& mb, std::array<double, 81>& q)
{
    const int imoy = sys.imoy;
    std::array<double, 81> ninv{};
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j)
            for (int l = 0; l < sys.n3; ++l)
                ninv[i + 9 * j] += sys.b(l, i) * mb[l + static_cast<std::size_t>(j) * imoy];
    chinv2(ninv.data(), 9, 9);
    double g[2][9] = {}, sm[4] = {};
    for (int c = 0; c < 2; ++c)
        for (int j = 0; j < 9; ++j)
            for (int l = 0; l < 9; ++l)
                g[c][j] += s.ctrans[c][l] * ninv[l + 9 * j];
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b) {
            for (int l = 0; l < 9; ++l)
                sm[a + 2 * b] += g[a][l] * s.ctrans[b][l];
            sm[a + 2 * b] += a == b ? s.pz[a] : 0.0;
        }
    chinv2(sm, 2, 2);
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j) {
            double v = ninv[i + 9 * j];
            for (int a = 0; a < 2; ++a)
                for (int b = 0; b < 2; ++b)
                    v -= g[a][i] * sm[a + 2 * b] * g[b][j];
            q[i + 9 * j] = v;
        }
}

// The final passes: a correction below kSettled of its parameter (at least
// 1) leaves the parameters where they are; kFinalPasses bounds the passes.
constexpr int kFinalPasses = 6;
constexpr double kSettled = 1e-12;

double largestStep(const Params& y, const double dx[9])
{
    double largest = 0.0;
    for (int i = 0; i < 9; ++i)
        largest = std::max(largest, std::fabs(dx[i]) / std::max(1.0, std::fabs(y[i])));
    return largest;
}

// Correlates, residuals and the a posteriori sigma.
void residuals(System& sys, const CommonPoints& c, const Settings& s, const Params& y, const Mat3& r,
               const double dx[9], AdjustResult& res)
{
    const int imoy = sys.imoy;
    std::vector<double> e(imoy), k(imoy, 0.0);
    for (int l = 0; l < imoy; ++l) {
        double v = sys.w[l];
        for (int j = 0; j < 9; ++j)
            v -= sys.b(l, j) * dx[j];
        e[l] = std::fabs(v) > kSmall ? v : 0.0;
    }
    for (int l = 0; l < imoy; ++l) {
        if (e[l] == 0.0)
            continue;
        for (int i = 0; i < imoy; ++i)
            k[i] += sys.at(i, l) * e[l];
    }

    // Residuals: v_X = q_X·k and v_U = q_U·Aᵀ·k, with A = R·diag(m) of the
    // model X = T + A·U (A's row index is the axis of X).
    res.resU.assign(sys.n3, 0.0);
    res.resX.assign(sys.n3, 0.0);
    double sum = 0.0;
    for (int p = 0; p < c.count(); ++p)
        for (int col = 0; col < 3; ++col) {
            const int idx = 3 * p + col;
            double atk = 0.0;
            for (int row = 0; row < 3; ++row)
                atk += r[row][col] * y[6 + col] * k[3 * p + row];
            const double qu = c.equ[idx], qx = c.eqx[idx];
            // A cofactor of 0 holds its coordinate: no residual, no term.
            if (qu != 0.0) {
                res.resU[idx] = qu * atk;
                sum += res.resU[idx] * res.resU[idx] / qu;
            }
            if (qx != 0.0) {
                res.resX[idx] = qx * k[idx];
                sum += res.resX[idx] * res.resX[idx] / qx;
            }
        }
    for (int cc = 0; cc < s.d; ++cc)
        sum += k[sys.n3 + cc] * k[sys.n3 + cc] * s.pz[cc];
    res.redundancy = imoy >= 10;
    res.sig0p = res.redundancy ? std::sqrt(sum / (imoy - 9)) : 1.0;
}

} // namespace

AdjustResult adjust(const CommonPoints& c, const Settings& s, const LineSink& report,
                    const std::function<void(int)>& iteration)
{
    AdjustResult res;
    System sys;
    sys.n3 = 3 * c.count();
    sys.imoy = sys.n3 + s.d;
    sys.itot = sys.imoy + 9;
    sys.big.assign(static_cast<std::size_t>(sys.itot) * sys.itot, 0.0);
    sys.w.assign(sys.itot, 0.0);
    std::vector<double> xtk(sys.n3);

    Params y = startValues();
    Mat3 r = rot(y);
    double previous = closureSum(c, y, r, xtk);
    bool converged = false;
    int iter = 0;
    for (;;) {
        build(sys, c, s, y, r, xtk);
        if (converged)
            break;
        gauss(sys.big.data(), sys.itot, sys.itot, sys.w.data(), report);
        for (int k = 0; k < 9; ++k)
            y[k] += sys.w[sys.imoy + k];
        r = rot(y);
        const double sum = closureSum(c, y, r, xtk);
        // A previous sum of exactly 0 is never divided by.
        if (previous == 0.0)
            converged = sum == 0.0;
        else
            converged = std::fabs((previous - sum) / previous) < 1e-4;
        previous = sum;
        ++iter;
        if (iteration)
            iteration(iter);
        if (iter > s.itermax) {
            report("");
            report(" no convergence after " + fmtI(s.itermax, 2) + " iterations");
            res.iter = iter;
            res.y = y;
            res.r = r;
            return res;
        }
    }
    res.iter = iter;

    // Final pass. The stopping rule watches the closure sum, which can settle
    // while the parameters still move: the system is linearised again at the
    // corrected parameters while the correction still shrinks, so that the
    // cofactors, residuals and sigma are those of the solution itself. A
    // correction that no longer shrinks is rounding, not the solution moving.
    std::vector<double> mb;
    double dx[9];
    double lastMove = 0.0;
    for (int pass = 1;; ++pass) {
        chinv2(sys.big.data(), sys.imoy, sys.itot);
        mb = cofactors(sys, res.qdxdx);
        finalCorrection(sys, res.qdxdx, y, dx);
        const double moved = largestStep(y, dx);
        if (moved <= kSettled || (pass > 1 && moved > 0.5 * lastMove) || pass == kFinalPasses)
            break;
        lastMove = moved;
        r = rot(y);
        closureSum(c, y, r, xtk);
        build(sys, c, s, y, r, xtk);
    }
    res.converged = true;
    if (s.codc == "1SCA" && s.d == 2)
        heldScaleCofactors(sys, s, mb, res.qdxdx);
    residuals(sys, c, s, y, r, dx, res);
    res.y = y;
    res.r = r;
    return res;
}

} // namespace vetch
