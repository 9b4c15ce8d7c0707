/*
 * Tests the in-place linear solver `gauss` and the symmetric inverse `chinv2` against a local
 * full-pivoting Gauss-Jordan reference. Matrices are passed column-major with a leading dimension
 * `ns` that may exceed the order `n`, so element (i, j) sits at `a[i + j * ns]`. `gauss`
 * overwrites `b` with the solution and reports singular cases through a line sink, which `Lines`
 * captures for comparison. Random cases use fixed seeds, so every run checks the same matrices.
 */
#include "vetch/solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <utility>
#include <vector>

using namespace vetch;

namespace {

// Collects each line handed to the sink; the lambda captures `this`, so a `Lines` must outlive
// every sink taken from it.
struct Lines {
    std::vector<std::string> lines;
    LineSink sink() { return [this](const std::string& l) { lines.push_back(l); }; }
};

// Column-major n × n from rows.
std::vector<double> colMajor(const std::vector<std::vector<double>>& rows)
{
    // Element (i, j) goes to `i + j * n`: rows {{0,1},{1,0}} become {0,1,1,0}.
    const std::size_t n = rows.size();
    std::vector<double> a(n * n);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            a[i + j * n] = rows[i][j];
    return a;
}

// Gauss-Jordan elimination with full pivoting: the inverse of a (row-major),
// and the solution of a·x = b.
std::vector<std::vector<double>> gaussJordan(std::vector<std::vector<double>> a, std::vector<double>& b)
{
    const int n = static_cast<int>(a.size());
    std::vector<int> colOf(n);
    std::vector<bool> used(n, false);
    std::vector<std::vector<double>> inv(n, std::vector<double>(n, 0.0));
    for (int i = 0; i < n; ++i)
        inv[i][i] = 1.0;
    std::vector<int> rowOrder(n);
    // Each step takes the largest magnitude among columns not yet used and rows not yet chosen as
    // pivot rows; it assumes such a pivot is nonzero.
    for (int step = 0; step < n; ++step) {
        int pr = -1, pc = -1;
        double big = -1;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                if (!used[j] && std::fabs(a[i][j]) > big) {
                    // A row already used as a pivot row must not be picked again, or two unknowns
                    // would land in one row.
                    bool rowFree = true;
                    for (int s = 0; s < step; ++s)
                        rowFree = rowFree && rowOrder[s] != i;
                    if (rowFree) {
                        big = std::fabs(a[i][j]);
                        pr = i;
                        pc = j;
                    }
                }
        used[pc] = true;
        rowOrder[step] = pr;
        // Records which row ends up holding unknown `pc`, since rows are never physically swapped.
        colOf[pc] = pr;
        const double piv = a[pr][pc];
        for (int j = 0; j < n; ++j) {
            a[pr][j] /= piv;
            inv[pr][j] /= piv;
        }
        b[pr] /= piv;
        // Clearing column `pc` from every other row leaves `a` as a permutation matrix after n
        // steps.
        for (int i = 0; i < n; ++i) {
            if (i == pr)
                continue;
            const double f = a[i][pc];
            for (int j = 0; j < n; ++j) {
                a[i][j] -= f * a[pr][j];
                inv[i][j] -= f * inv[pr][j];
            }
            b[i] -= f * b[pr];
        }
    }
    // Row colOf[j] now holds unknown j.
    std::vector<double> x(n);
    std::vector<std::vector<double>> result(n);
    // Reorders by `colOf` so x and the inverse rows come back in unknown order, not pivot-row
    // order.
    for (int j = 0; j < n; ++j) {
        x[j] = b[colOf[j]];
        result[j] = inv[colOf[j]];
    }
    b = x;
    return result;
}

} // namespace

TEST(Gauss, ExchangesRowsForAZeroPivot)
{
    // A zero leading pivot forces an exchange; the solution is x = (3, 2), and no line is written.
    auto a = colMajor({{0, 1}, {1, 0}});
    double b[2] = {2, 3};
    Lines r;
    gauss(a.data(), 2, 2, b, r.sink());
    EXPECT_EQ(b[0], 3);
    EXPECT_EQ(b[1], 2);
    EXPECT_TRUE(r.lines.empty());
}

