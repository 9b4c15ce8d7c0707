#include "tarn.h"

// Loads the project's selected points and observations into the engine's tables.
int tarn::fill_tarn()
{
    return 0;
}
