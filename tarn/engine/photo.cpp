#include "tarn.h"

// Counts the selected cameras and image coordinate pairs.
void tarn::count_photo()
{
}

// Loads the cameras and image coordinates. Until that is built, a run with
// selected images refuses rather than adjusting without them.
int tarn::fill_photo()
{
    for (int i = 0; i < pproject->maximag; ++i)
        if (pproject->imag && pproject->imag[i].sel > 0)
            return refuse("fill_photo: photogrammetric images are not available in this build", -1);
    return 0;
}
