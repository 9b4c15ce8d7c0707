// Slots, objects and connections: creation, lookup, deletion and the
// cascades that keep stored indices pointing at live objects.
#include "zemo/document.h"

#include <gtest/gtest.h>

using namespace zemo;

namespace {

class Maintenance : public ::testing::Test {
protected:
    // CreateMemory must succeed before any helper touches the lists; each array then holds one
    // free slot.
    void SetUp() override { ASSERT_TRUE(doc.CreateMemory()); }

    // Creates a theodolite with an empty abbreviation, pos 1 and every other number 0, and returns
    // its slot.
    int theo(const std::string& name) { return doc.NewTheo(name, "", 1, 0, 0, 0, 0, 0, 0, 0, 0); }
    int point(const std::string& name, double x = 0) { return doc.NewPoint(name, "", x, 0, 0, 0); }
    // The New* connection calls take their sources from objects carrying kObjSelected, so tests
    // set it to choose the sources.
    void select(COMMON& r) { r.flags |= kObjSelected; }
    THEODOLITE& T(int i) { return doc.theoList[static_cast<size_t>(i)]; }
    OBJECTPOINT& P(int i) { return doc.pointList[static_cast<size_t>(i)]; }

    zemoMDIClient doc;
};

TEST_F(Maintenance, FreshArraysHaveOneFreeSlotEach)
{
    EXPECT_EQ(doc.nMaxTheos, 1);
    EXPECT_EQ(doc.nMaxPoints, 1);
    EXPECT_EQ(doc.nMaxSBars, 1);
    EXPECT_EQ(doc.nMaxDists, 1);
    EXPECT_EQ(doc.nMaxHeights, 1);
    EXPECT_EQ(doc.nNumTheos + doc.nNumPoints + doc.nNumSBars + doc.nNumDists + doc.nNumHeights, 0);
    EXPECT_EQ(doc.theoList.size(), 1u);
    EXPECT_FALSE(doc.theoList[0].live());
}

TEST_F(Maintenance, TheOnlyObjectDeletedAndRecreatedReusesSlotZero)
{
    ASSERT_EQ(point("A"), 0);
    doc.DelPoint(0);
    EXPECT_EQ(doc.nNumPoints, 0);
    EXPECT_EQ(point("B"), 0);
    // nMaxPoints counts slots and nNumPoints live objects, so reusing slot 0 leaves the first at
    // 1.
    EXPECT_EQ(doc.nMaxPoints, 1);
    EXPECT_EQ(doc.nNumPoints, 1);

    ASSERT_EQ(doc.NewSBar("S", "", 0, 0, 0, 1, 0.1, 0, 100), 0);
    doc.DelSBar(0);
    EXPECT_EQ(doc.NewSBar("S2", "", 0, 0, 0, 1, 0.1, 0, 100), 0);
    EXPECT_EQ(doc.nMaxSBars, 1);
    EXPECT_EQ(doc.nNumSBars, 1);
}

TEST_F(Maintenance, ArraysGrowByOneRecordAndFreedSlotsAreReused)
{
    const int a = point("A"), b = point("B"), c = point("C");
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, 2);
    // The first point fills the free slot 0 and each later one appends a record: three points,
    // three slots.
    EXPECT_EQ(doc.nMaxPoints, 3);
    EXPECT_EQ(doc.pointList.size(), 3u);

    // B has connections of every point kind, and a theodolite sights it.
    const int t = theo("T");
    select(T(t));
    select(P(a));
    // Selected T and A both become sources: T gets a sighting, a distance and a height to B on its
    // own lists, while A's distance and height to B go to the document's point-pair lists, one
    // each.
    doc.NewPtDirect(nullptr, 0, b);
    doc.NewDistance(nullptr, 0, b);
    doc.NewHeight(nullptr, 0, b);
    EXPECT_EQ(doc.nNumDists, 1);
    EXPECT_EQ(doc.nNumHeights, 1);

    doc.DelPoint(b);
    // Deleting B frees slot 1, which D then takes without the array growing.
    EXPECT_EQ(point("D"), 1);
    EXPECT_EQ(doc.nMaxPoints, 3);
    EXPECT_EQ(doc.nNumPoints, 3);
    EXPECT_EQ(T(t).ptCount() + T(t).dsCount() + T(t).hdCount(), 0);
    EXPECT_EQ(doc.nNumDists, 0);
    EXPECT_EQ(doc.nNumHeights, 0);
    // The pairs involving slot 1 were removed, so D inherits none of B's distance or height to A.
    EXPECT_FALSE(doc.CheckPtDistance(a, 1));
    EXPECT_FALSE(doc.CheckPtHeight(a, 1));
}

