// The point-to-point distance and height-difference dialogs over the
// document's slot lists.
#include "zemo/editing/fieldtext.h"
#include "zemo/editing/mouse.h"
#include "zemo/editing/observationforms.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zemo;
using namespace zemo::editing;

namespace {

class PointPairs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(doc.CreateMemory());
        // Point1 is at (0, 0, 5) and Point2 at (6, 8, 2). The ideal distance is sqrt(36 + 64 + 9)
        // = sqrt(109) ≈ 10.4403, and the height difference is 3.
        p1 = doc.NewPoint("Point1", "P1", 0, 0, 5, 0);
        p2 = doc.NewPoint("Point2", "P2", 6, 8, 2, 0);
        doc.bIdeals = false;
        // Slots: the observation 1→2, a reading 1→2, a reading 2→1.
        slot(p1, p2, kConLive | kConObservation, 0);
        slot(p1, p2, 0x81, 10.5);
        slot(p2, p1, 0x81, 99);
    }
    // Writes a slot directly and keeps nMaxDists equal to the list size, with nNumDists counting
    // live slots. The count of 3 after SetUp shows that 0x81 carries the live bit.
    void slot(int source, int target, int flags, double distance)
    {
        CONNECT4 r;
        r.source = source;
        r.target = target;
        r.flags = flags;
        r.distance = distance;
        r.SDDistance = 0.001;
        // When the document's only slot is free, it is filled rather than appended after.
        if (doc.nMaxDists == 1 && !doc.distList[0].live())
            doc.distList[0] = r;
        else
            doc.distList.push_back(r);
        doc.nMaxDists = static_cast<int>(doc.distList.size());
        doc.nNumDists += (flags & kConLive) ? 1 : 0;
    }
    ObservationDialog open(int dialog = dlgPtDistances, int kind = selPtDistance)
    {
        doc.selectType = kind;
        doc.targetA = p1;
        doc.targetB = p2;
        return OpenObservationDialog(doc, dialog);
    }

    zemoMDIClient doc;
    int p1 = -1, p2 = -1;
};

TEST_F(PointPairs, OnlyReadingsFromPoint1ToPoint2AreListed)
{
    ObservationDialog d = open();
    EXPECT_EQ(d.caption, "Point to Point Distances");
    EXPECT_EQ(d.helpContext, 231);
    ASSERT_TRUE(d.left);
    EXPECT_EQ(d.left->firstName(), "Point1");
    EXPECT_EQ(d.left->secondName(), "Point2");
    ASSERT_EQ(d.left->lines().size(), 1u);
    // Only the 1→2 reading is listed; the observation and the 2→1 reading are left out.
    EXPECT_EQ(d.left->lines()[0], "Dir   " + Format("%10.4f", 10.5));
    EXPECT_EQ(d.left->RecordOfLine(0), 1);
    EXPECT_TRUE(d.left->addEnabled());
}

TEST_F(PointPairs, AddFillsAFreeMiddleSlot)
{
    // Freeing slot 1 leaves a hole in the middle of the list, and the count drops to 2.
    doc.DelPtDistance(p1, p2, 1);
    ASSERT_EQ(doc.nNumDists, 2);
    ObservationDialog d = open();
    EXPECT_TRUE(d.left->lines().empty());
    ASSERT_TRUE(d.left->Add(Reading{false, {12.25, 0, 0, 0}}));
    d.left->edits = {"0.004", "3"};
    // OK puts the new reading into the free slot 1, so nMaxDists stays at 3. The sigma and epoch
    // edits go to every slot of the order 1→2, including the observation.
    d.Ok();
    EXPECT_EQ(doc.nMaxDists, 3);
    EXPECT_EQ(doc.nNumDists, 3);
    const CONNECT4& r = doc.distList[1];
    EXPECT_EQ(r.flags, 0x81);
    EXPECT_EQ(r.source, p1);
    EXPECT_EQ(r.target, p2);
    EXPECT_EQ(r.distance, 12.25);
    EXPECT_EQ(r.SDDistance, 0.004);
    EXPECT_EQ(r.epoch_index, 3);
    EXPECT_EQ(doc.distList[0].SDDistance, 0.004);   // the observation of the pair too
    EXPECT_EQ(doc.distList[2].SDDistance, 0.001);   // the other order is not touched
}

