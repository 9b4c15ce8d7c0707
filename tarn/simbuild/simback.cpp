// The simulator build's hand-back: the older result record on the project
// and, in phase 1 of a connected net, the connection file.
#include "tarn.h"

#include <cstdio>

// Residuals per kind, by the used records of the project's tables, and with
// statistics each kind's a-posteriori figures.
int tarn::sim_back_residuals(result* r)
{
    // Each row ties one observation kind's project table (size entries) and engine count n to its
    // engine observations and, through pointers to members, to the result's selection and residual
    // arrays.
    const struct {
        const edit_mes* table;
        int size, n;
        const measure* obs;
        int* result::*sel;
        double* result::*res;
        kindno kind;
    } kinds[] = {
        {alldist, maxdist, ndist, dist, &result::seldist, &result::rdist, kind_dist},
        {alldifh, maxdifh, ndifh, difh, &result::seldifh, &result::rdifh, kind_difh},
        {alldir1, maxdir1, ndir1, dir1, &result::seldir1, &result::rdir1, kind_dir1},
        {alldir2, maxdir2, ndir2, dir2, &result::seldir2, &result::rdir2, kind_dir2},
    };
    // The a-priori sigmas are looked up by k.kind below, in the rows' order: distances, height
    // differences, dir1, dir2.
    const double sig0s[4] = {sig0_dist, sig0_difh, sig0_dir1, sig0_dir2};
    for (const auto& k : kinds) {
        if (k.n <= 0 || !k.obs)
            continue;
        // References to the result's own members, so grab stores the new arrays in r itself.
        int*& sel = r->*k.sel;
        double*& res = r->*k.res;
        if (!grab<int>(k.n, {&sel}) || !grab<double>(k.n, {&res})) {
            pfb->feedback("Allocation in pproject->runresults failed");
            return -2;
        }
        // Used records of the project table take the engine's observations in order. With record 0
        // unused and records 1 and 2 used, sel becomes {1, 2} with the residuals of obs[0] and
        // obs[1].
        int next = 0;
        for (int j = 0; j < k.size; ++j) {
            if (k.table[j].sel <= sel_unused)
                continue;
            // More used records than engine observations stops with -3.
            if (next == k.n) {
                pfb->feedback("Size problem in pproject->runresults");
                return -3;
            }
            res[next] = k.obs[next].res;
            sel[next++] = j;
        }
        // Only a statistics run with the solver's block copies the a-priori sigma, the
        // a-posteriori figure and the five per-kind counts.
        if (istat == run_statistics && temp_res) {
            const kinddesc& d = obskinds[k.kind];
            r->*d.s0 = sig0s[k.kind];
            r->*d.rpost = temp_res->*d.post;
            for (int c = 0; c < 5; ++c)
                r->*d.rcounts[c] = temp_res->*d.counts[c];
        }
    }
    return 0;
}

