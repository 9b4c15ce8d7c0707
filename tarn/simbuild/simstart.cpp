// The simulator build's start sequence and entry points.
#include "compact.h"
#include "jordan.h"
#include "simplex.h"
#include "tarn.h"

#include <cstdio>
#include <new>

// Form receives text as its only argument, so it should hold exactly one %s.
void tarn::sim_tell(const char* text, const char* form)
{
    pfb->feedback(text);
    std::fprintf(fout, form, text);
}

// Returns -1 when memory runs out; otherwise it returns the code of solve, replaced by that of
// stat when solve returned 0 and statistics were asked for.
template <class Solver>
int tarn::sim_run(Solver*& slot, bool withblock, const char* blockmsg, bool withstat)
{
    // temp_res is allocated once and kept for later runs; a run without the block neither
    // allocates it nor fails for lack of it.
    if (withblock && !temp_res && !(temp_res = zeroalloc<passing>(1))) {
        std::fprintf(fout, "%s", blockmsg);
        return -1;
    }
    // The older build has no azimuths or baselines; in phase 2 every primary
    // point is imported.
    slot = new (std::nothrow)
        Solver(pproject, points, dist, difh, dir1, dir2, ntheo, nobj, ndist, ndifh, ndir1, ndir2, nweight,
               nheight, sig0_dist, sig0_difh, sig0_dir1, sig0_dir2, sig0, ia1, ired_dist, nunk1, nunk2,
               nunk3, nunk, datum, nlump, lumps, icon, ncon, icon == 2 ? ncon : 0, lcon, Qcon, 0, nullptr, 0.0, 0, nullptr,
               0.0, nobsuv, obsu, obsv, sig0_obsuv, ncam, camera, temp_res);
    // With nothrow, a failed allocation yields null instead of an exception, and nothing is
    // written to the listing.
    if (!slot)
        return -1;
    slot->older = true;
    slot->ired_dir = ired_dir;
    slot->ired_difh = ired_difh;
    int code = slot->solve();
    // Flushed after each step, so the listing holds that step's output even if a later step fails.
    std::fflush(fout);
    if (code == 0 && withstat) {
        code = slot->stat();
        std::fflush(fout);
    }
    // A run without statistics leaves the arrays that stat would release.
    slot->clean();
    delete slot;
    // Reset so that the member never points at the freed solver.
    slot = nullptr;
    return code;
}

int tarn::tarnL2sol()
{
    // Each older-layout entry returns -1 before allocating anything when older is not set.
    if (!older)
        return -1;
    return sim_run(pcompact, true, "tarnL2sol: Cannot allocate temp_res\n", false);
}

int tarn::tarnL2tot()
{
    if (!older)
        return -1;
    return sim_run(pcompact, true, "tarnL2+: Cannot allocate temp_res\n", true);
}

int tarn::tarnL2err()
{
    if (!older)
        return -1;
    return sim_run(pcompact, false, "", true);
}

int tarn::tarnjordan_tot()
{
    if (!older)
        return -1;
    // Statistics follow only when istat is 1 or -2.
    return sim_run(pjordan, true, "tarnjordan: Cannot allocate temp_res\n", istat == 1 || istat == -2);
}

int tarn::tarnjordan_err()
{
    if (!older)
        return -1;
    return sim_run(pjordan, false, "", true);
}

// L1 never runs the statistics step.
int tarn::sim_L1()
{
    // Unlike the entries above, this runs whatever the value of older.
    return sim_run(psimplex, false, "", false);
}
