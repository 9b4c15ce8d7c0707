// The simulator build's own road on its sample network: error propagation
// against a Jacobian and an inverse computed here, and solution runs from
// displaced starting values.
#include "simnet.h"

#include <array>
#include <cstdio>

using namespace simtest;

namespace {

using Vec = std::vector<double>;
using P3 = std::array<double, 3>;
// Angles are handled in radians inside the model; the sigmas given in gons are turned into radians
// by pi / 200, as sigma() does.
constexpr double pi = std::numbers::pi;

// The sample network: two stations with free positions and rotations,
// three fixed points, one free point and the two ends of a scale bar.
struct Sample {
    // Parameters: S1, S2 positions; S1, S2 rotations; P, B1, B2.
    Vec q = {1, 2, 0.5, 30, 2, 1.5, 0.002, -0.003, 0.4, -0.001, 0.002, 2.5,
             15, 18, 3, 10, 15, 0.5, 11.2, 15.4, 0.8};
    // Station and target names in parameter order; fill() and final_block() index these by the
    // same s and t as the model.
    std::vector<std::string> stations = {"S1", "S2"};
    std::vector<std::string> targets = {"F1", "F2", "F3", "P", "B1", "B2"};
    // Fixed points F1, F2, F3, returned by target() for t 0 to 2 and never read from a parameter
    // vector.
    std::vector<P3> fixed = {{12, 25, 2}, {3, 30, -1}, {25, 28, 4}};
    // Defaults: 0.0003 gon is about 4.71e-6 rad for directions and elevations, and 0.05 mm for
    // distances.
    double shz = 0.0003, sv = 0.0003, sd = 0.00005; // gons, gons, metres

    // Targets 3 to 5 (P, B1, B2) read their coordinates from v starting at 12, 15 and 18: for t =
    // 4, b = 12 + 3 = 15.
    P3 target(const Vec& v, int t) const
    {
        if (t < 3)
            return fixed[t];
        const int b = 12 + 3 * (t - 3);
        return {v[b], v[b + 1], v[b + 2]};
    }
    // Station s reads its position from v[3s] to v[3s + 2]; its rotations sit at v[6 + 3s], used
    // by f().
    P3 station(const Vec& v, int s) const { return {v[3 * s], v[3 * s + 1], v[3 * s + 2]}; }

    // Observation functions: per station and target a horizontal direction
    // and an elevation, then the bar and the distance F1-P.
    int count() const { return 24 + 2; }
    // Observation i < 24 belongs to station i / 12 and target (i % 12) / 2, even i a direction and
    // odd i an elevation: i = 13 gives S2 to F1, elevation. The difference vector is turned into
    // the station's frame by local with that station's rotations before atan2 or asin.
    double f(const Vec& v, int i) const
    {
        if (i < 24) {
            const int s = i / 12, t = (i % 12) / 2;
            const P3 a = station(v, s), b = target(v, t);
            const P3 d = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const P3 l = local(&v[6 + 3 * s], d);
            if (i % 2 == 0)
                return std::atan2(l[1], l[0]);
            return std::asin(l[2] / std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]));
        }
        // Index 24 is the bar B1 to B2 (targets 4 and 5); index 25 is F1 to P (targets 0 and 3).
        const P3 a = target(v, i == 24 ? 4 : 0), b = target(v, i == 24 ? 5 : 3);
        return std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
    }
    double sigma(int i) const { return i < 24 ? (i % 2 == 0 ? shz : sv) * pi / 200 : sd; }

    // The records as the simulator fills them from generating values g,
    // with the free values started at v.
    void fill(SimNet& n, const Vec& g, const Vec& v) const
    {
        // Each call rebuilds all three record lists, so a fixture can be refilled inside a loop
        // without leftovers.
        n.sta.clear();
        n.tar.clear();
        n.obs.clear();
        for (int s = 0; s < 2; ++s)
            n.sta.push_back(sstation(stations[s], {v[3 * s], v[3 * s + 1], v[3 * s + 2], v[6 + 3 * s],
                                                   v[7 + 3 * s], v[8 + 3 * s], 0.0},
                                     {1, 1, 1, 1, 1, 1, 4}));
        // Fixed targets get flags {4, 4, 4}, free ones {1, 1, 1}; their coordinates come from v,
        // which keeps the fixed points unchanged.
        for (int t = 0; t < 6; ++t) {
            const P3 x = target(v, t);
            n.tar.push_back(starget(targets[t], x[0], x[1], x[2], t < 3 ? std::vector<int>{4, 4, 4}
                                                                          : std::vector<int>{1, 1, 1}));
        }
        // Readings are computed from g, not v, so with displaced v the solver must move the free
        // values back to g.
        for (int i = 0; i < 24; ++i) {
            const int s = i / 12, t = (i % 12) / 2;
            const double val = f(g, i);
            if (i % 2 == 0)
                n.obs.push_back({4, stations[s], targets[t], hreading(val), shz});
            else
                n.obs.push_back({5, stations[s], targets[t], zreading(val), sv});
        }
        n.obs.push_back({1, "B1", "B2", f(g, 24), sd});
        n.obs.push_back({1, "F1", "P", f(g, 25), sd});
    }
};

