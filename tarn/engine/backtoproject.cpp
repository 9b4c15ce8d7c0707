// The run's results into a new result record on the project, the adjusted
// tie parameters into the project's ties, and the release of the connection
// tables. Nothing is recomputed: the solver has left everything in the
// engine's records.
#include "runfiles.h"
#include "runnames.h"
#include "layout.h"
#include "tarn.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

// The lump transformations between epochs, with their deviations when the
// run has them.
int tarn::hand_back_lumps(result* r, bool withsd)
{
    const project& p = *pproject;
    const int nlt = r->nlumptrans;
    if (!grab<int>(nlt, {&r->lindx, &r->ltime, &r->lref})
        || !grab<double>(nlt, {&r->lt1, &r->lt2, &r->lt3, &r->lr1, &r->lr2, &r->lr3, &r->lm})) {
        pfb->feedback("Allocation # 1 for lumps in runresults failed");
        return -2;
    }
    if (withsd
        && !grab<double>(nlt, {&r->lsdt1, &r->lsdt2, &r->lsdt3, &r->lsdr1, &r->lsdr2, &r->lsdr3, &r->lsdm})) {
        pfb->feedback("Allocation # 2 for lumps in runresults failed");
        return -2;
    }
    int row = 0;
    for (int l = 0; l < nlump; ++l) {
        const lump& u = lumps[l];
        for (int j = 0; j < u.ntime - 1; ++j, ++row) {
            r->lindx[row] = u.indx;
            r->ltime[row] = u.epoch[j];
            r->lref[row] = u.tref;
            r->lt1[row] = u.t1[j];
            r->lt2[row] = u.t2[j];
            r->lt3[row] = u.t3[j];
            r->lr1[row] = u.r1[j];
            r->lr2[row] = u.r2[j];
            r->lr3[row] = u.r3[j];
            r->lm[row] = u.m[j];
            if ((layoutof(older).lumps_by_parameters || p.lumpmethod == 1) && withsd && u.st1) {
                r->lsdt1[row] = u.st1[j];
                r->lsdt2[row] = u.st2[j];
                r->lsdt3[row] = u.st3[j];
                r->lsdr1[row] = u.sr1[j];
                r->lsdr2[row] = u.sr2[j];
                r->lsdr3[row] = u.sr3[j];
                r->lsdm[row] = u.sm[j];
            }
        }
    }
    return 0;
}

// The nine ellipse arrays of n rows, by plane; -2, told, when a plane's
// cannot be had.
int tarn::grab_ellipses(result* r, int n)
{
    const char* groups[] = {"Allocation for ell 1-2 in pproject->runresults failed",
                            "Allocation for ell 1-3 in pproject->runresults failed",
                            "Allocation for ell 2-3 in pproject->runresults failed"};
    double** arrays[3][3] = {{&r->major12, &r->minor12, &r->phi12},
                             {&r->major13, &r->minor13, &r->phi13},
                             {&r->major23, &r->minor23, &r->phi23}};
    for (int g = 0; g < 3; ++g) {
        if (!grab<double>(n, {arrays[g][0], arrays[g][1], arrays[g][2]})) {
            pfb->feedback(groups[g]);
            return -2;
        }
    }
    return 0;
}

// Epoch copies among points from .. to - 1: each point after the first of a
// run of the same name.
int tarn::epoch_copies(int from, int to) const
{
    int c = 0, last = from;
    for (int i = from + 1; i < to; ++i) {
        if (std::strcmp(points[i].namept, points[last].namept) == 0)
            ++c;
        else
            last = i;
    }
    return c;
}

