#include "vetch/adjust.h"

#include "vetch/solver.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <iterator>
#include <limits>
#include <optional>
#include <string>

namespace vetch {

Params startValues() { return {0, 0, 0, 0, 0, 0, 1, 1, 1}; }

namespace {

// Eigenvalues (on the diagonal) and eigenvectors (columns of v) of a
// symmetric n×n matrix (n at most 6) by cyclic Jacobi rotations.
using Square = std::array<std::array<double, 6>, 6>;

void jacobi(Square& a, Square& v, int n)
{
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            v[i][j] = i == j ? 1.0 : 0.0;
    for (int sweep = 0; sweep < 60; ++sweep) {
        double off = 0.0, all = 0.0;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                all += a[i][j] * a[i][j];
                if (i != j)
                    off += a[i][j] * a[i][j];
            }
        if (!(off > 1e-40 * all))
            return;
        for (int p = 0; p + 1 < n; ++p)
            for (int q = p + 1; q < n; ++q) {
                if (a[p][q] == 0.0)
                    continue;
                const double theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
                const double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                const double c = 1.0 / std::sqrt(t * t + 1.0), sn = t * c;
                for (int k = 0; k < n; ++k) {
                    const double akp = a[k][p], akq = a[k][q];
                    a[k][p] = c * akp - sn * akq;
                    a[k][q] = sn * akp + c * akq;
                }
                for (int k = 0; k < n; ++k) {
                    const double apk = a[p][k], aqk = a[q][k];
                    a[p][k] = c * apk - sn * aqk;
                    a[q][k] = sn * apk + c * aqk;
                }
                for (int k = 0; k < n; ++k) {
                    const double vkp = v[k][p], vkq = v[k][q];
                    v[k][p] = c * vkp - sn * vkq;
                    v[k][q] = sn * vkp + c * vkq;
                }
            }
    }
}

} // namespace

Params closedFormStart(const CommonPoints& c)
{
    const int n = c.count();
    if (n == 0)
        return startValues();
    double uo[3] = {}, xo[3] = {};
    for (int i = 0; i < 3; ++i) {
        for (int p = 0; p < n; ++p) {
            uo[i] += c.u[3 * p + i];
            xo[i] += c.x[3 * p + i];
        }
        uo[i] /= n;
        xo[i] /= n;
    }
    // S = Σ u'·x'ᵀ of the centred coordinates and their spreads.
    double sm[3][3] = {}, su = 0.0, sx = 0.0;
    for (int p = 0; p < n; ++p) {
        double u[3], x[3];
        for (int i = 0; i < 3; ++i) {
            u[i] = c.u[3 * p + i] - uo[i];
            x[i] = c.x[3 * p + i] - xo[i];
            su += u[i] * u[i];
            sx += x[i] * x[i];
        }
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                sm[i][j] += u[i] * x[j];
    }
    if (!(su > 0.0) || !(sx > 0.0))
        return startValues();
    // The unit quaternion of the proper rotation that carries U' best onto
    // X' is the eigenvector of the largest eigenvalue of this matrix.
    Square k{};
    const double quaternion[4][4] = {
        {sm[0][0] + sm[1][1] + sm[2][2], sm[1][2] - sm[2][1], sm[2][0] - sm[0][2], sm[0][1] - sm[1][0]},
        {sm[1][2] - sm[2][1], sm[0][0] - sm[1][1] - sm[2][2], sm[0][1] + sm[1][0], sm[2][0] + sm[0][2]},
        {sm[2][0] - sm[0][2], sm[0][1] + sm[1][0], -sm[0][0] + sm[1][1] - sm[2][2], sm[1][2] + sm[2][1]},
        {sm[0][1] - sm[1][0], sm[2][0] + sm[0][2], sm[1][2] + sm[2][1], -sm[0][0] - sm[1][1] + sm[2][2]}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            k[i][j] = quaternion[i][j];
    Square v{};
    jacobi(k, v, 4);
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (k[i][i] > k[best][best])
            best = i;
    const double q0 = v[0][best], qx = v[1][best], qy = v[2][best], qz = v[3][best];
    const double nq = q0 * q0 + qx * qx + qy * qy + qz * qz;
    const double r20 = 2.0 * (qz * qx - q0 * qy) / nq, r21 = 2.0 * (qz * qy + q0 * qx) / nq;
    const double r22 = (q0 * q0 - qx * qx - qy * qy + qz * qz) / nq;
    const double r10 = 2.0 * (qy * qx + q0 * qz) / nq, r00 = (q0 * q0 + qx * qx - qy * qy - qz * qz) / nq;
    // The angles of R = R3(γ)·R2(β)·R1(α): R31 = sin β, R32 = -sin α cos β,
    // R33 = cos α cos β, R11 = cos β cos γ, R21 = -cos β sin γ.
    Params y{};
    y[3] = std::atan2(-r21, r22);
    y[4] = std::asin(std::clamp(r20, -1.0, 1.0));
    y[5] = std::atan2(-r10, r00);
    const double scale = std::sqrt(sx / su);
    y[6] = y[7] = y[8] = scale;
    const Mat3 r = rot(y);
    for (int i = 0; i < 3; ++i) {
        y[i] = xo[i];
        for (int l = 0; l < 3; ++l)
            y[i] -= r[i][l] * scale * uo[l];
    }
    return y;
}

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
};

