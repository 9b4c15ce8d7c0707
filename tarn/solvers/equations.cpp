// Observation equations: distances, height differences, horizontal
// directions and vertical angles with their reductions, fixed heights and
// weighted parameters. Each observation becomes one row, already multiplied
// by the square root of its weight, handed to the solver's build.
#include "method.h"
#include "obsweights.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The station's rotation matrix from its three rotations.
void rotation(const double* x, double R[3][3], double& c1, double& s1, double& c2, double& s2, double& c3,
              double& s3)
{
    // Returns the three sines and cosines along with R, so callers such as matrot can reuse them
    // in derivative terms. With all three angles zero, every c is 1 and every s is 0, and R is the
    // identity.
    c1 = std::cos(x[0]);
    s1 = std::sin(x[0]);
    c2 = std::cos(x[1]);
    s2 = std::sin(x[1]);
    c3 = std::cos(x[2]);
    s3 = std::sin(x[2]);
    R[0][0] = c2 * c3;
    R[0][1] = c2 * s3;
    R[0][2] = -s2;
    R[1][0] = s1 * s2 * c3 - c1 * s3;
    R[1][1] = c1 * c3 + s1 * s2 * s3;
    R[1][2] = s1 * c2;
    R[2][0] = s1 * s3 + c1 * s2 * c3;
    R[2][1] = c1 * s2 * s3 - s1 * c3;
    R[2][2] = c1 * c2;
}

// asin of a value that rounding may carry just beyond ±1.
double safeasin(double v)
{
    // Clamping keeps asin from returning NaN; 1.0000000002 becomes 1, whose asin is π/2.
    return std::asin(std::clamp(v, -1.0, 1.0));
}

double norm3(const double v[3])
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

} // namespace

// Parameter numbers alternate between the two ends for each axis: for axes=3, coord becomes {pt1
// x, pt2 x, pt1 y, pt2 y, pt1 z, pt2 z}. Callers rely on entries 2k and 2k+1 being axis k.
void method::pointpairs(const measure& o, int axes, rowparams& p)
{
    p.ncoord = 0;
    for (int k = 0; k < axes; ++k) {
        p.coord[p.ncoord++] = o.pt1->n0[k];
        p.coord[p.ncoord++] = o.pt2->n0[k];
    }
}

double method::height(const stru_pt& p) const
{
    // The plane model takes the height from the third coordinate; every other model uses the
    // point's h.
    return earth.typ != model_plane ? p.h : p.xpt[2];
}

// ---------------------------------------------------------------- distances

double method::distance(int i, double d[3], double R1[9], double R2[9], int& j1, int& j2)
{
    // epochdiff with selector 1 fills the difference vector d, the matrices R1 and R2 and the
    // indices j1 and j2 that a1_dist and a2_dist pass on.
    epochdiff(1, i, d, R1, R2, j1, j2);
    // An observation reduced to the horizontal is compared with a horizontal
    // computed distance; so is every distance of a plane run.
    if (reduced_horizontal() || (dim == 2 && ired_dist == red_none))
        d[2] = 0.0;
    return norm3(d);
}

void method::params_dist(int i, rowparams& p) const
{
    const measure& o = dist[i];
    pointpairs(o, 3, p);
    // The two further parameters are the station's n1[3] and n1[4]. a2_dist gives them the
    // derivatives of D = xex[4]·D0 + xex[3], so they pair with the offset xex[3] and the scale
    // xex[4].
    p.further[0] = o.pt1->n1[3];
    p.further[1] = o.pt1->n1[4];
    p.nfurther = 2;
}

void method::a1_dist(int i, double D, double w, const double d[3], const double R1[9], const double R2[9],
                     int j1, int j2)
{
    const measure& o = dist[i];
    rowparams p;
    params_dist(i, p);
    // A tied distance is scaled by xex[4], so its coordinate derivatives carry that factor as
    // well.
    const double s = o.typ == dist_tied ? o.pt1->xex[4] : 1.0;
    // Two points in one place give no direction to move them along.
    const double f = D > 0.0 ? w * s / D : 0.0;
    // Setting ia1[0] to 0 starts an empty row; build later receives ia1[0] as the number of
    // entries in the first block.
    ia1[0] = 0;
    for (int k = 0; k < 3; ++k) {
        // Each axis adds a pair of entries with opposite signs, one per end; chained maps the
        // component through the end's matrix and index.
        put(ia1, va1, p.coord[2 * k], -f * chained(d, k, R1, *o.pt1, j1));
        put(ia1, va1, p.coord[2 * k + 1], f * chained(d, k, R2, *o.pt2, j2));
    }
}

