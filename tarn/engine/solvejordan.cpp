#include "runsolver.h"

// Least squares by Gauss-Jordan elimination, with statistics in modes 1 and
// -2. Until the solver exists the stage refuses; then it becomes
//     return runsolver(pjordan, istat == 1 || istat == -2);
int tarn::solvejordan()
{
    return refuse("tarnjordan: the Gauss-Jordan solver (methods 7 and 8) is not available in this build", -1);
}
