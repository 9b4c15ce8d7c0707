#include "tarn.h"

// Summary section of the loaded network in the listing.
void tarn::summary()
{
}
