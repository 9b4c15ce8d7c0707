#include "editcheck_support.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>

using namespace editnet;

namespace {

// Two trackers, a theodolite and five targets around them.
class EditApp : public Network {
protected:
    void SetUp() override
    {
        stations = {{"S1", {0, 0, 0}, {0.01, -0.02, 0.4}, 1, 2},
                    {"S2", {30, 5, 1}, {-0.015, 0.01, 2.2}, 1, 2},
                    {"S3", {12, 30, -0.5}, {0, 0, -1.3}, 0, 2}};
        targets = {{"T1", {10, 12, 2}, 2}, {"T2", {22, -8, 1.5}, 2}, {"T3", {-6, 15, 3}, 2},
                   {"T4", {18, 20, -1}, 2}, {"T5", {5, -10, 0.5}, 2}};
    }

    void shootAll(const char* station)
    {
        for (const Tar& t : targets)
            shoot(station, t.name);
    }
};

} // namespace

TEST_F(EditApp, KnownStationStartsWithTheTargetsThenResectsTheOthers)
{
    stations[0].sel = 1;
    shootAll("S1");
    shootAll("S2");
    build();
    EXPECT_EQ(project_probe::edit_app(*p, 2, 1, 5, 0), 0);
    for (const char* n : {"S1", "S2", "T1", "T2", "T3", "T4", "T5"})
        expectTrue(n);
    EXPECT_TRUE(rec.messages.empty());
    EXPECT_TRUE(std::filesystem::exists(dir / "interplus.out"));
    EXPECT_TRUE(std::filesystem::exists(dir / "resect.out"));
}

// The solvers' logs belong to the run: beside its listing, whatever folder
// the program was started from.
TEST_F(EditApp, LogsGoBesideTheListingNotIntoTheWorkingFolder)
{
    std::filesystem::create_directory(dir / "run");
    runName = (dir / "run" / "net.inp").string();
    stations[0].sel = 1;
    shootAll("S1");
    shootAll("S2");
    build();
    EXPECT_EQ(project_probe::edit_app(*p, 2, 1, 5, 0), 0);
    expectTrue("S2");
    for (const char* log : {"interplus.out", "resect.out"}) {
        EXPECT_TRUE(std::filesystem::exists(dir / "run" / log)) << log;
        EXPECT_FALSE(std::filesystem::exists(dir / log)) << log;
    }
}

// A link planted under a log's name (a shared folder) is not followed: the
// file it names keeps its bytes, and the run is told it could not write.
TEST_F(EditApp, LinkInPlaceOfALogIsNotFollowed)
{
    for (const char* log : {"interplus.out", "resect.out"}) {
        SCOPED_TRACE(log);
        const std::filesystem::path victim = dir / "victim.txt";
        testsupport::writeBytes(victim, "someone else's file\n");
        std::filesystem::remove(dir / "interplus.out");
        std::filesystem::remove(dir / "resect.out");
        std::filesystem::create_symlink(victim, dir / log);
        rec.messages.clear();
        stations[0].sel = 1;
        shootAll("S1");
        shootAll("S2");
        build();
        project_probe::edit_app(*p, 2, 1, 5, 0);
        EXPECT_EQ(testsupport::readBytes(victim), "someone else's file\n");
        EXPECT_TRUE(std::filesystem::is_symlink(dir / log));
        EXPECT_TRUE(rec.saw(std::string("Program stops in check_edit: cannot write ") + log + ": " +
                            std::strerror(ELOOP)));
        p.reset();
        dist.clear();
        dir1.clear();
        dir2.clear();
    }
}

TEST_F(EditApp, ThreeKnownTargetsResectTheTrackersFirst)
{
    for (int k = 0; k < 3; ++k)
        targets[k].sel = 1;
    shootAll("S1");
    shootAll("S2");
    build();
    EXPECT_EQ(project_probe::edit_app(*p, 2, 0, 5, 3), 0);
    for (const char* n : {"S1", "S2", "T4", "T5"})
        expectTrue(n);
}

TEST_F(EditApp, TwoKnownTargetsOnlyMakeTheFirstStationTheDatum)
{
    // Start mode 0: the first station is taken as known with the values it
    // has (here its true ones), everything else follows from it.
    targets[0].sel = targets[1].sel = 1;
    stations[0].given = true;
    shootAll("S1");
    shootAll("S2");
    build();
    EXPECT_EQ(project_probe::edit_app(*p, 2, 0, 5, 2), 0);
    for (const char* n : {"S1", "S2", "T3", "T4", "T5"})
        expectTrue(n);
}

