// The start from two stations with common sightings only: their
// orientations are guessed on a grid from the vertical directions, then
// refined with the common points by a small Gauss-Newton adjustment.
#include "approx.h"
#include "ludcmp.h"

#include <cmath>
#include <limits>
#include <new>

bool approx::vertical(int s, int p, double* v) const
{
    // The direction index is table[s][p] - 1, so the zenith angle of that very sight comes first.
    if (const measure* own = zenith_of(table[s][p] - 1)) {
        *v = own->val;
        return true;
    }
    bool found = false;
    // Otherwise every vertical from s to p is scanned and the last one listed is kept.
    for (int m = 0; m < ndir2; ++m)
        if (index(dir2[m].pt1) == s && index(dir2[m].pt2) == p) {
            *v = dir2[m].val;
            found = true;
        }
    return found;
}

// Returns 0 on success, or when two stations are already placed and oriented. It returns -1 when
// the layout, the verticals or the bar list rule this start out; -3 with fewer than three common
// points; -4 without work arrays; -9 when no grid orientation fits; -5 when the adjustment fails.
int approx::guess_spread()
{
    // The simulator build starts only spatial networks this way, and goes on
    // to the pair search without looking at the vertical directions.
    const bool older = pproject->older_layout;
    if (older && dim != 3) {
        std::fprintf(fout, "guess_spread: What to do ??? => STOP\n");
        return -1;
    }
    int zero = 0;
    // If every vertical is exactly 0, the grid search has nothing to compare.
    for (int m = 0; m < ndir2; ++m)
        zero += dir2[m].val == 0.0;
    if (!older && (zero == ndir2 || dim != 3)) {
        std::fprintf(fout, "\nguess_spread: dead end!\n");
        std::fprintf(fout, "Requires variations in zenith angles\n\n");
        return -1;
    }
    std::vector<int> bars;
    if (!scale_bars(bars, "guess_spread"))
        return -1;
    int known = 0, it1 = -1, lastori = -1, lastpos = -1;
    // The first station is the last one that is placed and oriented, else the last oriented only
    // (-2), else the last placed only, else station 0.
    for (int i = 0; i < ntheo; ++i) {
        if (itheo[i] == -3) {
            ++known;
            it1 = i;
        }
        if (itheo[i] == -2)
            lastori = i;
        if (itheo[i] == -1)
            lastpos = i;
    }
    if (known >= 2) {
        std::fprintf(fout, "\nin guess_spread: already at least 2 theos known\n");
        std::fprintf(fout, "                 should not be here!!!\n");
        return 0;
    }
    if (it1 < 0)
        it1 = lastori >= 0 ? lastori : lastpos >= 0 ? lastpos : 0;
    int it2 = -1, sb = -1;
    const int c = guess_pair(bars, it1, it2, sb);
    if (dbg && it2 >= 0)
        dbg.guess_pair(points[it1].namept, points[it2].namept, c, sb >= 0 ? &dist[sb] : nullptr);
    if (c < 3) {
        std::fprintf(fout, "In guess_spread:\n");
        std::fprintf(fout, "Cannot find 2 theodolites with at least 3 common shots\n");
        return -3;
    }
    std::vector<int> isys;
    std::vector<double> app;
    if (!guess_arrays(c, isys, app, "guess_spread"))
        return -4;
    // The frame is a local one: what the start placed in the true frame is
    // placed again from it, and the fit brings it back.
    const bool oriented = itheo[it1] == -3 || itheo[it1] == -2;
    // Clearing resets the statuses, so oriented had to be read just before it.
    clear_frame();
    double o1 = 0.0, o2 = 0.0;
    if (guess_o1o2(it1, it2, c, isys, app, &o1, &o2) < 0)
        return -9;
    std::vector<int> kept;
    if (guess_solve(c, o1, o2, isys, app, kept) < 0) {
        std::fprintf(fout, "in guess_spread: cannot solve\n");
        return -5;
    }
    // Scaling comes before the turn, and both stations end up placed and oriented.
    guess_scale(sb, kept, app, older);
    if (oriented)
        guess_turn(it1, it2, older);
    itheo[it1] = itheo[it2] = -3;
    if (dbg && !older)
        dbg.guess_status(view());
    return 0;
}

