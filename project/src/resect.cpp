/*
 * Finds a station's position and three angles from sights to known points, or its angles alone at
 * a given position, by iterated least squares. runresect zeroes x and rot, takes a start from
 * approx_track (trackers, sights with distances) or approx_delambre (theodolites, horizontal
 * directions), then repeats iteration, whose six-unknown normals come from rows for each point,
 * and reports through listing. runorient starts from approx_turn or approx_frame, as hold_tilts
 * chooses, and repeats orient_iteration on the free angles only. norm and t live for one
 * runresect.
 */
#include "runfiles.h"
#include "solvers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// One step of 2 Pi, so inputs within (−3 Pi, 3 Pi) land in [−Pi, Pi]: 1.5 Pi gives −0.5 Pi.
double reduce(double a, double Pi)
{
    if (a > Pi)
        return a - 2.0 * Pi;
    if (a < -Pi)
        return a + 2.0 * Pi;
    return a;
}

// A point P seen from the station at S: d = P - S and l = R^T d.
void seen(const double R[3][3], const double P[3], const double S[3], double d[3], double l[3])
{
    for (int c = 0; c < 3; ++c)
        d[c] = P[c] - S[c];
    for (int c = 0; c < 3; ++c)
        l[c] = R[0][c] * d[0] + R[1][c] * d[1] + R[2][c] * d[2];
}

} // namespace

resect::resect(int npoints, const std::string& folder) : npoints(npoints), Pi(4.0 * std::atan(1.0))
{
    flog = open_run_output((folder + "resect.out").c_str());
    if (!flog)
        return;
    // tar_obs exists only when the log opened and npoints is positive; both runs return 3 without
    // it.
    if (npoints > 0)
        tar_obs = static_cast<resect_tar*>(std::calloc(static_cast<std::size_t>(npoints), sizeof(resect_tar)));
}

resect::~resect()
{
    std::free(norm);
    std::free(t);
    std::free(tar_obs);
    close_run_output(flog);
}

// Chooses, among all triples, the three sights spanning the largest spherical triangle on the unit
// sphere, scored by its excess E = A + B + C − Pi. Sides are angles between sights; corners come
// from the half-angle formula tan²(A/2) = sin(s−b)·sin(s−c)/(sin s·sin(s−a)). A triple with a
// vanishing or flat side is skipped; with none left, p keeps what it held.
void resect::pickthree(int p[3]) const
{
    double best = 0.0;
    auto angle = [this](int i, int j) {
        const resect_tar& a = tar_obs[i];
        const resect_tar& b = tar_obs[j];
        // Law of cosines on the sphere from the vertical angles and the direction difference; the
        // clamp keeps acos defined when rounding pushes c past ±1.
        double c = std::sin(a.v) * std::sin(b.v) + std::cos(a.v) * std::cos(b.v) * std::cos(a.hz - b.hz);
        return std::acos(std::clamp(c, -1.0, 1.0));
    };
    for (int i = 0; i < npoints; ++i)
        for (int j = i + 1; j < npoints; ++j)
            for (int k = j + 1; k < npoints; ++k) {
                const double tij = angle(i, j), tik = angle(i, k), tjk = angle(j, k);
                const double s = (tij + tik + tjk) / 2.0;
                if (!(s > 1e-6 && s < Pi && std::fabs(s - tij) > 1e-6 && std::fabs(s - tik) > 1e-6 &&
                      std::fabs(s - tjk) > 1e-6))
                    continue;
                const double tA = std::sin(s - tik) * std::sin(s - tjk) / (std::sin(s) * std::sin(s - tij));
                if (!(tA > 1e-6))
                    continue;
                const double tB = std::sin(s - tij) * std::sin(s - tjk) / (std::sin(s) * std::sin(s - tik));
                if (!(tB > 1e-6))
                    continue;
                const double tC = std::sin(s - tik) * std::sin(s - tij) / (std::sin(s) * std::sin(s - tjk));
                if (!(tC > 1e-6))
                    continue;
                const double E = 2.0 * std::atan(std::sqrt(tA)) + 2.0 * std::atan(std::sqrt(tB)) +
                                 2.0 * std::atan(std::sqrt(tC)) - Pi;
                if (E > best) {
                    best = E;
                    p[0] = i;
                    p[1] = j;
                    p[2] = k;
                }
            }
}