TEST_F(EditApp, NothingKnownBuildsTheDatumOnTheFirstStation)
{
    // No levelled station and a single height difference: nothing is
    // levelled, the first station keeps its given values.
    stations[0].given = true;
    shootAll("S1");
    shootAll("S2");
    difh.push_back({"T1", "T2", targets[1].x[2] - targets[0].x[2], 0.001, 3});
    build();
    EXPECT_EQ(project_probe::edit_app(*p, 2, 0, 5, 0), 0);
    for (const char* n : {"S1", "S2", "T1", "T2", "T3", "T4", "T5"})
        expectTrue(n);
    EXPECT_EQ(listing().find("edit_app: Use"), std::string::npos);
}

TEST_F(EditApp, NothingKnownWithHeightDifferencesLevelsTheDatum)
{
    // The first station stands level (true tilts 0) and the height
    // differences close: the fitted tilt is 0 and every point stays true.
    stations[0].rot = {0, 0, 0.4};
    stations[0].given = true;
    shootAll("S1");
    shootAll("S2");
    auto h = [this](int k) { return targets[k].x[2]; };
    difh.push_back({"T1", "T2", h(1) - h(0), 0.001, 3});
    difh.push_back({"T1", "T3", h(2) - h(0), 0.001, 3});
    build();
    p->earth.r = 1e15; // no curvature between the heights of the file
    EXPECT_EQ(project_probe::edit_app(*p, 2, 0, 5, 0), 0);
    EXPECT_NE(listing().find("\nedit_app: Use height differences to level the datum\n"), std::string::npos);
    for (const char* n : {"S1", "S2", "T1", "T2", "T3", "T4", "T5"})
        expectTrue(n);
}

