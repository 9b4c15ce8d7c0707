// The covariance exports of a solution with statistics: the packed block of
// a connected net's exported points and the stations' block in
// "interplus.cov", both against the inverse of a dense normal matrix made
// here from the rows the solver assembled.
#include "noisy_net.h"
#include "solver_fixture.h"
#include "station_net.h"

#include "kalmor/denselsq.h"

#include <fstream>
#include <sstream>

using namespace solvertest;

namespace {

class Export : public SolverTest {
protected:
    // The stations with their tilts estimated, but for S1.
    static Net tilted()
    {
        Net n = network(Datum::Weighted, true);
        n.find("S1")->n1[0] = n.find("S1")->n1[1] = -1;
        n.number();
        return n;
    }
    // The dense cofactor matrix of the rows of the last assembly.
    static std::vector<double> cofactors(const Recorder& s)
    {
        const int n = s.nunk;
        std::vector<double> N(static_cast<size_t>(n) * n, 0.0);
        for (const auto& row : s.rows)
            for (auto [i, a] : row.a)
                for (auto [j, b] : row.a)
                    N[static_cast<size_t>(i) * n + j] += a * b;
        return testsupport::denseInverse(N, n);
    }
    // Project target records named as the points, flagged for export.
    void exportTargets(std::initializer_list<const char*> names)
    {
        p_->maxtar = static_cast<int>(names.size());
        p_->tar = zeroalloc<edit_tar>(p_->maxtar);
        int i = 0;
        for (const char* name : names) {
            std::snprintf(p_->tar[i].nam, sizeof p_->tar[i].nam, "%s", name);
            p_->tar[i].sel = 1;
            p_->tar[i++].iprimary = 1;
        }
    }
};

// Three points wanted, one of them held: it is refused, the two others are
// exported in the targets' order with their cofactor block, and the count
// handed back is two. A fourth flagged point is beyond what was counted.
TEST_F(Export, ExportedPointsCarryTheirCofactorBlock)
{
    exportTargets({"N1", "C1", "N3", "N2"});
    Net n = noisyNet(4711);
    auto s = solver<Recorder>(n);
    int lcon[3] = {};
    std::vector<double> Qcon(45, -1.0);
    s->icon = 1;
    s->ncon = 3;
    s->lcon = lcon;
    s->Qcon = Qcon.data();
    ASSERT_EQ(s->solve(), 0);
    ASSERT_EQ(s->stat(), 0);
    EXPECT_TRUE(s->exported);
    EXPECT_EQ(s->ncon, 2);
    EXPECT_EQ(count("writeQcon: C1 cannot be exported"), 1);
    EXPECT_EQ(count("writeQcon: had 2 exports (vs 3 wanted)"), 1);
    EXPECT_NE(listing().find("writeQcon: C1 cannot be exported\n"), std::string::npos);
    EXPECT_EQ(lcon[0], n.find("N1")->n0[0]);
    EXPECT_EQ(lcon[1], n.find("N3")->n0[0]);
    const std::vector<double> Q = cofactors(*s);
    const int u = s->nunk;
    for (int r = 0; r < 6; ++r)
        for (int q = 0; q <= r; ++q) {
            const int a = lcon[r / 3] + r % 3, b = lcon[q / 3] + q % 3;
            EXPECT_NEAR(Qcon[r * (r + 1) / 2 + q], Q[a * u + b], 1e-15) << r << " " << q;
        }
}

// A method-1 run in space with a station list in its working folder writes
// the stations' coordinates, rotations and cofactor block; a list with one
// usable station writes only a line in the listing.
TEST_F(Export, StationListGivesTheInterplusBlock)
{
    testsupport::WorkingDir here(dir_->path());
    {
        std::ofstream sta("interplus.sta");
        sta << "S3      anything after the name\nS2\nS2\nNOBODY\nS1\n";
    }
    // S1 stands level: it is not taken, and it holds the network's turn
    // about the line S1-S2, which tilting every station would leave open.
    Net n = tilted();
    auto s = solver<Recorder>(n);
    ASSERT_EQ(s->solve(), 0);
    ASSERT_EQ(s->stat(), 0);
    const std::vector<double> Q = cofactors(*s);
    const int u = n.nunk1 + n.nunk2;

    std::ifstream cov("interplus.cov");
    ASSERT_TRUE(cov.good());
    std::string line;
    std::getline(cov, line);
    EXPECT_EQ(line, std::string("2 stations taken from ") + p_->filename);
    // Table order: S1 before S3.
    std::vector<int> rows;
    for (const char* name : {"S2", "S3"}) {
        const stru_pt& p = *n.find(name);
        char want[200];
        std::getline(cov, line);
        std::snprintf(want, sizeof want, "%s %15.6lf%15.6lf%15.6lf", name, p.xpt[0], p.xpt[1], p.xpt[2]);
        EXPECT_EQ(line, want);
        std::getline(cov, line);
        std::snprintf(want, sizeof want, "%8s %15.6lf%15.6lf%15.6lf", "", p.xex[0], p.xex[1], p.xex[2]);
        EXPECT_EQ(line, want);
        rows.insert(rows.end(), p.n0, p.n0 + 3);
    }
    for (const char* name : {"S2", "S3"})
        for (int k = 0; k < 3; ++k)
            rows.push_back(n.nunk1 + n.find(name)->n1[k]);
    int lines = 0;
    for (int a : rows)
        for (int b : rows) {
            int i = -1, j = -1;
            double v = 0;
            std::getline(cov, line);
            ASSERT_EQ(std::sscanf(line.c_str(), "%d %d %lf", &i, &j, &v), 3) << line;
            EXPECT_EQ(i, a);
            EXPECT_EQ(j, b);
            EXPECT_NEAR(v, Q[a * u + b], 1e-9 * std::fabs(Q[a * u + b]) + 1e-15);
            ++lines;
        }
    EXPECT_EQ(lines, 144);
    EXPECT_FALSE(std::getline(cov, line));
}

TEST_F(Export, OneUsableStationWritesNoInterplusFile)
{
    testsupport::WorkingDir here(dir_->path());
    {
        // S1 stands level, S3 is the only one taken.
        std::ofstream sta("interplus.sta");
        sta << "S1\nS3\n";
    }
    Net n = tilted();
    auto s = solver<Recorder>(n);
    ASSERT_EQ(s->solve(), 0);
    ASSERT_EQ(s->stat(), 0);
    EXPECT_NE(listing().find("\ninput_for_interplus: need at least 2 stations\n"), std::string::npos);
    EXPECT_FALSE(fs::exists("interplus.cov"));
}

} // namespace

