// The L1 adjustment as a user runs it: a plane network of distances with one
// blunder, through sorel_start, sorel_go(-1) and sorel_stop.
#include "sorel.h"
#include "sorelstate.h"
#include "inpfile.h"

#include "Feedback.h"

#include "kalmor/l1lp.h"
#include "kalmor/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <random>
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
        if (!c.solvable) {
            EXPECT_FALSE(ls.stop.empty());
        }
    }
}

namespace {

// A survey of four stations around six targets, every station sighting
// every target with a distance and a direction, in space a zenith angle
// too; S1 and S2 held, the other stations and the targets free and
// approximated `off` metres from their places in a seeded direction. The
// observations carry seeded noise of about their sigma, which differ from
// one observation to the next so that the L1 minimum is one point, and
// `blunders` of them a gross error. Everything is kept as the file holds
// it, which is what the run adjusts.
struct Survey {
    struct Place {
        std::string name;
        double x[3];
        bool held;
    };
    struct Sight {
        int kind;   // 0 distance, 1 direction, 2 zenith angle
        int from, to;
        double value, sigma;   // as written: metres or gons
    };
    int dim = 3;
    std::vector<Place> points;   // stations first
    int nstations = 4;
    std::vector<Sight> sights;
};

double fileValue(double v)
{
    return std::stod(inpfile::num(v, 1));
}

Survey makeSurvey(int dim, double off, int blunders, unsigned seed)
{
    const double gon = 200.0 / std::acos(-1.0);
    std::mt19937 gen(seed);
    std::normal_distribution<double> unit(0.0, 1.0);
    std::uniform_real_distribution<double> turn(0.0, 2.0 * std::acos(-1.0)), tip(-1.0, 1.0);
    Survey s;
    s.dim = dim;
    const double st[4][3] = {{1000, 1000, 100}, {1060, 1000, 101.5}, {1062, 1048, 99.2}, {998, 1051, 100.7}};
    const double tg[6][3] = {{1012.3, 1011.7, 102.4}, {1047.9, 1009.1, 98.3},  {1030.4, 1024.6, 104.1},
                             {1050.2, 1037.8, 97.6},  {1014.8, 1040.3, 101.2}, {1031.7, 1043.9, 99.4}};
    for (int i = 0; i < 4; ++i)
        s.points.push_back({"S" + std::to_string(i + 1), {st[i][0], st[i][1], dim == 3 ? st[i][2] : 100.0}, i < 2});
    for (int i = 0; i < 6; ++i)
        s.points.push_back({"T" + std::to_string(i + 1), {tg[i][0], tg[i][1], dim == 3 ? tg[i][2] : 100.0}, false});
    int k = 0;
    for (int a = 0; a < 4; ++a) {
        for (int b = 4; b < 10; ++b) {
            const double* p = s.points[static_cast<std::size_t>(a)].x;
            const double* q = s.points[static_cast<std::size_t>(b)].x;
            const double dx = q[0] - p[0], dy = q[1] - p[1], dz = q[2] - p[2];
            const double sd = 0.0002 + 0.00001 * k, sa = 0.0003 + 0.00001 * k;
            ++k;
            double dir = std::atan2(dx, dy) * gon;
            dir += dir < 0 ? 400.0 : 0.0;
            s.sights.push_back({0, a, b, std::sqrt(dx * dx + dy * dy + dz * dz) + sd * unit(gen), sd});
            s.sights.push_back({1, a, b, dir + sa * unit(gen), sa});
            if (dim == 3)
                s.sights.push_back({2, a, b, std::atan2(std::hypot(dx, dy), dz) * gon + sa * unit(gen), sa});
        }
    }
    // Gross errors: 5 cm on a distance, 0.01 gon on a direction.
    for (int e = 0; e < blunders; ++e) {
        Survey::Sight& g = s.sights[static_cast<std::size_t>((7 + 11 * e) * (dim == 3 ? 3 : 2) + e % 2)];
        g.value += g.kind == 0 ? 0.05 : 0.01;
    }
    for (Survey::Sight& g : s.sights) {
        g.value = fileValue(g.value);
        g.sigma = fileValue(g.sigma);
    }
    for (Survey::Place& p : s.points) {
        if (p.held)
            continue;
        const double az = turn(gen), up = dim == 3 ? tip(gen) : 0.0, across = std::sqrt(1.0 - up * up);
        p.x[0] = fileValue(p.x[0] + off * across * std::cos(az));
        p.x[1] = fileValue(p.x[1] + off * across * std::sin(az));
        p.x[2] = fileValue(p.x[2] + off * up);
    }
    return s;
}

void writeSurvey(const fs::path& inp, const Survey& s, const std::string& par)
{
    std::ostringstream o;
    o << "DOLN   8 H V N   -   ORIENTATION DATA CAPTURE\r\n\r\n  PROJECT = Test\r\n     TASK = L1\r\n"
         "     DATE = now\r\n\r\nLISTING = STATS\r\n\r\nTheodolite Stations\r\n";
    auto entry = [&](const Survey::Place& p) {
        o << pad(p.name, 9) << num(p.x[0], 14) << " " << num(p.x[1], 14) << " " << num(p.x[2], 14) << "\r\n"
          << "                1.00E+03       1.00E+03       1.00E+03\r\n";
    };
    for (int i = 0; i < s.nstations; ++i)
        entry(s.points[static_cast<std::size_t>(i)]);
    o << "END\r\nObject Points\r\n";
    for (std::size_t i = static_cast<std::size_t>(s.nstations); i < s.points.size(); ++i)
        entry(s.points[i]);
    o << "END\r\nDistances \r\n";
    for (const Survey::Sight& g : s.sights)
        if (g.kind == 0)
            o << pad(s.points[static_cast<std::size_t>(g.from)].name, 10)
              << pad(s.points[static_cast<std::size_t>(g.to)].name, 10) << num(g.value, 13) << num(g.sigma, 10)
              << "\r\n";
    o << "END\r\nHeight differences\r\nEND\r\nObservations\r\n";
    for (std::size_t k = 0; k < s.sights.size(); ++k) {
        const Survey::Sight& g = s.sights[k];
        if (g.kind != 1)
            continue;
        const double zenith = s.dim == 3 ? s.sights[k + 1].value : 100.0;
        o << pad(s.points[static_cast<std::size_t>(g.from)].name, 10)
          << pad(s.points[static_cast<std::size_t>(g.to)].name, 10) << num(g.value, 9) << "  " << num(zenith, 9) << " "
          << num(g.sigma, 7) << num(g.sigma, 8) << "\r\n";
    }
    o << "END\r\nControl Information\r\nFixed Coordinates\r\n";
    for (const Survey::Place& p : s.points)
        if (p.held)
            o << pad(p.name, 8) << num(p.x[0], 12) << num(p.x[1], 12) << num(p.x[2], 12)
              << " 0.00000 0.00000 0.00000\r\n";
    o << "END\r\nRelative error point pairs\r\nEND\r\n";
    std::ofstream(inp, std::ios::binary) << o.str();
    fs::path file = inp;
    file.replace_extension(".PAR");
    std::ofstream(file, std::ios::binary) << par;
}

// The survey's model, apart from the engine: the free coordinates and one
// orientation per station are the parameters; a direction is the bearing
// clockwise from the second axis less its station's orientation, a zenith
// angle is measured from the third axis, a distance is the slope (in the
// plane the horizontal) distance.
struct SurveyModel {
    const Survey& s;
    std::vector<int> first;   // each point's first coordinate parameter, -1 held
    int nunk = 0;
    explicit SurveyModel(const Survey& survey) : s(survey)
    {
        for (const Survey::Place& p : s.points) {
            first.push_back(p.held ? -1 : nunk);
            nunk += p.held ? 0 : s.dim;
        }
        nunk += s.nstations;
    }
    int orientation(int station) const { return nunk - s.nstations + station; }
    // The starting values: the file's coordinates, orientations 0.
    std::vector<double> start() const
    {
        std::vector<double> x(static_cast<std::size_t>(nunk), 0.0);
        for (std::size_t i = 0; i < s.points.size(); ++i)
            for (int a = 0; a < s.dim && first[i] >= 0; ++a)
                x[static_cast<std::size_t>(first[i] + a)] = s.points[i].x[a];
        return x;
    }
    double coord(const std::vector<double>& x, int point, int a) const
    {
        const int f = first[static_cast<std::size_t>(point)];
        if (f < 0 || a >= s.dim)
            return s.points[static_cast<std::size_t>(point)].x[a];
        return x[static_cast<std::size_t>(f + a)];
    }
    // The computed value of a sight (metres, gons) and its gradient by the
    // parameters, per unit of the sight.
    double computed(const Survey::Sight& g, const std::vector<double>& x, std::vector<double>* grad) const
    {
        const double gon = 200.0 / std::acos(-1.0);
        double d[3];
        for (int a = 0; a < 3; ++a)
            d[a] = coord(x, g.to, a) - coord(x, g.from, a);
        if (s.dim == 2)
            d[2] = 0.0;
        const double h2 = d[0] * d[0] + d[1] * d[1], h = std::sqrt(h2), r2 = h2 + d[2] * d[2], r = std::sqrt(r2);
        double dd[3], value, dori = 0.0;
        if (g.kind == 0) {
            value = r;
            for (int a = 0; a < 3; ++a)
                dd[a] = d[a] / r;
        } else if (g.kind == 1) {
            value = std::atan2(d[0], d[1]) * gon - x[static_cast<std::size_t>(orientation(g.from))];
            dd[0] = d[1] / h2 * gon;
            dd[1] = -d[0] / h2 * gon;
            dd[2] = 0.0;
            dori = -1.0;
        } else {
            value = std::atan2(h, d[2]) * gon;
            dd[0] = d[0] * d[2] / (h * r2) * gon;
            dd[1] = d[1] * d[2] / (h * r2) * gon;
            dd[2] = -h / r2 * gon;
        }
        if (grad) {
            grad->assign(static_cast<std::size_t>(nunk), 0.0);
            for (int a = 0; a < s.dim; ++a) {
                if (first[static_cast<std::size_t>(g.to)] >= 0)
                    (*grad)[static_cast<std::size_t>(first[static_cast<std::size_t>(g.to)] + a)] += dd[a];
                if (first[static_cast<std::size_t>(g.from)] >= 0)
                    (*grad)[static_cast<std::size_t>(first[static_cast<std::size_t>(g.from)] + a)] -= dd[a];
            }
            if (g.kind == 1)
                (*grad)[static_cast<std::size_t>(orientation(g.from))] = dori;
        }
        return value;
    }
    // Computed less observed, a direction's within half a turn.
    double residual(const Survey::Sight& g, const std::vector<double>& x, std::vector<double>* grad = nullptr) const
    {
        const double v = computed(g, x, grad) - g.value;
        return g.kind == 1 ? std::remainder(v, 400.0) : v;
    }
    // The L1 minimum of Σ |v| / sigma: the linear programme's minimum of the
    // rows linearised at x, applied, and linearised again until the
    // coordinates move less than 1e-9 m.
    std::vector<double> minimum() const
    {
        std::vector<double> x = start();
        for (int pass = 0; pass < 40; ++pass) {
            std::vector<std::vector<double>> A;
            std::vector<double> l, grad;
            for (const Survey::Sight& g : s.sights) {
                const double v = residual(g, x, &grad);
                for (double& c : grad)
                    c /= g.sigma;
                A.push_back(grad);
                l.push_back(-v / g.sigma);
            }
            const testsupport::L1Minimum m = testsupport::l1Minimum(A, l, nunk);
            if (m.objective < 0.0)
                return {};
            double moved = 0.0;
            for (int j = 0; j < nunk; ++j) {
                x[static_cast<std::size_t>(j)] += m.x[static_cast<std::size_t>(j)];
                if (j < orientation(0))
                    moved = std::max(moved, std::fabs(m.x[static_cast<std::size_t>(j)]));
            }
            if (moved < 1e-9)
                return x;
        }
        return {};
    }
};

// The final coordinates of a listing: plane rows "name x y [orientation]",
// or in space a station's name alone with its " xyz   :" row and the
// targets' "name x y z".
std::map<std::string, std::vector<double>> finalCoordinates(const std::string& listing, int dim)
{
    std::map<std::string, std::vector<double>> xyz;
    const size_t at = listing.find("\n\nFinal results\n");
    if (at == std::string::npos)
        return xyz;
    std::istringstream rows(listing.substr(at));
    std::string station;
    for (std::string line; std::getline(rows, line);) {
        std::istringstream t(line);
        std::string name;
        std::vector<double> v;
        double d;
        t >> name;
        if (name == "xyz") {
            t >> name;   // ":"
            name = station;
        } else if (name == "RxRyRz") {
            continue;
        }
        while (t >> d)
            v.push_back(d);
        if (v.empty() && !name.empty())
            station = name;
        else if (static_cast<int>(v.size()) >= dim)
            xyz[name] = std::vector<double>(v.begin(), v.begin() + dim);
    }
    return xyz;
}

} // namespace

