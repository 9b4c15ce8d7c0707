#include "tarn.h"

// Sets up the points imported from a connection file.
int tarn::set_connect()
{
    return 0;
}

// Decides the connected-net mode and allocates its tables.
int tarn::chk_connect()
{
    return 0;
}

// Reads the imported points and their covariance from the connection file.
void tarn::fill_connect()
{
}