// Prefers a pair that sees one scale bar at both ends and shares at least
// three points; else the station sharing the most points with the first.
int approx::guess_pair(const std::vector<int>& bars, int& it1, int& it2, int& sb) const
{
    auto common = [&](int a, int b) {
        int n = 0;
        for (int p = 0; p < npt; ++p)
            n += p != a && p != b && sights(a, p) && sights(b, p);
        return n;
    };
    auto both_ends = [&](int s, int m) {
        return sights(s, index(dist[m].pt1)) && sights(s, index(dist[m].pt2));
    };
    // A later bar match overwrites an earlier one. If none is found, the fallback stops at the
    // first ordered pair of stations that see the first bar, replacing the first station as well.
    if (!bars.empty()) {
        for (int m : bars) {
            if (!both_ends(it1, m))
                continue;
            for (int k = 0; k < ntheo; ++k)
                if (k != it1 && both_ends(k, m)) {
                    it2 = k;
                    sb = m;
                    break;
                }
        }
        // No second station sees a bar that the first sees: any two
        // stations that both see the first bar at both ends.
        for (int c = 0; it2 < 0 && c < ntheo; ++c)
            for (int d = 0; it2 < 0 && d < ntheo; ++d)
                if (c != d && both_ends(c, bars[0]) && both_ends(d, bars[0])) {
                    it1 = c;
                    it2 = d;
                    sb = bars[0];
                }
        // A bar pair that shares fewer than three points is dropped in favour of the pair with the
        // most common points.
        if (it2 >= 0 && common(it1, it2) < 3) {
            it2 = -1;
            sb = -1;
        }
    }
    if (it2 < 0) {
        // most starts at -1, so a second station is chosen even when it shares nothing; ties keep
        // the lower index.
        int most = -1;
        for (int k = 0; k < ntheo; ++k)
            if (k != it1 && common(it1, k) > most) {
                most = common(it1, k);
                it2 = k;
            }
    }
    // The count leaves out the two stations themselves.
    return it2 >= 0 ? common(it1, it2) : 0;
}

// The pair's frame has a base of 1: the scale bar seen by both gives the
// true size.
void approx::guess_scale(int sb, const std::vector<int>& kept, const std::vector<double>& app, bool older)
{
    // Without a bar, iscale is left as it was.
    if (sb < 0) {
        if (ndist > 0 && !older)
            std::fprintf(fout, "\n\nTO DO: Must check the scaling\n\n");
    } else {
        // app holds three values per kept point in kept's order, so the bar's ends are found by
        // their position in kept.
        const int e[2] = {index(dist[sb].pt1), index(dist[sb].pt2)};
        int at[2] = {-1, -1};
        for (std::size_t q = 0; q < kept.size(); ++q)
            for (int k = 0; k < 2; ++k)
                if (kept[q] == e[k])
                    at[k] = static_cast<int>(q);
        if (at[0] < 0 || at[1] < 0) {
            std::fprintf(fout, "in guess_spread: strange, no z for scaling\n");
        } else {
            const double dx = app[3 * at[1]] - app[3 * at[0]];
            const double dy = app[3 * at[1] + 1] - app[3 * at[0] + 1];
            const double dz = app[3 * at[1] + 2] - app[3 * at[0] + 2];
            // The length includes heights, but only plane coordinates are scaled. A bar of 3 with
            // d2 = 0.25 gives a scale of 6.
            const double d2 = dx * dx + dy * dy + dz * dz;
            if (d2 > 1e-6) {
                const double scale = dist[sb].val / std::sqrt(d2);
                if (dbg)
                    dbg.guess_scale(scale);
                for (int p = 0; p < npt; ++p) {
                    xap1[p] *= scale;
                    xap2[p] *= scale;
                }
                iscale = 1;
            }
        }
    }
}

