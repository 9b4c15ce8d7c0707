// Profile storage: factorization, solution, inverse and interchanges checked
// against dense computations written here (an outer-product LDLᵀ, Gaussian
// elimination with partial pivoting in extended precision).
#include "profile.h"

#include "kalmor/denselsq.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Dense = std::vector<std::vector<double>>;

// Deterministic uniform numbers, independent of the library's distributions.
struct Rng {
    std::mt19937_64 gen;
    explicit Rng(unsigned seed) : gen(seed) {}
    double uniform(double lo, double hi) { return lo + (hi - lo) * ((gen() >> 11) * 0x1.0p-53); }
    int index(int lo, int hi) { return lo + static_cast<int>(gen() % static_cast<unsigned>(hi - lo + 1)); }
};

// A dense symmetric matrix in profile storage, with the first stored
// column of each row given.
struct Profile {
    int n = 0;
    std::vector<long> addr;
    std::vector<double> a;
    std::vector<int> f;

    Profile(const Dense& m, std::vector<int> firstCol) : n(static_cast<int>(m.size())), f(std::move(firstCol))
    {
        addr.push_back(0);
        for (int i = 0; i < n; ++i) {
            for (int j = f[i]; j <= i; ++j)
                a.push_back(m[i][j]);
            addr.push_back(static_cast<long>(a.size()));
        }
    }
    double& at(int i, int j) { return a[addr[i] + j - f[i]]; }
};

// First coupled column of each row (the profile a matrix needs).
std::vector<int> envelope(const Dense& m)
{
    std::vector<int> f(m.size());
    for (size_t i = 0; i < m.size(); ++i) {
        size_t j = 0;
        while (j < i && m[i][j] == 0.0)
            ++j;
        f[i] = static_cast<int>(j);
    }
    return f;
}

// Dense LDLᵀ without pivoting, column by column (outer-product order).
template <class T>
struct DenseLdl {
    std::vector<std::vector<T>> L;
    std::vector<T> D;

    explicit DenseLdl(const Dense& m)
    {
        const size_t n = m.size();
        std::vector<std::vector<T>> s(n, std::vector<T>(n));
        for (size_t i = 0; i < n; ++i)
            for (size_t j = 0; j < n; ++j)
                s[i][j] = m[i][j];
        L.assign(n, std::vector<T>(n, T(0)));
        D.assign(n, T(0));
        for (size_t k = 0; k < n; ++k) {
            D[k] = s[k][k];
            L[k][k] = 1;
            for (size_t i = k + 1; i < n; ++i)
                L[i][k] = s[i][k] / D[k];
            for (size_t i = k + 1; i < n; ++i)
                for (size_t j = k + 1; j <= i; ++j)
                    s[i][j] -= L[i][k] * D[k] * L[j][k];
        }
    }

    std::vector<T> solve(const std::vector<double>& b) const
    {
        const size_t n = D.size();
        std::vector<T> x(b.begin(), b.end());
        for (size_t i = 0; i < n; ++i)
            for (size_t k = 0; k < i; ++k)
                x[i] -= L[i][k] * x[k];
        for (size_t i = 0; i < n; ++i)
            x[i] /= D[i];
        for (size_t i = n; i-- > 0;)
            for (size_t k = i + 1; k < n; ++k)
                x[i] -= L[k][i] * x[k];
        return x;
    }
};

using testsupport::denseSolve;

// Normal equations of random observations, each coupling a few parameters
// close together (as a survey network numbered along its extent does),
// square-root weights between 10 and 10000, and `conditions` differences of
// two parameters held with the condition weight 1e8.
struct System {
    Dense N;
    std::vector<double> b;
};

System normalEquations(int n, unsigned seed, int window, int conditions)
{
    Rng rng(seed);
    System s{Dense(n, std::vector<double>(n, 0.0)), std::vector<double>(n, 0.0)};
    auto add = [&](const std::vector<std::pair<int, double>>& row, double w, double l) {
        for (auto [p, cp] : row) {
            s.b[p] += w * cp * w * l;
            for (auto [q, cq] : row)
                s.N[p][q] += w * cp * w * cq;
        }
    };
    // The draws are sequenced by hand: arguments' order of evaluation is the
    // compiler's, and each compiler would build another system.
    for (int p = 0; p < n; ++p) {
        const double l = rng.uniform(-1, 1);
        add({{p, 1.0}}, rng.uniform(10.0, 20.0), l);
    }
    for (int o = 0; o < 3 * n; ++o) {
        const int c = rng.index(0, n - 1);
        std::vector<std::pair<int, double>> row;
        for (int k = 0; k < 3; ++k) {
            const int p = std::max(0, c - rng.index(0, window));
            if (std::none_of(row.begin(), row.end(), [p](auto& e) { return e.first == p; }))
                row.push_back({p, rng.uniform(-1, 1)});
        }
        const double l = rng.uniform(-1, 1);
        add(row, std::pow(10.0, rng.uniform(1, 4)), l);
    }
    for (int k = 0; k < conditions; ++k) {
        const int q = rng.index(1, n - 1);
        const int p = std::max(0, q - rng.index(1, window));
        add({{p, 1.0}, {q, -1.0}}, 1e8, rng.uniform(-1e-3, 1e-3));
    }
    return s;
}

template <class T>
double maxAbs(const std::vector<T>& v)
{
    double g = 0;
    for (T x : v)
        g = std::max(g, static_cast<double>(std::fabs(x)));
    return g;
}

double maxAbs(const Dense& m)
{
    double g = 0;
    for (auto& r : m)
        for (double v : r)
            g = std::max(g, std::fabs(v));
    return g;
}

