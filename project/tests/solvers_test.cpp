/*
 * Tests the numeric helpers and the intersection, resection and orientation solvers against
 * error-free sightings computed by sightings.h from known coordinates. Each fixture test runs in
 * its own scratch folder, which is also the working folder, so the solvers' logs (interplus.out,
 * resect.out) land there and log reads them back. fillInter and fillResect turn stations and
 * points into observations with fixed standard deviations. The checks cover the recovered
 * coordinates and angles, iteration counts, return codes and log lines, including the degenerate
 * cases where a solver must stop without writing NaN.
 */
#include "solvers.h"

#include "kalmor/testsupport.h"
#include "sightings.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace sightings;

// A station with position x and frame angles rot; a tracker also measures distance.
struct Station {
    const char* name;
    V3 x, rot;
    bool tracker;
};

// Returns false at the first NaN or infinite value among the n values.
bool finite(const double* x, int n)
{
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(x[i]))
            return false;
    return true;
}

class Solvers : public testing::Test {
protected:
    // Members are built in declaration order, so the folder exists before WorkingDir enters it.
    testsupport::ScratchDir dir{"kalmor-solvers"};
    testsupport::WorkingDir cwd{dir.path()};

    std::string log(const char* name) { return testsupport::readBytes(dir / name); }
};

// Fills an intersection from stations sighting p (trackers must come first).
void fillInter(interplus& s, const std::vector<Station>& stations, const V3& p)
{
    // snprintf truncates to the field and always ends the string with a NUL.
    std::snprintf(s.name, sizeof s.name, "%s", "T");
    for (std::size_t k = 0; k < stations.size(); ++k) {
        inter_sta& r = s.sta_obs[k];
        std::snprintf(r.name, sizeof r.name, "%s", stations[k].name);
        // Copies sizeof r.x bytes from the V3, so r.x must not hold more than three doubles.
        std::memcpy(r.x, stations[k].x.data(), sizeof r.x);
        std::memcpy(r.rot, stations[k].rot.data(), sizeof r.rot);
        // Angles go in as radians straight from sight: hz counter-clockwise and v as elevation,
        // not as instrument readings.
        const Sight o = sight(stations[k].x, stations[k].rot, p);
        r.hz = o.hz;
        r.v = o.v;
        // Every angle gets a standard deviation of 1e-5 rad; only trackers get a distance,
        // weighted with 1e-4.
        r.shz = r.sv = 1e-5;
        if (stations[k].tracker) {
            r.dist = o.dist;
            r.sdist = 1e-4;
        }
    }
}

int countTrackers(const std::vector<Station>& st)
{
    // Each bool adds 0 or 1.
    int n = 0;
    for (const auto& s : st)
        n += s.tracker;
    return n;
}

} // namespace

TEST(SolverNumerics, RotationMatrixIsTheProductOfTheThreeFrameRotations)
{
    // All-zero angles are included, where the matrix must be the identity.
    for (V3 a : {V3{0.1, -0.2, 0.3}, V3{1.2, 0.7, -2.5}, V3{0, 0, 0}, V3{-0.4, 1.5, 3.0}}) {
        double R[3][3];
        rotation_matrix(a[0], a[1], a[2], R);
        const M3 E = frameRotation(a[0], a[1], a[2]);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(R[i][j], E[i][j], 1e-15);
    }
}

