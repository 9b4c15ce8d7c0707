#include "tarn.h"

// Hands the run's results back into the project's runresults.
int tarn::backtoproject()
{
    return 0;
}