void approx::guess_turn(int it1, int it2, bool older)
{
    // The simulator build turns the pair by the first station's guessed
    // orientation alone, which then becomes 0.
    const double r = older ? oap[it1] : oap[it1] + points[it1].xex[2];
    // Positions turn by −r, matching bearings that fall by r. The first station's orientation
    // therefore becomes the negative of its third xex value, reduced.
    const double cr = std::cos(r), sr = std::sin(r);
    oap[it1] = reduce(oap[it1] - r);
    oap[it2] = reduce(oap[it2] - r);
    for (int p = 0; p < npt; ++p) {
        const double x = xap1[p], y = xap2[p];
        xap1[p] = cr * x + sr * y;
        xap2[p] = cr * y - sr * x;
    }
}

int approx::guess_o1o2(int it1, int it2, int c, std::vector<int>& isys, std::vector<double>& app, double* o1,
                       double* o2)
{
    // isys receives the points both stations sight, other than the two stations, in index order;
    // their count must equal c, which guess_pair gave.
    int n = 0;
    for (int p = 0; p < npt; ++p) {
        if (p == it1 || p == it2 || !sights(it1, p) || !sights(it2, p))
            continue;
        if (n == c) {
            std::fprintf(fout, "guess_spread: Strange more common shots\n");
            return -4;
        }
        isys[n++] = p;
    }
    if (n < c) {
        std::fprintf(fout, "guess_spread: Strange number of common shots\n");
        return -4;
    }
    // The two stations follow the common points, where guess_check reads them.
    isys[c] = it1;
    isys[c + 1] = it2;
    // Twenty steps of pi/10 cover [0, 2pi) for each orientation, 400 trials in all. A rejected
    // trial scores 9999, above the starting 999, so it can never be the best.
    double best = 999.0;
    double a = 0.0;
    for (int i = 0; i < 20; ++i, a += Pi / 10.0) {
        double b = 0.0;
        for (int j = 0; j < 20; ++j, b += Pi / 10.0) {
            const double f = guess_check(c, a, b, isys, app);
            if (f < best) {
                best = f;
                *o1 = a;
                *o2 = b;
            }
        }
    }
    if (best == 999.0) {
        std::fprintf(fout, "guess_o1o2: Guessing loop failed\n");
        return -5;
    }
    // Maps the result into (-pi, pi]: 1.9pi becomes -0.1pi.
    if (*o1 > Pi)
        *o1 -= 2.0 * Pi;
    if (*o2 > Pi)
        *o2 -= 2.0 * Pi;
    return 0;
}

double approx::guess_check(int c, double o1, double o2, const std::vector<int>& isys, std::vector<double>& app)
{
    if (dbg)
        dbg.guess_check(o1, o2);
    const int it1 = isys[c], it2 = isys[c + 1];
    // Positions come from the horizontal directions alone, so only the verticals tell the trials
    // apart.
    if (guess_approx(c, isys, app, it1, o1, it2, o2) < 0)
        return 9999.0;
    if (dbg)
        dbg.guess_pass(o1, o2);
    double sum = 0.0;
    // Station 1 stands at (0, 0) and station 2 at (1, 0), both at height 0.
    for (int q = 0; q < c; ++q) {
        const int p = isys[q];
        double v;
        if (vertical(it1, p, &v))
            ftf(app[3 * q], app[3 * q + 1], app[3 * q + 2], 0.0, 0.0, o1, hz(it1, p), v, &sum);
        if (vertical(it2, p, &v))
            ftf(app[3 * q], app[3 * q + 1], app[3 * q + 2], 1.0, 0.0, o2, hz(it2, p), v, &sum);
    }
    if (dbg)
        dbg.guess_sum(sum);
    return sum;
}

int approx::ftf(double x, double y, double z, double sx, double sz, double /*o*/, double /*hz*/, double v,
                double* sum) const
{
    // The elevation is seen from the station at (sx, 0, sz). From the origin to (0, 1, 1) it is
    // pi/4, so a vertical of 0.8 adds 0.0146 squared. o and hz do not enter, and the return is
    // always 0.
    const double e = std::atan2(z - sz, std::hypot(x - sx, y));
    const double d = reduce(v - e);
    *sum += d * d;
    return 0;
}

