#include "tarn.h"

// Counts the selected cameras and image coordinate pairs.
void tarn::count_photo()
{
}

// Loads the cameras and image coordinates.
int tarn::fill_photo()
{
    return 0;
}
