// A 3-D network of three stations and six targets, observed without error
// from known coordinates, adjusted from a start 0.5 m off: fixed, weighted
// and free datums, the stop codes of the iteration, the final listing and
// the inverse of the normal matrix.
#include "jordan.h"
#include "ludcmp.h"
#include "simplex.h"
#include "solver_fixture.h"
#include "station_net.h"
#include "tarn.h"

#include <algorithm>
#include <functional>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>

using namespace solvertest;

namespace {


class Network : public SolverTest {};

TEST_F(Network, FixedAndWeightedDatumsConvergeToTheKnownCoordinates)
{
    for (Datum d : {Datum::Fixed, Datum::Weighted}) {
        SCOPED_TRACE(d == Datum::Fixed ? "fixed" : "weighted");
        rec_.messages.clear();
        Net n = network(d);
        auto s = solver(n);
        ASSERT_EQ(s->solve(), 0);
        for (const stru_pt& p : n.pts) {
            const KnownPoint& k = known(p);
            EXPECT_NEAR(p.xpt[0], k.x, 1e-6) << p.namept;
            EXPECT_NEAR(p.xpt[1], k.y, 1e-6) << p.namept;
            EXPECT_NEAR(p.xpt[2], k.z, 1e-6) << p.namept;
        }
        for (int i = 0; i < n.ntheo; ++i)
            EXPECT_NEAR(n.pts[i].xex[2], known(n.pts[i]).rz, 1e-9);
        EXPECT_EQ(count("The solution has converged"), 1);
        EXPECT_GE(count("      Iteration "), 2);
        EXPECT_EQ(count("Start resolution..."), 1);
        EXPECT_EQ(s->stat(), 0);
        EXPECT_EQ(count("Start inversion..."), 1);
        EXPECT_EQ(count("      Sigma a posteriori "), 1);
    }
}

// Free network: the datum conditions keep the corrections from moving the
// centroid, so the result is the known shape where the start put it.
TEST_F(Network, FreeNetworkConvergesWithItsInnerConstraints)
{
    Net n = network(Datum::Free);
    std::array<double, 3> start{};
    for (const stru_pt& p : n.pts)
        for (int k = 0; k < 3; ++k)
            start[k] += p.xpt[k] / n.pts.size();
    auto s = solver(n, 4);
    ASSERT_EQ(s->solve(), 0);
    EXPECT_EQ(s->nunk, n.nunk1 + n.nunk2 + 4);

    std::array<double, 3> end{};
    for (const stru_pt& p : n.pts)
        for (int k = 0; k < 3; ++k)
            end[k] += p.xpt[k] / n.pts.size();
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(end[k], start[k], 1e-9);
    // Same shape: every horizontal length and height difference as known.
    for (size_t i = 0; i < n.pts.size(); ++i) {
        for (size_t j = i + 1; j < n.pts.size(); ++j) {
            const stru_pt &a = n.pts[i], &b = n.pts[j];
            const KnownPoint &ka = known(a), &kb = known(b);
            EXPECT_NEAR(std::hypot(b.xpt[0] - a.xpt[0], b.xpt[1] - a.xpt[1]), std::hypot(kb.x - ka.x, kb.y - ka.y),
                        1e-6);
            EXPECT_NEAR(b.xpt[2] - a.xpt[2], kb.z - ka.z, 1e-6);
        }
    }
    // The network turned as a whole: every orientation by the same angle.
    const double turn = n.pts[0].xex[2] - kStations[0].rz;
    for (int i = 1; i < n.ntheo; ++i)
        EXPECT_NEAR(n.pts[i].xex[2] - kStations[i].rz, turn, 1e-9);
    EXPECT_EQ(s->stat(), 0);
}

// The pass numbered itermax ends the run without convergence, whatever its
// largest correction; at most itermax + 1 passes are made.
TEST_F(Network, IterationLimitStopsWithoutFinalResults)
{
    for (int itermax : {0, 1, 2}) {
        SCOPED_TRACE(itermax);
        rec_.messages.clear();
        p_->itermax = itermax;
        Net n = network(Datum::Fixed);
        auto s = solver(n);
        EXPECT_EQ(s->solve(), -4);
        EXPECT_EQ(count("      Iteration "), itermax + 1);
        EXPECT_EQ(count("The solution has converged"), 0);
        const std::string text = listing();
        EXPECT_NE(text.find("\nNo convergence after " + std::to_string(itermax) + " iterations\n"),
                  std::string::npos);
        EXPECT_EQ(text.find("Final results"), std::string::npos);
        EXPECT_EQ(s->delta, nullptr) << "clean has run";
    }
}

TEST_F(Network, DivergenceStopsAtTheFirstCorrectionAboveTheBound)
{
    struct Case {
        double valstop;
        double blunder; // added to the first distance
        int code;
    };
    // The bound is 1/valstop, at least 1e6.
    const Case cases[] = {{1e-3, 2e6, -4}, {1e-8, 2e6, 0}, {1e-8, 3e8, -4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blunder);
        rec_.messages.clear();
        p_->valstop = c.valstop;
        p_->itermax = 0;
        Net n;
        n.station("S1", 0, 0, 0, 0.0).n1[2] = -1;
        n.target("T1", 100, 0, 0);
        n.pts[0].n0[0] = n.pts[0].n0[1] = n.pts[0].n0[2] = -1;
        n.add(n.dist, "S1", "T1", 100.0 + c.blunder, 0.001);
        n.add(n.dir1, "S1", "T1", 0.0, 0.0003);
        n.add(n.dir2, "S1", "T1", 0.0, 0.0003);
        n.number();
        auto s = solver(n);
        const int code = s->solve();
        if (c.code == -4 && code == -4) {
            EXPECT_EQ(count("Problem at iteration  0 with delta[0] "), 1);
            EXPECT_EQ(count("      Iteration "), 0);
        } else {
            // Under the bound the pass is listed and the limit of 0 passes stops it.
            EXPECT_EQ(code, -4);
            EXPECT_EQ(count("Problem at iteration"), 0);
            EXPECT_EQ(count("      Iteration "), 1);
        }
        EXPECT_NEAR(n.pts[1].xpt[0], 100.0 + c.blunder, 1e-3 * c.blunder) << "the pass's corrections stay applied";
    }
}

// The final listing written from the known values: the text other programs
// parse, so every blank counts.
TEST_F(Network, FinalResultsBlockIsWrittenByteForByte)
{
    Net n = network(Datum::Fixed);
    auto s = solver(n);
    ASSERT_EQ(s->solve(), 0);
    const int iterations = count("      Iteration ");

    auto field = [](const std::string& digits, size_t width) {
        return std::string(width > digits.size() ? width - digits.size() : 0, ' ') + digits;
    };
    std::string expected = "\n\nFinal results after " + std::to_string(iterations) + " iterations\n\n";
    const char* rz[] = {"0.300000000", "-1.200000000", "2.500000000"};
    const char* xyz[][3] = {{"0.000000", "0.000000", "100.000000"},
                            {"250.000000", "30.000000", "102.500000"},
                            {"120.000000", "210.000000", "98.750000"}};
    for (int i = 0; i < 3; ++i) {
        expected += std::string(kStations[i].name) + "\n";
        expected += "RxRyRz :" + field("0.000000000", 22) + " " + field("0.000000000", 15) + " " + field(rz[i], 15) + "\n";
        expected += " xyz   :" + field(xyz[i][0], 22) + " " + field(xyz[i][1], 15) + " " + field(xyz[i][2], 15) + "\n";
    }
    expected += "\n";
    const char* targets[][4] = {{"T1", "60.000000", "80.000000", "105.200000"},
                                {"T2", "180.000000", "90.000000", "99.400000"},
                                {"T3", "300.000000", "160.000000", "101.300000"},
                                {"T4", "40.000000", "170.000000", "96.800000"},
                                {"T5", "150.000000", "-60.000000", "103.900000"},
                                {"T6", "220.000000", "240.000000", "100.600000"}};
    for (const auto& t : targets)
        expected += std::string(t[0]) + field(t[1], 22) + " " + field(t[2], 15) + " " + field(t[3], 15) + "\n";

    const std::string text = listing();
    const size_t at = text.find("\n\nFinal results");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(text.substr(at), expected);
    // The banner and the total corrections come before it.
    EXPECT_NE(text.find("\n\nCompact storage solution\nVersion 0.0\n"), std::string::npos);
    // The start was 0.5 m off on S3 in the signs + - +.
    auto line = [&](const char* name, const char* x, const char* y, const char* z) {
        return std::string(name) + field(x, 22) + " " + field(y, 15) + " " + field(z, 15) + "\n";
    };
    const std::string corrections = "\n\nCorrections to coordinates\n\n" + line("S1", "0.000000", "0.000000", "0.000000")
                                    + line("S2", "0.000000", "0.000000", "0.000000")
                                    + line("S3", "-0.500000", "0.500000", "-0.500000");
    EXPECT_NE(text.find(corrections), std::string::npos);
    s->clean();
}

// Error propagation only: the storage is prepared, no pass is made, nothing
// is listed, and the inverse follows.
TEST_F(Network, ErrorPropagationMakesNoPass)
{
    p_->istat = -2;
    Net n = network(Datum::Fixed);
    const double before = n.pts[2].xpt[0];
    auto s = solver(n);
    EXPECT_EQ(s->solve(), 0);
    EXPECT_EQ(n.pts[2].xpt[0], before);
    EXPECT_EQ(count("      Iteration "), 0);
    EXPECT_EQ(listing().find("Final results"), std::string::npos);
    EXPECT_EQ(s->stat(), 0);
    EXPECT_EQ(s->delta, nullptr);
}

// The inverse of the normal matrix (bordered with the datum conditions of a
// free network) within the factor's profile equals a dense inverse; the
// entries outside it are refused.
TEST_F(Network, InverseOfTheNormalMatrixWithAndWithoutDatumConditions)
{
    for (Datum d : {Datum::Fixed, Datum::Free}) {
        SCOPED_TRACE(d == Datum::Fixed ? "fixed" : "free");
        Net n = network(d);
        const int nunk3 = d == Datum::Free ? 4 : 0;
        std::array<double, 3> centroid{};
        for (const stru_pt& p : n.pts)
            for (int k = 0; k < 3; ++k)
                centroid[k] += p.xpt[k] / n.pts.size();
        auto s = solver<Recorder>(n, nunk3);
        ASSERT_EQ(s->solve(), 0);
        ASSERT_EQ(s->inverse(), 0);
        const int N = s->nunk;
        std::vector<double> M(static_cast<size_t>(N) * N, 0.0);
        for (const auto& r : s->rows)
            for (auto [i, a] : r.a)
                for (auto [j, b] : r.a)
                    M[i * N + j] += a * b;
        // Datum conditions: translations, and the turn about the third axis
        // around the start centroid, at the final coordinates.
        const int R = n.nunk1 + n.nunk2;
        for (const stru_pt& p : n.pts) {
            if (nunk3 == 0)
                break;
            const int x = p.n0[0], y = p.n0[1], z = p.n0[2];
            const double rows[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-(p.xpt[1] - centroid[1]), p.xpt[0] - centroid[0], 0}};
            for (int k = 0; k < 4; ++k) {
                const int cols[3] = {x, y, z};
                for (int c = 0; c < 3; ++c) {
                    M[(R + k) * N + cols[c]] = rows[k][c];
                    M[cols[c] * N + R + k] = rows[k][c];
                }
            }
        }
        // The dense inverse, by LU, column by column.
        std::vector<std::vector<double>> A(N, std::vector<double>(N));
        std::vector<double*> rows(N);
        for (int i = 0; i < N; ++i) {
            for (int j = 0; j < N; ++j)
                A[i][j] = M[i * N + j];
            rows[i] = A[i].data();
        }
        std::vector<int> indx(N);
        double sign = 0.0;
        ASSERT_EQ(ludcmp(rows.data(), N, indx.data(), &sign, nullptr), 0);
        std::vector<double> Z(static_cast<size_t>(N) * N);
        for (int j = 0; j < N; ++j) {
            std::vector<double> e(N, 0.0);
            e[j] = 1.0;
            lubksb(rows.data(), N, indx.data(), e.data());
            for (int i = 0; i < N; ++i)
                Z[i * N + j] = e[i];
        }
        // Every entry of the parameters the solver computed agrees; every
        // other one is refused. (The datum rows' entries are no cofactors.)
        int computed = 0;
        for (int i = 0; i < R; ++i) {
            for (int j = 0; j < R; ++j) {
                if (!s->inprofile(i, j)) {
                    EXPECT_THROW(s->cof->at(i, j), std::logic_error) << i << "," << j;
                    continue;
                }
                const double scale = std::max(std::fabs(Z[i * N + j]),
                                              std::sqrt(std::fabs(Z[i * N + i] * Z[j * N + j])));
                EXPECT_NEAR(s->cof->at(i, j), Z[i * N + j], 1e-10 * scale) << i << "," << j;
                ++computed;
            }
        }
        EXPECT_GT(computed, 0);
        s->clean();
    }
}

