// The start from two stations that sight each other: a local frame on their
// base, scaled by a scale bar or by two control points.
#include "approx.h"

#include <cmath>
#include <new>

namespace {

// Columns of one tabpair row: the two stations, the number of targets both sight, the dist index
// of a scale bar both see at both ends (-1 for none), then, for each of the three coordinates, how
// many of those common targets have it held.
enum pairfield { pa_first, pa_second, pa_common, pa_bar, pa_known1, pa_known2, pa_known3, pa_width };

// A scale bar with its dist index and the point indices of its two ends; mark says whether the
// current first station sights both ends.
struct bar {
    int m, e1, e2;
    bool mark;
};

} // namespace

// Builds one row for each pair of stations that sight each other, with the lower index first,
// taken only from stations whose diagonal entry is positive. It returns -1 only when the bars
// cannot be listed, so the caller must reject an empty table.
int approx::buildtabpair(std::vector<std::vector<int>>& tabpair, int /*npair*/)
{
    std::vector<int> list;
    if (!scale_bars(list, "buildtabpair"))
        return -1;
    std::vector<bar> bars;
    for (int m : list)
        bars.push_back({m, index(dist[m].pt1), index(dist[m].pt2), false});
    tabpair.clear();
    for (int i = 0; i < ntheo; ++i) {
        if (table[i][i] <= 0)
            continue;
        // The marks are set once per first station, so the inner loop only has to check the second
        // station against each bar.
        for (bar& b : bars)
            b.mark = sights(i, b.e1) && sights(i, b.e2);
        for (int k = i + 1; k < ntheo; ++k) {
            if (!sights(i, k) || !sights(k, i))
                continue;
            std::vector<int> row(pa_width, 0);
            row[pa_first] = i;
            row[pa_second] = k;
            row[pa_bar] = -1;
            for (int j = ntheo; j < npt; ++j) {
                if (!sights(i, j) || !sights(k, j))
                    continue;
                ++row[pa_common];
                // A common target with n0 = {held, held, free} adds 1 to pa_known1 and pa_known2
                // only.
                for (int a = 0; a < 3; ++a)
                    row[pa_known1 + a] += points[j].n0[a] == par_held;
            }
            // The first bar in list order that both stations see at both ends wins.
            for (const bar& b : bars)
                if (b.mark && sights(k, b.e1) && sights(k, b.e2)) {
                    row[pa_bar] = b.m;
                    break;
                }
            tabpair.push_back(row);
        }
    }
    // When no pair shares three targets, the common counts are taken again over stations as well.
    // The held counts keep their target-only values.
    bool three = false;
    for (const auto& row : tabpair)
        three = three || row[pa_common] >= 3;
    if (!three) {
        if (dbg)
            dbg.note(dbgnote::colli_count_common);
        // The diagonal of the table is positive for a station with a
        // reciprocal partner, so the second station counts itself.
        for (auto& row : tabpair) {
            const int i = row[pa_first], k = row[pa_second];
            row[pa_common] = 0;
            for (int p = 0; p < npt; ++p)
                row[pa_common] += p != i && table[i][p] > 0 && table[k][p] > 0;
        }
    }
    if (dbg) {
        dbg.colli_pairs(static_cast<int>(tabpair.size()));
        for (std::size_t r = 0; r < tabpair.size(); ++r) {
            const auto& row = tabpair[r];
            dbg.colli_pair(static_cast<int>(r), points[row[pa_first]].namept, points[row[pa_second]].namept,
                           &row[pa_common]);
        }
    }
    return 0;
}

void approx::baseAB(int ia, int ib)
{
    xap1[ia] = 0.0;
    xap2[ia] = 0.0;
    // hz + oap is the bearing in the local frame: the first station sees the second at 0 and the
    // second sees the first at pi. With hz(ia, ib) = 0.3, oap[ia] is -0.3.
    oap[ia] = -hz(ia, ib);
    // -3 marks a station that is placed and oriented, and placed() accepts it.
    itheo[ia] = -3;
    xap1[ib] = 1.0;
    xap2[ib] = 0.0;
    oap[ib] = reduce(Pi - hz(ib, ia));
    itheo[ib] = -3;
    // Only points that both base stations sight and that inter manages to place are marked; the
    // rest keep their status for the later spread.
    for (int j = 0; j < nobj; ++j)
        if (sights(ia, ntheo + j) && sights(ib, ntheo + j) && inter(ia, ib, ntheo + j))
            iobj[j] = -1;
    for (int q = 0; q < ntheo; ++q)
        if (q != ia && q != ib && sights(ia, q) && sights(ib, q) && inter(ia, ib, q))
            itheo[q] = -1;
}

int approx::colli_spread(int npair)
{
    std::vector<std::vector<int>> tabpair;
    try {
        tabpair.reserve(npair);
    } catch (const std::bad_alloc&) {
        std::fprintf(fout, "In spread: pb with tabpair\n");
        return -1;
    }
    if (buildtabpair(tabpair, npair) < 0 || tabpair.empty())
        return -1;
    const int r = colli_pick(tabpair);
    const int ia = tabpair[r][pa_first], ib = tabpair[r][pa_second];
    // Clearing first keeps anything placed in the true frame out of the local one.
    clear_frame();
    baseAB(ia, ib);

    // The scale stays 1, a base of one unit, when iscale is 0 or the control points give no
    // length.
    double scale = 1.0;
    if (iscale == 1) {
        if (!colli_bar_scale(dist[tabpair[r][pa_bar]], ia, &scale))
            return -1;
    } else if (iscale == 2) {
        colli_control_scale(ia, ib, &scale);
    }
    if (iscale == 0)
        std::fprintf(fout, "colli_spread: Could not scale \n");
    for (int p = 0; p < npt; ++p) {
        xap1[p] *= scale;
        xap2[p] *= scale;
    }
    return 0;
}

