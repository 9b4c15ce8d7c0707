// The station observation dialogs: lists, working copies, OK and Cancel.
#include "zemo/editing/fieldtext.h"
#include "zemo/editing/mouse.h"
#include "zemo/editing/observationforms.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zemo;
using namespace zemo::editing;

namespace {

// Builds a listing line: the type is left-aligned in five columns, followed by two angles in
// %10.4f, each after two spaces. For example, ("Dir", 10, 110) gives "Dir  ", two spaces, "
// 10.0000", two spaces, "  110.0000".
std::string angles(const char* type, double h, double v)
{
    return Format("%-5s", type) + "  " + Format("%10.4f", h) + "  " + Format("%10.4f", v);
}

class Observations : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(doc.CreateMemory());
        // TheoA stands at (0, 0, 10) and TheoB at (10, 0, 10).
        a = doc.NewTheo("TheoA", "TA", 1, 0, 0, 0, 10, 0, 0, 0, 0);
        b = doc.NewTheo("TheoB", "TB", 1, 1, 10, 0, 10, 0, 0, 0, 0);
        // From TheoA, PointP is sqrt(3² + 4² + 2²) = sqrt(29) away and 2 lower. These are the
        // ideal values checked later.
        p = doc.NewPoint("PointP", "PP", 3, 4, 8, 0);
        q = doc.NewPoint("PointQ", "PQ", 6, 8, 10, 0);
        s = doc.NewSBar("SBar1", "S1", 5, 5, 10, 2, 0, 0, 100);
        // TheoA is selected while the New* calls run, and the later counts show each record
        // landing on TheoA: a collimation to B, sightings of P and Q, a scale-bar sighting, a
        // distance and a height to P. The selection is then cleared.
        T(a).flags |= kObjSelected;
        doc.NewCollimate(nullptr, 0, b);
        doc.NewPtDirect(nullptr, 0, p);
        doc.NewPtDirect(nullptr, 0, q);
        doc.NewSBDirect(nullptr, 0, s);
        doc.NewDistance(nullptr, 0, p);
        doc.NewHeight(nullptr, 0, p);
        T(a).flags &= static_cast<std::uint8_t>(~kObjSelected);
        doc.bIdeals = false;
    }
    THEODOLITE& T(int i) { return doc.theoList[static_cast<size_t>(i)]; }
    // Sets both the station and stationA, and both the target and stationB, so every dialog kind
    // finds its pair.
    ObservationDialog open(int dialog, int kind, int station, int target)
    {
        doc.selectType = kind;
        doc.station = doc.stationA = station;
        doc.target = doc.stationB = target;
        return OpenObservationDialog(doc, dialog);
    }
    // Appends sightings of P to TheoA's list after the SetUp records, with each vertical angle set
    // to the horizontal angle plus 100.
    void readings(std::initializer_list<std::pair<int, double>> flagsAndH)
    {
        for (auto [flags, h] : flagsAndH) {
            CONNECT1 r;
            r.target = p;
            r.flags = flags;
            r.hAngle = h;
            r.vAngle = h + 100;
            T(a).ptList.push_back(r);
        }
    }

    zemoMDIClient doc;
    int a = -1, b = -1, p = -1, q = -1, s = -1;
};

TEST_F(Observations, NormalModeListsNoObservationRecordAndOffersAdd)
{
    ObservationDialog d = open(dlgDistances, selDistance, a, p);
    EXPECT_EQ(d.caption, "Distances");
    ASSERT_TRUE(d.left);
    EXPECT_FALSE(d.right);
    // The A→P distance list holds only the observation record, which is not listed as a reading.
    EXPECT_TRUE(d.left->lines().empty());
    EXPECT_TRUE(d.left->addEnabled());
    EXPECT_FALSE(d.left->modifyEnabled(-1));
    EXPECT_EQ(d.left->firstName(), "TheoA");
    EXPECT_EQ(d.left->secondName(), "PointP");
    // The sigma edit shows six decimals padded to ten characters; the epoch edit is a plain
    // integer.
    EXPECT_EQ(d.left->edits, (std::vector<std::string>{"0.001000  ", "0"}));
}

TEST_F(Observations, AStationWithoutObservationsOfTheKindOpensWithoutAdd)
{
    // TheoB has no height records, so the list offers no Add and refuses one.
    ObservationDialog d = open(dlgHeights, selHeight, b, p);
    ASSERT_TRUE(d.left);
    EXPECT_TRUE(d.left->lines().empty());
    EXPECT_FALSE(d.left->addEnabled());
    EXPECT_FALSE(d.left->Add(Reading{}));
}

