#include "vetch/adjust.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace vetch;

namespace {

using M3 = std::array<std::array<double, 3>, 3>;

M3 mul(const M3& a, const M3& b)
{
    M3 c{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                c[i][j] += a[i][k] * b[k][j];
    return c;
}

// R3(γ)·R2(β)·R1(α), each written out on its own.
M3 rotation(double a, double b, double g)
{
    const M3 r1{{{1, 0, 0}, {0, std::cos(a), std::sin(a)}, {0, -std::sin(a), std::cos(a)}}};
    const M3 r2{{{std::cos(b), 0, -std::sin(b)}, {0, 1, 0}, {std::sin(b), 0, std::cos(b)}}};
    const M3 r3{{{std::cos(g), std::sin(g), 0}, {-std::sin(g), std::cos(g), 0}, {0, 0, 1}}};
    return mul(r3, mul(r2, r1));
}

std::array<double, 3> model(const std::array<double, 9>& p, const double* u)
{
    const M3 r = rotation(p[3], p[4], p[5]);
    std::array<double, 3> x{};
    for (int i = 0; i < 3; ++i) {
        x[i] = p[i];
        for (int l = 0; l < 3; ++l)
            x[i] += r[i][l] * p[6 + l] * u[l];
    }
    return x;
}

const std::array<double, 9> kTrue = {100, -50, 20, 0.01, -0.02, 0.03, 1.001, 0.999, 1.0005};

// Spread in all three axes, so that five-decimal files still fix every parameter.
const std::vector<double> kU = {-400, -300, -200, 450, -350, 150, 500,  400, -250,
                                -450, 380,  300,  20,  -10,  480, -30, 40,  -470};

CommonPoints points(const std::vector<double>& u, const std::vector<double>& x, double qu = 1.0,
                    double qx = 1e-10)
{
    CommonPoints c;
    const int n = static_cast<int>(u.size() / 3);
    for (int p = 0; p < n; ++p) {
        c.names.push_back(name8("P" + std::to_string(p + 1)));
        c.fixedU.push_back({});
        c.fixedX.push_back({});
    }
    c.u = u;
    c.x = x;
    c.equ.assign(u.size(), qu);
    c.eqx.assign(u.size(), qx);
    return c;
}

std::vector<double> transformAll(const std::vector<double>& u, const std::array<double, 9>& p)
{
    std::vector<double> x;
    for (std::size_t i = 0; i < u.size(); i += 3) {
        const auto v = model(p, &u[i]);
        x.insert(x.end(), v.begin(), v.end());
    }
    return x;
}

struct Outcome {
    AdjustResult a;
    std::vector<std::string> report;
    std::vector<int> iterations;
};

Outcome run(const CommonPoints& c, const Settings& s)
{
    Outcome r;
    r.a = adjust(c, s, [&](const std::string& l) { r.report.push_back(l); },
                 [&](int i) { r.iterations.push_back(i); });
    return r;
}

// Solves the small dense system n·x = g (row-major n × n) by Gauss-Jordan
// with partial pivoting, and gives the inverse of n.
std::vector<double> solveSmall(std::vector<double> n, std::vector<double>& g, int dim)
{
    std::vector<double> inv(dim * dim, 0.0);
    for (int i = 0; i < dim; ++i)
        inv[i * dim + i] = 1;
    for (int c = 0; c < dim; ++c) {
        int p = c;
        for (int i = c + 1; i < dim; ++i)
            if (std::fabs(n[i * dim + c]) > std::fabs(n[p * dim + c]))
                p = i;
        for (int j = 0; j < dim; ++j) {
            std::swap(n[c * dim + j], n[p * dim + j]);
            std::swap(inv[c * dim + j], inv[p * dim + j]);
        }
        std::swap(g[c], g[p]);
        const double d = n[c * dim + c];
        for (int j = 0; j < dim; ++j) {
            n[c * dim + j] /= d;
            inv[c * dim + j] /= d;
        }
        g[c] /= d;
        for (int i = 0; i < dim; ++i) {
            if (i == c)
                continue;
            const double f = n[i * dim + c];
            for (int j = 0; j < dim; ++j) {
                n[i * dim + j] -= f * n[c * dim + j];
                inv[i * dim + j] -= f * inv[c * dim + j];
            }
            g[i] -= f * g[c];
        }
    }
    return inv;
}

// The Gauss-Helmert adjustment in normal form: dx = (BᵀM⁻¹B)⁻¹BᵀM⁻¹w with B
// by central differences of the model and M = A·Qu·Aᵀ + Qx per point,
// iterated until the correction vanishes.
struct Reference {
    std::array<double, 9> p{0, 0, 0, 0, 0, 0, 1, 1, 1};
    std::vector<double> q;   // (BᵀM⁻¹B)⁻¹, row-major
    std::vector<double> vU, vX;
    double sig0 = 0;
};

// With sameScale the three scales are one parameter: the normal equations
// are taken over to the seven parameters (Tx, Ty, Tz, α, β, γ, m) through
// E = ∂(nine)/∂(seven), and the nine parameters' cofactors are E·Q₇·Eᵀ.
Reference gaussHelmert(const CommonPoints& c, bool sameScale = false)
{
    Reference ref;
    const int n = c.count();
    for (int iter = 0; iter < 50; ++iter) {
        std::vector<double> nn(81, 0.0), g(9, 0.0);
        std::vector<std::array<double, 3>> k(n);
        std::vector<std::array<double, 9>> minv(n);
        std::vector<std::array<double, 27>> bs(n);
        std::vector<std::array<double, 3>> ws(n);
        const M3 r = rotation(ref.p[3], ref.p[4], ref.p[5]);
        for (int pt = 0; pt < n; ++pt) {
            const double* u = &c.u[3 * pt];
            double a[3][3], m[3][3];
            for (int i = 0; i < 3; ++i)
                for (int l = 0; l < 3; ++l)
                    a[i][l] = r[i][l] * ref.p[6 + l];
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    m[i][j] = i == j ? c.eqx[3 * pt + i] : 0.0;
                    for (int l = 0; l < 3; ++l)
                        m[i][j] += a[i][l] * c.equ[3 * pt + l] * a[j][l];
                }
            // The 3 × 3 inverse by cofactors.
            const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                               m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
            auto& mi = minv[pt];
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    const int r1 = (j + 1) % 3, r2 = (j + 2) % 3, c1 = (i + 1) % 3, c2 = (i + 2) % 3;
                    mi[i * 3 + j] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
                }
            const auto f0 = model(ref.p, u);
            for (int i = 0; i < 3; ++i)
                ws[pt][i] = c.x[3 * pt + i] - f0[i];
            for (int j = 0; j < 9; ++j) {
                const double h = j >= 3 && j < 6 ? 1e-6 : 1e-4;
                auto pp = ref.p, pm = ref.p;
                pp[j] += h;
                pm[j] -= h;
                const auto fp = model(pp, u), fm = model(pm, u);
                for (int i = 0; i < 3; ++i)
                    bs[pt][i * 9 + j] = (fp[i] - fm[i]) / (2 * h);
            }
            for (int i = 0; i < 9; ++i) {
                double mw[3] = {}, mb[3][9] = {};
                for (int r1 = 0; r1 < 3; ++r1)
                    for (int r2 = 0; r2 < 3; ++r2) {
                        mw[r1] += mi[r1 * 3 + r2] * ws[pt][r2];
                        for (int j = 0; j < 9; ++j)
                            mb[r1][j] += mi[r1 * 3 + r2] * bs[pt][r2 * 9 + j];
                    }
                for (int r1 = 0; r1 < 3; ++r1) {
                    g[i] += bs[pt][r1 * 9 + i] * mw[r1];
                    for (int j = 0; j < 9; ++j)
                        nn[i * 9 + j] += bs[pt][r1 * 9 + i] * mb[r1][j];
                }
            }
        }
        if (sameScale) {
            auto e = [](int i, int j) { return i < 6 ? (i == j ? 1.0 : 0.0) : (j == 6 ? 1.0 : 0.0); };
            std::vector<double> n7(49, 0.0), g7(7, 0.0);
            for (int a = 0; a < 7; ++a) {
                for (int i = 0; i < 9; ++i)
                    g7[a] += e(i, a) * g[i];
                for (int b = 0; b < 7; ++b)
                    for (int i = 0; i < 9; ++i)
                        for (int j = 0; j < 9; ++j)
                            n7[a * 7 + b] += e(i, a) * nn[i * 9 + j] * e(j, b);
            }
            const std::vector<double> q7 = solveSmall(n7, g7, 7);
            ref.q.assign(81, 0.0);
            for (int i = 0; i < 9; ++i) {
                g[i] = 0.0;
                for (int a = 0; a < 7; ++a)
                    g[i] += e(i, a) * g7[a];
                for (int j = 0; j < 9; ++j)
                    for (int a = 0; a < 7; ++a)
                        for (int b = 0; b < 7; ++b)
                            ref.q[i * 9 + j] += e(i, a) * q7[a * 7 + b] * e(j, b);
            }
        } else {
            ref.q = solveSmall(nn, g, 9);
        }
        double largest = 0;
        for (int i = 0; i < 9; ++i) {
            ref.p[i] += g[i];
            largest = std::max(largest, std::fabs(g[i]) / (i < 3 ? 100.0 : 1.0));
        }
        // Correlates, residuals and the weighted sum at the solution.
        ref.vU.assign(3 * n, 0.0);
        ref.vX.assign(3 * n, 0.0);
        double sum = 0;
        for (int pt = 0; pt < n; ++pt) {
            double e[3];
            for (int i = 0; i < 3; ++i) {
                e[i] = ws[pt][i];
                for (int j = 0; j < 9; ++j)
                    e[i] -= bs[pt][i * 9 + j] * g[j];
            }
            for (int i = 0; i < 3; ++i) {
                k[pt][i] = 0;
                for (int j = 0; j < 3; ++j)
                    k[pt][i] += minv[pt][i * 3 + j] * e[j];
            }
            for (int col = 0; col < 3; ++col) {
                double atk = 0;
                for (int row = 0; row < 3; ++row)
                    atk += r[row][col] * ref.p[6 + col] * k[pt][row];
                ref.vU[3 * pt + col] = c.equ[3 * pt + col] * atk;
                ref.vX[3 * pt + col] = c.eqx[3 * pt + col] * k[pt][col];
                for (int row = 0; row < 3; ++row)
                    sum += k[pt][col] * k[pt][row] * (row == col ? c.eqx[3 * pt + col] : 0.0);
                sum += c.equ[3 * pt + col] * atk * atk;
            }
        }
        ref.sig0 = std::sqrt(sum / (3 * n - (sameScale ? 7 : 9)));
        if (largest < 1e-12)
            break;
    }
    return ref;
}

} // namespace

