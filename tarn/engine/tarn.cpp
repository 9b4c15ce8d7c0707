/*
 * Builds the engine on a project, runs the start stages, dispatches to the solvers and hands the
 * results back on destruction. The engine takes the project's settings and binds to its edit
 * tables; older picks, at each stage, the simulator build's sim_ stage or the main one. Each
 * public solver entry point refuses the other build's project with -1, and run shares the
 * statistics-block allocation before runsolver.
 */
#include "tarn.h"

#include "compact.h"
#include "jordan.h"
#include "layout.h"
#include "runsolver.h"
#include "simplex.h"
#include "namehash.h"

#include <cmath>

// earth is a member copy, so only the engine's latO becomes radians (e.g. 90 degrees becomes
// Pi/2); the older layout takes nlump and icon from the project, the main one keeps their zero
// defaults here.
tarn::tarn(project* p)
    : pproject(p), older(p->older_layout), tdis_met(p->tdis_met), ired_difh(p->ired_difh),
      ired_dir(p->ired_dir), pfb(p->pfb), filename(p->filename), fout(p->fout), bug(p->bug), dim(p->dim),
      istat(p->istat), earth(p->earth), itermax(p->itermax), valstop(p->valstop),
      ired_dist(p->ired_dist), unit_len(p->unit_len), sta(p->sta), maxsta(p->maxsta), tar(p->tar),
      maxtar(p->maxtar), alldist(p->alldist), maxdist(p->maxdist), alldifh(p->alldifh),
      maxdifh(p->maxdifh), alldir1(p->alldir1), maxdir1(p->maxdir1), alldir2(p->alldir2),
      maxdir2(p->maxdir2), Pi(4.0 * std::atan(1.0)), sig0_dist(p->sig0_dist),
      sig0_difh(p->sig0_difh), sig0_dir1(p->sig0_dir1), sig0_dir2(p->sig0_dir2),
      sig0_obsuv(p->sig0_obsuv), sig0_az(p->sig0_az), sig0_gps(p->sig0_gps)
{
    earth.latO *= Pi / 180.0;
    if (older) {
        nlump = p->nlump;
        icon = p->icon;
    }
}

tarn::~tarn()
{
    // A start that stopped after a mixed datum still holds shifted points.
    unshift();
    if ((older ? sim_backtoproject() : backtoproject()) != 0) {
        pfb->feedback("backtoproject failed");
        pproject->results_lost();
    }
    clean();
}

int tarn::tarnstart()
{
    // The stages run to their end first; a listing or report that failed then turns any code, 0
    // included, into -7.
    const int code = startstages();
    // A start whose listing (or report) could not be written whole has not
    // started, whatever its stages made of the network.
    if (!pproject->listing_written("tarnstart") || pproject->write_failed())
        return -7;
    return code;
}

int tarn::startstages()
{
    // The layouts differ in their loading, their numbering and their
    // connection only.
    if ((older ? sim_fill_tarn() : fill_tarn()) != 0) {
        // Flushed so the lines the failed stage wrote reach the listing before the return.
        std::fflush(fout);
        return -1;
    }
    trigapprox();
    summary();
    std::fflush(fout);
    // No lumps, or a lumpmethod of 9, skips the lump check.
    if (nlump != 0 && pproject->lumpmethod != 9 && lumpcheck() < 0)
        return -2;
    if (datumcheck() != 0) {
        std::fflush(fout);
        return -3;
    }
    // New approximations are computed only outside propagation and photo runs; otherwise a pending
    // iapprox, such as the 9 trigapprox sets, stops the start with -5.
    if (istat != run_propagation && pproject->flag_photo == 0) {
        if (tarnapprox() != 0)
            return -4;
    } else if (iapprox != 0) {
        std::fprintf(fout, "\ntarnstart: for error propagation, need coordinates\n");
        return -5;
    }
    if (older)
        sim_set_prepare();
    else
        set_prepare();
    // icon 0 never connects; icon 1 connects only where the layout allows a phase-1 connection;
    // any other nonzero icon always does.
    const bool connects = icon != 0 && (icon != 1 || layoutof(older).connect_phase1);
    if (connects && (older ? sim_set_connect() : set_connect()) < 0)
        return -6;
    summary2();
    outputapprox();
    return 0;
}

template <class Solver>
int tarn::run(Solver*& slot, bool withblock, const char* blockmsg, bool withstat)
{
    // temp_res is allocated once and kept, so a later run reuses it; a failed allocation writes
    // blockmsg and returns -1 before any solver is created.
    if (withblock && !temp_res && !(temp_res = zeroalloc<passing>(1))) {
        std::fprintf(fout, "%s", blockmsg);
        return -1;
    }
    return runsolver(slot, withstat);
}

int tarn::tarnL2()
{
    if (older)
        return -1;
    // The statistics block is made except for propagation, and statistics run except in the
    // solution-only mode.
    return run(pcompact, istat != run_propagation, "tarnL2+: Cannot allocate temp_res\n", istat != run_solution);
}

int tarn::tarnjordan()
{
    if (older)
        return -1;
    return run(pjordan, istat != run_propagation, "tarnjordan: Cannot allocate temp_res\n", withDeviations(istat));
}

int tarn::tarnL1()
{
    return run(psimplex, false, "", false);
}

// The simulator's entry points, each with its statistics block and step.
int tarn::tarnL2sol()
{
    // Each simulator entry point fixes its own block and statistics flags; on a main-build project
    // it returns -1.
    return older ? run(pcompact, true, "tarnL2sol: Cannot allocate temp_res\n", false) : -1;
}

int tarn::tarnL2tot()
{
    return older ? run(pcompact, true, "tarnL2+: Cannot allocate temp_res\n", true) : -1;
}

int tarn::tarnL2err()
{
    return older ? run(pcompact, false, "", true) : -1;
}

int tarn::tarnjordan_tot()
{
    if (!older)
        return -1;
    return run(pjordan, true, "tarnjordan: Cannot allocate temp_res\n", withDeviations(istat));
}

int tarn::tarnjordan_err()
{
    return older ? run(pjordan, false, "", true) : -1;
}