void method::a2_dist(int i, double& D, double w, const double d[3], const double R1[9], const double R2[9],
                     int j1, int j2)
{
    const measure& o = dist[i];
    // D0 keeps the geometric length, because D is overwritten with the scaled length that row_dist
    // uses in the residual.
    const double D0 = D;
    ia2[0] = 0;
    if (o.typ == dist_tied) {
        rowparams p;
        params_dist(i, p);
        put(ia2, va2, p.further[0], w);
        put(ia2, va2, p.further[1], w * D0);
        // With xex[4]=1.0001, xex[3]=0.002 and D0=100, D becomes 100.012, and the offset and scale
        // columns get w and 100·w.
        D = o.pt1->xex[4] * D0 + o.pt1->xex[3];
    }
    const double s = o.typ == dist_tied ? o.pt1->xex[4] : 1.0;
    const double f = D0 > 0.0 ? w * s / D0 : 0.0;
    // Gives the lump terms of both ends the same factor f as the coordinate terms, with opposite
    // signs.
    lumprow(*o.pt1, j1, R1, -f, d);
    lumprow(*o.pt2, j2, R2, f, d);
}

bool method::reduced_horizontal() const
{
    // These three reductions bring a slope distance down to the horizontal; distance() then drops
    // the vertical component of the computed vector to match.
    return ired_dist == red_curved || ired_dist == red_plain || ired_dist == red_origin;
}

double method::red_dist(int i)
{
    const measure& o = dist[i];
    const double* p1 = o.pt1->xpt;
    const double* p2 = o.pt2->xpt;
    const double h1 = o.hpt1, h2 = o.hpt2, R = earth.r, H = earth.hO;
    double red = 0.0;
    bool listed = false;
    // The marks branch raises both points by H + R on the third axis, then lifts each along its
    // own radius by its mark height. The reduction is the mark-to-mark chord minus the lifted
    // chord. Zero mark heights give no reduction, and a point at the centre leaves it at 0 while
    // still listing it.
    if (ired_dist == red_marks) {
        if (h1 == 0.0 && h2 == 0.0)
            return 0.0;
        const double P1[3] = {p1[0], p1[1], p1[2] + H + R};
        const double P2[3] = {p2[0], p2[1], p2[2] + H + R};
        const double L1 = norm3(P1), L2 = norm3(P2);
        if (L1 > 0.0 && L2 > 0.0) {
            double E[3], M[3];
            for (int k = 0; k < 3; ++k) {
                E[k] = (1.0 + h2 / L2) * P2[k] - (1.0 + h1 / L1) * P1[k];
                M[k] = P2[k] - P1[k];
            }
            red = norm3(M) - norm3(E);
        }
        listed = true;
    } else if (reduced_horizontal()) {
        const double D = o.val;
        // Each height adds the mark height above the point; mean is the mean radius of the two
        // marks.
        const double H1 = height(*o.pt1) + h1, H2 = height(*o.pt2) + h2;
        const double mean = (H2 + H1) / 2.0 + R;
        double delta;
        if (ired_dist == red_curved) {
            const double q = (p2[0] * p2[0] + p2[1] * p2[1]) - (p1[0] * p1[0] + p1[1] * p1[1]);
            delta = mean != 0.0 ? (H2 - H1) - (q / 2.0) / mean : H2 - H1;
        } else {
            // In the plain and origin reductions delta is the bare height difference. With D=100
            // and delta=6, plain gives √9964 ≈ 99.8198, so red ≈ −0.1802.
            delta = H2 - H1;
        }
        // A distance shorter than its height difference is a blunder: its
        // horizontal length is taken as 0, so the residual shows it.
        double radicand = D * D - delta * delta;
        if (radicand < 0.0) {
            std::fprintf(fout, "red_dist: distance %s %s shorter than its height difference\n",
                         o.pt1->namept, o.pt2->namept);
            radicand = 0.0;
            shortnow_ = true;
        }
        if (ired_dist == red_origin)
            red = mean != 0.0 ? (R + H) * std::sqrt(radicand) / mean - D : 0.0;
        else
            red = std::sqrt(radicand) - D;
        listed = true;
    }
    // Only the marks branch and the horizontal branches are listed; any other nonzero ired_dist
    // returns 0 without a line.
    if (listed && dbg)
        dbg.reduction(o.pt1->namept, h1, o.pt2->namept, h2, o.val, red);
    return red;
}