TEST(Adjustment, ExactDataGivesTheGeneratingParameters)
{
    const CommonPoints c = points(kU, transformAll(kU, kTrue));
    const Outcome r = run(c, Settings());
    ASSERT_TRUE(r.a.converged);
    EXPECT_TRUE(r.report.empty());
    EXPECT_GE(r.a.iter, 2);
    EXPECT_EQ(r.iterations.size(), static_cast<std::size_t>(r.a.iter));
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(r.a.y[i], kTrue[i], 1e-9) << i;
    for (std::size_t i = 0; i < c.u.size(); ++i) {
        EXPECT_LT(std::fabs(r.a.resU[i]), 1e-9);
        EXPECT_LT(std::fabs(r.a.resX[i]), 1e-9);
    }
    const M3 expected = rotation(kTrue[3], kTrue[4], kTrue[5]);
    const Mat3 got = rot(r.a.y);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(got[i][j], expected[i][j], 1e-12);
}

TEST(Adjustment, ExactDataThroughFiveDecimalFiles)
{
    std::vector<std::string> uLines, xLines;
    const auto x = transformAll(kU, kTrue);
    for (std::size_t i = 0; i < kU.size(); i += 3) {
        char buf[128];
        std::snprintf(buf, sizeof buf, "P%-7zu %11.5f    %11.5f    %11.5f", i / 3 + 1, kU[i], kU[i + 1], kU[i + 2]);
        uLines.push_back(buf);
        std::snprintf(buf, sizeof buf, "P%-7zu %11.5f    %11.5f    %11.5f", i / 3 + 1, x[i], x[i + 1], x[i + 2]);
        xLines.push_back(buf);
    }
    PointList pu, px;
    const LineSink none = [](const std::string& l) { ADD_FAILURE() << l; };
    ASSERT_EQ(readPoints(uLines, ' ', 'U', 1.0, pu, none), ReadResult::Ok);
    ASSERT_EQ(readPoints(xLines, ' ', 'X', 1e-10, px, none), ReadResult::Ok);
    const Outcome r = run(matchPoints(pu, px), Settings());
    ASSERT_TRUE(r.a.converged);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(r.a.y[i], kTrue[i], i < 3 ? 1e-5 : 1e-8) << i;
}

