/*
 * Exercises check_edit on small networks that the Network fixture writes into the project's edit
 * records. The tests cover the duplicate-name check, targets with few or no observations, the
 * GPS-only case, the question whether to compute approximate values, the shot-count report, the
 * far-from-origin warning, the datum azimuth and the 1-D listing. Questions are answered from the
 * queue set through answers, and rec records each question with its title, so a test can count
 * what was asked. The last test compares the name check and the report with Pairwise, a plain
 * pairwise reference, over random tables.
 */
#include "editcheck_support.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <random>

using namespace editnet;

namespace {

// Adds only helpers for the recorded dialog. Each test still calls build after setting the tables,
// because build makes a new project from them.
class CheckEdit : public Network {
protected:
    // Answers to the report question and the skip question, in this order.
    void answers(std::initializer_list<int> a) { rec.answers.assign(a); }
    // Counts the times a question was put under the "Check Info" title. Any other title or wording
    // does not count, so kReport and kSkip must match the prompts character for character.
    int asked(const std::string& question) const
    {
        int n = 0;
        for (const auto& q : rec.questions)
            n += q.first == question && q.second == "Check Info";
        return n;
    }
    static constexpr const char* kReport = "Do you want a file report on number of shots?";
    static constexpr const char* kSkip = "Do you want to skip the computatation of approximate values?";
};

} // namespace

