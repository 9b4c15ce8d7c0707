#include "tarn.h"

// Marks the points and station parameters that still need approximate values.
void tarn::trigapprox()
{
}