// Points: stations, then targets, in the order of the project's tables.
int tarn::sim_back_points(result* r, bool ellipses)
{
    // An allocation failure does not return here: code -2 keeps both loops below from running.
    int code = 0;
    auto sizeproblem = [&]() {
        pfb->feedback("Size problem in pproject->runresults");
        return -3;
    };
    // Each grab comes before && ok, so every group is attempted even after a failure. Dim 2 or 3
    // gets the first two coordinates; dim 1 or 3 gets the third.
    bool ok = grab<int>(npt, {&r->sel});
    if (dim >= 2)
        ok = grab<double>(npt, {&r->x1, &r->x01, &r->x2, &r->x02}) && grab<int>(npt, {&r->i1, &r->i2}) && ok;
    if (dim != 2)
        ok = grab<double>(npt, {&r->x3, &r->x03}) && grab<int>(npt, {&r->i3}) && ok;
    if (!ok) {
        pfb->feedback("Allocation in pproject->runresults failed");
        code = -2;
    }
    int next = 0;
    // Fills entry next from the engine's point at the same position and records its project index.
    // The ellipse arrays come from grab_ellipses, called first in sim_backtoproject.
    auto row = [&](int index) {
        const stru_pt& p = points[next];
        r->sel[next] = index;
        if (dim >= 2) {
            r->x1[next] = p.xpt[0];
            r->x01[next] = p.x0[0];
            r->i1[next] = coordcode(p, 0);
            r->x2[next] = p.xpt[1];
            r->x02[next] = p.x0[1];
            r->i2[next] = coordcode(p, 1);
        }
        if (dim != 2) {
            r->x3[next] = p.xpt[2];
            r->x03[next] = p.x0[2];
            r->i3[next] = coordcode(p, 2);
        }
        if (ellipses && dim >= 2) {
            r->major12[next] = p.major[0];
            r->minor12[next] = p.minor[0];
            r->phi12[next] = p.phi[0];
        }
        if (ellipses && dim == 3) {
            r->major13[next] = p.major[1];
            r->minor13[next] = p.minor[1];
            r->phi13[next] = p.phi[1];
            r->major23[next] = p.major[2];
            r->minor23[next] = p.minor[2];
            r->phi23[next] = p.phi[2];
        }
        // In 1-D the two outer ellipse slots carry major[1] and major[2] at an angle of Pi/2, with
        // no minor axis.
        if (ellipses && dim == 1) {
            r->major13[next] = p.major[1];
            r->major23[next] = p.major[2];
            r->phi13[next] = r->phi23[next] = Pi / 2;
        }
        ++next;
    };
    for (int s = 0; s < maxsta && code == 0; ++s) {
        if (sta[s].sel <= sel_unused)
            continue;
        if (next == ntheo)
            code = sizeproblem();
        else
            row(s);
    }
    // Targets are recorded as ntheo plus their table slot: with three stations, slot 5 gives 8.
    for (int t = 0; t < maxtar && code == 0; ++t) {
        if (tar[t].sel <= sel_unused)
            continue;
        if (next == npt)
            code = sizeproblem();
        else
            row(ntheo + t);
    }
    return code;
}

int tarn::sim_backtoproject()
{
    int code = 0;
    project& pr = *pproject;
    if (pr.runresults)
        pr.freerun(pr.runresults);
    // The previous result record is released first. On failure -1 is also written to the listing
    // and the later steps are skipped, yet Qcon and lcon are still freed.
    result* r = pr.runresults = zeroalloc<result>(1);
    if (!r) {
        pfb->feedback("Create pproject->runresults failed");
        std::fprintf(fout, "\nbacktoproject: Cannot allocate runresults\n");
        code = -1;
    }
    const bool ellipses = withDeviations(istat);
    if (code == 0) {
        r->istat = istat;
        r->dim = dim;
        r->ntheo = ntheo;
        r->nobj = nobj;
        r->ndist = ndist;
        r->ndifh = ndifh;
        r->ndir1 = ndir1;
        r->ndir2 = ndir2;
        // Degrees of freedom and sigmas come only from solution and statistics runs that left a
        // solver block.
        if ((istat == run_solution || istat == run_statistics) && temp_res) {
            r->dof = temp_res->dof;
            r->s0 = sig0;
            r->s0post = temp_res->s0post;
            r->reschi2 = temp_res->reschi2;
        }
    }
    if (code == 0 && ellipses && points)
        code = grab_ellipses(r, npt);
    if (code == 0)
        code = sim_back_residuals(r);
    if (code == 0 && points)
        code = sim_back_points(r, ellipses);

    // One entry per lump epoch after the first.
    if (code == 0) {
        // With two lumps of 3 and 2 epochs, nlt is 2 + 1 = 3.
        int nlt = 0;
        for (int l = 0; lumps && l < nlump; ++l)
            nlt += lumps[l].ntime - 1;
        r->nlumptrans = nlt;
        if (nlt > 0 && hand_back_lumps(r, ellipses) != 0)
            code = -2;
    }

    // The connection file is written only in phase 1. Qcon and lcon are then released on every
    // path and nulled.
    if (code == 0 && lcon && icon == 1 && points)
        code = write_connection();
    zerofree(Qcon);
    zerofree(lcon);
    Qcon = nullptr;
    lcon = nullptr;
    return code;
}
