/*
 * Computes new approximate coordinates when iapprox asks for them or the user agrees: an approx
 * object is built on the loaded points and observations, run once, and its results are copied into
 * the approximations of every point coordinate and extra parameter that is not held, then
 * released.
 */
#include "approx.h"
#include "tarn.h"

#include <new>

// Offers new approximate coordinates and computes them.
int tarn::tarnapprox()
{
    // A nonzero iapprox, e.g. 9 from trigapprox, skips the question.
    if (iapprox == 0 && pfb->decision("Do you want to compute new approximate values?", "Approximation Info"))
        iapprox = 1;
    if (iapprox == 0)
        return 0;
    int code = 0;
    papprox = new (std::nothrow)
        approx(pproject, points, dist, dir1, dir2, ntheo, nobj, ndist, ndir1, ndir2, ia1, zenith_of_sights());
    if (papprox)
        code = papprox->approxmain(iapprox);
    // Reset only on success, so a failed computation keeps the request.
    if (code == 0)
        iapprox = 0;
    // The copy runs whatever approxmain returned.
    for (int i = 0; i < npt; ++i) {
        stru_pt& p = points[i];
        for (int k = 0; k < 3; ++k) {
            if (p.n0[k] != par_held)
                p.x0[k] = p.xpt[k];
            if (p.n1[k] != par_held)
                p.e0[k] = p.xex[k];
        }
    }
    delete papprox;
    papprox = nullptr;
    std::fflush(fout);
    return code;
}