void resect::pick(int p[3], const char* method)
{
    // Presets 0, 1, 2 so a set with no usable triple still has indices; the logged indices are
    // zero-based.
    p[0] = 0;
    p[1] = 1;
    p[2] = 2;
    pickthree(p);
    std::fprintf(flog, "\nUse %s on points: %d,%d,%d", method, p[0], p[1], p[2]);
}

void resect::approx_track()
{
    int p[3];
    pick(p, "new technic");
    // L holds the three points in instrument axes (sight times distance), P the same points in
    // world axes.
    double L[3][3], P[3][3];
    for (int k = 0; k < 3; ++k) {
        const resect_tar& r = tar_obs[p[k]];
        unitvec(r.hz, r.v, L[k]);
        for (int c = 0; c < 3; ++c) {
            L[k][c] *= r.dist;
            P[k][c] = r.x[c];
        }
    }
    double e[3][3], E[3][3];
    // On failure it prints to standard output and returns, leaving x and rot at the zeros
    // runresect set, so the iterations start from there.
    if (!triad(L[0], L[1], L[2], e, stdout) || !triad(P[0], P[1], P[2], E, stdout))
        return;
    // M = B A^T with the triads as columns: instrument vectors to world vectors.
    double M[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            M[i][j] = E[0][i] * e[0][j] + E[1][i] * e[1][j] + E[2][i] * e[2][j];
    double a1, a2, a3;
    // matangles gives the angles whose rotation_matrix reproduces M, which seen then uses as R.
    if (matangles(M, &a1, &a2, &a3) != 0) {
        std::printf("Could not compute the angles from matrix\n");
        return;
    }
    // The station is the first point less its sight turned into world axes.
    for (int c = 0; c < 3; ++c)
        x[c] = P[0][c] - (M[c][0] * L[0][0] + M[c][1] * L[0][1] + M[c][2] * L[0][2]);
    rot[0] = a1;
    rot[1] = a2;
    rot[2] = a3;
}

// Start in plan from horizontal directions: alp are the directions to the other two points
// relative to p[0], xk and yk their offsets from it. k is the slope dy/dx of the station's offset
// from p[0]; o is the azimuth from station to p[0] less its observed direction. Height follows
// from p[0]'s vertical angle over the plan distance; tilts start at zero.
int resect::approx_delambre()
{
    int p[3];
    pick(p, "Delambre formula");
    const resect_tar& r0 = tar_obs[p[0]];
    double alp[3] = {0.0, 0.0, 0.0}, xk[3] = {0.0, 0.0, 0.0}, yk[3] = {0.0, 0.0, 0.0};
    for (int k = 1; k < 3; ++k) {
        const resect_tar& r = tar_obs[p[k]];
        alp[k] = reduce(r.hz - r0.hz, Pi);
        xk[k] = r.x[0] - r0.x[0];
        yk[k] = r.x[1] - r0.x[1];
    }
    for (int k = 1; k < 3; ++k) {
        // 1/tan and tan blow up at 0 and Pi/2, so such angles are moved by about 1e-5, at Pi/2 to
        // the side they were on (1.57079 below, 1.5708 above).
        if (std::fabs(alp[k]) < 1e-5) {
            std::fprintf(flog, "Warning: Play around with alp[%d] around 0.\n", k);
            alp[k] = 1e-5;
        }
        if (std::fabs(alp[k] - Pi / 2.0) < 1e-5) {
            std::fprintf(flog, "Warning: Play around with alp[%d] around Pi/2.\n", k);
            alp[k] = alp[k] <= Pi / 2.0 ? 1.57079 : 1.5708;
        }
    }
    const double t1 = std::tan(alp[1]), t2 = std::tan(alp[2]);
    const double A = -xk[1] + xk[2] + yk[1] / t1 - yk[2] / t2;
    const double B = yk[1] - yk[2] + xk[1] / t1 - xk[2] / t2;
    // B vanishes when the station lies on the circle through the three
    // points: the directions then do not fix it.
    const double scale = std::fabs(yk[1]) + std::fabs(yk[2]) + std::fabs(xk[1] / t1) + std::fabs(xk[2] / t2);
    // B is tested against scale, the sum of its terms' sizes, so the test does not depend on how
    // large the coordinates are.
    if (!std::isfinite(B) || std::fabs(B) <= 1e-9 * scale) {
        std::fprintf(flog, "\nCould not compute approx for %s: the station lies on the circle through its points\n",
                     name);
        return 1;
    }
    const double k = A / B;
    const double dx = ((xk[1] / t1 + yk[1]) * k + xk[1] - yk[1] / t1) / (k * k + 1.0);
    const double dy = k * dx;
    const double o = reduce(std::atan2(-dy, -dx) - r0.hz, Pi);
    x[0] = r0.x[0] + dx;
    x[1] = r0.x[1] + dy;
    const double dh = std::sqrt((x[0] - r0.x[0]) * (x[0] - r0.x[0]) + (x[1] - r0.x[1]) * (x[1] - r0.x[1]));
    // x[2] is p[0]'s height less tan v times the plan distance.
    x[2] = r0.x[2] - std::tan(r0.v) * dh;
    rot[0] = 0.0;
    rot[1] = 0.0;
    rot[2] = -o;
    if (!std::isfinite(x[0]) || !std::isfinite(x[1]) || !std::isfinite(x[2]) || !std::isfinite(rot[2])) {
        std::fprintf(flog, "\nCould not compute approx for %s\n", name);
        return 1;
    }
    return 0;
}

// Returns 0 on success, 1 with fewer than three points or no start, 2 when a point is on the
// station's vertical, 3 when tar_obs or the matrices are missing, 4 when an iteration fails and 5
// without convergence.
int resect::runresect()
{
    if (!tar_obs)
        return 3;
    for (int c = 0; c < 3; ++c)
        x[c] = rot[c] = 0.0;
    int code = 0;
    // pick presets indices 0, 1 and 2, so three points must exist.
    if (npoints < 3) {
        std::fprintf(flog, "\nCould not compute approx for %s: only %d points\n", name, npoints);
        return 1;
    }
    // Any other kind keeps the zero start.
    if (kind == resect_tracker)
        approx_track();
    else if (kind == resect_theodolite)
        code = approx_delambre();
    if (code != 0)
        return 1;
    std::fprintf(flog, "\napprox for %s %15.6lf%15.6lf%15.6lf\n", name, x[0], x[1], x[2]);
    std::fprintf(flog, "%19s %15.6lf%15.6lf%15.6lf\n", "", rot[0], rot[1], rot[2]);

    double R[3][3];
    rotation_matrix(rot[0], rot[1], rot[2], R);
    for (int k = 0; k < npoints; ++k) {
        double d[3], l[3];
        seen(R, tar_obs[k].x, x, d, l);
        // rows divides by the squared horizontal length, which is zero for a point on the
        // station's vertical.
        if (std::sqrt(l[0] * l[0] + l[1] * l[1]) < 1e-9) {
            std::fprintf(flog, "%s is too close from point %s\n", name, tar_obs[k].name);
            return 2;
        }
    }
    // Six unknowns, position then angles: 6·7/2 = 21 packed entries.
    norm = static_cast<double*>(std::calloc(21, sizeof(double)));
    t = static_cast<double*>(std::calloc(6, sizeof(double)));
    if (!norm || !t) {
        std::fprintf(flog, "alloc: Could not allocate norm or t\n");
        code = 3;
    } else {
        int i = 1;
        double last = 1.0;
        // Convergence is tested before each pass, so at most 14 passes run; a position correction
        // at or below tol must appear while i is under 15.
        while (i < 15) {
            if (last <= tol)
                break;
            if (iteration(i, &last) != 0) {
                code = 4;
                break;
            }
            ++i;
        }
        if (code == 0 && i >= 15)
            code = 5;
        if (code == 0)
            listing();
    }
    std::free(norm);
    std::free(t);
    norm = nullptr;
    t = nullptr;
    return code;
}

// Holds x and solves angles only: the third always, the tilts too unless hold_tilts, which keeps
// rot[0] and rot[1] as given. Convergence is tested again after the loop against 1e-10, so a 14th
// pass can still succeed; no cofactors are reported.
int resect::runorient()
{
    if (!tar_obs)
        return 3;
    rot[2] = 0.0;
    if (!hold_tilts)
        rot[0] = rot[1] = 0.0;
    std::fprintf(flog, "\nOrientation of %s at its given position\n", name);
    const int code = hold_tilts ? approx_turn() : approx_frame();
    if (code != 0)
        return code;
    std::fprintf(flog, "\napprox for %s %15.6lf%15.6lf%15.6lf\n", name, rot[0], rot[1], rot[2]);
    int i = 1;
    double last = 1.0;
    while (i < 15 && last > 1e-10) {
        if (orient_iteration(i, &last) != 0)
            return 4;
        ++i;
    }
    if (last > 1e-10)
        return 5;
    std::fprintf(flog, "\n%37.6lf%15.6lf%15.6lf\n", rot[0], rot[1], rot[2]);
    residuals();
    return 0;
}

// With both tilts given, the turn about the third axis is the weighted
// mean of what each direction needs: a direction turns with it one for one.
int resect::approx_turn()
{
    double R[3][3];
    // R leaves out the third angle, so each a is the turn that point alone asks for.
    rotation_matrix(rot[0], rot[1], 0.0, R);
    double sc = 0.0, ss = 0.0;
    int used = 0;
    for (int k = 0; k < npoints; ++k) {
        const resect_tar& r = tar_obs[k];
        double d[3], l[3];
        seen(R, r.x, x, d, l);
        // Points on the vertical or without a positive direction sigma are skipped, as in
        // orient_iteration.
        if (std::hypot(l[0], l[1]) < 1e-9 || !(r.shz > 0.0))
            continue;
        const double a = r.hz - std::atan2(l[1], l[0]);
        const double w = 1.0 / (r.shz * r.shz);
        // Weighted unit vectors, weight 1/shz², keep the ±Pi cut harmless: turns of Pi − 0.01 and
        // −Pi + 0.01 average to Pi, not 0.
        sc += w * std::cos(a);
        ss += w * std::sin(a);
        ++used;
    }
    if (used == 0) {
        std::fprintf(flog, "\nCould not orient %s: no point off its vertical\n", name);
        return 1;
    }
    rot[2] = std::atan2(ss, sc);
    return 0;
}

// With the tilts free, the frame of the two sights best apart (direction and
// zenith angle each) turned onto the frame of the two points.
int resect::approx_frame()
{
    // Usable means both sigmas positive and the point away from the station.
    auto usable = [this](const resect_tar& r) {
        double d[3];
        for (int c = 0; c < 3; ++c)
            d[c] = r.x[c] - x[c];
        return r.sv > 0.0 && r.shz > 0.0 && std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) > 1e-9;
    };
    int best[2] = {-1, -1};
    double widest = 0.0;
    for (int i = 0; i < npoints; ++i)
        for (int j = i + 1; j < npoints; ++j) {
            if (!usable(tar_obs[i]) || !usable(tar_obs[j]))
                continue;
            double u[3], w[3];
            unitvec(tar_obs[i].hz, tar_obs[i].v, u);
            unitvec(tar_obs[j].hz, tar_obs[j].v, w);
            const double cx = u[1] * w[2] - u[2] * w[1], cy = u[2] * w[0] - u[0] * w[2], cz = u[0] * w[1] - u[1] * w[0];
            // Sine of the angle between sights, so pairs near 0 or Pi both score low and the pick
            // is the pair nearest a right angle.
            const double sine = std::sqrt(cx * cx + cy * cy + cz * cz);
            if (sine > widest) {
                widest = sine;
                best[0] = i;
                best[1] = j;
            }
        }
    // Two sights less than about a degree apart do not give the tilts.
    if (widest < 0.02) {
        std::fprintf(flog, "\nCould not orient %s: no two points apart as seen from it\n", name);
        return 1;
    }
    // Frames from the origin need only directions: unit sights in instrument axes, offsets from x
    // to the points in world axes, which triad normalizes.
    const double origin[3] = {0.0, 0.0, 0.0};
    double L[2][3], P[2][3];
    for (int k = 0; k < 2; ++k) {
        const resect_tar& r = tar_obs[best[k]];
        unitvec(r.hz, r.v, L[k]);
        for (int c = 0; c < 3; ++c)
            P[k][c] = r.x[c] - x[c];
    }
    double e[3][3], E[3][3];
    if (!triad(origin, L[0], L[1], e, flog) || !triad(origin, P[0], P[1], E, flog))
        return 1;
    double M[3][3];
    // M = Σ E_k e_k^T turns instrument axes onto world axes; its angles are the start directly.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            M[i][j] = E[0][i] * e[0][j] + E[1][i] * e[1][j] + E[2][i] * e[2][j];
    if (matangles(M, &rot[0], &rot[1], &rot[2]) != 0) {
        std::fprintf(flog, "\nCould not orient %s: no angles from its frame\n", name);
        return 1;
    }
    return 0;
}

