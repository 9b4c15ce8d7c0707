// A run whose stations come without coordinates: the edit checks compute
// them by resection before the engine runs; when the user skips that, the
// engine computes them.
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
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

struct Point {
    const char* name;
    double x, y, z;
};

// Three distance-measuring stations standing level, each with its own third
// angle; five targets of known coordinates that hold the datum.
const Point kStations[] = {{"S1", 1000, 1000, 100}, {"S2", 1060, 1000, 101}, {"S3", 1030, 1050, 99.5}};
const double kTurn[] = {0.3, -1.2, 2.5}; // radians
const Point kTargets[] = {{"T1", 1010.123, 1020.456, 102.5}, {"T2", 1045.5, 1012.25, 98.75},
                          {"T3", 1025.75, 1035.125, 104.0}, {"T4", 1052.0, 1040.5, 100.25},
                          {"T5", 1005.5, 1045.0, 97.5}};

using inpfile::num;
using inpfile::pad;

// A level station whose third angle is a sees a point at its plane angle
// (counter-clockwise from the first axis) plus a; readings are clockwise in
// gons.
std::string network()
{
    const double gon = 200.0 / M_PI;
    std::ostringstream o;
    o << "DOLN   8 H V N   -   ORIENTATION DATA CAPTURE\r\n\r\n  PROJECT = Test\r\n     TASK = Approx\r\n"
         "     DATE = now\r\n\r\nLISTING = STATS\r\n\r\nTheodolite Stations\r\n";
    const std::string sigmas = "                1.00E+03       1.00E+03       1.00E+03\r\n";
    for (const Point& s : kStations)
        o << s.name << "\r\n" << sigmas;
    o << "END\r\nObject Points\r\n";
    for (const Point& t : kTargets)
        o << pad(t.name, 9) << num(t.x, 14) << " " << num(t.y, 14) << " " << num(t.z, 14) << "\r\n" << sigmas;
    o << "END\r\nDistances \r\n";
    for (const Point& s : kStations)
        for (const Point& t : kTargets)
            o << inpfile::distanceLine(s.name, t.name, t.x - s.x, t.y - s.y, t.z - s.z, 0.0002);
    o << "END\r\nHeight differences\r\nEND\r\nObservations\r\n";
    for (int i = 0; i < 3; ++i) {
        const Point& s = kStations[i];
        for (const Point& t : kTargets) {
            const double dx = t.x - s.x, dy = t.y - s.y, dz = t.z - s.z;
            double dir = -(std::atan2(dy, dx) + kTurn[i]) * gon;
            dir = std::fmod(dir + 800.0, 400.0);
            const double zen = std::atan2(std::hypot(dx, dy), dz) * gon;
            o << pad(s.name, 10) << pad(t.name, 10) << num(dir, 9) << "  " << num(zen, 9) << " " << num(0.0003, 7)
              << num(0.0003, 8) << "\r\n";
        }
    }
    o << "END\r\nControl Information\r\nFixed Coordinates\r\n";
    for (const Point& t : kTargets)
        o << pad(t.name, 8) << num(t.x, 12) << num(t.y, 12) << num(t.z, 12) << " 0.00000 0.00000 0.00000\r\n";
    o << "END\r\nRelative error point pairs\r\nEND\r\n";
    return o.str();
}

// Stations without coordinates: two total stations resected with their
// distances, two further targets intersected from them, and a theodolite
// resected by directions and zenith angles alone.
const Point kNewTargets[] = {{"U1", 1040.25, 1025.75, 101.125}, {"U2", 1018.5, 1008.25, 99.875}};

