// Readers of the data-tree files and of the data-type list.
#include "TestTree.h"

#include "ErrorHandler.h"
#include "kalmor/fs.h"
#include "kalmor/ini.h"

#include <memory>

namespace {

const std::string kHisHeader =
    "             DATA FILESYSTEM HISTORY\r\n\r\nSubdirectory                  Usage\r\n"
    "----------------------        ---------------------------\r\n";

// Builds one status line of a history entry, with the word Created, the date and the usage at
// fixed columns. For example, created("01-01-26", "u") gives "    Created     01-01-26      u" and
// a CRLF.
std::string created(const std::string& date, const std::string& usage)
{
    return "    Created     " + date + "      " + usage + "\r\n";
}

} // namespace

// Every reader runs on the "tree" fixture and all the results go into one text. Any change in what
// a reader makes of a file therefore shows as a difference from expected/lists.txt.
TEST_F(DataTreeTest, EveryListLayoutAndACalibrationPathFileReadAsExpected)
{
    useFixture("tree");
    std::string out;

    std::vector<ChoiceRec> choices;
    // The count returned is the number of entries, and they are kept in slots 1 to n.
    const int n = ReadChoiceFile(choices, gInitPath, "CHOICES.SYS");
    out += "CHOICES.SYS " + std::to_string(n) + "\n";
    for (int i = 1; i <= n; ++i)
        out += choices[i].Name + "|" + std::to_string(choices[i].Flag) + "|" + choices[i].Text + "\n";

    auto lists = std::make_unique<StructureSlots>();
    // Each reader call fills only the slot number it is given, so three lists share one table
    // here.
    ReadStrFile(*lists, 1, gInitPath, "SITEA.STR");
    ReadStrFile(*lists, 2, gInitPath, "OLDSITE.STR");
    ReadCalibStrFile(*lists, 3, gInitPath, "CALIB.STR");
    out += "SITEA.STR " + dumpStructure((*lists)[1], 3);
    out += "OLDSITE.STR " + dumpStructure((*lists)[2], 3);
    // The calibration list is dumped with two groups, the other lists with three.
    out += "CALIB.STR " + dumpStructure((*lists)[3], 2);

    std::vector<PthRec> entries;
    const int m = ReadPthFile(entries, gInitPath, "CALIB.PTH");
    out += "CALIB.PTH " + std::to_string(m) + "\n";
    for (int i = 1; i <= m; ++i)
        out += entries[i].Root + "|" + entries[i].Location + "|" + entries[i].DataType + "|" + entries[i].Epoch +
               "|" + entries[i].SubFolder + "\n";

    auto histories = std::make_unique<HistorySlots>();
    ReadHisFile(*histories, 4, gInitPath, "SITEA.HIS");
    const HisRec& his = (*histories)[4];
    out += "SITEA.HIS " + std::to_string(his.EntryCount) + "\n";
    // Paths, Dates and Usages run side by side, with one index per entry from 1 to EntryCount.
    for (int i = 1; i <= his.EntryCount; ++i)
        out += his.Paths[i] + "|" + his.Dates[i] + "|" + his.Usages[i] + "\n";

    EXPECT_EQ(out, expected("expected/lists.txt"));
    EXPECT_EQ(errors(), 0u);
}

// A missing file shows no box, returns 0 and changes nothing the caller already holds. The vector
// keeps its size of 3 and KEEP, EntryCount stays 5, and the empty vector stays empty.
TEST_F(DataTreeTest, MissingFilesLeaveTheCallersTablesAlone)
{
    std::vector<ChoiceRec> choices(3);
    choices[1].Name = "KEEP";
    EXPECT_EQ(ReadChoiceFile(choices, gInitPath, "CHOICES.SYS"), 0);
    EXPECT_EQ(choices.size(), 3u);
    EXPECT_EQ(choices[1].Name, "KEEP");
    auto lists = std::make_unique<StructureSlots>();
    (*lists)[1].Groups[1].EntryCount = 5;
    ReadStrFile(*lists, 1, gInitPath, "NONE.STR");
    EXPECT_EQ((*lists)[1].Groups[1].EntryCount, 5);
    std::vector<PthRec> entries;
    EXPECT_EQ(ReadPthFile(entries, gInitPath, "NONE.PTH"), 0);
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(errors(), 0u);
}