TEST(SolverNumerics, MatanglesRecoversTheAnglesOfARotation)
{
    // Includes a second angle near a quarter turn, where the first angle
    // comes from the second and third rows.
    for (V3 a : {V3{0.1, -0.2, 0.3}, V3{1.2, 0.7, -2.5}, V3{-0.4, 1.5, 3.0}, V3{0.3, 1.52, 0.2},
                 V3{0.0, 0.0, 1.5}}) {
        const M3 E = frameRotation(a[0], a[1], a[2]);
        double M[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                M[i][j] = E[i][j];
        double b1, b2, b3;
        // matangles returns 0 when it recovers the angles.
        ASSERT_EQ(matangles(M, &b1, &b2, &b3), 0);
        EXPECT_NEAR(b1, a[0], 1e-9);
        EXPECT_NEAR(b2, a[1], 1e-9);
        EXPECT_NEAR(b3, a[2], 1e-9);
    }
}

TEST(SolverNumerics, PackedStorageRowsAndInverse)
{
    // Lower-triangle packed index, symmetric in i and j: row i starts at i(i+1)/2, so (2,1) gives
    // 3+1 = 4 and (3,3) gives 6+3 = 9.
    EXPECT_EQ(packindex(0, 0), 0);
    EXPECT_EQ(packindex(2, 1), 4);
    EXPECT_EQ(packindex(1, 2), 4);
    EXPECT_EQ(packindex(3, 3), 9);

    // Normal matrix of a few rows, compared with A^T A formed here.
    const int n = 5;
    std::vector<std::vector<double>> rows = {{2, 1, 0, 0, 1},  {0, 3, 1, -1, 0}, {1, 0, 4, 0, 2},
                                             {0, -2, 0, 5, 1}, {1, 1, 1, 1, 3},  {0, 0, 2, 1, 1}};
    std::vector<double> f = {1, 2, 3, 4, 5, 6};
    std::vector<double> norm(n * (n + 1) / 2, 0.0), t(n, 0.0);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // An obsrow lists only its non-zero coefficients (column index and value, with a count)
        // and the right-hand side f; addrow adds its products into the packed normal matrix and
        // into t.
        obsrow row;
        for (int j = 0; j < n; ++j)
            if (rows[r][j] != 0.0) {
                row.idx[row.n] = j;
                row.a[row.n++] = rows[r][j];
            }
        row.f = f[r];
        addrow(row, norm.data(), t.data());
    }
    std::vector<std::vector<double>> N(n, std::vector<double>(n, 0.0));
    for (int i = 0; i < n; ++i) {
        double ti = 0.0;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            ti += rows[r][i] * f[r];
            for (int j = 0; j < n; ++j)
                N[i][j] += rows[r][i] * rows[r][j];
        }
        EXPECT_DOUBLE_EQ(t[i], ti);
        // Only j <= i is compared, since the packed form holds the lower triangle.
        for (int j = 0; j <= i; ++j)
            EXPECT_DOUBLE_EQ(norm[packindex(i, j)], N[i][j]);
    }
    // packinvert replaces norm with its inverse and returns 0 when no pivot is zero; N times the
    // result must then give the identity.
    ASSERT_EQ(packinvert(norm.data(), n), 0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            double s = 0.0;
            for (int k = 0; k < n; ++k)
                s += N[i][k] * norm[packindex(k, j)];
            EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-12) << i << "," << j;
        }
}

TEST(SolverNumerics, PackinvertCountsTheZeroPivotsItSkips)
{
    // [[4, 2], [2, 1]] is singular: its second pivot is exactly 0.
    double a[3] = {4, 2, 1};
    // The first pivot is 4; the second is 1 - 2*2/4 = 0. The return value counts the zero pivots
    // skipped.
    EXPECT_EQ(packinvert(a, 2), 1);
    EXPECT_DOUBLE_EQ(a[0], 0.25); // the regular part is still inverted
    // Packed diag(0, 0, 2): entries 0, 2 and 5 are the diagonal, so two pivots are zero and 2
    // inverts to 0.5.
    double z[6] = {0, 0, 0, 0, 0, 2};
    EXPECT_EQ(packinvert(z, 3), 2);
    EXPECT_DOUBLE_EQ(z[5], 0.5);
}

TEST(SolverNumerics, ErrorEllipseAxesAndDirection)
{
    const double Pi = 4.0 * std::atan(1.0);
    double a, b, phi;
    // The first two arguments are the diagonal variances and the third the covariance; the axes
    // are the square roots of the eigenvalues, here 4 and 1, giving 2 and 1.
    errellipse(4.0, 1.0, 0.0, &a, &b, &phi); // major axis along the first axis
    EXPECT_DOUBLE_EQ(a, 2.0);
    EXPECT_DOUBLE_EQ(b, 1.0);
    EXPECT_DOUBLE_EQ(phi, Pi);
    // Swapping the variances puts the major axis on the second axis, at a quarter turn.
    errellipse(1.0, 4.0, 0.0, &a, &b, &phi);
    EXPECT_NEAR(phi, Pi / 2, 1e-15);
    // Eigenvalues of [[3, 1], [1, 3]] are 4 and 2, the major axis at 45
    // degrees counter-clockwise, so 135 degrees clockwise.
    errellipse(3.0, 3.0, 1.0, &a, &b, &phi);
    EXPECT_NEAR(a, 2.0, 1e-15);
    EXPECT_NEAR(b, std::sqrt(2.0), 1e-15);
    EXPECT_NEAR(phi, 3 * Pi / 4, 1e-15);
    // All-zero input gives zero axes; phi is not checked there.
    errellipse(0.0, 0.0, 0.0, &a, &b, &phi);
    EXPECT_EQ(a, 0.0);
    EXPECT_EQ(b, 0.0);
}

