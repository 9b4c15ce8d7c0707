/*
 * Factors a dense n-by-n matrix in place into a unit lower and an upper triangle by Crout's
 * method, and solves with those factors. Each pivot is chosen by its size relative to the largest
 * element of its row. ludcmp must run first: lubksb reads the factors it leaves in a and the row
 * interchanges it leaves in indx. lubksb can then be called again for each new right-hand side
 * without factoring again.
 */
#include "ludcmp.h"

#include <cmath>
#include <new>
#include <vector>

int ludcmp(double** a, int n, int* indx, double* d, std::FILE* fout)
{
    std::vector<double> vv;
    try {
        // A negative n gives an empty work vector; only a failed allocation is caught here.
        vv.assign(static_cast<size_t>(n > 0 ? n : 0), 0.0);
    } catch (const std::bad_alloc&) {
        if (fout)
            std::fprintf(fout, "In ludcmp: pb with vv\n");
        return -1;
    }
    *d = 1.0;
    for (int i = 0; i < n; ++i) {
        double big = 0.0;
        for (int j = 0; j < n; ++j)
            big = std::fmax(big, std::fabs(a[i][j]));
        if (big == 0.0) {
            if (fout)
                std::fprintf(fout, "In ludcmp: singular matrix\n");
            return -2;
        }
        // vv holds each row's implicit scale, the inverse of its largest magnitude: for a row 2,
        // -8, 4 it is 0.125, so the pivot search compares elements as fractions of their own row.
        vv[i] = 1.0 / big;
    }
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < j; ++i) {
            double sum = a[i][j];
            for (int k = 0; k < i; ++k)
                sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
        }
        double big = 0.0;
        int imax = j;
        for (int i = j; i < n; ++i) {
            double sum = a[i][j];
            for (int k = 0; k < j; ++k)
                sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
            // A later row replaces an equal one.
            const double dum = vv[i] * std::fabs(sum);
            if (dum >= big) {
                big = dum;
                imax = i;
            }
        }
        if (j != imax) {
            for (int k = 0; k < n; ++k) {
                const double dum = a[imax][k];
                a[imax][k] = a[j][k];
                a[j][k] = dum;
            }
            *d = -(*d);
            // Row j now sits at imax, so its scale moves with it; vv[j] is not read again, since
            // later columns search only rows below j.
            vv[imax] = vv[j];
        }
        indx[j] = imax;
        if (a[j][j] == 0.0) {
            if (fout)
                std::fprintf(fout, "In ludcmp: null pivot\n");
            return -3;
        }
        // The last column has no rows below the diagonal to divide.
        if (j != n - 1) {
            const double dum = 1.0 / a[j][j];
            for (int i = j + 1; i < n; ++i)
                a[i][j] *= dum;
        }
    }
    return 0;
}

void lubksb(double** a, int n, const int* indx, double* b)
{
    // ii stays -1 until the first nonzero element of the permuted b, so the forward sums skip the
    // leading zeros before it.
    int ii = -1;
    for (int i = 0; i < n; ++i) {
        const int ip = indx[i];
        double sum = b[ip];
        // The interchanges are applied one per row in the order ludcmp made them, so b is permuted
        // as the rows of A were.
        b[ip] = b[i];
        if (ii >= 0) {
            for (int j = ii; j < i; ++j)
                sum -= a[i][j] * b[j];
        } else if (sum != 0.0) {
            ii = i;
        }
        b[i] = sum;
    }
    for (int i = n - 1; i >= 0; --i) {
        double sum = b[i];
        for (int j = i + 1; j < n; ++j)
            sum -= a[i][j] * b[j];
        // Back substitution divides by the upper diagonal, which ludcmp found nonzero whenever it
        // returned 0.
        b[i] = sum / a[i][i];
    }
}