// Builds the reference covariance from the model above, using q, the 26 functions and their
// sigmas; the last lambda gives inverse_normal 1e-4 for the six rotation parameters (6 to 11) and
// 1e-2 for every coordinate.
std::vector<Vec> covariance(const Sample& s)
{
    return inverse_normal(
        s.q, s.count(), [&](const Vec& v, int i) { return s.f(v, i); }, [&](int i) { return s.sigma(i); },
        [](int j) { return j >= 6 && j < 12 ? 1e-4 : 1e-2; });
}

// The tolerance scales with want, so a want of exactly 0 demands an exact match.
void expect_rel(double got, double want, const std::string& what)
{
    EXPECT_NEAR(got, want, 1e-9 * std::fabs(want)) << what;
}

} // namespace

class SimErrorPropagation : public SimNet {};

TEST_F(SimErrorPropagation, StandardDeviationsAndEllipsesEqualAnIndependentInverse)
{
    // Starting and generating values coincide, since error propagation uses the given coordinates
    // and needs no iteration.
    const Sample s;
    s.fill(*this, s.q, s.q);
    // Mode -2 is error propagation only: the checks below expect the compact storage solution and
    // no iteration, final results or station errors.
    istat = -2;
    ASSERT_EQ(start(), 0) << listing();
    ASSERT_EQ(t_->tarnL2err(), 0) << listing();
    const std::string out = listing();
    EXPECT_NE(out.find("\n\nCompact storage solution\n"), std::string::npos);
    EXPECT_EQ(out.find("Solution iteration"), std::string::npos);
    EXPECT_EQ(out.find("Final results"), std::string::npos);
    EXPECT_EQ(out.find("Standard error on stations parameters"), std::string::npos);
    // The a posteriori sigma is printed as 1.000 rather than estimated, matching a covariance
    // built from a priori sigmas alone.
    EXPECT_NE(out.find("Standard deviations (sigma a posteriori    1.000)\nStandard point confidence ellipse\n\n"),
              std::string::npos);
    EXPECT_FALSE(rec_.saw("Sigma a posteriori"));

    // Reference covariance in the test's parameter order; pts below maps each point to its block
    // in it.
    const auto Q = covariance(s);
    // Where each point's coordinates sit in the test's parameters.
    const struct {
        const char* name;
        int at; // -1 fixed
    } pts[] = {{"S1", 0}, {"S2", 3}, {"F1", -1}, {"F2", -1}, {"F3", -1}, {"P", 12}, {"B1", 15}, {"B2", 18}};
    // Coordinate pairs of the three ellipse planes: xy, xz and yz.
    const int planes[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (const auto& pt : pts) {
        const stru_pt& p = point(pt.name);
        char line[160];
        // Fixed points carry no variance: their ellipse values must sum to exactly zero and their
        // listing row shows three zero deviations.
        if (pt.at < 0) {
            for (int m = 0; m < 3; ++m)
                EXPECT_EQ(p.major[m] + p.minor[m] + p.phi[m], 0.0) << pt.name;
            std::snprintf(line, sizeof line, "%s%15.6lf%15.6lf%15.6lf\n", pt.name, 0.0, 0.0, 0.0);
            EXPECT_NE(out.find(line), std::string::npos) << line;
            continue;
        }
        double sdv[3];
        for (int k = 0; k < 3; ++k)
            sdv[k] = std::sqrt(Q[pt.at + k][pt.at + k]);
        for (int m = 0; m < 3; ++m) {
            const int a = pt.at + planes[m][0], b = pt.at + planes[m][1];
            const Ell e = ellipse_of(Q[a][a], Q[b][b], Q[a][b]);
            const std::string tag = std::string(pt.name) + " plane " + std::to_string(m);
            // A minor axis near zero would make the relative comparisons below meaningless, so its
            // size is checked first.
            EXPECT_GT(e.minor, 1e-7) << tag;
            expect_rel(p.major[m], e.major, tag + " major");
            expect_rel(p.minor[m], e.minor, tag + " minor");
            expect_rel(p.phi[m], e.phi, tag + " phi");
        }
        // The listing shows only the xy ellipse, with its angle turned from radians into gons by
        // 200 / pi.
        const Ell e = ellipse_of(Q[pt.at][pt.at], Q[pt.at + 1][pt.at + 1], Q[pt.at][pt.at + 1]);
        std::snprintf(line, sizeof line, "%s%15.6lf%15.6lf%15.6lf\n%8s%15.6lf%15.6lf%10.1lf\n\n", pt.name, sdv[0],
                      sdv[1], sdv[2], "", e.major, e.minor, e.phi * 200 / pi);
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
    }
}

// The simulator's build weighs as the run's: angle sigmas below 1e-7 rad
// (0.000004 gon, a tracker's beyond 100 m) and distance sigmas of 0.01 mm
// weigh by their own sigmas, against the same independent inverse.
TEST_F(SimErrorPropagation, TrackerSizedSigmasWeighByThemselves)
{
    Sample s;
    // 0.000004 gon is about 6.28e-8 rad, below the 1e-7 rad threshold named in the comment above.
    s.shz = s.sv = 0.000004;
    s.sd = 0.00001;
    s.fill(*this, s.q, s.q);
    istat = -2;
    ASSERT_EQ(start(), 0) << listing();
    ASSERT_EQ(t_->tarnL2err(), 0) << listing();
    // The build must not fall back to another weight for these small sigmas.
    EXPECT_EQ(listing().find("Sigmas too small for their own weight"), std::string::npos);
    const auto Q = covariance(s);
    const struct {
        const char* name;
        int at;
    } pts[] = {{"S1", 0}, {"S2", 3}, {"P", 12}, {"B1", 15}, {"B2", 18}};
    const int planes[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (const auto& pt : pts) {
        const stru_pt& p = point(pt.name);
        for (int m = 0; m < 3; ++m) {
            const int a = pt.at + planes[m][0], b = pt.at + planes[m][1];
            const Ell e = ellipse_of(Q[a][a], Q[b][b], Q[a][b]);
            const std::string tag = std::string(pt.name) + " plane " + std::to_string(m);
            expect_rel(p.major[m], e.major, tag + " major");
            expect_rel(p.minor[m], e.minor, tag + " minor");
        }
    }
}

TEST_F(SimErrorPropagation, CoordinatesFlaggedForApproximationStopTheStart)
{
    const Sample s;
    s.fill(*this, s.q, s.q);
    // Marks P's coordinates for approximation, which error propagation cannot use; start() must
    // return -5.
    tar[3].sel = 2;
    istat = -2;
    EXPECT_EQ(start(), -5);
    EXPECT_NE(listing().find("\ntarnstart: for error propagation, need coordinates\n"), std::string::npos);
    delete t_; // the destructor runs after a failed start
    t_ = nullptr;
    EXPECT_FALSE(rec_.saw("backtoproject failed"));
    // Results are still created for the failed start, holding the value 2 in ntheo.
    ASSERT_NE(p_->runresults, nullptr);
    EXPECT_EQ(p_->runresults->ntheo, 2);
}

namespace {

// Starting values up to 0.1 m (and 0.01 rad) off the generating ones.
Vec displaced(const Sample& s)
{
    // The offset uses sin(3j + 1), so it is deterministic and differs per parameter: j = 0 moves
    // S1's x by 0.1 * sin 1, about 0.084 m.
    Vec v = s.q;
    for (std::size_t j = 0; j < v.size(); ++j) {
        const bool rotation = j >= 6 && j < 12;
        v[j] += (rotation ? 0.01 : 0.1) * std::sin(3.0 * double(j) + 1.0);
    }
    return v;
}

// The "Final results" block written from the generating values; S1 with
// its distance constant c when free.
std::string final_block(const Sample& s, bool constant, double c)
{
    std::string out;
    char line[200];
    // Rows are built from s.q, the generating values, so a converged run must print exactly these
    // strings.
    for (int st = 0; st < 2; ++st) {
        const double* r = &s.q[6 + 3 * st];
        const double* x = &s.q[3 * st];
        std::snprintf(line, sizeof line, "%s\n", s.stations[st].c_str());
        out += line;
        // With a free constant, S1's rotation row gains a fourth column of 1.0 and its xyz row a
        // fourth column holding c.
        if (constant && st == 0) {
            std::snprintf(line, sizeof line, "RxRyRz :%22.6lf %15.6lf %15.6lf %15.6lf\n", r[0], r[1], r[2], 1.0);
            out += line;
            std::snprintf(line, sizeof line, " xyz   :%22.6lf %15.6lf %15.6lf %15.6lf\n", x[0], x[1], x[2], c);
        } else {
            std::snprintf(line, sizeof line, "RxRyRz :%22.6lf %15.6lf %15.6lf\n", r[0], r[1], r[2]);
            out += line;
            std::snprintf(line, sizeof line, " xyz   :%22.6lf %15.6lf %15.6lf\n", x[0], x[1], x[2]);
        }
        out += line;
    }
    out += "\n";
    for (int t = 0; t < 6; ++t) {
        const P3 x = s.target(s.q, t);
        std::snprintf(line, sizeof line, "%s%22.6lf %15.6lf %15.6lf\n", s.targets[t].c_str(), x[0], x[1], x[2]);
        out += line;
    }
    return out;
}

} // namespace

class SimSolution : public SimNet {
public:
    // S1 measures three distances with its own constant, started at 0.
    void with_constant(const Sample& s, double c)
    {
        // Changes S1's type and its seventh flag, and sets the distance method, so that a constant
        // is solved for S1.
        sta[0].typ = 1;
        sta[0].d[6] = 1;
        tdis_met = 2;
        for (int t = 0; t < 3; ++t) {
            const P3 a = s.station(s.q, 0), b = s.target(s.q, t);
            // Each distance is the true S1 to F1, F2 or F3 distance plus c, so the run must find c
            // as S1's fourth parameter.
            obs.push_back({2, "S1", s.targets[t], std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]) + c, s.sd});
        }
    }
};

