// Networks whose new points need the run's own approximate coordinates, with
// single parts of sights switched off (a sigma written negative, as the
// input-file editor's "off" and the builder write it): each still solves,
// one degree of freedom fewer per part, to the coordinates of the same
// network run with approximate coordinates for every point.
#include "sorel.h"
#include "sorelstate.h"

#include "Feedback.h"
#include "inputlayout.h"
#include "project.h"

#include "kalmor/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace il = inputlayout;

namespace {

constexpr double kRho = 200.0 / std::numbers::pi;   // gons in a radian
constexpr double kAngleSigma = 0.0004;              // gons
constexpr double kDistanceSigma = 0.0007;           // metres

struct Pt {
    const char* name;
    double x, y, z;
};

// A network as the builder writes it: stations, with coordinates from the
// database or without; held control; new points without coordinates. Every
// station sights the control and the new points (and, where `reciprocal`,
// the other stations) in the order of `order`, with a direction, a zenith
// angle and a distance each.
struct Net {
    const char* what;
    std::vector<Pt> stations;
    bool database;   // the stations' coordinates come from the database
    std::vector<Pt> control;
    std::vector<Pt> fresh;
    bool reciprocal;
    double turn;   // the first station's orientation; the others' turn on from it
};

const Net kNets[] = {
    {"two database stations, three held points, one new point",
     {{"S1", 500.0, 300.0, 51.5}, {"S2", 540.0, 290.0, 51.2}},
     true,
     {{"K1", 560.0, 380.0, 50.0}, {"K2", 620.0, 250.0, 52.0}, {"K3", 430.0, 220.0, 49.0}},
     {{"M1", 520.0, 340.0, 50.5}},
     false,
     0.4},
    {"three stations without coordinates, four held points, two new points",
     {{"S1", 1000.0, 1000.0, 100.0}, {"S2", 1060.0, 1004.0, 101.0}, {"S3", 1031.0, 1052.0, 99.5}},
     false,
     {{"K1", 1010.1, 1020.4, 102.5},
      {"K2", 1045.5, 1012.2, 98.7},
      {"K3", 1025.7, 1035.1, 104.0},
      {"K4", 1052.0, 1040.5, 100.2}},
     {{"M1", 1020.5, 1008.2, 103.0}, {"M2", 1040.7, 1030.5, 96.5}},
     false,
     -1.1},
    {"four database stations sighting each other, three held points, three new points",
     {{"S1", 200.0, 200.0, 10.0}, {"S2", 260.0, 215.0, 11.2}, {"S3", 250.0, 270.0, 9.4}, {"S4", 190.0, 262.0, 10.8}},
     true,
     {{"K1", 300.0, 240.0, 12.0}, {"K2", 150.0, 300.0, 8.5}, {"K3", 210.0, 140.0, 10.1}},
     {{"M1", 230.0, 235.0, 10.5}, {"M2", 215.0, 250.0, 9.9}, {"M3", 245.0, 245.0, 11.6}},
     true,
     2.7},
};

double at(const Pt& p, int k)
{
    return k == 0 ? p.x : k == 1 ? p.y : p.z;
}

// The sights of a network in the file's order: by station, each station's
// targets turned round by its number so that no two stations list them
// alike.
std::vector<std::pair<const Pt*, const Pt*>> sightsOf(const Net& n)
{
    std::vector<std::pair<const Pt*, const Pt*>> out;
    for (std::size_t s = 0; s < n.stations.size(); ++s) {
        std::vector<const Pt*> to;
        for (const Pt& p : n.control)
            to.push_back(&p);
        for (const Pt& p : n.fresh)
            to.push_back(&p);
        for (std::size_t o = 0; n.reciprocal && o < n.stations.size(); ++o)
            if (o != s)
                to.push_back(&n.stations[o]);
        for (std::size_t k = 0; k < to.size(); ++k)
            out.push_back({&n.stations[s], to[(k + s) % to.size()]});
    }
    return out;
}

// A part switched off: the sight (its place in the file) and which part.
struct Off {
    int sight;
    bool direction;   // else the zenith angle
};

// The file: error-free readings from the true positions; a station's
// coordinates from the database 1 to 3 cm off; with `everything`, every
// point written with such approximate coordinates.
std::string networkFile(const Net& n, const std::vector<Off>& off, bool everything)
{
    il::InputRecords r;
    r.header = {"PARTS", "OFF", "12/16/2026 03:00:00", 0};
    int k = 0;
    auto near = [&](const Pt& p) {
        const double d = 0.01 * (1 + k++ % 3);
        return il::Point{p.name, true, {p.x + d, p.y - d, p.z + d}, {}};
    };
    for (const Pt& s : n.stations)
        r.stations.push_back(n.database || everything ? near(s) : il::Point{s.name, false, {}, {}});
    for (const Pt& c : n.control) {
        r.points.push_back({c.name, true, {c.x, c.y, c.z}, {}});
        r.fixed.push_back({c.name, {c.x, c.y, c.z}, {0.0, 0.0, 0.0}, ""});
    }
    for (const Pt& p : n.fresh)
        r.points.push_back(everything ? near(p) : il::Point{p.name, false, {}, {}});
    const auto sights = sightsOf(n);
    for (std::size_t i = 0; i < sights.size(); ++i) {
        const Pt &a = *sights[i].first, &b = *sights[i].second;
        const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
        const double turn = n.turn + 0.9 * static_cast<double>(&a - n.stations.data());
        // Clockwise from the first axis, less the station's orientation.
        const double dir = std::remainder(std::atan2(-dy, dx) - turn, 2 * std::numbers::pi);
        il::Observation o{a.name,
                          b.name,
                          (dir < 0 ? dir + 2 * std::numbers::pi : dir) * kRho,
                          std::atan2(std::hypot(dx, dy), dz) * kRho,
                          kAngleSigma,
                          kAngleSigma};
        for (const Off& f : off)
            if (f.sight == static_cast<int>(i))
                (f.direction ? o.sdirection : o.szenith) = -kAngleSigma;
        r.observations.push_back(o);
        r.distances.push_back({a.name, b.name, std::sqrt(dx * dx + dy * dy + dz * dz), kDistanceSigma, false});
    }
    return il::joinLines(il::inputLines(il::capture(), r));
}

// The first, a middle and the last sight of station s.
std::vector<int> placesAt(const Net& n, std::size_t s)
{
    const auto sights = sightsOf(n);
    std::vector<int> mine;
    for (std::size_t i = 0; i < sights.size(); ++i)
        if (sights[i].first == &n.stations[s])
            mine.push_back(static_cast<int>(i));
    return {mine.front(), mine[mine.size() / 2], mine.back()};
}

class sorel_PartsOff : public testing::Test {
protected:
    void TearDown() override { sorel_stop(); }

