// The L1 adjustment as a user runs it: a plane network of distances with one
// blunder, through sorel_start, sorel_go(-1) and sorel_stop.
#include "sorel.h"
#include "sorelstate.h"
#include "inpfile.h"

#include "Feedback.h"

#include "kalmor/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Point {
    const char* name;
    double x, y;
};

// Stations on a 48 x 36 right angle and targets whose distances from all
// three are whole metres, so that the file's five decimals hold them
// exactly.
const Point kStations[] = {{"S1", 1000, 1000}, {"S2", 1048, 1000}, {"S3", 1000, 1036}};
const Point kTargets[] = {
    {"T1", 1048, 1036}, {"T2", 1020, 1021}, {"T3", 1024, 1018}, {"T4", 968, 1060}, {"T5", 1015, 1000}};

using inpfile::num;
using inpfile::pad;

// Held stations, free targets at their true coordinates, every height 100.
// The distance S1-T1 carries `blunder`; only the first `ndist` distances
// are written. One direction from each station to T2 sets its orientation,
// which distances leave open. With `lonely`, a target T9 measured by one
// distance only.
void writeNetwork(const fs::path& inp, double blunder, int ndist = 15, bool lonely = false)
{
    std::ostringstream o;
    o << "DOLN   8 H V N   -   ORIENTATION DATA CAPTURE\r\n\r\n  PROJECT = Test\r\n     TASK = L1\r\n"
         "     DATE = now\r\n\r\nLISTING = STATS\r\n\r\nTheodolite Stations\r\n";
    const std::string sigmas = "                1.00E+03       1.00E+03       1.00E+03\r\n";
    auto entry = [&](const Point& p) {
        o << pad(p.name, 9) << num(p.x, 14) << " " << num(p.y, 14) << " " << num(100.0, 14) << "\r\n" << sigmas;
    };
    for (const Point& s : kStations)
        entry(s);
    o << "END\r\nObject Points\r\n";
    for (const Point& t : kTargets)
        entry(t);
    if (lonely)
        entry({"T9", 1030, 1040});
    o << "END\r\nDistances \r\n";
    int written = 0;
    for (const Point& s : kStations) {
        for (const Point& t : kTargets) {
            if (written++ >= ndist)
                continue;
            const double dx = t.x - s.x, dy = t.y - s.y;
            const double extra = (std::string(s.name) == "S1" && std::string(t.name) == "T1") ? blunder : 0.0;
            const double d = std::sqrt(dx * dx + dy * dy) + extra;
            o << pad(s.name, 10) << pad(t.name, 10) << num(d, 13) << num(0.001, 10) << "\r\n";
        }
    }
    if (lonely)
        o << pad("S1", 10) << pad("T9", 10) << num(50.0, 13) << num(0.001, 10) << "\r\n";
    o << "END\r\nHeight differences\r\nEND\r\nObservations\r\n";
    for (const Point& s : kStations) {
        const double gon = std::atan2(kTargets[1].x - s.x, kTargets[1].y - s.y) * 200.0 / std::acos(-1.0);
        o << pad(s.name, 10) << pad("T2", 10) << num(gon < 0 ? gon + 400.0 : gon, 9) << "  " << num(100.0, 9) << " "
          << num(0.0003, 7) << num(0.0003, 8) << "\r\n";
    }
    o << "END\r\nControl Information\r\nFixed Coordinates\r\n";
    for (const Point& s : kStations)
        o << pad(s.name, 8) << num(s.x, 12) << num(s.y, 12) << num(100.0, 12) << " 0.00000 0.00000 0.00000\r\n";
    o << "END\r\nRelative error point pairs\r\nEND\r\n";
    std::ofstream(inp, std::ios::binary) << o.str();
    fs::path par = inp;
    par.replace_extension(".PAR");
    std::ofstream(par, std::ios::binary) << "Dimension 2\r\n";
}