std::string readAll(std::FILE* fp)
{
    std::rewind(fp);
    std::string s;
    int c;
    while ((c = std::fgetc(fp)) != EOF)
        s += static_cast<char>(c);
    return s;
}

// Compares the profile's factor with the dense one: multipliers inside the
// profile, 1/D on the diagonal, and no fill-in left of the profile.
void expectSameFactor(Profile& p, const DenseLdl<double>& ref, double tol)
{
    for (int i = 0; i < p.n; ++i) {
        for (int j = 0; j < p.f[i]; ++j)
            EXPECT_EQ(ref.L[i][j], 0.0) << "fill-in outside the profile at " << i << "," << j;
        for (int j = p.f[i]; j < i; ++j)
            EXPECT_NEAR(p.at(i, j), ref.L[i][j], tol * std::max(1.0, std::fabs(ref.L[i][j]))) << i << "," << j;
        EXPECT_NEAR(p.at(i, i) * ref.D[i], 1.0, tol) << "pivot " << i;
    }
}

TEST(ProfileFactorization, DiagonalMatrixHoldsReciprocalsAndSolvesRowByRow)
{
    const std::vector<double> d = {4.0, 0.25, -2.0, 1e6, 3.0};
    Dense m(d.size(), std::vector<double>(d.size(), 0.0));
    for (size_t i = 0; i < d.size(); ++i)
        m[i][i] = d[i];
    Profile p(m, envelope(m));
    ASSERT_EQ(p.addr.back(), 5);
    std::vector<double> b = {1.0, 2.0, 3.0, 4.0, 5.0}, w(5);
    ASSERT_EQ(profile::cvec(p.n, p.a.data(), p.addr.data(), b.data(), w.data()), 0);
    for (size_t i = 0; i < d.size(); ++i) {
        EXPECT_DOUBLE_EQ(p.a[i], 1.0 / d[i]);
        EXPECT_DOUBLE_EQ(b[i], (i + 1.0) / d[i]);
        EXPECT_DOUBLE_EQ(w[i], d[i]);
    }
}

struct RandomCase {
    int n, window, conditions;
    unsigned seed;
};

class ProfileRandomSystems : public ::testing::TestWithParam<RandomCase> {};

// Weights of 1e8 on conditions cost any double-precision solver about six
// digits against the exact solution (the dense factor loses them alike), so
// the exact comparison is looser there.
double exactTolerance(const RandomCase& c)
{
    return c.conditions ? 1e-5 : 1e-10;
}

// The factor equals the dense one position by position, and the solution
// equals the dense one and the exact one: plain weights, and weights of 1e8
// on conditions.
TEST_P(ProfileRandomSystems, FactorAndSolutionAgreeWithDenseLdl)
{
    const RandomCase c = GetParam();
    const System s = normalEquations(c.n, c.seed, c.window, c.conditions);
    Profile p(s.N, envelope(s.N));
    ASSERT_LT(p.addr.back(), static_cast<long>(c.n) * (c.n + 1) / 2) << "the test wants a real profile";

    std::vector<double> x = s.b, w(c.n);
    ASSERT_EQ(profile::cvec(p.n, p.a.data(), p.addr.data(), x.data(), w.data()), 0);
    const DenseLdl<double> dense(s.N);
    expectSameFactor(p, dense, 1e-10);

    const std::vector<double> xd = dense.solve(s.b);
    const std::vector<long double> exact = denseSolve(s.N, s.b);
    const double scale = maxAbs(exact);
    for (int i = 0; i < c.n; ++i) {
        EXPECT_NEAR(x[i], xd[i], 1e-8 * scale) << "x[" << i << "]";
        EXPECT_NEAR(x[i], static_cast<double>(exact[i]), exactTolerance(c) * scale) << "x[" << i << "]";
    }
}

// The inverse (identity as right-hand sides) and a few right-hand sides at
// once, which tests the row-major layout when m differs from n.
TEST_P(ProfileRandomSystems, SeveralRightHandSidesGiveInverseAndSolutions)
{
    const RandomCase c = GetParam();
    const System s = normalEquations(c.n, c.seed, c.window, c.conditions);
    for (int m : {c.n, 3}) {
        Profile p(s.N, envelope(s.N));
        std::vector<double> B(static_cast<size_t>(c.n) * m, 0.0), w(c.n);
        Dense rhs(m, std::vector<double>(c.n));
        for (int i = 0; i < c.n; ++i)
            for (int r = 0; r < m; ++r)
                B[i * m + r] = rhs[r][i] = (m == c.n) ? (i == r) : std::cos(1.0 + i + 7.0 * r) * s.b[i];
        ASSERT_EQ(profile::cmat(p.n, m, p.a.data(), p.addr.data(), B.data(), w.data()), 0);
        for (int r = 0; r < m; ++r) {
            const std::vector<long double> exact = denseSolve(s.N, rhs[r]);
            const double scale = maxAbs(exact);
            for (int i = 0; i < c.n; ++i)
                ASSERT_NEAR(B[i * m + r], static_cast<double>(exact[i]), exactTolerance(c) * scale)
                    << "m=" << m << " column " << r << " row " << i;
        }
    }
}

