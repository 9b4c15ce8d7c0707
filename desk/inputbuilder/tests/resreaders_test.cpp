// The readers of reduced data: result kinds per epoch, single result files
// and direction files with their zenith files.
#include "builderFixture.h"

using namespace buildertest;
using desk::ResRec;

namespace {

// folder is the path form the readers take, and it ends in a separator (the message checked below
// is folder + "BAD.RES"); file writes the same folder through its native path.
class ResReaders : public BuilderTest {
protected:
    std::string folder;
    void SetUp() override
    {
        BuilderTest::SetUp();
        folder = folderD("K/DIRECT/SRV001");
    }
    void file(const std::string& name, const std::string& text) { spit(native("K/DIRECT/SRV001") / name, text); }
};

TEST_F(ResReaders, EpochsTakeTheResultKeysOfTheirDimension)
{
    // Epochs are separated by commas and spaces; LEVEL has no section in kd_input.ini.
    spit(windows / "kd_datatype.ini", "[Data Types]\r\nEpochs=DIRECT, TRACKER LEVEL\r\n");
    inputIni({"[DIRECT]", "3dResFile=ANGLERES REDIR.RES ZENITH.RES", "2dResFile=ANGLERES REDIR.RES",
              "[TRACKER]", "3dResFile=totalres trak.res"});
    std::vector<desk::ResTypeRec> types;
    // Dimension 3 reads each epoch's 3dResFile; the keys are one-based and upper-cased ("totalres"
    // becomes "TOTALRES"), and LEVEL gets Count 0.
    ASSERT_EQ(desk::ReadResTypes(types, 3), 3u);
    EXPECT_EQ(types[1].Name, "DIRECT");
    ASSERT_EQ(types[1].Count, 3u);
    EXPECT_EQ(types[1].Keys[3], "ZENITH.RES");
    EXPECT_EQ(types[2].Keys[1], "TOTALRES");
    EXPECT_EQ(types[3].Count, 0u);
    // Dimension 2 reads 2dResFile instead; TRACKER has none, so its Count is 0.
    ASSERT_EQ(desk::ReadResTypes(types, 2), 3u);
    EXPECT_EQ(types[1].Count, 2u);
    EXPECT_EQ(types[2].Count, 0u);

    spit(windows / "kd_datatype.ini", "[Data Types]\r\n");
    // Without an Epochs key the reader returns 0 and leaves the earlier list alone.
    EXPECT_EQ(desk::ReadResTypes(types, 3), 0u);
    EXPECT_EQ(types.size(), 4u);
}

TEST_F(ResReaders, SingleResultFilesTakeFiveFieldsALine)
{
    // Fields are split by spaces, commas or tabs, names are upper-cased, fields past the fifth are
    // dropped, missing values read 0, and "0.5x" reads 0.5; the last line has no line end.
    file("TRAK.RES", lines({"st1 p1 12.5 99.75 25.000125 7 8", "ST1,P2\t1.5"}) + "ST2 P3 0.5x 1 2");
    std::vector<ResRec> list;
    ASSERT_EQ(desk::ReadGenericRes(list, folder, "TRAK.RES"), 3u);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[1].FromName, "ST1");
    EXPECT_EQ(list[1].ToName, "P1");
    EXPECT_DOUBLE_EQ(list[1].Value1, 12.5);
    EXPECT_DOUBLE_EQ(list[1].Value2, 99.75);
    EXPECT_DOUBLE_EQ(list[1].Value3, 25.000125);
    EXPECT_EQ(list[2].ToName, "P2");
    EXPECT_DOUBLE_EQ(list[2].Value1, 1.5);
    EXPECT_DOUBLE_EQ(list[2].Value2, 0);
    EXPECT_DOUBLE_EQ(list[3].Value1, 0.5);   // the leading number of the field
    EXPECT_TRUE(ui.shown.empty());

    // A short line, a blank line among them too, stops the reading.
    for (const std::string& text : {lines({"A B 1", "A C"}), lines({"A B 1", "", "A C 2"})}) {
        file("BAD.RES", text);
        ui.shown.clear();
        ui.script = {"OK"};
        std::vector<ResRec> bad;
        EXPECT_EQ(desk::ReadGenericRes(bad, folder, "BAD.RES"), 0u);
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].title, "Format Error");
        EXPECT_EQ(ui.shown[0].text, "Problem with file format in file " + folder + "BAD.RES.  Can not continue.");
    }
}

