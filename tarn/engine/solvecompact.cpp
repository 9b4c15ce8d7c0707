#include "runsolver.h"

// Least squares in profile storage, with statistics in every mode but 0.
// Until the solver exists the stage has nothing to do:
//     return runsolver(pcompact, istat != 0);
int tarn::solvecompact()
{
    return 0;
}