// The inverse within the profile equals the dense inverse at every stored
// position, and a solve with the factor gives a column of it (the entries
// outside the profile). Against the exact inverse the conditions' weights
// cost the digits any double factor loses; against the full inverse from
// the same factor (identity right-hand sides) they agree to 1e-10.
TEST_P(ProfileRandomSystems, SelectedInverseAgreesWithTheDenseInverse)
{
    const RandomCase c = GetParam();
    const int n = c.n;
    const System s = normalEquations(n, c.seed, c.window, c.conditions);
    std::vector<double> flat(static_cast<size_t>(n) * n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            flat[i * n + j] = s.N[i][j];
    const std::vector<double> exact = testsupport::denseInverse(flat, n);
    std::vector<double> full(static_cast<size_t>(n) * n, 0.0), w(n);
    for (int i = 0; i < n; ++i)
        full[i * n + i] = 1.0;
    {
        Profile q(s.N, envelope(s.N));
        ASSERT_EQ(profile::cmat(n, n, q.a.data(), q.addr.data(), full.data(), w.data()), 0);
    }
    Profile p(s.N, envelope(s.N));
    std::vector<double> zero(n, 0.0);
    ASSERT_EQ(profile::cvec(n, p.a.data(), p.addr.data(), zero.data(), w.data()), 0);
    auto expectEntry = [&](double v, int i, int j, const char* what) {
        const auto& Z = exact;
        const double scale = std::max(std::fabs(Z[i * n + j]), std::sqrt(Z[i * n + i] * Z[j * n + j]));
        EXPECT_NEAR(v, Z[i * n + j], exactTolerance(c) * scale) << what << " " << i << "," << j;
        EXPECT_NEAR(v, full[i * n + j], 1e-10 * scale) << what << " " << i << "," << j;
    };
    for (int col : {0, n / 2, n - 1}) {
        std::vector<double> e(n, 0.0);
        e[col] = 1.0;
        profile::csolve(n, p.a.data(), p.addr.data(), e.data());
        for (int i = 0; i < n; ++i)
            expectEntry(e[i], i, col, "column solve");
    }
    profile::selinv(n, p.a.data(), p.addr.data());
    for (int i = 0; i < n; ++i)
        for (int j = p.f[i]; j <= i; ++j)
            expectEntry(p.at(i, j), i, j, "selected");
}

INSTANTIATE_TEST_SUITE_P(Networks, ProfileRandomSystems,
                         ::testing::Values(RandomCase{12, 3, 0, 1}, RandomCase{40, 6, 0, 2},
                                           RandomCase{60, 10, 0, 3}, RandomCase{30, 4, 5, 4},
                                           RandomCase{60, 8, 12, 5}));

// A free network bordered with datum conditions, laid out as the compact
// solver does it: coordinates, further parameters, datum rows with a zero
// diagonal. The datum rows are moved in front of the last coordinates, the
// bordered system factorizes with negative pivots, and the solution swapped
// back solves the original bordered system.
struct BorderedCase {
    int points, further, datum;
    unsigned seed;
};

class ProfileBordered : public ::testing::TestWithParam<BorderedCase> {};

TEST_P(ProfileBordered, InterchangedDatumRowsSolveTheBorderedSystem)
{
    const BorderedCase c = GetParam();
    const int n1 = 2 * c.points, n2 = c.further, n3 = c.datum, n = n1 + n2 + n3;
    Rng rng(c.seed);
    Dense M(n, std::vector<double>(n, 0.0));
    std::vector<double> b(n, 0.0);
    // Observations of coordinate differences along x or y (so the network
    // has no translation datum), some carrying a further parameter.
    // The first 2·(points - 1) of them chain the points along both axes, so
    // the translations are the only datum defect.
    for (int o = 0; o < 6 * c.points; ++o) {
        const bool chain = o < 2 * (c.points - 1);
        const int q = chain ? o / 2 + 1 : rng.index(1, c.points - 1);
        const int p = chain ? q - 1 : std::max(0, q - rng.index(1, 3));
        const int axis = chain ? o % 2 : rng.index(0, 1);
        std::vector<std::pair<int, double>> row = {{2 * p + axis, -1.0}, {2 * q + axis, 1.0}};
        if (n2 > 0 && o % 3 == 0)
            row.push_back({n1 + std::min(n2 - 1, q * n2 / c.points), rng.uniform(-1, 1)});
        const double w = std::pow(10.0, rng.uniform(0, 3)), l = rng.uniform(-1, 1);
        for (auto [i, ci] : row) {
            b[i] += w * w * ci * l;
            for (auto [j, cj] : row)
                M[i][j] += w * w * ci * cj;
        }
    }
    for (int k = 0; k < n3; ++k) {
        const int R = n1 + n2 + k;
        for (int pt = 0; pt < c.points; ++pt) {
            const double x = rng.uniform(-100, 100), y = rng.uniform(-100, 100);
            const double gx = k == 0 ? 1.0 : k == 1 ? 0.0 : -y, gy = k == 0 ? 0.0 : k == 1 ? 1.0 : x;
            M[R][2 * pt] = M[2 * pt][R] = gx;
            M[R][2 * pt + 1] = M[2 * pt + 1][R] = gy;
        }
    }
    std::vector<int> f = envelope(M);
    for (int i = n1 - n3; i < n1; ++i)
        f[i] = 0;
    for (int i = n1 + n2; i < n; ++i)
        f[i] = 0;
    Profile p(M, f);

    std::vector<double> t(n), w(n), x = b;
    Dense P = M;
    for (int k = 0; k < n3; ++k) {
        const int i = n1 - n3 + k, j = n1 + n2 + k;
        ASSERT_EQ(profile::exchange(n, p.a.data(), p.addr.data(), t.data(), w.data(), i, j, nullptr), 0);
        std::swap(P[i], P[j]);
        for (auto& r : P)
            std::swap(r[i], r[j]);
        std::swap(x[i], x[j]);
    }
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < p.f[i]; ++j)
            ASSERT_EQ(P[i][j], 0.0) << "interchanged matrix leaves the profile at " << i << "," << j;
        for (int j = p.f[i]; j <= i; ++j)
            ASSERT_EQ(p.at(i, j), P[i][j]) << i << "," << j;
    }

    const DenseLdl<double> ref(P);
    ASSERT_EQ(profile::cvec(n, p.a.data(), p.addr.data(), x.data(), w.data()), 0);
    expectSameFactor(p, ref, 1e-9);
    int negative = 0;
    for (int i = 0; i < n; ++i)
        negative += p.at(i, i) < 0.0;
    EXPECT_EQ(negative, n3);

    for (int k = 0; k < n3; ++k)
        std::swap(x[n1 - n3 + k], x[n1 + n2 + k]);
    const std::vector<long double> exact = denseSolve(M, b);
    const double scale = maxAbs(exact);
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(x[i], static_cast<double>(exact[i]), 1e-10 * scale) << i;
}