// The pair sharing the most points, preferring one that sees a scale bar,
// then one whose stations both see control; iscale says which.
int approx::colli_pick(const std::vector<std::vector<int>>& tabpair)
{
    int withbar = -1, withcontrol = -1, best = -1;
    for (int r = 0; r < static_cast<int>(tabpair.size()); ++r) {
        const auto& row = tabpair[r];
        if (row[pa_bar] >= 0 && (withbar < 0 || row[pa_common] > tabpair[withbar][pa_common]))
            withbar = r;
        // Control needs at least two common targets with the first coordinate held and two with
        // the second.
        if (row[pa_known1] > 1 && row[pa_known2] > 1
            && (withcontrol < 0 || row[pa_common] > tabpair[withcontrol][pa_common]))
            withcontrol = r;
        if (best < 0 || row[pa_common] > tabpair[best][pa_common])
            best = r;
    }
    int r = best;
    // iscale 0 means neither a bar nor control was found: the pair with the most common points is
    // used unscaled.
    iscale = 0;
    if (withbar >= 0) {
        r = withbar;
        iscale = 1;
    } else if (withcontrol >= 0) {
        r = withcontrol;
        iscale = 2;
    }
    const int ia = tabpair[r][pa_first], ib = tabpair[r][pa_second];
    if (dbg)
        dbg.colli_chosen(iscale, points[ia].namept, points[ib].namept);
    return r;
}

// The bar's length over its length in the pair's frame; false when its
// ends are not targets.
bool approx::colli_bar_scale(const measure& sb, int ia, double* scale)
{
    const int e1 = index(sb.pt1), e2 = index(sb.pt2);
    if (e1 < ntheo || e1 >= npt || e2 < ntheo || e2 >= npt) {
        std::fprintf(fout, "In spread: Strange pb with iscale and scale bars\n");
        return false;
    }
    double h[2] = {0.0, 0.0};
    // In 3-D, each end's height relative to ia is the end's horizontal distance from ia (which
    // sits at the origin) times the tangent of ia's vertical to it, taking the last one listed in
    // dir2.
    if (dim == 3) {
        int v[2] = {-1, -1};
        for (int m = 0; m < ndir2; ++m)
            if (index(dir2[m].pt1) == ia)
                for (int e = 0; e < 2; ++e)
                    if (index(dir2[m].pt2) == (e == 0 ? e1 : e2))
                        v[e] = m;
        // Without both verticals the heights stay 0, and with iscale now 0 no scale is set.
        if (v[0] < 0 || v[1] < 0) {
            std::fprintf(fout, "Strange in colli_spread: Cannot scale with the SB\n");
            iscale = 0;
        } else {
            for (int e = 0; e < 2; ++e) {
                const int p = e == 0 ? e1 : e2;
                h[e] = std::hypot(xap1[p], xap2[p]) * std::tan(dir2[v[e]].val);
            }
        }
    }
    // In 2-D both heights are 0, so this is the plane length of the bar.
    const double local = std::sqrt((h[1] - h[0]) * (h[1] - h[0]) + (xap1[e2] - xap1[e1]) * (xap1[e2] - xap1[e1])
                                   + (xap2[e2] - xap2[e1]) * (xap2[e2] - xap2[e1]));
    // Ends that could not be intersected give no length to scale by.
    if (iscale == 1 && (iobj[e1 - ntheo] != -1 || iobj[e2 - ntheo] != -1 || !(local > 0.0)
                        || !std::isfinite(local))) {
        std::fprintf(fout, "Strange in colli_spread: Cannot scale with the SB\n");
        iscale = 0;
    }
    // A bar of 2.0 that measures 0.5 in the local frame gives a scale of 4.
    if (iscale == 1) {
        *scale = sb.val / local;
        if (dbg)
            dbg.colli_scale(true, *scale);
    }
    // Returns true even when iscale was reset; colli_spread then keeps the scale at 1.
    return true;
}

// Two held points seen by both stations give the scale.
void approx::colli_control_scale(int ia, int ib, double* scale)
{
    int c[2] = {-1, -1};
    int n = 0;
    // Takes the first two points in index order that both stations sight, that baseAB placed, and
    // whose two plane coordinates are held.
    for (int p = 0; p < npt && n < 2; ++p)
        if (p != ia && p != ib && sights(ia, p) && sights(ib, p) && placed(p) && points[p].n0[0] == par_held
            && points[p].n0[1] == par_held)
            c[n++] = p;
    const double local =
        n == 2 ? std::hypot(xap1[c[1]] - xap1[c[0]], xap2[c[1]] - xap2[c[0]]) : 0.0;
    if (n < 2 || !(local > 0.0)) {
        if (dbg)
            dbg.note(dbgnote::colli_no_control_scale);
        iscale = 0;
    } else {
        // The held distance over the local one: 100 over 25 gives a scale of 4.
        const stru_pt &a = points[c[0]], &b = points[c[1]];
        *scale = std::hypot(b.xpt[0] - a.xpt[0], b.xpt[1] - a.xpt[1]) / local;
        if (dbg)
            dbg.colli_scale(false, *scale);
        // Success sets iscale to 1, the same value a bar gives.
        iscale = 1;
    }
}
