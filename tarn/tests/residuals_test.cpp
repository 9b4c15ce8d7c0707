// Residuals after the adjustment: with covariances against an independent
// dense computation (A by central differences of the observation models
// written here, Aᵀ P A inverted here, Qvv = P⁻¹ − A Q Aᵀ), and without
// them in the short residual report with its marks.
#include "solver_fixture.h"

#include "kalmor/denselsq.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

using namespace solvertest;

namespace {

constexpr double kPi = std::numbers::pi;


// The observation models, written from their geometric meaning: a level
// station sees a direction as the bearing from the first axis plus its
// rotation about the third, an elevation angle over the horizontal, a
// slope distance, and a height difference of the third coordinates.
enum Kind { Dist, Difh, Dir1, Dir2 };

double model(Kind k, const stru_pt& a, const stru_pt& b)
{
    const double dx = b.xpt[0] - a.xpt[0], dy = b.xpt[1] - a.xpt[1], dz = b.xpt[2] - a.xpt[2];
    switch (k) {
    case Dist: return std::sqrt(dx * dx + dy * dy + dz * dz);
    case Difh: return dz;
    case Dir1: return std::atan2(dy, dx) + a.xex[2];
    case Dir2: return std::atan2(dz, std::hypot(dx, dy));
    }
    return 0.0;
}

double wrapped(double v)
{
    while (v > kPi)
        v -= 2 * kPi;
    while (v < -kPi)
        v += 2 * kPi;
    return v;
}

struct Obs {
    Kind kind;
    measure* m;
};

// Seeded noise of half the a-priori sigma on exact observations of the
// given kinds; the first two stations are fixed, everything else is
// estimated. The sigmas (and so the noise) are `scale` times 1 mm, 2 mm,
// 0.3 mrad and 0.4 mrad.
Net noisynet(std::vector<Obs>& obs, const std::vector<Kind>& kinds, double scale = 1.0)
{
    Net n;
    for (const KnownPoint& s : kStations)
        n.station(s.name, s.x, s.y, s.z, s.rz);
    for (const KnownPoint& t : kTargets)
        n.target(t.name, t.x, t.y, t.z);
    std::mt19937 gen(20261212);
    std::normal_distribution<double> unit(0.0, 0.5);
    const double sigma[] = {0.001 * scale, 0.002 * scale, 0.0003 * scale, 0.0004 * scale};
    n.dist.reserve(64);
    n.difh.reserve(64);
    n.dir1.reserve(64);
    n.dir2.reserve(64);
    for (const KnownPoint& s : kStations) {
        for (const KnownPoint& t : kTargets) {
            const stru_pt& a = *n.find(s.name);
            const stru_pt& b = *n.find(t.name);
            for (Kind k : kinds) {
                double v = model(k, a, b) + sigma[k] * unit(gen);
                if (k == Dir1)
                    v = wrapped(v);
                auto& to = k == Dist ? n.dist : k == Difh ? n.difh : k == Dir1 ? n.dir1 : n.dir2;
                obs.push_back({k, &n.add(to, s.name, t.name, v, sigma[k])});
            }
        }
    }
    for (int i = 0; i < 2; ++i) {
        for (int k = 0; k < 3; ++k)
            n.pts[i].n0[k] = -1;
        n.pts[i].n1[2] = -1;
    }
    n.number();
    for (auto& p : n.pts) {
        for (int k = 0; k < 3; ++k) {
            if (p.n0[k] != -1)
                p.xpt[k] += 0.3;
        }
    }
    return n;
}


class Residuals : public SolverTest {
protected:
    void check(const std::vector<Kind>& kinds, double scale);
};

TEST_F(Residuals, AgreeWithADenseComputationOfTheCofactors)
{
    // A 3-D net of directions, angles and distances, and a levelling net;
    // each also with sigmas 1e-4 as large (angles of 3e-8 rad, a tracker's
    // beyond 300 m), whose cofactors fall below 1e-14 while their
    // redundancy numbers stay as they are.
    struct Case {
        int dim;
        std::vector<Kind> kinds;
        double scale;
    };
    const Case cases[] = {
        {3, {Dir1, Dir2, Dist}, 1.0}, {1, {Difh}, 1.0}, {3, {Dir1, Dir2, Dist}, 1e-4}, {1, {Difh}, 1e-4}};
    for (const Case& c : cases) {
        fresh();
        p_->dim = c.dim;
        check(c.kinds, c.scale);
    }
}

void Residuals::check(const std::vector<Kind>& kinds, double scale)
{
    SCOPED_TRACE(testing::Message() << "dimension " << p_->dim << ", sigmas times " << scale);
    std::vector<Obs> obs;
    Net n = noisynet(obs, kinds, scale);
    if (p_->dim == 1) {
        // Only heights are parameters of a levelling net.
        for (auto& p : n.pts) {
            p.n0[0] = p.n0[1] = -1;
            p.n1[2] = -1;
        }
        n.number();
    }
    auto s = solver(n);
    ASSERT_EQ(s->solve(), 0);
    ASSERT_EQ(s->inverse(), 0);
    double red = 0.0, f[7] = {-1, -1, -1, -1, -1, -1, -1};
    const double vpv = s->residuals(&red, &f[0], &f[1], &f[2], &f[3], &f[4], &f[5], &f[6]);

    // The parameters: estimated coordinates, then estimated orientations.
    struct Par {
        double* value;
    };
    std::vector<Par> par;
    for (auto& p : n.pts) {
        for (int k = 0; k < 3; ++k) {
            if (p.n0[k] != -1)
                par.push_back({&p.xpt[k]});
        }
    }
    for (int i = 0; i < n.ntheo; ++i) {
        if (n.pts[i].n1[2] != -1)
            par.push_back({&n.pts[i].xex[2]});
    }
    const int u = static_cast<int>(par.size());
    const int m = static_cast<int>(obs.size());
    ASSERT_EQ(u, n.nunk1 + n.nunk2);

    std::vector<double> A(m * u), P(m), v(m);
    for (int i = 0; i < m; ++i) {
        const measure& o = *obs[i].m;
        P[i] = 1.0 / (o.sval * o.sval);
        const double c = model(obs[i].kind, *o.pt1, *o.pt2);
        v[i] = obs[i].kind == Dir1 ? wrapped(o.val - c) : o.val - c;
        for (int j = 0; j < u; ++j) {
            const double h = 1e-5, keep = *par[j].value;
            *par[j].value = keep + h;
            const double up = model(obs[i].kind, *o.pt1, *o.pt2);
            *par[j].value = keep - h;
            const double down = model(obs[i].kind, *o.pt1, *o.pt2);
            *par[j].value = keep;
            A[i * u + j] = (obs[i].kind == Dir1 ? wrapped(up - down) : up - down) / (2 * h);
        }
    }
    std::vector<double> N(u * u, 0.0);
    for (int i = 0; i < m; ++i) {
        for (int a = 0; a < u; ++a) {
            for (int b = 0; b < u; ++b)
                N[a * u + b] += A[i * u + a] * P[i] * A[i * u + b];
        }
    }
    const std::vector<double> Q = testsupport::denseInverse(N, u);

    double dvpv = 0.0, dred = 0.0;
    double kvpv[4] = {}, kred[4] = {};
    for (int i = 0; i < m; ++i) {
        double aqa = 0.0;
        for (int a = 0; a < u; ++a) {
            for (int b = 0; b < u; ++b)
                aqa += A[i * u + a] * Q[a * u + b] * A[i * u + b];
        }
        const double qvv = 1.0 / P[i] - aqa;
        const measure& o = *obs[i].m;
        SCOPED_TRACE(testing::Message() << "observation " << i << " kind " << obs[i].kind);
        EXPECT_NEAR(o.res, v[i], 1e-9 * scale + 1e-6 * std::fabs(v[i]));
        EXPECT_NEAR(o.sres, std::sqrt(qvv), 1e-6 * std::sqrt(1.0 / P[i]));
        dvpv += v[i] * v[i] * P[i];
        dred += qvv * P[i];
        kvpv[obs[i].kind] += v[i] * v[i] * P[i];
        kred[obs[i].kind] += qvv * P[i];
    }
    // The residuals are those of the least-squares solution: Aᵀ P v = 0.
    for (int a = 0; a < u; ++a) {
        double g = 0.0, scale = 0.0;
        for (int i = 0; i < m; ++i) {
            g += A[i * u + a] * P[i] * v[i];
            scale += std::fabs(A[i * u + a] * P[i] * v[i]);
        }
        EXPECT_LE(std::fabs(g), 1e-5 * scale) << "parameter " << a;
    }
    EXPECT_NEAR(red, m - u, 1e-6);
    EXPECT_NEAR(dred, m - u, 1e-6);
    EXPECT_NEAR(vpv, dvpv, 1e-6 * dvpv);
    for (int k = 0; k < 4; ++k) {
        if (kred[k] > 0.0)
            EXPECT_NEAR(f[k], kvpv[k] / kred[k], 1e-5 * kvpv[k] / kred[k]) << "kind " << k;
        else
            EXPECT_EQ(f[k], -1) << "kind " << k;
    }
    // Kinds without observations keep what they held.
    EXPECT_EQ(f[4], -1);
    EXPECT_EQ(f[5], -1);
    EXPECT_EQ(f[6], -1);
    s->clean();
}

// A baseline from a fixed point to a free one: the residual covariance is
// the baseline's covariance less the free point's cofactor block.
TEST_F(Residuals, BaselineFromAFixedPointSubtractsOnlyTheFreePointsBlock)
{
    struct Case {
        double q; // cofactor of each free coordinate (diagonal block)
        double sres; // expected deviation of each component
    };
    // Weight 1/0.0001 per component (covariance 1e-4, deviation 0.01).
    const Case cases[] = {
        {0.0, 0.01},
        {0.36e-4, 0.008},
        // A cofactor above the baseline's variance: rounding in a network
        // that fixes the baseline; the deviation is zero, never a NaN.
        {1.5e-4, 0.0},
    };
    for (const Case& c : cases) {
        Net n;
        n.target("A", 0, 0, 0);
        n.target("B", 10, 20, 30);
        for (int k = 0; k < 3; ++k)
            n.pts[0].n0[k] = -1;
        n.number();
        stru_gps g{};
        g.pt1 = &n.pts[0];
        g.pt2 = &n.pts[1];
        const double val[3] = {10.004, 19.997, 30.0};
        for (int k = 0; k < 3; ++k)
            g.val[k] = val[k];
        g.wgt[0] = g.wgt[2] = g.wgt[5] = 1e4;
        auto s = solver(n);
        s->ngps = 1;
        s->gps = &g;
        std::vector<double> inv(9, 0.0);
        for (int k = 0; k < 3; ++k)
            inv[k * 3 + k] = c.q;
        s->cof = std::make_unique<densecofactors>(inv.data(), 3);
        double vpv = 0.0, red = 0.0;
        s->res_gps(&vpv, &red);
        s->cof.reset();
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(g.res[k], val[k] - n.pts[1].xpt[k], 1e-12);
            EXPECT_NEAR(g.sres[k], c.sres, 1e-12) << "q " << c.q;
        }
        EXPECT_NEAR(vpv, (0.004 * 0.004 + 0.003 * 0.003) * 1e4, 1e-9);
        EXPECT_NEAR(red, 3 * (1e-4 - c.q) * 1e4, 1e-9);
    }
}

