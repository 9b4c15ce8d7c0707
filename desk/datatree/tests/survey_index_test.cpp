// The survey index of a survey folder and how a folder's index is found.
#include "TestTree.h"

#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// kFolder is a survey folder given with its drive. kHeader is what a new index for it begins with:
// the folder without drive and final backslash, then a line holding one blank, each line ended by
// CRLF.
const std::string kFolder = "D:\\DATA\\R1\\L1\\TOTAL\\SRV3\\";
const std::string kHeader = "\\DATA\\R1\\L1\\TOTAL\\SRV3\r\n \r\n";

// Splits a line at runs of white space, as a blank-separated reader does; the >> read skips
// leading blanks.
std::vector<std::string> words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string s; in >> s;)
        w.push_back(s);
    return w;
}

} // namespace

// An index holding only its two header lines reads as 0 entries.
TEST_F(DataTreeTest, NewIndexHoldsTheFolderWithoutDriveAndABlankLine)
{
    fs::create_directories(native(kFolder));
    WriteSrvNew(kFolder, "SRV3.IDX");
    EXPECT_EQ(bytes(native(kFolder + "SRV3.IDX")), kHeader);
    std::vector<SurveyIdxRec> recs;
    EXPECT_EQ(ReadSurveyIdxFile(recs, kFolder, "SRV3.IDX"), 0);
}

