// The list files as the list editors read and write them, without windows:
// the layouts written (built here from their columns), what the readers
// keep that the main program's readers leave out, and the grid rules.
#include "../../quillpick/tests/listsTestSupport.h"

#include "basChoice.h"
#include "basquillpick.h"

#include <sys/stat.h>

using namespace liststest;
using quilllists::GridRow;
using quilllists::ChoiceLine;
using quilllists::ChoicesFromGrid;
using quilllists::CodeKeyRefused;
using quilllists::CodeTextRefused;
using quilllists::WriteStrFile;

namespace {

class Files : public ListsTest {};

TEST_F(Files, ChoiceLinesPlaceNameFlagAndText)
{
    EXPECT_EQ(ChoiceLine({"BRIDGE", 1, "Bridge"}), "BRIDGE   1 Bridge");
    EXPECT_EQ(ChoiceLine({"OLD", 0, "x"}), "OLD        x");      // flag 0: a blank at column 10
    EXPECT_EQ(ChoiceLine({"ABCDEFGH", 7, ""}), "ABCDEFGH 7 ");
}

TEST_F(Files, TheChoiceReaderKeepsFlagsLongTextsAndEmptyLines)
{
    write("CHOICES.SYS", {"bridge   1 A description of thirty chars", "", "OLD      x Flag that is no digit",
                          "DAM      3"});
    const auto c = quilllists::ReadChoiceFile(Init, "CHOICES.SYS", "test");
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0].Name, "BRIDGE");
    EXPECT_EQ(c[0].Text, "A description of thirty chars");
    EXPECT_EQ(c[1].Name, "");
    EXPECT_EQ(c[2].Flag, 0);
    EXPECT_EQ(c[3].Flag, 3);
    EXPECT_EQ(c[3].Text, "");
    EXPECT_TRUE(quilllists::ReadChoiceFile(Init, "NONE.SYS", "test").empty());
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(Files, AStrListReadsBackAsWrittenWithEmptyGroups)
{
    quilllists::StructureRec s;
    s.Name = "DAM";
    s.Title = "Dam";
    s.Groups[2] = {{"SRV1", "Survey 1"}};
    ASSERT_TRUE(WriteStrFile(s, 3, Init, "DAM.STR", "test"));
    EXPECT_EQ(read("DAM.STR"), crlf({"DAM      Dam", "", "", "", "SRV1     Survey 1"}));
    quilllists::StructureRec back;
    ASSERT_TRUE(quilllists::ReadStrFile(back, 3, Init, "DAM.STR", "test"));
    EXPECT_TRUE(back.Groups[0].empty());
    EXPECT_TRUE(back.Groups[1].empty());
    ASSERT_EQ(back.Groups[2].size(), 1u);
    EXPECT_EQ(back.Groups[2][0].Text, "Survey 1");
}

TEST_F(Files, AListThatEndsEarlyIsReadAsFarAsItGoes)
{
    write("DAM.STR", {"DAM      Dam", "", "N1       North"});
    quilllists::StructureRec s;
    ASSERT_TRUE(quilllists::ReadStrFile(s, 3, Init, "DAM.STR", "test"));
    ASSERT_EQ(s.Groups[0].size(), 1u);
    EXPECT_TRUE(s.Groups[1].empty());
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(Files, GridRowsKeepEveryNamedRowFlagsAndTheRowsBeyondTheGrid)
{
    std::vector<quilllists::ChoiceRec> read;
    for (int i = 1; i <= 18; ++i)
        read.push_back({"C" + std::to_string(i), static_cast<int16_t>(i % 3), "t"});
    std::vector<GridRow> rows(16);
    for (int i = 0; i < 16; ++i)
        rows[i] = {read[i].Name, "t"};
    rows[2].Code.clear();          // row 3 emptied
    rows[4].Code = "new";          // a name typed over row 5 keeps its flag
    const auto out = ChoicesFromGrid(read, rows);
    ASSERT_EQ(out.size(), 17u);
    EXPECT_EQ(out[2].Name, "C4");
    EXPECT_EQ(out[3].Name, "NEW");
    EXPECT_EQ(out[3].Flag, 5 % 3);
    EXPECT_EQ(out[15].Name, "C17");  // beyond the grid, unchanged
    EXPECT_EQ(out[16].Flag, 0);

    std::vector<quilllists::ChoiceRec> none;
    std::vector<GridRow> typed(16);
    typed[1] = {"a", ""};
    const auto fresh = ChoicesFromGrid(none, typed);
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(fresh[0].Flag, 1);
}

TEST_F(Files, CodeKeysAndPastes)
{
    EXPECT_TRUE(CodeKeyRefused(' ', ""));
    EXPECT_FALSE(CodeKeyRefused('a', "1234567"));
    EXPECT_TRUE(CodeKeyRefused('a', "12345678"));
    EXPECT_FALSE(CodeKeyRefused(8, "12345678"));
    EXPECT_TRUE(CodeTextRefused("123456789"));
    EXPECT_TRUE(CodeTextRefused("A B"));
    EXPECT_FALSE(CodeTextRefused("ABCDEFGH"));
}

TEST_F(Files, DefaultsTakeAtMostSixteenDataTypes)
{
    std::string epochs;
    for (int i = 1; i <= 20; ++i)
        epochs += "T" + std::to_string(i) + " ";
    WriteINI("kd_datatype.ini", "Data Types", "Epochs", epochs);
    WriteINI("kd_datatype.ini", "Data Types", "Name16", "Sixteenth");
    const quilllists::StructureRec s = quillpick::DefaultStructure({"DAM", 1, "Dam"});
    EXPECT_EQ(s.Title, "Dam");
    ASSERT_EQ(s.Groups[1].size(), 16u);
    EXPECT_EQ(s.Groups[1][15].Code, "T16");
    EXPECT_EQ(s.Groups[1][15].Text, "Sixteenth");
    EXPECT_EQ(s.Groups[1][0].Text, "");
    EXPECT_EQ(s.Groups[2][0].Code, "SRV1");
}

} // namespace

