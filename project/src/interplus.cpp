/*
 * Intersects one point from tracker stations (direction, vertical angle, distance) and theodolite
 * stations (the two angles) by iterated least squares; the first ntracker entries of sta_obs are
 * the trackers. The station, covariance and lump tables are only read here, so they must be filled
 * before runinter. runinter inverts cov into station weights, takes a start from approx and checks
 * each station's geometry. It then repeats iteration, which rebuilds the normals from
 * add_station's rows and applies only the point's corrections, and ends with listing. geometry,
 * shared by all, puts the point into a station's instrument axes.
 */
#include "runfiles.h"
#include "solvers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

bool finite3(const double x[3])
{
    return std::isfinite(x[0]) && std::isfinite(x[1]) && std::isfinite(x[2]);
}

} // namespace

interplus::interplus(int ntracker, int ntheodolite, int icov, int nlump, int iref, const std::string& folder)
    : icov(icov), nlump(nlump), iref(iref), ntracker(ntracker), ntheodolite(ntheodolite),
      Pi(4.0 * std::atan(1.0))
{
    const int nsta = ntracker + ntheodolite;
    // Unknowns are the point's three coordinates, plus, with icov 1, three position and three
    // angle parameters per station: two stations give 3 + 12 = 15.
    nunk = icov == 1 ? 3 + 6 * nsta : 3;
    flog = open_run_output((folder + "interplus.out").c_str());
    // Each failure returns before sta_obs is allocated, and sta_obs is what runinter tests first.
    if (!flog)
        return;
    if (icov == 1) {
        // Packed lower triangle of a 6·nsta square matrix plus one slot: two stations take 12·13/2
        // + 1 = 79 zeroed doubles.
        cov = static_cast<double*>(std::calloc(static_cast<std::size_t>(6 * nsta * (6 * nsta + 1) / 2) + 1,
                                               sizeof(double)));
        if (!cov)
            return;
    }
    if (nlump >= 1) {
        lumps = static_cast<inter_lump*>(std::calloc(static_cast<std::size_t>(nlump), sizeof(inter_lump)));
        if (!lumps)
            return;
    }
    if (nsta > 0)
        sta_obs = static_cast<inter_sta*>(std::calloc(static_cast<std::size_t>(nsta), sizeof(inter_sta)));
}

interplus::~interplus()
{
    release();
    std::free(sta_obs);
    std::free(cov);
    std::free(lumps);
    close_run_output(flog);
}

void interplus::release()
{
    std::free(norm);
    std::free(t);
    norm = nullptr;
    t = nullptr;
}

// Fills g for station k at the current x: R with the angle cosines and sines for the derivative
// rows, d from station to point in world axes, l the same vector in instrument axes (l = R^T d),
// and its horizontal and slope lengths.
void interplus::geometry(int k, geom& g) const
{
    const inter_sta& s = sta_obs[k];
    rotation_matrix(s.rot[0], s.rot[1], s.rot[2], g.R);
    g.c1 = std::cos(s.rot[0]);
    g.s1 = std::sin(s.rot[0]);
    g.c2 = std::cos(s.rot[1]);
    g.s2 = std::sin(s.rot[1]);
    g.c3 = std::cos(s.rot[2]);
    g.s3 = std::sin(s.rot[2]);
    double p[3] = {x[0], x[1], x[2]};
    g.lumped = false;
    // Epoch 0 or the reference epoch sees x as is; otherwise the first lump of that epoch maps x
    // by scale, rotation and translation, and with no such lump x is used unchanged.
    if (s.epoch != 0 && s.epoch != iref) {
        for (int j = 0; j < nlump; ++j) {
            const inter_lump& L = lumps[j];
            if (L.epoch != s.epoch)
                continue;
            rotation_matrix(L.r1, L.r2, L.r3, g.M);
            const double tr[3] = {L.t1, L.t2, L.t3};
            for (int c = 0; c < 3; ++c)
                p[c] = L.m * (g.M[c][0] * x[0] + g.M[c][1] * x[1] + g.M[c][2] * x[2]) + tr[c];
            g.lumped = true;
            break;
        }
    }
    for (int c = 0; c < 3; ++c)
        g.d[c] = p[c] - s.x[c];
    for (int c = 0; c < 3; ++c)
        g.l[c] = g.R[0][c] * g.d[0] + g.R[1][c] * g.d[1] + g.R[2][c] * g.d[2];
    g.dh = std::sqrt(g.l[0] * g.l[0] + g.l[1] * g.l[1]);
    g.ds = std::sqrt(g.dh * g.dh + g.l[2] * g.l[2]);
}

