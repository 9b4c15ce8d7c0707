// The common run of a solver object: made on the engine's state, solve,
// statistics when asked, destroyed. Included by the solver stages.
#pragma once

#include "method.h"
#include "tarn.h"

#include <new>

// Solver is compact, jordan or simplex; slot is the engine's pointer to it,
// set only while the solver lives. The code is -1 when it cannot be made,
// else solve's and then stat's.
template <class Solver>
int tarn::runsolver(Solver*& slot, bool withstat)
{
    slot = new (std::nothrow)
        Solver(pproject, points, dist, difh, dir1, dir2, ntheo, nobj, ndist, ndifh, ndir1, ndir2, nweight,
               nheight, sig0_dist, sig0_difh, sig0_dir1, sig0_dir2, sig0, ia1, ired_dist, nunk1, nunk2,
               nunk3, nunk, datum, nlump, lumps, icon, ncon, nimport, lcon, Qcon, naz, az, sig0_az, ngps,
               gps, sig0_gps, nobsuv, obsu, obsv, sig0_obsuv, ncam, camera, temp_res);
    int code = -1;
    if (slot) {
        // The older layout's solver lists in its own forms, with the
        // reductions its start decided.
        slot->older = older;
        slot->ired_dir = ired_dir;
        slot->ired_difh = ired_difh;
        code = slot->solve();
    }
    // Statistics of a solution whose listing is not whole are no results.
    if (!pproject->listing_written("solve") || pproject->write_failed())
        code = -7;
    if (code == 0 && withstat) {
        code = slot->stat();
        if (!pproject->listing_written("stat") || pproject->write_failed())
            code = -7;
    }
    // The connection file holds what the covariance export kept, and
    // nothing when the run never got that far.
    if (slot && slot->exported) {
        exported = true;
        ncon = slot->ncon;
    }
    // A run without statistics leaves the arrays that stat would release.
    if (slot)
        slot->clean();
    delete slot;
    slot = nullptr;
    // The release writes the station covariance file when asked for.
    if (code == 0 && pproject->write_failed())
        code = -7;
    return code;
}
