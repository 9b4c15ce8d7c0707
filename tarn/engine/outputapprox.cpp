#include "tarn.h"

// Approximate values in the listing.
void tarn::outputapprox()
{
}