namespace {

// The sector of an angle of (-pi, pi], exactly for the first station and
// with a band of 0.1 rad for the second; 0 outside every band.
int sector_exact(double a, double pi)
{
    // Sectors 1, 3, 5 and 7 are exactly 0, pi/2, ±pi and -pi/2; sectors 2, 4 and 6 are the open
    // quarters after them; the quarter (-pi/2, 0) falls to 8.
    if (a == 0.0)
        return 1;
    if (a > 0.0 && a < pi / 2)
        return 2;
    if (a == pi / 2)
        return 3;
    if (a > pi / 2 && a < pi)
        return 4;
    if (a == pi || a == -pi)
        return 5;
    if (a > -pi && a < -pi / 2)
        return 6;
    if (a == -pi / 2)
        return 7;
    return 8;
}

int sector_band(double a, double pi)
{
    // The same sectors, with the axes widened to bands of ±0.1: 0.05 gives 1, and 1.5 gives 3.
    const double b = 0.1;
    if (a >= -b && a < b)
        return 1;
    if (a >= b && a <= pi / 2 - b)
        return 2;
    if (a > pi / 2 - b && a <= pi / 2 + b)
        return 3;
    if (a > pi / 2 + b && a <= pi - b)
        return 4;
    if ((a > pi - b && a < pi) || (a >= -pi && a <= -pi + b))
        return 5;
    if (a > -pi + b && a <= -pi / 2 - b)
        return 6;
    if (a > -pi / 2 - b && a <= -pi / 2 + b)
        return 7;
    if (a > -pi / 2 + b && a < -b)
        return 8;
    return 0;
}

bool can_meet(int s1, int s2)
{
    // With the first station at the origin and the second at (1, 0), each entry lists the sectors
    // of the second bearing that can meet a ray from the first in sector s1. For s1 = 1, a point
    // on the positive x axis lies beyond the second station (1) or between the two (5).
    static const char* allowed[9] = {"", "15", "12345", "345", "345", "5", "567", "567", "56781"};
    if (s1 == 0 || s2 == 0)
        return false;
    for (const char* a = allowed[s1]; *a; ++a)
        if (*a - '0' == s2)
            return true;
    return false;
}

} // namespace

int approx::guess_approx(int c, const std::vector<int>& isys, std::vector<double>& app, int it1, double o1, int it2,
                         double o2)
{
    for (int q = 0; q < c; ++q) {
        const int p = isys[q];
        // Bearings in the local frame are hz plus the orientation.
        const double a1 = reduce(hz(it1, p) + o1);
        const double a2 = reduce(hz(it2, p) + o2);
        if (!can_meet(sector_exact(a1, Pi), sector_band(a2, Pi)))
            return -1;
        // This intersects y = t1·x with y = t2·(x − 1): bearings pi/4 and 3pi/4 give t1 = 1, t2 =
        // −1, so x = 0.5, y = 0.5.
        const double t1 = std::tan(a1), t2 = std::tan(a2);
        double x = 0.0, y = 0.0;
        // Near-parallel rays leave the point at the origin.
        if (std::fabs(t2 - t1) > 1e-5) {
            x = t2 / (t2 - t1);
            y = t1 * x;
        }
        // The height comes from the first station's vertical, or is 0 without one.
        double v = 0.0;
        const double z = vertical(it1, p, &v) ? std::hypot(x, y) * std::tan(v) : 0.0;
        // A single non-finite value rejects the whole trial.
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
            return -1;
        app[3 * q] = x;
        app[3 * q + 1] = y;
        app[3 * q + 2] = z;
    }
    return 0;
}

