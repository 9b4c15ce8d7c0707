#include "runsolver.h"

// Least squares by Gauss-Jordan elimination, with statistics in modes 1 and
// -2. Until the solver exists the stage has nothing to do:
//     return runsolver(pjordan, istat == 1 || istat == -2);
int tarn::solvejordan()
{
    return 0;
}