// The coefficients of the nine parameters in the three condition rows of a
// point at u: ∂(T + R·diag(m)·u)/∂(Tx, Ty, Tz, α, β, γ, m1, m2, m3).
void derivatives(const Params& y, const Mat3& r, const double* u, double b[3][9])
{
    const double ca = std::cos(y[3]), sa = std::sin(y[3]);
    const double cb = std::cos(y[4]), sb = std::sin(y[4]);
    const double cg = std::cos(y[5]), sg = std::sin(y[5]);
    const double m1 = y[6], m2 = y[7], m3 = y[8];
    const double ba[3][3] = {{0, -r[0][2] * m2, r[0][1] * m3},
                             {0, -r[1][2] * m2, r[1][1] * m3},
                             {0, -r[2][2] * m2, r[2][1] * m3}};
    const double bb[3][3] = {{-sb * cg * m1, sa * cb * cg * m2, -ca * cb * cg * m3},
                             {sb * sg * m1, -sa * cb * sg * m2, ca * cb * sg * m3},
                             {cb * m1, sa * sb * m2, -ca * sb * m3}};
    const double bg[3][3] = {{r[1][0] * m1, r[1][1] * m2, r[1][2] * m3},
                             {-r[0][0] * m1, -r[0][1] * m2, -r[0][2] * m3},
                             {0, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 9; ++k)
            b[i][k] = 0.0;
        b[i][i] = 1.0;
        for (int l = 0; l < 3; ++l) {
            b[i][3] += ba[i][l] * u[l];
            b[i][4] += bb[i][l] * u[l];
            b[i][5] += bg[i][l] * u[l];
        }
        for (int k = 6; k < 9; ++k)
            b[i][k] = r[i][k - 6] * u[k - 6];
    }
}

void build(System& sys, const CommonPoints& c, const Settings& s, const Params& y, const Mat3& r,
           const std::vector<double>& xtk)
{
    std::fill(sys.big.begin(), sys.big.end(), 0.0);
    std::fill(sys.w.begin(), sys.w.end(), 0.0);
    double a[3][3];
    for (int i = 0; i < 3; ++i)
        for (int l = 0; l < 3; ++l)
            a[i][l] = r[i][l] * y[6 + l];
    for (int p = 0; p < c.count(); ++p) {
        const double* u = &c.u[3 * p];
        const double* qu = &c.equ[3 * p];
        double b[3][9];
        derivatives(y, r, u, b);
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
            for (int k = 0; k < 9; ++k)
                sys.at(row, sys.imoy + k) = sys.at(sys.imoy + k, row) = b[i][k];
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

// A constraint as the final passes take it: its coefficients on the
// parameters they solve for, its weight and its misclosure.
struct Row {
    std::array<double, 9> c;
    double weight, misclosure;
};

// The correction and the cofactors with the constraints taken in by their
// weights W = Pz⁻¹: (N + CᵀWC)·dp = g + CᵀW·(z - C·y), carried to the
// report's parameters by `back` (column-major): dx = back·dp and
// Q = back·(N + CᵀWC)⁻¹·backᵀ.
// A constraint's weight (up to 10²² against the points' 10¹⁰) added to N as
// it stands would let rounding erase what the points say along the
// constraint's free directions (the common scale of m1 = m2 = m3). So the
// parameters are first turned, by Householder reflections of the
// constraints' coefficient rows (heaviest first), into directions the
// constraints fix and directions they leave free: the weights then fall on
// a corner of the matrix of their own, which the Cholesky inverse keeps
// apart from the free directions.
void solveParameters(const std::array<double, 81>& n, const std::array<double, 9>& g, std::vector<Row> rows,
                     const std::array<double, 81>& back, double dp[9], double dx[9], std::array<double, 81>& q)
{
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
        // rounding) has no place of its own. That rounding is dropped: kept,
        // it would be a direction of its own at the constraint's weight, on
        // which the rounding that sets redundant constraints apart (a unit in
        // the last place of their values) would move the free parameters.
        if (place < 0 || !(norm > 1e-24 * whole)) {
            for (int i = 0; i < 9; ++i)
                if (!fixedPlace[i])
                    rows[k].c[i] = 0.0;
            continue;
        }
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
        // The reflection leaves the constraint on its place alone; what it
        // left elsewhere among the free directions is rounding.
        for (int i = 0; i < 9; ++i)
            if (!fixedPlace[i])
                rows[k].c[i] = 0.0;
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
    // Back to the parameters: dp = Z·H⁻¹·rhs, and with K = back·Z the
    // correction back·dp and the cofactors Q = K·H⁻¹·Kᵀ. K is formed before
    // H⁻¹ comes in: a constraint's row of back, turned by Z, is its own
    // direction alone, so a parameter the constraint holds keeps its small
    // cofactor instead of the difference of large ones.
    double t[9];
    for (int i = 0; i < 9; ++i) {
        t[i] = 0.0;
        for (int j = 0; j < 9; ++j)
            t[i] += h[i + 9 * j] * rhs[j];
    }
    std::array<double, 81> k{}, kh{};
    for (int i = 0; i < 9; ++i) {
        dp[i] = 0.0;
        for (int j = 0; j < 9; ++j) {
            dp[i] += z[i + 9 * j] * t[j];
            double v = 0.0;
            for (int l = 0; l < 9; ++l)
                v += back[i + 9 * l] * z[l + 9 * j];
            k[i + 9 * j] = v;
        }
    }
    for (int i = 0; i < 9; ++i) {
        dx[i] = 0.0;
        for (int j = 0; j < 9; ++j) {
            dx[i] += k[i + 9 * j] * t[j];
            double v = 0.0;
            for (int l = 0; l < 9; ++l)
                v += k[i + 9 * l] * h[l + 9 * j];
            kh[i + 9 * j] = v;
        }
    }
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j) {
            double v = 0.0;
            for (int l = 0; l < 9; ++l)
                v += kh[i + 9 * l] * k[j + 9 * l];
            q[i + 9 * j] = v;
        }
}

// How far the rounding of the misclosures moves each parameter's correction
// (`floor`, added up over them). A point's misclosure is off by the rounding
// of its terms (`rounding`, its response row M⁻¹·B' in `response`): where
// the points leave a combination of parameters nearly free (the rotations
// about X and Z at a quarter turn about Y turn about one axis), that moves
// it by more than any printed digit, pass after pass, while the
// transformation stays put. A constraint's misclosure is off by the spacing
// of the doubles at its terms (`jumps`): held on shifts of millions of
// metres (a national grid), it jumps by that much from pass to pass, and
// the constraint carries the jump onto the rotations and scales it ties to
// the shifts.
void roundingFloor(const std::array<double, 81>& nm, const std::vector<Row>& rows, const std::vector<double>& jumps,
                   const std::array<double, 81>& back, const std::vector<std::array<double, 27>>& response,
                   const std::vector<double>& rounding, double floor[9])
{
    double dp[9], dx[9];
    std::array<double, 81> unused{};
    // L (column-major) takes Bᵀ·M⁻¹·w to the correction, the constraints
    // holding.
    std::vector<Row> held = rows;
    for (Row& r : held)
        r.misclosure = 0.0;
    std::array<double, 81> l{};
    for (int k = 0; k < 9; ++k) {
        std::array<double, 9> unit{};
        unit[k] = 1.0;
        solveParameters(nm, unit, held, back, dp, dx, unused);
        for (int j = 0; j < 9; ++j)
            l[j + 9 * k] = dx[j];
    }
    for (std::size_t p = 0; p < response.size(); ++p)
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 9; ++j) {
                double v = 0.0;
                for (int k = 0; k < 9; ++k)
                    v += l[j + 9 * k] * response[p][i + 3 * k];
                floor[j] += std::fabs(v) * rounding[3 * p + i];
            }
    const std::array<double, 9> none{};
    for (std::size_t k = 0; k < rows.size(); ++k) {
        for (std::size_t m = 0; m < held.size(); ++m)
            held[m].misclosure = m == k ? jumps[k] : 0.0;
        solveParameters(nm, none, held, back, dp, dx, unused);
        for (int j = 0; j < 9; ++j)
            floor[j] += std::fabs(dx[j]);
    }
}

