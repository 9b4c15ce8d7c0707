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

// M in place by its inverse. M is block diagonal (a 3 × 3 block per point,
// a cofactor per constraint), so each block is inverted on its own, which
// gives the inverse of the whole bit for bit at a fraction of its cost.
void invertM(System& sys)
{
    for (int p = 0; p < sys.n3; p += 3)
        chinv2(&sys.at(p, p), 3, sys.itot);
    for (int row = sys.n3; row < sys.imoy; ++row)
        chinv2(&sys.at(row, row), 1, sys.itot);
}

// The parameters' normal equations from the points alone, once M has been
// inverted in place: N = BᵀM⁻¹B and g = BᵀM⁻¹w over the points' condition
// rows (column-major N).
void pointNormals(System& sys, std::array<double, 81>& n, std::array<double, 9>& g)
{
    const int n3 = sys.n3;
    std::vector<double> mb(static_cast<std::size_t>(n3) * 9, 0.0), mw(n3, 0.0);
    for (int m = 0; m < n3; ++m) {
        const double wm = sys.w[m];
        for (int l = 0; l < n3; ++l)
            mw[l] += sys.at(l, m) * wm;
    }
    for (int j = 0; j < 9; ++j)
        for (int m = 0; m < n3; ++m) {
            const double bmj = sys.b(m, j);
            if (bmj == 0.0)
                continue;
            for (int l = 0; l < n3; ++l)
                mb[l + static_cast<std::size_t>(j) * n3] += sys.at(l, m) * bmj;
        }
    for (int i = 0; i < 9; ++i) {
        for (int j = 0; j < 9; ++j) {
            double v = 0.0;
            for (int l = 0; l < n3; ++l)
                v += sys.b(l, i) * mb[l + static_cast<std::size_t>(j) * n3];
            n[i + 9 * j] = v;
        }
        double v = 0.0;
        for (int l = 0; l < n3; ++l)
            v += sys.b(l, i) * mw[l];
        g[i] = v;
    }
}

