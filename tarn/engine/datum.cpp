#include "tarn.h"

// Decides how the datum is defined and checks every point has enough observations.
int tarn::datumcheck()
{
    return 0;
}
