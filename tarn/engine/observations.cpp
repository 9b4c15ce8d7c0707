/*
 * Turns the project's edited observation tables into the engine's measure arrays. kindat and
 * kindof give each kind's table, count, output array and label in one place. verif first holds
 * what a run's dimension cannot estimate and drops rows whose ends are not loaded, returning a
 * negative code when nothing is left to adjust. fill_measure then resolves each selected row to
 * points, moving it to an epoch copy where points were split, and converts values to engine units.
 * fill_gps weights baselines through invers.
 */
#include "tarn.h"
#include "units.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

// A number outside the five kinds, nkinds included, gets a null table of size 0 and null count and
// array pointers, so callers that dereference count must pass a real kind.
tarn::kindref tarn::kindat(kindno k)
{
    project& p = *pproject;
    const char* word = k < nkinds ? obskinds[k].word : "";
    switch (k) {
    case kind_dist: return {alldist, maxdist, &ndist, &dist, word, sig0_dist};
    case kind_difh: return {alldifh, maxdifh, &ndifh, &difh, word, sig0_difh};
    case kind_dir1: return {alldir1, maxdir1, &ndir1, &dir1, word, sig0_dir1};
    case kind_dir2: return {alldir2, maxdir2, &ndir2, &dir2, word, sig0_dir2};
    case kind_az: return {p.allaz, p.maxaz, &naz, &az, word, sig0_az};
    case nkinds: break;
    }
    return {nullptr, 0, nullptr, nullptr, word, 0.0};
}

tarn::kindref tarn::kindof(int code)
{
    return kindat(kindofcode(code));
}

int tarn::selectm(int kind, int* itimetable)
{
    const kindref k = kindof(kind);
    // Epochs are gathered only for code 4 under lump method 9 with a table given; the table needs
    // room for every distinct nonzero itime, and their number is not returned.
    const bool epochs = kind == 4 && pproject->lumpmethod == 9 && itimetable;
    int n = 0;
    int nt = 0;
    for (int j = 0; j < k.size; ++j) {
        const edit_mes& m = k.table[j];
        if (m.sel <= sel_unused)
            continue;
        ++n;
        if (!epochs || m.itime == 0)
            continue;
        bool known = false;
        // Each itime is kept once: itimes 3, 3, 7 leave the table holding 3 and 7.
        for (int t = 0; t < nt && !known; ++t)
            known = itimetable[t] == m.itime;
        if (!known)
            itimetable[nt++] = m.itime;
    }
    return n;
}

int tarn::checkm(int kind)
{
    const kindref k = kindof(kind);
    // A name is usable only when it is a point the engine loads.
    auto loaded = [&](int i) {
        // searchnam's single index space: below maxsta a station, above it a target shifted by
        // maxsta.
        return i >= 0 && (i < maxsta ? sta[i].sel > sel_unused : tar[i - maxsta].sel > sel_unused);
    };
    int n = 0;
    for (int j = 0; j < k.size; ++j) {
        edit_mes& m = k.table[j];
        if (m.sel <= sel_unused)
            continue;
        const int i1 = searchnam(m.nam1);
        const int i2 = searchnam(m.nam2);
        // For codes 4 and 5 a sight starting at a target is dropped even when both ends are
        // loaded.
        const bool fromtarget = (kind == 4 || kind == 5) && i1 >= maxsta;
        if (loaded(i1) && loaded(i2) && !fromtarget)
            continue;
        char text[96];
        std::snprintf(text, sizeof text, "checkm: Must deselect %s between %s and %s", k.word, m.nam1, m.nam2);
        tell(text);
        // Negating sel is the deselection, as in deselall; the returned count lets verif lower the
        // kind's total.
        m.sel = -m.sel;
        ++n;
    }
    return n;
}

void tarn::deselall(int kind)
{
    const kindref k = kindof(kind);
    *k.count = 0;
    for (int j = 0; j < k.size; ++j) {
        edit_mes& m = k.table[j];
        if (m.sel <= sel_unused)
            continue;
        char text[96];
        std::snprintf(text, sizeof text, "deselall: Must deselect %s between %s and %s", k.word, m.nam1, m.nam2);
        tell(text);
        m.sel = -m.sel;
    }
}

