/*
 * Tests check_blunder on a small 3D network of two trackers that shoot the same targets. The tests
 * check the listing's per-station tables of shot indexes, the number of solutions it reports,
 * which shots it deselects and the error it shows for them. They also check that networks it
 * cannot handle are refused with one message and nothing added to the listing.
 */
#include "editcheck_support.h"

using namespace editnet;

namespace {

class Blunder : public Network {
protected:
    // Two trackers; the first carries the datum with its true values.
    void net(int ntargets)
    {
        stations = {{"S1", {0, 0, 0}, {0.01, -0.02, 0.4}, 1, 2, true}, {"S2", {30, 5, 1}, {-0.015, 0.01, 2.2}, 1, 2}};
        const Tar all[] = {{"T1", {10, 12, 2}, 2}, {"T2", {22, -8, 1.5}, 2}, {"T3", {-6, 15, 3}, 2},
                           {"T4", {18, 20, -1}, 2}};
        // ntargets may be at most four, the size of all.
        targets.assign(all, all + ntargets);
        // Shots are made station by station, so shot k is station k / ntargets to target k %
        // ntargets; with four targets, 7 is S2 to T4.
        for (const char* s : {"S1", "S2"})
            for (const Tar& t : targets)
                shoot(s, t.name);
    }

    static int count(const std::string& text, const std::string& what)
    {
        int n = 0;
        // The search resumes one past each hit, so overlapping occurrences are counted too.
        for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }
};

} // namespace

TEST_F(Blunder, EveryStationKeepsThreeShotsSoNothingIsSetAside)
{
    net(3);
    build();
    p->check_blunder();
    const std::string text = listing();
    // The table before, after the choice and after the restoring.
    EXPECT_EQ(count(text, "S1     1   2   3     3\n"), 3) << text;
    // S2's row appears once with negated indexes and a count of 0, the middle table, and twice
    // restored with all three shots.
    EXPECT_NE(text.find("S2    -4  -5  -6     0\n"), std::string::npos) << text;
    EXPECT_EQ(count(text, "S2     4   5   6     3\n"), 2) << text;
    EXPECT_NE(text.find("T1         2  1.000000\nT2         2  2.000000\nT3         2  4.000000\n"),
              std::string::npos);
    // Three targets give 8 solutions here and four give 16 in the next test.
    EXPECT_TRUE(rec.saw("check_blunder: There are 8.000000 solutions"));
    EXPECT_NE(text.find("station S1 will be determined with 3 shots\n"), std::string::npos);
    EXPECT_NE(text.find("3 shots should be added to station S2\n"), std::string::npos);
    EXPECT_NE(text.find("After deselection\n"), std::string::npos);
    // No direction is left with a sel at or below zero: nothing was set aside.
    for (int k = 0; k < p->maxdir1; ++k)
        EXPECT_GT(p->alldir1[k].sel, 0) << k;
    expectTrue("S2");
}

TEST_F(Blunder, TheShotSetAsideShowsItsDistanceError)
{
    net(4);
    // A distance made 0.5 too long shows up further on as an error of -0.500000.
    dist[7].val += 0.5; // S2 to T4
    build();
    p->check_blunder();
    const std::string text = listing();
    EXPECT_TRUE(rec.saw("check_blunder: There are 16.000000 solutions"));
    EXPECT_NE(text.find("station S1 will be determined with 4 shots\n"), std::string::npos);
    EXPECT_NE(text.find("S2     5   6   7  -8     3\n"), std::string::npos) << text;
    // The three tables of S2's shot to T4 are deselected together.
    EXPECT_EQ(p->alldir1[7].sel, -4);
    EXPECT_EQ(p->alldir2[7].sel, -5);
    EXPECT_EQ(p->alldist[7].sel, -1);
    EXPECT_NE(text.find("S2 T4       -0.500000 \n"), std::string::npos) << text;

    // A second call no longer counts the shot set aside.
    rec.messages.clear();
    // With S2's shot to T4 deselected, the count falls back to the 8 of a three-target network.
    p->check_blunder();
    EXPECT_TRUE(rec.saw("check_blunder: There are 8.000000 solutions"));
}

TEST_F(Blunder, RefusesWhatItCannotCheck)
{
    struct Case {
        const char* what;
        int dim;
        int theodolite; // index of a station made a theodolite, or -1
        int ntargets;
        const char* message;
    };
    const Case cases[] = {
        {"a 1-D network", 1, -1, 3, "check_blunder: Only 3D checks implemented"},
        {"a theodolite", 3, 1, 3, "check_blunder: Only trackers and/or total stations implemented"},
        {"two targets", 3, -1, 2, "check_blunder: Nothing to check!"},
    };
    // dist, dir1 and dir2 are emptied so each case's shots come from its own net call alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rec.messages.clear();
        dist.clear();
        dir1.clear();
        dir2.clear();
        net(c.ntargets);
        if (c.theodolite >= 0)
            stations[static_cast<std::size_t>(c.theodolite)].typ = 0;
        build(c.dim);
        const std::size_t before = listing().size();
        p->check_blunder();
        EXPECT_EQ(rec.messages, std::vector<std::string>{c.message});
        // An unchanged listing size shows that a refusal writes nothing there.
        EXPECT_EQ(listing().size(), before);
    }
}

TEST_F(Blunder, ATargetNobodySeesMakesTheCountZero)
{
    net(3);
    // LOST is added after net has made the shots, so no station sees it.
    targets.push_back({"LOST", {1, 1, 1}, 2});
    build();
    p->check_blunder();
    EXPECT_TRUE(rec.saw("check_blunder: Will not be able to compute target LOST"));
    EXPECT_TRUE(rec.saw("check_blunder: There are 0.000000 solutions"));
}