// One step on the free angles alone, the position held.
int resect::orient_iteration(int it, double* last)
{
    std::fprintf(flog, "\nIteration %d\n", it);
    // hold_tilts leaves one unknown, the third angle, else three; nrm has room for 3·4/2 = 6
    // packed entries.
    const int first = hold_tilts ? 2 : 0;
    const int n = 3 - first;
    double nrm[6] = {}, rhs[3] = {};
    double R[3][3];
    rotation_matrix(rot[0], rot[1], rot[2], R);
    for (int k = 0; k < npoints; ++k) {
        const resect_tar& r = tar_obs[k];
        double d[3], l[3];
        seen(R, r.x, x, d, l);
        if (std::hypot(l[0], l[1]) < 1e-9 || !(r.shz > 0.0))
            continue;
        obsrow h, v;
        // rows builds the full rows; only their angle columns are kept, renumbered from 0, since x
        // is held.
        rows(r, R, h, v);
        obsrow a;
        a.f = h.f;
        for (int c = first; c < 3; ++c) {
            a.idx[a.n] = c - first;
            a.a[a.n++] = h.a[3 + c];
        }
        addrow(a, nrm, rhs);
        // A zenith angle does not move with the turn about the third axis.
        if (hold_tilts || !(r.sv > 0.0))
            continue;
        obsrow b;
        b.f = v.f;
        for (int c = 0; c < 2; ++c) {
            b.idx[b.n] = c;
            b.a[b.n++] = v.a[3 + c];
        }
        addrow(b, nrm, rhs);
    }
    const int skipped = packinvert(nrm, n);
    if (skipped > 0) {
        std::fprintf(flog, "Iteration %d failed: %d zero pivot(s) in the normal matrix\n", it, skipped);
        return 4;
    }
    double big = 0.0;
    double dx[3] = {0.0, 0.0, 0.0};
    for (int c = 0; c < n; ++c) {
        for (int j = 0; j < n; ++j)
            dx[c] += nrm[packindex(c, j)] * rhs[j];
        if (!std::isfinite(dx[c])) {
            std::fprintf(flog, "Iteration %d failed: the corrections are not finite\n", it);
            return 4;
        }
        big = std::max(big, std::fabs(dx[c]));
    }
    // last is the largest angle correction, compared by runorient with 1e-10.
    for (int c = 0; c < n; ++c)
        rot[first + c] += dx[c];
    std::fprintf(flog, "%15.8lf%15.8lf%15.8lf\n", rot[0], rot[1], rot[2]);
    *last = big;
    return 0;
}

