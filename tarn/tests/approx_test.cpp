// The parts of the approximation of coordinates, each on a few points laid
// out by hand: resection, intersection, the fit onto control and the datum.
#include "approx.h"

#include "Feedback.h"
#include "kalmor/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double pi = std::numbers::pi;

// Brings an angle into (−π, π] by whole turns, so angles from different windings compare directly;
// reduced(4.0) gives 4 − 2π ≈ −2.283, and −π itself becomes π.
double reduced(double a)
{
    while (a > pi)
        a -= 2 * pi;
    while (a <= -pi)
        a += 2 * pi;
    return a;
}

// One point as a test lays it out; build copies the name, coordinates and three codes into a
// stru_pt and puts rot into that point's n1[2].
struct Pt {
    std::string name;
    double x, y, z;
    int n0[3];
    int rot = 9; // code of the orientation (stations)
};

// Points (stations first), their directions and a project that lends its
// listing, settings and station records.
class Approx : public testing::Test {
protected:
    // nsta of the points are stations; dirs are (from, to, value) triples.
    void build(int dimension, int nsta, const std::vector<Pt>& list, int bugs = 0)
    {
        // A new project on every build, so a test that builds twice starts again from fresh
        // station records.
        prj = std::make_unique<project>(&fb, "approx.inp");
        // The first nsta entries of the list are stations and the rest other points; every other
        // count is zero, and the allocation must succeed before anything is filled in.
        ASSERT_EQ(prj->projectalloc(nsta, int(list.size()) - nsta, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), 0);
        prj->dim = dimension;
        prj->bug = bugs;
        // Value-initialized points, so nothing from an earlier build in the same test survives.
        pts.assign(list.size(), stru_pt{});
        for (std::size_t i = 0; i < list.size(); ++i) {
            stru_pt& p = pts[i];
            std::strncpy(p.namept, list[i].name.c_str(), 8);
            p.xpt[0] = list[i].x;
            p.xpt[1] = list[i].y;
            p.xpt[2] = list[i].z;
            for (int k = 0; k < 3; ++k)
                p.n0[k] = list[i].n0[k];
            p.n1[2] = list[i].rot;
            // Only stations get a station record, named like their point and selected.
            if (int(i) < nsta) {
                std::strncpy(prj->sta[i].nam, list[i].name.c_str(), 8);
                prj->sta[i].sel = 1;
            }
        }
        nstations = nsta;
    }
    void direction(int from, int to, double value)
    {
        measure m{};
        // The measure keeps pointers into pts, so directions are added only after the build that
        // fills pts, and the tests clear dir1 after each build.
        m.pt1 = &pts[from];
        m.pt2 = &pts[to];
        m.val = value;
        dir1.push_back(m);
    }
    approx& make()
    {
        const int counts[8] = {};
        // The fifth argument carries vertical directions and is empty here, as are distances and
        // the other kinds.
        ap = std::make_unique<approx>(prj.get(), pts.data(), nullptr, dir1.data(), nullptr, nstations,
                                      int(pts.size()) - nstations, 0, int(dir1.size()), 0, counts);
        // Approximate coordinates and orientations start at zero, one per point and one per
        // station, whatever the constructor left; a test sets the values it gives after this call.
        ap->xap1.assign(pts.size(), 0.0);
        ap->xap2.assign(pts.size(), 0.0);
        ap->oap.assign(nstations, 0.0);
        // Each make replaces ap, so a reference from an earlier make must not be used afterwards.
        return *ap;
    }
    std::string listing() const
    {
        // The project's output is buffered, so it is flushed before the file is read back from the
        // scratch directory.
        std::fflush(prj->fout);
        std::ifstream in(dir.path() / "approx.out", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static int count(const std::string& text, const std::string& what)
    {
        int n = 0;
        // The search resumes one character after each hit, so overlapping occurrences are counted
        // too.
        for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }

    testsupport::ScratchDir dir{"tarn-approx"};
    // Declared after dir, so the scratch directory exists when the working directory moves into
    // it; the project's relative file names resolve there.
    testsupport::WorkingDir cwd{dir.path()};
    RecordingFeedback rec;
    ScopedFeedbackHandler scope{&rec};
    Feedback fb;
    // Members are destroyed in reverse order, so ap and then the project go before the feedback
    // handler and the working directory are undone.
    std::unique_ptr<project> prj;
    std::vector<stru_pt> pts;
    std::vector<measure> dir1;
    std::unique_ptr<approx> ap;
    int nstations = 0;
};

TEST_F(Approx, DelambreResectsAStationBackFromThreePoints)
{
    struct Case {
        double x, y, o;
    };
    // The first is the worked example; the others turn the station so that
    // a reduced direction falls on the second axis or near the first.
    const Case cases[] = {{12, -7, 0.3}, {12, -7, -2.9}, {-55, 20, 1.2}, {40, 10, 0.0}};
    const double target[3][2] = {{100, 50}, {-40, 80}, {30, -90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.o);
        build(2, 1,
              {{"S", 0, 0, 0, {9, 9, -1}},
               {"A", target[0][0], target[0][1], 0, {-1, -1, -1}},
               {"B", target[1][0], target[1][1], 0, {-1, -1, -1}},
               {"C", target[2][0], target[2][1], 0, {-1, -1, -1}}});
        dir1.clear();
        for (int k = 0; k < 3; ++k)
            direction(0, k + 1, reduced(std::atan2(target[k][1] - c.y, target[k][0] - c.x) - c.o));
        approx& a = make();
        for (int k = 0; k < 3; ++k) {
            // Given after make, which zeroes them; the station itself stays at zero for delambre
            // to fill in.
            a.xap1[k + 1] = target[k][0];
            a.xap2[k + 1] = target[k][1];
        }
        const int sight[3] = {0, 1, 2};
        ASSERT_TRUE(a.delambre(0, sight));
        EXPECT_NEAR(a.xap1[0], c.x, 1e-9);
        EXPECT_NEAR(a.xap2[0], c.y, 1e-9);
        // Orientations are compared through reduced, since a case such as −2.9 may come back a
        // full turn away.
        EXPECT_NEAR(reduced(a.oap[0] - c.o), 0.0, 1e-11);
    }
}

TEST_F(Approx, IntersectionPlacesAPointAndLeavesParallelSightingsUnplaced)
{
    build(2, 2,
          {{"A", 0, 0, 0, {-1, -1, -1}},
           {"B", 10, 0, 0, {-1, -1, -1}},
           {"P", 0, 0, 0, {9, 9, -1}}});
    struct Case {
        double px, py; // the point the sightings aim at
        bool placed;
    };
    // The second case sights along the second axis from A; the third lies on
    // the line through both stations, so the two sightings are parallel.
    const Case cases[] = {{4, 7, true}, {0, 50, true}, {25, 0, false}, {-8, 0, false}};
    const double oa = 0.4, ob = -1.1; // the stations' orientations
    for (const Case& c : cases) {
        SCOPED_TRACE(c.px);
        dir1.clear();
        // For the first case A reads atan2(7, 4) − 0.4 ≈ 0.652 and B reads atan2(7, −6) + 1.1 ≈
        // 3.379.
        direction(0, 2, std::atan2(c.py, c.px) - oa);
        direction(1, 2, std::atan2(c.py, c.px - 10) - ob);
        approx& a = make();
        // One row per station and one column per point; only each station's entry for P is set.
        a.table.assign(2, std::vector<int>(3, 0));
        a.table[0][2] = 1;
        a.table[1][2] = 2;
        // P starts at values no case aims at, so a point left unplaced can be told from one
        // placed.
        a.xap1 = {0, 10, -123};
        a.xap2 = {0, 0, 456};
        a.oap = {oa, ob};
        EXPECT_EQ(a.inter(0, 1, 2), c.placed);
        if (c.placed) {
            EXPECT_NEAR(a.xap1[2], c.px, 1e-9);
            EXPECT_NEAR(a.xap2[2], c.py, 1e-9);
        } else {
            EXPECT_EQ(a.xap1[2], -123);
            EXPECT_EQ(a.xap2[2], 456);
        }
    }
}

TEST_F(Approx, TwoControlPointsCarryTheWholeFrameAndItsOrientations)
{
    build(2, 2,
          {{"S1", 0, 0, 0, {9, 9, -1}},
           {"S2", 0, 0, 0, {9, 9, -1}},
           {"C1", 0, 0, 0, {-1, -1, -1}},
           {"C2", 0, 0, 0, {-1, -1, -1}},
           {"T", 0, 0, 0, {9, 9, -1}}});
    approx& a = make();
    const double local[5][2] = {{0, 0}, {1, 0}, {0.3, 0.8}, {1.4, -0.6}, {-0.2, 1.7}};
    const double s = 37.5, r = 2.2, tx = 1000.25, ty = -300.5;
    // A similarity with scale 37.5, rotation 2.2 and a shift; the two control points get their
    // given coordinates from it, and the other points are only expected to follow it.
    auto map = [&](const double* w, double* out) {
        out[0] = s * (std::cos(r) * w[0] - std::sin(r) * w[1]) + tx;
        out[1] = s * (std::sin(r) * w[0] + std::cos(r) * w[1]) + ty;
    };
    for (int p = 0; p < 5; ++p) {
        a.xap1[p] = local[p][0];
        a.xap2[p] = local[p][1];
    }
    map(local[2], pts[2].xpt);
    map(local[3], pts[3].xpt);
    a.oap = {0.5, -3.0};
    // With two control points the local frame is scaled, turned and shifted onto them, and all
    // five points are carried along.
    ASSERT_EQ(a.t2pt(2, 3), 0);
    for (int p = 0; p < 5; ++p) {
        double want[2];
        map(local[p], want);
        EXPECT_NEAR(a.xap1[p], want[0], 1e-9) << p;
        EXPECT_NEAR(a.xap2[p], want[1], 1e-9) << p;
    }
    // Every orientation turns by the frame's rotation r, compared modulo a full turn.
    EXPECT_NEAR(reduced(a.oap[0] - (0.5 + r)), 0.0, 1e-12);
    EXPECT_NEAR(reduced(a.oap[1] - (-3.0 + r)), 0.0, 1e-12);

    // One control point only: a shift, neither turned nor scaled.
    approx& b = make();
    b.xap1 = {0, 1, 0.3, 1.4, -0.2};
    b.xap2 = {0, 0, 0.8, -0.6, 1.7};
    b.oap = {0.5, -3.0};
    b.t1pt(2);
    EXPECT_NEAR(b.xap1[2], pts[2].xpt[0], 1e-12);
    EXPECT_NEAR(b.xap2[2], pts[2].xpt[1], 1e-12);
    // A shift leaves differences between points alone: −0.2 − 1 = −1.2 and 1.7 − 0 = 1.7.
    EXPECT_NEAR(b.xap1[4] - b.xap1[1], -1.2, 1e-12);
    EXPECT_NEAR(b.xap2[4] - b.xap2[1], 1.7, 1e-12);
    EXPECT_EQ(b.oap[0], 0.5);
}

TEST_F(Approx, HeightNetworkKeepsOneFixedHeightAndFreesTheOthers)
{
    build(1, 0,
          {{"H1", 0, 0, 12.5, {-1, -1, -9}}, {"H2", 0, 0, 0, {-1, -1, -9}}, {"H3", 0, 0, 7, {-1, -1, -9}}});
    ASSERT_EQ(make().approxmain(9), 0);
    // The first point keeps its height fixed, with code −1 and 12.5 unchanged; the others become
    // unknowns with code 1.
    EXPECT_EQ(pts[0].n0[2], -1);
    EXPECT_EQ(pts[1].n0[2], 1);
    EXPECT_EQ(pts[2].n0[2], 1);
    EXPECT_EQ(pts[0].xpt[2], 12.5);
    // The warning is expected twice, as many times as heights were freed.
    EXPECT_EQ(count(listing(), "Approx Warning!!!\nAlready 1 height not known fixed\n"), 2);
}

TEST_F(Approx, DatumWithoutKnownValuesIsCarriedByOneStation)
{
    struct Case {
        int second[3]; // codes of the second station
        int carrier;
    };
    // Without a station marked held, the first one carries the datum.
    const Case cases[] = {{{9, 9, 9}, 0}, {{-9, -9, -9}, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.carrier);
        build(3, 2,
              {{"S1", 5, 6, 7, {9, 9, 9}},
               {"S2", 1, 2, 3, {c.second[0], c.second[1], c.second[2]}},
               {"T", 0, 0, 0, {9, 9, 9}}});
        approx& a = make();
        ASSERT_EQ(a.datum_approx(), 0);
        const stru_pt& s = pts[c.carrier];
        // The carrier ends with all three coordinate codes and its orientation code at −1.
        EXPECT_EQ(s.n0[0], -1);
        EXPECT_EQ(s.n0[1], -1);
        EXPECT_EQ(s.n0[2], -1);
        EXPECT_EQ(s.n1[2], -1);
        const stru_pt& other = pts[1 - c.carrier];
        // The other station keeps nonnegative codes, so it stays unknown.
        EXPECT_GE(other.n0[0], 0);
        EXPECT_GE(other.n1[2], 0);
        // Seven unknowns: three coordinates of the free station, three of T and one orientation.
        EXPECT_EQ(a.nunk, 3 + 3 + 1);
    }
}

TEST_F(Approx, OneKnownPlaneCoordinateKeepsItsPartnerToo)
{
    for (int known = 0; known < 2; ++known) {
        SCOPED_TRACE(known);
        Pt t{"T", 10, 20, 30, {9, 9, 9}};
        t.n0[known] = -1;
        build(3, 1, {{"S", 0, 0, 0, {9, 9, 9}}, t, {"U", 0, 0, 0, {9, 9, 9}}});
        approx& a = make();
        // With ia1[known] set to 1, T is expected to end with both plane coordinates and its
        // height fixed.
        a.ia1[known] = 1;
        ASSERT_EQ(a.datum_approx(), 0);
        EXPECT_EQ(pts[1].n0[0], -1);
        EXPECT_EQ(pts[1].n0[1], -1);
        EXPECT_EQ(pts[1].n0[2], -1); // it carries the height as well
    }
}

TEST_F(Approx, PlaneRunNeedsEveryHeight)
{
    build(2, 1, {{"S", 0, 0, 0, {9, 9, -1}}, {"A", 1, 1, 0, {-1, -1, -1}}, {"B", 2, 1, 0, {-1, -1, 9}}});
    approx& a = make();
    // B's height code is 9, so it has no known height.
    a.ia1[0] = a.ia1[1] = 2;
    a.ia1[2] = 2;
    // In two dimensions, this input makes datum_approx fail with −2 and list its message.
    EXPECT_EQ(a.datum_approx(), -2);
    EXPECT_NE(listing().find("In approx: Strange.... when dim=2....\n"), std::string::npos);
    // approxmain gives the datum's failure as -2 and leaves the values.
    build(2, 1, {{"S", 3, 4, 0, {9, 9, -1}}, {"A", 1, 1, 0, {-1, -1, -1}}, {"B", 2, 1, 0, {-1, -1, 9}}});
    // approxmain passes that −2 on and leaves S at its given 3, 4.
    EXPECT_EQ(make().approxmain(9), -2);
    EXPECT_EQ(pts[0].xpt[0], 3);
    EXPECT_EQ(pts[0].xpt[1], 4);
}

TEST_F(Approx, NothingToComputeLeavesEverythingAsGiven)
{
    // Each coordinate code is −1 or 1, S's orientation code is −1, and the project's bug level is
    // 1.
    build(3, 1,
          {{"S", 1.5, 2.5, 3.5, {-1, -1, -1}, -1}, {"A", 10, 20, 30, {-1, 1, -1}}, {"B", 40, 50, 60, {1, 1, 1}}},
          1);
    ASSERT_EQ(make().approxmain(9), 0);
    const double want[3][3] = {{1.5, 2.5, 3.5}, {10, 20, 30}, {40, 50, 60}};
    for (int p = 0; p < 3; ++p)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(pts[p].xpt[k], want[p][k]);
    // Codes come back as they went in.
    EXPECT_EQ(pts[1].n0[1], 1);
    EXPECT_EQ(pts[2].n0[2], 1);
    // The listing says there was nothing to compute.
    EXPECT_NE(listing().find("In approx: no need to compute any coordimates\n"), std::string::npos);
}

} // namespace

TEST_F(Approx, SimulatorBuildGuessesSpatialNetworksOnlyAndWithoutVerticalDirections)
{
    // Two unplaced stations sighting two common points, no vertical
    // directions: nothing to start from but a pair of stations.
    const struct {
        int dim;
        bool older;
        const char* said;
        const char* notsaid;
    } cases[] = {
        {2, true, "guess_spread: What to do ??? => STOP\n", "dead end"},
        {3, true, "Cannot find 2 theodolites with at least 3 common shots\n", "dead end"},
        {3, false, "guess_spread: dead end!\nRequires variations in zenith angles\n", "common shots"},
        {2, false, "guess_spread: dead end!\n", "What to do"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dim) + (c.older ? " simulator" : " main"));
        build(c.dim, 2,
              {{"S1", 0, 0, 0, {9, 9, 9}},
               {"S2", 0, 0, 0, {9, 9, 9}},
               {"P1", 0, 0, 0, {9, 9, 9}},
               {"P2", 0, 0, 0, {9, 9, 9}}});
        // The layout flag picks which message is listed, in two dimensions as in three.
        prj->older_layout = c.older;
        dir1.clear();
        for (int s = 0; s < 2; ++s)
            for (int p = 2; p < 4; ++p)
                direction(s, p, 0.3 * p + s);
        approx& a = make();
        // spread finds no starting point and returns −3.
        EXPECT_EQ(a.spread(), -3);
        const std::string l = listing();
        EXPECT_NE(l.find(c.said), std::string::npos) << l;
        EXPECT_EQ(l.find(c.notsaid), std::string::npos) << l;
        // The approx is released before its project; otherwise the next build would replace the
        // project first.
        ap.reset();
        prj.reset();
    }
}

