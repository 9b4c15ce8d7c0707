// The simulator's coupling to its adjustment build: what goes into the
// project, the error-propagation run and the ellipses taken back.
#include "zemo/coupling.h"
#include "zemo/testing/samplenet.h"

#include "Feedback.h"
#include "kalmor/testsupport.h"
#include "project.h"
#include "propagation.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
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

    // The free parameters of the records handed over: positions and, for
    // stations, the three rotations.
    using Vec = std::vector<double>;
    struct Obj {
        std::array<int, 6> at{-1, -1, -1, -1, -1, -1};
        std::array<double, 6> x{};
    };
    std::map<std::string, Obj> objs;
    Vec q;
    std::vector<double> steps;
    auto take = [&](const char* nam, const double* x, const int* d, int n) {
        Obj o;
        for (int k = 0; k < n; ++k) {
            o.x[std::size_t(k)] = x[k];
            if (d[k] == edit_free) {
                o.at[std::size_t(k)] = int(q.size());
                q.push_back(x[k]);
                steps.push_back(k < 3 ? 1e-2 : 1e-4);
            }
        }
        objs[nam] = o;
    };
    for (int i = 0; i < p.maxsta; ++i)
        take(p.sta[i].nam, p.sta[i].x, p.sta[i].d, 6);
    for (int j = 0; j < p.maxtar; ++j)
        take(p.tar[j].nam, p.tar[j].x, p.tar[j].d, 3);
    auto value = [&](const Vec& v, const Obj& o, int k) {
        return o.at[std::size_t(k)] >= 0 ? v[std::size_t(o.at[std::size_t(k)])] : o.x[std::size_t(k)];
    };

    // Observations: slope distances, and per sighting the direction and the
    // elevation seen in the station's turned frame.
    struct Ob {
        std::string from, to;
        int kind;   // 0 distance, 1 horizontal, 2 vertical
        double sigma;
    };
    std::vector<Ob> obs;
    const double rad = std::numbers::pi / 200;
    for (int i = 0; i < p.maxdist; ++i)
        obs.push_back({p.alldist[i].nam1, p.alldist[i].nam2, 0, p.alldist[i].sval});
    for (int i = 0; i < p.maxdir1; ++i) {
        obs.push_back({p.alldir1[i].nam1, p.alldir1[i].nam2, 1, p.alldir1[i].sval * rad});
        obs.push_back({p.alldir2[i].nam1, p.alldir2[i].nam2, 2, p.alldir2[i].sval * rad});
    }
    ASSERT_EQ(p.maxdifh, 0);
    auto f = [&](const Vec& v, int i) {
        const Ob& o = obs[std::size_t(i)];
        const Obj &a = objs.at(o.from), &b = objs.at(o.to);
        const std::array<double, 3> d = {value(v, b, 0) - value(v, a, 0), value(v, b, 1) - value(v, a, 1),
                                         value(v, b, 2) - value(v, a, 2)};
        const double len = std::hypot(d[0], d[1], d[2]);
        if (o.kind == 0)
            return len;
        const double rot[3] = {value(v, a, 3), value(v, a, 4), value(v, a, 5)};
        const auto l = simtest::local(rot, d);
        return o.kind == 1 ? std::atan2(l[1], l[0]) : std::asin(l[2] / len);
    };
    const auto Q = simtest::inverse_normal(
        q, int(obs.size()), f, [&](int i) { return obs[std::size_t(i)].sigma; },
        [&](int j) { return steps[std::size_t(j)]; });

    const double togon = 63.66197629629073;
    const int planes[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    auto check = [&](const COMMON& rec, const std::string& name) {
        const Obj& o = objs.at(name);
        for (int v = 0; v < 3; ++v) {
            const int a = o.at[std::size_t(planes[v][0])], b = o.at[std::size_t(planes[v][1])];
            ASSERT_GE(a, 0) << name;
            ASSERT_GE(b, 0) << name;
            const auto e = simtest::ellipse_of(Q[std::size_t(a)][std::size_t(a)], Q[std::size_t(b)][std::size_t(b)],
                                               Q[std::size_t(a)][std::size_t(b)]);
            const std::string tag = name + " view " + std::to_string(v);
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
