/*
 * Provides the numeric helpers of the intersection and resection code: rotation matrices and their
 * angles, normal equations kept as packed lower triangles (packindex addresses them, addrow fills
 * them, packinvert inverts them in place), error ellipses, sight vectors, orthonormal frames and
 * the position report.
 */
#include "solvers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// The last column (−s2, s1·c2, c1·c2) has no a3, so a vertical angle does not move with the third
// angle.
void rotation_matrix(double a1, double a2, double a3, double R[3][3])
{
    const double c1 = std::cos(a1), s1 = std::sin(a1);
    const double c2 = std::cos(a2), s2 = std::sin(a2);
    const double c3 = std::cos(a3), s3 = std::sin(a3);
    R[0][0] = c2 * c3;
    R[0][1] = c2 * s3;
    R[0][2] = -s2;
    R[1][0] = s1 * s2 * c3 - c1 * s3;
    R[1][1] = s1 * s2 * s3 + c1 * c3;
    R[1][2] = s1 * c2;
    R[2][0] = c1 * s2 * c3 + s1 * s3;
    R[2][1] = c1 * s2 * s3 - s1 * c3;
    R[2][2] = c1 * c2;
}

// Reverses rotation_matrix: a3 from the first row, cos a2 divided out by the larger of c3 and s3,
// a1 from the last column. With cos a2 small, row 1 gives c3·M10 + s3·M11 = s1·s2 and c3·M11 −
// s3·M10 = c1, n being s2; returns 1 if n is under 1e-5.
int matangles(const double M[3][3], double* a1, double* a2, double* a3)
{
    *a3 = std::atan2(M[0][1], M[0][0]);
    const double c3 = std::cos(*a3), s3 = std::sin(*a3);
    const double c = std::fabs(c3) > 0.2 ? M[0][0] / c3 : M[0][1] / s3;
    *a2 = std::atan2(-M[0][2], c);
    const double c2 = std::cos(*a2), s2 = std::sin(*a2);
    if (std::fabs(c2) > 0.1) {
        *a1 = std::atan2(M[1][2], M[2][2]);
    } else {
        const double n = s2 * c3 * c3 + s2 * s3 * s3;
        if (std::fabs(n) < 1e-5)
            return 1;
        *a1 = std::atan2((c3 * M[1][0] + s3 * M[1][1]) / n, (c3 * M[1][1] - s3 * M[1][0]) * s2 / n);
    }
    return 0;
}

// Symmetric in i and j: (2,1) and (1,2) both give 3 + 1 = 4; an n-square matrix takes n(n+1)/2
// slots.
int packindex(int i, int j)
{
    const int k = std::max(i, j);
    return k * (k + 1) / 2 + std::min(i, j);
}

// The direct index ij(ij+1)/2 + idx[l] assumes the row lists its columns in ascending order.
void addrow(const obsrow& row, double* norm, double* t)
{
    for (int j = 0; j < row.n; ++j) {
        const int ij = row.idx[j];
        t[ij] += row.f * row.a[j];
        for (int l = 0; l <= j; ++l)
            norm[ij * (ij + 1) / 2 + row.idx[l]] += row.a[j] * row.a[l];
    }
}

// Inverts through L D L^T and returns how many pivots were exactly zero; those are left undivided,
// so the result holds only when 0 is returned, and tiny nonzero pivots are not counted.
int packinvert(double* a, int n)
{
    auto at = [a](int i, int j) -> double& { return a[packindex(i, j)]; };
    int skipped = 0;
    // Factor A = L D L^T: the diagonal holds d, below it l.
    for (int i = 0; i < n; ++i) {
        double d = at(i, i);
        for (int k = 0; k < i; ++k)
            d -= at(i, k) * at(i, k) * at(k, k);
        at(i, i) = d;
        if (d == 0.0)
            ++skipped;
        for (int j = i + 1; j < n; ++j) {
            double s = at(j, i);
            for (int k = 0; k < i; ++k)
                s -= at(i, k) * at(j, k) * at(k, k);
            at(j, i) = d != 0.0 ? s / d : s;
        }
    }
    // Invert L and D in place.
    for (int i = n - 1; i >= 0; --i) {
        if (at(i, i) != 0.0)
            at(i, i) = 1.0 / at(i, i);
        for (int j = n - 1; j > i; --j) {
            double s = at(j, i);
            for (int k = i + 1; k < j; ++k)
                s += at(j, k) * at(k, i);
            at(j, i) = -s;
        }
    }
    // A^-1 = L^-T D^-1 L^-1.
    for (int i = 0; i < n; ++i)
        for (int j = i; j < n; ++j) {
            // Filled by ascending i then j, each entry reads only entries not yet overwritten; the
            // first term is the k = j one, where the inverse of L has 1 on its diagonal.
            double s = i == j ? at(i, i) : at(j, i) * at(j, j);
            for (int k = j + 1; k < n; ++k)
                s += at(k, i) * at(k, j) * at(k, k);
            at(j, i) = s;
        }
    return skipped;
}