INSTANTIATE_TEST_SUITE_P(FreeNetworks, ProfileBordered,
                         ::testing::Values(BorderedCase{10, 0, 2, 11}, BorderedCase{15, 4, 3, 12},
                                           BorderedCase{30, 6, 3, 13}));

// Interchanging the last full rows of a positive definite system (as for
// lump parameters) and back again: the inverse of the swapped matrix with
// its rows and columns swapped back is the inverse of the original.
TEST(ProfileExchange, InverseThroughInterchangedFullRows)
{
    const int n = 20, k = 4;
    System s = normalEquations(n, 21, 4, 0);
    for (int i = n - k; i < n; ++i)
        for (int j = 0; j < i; ++j)
            s.N[i][j] = s.N[j][i] = s.N[i][j] + 0.01 * std::sin(i * 3.0 + j);
    std::vector<int> f = envelope(s.N);
    for (int i = n - 2 * k; i < n; ++i)
        f[i] = 0;
    Profile p(s.N, f);
    std::vector<double> t(n), w(n), inv(n * n, 0.0);
    for (int r = 0; r < k; ++r)
        ASSERT_EQ(profile::exchange(n, p.a.data(), p.addr.data(), t.data(), w.data(), n - 2 * k + r, n - k + r,
                                    nullptr),
                  0);
    for (int i = 0; i < n; ++i)
        inv[i * n + i] = 1.0;
    ASSERT_EQ(profile::cmat(n, n, p.a.data(), p.addr.data(), inv.data(), w.data()), 0);
    for (int r = 0; r < k; ++r) {
        const int i = n - 2 * k + r, j = n - k + r;
        for (int c = 0; c < n; ++c)
            std::swap(inv[i * n + c], inv[j * n + c]);
        for (int c = 0; c < n; ++c)
            std::swap(inv[c * n + i], inv[c * n + j]);
    }
    // N·inv = I, to rounding: the smallest eigenvalue is above 100, so
    // |inv| < 0.01 and the error stays far below 1e-12·|N|.
    const double g = maxAbs(s.N);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            double v = 0;
            for (int c = 0; c < n; ++c)
                v += s.N[i][c] * inv[c * n + j];
            ASSERT_NEAR(v, i == j ? 1.0 : 0.0, 1e-12 * g) << i << "," << j;
        }
}

// A refused interchange leaves the matrix as it was and names the pair.
TEST(ProfileExchange, RefusedInterchangesChangeNothing)
{
    // 0 1 2 3 4 full rows except row 2 (diagonal only) and row 3 (from 1);
    // row 4 couples with column 2.
    Dense m = {{5, 1, 0, 1, 1}, {1, 6, 0, 1, 1}, {0, 0, 7, 0, 2}, {1, 1, 0, 8, 1}, {1, 1, 2, 1, 9}};
    std::vector<int> f = {0, 0, 2, 0, 0};
    struct Case {
        int i, j;
        std::vector<int> f;
        const char* why;
    } cases[] = {
        {3, 3, f, "same parameter"},
        {4, 1, f, "i after j"},
        {-1, 2, f, "outside the matrix"},
        {1, 5, f, "outside the matrix"},
        {2, 4, f, "row i not full"},
        {0, 3, {0, 0, 0, 1, 0}, "row j not full"},
        {0, 1, {0, 0, 0, 1, 0}, "a row after j not full"},
        {1, 4, f, "row 4 couples with row 2, which does not reach column 1"},
    };
    for (const Case& c : cases) {
        Profile p(m, c.f);
        const std::vector<double> before = p.a;
        std::vector<double> t(5), w(5);
        std::FILE* listing = std::tmpfile();
        ASSERT_NE(listing, nullptr);
        EXPECT_EQ(profile::exchange(5, p.a.data(), p.addr.data(), t.data(), w.data(), c.i, c.j, listing), -1)
            << c.why;
        EXPECT_EQ(readAll(listing), "\nProblem in exchange between " + std::to_string(c.i) + " and " +
                                        std::to_string(c.j) + "\n")
            << c.why;
        EXPECT_EQ(p.a, before) << c.why;
        std::fclose(listing);
    }
}

// Row by row, each entry's terms in ascending column order: the textbook
// order of the root-free factorization in profile storage, which the
// listings' last digits were made with. Returns 0 or the failed row + 1
// with its pivot in w, as the kernel does.
int rowByRowFactor(Profile& p, std::vector<double>& b, std::vector<double>& w, double tol)
{
    for (int i = 0; i < p.n; ++i) {
        for (int j = p.f[i]; j < i; ++j) {
            double s = p.at(i, j);
            for (int k = std::max(p.f[i], p.f[j]); k < j; ++k)
                s -= w[k] * p.at(j, k);
            w[j] = s;
            p.at(i, j) = s * p.at(j, j);
            b[i] -= s * b[j];
        }
        const double diagonal = p.at(i, i);
        double d = diagonal;
        for (int k = p.f[i]; k < i; ++k)
            d -= w[k] * p.at(i, k);
        w[i] = d;
        if (!(std::fabs(d) >= tol) || std::fabs(d) < profile::dependent * std::fabs(diagonal))
            return i + 1;
        p.at(i, i) = 1.0 / d;
        b[i] /= d;
    }
    return 0;
}