int tarn::verif()
{
    // Lowers a kind's total by the rows checkm drops, clamped at 0; a kind already at 0 is not
    // checked.
    auto lower = [&](int kind) {
        int& n = *kindof(kind).count;
        if (n > 0) {
            n -= checkm(kind);
            if (n < 0)
                n = 0;
        }
    };
    // Negating a positive code makes pt_coordinates and station_rotations hold that coordinate or
    // rotation. Levelling keeps only height differences, and -1 means none is left.
    if (dim == 1) {
        // Only heights are unknowns: plane coordinates and rotations are held.
        for (int i = 0; i < maxtar; ++i)
            if (tar[i].sel > sel_unused)
                for (int a = 0; a < 2; ++a)
                    if (tar[i].d[a] > 0)
                        tar[i].d[a] = -tar[i].d[a];
        for (int i = 0; i < maxsta; ++i)
            if (sta[i].sel > sel_unused)
                for (int a : {0, 1, 3, 4, 5})   // x1, x2 and the three rotations
                    if (sta[i].d[a] > 0)
                        sta[i].d[a] = -sta[i].d[a];
        for (int kind : {obs_dist, obs_dir1, obs_dir2, obs_az})
            if (*kindof(kind).count != 0)
                deselall(kind);
        if (ndifh > 0)
            ndifh -= checkm(obs_difh);
        return ndifh < 1 ? -1 : 0;
    }
    // The plane run holds station heights and the first two rotations (codes 2 to 4) and target
    // heights; -2 means no distance, dir1 or azimuth row is left, -4 that a distance end has no
    // height.
    if (dim == 2) {
        for (int i = 0; i < maxsta; ++i)
            if (sta[i].sel > sel_unused)
                for (int a = 2; a < 5; ++a)
                    if (sta[i].d[a] > 0)
                        sta[i].d[a] = -sta[i].d[a];
        for (int i = 0; i < maxtar; ++i)
            if (tar[i].sel > sel_unused && tar[i].d[2] > 0)
                tar[i].d[2] = -tar[i].d[2];
        for (int kind : {obs_difh, obs_dir2})
            if (*kindof(kind).count != 0)
                deselall(kind);
        for (int kind : {obs_dist, obs_dir1, obs_az})
            lower(kind);
        if (ndist == 0 && ndir1 == 0 && naz == 0)
            return -2;
        return heightless_ends() > 0 ? -4 : 0;
    }
    // In 3D nothing is held; -3 comes only when every kind is empty and neither photo nor GPS
    // input is flagged.
    for (int kind : {obs_dist, obs_difh, obs_dir1, obs_dir2, obs_az})
        lower(kind);
    if (ndist == 0 && ndifh == 0 && ndir1 == 0 && ndir2 == 0 && naz == 0 && pproject->flag_photo == 0 &&
        pproject->flag_gps == 0)
        return -3;
    return 0;
}

// A plane run holds the heights and reduces each slope distance to the
// horizontal by the height difference of its ends. A point whose
// coordinates the file does not give has no height to reduce by (0 would
// stand for it, far off): the run is refused, naming such points, before
// anything is adjusted.
int tarn::heightless_ends()
{
    // Only these three reductions use end heights; any other returns 0 at once.
    if (ired_dist != red_curved && ired_dist != red_plain && ired_dist != red_origin)
        return 0;
    const kindref k = kindof(obs_dist);
    std::vector<int> seen;
    std::string names;
    int count = 0;
    constexpr int kNamed = 20;   // a box and a listing line stay readable
    for (int j = 0; j < k.size; ++j) {
        const edit_mes& m = k.table[j];
        if (m.sel <= sel_unused)
            continue;
        for (const char* name : {m.nam1, m.nam2}) {
            const int i = searchnam(name);
            // Only ends selected as sel_wanted count; unknown names pass.
            if (i < 0 || (i < maxsta ? sta[i].sel : tar[i - maxsta].sel) != sel_wanted)
                continue;
            if (std::find(seen.begin(), seen.end(), i) != seen.end())
                continue;
            seen.push_back(i);
            if (++count <= kNamed)
                names += std::string(" ") + (i < maxsta ? sta[i].nam : tar[i - maxsta].nam);
        }
    }
    if (count == 0)
        return 0;
    // With 23 such points, 20 are named and " and 3 more" follows.
    if (count > kNamed)
        names += " and " + std::to_string(count - kNamed) + " more";
    const std::string text =
        "verif: the plane run reduces its distances to the horizontal by the heights of their ends; without a "
        "height:" +
        names + ". Give them heights, or run in 3 dimensions";
    tell(text.c_str());
    return count;
}