std::string readAll(const fs::path& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The lines "name name value [flag]" of a residual section.
std::vector<std::pair<std::string, double>> residuals(const std::string& listing, const std::string& heading)
{
    std::vector<std::pair<std::string, double>> found;
    const size_t at = listing.find(heading);
    if (at == std::string::npos)
        return found;
    std::istringstream rows(listing.substr(at + heading.size()));
    for (std::string line; std::getline(rows, line);) {
        std::istringstream t(line);
        std::string a, b;
        double v;
        if (!(t >> a >> b >> v))
            break;
        found.push_back({a + "-" + b, v});
    }
    return found;
}

class sorel_L1 : public testing::Test {
protected:
    int run(const fs::path& inp, int method = -1) { return run_code(inp, method); }
    int run_code(const fs::path& inp, int method)
    {
        std::string p = inp.string();
        std::vector<char> path(p.begin(), p.end());
        path.push_back('\0');
        if (sorel_start(path.data()) != 0)
            return -100;
        const int code = sorel_go(method);
        sorel_stop();
        return code;
    }
    void TearDown() override { sorel_stop(); }

    testsupport::ScratchDir scratch{"sorel-l1"};
    testsupport::WorkingDir cwd{scratch.path()};
    RecordingFeedback rec;   // balancing is answered no
    ScopedFeedbackHandler scope{&rec};
};

} // namespace

TEST_F(sorel_L1, BlunderStaysInItsResidualAndTheCoordinatesAreTrue)
{
    const fs::path inp = scratch.path() / "net.INP";
    writeNetwork(inp, 0.05);
    ASSERT_EQ(run(inp), 0);
    EXPECT_TRUE(rec.saw("tarnL1 finished"));
    EXPECT_FALSE(rec.saw("tarnL1 failed"));
    EXPECT_TRUE(rec.saw("end of of phase 2 with res="));
    int asked = 0;
    for (const auto& [question, title] : rec.questions)
        asked += question == "Do you want to balance the observations?" && title == "Simplex Choice";
    EXPECT_EQ(asked, 1);

    const std::string listing = readAll(scratch.path() / "net.out");
    EXPECT_NE(listing.find("\n\nSimplex solution\n"), std::string::npos);
    EXPECT_NE(listing.find("end of of phase 1 with res="), std::string::npos);
    EXPECT_NE(listing.find("end of of phase 2 with res="), std::string::npos);
    EXPECT_NE(listing.find("\nS1 T1   -0.050000 *\n"), std::string::npos) << "flagged";

    // Final results: every target at its true place, to the file's decimals.
    const size_t at = listing.find("\n\nFinal results\n");
    ASSERT_NE(at, std::string::npos) << listing;
    std::istringstream rows(listing.substr(at));
    std::map<std::string, std::pair<double, double>> xy;
    for (std::string line; std::getline(rows, line);) {
        std::istringstream t(line);
        std::string name;
        double x, y;
        if (t >> name >> x >> y)
            xy[name] = {x, y};
    }
    for (const Point& t : kTargets) {
        ASSERT_EQ(xy.count(t.name), 1u) << t.name;
        EXPECT_NEAR(xy[t.name].first, t.x, 5e-6) << t.name;
        EXPECT_NEAR(xy[t.name].second, t.y, 5e-6) << t.name;
    }

    const auto v = residuals(listing, "\n\ndistance residuals\n");
    ASSERT_EQ(v.size(), 15u) << listing;
    for (const auto& [pair, value] : v) {
        if (pair == "S1-T1")
            EXPECT_NEAR(value, -0.05, 1e-6) << "the blunder, observed 5 cm long";
        else
            EXPECT_NEAR(value, 0.0, 1e-6) << pair;
    }
}

TEST_F(sorel_L1, TooFewObservationsFailTheRun)
{
    const fs::path inp = scratch.path() / "few.INP";
    writeNetwork(inp, 0.0, 4);
    EXPECT_EQ(run(inp), 0);
    EXPECT_TRUE(rec.saw("tarnL1 failed"));
    EXPECT_TRUE(rec.saw("The L1 solution needs at least"));
    EXPECT_NE(readAll(scratch.path() / "few.out").find("The L1 solution needs at least"), std::string::npos);
}

