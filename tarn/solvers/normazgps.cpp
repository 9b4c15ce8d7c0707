// Azimuths and GPS baselines: two more kinds of rows for the normal
// equations, assembled after the directions.
#include "method.h"
#include "obsweights.h"

#include <cmath>

void method::params_az(int i, rowparams& p) const
{
    pointpairs(az[i], 2, p);
    p.nfurther = 0;
}

double method::az_direct(int i)
{
    const measure& o = az[i];
    const double c = std::cos(pproject->az_datum), s = std::sin(pproject->az_datum);
    const double* x1 = o.pt1->xpt;
    const double* x2 = o.pt2->xpt;
    const double R = earth.r, H = earth.hO;

    // The plane is turned by the datum azimuth, so that north is the axis
    // the observations refer to.
    const double P1[3] = {x1[0] * c - x1[1] * s, x1[1] * c + x1[0] * s, x1[2]};
    const double P2[3] = {x2[0] * c - x2[1] * s, x2[1] * c + x2[0] * s, x2[2]};
    double u[3] = {P2[0] - P1[0], P2[1] - P1[1], P2[2] - P1[2]};
    const double lu = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    if (lu > 0.0) {
        for (double& e : u)
            e /= lu;
    }
    // The vertical at the first point, from the centre of the sphere.
    double n[3] = {P1[0], P1[1], x1[2] + R + H};
    const double ln = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (ln > 0.0) {
        for (double& e : n)
            e /= ln;
    }
    const double B = std::atan2(n[2] * u[1] - n[1] * u[2], n[2] * u[0] - n[0] * u[2]);

    // The row comes from the plain coordinate differences: the sphere and
    // the datum rotation change it by far less than the observations' noise.
    double dx = x2[0] - x1[0], dy = x2[1] - x1[1];
    const double q = dx * dx + dy * dy;
    if (q > 0.0) {
        dx /= q;
        dy /= q;
    }
    rowparams p;
    params_az(i, p);
    const double a[4] = {dy, -dy, -dx, dx};
    int k = 0;
    for (int e = 0; e < 4; ++e) {
        if (p.coord[e] != -1) {
            ++k;
            ia1[k] = p.coord[e];
            va1[k] = a[e];
        }
    }
    ia1[0] = k;
    return B - std::tan(earth.latO) * P1[0] / (R + H);
}

bool method::row_az(int i, double& r, double& w)
{
    const measure& o = az[i];
    w = rootweight(sig0_az, o.sval);
    r = wrap(o.val - az_direct(i), Pi);
    for (int k = 1; k <= ia1[0]; ++k)
        va1[k] *= w;
    ia2[0] = 0;
    return true;
}

void method::norm_az()
{
    double r, w;
    for (int i = 0; i < naz; ++i) {
        row_az(i, r, w);
        build(ia1[0], 0, r * w);
    }
}

void method::norm_gps()
{
    for (int i = 0; i < ngps; ++i) {
        const stru_gps& g = gps[i];
        double r[3];
        int idx[6];
        for (int k = 0; k < 3; ++k) {
            r[k] = g.val[k] - (g.pt2->xpt[k] - g.pt1->xpt[k]);
            idx[k] = g.pt1->n0[k] < par_first ? -1 : g.pt1->n0[k];
            idx[3 + k] = g.pt2->n0[k] < par_first ? -1 : g.pt2->n0[k];
        }
        buildgps(i, idx, r);
    }
}

void method::baseline(int k, const double* l, double W[3][3], double rhs[6]) const
{
    const double* p = gps[k].wgt;
    const double w[3][3] = {{p[0], p[1], p[3]}, {p[1], p[2], p[4]}, {p[3], p[4], p[5]}};
    for (int a = 0; a < 3; ++a) {
        double s = 0.0;
        for (int c = 0; c < 3; ++c) {
            W[a][c] = w[a][c];
            s += w[a][c] * l[c];
        }
        rhs[a] = -s;
        rhs[a + 3] = s;
    }
}