namespace {

// Moves a point index to the copy of the point for an epoch: row's columns
// 1..ntimes hold the epochs at which the point was split.
bool move_to_epoch(const int* row, int ntimes, int itime, int& ip)
{
    // Example: row {i, 3, 0, 7} and itime 7 counts one nonzero column before the match, so ip
    // moves to the first copy after the point, where fill_pt puts it; an absent itime leaves ip
    // unchanged.
    int before = 0;
    for (int c = 1; c <= ntimes; ++c) {
        if (row[c] == itime) {
            ip += before;
            return true;
        }
        before += row[c] != 0;
    }
    return false;
}

} // namespace

// Returns -1 or -2 for an end tarnsearch cannot place and -4 or -5 for an unreadable angle,
// leaving the array filled only up to that row.
int tarn::fill_measure(int kind, int** isplit, int nss, int nst, int ntimes)
{
    const kindref kr = kindof(kind);
    measure* out = *kr.arr;
    const int count = *kr.count;
    const double factor = length_factor(unit_len);
    project& p = *pproject;
    // The marks the conversions give a reading outside its range.
    const double hmark = p.rawtoh(1, -1.0);
    const double vmark = p.rawtov(1, -1.0);
    // Only the direction kinds record the source row of each measure; places not filled stay -1.
    std::vector<int>* rows = kind == obs_dir1 ? &dir1row : kind == obs_dir2 ? &dir2row : nullptr;
    if (rows)
        rows->assign(static_cast<std::size_t>(count), -1);
    int k = 0;
    for (int j = 0; j < kr.size && k < count; ++j) {
        const edit_mes& m = kr.table[j];
        if (m.sel <= sel_unused)
            continue;
        measure& o = out[k];
        if (m.sel == obs_tied_dist)
            o.typ = dist_tied;
        int ip1 = tarnsearch(m.nam1);
        if (ip1 < 0)
            return -1;
        int ip2 = tarnsearch(m.nam2);
        if (ip2 < 0)
            return -2;
        if (ntimes != 0 && m.itime != 0) {
            if (dbg)
                dbg.fill_measure(j, m.nam1, m.nam2, m.itime);
            bool moved = false;
            // The first end is tried before the second, names compare on 9 characters, and the
            // search stops once one end has moved.
            for (int r = 0; r < nss && !moved; ++r) {
                const char* name = sta[isplit[r][0]].nam;
                if (std::strncmp(name, m.nam1, 9) == 0)
                    moved = move_to_epoch(isplit[r], ntimes, m.itime, ip1);
                else if (std::strncmp(name, m.nam2, 9) == 0)
                    moved = move_to_epoch(isplit[r], ntimes, m.itime, ip2);
            }
            for (int r = nss; r < nss + nst && !moved; ++r) {
                if (std::strncmp(tar[isplit[r][0]].nam, m.nam2, 9) != 0)
                    continue;
                const int old = ip2;
                moved = move_to_epoch(isplit[r], ntimes, m.itime, ip2);
                if (moved && dbg)
                    dbg.fill_moved(old, ip2);
            }
        }
        o.pt1 = &points[ip1];
        o.hpt1 = m.h1;
        o.pt2 = &points[ip2];
        o.hpt2 = m.h2;
        // ntie counts every measure touching a point, at both ends.
        ++points[ip1].ntie;
        ++points[ip2].ntie;
        switch (kind) {
        case 4:
        case 7:
            o.val = kind == 4 ? p.rawtoh(1, m.val) : p.rawtoaz(1, m.val);
            o.sval = kind == 4 ? p.rawtoh(2, m.sval) : p.rawtoaz(2, m.sval);
            if (o.val == hmark) {
                std::fprintf(fout, kind == 4 ? "fill_measure: horizontal directions..\n" : "fill_measure: azimuth angles..\n");
                return -4;
            }
            break;
        case 5:
            o.val = p.rawtov(1, m.val);
            o.sval = p.rawtov(2, m.sval);
            if (o.val == vmark) {
                std::fprintf(fout, "fill_measure: vertical angles..\n");
                return -5;
            }
            break;
        default:
            // Other kinds are lengths: value and sigma scale by the unit factor.
            o.val = m.val * factor;
            o.sval = m.sval * factor;
        }
        o.itime = m.itime;
        if (rows)
            (*rows)[static_cast<std::size_t>(k)] = j;
        ++k;
    }
    std::fflush(fout);
    return 0;
}

