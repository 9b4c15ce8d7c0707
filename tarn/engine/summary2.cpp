#include "tarn.h"

// Counts of the estimated parameters in the listing.
void tarn::summary2()
{
}