TEST_F(Observations, IdealModeShowsFreshValuesAndOnlyTheSigmasChange)
{
    doc.bIdeals = true;
    ObservationDialog d = open(dlgDistances, selDistance, a, p);
    // sqrt(3² + 4² + 2²) from the station to the point.
    ASSERT_EQ(d.left->lines().size(), 1u);
    // Ideal mode lists one computed line: sqrt(29) ≈ 5.3852.
    EXPECT_EQ(d.left->lines()[0], "Ideal " + Format("%10.4f", std::sqrt(29.0)));
    EXPECT_FALSE(d.left->addEnabled());
    EXPECT_FALSE(d.left->modifyEnabled(0));
    EXPECT_FALSE(d.left->Delete(0));
    d.left->edits = {"0.5", "7"};
    // OK writes only the sigma and epoch edits; the ideal distance shown in the list never reaches
    // the record.
    d.Ok();
    ASSERT_EQ(T(a).dsCount(), 1);
    EXPECT_EQ(T(a).dsList[0].distance, 0);   // the shown value is not kept
    EXPECT_EQ(T(a).dsList[0].SDDistance, 0.5);
    EXPECT_EQ(T(a).dsList[0].epoch_index, 7);

    ObservationDialog h = open(dlgHeights, selHeight, a, p);
    ASSERT_EQ(h.left->lines().size(), 1u);
    // The height difference is 10 − 8 = 2.
    EXPECT_EQ(h.left->lines()[0], "Ideal " + Format("%10.4f", 2.0));
}

TEST_F(Observations, ReadingsAreListedInOrderAndDeleteKeepsTheOthers)
{
    // Flags 1 list as "Dir" and flags 2 as "Rev". These three readings sit at record indices 2 to
    // 4, after P's and Q's records, while their lines are numbered 0 to 2.
    readings({{1, 10}, {1, 20}, {2, 30}});
    ObservationDialog d = open(dlgPtSightings, selPtDirect, a, p);
    ASSERT_EQ(d.left->lines().size(), 3u);
    EXPECT_EQ(d.left->lines()[0], angles("Dir", 10, 110));
    EXPECT_EQ(d.left->lines()[1], angles("Dir", 20, 120));
    EXPECT_EQ(d.left->lines()[2], angles("Rev", 30, 130));
    EXPECT_TRUE(d.left->modifyEnabled(2));
    ASSERT_TRUE(d.left->Delete(2));
    EXPECT_EQ(d.left->lines().size(), 2u);
    // Delete works on the dialog's working copy. The station still holds five records until OK,
    // and four afterwards.
    EXPECT_EQ(T(a).ptCount(), 5);   // not before OK
    d.Ok();
    ASSERT_EQ(T(a).ptCount(), 4);
    // The surviving readings keep their order, still after the two SetUp records.
    EXPECT_EQ(T(a).ptList[2].hAngle, 10);
    EXPECT_EQ(T(a).ptList[3].hAngle, 20);
    EXPECT_EQ(T(a).ptList[3].flags, 1);
}

TEST_F(Observations, AddThenOkGivesEveryRecordOfThePairTheShownSigmasAndEpoch)
{
    readings({{1, 10}});
    ObservationDialog d = open(dlgPtSightings, selPtDirect, a, p);
    ReadingForm form = d.left->AddForm();
    EXPECT_EQ(form.first, "TheoA");
    // OK stays disabled while the value fields are empty.
    EXPECT_FALSE(form.OkEnabled());
    form.values = {"50.5", "99"};
    form.reverse = true;
    ASSERT_TRUE(form.OkEnabled());
    ASSERT_TRUE(d.left->Add(*form.Read()));
    EXPECT_EQ(d.left->lines().back(), angles("Rev", 50.5, 99));
    // The three edits are the horizontal sigma, the vertical sigma and the epoch.
    d.left->edits = {"0.002", "0.003", "4"};
    d.Ok();
    int ofPair = 0;
    for (const CONNECT1& r : T(a).ptList) {
        if (r.target != p) {
            EXPECT_EQ(r.hSDAngle, doc.hSDAngle);   // Q's sighting is not touched
            continue;
        }
        ++ofPair;
        EXPECT_EQ(r.hSDAngle, 0.002);
        EXPECT_EQ(r.vSDAngle, 0.003);
        EXPECT_EQ(r.epoch_index, 4);
    }
    // The pair A→P has three records: the observation, the earlier reading and the added one. OK
    // gives all three the shown sigmas.
    EXPECT_EQ(ofPair, 3);
    // The reverse flag is stored as flags 2.
    EXPECT_EQ(T(a).ptList.back().flags, 2);
    EXPECT_EQ(T(a).ptList.back().hAngle, 50.5);
}