// The final passes stop once no correction reaches kBelowDigit of the last
// digit the report prints of its parameter (shifts 10⁻⁶ m, rotations 10⁻¹¹
// degrees, scales 10⁻⁹), nor kOwnRounding spacings of the doubles at the
// parameter's value: an angle some turns round cannot be held finer than
// that (at 30 rad the spacing is 0.04 of the printed digit). Parameters
// still moving after kFinalPasses passes are no solution: their residuals
// and sigma would not belong to them, so the run has not converged, unless
// what still moves them is only the rounding of the doubles: a correction
// within kFloorMargin times the floor of the last pass (what the rounding of
// the misclosures moves it by, summed over them; the rounding of the
// system's own terms adds a few times that) is settled. The floor is judged
// after the passes only, so that every run that settles by the printed
// digits ends where it always did.
constexpr int kFinalPasses = 100;
constexpr double kBelowDigit = 0.01;
constexpr double kOwnRounding = 2.0;
constexpr double kFloorMargin = 16.0;

// The last printed digit of parameter i, in the parameter's own unit.
double printedDigit(int i)
{
    const double degree = 45.0 / std::atan(1.0);
    return i < 3 ? 1e-6 : i < 6 ? 1e-11 / degree : 1e-9;
}

// Whether a correction dx of the parameters y is below the printed digits
// or within the rounding `floor` (zeros: not judged); `which` gets the
// parameter it moves most in units of its printed digit.
bool settled(const double dx[9], const double floor[9], const Params& y, int& which)
{
    bool below = true;
    double largest = -1.0;
    for (int i = 0; i < 9; ++i) {
        const double moved = std::fabs(dx[i]);
        const double spacing = std::nextafter(std::fabs(y[i]), HUGE_VAL) - std::fabs(y[i]);
        below = below && (moved < kBelowDigit * printedDigit(i) || moved <= kOwnRounding * spacing ||
                          moved <= kFloorMargin * floor[i]);
        if (moved / printedDigit(i) > largest) {
            largest = moved / printedDigit(i);
            which = i;
        }
    }
    return below;
}

// The common points reduced to their centroids. Far from the origin the
// parameters' columns (a rotation moves a point 80 km out by 80 km times
// the angle) differ little from the shifts', and the normal equations in
// the file's coordinates lose as many digits as that costs; reduced, the
// columns of the rotations and scales stand apart from the shifts'. A
// coordinate and an origin near it subtract without rounding, so the
// reduced coordinates are the files' own.
struct Reduced {
    double uo[3] = {}, xo[3] = {};
    std::vector<double> u, x;
};

Reduced reduce(const CommonPoints& c)
{
    Reduced red;
    const int n = c.count();
    for (int i = 0; i < 3; ++i) {
        for (int p = 0; p < n; ++p) {
            red.uo[i] += c.u[3 * p + i];
            red.xo[i] += c.x[3 * p + i];
        }
        red.uo[i] /= n;
        red.xo[i] /= n;
    }
    red.u.resize(c.u.size());
    red.x.resize(c.x.size());
    for (std::size_t k = 0; k < c.u.size(); ++k) {
        red.u[k] = c.u[k] - red.uo[k % 3];
        red.x[k] = c.x[k] - red.xo[k % 3];
    }
    return red;
}

