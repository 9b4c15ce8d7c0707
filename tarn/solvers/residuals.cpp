// Residuals of the observations after the iterations: with the cofactor
// matrix (standard deviations and redundancy numbers, for the statistics) or
// without it (plain residuals and their histogram classes, for the short
// report of a run without statistics).
#include "method.h"
#include "obsweights.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// A cofactor below (1e-7)² is rounding noise of a residual that the
// network fixes completely.
constexpr double tinycofactor = 1e-14;

// Closes one kind: its sums join the totals, and its variance factor is
// vᵀPv over the redundancy, or plain vᵀPv without redundancy.
double closekind(double vk, double rk, double* vpv, double* red)
{
    *vpv += vk;
    *red += rk;
    return std::fabs(rk) > 1e-7 ? vk / rk : vk;
}

// Inverse of a packed symmetric 3 × 3 matrix (lower triangle row by row),
// in place; a singular matrix is left as it is.
void invert3(double* a)
{
    const double m00 = a[0], m10 = a[1], m11 = a[2], m20 = a[3], m21 = a[4], m22 = a[5];
    const double c00 = m11 * m22 - m21 * m21;
    const double c10 = m21 * m20 - m10 * m22;
    const double c20 = m10 * m21 - m11 * m20;
    const double det = m00 * c00 + m10 * c10 + m20 * c20;
    if (det == 0.0)
        return;
    a[0] = c00 / det;
    a[1] = c10 / det;
    a[2] = (m00 * m22 - m20 * m20) / det;
    a[3] = c20 / det;
    a[4] = (m10 * m20 - m00 * m21) / det;
    a[5] = (m00 * m11 - m10 * m10) / det;
}

inline int packed(int k, int l)
{
    return k >= l ? k * (k + 1) / 2 + l : l * (l + 1) / 2 + k;
}

// Closes one observation of the covariance pass from its residual and the
// row left in the buffers: residual, weighted square, redundancy number and
// the deviation of the residual. message names the kind in debug runs.
void closeobs(method& m, measure& o, double r, double w, int n2, const char* message, int i, double& vk,
              double& rk)
{
    o.res = r;
    vk += (r * w) * (r * w);
    double q = m.varres(m.ia1[0], n2, w);
    if (q < tinycofactor) {
        q = 0.0;
        if (message && m.bug != 0)
            std::fprintf(m.fout, message, i);
    }
    rk += q * w * w;
    o.sres = std::sqrt(q);
}

} // namespace

double method::varres(int n1, int n2, double w)
{
    int p[25];
    double c[25];
    int n = 0;
    for (int a = 1; a <= n1; ++a) {
        p[n] = ia1[a];
        c[n++] = va1[a];
    }
    for (int a = 1; a <= n2; ++a) {
        p[n] = nunk1 + ia2[a];
        c[n++] = va2[a];
    }
    double s = 0.0;
    for (int a = 0; a < n; ++a) {
        for (int b = 0; b < n; ++b)
            s += inv[static_cast<long>(p[a]) * nunk + p[b]] * c[a] * c[b];
    }
    const double w2 = w * w;
    return 1.0 / w2 - s / w2;
}

double method::residuals(double* red, double* f_dist, double* f_difh, double* f_dir1, double* f_dir2,
                         double* f_az, double* f_gps, double* f_obsuv)
{
    // Image coordinates join with their observation equations.
    (void)f_obsuv;
    double vpv = 0.0;
    if (ndist > 0)
        *f_dist = res_dist(&vpv, red);
    if (ndifh > 0)
        *f_difh = res_difh(&vpv, red);
    if (ndir1 > 0)
        *f_dir1 = res_dir1(&vpv, red);
    if (ndir2 > 0)
        *f_dir2 = res_dir2(&vpv, red);
    if (naz > 0)
        *f_az = res_az(&vpv, red);
    if (ngps > 0)
        *f_gps = res_gps(&vpv, red);
    return vpv;
}

double method::res_dist(double* vpv, double* red)
{
    double vk = 0.0, rk = 0.0;
    double d[3], R1[9], R2[9];
    int j1, j2;
    for (int i = 0; i < ndist; ++i) {
        measure& o = dist[i];
        const double w = rootweight(sig0_dist, o.sval);
        double D = distance(i, d, R1, R2, j1, j2);
        a1_dist(i, D, w, d, R1, R2, j1, j2);
        ia2[0] = 0;
        if (o.typ == 1 || j1 != -1 || j2 != -1)
            a2_dist(i, D, w, d, R1, R2, j1, j2);
        const double reduction = ired_dist != 0 ? red_dist(i) : 0.0;
        closeobs(*this, o, reduction + o.val - D, w, ia2[0], "\nProblem with covariance of distance residual %d\n", i,
                 vk, rk);
    }
    return closekind(vk, rk, vpv, red);
}

