#include "tarn.h"

#include <cstdio>

// Checks the lumps and builds their records. Until that is built, a run with
// lumps refuses: without their records the lumps have no table to use.
int tarn::lumpcheck()
{
    char text[128];
    std::snprintf(text, sizeof text, "lumpcheck: lumps (lump methodology %d) are not available in this build",
                  pproject->lumpmethod);
    nlump = 0;
    return refuse(text, -1);
}