// Constraints of which some follow from others (the sum of two shifts
// given beside each of them): their values, each rounded to the doubles,
// disagree by a unit in the last place, which no parameters can satisfy.
// Solved as given, that disagreement is shared out among the rows and, over
// a heavy weight's small cofactor, outweighs the points in the sum of
// squares. A row that follows from earlier ones (in the control file's
// order, by its coefficients, exactly as the user gave them) and disagrees
// with them by no more than the rounding of their terms (`jumps`) is taken
// as they give it: its misclosure is theirs combined as its coefficients
// are, and its rounding is theirs and its own. A disagreement beyond that
// is the file's, and is solved and weighed as given.
void agreeWithinRounding(const Settings& s, std::vector<Row>& rows, std::vector<double>& jumps)
{
    // An orthonormal basis of the independent rows' coefficients, each
    // basis vector as its combination of those rows.
    std::vector<std::array<double, 9>> basis;
    std::vector<std::vector<double>> of;   // basis vector m = Σ of[m][i]·row i
    std::size_t row = 0;
    for (int k = 0; k < s.d; ++k) {
        if (!(s.pz[k] > kSmall))
            continue;
        const std::array<double, 9>& c = s.ctrans[k];
        std::array<double, 9> left = c;
        std::vector<double> a(rows.size(), 0.0);   // c ≈ Σ a[i]·row i
        double whole = 0.0;
        for (int j = 0; j < 9; ++j)
            whole += c[j] * c[j];
        for (std::size_t m = 0; m < basis.size(); ++m) {
            double t = 0.0;
            for (int j = 0; j < 9; ++j)
                t += basis[m][j] * left[j];
            for (int j = 0; j < 9; ++j)
                left[j] -= t * basis[m][j];
            for (std::size_t i = 0; i < rows.size(); ++i)
                a[i] += t * of[m][i];
        }
        double norm = 0.0;
        for (int j = 0; j < 9; ++j)
            norm += left[j] * left[j];
        if (norm > 1e-24 * whole) {
            norm = std::sqrt(norm);
            std::vector<double> combination(rows.size(), 0.0);
            combination[row] = 1.0;
            for (std::size_t i = 0; i < rows.size(); ++i)
                combination[i] -= a[i];
            for (int j = 0; j < 9; ++j)
                left[j] /= norm;
            for (double& v : combination)
                v /= norm;
            basis.push_back(left);
            of.push_back(combination);
            ++row;
            continue;
        }
        double given = 0.0, rounding = jumps[row];
        for (std::size_t i = 0; i < row; ++i) {
            given += a[i] * rows[i].misclosure;
            rounding += std::fabs(a[i]) * jumps[i];
        }
        if (std::fabs(rows[row].misclosure - given) <= rounding) {
            rows[row].misclosure = given;
            jumps[row] = rounding;
        }
        ++row;
    }
}

// One final pass: the model linearised at the parameters y, in the reduced
// coordinates, where it reads X' = T' + A·U' with the shift T' = T + A·ū - x̄.
// The correction is solved for (T', α, β, γ, m) and carried back to the
// file's shifts through dT = dT' - G·d(α, β, γ, m), G = ∂(A·ū)/∂(α, β, γ, m);
// the cofactors go back by the same map, Q = J·Q'·Jᵀ.
struct Pass {
    Mat3 r{};
    std::vector<std::array<double, 9>> minv;   // M⁻¹ of each point, column-major
    std::vector<std::array<double, 27>> b;     // B' of each point, row i, column k at i + 3k
    std::vector<double> w;                     // misclosures, 3 per point
    double dp[9] = {};                         // the correction of (T', α, β, γ, m)
    double dx[9] = {};                         // the correction of the parameters
    // The constraints that weigh, in the control file's order, as solved,
    // and how far the doubles' rounding moves each one's misclosure.
    std::vector<Row> rows;
    std::vector<double> jumps;
    // How far the correction of each parameter moves when the misclosures
    // move by the rounding of their terms (computed on request only).
    double floor[9] = {};
};

void finalPass(const CommonPoints& c, const Reduced& red, const Settings& s, const Params& y, Pass& pass,
               std::array<double, 81>& q, bool withFloor)
{
    const int n = c.count();
    pass.r = rot(y);
    const Mat3& r = pass.r;
    double a[3][3];
    for (int i = 0; i < 3; ++i)
        for (int l = 0; l < 3; ++l)
            a[i][l] = r[i][l] * y[6 + l];
    double shift[3];
    for (int i = 0; i < 3; ++i) {
        shift[i] = y[i] - red.xo[i];
        for (int l = 0; l < 3; ++l)
            shift[i] += a[i][l] * red.uo[l];
    }
    double gm[3][9];
    derivatives(y, r, red.uo, gm);

    pass.minv.assign(n, {});
    pass.b.assign(n, {});
    // Each misclosure's response rows M⁻¹·B' and the rounding the doubles
    // put into it, for the floor below.
    std::vector<std::array<double, 27>> response(static_cast<std::size_t>(n));
    std::vector<double> rounding(3 * static_cast<std::size_t>(n));
    pass.w.assign(3 * static_cast<std::size_t>(n), 0.0);
    std::array<double, 81> nm{};
    std::array<double, 9> g{};
    for (int p = 0; p < n; ++p) {
        const double* u = &red.u[3 * p];
        const double* qu = &c.equ[3 * p];
        auto& mi = pass.minv[p];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                double v = 0.0;
                for (int l = 0; l < 3; ++l)
                    v += qu[l] * a[i][l] * a[j][l];
                if (i == j)
                    v += c.eqx[3 * p + i];
                mi[i + 3 * j] = v;
            }
        chinv2(mi.data(), 3, 3);
        double bp[3][9];
        derivatives(y, r, u, bp);
        double* w = &pass.w[3 * p];
        for (int i = 0; i < 3; ++i) {
            double f = shift[i];
            for (int l = 0; l < 3; ++l)
                f += a[i][l] * u[l];
            w[i] = red.x[3 * p + i] - f;
            double size = std::fabs(red.x[3 * p + i]) + std::fabs(shift[i]);
            for (int l = 0; l < 3; ++l)
                size += std::fabs(a[i][l] * u[l]);
            rounding[3 * p + i] = size * std::numeric_limits<double>::epsilon();
            for (int k = 0; k < 9; ++k)
                pass.b[p][i + 3 * k] = bp[i][k];
        }
        // Bᵀ·M⁻¹·B and Bᵀ·M⁻¹·w of the point.
        double mb[3][9], mw[3];
        for (int i = 0; i < 3; ++i) {
            mw[i] = 0.0;
            for (int l = 0; l < 3; ++l)
                mw[i] += mi[i + 3 * l] * w[l];
            for (int k = 0; k < 9; ++k) {
                double v = 0.0;
                for (int l = 0; l < 3; ++l)
                    v += mi[i + 3 * l] * bp[l][k];
                mb[i][k] = v;
                response[p][i + 3 * k] = v;
            }
        }
        for (int k = 0; k < 9; ++k) {
            for (int j = 0; j < 9; ++j) {
                double v = 0.0;
                for (int i = 0; i < 3; ++i)
                    v += bp[i][k] * mb[i][j];
                nm[k + 9 * j] += v;
            }
            double v = 0.0;
            for (int i = 0; i < 3; ++i)
                v += bp[i][k] * mw[i];
            g[k] += v;
        }
    }

    // A constraint on the file's parameters, C·dx = z - C·y, reads
    // C·J·dp on the reduced ones: the shifts' coefficients carry over onto
    // the rotations and scales through -G.
    std::vector<Row> rows;
    std::vector<double> jumps;
    auto spacing = [](double v) { return std::nextafter(std::fabs(v), HUGE_VAL) - std::fabs(v); };
    for (int k = 0; k < s.d; ++k) {
        // A cofactor of 10⁻³³ or less is no weight at all, as in the inverse of M.
        if (!(s.pz[k] > kSmall))
            continue;
        double jump = spacing(s.z[k]);
        for (int j = 0; j < 9; ++j)
            jump += std::fabs(s.ctrans[k][j]) * spacing(y[j]);
        jumps.push_back(jump);
        Row row{s.ctrans[k], 1.0 / s.pz[k], s.z[k]};
        for (int j = 0; j < 9; ++j)
            row.misclosure -= s.ctrans[k][j] * y[j];
        for (int j = 3; j < 9; ++j)
            for (int i = 0; i < 3; ++i)
                row.c[j] -= s.ctrans[k][i] * gm[i][j];
        rows.push_back(row);
    }
    agreeWithinRounding(s, rows, jumps);
    // J = [I -G; 0 I] takes the reduced parameters' correction and
    // cofactors back to the files' parameters.
    std::array<double, 81> back{};
    for (int i = 0; i < 9; ++i) {
        back[i + 9 * i] = 1.0;
        if (i < 3)
            for (int k = 3; k < 9; ++k)
                back[i + 9 * k] = -gm[i][k];
    }
    solveParameters(nm, g, rows, back, pass.dp, pass.dx, q);
    pass.rows = rows;
    pass.jumps = jumps;
    std::fill(std::begin(pass.floor), std::end(pass.floor), 0.0);
    if (withFloor)
        roundingFloor(nm, rows, jumps, back, response, rounding, pass.floor);
}

