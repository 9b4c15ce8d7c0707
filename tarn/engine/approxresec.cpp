// Resection and intersection in the plane, on the working positions of the
// spread.
#include "approx.h"

#include <cmath>

// Up to five sightings are kept, as direction indices (the table holds each index plus one).
// Placed targets are taken before placed stations, so five placed targets leave no room for any
// station.
int approx::resec(int mode, int i)
{
    int sight[5];
    int n = 0;
    for (int j = 0; j < nobj && n < 5; ++j)
        if (iobj[j] == -1 && sights(i, ntheo + j))
            sight[n++] = table[i][ntheo + j] - 1;
    for (int k = 0; k < ntheo && n < 5; ++k)
        if (sights(i, k) && (itheo[k] == -1 || itheo[k] == -3))
            sight[n++] = table[i][k] - 1;
    // Return codes: -1 for fewer than three usable sightings, which the callers treat as ending
    // the spread; 1 when no triple places the station; 0 when it is placed and oriented.
    if (n < 3) {
        std::fprintf(fout, "resec: Cannot find 3 fixed points to resect %s\n", points[i].namept);
        return -1;
    }
    // Three sightings that place the station: the first three, or else the
    // first usable choice among the others.
    int use[3] = {0, 1, 2};
    bool ok = false;
    // Triples are tried in index order: (0,1,2), then (0,1,3) and so on. A delambre call that
    // succeeds has already written the station's position and orientation, so the first success is
    // the one kept.
    for (int a = 0; a < n && !ok; ++a)
        for (int b = a + 1; b < n && !ok; ++b)
            for (int c = b + 1; c < n && !ok; ++c) {
                const int three[3] = {sight[a], sight[b], sight[c]};
                if (delambre(i, three)) {
                    use[0] = a;
                    use[1] = b;
                    use[2] = c;
                    ok = true;
                }
            }
    if (!ok) {
        std::fprintf(fout, "resec: the sightings of %s cannot place it\n", points[i].namept);
        return 1;
    }
    const bool firstthree = use[0] == 0 && use[1] == 1 && use[2] == 2;
    // check stays -1 when no distance could be compared and becomes 0 once one is. It then counts
    // each distance off by more than max(10% of h, 1): for h = 50 the bound is 5, for h = 5 it is
    // 1.
    int check = -1;
    if (theo_type(i) == 1) {
        for (int s : use) {
            const int d = sight[s];
            const int p = index(dir1[d].pt2);
            for (int m = 0; m < ndist; ++m) {
                if (index(dist[m].pt1) != i || index(dist[m].pt2) != p)
                    continue;
                double h;
                if (horizontal(dist[m], d, &h)) {
                    const double computed = std::hypot(xap1[i] - xap1[p], xap2[i] - xap2[p]);
                    if (check < 0)
                        check = 0;
                    if (std::fabs(h - computed) > std::fmax(0.1 * h, 1.0)) {
                        ++check;
                        if (dbg)
                            dbg.resec_distance(dist[m].pt1->namept, dist[m].pt2->namept, h, computed);
                    }
                }
                // Only the first distance from the station to this point is looked at, whether or
                // not it could be laid down.
                break;
            }
        }
    }
    if (check == 0 && dbg)
        dbg.note(dbgnote::resec_checked);
    // The repetition uses the fourth sighting and the fifth (or else the second). It runs only
    // when the check did not pass cleanly and the first triple was the one used. When it succeeds,
    // its position and orientation replace the first ones.
    if (check != 0 && n > 3 && firstthree) {
        if (dbg)
            dbg.note(dbgnote::resec_extra_shots);
        const double before = oap[i];
        int again[3] = {sight[3], n > 4 ? sight[4] : sight[1], sight[2]};
        // A repetition that cannot be made leaves the first result.
        if (delambre(i, again) && check == -1 && std::fabs(oap[i] - before) > Pi / 3.0)
            std::fprintf(fout, "Warning: The resection for %s does not check\n", points[i].namept);
    }
    // With mode 1, each unplaced target the station sights and measures to is placed by polar shot
    // from the new position and orientation, then marked placed.
    if (mode == 1) {
        for (int m = 0; m < ndist; ++m) {
            if (index(dist[m].pt1) != i)
                continue;
            const int p = index(dist[m].pt2);
            if (p < ntheo || p >= npt || !sights(i, p) || iobj[p - ntheo] == -1)
                continue;
            const int d = table[i][p] - 1;
            double h;
            if (!horizontal(dist[m], d, &h))
                continue;
            const double az = hz(i, p) + oap[i];
            xap1[p] = xap1[i] + h * std::cos(az);
            xap2[p] = xap2[i] + h * std::sin(az);
            iobj[p - ntheo] = -1;
        }
    }
    return 0;
}