TEST_F(SimSolution, TotalRunConvergesToTheGeneratingValues)
{
    // One fixture runs both cases: fill() clears the records and release() ends each pass.
    for (bool constant : {false, true}) {
        SCOPED_TRACE(constant ? "distance constant free" : "no distance parameter");
        const Sample s;
        // A 5 mm constant, recovered within 1e-7 below.
        const double c = 0.005;
        s.fill(*this, s.q, displaced(s));
        if (constant)
            with_constant(s, c);
        istat = 1;
        ASSERT_EQ(start(), 0) << listing();
        ASSERT_EQ(t_->tarnL2tot(), 0) << listing();
        for (int i = 0; i < 2; ++i)
            for (int k = 0; k < 3; ++k) {
                // The first two points are the stations S1 and S2: positions within 1e-6 and
                // rotations within 1e-9 of q.
                EXPECT_NEAR(t_->points[i].xpt[k], s.q[3 * i + k], 1e-6);
                EXPECT_NEAR(t_->points[i].xex[k], s.q[6 + 3 * i + k], 1e-9);
            }
        for (int t = 3; t < 6; ++t)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(point(s.targets[t]).xpt[k], s.target(s.q, t)[k], 1e-6);
        if (constant) {
            // S1's fourth value holds the solved distance constant.
            EXPECT_NEAR(point("S1").xex[3], c, 1e-7);
        }
        const std::string out = listing();
        const auto at = out.find("\n\nFinal results after ");
        ASSERT_NE(at, std::string::npos);
        // Skips the heading's leading blank line, then the heading itself up to the next blank
        // line, to the first station row.
        const auto body = out.find("\n\n", at + 2) + 2;
        EXPECT_EQ(out.substr(body, final_block(s, constant, c).size()), final_block(s, constant, c));
        EXPECT_NE(out.find("\nStandard error on stations parameters\n\n"), std::string::npos);
        release();
    }
}