TEST_F(Maintenance, FirstTheodoliteOfADocumentIsMarked)
{
    const int a = theo("A"), b = theo("B");
    // The first theodolite gets 0x88 and later ones 0x80; the initial target -1 and the axis
    // angles 100 and 300 are set by NewTheo.
    EXPECT_EQ(T(a).flags, 0x88);
    EXPECT_EQ(T(b).flags, 0x80);
    EXPECT_EQ(T(a).initTarget, -1);
    EXPECT_EQ(T(a).longAxisVAngle, 100);
    EXPECT_EQ(T(a).travAxisHAngle, 300);
    // After both are gone the next one is again the first.
    doc.DelTheo(a);
    doc.DelTheo(b);
    EXPECT_EQ(T(theo("C")).flags, 0x88);
}

TEST_F(Maintenance, NamesCompareWithoutCaseAndTheLowerSlotWins)
{
    const int first = point("Ab");
    point("AB");
    const int t = theo("Theo1_0");
    doc.NewSBar("SBar1", "S1", 0, 0, 0, 1, 0.1, 0, 100);
    // Ab in slot 0 and AB in slot 1 match AB equally, so the lower slot is returned.
    EXPECT_EQ(doc.PointCheck("AB"), first);
    EXPECT_EQ(doc.PointCheck("ab"), first);
    EXPECT_EQ(doc.TheoCheck("THEO1_0"), t);
    EXPECT_EQ(doc.SBarCheck("sbar1"), 0);
    // Only whole names match: neither a prefix nor a longer name is found.
    EXPECT_EQ(doc.PointCheck("A"), -1);
    EXPECT_EQ(doc.PointCheck("Abc"), -1);
    doc.DelPoint(first);
    // Once slot 0 is freed its name no longer matches, and AB in slot 1 is found.
    EXPECT_EQ(doc.PointCheck("ab"), 1);
}

TEST_F(Maintenance, NamesAndAbbreviationsAreCutToTheirFields)
{
    const int i = doc.NewPoint("ABCDEFGHIJ", "PQRSTU", 0, 0, 0, 0);
    // Names keep their first 8 characters and abbreviations their first 4; lookup then compares
    // against the cut name.
    EXPECT_STREQ(P(i).name, "ABCDEFGH");
    EXPECT_STREQ(P(i).abbrev, "PQRS");
    EXPECT_EQ(doc.PointCheck("abcdefgh"), i);
}

TEST_F(Maintenance, CollimationsFromEverySelectedTheodoliteButTheTarget)
{
    const int a = theo("A"), b = theo("B"), c = theo("C");
    select(T(a));
    select(T(b));
    select(T(c));
    doc.hSDAngle = 0.0007;
    doc.cur_epoch_index = 4;
    // b is the target, so of the three selected theodolites a and c each get one collimation to it
    // and b gets none.
    doc.NewCollimate(nullptr, 0, b);
    ASSERT_EQ(T(a).thCount(), 1);
    EXPECT_EQ(T(b).thCount(), 0);
    ASSERT_EQ(T(c).thCount(), 1);
    const CONNECT1& r = T(a).thList[0];
    EXPECT_EQ(r.target, b);
    EXPECT_EQ(r.flags, kConObservation);
    // The record copies the document's current standard deviations and epoch index at creation,
    // with a zero horizontal angle.
    EXPECT_EQ(r.hSDAngle, 0.0007);
    EXPECT_EQ(r.vSDAngle, doc.vSDAngle);
    EXPECT_EQ(r.epoch_index, 4);
    EXPECT_EQ(r.hAngle, 0);
}

TEST_F(Maintenance, RepeatedConnectionsAddNothing)
{
    const int t = theo("T"), p = point("P");
    select(T(t));
    doc.NewPtDirect(nullptr, 0, p);
    // A second call with the same source and target finds the existing record and adds nothing.
    doc.NewPtDirect(nullptr, 0, p);
    EXPECT_EQ(T(t).ptCount(), 1);
    doc.NewDistance(nullptr, 0, p);
    doc.NewDistance(nullptr, 0, p);
    EXPECT_EQ(T(t).dsCount(), 1);
    // The theodolite's distance takes the document's SDDistance as its standard deviation.
    EXPECT_EQ(T(t).dsList[0].SDDistance, doc.SDDistance);
}

