// Names of new objects and the working lists of the observation dialogs.
#include "zemo/editing/mouse.h"
#include "zemo/editing/worklists.h"

#include <gtest/gtest.h>

using namespace zemo;
using namespace zemo::editing;

namespace {

struct Names : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(doc.CreateMemory()); }
    // Adds a theodolite named and abbreviated by the same TheoName and TheoAbbrev rules the search
    // compares against, so it occupies exactly the pair (p, t); all its other values are zero.
    void theo(int p, int t) { doc.NewTheo(TheoName(p, t), TheoAbbrev(p, t), p, t, 0, 0, 0, 0, 0, 0, 0); }
    zemoMDIClient doc;
};

TEST_F(Names, TheodolitesCountThroughPositionsAndTheirNumbers)
{
    std::vector<std::string> names;
    // Each pair is claimed by a new theodolite before the next search, so every search has to step
    // past the pairs already taken.
    for (int i = 0; i < 12; ++i) {
        int p = -1, t = -1;
        ASSERT_TRUE(GetNextTheoName(doc, p, t));
        theo(p, t);
        names.push_back(TheoName(p, t));
    }
    // Within a position the theodolite number runs 0 to 9; the eleventh name moves to position 2
    // and restarts at 0.
    EXPECT_EQ(names[0], "Theo1_0");
    EXPECT_EQ(TheoAbbrev(1, 0), "T10");
    EXPECT_EQ(names[1], "Theo1_1");
    EXPECT_EQ(names[9], "Theo1_9");
    EXPECT_EQ(names[10], "Theo2_0");
    EXPECT_EQ(names[11], "Theo2_1");
    // After Theo2_1 both counters stand at 2; the theodolite counter is one past the number just
    // handed out.
    EXPECT_EQ(doc.globalPos, 2);
    EXPECT_EQ(doc.globalTheo, 2);
}

TEST_F(Names, TheodoliteSearchKeepsTheLowerTheodoliteNumberAtEveryPosition)
{
    for (int t = 5; t <= 9; ++t)
        theo(1, t);
    // Position 1 holds theodolites 5 to 9, so every pair the counters point at from here is taken.
    doc.globalPos = 1;
    doc.globalTheo = 5;
    int p = 0, t = 0;
    ASSERT_TRUE(GetNextTheoName(doc, p, t));
    // The search moves to the next position but keeps theodolite number 5 instead of restarting at
    // 0, and it leaves the position counter at 1.
    EXPECT_EQ(TheoName(p, t), "Theo2_5");
    EXPECT_EQ(doc.globalTheo, 6);
    EXPECT_EQ(doc.globalPos, 1);
}

TEST_F(Names, NoFreePairLeavesTheOutputsAndCounters)
{
    // Position 9 is filled for theodolite numbers 0 to 9, so no pair remains from these counters.
    doc.globalPos = 9;
    doc.globalTheo = 0;
    for (int t = 0; t <= 9; ++t)
        theo(9, t);
    // Values 7 and 3 are set beforehand to show that a failed search writes nothing to its
    // outputs.
    int p = 7, t = 3;
    EXPECT_FALSE(GetNextTheoName(doc, p, t));
    EXPECT_EQ(p, 7);
    EXPECT_EQ(t, 3);
    // A position counter already past 9 also fails, and the counter is neither wrapped nor
    // changed.
    doc.globalPos = 10;
    EXPECT_FALSE(GetNextTheoName(doc, p, t));
    EXPECT_EQ(doc.globalPos, 10);
}

TEST_F(Names, PointsTakeTheFirstNumberNoPointHoldsInAnyCase)
{
    int n = -1;
    // In an empty document the first point number is 1.
    GetNextPointName(doc, n);
    EXPECT_EQ(PointName(n), "Point1");
    EXPECT_EQ(PointAbbrev(n), "P1");

    // The search begins at the counter rather than at the lowest free number, so the counter is
    // reset to 1 before the three points are added.
    doc.globalPoint = 1;
    // The names differ from PointName only in case, yet all three count as taken: the search
    // returns 4 and leaves the counter one past it, at 5.
    for (const char* name : {"Point1", "point2", "POINT3"})
        doc.NewPoint(name, "", 0, 0, 0, 0);
    GetNextPointName(doc, n);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(doc.globalPoint, 5);

    // A counter of 1000 wraps: the number 0 is handed out and the counter drops to 1.
    doc.globalPoint = 1000;
    GetNextPointName(doc, n);
    EXPECT_EQ(PointName(n), "Point0");
    EXPECT_EQ(doc.globalPoint, 1);
}