// ---------------------------------------------------- short residual report

// A height network in one dimension between fixed points: each residual is
// its observed value, so a table of values lands on chosen normalized
// residuals exactly.
class Report : public SolverTest {
protected:
    std::string section()
    {
        const std::string all = listing();
        const auto from = all.find("\n\nSimple residuals analysis\n\n");
        return from == std::string::npos ? "" : all.substr(from);
    }
    std::unique_ptr<compact> heights(Net& n, const std::vector<double>& values)
    {
        p_->dim = 1;
        p_->istat = 0;
        n.target("A", 0, 0, 0);
        n.target("B", 0, 0, 0);
        for (auto& p : n.pts)
            p.n0[0] = p.n0[1] = p.n0[2] = -1;
        n.difh.reserve(values.size());
        for (double v : values)
            n.add(n.difh, "A", "B", v, 1.0);
        n.number();
        return solver(n);
    }
};

TEST_F(Report, MarksFollowTheHistogramClassesOfTheNormalizedResiduals)
{
    struct Case {
        double x;
        char ten;  // mark with 10 classes over ±5
        char nine; // mark with 9 classes
    };
    const Case cases[] = {
        {-5.0, '*', '*'}, {-4.5, 'Q', 'Q'}, {-4.0, 'Q', 'Q'}, {-3.99, 'q', 'Q'}, {-2.0, 'q', ' '},
        {-1.99, ' ', ' '}, {0.0, ' ', ' '},  {2.0, ' ', ' '},   {2.01, 'q', ' '},  {4.0, 'q', 'Q'},
        {4.01, 'Q', 'Q'}, {5.0, 'Q', 'Q'},  {5.01, '*', '*'},
    };
    for (int nhisto : {10, 9}) {
        fresh();
        Net n;
        std::vector<double> values;
        for (const Case& c : cases)
            values.push_back(c.x);
        auto s = heights(n, values);
        s->nhisto = nhisto;
        ASSERT_EQ(s->justout(), 0);
        std::string expected = "\n\nheight difference residuals\n";
        char line[128];
        for (const Case& c : cases) {
            std::snprintf(line, sizeof line, "A B %15.6lf %15.6lf         %c\n", c.x, c.x,
                          nhisto == 10 ? c.ten : c.nine);
            expected += line;
        }
        const std::string got = section();
        EXPECT_NE(got.find(expected), std::string::npos) << "classes " << nhisto << "\n" << got;
        s->clean();
    }
}

