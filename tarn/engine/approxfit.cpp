// A spread made in a frame of its own is fitted onto the control; heights
// follow from the vertical directions.
#include "approx.h"
#include "ludcmp.h"

#include <cmath>

// Fits the local spread onto the first two control points in index order with a similarity, or
// shifts it onto a single one; with no control point it stays in its own frame. It returns -5 only
// when the two-point system cannot be solved.
int approx::trans_spread()
{
    if (dbg)
        dbg.note(dbgnote::fit_transformations);
    int c[2] = {-1, -1};
    int n = 0;
    for (int p = 0; p < npt && n < 2; ++p)
        if (control[p])
            c[n++] = p;
    if (n == 2) {
        if (dbg)
            dbg.fit_points(points[c[0]].namept, points[c[1]].namept);
        if (t2pt(c[0], c[1]) != 0) {
            std::fprintf(fout, "In spread: stop in t2pt\n");
            return -5;
        }
    } else if (n == 1) {
        if (dbg)
            dbg.fit_point(points[c[0]].namept);
        t1pt(c[0]);
    } else if (dbg) {
        dbg.note(dbgnote::fit_no_control);
    }
    return 0;
}

int approx::t2pt(int p1, int p2)
{
    // The unknowns a, b, tx, ty are those of X = a·x − b·y + tx and Y = b·x + a·y + ty, two
    // equations per point. The rotation is atan2(b, a) and the scale is hypot(a, b), so a = 0, b =
    // 2 turns by a right angle and doubles.
    double rows[4][4] = {{xap1[p1], -xap2[p1], 1, 0},
                         {xap2[p1], xap1[p1], 0, 1},
                         {xap1[p2], -xap2[p2], 1, 0},
                         {xap2[p2], xap1[p2], 0, 1}};
    double* a[4] = {rows[0], rows[1], rows[2], rows[3]};
    double b[4] = {points[p1].xpt[0], points[p1].xpt[1], points[p2].xpt[0], points[p2].xpt[1]};
    int indx[4];
    double d;
    if (ludcmp(a, 4, indx, &d, fout) != 0)
        return -1;
    lubksb(a, 4, indx, b);
    const double rot = std::atan2(b[1], b[0]);
    if (dbg)
        dbg.fit_t2pt(b[2], b[3], std::hypot(b[0], b[1]));
    for (int p = 0; p < npt; ++p) {
        const double x = xap1[p], y = xap2[p];
        xap1[p] = b[0] * x - b[1] * y + b[2];
        xap2[p] = b[1] * x + b[0] * y + b[3];
    }
    // Every orientation turns with the frame.
    for (int i = 0; i < ntheo; ++i)
        oap[i] = reduce(oap[i] + rot);
    return 0;
}

void approx::t1pt(int p)
{
    // A shift alone leaves the scale and the orientations as they were.
    const double dx = points[p].xpt[0] - xap1[p];
    const double dy = points[p].xpt[1] - xap2[p];
    for (int q = 0; q < npt; ++q) {
        xap1[q] += dx;
        xap2[q] += dy;
    }
}

void approx::z_spread()
{
    // Heights are built relative to point 0, which starts at 0. zflag marks the points reached,
    // and plane distances come from xpt, not from the spread.
    std::vector<char> zflag(npt, 0);
    std::vector<double> zrel(npt, 0.0);
    if (npt == 0)
        return;
    zflag[0] = 1;
    // Passes until nothing new is reached: a sighting listed before its
    // station has a height is taken up on the next pass.
    for (bool more = true; more;) {
        more = false;
        for (int m = 0; m < ndir2; ++m) {
            const int s = index(dir2[m].pt1);
            const int p = index(dir2[m].pt2);
            // Equal flags mean both ends are already reached or both are unreached; the latter may
            // be joined on a later pass.
            if (s < 0 || s >= npt || p < 0 || p >= npt || zflag[s] == zflag[p])
                continue;
            const double hd = std::hypot(points[p].xpt[0] - points[s].xpt[0], points[p].xpt[1] - points[s].xpt[1]);
            // A plumb sighting gives no height.
            if (std::fabs(dir2[m].val) > Pi / 2.0 - 1e-9)
                continue;
            // The vertical is used as an elevation above the horizon: a horizontal distance of 10
            // at 0.1 rad gives about 1.003.
            const double dz = hd * std::tan(dir2[m].val);
            if (zflag[s]) {
                zrel[p] = zrel[s] + dz;
                zflag[p] = 1;
            } else {
                zrel[s] = zrel[p] - dz;
                zflag[s] = 1;
            }
            more = true;
        }
    }
    // The first held height fixes the offset. Without one, heights stay relative to point 0;
    // points never reached get the offset alone; held heights are never overwritten.
    double offset = 0.0;
    for (int p = 0; p < npt; ++p)
        if (points[p].n0[2] == par_held) {
            offset = points[p].xpt[2] - zrel[p];
            break;
        }
    for (int p = 0; p < npt; ++p)
        if (points[p].n0[2] != par_held)
            points[p].xpt[2] = zrel[p] + offset;
}