bool approx::delambre(int i, const int* sight)
{
    double X[3], Y[3], alp[3];
    for (int k = 0; k < 3; ++k) {
        const measure& d = dir1[sight[k]];
        const int p = index(d.pt2);
        alp[k] = d.val;
        X[k] = xap1[p];
        Y[k] = xap2[p];
        if (dbg)
            dbg.resec_direction(points[i].namept, points[p].namept, pproject->htoraw(1, d.val));
    }
    // Directions and coordinates become relative to the first sighting. The angle differences are
    // wrapped into (-Pi, Pi]: 350 degrees minus 10 degrees gives -20 degrees.
    for (int k = 1; k < 3; ++k) {
        alp[k] -= alp[0];
        if (alp[k] > Pi)
            alp[k] -= 2.0 * Pi;
        else if (alp[k] <= -Pi)
            alp[k] += 2.0 * Pi;
        X[k] -= X[0];
        Y[k] -= Y[0];
    }
    const double eps = 1e-5;
    // Angles near 0, ±Pi or ±Pi/2 would make a tangent zero or infinite in the divisions below, so
    // each is moved by about eps. Near 0 the angle always becomes +eps; the others keep their side
    // of the limit.
    for (int k = 1; k < 3; ++k) {
        if (std::fabs(alp[k]) < eps) {
            if (dbg)
                dbg.resec_play(k, "0.");
            alp[k] = eps;
        }
        // Opposite sightings have a zero tangent too.
        if (Pi - std::fabs(alp[k]) < eps)
            alp[k] = alp[k] > 0.0 ? Pi - eps : -Pi + eps;
        if (std::fabs(alp[k] - Pi / 2.0) < eps) {
            if (dbg)
                dbg.resec_play(k, "Pi/2.");
            alp[k] = alp[k] <= Pi / 2.0 ? 1.57079 : 1.5708;
        }
        if (std::fabs(alp[k] + Pi / 2.0) < eps) {
            if (dbg)
                dbg.resec_play(k, "-Pi/2.");
            alp[k] = alp[k] >= -Pi / 2.0 ? -1.57079 : -1.5708;
        }
    }
    const double t1 = std::tan(alp[1]);
    const double t2 = std::tan(alp[2]);
    const double den = X[1] / t1 + Y[1] - Y[2] - X[2] / t2;
    if (den == 0.0 || !std::isfinite(den))
        return false;
    // k is the slope of the line from the first sighted point to the station. dX is the station's
    // offset from that point along the first axis. A zero or non-finite denominator returns false
    // and leaves the station's values untouched.
    const double k = (Y[1] / t1 - X[1] + X[2] - Y[2] / t2) / den;
    const double dX = ((X[1] / t1 + Y[1]) * k + X[1] - Y[1] / t1) / (k * k + 1.0);
    const double x = X[0] + dX;
    const double y = Y[0] + k * dX;
    // atan2(-k·dX, -dX) is the azimuth from the station back to the first point. Less the
    // direction measured to that point, it gives the orientation, wrapped by reduce.
    double o = std::atan2(-k * dX, -dX) - alp[0];
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(o))
        return false;
    xap1[i] = x;
    xap2[i] = y;
    oap[i] = reduce(o);
    return true;
}

bool approx::inter(int ia, int ib, int p)
{
    if (dbg)
        dbg.intersection(points[p].namept, points[ia].namept, points[ib].namept);
    // Each ray's azimuth is the direction measured at its station plus that station's orientation,
    // so both stations must already be oriented.
    const double a = hz(ia, p) + oap[ia];
    const double b = hz(ib, p) + oap[ib];
    // The rays as vectors: a sighting along the second axis has no tangent.
    const double ua[2] = {std::cos(a), std::sin(a)};
    const double ub[2] = {std::cos(b), std::sin(b)};
    // The cross product is the sine of the angle between the rays. Below 1e-9 the rays count as
    // parallel and the point is left unplaced.
    const double cross = ua[0] * ub[1] - ua[1] * ub[0];
    if (std::fabs(cross) < 1e-9) {
        if (dbg)
            dbg.intersection_parallel(points[p].namept);
        return false;
    }
    const double bx = xap1[ib] - xap1[ia];
    const double by = xap2[ib] - xap2[ia];
    // s is the distance along the first ray to the crossing, from solving A + s·ua = B + t·ub with
    // cross products. Example: A at the origin with ua = (1,0), B at (10,0) with ub = (0,1); then
    // cross = 1 and s = 10, giving (10, 0).
    const double s = (bx * ub[1] - by * ub[0]) / cross;
    const double x = xap1[ia] + s * ua[0];
    const double y = xap2[ia] + s * ua[1];
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    xap1[p] = x;
    xap2[p] = y;
    return true;
}
