#include "runsolver.h"
#include "simplex.h"

// L1 norm, never with statistics.
int tarn::solvesimplex()
{
    return runsolver(psimplex, false);
}