    // Runs the file with method 1 (answering no to every question).
    int run(const std::string& inp, const std::string& par = kPar)
    {
        sorel_stop();
        testsupport::writeBytes(dir / "NET.INP", inp);
        testsupport::writeBytes(dir / "NET.PAR", par);
        rec = RecordingFeedback();
        // Named from the folder, as the listing's heading then names it.
        std::string path = "NET.INP";
        std::vector<char> buf(path.begin(), path.end());
        buf.push_back('\0');
        if (sorel_start(buf.data()) != 0)
            return -100;
        return sorel_go(1);
    }
    std::string listing() const { return testsupport::readBytes(dir / "NET.out"); }
    int dof() const
    {
        const std::string out = listing();
        const auto at = out.find("degree of freedom =");
        return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + 19);
    }
    // Stations, then points, in the file's order: x, y, z of each.
    std::vector<double> coordinates() const
    {
        std::vector<double> out;
        const result* r = sorel::currentProject()->runresults;
        for (int i = 0; r && i < r->ntheo + r->nobj; ++i)
            out.insert(out.end(), {r->x1[i], r->x2[i], r->x3[i]});
        return out;
    }

    static constexpr const char* kPar = "Itermax       10\r\nValstop       0.00001\r\nDimension     3\r\n";
    testsupport::ScratchDir dir{"kalmor-parts-off"};
    testsupport::WorkingDir cwd{dir.path()};
    RecordingFeedback rec;
    ScopedFeedbackHandler scope{&rec};
};

} // namespace