// The rows of one point's direction (h: position, then the three angles)
// and zenith angle (v: position, then the first two angles), each divided
// by its sigma.
void resect::rows(const resect_tar& r, const double R[3][3], obsrow& h, obsrow& v) const
{
    const double c1 = std::cos(rot[0]), s1 = std::sin(rot[0]);
    const double c2 = std::cos(rot[1]), s2 = std::sin(rot[1]);
    const double c3 = std::cos(rot[2]), s3 = std::sin(rot[2]);
    double d[3], l[3];
    seen(R, r.x, x, d, l);
    const double dh = std::sqrt(l[0] * l[0] + l[1] * l[1]);
    const double ds = std::sqrt(dh * dh + l[2] * l[2]);
    const double dh2 = dh * dh;

    h = obsrow();
    h.n = 6;
    double s[3];
    // Position columns are derivatives by the station's coordinates, so they are the point's with
    // sign turned, since d = P − S.
    for (int c = 0; c < 3; ++c)
        s[c] = (R[c][0] * l[1] - R[c][1] * l[0]) / dh2;
    // The direction misclosure is wrapped by reduce, so a sight across ±Pi gives a small value.
    h.f = reduce(r.hz - std::atan2(l[1], l[0]), Pi) / r.shz;
    for (int c = 0; c < 3; ++c)
        h.a[c] = s[c];
    h.a[3] = s[1] * d[2] - s[2] * d[1];
    h.a[4] = (c3 * l[1] - s3 * l[0]) * d[0] * s2 / dh2 - (s1 * d[1] + c1 * d[2]) * s[0];
    h.a[5] = 1.0;
    for (int c = 0; c < 6; ++c) {
        h.idx[c] = c;
        h.a[c] /= r.shz;
    }

    v = obsrow();
    v.n = 5;
    v.f = (r.v - std::asin(l[2] / ds)) / r.sv;
    for (int c = 0; c < 3; ++c)
        v.a[c] = (l[2] * d[c] / (ds * ds) - R[c][2]) / dh;
    v.a[3] = (R[2][2] * d[1] - R[1][2] * d[2]) / dh;
    v.a[4] = -(c2 * d[0] + (s1 * d[1] + c1 * d[2]) * s2) / dh;
    for (int c = 0; c < 5; ++c) {
        v.idx[c] = c;
        v.a[c] /= r.sv;
    }
}