TEST_F(Report, VarianceFactorTestAndItsStatistics)
{
    // Residuals ±1 with sigma 1: S = number of observations; 13 observations
    // and no parameter give the variance 1 and pass; residuals of 3 fail.
    for (double r : {1.0, 3.0}) {
        fresh();
        Net n;
        std::vector<double> values;
        for (int i = 0; i < 13; ++i)
            values.push_back(i % 2 ? r : -r);
        auto s = heights(n, values);
        ASSERT_EQ(s->justout(), 0);
        char expect[512];
        std::snprintf(expect, sizeof expect,
                      "\n\nSimple residuals analysis\n\ndegree of freedom =%7d\n%s"
                      "variance          =%14.6lf\nsig a priori      =%14.6lf\nsig a posteriori  =%14.6lf\n",
                      13,
                      r == 1.0 ? "Pass the one-tailed test on the estimated variance factor\n"
                               : "Fail the one-tailed test on the estimated variance factor\n",
                      r * r, 1.0, r);
        EXPECT_EQ(section().rfind(expect, 0), 0u) << section();
        EXPECT_EQ(stats_.dof, 13);
        EXPECT_EQ(stats_.reschi2, r == 1.0 ? 1 : -1);
        EXPECT_DOUBLE_EQ(stats_.s0post, r);
        s->clean();
    }
}

