// The operations of the L1 tableau on small tables written here: variable
// numbers, the choice of the entering column and of the pivot row, the
// pivot, the removal of artificial columns, the rows as build stores them,
// and the reweighting rule of the balancing.
#include "simplex.h"
#include "solver_fixture.h"

#include <cstdlib>
#include <vector>

using namespace solvertest;

namespace {

class SimplexTableau : public SolverTest {
protected:
    // A solver on a two-point net whose tables are then replaced by a
    // tableau of m rows and n columns (rows of a, right-hand sides rhs).
    std::unique_ptr<simplex> table(const std::vector<std::vector<double>>& a, const std::vector<double>& rhs,
                                   int nunk, int nobs)
    {
        net_ = Net{};
        net_.target("A", 0, 0, 0);
        net_.target("B", 1, 0, 0);
        auto s = solver<simplex>(net_);
        s->nunk = nunk;
        s->nobs = nobs;
        const int m = static_cast<int>(a.size());
        const int n = m > 0 ? static_cast<int>(a[0].size()) : 0;
        s->matrix = static_cast<double**>(std::calloc(static_cast<std::size_t>(m), sizeof(double*)));
        for (int i = 0; i < m; ++i) {
            s->matrix[i] = static_cast<double*>(std::calloc(static_cast<std::size_t>(n), sizeof(double)));
            for (int j = 0; j < n; ++j)
                s->matrix[i][j] = a[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
        }
        s->mrows_ = m;
        s->ncols_ = n;
        auto d = [](int k) { return static_cast<double*>(std::calloc(static_cast<std::size_t>(k), sizeof(double))); };
        s->delta = d(m);
        s->t = d(m);
        s->bestpd = d(m);
        s->cost = d(n);
        s->jpt1 = static_cast<int*>(std::calloc(static_cast<std::size_t>(n), sizeof(int)));
        s->jbas = static_cast<int*>(std::calloc(static_cast<std::size_t>(m), sizeof(int)));
        for (int i = 0; i < m; ++i) {
            s->delta[i] = rhs[static_cast<std::size_t>(i)];
            s->bestpd[i] = 1.0;
        }
        return s;
    }
    Net net_;
};

} // namespace

TEST_F(SimplexTableau, WhereNumbersParametersResidualsAndArtificialVariables)
{
    auto s = table({{0.0}}, {0.0}, 3, 4);
    struct Case {
        int v, pair, kind, index;
    };
    // nunk 3, nobs 4: parameters 0-2, complements 3-5, residuals 6-9,
    // complements 10-13, artificial 14 and above.
    const Case cases[] = {{0, 3, 1, 0}, {2, 5, 1, 2},  {3, 0, 2, 0},   {5, 2, 2, 2},   {6, 10, 3, 0},
                          {9, 13, 3, 3}, {10, 6, 4, 0}, {13, 9, 4, 3}, {14, -1, 5, 0}, {16, -1, 5, 2}};
    for (const Case& c : cases) {
        int pair, kind, index;
        s->where(c.v, &pair, &kind, &index);
        EXPECT_EQ(pair, c.pair) << c.v;
        EXPECT_EQ(kind, c.kind) << c.v;
        EXPECT_EQ(index, c.index) << c.v;
    }
}

TEST_F(SimplexTableau, ColumnChoiceOfParameters)
{
    struct Case {
        const char* what;
        std::vector<double> cost;
        std::vector<int> jpt1;
        int result, col, var;
        double costafter;   // cost of the chosen column afterwards (or of column 0)
    };
    // nunk 3, nobs 2: 0-2 parameters, 3-5 complements, 6-7 residuals.
    const Case cases[] = {
        {"equal costs: the earlier column", {2.0, 2.0, 1.0}, {0, 1, 2}, 1, 0, 0, 2.0},
        {"a cost of -5e-11 is zero and not chosen", {-5e-11, 0.0, 0.0}, {0, 1, 2}, -1, -1, -1, 0.0},
        {"a negative cost: the complement", {1.0, -3.0, 2.0}, {0, 1, 2}, 2, 1, 4, 3.0},
        {"the complement of a complement", {0.0, 0.0, -1.0}, {0, 1, 5}, 2, 2, 2, 1.0},
        {"residual columns are not looked at", {0.0, 9.0, 1.0}, {0, 6, 2}, 1, 2, 2, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = table({{1.0, 2.0, 3.0}, {-1.0, 4.0, 5.0}}, {1.0, 1.0}, 3, 2);
        for (int j = 0; j < 3; ++j) {
            s->cost[j] = c.cost[static_cast<std::size_t>(j)];
            s->jpt1[j] = c.jpt1[static_cast<std::size_t>(j)];
        }
        int var = -1, col = -1;
        EXPECT_EQ(s->search1(2, 3, &var, &col), c.result);
        if (c.result < 0) {
            EXPECT_EQ(s->cost[0], 0.0);
            continue;
        }
        EXPECT_EQ(col, c.col);
        EXPECT_EQ(var, c.var);
        EXPECT_DOUBLE_EQ(s->cost[col], c.costafter);
        const double sign = c.result == 2 ? -1.0 : 1.0;
        EXPECT_DOUBLE_EQ(s->matrix[0][col], sign * (col + 1.0));
        if (c.result == 2) {
            EXPECT_EQ(s->jpt1[col], var);
        }
    }
}

TEST_F(SimplexTableau, ColumnChoiceOfResidualsPassesOverDiscardedOnes)
{
    // nunk 1, nobs 3: residuals 2-4, complements 5-7.
    struct Case {
        const char* what;
        std::vector<double> cost, pd;
        std::vector<int> out;   // discarded variables
        int result, col, var;
    };
    const Case cases[] = {
        {"the largest reduced cost", {0.5, 1.5, 1.0}, {1, 1, 1}, {}, 1, 1, 3},
        {"a discarded variable is passed over", {0.5, 1.5, 1.0}, {1, 1, 1}, {3}, 1, 2, 4},
        // -c - 2p = 3 - 2 = 1 beats 0.5.
        {"the complement, its cost less twice the weight", {0.5, -3.0, 0.0}, {1, 1, 1}, {}, 2, 1, 6},
        {"a complement that does not pay", {0.0, -1.0, 0.0}, {1, 1, 1}, {}, -1, -1, -1},
        // The only column that lowers the objective comes back, though
        // discarded: stopping would leave the run above its minimum.
        {"a discarded complement that alone still pays", {0.0, -3.0, 0.0}, {1, 1, 1}, {6}, 2, 1, 6},
        {"a discarded variable that alone still pays", {0.0, 0.5, 0.0}, {1, 1, 1}, {3}, 1, 1, 3},
        {"nothing pays, discarded or not", {0.0, -1.0, 0.0}, {1, 1, 1}, {3, 6}, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = table({{1.0, 1.0, 1.0}, {1.0, 1.0, 1.0}, {1.0, 1.0, 1.0}}, {1.0, 1.0, 1.0}, 1, 3);
        for (int j = 0; j < 3; ++j) {
            s->cost[j] = c.cost[static_cast<std::size_t>(j)];
            s->jpt1[j] = 2 + j;
            s->bestpd[j] = c.pd[static_cast<std::size_t>(j)];
        }
        std::vector<int> iobsout(8, 0);
        for (int v : c.out)
            iobsout[static_cast<std::size_t>(v)] = 1;
        int var = -1, col = -1;
        EXPECT_EQ(s->search2(3, 3, &var, &col, iobsout.data()), c.result);
        if (c.result > 0) {
            EXPECT_EQ(col, c.col);
            EXPECT_EQ(var, c.var);
        }
    }
}

TEST_F(SimplexTableau, RowChoice)
{
    struct Case {
        const char* what;
        std::vector<double> column, rhs;
        std::vector<int> jbas;
        int row;
    };
    // nunk 1: basis variables below 2 are parameters.
    const Case cases[] = {
        {"the smallest ratio", {1.0, 2.0, 4.0}, {3.0, 4.0, 12.0}, {2, 3, 4}, 1},
        {"equal ratios: the later row", {1.0, 2.0, 4.0}, {2.0, 4.0, 12.0}, {2, 3, 4}, 1},
        {"equal ratios down to the last", {1.0, 2.0, 4.0}, {2.0, 4.0, 8.0}, {2, 3, 4}, 2},
        {"rows holding a parameter are passed over", {1.0, 2.0, 4.0}, {1.0, 4.0, 12.0}, {0, 3, 4}, 1},
        {"zero and negative elements are passed over", {0.0, -2.0, 4.0}, {0.0, 0.0, 12.0}, {2, 3, 4}, 2},
        {"no row", {0.0, -2.0, 4.0}, {0.0, 0.0, 12.0}, {2, 3, 1}, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = table({{c.column[0]}, {c.column[1]}, {c.column[2]}}, c.rhs, 1, 3);
        for (int i = 0; i < 3; ++i)
            s->jbas[i] = c.jbas[static_cast<std::size_t>(i)];
        EXPECT_EQ(s->block(3, 1, 0), c.row);
    }
}

TEST_F(SimplexTableau, PivotAsComputedByHand)
{
    // nunk 2, nobs 2: the residual 5 leaves row 0 for parameter 0.
    //   [2 1 | 4]  pivot (0, 0)   [1/2  1/2 | 2]
    //   [4 3 |10]  ------------>  [-2    1  | 2]
    // costs (3, 1): the entering column's cost 3 is taken out along the
    // pivot row, and the objective rises by 3 x 2.
    auto s = table({{2.0, 1.0}, {4.0, 3.0}}, {4.0, 10.0}, 2, 2);
    s->cost[0] = 3.0;
    s->cost[1] = 1.0;
    s->jpt1[0] = 0;
    s->jpt1[1] = 1;
    s->jbas[0] = 5;
    s->jbas[1] = 6;
    s->exchange(2, 2, 0, 0, 0);
    EXPECT_DOUBLE_EQ(s->matrix[0][0], 0.5);
    EXPECT_DOUBLE_EQ(s->matrix[0][1], 0.5);
    EXPECT_DOUBLE_EQ(s->matrix[1][0], -2.0);
    EXPECT_DOUBLE_EQ(s->matrix[1][1], 1.0);
    EXPECT_DOUBLE_EQ(s->delta[0], 2.0);
    EXPECT_DOUBLE_EQ(s->delta[1], 2.0);
    EXPECT_DOUBLE_EQ(s->cost[0], -1.5);
    EXPECT_DOUBLE_EQ(s->cost[1], -0.5);
    EXPECT_DOUBLE_EQ(s->c0, 6.0);
    EXPECT_EQ(s->jbas[0], 0);
    EXPECT_EQ(s->jpt1[0], 5);
    EXPECT_EQ(s->jbas[1], 6);
}

TEST_F(SimplexTableau, PivotTurnsNegativeRowsAroundAndClearsTinyEntries)
{
    // Row 1 ends at 6 - 2 x 4 = -2: negated, its residual 6 becomes its
    // complement 8. Row 2's second element ends at 1e-12 - 0: cleared. Row
    // 3 has f = 1e-11 / 2: left alone.
    auto s = table({{2.0, 1.0}, {4.0, 3.0}, {0.0, 1e-12}, {1e-11, 5.0}}, {4.0, 6.0, 1.0, 1.0}, 2, 4);
    const int jb[] = {5, 6, 7, 9};
    for (int i = 0; i < 4; ++i)
        s->jbas[i] = jb[i];
    s->exchange(4, 2, 0, 0, 0);
    EXPECT_DOUBLE_EQ(s->delta[1], 2.0);
    EXPECT_DOUBLE_EQ(s->matrix[1][0], 2.0);
    EXPECT_DOUBLE_EQ(s->matrix[1][1], -1.0);
    EXPECT_EQ(s->jbas[1], 10);
    EXPECT_EQ(s->matrix[2][1], 0.0);
    EXPECT_EQ(s->matrix[3][0], 0.0) << "its new element -f is below the threshold";
    EXPECT_DOUBLE_EQ(s->matrix[3][1], 5.0);
    EXPECT_DOUBLE_EQ(s->delta[3], 1.0);
}

TEST_F(SimplexTableau, ArtificialColumnsLeaveRightmostFirst)
{
    // nunk 4, nobs 2, nunk3 2: artificial variables are 12 and 13. One sits
    // in the last column; after its removal the next search starts from the
    // columns left.
    auto s = table({{1, 2, 3, 4}, {5, 6, 7, 8}}, {0, 0}, 4, 2);
    s->nunk3 = 2;
    const int v[] = {0, 12, 1, 13};
    for (int j = 0; j < 4; ++j) {
        s->jpt1[j] = v[j];
        s->cost[j] = j;
    }
    EXPECT_EQ(s->dropartificial(2, 4), 2);
    EXPECT_EQ(s->jpt1[0], 0);
    EXPECT_EQ(s->jpt1[1], 1);
    EXPECT_DOUBLE_EQ(s->matrix[0][1], 3.0);
    EXPECT_DOUBLE_EQ(s->matrix[1][1], 7.0);
    EXPECT_DOUBLE_EQ(s->cost[1], 2.0);

    // Only one artificial column for two datum rows: the second is missing.
    auto u = table({{1, 2, 3}}, {0}, 3, 1);
    u->nunk3 = 2;
    const int w[] = {0, 1, 8};
    for (int j = 0; j < 3; ++j)
        u->jpt1[j] = w[j];
    EXPECT_EQ(u->dropartificial(1, 3), -3);
}

TEST_F(SimplexTableau, BuildDividesByTheWeightAndStoresNegativeRowsNegated)
{
    auto s = table({{0, 0}, {0, 0}}, {0, 0}, 2, 0);
    s->nunk1 = 2;
    s->nrows = 2;
    s->nknown = 2;
    s->t[0] = 4.0;
    s->t[1] = 2.0;
    s->ia1[1] = 0;
    s->ia1[2] = 1;
    s->va1[1] = 8.0;
    s->va1[2] = -4.0;
    s->build(2, 0, 2.0);
    s->va1[1] = 2.0;
    s->va1[2] = 6.0;
    s->build(2, 0, -3.0);
    EXPECT_EQ(s->nobs, 2);
    EXPECT_DOUBLE_EQ(s->matrix[0][0], 2.0);
    EXPECT_DOUBLE_EQ(s->matrix[0][1], -1.0);
    EXPECT_DOUBLE_EQ(s->delta[0], 0.5);
    EXPECT_EQ(s->jbas[0], 2 * 2 + 2 + 0) << "the complement of the residual";
    EXPECT_DOUBLE_EQ(s->matrix[1][0], -1.0);
    EXPECT_DOUBLE_EQ(s->matrix[1][1], -3.0);
    EXPECT_DOUBLE_EQ(s->delta[1], 1.5);
    EXPECT_EQ(s->jbas[1], 2 * 2 + 1) << "the residual itself";
    // A third row finds no room and is counted, not written.
    s->build(2, 0, 1.0);
    EXPECT_EQ(s->nobs, 2);
    EXPECT_EQ(s->overflow, 1);
}

TEST(SimplexBalance, ReweightKeepsTheWeightOutsideTheOpenRange)
{
    struct Case {
        double q, p;
        double weight, qafter;
    };
    // 3 unknowns, 7 rows: p' = (1 - q) p 3 / q / 4.
    const Case cases[] = {
        {1.5, 2.0, 2.0, 1.0},
        {1e-7, 2.0, 2.0, 0.0},
        {5e-8, 2.0, 2.0, 0.0},
        {0.5, 2.0, 1.5, 0.5},
        {0.75, 4.0, 1.0, 0.75},
    };
    for (const Case& c : cases) {
        double q = c.q;
        EXPECT_DOUBLE_EQ(simplex::reweight(q, c.p, 3, 7), c.weight) << c.q;
        EXPECT_DOUBLE_EQ(q, c.qafter) << c.q;
    }
}

TEST_F(SimplexTableau, DebugListingPrintsBlocksOfSevenColumns)
{
    // Nine columns: one full block and one of two, whose header still
    // numbers seven columns.
    std::vector<std::vector<double>> a(2, std::vector<double>(9));
    for (int j = 0; j < 9; ++j) {
        a[0][static_cast<std::size_t>(j)] = j;
        a[1][static_cast<std::size_t>(j)] = -j;
    }
    auto s = table(a, {1.0, 2.0}, 9, 2);
    s->debugsimplex(2, 9);
    s->buildgps(0, nullptr, nullptr);
    const std::string l = listing();
    EXPECT_NE(l.find("\n*** debugsimplex info ***\n\nRHS    global cost=        0.00000\n"), std::string::npos) << l;
    EXPECT_NE(l.find("  1            2.00000            1.00000           0\n"), std::string::npos) << l;
    EXPECT_NE(l.find("   " "        7        8        9       10       11       12       13\n"
                     "    0    7.000    8.000\n"
                     "    1   -7.000   -8.000\n"),
              std::string::npos)
        << l;
    EXPECT_NE(l.find("\n*** end of debugsimplex ***\n\nbuildgps in simplex TO DO\n"), std::string::npos) << l;
}