// Every point gives direction and vertical rows; a tracker adds a distance row on the position
// columns only, since a length does not move with the angles.
int resect::iteration(int it, double* last)
{
    std::fprintf(flog, "\nIteration %d\n", it);
    // Reset each pass: the normals are rebuilt at the current x and rot.
    std::fill(norm, norm + 21, 0.0);
    std::fill(t, t + 6, 0.0);
    double R[3][3];
    rotation_matrix(rot[0], rot[1], rot[2], R);
    for (int k = 0; k < npoints; ++k) {
        const resect_tar& r = tar_obs[k];
        obsrow h, v;
        rows(r, R, h, v);
        addrow(h, norm, t);
        addrow(v, norm, t);

        if (kind == resect_tracker) {
            double d[3], l[3];
            seen(R, r.x, x, d, l);
            const double dh = std::sqrt(l[0] * l[0] + l[1] * l[1]);
            const double ds = std::sqrt(dh * dh + l[2] * l[2]);
            obsrow dr;
            dr.n = 3;
            dr.f = (r.dist - ds) / r.sdist;
            for (int c = 0; c < 3; ++c) {
                dr.idx[c] = c;
                dr.a[c] = -d[c] / ds / r.sdist;
            }
            addrow(dr, norm, t);
        }
    }
    // norm is left holding the cofactors that listing reads; dx is position corrections then angle
    // corrections.
    const int skipped = packinvert(norm, 6);
    if (skipped > 0) {
        std::fprintf(flog, "Iteration %d failed: %d zero pivot(s) in the normal matrix\n", it, skipped);
        return 4;
    }
    double dx[6];
    for (int c = 0; c < 6; ++c) {
        double sum = 0.0;
        for (int j = 0; j < 6; ++j)
            sum += norm[packindex(c, j)] * t[j];
        dx[c] = sum;
        if (!std::isfinite(sum)) {
            std::fprintf(flog, "Iteration %d failed: the corrections are not finite\n", it);
            return 4;
        }
    }
    for (int c = 0; c < 3; ++c) {
        x[c] += dx[c];
        rot[c] += dx[3 + c];
    }
    // Convergence is judged on the position corrections alone; the angle corrections are only
    // logged.
    std::fprintf(flog, "%15.8lf%15.8lf%15.8lf\n", dx[0], dx[1], dx[2]);
    std::fprintf(flog, "%15.8lf%15.8lf%15.8lf\n", dx[3], dx[4], dx[5]);
    *last = std::max({std::fabs(dx[0]), std::fabs(dx[1]), std::fabs(dx[2])});
    return 0;
}