bool method::row_dist(int i, double& r, double& w)
{
    const measure& o = dist[i];
    double d[3], R1[9], R2[9];
    int j1, j2;
    // Every entry and the residual are later multiplied by w, the root of the observation's
    // weight.
    w = rootweight(sig0_dist, o.sval);
    double D = distance(i, d, R1, R2, j1, j2);
    a1_dist(i, D, w, d, R1, R2, j1, j2);
    // Clearing the second block first means an untied distance whose ends both have index −1 adds
    // no entries to it.
    ia2[0] = 0;
    if (o.typ == dist_tied || j1 != -1 || j2 != -1)
        a2_dist(i, D, w, d, R1, R2, j1, j2);
    const double red = ired_dist != 0 ? red_dist(i) : 0.0;
    // The residual is the observed value plus its reduction minus the computed length; for a tied
    // distance that is the scaled length a2_dist left in D.
    r = red + o.val - D;
    return true;
}

bool method::short_distances()
{
    // Reports only the shorts counted in the last norm_dist; it returns false when there were none
    // or when the stored index is out of range.
    if (nshort_ == 0 || firstshort_ < 0 || firstshort_ >= ndist)
        return false;
    const measure& o = dist[firstshort_];
    char what[128];
    // snprintf truncates the message to the 128-byte buffer when names are long.
    if (nshort_ == 1)
        std::snprintf(what, sizeof what, "distance %s %s shorter than its height difference", o.pt1->namept,
                      o.pt2->namept);
    else
        std::snprintf(what, sizeof what, "distance %s %s and %d more shorter than their height difference",
                      o.pt1->namept, o.pt2->namept, nshort_ - 1);
    unfit("red_dist", what);
    return true;
}

void method::norm_dist()
{
    // Counted afresh at each assembly: what counts is the last one's.
    nshort_ = 0;
    firstshort_ = -1;
    if (dbg)
        dbg.note(dbgnote::red_distances);
    double r, w;
    for (int i = 0; i < ndist; ++i) {
        shortnow_ = false;
        row_dist(i, r, w);
        // The postfix increment sets firstshort_ only for the first short distance of the pass.
        if (shortnow_ && nshort_++ == 0)
            firstshort_ = i;
        build(ia1[0], ia2[0], r * w);
    }
}

bool method::row(kindno kind, int i, stationframe& f, double& r, double& w)
{
    // Dispatches one observation to the row builder of its kind; nkinds and any unlisted value
    // return false and build no row.
    switch (kind) {
    case kind_dist: return row_dist(i, r, w);
    case kind_difh: return row_difh(i, r, w);
    case kind_dir1: return row_dir1(i, f, r, w);
    case kind_dir2: return row_dir2(i, f, r, w);
    case kind_az: return row_az(i, r, w);
    case nkinds: break;
    }
    return false;
}

method::kindarrays method::arrays(kindno k) const
{
    switch (k) {
    case kind_dist: return {dist, ndist, sig0_dist, tabdist};
    case kind_difh: return {difh, ndifh, sig0_difh, tabdifh};
    case kind_dir1: return {dir1, ndir1, sig0_dir1, tabdir1};
    case kind_dir2: return {dir2, ndir2, sig0_dir2, tabdir2};
    case kind_az: return {az, naz, sig0_az, tabaz};
    case nkinds: break;
    }
    // nkinds and any other value give null arrays and a count of zero.
    return {nullptr, 0, 0.0, nullptr};
}

double method::toraw(kindangle a, int how, double v) const
{
    // Horizontal, vertical and azimuth values go through the matching project conversion; any
    // other kind returns v unchanged.
    switch (a) {
    case angle_horizontal: return pproject->htoraw(how, v);
    case angle_vertical: return pproject->vtoraw(how, v);
    case angle_azimuth: return pproject->aztoraw(how, v);
    default: return v;
    }
}

// ------------------------------------------------------- height differences

void method::params_difh(int i, rowparams& p) const
{
    const measure& o = difh[i];
    // A height difference involves only the two height parameters, n0[2] of each end.
    p.coord[0] = o.pt1->n0[2];
    p.coord[1] = o.pt2->n0[2];
    p.ncoord = 2;
    p.nfurther = 0;
}

