// An independent error propagation for the tests of the simulator build
// and of its coupling: the inverse normal matrix of observation functions
// by numerical differences and Gauss-Jordan, the station frame of three
// rotations, and an ellipse from a 2x2 covariance block. Standard library
// only; shares nothing with the engine it checks.
#pragma once

#include <array>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace simtest {

// (AᵀPA)⁻¹ of m observation functions f(v, i) with sigmas sigma(i) at the
// parameters q: A by central differences with steps step(j) and one
// Richardson step, the inverse by Gauss-Jordan with partial pivoting.
template <class F, class S, class H>
std::vector<std::vector<double>> inverse_normal(const std::vector<double>& q, int m, F f, S sigma, H step)
{
    using Vec = std::vector<double>;
    const int n = int(q.size());
    std::vector<Vec> A(m, Vec(n));
    for (int j = 0; j < n; ++j) {
        auto diff = [&](double h, int i) {
            Vec a = q, b = q;
            a[j] += h;
            b[j] -= h;
            return (f(a, i) - f(b, i)) / (2 * h);
        };
        for (int i = 0; i < m; ++i)
            A[i][j] = (4 * diff(step(j) / 2, i) - diff(step(j), i)) / 3;
    }
    std::vector<Vec> M(n, Vec(2 * n, 0.0));
    for (int a = 0; a < n; ++a) {
        for (int b = 0; b < n; ++b)
            for (int i = 0; i < m; ++i)
                M[a][b] += A[i][a] * A[i][b] / (sigma(i) * sigma(i));
        M[a][n + a] = 1.0;
    }
    for (int c = 0; c < n; ++c) {
        int p = c;
        for (int r = c + 1; r < n; ++r)
            if (std::fabs(M[r][c]) > std::fabs(M[p][c]))
                p = r;
        std::swap(M[c], M[p]);
        const double d = M[c][c];
        for (double& x : M[c])
            x /= d;
        for (int r = 0; r < n; ++r)
            if (r != c && M[r][c] != 0.0) {
                const double k = M[r][c];
                for (int k2 = 0; k2 < 2 * n; ++k2)
                    M[r][k2] -= k * M[c][k2];
            }
    }
    std::vector<Vec> Q(n, Vec(n));
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b)
            Q[a][b] = M[a][n + b];
    return Q;
}

// A direction d seen in the frame of a station turned by its three
// rotations: R = Rx(a) Ry(b) Rz(c), the direction Rᵀ d.
inline std::array<double, 3> local(const double* rot, const std::array<double, 3>& d)
{
    auto mul = [](const double A[3][3], const double B[3][3], double C[3][3]) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                C[i][j] = 0;
                for (int k = 0; k < 3; ++k)
                    C[i][j] += A[i][k] * B[k][j];
            }
    };
    const double ca = std::cos(rot[0]), sa = std::sin(rot[0]);
    const double cb = std::cos(rot[1]), sb = std::sin(rot[1]);
    const double cc = std::cos(rot[2]), sc = std::sin(rot[2]);
    const double X[3][3] = {{1, 0, 0}, {0, ca, sa}, {0, -sa, ca}};
    const double Y[3][3] = {{cb, 0, -sb}, {0, 1, 0}, {sb, 0, cb}};
    const double Z[3][3] = {{cc, sc, 0}, {-sc, cc, 0}, {0, 0, 1}};
    double XY[3][3], R[3][3];
    mul(X, Y, XY);
    mul(XY, Z, R);
    std::array<double, 3> l{};
    for (int k = 0; k < 3; ++k)
        l[k] = R[0][k] * d[0] + R[1][k] * d[1] + R[2][k] * d[2];
    return l;
}

// Semi-axes from the eigenvalues, and the major axis's direction read
// clockwise in [0, pi).
struct Ell {
    double major, minor, phi;
};
inline Ell ellipse_of(double a, double b, double c)
{
    const double mid = (a + b) / 2, r = std::sqrt((a - b) * (a - b) / 4 + c * c);
    const double l1 = mid + r, l2 = mid - r;
    const double alpha = std::atan((l1 - a) / c); // eigenvector (c, l1 - a)
    return {std::sqrt(l1), std::sqrt(l2), alpha < 0 ? -alpha : std::numbers::pi - alpha};
}

} // namespace simtest
