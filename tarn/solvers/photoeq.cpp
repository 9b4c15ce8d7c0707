// Image coordinates: a point seen from a camera station is mapped by the
// station's rotation, the collinearity condition and the camera's
// calibration (focal length, principal point, affinity and shear, radial and
// decentering distortion) onto pixel coordinates u, v. Each pair gives two
// rows, each carrying the coordinates of station and point, the station's
// rotations and the camera's estimated parameters.
#include "method.h"
#include "obsweights.h"

#include <cmath>
#include <cstdio>

namespace {

// Collinearity image point of local vector l with focal length f.
void imagepoint(const calib& c, const double l[3], double& x, double& y, double& r2)
{
    const double f = c.par[0];
    x = -f * l[0] / l[2];
    y = -f * l[1] / l[2];
    r2 = x * x + y * y;
}

} // namespace

int method::image_coor(int i, int cam, double d[3], double l[3], double& u, double& v, double R1[9],
                       double R2[9], int& j1, int& j2)
{
    epochdiff(7, i, d, R1, R2, j1, j2);
    for (int k = 0; k < 3; ++k)
        l[k] = rot3[0][k] * d[0] + rot3[1][k] * d[1] + rot3[2][k] * d[2];
    if (std::fabs(l[2]) <= 1e-7) {
        std::fprintf(fout, "image_coor: third local delta too small\n");
        return -1;
    }
    const calib& c = camera[cam];
    const double* p = c.par;
    double x, y, r2;
    imagepoint(c, l, x, y, r2);
    const double rho = ((p[7] * r2 + p[6]) * r2 + p[5]) * r2;
    u = -(x + 2.0 * x * y * p[9] + (2.0 * x * x + r2) * p[8] + x * rho + y * p[4] - x * p[3] + p[1]) / c.sx + c.tx;
    v = -(y + (2.0 * y * y + r2) * p[9] + 2.0 * x * y * p[8] + y * rho + x * p[4] + p[2]) / c.sy + c.ty;
    return 0;
}

void method::a1_obsuv(int i, int k, int cam, double W, const double l[3])
{
    const measure& o = obsu[i];
    const double f = camera[cam].par[0];
    ia1[0] = 0;
    for (int c = 0; c < 3; ++c) {
        const double G = (rot3[c][k] - l[k] * rot3[c][2] / l[2]) * f / l[2];
        put(ia1, va1, o.pt1->n0[c], -W * G);
        put(ia1, va1, o.pt2->n0[c], W * G);
    }
}

void method::a2_obsuv(int i, int k, int cam, double W, const double d[3], const double l[3], double c1, double s1,
                      double c2, double s2, double c3, double s3)
{
    const int* sn = obsu[i].pt1->n1;
    const calib& c = camera[cam];
    double x, y, r2;
    imagepoint(c, l, x, y, r2);
    const double F = W * c.par[0] / l[2];
    const double q = l[k] / l[2];
    const double e = c2 * d[0] + s1 * s2 * d[1] + c1 * s2 * d[2];
    ia2[0] = 0;
    put(ia2, va2, sn[0],
        F * (rot3[2][k] * d[1] - rot3[1][k] * d[2] - (rot3[2][2] * d[1] - rot3[1][2] * d[2]) * q));
    put(ia2, va2, sn[1], F * ((k == 0 ? c3 : s3) * l[2] + e * q));
    put(ia2, va2, sn[2], k == 0 ? -F * l[1] : F * l[0]);
    const int* n = c.n1;
    const double r4 = r2 * r2, r6 = r4 * r2;
    if (k == 0) {
        put(ia2, va2, n[0], W * l[0] / l[2]);
        put(ia2, va2, n[1], -W);
        put(ia2, va2, n[3], W * x);
        put(ia2, va2, n[4], -W * y);
        put(ia2, va2, n[5], -W * x * r2);
        put(ia2, va2, n[6], -W * x * r4);
        put(ia2, va2, n[7], -W * x * r6);
        put(ia2, va2, n[8], -W * (2.0 * x * x + r2));
        put(ia2, va2, n[9], -2.0 * W * x * y);
    } else {
        put(ia2, va2, n[0], W * l[1] / l[2]);
        put(ia2, va2, n[2], -W);
        put(ia2, va2, n[4], -W * x);
        put(ia2, va2, n[5], -W * y * r2);
        put(ia2, va2, n[6], -W * y * r4);
        put(ia2, va2, n[7], -W * y * r6);
        put(ia2, va2, n[8], -2.0 * W * x * y);
        put(ia2, va2, n[9], -W * (2.0 * y * y + r2));
    }
}