// The correction and the cofactors with the constraints taken in by their
// weights W = Pz⁻¹: (N + CᵀWC)·dx = g + CᵀW·(z - C·y) and Q = (N + CᵀWC)⁻¹.
// A constraint's weight (up to 10²² against the points' 10¹⁰) added to N as
// it stands would let rounding erase what the points say along the
// constraint's free directions (the common scale of m1 = m2 = m3). So the
// parameters are first turned, by Householder reflections of the
// constraints' coefficient rows (heaviest first), into directions the
// constraints fix and directions they leave free: the weights then fall on
// a corner of the matrix of their own, which the Cholesky inverse keeps
// apart from the free directions.
void solveParameters(const std::array<double, 81>& n, const std::array<double, 9>& g, const Settings& s,
                     const Params& y, double dx[9], std::array<double, 81>& q)
{
    struct Row {
        std::array<double, 9> c;
        double weight, misclosure;
    };
    std::vector<Row> rows;
    for (int k = 0; k < s.d; ++k) {
        // A cofactor of 10⁻³³ or less is no weight at all, as in the inverse of M.
        if (!(s.pz[k] > kSmall))
            continue;
        double computed = 0.0;
        for (int j = 0; j < 9; ++j)
            computed += s.ctrans[k][j] * y[j];
        rows.push_back({s.ctrans[k], 1.0 / s.pz[k], s.z[k] - computed});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.weight > b.weight; });

    // z: the turn (column-major, its columns the new directions); rows[k].c
    // become the constraints' coefficients in the new directions. Each
    // reflection stays within its constraint's own parameters (its largest
    // coefficient's place takes the direction it fixes), so parameters it
    // does not name are never mixed in.
    std::array<double, 81> z{};
    for (int i = 0; i < 9; ++i)
        z[i + 9 * i] = 1.0;
    std::array<bool, 9> fixedPlace{};
    for (std::size_t k = 0; k < rows.size(); ++k) {
        int place = -1;
        double norm = 0.0, whole = 0.0;
        for (int i = 0; i < 9; ++i) {
            whole += rows[k].c[i] * rows[k].c[i];
            if (fixedPlace[i])
                continue;
            norm += rows[k].c[i] * rows[k].c[i];
            if (place < 0 || std::fabs(rows[k].c[i]) > std::fabs(rows[k].c[place]))
                place = i;
        }
        // A constraint on directions fixed before (what is left of it is
        // rounding) has no place of its own.
        if (place < 0 || !(norm > 1e-24 * whole))
            continue;
        norm = std::sqrt(norm);
        const double alpha = rows[k].c[place] > 0 ? -norm : norm;
        double v[9] = {};
        for (int i = 0; i < 9; ++i)
            v[i] = fixedPlace[i] ? 0.0 : rows[k].c[i];
        v[place] -= alpha;
        double vv = 0.0;
        for (int i = 0; i < 9; ++i)
            vv += v[i] * v[i];
        fixedPlace[place] = true;
        if (vv == 0.0)
            continue;
        // H = I - 2vvᵀ/vᵀv on every constraint's coefficients and on the
        // turn's columns.
        for (Row& r : rows) {
            double t = 0.0;
            for (int i = 0; i < 9; ++i)
                t += v[i] * r.c[i];
            t *= 2.0 / vv;
            for (int i = 0; i < 9; ++i)
                r.c[i] -= t * v[i];
        }
        for (int row = 0; row < 9; ++row) {
            double t = 0.0;
            for (int i = 0; i < 9; ++i)
                t += z[row + 9 * i] * v[i];
            t *= 2.0 / vv;
            for (int i = 0; i < 9; ++i)
                z[row + 9 * i] -= t * v[i];
        }
    }

    // The system in the new directions: ZᵀNZ + Σ w·c·cᵀ, Zᵀg + Σ w·c·misclosure.
    std::array<double, 81> zn{}, h{};
    std::array<double, 9> rhs{};
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j) {
            double v = 0.0;
            for (int l = 0; l < 9; ++l)
                v += n[i + 9 * l] * z[l + 9 * j];
            zn[i + 9 * j] = v;   // N·Z
        }
    for (int i = 0; i < 9; ++i) {
        for (int j = 0; j < 9; ++j) {
            double v = 0.0;
            for (int l = 0; l < 9; ++l)
                v += z[l + 9 * i] * zn[l + 9 * j];
            for (const Row& r : rows)
                v += r.weight * r.c[i] * r.c[j];
            h[i + 9 * j] = v;
        }
        double v = 0.0;
        for (int l = 0; l < 9; ++l)
            v += z[l + 9 * i] * g[l];
        for (const Row& r : rows)
            v += r.weight * r.c[i] * r.misclosure;
        rhs[i] = v;
    }
    chinv2(h.data(), 9, 9);
    // Back to the parameters: dx = Z·H⁻¹·rhs, Q = Z·H⁻¹·Zᵀ.
    double t[9];
    for (int i = 0; i < 9; ++i) {
        t[i] = 0.0;
        for (int j = 0; j < 9; ++j)
            t[i] += h[i + 9 * j] * rhs[j];
    }
    std::array<double, 81> zh{};
    for (int i = 0; i < 9; ++i) {
        dx[i] = 0.0;
        for (int j = 0; j < 9; ++j) {
            dx[i] += z[i + 9 * j] * t[j];
            double v = 0.0;
            for (int l = 0; l < 9; ++l)
                v += z[i + 9 * l] * h[l + 9 * j];
            zh[i + 9 * j] = v;
        }
    }
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j) {
            double v = 0.0;
            for (int l = 0; l < 9; ++l)
                v += zh[i + 9 * l] * z[j + 9 * l];
            q[i + 9 * j] = v;
        }
}

// The final passes stop once no correction reaches kBelowDigit of the last
// digit the report prints of its parameter (shifts 10⁻⁶ m, rotations 10⁻¹¹
// degrees, scales 10⁻⁹), or when the corrections no longer shrink, which is
// rounding; kFinalPasses bounds them.
constexpr int kFinalPasses = 10;
constexpr double kBelowDigit = 0.01;

double inPrintedDigits(const double dx[9])
{
    const double degree = 45.0 / std::atan(1.0);
    double largest = 0.0;
    for (int i = 0; i < 9; ++i) {
        const double unit = i < 3 ? 1e-6 : i < 6 ? 1e-11 / degree : 1e-9;
        largest = std::max(largest, std::fabs(dx[i]) / unit);
    }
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

    // Final passes. The stopping rule watches the closure sum, which can
    // settle while the parameters still move: the system is linearised again
    // at the corrected parameters until the correction is below the printed
    // digits, so that the parameters are the solution's to their last digit
    // and the cofactors, residuals and sigma are those at the solution.
    double dx[9];
    double lastMove = 0.0;
    for (int pass = 1;; ++pass) {
        invertM(sys);
        std::array<double, 81> n{};
        std::array<double, 9> g{};
        pointNormals(sys, n, g);
        solveParameters(n, g, s, y, dx, res.qdxdx);
        for (int i = 0; i < 9; ++i)
            y[i] += dx[i];
        const double moved = inPrintedDigits(dx);
        if (moved < kBelowDigit || (pass > 1 && moved >= lastMove) || pass == kFinalPasses)
            break;
        lastMove = moved;
        r = rot(y);
        closureSum(c, y, r, xtk);
        build(sys, c, s, y, r, xtk);
    }
    res.converged = true;
    residuals(sys, c, s, y, r, dx, res);
    res.y = y;
    res.r = r;
    return res;
}

} // namespace vetch