TEST_F(Solvers, IntersectionFindsTheTargetFromErrorFreeSightings)
{
    const V3 P{12.5, -3.25, 4.75};
    struct Case {
        const char* what;
        std::vector<Station> stations;
        int iterations; // at most
    };
    const std::vector<Case> cases = {
        {"one tracker, polar point", {{"S1", {0, 0, 0}, {0.01, -0.02, 0.6}, true}}, 1},
        {"two theodolites", {{"S1", {0, 0, 0}, {0, 0, 0.2}, false}, {"S2", {20, 5, 1}, {0, 0, 2.5}, false}}, 6},
        {"tracker and theodolite",
         {{"S1", {30, 10, -2}, {0.02, 0.01, -1.0}, true}, {"S2", {-5, -20, 0}, {0, 0, 1.0}, false}},
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int ntr = countTrackers(c.stations);
        // The tracker count comes first, matching fillInter's order with trackers placed first.
        interplus s(ntr, static_cast<int>(c.stations.size()) - ntr, 0, 0, 0);
        ASSERT_NE(s.sta_obs, nullptr);
        fillInter(s, c.stations, P);
        ASSERT_EQ(s.runinter(), 0);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(s.x[k], P[k], 1e-7);
        // The log is read while s is still alive, so flog is flushed first.
        std::fflush(s.flog);
        const std::string text = log("interplus.out");
        EXPECT_NE(text.find("Solution for T"), std::string::npos);
        EXPECT_EQ(text.find("Iteration " + std::to_string(c.iterations + 1)), std::string::npos) << text;
    }
}

TEST_F(Solvers, IntersectionLogsResidualsPerInstrumentKind)
{
    const V3 P{12.5, -3.25, 4.75};
    interplus s(1, 1, 0, 0, 0);
    fillInter(s, {{"TRK", {30, 10, -2}, {0, 0, 0}, true}, {"THEO", {-5, -20, 0}, {0, 0, 0}, false}}, P);
    ASSERT_EQ(s.runinter(), 0);
    std::fflush(s.flog);
    const std::string text = log("interplus.out");
    const auto res = text.find("Residuals (gons-gons-length unit)\n");
    ASSERT_NE(res, std::string::npos);
    const std::string tail = text.substr(res);
    // A tracker line ends with the distance residual; a theodolite line after
    // the two angles (name, 2 x 12 characters).
    const auto trk = tail.find("TRK ");
    const auto theo = tail.find("THEO ");
    ASSERT_NE(trk, std::string::npos);
    ASSERT_NE(theo, std::string::npos);
    // A tracker line holds the name (4 characters with its space), two angle residuals of 12
    // characters each and a 15-character distance residual; a theodolite line stops after the
    // angles.
    EXPECT_EQ(tail.find('\n', trk) - trk, 4u + 24u + 15u);
    EXPECT_EQ(tail.find('\n', theo) - theo, 5u + 24u);
}

TEST_F(Solvers, IntersectionReducesTheDirectionMisclosureToHalfATurn)
{
    // The observed direction is just below a full turn where just above 0 is
    // computed: the solver must not see a misclosure of a whole turn.
    const double Pi = 4.0 * std::atan(1.0);
    // The target lies just off the first axis, so its direction is a small positive angle.
    const V3 P{10, 0.001, 0};
    interplus s(1, 0, 0, 0, 0);
    fillInter(s, {{"S1", {0, 0, 0}, {0, 0, 0}, true}}, P);
    // Adding a full turn leaves the direction unchanged; only a misclosure reduced into half a
    // turn lets the solution come back to y = 0.001.
    s.sta_obs[0].hz += 2 * Pi;
    ASSERT_EQ(s.runinter(), 0);
    EXPECT_NEAR(s.x[1], 0.001, 1e-9);
}

TEST_F(Solvers, IntersectionFailureCodesOnDegenerateGeometry)
{
    struct Case {
        const char* what;
        std::vector<Station> stations;
        V3 target;
        int code;
        const char* line; // in the log
        // The defaults apply unless a case sets them; tol -1 can never be met.
        double tol = 1e-7;
        double sv = 1e-5;
        // When set, hz and v become 0 at every station, so all rays run parallel along the first
        // axis.
        bool sameDirection = false; // every station sights along the first axis
    };
    const std::vector<Case> cases = {
        {"one theodolite", {{"S1", {0, 0, 0}, {0, 0, 0}, false}}, {10, 2, 1}, 1,
         "Could not compute approx:\nonly 0 tracker and 1 theodolite\n"},
        {"target above the tracker", {{"S1", {0, 0, 0}, {0, 0, 0}, true}}, {0, 0, 5}, 2,
         "T is too close from station S1\n"},
        {"parallel rays", {{"S1", {0, 0, 0}, {0, 0, 0}, false}, {"S2", {0, 10, 0}, {0, 0, 0}, false}}, {1e6, 0, 0},
         1, "do not meet", 1e-7, 1e-5, true},
        {"collinear stations and target",
         {{"S1", {0, 0, 0}, {0, 0, 0}, false}, {"S2", {10, 0, 0}, {0, 0, 0}, false}}, {20, 0, 0}, 1,
         "do not meet"},
        {"vertical angles without weight: a zero pivot",
         {{"S1", {0, 0, 0}, {0, 0, 0}, false}, {"S2", {20, 0, 0}, {0, 0, 0}, false}}, {10, 10, 2}, 4,
         "Iteration 1 failed: 1 zero pivot(s)", 1e-7, INFINITY},
        {"still moving after 19 iterations",
         {{"S1", {0, 0, 0}, {0, 0, 0}, false}, {"S2", {20, 0, 0}, {0, 0, 0}, false}}, {10, 10, 2}, 5,
         "\nIteration 19\n", -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int ntr = countTrackers(c.stations);
        {
            interplus s(ntr, static_cast<int>(c.stations.size()) - ntr, 0, 0, 0);
            fillInter(s, c.stations, c.target);
            s.tol = c.tol;
            for (std::size_t k = 0; k < c.stations.size(); ++k) {
                s.sta_obs[k].sv = c.sv;
                if (c.sameDirection)
                    s.sta_obs[k].hz = s.sta_obs[k].v = 0.0;
            }
            EXPECT_EQ(s.runinter(), c.code);
        }
        const std::string text = log("interplus.out");
        EXPECT_NE(text.find(c.line), std::string::npos) << text;
        EXPECT_EQ(text.find("Iteration 20"), std::string::npos);
        // No failure may leave NaN in the printed results.
        EXPECT_EQ(text.find("nan"), std::string::npos) << text;
    }
}

namespace {

// Fills a resection from a station at s with angles rot sighting points.
void fillResect(resect& r, int kind, const V3& s, const V3& rot, const std::vector<V3>& points)
{
    // Kind 1 is a tracker and kind 2 a theodolite, as the cases below name them.
    r.kind = kind;
    std::snprintf(r.name, sizeof r.name, "%s", "ST");
    for (std::size_t k = 0; k < points.size(); ++k) {
        resect_tar& t = r.tar_obs[k];
        // k % 100 keeps names within P0 to P99.
        std::snprintf(t.name, sizeof t.name, "P%d", static_cast<int>(k % 100));
        std::memcpy(t.x, points[k].data(), sizeof t.x);
        const Sight o = sight(s, rot, points[k]);
        t.hz = o.hz;
        t.v = o.v;
        // Every point gets a distance, whatever the station's kind.
        t.shz = t.sv = 1e-5;
        t.dist = o.dist;
        t.sdist = 1e-4;
    }
}

} // namespace

TEST_F(Solvers, ResectionFindsPositionAndAnglesFromErrorFreeSightings)
{
    const std::vector<V3> points = {{10, 0, 1}, {0, 12, -1}, {-8, -3, 2.5}, {6, 7, 0.5}, {-2, 9, 3}};
    struct Case {
        const char* what;
        int kind;
        V3 s, rot;
    };
    const std::vector<Case> cases = {
        {"tracker", 1, {1.5, -2.0, 0.3}, {0.03, -0.02, 0.8}},
        {"tracker turned far round", 1, {-1.0, 2.0, -0.5}, {0.2, 0.1, -2.9}},
        {"levelled theodolite", 2, {1.5, -2.0, 0.3}, {0.0, 0.0, 1.1}},
        {"slightly tilted theodolite", 2, {0.5, 1.0, 0.0}, {0.001, -0.002, -0.7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            resect r(static_cast<int>(points.size()));
            ASSERT_NE(r.tar_obs, nullptr);
            fillResect(r, c.kind, c.s, c.rot, points);
            ASSERT_EQ(r.runresect(), 0);
            for (int k = 0; k < 3; ++k) {
                // Position to 1e-4 and angles to 1e-5.
                EXPECT_NEAR(r.x[k], c.s[k], 1e-4);
                EXPECT_NEAR(r.rot[k], c.rot[k], 1e-5);
            }
        }
        const std::string text = log("resect.out");
        // The log names the approximation used: "new technic" for a tracker, Delambre for a
        // theodolite.
        EXPECT_NE(text.find(c.kind == 1 ? "Use new technic on points: " : "Use Delambre formula on points: "),
                  std::string::npos);
        EXPECT_NE(text.find("Solution for ST"), std::string::npos);
    }
}

TEST_F(Solvers, PickthreeAvoidsPointsOnOneLineOfSight)
{
    // Points 0, 1 and 2 lie nearly on one line of sight from the station:
    // the best spread triple takes one of them with 3 and 4.
    const std::vector<V3> points = {{10, 0, 0}, {20, 0.001, 0}, {30, -0.001, 0.001}, {0, 10, 0}, {-5, -5, 5}};
    resect r(5);
    fillResect(r, 1, {0, 0, 0}, {0, 0, 0}, points);
    // pickthree replaces the starting triple in place.
    int p[3] = {0, 1, 2};
    r.pickthree(p);
    EXPECT_EQ(p[1], 3);
    EXPECT_EQ(p[2], 4);
    ASSERT_EQ(r.runresect(), 0);
    std::fflush(r.flog);
    // The log lists the triple chosen, so the approximation must use it.
    EXPECT_NE(log("resect.out").find("Use new technic on points: " + std::to_string(p[0]) + ",3,4"),
              std::string::npos);
}

TEST_F(Solvers, DelambreWarnsOnAQuarterTurnBetweenPoints)
{
    // Points 0 and 1 exactly a quarter turn apart as seen from the station.
    const std::vector<V3> points = {{10, 0, 0}, {0, 10, 0}, {-7, -7, 1}};
    resect r(3);
    fillResect(r, 2, {0, 0, 0}, {0, 0, 0}, points);
    // 2·atan(1) is π/2: points 0 and 1 become exactly a quarter turn apart; the solve still
    // succeeds, with a warning in the log.
    r.tar_obs[1].hz = r.tar_obs[0].hz + 2 * std::atan(1.0);
    EXPECT_EQ(r.runresect(), 0);
    std::fflush(r.flog);
    EXPECT_NE(log("resect.out").find("Warning: Play around with alp[1] around Pi/2.\n"), std::string::npos);
}

TEST_F(Solvers, ResectionFailureCodesOnDegenerateGeometry)
{
    // Three points on the circle about (5, 5) through the station at the
    // origin, at 0, 120 and 300 degrees about its centre.
    const double r = std::sqrt(50.0), deg = std::atan(1.0) / 45.0;
    std::vector<V3> onCircle;
    for (double a : {0.0, 120.0, 300.0})
        onCircle.push_back({5 + r * std::cos(a * deg), 5 + r * std::sin(a * deg), 0});
    struct Case {
        const char* what;
        int kind;
        std::vector<V3> points;
        V3 s;
        int code;
        const char* line;
        double tol = 0.001;
        double sv = 1e-5;
    };
    const std::vector<Case> cases = {
        {"a point above the station", 1, {{0, 0, 5}, {10, 0, 0}, {0, 10, 0}, {-5, -5, 1}}, {0, 0, 0}, 2,
         "ST is too close from point P0\n"},
        {"station on the circle through its points (B = 0)", 2, onCircle, {0, 0, 0}, 1,
         "lies on the circle through its points"},
        {"vertical angles without weight: a zero pivot", 2, {{10, 0, 0}, {0, 10, 0}, {-7, -7, 1}, {3, -9, 2}},
         {0.5, 0.5, 0}, 4, "zero pivot(s) in the normal matrix", 0.001, INFINITY},
        {"still moving after 14 iterations", 1, {{10, 0, 1}, {0, 12, -1}, {-8, -3, 2.5}}, {1, 1, 0}, 5,
         "\nIteration 14\n", -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            resect r(static_cast<int>(c.points.size()));
            fillResect(r, c.kind, c.s, {0, 0, 0}, c.points);
            r.tol = c.tol;
            for (std::size_t k = 0; k < c.points.size(); ++k)
                r.tar_obs[k].sv = c.sv;
            EXPECT_EQ(r.runresect(), c.code);
            // Even on failure, position and angles must stay finite.
            EXPECT_TRUE(finite(r.x, 3) && finite(r.rot, 3));
        }
        const std::string text = log("resect.out");
        EXPECT_NE(text.find(c.line), std::string::npos) << text;
        EXPECT_EQ(text.find("Iteration 15"), std::string::npos);
        EXPECT_EQ(text.find("nan"), std::string::npos) << text;
    }
}

TEST_F(Solvers, TrackerApproximationOnCollinearPointsStaysAtZero)
{
    // The "norm of v2 too small" message goes to standard output, not to the log.
    testing::internal::CaptureStdout();
    {
        resect r(3);
        // All three points lie on the first axis, a single line, with the station 5 off it.
        fillResect(r, 1, {0, -5, 0}, {0, 0, 0}, {{-10, 0, 0}, {0, 0, 0}, {10, 0, 0}});
        r.runresect();
        EXPECT_TRUE(finite(r.x, 3) && finite(r.rot, 3));
    }
    EXPECT_NE(testing::internal::GetCapturedStdout().find("norm of v2 too small\n"), std::string::npos);
    // The approximation stays at zero rather than becoming NaN.
    EXPECT_NE(log("resect.out").find("approx for ST        0.000000       0.000000       0.000000"),
              std::string::npos);
}

// A station of given position oriented from the points it sights, computed
// against sightings made with the true angles: levelled (the turn alone,
// from one point up), or with its tilts free (two points apart and more).
TEST_F(Solvers, OrientationAtAGivenPositionFindsTheTrueAngles)
{
    const V3 s = {1.5, -2.0, 0.3};
    const std::vector<V3> points = {{10, 0, 1}, {0, 12, -1}, {-8, -3, 2.5}, {6, 7, 0.5}};
    struct Case {
        const char* what;
        bool level;
        V3 rot;
        int npoints;
    };
    const std::vector<Case> cases = {
        {"levelled, one point", true, {0.0, 0.0, 1.1}, 1},
        {"levelled, turned far round, four points", true, {0.0, 0.0, -2.9}, 4},
        {"levelled with given small tilts", true, {0.001, -0.002, 3.0}, 2},
        {"tracker, two points", false, {0.03, -0.02, 0.8}, 2},
        {"tracker turned far round, four points", false, {0.2, 0.1, -2.9}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resect r(c.npoints);
        ASSERT_NE(r.tar_obs, nullptr);
        // Each case sights the first npoints of the list.
        fillResect(r, c.level ? 2 : 1, s, c.rot, std::vector<V3>(points.begin(), points.begin() + c.npoints));
        std::memcpy(r.x, s.data(), sizeof r.x);
        // With hold_tilts the given tilts stay fixed and only the turn is solved.
        r.hold_tilts = c.level;
        r.rot[0] = c.level ? c.rot[0] : 0.7;   // a free tilt's value is not used
        r.rot[1] = c.level ? c.rot[1] : -0.4;
        ASSERT_EQ(r.runorient(), 0) << log("resect.out");
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(std::remainder(r.rot[k] - c.rot[k], 2 * M_PI), 0.0, 1e-9) << k;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(r.x[k], s[k]);
    }
}

// Too little to orient by: nothing is computed, and the log says why.
TEST_F(Solvers, OrientationRefusesWhatDoesNotFixTheAngles)
{
    const V3 s = {0, 0, 0};
    struct Case {
        const char* what;
        bool level;
        std::vector<V3> points;
        const char* why;
    };
    const std::vector<Case> cases = {
        {"levelled, the only point above the station", true, {{0, 0, 5}}, "no point off its vertical"},
        {"tracker, one point", false, {{10, 0, 1}}, "no two points apart"},
        {"tracker, two points on one line of sight", false, {{10, 0, 1}, {20, 0, 2}}, "no two points apart"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            resect r(static_cast<int>(c.points.size()));
            fillResect(r, c.level ? 2 : 1, s, {0, 0, 0.5}, c.points);
            r.hold_tilts = c.level;
            // runorient returns 1 when the points do not fix the angles.
            EXPECT_EQ(r.runorient(), 1);
        }
        EXPECT_NE(log("resect.out").find(c.why), std::string::npos) << log("resect.out");
    }
}
