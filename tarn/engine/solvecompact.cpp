#include "compact.h"
#include "runsolver.h"

// Least squares in profile storage, with statistics in every mode but 0.
int tarn::solvecompact()
{
    return runsolver(pcompact, istat != 0);
}
