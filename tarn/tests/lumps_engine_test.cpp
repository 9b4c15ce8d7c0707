// Lumps with a transformation per epoch, through the engine: the lump
// check on filled projects, and a network whose lump moved between two
// epochs adjusted back to the movement that made its observations.
#include "lump_net.h"

#include <algorithm>
#include <array>
#include <functional>
#include <cmath>
#include <string>
#include <vector>

using namespace enginetest;

namespace {

TEST_F(Lumps, AMovedLumpAdjustsToItsTransformationBetweenEpochs)
{
    lumpmethod = 1;
    stations();
    // Lump 3 seen at epochs 1 and 2: the checks below expect epoch 1 as its reference and epoch[0]
    // to hold the other epoch, 2.
    addlump(3, kLump, {1, 2});
    ASSERT_EQ(start(), 0) << listing();
    ASSERT_EQ(t_->nlump, 1);
    const lump& l = t_->lumps[0];
    EXPECT_EQ(l.indx, 3);
    EXPECT_EQ(l.tref, 1);
    ASSERT_EQ(l.ntime, 2);
    EXPECT_EQ(l.epoch[0], 2);
    // tarnL2 returns 0 when the adjustment succeeds; the listing is shown otherwise.
    ASSERT_EQ(t_->tarnL2(), 0) << listing();
    expect_movement(movement(l));
    // Each lump point must end at its kLump coordinates within 1e-6 m.
    for (const auto& [name, x] : kLump)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(point(name).xpt[c], x[c], 1e-6) << name << c;
    const std::string out = listing();
    EXPECT_NE(out.find("\nStandard error on lumps parameters\n"), std::string::npos);
    EXPECT_EQ(out.find("nan"), std::string::npos);
    const result* r = hand_back(3);
    ASSERT_NE(r, nullptr);
    EXPECT_NEAR(r->lm[0], m, 1e-7);
    // A positive standard deviation of the scale shows that the statistics reached the lump
    // parameters.
    EXPECT_GT(r->lsdm[0], 0.0);
}

TEST_F(Lumps, TheCheckRejectsWhatCannotBeTransformedAndKeepsTheRest)
{
    struct Case {
        const char* what;
        std::function<void(Lumps&)> build;
        std::vector<std::string> lines; // in the listing, in order
        // The count of lumps left after the check; every case here expects 0.
        int nlump;
    };
    const std::vector<std::pair<std::string, P3>> two = {{"Q1", {30, 40, 2}}, {"Q2", {70, 40, 2}}};
    const Case cases[] = {
        {"a lump of two points",
         [&](Lumps& n) { n.addlump(1, two, {1, 2}); },
         {"lumpcheck: lumps must contain at least 3 points\n", "                 Q1 put back to world\n",
          "                 Q2 put back to world\n"},
         0},
        {"a point seen at a third epoch by two points only",
         [&](Lumps& n) {
             // P1 and P2 are the only points observed at epoch 3, one short of the three each
             // epoch needs.
             n.addlump(1, n.kLump, {1, 2});
             n.observe("P1", n.kLump[0].second, 3);
             n.observe("P2", n.kLump[1].second, 3);
         },
         {"lumpcheck: all epochs must have 3 points\n", "                 P1 put back to world\n"},
         0},
        {"a height difference with an epoch",
         [&](Lumps& n) {
             n.addlump(1, n.kLump, {1, 2});
             n.obs.push_back({3, "S1", "S2", 0.0, 0.001, 2});
         },
         {"lumpcheck: no dot treat height differrences now\n", "           elimate all lumps notions\n"}, 0},
        {"a station of the lump seen without epoch",
         [&](Lumps& n) {
             n.addlump(1, n.kLump, {1, 2});
             n.sta.push_back(station("S4", 20, 60, 0, {1, 1, 1, 1, 1, 1}));
             n.sta.back().ilump = 1;
             // S4 at (20, 60) seen from S1 at the origin: direction atan2(60, 20), distance
             // hypot(20, 60) ≈ 63.246, both at epoch 0.
             n.obs.push_back({4, "S1", "S4", hreading(std::atan2(60.0, 20.0)), 0.0003, 0});
             n.obs.push_back({1, "S1", "S4", std::hypot(20.0, 60.0), 0.001, 0});
         },
         {"lumpcheck: lumps must not contain epoch 0\n", "                 S4 put back to world\n"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // fresh() resets the fixture, so no case sees the previous one's lumps or observations.
        fresh();
        lumpmethod = 1;
        stations();
        c.build(*this);
        start();
        const std::string out = listing();
        std::size_t at = 0;
        for (const std::string& line : c.lines) {
            // The search resumes where the previous line was found, so the lines must appear in
            // the listing in this order; a missing line leaves the position unchanged.
            const std::size_t next = out.find(line, at);
            EXPECT_NE(next, std::string::npos) << line << out;
            if (next != std::string::npos)
                at = next;
        }
        EXPECT_EQ(t_->nlump, c.nlump);
        // Every point must come back with ilump 0, including points that were never in a lump.
        for (int i = 0; i < t_->npt; ++i)
            EXPECT_EQ(t_->points[i].ilump, 0) << t_->points[i].namept;
    }
}

// A rejected lump before an accepted one: the record is built for the
// accepted lump with its own epochs and reference, and its points are
// numbered to it.
TEST_F(Lumps, ARejectedLumpLeavesTheNextOneItsOwnEpochs)
{
    lumpmethod = 1;
    stations();
    // This lump has two points, so the check rejects it.
    addlump(1, {{"Q1", {30, 40, 2}}, {"Q2", {70, 40, 2}}}, {1, 2});
    const std::vector<std::pair<std::string, P3>> later = {
        {"R1", {40, 50, 3}}, {"R2", {60, 55, 5}}, {"R3", {55, 70, 1}}};
    for (const auto& [name, x] : later) {
        tar.push_back(target(name, x[0], x[1], x[2], {1, 1, 1}));
        tar.back().ilump = 2;
    }
    // Epoch 5 comes first and gets the moved positions, while epoch 3 gets the plain ones; the
    // record below must still take 3 as the reference and 5 as the other epoch.
    for (int e : {5, 3})
        for (const auto& [name, x] : later)
            observe(name, e == 3 ? x : moved(x), e);
    ASSERT_EQ(start(), 0) << listing();
    ASSERT_EQ(t_->nlump, 1);
    const lump& l = t_->lumps[0];
    EXPECT_EQ(l.indx, 2);
    EXPECT_EQ(l.tref, 3);
    ASSERT_EQ(l.ntime, 2);
    EXPECT_EQ(l.epoch[0], 5);
    // The kept lump is renumbered 1 on its points, while its record keeps indx 2.
    EXPECT_EQ(point("R1").ilump, 1);
    EXPECT_EQ(point("Q1").ilump, 0);
}

} // namespace
