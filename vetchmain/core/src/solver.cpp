#include "vetch/solver.h"

#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace vetch {

namespace {

struct Mat {
    double* a;
    std::ptrdiff_t ns;
    double& operator()(int i, int j) const { return a[i + j * ns]; }   // 0-based
};

// Σ a[k]·b[k] for k in [from, to), in four running sums so that the
// products of one pass do not wait for each other.
double dot(const double* a, const double* b, int from, int to)
{
    double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    int k = from;
    for (; k + 3 < to; k += 4) {
        s0 += a[k] * b[k];
        s1 += a[k + 1] * b[k + 1];
        s2 += a[k + 2] * b[k + 2];
        s3 += a[k + 3] * b[k + 3];
    }
    for (; k < to; ++k)
        s0 += a[k] * b[k];
    return (s0 + s1) + (s2 + s3);
}

} // namespace

void gauss(double* a, int n, int ns, double* b, const LineSink& report)
{
    const Mat A{a, ns};
    for (int k = 0; k < n - 1; ++k) {
        int pivot = k;
        double largest = std::fabs(A(k, k));
        for (int i = k + 1; i < n; ++i)
            if (std::fabs(A(i, k)) > largest) {
                largest = std::fabs(A(i, k));
                pivot = i;
            }
        if (!(largest > kSmall))
            continue;
        if (pivot != k) {
            for (int j = 0; j < n; ++j)
                std::swap(A(k, j), A(pivot, j));
            std::swap(b[k], b[pivot]);
        }
        const double diag = A(k, k);
        for (int i = k + 1; i < n; ++i) {
            double m = A(i, k) / diag;
            if (std::fabs(m) < kSmall)
                m = 0.0;
            A(i, k) = m;
            if (m == 0.0)
                continue;
            // Column by column, so the inner loop runs down contiguous memory.
            b[i] -= m * b[k];
        }
        for (int j = k + 1; j < n; ++j) {
            const double akj = A(k, j);
            if (akj == 0.0)
                continue;
            double* col = &A(0, j);
            const double* mult = &A(0, k);
            for (int i = k + 1; i < n; ++i)
                col[i] -= mult[i] * akj;
        }
    }
    for (int i = n - 1; i >= 0; --i) {
        double s = b[i];
        for (int j = i + 1; j < n; ++j)
            s -= A(i, j) * b[j];
        b[i] = s;
        if (std::fabs(A(i, i)) > kSmall) {
            b[i] /= A(i, i);
        } else if (std::fabs(b[i]) <= kSmall) {
            b[i] = 0.0;
            report("");
            report(" matrix singular but system consistent");
            report("");
        } else {
            report("");
            report(" matrix singular and system inconsistent");
            report("");
        }
    }
}

void chinv2(double* a, int n, int ns)
{
    const Mat A{a, ns};
    if (n <= 0)
        return;
    // Factor A = L·Lᵀ into the lower triangle; a pivot that is not positive
    // enough makes its whole column of L zero. Each row of L is mirrored into
    // the upper triangle as well, so the sums below run down columns.
    double c = A(0, 0) > kSmall ? 1.0 / std::sqrt(A(0, 0)) : 0.0;
    for (int j = 0; j < n; ++j) {
        A(j, 0) *= c;
        A(0, j) = A(j, 0);
    }
    for (int i = 1; i < n; ++i) {
        const double* rowI = &A(0, i);   // L(i, k) for k < i
        const double s = A(i, i) - dot(rowI, rowI, 0, i);
        c = s > kSmall ? 1.0 / std::sqrt(s) : 0.0;
        A(i, i) = s * c;
        for (int j = i + 1; j < n; ++j) {
            const double* rowJ = &A(0, j);
            A(j, i) = (A(j, i) - dot(rowI, rowJ, 0, i)) * c;
            A(i, j) = A(j, i);
        }
    }
    // Invert into the upper triangle from the last row up; the entries of
    // row i found before are copied out so that they are read in order.
    std::vector<double> rowInv(static_cast<std::size_t>(n));
    for (int i = n - 1; i >= 0; --i) {
        for (int k = i + 1; k < n; ++k)
            rowInv[k] = A(i, k);
        const double* colI = &A(0, i);
        for (int j = i; j >= 0; --j) {
            const double* lj = &A(0, j);   // L(k, j) for k > j
            double s = 0.0;
            if (j == i && std::fabs(A(i, i)) > kSmall)
                s = 1.0 / A(i, i);
            s -= dot(lj, colI, j + 1, i + 1);
            s -= dot(lj, rowInv.data(), i + 1, n);
            A(j, i) = std::fabs(A(j, j)) > kSmall ? s / A(j, j) : 0.0;
        }
    }
    for (int j = 0; j < n; ++j)
        for (int i = j + 1; i < n; ++i)
            A(i, j) = A(j, i);
}

} // namespace vetch