int interplus::approx()
{
    if (ntracker == 0 && ntheodolite < 2) {
        std::fprintf(flog, "Could not compute approx:\n");
        std::fprintf(flog, "only %d tracker and %d theodolite\n", ntracker, ntheodolite);
        return 1;
    }
    if (ntracker == 0) {
        std::fprintf(flog, "Using theos %s and %s\n", sta_obs[0].name, sta_obs[1].name);
        // Least squares on the first two rays: unknowns x (0..2) and a length along each ray (3,
        // 4), each ray giving x − λ·w = station, so six equations in five unknowns, packed in
        // 5·6/2 = 15 entries.
        double* n5 = static_cast<double*>(std::calloc(15, sizeof(double)));
        double* t5 = static_cast<double*>(std::calloc(5, sizeof(double)));
        if (!n5 || !t5) {
            std::fprintf(flog, "Could not allocate norm or t for approx\n");
            std::free(n5);
            std::free(t5);
            return 1;
        }
        for (int k = 0; k < 2; ++k) {
            const inter_sta& s = sta_obs[k];
            double R[3][3], u[3], w[3];
            rotation_matrix(s.rot[0], s.rot[1], s.rot[2], R);
            unitvec(s.hz, s.v, u);
            // w is the sight turned from instrument into world axes, the inverse of geometry's l =
            // R^T d.
            for (int c = 0; c < 3; ++c)
                w[c] = R[c][0] * u[0] + R[c][1] * u[1] + R[c][2] * u[2];
            for (int c = 0; c < 3; ++c) {
                obsrow row;
                row.n = 2;
                row.idx[0] = c;
                row.idx[1] = 3 + k;
                row.a[0] = 1.0;
                row.a[1] = -w[c];
                row.f = s.x[c];
                addrow(row, n5, t5);
            }
        }
        // Parallel rays leave the system singular: no point to start from.
        const int skipped = packinvert(n5, 5);
        // packinvert leaves the inverse in n5, so x is its first three rows times t5.
        for (int c = 0; c < 3; ++c) {
            double s = 0.0;
            for (int j = 0; j < 5; ++j)
                s += n5[packindex(c, j)] * t5[j];
            x[c] = s;
        }
        std::free(n5);
        std::free(t5);
        if (skipped > 0 || !finite3(x)) {
            std::fprintf(flog, "Could not compute approx: the rays of %s and %s do not meet\n", sta_obs[0].name,
                         sta_obs[1].name);
            return 1;
        }
    } else {
        // Index 0 is a tracker, since trackers come first: the start is the station plus the
        // measured distance along the sight.
        const inter_sta& s = sta_obs[0];
        std::fprintf(flog, "Using tracker %s\n", s.name);
        double R[3][3], u[3];
        rotation_matrix(s.rot[0], s.rot[1], s.rot[2], R);
        unitvec(s.hz, s.v, u);
        for (int c = 0; c < 3; ++c)
            x[c] = s.x[c] + s.dist * (R[c][0] * u[0] + R[c][1] * u[1] + R[c][2] * u[2]);
        if (!finite3(x)) {
            std::fprintf(flog, "Could not compute approx: tracker %s gives no point\n", s.name);
            return 1;
        }
    }
    std::fprintf(flog, "approx for %s %15.6lf%15.6lf%15.6lf\n", name, x[0], x[1], x[2]);
    return 0;
}

