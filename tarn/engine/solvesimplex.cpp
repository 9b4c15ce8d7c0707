#include "runsolver.h"

// L1 norm, never with statistics. Until the solver exists the stage refuses;
// then it becomes
//     return runsolver(psimplex, false);
int tarn::solvesimplex()
{
    return refuse("tarnL1: the L1 adjustment (method -1) is not available in this build", -1);
}