TEST_F(Report, BaselineComponentsAreMarkedByTheirPlainResiduals)
{
    Net n;
    auto s = heights(n, {});
    stru_gps g{};
    g.pt1 = &n.pts[0];
    g.pt2 = &n.pts[1];
    // Both points at the origin: the residuals are the observed values.
    const double val[3] = {0.5, -2.5, 4.5};
    for (int k = 0; k < 3; ++k)
        g.val[k] = val[k];
    g.wgt[0] = g.wgt[2] = g.wgt[5] = 1.0;
    s->ngps = 1;
    s->gps = &g;
    ASSERT_EQ(s->justout(), 0);
    s->clean();
    char variance[64];
    std::snprintf(variance, sizeof variance, "variance          =%14.6lf\n", (0.25 + 6.25 + 20.25) / 3);
    const std::string got = section();
    EXPECT_NE(got.find("degree of freedom =      3\n"), std::string::npos) << got;
    EXPECT_NE(got.find(variance), std::string::npos) << got;
    EXPECT_NE(got.find("\n\ngps baseline residuals\n"
                       "A B        0.500000        0.500000          \n"
                       "                        -2.500000       -2.500000         q\n"
                       "                         4.500000        4.500000         Q\n"),
              std::string::npos)
        << got;
}

TEST_F(Report, WithoutDegreesOfFreedomNoTestLineIsWritten)
{
    Net n;
    auto s = heights(n, {0.5, -0.5});
    s->nunk1 = 2; // as many parameters as observations
    stats_.reschi2 = 7;
    ASSERT_EQ(s->justout(), 0);
    const std::string got = section();
    EXPECT_EQ(got.find("the one-tailed"), std::string::npos);
    EXPECT_EQ(got.rfind("\n\nSimple residuals analysis\n\nsig a priori      =      1.000000\n"
                        "sig a posteriori  =      0.000000\n",
                        0),
              0u)
        << got;
    EXPECT_EQ(stats_.dof, 0);
    EXPECT_EQ(stats_.reschi2, 7);
    EXPECT_EQ(stats_.s0post, 0.0);
    s->clean();
}

