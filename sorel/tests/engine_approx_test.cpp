// Networks whose points come without coordinates and that the edit checks
// leave to the engine: the engine places them, the adjustment converges to
// the coordinates the observations were made from.
#include "sorel.h"
#include "sorelstate.h"
#include "inpfile.h"

#include "Feedback.h"
#include "project.h"

#include "kalmor/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using inpfile::num;
using inpfile::pad;

struct Pt {
    std::string name;
    double x, y, z;
    bool station = false;
    bool given = false;     // coordinates in the file
    bool fixed = false;     // a fixed line holds them
    double turn = 0.0;      // stations: the angle about the third axis, radians
};

struct Sight {
    std::string from, to;
};

const Pt* find(const std::vector<Pt>& pts, const std::string& name)
{
    for (const Pt& p : pts)
        if (p.name == name)
            return &p;
    return nullptr;
}

// The input file of the network: directions with zenith angles along the
// sightings, and the distances. A station sees a point at its plane angle
// (counter-clockwise) plus its turn; readings are clockwise in gons.
std::string network(const std::vector<Pt>& pts, const std::vector<Sight>& sights, const std::vector<Sight>& dists,
                    bool everything = false)
{
    const double gon = 200.0 / M_PI;
    std::ostringstream o;
    o << "DOLN   8 H V N   -   ORIENTATION DATA CAPTURE\r\n\r\n  PROJECT = Test\r\n     TASK = Approx\r\n"
         "     DATE = now\r\n\r\nLISTING = STATS\r\n\r\n";
    const std::string sigmas = "                1.00E+03       1.00E+03       1.00E+03\r\n";
    for (bool stations : {true, false}) {
        o << (stations ? "Theodolite Stations\r\n" : "END\r\nObject Points\r\n");
        for (const Pt& p : pts) {
            if (p.station != stations)
                continue;
            o << pad(p.name, 9);
            if (p.given || everything) {
                o << num(p.x, 14) << " " << num(p.y, 14) << " " << num(p.z, 14);
                if (p.station && everything)
                    o << " " << num(0.0, 9) << " " << num(0.0, 9) << " " << num(p.turn, 9);
            }
            o << "\r\n" << sigmas;
        }
    }
    o << "END\r\nDistances \r\n";
    for (const Sight& d : dists) {
        const Pt &a = *find(pts, d.from), &b = *find(pts, d.to);
        o << inpfile::distanceLine(a.name, b.name, b.x - a.x, b.y - a.y, b.z - a.z, 0.0002);
    }
    o << "END\r\nHeight differences\r\nEND\r\nObservations\r\n";
    for (const Sight& s : sights) {
        const Pt &a = *find(pts, s.from), &b = *find(pts, s.to);
        const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
        const double dir = std::fmod(-(std::atan2(dy, dx) + a.turn) * gon + 800.0, 400.0);
        const double zen = std::atan2(std::hypot(dx, dy), dz) * gon;
        o << pad(a.name, 10) << pad(b.name, 10) << num(dir, 9) << "  " << num(zen, 9) << " " << num(0.0003, 7)
          << num(0.0003, 8) << "\r\n";
    }
    o << "END\r\nControl Information\r\nFixed Coordinates\r\n";
    for (const Pt& p : pts)
        if (p.fixed)
            o << pad(p.name, 8) << num(p.x, 12) << num(p.y, 12) << num(p.z, 12) << " 0.00000 0.00000 0.00000\r\n";
    o << "END\r\nRelative error point pairs\r\nEND\r\n";
    return o.str();
}

// Every station sights the given points (and the stations it names).
std::vector<Sight> all(const std::vector<std::string>& from, const std::vector<std::string>& to)
{
    std::vector<Sight> out;
    for (const auto& f : from)
        for (const auto& t : to)
            if (f != t)
                out.push_back({f, t});
    return out;
}

class sorel_EngineApprox : public testing::Test {
protected:
    void TearDown() override { sorel_stop(); }