// Take two stations named S1 with sel 1 and 2: the one whose sel is not 1 is negated (2 becomes
// -2), whichever comes first. Of two targets, the one that loses is set to -1. When a station and
// a target share a name, the target drops to -1 if any horizontal direction starts at the station;
// otherwise the station is negated.
TEST_F(CheckEdit, DuplicateNamesDeselectOneOfThePair)
{
    struct Case {
        const char* what;
        std::vector<Sta> stations;
        std::vector<Tar> targets;
        bool sightFromS1;
        // These are the expected selections by index after check_edit; an empty list checks
        // nothing.
        std::vector<int> stasel, tarsel; // after the check
        const char* message;
    };
    const std::vector<Case> cases = {
        {"second station of a known name", {{"S1", {}, {}, 1, 1}, {"S1", {}, {}, 1, 2}}, {}, false, {1, -2}, {},
         "check_name: S1 appears twice in the station list"},
        {"first station of the name to compute", {{"S1", {}, {}, 1, 2}, {"S1", {}, {}, 1, 1}}, {}, false, {-2, 1},
         {}, "check_name: S1 appears twice in the station list"},
        {"a station and a target, the station sights", {{"S1", {}, {}, 1, 2}}, {{"S1", {}, 2}}, true, {2}, {-1},
         "check_name: S1 appears twice"},
        {"a station and a target, no sighting", {{"S1", {}, {}, 1, 2}}, {{"S1", {}, 2}}, false, {-2}, {2},
         "check_name: S1 appears twice"},
        {"second target of a known name", {}, {{"T1", {}, 1}, {"T1", {}, 2}}, false, {}, {1, -1},
         "check_name: T1 appears twice in the target list"},
        {"first target of the name to compute", {}, {{"T1", {}, 2}, {"T1", {}, 1}}, false, {}, {-1, 1},
         "check_name: T1 appears twice in the target list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so that saw only finds this case's messages.
        rec.messages.clear();
        stations = c.stations;
        targets = c.targets;
        dir1.clear();
        if (c.sightFromS1)
            dir1.push_back({"S1", "ELSEWHERE", 10.0, 0.001, -4}); // any selection counts
        build(2); // the name check only
        p->check_edit();
        for (std::size_t i = 0; i < c.stasel.size(); ++i)
            EXPECT_EQ(p->sta[i].sel, c.stasel[i]) << i;
        for (std::size_t k = 0; k < c.tarsel.size(); ++k)
            EXPECT_EQ(p->tar[k].sel, c.tarsel[k]) << k;
        EXPECT_TRUE(rec.saw(c.message));
        // Dimension 2 has no check of its own, so after the name check the run reports that only
        // 1-D and 3-D are implemented.
        EXPECT_TRUE(rec.saw("check_edit: Only 1D and 3D checks implemented"));
    }
}

// T1 alone is shot from S1. VONLY has a vertical direction only, H1 and H2 have height differences
// only, and NONE has nothing. A target known only by heights gets 100 added to its sel (1 → 101, 2
// → 102), with d[0] and d[1] at -1 and d[2] at 0. NONE is negated to -2 and listed.
TEST_F(CheckEdit, TargetsWithoutObservationsOrWithHeightsOnly)
{
    stations = {{"S1", {0, 0, 0}, {0, 0, 0}, 1, 1}};
    targets = {{"T1", {10, 0, 0}, 1},   {"VONLY", {0, 10, 5}, 1}, {"H1", {3, 0, 4}, 1},
               {"H2", {0, 0, 0}, 2},    {"NONE", {5, 5, 5}, 2}};
    shoot("S1", "T1");
    dir2.push_back({"S1", "VONLY", 90.0, 0.001, 5});
    difh.push_back({"T1", "H1", 4.0, 0.001, 3});
    difh.push_back({"T1", "H2", 1.0, 0.001, 3});
    build();
    // The origin is set on the built project, because build replaces p. Coordinates exactly 0 take
    // its values, so H1 at (3, 0, 4) becomes (3, 200, 4).
    p->earth.xO[0] = 100;
    p->earth.xO[1] = 200;
    p->earth.xO[2] = 300;
    p->check_edit();
    EXPECT_EQ(p->tar[1].sel, 1); // vertical directions only: kept as it is
    EXPECT_EQ(p->tar[2].sel, 101);
    EXPECT_EQ(p->tar[3].sel, 102);
    EXPECT_EQ(p->tar[4].sel, -2);
    EXPECT_EQ(p->tar[2].d[0], -1);
    EXPECT_EQ(p->tar[2].d[1], -1);
    EXPECT_EQ(p->tar[2].d[2], 0);
    // Coordinates that are exactly 0 take the origin's.
    EXPECT_EQ(p->tar[2].x[0], 3.0);
    EXPECT_EQ(p->tar[2].x[1], 200.0);
    EXPECT_EQ(p->tar[2].x[2], 4.0);
    EXPECT_EQ(p->tar[3].x[0], 100.0);
    EXPECT_EQ(p->tar[3].x[2], 300.0);
    EXPECT_NE(listing().find("check_edit3D: Deselect target NONE for lack of observation\n"), std::string::npos);
}

// One deselected station and two GPS records. The distance keeps both targets observed, so neither
// is dropped. check_edit sets flag_gps to 9, makes G1 known and asks only the report question.
TEST_F(CheckEdit, GpsOnlyNetworkMakesTheTargetsKnownWithoutAsking)
{
    stations = {{"S1", {}, {}, 1, -1}};
    targets = {{"G1", {1, 2, 3}, 2}, {"G2", {4, 5, 6}, 1}};
    dist.push_back({"G1", "G2", 5.0, 0.001, 1}); // keeps both targets observed
    ngps = 2;
    build();
    p->check_edit();
    EXPECT_EQ(p->flag_gps, 9);
    EXPECT_EQ(p->tar[0].sel, 1);
    EXPECT_EQ(p->tar[1].sel, 1);
    EXPECT_EQ(asked(kSkip), 0);
    EXPECT_EQ(asked(kReport), 1);
    EXPECT_NE(listing().find("check_edit3D: Case of GPS only\n"), std::string::npos);
}

TEST_F(CheckEdit, TheApproximateValuesAreOfferedOnlyWhenSomethingIsMissing)
{
    stations = {{"S1", {0, 0, 0}, {0, 0, 0.3}, 1, 1}, {"S2", {25, 3, 1}, {0.01, 0, 2.0}, 1, 2}};
    targets = {{"T1", {10, 12, 2}, 2}, {"T2", {22, -8, 1.5}, 2}, {"T3", {-6, 15, 3}, 2}, {"T4", {18, 20, -1}, 2}};
    // The shots are made once because they depend only on the true positions; each build copies
    // the same tables.
    for (const char* s : {"S1", "S2"})
        for (const Tar& t : targets)
            shoot(s, t.name);

    struct Case {
        const char* what;
        bool allKnown;
        int skip; // the answer to the second question
        int s2sel;
    };
    // "all known" makes every point sel 1, so nothing is missing and the skip question is not put.
    // "skipped" answers 1 to that question and leaves S2 at 2. "computed" answers 0, and S2, T1
    // and T4 must reach their true values.
    for (const Case& c : {Case{"all known", true, 0, 1}, Case{"skipped", false, 1, 2},
                          Case{"computed", false, 0, 1}}) {
        SCOPED_TRACE(c.what);
        rec.questions.clear();
        rec.messages.clear();
        stations[1].sel = c.allKnown ? 1 : 2;
        for (auto& t : targets)
            t.sel = c.allKnown ? 1 : 2;
        build();
        // The first answer, 0, declines the report file; the second answers the skip question.
        answers({0, c.skip});
        p->check_edit();
        EXPECT_EQ(asked(kSkip), c.allKnown ? 0 : 1);
        EXPECT_EQ(rec.saw("check_edit3D: some approximate values are missing"), !c.allKnown);
        EXPECT_EQ(p->sta[1].sel, c.s2sel);
        if (!c.allKnown && !c.skip)
            for (const char* n : {"S2", "T1", "T4"})
                expectTrue(n);
    }
}

TEST_F(CheckEdit, ReportOfShotCounts)
{
    // Counts in column order are distance, height difference, horizontal, vertical. S1 has 2+0+2+2
    // = 6 shots. T1 has 1+1+1+1 = 4, where its height difference counts although T1 is where it
    // starts. OFF is deselected and gets its name only.
    stations = {{"S1", {0, 0, 0}, {0, 0, 0}, 1, 1}, {"OFF", {5, 0, 0}, {0, 0, 0}, 1, -1}};
    targets = {{"T1", {10, 0, 0}, 1}, {"T2", {0, 10, 0}, 1}};
    shoot("S1", "T1");
    shoot("S1", "T2");
    difh.push_back({"T1", "T2", 0.0, 0.001, 3});
    build();
    // Answering yes to the report writes project.chk, headed with the listing's name.
    answers({1});
    p->check_edit();
    EXPECT_EQ(testsupport::readBytes(dir / "project.chk"),
              "\nChecking Edits for net.out\n\n"
              "Stations\n"
              "S1       6 shots        2   0   2   2\n"
              "OFF   \n"
              "\nTargets\n"
              "T1       4 shots        1   1   1   1\n"
              "T2       4 shots        1   1   1   1\n");
}

TEST_F(CheckEdit, FarFromOriginLimitDoublesWithEachLongerDistance)
{
    struct Case {
        double d1, d2;
        double x;     // of the target
        bool warned;
    };
    // The first distance is selected and the second is not. With 6000 then 11000, a target at
    // 15000 passes and one at 25000 is warned. Swapped to 11000 then 6000, 9000 passes and 15000
    // is warned.
    const Case cases[] = {{6000, 11000, 15000, false}, {6000, 11000, 25000, true},
                          {11000, 6000, 15000, true},  {11000, 6000, 9000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.d1 << " then " << c.d2 << ", target at " << c.x);
        stations = {{"S1", {0, 0, 0}, {0, 0, 0}, 1, 1}};
        targets = {{"FAR", {c.x, 0, 0}, 1}};
        dist = {{"S1", "FAR", c.d1, 0.001, 1}, {"S1", "FAR", c.d2, 0.001, -1}};
        build();
        p->earth.typ = 1;
        p->check_edit();
        EXPECT_EQ(listing().find("Warning FAR far from the origin\n") != std::string::npos, c.warned);
    }
}

TEST_F(CheckEdit, DatumAzimuthIsResetAndSetOnlyFromAzimuths)
{
    stations = {{"S1", {0, 0, 0}, {0, 0, 0}, 1, 1}};
    targets = {{"T1", {10, 0, 0}, 1}};
    shoot("S1", "T1");
    build();
    // A stale value must not survive a check that has no azimuths.
    p->az_datum = 1.5;
    p->check_edit();
    EXPECT_EQ(p->az_datum, 0.0);

    // T1 lies along the first axis from S1, so the geometric angle atan2(0, 10) is 0 and az_datum
    // equals the converted reading alone. The project is rebuilt because build is what copies az.
    az.push_back({"S1", "T1", 120.0, 0.001, 7});
    build();
    p->check_edit();
    EXPECT_NEAR(p->az_datum, p->rawtoaz(1, 120.0) - 0.0, 1e-12);
}

TEST_F(CheckEdit, OneDimensionalCheckListsOnlyWithDebug)
{
    targets = {{"H1", {0, 0, 1}, 1}, {"H2", {0, 0, 2}, 2}, {"H3", {0, 0, 3}, 2}};
    difh = {{"H1", "H2", 1, 0.001, 3}, {"H2", "H3", 1, 0.001, 3}};
    build(1);
    // The size is taken after build, so only check_edit's own output is compared.
    const std::size_t before = listing().size();
    p->check_edit();
    EXPECT_EQ(listing().substr(before), "\n1D checks on edit structures\n\n");

    build(1);
    // With bug set, each target gets a line. H2 is an end of both height differences and so has 2
    // shots; the summary counts H1 as the one known target.
    p->bug = 1;
    p->check_edit();
    const std::string text = listing();
    EXPECT_NE(text.find("H2  with selection 2 has     2 shots maximum\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n3 targets (known 1) and 2 shots\n\n"), std::string::npos) << text;
}

namespace {

// The name check and the shot counts as plain comparisons of every pair,
// the way they read, for random tables full of equal names.
struct Pairwise {
    struct Entry {
        std::string name;
        int sel;
    };
    std::vector<Entry> sta, tar;
    std::vector<std::string> messages;

    // For each station, the pairs with later stations come first, then the matches with targets,
    // which keeps the message order that the test compares. A later station that is already
    // negative is skipped. The one that loses is j when i has sel 1, otherwise i, and negating
    // leaves 0 at 0. A station counts as sighted when any dir1 record starts at it, whatever that
    // record's selection. There is one message per matching target.
    void check_name(const std::vector<Obs>& dir1)
    {
        auto negate = [](int& sel) { sel = -sel; };
        for (std::size_t i = 0; i < sta.size(); ++i) {
            for (std::size_t j = i + 1; j < sta.size(); ++j)
                if (sta[j].sel >= 0 && sta[i].name == sta[j].name) {
                    messages.push_back("check_name: " + sta[i].name + " appears twice in the station list");
                    negate(sta[i].sel == 1 ? sta[j].sel : sta[i].sel);
                }
            for (Entry& t : tar)
                if (t.name == sta[i].name) {
                    messages.push_back("check_name: " + sta[i].name + " appears twice");
                    bool sighted = false;
                    for (const Obs& o : dir1)
                        sighted = sighted || o.from == sta[i].name;
                    if (!sighted && sta[i].sel >= 0)
                        negate(sta[i].sel);
                    if (sighted && t.sel >= 0)
                        t.sel = -1;
                }
        }
        // Duplicate targets set the loser to -1 instead of negating, so a sel of 0 also becomes
        // -1.
        for (std::size_t i = 0; i < tar.size(); ++i)
            for (std::size_t j = i + 1; j < tar.size(); ++j)
                if (tar[j].sel >= 0 && tar[i].name == tar[j].name) {
                    messages.push_back("check_name: " + tar[i].name + " appears twice in the target list");
                    (tar[i].sel == 1 ? tar[j].sel : tar[i].sel) = -1;
                }
    }

    // The report's lines: shots per station and target and kind.
    std::string report(const std::array<const std::vector<Obs>*, 4>& tables) const
    {
        // A point with sel 0 or below gets its name and three spaces only; any other point gets
        // its total and then the four counts by table.
        auto line = [](const Entry& e, const std::array<int, 4>& c) {
            char buf[80];
            if (e.sel > 0)
                std::snprintf(buf, sizeof buf, "%s   %5d shots     %4d%4d%4d%4d\n", e.name.c_str(),
                              c[0] + c[1] + c[2] + c[3], c[0], c[1], c[2], c[3]);
            else
                std::snprintf(buf, sizeof buf, "%s   \n", e.name.c_str());
            return std::string(buf);
        };
        std::string text = "\nChecking Edits for net.out\n\nStations\n";
        for (const Entry& e : sta) {
            std::array<int, 4> c{};
            for (int t = 0; t < 4; ++t)
                for (const Obs& o : *tables[t])
                    c[t] += e.sel > 0 && o.sel > 0 && (o.from == e.name || o.to == e.name);
            text += line(e, c);
        }
        text += "\nTargets\n";
        for (const Entry& e : tar) {
            std::array<int, 4> c{};
            for (int t = 0; t < 4; ++t)
                for (const Obs& o : *tables[t])
                    c[t] += e.sel > 0 && o.sel > 0 && (o.to == e.name || (t < 2 && o.from == e.name));
            text += line(e, c);
        }
        return text;
    }
};

} // namespace

TEST_F(CheckEdit, NameCheckAndShotCountsAgreeWithComparingEveryPair)
{
    const char* const names[] = {"A", "B", "C", "D"};
    // The fixed seed makes the 60 rounds repeatable. Names drawn from four letters make duplicates
    // frequent.
    std::mt19937 rng(16);
    // Gives a value from 0 to n−1 by modulo.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        // Every other round keeps the selections to known and unused, so
        // that the 3-D check writes its report without asking for more.
        const bool threeD = round % 2 == 1;
        const int sels[] = {-1, 0, 1, 2};
        Pairwise ref;
        stations.clear();
        targets.clear();
        for (int i = pick(6); i > 0; --i) {
            // Up to five trackers and five targets. Rounds in 3-D draw sels only from -1, 0 and 1.
            stations.push_back({names[pick(4)], {}, {}, 1, sels[pick(threeD ? 3 : 4)]});
            ref.sta.push_back({stations.back().name, stations.back().sel});
        }
        for (int k = pick(6); k > 0; --k) {
            targets.push_back({names[pick(4)], {}, sels[pick(threeD ? 3 : 4)]});
            ref.tar.push_back({targets.back().name, targets.back().sel});
        }
        // Observations may name a point no list holds ("Z").
        auto end = [&] { return std::string(pick(5) == 4 ? "Z" : names[pick(4)]); };
        std::vector<Obs>* tables[] = {&dist, &difh, &dir1, &dir2};
        // These are the selection codes of the four tables. One draw in three negates the code,
        // which deselects the record.
        const int kinds[] = {1, 3, 4, 5};
        for (int t = 0; t < 4; ++t) {
            tables[t]->clear();
            for (int m = pick(6); m > 0; --m)
                tables[t]->push_back({end(), end(), 10.0, 0.001, pick(3) == 0 ? -kinds[t] : kinds[t]});
        }
        // The reference runs before build, and its messages and selections are the expected ones.
        ref.check_name(dir1);
        rec.messages.clear();
        build(threeD ? 3 : 2);
        answers({1});
        // The previous round's report is removed, so it cannot satisfy this round's comparison.
        std::remove("project.chk");
        p->check_edit();

        std::vector<std::string> seen;
        for (const std::string& m : rec.messages)
            if (m.rfind("check_name: ", 0) == 0)
                seen.push_back(m);
        EXPECT_EQ(seen, ref.messages);
        // 3-D rounds compare the report, whose counts use the selections left by the name check.
        // 2-D rounds stop after the name check, so they compare the selections directly.
        if (threeD) {
            EXPECT_EQ(testsupport::readBytes(dir / "project.chk"), ref.report({&dist, &difh, &dir1, &dir2}));
        } else {
            for (std::size_t i = 0; i < ref.sta.size(); ++i)
                EXPECT_EQ(p->sta[i].sel, ref.sta[i].sel) << "station " << i;
            for (std::size_t k = 0; k < ref.tar.size(); ++k)
                EXPECT_EQ(p->tar[k].sel, ref.tar[k].sel) << "target " << k;
        }
    }
}