TEST_F(sorel_PartsOff, EachSingleOrBalancedPartOffStillSolvesAsWithEveryPointGiven)
{
    for (const Net& n : kNets) {
        SCOPED_TRACE(n.what);
        const int nsights = static_cast<int>(sightsOf(n).size());
        // Three observations a sight; four unknowns a station (plane tilts
        // held: a levelled instrument), three a new point; control held.
        const int allOn = 3 * nsights - 4 * static_cast<int>(n.stations.size()) - 3 * static_cast<int>(n.fresh.size());
        std::vector<std::pair<std::string, std::vector<Off>>> cases = {{"every part on", {}}};
        const std::size_t last = n.stations.size() - 1;
        const char* where[] = {"first", "middle", "last"};
        for (std::size_t s : {std::size_t{0}, last}) {
            const std::vector<int> places = placesAt(n, s);
            for (int w = 0; w < 3; ++w)
                for (bool direction : {true, false})
                    cases.push_back({std::string(direction ? "direction" : "zenith angle") + " off at the " + where[w] +
                                         " sight of " + n.stations[s].name,
                                     {{places[w], direction}}});
        }
        // Counts balanced again: a zenith angle off at one station, a
        // direction off at another, or both at one.
        cases.push_back({"zenith angle off at the first sight of the first station, direction at a middle one "
                         "of the last",
                         {{placesAt(n, 0)[0], false}, {placesAt(n, last)[1], true}}});
        cases.push_back({"zenith angle off at the first sight of the last station, direction at its last",
                         {{placesAt(n, last)[0], false}, {placesAt(n, last)[2], true}}});
        for (const auto& [what, off] : cases) {
            SCOPED_TRACE(what);
            const int expected = allOn - static_cast<int>(off.size());
            ASSERT_EQ(run(networkFile(n, off, true)), 0) << listing();
            EXPECT_EQ(dof(), expected);
            const std::vector<double> given = coordinates();
            ASSERT_EQ(run(networkFile(n, off, false)), 0) << listing();
            EXPECT_TRUE(rec.saw("tarnL2tot finished"));
            EXPECT_EQ(dof(), expected);
            const std::vector<double> computed = coordinates();
            ASSERT_EQ(computed.size(), given.size());
            // The listing prints six decimals.
            for (std::size_t k = 0; k < given.size(); ++k)
                EXPECT_NEAR(computed[k], given[k], 1e-6) << "point " << k / 3 << " axis " << k % 3;
            // And both are the true positions, to the readings' five decimals.
            std::vector<const Pt*> truth;
            for (const Pt& p : n.stations)
                truth.push_back(&p);
            for (const auto* list : {&n.control, &n.fresh})
                for (const Pt& p : *list)
                    truth.push_back(&p);
            ASSERT_EQ(computed.size(), 3 * truth.size());
            for (std::size_t k = 0; k < computed.size(); ++k)
                EXPECT_NEAR(computed[k], at(*truth[k / 3], static_cast<int>(k % 3)), 1e-4) << truth[k / 3]->name;
        }
    }
}

// The user's file: two database stations, three held points, one new
// point; its line 42 (S2 K1), 38 (S1 K1) and 45 (S2 M1) switched off as the
// editor writes it.
TEST_F(sorel_PartsOff, TheSmallNetworkSolvesWithItsPartsOff)
{
    const fs::path data = KALMOR_TEST_DATA;
    const std::string mini = testsupport::readBytes(data / "MINI.INP");
    const std::string allc = testsupport::readBytes(data / "MINI-allc.INP");
    const std::string par = testsupport::readBytes(data / "MINI.PAR");
    ASSERT_FALSE(mini.empty());
    ASSERT_FALSE(allc.empty());
    // The sigmas of a line, as the file has them.
    auto turn = [](std::string text, const std::string& line, const std::string& now) {
        const auto at = text.find(line);
        EXPECT_NE(at, std::string::npos) << line;
        if (at != std::string::npos)
            text.replace(at, line.size(), now);
        return text;
    };
    const std::string s2k1 = "S2        K1        162.92090  100.82857 0.00040 0.00040";
    const std::string s1k1 = "S1        K1          3.96655  100.95486 0.00040 0.00040";
    const std::string s2m1 = "S2        M1        124.77621  100.82747 0.00040 0.00040";
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> lines;
        int dof;   // 8 distances, 8 directions, 8 zenith angles; 11 unknowns
    };
    const Case cases[] = {
        {"every part on", {}, 13},
        {"direction off", {{s2k1, "S2        K1        162.92090  100.82857 -0.00040 0.00040"}}, 12},
        {"zenith angle off", {{s2k1, "S2        K1        162.92090  100.82857 0.00040 -0.00040"}}, 12},
        {"both off", {{s2k1, "S2        K1        162.92090  100.82857 -0.00040 -0.00040"}}, 11},
        {"a zenith angle and a direction of two stations off",
         {{s1k1, "S1        K1          3.96655  100.95486 0.00040 -0.00040"},
          {s2m1, "S2        M1        124.77621  100.82747 -0.00040 0.00040"}},
         11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string a = mini, b = allc;
        for (const auto& [line, now] : c.lines) {
            a = turn(a, line, now);
            b = turn(b, line, now);
        }
        ASSERT_EQ(run(b, par), 0) << listing();
        EXPECT_EQ(dof(), c.dof);
        const std::vector<double> given = coordinates();
        ASSERT_EQ(run(a, par), 0) << listing();
        EXPECT_EQ(dof(), c.dof);
        const std::vector<double> computed = coordinates();
        ASSERT_EQ(computed.size(), given.size());
        for (std::size_t k = 0; k < given.size(); ++k)
            EXPECT_NEAR(computed[k], given[k], 1e-6) << "point " << k / 3 << " axis " << k % 3;
    }
}