void method::a1_difh(int i, double dz, double w)
{
    rowparams p;
    params_difh(i, p);
    ia1[0] = 0;
    // The weighted derivative of pt2 − pt1 is −w for the first end and +w for the second.
    put(ia1, va1, p.coord[0], -w);
    put(ia1, va1, p.coord[1], w);
}

bool method::row_difh(int i, double& r, double& w)
{
    const measure& o = difh[i];
    w = rootweight(sig0_difh, o.sval);
    const double dz = o.pt2->xpt[2] - o.pt1->xpt[2];
    // L removes the mark heights. In 3D it also removes the gap between the height difference and
    // the z difference. On the plane model height() is the z coordinate, so that gap is 0.
    double L = o.val - (o.hpt2 - o.hpt1);
    if (dim == 3)
        L -= (height(*o.pt2) - height(*o.pt1)) - dz;
    a1_difh(i, dz, w);
    ia2[0] = 0;
    r = L - dz;
    return true;
}

void method::norm_difh()
{
    double r, w;
    for (int i = 0; i < ndifh; ++i) {
        row_difh(i, r, w);
        // Height differences fill only the first block, so build is told the second is empty.
        build(ia1[0], 0, r * w);
    }
}

// ---------------------------------------------------------------- directions

void method::matrot(kindangle kind, int i, double& c1, double& s1, double& c2, double& s2, double& c3,
                    double& s3)
{
    // Picks dir1, dir2 or obsu by kind and writes the shared rot3. h_direct, v_direct and the
    // a1/a2 builders read rot3, so matrot must run for the station before them.
    const measure* o = kind == angle_horizontal ? &dir1[i] : kind == angle_vertical ? &dir2[i] : &obsu[i];
    rotation(o->pt1->xex, rot3, c1, s1, c2, s2, c3, s3);
}

bool method::onaxis(kindangle kind, int i)
{
    const measure& o = kind == angle_horizontal ? dir1[i] : dir2[i];
    double R[3][3], c1, s1, c2, s2, c3, s3;
    // Uses a local matrix, so checking the axis leaves rot3 and the current frame untouched.
    rotation(o.pt1->xex, R, c1, s1, c2, s2, c3, s3);
    double d[3], l[3];
    for (int k = 0; k < 3; ++k)
        d[k] = o.pt2->xpt[k] - o.pt1->xpt[k];
    for (int k = 0; k < 3; ++k)
        l[k] = R[0][k] * d[0] + R[1][k] * d[1] + R[2][k] * d[2];
    if (kind == angle_horizontal)
        return std::fabs(l[0] * l[0] + l[1] * l[1]) < 1e-7;
    const double S = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    const double h = std::fabs(S) >= 1e-14 ? std::sqrt(l[0] * l[0] + l[1] * l[1]) : 0.0;
    return std::fabs(h) < 1e-7;
}

double method::h_direct(int i, double d[3], double l[2], double& q, double R1[9], double R2[9], int& j1,
                        int& j2)
{
    // With selector 4, l holds the first two components of d in the station frame, q their squared
    // length, and theta their angle.
    epochdiff(4, i, d, R1, R2, j1, j2);
    for (int k = 0; k < 2; ++k)
        l[k] = rot3[0][k] * d[0] + rot3[1][k] * d[1] + rot3[2][k] * d[2];
    q = l[0] * l[0] + l[1] * l[1];
    return std::atan2(l[1], l[0]);
}

void method::params_dir1(int i, rowparams& p) const
{
    const measure& o = dir1[i];
    pointpairs(o, 3, p);
    for (int k = 0; k < 3; ++k)
        p.further[k] = o.pt1->n1[k];
    p.nfurther = 3;
}

void method::a1_dir1(int i, double w, const double l[2], double q, double g[3], const double R1[9],
                     const double R2[9], int j1, int j2)
{
    rowparams p;
    params_dir1(i, p);
    for (int k = 0; k < 3; ++k)
        g[k] = (rot3[k][0] * l[1] - rot3[k][1] * l[0]) / q;
    const measure& o = dir1[i];
    ia1[0] = 0;
    for (int k = 0; k < 3; ++k) {
        put(ia1, va1, p.coord[2 * k], w * chained(g, k, R1, *o.pt1, j1));
        put(ia1, va1, p.coord[2 * k + 1], -w * chained(g, k, R2, *o.pt2, j2));
    }
}