// Correlates, residuals and the a posteriori sigma of the last pass, with
// the scales of the corrected parameters y.
void residuals(const CommonPoints& c, const Settings& s, const Params& y, const Pass& pass, AdjustResult& res)
{
    const int n = c.count();
    const Mat3& r = pass.r;
    res.resU.assign(3 * static_cast<std::size_t>(n), 0.0);
    res.resX.assign(3 * static_cast<std::size_t>(n), 0.0);
    double sum = 0.0;
    for (int p = 0; p < n; ++p) {
        double e[3], k[3] = {};
        for (int i = 0; i < 3; ++i) {
            double v = pass.w[3 * p + i];
            for (int j = 0; j < 9; ++j)
                v -= pass.b[p][i + 3 * j] * pass.dp[j];
            e[i] = std::fabs(v) > kSmall ? v : 0.0;
        }
        for (int i = 0; i < 3; ++i)
            for (int l = 0; l < 3; ++l)
                k[i] += pass.minv[p][i + 3 * l] * e[l];
        // Residuals: v_X = q_X·k and v_U = q_U·Aᵀ·k, with A = R·diag(m) of the
        // model X = T + A·U (A's row index is the axis of X).
        for (int col = 0; col < 3; ++col) {
            const int idx = 3 * p + col;
            double atk = 0.0;
            for (int row = 0; row < 3; ++row)
                atk += r[row][col] * y[6 + col] * k[row];
            const double qu = c.equ[idx], qx = c.eqx[idx];
            // A cofactor of 0 holds its coordinate: no residual, no term.
            if (qu != 0.0) {
                res.resU[idx] = qu * atk;
                sum += res.resU[idx] * res.resU[idx] / qu;
            }
            if (qx != 0.0) {
                res.resX[idx] = qx * k[col];
                sum += res.resX[idx] * res.resX[idx] / qx;
            }
        }
    }
    // A constraint's correlate is its misclosure after the correction over
    // its cofactor. One the pass holds to within the rounding of its terms
    // (its misclosure less what the correction moves it by, as solved) is
    // held: its residual is below what the doubles resolve there, and it
    // adds nothing, whatever its weight. Its misclosure taken afresh at the
    // corrected parameters would be that rounding, which over a heavy
    // constraint's cofactor outweighs the points (a unit in the last place
    // of a national grid's shift, 10⁻⁹ m, over 4·10⁻²⁴ took sigma to 97).
    std::size_t row = 0;
    for (int cc = 0; cc < s.d; ++cc) {
        if (!(s.pz[cc] > kSmall))
            continue;
        const Row& solved = pass.rows[row];
        double left = solved.misclosure;
        for (int j = 0; j < 9; ++j)
            left -= solved.c[j] * pass.dp[j];
        if (std::fabs(left) <= pass.jumps[row++])
            continue;
        double e = s.z[cc];
        for (int j = 0; j < 9; ++j)
            e -= s.ctrans[cc][j] * y[j];
        const double k = e / s.pz[cc];
        sum += k * k * s.pz[cc];
    }
    const int imoy = 3 * n + s.d;
    res.redundancy = imoy >= 10;
    res.sig0p = res.redundancy ? std::sqrt(sum / (imoy - 9)) : 1.0;
}