// Every part on, the run's listing is pinned byte for byte: the stations'
// orientations and the new point's start as the approximate values compute
// them, the iterations and the results.
TEST_F(sorel_PartsOff, EveryPartOnListsAsBefore)
{
    const fs::path data = KALMOR_TEST_DATA;
    for (const char* name : {"MINI", "MINI-allc"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(run(testsupport::readBytes(data / (std::string(name) + ".INP")),
                      testsupport::readBytes(data / (std::string(name) + ".PAR"))),
                  0);
        sorel_stop();
        EXPECT_EQ(listing(), testsupport::readBytes(data / (std::string(name) + ".out")));
    }
}

// A new point whose directions are switched off: the approximate values
// still place it by them (they read every sight, switched on or off), so
// the run starts and ends as the run with every point given, two degrees of
// freedom fewer.
TEST_F(sorel_PartsOff, APointWhoseDirectionsAreOffStillStartsFromThem)
{
    const Net& n = kNets[0];
    std::vector<Off> off;
    const auto sights = sightsOf(n);
    for (std::size_t i = 0; i < sights.size(); ++i)
        if (std::string(sights[i].second->name) == "M1")
            off.push_back({static_cast<int>(i), true});
    ASSERT_EQ(off.size(), 2u);
    const int allOn = 3 * static_cast<int>(sights.size()) - 4 * 2 - 3;
    ASSERT_EQ(run(networkFile(n, off, true)), 0) << listing();
    EXPECT_EQ(dof(), allOn - 2);
    const std::vector<double> given = coordinates();
    ASSERT_EQ(run(networkFile(n, off, false)), 0) << listing();
    EXPECT_EQ(dof(), allOn - 2);
    const std::vector<double> computed = coordinates();
    ASSERT_EQ(computed.size(), given.size());
    for (std::size_t k = 0; k < given.size(); ++k)
        EXPECT_NEAR(computed[k], given[k], 1e-6) << "point " << k / 3 << " axis " << k % 3;
}

// Stations whose directions to the control are all switched off cannot be
// oriented: their directions place nothing, and where the run cannot start
// the listing names the point and says what lets it start.
TEST_F(sorel_PartsOff, StationsThatCannotBeOrientedPlaceNothing)
{
    const Net& n = kNets[0];
    std::vector<Off> off;
    const auto sights = sightsOf(n);
    for (std::size_t i = 0; i < sights.size(); ++i)
        if (std::string(sights[i].second->name) != "M1")
            off.push_back({static_cast<int>(i), true});
    EXPECT_EQ(run(networkFile(n, off, false)), -3);
    EXPECT_TRUE(rec.saw("tarnstart failed with code -4"));
    sorel_stop();
    const std::string out = listing();
    EXPECT_NE(out.find("station S1 observes K1 (given), K2 (given), K3 (given)\n"
                       "station S2 observes K1 (given), K2 (given), K3 (given)\n"
                       "station S2 is not placed by its own sights\n"
                       "approximate coordinates for M1 in the input file let the run start\n\n"),
              std::string::npos)
        << out;
    // Each station is then oriented by its one direction that is on.
    ASSERT_EQ(run(networkFile(n, off, true)), 0) << listing();
    EXPECT_EQ(dof(), 3 * static_cast<int>(sights.size()) - static_cast<int>(off.size()) - 4 * 2 - 3);
}
