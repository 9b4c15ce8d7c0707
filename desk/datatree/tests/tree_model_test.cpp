// The data-tree model built from the files of the Init folder and the
// folders on disk.
#include "TestTree.h"

namespace {

std::string dump(const std::vector<PthRec>& model, int n)
{
    std::string out;
    for (int i = 1; i <= n; ++i) {
        const PthRec& e = model[i];
        for (const std::string* f : {&e.Root, &e.RootTitle, &e.Location, &e.LocationText, &e.DataType,
                                     &e.DataTypeText, &e.Epoch, &e.EpochText, &e.SubFolder, &e.HisDate})
            out += *f + "|";
        out += e.HisUsage + "\n";
    }
    return out;
}

std::string pthLine(const std::string& root, const std::string& location, const std::string& type,
                    const std::string& epoch)
{
    auto pad = [](std::string s, size_t w) { return s.append(w - s.size(), ' '); };
    return " *       " + pad(root, 10) + pad(location, 10) + pad(type, 10) + epoch;
}

} // namespace

// Adjustment folders, sub-folders, texts from each root's own lists (the
// codes SITEB and the retired OLDSITE describe otherwise keep SITEA's words)
// and deleted history entries.
TEST_F(DataTreeTest, ModelOfTheFixtureTreeMatchesTheExpectedFile)
{
    useFixture("tree");
    ui_.script = {"OK"};   // the over-long ADJUST folder
    std::vector<PthRec> model;
    const int n = GetExistingTree(model);
    EXPECT_EQ(n, 9);
    ASSERT_EQ(model.size(), static_cast<size_t>(n) + 1);
    EXPECT_EQ(dump(model, n), expected("expected/tree_model.txt"));
    EXPECT_EQ(errors("LONGADJUSTMENT1"), 1u);
    EXPECT_EQ(errors(), 1u);
}

TEST_F(DataTreeTest, NoActiveChoiceLeavesTheModelAsItWas)
{
    useFixture("tree");
    put(native(gInitPath + "CHOICES.SYS"), crlf({"SITEA      North site", "SITEB    0 South site"}));
    std::vector<PthRec> model(3);
    model[2].Root = "OLD";
    EXPECT_EQ(GetExistingTree(model), 0);
    ASSERT_EQ(model.size(), 3u);
    EXPECT_EQ(model[2].Root, "OLD");
}

// An active choice whose path file is missing, or empty (reported), adds
// nothing; the choices after it still do.
TEST_F(DataTreeTest, ActiveChoiceWithoutPathLinesAddsNoEntries)
{
    useFixture("tree");
    put(native(gInitPath + "CHOICES.SYS"),
        crlf({"SITEA    1 North site", "NOPTH    1 No path file", "EMPTY    1 Empty path file", "SITEB    1 South site"}));
    put(native(gInitPath + "EMPTY.PTH"), "");
    ui_.script = {"OK", "Cancel"};   // the over-long ADJUST folder, the empty path file
    std::vector<PthRec> model;
    ASSERT_EQ(GetExistingTree(model), 9);
    EXPECT_EQ(model[8].Root, "SITEA");
    EXPECT_EQ(model[9].Root, "SITEB");
    EXPECT_EQ(errors("end-of-file"), 1u);
    EXPECT_EQ(errors(), 2u);
}

TEST_F(DataTreeTest, ChoicesPastSixteenAreReportedAndTheOthersStillBuilt)
{
    std::vector<std::string> choices;
    for (int c = 1; c <= 18; ++c) {
        const std::string name = "C" + std::to_string(c);
        choices.push_back(name + std::string(9 - name.size(), ' ') + "1 Choice");
        put(native(gInitPath + name + ".PTH"), crlf({pthLine(name, "L1", "TOTAL", "SRV1")}));
        put(native(gInitPath + name + ".STR"), crlf({name + std::string(9 - name.size(), ' ') + "Title " + name, "", "L1       At " + name, "", ""}));
    }
    // A corrupt file of 40,000 lines: every line is read, and the surplus
    // asks for one answer, not one per line.
    for (int c = 19; c <= 40000; ++c)
        choices.push_back("X" + std::to_string(c));
    put(native(gInitPath + "CHOICES.SYS"), crlf(choices));
    std::vector<ChoiceRec> read;
    EXPECT_EQ(ReadChoiceFile(read, gInitPath, "CHOICES.SYS"), 40000);
    ui_.script = {"OK"};
    std::vector<PthRec> model;
    ASSERT_EQ(GetExistingTree(model), 16);
    EXPECT_EQ(model[1].Root, "C1");
    EXPECT_EQ(model[1].RootTitle, "Title C1");
    EXPECT_EQ(model[16].Root, "C16");
    // Each root's own list gives its texts; those of the skipped choices
    // give none.
    EXPECT_EQ(model[1].LocationText, "At C1");
    EXPECT_EQ(model[16].LocationText, "At C16");
    EXPECT_EQ(errors(), 1u);
    EXPECT_EQ(errors("line 17 (C17) skipped; 39983 more of the same kind"), 1u);
}