TEST_F(Report, RejectsFileHoldsImageCoordinatesBeyondHalfAPixel)
{
    testsupport::WorkingDir cwd(dir_->path());
    {
        // Without image coordinates an existing file stays as it is.
        std::FILE* f = std::fopen("rejects", "w");
        std::fputs("kept\n", f);
        std::fclose(f);
        Net n;
        auto s = heights(n, {0.0, 0.0});
        ASSERT_EQ(s->justout(), 0);
        s->clean();
        std::ifstream in("rejects");
        std::string text((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(text, "kept\n");
    }
    Net n;
    auto s = heights(n, {0.0, 0.0});
    measure u[2] = {}, v[2] = {};
    for (int i = 0; i < 2; ++i) {
        u[i].pt1 = v[i].pt1 = &n.pts[0];
        u[i].pt2 = v[i].pt2 = &n.pts[1];
    }
    // A camera at A looking straight down at B images it at the principal
    // point, u = -x0 / sx = -10, v = -y0 / sy = 20; the readings are off
    // by the residuals listed below.
    n.pts[1].xpt[2] = -10.0;
    const double res[2][2] = {{0.5, -0.5}, {0.51, 0.2}};
    for (int i = 0; i < 2; ++i) {
        u[i].val = -10.0 + res[i][0];
        v[i].val = 20.0 + res[i][1];
        u[i].sval = v[i].sval = 1.0;
    }
    calib cam{};
    std::strcpy(cam.name, "CAM1");
    cam.sx = cam.sy = 0.01;
    cam.par[0] = 35.0;
    cam.par[1] = 0.1;
    cam.par[2] = -0.2;
    for (int k = 0; k < 10; ++k)
        cam.n1[k] = k >= 5 && k <= 7 ? 1 : -1;
    cam.par[5] = 1.5e-5;
    s->nobsuv = 2;
    s->obsu = u;
    s->obsv = v;
    s->ncam = 1;
    s->camera = &cam;
    s->nunk1 = 4;
    ASSERT_EQ(s->justout(), 0);
    s->clean();
    std::ifstream in("rejects");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, std::string(p_->filename) + "\n"
                        "A B       0.51*     0.20 \n"
                        "\nCamera information\n"
                        "\nCAM1      focal length        35.000000\n"
                        "          principal point      0.100000    -0.200000\n"
                        "          radial dist.         1.50e-05     0.00e+00     0.00e+00\n");
    const std::string got = section();
    EXPECT_NE(got.find("\n\nphoto coordinates (pixel and 1/1000th unit)\n"
                       "A B       0.50     -0.50              5.0    -5.0\n"
                       "A B       0.51*     0.20              5.1     2.0\n"),
              std::string::npos)
        << got;
}

} // namespace