void method::a2_dir1(int i, double w, const double d[3], const double l[2], double q, const double g[3],
                     double c1, double s1, double c3, double s3, const double R1[9], const double R2[9],
                     int j1, int j2)
{
    rowparams p;
    params_dir1(i, p);
    ia2[0] = 0;
    // The further columns hold the derivatives for the station's three rotations n1[0..2]; the
    // third rotation gets a plain w.
    put(ia2, va2, p.further[0], (g[1] * d[2] - g[2] * d[1]) * w);
    put(ia2, va2, p.further[1],
        (-rot3[0][2] * (c3 * l[1] - s3 * l[0]) * d[0] / q - (s1 * d[1] + c1 * d[2]) * g[0]) * w);
    put(ia2, va2, p.further[2], w);
    lumprow(*dir1[i].pt1, j1, R1, w, g);
    lumprow(*dir1[i].pt2, j2, R2, -w, g);
}

bool method::red_vect(kindangle kind, int i, double n[3], double e[3], double m[3])
{
    const measure& o = kind == angle_horizontal ? dir1[i] : dir2[i];
    const double* p1 = o.pt1->xpt;
    const double* p2 = o.pt2->xpt;
    // C is the centre, hO + r below the origin. n becomes the unit radius at the station, m the
    // unit mark-to-mark direction, and e the unit direction between the points lifted by their
    // mark heights.
    const double C[3] = {0.0, 0.0, -(earth.hO + earth.r)};
    double a[3], E1[3], E2[3], mm[3], ee[3];
    for (int k = 0; k < 3; ++k) {
        n[k] = p1[k] - C[k];
        a[k] = p2[k] - C[k];
    }
    const double L1 = norm3(n), L2 = norm3(a);
    // A point at the centre has no radius. On false the outputs are partly filled, and callers
    // keep a zero reduction.
    if (L1 == 0.0 || L2 == 0.0)
        return false;
    for (int k = 0; k < 3; ++k) {
        E1[k] = (1.0 + o.hpt1 / L1) * n[k];
        E2[k] = (1.0 + o.hpt2 / L2) * a[k];
        n[k] /= L1;
        mm[k] = p2[k] - p1[k];
        ee[k] = E2[k] - E1[k];
    }
    const double Lm = norm3(mm), Le = norm3(ee);
    // Station and target in one place, or raised onto one another.
    if (Lm == 0.0 || Le == 0.0)
        return false;
    for (int k = 0; k < 3; ++k) {
        m[k] = mm[k] / Lm;
        e[k] = ee[k] / Le;
    }
    return true;
}

double method::red_dir1(int i)
{
    const measure& o = dir1[i];
    double n[3], e[3], m[3], r1 = 0.0, r2 = 0.0;
    if (red_vect(angle_horizontal, i, n, e, m)) {
        const double te = std::atan2(n[2] * e[1] - n[1] * e[2], n[2] * e[0] - n[0] * e[2]);
        const double tm = std::atan2(m[1], m[0]);
        const double t0 = std::atan2(e[1], e[0]);
        // r1 compares the mark direction with e as seen across the station's radius, r2 with e's
        // plain angle. Both differences pass through wrap with Pi, and their sum is returned.
        r1 = wrap(tm - te, Pi);
        r2 = wrap(tm - t0, Pi);
    }
    if (dbg)
        dbg.reduction(o.pt1->namept, o.hpt1, o.pt2->namept, o.hpt2, o.val, r1, r2);
    return r1 + r2;
}

bool method::row_dir1(int i, stationframe& f, double& r, double& w)
{
    const measure& o = dir1[i];
    w = rootweight(sig0_dir1, o.sval);
    // The frame caches the station, so matrot runs again only when the station changes;
    // consecutive sightings from one station reuse rot3 and the stored sines and cosines.
    if (o.pt1 != f.station) {
        matrot(angle_horizontal, i, f.c1, f.s1, f.c2, f.s2, f.c3, f.s3);
        f.station = o.pt1;
    }
    double d[3], l[2], q, g[3], R1[9], R2[9];
    int j1, j2;
    const double theta = h_direct(i, d, l, q, R1, R2, j1, j2);
    // A target on the station's vertical axis has no horizontal angle. It is counted and skipped,
    // and the caller prints the row message.
    if (std::fabs(q) < 1e-7) {
        ++nskipdir1;
        return false;
    }
    a1_dir1(i, w, l, q, g, R1, R2, j1, j2);
    a2_dir1(i, w, d, l, q, g, f.c1, f.s1, f.c3, f.s3, R1, R2, j1, j2);
    const double red = reduces_direction(*o.pt1) ? red_dir1(i) : 0.0;
    // The residual is wrapped so that the value and theta on either side of the angle's cut do not
    // give a jump of a full turn.
    r = wrap(red + o.val - theta, Pi);
    return true;
}