const char* const kParameterNames[9] = {"shift in X direction",   "shift in Y direction",   "shift in Z direction",
                                        "rotation around X axis", "rotation around Y axis", "rotation around Z axis",
                                        "scale along X axis",     "scale along Y axis",     "scale along Z axis"};

// " last correction of the rotation around Z axis: 1.23E-09 degrees": the
// correction dx of the parameter named `which`.
std::string lastCorrectionLine(double dx, int which)
{
    const double degree = 45.0 / std::atan(1.0);
    const double value = which >= 3 && which < 6 ? dx * degree : dx;
    char text[32];
    std::snprintf(text, sizeof text, "%.2E", value);
    const char* unit = which < 3 ? " m" : which < 6 ? " degrees" : "";
    return std::string(" last correction of the ") + kParameterNames[which] + ": " + text + unit;
}

} // namespace

bool inOnePlace(const std::vector<double>& xyz)
{
    const int n = static_cast<int>(xyz.size() / 3);
    if (n == 0)
        return false;
    // The rotations' and scales' columns are the U points' distances from
    // their centroid: all of them zero (to the rounding of the mean) when
    // the points stand in one place.
    double place = 1.0, spread = 0.0;
    for (int i = 0; i < 3; ++i) {
        double mean = 0.0;
        for (int p = 0; p < n; ++p)
            mean += xyz[3 * p + i];
        mean /= n;
        place = std::max(place, std::fabs(mean));
        for (int p = 0; p < n; ++p)
            spread = std::max(spread, std::fabs(xyz[3 * p + i] - mean));
    }
    return !(spread > 1e-12 * place);
}

namespace {

// The rotations and scales (parameter numbers 3 to 8) that neither the
// common points nor the constraints hold at the parameters y.
std::vector<int> freeAt(const CommonPoints& c, const Settings& s, const Params& y)
{
    const int n = c.count();
    if (n == 0)
        return {};
    // The columns of the rotations and scales at the start, on the centred
    // U points (in one place: all zero). Their normal matrix, each column
    // scaled to unit length, and the constraints' rows on them, each of
    // unit length: a direction that neither moves is free. Only exact
    // degeneracy counts (a level or axis-parallel set, points on a line or
    // in one place: columns zero to the rounding of the centroid), never a
    // weak but real geometry.
    Square nm{};
    if (!inOnePlace(c.u)) {
        const Mat3 r = rot(y);
        double mean[3] = {};
        for (int i = 0; i < 3; ++i) {
            for (int p = 0; p < n; ++p)
                mean[i] += c.u[3 * p + i];
            mean[i] /= n;
        }
        for (int p = 0; p < n; ++p) {
            const double u[3] = {c.u[3 * p] - mean[0], c.u[3 * p + 1] - mean[1], c.u[3 * p + 2] - mean[2]};
            double b[3][9];
            derivatives(y, r, u, b);
            for (int j = 0; j < 6; ++j)
                for (int k = 0; k < 6; ++k)
                    for (int i = 0; i < 3; ++i)
                        nm[j][k] += b[i][3 + j] * b[i][3 + k];
        }
    }
    double largest = 0.0;
    for (int j = 0; j < 6; ++j)
        largest = std::max(largest, nm[j][j]);
    double scale[6];
    for (int j = 0; j < 6; ++j)
        scale[j] = nm[j][j] > 1e-20 * largest ? 1.0 / std::sqrt(nm[j][j]) : 0.0;
    Square m{};
    for (int j = 0; j < 6; ++j)
        for (int k = 0; k < 6; ++k)
            m[j][k] = nm[j][k] * scale[j] * scale[k];
    for (int k = 0; k < s.d; ++k) {
        if (!(s.pz[k] > kSmall))
            continue;
        double row[6], norm = 0.0;
        for (int j = 0; j < 6; ++j) {
            row[j] = s.ctrans[k][3 + j] * (scale[j] > 0.0 ? scale[j] : 1.0);
            norm += row[j] * row[j];
        }
        if (!(norm > 0.0))
            continue;
        for (int j = 0; j < 6; ++j)
            for (int l = 0; l < 6; ++l)
                m[j][l] += row[j] * row[l] / norm;
    }
    Square v{};
    jacobi(m, v, 6);
    std::vector<int> free;
    for (int j = 0; j < 6; ++j) {
        double weight = 0.0;
        for (int e = 0; e < 6; ++e)
            if (!(m[e][e] > 1e-12))
                weight += v[j][e] * v[j][e];
        if (weight > 1e-6)
            free.push_back(3 + j);
    }
    return free;
}

// The U axes taken in another order, ũ_j = u_σ(j) with σ(j) = (first + j)
// mod 3: a cyclic order, so that R̃ = R·P stays a proper rotation.
struct AxisOrder {
    int first = 0;
    int at(int j) const { return (first + j) % 3; }
};

// The angles of R = R3(γ)·R2(β)·R1(α). β from both its sine and its cosine,
// which keeps its digits next to a quarter turn, where the sine alone
// would lose half of them.
void anglesOf(const Mat3& r, Params& y)
{
    y[3] = std::atan2(-r[2][1], r[2][2]);
    y[4] = std::atan2(r[2][0], std::hypot(r[2][1], r[2][2]));
    y[5] = std::atan2(-r[1][0], r[0][0]);
}

bool anglesConstrained(const Settings& s)
{
    for (int k = 0; k < s.d; ++k)
        if (s.pz[k] > kSmall)
            for (int j = 3; j < 6; ++j)
                if (s.ctrans[k][j] != 0.0)
                    return true;
    return false;
}

CommonPoints inOrder(const CommonPoints& c, AxisOrder o)
{
    CommonPoints t = c;
    for (int p = 0; p < c.count(); ++p)
        for (int j = 0; j < 3; ++j) {
            t.u[3 * p + j] = c.u[3 * p + o.at(j)];
            t.equ[3 * p + j] = c.equ[3 * p + o.at(j)];
        }
    return t;
}

Settings inOrder(const Settings& s, AxisOrder o)
{
    Settings t = s;
    for (int k = 0; k < s.d; ++k)
        for (int j = 0; j < 3; ++j)
            t.ctrans[k][6 + j] = s.ctrans[k][6 + o.at(j)];
    return t;
}

// Within this cosine of a quarter turn about Y (0.057 degrees) the angles'
// normal equations lose more digits (its square) than the printed figures
// leave to the doubles.
constexpr double kNearLock = 1e-3;

// At a quarter turn about Y (R31 = ±1) the rotations about X and Z turn
// about one axis: their columns are one, and the angles cannot tell the
// points' map apart from the split between them; next to it they barely
// can. Taken in the axis order that puts the U axis R's third row holds
// least first, the same map has its rotation about Y far from a quarter
// turn. That order where the angles lock or nearly so and no constraint
// names them; otherwise none.
std::optional<AxisOrder> unlockingOrder(const CommonPoints& c, const Settings& s)
{
    if (c.count() == 0 || inOnePlace(c.u) || anglesConstrained(s))
        return std::nullopt;
    const Params y = closedFormStart(c);
    const Mat3 r = rot(y);
    if (!(std::hypot(r[2][1], r[2][2]) < kNearLock) && freeAt(c, s, y).empty())
        return std::nullopt;
    AxisOrder o;
    for (int j = 1; j < 3; ++j)
        if (std::fabs(r[2][j]) < std::fabs(r[2][o.first]))
            o.first = j;
    return o;
}

// What is free of the map in the order o.
std::vector<int> freeInOrder(const CommonPoints& c, const Settings& s, AxisOrder o)
{
    const CommonPoints t = inOrder(c, o);
    return freeAt(t, inOrder(s, o), closedFormStart(t));
}

// The order the map is computed in: one that unlocks the angles where the
// points determine the map in it.
std::optional<AxisOrder> lockedOrder(const CommonPoints& c, const Settings& s)
{
    const auto o = unlockingOrder(c, s);
    if (!o || !freeInOrder(c, s, *o).empty())
        return std::nullopt;
    return o;
}

// The turns about U's axes that moves of α, β and γ make (columns): R
// moved by dθ is R·(I - [E·dθ]×).
Mat3 axisTurns(const Params& y)
{
    Params unit = y;
    unit[6] = unit[7] = unit[8] = 1.0;
    const Mat3 r = rot(unit);
    // ∂R/∂θ_k column l is the derivative at u = e_l.
    Mat3 d[3]{};
    for (int l = 0; l < 3; ++l) {
        double e[3] = {};
        e[l] = 1.0;
        double b[3][9];
        derivatives(unit, r, e, b);
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 3; ++i)
                d[k][i][l] = b[i][3 + k];
    }
    Mat3 turns{};
    for (int k = 0; k < 3; ++k) {
        // -Rᵀ·∂R/∂θ_k = [e]×, e = (S32, S13, S21).
        auto s = [&](int i, int j) {
            double v = 0.0;
            for (int l = 0; l < 3; ++l)
                v -= r[l][i] * d[k][l][j];
            return v;
        };
        turns[0][k] = s(2, 1);
        turns[1][k] = s(0, 2);
        turns[2][k] = s(1, 0);
    }
    return turns;
}