TEST_F(ResReaders, DirectionsPairWithTheirZenithsGroupByGroup)
{
    // Each group is a station line, its target lines, then QUIT; lower-case "a" is upper-cased, so
    // it matches "A" in the zenith file.
    const std::string redir = lines({"ST1", "a      0.00000", "B     12.30000", "QUIT", "ST4", "C 50.12346", "QUIT"});
    file("REDIR.RES", redir);
    file("ZENITH.RES", lines({"ST1", "A    100.12330", "B     99.87654", "QUIT", "ST4", "C  98.76543", "QUIT"}));
    std::vector<ResRec> list;
    ASSERT_EQ(desk::ReadAngleRes(list, folder, "REDIR.RES", "ZENITH.RES"), 3u);
    EXPECT_EQ(list[1].FromName, "ST1");
    EXPECT_EQ(list[1].ToName, "A");
    EXPECT_DOUBLE_EQ(list[2].Value1, 12.3);
    EXPECT_DOUBLE_EQ(list[2].Value2, 99.87654);
    EXPECT_EQ(list[3].FromName, "ST4");
    EXPECT_DOUBLE_EQ(list[3].Value2, 98.76543);

    // Without a zenith file, or with an empty one: zeniths 0, names unchecked.
    for (const bool empty : {false, true}) {
        // The first pass reads with the zenith file removed; the second writes it back empty.
        fs::remove(native("K/DIRECT/SRV001/ZENITH.RES"));
        if (empty)
            file("ZENITH.RES", "");
        std::vector<ResRec> l;
        ASSERT_EQ(desk::ReadAngleRes(l, folder, "REDIR.RES", "ZENITH.RES"), 3u) << empty;
        EXPECT_DOUBLE_EQ(l[3].Value1, 50.12346);
        EXPECT_DOUBLE_EQ(l[3].Value2, 0);
    }
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(ResReaders, MismatchesAndGroupsCutShortAddNothing)
{
    struct Case {
        const char* name;
        std::string redir, zenith, title, text;
        std::string answer = "OK";   // reading past the end offers Retry and Cancel
    };
    const Case cases[] = {
        {"station", lines({"ST1", "A 1", "QUIT"}), lines({"ST2", "A 100", "QUIT"}), "Names do not Match",
         "Station name ST1 from REDIR.RES does not match ST2 from ZENITH.RES"},
        {"target", lines({"ST1", "A 1", "QUIT"}), lines({"ST1", "B 100", "QUIT"}), "Names do not Match",
         "Target name A from REDIR.RES does not match B from ZENITH.RES"},
        {"no QUIT", lines({"ST1", "A 1", "QUIT", "ST2", "B 2"}), lines({"ST1", "A 100", "QUIT", "ST2", "B 99"}),
         "Program Error", "", "Cancel"},
        {"short zenith", lines({"ST1", "A 1", "B 2", "QUIT"}), lines({"ST1", "A 100"}), "Program Error", "",
         "Cancel"},
        {"no value", lines({"ST1", "A", "QUIT"}), lines({"ST1", "A 100", "QUIT"}), "Program Error", ""},
    };
    for (const Case& c : cases) {
        file("REDIR.RES", c.redir);
        file("ZENITH.RES", c.zenith);
        ui.shown.clear();
        ui.script = {c.answer};
        // The list starts with two records, and the checks require that a failed read leaves it at
        // that size.
        std::vector<ResRec> list(2);
        list[1].FromName = "KEPT";
        EXPECT_EQ(desk::ReadAngleRes(list, folder, "REDIR.RES", "ZENITH.RES"), 0u) << c.name;
        EXPECT_EQ(list.size(), 2u) << c.name;
        ASSERT_EQ(ui.shown.size(), 1u) << c.name;
        EXPECT_EQ(ui.shown[0].title, c.title) << c.name;
        // The Program Error cases check only the title.
        if (!c.text.empty()) {
            EXPECT_EQ(ui.shown[0].text, c.text);
        }
    }
}

} // namespace
