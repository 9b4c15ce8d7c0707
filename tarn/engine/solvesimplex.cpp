#include "runsolver.h"

// L1 norm, never with statistics. Until the solver exists the stage has
// nothing to do:
//     return runsolver(psimplex, false);
int tarn::solvesimplex()
{
    return 0;
}
