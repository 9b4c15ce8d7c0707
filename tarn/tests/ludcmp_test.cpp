#include "ludcmp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

struct Matrix {
    std::vector<std::vector<double>> rows;
    std::vector<double*> ptrs;
    Matrix(std::initializer_list<std::vector<double>> r) : rows(r)
    {
        for (auto& row : rows)
            ptrs.push_back(row.data());
    }
    double** data() { return ptrs.data(); }
};

std::string run(Matrix& m, int* code, double* d)
{
    std::FILE* f = std::tmpfile();
    std::vector<int> indx(m.rows.size());
    *code = ludcmp(m.data(), static_cast<int>(m.rows.size()), indx.data(), d, f);
    std::rewind(f);
    std::string text;
    int c;
    while ((c = std::fgetc(f)) != EOF)
        text += static_cast<char>(c);
    std::fclose(f);
    return text;
}

TEST(Ludcmp, SolvesAPermutedSystemWorkedByHand)
{
    // x = (1, 2, 3): b = A x worked out by hand; the zero in a[0][0] forces a row swap.
    Matrix m({{0, 2, 1}, {1, 1, 1}, {2, 1, 3}});
    std::vector<int> indx(3);
    double d = 0;
    ASSERT_EQ(ludcmp(m.data(), 3, indx.data(), &d, nullptr), 0);
    double b[3] = {7, 6, 13};
    lubksb(m.data(), 3, indx.data(), b);
    EXPECT_NEAR(b[0], 1.0, 1e-14);
    EXPECT_NEAR(b[1], 2.0, 1e-14);
    EXPECT_NEAR(b[2], 3.0, 1e-14);
    // det A = 0(3-1) - 2(3-2) + 1(1-2) = -3; the product of the pivots times d gives it.
    EXPECT_NEAR(d * m.rows[0][0] * m.rows[1][1] * m.rows[2][2], -3.0, 1e-13);
}

TEST(Ludcmp, RefusesSingularMatricesWithTheirMessages)
{
    int code = 0;
    double d = 0;
    Matrix zeroRow({{1, 2}, {0, 0}});
    EXPECT_EQ(run(zeroRow, &code, &d), "In ludcmp: singular matrix\n");
    EXPECT_EQ(code, -2);
    // No zero row, but the second column becomes zero after the first step
    // (multipliers 0.5 and 0.25 keep the elimination exact).
    Matrix dependent({{2, 4, 1}, {1, 2, 3}, {4, 8, 5}});
    EXPECT_EQ(run(dependent, &code, &d), "In ludcmp: null pivot\n");
    EXPECT_EQ(code, -3);
}

TEST(Ludcmp, OneByOneAndEmpty)
{
    Matrix one({{4}});
    int indx[1];
    double d = 0;
    ASSERT_EQ(ludcmp(one.data(), 1, indx, &d, nullptr), 0);
    double b[1] = {2};
    lubksb(one.data(), 1, indx, b);
    EXPECT_DOUBLE_EQ(b[0], 0.5);
    EXPECT_EQ(ludcmp(nullptr, 0, nullptr, &d, nullptr), 0);
    EXPECT_EQ(d, 1.0);
}

} // namespace