TEST_F(EditApp, ATargetSeenByOneTheodoliteStaysToBeComputed)
{
    stations[0].sel = 1;
    stations[2].sel = 1;
    for (int k = 0; k < 4; ++k)
        shoot("S1", targets[k].name);
    shoot("S3", "T5");
    build();
    EXPECT_EQ(project_probe::edit_app(*p, 3, 2, 5, 0), 0);
    for (const char* n : {"T1", "T2", "T3", "T4"})
        expectTrue(n);
    EXPECT_EQ(p->tar[4].sel, 2);
    EXPECT_EQ(p->tar[4].x[0], 0.0);
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(EditApp, FinalPassResectsATheodoliteFromTwoTargetsAndAStation)
{
    stations[0].sel = 1;
    for (int k = 0; k < 4; ++k)
        shoot("S1", targets[k].name);
    shoot("S3", "T1");
    shoot("S3", "S1");
    shoot("S3", "T4");
    build();
    EXPECT_EQ(project_probe::edit_app(*p, 2, 1, 5, 0), 0);
    expectTrue("S3", 1e-3);
    // Its three records: two targets and the station.
    const std::string log = testsupport::readBytes(dir / "resect.out");
    EXPECT_NE(log.find("Use Delambre formula on points: 0,1,2"), std::string::npos) << log;
    EXPECT_NE(log.find("\nS1 "), std::string::npos) << log;
}

TEST_F(EditApp, ModelWithOriginWorksOnReducedCoordinatesAndRestoresThem)
{
    const V3 o{5000, 2000, 100};
    for (auto& s : stations)
        for (int c = 0; c < 3; ++c)
            s.x[c] += o[c];
    for (auto& t : targets)
        for (int c = 0; c < 3; ++c)
            t.x[c] += o[c];
    stations[0].sel = 1;
    shootAll("S1");
    shootAll("S2");
    build();
    p->earth.typ = 1;
    for (int c = 0; c < 3; ++c)
        p->earth.xO[c] = o[c];
    EXPECT_EQ(project_probe::edit_app(*p, 2, 1, 5, 0), 0);
    for (const char* n : {"S1", "S2", "T1", "T5"})
        expectTrue(n);
    // The known station's coordinates come back as they were.
    EXPECT_DOUBLE_EQ(p->sta[0].x[0], stations[0].x[0]);
    EXPECT_DOUBLE_EQ(p->sta[0].x[1], stations[0].x[1]);
}

TEST_F(EditApp, FailedSolverLeavesThePointToBeComputedWithoutNaN)
{
    // Two theodolites whose rays to T1 are parallel (T1 far along the line
    // through both): the intersection fails and T1 keeps sel 2.
    stations = {{"A", {0, 0, 0}, {0, 0, 0}, 0, 1}, {"B", {10, 0, 0}, {0, 0, 0}, 0, 1}};
    targets = {{"T1", {20, 0, 0}, 2}};
    shoot("A", "T1");
    shoot("B", "T1");
    build();
    EXPECT_EQ(project_probe::edit_app(*p, 2, 2, 1, 0), 0);
    EXPECT_EQ(p->tar[0].sel, 2);
    for (int c = 0; c < 3; ++c)
        EXPECT_TRUE(std::isfinite(p->tar[0].x[c]));
    EXPECT_TRUE(rec.saw("do_inter: Error in runinter for T1 with code 1"));
}

TEST_F(EditApp, LevDatumFitsTheTiltOfThePlaneOrLeavesItAt0)
{
    targets = {{"T1", {0, 0, 0}, 1}, {"T2", {10, 0, 0.5}, 1}, {"T3", {20, 0, 0.9}, 1}, {"T4", {0, 10, 0.2}, 1}};
    // Measured height differences all 0: the misclosures are the height
    // changes, here 0.05 per unit along the first axis and 0.02 along the
    // second, less 0.01 at T3.
    difh = {{"T1", "T2", 0, 0.001, 3}, {"T2", "T3", 0, 0.001, 3}, {"T1", "T4", 0, 0.001, 3}};
    build();
    p->earth.r = 1e15;
    double a = 1, b = 1;
    const double size = project_probe::lev_datum(*p, 3, &a, &b);
    // Least squares by hand: the rows (10, 0 | 0.5), (10, 0 | 0.4), (0, 10 | 0.2).
    EXPECT_NEAR(a, 0.045, 1e-9);
    EXPECT_NEAR(b, 0.02, 1e-9);
    EXPECT_NEAR(size, std::sqrt(0.25 + 0.16 + 0.04) / 3, 1e-9);
    EXPECT_NEAR(project_probe::chk_lev_datum(*p, 3, a, b), std::sqrt(0.05 * 0.05 * 2) / 3, 1e-9);

    // Along the first axis only: no plane, the tilt stays 0.
    p->alldifh[2].sel = -3;
    a = b = 1;
    project_probe::lev_datum(*p, 2, &a, &b);
    EXPECT_EQ(a, 0.0);
    EXPECT_EQ(b, 0.0);
}

TEST_F(EditApp, DoAzChoosesTheAzimuthByTheDistanceOfItsStart)
{
    struct Case {
        const char* what;
        V3 a;
        int naz;
        const char* line;
        int count;
    };
    const Case cases[] = {
        {"a start at the origin", {0.5, 0, 0}, 2, "do_az: Use azimuth A-> C to orient the datum with: ", 1},
        {"starts within 100000", {500, 0, 0}, 2, "do_az: Use average on 2 azimuth(s) to orient the datum with: ", 2},
        {"starts beyond 100000", {200000, 0, 0}, 2, "do_az: Use last azimuth to orient the datum with: ", 1},
        {"none selected", {0, 0, 0}, 0, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        targets = {{"A", c.a, 1}, {"B", {c.a[0] + 30, c.a[1] + 40, 0}, 1}, {"C", {c.a[0] - 10, c.a[1] + 10, 0}, 1}};
        stations.clear();
        az = {{"A", "B", 50.0, 0.001, c.naz ? 7 : -7}, {"A", "C", 310.0, 0.001, c.naz ? 7 : -7}};
        build();
        const double got = project_probe::do_az(*p);
        const double d1 = p->rawtoaz(1, 50.0) - std::atan2(40.0, 30.0);
        const double d2 = p->rawtoaz(1, 310.0) - std::atan2(10.0, -10.0);
        const std::string text = listing();
        if (!c.line) {
            EXPECT_EQ(got, 0.0);
            EXPECT_EQ(text.find("do_az"), std::string::npos);
            continue;
        }
        const double want = c.count == 2 ? (d1 + d2) / 2 : d2;
        EXPECT_NEAR(got, want, 1e-12);
        char line[160];
        std::snprintf(line, sizeof line, "%s%15.6lf\n", c.line, want);
        EXPECT_NE(text.find(line), std::string::npos) << text;
    }
}

TEST_F(EditApp, NothingKnownWithALevelledStationMovesTheDatumIntoIt)
{
    // S3 stands level: the datum moves into its frame, so it ends at the
    // origin with no rotation and every target is seen as from S3.
    stations[0].given = true;
    stations[2].ilevel = 1;
    shootAll("S1");
    shootAll("S2");
    for (int k = 0; k < 3; ++k)
        shoot("S3", targets[k].name);
    build();
    EXPECT_EQ(project_probe::edit_app(*p, 3, 0, 5, 0), 0);
    EXPECT_NE(listing().find("\nedit_app: Use the first theodolite to level the datum\n"), std::string::npos);
    const auto R = sightings::frameRotation(stations[2].rot[0], stations[2].rot[1], stations[2].rot[2]);
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(targets[k].name);
        for (int c = 0; c < 3; ++c) {
            double want = 0.0;
            for (int r = 0; r < 3; ++r)
                want += R[r][c] * (targets[k].x[r] - stations[2].x[r]);
            EXPECT_NEAR(p->tar[k].x[c], want, 1e-4);
        }
    }
    EXPECT_EQ(p->sta[2].sel, 1);
    for (int c = 0; c < 6; ++c)
        EXPECT_NEAR(p->sta[2].x[c], 0.0, 1e-4) << c;
}

// Stations whose position alone is known (the point database's, no angles):
// each is oriented from the known points it sights before its directions
// place a point; one that cannot be oriented places nothing. The targets
// and angles found are the ones the sightings were made from.
TEST_F(EditApp, StationsOfKnownPositionAreOrientedBeforeTheyPlacePoints)
{
    struct Case {
        const char* what;
        std::vector<int> known;                                 // stations with a position and no angles
        std::vector<int> level;                                 // of them, those standing level
        std::vector<int> control;                               // known targets
        std::vector<std::pair<int, std::vector<int>>> sights;   // station, targets
        std::vector<const char*> placed;
        std::vector<const char*> left;   // targets no oriented station reaches
    };
    const std::vector<Case> cases = {
        {"two trackers, three known targets",
         {0, 1},
         {},
         {0, 1, 2},
         {{0, {0, 1, 2, 3, 4}}, {1, {0, 1, 2, 3, 4}}},
         {"S1", "S2", "T4", "T5"},
         {}},
        {"a tracker by two known targets, a levelled theodolite by one",
         {0, 2},
         {2},
         {0, 1},
         {{0, {0, 1, 2, 3, 4}}, {2, {0, 2, 3}}},
         {"S1", "S3", "T3", "T4", "T5"},
         {}},
        {"a tracker that sights one known target places nothing",
         {0, 1},
         {},
         {0},
         {{0, {1, 2, 3, 4}}, {1, {0, 1, 2}}},
         {},
         {"T2", "T3", "T4", "T5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        dist.clear();
        dir1.clear();
        dir2.clear();
        for (int s : c.known) {
            stations[s].sel = 1;
            stations[s].unoriented = true;
        }
        for (int t : c.control)
            targets[t].sel = 1;
        for (const auto& [s, to] : c.sights)
            for (int t : to)
                shoot(stations[s].name, targets[t].name);
        build();
        for (int s : c.level)
            p->sta[s].d[3] = p->sta[s].d[4] = edit_fixed;
        EXPECT_EQ(
            project_probe::edit_app(*p, 3, static_cast<int>(c.known.size()), 5, static_cast<int>(c.control.size())), 0);
        for (const char* n : c.placed)
            expectTrue(n);
        for (const char* n : c.left) {
            const int k = n[1] - '1';
            EXPECT_EQ(p->tar[k].sel, 2) << n;
        }
        if (!c.left.empty())
            for (int s : c.known) {
                EXPECT_EQ(p->sta[s].irot, 0) << s;
                EXPECT_EQ(p->sta[s].x[5], 0.0) << s;
            }
        EXPECT_TRUE(rec.messages.empty());
    }
}

// The one known station, its angles never given, with nothing else known:
// its own frame carries the datum, and the targets are placed as it sees
// them.
TEST_F(EditApp, TheOnlyKnownStationCarriesTheDatumInItsOwnFrame)
{
    stations[0].sel = 1;
    stations[0].unoriented = true;
    shootAll("S1");
    build();
    EXPECT_EQ(project_probe::edit_app(*p, 3, 1, 5, 0), 0);
    const auto R = sightings::frameRotation(stations[0].rot[0], stations[0].rot[1], stations[0].rot[2]);
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(targets[k].name);
        EXPECT_EQ(p->tar[k].sel, 1);
        for (int c = 0; c < 3; ++c) {
            double want = stations[0].x[c];
            for (int r = 0; r < 3; ++r)
                want += R[r][c] * (targets[k].x[r] - stations[0].x[r]);
            EXPECT_NEAR(p->tar[k].x[c], want, 1e-4);
        }
    }
}
