// The small dense linear solver shared by the approximation of coordinates and
// the balancing of the L1 solution: LU decomposition by Crout's method with
// implicit partial pivoting, in place, and its substitution.
#pragma once

#include <cstdio>

// a (n rows of n) is replaced by its LU factors, indx receives the row
// interchanges and d the sign of the permutation. Returns 0; -1 when the work
// vector cannot be allocated; -2 for a row of zeros ("In ludcmp: singular
// matrix"); -3 for a zero pivot ("In ludcmp: null pivot"). The messages go to
// fout when it is given.
int ludcmp(double** a, int n, int* indx, double* d, std::FILE* fout);

// Solves A x = b with the factors of ludcmp; b is replaced by x.
void lubksb(double** a, int n, const int* indx, double* b);
