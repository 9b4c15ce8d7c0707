#include "tarn.h"

// Reduces the coordinates to the model and numbers the estimated parameters.
void tarn::set_prepare()
{
}
