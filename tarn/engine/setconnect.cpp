#include "tarn.h"

// Sets up the points imported from a connection file.
int tarn::set_connect()
{
    return 0;
}