// The same network as the input reader leaves it in the project: readings in
// gons (clockwise directions, zenith angles), loaded, numbered and adjusted by
// the engine with this solver.
TEST_F(Network, EngineLoadsAndAdjustsTheNetworkFromTheProjectTables)
{
    project pr(&fb_, (*dir_ / "e2e.inp").string().c_str());
    ASSERT_EQ(pr.projectalloc(3, 6, 18, 0, 18, 18, 0, 0, 0, 0, 0, 0), 0);
    pr.dim = 3;
    pr.istat = 1;
    const double gon = 200.0 / std::numbers::pi;
    const double off[3] = {0.5, -0.5, 0.5};
    for (int i = 0; i < 3; ++i) {
        const KnownPoint& k = kStations[i];
        edit_sta& s = pr.sta[i];
        s.typ = 1;
        std::strcpy(s.nam, k.name);
        s.sel = 1;
        const bool fixed = i < 2;
        const double start[3] = {k.x, k.y, k.z};
        for (int a = 0; a < 3; ++a) {
            s.x[a] = start[a] + (fixed ? 0.0 : off[a]);
            s.d[a] = fixed ? 4 : 1;
        }
        s.x[5] = k.rz + 0.002;
        s.d[3] = s.d[4] = 4;
        s.d[5] = 1;
    }
    for (int i = 0; i < 6; ++i) {
        const KnownPoint& k = kTargets[i];
        edit_tar& t = pr.tar[i];
        std::strcpy(t.nam, k.name);
        t.sel = 1;
        const double start[3] = {k.x, k.y, k.z};
        for (int a = 0; a < 3; ++a) {
            t.x[a] = start[a] + off[(a + i) % 3];
            t.d[a] = 1;
        }
    }
    int m = 0;
    for (const KnownPoint& s : kStations) {
        for (const KnownPoint& t : kTargets) {
            const double dx = t.x - s.x, dy = t.y - s.y, dz = t.z - s.z;
            auto observe = [&](edit_mes& e, int kind, double val, double sval) {
                e.sel = kind;
                std::strcpy(e.nam1, s.name);
                std::strcpy(e.nam2, t.name);
                e.val = val;
                e.sval = sval;
            };
            // A clockwise reading of the counter-clockwise direction.
            const double reading = std::fmod(-(std::atan2(dy, dx) + s.rz) * gon + 800.0, 400.0);
            observe(pr.alldir1[m], 4, reading, 0.0003 * gon);
            observe(pr.alldir2[m], 5, 100.0 - std::atan2(dz, std::hypot(dx, dy)) * gon, 0.0003 * gon);
            observe(pr.alldist[m], 1, std::sqrt(dx * dx + dy * dy + dz * dz), 0.001);
            ++m;
        }
    }
    rec_.messages.clear();
    tarn* t = new tarn(&pr);
    ASSERT_EQ(t->tarnstart(), 0);
    ASSERT_EQ(t->tarnL2(), 0);
    EXPECT_EQ(count("The solution has converged"), 1);
    ASSERT_EQ(t->npt, 9);
    for (int i = 0; i < t->npt; ++i) {
        const stru_pt& p = t->points[i];
        const KnownPoint& k = known(p);
        EXPECT_NEAR(p.xpt[0], k.x, 1e-6) << p.namept;
        EXPECT_NEAR(p.xpt[1], k.y, 1e-6) << p.namept;
        EXPECT_NEAR(p.xpt[2], k.z, 1e-6) << p.namept;
        if (i < t->ntheo) {
            EXPECT_NEAR(p.xex[2], k.rz, 1e-9) << p.namept;
        }
    }
    delete t;
}

} // namespace