TEST_F(SimSolution, SolutionOnlyWritesTheSimpleResidualAnalysis)
{
    const Sample s;
    s.fill(*this, s.q, displaced(s));
    // Mode 0 is solution only: residuals are analysed but no deviations are written.
    istat = 0;
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(t_->tarnL2sol(), 0) << listing();
    const std::string out = listing();
    // 26 observations, 15 coordinates and 6 rotations.
    EXPECT_NE(out.find("\n\nSimple residuals analysis\n\ndegree of freedom =      5\n"), std::string::npos) << out;
    // 26 - 21 = 5; with the distance constant it would be one less.
    EXPECT_EQ(t_->temp_res->dof, 5);
    EXPECT_NE(out.find("\n\ndistance residuals\n"), std::string::npos);
    EXPECT_NE(out.find("\n\nhorizontal direction residuals\n"), std::string::npos);
    EXPECT_NE(out.find("\n\nvertical angle residuals\n"), std::string::npos);
    // The sample has no height differences, so that section stays out.
    EXPECT_EQ(out.find("\n\nheight difference residuals\n"), std::string::npos);
    EXPECT_EQ(out.find("Standard deviations"), std::string::npos);
}

TEST_F(SimSolution, NoIterationAllowedIsNoConvergence)
{
    const Sample s;
    s.fill(*this, s.q, displaced(s));
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        istat = mode;
        // Zero iterations allowed: both the solution and total runs must give -4 rather than
        // accept the starting values.
        itermax = 0;
        // load() is called before every start in this loop, once per mode.
        load();
        ASSERT_EQ(start(), 0);
        EXPECT_EQ(mode == 0 ? t_->tarnL2sol() : t_->tarnL2tot(), -4);
        EXPECT_NE(listing().find("\nNo convergence after 0 iterations\n"), std::string::npos);
    }
}

