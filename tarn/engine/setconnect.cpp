#include "tarn.h"

// Sets up the points imported from a connection file.
int tarn::set_connect()
{
    return 0;
}

// Decides the connected-net mode and allocates its tables. Until connected
// nets are built, points flagged for export or import refuse the run rather
// than being adjusted as plain points.
int tarn::chk_connect()
{
    if (ncon > 0 || nimport > 0)
        return refuse("chk_connect: connected nets (points flagged for export or import) are not available in this build",
                      -1);
    return 0;
}

// Reads the imported points and their covariance from the connection file.
void tarn::fill_connect()
{
}
