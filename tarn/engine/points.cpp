/*
 * Builds the engine's point array from the project's selected stations, then targets, and the
 * split rows of points observed at several epochs. fill_isplit records per split point the epochs
 * at which dir1 rows reach it and grows ntheo and nobj by the extra copies; fill_pt reads those
 * rows, writes each point through pt_coordinates (and station_parameters for stations), then puts
 * its copies right after it through duplicate, the layout move_to_epoch relies on. Held, weighted
 * and height-condition counts are gathered on the way.
 */
#include "layout.h"
#include "tarn.h"
#include "units.h"

#include <algorithm>
#include <cstring>

namespace {

int nonzero_columns(const int* row, int ntimes)
{
    int n = 0;
    for (int c = 1; c <= ntimes; ++c)
        n += row[c] != 0;
    return n;
}

// Marks in a row every epoch at which a horizontal direction reaches the point.
void mark_epochs(int* row, const edit_mes* dir1, int maxdir1, const char* name, bool from,
                 const int* itimetable, int ntimes)
{
    // Column t+1 belongs to itimetable[t], so columns keep the table's order; unmarked columns are
    // left as they were.
    for (int j = 0; j < maxdir1; ++j) {
        const edit_mes& m = dir1[j];
        if (m.sel <= sel_unused || std::strncmp(from ? m.nam1 : m.nam2, name, 9) != 0)
            continue;
        for (int t = 0; t < ntimes; ++t)
            if (itimetable[t] == m.itime)
                row[t + 1] = m.itime;
    }
}

} // namespace

// Column 0 of each row is the sta or tar index; stations fill rows below nss, targets the next
// nst.
void tarn::fill_isplit(int** isplit, int nss, int nst, int ntimes, const int* itimetable)
{
    int r = 0;
    for (int i = 0; i < maxsta && r < nss; ++i) {
        if (sta[i].sel <= sel_unused || sta[i].ilump == 0)
            continue;
        isplit[r][0] = i;
        mark_epochs(isplit[r], alldir1, maxdir1, sta[i].nam, true, itimetable, ntimes);
        ++r;
    }
    for (int i = 0; i < maxtar && r < nss + nst; ++i) {
        if (tar[i].sel <= sel_unused || tar[i].ilump == 0)
            continue;
        isplit[r][0] = i;
        mark_epochs(isplit[r], alldir1, maxdir1, tar[i].nam, false, itimetable, ntimes);
        ++r;
    }
    if (dbg) {
        dbg.dissociation_title();
        for (int q = 0; q < nss + nst; ++q)
            dbg.dissociation_row(q < nss ? sta[isplit[q][0]].nam : tar[isplit[q][0]].nam, isplit[q] + 1, ntimes);
    }
    // A split point that no horizontal direction reaches at any epoch still
    // stands once: counting it as no record would drop the last point.
    int add = -nss;
    // Example: two split stations, one reached at 3 epochs, one at none, add -2 + 3 + 1 = 2
    // points.
    for (int q = 0; q < nss; ++q)
        add += std::max(nonzero_columns(isplit[q], ntimes), 1);
    if (dbg)
        dbg.dissociation_added(true, add);
    ntheo += add;
    add = -nst;
    for (int q = nss; q < nss + nst; ++q)
        add += std::max(nonzero_columns(isplit[q], ntimes), 1);
    if (dbg)
        dbg.dissociation_added(false, add);
    nobj += add;
}

// Copies fill points k+1 to k+n with the source's name, type, rotation codes and datum marks;
// their coordinates are all par_wanted, and other fields are left as they were.
void tarn::duplicate(int /*kind*/, int k, int n)
{
    const stru_pt& src = points[k];
    for (int m = 1; m <= n; ++m) {
        stru_pt& c = points[k + m];
        std::memcpy(c.namept, src.namept, sizeof c.namept);
        c.typ = src.typ;
        for (int a = 0; a < 3; ++a)
            c.n0[a] = par_wanted;
        for (int a = 0; a < 6; ++a)
            c.n1[a] = src.n1[a];
        for (int a = 0; a < 8; ++a)
            c.defdatum[a] = src.defdatum[a];
    }
}