void method::norm_dir1()
{
    if (dbg)
        dbg.note(dbgnote::red_horizontal);
    // Skips are counted afresh on each pass.
    nskipdir1 = 0;
    stationframe f;
    double r, w;
    for (int i = 0; i < ndir1; ++i) {
        if (!row_dir1(i, f, r, w)) {
            // Only this observation has no value; the others still count.
            std::fprintf(fout, obskinds[kind_dir1].rowmessage, i);
            continue;
        }
        build(ia1[0], ia2[0], r * w);
    }
}

double method::v_direct(int i, double d[3], double l[3], double& S, double& h, double R1[9], double R2[9],
                        int& j1, int& j2)
{
    const measure& o = dir2[i];
    epochdiff(5, i, d, R1, R2, j1, j2);
    S = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    for (int k = 0; k < 3; ++k)
        l[k] = rot3[0][k] * d[0] + rot3[1][k] * d[1] + rot3[2][k] * d[2];
    // A near-zero vector returns 0 with h = 0, which row_dir2 then treats as a sighting to skip.
    if (std::fabs(S) >= 1e-14) {
        h = std::sqrt(l[0] * l[0] + l[1] * l[1]);
        // The index correction is a parameter of the row: the computed
        // angle carries it, or every pass would estimate it afresh.
        return safeasin(l[2] / std::sqrt(S)) + o.pt1->xex[5];
    }
    h = 0.0;
    return 0.0;
}

void method::params_dir2(int i, rowparams& p, bool pair) const
{
    // The vertical-angle row uses rotations n1[0] and n1[1] and the index correction n1[5]. When
    // pair is set, it adds n1[2] as a fourth column; otherwise that slot is −1.
    const int* n1 = dir2[i].pt1->n1;
    pointpairs(dir2[i], 3, p);
    p.further[0] = n1[0];
    p.further[1] = n1[1];
    p.further[2] = n1[5];
    p.further[3] = pair ? n1[2] : -1;
    p.nfurther = pair ? 4 : 3;
}

void method::a1_dir2(int i, double w, const double d[3], const double l[3], double S, double h, double g[3],
                     const double R1[9], const double R2[9], int j1, int j2)
{
    rowparams p;
    params_dir2(i, p);
    for (int k = 0; k < 3; ++k)
        g[k] = ((l[2] / S) * d[k] - rot3[k][2]) / h;
    const measure& o = dir2[i];
    ia1[0] = 0;
    for (int k = 0; k < 3; ++k) {
        put(ia1, va1, p.coord[2 * k], w * chained(g, k, R1, *o.pt1, j1));
        put(ia1, va1, p.coord[2 * k + 1], -w * chained(g, k, R2, *o.pt2, j2));
    }
}

void method::a2_dir2(int i, double w, const double d[3], double c1, double s1, double c2, double h,
                     const double g[3], const double R1[9], const double R2[9], int j1, int j2)
{
    rowparams p;
    params_dir2(i, p);
    ia2[0] = 0;
    put(ia2, va2, p.further[0], (rot3[2][2] * d[1] - rot3[1][2] * d[2]) * w / h);
    put(ia2, va2, p.further[1], ((s1 * d[1] + c1 * d[2]) * rot3[0][2] - c2 * d[0]) * w / h);
    put(ia2, va2, p.further[2], w);
    lumprow(*dir2[i].pt1, j1, R1, w, g);
    lumprow(*dir2[i].pt2, j2, R2, -w, g);
}

double method::red_dir2(int i)
{
    const measure& o = dir2[i];
    double n[3], e[3], m[3], red = 0.0;
    // The reduction is the elevation of the mark-to-mark direction minus the elevation of the
    // lifted direction above the station's radius.
    if (red_vect(angle_vertical, i, n, e, m))
        red = safeasin(m[2]) - safeasin(n[0] * e[0] + n[1] * e[1] + n[2] * e[2]);
    if (dbg)
        dbg.reduction(o.pt1->namept, o.hpt1, o.pt2->namept, o.hpt2, o.val, red);
    return red;
}