TEST_F(SimSolution, EntryPointsOfTheOtherBuildWriteNothing)
{
    const Sample s;
    s.fill(*this, s.q, s.q);
    istat = 1;
    ASSERT_EQ(start(), 0);
    const std::string before = listing();
    // Both calls return -1 and leave the listing untouched, which the comparison with before
    // confirms.
    EXPECT_EQ(t_->tarnL2(), -1);
    EXPECT_EQ(t_->tarnjordan(), -1);
    EXPECT_EQ(listing(), before);
}

TEST_F(SimSolution, GaussJordanAndL1EntryPoints)
{
    const Sample s;
    // Gauss-Jordan gives the profile solver's coordinates; in mode 0 it runs
    // no statistics, in mode 1 it does.
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        // Refilled each pass, since release() ended the previous run.
        s.fill(*this, s.q, displaced(s));
        istat = mode;
        ASSERT_EQ(start(), 0);
        ASSERT_EQ(t_->tarnjordan_tot(), 0) << listing();
        for (int t = 3; t < 6; ++t)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(point(s.targets[t]).xpt[k], s.target(s.q, t)[k], 1e-6);
        const std::string out = listing();
        EXPECT_NE(out.find("\n\nFinal results after "), std::string::npos);
        // Deviations are printed only in mode 1.
        EXPECT_EQ(out.find("Standard deviations") != std::string::npos, mode == 1);
        release();
    }
    // L1 never runs the statistics step, whatever the mode; it linearises
    // once, so it starts from the generating values.
    s.fill(*this, s.q, s.q);
    istat = 1;
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(t_->tarnL1(), 0) << listing();
    for (int t = 3; t < 6; ++t)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(point(s.targets[t]).xpt[k], s.target(s.q, t)[k], 1e-6);
    EXPECT_EQ(listing().find("Standard deviations"), std::string::npos);
}