TEST(Adjustment, NoisyDataAgreesWithTheGaussHelmertSolution)
{
    std::mt19937 gen(2026);
    std::normal_distribution<double> noise(0.0, 0.001);
    std::vector<double> u = kU;
    for (double v : {300.0, 200.0, 100.0, -200.0, -450.0, 50.0})
        u.push_back(v);
    const auto x = transformAll(u, kTrue);
    for (double& v : u)
        v += noise(gen);
    CommonPoints c = points(u, x, 1.0, 0.5);
    c.equ[3] = c.equ[4] = 0.25;
    c.equ[5] = 4.0;
    const Outcome r = run(c, Settings());
    ASSERT_TRUE(r.a.converged);
    const Reference ref = gaussHelmert(c);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(r.a.y[i], ref.p[i], 1e-8 * std::max(1.0, std::fabs(ref.p[i]))) << i;
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j)
            EXPECT_NEAR(r.a.qdxdx[i + 9 * j], ref.q[i * 9 + j],
                        1e-6 * std::sqrt(std::fabs(ref.q[i * 10] * ref.q[j * 10])))
                << i << " " << j;
    EXPECT_TRUE(r.a.redundancy);
    EXPECT_NEAR(r.a.sig0p, ref.sig0, 1e-6 * ref.sig0);
    for (std::size_t i = 0; i < u.size(); ++i) {
        EXPECT_NEAR(r.a.resU[i], ref.vU[i], 1e-8) << i;
        EXPECT_NEAR(r.a.resX[i], ref.vX[i], 1e-8) << i;
    }
}

