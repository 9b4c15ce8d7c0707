// The Gauss-Jordan solver: its elimination against hand-computed and dense
// results, and whole runs against the profile solver on the same networks
// (the two store and factor the normal equations in unrelated ways).
#include "jordan.h"
#include "noisy_net.h"
#include "solver_fixture.h"
#include "station_net.h"

#include "kalmor/denselsq.h"

#include <cmath>
#include <vector>

using namespace solvertest;

namespace {

class Jordan : public SolverTest {
protected:
    struct Outcome {
        int solved = -1, stat = -1;
        std::vector<stru_pt> pts;
        passing stats{};
    };
    // One run of a solver on its own copy of the network.
    template <class Solver>
    Outcome run(Net n, int istat, int nunk3 = 0)
    {
        p_->istat = istat;
        stats_ = passing{};
        auto s = solver<Solver>(n, nunk3);
        Outcome o;
        o.solved = s->solve();
        if (o.solved == 0)
            o.stat = s->stat();
        o.pts = n.pts;
        o.stats = stats_;
        return o;
    }
    static void expectSame(const Outcome& a, const Outcome& b)
    {
        ASSERT_EQ(a.pts.size(), b.pts.size());
        auto rel = [](double x) { return 1e-9 * std::max(std::fabs(x), 1e-12); };
        for (size_t i = 0; i < a.pts.size(); ++i) {
            const stru_pt &p = a.pts[i], &q = b.pts[i];
            SCOPED_TRACE(p.namept);
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(p.xpt[k], q.xpt[k], 1e-9);
                EXPECT_NEAR(p.sxpt[k], q.sxpt[k], rel(q.sxpt[k]));
                EXPECT_NEAR(p.major[k], q.major[k], rel(q.major[k]));
                EXPECT_NEAR(p.minor[k], q.minor[k], rel(q.minor[k]));
                EXPECT_FALSE(std::isnan(p.xpt[k]));
            }
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(p.sxex[k], q.sxex[k], rel(q.sxex[k]));
        }
    }
};

TEST_F(Jordan, EliminationPivotsOffTheDiagonalAndInvertsInTheSamePass)
{
    auto s = solver<jordan>(*std::make_unique<Net>());
    // [[0, 1], [1, 0]]: the first pivot lies off the diagonal.
    {
        std::vector<double> a{0, 1, 1, 0}, inv(4), x(2);
        std::vector<double> b{2, 3};
        double det = 0;
        ASSERT_EQ(s->GaussJordan(a.data(), b.data(), 2, x.data(), inv.data(), &det), 0);
        EXPECT_DOUBLE_EQ(det, -1.0);
        EXPECT_EQ(inv, (std::vector<double>{0, 1, 1, 0}));
        EXPECT_EQ(x, (std::vector<double>{3, 2}));
        EXPECT_EQ(a, (std::vector<double>{0, 1, 1, 0}));
    }
    // A symmetric 4 x 4 against the dense inverse, its determinant by
    // cofactor expansion of the upper triangular form made by hand: the
    // matrix is L·D·Lᵀ with unit L and D = diag(4, 3, 2, 0.5).
    {
        const double L[16] = {1, 0, 0, 0, 0.5, 1, 0, 0, -0.25, 2, 1, 0, 1, -1, 0.5, 1};
        const double D[4] = {4, 3, 2, 0.5};
        std::vector<double> a(16, 0.0);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                for (int k = 0; k < 4; ++k)
                    a[i * 4 + j] += L[i * 4 + k] * D[k] * L[j * 4 + k];
        const std::vector<double> want = testsupport::denseInverse(a, 4);
        std::vector<double> inv(16), x(4), b{1, -2, 0.5, 3};
        const std::vector<double> b0 = b;
        double det = 0;
        ASSERT_EQ(s->GaussJordan(a.data(), b.data(), 4, x.data(), inv.data(), &det), 0);
        EXPECT_NEAR(det, 4 * 3 * 2 * 0.5, 1e-12);
        for (int k = 0; k < 16; ++k)
            EXPECT_NEAR(inv[k], want[k], 1e-12);
        for (int i = 0; i < 4; ++i) {
            double r = 0;
            for (int j = 0; j < 4; ++j)
                r += a[i * 4 + j] * x[j];
            EXPECT_NEAR(r, b0[i], 1e-12);
        }
    }
    // A determinant beyond 1e100 is held there; a negative one is not bounded.
    {
        std::vector<double> a{1e60, 0, 0, 1e60}, inv(4), x(2), b{1, 1};
        double det = 0;
        ASSERT_EQ(s->GaussJordan(a.data(), b.data(), 2, x.data(), inv.data(), &det), 0);
        EXPECT_EQ(det, 1e100);
        std::vector<double> c{0, 1e60, 1e60, 0};
        ASSERT_EQ(s->GaussJordan(c.data(), b.data(), 2, x.data(), inv.data(), &det), 0);
        EXPECT_LT(det, -1e110);
    }
    // Singular: the elimination stops at the column left without a pivot
    // and leaves the solution alone.
    {
        std::vector<double> a{1, 2, 2, 4}, inv(4), x{7, 7}, b{1, 2};
        double det = 0;
        EXPECT_GT(s->GaussJordan(a.data(), b.data(), 2, x.data(), inv.data(), &det), 0);
        EXPECT_EQ(x, (std::vector<double>{7, 7}));
    }
}