namespace {

// A user who is not root edits a choice list another user keeps in a
// folder everybody may write to (his plain, 0666 or set-ID file): the
// save is refused, and the box names the list as the user knows it and
// says whose file it is. His list stays as it was.
TEST_F(Files, ASaveOverHisListSaysWhoseFileItIs)
{
    ASSERT_EQ(::chmod(box.root().c_str(), 0755), 0);
    const fs::path init = box.drive('D') / "INIT";
    ASSERT_EQ(::chmod(init.c_str(), 01777), 0);
    const std::string his = crlf({"HIS      1 His line"});
    for (const mode_t mode : {0644, 0666, 06755}) {
        SCOPED_TRACE(mode);
        fs::remove(native("Choices.sys"));
        writeBytes(native("Choices.sys"), his);
        ASSERT_TRUE(testsupport::giveToAnotherUser(native("Choices.sys")));
        ASSERT_EQ(::chmod(native("Choices.sys").c_str(), mode), 0);
        const std::string said = testsupport::runAsThirdUser([&] {
            ui.shown.clear();
            ui.script = {"OK"};
            auto choices = quilllists::ReadChoiceFile(Init, "Choices.sys", "test");
            choices.push_back({"NEW", 1, "Added"});
            std::string out = quilllists::WriteChoiceFile(choices, Init, "Choices.sys", "test") ? "saved" : "refused";
            for (const auto& shown : ui.shown)
                out += "\n" + shown.title + "|" + shown.text;
            return out;
        });
        EXPECT_EQ(said.rfind("refused\nProgram Error|Error : 70\r\n\r\nDescription : file D:\\INIT\\Choices.sys: "
                             "another user's file (nobody's): only that user or an administrator may replace it\r\n",
                             0),
                  0u)
            << said;
        EXPECT_EQ(read("Choices.sys"), his);
    }
}

// A choice list of the user's kept behind a link, in the Init folder: the
// editor reads through another user's link in a folder everybody may write
// to never (refused at the load, naming it), and saves only in the place of
// the file it loaded: the user's own link swapped for his plain file while
// the editor is open is refused at the save, and the user's private lines
// never land in his file.
TEST_F(Files, AChoiceListIsSavedOnlyInThePlaceOfTheFileLoaded)
{
    const fs::path priv = box.root() / "private" / "CHOICES.SYS";
    writeBytes(priv, crlf({"SECRET   1 The user's private line"}));
    ASSERT_EQ(::chmod(priv.c_str(), 0600), 0);
    const fs::path init = box.drive('D') / "INIT";
    const fs::path list = native("CHOICES.SYS");

    // His link in a folder everybody may write to.
    ASSERT_EQ(::chmod(init.c_str(), 01777), 0);
    fs::create_symlink(priv, list);
    ASSERT_TRUE(testsupport::giveToAnotherUser(list));
    ui.script = {"OK"};
    EXPECT_TRUE(quilllists::ReadChoiceFile(Init, "CHOICES.SYS", "test").empty());
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_NE(ui.shown[0].text.find("CHOICES.SYS: another user's link (nobody's), not a file to write to"),
              std::string::npos)
        << ui.shown[0].text;

    // The user's own link in the user's own folder, swapped for his file.
    fs::remove(list);
    ASSERT_EQ(::chmod(init.c_str(), 0755), 0);
    fs::create_symlink(priv, list);
    ui.shown.clear();
    auto choices = quilllists::ReadChoiceFile(Init, "CHOICES.SYS", "test");
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_TRUE(ui.shown.empty());
    const fs::path his = init / "his";
    writeBytes(his, "his line\r\n");
    ASSERT_EQ(::chmod(his.c_str(), 0644), 0);
    ASSERT_TRUE(testsupport::giveToAnotherUser(his));
    fs::rename(his, list);
    choices.push_back({"NEW", 1, "Added"});
    ui.script = {"OK"};
    EXPECT_FALSE(quilllists::WriteChoiceFile(choices, Init, "CHOICES.SYS", "test"));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_NE(ui.shown[0].text.find("D:\\INIT\\CHOICES.SYS: not the file the editor loaded, not written"),
              std::string::npos)
        << ui.shown[0].text;
    EXPECT_EQ(read("CHOICES.SYS"), "his line\r\n");
    EXPECT_EQ(readBytes(priv), crlf({"SECRET   1 The user's private line"}));
}

} // namespace