bool method::row_dir2(int i, stationframe& f, double& r, double& w)
{
    const measure& o = dir2[i];
    w = rootweight(sig0_dir2, o.sval);
    if (o.pt1 != f.station) {
        matrot(angle_vertical, i, f.c1, f.s1, f.c2, f.s2, f.c3, f.s3);
        f.station = o.pt1;
    }
    double d[3], l[3], S, h, g[3], R1[9], R2[9];
    int j1, j2;
    const double theta = v_direct(i, d, l, S, h, R1, R2, j1, j2);
    if (std::fabs(h) < 1e-7) {
        ++nskipdir2;
        return false;
    }
    a1_dir2(i, w, d, l, S, h, g, R1, R2, j1, j2);
    a2_dir2(i, w, d, f.c1, f.s1, f.c2, h, g, R1, R2, j1, j2);
    const double red = reduces_direction(*o.pt1) ? red_dir2(i) : 0.0;
    // Unlike horizontal directions, the vertical residual is not wrapped.
    r = red + o.val - theta;
    return true;
}

void method::norm_dir2()
{
    if (dbg)
        dbg.note(dbgnote::red_vertical);
    nskipdir2 = 0;
    stationframe f;
    double r, w;
    for (int i = 0; i < ndir2; ++i) {
        if (!row_dir2(i, f, r, w)) {
            std::fprintf(fout, obskinds[kind_dir2].rowmessage, i);
            continue;
        }
        build(ia1[0], ia2[0], r * w);
    }
}

// ------------------------------------------- fixed heights, weighted values

void method::norm_height()
{
    for (int i = 0; i < npt; ++i) {
        const stru_pt& p = points[i];
        // Only points whose height is fixed by a datum_height condition get a row.
        if (p.defdatum[2] != datum_height)
            continue;
        const double den = earth.r + p.h;
        // The condition has weight conditionweight on the height and xpt/(R + h) times it on each
        // horizontal coordinate, with residual 0. A zero denominator leaves the horizontal entries
        // at 0.
        const double F = den != 0.0 ? conditionweight / den : 0.0;
        ia1[0] = 0;
        put(ia1, va1, p.n0[0], F * p.xpt[0]);
        put(ia1, va1, p.n0[1], F * p.xpt[1]);
        put(ia1, va1, p.n0[2], conditionweight);
        build(ia1[0], 0, 0.0);
    }
}

void method::norm_weight()
{
    // A weighted parameter counts as an observation of unit reference sigma with its own a priori
    // sigma.
    auto w = [](double sigma) { return rootweight(1.0, sigma); };
    for (int i = 0; i < npt; ++i) {
        stru_pt& p = points[i];
        for (int k = 0; k < 3; ++k) {
            // Only free parameters, numbered from par_first, can carry a weight.
            if (p.defdatum[k] == datum_weighted && p.n0[k] >= par_first) {
                const double wk = w(p.sxpt[k]);
                // The single entry is written straight into slot 1 and build is told the count is
                // 1, without going through put.
                ia1[1] = p.n0[k];
                va1[1] = wk;
                // The residual pulls the parameter toward its prior value x0, scaled by the root
                // weight.
                build(1, 0, (p.x0[k] - p.xpt[k]) * wk);
            }
            // Only the first ntheo points are stations with rotations; defdatum[3+k] pairs with
            // n1[k], e0[k], xex[k] and sxex[k].
            if (i < ntheo && p.defdatum[3 + k] == datum_weighted && p.n1[k] >= par_first) {
                const double wk = w(p.sxex[k]);
                ia2[1] = p.n1[k];
                va2[1] = wk;
                build(0, 1, (p.e0[k] - p.xex[k]) * wk);
            }
        }
        // defdatum[6] governs the fourth station parameter, n1[3] with xex[3] and sxex[3].
        if (i < ntheo && p.defdatum[6] == datum_weighted && p.n1[3] >= par_first) {
            const double wk = w(p.sxex[3]);
            ia2[1] = p.n1[3];
            va2[1] = wk;
            build(0, 1, (p.e0[3] - p.xex[3]) * wk);
        }
    }
}