TEST_F(Names, ScaleBarsCountLikePoints)
{
    int n = -1;
    // This call moves the counter past 1 without adding a bar. The next search therefore starts at
    // 2, finds "sbar2" taken regardless of case, and returns 3.
    GetNextSBarName(doc, n);
    EXPECT_EQ(SBarName(n), "SBar1");
    EXPECT_EQ(SBarAbbrev(n), "S1");
    doc.NewSBar("sbar2", "", 0, 0, 0, 1, 0, 0, 100);
    GetNextSBarName(doc, n);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(doc.globalSBar, 4);
    // With the counter at 999 and SBar999 taken, the search wraps the same way points do, giving 0
    // with the counter at 1.
    doc.globalSBar = 999;
    doc.NewSBar("SBar999", "", 0, 0, 0, 1, 0, 0, 100);
    GetNextSBarName(doc, n);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(doc.globalSBar, 1);
}

TEST(WorkLists, AppendedReadingsCarryOnlyTheirOwnFields)
{
    // The existing element has a nonzero sigma, to show that the appended reading takes nothing
    // from it.
    std::vector<CONNECT2> sb(1);
    sb[0].hSDAngle = 0.5;
    ASSERT_TRUE(AddSBDirect(sb, 3, 2, 10, 20, 30, 40));
    ASSERT_EQ(sb.size(), 2u);
    const CONNECT2& r = sb[1];
    EXPECT_EQ(r.target, 3);
    EXPECT_EQ(r.flags, 2);
    EXPECT_EQ(r.hLAngle, 10);
    EXPECT_EQ(r.vLAngle, 20);
    EXPECT_EQ(r.hRAngle, 30);
    EXPECT_EQ(r.vRAngle, 40);
    EXPECT_EQ(r.hSDAngle, 0);
    EXPECT_EQ(r.vSDAngle, 0);

    std::vector<CONNECT3> ds;
    // Appending to an empty vector works and gives a record whose sigma and epoch are zero.
    ASSERT_TRUE(AddDistance(ds, 4, 1, 12.5));
    EXPECT_EQ(ds[0].distance, 12.5);
    EXPECT_EQ(ds[0].SDDistance, 0);
    EXPECT_EQ(ds[0].epoch_index, 0);
}

TEST(WorkLists, PointDistanceReusesAFreeSlotElseGrowsByOne)
{
    DistSlots s;
    s.list.resize(3);
    s.nMax = 3;
    for (int i = 0; i < 3; ++i) {
        // All three slots hold live observations, with sigmas of 0.25, 0.5 and 0.75.
        s.list[static_cast<size_t>(i)].flags = kConLive | kConObservation;
        s.list[static_cast<size_t>(i)].SDDistance = 0.25 * (i + 1);
    }
    s.nNum = 3;
    // Freeing slot 1 lowers the count to 2 and clears only the live bit; the observation bit
    // stays.
    DelPtDistanceMod(s, 0, 0, 1);
    EXPECT_EQ(s.nNum, 2);
    EXPECT_EQ(s.list[1].flags, kConObservation);

    // Slot 1 is free, so it is reused and nMax stays at 3. Its sigma of 0.5, which is (1 + 1) ×
    // 0.25, survives because only source, target, flags and distance are written.
    ASSERT_TRUE(AddPtDistance(s, 5, 6, 0x81, 7.5));
    EXPECT_EQ(s.newSlot, 1);
    EXPECT_EQ(s.nMax, 3);
    EXPECT_EQ(s.nNum, 3);
    EXPECT_EQ(s.list[1].source, 5);
    EXPECT_EQ(s.list[1].target, 6);
    EXPECT_EQ(s.list[1].flags, 0x81);
    EXPECT_EQ(s.list[1].distance, 7.5);
    EXPECT_EQ(s.list[1].SDDistance, 0.5);   // a reused slot keeps its other fields

    // No slot is free now, so the list grows by one to index 3 and both counts become 4.
    ASSERT_TRUE(AddPtDistance(s, 5, 6, 0x81, 8.5));
    EXPECT_EQ(s.newSlot, 3);
    EXPECT_EQ(s.nMax, 4);
    EXPECT_EQ(s.nNum, 4);
    EXPECT_EQ(s.list.size(), 4u);
    EXPECT_EQ(s.list[3].SDDistance, 0);   // a new slot starts at zero
}

TEST(WorkLists, DeletingAPairFreesEveryLiveSlotOfThatOrderOnly)
{
    HeightSlots s;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(AddPtHeight(s, i == 2 ? 2 : 1, i == 2 ? 1 : 2, 0x81, i));
    EXPECT_EQ(s.nNum, 3);
    // An index of -1 frees every live slot of the order 1→2, which are slots 0 and 1. The 2→1 slot
    // stays live, so the count falls from 3 to 1.
    DelPtHeightMod(s, 1, 2, -1);
    EXPECT_EQ(s.nNum, 1);
    EXPECT_TRUE(s.list[2].live());
    EXPECT_FALSE(s.list[0].live());
    // Slot 0 is already free, so the count is not lowered a second time.
    DelPtHeightMod(s, 1, 2, 0);   // already free: the count stays
    EXPECT_EQ(s.nNum, 1);
}

} // namespace
