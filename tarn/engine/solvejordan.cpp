#include "jordan.h"
#include "runsolver.h"

// Least squares by Gauss-Jordan elimination, with statistics in modes 1 and
// -2.
int tarn::solvejordan()
{
    return runsolver(pjordan, istat == 1 || istat == -2);
}