// The coordinate arrays of the point rows (1-D and 2-D rows are the points
// themselves), with the rotations of 3-D stations; false when one of them
// cannot be had.
bool tarn::grab_point_rows(result* r, int npt1, int ntheo1)
{
    bool ok = grab<int>(npt1, {&r->sel});
    if (dim == 1)
        ok = grab<double>(npt, {&r->x03, &r->x3}) && grab<int>(npt, {&r->i3}) && ok;
    else if (dim == 2)
        ok = grab<double>(npt, {&r->x1, &r->x01, &r->x2, &r->x02}) && grab<int>(npt, {&r->i1, &r->i2}) && ok;
    else if (dim == 3) {
        ok = grab<double>(npt1, {&r->x1, &r->x01, &r->sx1, &r->x2, &r->x02, &r->sx2, &r->x3, &r->x03, &r->sx3})
             && grab<int>(npt1, {&r->i1, &r->i2, &r->i3}) && ok;
        if (ntheo1 > 0)
            ok = grab<double>(ntheo1, {&r->rot1, &r->srot1, &r->rot2, &r->srot2, &r->rot3, &r->srot3}) && ok;
    }
    return ok;
}

// One result row per station and target (epoch copies once), with the
// ellipse arrays when the run has deviations.
int tarn::hand_back_points(result* r, bool withsd)
{
    const project& p = *pproject;
    // A point observed at several epochs stands once per epoch in the point
    // table, its copies in a row; the result counts it once. Only 3-D
    // result rows skip copies, so only there are they counted.
    const bool epochs = p.lumpmethod == 9 && dim == 3;
    const int stacopies = epochs ? epoch_copies(0, ntheo) : 0;
    const int tarcopies = epochs ? epoch_copies(ntheo, npt) : 0;
    const int ntheo1 = ntheo - stacopies;
    const int npt1 = npt - stacopies - tarcopies;
    r->ntheo = ntheo1;
    r->nobj = nobj - tarcopies;

    if (withsd && grab_ellipses(r, npt1) != 0)
        return -2;

    const bool ok = grab_point_rows(r, npt1, ntheo1);
    const auto sizeproblem = [&]() {
        pfb->feedback("Size problem in pproject->runresults");
        return -3;
    };
    if (dim >= 1 && dim <= 3) {
        if (!ok) {
            pfb->feedback("Allocation in pproject->runresults failed");
            return -2;
        }
        // Row `row` of the record from point k; in 1-D and 2-D the row
        // number is also the point's.
        auto fill = [&](bool station, int row, int k) {
            if (dim == 1)
                fill_1D(row);
            else if (dim == 2)
                station ? fill_sta2D(row) : fill_tar2D(row);
            else
                station ? fill_sta3D(row, k) : fill_tar3D(row, k);
        };
        // The bounds are tested before a row is written, so counts that
        // disagree never reach past the tables. After each point its epoch
        // copies are skipped.
        int row = 0, k = 0;
        for (int i = 0; i < maxsta; ++i) {
            if (sta[i].sel <= sel_unused)
                continue;
            if (row >= ntheo1 || k >= ntheo)
                return sizeproblem();
            fill(true, row, k);
            r->sel[row++] = i;
            for (++k; epochs && k < ntheo && std::strcmp(points[k].namept, points[k - 1].namept) == 0;)
                ++k;
        }
        k = ntheo;
        for (int i = 0; i < maxtar; ++i) {
            if (tar[i].sel <= sel_unused)
                continue;
            if (row >= npt1 || k >= npt)
                return sizeproblem();
            fill(false, row, k);
            r->sel[row++] = ntheo1 + i;
            for (++k; epochs && k < npt && std::strcmp(points[k].namept, points[k - 1].namept) == 0;)
                ++k;
        }
    }
    return 0;
}

// The adjusted tie constants into the project's ties.
void tarn::hand_back_ties()
{
    project& p = *pproject;
    for (int t = 0; t < p.maxtie; ++t) {
        edit_tie& tie = p.tie[t];
        if (!tie.ista)
            continue;
        int n = 0;
        for (int i = 0; i < maxsta; ++i) {
            if (sta[i].sel <= sel_unused)
                continue;
            if (i == tie.ista[0] && n < ntheo) {
                const stru_pt& s = points[n];
                for (int q = 0; q < 3; ++q) {
                    if (s.n1[3 + q] >= par_first) {
                        tie.x[q] = s.xex[3 + q];
                        tie.sx[q] = s.sxex[3 + q];
                    }
                }
                break;
            }
            ++n;
        }
    }
}