// A target with one distance has no place: the L1 run fails with the
// message of the least-squares solution, naming the target's coordinate.
TEST_F(sorel_L1, UndeterminedTargetFailsAsLeastSquaresFail)
{
    const fs::path inp = scratch.path() / "gap.INP";
    writeNetwork(inp, 0.0, 15, true);
    auto refusal = [&] {
        for (const auto& m : rec.messages)
            if (m.find("singular normal matrix") != std::string::npos)
                return m;
        return std::string();
    };
    EXPECT_EQ(run(inp, 0), 0);
    EXPECT_TRUE(rec.saw("tarnL2sol failed"));
    const std::string want = refusal();
    EXPECT_NE(want.find(" of T9 is not determined"), std::string::npos) << want;
    rec.messages.clear();
    EXPECT_EQ(run(inp, -1), 0);
    EXPECT_TRUE(rec.saw("tarnL1 failed"));
    EXPECT_FALSE(rec.saw("tarnL1 finished"));
    EXPECT_EQ(refusal(), want);
    const std::string listing = readAll(scratch.path() / "gap.out");
    EXPECT_NE(listing.find("\n*** " + want + " ***\n"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("Final results"), std::string::npos) << listing;
}

namespace {

struct SpacePoint {
    const char* name;
    double x, y, z;
};

// Three stations, S1 and S2 held, S3 free, and five targets, the free
// points 2 cm off; every station sights every target with a slope
// distance, a direction (clockwise from the second axis, orientation 0)
// and a zenith angle computed here from the true coordinates. S3's first
// coordinate starts at `s3x` when given.
const SpacePoint kSpaceStations[] = {{"S1", 1000, 1000, 100}, {"S2", 1060, 1000, 101}, {"S3", 1030, 1050, 99.5}};
const SpacePoint kSpaceTargets[] = {{"T1", 1010.123, 1020.456, 102.5}, {"T2", 1045.5, 1012.25, 98.75},
                                    {"T3", 1025.75, 1035.125, 104.0}, {"T4", 1052.0, 1040.5, 100.25},
                                    {"T5", 1005.5, 1045.0, 97.5}};

void writeSpaceNetwork(const fs::path& inp, const std::string& par, double s3x = 0.0)
{
    std::ostringstream o;
    o << "DOLN   8 H V N   -   ORIENTATION DATA CAPTURE\r\n\r\n  PROJECT = Test\r\n     TASK = L1\r\n"
         "     DATE = now\r\n\r\nLISTING = STATS\r\n\r\nTheodolite Stations\r\n";
    const std::string sigmas = "                1.00E+03       1.00E+03       1.00E+03\r\n";
    auto entry = [&](const SpacePoint& p, double off, double x) {
        o << pad(p.name, 9) << num(x + off, 14) << " " << num(p.y - off, 14) << " " << num(p.z + off, 14) << "\r\n"
          << sigmas;
    };
    for (const SpacePoint& s : kSpaceStations) {
        const bool free = std::string(s.name) == "S3";
        entry(s, free ? 0.02 : 0.0, free && s3x != 0.0 ? s3x : s.x);
    }
    o << "END\r\nObject Points\r\n";
    for (const SpacePoint& t : kSpaceTargets)
        entry(t, 0.02, t.x);
    o << "END\r\nDistances \r\n";
    for (const SpacePoint& s : kSpaceStations)
        for (const SpacePoint& t : kSpaceTargets)
            o << inpfile::distanceLine(s.name, t.name, t.x - s.x, t.y - s.y, t.z - s.z, 0.0002);
    o << "END\r\nHeight differences\r\nEND\r\nObservations\r\n";
    for (const SpacePoint& s : kSpaceStations)
        for (const SpacePoint& t : kSpaceTargets)
            o << inpfile::sightingLine(s.name, t.name, t.x - s.x, t.y - s.y, t.z - s.z, 0.0003);
    o << "END\r\nControl Information\r\nFixed Coordinates\r\n";
    for (const SpacePoint& s : kSpaceStations)
        if (std::string(s.name) != "S3")
            o << pad(s.name, 8) << num(s.x, 12) << num(s.y, 12) << num(s.z, 12) << " 0.00000 0.00000 0.00000\r\n";
    o << "END\r\nRelative error point pairs\r\nEND\r\n";
    std::ofstream(inp, std::ios::binary) << o.str();
    fs::path file = inp;
    file.replace_extension(".PAR");
    std::ofstream(file, std::ios::binary) << par;
}

// How a run ended: sorel_go's code, the label's verdict, whether results
// were listed, and the line that stopped it (the listing's, or the message
// of a correction too wide to go on).
struct Ending {
    int go = 0;
    bool finished = false;
    bool results = false;
    std::string stop;
};

} // namespace

// A model that does not fit the observations, or a station approximated
// thousands of kilometres off: least squares iterates without converging
// and fails; the L1 run makes further passes as least squares does and
// ends as it does, with its message (or names the station whose correction
// runs out of its field on the way), never with a solution that its
// observations contradict. The same network without the fault is finished
// by both.
TEST_F(sorel_L1, WhatLeastSquaresCannotSolveTheL1RunDoesNotFinish)
{
    const std::string run = "Itermax       10\r\nValstop       0.00001\r\nDimension     3\r\n";
    struct Case {
        const char* name;
        std::string par;
        double s3x;
        bool solvable;
        // What the L1 run's stop names instead of least squares' message.
        const char* names = nullptr;
    };
    const Case cases[] = {
        {"the network as it is", run, 0.0, true},
        {"an earth-model radius of 1e-300", run + "Model\r\ncoord 1\r\nradius 1e-300\r\nEnd\r\n", 0.0, false},
        {"a model origin at 9.99e7 m", run + "Model\r\ncoord 1\r\nradius 6371000\r\nx1O 99900000\r\nEnd\r\n", 0.0,
         false},
        {"a station approximated 9,990 km off",
         "Itermax       10\r\nValstop       1e-9\r\nDimension     3\r\n", 9.99e6, false,
         "Program stops in resolution: the correction of coordinate "},
    };
    const fs::path inp = scratch.path() / "space.INP";
    auto ending = [&](int method, const char* label) {
        rec.messages.clear();
        Ending e;
        e.go = run_code(inp, method);
        e.finished = rec.saw(std::string(label) + " finished");
        EXPECT_NE(e.finished, rec.saw(std::string(label) + " failed"));
        const std::string listing = readAll(scratch.path() / "space.out");
        e.results = listing.find("Final results") != std::string::npos;
        for (const char* stop : {"\nNo convergence after ", "\nProgram stops in "}) {
            const size_t at = listing.find(stop);
            if (at != std::string::npos && e.stop.empty())
                e.stop = listing.substr(at + 1, listing.find('\n', at + 1) - at - 1);
        }
        for (const auto& m : rec.messages)
            if (m.rfind("Problem at iteration", 0) == 0 && e.stop.empty())
                e.stop = m;
        return e;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeSpaceNetwork(inp, c.par, c.s3x);
        const Ending ls = ending(0, "tarnL2sol");
        const Ending l1 = ending(-1, "tarnL1");
        EXPECT_EQ(ls.finished, c.solvable);
        EXPECT_EQ(l1.finished, c.solvable) << readAll(scratch.path() / "space.out");
        EXPECT_EQ(l1.results, c.solvable);
        EXPECT_EQ(l1.go, ls.go);
        if (c.names) {
            EXPECT_EQ(l1.stop.rfind(c.names, 0), 0u) << l1.stop;
            EXPECT_NE(l1.stop.find(" of S3 does not fit the listing"), std::string::npos) << l1.stop;
        } else {
            EXPECT_EQ(l1.stop, ls.stop);
        }
        if (!c.solvable)
            EXPECT_FALSE(ls.stop.empty());
    }
}
