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
// the deviation of the residual. message names the kind in debug runs;
// sig0 is the kind's sigma of unit weight.
void closeobs(method& m, measure& o, double r, double w, double sig0, int n2, const char* message, int i, kindsums& k)
{
    o.res = r;
    const double q = residualcofactor(m.varres(m.ia1[0], n2, w), w, heldascondition(sig0, o.sval));
    if (q == 0.0 && message && m.dbg)
        m.dbg.covariance(message, i);
    k.add(r, w, q);
    o.sres = std::sqrt(q);
}

} // namespace

rowcofactor method::varres(int n1, int n2, double w)
{
    int p[25] = {};   // zeroed for the compiler, which cannot follow n to the first entry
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
    double Q[25 * 25];
    invblock(p, n, Q);
    double s = 0.0, magnitude = 0.0;
    for (int a = 0; a < n; ++a) {
        for (int b = 0; b < n; ++b) {
            const double t = Q[a * n + b] * c[a] * c[b];
            s += t;
            magnitude += std::fabs(t);
        }
    }
    const double w2 = w * w;
    return {1.0 / w2 - s / w2, magnitude, n * n};
}

double method::residuals(double* red, double* f_dist, double* f_difh, double* f_dir1, double* f_dir2,
                         double* f_az, double* f_gps, double* f_obsuv)
{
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
    if (nobsuv > 0)
        *f_obsuv = res_obsuv(&vpv, red);
    return vpv;
}

double method::res_kind(kindno kind, double* vpv, double* red)
{
    const kindarrays k = arrays(kind);
    kindsums sums;
    double r, w;
    stationframe f;
    for (int i = 0; i < k.n; ++i) {
        // An observation left out of the assembly has no row to take a
        // residual from.
        if (row(kind, i, f, r, w))
            closeobs(*this, k.obs[i], r, w, k.sig0, ia2[0], obskinds[kind].covmessage, i, sums);
    }
    return sums.close(vpv, red);
}

double method::res_dist(double* vpv, double* red)
{
    return res_kind(kind_dist, vpv, red);
}

double method::res_difh(double* vpv, double* red)
{
    return res_kind(kind_difh, vpv, red);
}

double method::res_dir1(double* vpv, double* red)
{
    nskipdir1 = 0;
    return res_kind(kind_dir1, vpv, red);
}

double method::res_dir2(double* vpv, double* red)
{
    nskipdir2 = 0;
    return res_kind(kind_dir2, vpv, red);
}

double method::res_az(double* vpv, double* red)
{
    return res_kind(kind_az, vpv, red);
}

double method::res_gps(double* vpv, double* red)
{
    kindsums sums;
    auto Q = [&](int a, int b) { return invat(a, b); };
    for (int i = 0; i < ngps; ++i) {
        stru_gps& g = gps[i];
        const stru_pt& P1 = *g.pt1;
        const stru_pt& P2 = *g.pt2;
        double r[3];
        for (int k = 0; k < 3; ++k) {
            r[k] = g.val[k] - (P2.xpt[k] - P1.xpt[k]);
            g.res[k] = r[k];
        }
        double vk = 0.0, rk = 0.0;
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
        // just below zero, or just above: a deviation of at most 1e-9 m
        // is zero, never a NaN, and its residual passes the tests.
        for (int k = 0; k < 3; ++k)
            g.sres[k] = Cv[k][k] > 1e-18 ? std::sqrt(Cv[k][k]) : 0.0;
        for (int k = 0; k < 3; ++k) {
            for (int l = 0; l < 3; ++l)
                rk += Cv[k][l] * g.wgt[packed(k, l)];
        }
        sums.addwhole(vk, rk);
    }
    return sums.close(vpv, red);
}

int method::histoclass(double x)
{
    for (int k = 0; k < nhisto; ++k) {
        if (x <= xhisto[k])
            return k == 0 ? -9999 : k - 1;
    }
    return x > xmaxhisto ? 9999 : nhisto - 1;
}

double method::justresiduals(kindno kind)
{
    const kindarrays k = arrays(kind);
    if (kind == kind_dir1)
        nskipdir1 = 0;
    if (kind == kind_dir2)
        nskipdir2 = 0;
    double sum = 0.0, r, wrow;
    stationframe f;
    for (int i = 0; i < k.n; ++i) {
        // A direction left out of the assembly is left out here too.
        if (!row(kind, i, f, r, wrow))
            continue;
        measure& o = k.obs[i];
        o.res = r;
        const double w = rootweight(k.sig0, o.sval);
        sum += (w * r) * (w * r);
        o.flag = histoclass(o.sval > 0.0 ? r / o.sval : 0.0);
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