TEST_F(SimSolution, MixedCoordinatesShowHeightsInTheProjectFrame)
{
    // The sample's values are plane coordinates and heights relative to the
    // origin; the project holds them translated, the observations come from
    // the cartesian coordinates of the sphere's frame.
    const double T[3] = {1000, 2000, 100}, h0 = 50, r = 6371000.0;
    // Lowers a height by h0 and by the sphere's drop (x^2 + y^2) / (2(r + z)): for S2 at (30, 2,
    // 1.5) the drop is 904 / 12742003, about 7.1e-5 m.
    auto cartesian = [&](P3 p) {
        p[2] -= h0 + (p[0] * p[0] + p[1] * p[1]) / (2 * (r + p[2]));
        return p;
    };
    // cart holds the sphere-frame coordinates that generate the observations; proj holds the same
    // points shifted by T, as the project stores them.
    Sample cart, proj;
    for (int k = 0; k < 3; ++k) {
        cart.fixed[k] = cartesian(cart.fixed[k]);
        for (int a = 0; a < 3; ++a)
            proj.fixed[k][a] += T[a];
    }
    // Bases of S1, S2, P, B1 and B2 in q; rotations are left alike in both samples.
    for (int b : {0, 3, 12, 15, 18}) {
        const P3 c = cartesian({cart.q[b], cart.q[b + 1], cart.q[b + 2]});
        for (int a = 0; a < 3; ++a) {
            cart.q[b + a] = c[a];
            proj.q[b + a] += T[a];
        }
    }
    // The run starts from displaced project values, so convergence must carry them back to proj.
    const Vec from = displaced(proj);
    cart.fill(*this, cart.q, from);
    // The fixed targets are replaced by their project coordinates, overriding the cartesian ones
    // fill() used.
    for (int t = 0; t < 3; ++t)
        for (int a = 0; a < 3; ++a)
            tar[t].x[a] = proj.fixed[t][a];
    // earthtyp 2, with origin T and height h0, tells the run how project and cartesian frames
    // relate, so the listing must match proj's block.
    earthtyp = 2;
    for (int a = 0; a < 3; ++a)
        xO[a] = T[a];
    hO = h0;
    istat = 1;
    ASSERT_EQ(start(), 0) << listing();
    ASSERT_EQ(t_->tarnL2tot(), 0) << listing();
    const std::string out = listing();
    const auto at = out.find("\n\nFinal results after ");
    ASSERT_NE(at, std::string::npos) << out;
    const auto body = out.find("\n\n", at + 2) + 2;
    EXPECT_EQ(out.substr(body, final_block(proj, false, 0).size()), final_block(proj, false, 0));
}

// A sigma too large to weigh anything leaves residuals without cofactors:
// the simulator build's statistics stop, naming the stage, instead of
// listing values that are not numbers.
TEST_F(SimSolution, AnObservationOfNoWeightStopsTheStatistics)
{
    const Sample s;
    s.fill(*this, s.q, displaced(s));
    ASSERT_FALSE(obs.empty());
    // A sigma of 1e308 gives that observation practically zero weight, so its cofactor cannot be
    // formed.
    obs[0].sval = 1e308;
    istat = 1;
    load();
    ASSERT_EQ(start(), 0) << listing();
    // Only a negative result is required; the listing and the recorder must both show the
    // statistics stop.
    EXPECT_LT(t_->tarnL2tot(), 0);
    EXPECT_NE(listing().find("\nProgram stops in statistics: "), std::string::npos) << listing();
    EXPECT_TRUE(rec_.saw("Program stops in statistics: "));
}