void approx::guess_norm(double** mat, double* rhs, int m, int k, double x, double y, double z, int istation,
                        double sx, double sz, double o, double hzv, double v) const
{
    // The unknowns are three per kept point, then station 2's height (m-3), o1 (m-2) and o2 (m-1).
    const int io = istation == 1 ? m - 2 : m - 1;
    const double d2 = (x - sx) * (x - sx) + y * y;
    const double D2 = d2 + (z - sz) * (z - sz);
    // A point straight above or below the station gives no direction and adds nothing.
    if (d2 < 1e-20)
        return;
    const double d = std::sqrt(d2);
    auto add = [&](const std::vector<std::pair<int, double>>& a, double misfit) {
        for (const auto& [i, ai] : a) {
            for (const auto& [j, aj] : a)
                mat[i][j] += ai * aj;
            rhs[i] += ai * misfit;
        }
    };
    // The modelled direction is the bearing minus the orientation. The misfit is reduced, so a
    // wrap across pi is not counted as 2pi.
    const double model = reduce(std::atan2(y, x - sx) - o);
    add({{3 * k, -y / d2}, {3 * k + 1, (x - sx) / d2}, {io, -1.0}}, reduce(hzv - model));
    // NaN stands for a missing vertical.
    if (std::isnan(v))
        return;
    // Station 2's height enters opposite to the point's height; station 1's height is fixed at 0.
    const double e = std::atan2(z - sz, d);
    std::vector<std::pair<int, double>> a = {{3 * k, -(z - sz) * (x - sx) / (d * D2)},
                                             {3 * k + 1, -(z - sz) * y / (d * D2)},
                                             {3 * k + 2, d / D2}};
    if (istation == 2)
        a.push_back({m - 3, -d / D2});
    add(a, reduce(v - e));
}

int approx::guess_solve(int c, double o1, double o2, std::vector<int>& isys, std::vector<double>& app,
                        std::vector<int>& kept)
{
    // The stations are read before guess_set_aside reorders isys.
    const int it1 = isys[c], it2 = isys[c + 1];
    if (dbg) {
        dbg.guess_solve(o1, o2);
        dbg.guess_isys(isys.data(), c + 2);
    }
    std::vector<int> aside;
    guess_set_aside(c, o1, o2, isys, kept, aside);
    const int ck = static_cast<int>(kept.size());
    // isys now begins with the kept points, so app's slots line up with kept.
    if (guess_approx(ck, isys, app, it1, o1, it2, o2) < 0) {
        std::fprintf(fout, "guess_solve: bad return from guess_approx!\n");
        return -1;
    }
    if (guess_iterate(it1, it2, o1, o2, kept, app) < 0)
        return -1;
    guess_place(it1, it2, kept, app);
    guess_weak(it1, it2, aside);
    // isys ends as the kept points, then the points set aside, then the two stations.
    for (std::size_t q = 0; q < aside.size(); ++q)
        isys[ck + q] = aside[q];
    isys[c] = it1;
    isys[c + 1] = it2;
    return 0;
}

// Points seen under too sharp an intersection are set aside while more than
// three remain; isys then lists the kept points and the two stations.
void approx::guess_set_aside(int c, double o1, double o2, std::vector<int>& isys, std::vector<int>& kept,
                             std::vector<int>& aside) const
{
    const int it1 = isys[c], it2 = isys[c + 1];
    int left = c;
    for (int q = 0; q < c; ++q) {
        const int p = isys[q];
        const double a1 = reduce(hz(it1, p) + o1);
        const double a2 = reduce(hz(it2, p) + o2);
        const double cut = reduce(a2 - a1);
        // Below pi/10 (18 degrees) the cut is weak. With c = 4 and two weak points, the first is
        // set aside and the second is kept.
        if (std::fabs(cut) < Pi / 10.0) {
            if (dbg)
                dbg.guess_weak(points[p].namept);
            if (left > 3) {
                aside.push_back(p);
                --left;
                continue;
            }
        }
        kept.push_back(p);
    }
    const int ck = static_cast<int>(kept.size());
    if (dbg && !aside.empty()) {
        dbg.guess_weak_count(static_cast<int>(aside.size()), c);
        dbg.guess_isys(isys.data(), c + 2);
    }
    for (int q = 0; q < ck; ++q)
        isys[q] = kept[q];
    isys[ck] = it1;
    isys[ck + 1] = it2;
}