TEST(Gauss, SingularRowsAreReported)
{
    Lines r;
    // The zero second row has right-hand side 0, so the system is consistent; the other unknowns
    // are 4/2 = 2 and 9/3 = 3, and `b[1]` stays 0.
    auto a = colMajor({{2, 0, 0}, {0, 0, 0}, {0, 0, 3}});
    double b[3] = {4, 0, 9};
    gauss(a.data(), 3, 3, b, r.sink());
    EXPECT_EQ(b[0], 2);
    EXPECT_EQ(b[1], 0);
    EXPECT_EQ(b[2], 3);
    EXPECT_EQ(r.lines, (std::vector<std::string>{"", " matrix singular but system consistent", ""}));

    Lines r2;
    auto a2 = colMajor({{2, 0, 0}, {0, 0, 0}, {0, 0, 3}});
    // The same matrix with `b2[1] = 5` cannot be satisfied; `b2[1]` is left at 5 and the message
    // changes.
    double b2[3] = {4, 5, 9};
    gauss(a2.data(), 3, 3, b2, r2.sink());
    EXPECT_EQ(b2[1], 5);
    EXPECT_EQ(r2.lines, (std::vector<std::string>{"", " matrix singular and system inconsistent", ""}));
}

TEST(Gauss, RandomSystemsAgreeWithGaussJordan)
{
    std::mt19937 gen(45);
    std::uniform_real_distribution<double> d(-1, 1);
    for (int n : {1, 3, 9, 25}) {
        const int ns = n + 4;   // a block of a larger array
        std::vector<std::vector<double>> rows(n, std::vector<double>(n));
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                rows[i][j] = d(gen) + (i == j ? n : 0.0);
        std::vector<double> rhs(n);
        for (double& v : rhs)
            v = d(gen) * 100;
        // Cells outside the n × n block hold 7.0, so a solver that ignored `ns` would read them
        // and fail the comparison.
        std::vector<double> a(static_cast<std::size_t>(ns) * ns, 7.0);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                a[i + j * ns] = rows[i][j];
        std::vector<double> b = rhs, expected = rhs;
        Lines r;
        gauss(a.data(), n, ns, b.data(), r.sink());
        gaussJordan(rows, expected);
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(b[i], expected[i], 1e-10 * (1 + std::fabs(expected[i]))) << n;
        EXPECT_TRUE(r.lines.empty());
    }
}

TEST(Chinv2, DiagonalIdentityAndSemidefinite)
{
    // A zero diagonal entry stays zero rather than failing: the semidefinite case.
    auto d = colMajor({{4, 0, 0}, {0, 0, 0}, {0, 0, 9}});
    chinv2(d.data(), 3, 3);
    EXPECT_EQ(d, colMajor({{0.25, 0, 0}, {0, 0, 0}, {0, 0, 1.0 / 9}}));

    std::vector<double> id(81, 0.0);
    for (int i = 0; i < 9; ++i)
        id[i * 10] = 1;
    auto copy = id;
    chinv2(copy.data(), 9, 9);
    EXPECT_EQ(copy, id);
}

TEST(Chinv2, RandomSymmetricMatricesAgreeWithGaussJordan)
{
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> d(-1, 1);
    for (int n : {2, 9, 30}) {
        std::vector<std::vector<double>> g(n, std::vector<double>(n)), s(n, std::vector<double>(n, 0.0));
        for (auto& row : g)
            for (double& v : row)
                v = d(gen);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                for (int k = 0; k < n; ++k)
                    s[i][j] += g[i][k] * g[j][k];
                if (i == j)
                    s[i][j] += 1.0;
            }
        const int ns = n + 3;
        std::vector<double> a(static_cast<std::size_t>(ns) * ns, 0.0);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j <= i; ++j)
                a[i + j * ns] = s[i][j];   // only the lower triangle is read
        chinv2(a.data(), n, ns);
        std::vector<double> unused(n, 0.0);
        const auto inv = gaussJordan(s, unused);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                EXPECT_NEAR(a[i + j * ns], inv[i][j], 1e-10) << n << " " << i << " " << j;
    }
}
