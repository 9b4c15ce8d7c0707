// Rows of lump transformations and image coordinates: every coefficient
// against central differences of the row's own right-hand side, the lump
// transformation's derivatives against central differences of the
// transformation, and the conditions that hold rotations and scales.
#include "solver_fixture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace solvertest;

namespace {

// One lump with one transformed epoch, owning its arrays.
struct OneLump {
    // The lump's parameter offset and its one transformed epoch; the record below points at these
    // members rather than copying them.
    int n1 = 0, epoch = 2;
    // Every parameter is nonzero, so no term of the transformation or of its derivatives drops out
    // through a zero factor.
    double t1 = 0.4, t2 = -0.3, t3 = 0.2, r1 = 0.01, r2 = -0.02, r3 = 0.5, m = 1.001;
    lump rec{};
    // The record holds pointers into this object, so a copied or moved OneLump would leave its
    // record pointing at the old object's fields.
    OneLump()
    {
        rec.indx = 5;
        rec.ntime = 2;
        rec.tref = 1;
        rec.n1 = &n1;
        rec.epoch = &epoch;
        rec.t1 = &t1;
        rec.t2 = &t2;
        rec.t3 = &t3;
        rec.r1 = &r1;
        rec.r2 = &r2;
        rec.r3 = &r3;
        rec.m = &m;
    }
};

// Builds a Recorder over a Net plus the optional lump, image observations and cameras, and checks
// assembled rows against numeric derivatives.
class Rows : public SolverTest {
protected:
    // Paired by index: make passes only obsu.size() as the image count, so obsv must hold at least
    // as many entries.
    std::vector<measure> obsu, obsv;
    std::vector<calib> cams;
    OneLump L;
    int nlump = 0;
    // Holds at most ten pointers; parameter() resolves each index at or past nunk1 + nunk2 to one
    // entry of this array.
    double* extra[10] = {}; // parameters after the stations': lump, then camera
    int nextra = 0;