TEST_F(Observations, UnreadableEditsLeaveTheirValues)
{
    ObservationDialog d = open(dlgPtSightings, selPtDirect, a, p);
    // "x" cannot be read and "" is empty, so those two fields keep the record's values; only 0.25
    // is applied.
    d.left->edits = {"x", "0.25", ""};
    d.Ok();
    EXPECT_EQ(T(a).ptList[0].hSDAngle, doc.hSDAngle);
    EXPECT_EQ(T(a).ptList[0].vSDAngle, 0.25);
    EXPECT_EQ(T(a).ptList[0].epoch_index, doc.cur_epoch_index);
}

// A record's sigma finer than the six decimals its edit shows ("0.000000"
// of 0.0000004 gon) is kept by OK with the edit untouched; typed anew, the
// edit stores its text with all its digits.
TEST_F(Observations, ASigmaFinerThanItsEditShowsIsKeptUntilItIsEdited)
{
    const struct {
        int dialog, kind;
        bool toBar;
        // Each case reaches the sigma of one record through a function returning a reference, so
        // the same loop can set and check it.
        double& (*sigma)(THEODOLITE&);
        double fine;
        const char* shown;
    } cases[] = {
        {dlgPtSightings, selPtDirect, false, [](THEODOLITE& t) -> double& { return t.ptList[0].hSDAngle; }, 0.0000004,
         "0.000000  "},
        {dlgSBSightings, selSBDirect, true, [](THEODOLITE& t) -> double& { return t.sbList[0].hSDAngle; }, 0.0001504,
         "0.000150  "},
        {dlgDistances, selDistance, false, [](THEODOLITE& t) -> double& { return t.dsList[0].SDDistance; }, 0.0000123,
         "0.000012  "},
        {dlgHeights, selHeight, false, [](THEODOLITE& t) -> double& { return t.hdList[0].SDHeight; }, 0.0000075,
         "0.000008  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        double& sigma = c.sigma(T(a));
        sigma = c.fine;
        ObservationDialog d = open(c.dialog, c.kind, a, c.toBar ? s : p);
        ASSERT_TRUE(d.left);
        // The edit rounds to six decimals; for example, 0.0000075 shows as "0.000008".
        EXPECT_EQ(d.left->edits[0], c.shown);
        d.Ok();
        EXPECT_EQ(c.sigma(T(a)), c.fine);

        ObservationDialog again = open(c.dialog, c.kind, a, c.toBar ? s : p);
        // A sigma typed anew is stored with all seven decimals.
        again.left->edits[0] = "0.0000051";
        again.Ok();
        EXPECT_EQ(c.sigma(T(a)), 0.0000051);
    }
}

TEST_F(Observations, CancelLeavesTheStationListAsItWas)
{
    readings({{1, 10}, {2, 20}});
    const std::vector<CONNECT1> before = T(a).ptList;
    {
        ObservationDialog d = open(dlgPtSightings, selPtDirect, a, p);
        d.left->Add(Reading{false, {1, 2, 0, 0}});
        d.left->Modify(0, Reading{true, {5, 6, 0, 0}});
        d.left->Delete(1);
        d.left->edits = {"9", "9", "9"};
    }   // Cancel: the dialog goes without OK
    ASSERT_EQ(T(a).ptList.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(T(a).ptList[i].flags, before[i].flags);
        EXPECT_EQ(T(a).ptList[i].hAngle, before[i].hAngle);
        EXPECT_EQ(T(a).ptList[i].hSDAngle, before[i].hSDAngle);
    }
}

TEST_F(Observations, ModifyFormShowsTheReadingAndRewritesItsLine)
{
    readings({{2, 10}});
    ObservationDialog d = open(dlgPtSightings, selPtDirect, a, p);
    EXPECT_FALSE(d.left->ModifyForm(-1));
    auto form = d.left->ModifyForm(0);
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->reverse);
    EXPECT_EQ(form->values, (std::vector<std::string>{"10.000000", "110.000000"}));
    // The letter O in place of a zero makes the text unreadable, so the form produces no reading.
    form->values[1] = "1O5";   // a slip: OK stays disabled
    EXPECT_FALSE(form->OkEnabled());
    EXPECT_FALSE(form->Read());
    form->values[1] = "105";
    form->reverse = false;
    ASSERT_TRUE(d.left->Modify(0, *form->Read()));
    EXPECT_EQ(d.left->lines()[0], angles("Dir", 10, 105));
    d.Ok();
    // The modified reading is record 2, after P's and Q's records; it is now direct (flags 1).
    EXPECT_EQ(T(a).ptList[2].flags, 1);
    EXPECT_EQ(T(a).ptList[2].vAngle, 105);
}