TEST_F(Jordan, MatchesTheProfileSolverOnTheNoisyNetwork)
{
    // Method 7 against method 1, method 8 against -2.
    for (int istat : {1, -2}) {
        SCOPED_TRACE(istat);
        const Outcome want = run<compact>(noisyNet(4711), istat);
        const Outcome got = run<jordan>(noisyNet(4711), istat);
        ASSERT_EQ(want.solved, 0);
        ASSERT_EQ(got.solved, 0);
        EXPECT_EQ(got.stat, 0);
        expectSame(got, want);
        EXPECT_NEAR(got.stats.s0post, want.stats.s0post, 1e-9 * want.stats.s0post);
        EXPECT_EQ(got.stats.dof, want.stats.dof);
    }
    EXPECT_NE(listing().find("\n\nGauss Jordan solution\nVersion 0.0\n"), std::string::npos);
}

TEST_F(Jordan, FreeNetworkWithDatumRowsMatchesTheProfileSolver)
{
    for (int istat : {1, -2}) {
        SCOPED_TRACE(istat);
        const Outcome want = run<compact>(network(Datum::Free), istat, 4);
        const Outcome got = run<jordan>(network(Datum::Free), istat, 4);
        ASSERT_EQ(want.solved, 0);
        ASSERT_EQ(got.solved, 0);
        EXPECT_EQ(got.stat, 0);
        expectSame(got, want);
    }
}

// A free network without its datum conditions has no solution: the run
// stops with a listing line naming a parameter, and no coordinate becomes
// a NaN.
TEST_F(Jordan, SingularNetworkStopsWithTheParameterNamed)
{
    Net n = network(Datum::Free);
    auto s = solver<jordan>(n, 0);
    EXPECT_EQ(s->solve(), -3);
    const std::string out = listing();
    EXPECT_NE(out.find("*** GaussJordan: singular normal matrix, "), std::string::npos) << out;
    EXPECT_NE(out.find("Program stops in resolution"), std::string::npos);
    EXPECT_EQ(out.find("Final results"), std::string::npos);
    for (const stru_pt& p : n.pts)
        for (double v : p.xpt)
            EXPECT_TRUE(std::isfinite(v));
}

// A work array the elimination could not have leaves the old matrix in
// place: the slots say so instead of passing it on.
TEST_F(Jordan, AFailedWorkAllocationFailsTheSlots)
{
    Net n = noisyNet(1);
    auto s = solver<jordan>(n);
    ASSERT_EQ(s->prepare(), 0);
    s->SetQC_Error(jordan::QC_MEMERR);
    s->initialize();
    s->normalize();
    EXPECT_NE(s->resolution(), 0);
    EXPECT_NE(s->inverse(), 0);
    EXPECT_NE(listing().find("GaussJordan: no memory"), std::string::npos);
    s->clean();
}

// Datum conditions the table has no rows for, or whose axis has no datum
// point, are refused before anything is allocated.
TEST_F(Jordan, PrepareRefusesDatumConditionsItCannotWrite)
{
    {
        Net n = network(Datum::Free);
        auto s = solver<jordan>(n, 2);
        EXPECT_EQ(s->solve(), -2);
        EXPECT_NE(listing().find("no datum conditions for 2 datum parameters in dimension 3"), std::string::npos);
    }
    {
        Net n = network(Datum::Free);
        for (stru_pt& p : n.pts)
            p.defdatum[1] = 0;
        auto s = solver<jordan>(n, 4);
        EXPECT_EQ(s->solve(), -2);
        EXPECT_NE(listing().find("datum conditions without a datum point along axis 2"), std::string::npos);
    }
    {
        // Without datum parameters nothing is added.
        Net n = noisyNet(3);
        auto s = solver<jordan>(n, 0);
        ASSERT_EQ(s->prepare(), 0);
        EXPECT_EQ(s->nunk, n.nunk1 + n.nunk2);
        s->clean();
    }
}

} // namespace
