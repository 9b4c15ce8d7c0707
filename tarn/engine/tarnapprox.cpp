#include "tarn.h"

// Offers new approximate coordinates and computes them.
int tarn::tarnapprox()
{
    return 0;
}