bool invert(const Mat3& a, Mat3& inv)
{
    const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                       a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                       a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    if (!(std::fabs(det) > 0.0))
        return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            inv[i][j] = (a[(j + 1) % 3][(i + 1) % 3] * a[(j + 2) % 3][(i + 2) % 3] -
                         a[(j + 1) % 3][(i + 2) % 3] * a[(j + 2) % 3][(i + 1) % 3]) /
                        det;
    return true;
}

// The parameters as the report names them: the k-th is named as the
// named[k]-th (the scales of an adjustment with the U axes in another order
// are the files' scales along other axes).
using Names = std::array<int, 9>;
constexpr Names kOwnNames = {0, 1, 2, 3, 4, 5, 6, 7, 8};

AdjustResult adjustEuler(const CommonPoints& c, const Settings& s, const LineSink& report,
                         const std::function<void(int)>& iteration, const Names& named = kOwnNames);

// The adjustment in the axis order o, its results taken back to the files'
// order: the scales, U residuals and cofactors by the same order, the
// rotation matrix R = R̃·Pᵀ, its angles from R. The turns of the solution,
// d = P·Ẽ·dθ̃, give the angles' cofactors: by E⁻¹ where the angles hold
// the map apart; where they do not (the rotations about X and Z not
// separately determined), α is taken as 0, the turn about U's X axis is
// their sum (at -90 degrees their difference) and the turn about U's Y
// axis the rotation about Y.
AdjustResult adjustInOrder(const CommonPoints& c, const Settings& s, AxisOrder o, const LineSink& report,
                           const std::function<void(int)>& iteration)
{
    Names named = kOwnNames;
    for (int j = 0; j < 3; ++j)
        named[6 + j] = 6 + o.at(j);
    const AdjustResult t = adjustEuler(inOrder(c, o), inOrder(s, o), report, iteration, named);
    AdjustResult res = t;
    res.turned = true;
    for (int j = 0; j < 3; ++j) {
        res.y[6 + o.at(j)] = t.y[6 + j];
        res.lastCorrection[6 + o.at(j)] = t.lastCorrection[6 + j];
    }
    const Mat3 rt = rot(t.y);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            res.r[i][o.at(j)] = rt[i][j];
    anglesOf(res.r, res.y);
    if (!t.converged)
        return res;
    for (std::size_t p = 0; 3 * p < t.resU.size(); ++p)
        for (int j = 0; j < 3; ++j)
            res.resU[3 * p + o.at(j)] = t.resU[3 * p + j];
    const std::vector<int> free = freeAt(c, s, res.y);
    res.splitFree = std::find(free.begin(), free.end(), 3) != free.end();
    if (res.splitFree) {
        res.y[3] = 0.0;
        res.y[5] = std::atan2(res.r[0][1], res.r[1][1]);
    }
    // K takes the order's parameters (T, θ̃, m̃) to the report's.
    const Mat3 et = axisTurns(t.y);
    Mat3 g{};
    for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k)
            g[o.at(j)][k] = et[j][k];
    Mat3 rows{};
    const Mat3 e = axisTurns(res.y);
    if (res.splitFree || !invert(e, rows)) {
        res.splitFree = true;
        rows = {};
        for (int l = 0; l < 3; ++l) {
            rows[1][l] = e[l][1];
            rows[2][l] = e[l][0];
        }
    }
    double k[9][9] = {};
    for (int i = 0; i < 3; ++i)
        k[i][i] = 1.0;
    for (int j = 0; j < 3; ++j)
        k[6 + o.at(j)][6 + j] = 1.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int l = 0; l < 3; ++l)
                k[3 + i][3 + j] += rows[i][l] * g[l][j];
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j) {
            double v = 0.0;
            for (int a = 0; a < 9; ++a)
                for (int b = 0; b < 9; ++b)
                    v += k[i][a] * t.qdxdx[a + 9 * b] * k[j][b];
            res.qdxdx[i + 9 * j] = v;
        }
    return res;
}

} // namespace