TEST_F(Observations, CollimationHalvesWorkOnEachStationsOwnList)
{
    // The left half lists A's readings of B, and the right half lists B's readings of A.
    ObservationDialog d = open(dlgCollimations, selCollimate, a, b);
    EXPECT_EQ(d.caption, "Theodolite Collimations");
    ASSERT_TRUE(d.left && d.right);
    EXPECT_TRUE(d.left->enabled());
    // TheoB has no collimation record of A, so its half is disabled.
    EXPECT_FALSE(d.right->enabled());   // B has no collimation
    EXPECT_FALSE(d.right->addEnabled());

    ASSERT_TRUE(d.left->Add(Reading{false, {1, 2, 0, 0}}));
    EXPECT_EQ(d.left->lines()[0], angles("Dir", 1, 2));
    ASSERT_TRUE(d.left->Modify(0, Reading{false, {3, 4, 0, 0}}));
    // The rewritten line does not pad its type.
    EXPECT_EQ(d.left->lines()[0], "Dir  " + Format("%10.4f", 3.0) + "  " + Format("%10.4f", 4.0));
    // The edits of a disabled right half are not applied: B's list stays empty after OK.
    d.right->edits = {"1", "1", "1"};
    d.Ok();
    // A's list now holds the collimation record and the added reading.
    ASSERT_EQ(T(a).thCount(), 2);
    EXPECT_EQ(T(a).thList[1].target, b);
    EXPECT_EQ(T(a).thList[1].hAngle, 3);
    EXPECT_EQ(T(b).thCount(), 0);

    // With a collimation from B the right half lists B's readings of A.
    CONNECT1 r;
    r.target = a;
    r.flags = 1;
    r.hAngle = 7;
    // A collimation record on B's list enables the right half, with B named first and A second.
    T(b).thList.push_back(r);
    ObservationDialog e = open(dlgCollimations, selCollimate, a, b);
    EXPECT_TRUE(e.right->enabled());
    EXPECT_TRUE(e.right->addEnabled());
    EXPECT_EQ(e.right->firstName(), "TheoB");
    EXPECT_EQ(e.right->AddForm().second, "TheoA");
    // Deleting on the right removes B's only record; A's two records are untouched.
    ASSERT_TRUE(e.right->Delete(0));
    e.Ok();
    EXPECT_EQ(T(b).thCount(), 0);
    EXPECT_EQ(T(a).thCount(), 2);
}

TEST_F(Observations, ScaleBarReadingsKeepTheEndsApart)
{
    ObservationDialog d = open(dlgSBSightings, selSBDirect, a, s);
    ReadingForm form = d.left->AddForm();
    ASSERT_EQ(form.values.size(), 4u);
    // The four values are the left end's horizontal and vertical angles, then the right end's.
    form.values = {"10", "20", "30", "40"};   // L horizontal, L vertical, R horizontal, R vertical
    ASSERT_TRUE(d.left->Add(*form.Read()));
    // Two spaces follow the type and four spaces separate the angles.
    EXPECT_EQ(d.left->lines()[0], Format("%-5s  %10.4f  %10.4f    %10.4f    %10.4f", "Dir",
                                         10.0, 20.0, 30.0, 40.0));
    d.Ok();
    const CONNECT2& r = T(a).sbList.back();
    EXPECT_EQ(r.hLAngle, 10);
    EXPECT_EQ(r.vLAngle, 20);
    EXPECT_EQ(r.hRAngle, 30);
    EXPECT_EQ(r.vRAngle, 40);
    EXPECT_EQ(r.flags, 1);

    // Opened again the line's type is not padded.
    ObservationDialog again = open(dlgSBSightings, selSBDirect, a, s);
    EXPECT_EQ(again.left->lines()[0].substr(0, 5), "Dir  ");
    // When reopened, the type is not padded to five columns, so the line is two characters
    // shorter.
    EXPECT_EQ(again.left->lines()[0].size(), d.left->lines()[0].size() - 2);
}

TEST_F(Observations, FormTitlesFollowTheListDialog)
{
    EXPECT_STREQ(AddFormTitle(dlgCollimations).caption, "Add Collimation Data");
    EXPECT_EQ(ModifyFormTitle(dlgSBSightings).templateId, 22035);
    EXPECT_EQ(AddFormTitle(dlgPtHeights).helpContext, 238);
    // A dialog id with no entry gives a template id of 0.
    EXPECT_EQ(AddFormTitle(12345).templateId, 0);
}

} // namespace