std::string theodolites()
{
    const double gon = 200.0 / M_PI;
    std::ostringstream o;
    o << "DOLN   8 H V N   -   ORIENTATION DATA CAPTURE\r\n\r\n  PROJECT = Test\r\n     TASK = Approx\r\n"
         "     DATE = now\r\n\r\nLISTING = STATS\r\n\r\nTheodolite Stations\r\n";
    const std::string sigmas = "                1.00E+03       1.00E+03       1.00E+03\r\n";
    for (const Point& s : kStations)
        o << s.name << "\r\n" << sigmas;
    o << "END\r\nObject Points\r\n";
    for (const Point& t : kTargets)
        o << pad(t.name, 9) << num(t.x, 14) << " " << num(t.y, 14) << " " << num(t.z, 14) << "\r\n" << sigmas;
    for (const Point& t : kNewTargets)
        o << t.name << "\r\n" << sigmas;
    // S1 and S2 measure distances to every target, S3 does not.
    o << "END\r\nDistances \r\n";
    for (int i = 0; i < 2; ++i) {
        const Point& s = kStations[i];
        for (const Point& t : kTargets)
            o << inpfile::distanceLine(s.name, t.name, t.x - s.x, t.y - s.y, t.z - s.z, 0.0002);
        for (const Point& t : kNewTargets)
            o << inpfile::distanceLine(s.name, t.name, t.x - s.x, t.y - s.y, t.z - s.z, 0.0002);
    }
    o << "END\r\nHeight differences\r\nEND\r\nObservations\r\n";
    for (int i = 0; i < 3; ++i) {
        const Point& s = kStations[i];
        auto sight = [&](const Point& t) {
            const double dx = t.x - s.x, dy = t.y - s.y, dz = t.z - s.z;
            double dir = -(std::atan2(dy, dx) + kTurn[i]) * gon;
            dir = std::fmod(dir + 800.0, 400.0);
            const double zen = std::atan2(std::hypot(dx, dy), dz) * gon;
            o << pad(s.name, 10) << pad(t.name, 10) << num(dir, 9) << "  " << num(zen, 9) << " " << num(0.0003, 7)
              << num(0.0003, 8) << "\r\n";
        };
        for (const Point& t : kTargets)
            sight(t);
        for (const Point& t : kNewTargets)
            sight(t);
    }
    o << "END\r\nControl Information\r\nFixed Coordinates\r\n";
    for (const Point& t : kTargets)
        o << pad(t.name, 8) << num(t.x, 12) << num(t.y, 12) << num(t.z, 12) << " 0.00000 0.00000 0.00000\r\n";
    o << "END\r\nRelative error point pairs\r\nEND\r\n";
    return o.str();
}

class sorel_Approx : public testing::Test {
protected:
    void SetUp() override
    {
        testsupport::writeBytes(dir / "net.INP", network());
        testsupport::writeBytes(dir / "net.PAR", "Itermax       10\r\nValstop       0.00001\r\nDimension     3\r\n");
    }
    void TearDown() override { sorel_stop(); }

    int start()
    {
        std::string inp = (dir / "net.INP").string();
        std::vector<char> path(inp.begin(), inp.end());
        path.push_back('\0');
        return sorel_start(path.data());
    }

    static void expectAdjustedStations()
    {
        const result* r = sorel::currentProject()->runresults;
        ASSERT_NE(r, nullptr);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(kStations[i].name);
            // The file's five decimals limit the adjustment to 0.05 mm.
            EXPECT_NEAR(r->x1[i], kStations[i].x, 5e-5);
            EXPECT_NEAR(r->x2[i], kStations[i].y, 5e-5);
            EXPECT_NEAR(r->x3[i], kStations[i].z, 5e-5);
        }
    }

    testsupport::ScratchDir dir{"kalmor-approx"};
    testsupport::WorkingDir cwd{dir.path()}; // the solvers' logs land here
    RecordingFeedback rec;
    ScopedFeedbackHandler scope{&rec};
};

} // namespace

TEST_F(sorel_Approx, StationsWithoutCoordinatesAreResectedAndAdjusted)
{
    rec.answers = {0, 0}; // no shot report; do not skip the approximate values
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(rec.questions.size(), 2u);
    EXPECT_EQ(rec.questions[1].first, "Do you want to skip the computatation of approximate values?");
    EXPECT_TRUE(rec.saw("check_edit3D: some approximate values are missing"));
    const project* p = sorel::currentProject();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(kStations[i].name);
        EXPECT_EQ(p->sta[i].sel, 1);
        EXPECT_NEAR(p->sta[i].x[0], kStations[i].x, 1e-3);
        EXPECT_NEAR(p->sta[i].x[1], kStations[i].y, 1e-3);
        EXPECT_NEAR(p->sta[i].x[2], kStations[i].z, 1e-3);
        EXPECT_NEAR(p->sta[i].x[5], kTurn[i], 1e-4);
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "resect.out"));

    ASSERT_EQ(sorel_go(1), 0);
    EXPECT_TRUE(rec.saw("tarnL2tot finished"));
    expectAdjustedStations();
}

