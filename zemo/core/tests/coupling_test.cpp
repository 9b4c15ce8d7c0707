// The simulator's coupling to its adjustment build: what goes into the
// project, the error-propagation run and the ellipses taken back.
#include "zemo/coupling.h"
#include "zemo/simfile.h"
#include "zemo/testing/propagated.h"
#include "zemo/testing/recordingcanvas.h"
#include "zemo/views.h"
#include "zemo/testing/samplenet.h"

#include "Feedback.h"
#include "kalmor/testsupport.h"
#include "project.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

using namespace zemo;

namespace {

class Coupling : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::make_unique<testsupport::ScratchDir>("zemo-coupling");
        cwd_ = std::make_unique<testsupport::WorkingDir>(dir_->path());
        net = zemo::testing::buildSampleNetwork(doc);
        doc.SimulateObservations();
    }
    project& fresh()
    {
        p_ = std::make_unique<project>(&fb_, "net.sim");
        return *p_;
    }

    RecordingFeedback rec_;
    ScopedFeedbackHandler scope_{&rec_};
    Feedback fb_;
    zemoMDIClient doc;
    zemo::testing::SampleNet net{};
    std::unique_ptr<project> p_;
    std::unique_ptr<testsupport::ScratchDir> dir_;
    std::unique_ptr<testsupport::WorkingDir> cwd_;
};

} // namespace