// The exported points with their covariance, in the project's frame (the
// phase-2 run takes its own translation off again), to the connection file
// beside the listing; -9 when it cannot be opened.
int tarn::write_connection()
{
    const std::string name = runname(filename.c_str(), ".con");
    FILE* f = open_run_output(name.c_str());
    if (!f) {
        const int error = errno;
        pfb->feedback(("backtoproject: Cannot open " + name + " file").c_str());
        pproject->output_refused(name.c_str(), "backtoproject", error);
        return -9;
    }
    std::fprintf(f, "File: %s for %d connections in dimension %d\n", name.c_str(), ncon, dim);
    for (int a = 0; a < ncon; ++a) {
        for (int i = 0; i < npt; ++i) {
            const stru_pt& pt = points[i];
            if ((dim == 1 ? pt.n0[2] : pt.n0[0]) != lcon[a])
                continue;
            std::fprintf(f, "%8s  %22.6lf%22.6lf%22.6lf\n", pt.namept, shown_coordinate(older, earth, dim, pt, 0),
                         shown_coordinate(older, earth, dim, pt, 1), shown_coordinate(older, earth, dim, pt, 2));
            break;
        }
    }
    const long n = static_cast<long>(dim) * ncon;
    for (long k = 0; k < n * (n + 1) / 2; ++k)
        std::fprintf(f, "%25.21lf\n", Qcon[k]);
    return pproject->close_output(f, name.c_str(), "backtoproject") ? 0 : -9;
}

int tarn::backtoproject()
{
    // The connection tables go here whatever the connection mode and
    // however the hand-back ends.
    struct release_connection {
        tarn& t;
        ~release_connection()
        {
            zerofree(t.Qcon);
            t.Qcon = nullptr;
            zerofree(t.lcon);
            t.lcon = nullptr;
        }
    } release{*this};
    project& p = *pproject;
    if (p.runresults) {
        p.freerun(p.runresults);
        p.runresults = nullptr;
    }
    result* r = zeroalloc<result>(1);
    p.runresults = r;
    if (!r) {
        pfb->feedback("Create pproject->runresults failed");
        std::fprintf(fout, "\nbacktoproject: Cannot allocate runresults\n");
        return -1;
    }
    r->istat = istat;
    r->dim = dim;
    // An engine destroyed before its tables were loaded (right after
    // construction, or when loading stopped) has nothing to hand back: its
    // counts may already be set while the arrays they count are not.
    const bool loaded = points && (ndist == 0 || dist) && (ndifh == 0 || difh) && (ndir1 == 0 || dir1)
                        && (ndir2 == 0 || dir2);
    if (!loaded)
        return 0;
    r->ndist = ndist;
    r->ndifh = ndifh;
    r->ndir1 = ndir1;
    r->ndir2 = ndir2;

    const int nobs = ndist + ndifh + ndir1 + ndir2;
    if (nobs > 0)
        fill_obs_stat();
    bool ok = grab<int>(nobs, {&r->selobs}) && grab<double>(nobs, {&r->resobs});
    if (ok && istat == run_statistics)
        ok = grab<double>(nobs, {&r->sresobs})
             && grab<int>(nobs, {&r->flagobs1, &r->flagobs2, &r->flagobs3, &r->flagobs4, &r->flagobs5});
    if (!ok) {
        pfb->feedback("Allocation in pproject->runresults failed");
        return -2;
    }
    if (fill_obs_res() != 0)
        return -3;

    if (p.lumpmethod == 9) {
        std::fprintf(fout, "\nA Posteriori lump transformation\n");
        if (usesimili(1) != 0) {
            pfb->feedback("backtoproject: Pb with usesimili");
            std::fprintf(fout, "\nbacktoproject: Pb with usesimili\n");
        }
    }

    const bool withsd = withDeviations(istat);
    int nlt = 0;
    for (int l = 0; l < nlump; ++l)
        nlt += lumps[l].ntime - 1;
    r->nlumptrans = nlt;
    if (nlt > 0 && hand_back_lumps(r, withsd) != 0)
        return -2;

    const int code = hand_back_points(r, withsd);
    if (code != 0)
        return code;

    // The connection file comes with the connected net's export.
    if (lcon && (icon == 1 || icon == 3) && exported && write_connection() != 0)
        return -9;

    hand_back_ties();
    return 0;
}