    // Starts a run of the file (answering no to every question of the edit
    // checks) and goes with method 1, with the listing's debug lines when
    // asked.
    int run(const std::string& inp, int bugs = 0)
    {
        sorel_stop();
        testsupport::writeBytes(dir / "net.INP", inp);
        testsupport::writeBytes(dir / "net.PAR", "Itermax       10\r\nValstop       0.00001\r\nDimension     3\r\n");
        rec = RecordingFeedback();
        std::string path = (dir / "net.INP").string();
        std::vector<char> buf(path.begin(), path.end());
        buf.push_back('\0');
        if (sorel_start(buf.data()) != 0)
            return -100;
        sorel::currentProject()->bug = bugs;
        return sorel_go(1);
    }
    // Row of a point in the results: stations, then targets, in file order.
    static int row(const std::vector<Pt>& pts, const std::string& name)
    {
        int r = 0;
        for (bool stations : {true, false})
            for (const Pt& p : pts)
                if (p.station == stations) {
                    if (p.name == name)
                        return r;
                    ++r;
                }
        return -1;
    }
    std::string listing() const { return testsupport::readBytes(dir / "net.out"); }
    // The approximate plane position the listing shows for a point.
    bool approximate(const std::string& name, double* x, double* y) const
    {
        const std::string all = listing();
        auto at = all.find("\nApproximate values\n\n");
        if (at == std::string::npos)
            return false;
        at = all.find("\n" + name, at);
        if (at == std::string::npos)
            return false;
        return std::sscanf(all.c_str() + at + 1 + name.size(), "%lf%*c%lf", x, y) == 2;
    }
    void expectConverged(const std::vector<Pt>& pts)
    {
        const result* r = sorel::currentProject()->runresults;
        ASSERT_NE(r, nullptr);
        for (const Pt& p : pts) {
            SCOPED_TRACE(p.name);
            const int i = row(pts, p.name);
            // The file's five decimals limit the adjustment to 0.05 mm.
            EXPECT_NEAR(r->x1[i], p.x, 5e-5);
            EXPECT_NEAR(r->x2[i], p.y, 5e-5);
            EXPECT_NEAR(r->x3[i], p.z, 5e-5);
            if (p.fixed) {
                EXPECT_EQ(r->x1[i], p.x);
                EXPECT_EQ(r->x2[i], p.y);
                EXPECT_EQ(r->x3[i], p.z);
            }
        }
    }
    std::vector<double> results(const std::vector<Pt>& pts)
    {
        std::vector<double> out;
        const result* r = sorel::currentProject()->runresults;
        for (const Pt& p : pts) {
            const int i = row(pts, p.name);
            out.insert(out.end(), {r->x1[i], r->x2[i], r->x3[i]});
        }
        return out;
    }
    // The same network with every coordinate in the file gives the same
    // adjustment.
    void expectSameAsGiven(const std::vector<Pt>& pts, const std::vector<Sight>& sights,
                           const std::vector<Sight>& dists)
    {
        const std::vector<double> computed = results(pts);
        ASSERT_EQ(run(network(pts, sights, dists, true)), 0);
        const std::vector<double> given = results(pts);
        for (std::size_t k = 0; k < given.size(); ++k)
            EXPECT_NEAR(computed[k], given[k], 2e-6) << pts[k / 3].name << " axis " << k % 3;
    }