std::vector<int> undetermined(const CommonPoints& c, const Settings& s)
{
    std::vector<int> free = freeAt(c, s, inOnePlace(c.u) ? startValues() : closedFormStart(c));
    const auto o = unlockingOrder(c, s);
    if (!o)
        return free;
    // At the lock the angles' own list names the split of the rotations
    // about X and Z too; the map's, in the order that unlocks them, names
    // what the points leave free. Its rotations are the order's, its scales
    // the files'.
    const std::vector<int> inOrderFree = freeInOrder(c, s, *o);
    if (inOrderFree.empty() || inOrderFree.front() < 6)
        return inOrderFree.empty() ? inOrderFree : free;
    free.clear();
    for (const int k : inOrderFree)
        free.push_back(6 + o->at(k - 6));
    std::sort(free.begin(), free.end());
    return free;
}

std::vector<int> heldAtTheLock(const CommonPoints& c, const Settings& s, int* rows)
{
    if (c.count() == 0 || inOnePlace(c.u) || !anglesConstrained(s) || undetermined(c, s).empty())
        return {};
    const Mat3 r = rot(closedFormStart(c));
    if (!(std::hypot(r[2][1], r[2][2]) < kNearLock))
        return {};
    // The same run without the constraints that name a rotation.
    Settings without = s;
    std::vector<int> named;
    int count = 0;
    for (int k = 0; k < s.d; ++k) {
        if (!(s.pz[k] > kSmall))
            continue;
        bool angle = false;
        for (int j = 3; j < 6; ++j)
            if (s.ctrans[k][j] != 0.0) {
                angle = true;
                if (std::find(named.begin(), named.end(), j) == named.end())
                    named.push_back(j);
            }
        if (angle) {
            without.pz[k] = 0.0;
            ++count;
        }
    }
    if (!undetermined(c, without).empty())
        return {};
    std::sort(named.begin(), named.end());
    if (rows)
        *rows = count;
    return named;
}

AdjustResult adjust(const CommonPoints& c, const Settings& s, const LineSink& report,
                    const std::function<void(int)>& iteration)
{
    if (const auto o = lockedOrder(c, s))
        return adjustInOrder(c, s, *o, report, iteration);
    return adjustEuler(c, s, report, iteration);
}

namespace {

AdjustResult adjustEuler(const CommonPoints& c, const Settings& s, const LineSink& report,
                         const std::function<void(int)>& iteration, const Names& named)
{
    AdjustResult res;
    System sys;
    sys.n3 = 3 * c.count();
    sys.imoy = sys.n3 + s.d;
    sys.itot = sys.imoy + 9;
    sys.big.assign(static_cast<std::size_t>(sys.itot) * sys.itot, 0.0);
    sys.w.assign(sys.itot, 0.0);
    std::vector<double> xtk(sys.n3);

    Params y = closedFormStart(c);
    Mat3 r = rot(y);
    double previous = closureSum(c, y, r, xtk);
    int iter = 0;
    for (;;) {
        build(sys, c, s, y, r, xtk);
        gauss(sys.big.data(), sys.itot, sys.itot, sys.w.data(), report);
        for (int k = 0; k < 9; ++k)
            y[k] += sys.w[sys.imoy + k];
        r = rot(y);
        const double sum = closureSum(c, y, r, xtk);
        // A previous sum of exactly 0 is never divided by.
        bool converged = false;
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
        if (converged)
            break;
    }
    res.iter = iter;

    // Final passes. The stopping rule watches the closure sum, which can
    // settle while the parameters still move, even far from any solution:
    // the model is linearised again at the corrected parameters until the
    // correction is below the printed digits, so that the parameters are the
    // solution's to their last digit and the cofactors, residuals and sigma
    // are those at the solution.
    const Reduced red = reduce(c);
    Pass pass;
    for (int n = 1;; ++n) {
        finalPass(c, red, s, y, pass, res.qdxdx, n == kFinalPasses);
        res.finalPasses = n;
        std::copy(std::begin(pass.dx), std::end(pass.dx), res.lastCorrection.begin());
        int which = 0;
        const bool below = settled(pass.dx, pass.floor, y, which);
        for (int i = 0; i < 9; ++i)
            y[i] += pass.dx[i];
        if (below)
            break;
        if (n == kFinalPasses) {
            report("");
            report(" no convergence after " + std::to_string(n) + " final passes");
            report(lastCorrectionLine(pass.dx[which], named[which]));
            res.y = y;
            res.r = rot(y);
            return res;
        }
    }
    res.converged = true;
    residuals(c, s, y, pass, res);
    res.y = y;
    res.r = pass.r;
    return res;
}

} // namespace

} // namespace vetch