// Both rows of pair i at the present parameters: fn(k, misclosure, w) is
// called for u (k 0) and v (k 1) with the row in the buffers; false, with a
// listing line, when the pair has no image (it is left out alone).
template <class Fn>
bool method::photo_rows(int i, photoframe& f, Fn fn)
{
    const measure& u = obsu[i];
    if (u.pt1 != f.station) {
        matrot(angle_azimuth, i, f.c1, f.s1, f.c2, f.s2, f.c3, f.s3);
        f.station = u.pt1;
        f.cam = u.typ;
    }
    double d[3], l[3], uc, vc, R1[9], R2[9];
    int j1, j2;
    if (f.cam < 0 || f.cam >= ncam || image_coor(i, f.cam, d, l, uc, vc, R1, R2, j1, j2) != 0) {
        std::fprintf(fout, "norm_photo: Pb in image_coor at obs %d\n", i);
        ++nskipuv;
        return false;
    }
    const calib& c = camera[f.cam];
    const measure* obs[2] = {&obsu[i], &obsv[i]};
    const double computed[2] = {uc, vc};
    const double scale[2] = {c.sx, c.sy};
    for (int k = 0; k < 2; ++k) {
        const double w = rootweight(sig0_obsuv, obs[k]->sval);
        const double W = w / scale[k];
        a1_obsuv(i, k, f.cam, W, l);
        a2_obsuv(i, k, f.cam, W, d, l, f.c1, f.s1, f.c2, f.s2, f.c3, f.s3);
        fn(k, obs[k]->val - computed[k], w);
    }
    return true;
}

void method::norm_photo()
{
    nskipuv = 0;
    photoframe f;
    for (int i = 0; i < nobsuv; ++i)
        photo_rows(i, f, [&](int, double r, double w) { build(ia1[0], ia2[0], r * w); });
}

double method::res_obsuv(double* vpv, double* red)
{
    nskipuv = 0;
    photoframe f;
    kindsums sums;
    const char* message[2] = {photokind.covmessage, vcovmessage};
    for (int i = 0; i < nobsuv; ++i) {
        measure* obs[2] = {&obsu[i], &obsv[i]};
        const bool done = photo_rows(i, f, [&](int k, double r, double w) {
            measure& o = *obs[k];
            o.res = r;
            // The row is w times the derivatives of the pixel coordinate, so
            // its cofactor is taken with w itself.
            const double q = residualcofactor(varres(ia1[0], ia2[0], w), w, heldascondition(sig0_obsuv, o.sval));
            if (q == 0.0 && dbg)
                dbg.covariance(message[k], i);
            sums.add(r, w, q);
            o.sres = std::sqrt(q);
        });
        if (!done)
            for (measure* o : obs)
                o->res = 0.0, o->sres = -1.0;
    }
    return sums.close(vpv, red);
}

double method::justobsuv()
{
    nskipuv = 0;
    photoframe f;
    double sum = 0.0;
    for (int i = 0; i < nobsuv; ++i) {
        measure* obs[2] = {&obsu[i], &obsv[i]};
        const bool done = photo_rows(i, f, [&](int k, double r, double w) {
            measure& o = *obs[k];
            o.res = r;
            o.sres = 0.0;
            sum += (w * r) * (w * r);
            o.flag = histoclass(o.sval > 0.0 ? r / o.sval : 0.0);
        });
        if (!done)
            for (measure* o : obs)
                o->res = 0.0, o->sres = -1.0;
    }
    return sum;
}