double method::res_difh(double* vpv, double* red)
{
    double vk = 0.0, rk = 0.0;
    for (int i = 0; i < ndifh; ++i) {
        measure& o = difh[i];
        const double w = rootweight(sig0_difh, o.sval);
        const double dz = o.pt2->xpt[2] - o.pt1->xpt[2];
        double computed = dz + (o.hpt2 - o.hpt1);
        if (dim == 3)
            computed += height(*o.pt2) - height(*o.pt1) - dz;
        a1_difh(i, dz, w);
        closeobs(*this, o, o.val - computed, w, 0, "\nProblem with covariance of height d. residual %d\n", i, vk, rk);
    }
    return closekind(vk, rk, vpv, red);
}

double method::res_dir1(double* vpv, double* red)
{
    double vk = 0.0, rk = 0.0;
    const stru_pt* station = nullptr;
    double c1 = 1.0, s1 = 0.0, c2 = 1.0, s2 = 0.0, c3 = 1.0, s3 = 0.0;
    double d[3], l[2], q2, g[3], R1[9], R2[9];
    int j1, j2;
    nskipdir1 = 0;
    for (int i = 0; i < ndir1; ++i) {
        measure& o = dir1[i];
        const double w = rootweight(sig0_dir1, o.sval);
        if (o.pt1 != station) {
            matrot(1, i, c1, s1, c2, s2, c3, s3);
            station = o.pt1;
        }
        const double theta = h_direct(i, d, l, q2, R1, R2, j1, j2);
        // Left out of the assembly: it has no row to take a residual from.
        if (std::fabs(q2) < 1e-7) {
            ++nskipdir1;
            continue;
        }
        a1_dir1(i, w, l, q2, g, R1, R2, j1, j2);
        a2_dir1(i, w, d, l, q2, g, c1, s1, c3, s3, R1, R2, j1, j2);
        const double reduction = o.pt1->typ == 1 ? red_dir1(i) : 0.0;
        closeobs(*this, o, wrap(reduction + o.val - theta, Pi), w, ia2[0],
                 "\nProblem with covariance of horizontal residual %d\n", i, vk, rk);
    }
    return closekind(vk, rk, vpv, red);
}

double method::res_dir2(double* vpv, double* red)
{
    double vk = 0.0, rk = 0.0;
    const stru_pt* station = nullptr;
    double c1 = 1.0, s1 = 0.0, c2 = 1.0, s2 = 0.0, c3 = 1.0, s3 = 0.0;
    double d[3], l[3], S, h, g[3], R1[9], R2[9];
    int j1, j2;
    nskipdir2 = 0;
    for (int i = 0; i < ndir2; ++i) {
        measure& o = dir2[i];
        const double w = rootweight(sig0_dir2, o.sval);
        if (o.pt1 != station) {
            matrot(2, i, c1, s1, c2, s2, c3, s3);
            station = o.pt1;
        }
        const double theta = v_direct(i, d, l, S, h, R1, R2, j1, j2);
        if (std::fabs(h) < 1e-7) {
            ++nskipdir2;
            continue;
        }
        a1_dir2(i, w, d, l, S, h, g, R1, R2, j1, j2);
        a2_dir2(i, w, d, c1, s1, c2, h, g, R1, R2, j1, j2);
        const double reduction = o.pt1->typ == 1 ? red_dir2(i) : 0.0;
        closeobs(*this, o, reduction + o.val - theta, w, ia2[0], "\nProblem with covariance of vertical residual %d\n", i,
                 vk, rk);
    }
    return closekind(vk, rk, vpv, red);
}

double method::res_az(double* vpv, double* red)
{
    double vk = 0.0, rk = 0.0;
    for (int i = 0; i < naz; ++i) {
        measure& o = az[i];
        const double w = rootweight(sig0_az, o.sval);
        const double r = wrap(o.val - az_direct(i), Pi);
        for (int k = 1; k <= ia1[0]; ++k)
            va1[k] *= w;
        closeobs(*this, o, r, w, 0, nullptr, i, vk, rk);
    }
    return closekind(vk, rk, vpv, red);
}