TEST_F(Maintenance, PointPairsCountInEitherOrientation)
{
    const int p = point("P"), q = point("Q");
    select(P(p));
    select(P(q));
    doc.NewDistance(nullptr, 0, p);   // Q–P: P is the target, so only Q is a source
    ASSERT_EQ(doc.nNumDists, 1);
    EXPECT_EQ(doc.distList[0].source, q);
    EXPECT_EQ(doc.distList[0].target, p);
    EXPECT_EQ(doc.distList[0].flags, 0x84);
    P(q).flags &= static_cast<std::uint8_t>(~kObjSelected);
    doc.NewDistance(nullptr, 0, q);   // P–Q exists as Q–P
    EXPECT_EQ(doc.nNumDists, 1);
    // The reversed pair is matched, so neither the count nor the number of slots grows.
    EXPECT_EQ(doc.nMaxDists, 1);

    // Heights keep their own list, so p, still selected, becomes the source of a first P–Q height
    // carrying the document's SDHeight.
    doc.NewHeight(nullptr, 0, q);
    ASSERT_EQ(doc.nNumHeights, 1);
    EXPECT_EQ(doc.heightList[0].source, p);
    EXPECT_EQ(doc.heightList[0].SDHeight, doc.SDHeight);
}

TEST_F(Maintenance, DeletingAPointCascadesEverywhere)
{
    const int t1 = theo("T1"), t2 = theo("T2");
    const int a = point("A"), b = point("B"), c = point("C");
    select(T(t1));
    select(T(t2));
    for (int p : {a, b})
        doc.NewPtDirect(nullptr, 0, p), doc.NewDistance(nullptr, 0, p), doc.NewHeight(nullptr, 0, p);
    // Deselecting the theodolites keeps them from becoming sources of the point pairs added next.
    T(t1).flags &= static_cast<std::uint8_t>(~kObjSelected);
    T(t2).flags &= static_cast<std::uint8_t>(~kObjSelected);
    // b as source of one pair and target of another.
    select(P(b));
    doc.NewDistance(nullptr, 0, c);
    doc.NewHeight(nullptr, 0, c);
    P(b).flags &= static_cast<std::uint8_t>(~kObjSelected);
    select(P(a));
    doc.NewDistance(nullptr, 0, b);
    doc.NewHeight(nullptr, 0, b);
    ASSERT_EQ(doc.nNumDists, 2);
    ASSERT_EQ(doc.nNumHeights, 2);

    // b sits on both theodolites' sighting, distance and height lists and in two pairs, as source
    // of b–c and target of a–b; deleting it removes all of these.
    doc.DelPoint(b);
    for (int t : {t1, t2}) {
        EXPECT_EQ(T(t).ptCount(), 1);
        EXPECT_EQ(T(t).dsCount(), 1);
        EXPECT_EQ(T(t).hdCount(), 1);
        EXPECT_EQ(T(t).ptList[0].target, a);
    }
    EXPECT_EQ(doc.nNumDists, 0);
    EXPECT_EQ(doc.nNumHeights, 0);
    EXPECT_EQ(doc.nNumPoints, 2);
    // The freed slot keeps its name until reused.
    EXPECT_STREQ(P(b).name, "B");
    // Lookup skips freed slots even though their names remain.
    EXPECT_EQ(doc.PointCheck("B"), -1);
}

TEST_F(Maintenance, DeletingTheodolitesAndScaleBarsCascades)
{
    const int a = theo("A"), b = theo("B");
    const int s = doc.NewSBar("S", "", 0, 0, 0, 1, 0.1, 0, 100);
    select(T(a));
    doc.NewCollimate(nullptr, 0, b);
    doc.NewSBDirect(nullptr, 0, s);
    ASSERT_EQ(T(a).thCount(), 1);
    ASSERT_EQ(T(a).sbCount(), 1);
    // Deleting the scale bar removes the theodolite's sighting of it; deleting b removes a's
    // collimation to b and zeroes b's flags.
    doc.DelSBar(s);
    EXPECT_EQ(T(a).sbCount(), 0);
    doc.DelTheo(b);
    EXPECT_EQ(T(a).thCount(), 0);
    EXPECT_EQ(T(b).flags, 0);
    EXPECT_EQ(doc.nNumTheos, 1);
}