TEST_F(Approx, SimulatorBuildTurnsTheGuessedPairByTheFirstOrientationAlone)
{
    // Two spatial stations sighting four common points; S1's orientation is
    // given (0.7), so the pair's frame is turned at the end of the guess.
    const double S[2][3] = {{0, 0, 0}, {1, 0, 0}};
    const double P[4][3] = {{0.3, 0.8, 0.2}, {0.7, 1.2, -0.1}, {0.5, -0.9, 0.3}, {1.4, 0.6, 0.4}};
    const double o[2] = {0.3, -0.2};   // the readings' own orientations
    double azimuth[2] = {};
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "simulator build" : "main build");
        build(3, 2,
              {{"S1", 0, 0, 0, {9, 9, 9}, -1},
               {"S2", 0, 0, 0, {9, 9, 9}},
               {"P1", 0, 0, 0, {9, 9, 9}},
               {"P2", 0, 0, 0, {9, 9, 9}},
               {"P3", 0, 0, 0, {9, 9, 9}},
               {"P4", 0, 0, 0, {9, 9, 9}}});
        prj->older_layout = older;
        // S1's given orientation 0.7 goes into xex[2]; its rot code −1 is set in the list above.
        pts[0].xex[2] = 0.7;
        std::vector<measure> h, v;
        for (int s = 0; s < 2; ++s)
            for (int p = 0; p < 4; ++p) {
                const double dx = P[p][0] - S[s][0], dy = P[p][1] - S[s][1], dz = P[p][2] - S[s][2];
                measure m{};
                m.pt1 = &pts[std::size_t(s)];
                m.pt2 = &pts[std::size_t(2 + p)];
                // Horizontal reading: azimuth from the station minus its own orientation o[s],
                // reduced.
                m.val = reduced(std::atan2(dy, dx) - o[s]);
                h.push_back(m);
                // Vertical reading: elevation angle from the horizontal distance and the height
                // difference.
                m.val = std::atan2(dz, std::hypot(dx, dy));
                v.push_back(m);
            }
        const int counts[8] = {};
        // Built directly with horizontal and vertical directions, so xap and oap are not zeroed as
        // make does.
        approx a(prj.get(), pts.data(), nullptr, h.data(), v.data(), 2, 4, 0, int(h.size()), int(v.size()), counts);
        a.datum_approx();
        ASSERT_EQ(a.spread(), 0) << listing();
        // The simulator build leaves S1's orientation at 0 and the main build at −0.7.
        EXPECT_NEAR(a.oap[0], older ? 0.0 : -0.7, 1e-9);
        // The readings fix only the difference of the two orientations, here reduced(−0.2 − 0.3) =
        // −0.5.
        EXPECT_NEAR(reduced(a.oap[1] - a.oap[0]), reduced(o[1] - o[0]), 1e-4);   // an approximation
        // The azimuth from S1 to S2 in each guessed frame, stored by layout flag: the main build
        // at index 0, the simulator build at 1.
        azimuth[older] = std::atan2(a.xap2[1] - a.xap2[0], a.xap1[1] - a.xap1[0]);
        EXPECT_EQ(listing().find("at the end of guess spread"), std::string::npos);
        prj.reset();
    }
    // The main build turns further by the station's own given orientation.
    EXPECT_NEAR(reduced(azimuth[1] - azimuth[0]), 0.7, 1e-6);
}