TEST_F(sorel_Approx, SkippedApproximateValuesAreComputedByTheEngine)
{
    rec.answers = {0, 1};
    ASSERT_EQ(start(), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sorel::currentProject()->sta[i].sel, 2) << i;
    EXPECT_FALSE(std::filesystem::exists(dir / "resect.out"));
    ASSERT_EQ(sorel_go(1), 0);
    expectAdjustedStations();
}

// A levelled theodolite keeps its tilts at 0 after the resection: holding
// the resection's own tilts would bend the whole adjustment. The stations and
// new targets come out where the error-free observations were computed from.
TEST_F(sorel_Approx, ResectedTheodolitesStayLevelled)
{
    testsupport::writeBytes(dir / "net.INP", theodolites());
    rec.answers = {0, 0};
    ASSERT_EQ(start(), 0);
    const project* p = sorel::currentProject();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(kStations[i].name);
        EXPECT_EQ(p->sta[i].sel, 1);
        EXPECT_EQ(p->sta[i].x[3], 0.0);
        EXPECT_EQ(p->sta[i].x[4], 0.0);
    }
    ASSERT_EQ(sorel_go(1), 0);
    EXPECT_TRUE(rec.saw("tarnL2tot finished"));
    expectAdjustedStations();
    const result* r = p->runresults;
    ASSERT_NE(r, nullptr);
    for (const Point& t : kNewTargets) {
        SCOPED_TRACE(t.name);
        int at = -1;
        for (int k = 0; k < p->maxtar; ++k)
            if (std::string(p->tar[k].nam) == t.name)
                at = k;
        ASSERT_GE(at, 0);
        EXPECT_NEAR(r->x1[r->ntheo + at], t.x, 5e-5);
        EXPECT_NEAR(r->x2[r->ntheo + at], t.y, 5e-5);
        EXPECT_NEAR(r->x3[r->ntheo + at], t.z, 5e-5);
    }
}

namespace {

// A team's run folder (3775: group-writable, setgid and sticky), two members
// of its group (umask 002) running their own inputs there, each after the
// other. The resection's report resect.out has one name per folder: the
// other's run left it, and each run writes it all the same.
TEST_F(sorel_Approx, TeamMembersRunInTheSameFolderEachAfterTheOther)
{
    constexpr unsigned kTeam = 64300;
    const std::filesystem::path team = dir.path() / "TEAM RUN";
    std::filesystem::create_directories(team);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chown(team.c_str(), 0, kTeam), 0);
    ASSERT_EQ(::chmod(team.c_str(), 03775), 0);
    for (const char* name : {"OTHER", "NET"}) {
        testsupport::writeBytes(team / (std::string(name) + ".INP"), network());
        testsupport::writeBytes(team / (std::string(name) + ".PAR"),
                                "Itermax       10\r\nValstop       0.00001\r\nDimension     3\r\n");
    }
    const auto run = [&](unsigned uid, const std::string& name) {
        return testsupport::runAsUser(uid, kTeam, 002, [&](std::string& said) {
            testsupport::WorkingDir here{team};
            rec.answers = {0, 0};
            std::string inp = (team / (name + ".INP")).string();
            const int started = sorel_start(inp.data());
            const int went = started == 0 ? sorel_go(1) : started;
            sorel_stop();
            for (const auto& m : rec.messages)
                if (m.find("cannot write") != std::string::npos || m.rfind("Program stops", 0) == 0)
                    said += m + "\n";
            return went == 0 && said.empty() ? 0 : 1;
        });
    };
    for (const auto& [uid, name] :
         {std::pair{testsupport::kAnotherUser, "OTHER"}, std::pair{testsupport::kSecondUser, "NET"},
          std::pair{testsupport::kAnotherUser, "OTHER"}}) {
        SCOPED_TRACE(name);
        const auto answer = run(uid, name);
        EXPECT_EQ(answer.status, 0) << answer.said;
        EXPECT_TRUE(std::filesystem::exists(team / "resect.out"));
    }
}

} // namespace
