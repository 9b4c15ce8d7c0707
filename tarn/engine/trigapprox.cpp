/*
 * Sets iapprox to 9 when any point wants approximate values, and then, for stations with one
 * horizontal coordinate held and the other free, marks the free coordinate and a free third
 * station parameter as wanted too.
 */
#include "tarn.h"

// Marks the points and station parameters that still need approximate values.
void tarn::trigapprox()
{
    // The scan stops at the first wanted coordinate; a nonzero iapprox skips it entirely.
    for (int i = 0; iapprox == 0 && i < npt; ++i)
        for (int a = 0; a < 3; ++a)
            if (points[i].n0[a] == par_wanted || points[i].n0[a] == par_wanted_held)
                iapprox = 9;
    if (iapprox != 9)
        return;
    // Only the first ntheo points, the stations, are examined.
    for (int i = 0; i < ntheo; ++i) {
        stru_pt& p = points[i];
        bool marked = false;
        if (p.n0[0] == par_held && p.n0[1] == par_free) {
            p.n0[1] = par_wanted;
            marked = true;
        } else if (p.n0[0] == par_free && p.n0[1] == par_held) {
            p.n0[0] = par_wanted;
            marked = true;
        }
        if (marked && p.n1[2] == par_free)
            p.n1[2] = par_wanted;
    }
}