TEST_F(PointPairs, AddWithEverySlotInUseAppendsOne)
{
    ObservationDialog d = open();
    // With no free slot, OK appends slot 3.
    ASSERT_TRUE(d.left->Add(Reading{false, {7, 0, 0, 0}}));
    EXPECT_EQ(d.left->lines().back(), "Dir   " + Format("%10.4f", 7.0));
    d.Ok();
    EXPECT_EQ(doc.nMaxDists, 4);
    EXPECT_EQ(doc.nNumDists, 4);
    EXPECT_EQ(doc.distList[3].distance, 7);
}

TEST_F(PointPairs, DeleteThenOkLeavesTheSlotFree)
{
    ObservationDialog d = open();
    ASSERT_TRUE(d.left->Delete(0));
    EXPECT_TRUE(d.left->lines().empty());
    // The slot is freed but the list is not shortened, so nMaxDists stays at 3.
    d.Ok();
    EXPECT_EQ(doc.nMaxDists, 3);
    EXPECT_EQ(doc.nNumDists, 2);
    EXPECT_FALSE(doc.distList[1].live());
}

TEST_F(PointPairs, CancelLeavesSlotsAndCounts)
{
    {
        ObservationDialog d = open();
        d.left->Add(Reading{false, {7, 0, 0, 0}});
        d.left->Modify(0, Reading{false, {8, 0, 0, 0}});
        // The scope closes without Ok, so neither slots nor counts change.
        d.left->Delete(1);
    }
    EXPECT_EQ(doc.nMaxDists, 3);
    EXPECT_EQ(doc.nNumDists, 3);
    EXPECT_EQ(doc.distList.size(), 3u);
    EXPECT_EQ(doc.distList[1].distance, 10.5);
}

TEST_F(PointPairs, IdealModeShowsTheComputedDistanceAndHeight)
{
    doc.bIdeals = true;
    ObservationDialog d = open();
    ASSERT_EQ(d.left->lines().size(), 1u);
    EXPECT_EQ(d.left->lines()[0], "Ideal " + Format("%10.4f", std::sqrt(36.0 + 64.0 + 9.0)));
    EXPECT_FALSE(d.left->addEnabled());
    EXPECT_FALSE(d.left->modifyEnabled(0));
    d.Ok();
    // As with station distances, the ideal value is not written to the observation record.
    EXPECT_EQ(doc.distList[0].distance, 0);

    CONNECT5 h;
    h.source = p1;
    h.target = p2;
    h.flags = kConLive | kConObservation;
    // A height observation is placed directly in slot 0. Its ideal value is 5 − 2 = 3, and the
    // dialog has only one edit field.
    doc.heightList[0] = h;
    doc.nNumHeights = 1;
    ObservationDialog hd = open(dlgPtHeights, selPtHeight);
    EXPECT_EQ(hd.caption, "Point to Point Height Differences");
    ASSERT_EQ(hd.left->lines().size(), 1u);
    EXPECT_EQ(hd.left->lines()[0], "Ideal " + Format("%10.4f", 3.0));
    EXPECT_EQ(hd.left->edits.size(), 1u);
}

TEST_F(PointPairs, AnEmptyListOffersNoAdd)
{
    // No height records exist, so Add is disabled and OK changes nothing.
    ObservationDialog d = open(dlgPtHeights, selPtHeight);
    ASSERT_TRUE(d.left);
    EXPECT_FALSE(d.left->addEnabled());
    EXPECT_FALSE(d.left->Add(Reading{}));
    d.Ok();
    EXPECT_EQ(doc.nNumHeights, 0);
}

} // namespace