// For each dir1 measure, the dir2 measure filled from the same table row, or -1; the two tables
// are matched by row number.
std::vector<int> tarn::zenith_of_sights() const
{
    std::vector<int> zenith(static_cast<std::size_t>(std::max(ndir1, 0)), -1);
    // Rows recorded for other counts, as before fill_measure has run for both kinds, leave every
    // entry -1.
    if (dir1row.size() != zenith.size() || dir2row.size() != static_cast<std::size_t>(std::max(ndir2, 0)))
        return zenith;
    std::vector<int> loaded(static_cast<std::size_t>(std::max(maxdir2, 0)), -1);
    for (int v = 0; v < ndir2; ++v) {
        const int row = dir2row[static_cast<std::size_t>(v)];
        if (row >= 0 && row < maxdir2)
            loaded[static_cast<std::size_t>(row)] = v;
    }
    for (int d = 0; d < ndir1; ++d) {
        const int row = dir1row[static_cast<std::size_t>(d)];
        const int v = row >= 0 && row < maxdir2 ? loaded[static_cast<std::size_t>(row)] : -1;
        // A row whose two parts join other points is no sight of both.
        if (v >= 0 && dir2[v].pt1 == dir1[d].pt1 && dir2[v].pt2 == dir1[d].pt2)
            zenith[static_cast<std::size_t>(d)] = v;
    }
    return zenith;
}

// Returns -1 or -2 for an unplaced end and -3 for an inverse with a diagonal below 1e-15; by then
// both ends' ntie are already raised.
int tarn::fill_gps()
{
    project& p = *pproject;
    int k = 0;
    for (int i = 0; i < p.maxgps && k < ngps; ++i) {
        const edit_gps& g = p.allgps[i];
        if (g.sel <= sel_unused)
            continue;
        const int ip1 = tarnsearch(g.nam1);
        if (ip1 < 0)
            return -1;
        const int ip2 = tarnsearch(g.nam2);
        if (ip2 < 0)
            return -2;
        stru_gps& o = gps[k];
        o.pt1 = &points[ip1];
        o.pt2 = &points[ip2];
        ++points[ip1].ntie;
        ++points[ip2].ntie;
        for (int c = 0; c < 3; ++c)
            o.val[c] = g.val[c];
        // xx, xy, xz, yy, yz, zz to the packed lower triangle xx, xy, yy, xz, yz, zz.
        double w[6] = {g.cov[0], g.cov[1], g.cov[3], g.cov[2], g.cov[4], g.cov[5]};
        invers(w, 3);
        if (w[0] < 1e-15 || w[2] < 1e-15 || w[5] < 1e-15) {
            std::fprintf(fout, "fill_gps: pb with covariance matrix on baseline %s %s\n", g.nam1, g.nam2);
            return -3;
        }
        for (int c = 0; c < 6; ++c)
            o.wgt[c] = w[c];
        ++k;
    }
    return 0;
}

// Inverse of a symmetric matrix in packed lower-triangle storage, in place,
// through its root-free Cholesky factors. A zero pivot is passed over.
void tarn::invers(double* a, int n)
{
    // (i, j), 1-based, j <= i.
    auto at = [a](int i, int j) -> double& { return a[i * (i - 1) / 2 + j - 1]; };
    // First pass factors A = L D L^T in place: D on the diagonal, the unit L below; a zero pivot
    // leaves its column unscaled.
    for (int i = 1; i <= n; ++i) {
        double d = at(i, i);
        for (int k = 1; k < i; ++k)
            d -= at(i, k) * at(i, k) * at(k, k);
        at(i, i) = d;
        for (int j = i + 1; j <= n; ++j) {
            double s = at(j, i);
            for (int k = 1; k < i; ++k)
                s -= at(i, k) * at(j, k) * at(k, k);
            at(j, i) = d != 0.0 ? s / d : s;
        }
    }
    // Second pass inverts D and replaces L by its inverse, column by column from the last.
    for (int i = n; i >= 1; --i) {
        if (at(i, i) != 0.0)
            at(i, i) = 1.0 / at(i, i);
        for (int j = n; j > i; --j) {
            double s = at(j, i);
            for (int k = i + 1; k < j; ++k)
                s += at(k, i) * at(j, k);
            at(j, i) = -s;
        }
    }
    // Third pass forms L^-T D^-1 L^-1. Example: packed 4, 2, 3 factors to D 4, 2 and L 0.5, and
    // ends as 0.375, -0.25, 0.5, the inverse of a determinant-8 matrix.
    for (int i = 1; i <= n; ++i) {
        for (int j = i; j <= n; ++j) {
            double s = i == j ? at(i, i) : at(j, i) * at(j, j);
            for (int k = j + 1; k <= n; ++k)
                s += at(k, i) * at(k, j) * at(k, k);
            at(j, i) = s;
        }
    }
}