// Without degrees of freedom there is no variance factor, yet the exported
// block is still the cofactor block of the parameters: N1 fixed by exactly
// three distances from held points has (Uᵀ P U)⁻¹ with U the unit vectors
// from the controls, computed here by cofactors of a 3 x 3 matrix.
TEST_F(Export, WithoutDegreesOfFreedomTheBlockIsStillExported)
{
    exportTargets({"N1"});
    Net n;
    for (int c = 0; c < 3; ++c) {
        stru_pt& p = n.target(kControl[c].name, kControl[c].x, kControl[c].y, kControl[c].z);
        p.n0[0] = p.n0[1] = p.n0[2] = -1;
    }
    const Known& m = kNew[0];
    n.target(m.name, m.x, m.y, m.z);
    n.dist.reserve(3);
    double U[3][3];
    for (int c = 0; c < 3; ++c) {
        const double d[3] = {m.x - kControl[c].x, m.y - kControl[c].y, m.z - kControl[c].z};
        const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        for (int k = 0; k < 3; ++k)
            U[c][k] = d[k] / len;
        n.add(n.dist, kControl[c].name, m.name, len, kSigma);
    }
    n.number();
    n.find("N1")->xpt[0] += 0.1;
    auto s = solver<Recorder>(n);
    int lcon[1] = {};
    std::vector<double> Qcon(6, -1.0);
    s->icon = 1;
    s->ncon = 1;
    s->lcon = lcon;
    s->Qcon = Qcon.data();
    ASSERT_EQ(s->solve(), 0);
    ASSERT_EQ(s->stat(), 0);
    EXPECT_TRUE(rec_.saw("No degree of freedom -> no use of statistics"));
    EXPECT_TRUE(s->exported);
    EXPECT_EQ(s->ncon, 1);
    // Q = U⁻¹ (σ² I) U⁻ᵀ; U⁻¹ from its cofactors.
    const double det = U[0][0] * (U[1][1] * U[2][2] - U[1][2] * U[2][1])
                       - U[0][1] * (U[1][0] * U[2][2] - U[1][2] * U[2][0])
                       + U[0][2] * (U[1][0] * U[2][1] - U[1][1] * U[2][0]);
    double inv[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int r1 = (j + 1) % 3, r2 = (j + 2) % 3, c1 = (i + 1) % 3, c2 = (i + 2) % 3;
            inv[i][j] = (U[r1][c1] * U[r2][c2] - U[r1][c2] * U[r2][c1]) / det;
        }
    for (int r = 0; r < 3; ++r)
        for (int q = 0; q <= r; ++q) {
            double want = 0.0;
            for (int k = 0; k < 3; ++k)
                want += inv[r][k] * inv[q][k] * kSigma * kSigma;
            EXPECT_NEAR(Qcon[r * (r + 1) / 2 + q], want, 1e-9 * kSigma * kSigma) << r << " " << q;
        }
}
