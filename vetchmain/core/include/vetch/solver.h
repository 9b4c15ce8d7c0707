// Dense linear algebra of the adjustment, on a square block of a column-major
// array with leading dimension ns. Both tolerate singular matrices: they zero
// what cannot be computed instead of failing.
#pragma once

#include "vetch/text.h"

namespace vetch {

constexpr double kSmall = 1e-33;   // treated as zero

// Solves A·x = b in place by Gaussian elimination with row pivoting; A is
// destroyed and b becomes the solution. Singular rows are reported.
void gauss(double* a, int n, int ns, double* b, const LineSink& report);

// Replaces a symmetric positive (semi-)definite A (lower triangle read) by its
// inverse through the Cholesky factor; dependent directions come out zero.
// The upper triangle is used as working space.
void chinv2(double* a, int n, int ns);

} // namespace vetch