// Gauss-Newton on the kept points, the second station's height and both
// orientations; a base of exactly three points is taken as it stands.
int approx::guess_iterate(int it1, int it2, double o1, double o2, const std::vector<int>& kept,
                          std::vector<double>& app)
{
    const int ck = static_cast<int>(kept.size());
    // Three points give no redundancy: the positions from guess_approx stand and the orientations
    // keep their grid values.
    const int niter = ck == 3 ? 0 : 3;
    const int m = 3 * ck + 3;
    // Station 2's height starts at 0.
    app[m - 3] = 0.0;
    app[m - 2] = o1;
    app[m - 1] = o2;
    std::vector<std::vector<double>> rows;
    std::vector<double*> mat;
    std::vector<double> rhs, rhssav;
    std::vector<int> indx;
    try {
        // mat points into rows for the solver's double** interface.
        rows.assign(m, std::vector<double>(m, 0.0));
        for (auto& r : rows)
            mat.push_back(r.data());
        rhs.assign(m, 0.0);
        rhssav.assign(m, 0.0);
        indx.assign(m, 0);
    } catch (const std::bad_alloc&) {
        std::fprintf(fout, "guess_solve: cannot allocate mat, indx or rhssav\n");
        return -1;
    }
    const double nov = std::numeric_limits<double>::quiet_NaN();
    for (int it = 0; it < niter; ++it) {
        for (int q = 0; q < ck; ++q) {
            const int p = kept[q];
            const double x = app[3 * q], y = app[3 * q + 1], z = app[3 * q + 2];
            double v;
            guess_norm(mat.data(), rhs.data(), m, q, x, y, z, 1, 0.0, 0.0, app[m - 2], hz(it1, p),
                       vertical(it1, p, &v) ? v : nov);
            guess_norm(mat.data(), rhs.data(), m, q, x, y, z, 2, 1.0, app[m - 3], app[m - 1], hz(it2, p),
                       vertical(it2, p, &v) ? v : nov);
        }
        rhssav = rhs;
        double d;
        if (ludcmp(mat.data(), m, indx.data(), &d, fout) != 0) {
            std::fprintf(fout, "guess_solve: cannot solve at iteration %d\n", it + 1);
            return -1;
        }
        // Afterwards rhs holds the corrections, which are added to every unknown.
        lubksb(mat.data(), m, indx.data(), rhs.data());
        for (int k = 0; k < m; ++k)
            app[k] += rhs[k];
        // Zeroed so the next pass sums fresh normals.
        for (auto& r : rows)
            std::fill(r.begin(), r.end(), 0.0);
        std::fill(rhs.begin(), rhs.end(), 0.0);
    }
    return 0;
}

void approx::guess_place(int it1, int it2, const std::vector<int>& kept, const std::vector<double>& app)
{
    const int ck = static_cast<int>(kept.size());
    const int m = 3 * ck + 3;
    // The same base of length 1 as the grid search; the solved heights are not copied into the
    // spread.
    xap1[it1] = 0.0;
    xap2[it1] = 0.0;
    oap[it1] = reduce(app[m - 2]);
    xap1[it2] = 1.0;
    xap2[it2] = 0.0;
    oap[it2] = reduce(app[m - 1]);
    if (dbg)
        dbg.guess_stations(view(), it1, it2);
    for (int q = 0; q < ck; ++q) {
        const int p = kept[q];
        xap1[p] = app[3 * q];
        xap2[p] = app[3 * q + 1];
        // kept can hold stations, which end placed but not oriented.
        if (p < ntheo)
            itheo[p] = -1;
        else
            iobj[p - ntheo] = -1;
        if (dbg)
            dbg.guess_placed(points[p].namept, xap1[p], xap2[p], false);
    }
}

// A weak point is intersected afterwards; a target that another station
// also sees is left for the later spread.
void approx::guess_weak(int it1, int it2, const std::vector<int>& aside)
{
    for (int p : aside) {
        // A point that inter cannot place keeps its status.
        if (!inter(it1, it2, p))
            continue;
        if (dbg)
            dbg.guess_placed(points[p].namept, xap1[p], xap2[p], true);
        if (p < ntheo) {
            itheo[p] = -1;
            continue;
        }
        iobj[p - ntheo] = -1;
        for (int k = 0; k < ntheo; ++k)
            if (k != it1 && k != it2 && sights(k, p)) {
                if (dbg)
                    dbg.note(dbgnote::guess_not_kept);
                // The position stays written, but status 0 leaves the target to the later spread.
                iobj[p - ntheo] = 0;
                break;
            }
    }
}