// The angle block 3..5 of the inverted norm is floored at 1e-11 like the position block, and its
// roots are printed under rot.
void resect::listing()
{
    log_position(flog, name, x, norm, 1e-11);
    double sd[3];
    for (int c = 0; c < 3; ++c) {
        double& q = norm[packindex(3 + c, 3 + c)];
        if (q < 1e-11)
            q = 0.0;
        sd[c] = std::sqrt(q);
    }
    std::fprintf(flog, "\n%37.5lf%15.6lf%15.6lf\n", rot[0], rot[1], rot[2]);
    std::fprintf(flog, "%37.5lf%15.6lf%15.6lf\n", sd[0], sd[1], sd[2]);
    residuals();
}

// Misclosures at the final x and rot in gons (200/Pi per radian), with a distance residual only
// for trackers.
void resect::residuals()
{
    std::fprintf(flog, "\nResiduals (gons-gons-length unit)\n");
    double R[3][3];
    rotation_matrix(rot[0], rot[1], rot[2], R);
    for (int k = 0; k < npoints; ++k) {
        const resect_tar& r = tar_obs[k];
        double d[3], l[3];
        seen(R, r.x, x, d, l);
        const double ds = std::sqrt(l[0] * l[0] + l[1] * l[1] + l[2] * l[2]);
        const double rh = r.hz - std::atan2(l[1], l[0]);
        const double rv = r.v - std::asin(l[2] / ds);
        std::fprintf(flog, "%s %12.6lf%12.6lf", r.name, rh * 200.0 / Pi, rv * 200.0 / Pi);
        if (kind == resect_tracker)
            std::fprintf(flog, "%15.6lf\n", r.dist - ds);
        else
            std::fprintf(flog, "\n");
    }
}