namespace {

// Values the run cannot carry stop it, naming the stage, in every method:
// nothing not finite is listed as a result, and no coordinate outgrows its
// field.
TEST_F(Network, ValuesThatAreNotFiniteOrDoNotFitStopTheRun)
{
    enum class Kind { Compact, Jordan, Simplex };
    struct Case {
        const char* what;
        Kind kind;
        int istat;
        std::function<void(Net&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"a sigma of 1e308, with statistics", Kind::Compact, 1, [](Net& n) { n.dist[0].sval = 1e308; },
         "Program stops in statistics: "},
        {"a sigma of 1e308, Gauss-Jordan", Kind::Jordan, 1, [](Net& n) { n.dist[0].sval = 1e308; },
         "Program stops in statistics: "},
        {"a distance of 1e308, L1", Kind::Simplex, -1, [](Net& n) { n.dist[0].val = 1e308; },
         "Program stops in resolution: "},
        {"a distance of 1e308, solution only", Kind::Compact, 0, [](Net& n) { n.dist[0].val = 1e308; },
         "Program stops in resolution: "},
        {"a held station at 1e308, error propagation", Kind::Compact, -2, [](Net& n) { n.pts[0].xpt[0] = 1e308; },
         "Program stops in error propagation: coordinate 1 of S1 is not finite or does not fit the listing"},
        {"a held station at 1e9, error propagation", Kind::Jordan, -2, [](Net& n) { n.pts[0].xpt[0] = 1e9; },
         "Program stops in error propagation: coordinate 1 of S1 is not finite or does not fit the listing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rec_.messages.clear();
        p_->istat = c.istat;
        Net n = network(Datum::Fixed);
        c.change(n);
        int code = 0;
        if (c.kind == Kind::Compact) {
            auto s = solver(n);
            code = s->solve();
            if (code == 0 && c.istat != 0)
                code = s->stat();
        } else if (c.kind == Kind::Jordan) {
            auto s = solver<jordan>(n);
            code = s->solve();
            if (code == 0)
                code = s->stat();
        } else {
            auto s = solver<simplex>(n);
            code = s->solve();
        }
        EXPECT_LT(code, 0);
        EXPECT_EQ(count(c.message), 1) << listing();
        EXPECT_NE(listing().find(std::string("\n") + c.message), std::string::npos);
    }
}

} // namespace