// Every entry keeps its fields apart, so both the fixed columns and the
// blank-separated reading of the reduction programs find name and type.
TEST_F(DataTreeTest, IndexEntriesKeepTheirFieldsApartAndReadBack)
{
    // UpdateSrvIdx writes name, type and a third field at widths of 9, 10 and 20 columns, then the
    // date. A field that reaches its width takes one blank, and the next field is shortened so
    // later columns still line up. "LONGBASENAME12 RAW " ends at column 19 as "DATA01   DIR
    // " does, and the date always starts at column 40. Reading back upper-cases the name and keeps
    // four characters of the type, so "TOTAL1" reads "TOTA".
    struct Case {
        const char* base;
        const char* ext;
        const char* line;
        const char* name;   // as read back
        const char* type;
    };
    const Case cases[] = {
        {"DATA01", "DIR", "DATA01   DIR       DATA01              12/10/2026", "DATA01", "DIR"},
        {"ABCDEFGH", "RAW", "ABCDEFGH RAW       ABCDEFGH            12/10/2026", "ABCDEFGH", "RAW"},
        {"ABCDEFGHI", "DIR", "ABCDEFGHI DIR      ABCDEFGHI           12/10/2026", "ABCDEFGHI", "DIR"},
        {"LONGBASENAME12", "RAW", "LONGBASENAME12 RAW LONGBASENAME12      12/10/2026", "LONGBASENAME12", "RAW"},
        {"data02", "TOTAL1", "data02   TOTAL1    data02              12/10/2026", "DATA02", "TOTA"},
        {"DATA03", "LONGEXTENSION1", "DATA03   LONGEXTENSION1 DATA03         12/10/2026", "DATA03", "LONG"},
    };
    fs::create_directories(native(kFolder));
    WriteSrvNew(kFolder, "SRV3.IDX");
    std::string want = kHeader;
    for (const auto& c : cases) {
        // The base name is passed both as the name and as the third field.
        UpdateSrvIdx(kFolder, "SRV3.IDX", c.base, c.ext, c.base, "12/10/2026");
        want += std::string(c.line) + "\r\n";
        // The first two words are the name and type exactly as passed, lower case included.
        const auto w = words(c.line);
        EXPECT_EQ(w[0], c.base);
        EXPECT_EQ(w[1], c.ext);
    }
    EXPECT_EQ(bytes(native(kFolder + "SRV3.IDX")), want);

    std::vector<SurveyIdxRec> recs;
    ASSERT_EQ(ReadSurveyIdxFile(recs, kFolder, "SRV3.IDX"), static_cast<int>(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(recs[i + 1].Name, cases[i].name) << i;
        EXPECT_EQ(recs[i + 1].Type, cases[i].type) << i;
    }
    EXPECT_EQ(errors(), 0u);
}

// Indexes written in the fixed columns alone: a nine-character name runs
// straight into its type.
TEST_F(DataTreeTest, NineCharacterNameTouchingItsTypeReadsApart)
{
    // These lines are written by fixed columns only. The first nine characters are the name and
    // the type follows, so "ABCDEFGHIDIR" splits into ABCDEFGHI and DIR even when nothing else is
    // on the line. The third line, with a blank after its ten-character name, still reads the
    // whole name.
    fs::create_directories(native(kFolder));
    put(native(kFolder + "SRV3.IDX"), kHeader + "ABCDEFGHIDIR\r\n"
                                                        "ABCDEFGHIRAW       ABCDEFGHI           12/10/2026\r\n"
                                                        "ABCDEFGHIJ DIR     ABCDEFGHIJ          12/10/2026\r\n");
    std::vector<SurveyIdxRec> recs;
    ASSERT_EQ(ReadSurveyIdxFile(recs, kFolder, "SRV3.IDX"), 3);
    EXPECT_EQ(recs[1].Name, "ABCDEFGHI");
    EXPECT_EQ(recs[1].Type, "DIR");
    EXPECT_EQ(recs[2].Name, "ABCDEFGHI");
    EXPECT_EQ(recs[2].Type, "RAW");
    EXPECT_EQ(recs[3].Name, "ABCDEFGHIJ");   // a long name with its blank, as UpdateSrvIdx writes it
    EXPECT_EQ(recs[3].Type, "DIR");
}

TEST_F(DataTreeTest, AppendingToAMissingIndexStartsItWithItsHeader)
{
    fs::create_directories(native(kFolder));
    // Appending to an index that does not exist writes the header first, then the entry.
    UpdateSrvIdx(kFolder, "SRV3.IDX", "DATA01", "DIR", "DATA01", "12/10/2026");
    EXPECT_EQ(bytes(native(kFolder + "SRV3.IDX")),
              kHeader + "DATA01   DIR       DATA01              12/10/2026\r\n");
}

TEST_F(DataTreeTest, AnIndexThatIsAPipeOrADeviceIsRefusedWithItsNameAndTakesNoEntry)
{
    fs::create_directories(native(kFolder));
    // A pipe someone reads would take the entry away; the null and zero
    // devices would swallow it without a word.
    const fs::path fifo = native(kFolder + "SRV3.IDX");
    // Makes a named pipe under the index's own name.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // O_NONBLOCK lets this open return although no writer is present yet, and the open reader
    // means a writer could open the pipe.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // A link (here to a device) is refused as a link, whatever it leads to.
    fs::create_symlink("/dev/zero", native(kFolder + "SRV4.IDX"));
    const struct {
        const char* name;
        const char* what;
    } cases[] = {{"SRV3.IDX", "a pipe or a device"}, {"SRV4.IDX", "a link"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui_.shown.clear();
        ui_.script = {"OK"};
        UpdateSrvIdx(kFolder, c.name, "DATA01", "DIR", "DATA01", "12/10/2026");
        // Each refusal is one box showing number 75 that names the file and what it is.
        EXPECT_EQ(errors("Error : 75"), 1u);
        EXPECT_EQ(errors("file " + kFolder + c.name + ": " + c.what + ", not a file to write to"), 1u);
    }
    char byte;
    // With nothing written and no writer left, read returns 0 at once, so no entry went into the
    // pipe.
    EXPECT_EQ(::read(reader, &byte, 1), 0);
    ::close(reader);
}

// A missing index returns -1 and leaves the vector as it was. An index cut short after its first
// header line shows an end-of-file box and returns 0.
TEST_F(DataTreeTest, ReadingAnIndexThatIsMissingOrCutShort)
{
    fs::create_directories(native(kFolder));
    std::vector<SurveyIdxRec> recs(2);
    recs[1].Name = "KEEP";
    EXPECT_EQ(ReadSurveyIdxFile(recs, kFolder, "SRV3.IDX"), -1);
    EXPECT_EQ(recs[1].Name, "KEEP");

    put(native(kFolder + "SRV3.IDX"), "\\DATA\r\n");
    ui_.script = {"Cancel"};
    EXPECT_EQ(ReadSurveyIdxFile(recs, kFolder, "SRV3.IDX"), 0);
    EXPECT_EQ(errors("end-of-file"), 1u);

    // Header lines are never entries, whatever they hold; an empty line is one.
    put(native(kFolder + "SRV3.IDX"), "DATA01   DIR\r\nDATA02   DIR\r\n\r\nX\r\n");
    // The first two lines are skipped unread. The empty third line becomes entry 1, and "X"
    // becomes entry 2 with no type.
    ASSERT_EQ(ReadSurveyIdxFile(recs, kFolder, "SRV3.IDX"), 2);
    EXPECT_EQ(recs[1].Name, "");
    EXPECT_EQ(recs[2].Name, "X");
    EXPECT_EQ(recs[2].Type, "");
}

// GetSurveyIdxName picks the folder's SRV*.IDX: the only one there, or the one named after a
// folder such as SRV3. With several and none named after the folder, it returns empty without
// asking. With none, it asks whether to create one. Yes writes the header, sets created and
// returns SRV.IDX, or SRVn.IDX in a folder named SRVn. No returns empty.
TEST_F(DataTreeTest, SurveyIndexOfAFolderIsFoundOrMadeOnRequest)
{
    struct Case {
        const char* folder;
        std::vector<const char*> present;
        const char* answer;   // to "Missing Survey Index File", or null
        const char* result;
        bool created;
        const char* header;   // first line of a new index, or null
    };
    const Case cases[] = {
        {"D:\\DATA\\L1\\X\\", {"SRV3.IDX"}, nullptr, "SRV3.IDX", false, nullptr},
        {"D:\\DATA\\L1\\SRV3\\", {"SRV3.IDX", "SRV4.IDX"}, nullptr, "SRV3.IDX", false, nullptr},
        {"D:\\DATA\\L1\\X\\", {"SRV3.IDX", "SRV4.IDX"}, nullptr, "", false, nullptr},
        {"D:\\DATA\\L1\\SRV5\\", {"SRV3.IDX", "SRV4.IDX"}, nullptr, "", false, nullptr},
        {"D:\\DATA\\L1\\X\\", {}, "Yes", "SRV.IDX", true, "\\DATA\\L1\\X"},
        {"D:\\DATA\\L1\\SRV7\\", {}, "Yes", "SRV7.IDX", true, "\\DATA\\L1\\SRV7"},
        {"D:\\DATA\\L1\\X\\", {}, "No", "", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " " + (c.answer ? c.answer : ""));
        const fs::path dir = native(c.folder);
        // Each case starts from an empty tree so that files from an earlier case do not count.
        fs::remove_all(native("D:\\DATA\\"));
        fs::create_directories(dir);
        for (const char* f : c.present)
            put(dir / f, kHeader);
        ui_.shown.clear();
        if (c.answer)
            ui_.script = {c.answer};
        // created starts opposite to the expected value, so the check shows the call sets it
        // either way.
        bool created = !c.created;
        EXPECT_EQ(GetSurveyIdxName(c.folder, created), c.result);
        EXPECT_EQ(created, c.created);
        if (c.answer) {
            ASSERT_EQ(ui_.shown.size(), 1u);
            EXPECT_EQ(ui_.shown[0].title, "Missing Survey Index File");
            EXPECT_EQ(ui_.shown[0].text,
                      std::string(c.folder) + " no SRV*.IDX file exists here.  Wish to create one and continue?");
        }
        if (c.header) {
            // A new index holds the folder without drive, then a line with one blank.
            EXPECT_EQ(bytes(dir / c.result), std::string(c.header) + "\r\n \r\n");
        }
        // Counting the folder's entries shows that no file is made beyond the one created.
        size_t files = std::distance(fs::directory_iterator(dir), fs::directory_iterator());
        EXPECT_EQ(files, c.present.size() + (c.header ? 1 : 0));
    }
}