    // The lengths between all points of a, scaled by their best common
    // scale, against those of b (3 coordinates per point in both).
    static void expectSimilar(const std::vector<double>& a, const std::vector<double>& b, double tolerance)
    {
        auto length = [](const std::vector<double>& x, std::size_t i, std::size_t j) {
            return std::hypot(x[3 * i] - x[3 * j], x[3 * i + 1] - x[3 * j + 1], x[3 * i + 2] - x[3 * j + 2]);
        };
        const std::size_t n = a.size() / 3;
        double sab = 0, sbb = 0;
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = i + 1; j < n; ++j) {
                sab += length(a, i, j) * length(b, i, j);
                sbb += length(b, i, j) * length(b, i, j);
            }
        const double scale = sab / sbb;
        ASSERT_GT(scale, 0.0);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = i + 1; j < n; ++j)
                EXPECT_NEAR(length(a, i, j) / scale, length(b, i, j), tolerance) << "points " << i << "-" << j;
    }

    testsupport::ScratchDir dir{"kalmor-engine-approx"};
    testsupport::WorkingDir cwd{dir.path()};
    RecordingFeedback rec;
    ScopedFeedbackHandler scope{&rec};
};

// Three distance-measuring stations to resect from five fixed targets, and
// two targets without coordinates, seen by directions only, to intersect.
std::vector<Pt> resectionNet()
{
    return {{"S1", 1000, 1000, 100, true, false, false, 0.3},
            {"S2", 1060, 1000, 101, true, false, false, -1.2},
            {"S3", 1030, 1050, 99.5, true, false, false, 2.5},
            {"T1", 1010.123, 1020.456, 102.5, false, true, true},
            {"T2", 1045.5, 1012.25, 98.75, false, true, true},
            {"T3", 1025.75, 1035.125, 104.0, false, true, true},
            {"T4", 1052.0, 1040.5, 100.25, false, true, true},
            {"T5", 1005.5, 1045.0, 97.5, false, true, true},
            {"U1", 1020.5, 1008.25, 103.0},
            {"U2", 1040.75, 1030.5, 96.5}};
}

} // namespace

TEST_F(sorel_EngineApprox, StationsAreResectedAndTargetsIntersected)
{
    const auto pts = resectionNet();
    const auto sights = all({"S1", "S2", "S3"}, {"T1", "T2", "T3", "T4", "T5", "U1", "U2"});
    const auto dists = all({"S1", "S2", "S3"}, {"T1", "T2", "T3", "T4", "T5"});
    ASSERT_EQ(run(network(pts, sights, dists)), 0);
    // Not every target has a distance: the edit checks leave it to the engine.
    EXPECT_FALSE(rec.saw("some approximate values are missing"));
    EXPECT_TRUE(rec.saw("tarnL2tot finished"));
    expectConverged(pts);
    for (const char* name : {"S1", "S3", "U2"}) {
        SCOPED_TRACE(name);
        double x = 0, y = 0;
        ASSERT_TRUE(approximate(name, &x, &y));
        const Pt* p = find(pts, name);
        EXPECT_NEAR(x, p->x, 1e-3);
        EXPECT_NEAR(y, p->y, 1e-3);
    }
    expectSameAsGiven(pts, sights, dists);
}

TEST_F(sorel_EngineApprox, CollimatingPairWithAScaleBarStartsTheNetwork)
{
    // Two fixed stations that sight each other, with orientations to find;
    // one fixed target; four targets without coordinates, two of them joined
    // by a measured scale bar.
    const std::vector<Pt> pts = {{"S1", 1000, 1000, 100, true, true, true, 0.3},
                                 {"S2", 1060, 1000, 101, true, true, true, -1.2},
                                 {"T1", 1010.123, 1020.456, 102.5, false, true, true},
                                 {"U1", 1020.5, 1008.25, 103.0},
                                 {"U2", 1040.75, 1030.5, 96.5},
                                 {"U3", 1030.25, 1045.5, 99.0},
                                 {"U4", 1052.0, 1015.75, 105.25}};
    auto sights = all({"S1", "S2"}, {"S1", "S2", "T1", "U1", "U2", "U3", "U4"});
    const std::vector<Sight> dists = {{"U1", "U2"}};
    // Watch the start in the listing's debug lines.
    ASSERT_EQ(run(network(pts, sights, dists), 1), 0);
    expectConverged(pts);
    sorel_stop();
    const std::string out = listing();
    EXPECT_NE(out.find("the best pair (with scale bar) is:  S1  S2\n"), std::string::npos);
    // The base of the local frame is one unit long: the bar scales it to
    // the stations' true plane separation.
    const auto at = out.find("Observed scale bar gives a scale factor of ");
    ASSERT_NE(at, std::string::npos);
    EXPECT_NEAR(std::stod(out.substr(at + 43)), 60.0, 1e-3);
    EXPECT_NE(out.find("use points S1 and S2\n"), std::string::npos);

    ASSERT_EQ(run(network(pts, sights, dists)), 0);
    expectSameAsGiven(pts, sights, dists);
}