// The inverse's entries column by column from the last, each sum over the
// rows of the column ascending.
void columnByColumnInverse(Profile& p)
{
    auto z = [&](int i, int k) -> double& { return i >= k ? p.at(i, k) : p.at(k, i); };
    for (int j = p.n - 1; j >= 0; --j) {
        std::vector<int> rows;
        for (int k = j + 1; k < p.n; ++k)
            if (p.f[k] <= j)
                rows.push_back(k);
        std::vector<double> l, col;
        for (int k : rows)
            l.push_back(p.at(k, j));
        for (int i : rows) {
            double s = 0.0;
            for (size_t q = 0; q < rows.size(); ++q)
                s += l[q] * z(i, rows[q]);
            col.push_back(-s);
        }
        double d = p.at(j, j);
        for (size_t q = 0; q < rows.size(); ++q)
            d -= l[q] * col[q];
        for (size_t q = 0; q < rows.size(); ++q)
            p.at(rows[q], j) = col[q];
        p.at(j, j) = d;
    }
}

// A diagonally dominant matrix on the given first columns, a share of the
// entries inside the profile exactly zero.
Dense dominant(const std::vector<int>& f, unsigned seed, double zeros)
{
    Rng rng(seed);
    const int n = static_cast<int>(f.size());
    Dense m(n, std::vector<double>(n, 0.0));
    for (int i = 0; i < n; ++i) {
        for (int j = f[i]; j < i; ++j) {
            const double v = rng.uniform(0, 1) < zeros ? 0.0 : rng.uniform(-1, 1);
            m[i][j] = m[j][i] = v;
        }
    }
    for (int i = 0; i < n; ++i) {
        double s = 1.0;
        for (int j = 0; j < n; ++j)
            s += j == i ? 0.0 : std::fabs(m[i][j]);
        m[i][i] = s * rng.uniform(1.0, 3.0);
    }
    return m;
}