// From approximations 1 and 5 cm off, in the plane and in space, with and
// without gross errors: the L1 run ends where the L1 minimum of the
// observations lies, found here by a linear programme linearised again
// until it no longer moves, to well under the coordinates' last printed
// digit; the residuals listed last are the misclosures at the printed
// coordinates.
TEST_F(sorel_L1, ApproximationsOffEndAtTheMinimumOfTheObservations)
{
    struct Case {
        int dim;
        double off;
        int blunders;
    };
    const Case cases[] = {{2, 0.01, 0}, {2, 0.05, 0}, {2, 0.01, 2}, {2, 0.05, 2},
                          {3, 0.01, 0}, {3, 0.05, 0}, {3, 0.01, 2}, {3, 0.05, 2}};
    unsigned seed = 70;
    for (const Case& c : cases) {
        SCOPED_TRACE("dimension " + std::to_string(c.dim) + ", " + std::to_string(c.off) + " m off, " +
                     std::to_string(c.blunders) + " blunders");
        const Survey s = makeSurvey(c.dim, c.off, c.blunders, ++seed);
        const fs::path inp = scratch.path() / "survey.INP";
        writeSurvey(inp, s,
                    "Itermax       10\r\nValstop       0.00001\r\nDimension     " + std::to_string(c.dim) + "\r\n");
        rec.messages.clear();
        ASSERT_EQ(run(inp), 0);
        const std::string listing = readAll(scratch.path() / "survey.out");
        ASSERT_TRUE(rec.saw("tarnL1 finished")) << listing;

        const SurveyModel model(s);
        const std::vector<double> best = model.minimum();
        ASSERT_FALSE(best.empty()) << "the reference found no minimum";

        // Coordinates: the minimum, rounded to the listing's six decimals.
        auto printed = finalCoordinates(listing, c.dim);
        std::vector<double> at = best;
        for (std::size_t i = 0; i < s.points.size(); ++i) {
            const Survey::Place& p = s.points[i];
            ASSERT_EQ(printed.count(p.name), 1u) << p.name << "\n" << listing;
            for (int a = 0; a < c.dim; ++a) {
                const double shown = printed[p.name][static_cast<std::size_t>(a)];
                EXPECT_NEAR(shown, model.coord(best, static_cast<int>(i), a), 0.6e-6) << p.name << " axis " << a;
                if (model.first[i] >= 0)
                    at[static_cast<std::size_t>(model.first[i] + a)] = shown;
            }
        }

        // Residuals: those of the last pass, each the computed less the
        // observed value at the printed coordinates (the orientations, which
        // the plane listing prints to fewer digits, at the minimum), within
        // the rounding of the residual and of those coordinates.
        const std::string last = listing.substr(0, listing.find("\n\nFinal results\n"));
        const char* headings[] = {"\n\ndistance residuals\n", "\nhorizontal direction residuals\n",
                                  "\nvertical direction residuals\n"};
        for (int kind = 0; kind < c.dim; ++kind) {
            const size_t from = last.rfind(headings[kind]);
            ASSERT_NE(from, std::string::npos) << headings[kind] << listing;
            const auto listed = residuals(last.substr(from), headings[kind]);
            std::size_t n = 0;
            for (const Survey::Sight& g : s.sights) {
                if (g.kind != kind)
                    continue;
                ASSERT_LT(n, listed.size()) << headings[kind];
                const auto& [pair, value] = listed[n++];
                ASSERT_EQ(pair, s.points[static_cast<std::size_t>(g.from)].name + "-" +
                                    s.points[static_cast<std::size_t>(g.to)].name);
                std::vector<double> grad;
                const double v = model.residual(g, at, &grad);
                double rounding = 0.5e-6;
                for (std::size_t j = 0; j < grad.size(); ++j)
                    rounding += std::fabs(grad[j]) * (static_cast<int>(j) < model.orientation(0) ? 0.5e-6 : 0.0);
                EXPECT_NEAR(value, v, rounding * 1.05) << pair << (kind ? " (gons)" : " (m)");
            }
            EXPECT_EQ(n, listed.size());
        }
    }
}