// Returns 0 on success, 1 with no start, 2 when a station is too close, 3 when tables or matrices
// are missing, 4 when an iteration fails, 5 without convergence.
int interplus::runinter()
{
    const int nsta = ntracker + ntheodolite;
    if (!sta_obs)
        return 3;
    if (icov == 1) {
        std::fprintf(flog, "\nUsing covariance matrix on stations\n\n");
        // cov is inverted in place: from here it holds the station weights that iteration copies
        // into norm.
        packinvert(cov, 6 * nsta);
    } else {
        std::fprintf(flog, "\nSimple intersection\n\n");
    }
    if (nlump != 0) {
        std::fprintf(flog, "\nFollowing lumps transformation used\n\n");
        for (int j = 0; j < nlump; ++j) {
            const inter_lump& L = lumps[j];
            std::fprintf(flog, "Epoch %d versus reference epoch %d\n", L.epoch, iref);
            std::fprintf(flog, "translation %15.6lf%12.6lf%12.6lf\n", L.t1, L.t2, L.t3);
            std::fprintf(flog, "rotation    %15.6lf%12.6lf%12.6lf\n", L.r1, L.r2, L.r3);
            std::fprintf(flog, "scale       %15.6lf\n\n", L.m);
        }
        std::fprintf(flog, "\n");
    }
    if (approx() != 0)
        return 1;
    for (int k = 0; k < nsta; ++k) {
        geom g;
        geometry(k, g);
        // A start on a station's vertical (dh under tol) would divide by zero in that station's
        // direction row.
        if (g.dh < tol) {
            std::fprintf(flog, "%s is too close from station %s\n", name, sta_obs[k].name);
            return 2;
        }
    }
    norm = static_cast<double*>(std::calloc(static_cast<std::size_t>(nunk * (nunk + 1) / 2), sizeof(double)));
    t = static_cast<double*>(std::calloc(static_cast<std::size_t>(nunk), sizeof(double)));
    if (!norm || !t) {
        std::fprintf(flog, "alloc: Could not allocate norm or t\n");
        release();
        return 3;
    }
    // Convergence is tested before each pass, so at most 19 passes run and a largest correction at
    // or below tol must appear while i is still under 20; otherwise code 5.
    int i = 1;
    double last = 1.0;
    while (i < 20) {
        if (last <= tol)
            break;
        if (iteration(i, &last) != 0) {
            release();
            return 4;
        }
        ++i;
    }
    if (i >= 20) {
        release();
        return 5;
    }
    listing();
    release();
    return 0;
}

// Adds station k's rows (direction, vertical angle and, for a tracker, distance) linearized at x;
// each holds the misclosure and derivatives divided by the sigma, so addrow sums weights 1/sigma².
void interplus::add_station(int k)
{
    const int nsta = ntracker + ntheodolite;
    geom g;
    geometry(k, g);
    const double* l = g.l;
    const double* d = g.d;
    const double dh2 = g.dh * g.dh;
    // Parameter numbers of this station's position and angles.
    const int ip = 3 + 3 * k, ir = 3 + 3 * nsta + 3 * k;
    // b holds derivatives by the point's coordinates; with nsta 2 and k 1 the station's position
    // takes columns 6..8 and its angles 12..14.
    double b[3][3];
    double srow[3][3] = {};
    int nrows = k < ntracker ? 3 : 2;
    double f[3], w[3];
    double rc[3][3] = {}; // rotation coefficients per row
    // Angle columns per row: the direction depends on all three angles, the vertical angle not on
    // the third (R's last column has no a3), the distance on none.
    int nrot[3] = {3, 2, 0};

    f[0] = sta_obs[k].hz - std::atan2(l[1], l[0]);
    // Brought within ±Pi so a sight across the cut gives a small misclosure, not one near 2 Pi.
    if (f[0] > Pi)
        f[0] -= 2.0 * Pi;
    else if (f[0] < -Pi)
        f[0] += 2.0 * Pi;
    for (int c = 0; c < 3; ++c)
        b[0][c] = -(g.R[c][0] * l[1] - g.R[c][1] * l[0]) / dh2;
    // Station position derivatives are the point's with sign turned, since d = point − station.
    for (int c = 0; c < 3; ++c)
        srow[0][c] = -b[0][c];
    rc[0][0] = srow[0][1] * d[2] - srow[0][2] * d[1];
    rc[0][1] = (g.c3 * l[1] - g.s3 * l[0]) * d[0] * g.s2 / dh2 - (g.s1 * d[1] + g.c1 * d[2]) * srow[0][0];
    rc[0][2] = 1.0;
    w[0] = 1.0 / sta_obs[k].shz;

    f[1] = sta_obs[k].v - std::asin(l[2] / g.ds);
    for (int c = 0; c < 3; ++c)
        b[1][c] = (g.R[c][2] - l[2] * d[c] / (g.ds * g.ds)) / g.dh;
    for (int c = 0; c < 3; ++c)
        srow[1][c] = -b[1][c];
    rc[1][0] = (g.R[2][2] * d[1] - g.R[1][2] * d[2]) / g.dh;
    rc[1][1] = -(g.c2 * d[0] + (g.s1 * d[1] + g.c1 * d[2]) * g.s2) / g.dh;
    w[1] = 1.0 / sta_obs[k].sv;

    if (nrows == 3) {
        f[2] = sta_obs[k].dist - g.ds;
        for (int c = 0; c < 3; ++c)
            b[2][c] = d[c] / g.ds;
        for (int c = 0; c < 3; ++c)
            srow[2][c] = -b[2][c];
        w[2] = 1.0 / sta_obs[k].sdist;
    }

    for (int r = 0; r < nrows; ++r) {
        double bt[3] = {b[r][0], b[r][1], b[r][2]};
        // A point moved through a lump is solved in reference-epoch coordinates, so its
        // derivatives are carried back through M.
        if (g.lumped)
            for (int c = 0; c < 3; ++c)
                bt[c] = b[r][0] * g.M[0][c] + b[r][1] * g.M[1][c] + b[r][2] * g.M[2][c];
        obsrow row;
        for (int c = 0; c < 3; ++c) {
            row.idx[row.n] = c;
            row.a[row.n++] = bt[c] * w[r];
        }
        if (icov == 1) {
            for (int c = 0; c < 3; ++c) {
                row.idx[row.n] = ip + c;
                row.a[row.n++] = srow[r][c] * w[r];
            }
            for (int c = 0; c < nrot[r]; ++c) {
                row.idx[row.n] = ir + c;
                row.a[row.n++] = rc[r][c] * w[r];
            }
        }
        row.f = f[r] * w[r];
        addrow(row, norm, t);
    }
}