    // The Recorder gets raw pointers into the Net, the observation vectors and the cameras, so
    // none of them may be resized or destroyed while it lives. The second block of unknowns is
    // widened by nextra so the lump or camera parameters follow the stations'.
    std::unique_ptr<Recorder> make(Net& n)
    {
        int ia1[9] = {};
        double datum[7] = {};
        const int nobj = static_cast<int>(n.pts.size()) - n.ntheo;
        return std::make_unique<Recorder>(
            p_.get(), n.pts.data(), data(n.dist), data(n.difh), data(n.dir1), data(n.dir2), n.ntheo, nobj,
            static_cast<int>(n.dist.size()), 0, static_cast<int>(n.dir1.size()), static_cast<int>(n.dir2.size()), 0,
            0, 1.0, 1.0, 1.0, 1.0, 1.0, ia1, 0, n.nunk1, n.nunk2 + nextra, 0, n.nunk1 + n.nunk2 + nextra, datum,
            nlump, nlump ? &L.rec : nullptr, 0, 0, 0, nullptr, nullptr, 0, nullptr, 1.0, 0, nullptr, 1.0,
            static_cast<int>(obsu.size()), data(obsu), data(obsv), 1.0, static_cast<int>(cams.size()), data(cams),
            &stats_);
    }
    // Each call reassembles from the current parameter values, which lets the derivative check
    // perturb a value and read the new right-hand side.
    std::vector<Recorder::Row> assemble(Recorder& s)
    {
        s.initialize();
        s.normalize();
        return s.rows;
    }
    // Maps an unknown's index to the double it estimates, searching coordinates first, then
    // station parameters (skipping -1), then the extras. It returns a reference so the caller can
    // perturb the value in place.
    double& parameter(Net& n, int index)
    {
        for (auto& p : n.pts)
            for (int k = 0; k < 3; ++k)
                if (p.n0[k] == index)
                    return p.xpt[k];
        for (int i = 0; i < n.ntheo; ++i)
            for (int k = 0; k < 6; ++k)
                if (n.pts[i].n1[k] != -1 && n.nunk1 + n.pts[i].n1[k] == index)
                    return n.pts[i].xex[k];
        // For example, with nunk1 = 9 and nunk2 = 2, index 12 gives e = 1 and the value *extra[1].
        const int e = index - n.nunk1 - n.nunk2;
        if (e >= 0 && e < nextra)
            return *extra[e];
        throw std::runtime_error("no such parameter");
    }
    // Every coefficient of the rows [from, to) is the derivative of the
    // computed observation: minus that of the right-hand side.
    void expectDerivatives(Net& n, Recorder& s, std::size_t from, std::size_t to, double tol)
    {
        const auto rows = assemble(s);
        ASSERT_LE(to, rows.size());
        for (std::size_t r = from; r < to; ++r) {
            SCOPED_TRACE(testing::Message() << "row " << r);
            // Entries are summed, so a parameter listed twice counts with its total, and an absent
            // one with zero.
            for (int p = 0; p < n.nunk1 + n.nunk2 + nextra; ++p) {
                double coefficient = 0.0;
                for (auto [i, a] : rows[r].a)
                    coefficient += i == p ? a : 0.0;
                double& x = parameter(n, p);
                // Coordinates get a larger step than angles, scales and camera terms, whose
                // effects on the observations are far stronger per unit.
                const double h = p < n.nunk1 ? 1e-4 : 1e-7;
                const double keep = x;
                x = keep + h;
                const double up = assemble(s)[r].l;
                x = keep - h;
                const double down = assemble(s)[r].l;
                // Restoring before the next parameter keeps each difference a change in one
                // parameter only.
                x = keep;
                // The tolerance is relative above 1 and absolute below it.
                const double numeric = -(up - down) / (2 * h);
                EXPECT_NEAR(coefficient, numeric, tol * std::max(1.0, std::fabs(numeric))) << "parameter " << p;
            }
        }
    }
};

TEST_F(Rows, LumpTransformationDerivativesAgreeWithCentralDifferences)
{
    Net n;
    n.target("P", 12.0, -7.0, 3.5);
    n.number();
    nlump = 1;
    auto s = make(n);
    const double x[3] = {12.0, -7.0, 3.5};
    double R[9], P[3][7];
    // lumptrans overwrites its point, so x is kept untouched for lumpPD, which takes the
    // untransformed point with the rotation just returned.
    double y[3] = {x[0], x[1], x[2]};
    s->lumptrans(0, 0, y, R);
    s->lumpPD(0, 0, x, R, P);
    double* par[7] = {&L.t1, &L.t2, &L.t3, &L.r1, &L.r2, &L.r3, &L.m};
    for (int p = 0; p < 7; ++p) {
        const double keep = *par[p], h = 1e-6;
        double up[3] = {x[0], x[1], x[2]}, down[3] = {x[0], x[1], x[2]}, Rh[9];
        *par[p] = keep + h;
        s->lumptrans(0, 0, up, Rh);
        *par[p] = keep - h;
        s->lumptrans(0, 0, down, Rh);
        *par[p] = keep;
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(P[c][p], (up[c] - down[c]) / (2 * h), 1e-6) << c << " by " << p;
    }
}

// Whole turns come off towards zero and the sign is kept: -7 becomes -7 + 2π ≈ -0.717, not a value
// in [0, 2π).
TEST_F(Rows, ModTwoPiRemovesWholeTurnsOnly)
{
    const double turn = 2 * std::numbers::pi;
    const double cases[][2] = {{6.0, 6.0}, {7.0, 7.0 - turn}, {-7.0, -7.0 + turn}, {13.0, 13.0 - 2 * turn}, {0.0, 0.0}};
    for (const auto& c : cases) {
        double a = c[0];
        method::mod2pi(&a);
        EXPECT_NEAR(a, c[1], 1e-15) << c[0];
    }
}

// Distances and directions at the transformed epoch: the transformed ends
// get coefficients chained through the transformation and the seven lump
// parameters; at the reference epoch nothing of the lump appears.
TEST_F(Rows, LumpRowsAreTheDerivativesOfTheTransformedObservations)
{
    // Epoch 2 is the lump's transformed epoch and epoch 1 its reference; only ends in the lump
    // observed at epoch 2 carry lump terms.
    Net n;
    stru_pt& st = n.station("S", 1.0, -2.0, 0.5, 0.7);
    st.xex[0] = 0.02;
    st.xex[1] = -0.01;
    st.n1[0] = st.n1[1] = 1;
    n.target("P", 40.0, 25.0, 6.0).ilump = 1;
    n.target("Q", -30.0, 18.0, 2.0).ilump = 1;
    n.target("U", 10.0, -35.0, 4.0);
    // Unit weights keep the differences of long distances above rounding.
    n.add(n.dist, "S", "P", 48.0, 1.0).itime = 2;
    n.add(n.dist, "P", "U", 65.0, 1.0).itime = 2;
    n.add(n.dist, "P", "Q", 70.0, 1.0).itime = 2;
    n.add(n.dist, "S", "Q", 30.0, 1.0).itime = 1;
    n.add(n.dir1, "S", "P", 0.5, 0.0003).itime = 2;
    n.add(n.dir1, "S", "Q", 2.5, 0.0003).itime = 3; // an epoch the lump does not list
    n.add(n.dir2, "S", "P", 0.1, 0.0003).itime = 2;
    n.number();
    nlump = 1;
    // Lump parameters follow the stations' second block, in the same order as extra, so
    // parameter() finds them.
    L.n1 = n.nunk2;
    double* par[7] = {&L.t1, &L.t2, &L.t3, &L.r1, &L.r2, &L.r3, &L.m};
    for (double* p : par)
        extra[nextra++] = p;
    auto s = make(n);
    ASSERT_EQ(s->prepare(), 0);
    const auto rows = assemble(*s);
    // Four distances, two first-kind and one second-kind direction, in the order they were added.
    ASSERT_EQ(rows.size(), 7u);
    expectDerivatives(n, *s, 0, rows.size(), 1e-5);
    // Lump parameters only where an end is transformed.
    const int first = n.nunk1 + n.nunk2;
    auto lumpentries = [&](std::size_t r) {
        return std::count_if(rows[r].a.begin(), rows[r].a.end(), [&](auto e) { return e.first >= first; });
    };
    // Row 1 (P to U) has one transformed end, hence 7 entries; row 2 (P to Q) has two, and their
    // entries appear separately, hence 14. Rows 3 and 5 are at epochs 1 and 3.
    EXPECT_EQ(lumpentries(0), 7);
    EXPECT_EQ(lumpentries(1), 7);
    EXPECT_EQ(lumpentries(2), 14);
    EXPECT_EQ(lumpentries(3), 0);
    EXPECT_EQ(lumpentries(5), 0);
    s->clean();
}

// With L.n1 = 0, each condition sits at nunk1 plus an offset into the seven parameters. Each row
// has one coefficient 1e8, and its right-hand side is 1e8 times (held value minus current value).
// For example, r3 = 0.5 held at zero gives -0.5e8.
TEST_F(Rows, LumpConditionsHoldRotationsAndScales)
{
    Net n;
    n.target("P", 40.0, 25.0, 6.0);
    n.target("Q", 4.0, 2.0, 6.0);
    n.target("U", 0.0, 25.0, 1.0);
    n.number();
    nlump = 1;
    L.n1 = 0;
    for (double* p : {&L.t1, &L.t2, &L.t3, &L.r1, &L.r2, &L.r3, &L.m})
        extra[nextra++] = p;
    // A project record fixing the scale of epoch 2 at 1.5 (code 4).
    int epochs[1] = {2}, codes[1] = {4};
    double scales[1] = {1.5};
    edit_lump rec{};
    rec.indx = 5;
    rec.tref = 1;
    rec.nepoch = 1;
    rec.epoch = epochs;
    rec.d = codes;
    rec.m = scales;
    // The project borrows a record on this stack frame, so the pointer is reset before the test
    // returns.
    p_->lumps = &rec;
    p_->maxlump = 1;
    struct Case {
        int ltyp;
        std::vector<std::pair<int, double>> want; // parameter offset, right-hand side / 1e8
    };
    const Case cases[] = {
        {1, {{3, -0.01}, {4, 0.02}, {5, -0.5}, {6, 1.5 - 1.001}}},
        {2, {{6, 1.0 - 1.001}}},
        {0, {{6, 1.5 - 1.001}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ltyp);
        // Changed before make so that each Recorder sees its own condition type.
        L.rec.ltyp = c.ltyp;
        auto s = make(n);
        ASSERT_EQ(s->prepare(), 0);
        s->initialize();
        s->norm_lump();
        ASSERT_EQ(s->rows.size(), c.want.size());
        for (std::size_t r = 0; r < c.want.size(); ++r) {
            ASSERT_EQ(s->rows[r].a.size(), 1u);
            EXPECT_EQ(s->rows[r].a[0].first, n.nunk1 + c.want[r].first);
            EXPECT_EQ(s->rows[r].a[0].second, 1e8);
            EXPECT_NEAR(s->rows[r].l, c.want[r].second * 1e8, 1e-6);
        }
        s->clean();
    }
    p_->lumps = nullptr;
    p_->maxlump = 0;
}

// A camera above the ground looking down, with every calibration term.
calib camera(bool distortion)
{
    // From the expectations below, par[0] scales the image, par[1] and par[2] shift u and v by x0
    // and y0, and par[3] enters u only. With n1 = -1, every term starts fixed.
    calib c{};
    std::strcpy(c.name, "CAM");
    c.sx = 1e-5;
    c.sy = 1.1e-5;
    c.tx = 2000;
    c.ty = 1500;
    c.npar = 10;
    const double par[10] = {0.05, 1e-4, -2e-4, 1e-3, -2e-3, 30.0, -500.0, 1e4, 0.01, -0.02};
    for (int k = 0; k < 10; ++k) {
        // Without distortion, only the first three terms stay nonzero.
        c.par[k] = k < 3 || distortion ? par[k] : 0.0;
        c.n1[k] = -1;
    }
    return c;
}

TEST_F(Rows, ImageCoordinatesWithoutDistortionAreTheCollinearityImage)
{
    Net n;
    stru_pt& st = n.station("C", 0.0, 0.0, 50.0, 0.3);
    n.target("P", 8.0, -5.0, 2.0);
    n.number();
    cams = {camera(false)};
    measure u{};
    u.pt1 = &n.pts[0];
    u.pt2 = &n.pts[1];
    obsu = {u};
    obsv = {u};
    auto s = make(n);
    double c1, s1, c2, s2, c3, s3;
    s->matrot(angle_azimuth, 0, c1, s1, c2, s2, c3, s3);
    double d[3], l[3], uc, vc, R1[9], R2[9];
    int j1, j2;
    ASSERT_EQ(s->image_coor(0, 0, d, l, uc, vc, R1, R2, j1, j2), 0);
    // l computed here: R as the network model builds it, with angles 0, 0, 0.3.
    const double a = 0.3;
    // Target minus station; z is negative because the camera sits 48 m above P.
    const double dd[3] = {8.0, -5.0, -48.0};
    const double lx = std::cos(a) * dd[0] - std::sin(a) * dd[1];
    const double ly = std::sin(a) * dd[0] + std::cos(a) * dd[1];
    const double lz = dd[2];
    // Worked: lx = 0.9553·8 + 0.2955·5 ≈ 9.120, so uc ≈ 0.05·9.120/(−48e-5) + 2000 − 10 ≈ −950 +
    // 1990 = 1040.
    EXPECT_NEAR(uc, 0.05 * lx / (lz * 1e-5) + 2000 - 1e-4 / 1e-5, 1e-9);
    EXPECT_NEAR(vc, 0.05 * ly / (lz * 1.1e-5) + 1500 + 2e-4 / 1.1e-5, 1e-9);
    (void)st;
}

// The first case estimates the first three camera terms with station rotations; the second
// estimates the other nine with coordinates and rotations fixed.
TEST_F(Rows, ImageRowsAreTheDerivativesOfTheImageCoordinates)
{
    struct Case {
        const char* what;
        bool distortion;
        std::vector<int> estimated; // camera parameters
        bool rotations;
    };
    const Case cases[] = {
        {"geometry, no distortion", false, {0, 1, 2}, true},
        {"calibration terms", true, {1, 2, 3, 4, 5, 6, 7, 8, 9}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Net n;
        stru_pt& st = n.station("C", 1.0, 2.0, 50.0, 0.3);
        st.xex[0] = 0.05;
        st.xex[1] = -0.04;
        st.n1[0] = st.n1[1] = c.rotations ? 1 : -1;
        if (!c.rotations)
            st.n1[2] = -1;
        n.target("P", 8.0, -5.0, 2.0);
        n.target("Q", -6.0, 9.0, -1.0);
        // The coordinate and rotation coefficients leave the distortion out.
        if (c.distortion)
            for (auto& p : n.pts)
                p.n0[0] = p.n0[1] = p.n0[2] = -1;
        n.number();
        cams = {camera(c.distortion)};
        nextra = 0;
        for (int k : c.estimated) {
            // Camera indices sit in the second block after the station's, matching extra, so
            // parameter() resolves first + n1[k].
            cams[0].n1[k] = n.nunk2 + nextra;
            extra[nextra++] = &cams[0].par[k];
        }
        obsu.clear();
        obsv.clear();
        // Rows come out as u, v for the first target and then u, v for the second; the observed
        // values do not affect the coefficients.
        for (int t = 1; t <= 2; ++t) {
            measure m{};
            m.pt1 = &n.pts[0];
            m.pt2 = &n.pts[t];
            m.val = 1000.0 * t;
            m.sval = 0.5;
            obsu.push_back(m);
            m.val = 700.0 * t;
            obsv.push_back(m);
        }
        auto s = make(n);
        ASSERT_EQ(s->prepare(), 0);
        // Two pairs from one station: four rows, the camera taken once.
        expectDerivatives(n, *s, 0, 4, c.distortion ? 1e-4 : 1e-6);
        const auto rows = assemble(*s);
        const int first = n.nunk1 + n.nunk2;
        auto has = [&](std::size_t r, int k) {
            return std::any_of(rows[r].a.begin(), rows[r].a.end(),
                               [&](auto e) { return e.first == first + cams[0].n1[k]; });
        };
        if (!c.distortion) {
            // The u row has no y0, the v row no x0.
            EXPECT_FALSE(has(0, 2));
            EXPECT_FALSE(has(1, 1));
        } else {
            EXPECT_FALSE(has(1, 3)); // no affinity in v
        }
        s->clean();
    }
}

// Every camera term is fixed, as are all station rotations but the two that Net gives by default.
// That leaves the three coordinates of the station and of the target, six entries per row.
TEST_F(Rows, FixedCameraAndRotationsLeaveOnlyCoordinates)
{
    Net n;
    stru_pt& st = n.station("C", 1.0, 2.0, 50.0, 0.3);
    st.n1[2] = -1;
    n.target("P", 8.0, -5.0, 2.0);
    n.number();
    cams = {camera(true)};
    measure m{};
    m.pt1 = &n.pts[0];
    m.pt2 = &n.pts[1];
    m.sval = 1.0;
    obsu = {m};
    obsv = {m};
    auto s = make(n);
    ASSERT_EQ(s->prepare(), 0);
    const auto rows = assemble(*s);
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& r : rows) {
        EXPECT_EQ(r.a.size(), 6u);
        for (auto [i, a] : r.a)
            EXPECT_LT(i, n.nunk1);
    }
    s->clean();
}

// A point in the plane through the station across its viewing axis has no
// image: that pair alone is left out and listed, the next one assembled.
TEST_F(Rows, APointBesideTheStationIsLeftOutAlone)
{
    // With zero angles, SIDE lies at the station's height, so its third local component is zero
    // and image_coor has nothing to divide by.
    Net n;
    n.station("C", 0.0, 0.0, 50.0, 0.0).n1[2] = -1;
    n.target("SIDE", 10.0, 0.0, 50.0);
    n.target("P", 8.0, -5.0, 2.0);
    n.number();
    cams = {camera(false)};
    for (int t = 1; t <= 2; ++t) {
        measure m{};
        m.pt1 = &n.pts[0];
        m.pt2 = &n.pts[t];
        m.sval = 1.0;
        obsu.push_back(m);
        obsv.push_back(m);
    }
    auto s = make(n);
    ASSERT_EQ(s->prepare(), 0);
    const auto rows = assemble(*s);
    // Only P's u and v rows remain, and the skip is counted once per pair, not per row.
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_EQ(s->nskipuv, 1);
    const std::string out = listing();
    EXPECT_NE(out.find("image_coor: third local delta too small\nnorm_photo: Pb in image_coor at obs 0\n"),
              std::string::npos);
    for (const auto& r : rows)
        EXPECT_TRUE(std::isfinite(r.l));
    s->clean();
}

} // namespace