TEST(ChangeFileExt, ReplacesFromTheFileNamesFirstDot)
{
    const struct {
        const char *path, *ext, *want;
    } cases[] = {
        {"C:\\A.B\\NET.SIM", ".OUT", "C:\\A.B\\NET.OUT"},
        {"C:\\A.B\\NET.SIM", ".INP", "C:\\A.B\\NET.INP"},
        {"NET", ".OUT", "NET.OUT"},
        {"net.v2.sim", ".out", "net.out"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChangeFileExt(c.path, c.ext), c.want) << c.path;
}

TEST_F(Coupling, SampleNetworkRunsAndItsEllipsesComeBack)
{
    project& p = fresh();
    ASSERT_EQ(wsimtarn(doc, p), 0);
    EXPECT_EQ(p.istat, -2);
    EXPECT_EQ(p.maxsta, 2);
    EXPECT_EQ(p.maxtar, 6);       // the bar's two ends and four points
    EXPECT_EQ(p.maxdist, 2);      // the bar and Theo1_0 to Point2
    EXPECT_EQ(p.maxdifh, 0);
    EXPECT_EQ(p.maxdir1, 12);     // four points and two bar ends from each
    EXPECT_STREQ(p.sta[0].nam, "1_0");
    EXPECT_STREQ(p.tar[0].nam, "SBar1R");
    EXPECT_STREQ(p.tar[1].nam, "SBar1L");
    EXPECT_STREQ(p.alldist[0].nam1, "SBar1L");
    EXPECT_EQ(p.sta[0].d[6], -1);
    EXPECT_EQ(p.tar[2].d[0], edit_fixed);
    EXPECT_EQ(p.tar[5].d[0], edit_free);
    ASSERT_NE(p.runresults, nullptr);

    TakeEllipses(doc, p);
    const result& r = *p.runresults;
    const double togon = 200.0 / kPi;
    for (int v = 0; v < 3; ++v) {
        const double* major = v == 0 ? r.major12 : v == 1 ? r.major13 : r.major23;
        const double* phi = v == 0 ? r.phi12 : v == 1 ? r.phi13 : r.phi23;
        EXPECT_EQ(doc.theoList[std::size_t(net.theo1)].A[v], major[1]);
        EXPECT_EQ(doc.theoList[std::size_t(net.theo1)].phi[v], phi[1] * togon);
        EXPECT_EQ(doc.pointList[std::size_t(net.point4)].A[v], major[r.ntheo + 5]);
        EXPECT_GT(major[1], 0.0);
    }
    EXPECT_EQ(doc.pointList[std::size_t(net.point1)].A[0], 0.0); // fixed
    EXPECT_EQ(doc.sbarList[std::size_t(net.sbar1)].A[0], 0.0);   // its ends change nothing
}

TEST_F(Coupling, CountsLabelsAndCodes)
{
    // A reading beside its observation counts for nothing.
    CONNECT1 reading = doc.theoList[std::size_t(net.theo0)].ptList[0];
    reading.flags = kConValue | kConFaceI;
    doc.theoList[std::size_t(net.theo0)].ptList.push_back(reading);
    doc.theoList[std::size_t(net.theo1)].pos = 1;
    doc.theoList[std::size_t(net.theo1)].theo = 2;
    doc.pointList[std::size_t(net.point4)].coordStat = kStatXApx;
    doc.dimension = 1;
    project& p = fresh();
    ASSERT_EQ(SimFill(doc, p), 0);
    EXPECT_EQ(p.maxdir1, 12);
    EXPECT_STREQ(p.sta[1].nam, "1_2");
    EXPECT_EQ(p.tar[5].d[0], edit_weighted);   // over the dimension's rule
    EXPECT_EQ(p.tar[5].sx[0], doc.SDPointLocApx);
    EXPECT_EQ(p.tar[5].d[1], edit_fixed);
    EXPECT_EQ(p.sta[0].d[0], edit_fixed);
    EXPECT_EQ(p.sta[0].d[2], edit_free);
}

// Stations turned each way and tilted: the orientation each is handed over
// with makes the adjustment's own sight of every target (Rᵀ·d of the
// station's rotation matrix, as the engine forms it) read what the
// simulation gave: the clockwise direction and the zenith angle, in gons.
TEST_F(Coupling, StationsAreHandedOverWithTheOrientationTheyReadBy)
{
    THEODOLITE& t0 = doc.theoList[std::size_t(net.theo0)];
    THEODOLITE& t1 = doc.theoList[std::size_t(net.theo1)];
    t0.zRotation = 230.6;
    t1.xRotation = 0.8;
    t1.yRotation = -1.1;
    t1.zRotation = -57.25;
    doc.SimulateObservations();
    project& p = fresh();
    ASSERT_EQ(SimFill(doc, p), 0);
    const auto find = [&](const char* name) -> const double* {
        for (int i = 0; i < p.maxsta; ++i)
            if (std::string(p.sta[i].nam) == name)
                return p.sta[i].x;
        for (int j = 0; j < p.maxtar; ++j)
            if (std::string(p.tar[j].nam) == name)
                return p.tar[j].x;
        return nullptr;
    };
    const double gon = 200 / M_PI;
    ASSERT_EQ(p.maxdir1, 12);
    for (int i = 0; i < p.maxdir1; ++i) {
        const double* s = find(p.alldir1[i].nam1);
        const double* t = find(p.alldir1[i].nam2);
        ASSERT_TRUE(s && t) << p.alldir1[i].nam1 << " " << p.alldir1[i].nam2;
        const std::array<double, 3> d = {t[0] - s[0], t[1] - s[1], t[2] - s[2]};
        const auto l = simtest::local(s + 3, d);
        // A reading is clockwise; the engine's angle counter-clockwise.
        const double h = std::fmod(-std::atan2(l[1], l[0]) * gon + 400, 400);
        const double v = 100 - std::asin(l[2] / std::hypot(d[0], d[1], d[2])) * gon;
        // The simulator's pi (3.1415927) against the full one: a few 1e-6 gon.
        EXPECT_NEAR(std::remainder(h - p.alldir1[i].val, 400), 0, 5e-5)
            << p.alldir1[i].nam1 << " " << p.alldir1[i].nam2;
        EXPECT_NEAR(v, p.alldir2[i].val, 5e-5) << p.alldir2[i].nam1 << " " << p.alldir2[i].nam2;
    }
}

TEST_F(Coupling, LumpsCarriedByThreeObjects)
{
    const struct {
        int t0, t1, p1, p2;
        bool deleteP1;
        int want;
    } cases[] = {
        {2, 2, 2, 0, false, 1},
        {0, 0, 5, 5, false, 0},
        {2, 2, 2, 0, true, 0},
    };
    for (const auto& c : cases) {
        zemoMDIClient d;
        const auto n = zemo::testing::buildSampleNetwork(d);
        d.bLumps = true;
        d.theoList[std::size_t(n.theo0)].lump_index = c.t0;
        d.theoList[std::size_t(n.theo1)].lump_index = c.t1;
        d.pointList[std::size_t(n.point1)].lump_index = c.p1;
        d.pointList[std::size_t(n.point2)].lump_index = c.p2;
        if (c.deleteP1)
            d.DelPoint(n.point1);
        project& p = fresh();
        wsimtarn(d, p);
        EXPECT_EQ(p.nlump, c.want);
        p_.reset();
    }
}

TEST_F(Coupling, NamesAreLookedUpByKind)
{
    // A point named like a station label keeps its own ellipse.
    doc.pointList[std::size_t(net.point4)].name[0] = '\0';
    CopyBounded(doc.pointList[std::size_t(net.point4)].name, "1_1", kNameChars);
    EXPECT_TRUE(UpEllip(doc, "1_1", true, 3, 2, 50, 0));
    EXPECT_TRUE(UpEllip(doc, "1_1", false, 7, 6, 10, 0));
    EXPECT_EQ(doc.theoList[std::size_t(net.theo1)].A[0], 3);
    EXPECT_EQ(doc.pointList[std::size_t(net.point4)].A[0], 7);
    EXPECT_FALSE(UpEllip(doc, "SBar1R", false, 1, 1, 1, 0));
}

TEST_F(Coupling, NetworkWithoutObservationsStopsInTheLoading)
{
    zemoMDIClient d;
    d.CreateMemory();
    d.NewTheo("T", "T", 1, 0, 0, 0, 0, 0, 0, 0, 0);
    d.NewPoint("P", "P", 5, 5, 0, 0);
    project& p = fresh();
    EXPECT_EQ(wsimtarn(d, p), -2);
    EXPECT_TRUE(rec_.saw("fill_tarn: Stop in verif"));
    EXPECT_EQ(d.pointList[0].A[0], 0.0);
}

TEST_F(Coupling, SampleNetworkEllipsesEqualAnIndependentPropagation)
{
    project& p = fresh();
    ASSERT_EQ(wsimtarn(doc, p), 0);
    TakeEllipses(doc, p);

    ASSERT_EQ(p.maxdifh, 0);
    const auto want = zemo::testing::propagate(p);
    const double togon = 63.66197629629073;
    auto check = [&](const COMMON& rec, const std::string& name) {
        const zemo::testing::Propagated& o = want.at(name);
        for (int v = 0; v < 3; ++v) {
            const auto& e = o.ellipse[std::size_t(v)];
            const std::string tag = name + " view " + std::to_string(v);
            ASSERT_GT(e.major, 0.0) << tag;
            EXPECT_NEAR(rec.A[v], e.major, 1e-8 * e.major) << tag;
            EXPECT_NEAR(rec.B[v], e.minor, 1e-8 * e.minor) << tag;
            EXPECT_NEAR(rec.phi[v], e.phi * togon, 1e-7) << tag;
        }
    };
    for (const THEODOLITE& t : doc.theoList)
        if (t.live())
            check(t, StationLabel(t));
    check(doc.pointList[std::size_t(net.point4)], "Point4");
    for (int k : {net.point1, net.point2, net.point3})
        for (int v = 0; v < 3; ++v)
            EXPECT_EQ(doc.pointList[std::size_t(k)].A[v], 0.0);   // fixed points have none
}

// The drawn ellipse's major axis lies where the covariance puts it: each
// station's covariance computed without the adjustment build, its major
// eigenvector, against the axis line the view draws (screen rows run down,
// so a world step (dx, dy) is the pixel step (dx, -dy)).
TEST_F(Coupling, DrawnMajorAxesLieAlongTheCovariancesMajorAxis)
{
    project& p = fresh();
    ASSERT_EQ(wsimtarn(doc, p), 0);
    TakeEllipses(doc, p);
    const auto want = zemo::testing::propagate(p);
    const int planes[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    int checked = 0;
    for (THEODOLITE& t : doc.theoList) {
        if (!t.live())
            continue;
        const zemo::testing::Propagated& o = want.at(StationLabel(t));
        for (int v = 0; v < 3; ++v) {
            const int i = planes[v][0], j = planes[v][1];
            const double sxx = o.cov[i][i], syy = o.cov[j][j], sxy = o.cov[i][j];
            if (sxx == 0.0 || syy == 0.0)
                continue;
            // The larger eigenvalue and its eigenvector (sxy, l - sxx), or
            // an axis when the coordinates are not correlated.
            const double l = (sxx + syy) / 2 + std::sqrt((sxx - syy) * (sxx - syy) / 4 + sxy * sxy);
            double ex = sxy, ey = l - sxx;
            if (sxy == 0.0) {
                ex = sxx >= syy ? 1.0 : 0.0;
                ey = sxx >= syy ? 0.0 : 1.0;
            }
            // Large enough a scale that the axis is thousands of pixels long.
            doc.hEllScale = doc.vEllScale = 5000.0 / t.A[v];
            t.hcoord[v] = t.vcoord[v] = 10000;
            zemo::testing::RecordingCanvas dc;
            DrawEllipse(dc, doc, v, t);
            std::vector<std::string> lines;
            for (const auto& op : dc.ops)
                if (op.rfind("line ", 0) == 0)
                    lines.push_back(op);
            ASSERT_EQ(lines.size(), 27u);
            int h1, v1, h2, v2;
            ASSERT_EQ(std::sscanf(lines[1].c_str(), "line (%d,%d) (%d,%d)", &h1, &v1, &h2, &v2), 4);
            const double dx = h2 - h1, dy = -(v2 - v1);
            const double sine = (dx * ey - dy * ex) / std::hypot(dx, dy) / std::hypot(ex, ey);
            EXPECT_LT(std::fabs(sine), 1e-3) << t.name << " view " << v;
            // Its length is twice the major semi-axis the covariance gives.
            EXPECT_NEAR(std::hypot(dx, dy) / doc.hEllScale, 2 * std::sqrt(l), 2e-3 * std::sqrt(l)) << t.name;
            ++checked;
        }
    }
    EXPECT_GE(checked, 2);
}

// The sample tree's target file: two stations and four points, all free,
// eight directions and one distance. Beyond its datum the network is one
// rank short, so the run refuses and names what is not determined instead
// of handing back ellipses of hundreds of metres.
TEST_F(Coupling, TheSampleTargetFileIsNotDetermined)
{
    const auto sample = std::filesystem::path(KALMOR_TEST_DATA) / "../../../../samples/tree/drive-d/KALMOR/SIM/NET.TRG";
    zemoMDIClient d;
    const auto report = ImportTargets(d, testsupport::readBytes(sample.lexically_normal()));
    ASSERT_EQ(report.linesSkipped, 0);
    d.SimulateObservations();
    project& p = fresh();
    EXPECT_NE(wsimtarn(d, p), 0);
    bool named = false;
    for (const auto& m : rec_.messages)
        named = named || (m.find("is not determined") != std::string::npos && m.find(" of ") != std::string::npos);
    EXPECT_TRUE(named);
    for (const THEODOLITE& t : d.theoList)
        for (int v = 0; v < 3; ++v)
            EXPECT_EQ(t.A[v], 0.0);
}