TEST_F(Maintenance, ListDeletionByIndexOrByTarget)
{
    std::vector<CONNECT1> list;
    auto rec = [](int target, int flags) {
        CONNECT1 r;
        r.target = target;
        r.flags = flags;
        return r;
    };
    // Traced: with index -1 every record targeting 3 is removed whatever its flags, and the return
    // is the 1 record left.
    list = {rec(3, kConObservation), rec(3, kConFaceI), rec(5, kConObservation), rec(3, 0)};
    EXPECT_EQ(zemoMDIClient::DelCollimate(list, 3, -1), 1);
    EXPECT_EQ(list[0].target, 5);

    list = {rec(1, 0), rec(2, 0), rec(3, 0)};
    // A non-negative index removes that record alone, target 2 here, ignoring the target argument
    // 0, and the 2 records left are returned.
    EXPECT_EQ(zemoMDIClient::DelPtDirect(list, 0, 1), 2);
    EXPECT_EQ(list[0].target, 1);
    EXPECT_EQ(list[1].target, 3);

    list.clear();
    // An empty list returns 0 whether deleting by target or by index 0.
    EXPECT_EQ(zemoMDIClient::DelCollimate(list, 3, -1), 0);
    EXPECT_EQ(zemoMDIClient::DelCollimate(list, 3, 0), 0);
}

TEST_F(Maintenance, PointPairDeletionTakesOneOrientation)
{
    const int a = point("A"), b = point("B");
    // (a, b) and (b, a) as the observation dialogs may store them.
    for (auto [s, t] : {std::pair{a, b}, std::pair{b, a}}) {
        CONNECT4 r;
        r.source = s;
        r.target = t;
        r.flags = kConLive;
        doc.distList.push_back(r);
    }
    // Erasing the fixture's free slot 0 puts (a, b) in slot 0 and (b, a) in slot 1, and the counts
    // are then set by hand to match.
    doc.distList.erase(doc.distList.begin());   // no free slot 0 in this fixture
    doc.nMaxDists = 2;
    doc.nNumDists = 2;
    // With index -1 only the (a, b) orientation is freed, and (b, a) stays live.
    doc.DelPtDistance(a, b, -1);
    EXPECT_FALSE(doc.distList[0].live());
    EXPECT_TRUE(doc.distList[1].live());
    EXPECT_EQ(doc.nNumDists, 1);
    doc.DelPtDistance(a, b, 1);
    EXPECT_EQ(doc.nNumDists, 0);
    // A second free of the same slot changes no count.
    doc.DelPtDistance(a, b, 1);
    EXPECT_EQ(doc.nNumDists, 0);
}

TEST_F(Maintenance, ATheodoliteInAFreedSlotStartsClean)
{
    const int a = theo("A"), p = point("P");
    select(T(a));
    doc.NewPtDirect(nullptr, 0, p);
    doc.NewHeight(nullptr, 0, p);
    T(a).A[0] = 0.5;
    T(a).B[1] = 0.25;
    T(a).phi[2] = 30;
    // Deletion clears the theodolite's lists at once; the next theodolite takes the same slot with
    // zeroed A, B and phi and, as the only one, gets 0x88 again.
    doc.DelTheo(a);
    EXPECT_EQ(T(a).ptCount() + T(a).hdCount(), 0);
    const int again = theo("B");
    ASSERT_EQ(again, a);
    EXPECT_EQ(T(again).ptCount() + T(again).hdCount() + T(again).thCount(), 0);
    for (int v = 0; v < 3; ++v)
        EXPECT_EQ(T(again).A[v] + T(again).B[v] + T(again).phi[v], 0);
    EXPECT_EQ(T(again).flags, 0x88);
}

TEST_F(Maintenance, NewObjectsTakeTheCurrentLumpAndTheirArguments)
{
    doc.cur_lump_index = 2;
    // Traced from the checks: pos, theo, zRotation and coordStat come from the 3rd, 4th, 10th and
    // 11th arguments, while the lump comes from cur_lump_index.
    const int t = doc.NewTheo("T", "T1", 3, 4, 1, 2, 3, 10, 20, 30, 0x555);
    // For the scale bar, zReal, length, SDLength, azimuth and vertAngle come from the 5th to the
    // 9th arguments.
    const int s = doc.NewSBar("S", "S1", 4, 5, 6, 2.5, 0.01, 50, 80);
    EXPECT_EQ(T(t).lump_index, 2);
    EXPECT_EQ(T(t).pos, 3);
    EXPECT_EQ(T(t).theo, 4);
    EXPECT_EQ(T(t).zRotation, 30);
    EXPECT_EQ(T(t).coordStat, 0x555);
    EXPECT_EQ(doc.pointList[static_cast<size_t>(point("P"))].lump_index, 2);
    const SCALEBAR& bar = doc.sbarList[static_cast<size_t>(s)];
    EXPECT_EQ(bar.length, 2.5);
    EXPECT_EQ(bar.SDLength, 0.01);
    EXPECT_EQ(bar.azimuth, 50);
    EXPECT_EQ(bar.vertAngle, 80);
    EXPECT_EQ(bar.zReal, 6);
}

} // namespace