double method::res_gps(double* vpv, double* red)
{
    double vk = 0.0, rk = 0.0;
    auto Q = [&](int a, int b) {
        return a < 0 || b < 0 ? 0.0 : inv[static_cast<long>(a) * nunk + b];
    };
    for (int i = 0; i < ngps; ++i) {
        stru_gps& g = gps[i];
        const stru_pt& P1 = *g.pt1;
        const stru_pt& P2 = *g.pt2;
        double r[3];
        for (int k = 0; k < 3; ++k) {
            r[k] = g.val[k] - (P2.xpt[k] - P1.xpt[k]);
            g.res[k] = r[k];
        }
        for (int k = 0; k < 3; ++k) {
            for (int l = 0; l < 3; ++l)
                vk += r[k] * g.wgt[packed(k, l)] * r[l];
        }
        double C[6];
        std::copy(g.wgt, g.wgt + 6, C);
        invert3(C);
        double Cv[3][3];
        for (int k = 0; k < 3; ++k) {
            for (int l = 0; l < 3; ++l) {
                const int ak = P1.n0[k], al = P1.n0[l], bk = P2.n0[k], bl = P2.n0[l];
                Cv[k][l] = C[packed(k, l)] - (Q(bk, bl) + Q(ak, al) - Q(ak, bl) - Q(bk, al));
            }
        }
        // Rounding can carry a variance of a residual the network fixes
        // just below zero; its deviation is then zero, never a NaN.
        for (int k = 0; k < 3; ++k)
            g.sres[k] = std::sqrt(std::max(Cv[k][k], 0.0));
        for (int k = 0; k < 3; ++k) {
            for (int l = 0; l < 3; ++l)
                rk += Cv[k][l] * g.wgt[packed(k, l)];
        }
    }
    return closekind(vk, rk, vpv, red);
}

int method::histoclass(double x)
{
    for (int k = 0; k < nhisto; ++k) {
        if (x <= xhisto[k])
            return k == 0 ? -9999 : k - 1;
    }
    return x > xmaxhisto ? 9999 : nhisto - 1;
}

double method::justresiduals(int kind)
{
    measure* obs = nullptr;
    int n = 0;
    double sig0k = 0.0;
    switch (kind) {
    case 0: obs = dist; n = ndist; sig0k = sig0_dist; break;
    case 1: obs = difh; n = ndifh; sig0k = sig0_difh; break;
    case 2: obs = dir1; n = ndir1; sig0k = sig0_dir1; break;
    case 3: obs = dir2; n = ndir2; sig0k = sig0_dir2; break;
    case 5: obs = az; n = naz; sig0k = sig0_az; break;
    // Image coordinates join with their observation equations.
    default: return 0.0;
    }
    double sum = 0.0;
    const stru_pt* station = nullptr;
    double c1, s1, c2, s2, c3, s3;
    double d[3], l[3], q, S, h, R1[9], R2[9];
    int j1, j2;
    if (kind == 2)
        nskipdir1 = 0;
    if (kind == 3)
        nskipdir2 = 0;
    for (int i = 0; i < n; ++i) {
        measure& o = obs[i];
        double r = 0.0;
        if (kind == 0) {
            double D = distance(i, d, R1, R2, j1, j2);
            if (o.typ == 1)
                D = D * o.pt1->xex[4] + o.pt1->xex[3];
            r = (ired_dist != 0 ? red_dist(i) : 0.0) + o.val - D;
        } else if (kind == 1) {
            const double dz = o.pt2->xpt[2] - o.pt1->xpt[2];
            double computed = dz + (o.hpt2 - o.hpt1);
            if (dim == 3)
                computed += height(*o.pt2) - height(*o.pt1) - dz;
            r = o.val - computed;
        } else if (kind == 5) {
            r = wrap(o.val - az_direct(i), Pi);
        } else {
            if (o.pt1 != station) {
                matrot(kind - 1, i, c1, s1, c2, s2, c3, s3);
                station = o.pt1;
            }
            // A direction left out of the assembly is left out here too.
            if (onaxis(kind - 1, i)) {
                ++(kind == 2 ? nskipdir1 : nskipdir2);
                continue;
            }
            const double reduction = o.pt1->typ == 1 ? (kind == 2 ? red_dir1(i) : red_dir2(i)) : 0.0;
            if (kind == 2)
                r = wrap(reduction + o.val - h_direct(i, d, l, q, R1, R2, j1, j2), Pi);
            else
                r = reduction + o.val - v_direct(i, d, l, S, h, R1, R2, j1, j2);
        }
        o.res = r;
        double x = 0.0, w = 1e8;
        if (o.sval > 1e-7) {
            x = r / o.sval;
            w = sig0k / o.sval;
        }
        sum += (w * r) * (w * r);
        o.flag = histoclass(x);
    }
    return sum;
}

void method::justgps(double* sum)
{
    for (int i = 0; i < ngps; ++i) {
        stru_gps& g = gps[i];
        double r[3];
        for (int k = 0; k < 3; ++k) {
            r[k] = g.val[k] - (g.pt2->xpt[k] - g.pt1->xpt[k]);
            g.res[k] = r[k];
            g.flag[k] = histoclass(r[k]);
        }
        for (int k = 0; k < 3; ++k) {
            for (int l = 0; l < 3; ++l)
                *sum += r[k] * g.wgt[packed(k, l)] * r[l];
        }
    }
}