// Position, sigma and code of each coordinate of a station or target.
void tarn::pt_coordinates(stru_pt& pt, int sel, const double* x, const double* sx, const int* d, bool mixed)
{
    const layoutdesc& l = layoutof(older);
    const double factor = length_factor(unit_len);
    for (int a = 0; a < 3; ++a) {
        pt.xpt[a] = factor * x[a];
        pt.sxpt[a] = factor * sx[a];
        // Without negative_as_fixed a negative code holds outright; otherwise negative or fixed
        // holds, as wanted-held for a sel_wanted point.
        if (d[a] < 0 && !l.negative_as_fixed)
            pt.n0[a] = par_held;
        else if (d[a] < 0 || d[a] == edit_fixed)
            pt.n0[a] = sel == sel_wanted ? par_wanted_held : par_held;
        else
            pt.n0[a] = sel == sel_wanted ? par_wanted : par_free;
        if (pt.n0[a] == par_held || pt.n0[a] == par_wanted_held)
            ++ia1[held_x1 + a];
        if (d[a] == edit_outdatum)
            pt.defdatum[a] = datum_out;
        else if (d[a] == edit_weighted) {
            pt.defdatum[a] = datum_weighted;
            ++nweight;
        }
    }
    // A fixed height in mixed coordinates is held by a condition on the
    // height above the sphere, so the coordinate itself stays estimated.
    if (mixed && d[2] == edit_fixed && l.mixed_height_held) {
        pt.defdatum[2] = datum_height;
        ++nheight;
    } else if (mixed && d[2] == edit_fixed) {
        if (d[0] != edit_fixed || d[1] != edit_fixed) {
            if (pt.n0[2] == par_held || pt.n0[2] == par_wanted_held)
                --ia1[held_x3];
            pt.n0[2] = sel == sel_wanted ? par_wanted : par_free;
            pt.defdatum[2] = datum_height;
            ++nheight;
        }
    }
}

// A station's rotations, its distance constants and the ties it shares them by.
void tarn::station_rotations(stru_pt& pt, const edit_sta& s)
{
    for (int a = 0; a < 3; ++a) {
        const int d = s.d[3 + a];
        pt.xex[a] = s.x[3 + a];
        pt.sxex[a] = s.sx[3 + a];
        // A rotation is free only for a non-negative code other than edit_fixed; the weighted mark
        // is set independently.
        if (d >= 0 && d != edit_fixed) {
            pt.n1[a] = par_free;
        } else {
            pt.n1[a] = par_held;
            ++ia1[held_rot1 + a];
        }
        if (d == edit_weighted) {
            pt.defdatum[3 + a] = datum_weighted;
            ++nweight;
        }
    }
}

void tarn::station_parameters(stru_pt& pt, const edit_sta& s, int i)
{
    project& p = *pproject;
    station_rotations(pt, s);
    // The three tie parameters start held at 0, 1 and 0; only a tie frees them.
    pt.n1[3] = pt.n1[4] = pt.n1[5] = par_held;
    pt.xex[3] = 0.0;
    pt.xex[4] = 1.0;
    pt.xex[5] = 0.0;
    // Ties join distance constants, which a levelling run does not have.
    if (s.typ == sta_tied && dim != 1) {
        for (int t = 0; t < p.maxtie; ++t) {
            edit_tie& tie = p.tie[t];
            if (tie.typ <= tie_off)
                continue;
            bool listed = false;
            for (int q = 0; q < tie.nsta && !listed; ++q)
                listed = tie.ista[q] == i;
            if (!listed)
                continue;
            for (int par = 6; par <= 8; ++par) {
                const int c = tie.d[par - 6];
                if (c < 0 || c == edit_fixed)
                    continue;
                // tie.typ sums the numbers 6, 7, 8 already freed; a number is added only if
                // absent, so typ 7 becomes 13 for parameter 6, and a second station of the tie
                // leaves 13.
                static const int without[3][4] = {{0, 7, 8, 15}, {0, 6, 8, 14}, {0, 6, 7, 13}};
                for (int w : without[par - 6])
                    if (tie.typ == w) {
                        tie.typ += par;
                        break;
                    }
                // A free parameter stores the tie's index in n1, shared by the tie's stations; a
                // weighted one is held with e0 and sxex as prior value and sigma.
                pt.n1[par - 3] = t;
                pt.xex[par - 3] = tie.x[par - 6];
                if (c == edit_weighted) {
                    pt.n1[par - 3] = par_held;
                    pt.e0[par - 3] = tie.x[par - 6];
                    pt.sxex[par - 3] = tie.sx[par - 6];
                    ++nweight;
                }
            }
        }
    }
}