TEST(Adjustment, PredefinedScaleConstraints)
{
    std::vector<double> x = transformAll(kU, kTrue);
    Settings def2;
    def2.d = 3;
    for (int k = 0; k < 3; ++k) {
        def2.ctrans[k][6 + k] = 1;
        def2.z[k] = 1;
        def2.pz[k] = 1e-22;
    }
    const Outcome r2 = run(points(kU, x), def2);
    ASSERT_TRUE(r2.a.converged);
    for (int k = 6; k < 9; ++k)
        EXPECT_NEAR(r2.a.y[k], 1.0, 1e-10);

    Settings def1;
    def1.d = 2;
    def1.ctrans[0][6] = 1;
    def1.ctrans[0][7] = -1;
    def1.ctrans[1][7] = 1;
    def1.ctrans[1][8] = -1;
    def1.pz[0] = def1.pz[1] = 1e-22;
    const Outcome r1 = run(points(kU, x), def1);
    ASSERT_TRUE(r1.a.converged);
    EXPECT_NEAR(r1.a.y[6], r1.a.y[7], 1e-10);
    EXPECT_NEAR(r1.a.y[7], r1.a.y[8], 1e-10);
    EXPECT_NEAR(r1.a.y[6], 1.0, 2e-3);
}

// Scales held equal by DEF1 at its default weight: the parameters and their
// cofactors are those of the seven-parameter Gauss-Helmert adjustment,
// which has one scale and no constraint at all.
TEST(Adjustment, EqualScalesGiveTheCofactorsOfOneScale)
{
    std::mt19937 gen(54);
    std::normal_distribution<double> noise(0.0, 0.002);
    std::vector<double> u = kU;
    for (double v : {300.0, 200.0, 100.0, -200.0, -450.0, 50.0})
        u.push_back(v);
    std::array<double, 9> truth = kTrue;
    truth[6] = truth[7] = truth[8] = 1.0004;
    const auto x = transformAll(u, truth);
    for (double& v : u)
        v += noise(gen);
    // Cofactors as the control file gives them: (sigma / 0.01)² for points
    // of a few millimetres, the constraints at 0.01² / 10¹⁸.
    CommonPoints c = points(u, x, 0.04, 0.01);
    Settings def1;
    def1.codc = "1SCA";
    def1.d = 2;
    def1.ctrans[0][6] = 1;
    def1.ctrans[0][7] = -1;
    def1.ctrans[1][7] = 1;
    def1.ctrans[1][8] = -1;
    def1.pz[0] = def1.pz[1] = 1e-4 / 1e18;
    const Outcome r = run(c, def1);
    ASSERT_TRUE(r.a.converged);
    const Reference ref = gaussHelmert(c, true);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(r.a.y[i], ref.p[i], 1e-8 * std::max(1.0, std::fabs(ref.p[i]))) << i;
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j)
            EXPECT_NEAR(r.a.qdxdx[i + 9 * j], ref.q[i * 9 + j],
                        1e-6 * std::sqrt(std::fabs(ref.q[i * 10] * ref.q[j * 10])))
                << i << " " << j;
}

TEST(Adjustment, ExplicitConstraintIsMetEvenWhenTheDataDisagree)
{
    const std::vector<double> x = transformAll(kU, kTrue);
    for (double tx : {100.0, 99.9}) {
        Settings s;
        s.d = 1;
        s.ctrans[0][0] = 1;
        s.z[0] = tx;
        s.pz[0] = 1e-14;
        const Outcome r = run(points(kU, x), s);
        ASSERT_TRUE(r.a.converged) << tx;
        EXPECT_NEAR(r.a.y[0], tx, 1e-6) << tx;
    }
}

TEST(Adjustment, ThreePointsHaveNoRedundancy)
{
    const std::vector<double> u(kU.begin(), kU.begin() + 9);
    const Outcome r = run(points(u, transformAll(u, kTrue)), Settings());
    ASSERT_TRUE(r.a.converged);
    EXPECT_FALSE(r.a.redundancy);
    EXPECT_EQ(r.a.sig0p, 1.0);
}

TEST(Adjustment, IterationLimitZeroFailsAfterTheFirstSolution)
{
    Settings s;
    s.itermax = 0;
    const Outcome r = run(points(kU, transformAll(kU, kTrue)), s);
    EXPECT_FALSE(r.a.converged);
    EXPECT_EQ(r.iterations, std::vector<int>{1});
    EXPECT_EQ(r.report, (std::vector<std::string>{"", " no convergence after  0 iterations"}));
}
