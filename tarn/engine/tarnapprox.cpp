#include "tarn.h"

// Offers new approximate coordinates and computes them.
int tarn::tarnapprox()
{
    if (iapprox == 0 && pfb->decision("Do you want to compute new approximate values?", "Approximation Info"))
        iapprox = 1;
    if (iapprox == 0)
        return 0;
    // No approximation method is available in this build: going on would
    // solve from points without approximate values.
    tell("tarnapprox: approximate coordinates are needed but no approximation method is available");
    return -1;
}