// A single fixed height in mixed coordinates is weighted instead of held
// by a condition.
void tarn::single_mixed_height()
{
    // Only stations are searched, and only the first match changes.
    for (int i = 0; i < ntheo; ++i) {
        stru_pt& pt = points[i];
        if (pt.defdatum[0] != datum_weighted || pt.defdatum[1] != datum_weighted
            || pt.defdatum[2] != datum_height)
            continue;
        pt.defdatum[2] = datum_weighted;
        nheight = 0;
        std::fprintf(fout, "\n***** temporary test in fill_pt()***\n");
        std::fprintf(fout, "%s\n", pt.namept);
        std::fprintf(fout, "%15.6lf%15.6lf%15.6lf\n", pt.xpt[0], pt.xpt[1], pt.xpt[2]);
        std::fprintf(fout, "%15.6lf%15.6lf%15.6lf\n", pt.x0[0], pt.x0[1], pt.x0[2]);
        std::fprintf(fout, "h = %15.6lf\n", pt.h);
        std::fprintf(fout, "\n*****                           ***\n");
        break;
    }
}

void tarn::fill_pt(const int* ilumtable, int** isplit, int nss, int nst, int ntimes)
{
    // ia1 is reset here, while nweight and nheight are only added to.
    for (int& c : ia1)
        c = 0;
    const bool mixed = dim == 3 && earth.typ == model_mixed;
    int k = 0;
    int j = 0;

    // Lump position, import slot and epoch copies shared by stations and targets.
    auto lump_and_import = [&](stru_pt& pt, int index, int ilump, int iprimary, int row0, int rows) {
        // ilump becomes the 1-based place of its number in ilumtable; a split row without epochs
        // gives copies -1, hence no copy.
        int copies = 0;
        if (ilump != 0) {
            for (int q = 0; ilumtable && q < nlump; ++q)
                if (ilumtable[q] == ilump) {
                    pt.ilump = q + 1;
                    break;
                }
            if (ntimes != 0)
                for (int q = row0; q < row0 + rows; ++q)
                    if (isplit[q][0] == index)
                        copies = nonzero_columns(isplit[q], ntimes) - 1;
        }
        // j stops at nimport-1, so later primaries overwrite the last lcon slot.
        if (iprimary == 2 && lcon && nimport > 0) {
            lcon[j] = k;
            if (j < nimport - 1)
                ++j;
        }
        return copies;
    };

    for (int i = 0; i < maxsta && k < ntheo; ++i) {
        const edit_sta& s = sta[i];
        if (s.sel <= sel_unused)
            continue;
        stru_pt& pt = points[k];
        std::memcpy(pt.namept, s.nam, sizeof pt.namept);
        pt_coordinates(pt, s.sel, s.x, s.sx, s.d, mixed);
        station_parameters(pt, s, i);
        const int copies = lump_and_import(pt, i, s.ilump, s.iprimary, 0, nss);
        pt.typ = s.ilevel == level_plumb ? pt_levelled : pt_plain;
        if (copies > 0) {
            if (dbg)
                dbg.fill_duplicate(true, s.nam, copies);
            duplicate(1, k, copies);
            k += copies;
        }
        ++k;
    }

    nhonly = 0;
    for (int i = 0; i < maxtar && k < npt; ++i) {
        const edit_tar& t = tar[i];
        if (t.sel <= sel_unused)
            continue;
        stru_pt& pt = points[k];
        std::memcpy(pt.namept, t.nam, sizeof pt.namept);
        nhonly += t.sel > sel_height_only;
        pt_coordinates(pt, t.sel, t.x, t.sx, t.d, mixed);
        const int copies = lump_and_import(pt, i, t.ilump, t.iprimary, nss, nst);
        if (copies > 0) {
            if (dbg)
                dbg.fill_duplicate(false, t.nam, copies);
            duplicate(2, k, copies);
            k += copies;
        }
        ++k;
    }

    // Settled after both loops, once nheight counts every point.
    if (mixed && nheight == 1)
        single_mixed_height();
}