// The kernels take rows in blocks and run their dot products side by side;
// each entry must still come out bit for bit as the textbook order gives
// it, whatever the profile's shape: bands, first columns that go back and
// forth, rows that start inside a block, full rows at the end (datum
// conditions), zeros inside the profile, a dependent row inside a block.
TEST(ProfileKernels, SameBitsAsTheRowByRowOrder)
{
    struct Case {
        const char* what;
        int n;
        std::function<int(int, Rng&)> first;
        double zeros;
        int dependent;   // row made equal to the one before, or -1
    } cases[] = {
        {"band of 5", 37, [](int i, Rng&) { return std::max(0, i - 5); }, 0.0, -1},
        {"band of 60, zeros", 200, [](int i, Rng&) { return std::max(0, i - 60); }, 0.3, -1},
        {"random first columns", 150, [](int i, Rng& r) { return r.index(std::max(0, i - 30), i); }, 0.1, -1},
        {"mostly diagonal", 41, [](int i, Rng& r) { return r.uniform(0, 1) < 0.6 ? i : std::max(0, i - 3); }, 0.0, -1},
        {"full rows at the end", 60, [](int i, Rng&) { return i >= 53 ? 0 : std::max(0, i - 7); }, 0.2, -1},
        {"wide and narrow rows mixed", 120,
         [](int i, Rng& r) { return r.uniform(0, 1) < 0.3 ? std::max(0, i - 100) : std::max(0, i - 4); }, 0.0, -1},
        {"dependent row in a block", 40, [](int i, Rng&) { return std::max(0, i - 9); }, 0.0, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rng rng(7);
        std::vector<int> f(c.n);
        for (int i = 0; i < c.n; ++i)
            f[i] = c.first(i, rng);
        if (c.dependent > 0)
            f[c.dependent] = f[c.dependent - 1];
        Dense m = dominant(f, 11, c.zeros);
        if (c.dependent > 0) {
            const int d = c.dependent;
            for (int j = 0; j < d; ++j)
                m[d][j] = m[j][d] = m[d - 1][j];
            m[d][d - 1] = m[d - 1][d] = m[d][d] = m[d - 1][d - 1];
        }
        std::vector<double> b(c.n);
        for (int i = 0; i < c.n; ++i)
            b[i] = std::sin(1.0 + i);
        Profile ref(m, f), got(m, f);
        std::vector<double> xr = b, xg = b, wr(c.n), wg(c.n);
        const double tol = profile::sigfig(c.n, ref.a.data(), ref.addr.data());
        const int expected = rowByRowFactor(ref, xr, wr, tol);
        EXPECT_EQ(expected, c.dependent >= 0 ? c.dependent + 1 : 0);
        ASSERT_EQ(profile::cvec(c.n, got.a.data(), got.addr.data(), xg.data(), wg.data()), expected);
        if (expected != 0) {
            EXPECT_EQ(wg[expected - 1], wr[expected - 1]);
            // The rows after the failed one are as they were.
            for (size_t k = 0; k < got.a.size(); ++k)
                ASSERT_EQ(got.a[k], ref.a[k]) << "position " << k;
            continue;
        }
        for (size_t k = 0; k < got.a.size(); ++k)
            ASSERT_EQ(got.a[k], ref.a[k]) << "factor, position " << k;
        // The solution: the kernel finishes the back substitution itself.
        for (int i = c.n - 1; i >= 0; --i)
            for (int k = f[i]; k < i; ++k)
                xr[k] -= ref.at(i, k) * xr[i];
        for (int i = 0; i < c.n; ++i)
            ASSERT_EQ(xg[i], xr[i]) << "solution " << i;
        columnByColumnInverse(ref);
        profile::selinv(c.n, got.a.data(), got.addr.data());
        for (size_t k = 0; k < got.a.size(); ++k)
            ASSERT_EQ(got.a[k], ref.a[k]) << "inverse, position " << k;
    }
}

// The blocked kernels against a dense factorization and inverse in long
// double, on the shapes where taking rows in blocks can go wrong: a single
// row, rows of length 1 (alone or between long ones), systems just below,
// at and above a multiple of the block's eight rows, first columns that
// jump back and forth (blocks cut short), stored rows whose leading entries
// are exactly zero, and a long row after short ones.
TEST(ProfileKernels, BlockEdgesAgreeWithDenseFactorAndInverse)
{
    auto band = [](int n, int width) {
        std::vector<int> f(n);
        for (int i = 0; i < n; ++i)
            f[i] = std::max(0, i - width);
        return f;
    };
    struct Case {
        const char* what;
        std::vector<int> f;
        int zeroLeading;   // rows whose first stored entries (up to this many) are zero
    };
    std::vector<Case> cases = {
        {"n = 1", {0}, 0},
        {"every row of length 1", band(11, 0), 0},
        {"rows of length 1 between full rows", {0, 1, 0, 3, 0, 5, 6, 0, 8, 0, 10, 11, 0}, 0},
        {"7 rows, full", band(7, 7), 0},
        {"8 rows, full", band(8, 8), 0},
        {"9 rows, full", band(9, 9), 0},
        {"16 rows, band 5", band(16, 5), 0},
        {"17 rows, band 12", band(17, 12), 0},
        {"25 rows, band 30 (full)", band(25, 30), 0},
        {"first columns back and forth", {0, 0, 1, 0, 3, 1, 6, 2, 0, 8, 4, 11, 5, 12, 0, 9, 16, 3, 17, 18}, 0},
        {"zero leading entries", band(21, 6), 3},
        {"zero leading entries, full", band(10, 10), 2},
        {"a long row after short ones", [] {
             std::vector<int> f(40);
             for (int i = 0; i < 40; ++i)
                 f[i] = i % 9 == 8 ? 0 : std::max(0, i - 2);
             return f;
         }(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int n = static_cast<int>(c.f.size());
        Dense m = dominant(c.f, 5, 0.0);
        if (c.zeroLeading > 0) {
            for (int i = 0; i < n; ++i)
                for (int j = c.f[i]; j < std::min(i, c.f[i] + c.zeroLeading); ++j)
                    m[i][j] = m[j][i] = 0.0;
        }
        Profile p(m, c.f);
        std::vector<double> b(n), w(n);
        for (int i = 0; i < n; ++i)
            b[i] = std::cos(2.0 + 3.0 * i);
        std::vector<double> x = b;
        ASSERT_EQ(profile::cvec(n, p.a.data(), p.addr.data(), x.data(), w.data()), 0);
        // The factor alone (no right-hand side) is the same factor.
        Profile alone(m, c.f);
        std::vector<double> w0(n);
        ASSERT_EQ(profile::cmat(n, 0, alone.a.data(), alone.addr.data(), nullptr, w0.data()), 0);
        EXPECT_EQ(alone.a, p.a);
        EXPECT_EQ(w0, w);

        const DenseLdl<long double> ref(m);
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < c.f[i]; ++j)
                ASSERT_EQ(ref.L[i][j], 0.0L) << "the dense factor leaves the profile at " << i << "," << j;
            for (int j = c.f[i]; j < i; ++j)
                EXPECT_NEAR(p.at(i, j), static_cast<double>(ref.L[i][j]), 1e-14) << i << "," << j;
            EXPECT_NEAR(p.at(i, i) * static_cast<double>(ref.D[i]), 1.0, 1e-14) << "pivot " << i;
            EXPECT_NEAR(w[i], static_cast<double>(ref.D[i]), 1e-14 * std::fabs(static_cast<double>(ref.D[i])));
        }
        const std::vector<long double> exact = denseSolve(m, b);
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(x[i], static_cast<double>(exact[i]), 1e-14 * maxAbs(exact)) << "x[" << i << "]";

        std::vector<double> flat(static_cast<size_t>(n) * n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                flat[i * n + j] = m[i][j];
        const std::vector<double> inv = testsupport::denseInverse(flat, n);
        profile::selinv(n, p.a.data(), p.addr.data());
        for (int i = 0; i < n; ++i)
            for (int j = c.f[i]; j <= i; ++j)
                EXPECT_NEAR(p.at(i, j), inv[i * n + j], 1e-14 * std::sqrt(inv[i * n + i] * inv[j * n + j]))
                    << "inverse " << i << "," << j;
    }
}

// The tolerance follows the largest first stored element of the rows; a
// row that starts left of its diagonal contributes that element, not its
// diagonal.
TEST(ProfileTolerance, DecadeOfTheLargestFirstElement)
{
    struct Case {
        double first, tol;
    } cases[] = {{0.0, 1e-18}, {0.999, 1e-18}, {1.0, 1e-17}, {-9.99, 1e-17}, {10.0, 1e-16},
                 {100.0, 1e-15}, {999.0, 1e-15}, {1000.0, 1e-14}, {-1e16, 1e-14}};
    for (const Case& c : cases) {
        // Row 0: diagonal 0.5; row 1 starts at column 0 with the value
        // under test and has a large diagonal that must not count.
        Dense m = {{0.5, c.first}, {c.first, 1e20}};
        Profile p(m, {0, 0});
        EXPECT_EQ(profile::sigfig(2, p.a.data(), p.addr.data()), c.tol) << c.first;
    }
    Dense diag = {{1000.0, 0.0}, {0.0, 2.0}};
    Profile p(diag, {0, 1});
    EXPECT_EQ(profile::sigfig(2, p.a.data(), p.addr.data()), 1e-14);
}

// A pivot below the tolerance, exactly zero or not a number stops the
// factorization at its row: the row number plus one comes back, the pivot is
// left in w and the rows before hold their factor.
TEST(ProfileFactorization, SmallPivotIsReportedWithItsRow)
{
    const double nan = std::nan("");
    struct Case {
        Dense m;
        int result;
        double pivot;
    } cases[] = {
        {{{2, 1, 0}, {1, 0.5, 0}, {0, 0, 3}}, 2, 0.0},
        {{{1e-19, 0}, {0, 1}}, 1, 1e-19},
        {{{0.5, 0, 0}, {0, 0.5, 0}, {0, 0, 2e-19}}, 3, 2e-19},
        {{{4, 2}, {2, nan}}, 2, nan},
    };
    for (const Case& c : cases) {
        const int n = static_cast<int>(c.m.size());
        Profile p(c.m, envelope(c.m));
        std::vector<double> b(n, 1.0), w(n);
        EXPECT_EQ(profile::cvec(n, p.a.data(), p.addr.data(), b.data(), w.data()), c.result);
        const int row = c.result - 1;
        if (std::isnan(c.pivot))
            EXPECT_TRUE(std::isnan(w[row]));
        else
            EXPECT_DOUBLE_EQ(w[row], c.pivot);
        if (row > 0) {
            EXPECT_DOUBLE_EQ(p.at(0, 0), 1.0 / c.m[0][0]);
        }
        Profile q(c.m, envelope(c.m));
        std::vector<double> B(2 * n, 1.0);
        EXPECT_EQ(profile::cmat(n, 2, q.a.data(), q.addr.data(), B.data(), w.data()), c.result);
    }
}

// A parameter that depends on the others leaves a pivot that is rounding
// only, a tiny part of its row's diagonal; with weights of 1/sigma² that
// remainder may be far above any absolute floor. The matrix here is singular
// by construction (its third column is a combination of the first two); a
// slightly changed third column makes it regular again at every scale.
TEST(ProfileFactorization, DependentRowIsRefusedWhateverTheWeights)
{
    const double rows[6][2] = {{0.1, 0.7}, {-0.3, 0.45}, {1.0 / 3, -0.2}, {0.55, 0.9}, {-0.8, 0.15}, {0.35, -0.6}};
    for (const double sigma : {1e-6, 1e-4, 1e-2, 1.0, 1e3}) {
        for (const double change : {0.0, 1e-3}) {
            SCOPED_TRACE("sigma " + std::to_string(sigma) + " change " + std::to_string(change));
            Dense n(3, std::vector<double>(3, 0.0));
            for (int r = 0; r < 6; ++r) {
                const double a[3] = {rows[r][0], rows[r][1], 0.3 * rows[r][0] + 0.7 * rows[r][1] + change * (r % 2)};
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j)
                        n[i][j] += a[i] * a[j] / (sigma * sigma);
            }
            Profile p(n, {0, 0, 0});
            std::vector<double> b(3, 1.0), w(3);
            EXPECT_EQ(profile::cvec(3, p.a.data(), p.addr.data(), b.data(), w.data()), change == 0.0 ? 3 : 0);
        }
    }
}

} // namespace