// Rebuilds the normals at the current x: the point block starts at zero and, with icov 1, the
// station block at the weights from cov, so station parameters act as observed with that prior.
int interplus::iteration(int it, double* last)
{
    const int nsta = ntracker + ntheodolite;
    std::fprintf(flog, "\nIteration %d\n", it);
    std::fill(t, t + nunk, 0.0);
    for (int r = 0; r < nunk; ++r)
        for (int c = 0; c <= r; ++c)
            norm[packindex(r, c)] = (r < 3 || c < 3 || icov != 1) ? 0.0 : cov[packindex(r - 3, c - 3)];

    for (int k = 0; k < nsta; ++k)
        add_station(k);

    const int skipped = packinvert(norm, nunk);
    if (skipped > 0) {
        std::fprintf(flog, "Iteration %d failed: %d zero pivot(s) in the normal matrix\n", it, skipped);
        return 4;
    }
    // norm now holds the cofactors that listing reads; only the point's three corrections are
    // formed, the stations' are dropped each pass.
    double dx[3];
    double big = 0.0;
    for (int c = 0; c < 3; ++c) {
        double s = 0.0;
        for (int j = 0; j < nunk; ++j)
            s += norm[packindex(c, j)] * t[j];
        dx[c] = s;
        big = std::max(big, std::fabs(s));
    }
    if (!finite3(dx)) {
        std::fprintf(flog, "Iteration %d failed: the corrections are not finite\n", it);
        return 4;
    }
    for (int c = 0; c < 3; ++c)
        x[c] += dx[c];
    std::fprintf(flog, "%15.8lf%15.8lf%15.8lf    %15.8lf\n", dx[0], dx[1], dx[2], big);
    *last = big;
    return 0;
}

// Position, standard deviations and ellipse from the point's cofactor block, then residuals at the
// solution in gons (200/Pi per radian), with a distance residual only for trackers.
void interplus::listing()
{
    const int nsta = ntracker + ntheodolite;
    log_position(flog, name, x, norm, tiny);
    std::fprintf(flog, "\nResiduals (gons-gons-length unit)\n");
    for (int k = 0; k < nsta; ++k) {
        geom g;
        geometry(k, g);
        const double rh = sta_obs[k].hz - std::atan2(g.l[1], g.l[0]);
        const double rv = sta_obs[k].v - std::asin(g.l[2] / g.ds);
        std::fprintf(flog, "%s %12.6lf%12.6lf", sta_obs[k].name, rh * 200.0 / Pi, rv * 200.0 / Pi);
        if (k < ntracker)
            std::fprintf(flog, "%15.6lf\n", sta_obs[k].dist - g.ds);
        else
            std::fprintf(flog, "\n");
    }
}