// A choice line: blank or letter in the flag column reads as inactive.
TEST_F(DataTreeTest, ChoiceFlagIsActiveOnlyForTheDigitOne)
{
    // Name, flag and text stand at fixed columns: nine characters of name and blanks, the flag in
    // column 10 and the text from column 12. A digit flag reads as its value, so 2 stays 2. A
    // blank or a letter reads as 0.
    put(native(gInitPath + "CHOICES.SYS"),
        crlf({"SITEA    1 North site", "SITEB      South", "SITEC    x Third", "SITED    2 Fourth", ""}));
    std::vector<ChoiceRec> c;
    // The empty last line counts as a fifth entry, with an empty name.
    ASSERT_EQ(ReadChoiceFile(c, gInitPath, "CHOICES.SYS"), 5);
    EXPECT_EQ(c[1].Flag, 1);
    EXPECT_EQ(c[1].Text, "North site");
    EXPECT_EQ(c[2].Flag, 0);
    EXPECT_EQ(c[3].Flag, 0);
    EXPECT_EQ(c[4].Flag, 2);
    EXPECT_EQ(c[5].Name, "");
}

// A list file holds a title line, then three groups (locations, data types, epochs), each after an
// empty line and each with at most 16 entries. An entry past 16 is reported and skipped. If the
// file ends before a group starts, an end-of-file box is shown, and after Cancel the groups not
// yet reached keep their values.
TEST_F(DataTreeTest, StructureListLimitsAndEarlyEndsAreReportedAndNeverOverrun)
{
    std::vector<std::string> seventeen = {"SITEA    Title", ""};
    for (int i = 1; i <= 17; ++i)
        seventeen.push_back("LOC" + std::to_string(i) + "     Place " + std::to_string(i));
    seventeen.insert(seventeen.end(), {"", "TOTAL    Total", "", "SRV1     One"});

    struct Case {
        const char* name;
        std::string file;
        std::vector<std::string> answers;   // to the error boxes, in order
        // counts[0] is unused, so counts[g] matches group g.
        int counts[4];                      // EntryCount of lists 1..3 (-1: untouched, stays 99)
        const char* lastEpoch;              // code of the last epoch read, or null
        const char* missing = nullptr;      // "file, line" the log names for an early end
    };
    const Case cases[] = {
        {"epoch list ending in an empty line", crlf({"A        T", "", "L1       x", "", "D1       y", "", "E1       z", ""}),
         {}, {0, 1, 1, 2}, ""},
        {"seventeenth location skipped, rest read", crlf(seventeen), {"OK"}, {0, 16, 1, 1}, "SRV1"},
        {"ends inside the location list", crlf({"A        T", "", "L1       x"}), {"Cancel"}, {0, 99, 99, 99}, nullptr,
         "X.STR, line 4"},
        {"ends inside the data-type list", crlf({"A        T", "", "L1       x", "", "D1       y"}), {"Cancel"},
         {0, 1, 99, 99}, nullptr, "X.STR, line 6"},
        {"no second line", crlf({"A        T"}), {"Cancel"}, {0, 99, 99, 99}, nullptr, "X.STR, line 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui_.shown.clear();
        ui_.script.assign(c.answers.begin(), c.answers.end());
        put(native(gInitPath + "X.STR"), c.file);
        auto lists = std::make_unique<StructureSlots>();
        // 99 marks a group the reader never touched, so an untouched group can be told apart from
        // one set to 0.
        for (int g = 1; g <= 3; ++g)
            (*lists)[2].Groups[g].EntryCount = 99;
        ReadStrFile(*lists, 2, gInitPath, "X.STR");
        for (int g = 1; g <= 3; ++g)
            EXPECT_EQ((*lists)[2].Groups[g].EntryCount, c.counts[g]) << "list " << g;
        if (c.lastEpoch) {
            EXPECT_EQ((*lists)[2].Groups[3].Codes[c.counts[3]], c.lastEpoch);
        }
        EXPECT_EQ(errors(), c.answers.size());
        // An empty script together with an error count equal to the number of answers means each
        // box took exactly one scripted answer.
        EXPECT_TRUE(ui_.script.empty());
        if (c.missing) {
            EXPECT_NE(plat::readFile(ErrorLogPath()).find(c.missing), std::string::npos);
        }
    }
    // The skipped entry is named in the report.
    put(native(gInitPath + "X.STR"), crlf(seventeen));
    ui_.shown.clear();
    ui_.script = {"OK"};
    auto lists = std::make_unique<StructureSlots>();
    ReadStrFile(*lists, 1, gInitPath, "X.STR");
    // The box names the skipped LOC17, and slot 16 still holds LOC16, so the extra entry overwrote
    // nothing.
    EXPECT_EQ(errors("LOC17"), 1u);
    EXPECT_EQ((*lists)[1].Groups[1].Codes[16], "LOC16");
}

// A history entry is a path line followed by status lines. A Deleted status drops its entry and
// the next path takes its place. Paths read upper-case, blank lines after the last status line are
// ignored, and a 101st entry is dropped without a box. A closing path with no status line is
// reported as end-of-file when it is the only entry or follows a deleted one, but not when it
// follows a created entry.
TEST_F(DataTreeTest, HistoryEntriesFollowTheirLastStatusLine)
{
    std::string many;
    // Builds 101 entries, one more than the 100 the reader keeps.
    for (int i = 1; i <= 101; ++i)
        many += "R\\L\\D\\E" + std::to_string(i) + "\r\n" + created("01-01-26", "u");

    struct Case {
        const char* name;
        std::string body;   // after the header
        const char* answer; // to an error box, or null
        std::vector<std::string> paths;
        int count;
    };
    const Case cases[] = {
        {"deleted entry replaced by the next",
         "A\\L\\D\\E\r\n" + created("01-01-26", "a") + "B\\L\\D\\E\r\n" + created("01-02-26", "b") +
             "    Deleted     01-03-26\r\nC\\L\\D\\E\r\n" + created("01-04-26", "c"),
         nullptr, {"A\\L\\D\\E", "C\\L\\D\\E"}, 2},
        {"deleted last entry dropped",
         "A\\L\\D\\E\r\n" + created("01-01-26", "a") + "B\\L\\D\\E\r\n    Deleted     01-03-26\r\n", nullptr,
         {"A\\L\\D\\E"}, 1},
        {"a path line at the end starts nothing", "A\\L\\D\\E\r\n" + created("01-01-26", "a") + "B\\L\\D\\E\r\n",
         nullptr, {"A\\L\\D\\E"}, 1},
        {"blank lines after the last status line", "a\\l\\d\\e\r\n" + created("01-01-26", "a") + "   \r\n", nullptr,
         {"A\\L\\D\\E"}, 1},
        {"more than 100 entries", many, nullptr, {"R\\L\\D\\E1"}, 100},
        {"entry without a status line at the end", "A\\L\\D\\E\r\n", "Cancel", {}, 0},
        {"replacement entry cut short",
         "A\\L\\D\\E\r\n" + created("01-01-26", "a") + "B\\L\\D\\E\r\n    Deleted     01-03-26\r\nC\\L\\D\\E\r\n",
         "Cancel", {"A\\L\\D\\E"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui_.shown.clear();
        if (c.answer)
            ui_.script = {c.answer};
        put(native(gInitPath + "X.HIS"), kHisHeader + c.body);
        auto histories = std::make_unique<HistorySlots>();
        // Reads into slot 16 of the table.
        ReadHisFile(*histories, 16, gInitPath, "X.HIS");
        const HisRec& h = (*histories)[16];
        EXPECT_EQ(h.EntryCount, c.count);
        for (size_t i = 0; i < c.paths.size(); ++i)
            EXPECT_EQ(h.Paths[i + 1], c.paths[i]);
        // The end-of-file box appears only in the cases that are given an answer.
        EXPECT_EQ(errors("end-of-file"), c.answer ? 1u : 0u);
    }
}

TEST_F(DataTreeTest, HistoryUsageKeepsItsBlanksAndDateIsTrimmed)
{
    // "1-1-26" and eight blanks end where an eight-character date and six blanks end in created(),
    // so the usage starts at the same column. The date is trimmed, while the usage keeps its inner
    // and trailing blanks.
    put(native(gInitPath + "X.HIS"), kHisHeader + "A\\L\\D\\E\r\n    Created     1-1-26        two  words  \r\n");
    auto histories = std::make_unique<HistorySlots>();
    ReadHisFile(*histories, 1, gInitPath, "X.HIS");
    EXPECT_EQ((*histories)[1].Dates[1], "1-1-26");
    EXPECT_EQ((*histories)[1].Usages[1], "two  words  ");
}

TEST_F(DataTreeTest, HistoryCutInsideItsHeaderIsReported)
{
    put(native(gInitPath + "X.HIS"), crlf({"             DATA FILESYSTEM HISTORY", ""}));
    ui_.script = {"Cancel"};
    auto histories = std::make_unique<HistorySlots>();
    ReadHisFile(*histories, 1, gInitPath, "X.HIS");
    EXPECT_EQ((*histories)[1].EntryCount, 0);
    EXPECT_EQ(errors("end-of-file"), 1u);
    // The log names the file and the line that is missing.
    EXPECT_NE(plat::readFile(ErrorLogPath()).find("X.HIS, line 3"), std::string::npos);
}

TEST_F(DataTreeTest, EmptyPathFileIsReportedAndGivesNoEntries)
{
    // An empty path file fails at its first line and gives no entry.
    put(native(gInitPath + "X.PTH"), "");
    ui_.script = {"Cancel"};
    std::vector<PthRec> entries;
    EXPECT_EQ(ReadPthFile(entries, gInitPath, "X.PTH"), 0);
    EXPECT_EQ(errors("end-of-file"), 1u);
    EXPECT_NE(plat::readFile(ErrorLogPath()).find("X.PTH, line 1"), std::string::npos);
}

// A path file line holds, after " *", the root, location, data type and epoch in fixed columns.
// Each epoch entry is followed by one entry per sub-folder of its folder under D:\KALMOR\, with
// SubFolder set and sorted by name. SRV1's entries come first although the file lists SRV2 first.
// The 14-character sub-folder name is reported once and left out, so five entries remain.
TEST_F(DataTreeTest, EpochSubFoldersFollowTheirEpochAndLongNamesAreReportedAndSkipped)
{
    put(native(gInitPath + "X.PTH"), crlf({" *       X         L1        TOTAL     SRV2", " *       X         L1        TOTAL     SRV1"}));
    for (const char* d : {"SRV1/B", "SRV1/A", "SRV1/LONGFOLDERNAME", "SRV2/C"})
        fs::create_directories(native("D:\\KALMOR\\X\\L1\\TOTAL\\") / d);
    // One OK for the single box about the long name.
    ui_.script = {"OK"};
    std::vector<PthRec> e;
    ASSERT_EQ(ReadPthFile(e, gInitPath, "X.PTH"), 5);
    const std::pair<const char*, const char*> want[] = {{"SRV1", ""}, {"SRV1", "A"}, {"SRV1", "B"}, {"SRV2", ""}, {"SRV2", "C"}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(e[i + 1].Epoch, want[i].first) << i;
        EXPECT_EQ(e[i + 1].SubFolder, want[i].second) << i;
    }
    EXPECT_EQ(errors("LONGFOLDERNAME"), 1u);
}

TEST_F(DataTreeTest, PathFileLinesNamingFoldersThatCanNotBeReadAreOneBoxNamingTheFileAndLine)
{
    // Each line names a folder no drive-form path can hold (a "|" in it), in
    // the file's sorted order: lines 1 to 3, then the long folder names of
    // two other lines' epochs.
    put(native(gInitPath + "X.PTH"), crlf({" *       R|T       L1        TOTAL     SRV1", " *       R|T       L2        TOTAL     SRV1",
                                          " *       R|T       L3        TOTAL     SRV1", " *       X         L1        TOTAL     SRV1",
                                          " *       X         L1        TOTAL     SRV2"}));
    for (const char* d : {"SRV1/LONGFOLDERNAME", "SRV2/LONGERFOLDERNAME"})
        fs::create_directories(native("D:\\KALMOR\\X\\L1\\TOTAL\\") / d);
    ui_.script = {"OK", "OK"};
    std::vector<PthRec> e;
    ASSERT_EQ(ReadPthFile(e, gInitPath, "X.PTH"), 5);
    ASSERT_EQ(errors(), 2u);
    // The message names the file by the same path the reader was given, gInitPath followed by
    // X.PTH.
    const std::string path = gInitPath + "X.PTH";
    EXPECT_EQ(errors("Error : 75"), 1u);
    EXPECT_EQ(errors("Line 1 of " + path + " names the folder D:\\KALMOR\\R|T\\L1\\ADJUST\\, which can not be read: " +
                     plat::errorDescription(plat::ErrBadFileName) + "; "),
              1u);
    EXPECT_EQ(errors("LONGFOLDERNAME; 1 more of the same kind"), 1u);
}

TEST_F(DataTreeTest, DataTypesAndTheirExtensionsReadUpperCase)
{
    // "Total, level\tgps" gives three type names, so both the comma and the tab separate names.
    // Each type's extensions come from an Extension key split at commas. Names and extensions read
    // upper-case, and LEVEL, which has no section, gets no extension.
    plat::iniWrite("kd_datatype.ini", "Data Types", "Epochs", "Total, level\tgps");
    plat::iniWrite("kd_datatype.ini", "TOTAL", "Extension", "dir,raw");
    plat::iniWrite("kd_datatype.ini", "gps", "Extension", "obs");
    std::vector<DataTypeRec> types;
    ASSERT_EQ(ReadIniDataTypes(types), 3);
    const char* names[] = {"TOTAL", "LEVEL", "GPS"};
    const std::vector<std::string> ext[] = {{"DIR", "RAW"}, {}, {"OBS"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(types[i + 1].Name, names[i]);
        ASSERT_EQ(types[i + 1].ExtensionCount, static_cast<int>(ext[i].size()));
        for (size_t j = 0; j < ext[i].size(); ++j)
            EXPECT_EQ(types[i + 1].Extensions[j + 1], ext[i][j]);
    }
    plat::iniWrite("kd_datatype.ini", "Data Types", "Epochs", "");
    // An empty Epochs key gives 0 and leaves the vector as the previous call sized it: three types
    // plus slot 0.
    EXPECT_EQ(ReadIniDataTypes(types), 0);
    EXPECT_EQ(types.size(), 4u);
}

// The editor of the lists keeps a description of any length from its
// column on; the tree reads it whole, a Latin-1 letter one character.
TEST_F(DataTreeTest, DescriptionsLongerThanTwentyCharactersAreReadWhole)
{
    useFixture("tree");
    // The literal is split after the \xfc escape, because a hex escape would otherwise run on into
    // the hex-digit letters b and e that follow.
    const std::string root = "Staumauer Hochalp \xfc"
                             "berwachung 2026";   // 34 characters
    const std::string location = "Linke Talflanke, Messpfeiler";
    put(native(gInitPath + "CHOICES.SYS"), crlf({"DAM      1 " + root}));
    put(native(gInitPath + "DAM.STR"),
        crlf({"DAM      " + root, "", "LEFT     " + location, "", "DIRECT   Richtungss\xe4tze (S\xe4tze 1-4)", "",
              "SRV1     Erste Messung  "}));
    std::vector<ChoiceRec> choices;
    ASSERT_EQ(ReadChoiceFile(choices, gInitPath, "CHOICES.SYS"), 1);
    EXPECT_EQ(choices[1].Text, root);
    auto lists = std::make_unique<StructureSlots>();
    ReadStrFile(*lists, 1, gInitPath, "DAM.STR");
    const StructureRec& list = (*lists)[1];
    EXPECT_EQ(list.Title, root);
    EXPECT_EQ(list.Groups[1].Texts[1], location);
    EXPECT_EQ(list.Groups[2].Texts[1], "Richtungss\xe4tze (S\xe4tze 1-4)");
    EXPECT_EQ(list.Groups[3].Texts[1], "Erste Messung");   // trailing blanks trimmed
    EXPECT_EQ(errors(), 0u);
}