TEST_F(sorel_EngineApprox, TwoInstrumentsWithCommonSightingsOnlyGiveTheShape)
{
    // A free network without distances: two stations that do not see each
    // other and six common targets; nothing has coordinates.
    const std::vector<Pt> pts = {{"S1", 1000, 1000, 100, true, false, false, 0.3},
                                 {"S2", 1060, 1000, 101, true, false, false, -1.2},
                                 {"U1", 1020.5, 1028.25, 103.0},
                                 {"U2", 1040.75, 1030.5, 96.5},
                                 {"U3", 1030.25, 1045.5, 99.0},
                                 {"U4", 1052.0, 1035.75, 105.25},
                                 {"U5", 1012.0, 1042.0, 101.5},
                                 {"U6", 1047.5, 1052.5, 98.0}};
    const auto sights = all({"S1", "S2"}, {"U1", "U2", "U3", "U4", "U5", "U6"});
    ASSERT_EQ(run(network(pts, sights, {}), 1), 0);
    EXPECT_TRUE(rec.saw("tarnL2tot finished"));
    const std::vector<double> computed = results(pts);
    sorel_stop();
    const std::string out = listing();
    EXPECT_NE(out.find("in guess_spread: the 2 chosen theodolites are:\n      it1= S1\n      it2= S2\n"),
              std::string::npos);
    EXPECT_NE(out.find("\nat the end of guess spread\n"), std::string::npos);
    // Same shape: every distance between two points of the result is the
    // true one times a single scale, up to the readings' five decimals.
    std::vector<double> truth;
    for (const Pt& p : pts)
        truth.insert(truth.end(), {p.x, p.y, p.z});
    expectSimilar(computed, truth, 2e-4);
    // The same network started from the true coordinates ends in the same
    // shape.
    ASSERT_EQ(run(network(pts, sights, {}, true)), 0);
    expectSimilar(computed, results(pts), 1e-6);
}

TEST_F(sorel_EngineApprox, AStationThatCannotBePlacedStopsTheStart)
{
    // S3 sees only two of the fixed targets and nothing else.
    const auto pts = resectionNet();
    auto sights = all({"S1", "S2"}, {"T1", "T2", "T3", "T4", "T5", "U1", "U2"});
    for (const char* t : {"T1", "T2"})
        sights.push_back({"S3", t});
    const auto dists = all({"S1", "S2"}, {"T1", "T2", "T3", "T4", "T5"});
    EXPECT_EQ(run(network(pts, sights, dists)), -3);
    EXPECT_TRUE(rec.saw("tarnstart failed with code -4"));
    const result* r = sorel::currentProject()->runresults;
    for (int i = 0; r && i < r->ntheo + r->nobj; ++i)
        EXPECT_TRUE(std::isfinite(r->x1[i]) && std::isfinite(r->x2[i]) && std::isfinite(r->x3[i])) << i;
    sorel_stop();
    const std::string out = listing();
    EXPECT_NE(out.find("\n!! Cannot do anything more !!\n"), std::string::npos);
    EXPECT_NE(out.find("   Theo : S3 has code 0\n"), std::string::npos);
    EXPECT_NE(out.find("In approx: no approximate position for S3\n"), std::string::npos);
    for (const char* bad : {" nan", "-nan", " inf", "-inf"})
        EXPECT_EQ(out.find(bad), std::string::npos) << bad;
}
