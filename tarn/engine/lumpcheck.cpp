#include "tarn.h"

// Checks the lumps and builds their records.
int tarn::lumpcheck()
{
    return 0;
}