// Axes are square roots of the eigenvalues (sxx + syy ± r)/2, those at most 1e-14 giving 0; phi
// lies in (0, Pi]. For sxx 4, syy 1, sxy 0: r 3, a 2, b 1, phi Pi.
void errellipse(double sxx, double syy, double sxy, double* a, double* b, double* phi)
{
    const double Pi = 4.0 * std::atan(1.0);
    const double phi0 = std::atan2(2.0 * sxy, sxx - syy) / 2.0;
    *phi = phi0 >= 0.0 ? Pi - phi0 : -phi0;
    double r = 4.0 * sxy * sxy + (sxx - syy) * (sxx - syy);
    r = r > 0.0 ? std::sqrt(r) : 0.0;
    const double a2 = (sxx + syy + r) / 2.0;
    const double b2 = (sxx + syy - r) / 2.0;
    *a = a2 <= 1e-14 ? 0.0 : std::sqrt(a2);
    *b = b2 <= 1e-14 ? 0.0 : std::sqrt(b2);
}

void unitvec(double hz, double v, double u[3])
{
    u[0] = std::cos(v) * std::cos(hz);
    u[1] = std::cos(v) * std::sin(hz);
    u[2] = std::sin(v);
}

// Fails with a message when a squared length is under 1e-12, that is when the points coincide or
// lie on one line.
bool triad(const double p0[3], const double p1[3], const double p2[3], double e[3][3], FILE* msg)
{
    double n = 0.0;
    for (int c = 0; c < 3; ++c) {
        e[0][c] = p1[c] - p0[c];
        n += e[0][c] * e[0][c];
    }
    if (n < 1e-12) {
        std::fprintf(msg, "norm of v1 too small\n");
        return false;
    }
    n = std::sqrt(n);
    double dot = 0.0;
    for (int c = 0; c < 3; ++c) {
        e[0][c] /= n;
        dot += (p2[c] - p0[c]) * e[0][c];
    }
    n = 0.0;
    for (int c = 0; c < 3; ++c) {
        e[1][c] = p2[c] - p0[c] - dot * e[0][c];
        n += e[1][c] * e[1][c];
    }
    if (n < 1e-12) {
        std::fprintf(msg, "norm of v2 too small\n");
        return false;
    }
    n = std::sqrt(n);
    for (int c = 0; c < 3; ++c)
        e[1][c] /= n;
    e[2][0] = e[0][1] * e[1][2] - e[0][2] * e[1][1];
    e[2][1] = e[0][2] * e[1][0] - e[0][0] * e[1][2];
    e[2][2] = e[0][0] * e[1][1] - e[0][1] * e[1][0];
    return true;
}

void log_position(FILE* flog, const char* name, const double x[3], double* q, double floor)
{
    const double Pi = 4.0 * std::atan(1.0);
    std::fprintf(flog, "\nSolution for %s %15.6lf%15.6lf%15.6lf\n", name, x[0], x[1], x[2]);
    double sd[3];
    for (int c = 0; c < 3; ++c) {
        double& v = q[packindex(c, c)];
        // Values below floor are set to 0 in q itself, so rounding below zero gives 0, not NaN,
        // and the ellipse sees the same values.
        if (v < floor)
            v = 0.0;
        sd[c] = std::sqrt(v);
    }
    std::fprintf(flog, "%37.5lf%15.6lf%15.6lf\n", sd[0], sd[1], sd[2]);
    double a, b, phi;
    errellipse(q[packindex(0, 0)], q[packindex(1, 1)], q[packindex(0, 1)], &a, &b, &phi);
    std::fprintf(flog, "%37.5lf%15.6lf%15.1lf\n", a, b, phi * 180.0 / Pi);
}