namespace {

// A network as its weighted observation equations: each row the square-root
// weight times the coefficients, (parameter, value).
using Rows = std::vector<std::vector<std::pair<int, double>>>;

Dense normalsOf(const Rows& rows, int n)
{
    Dense N(n, std::vector<double>(n, 0.0));
    for (const auto& r : rows)
        for (auto [i, a] : r)
            for (auto [j, b] : r)
                N[i][j] += a * b;
    return N;
}

std::vector<std::vector<long double>> extendedNormals(const Rows& rows, int n)
{
    std::vector<std::vector<long double>> N(n, std::vector<long double>(n, 0.0L));
    for (const auto& r : rows)
        for (auto [i, a] : r)
            for (auto [j, b] : r)
                N[i][j] += static_cast<long double>(a) * b;
    return N;
}

// vᵀNv from the rows themselves, as a solver's observations give it.
profile::design observed(const Rows& rows)
{
    return [rows](const double* v) {
        double q = 0.0;
        for (const auto& r : rows) {
            double s = 0.0;
            for (auto [i, a] : r)
                s += a * v[i];
            q += s * s;
        }
        return q;
    };
}

// A plane network of distances: `points` points at random, the first held,
// each pair closer than 80 m measured with a sigma of 1 to 10 mm; with
// `held` the first coordinate of the second point held too. Parameters: the
// others' coordinates, numbered in the order perm gives.
Rows distances(unsigned seed, int points, bool held, const std::vector<int>& perm)
{
    Rng rng(seed);
    std::vector<double> x(points), y(points);
    for (int i = 0; i < points; ++i) {
        x[i] = 5e5 + rng.uniform(0, 100);
        y[i] = 2e5 + rng.uniform(0, 100);
    }
    auto param = [&](int point, int axis) {
        if (point == 0 || (held && point == 1 && axis == 0))
            return -1;
        int k = 2 * (point - 1) + axis - (held && point > 1 ? 1 : 0);
        if (held && point == 1)
            k = 0;
        return perm[static_cast<std::size_t>(k)];
    };
    Rows rows;
    for (int i = 0; i < points; ++i)
        for (int j = i + 1; j < points; ++j) {
            const double d = std::hypot(x[j] - x[i], y[j] - y[i]);
            if (d > 80)
                continue;
            const double w = 1.0 / rng.uniform(0.001, 0.01);
            const double c[2] = {(x[j] - x[i]) / d, (y[j] - y[i]) / d};
            std::vector<std::pair<int, double>> r;
            for (int axis = 0; axis < 2; ++axis) {
                if (param(i, axis) >= 0)
                    r.push_back({param(i, axis), -w * c[axis]});
                if (param(j, axis) >= 0)
                    r.push_back({param(j, axis), w * c[axis]});
            }
            rows.push_back(r);
        }
    return rows;
}

// A levelling of `points` points, the first held: a spanning tree and some
// loops, each line with a sigma of 1e-5 m or 1e2 m (weights 1e14 apart).
Rows farApartLevelling(unsigned seed, int points, const std::vector<int>& perm)
{
    Rng rng(seed);
    Rows rows;
    auto line = [&](int a, int b) {
        const double w = rng.uniform(0, 1) < 0.5 ? 1e5 : 1e-2;
        std::vector<std::pair<int, double>> r;
        if (a > 0)
            r.push_back({perm[static_cast<std::size_t>(a - 1)], -w});
        if (b > 0)
            r.push_back({perm[static_cast<std::size_t>(b - 1)], w});
        rows.push_back(r);
    };
    for (int i = 1; i < points; ++i)
        line(rng.index(0, i - 1), i);
    for (int k = 0; k < points / 2; ++k) {
        const int a = rng.index(0, points - 1), b = rng.index(0, points - 1);
        if (a != b)
            line(a, b);
    }
    return rows;
}

std::vector<int> order(int n, unsigned seed)
{
    std::vector<int> p(n);
    for (int i = 0; i < n; ++i)
        p[i] = i;
    if (seed != 0) {
        Rng rng(seed);
        for (int i = n - 1; i > 0; --i)
            std::swap(p[i], p[rng.index(0, i)]);
    }
    return p;
}

// Whether the kernels refuse a network is decided by the network: one
// that leaves a turn free is refused at every seed and in every order,
// with and without the observations' own measure; a determined one,
// however far apart its weights, is solved (with that measure) as a dense
// solution solves it. The verdicts agree with a rank-revealing dense
// elimination of the same observations in extended precision.
TEST(ProfileDependency, VerdictIsTheNetworksWhateverTheOrderAndWeights)
{
    struct Case {
        const char* what;
        int n;
        std::function<Rows(unsigned seed, const std::vector<int>& perm)> rows;
        int defect;
        // The matrix alone must reach the same verdict (and the system is
        // well conditioned).
        bool withoutDesign;
    };
    const Case cases[] = {
        {"distances, turn free", 18, [](unsigned s, const std::vector<int>& p) { return distances(s, 10, false, p); }, 1,
         true},
        {"distances, turn held", 17, [](unsigned s, const std::vector<int>& p) { return distances(s, 10, true, p); }, 0,
         true},
        {"levelling, weights 1e14 apart", 11,
         [](unsigned s, const std::vector<int>& p) { return farApartLevelling(s, 12, p); }, 0, false},
    };
    for (const Case& c : cases) {
        for (unsigned seed = 1; seed <= 8; ++seed) {
            for (unsigned shuffle : {0u, 3u, 11u}) {
                SCOPED_TRACE(testing::Message() << c.what << ", seed " << seed << ", order " << shuffle);
                const Rows rows = c.rows(seed, order(c.n, shuffle));
                ASSERT_EQ(c.n - testsupport::denseRank(extendedNormals(rows, c.n), 1e-18L), c.defect);
                const Dense N = normalsOf(rows, c.n);
                std::vector<double> b(c.n);
                for (int i = 0; i < c.n; ++i)
                    b[i] = std::sin(1.0 + i);
                for (const bool design : {true, false}) {
                    if (!design && !c.withoutDesign)
                        continue;
                    Profile p(N, envelope(N));
                    std::vector<double> x = b, w(c.n);
                    const int code = design ? profile::cvec(c.n, p.a.data(), p.addr.data(), x.data(), w.data(),
                                                            observed(rows))
                                            : profile::cvec(c.n, p.a.data(), p.addr.data(), x.data(), w.data());
                    if (c.defect > 0) {
                        EXPECT_NE(code, 0) << (design ? "with" : "without") << " the observations";
                        continue;
                    }
                    ASSERT_EQ(code, 0) << (design ? "with" : "without") << " the observations";
                    if (c.withoutDesign) {
                        // Well conditioned: as a dense solution in extended
                        // precision solves it.
                        const std::vector<long double> ref = denseSolve(N, b);
                        for (int i = 0; i < c.n; ++i)
                            EXPECT_NEAR(x[i], static_cast<double>(ref[i]), 1e-9 * std::fabs(static_cast<double>(ref[i])) + 1e-12)
                                << i;
                        continue;
                    }
                    // Weights 1e14 apart make the solution itself as
                    // uncertain as the matrix's condition: what a solution
                    // owes is to satisfy the equations to the rounding of
                    // their own terms (as a stable elimination does).
                    for (int i = 0; i < c.n; ++i) {
                        long double r = -static_cast<long double>(b[i]), terms = std::fabs(b[i]);
                        for (int j = 0; j < c.n; ++j) {
                            r += static_cast<long double>(N[i][j]) * x[j];
                            terms += std::fabs(static_cast<long double>(N[i][j]) * x[j]);
                        }
                        EXPECT_LE(std::fabs(r), 1e-13L * terms) << i;
                    }
                }
            }
        }
    }
}

} // namespace
