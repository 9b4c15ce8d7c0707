// The reduction program frame: parameter file, index scan and run.
#include "reduction/testsupport.h"
#include "reduction/frame.h"
#include "reduction/textout.h"

using namespace redtest;

namespace {

// kArc asks for a four-line parameter file and kBeam for three, as the three-line test shows. The
// last member maps an index type to further data-file extensions, and is empty for both.
const red::ReductionProgram kArc{"basboilarc", "\\KALMOR\\PARAM\\DIRECT.PRM", 4, {}};
const red::ReductionProgram kBeam{"basboilbeam", "\\KALMOR\\PARAM\\TRAK.PRM", 3, {}};

class reduction_Frame : public DriveTest {
protected:
    // Runs the frame with hooks that record what happened.
    void run(const red::ReductionProgram& spec, const std::string& argument, int scanResult = 1)
    {
        // Each hook counts its calls. loadForm hands out the fixture's progress, scan keeps the
        // ParamInfo it was given and returns scanResult, and write only counts.
        red::FrameHooks h;
        h.loadForm = [&]() -> red::Progress* {
            ++loads;
            return &progress;
        };
        h.unloadForm = [&] { ++unloads; };
        h.scan = [&](const red::ParamInfo& p, red::Progress&) {
            info = p;
            ++scans;
            return scanResult;
        };
        h.write = [&](const red::ParamInfo&) { ++writes; };
        red::RunReduction(spec, argument, h);
    }
    // Writes T:\KALMOR\PARAM\<name> with CRLF line ends.
    void param(const std::string& name, const std::vector<std::string>& lines)
    {
        writeBytes(drive / "KALMOR" / "PARAM" / name, crlf(lines));
    }

    RecordingProgress progress;
    red::ParamInfo info;
    // run never resets these counters, so a test that calls it more than once must clear them
    // itself.
    int loads = 0, unloads = 0, scans = 0, writes = 0;
};

// With no argument, the frame looks for the program's default parameter path on the current drive.
// When it is missing, one box ends the run before the form is loaded.
TEST_F(reduction_Frame, DefaultParameterFileMissingIsReported)
{
    ui.script = {"OK"};
    run(kArc, "");
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Param File Not Found");
    EXPECT_EQ(ui.shown[0].text, "Param file \\KALMOR\\PARAM\\DIRECT.PRM does not exist.  Cannot continue.");
    EXPECT_EQ(loads + scans + writes, 0);
}

TEST_F(reduction_Frame, DefaultParameterFileOnTheCurrentDriveIsRead)
{
    // Line 2 names another folder: only its file name counts.
    param("DIRECT.PRM", {"E:\\OTHER\\", "D:\\SURVEY\\S1\\SRV01.IDX", "E:\\OTHER\\REDIR.RES",
                         "E:\\OTHER\\ZENITH.RES"});
    run(kArc, "");
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(info.dataFolder, "E:\\OTHER\\");
    EXPECT_EQ(info.indexName, "SRV01.IDX");
    EXPECT_EQ(info.result1, "REDIR.RES");
    EXPECT_EQ(info.result2, "ZENITH.RES");
    EXPECT_EQ(progress.captions.back(), "E:\\OTHER\\REDIR.RES");
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(unloads, 1);
    EXPECT_EQ(writes, 1);
}

// kArc needs four lines, so a three-line file brings the error routine's box and then the frame's
// own box. The same file under kBeam reads with no box at all.
TEST_F(reduction_Frame, ThreeLineParameterFileFailsOnlyForFourLines)
{
    param("TRAK.PRM", {"T:\\S\\", "T:\\S\\SRV1.IDX", "T:\\S\\TRACK.RES"});
    // Two answers are needed, one for the error routine's box and one for the Param File Error
    // box.
    ui.script = {"Cancel", "OK"};
    run(kArc, "T:\\KALMOR\\PARAM\\TRAK.PRM");
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[0].title, "Program Error");
    EXPECT_NE(ui.shown[0].text.find("basboilarc-GetParamInfo"), std::string::npos);
    EXPECT_EQ(ui.shown[1].title, "Param File Error");
    EXPECT_EQ(ui.shown[1].text,
              "Problem reading param file T:\\KALMOR\\PARAM\\TRAK.PRM.  Can not continue.");
    EXPECT_EQ(scans, 0);

    ui.shown.clear();
    run(kBeam, "T:\\KALMOR\\PARAM\\TRAK.PRM");
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(info.result1, "TRACK.RES");
    EXPECT_EQ(writes, 1);
}

// The argument may also be the sandbox's native path instead of a T: path.
TEST_F(reduction_Frame, ParameterFileNamedByItsNativePath)
{
    param("TRAK.PRM", {"T:\\S\\", "T:\\S\\SRV1.IDX", "T:\\S\\TRACK.RES"});
    run(kBeam, (drive / "KALMOR" / "PARAM" / "TRAK.PRM").string());
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(info.dataFolder, "T:\\S\\");
    EXPECT_EQ(writes, 1);
}

// A scan returning 0 skips the write, but the form is still unloaded.
TEST_F(reduction_Frame, NothingCollectedWritesNothing)
{
    param("TRAK.PRM", {"T:\\S\\", "T:\\S\\SRV1.IDX", "T:\\S\\TRACK.RES"});
    run(kBeam, "", 0);
    EXPECT_EQ(scans, 1);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(unloads, 1);   // the form is gone before the program ends
}

// A result may replace nothing the run reads, nor the other result, and
// lies in the data folder: else one box, before anything is read or written.
TEST_F(reduction_Frame, AResultThatWouldReplaceAnotherFileIsRefused)
{
    // The index holds the survey folder, then a blank line, then one entry a line as name and
    // type. The data files are NAME.TYPE in the data folder.
    writeBytes(drive / "S" / "SRV1.IDX", crlf({"\\S", " ", "TK5      LTD       TK5                 12/01/2026",
                                               "P1       TRK       P1                  12/01/2026",
                                               "ST1      DIR       ST1                 12/01/2026"}));
    const std::vector<std::string> data{"TK5.LTD", "P1.TRK", "P1.ANG", "P1.DST", "ST1.DIR"};
    for (const auto& d : data)
        writeBytes(drive / "S" / d, "raw sightings of " + d);
    // LINK.RES points at TK5.LTD, so refusing it shows that a result is compared by the file it
    // reaches, not by its name.
    fs::create_symlink(drive / "S" / "TK5.LTD", drive / "S" / "LINK.RES");
    writeBytes(drive / "S" / "TRAK.PRM", crlf({"T:\\S\\", "T:\\S\\SRV1.IDX", "T:\\S\\TK5.LTD"}));
    // The TRK rule makes P1.ANG and P1.DST data files of entry P1 besides P1.TRK.
    const red::ReductionProgram beam{"basboilbeam", "\\KALMOR\\PARAM\\TRAK.PRM", 3, {{"TRK", {"ANG", "DST"}}}};
    const std::string tail = ".  Can not continue.";
    // The refusals cover an exact match, a match in other case, a link, an extension added by the
    // TRK rule, the index itself, a folder outside the data folder, two equal kArc results, and a
    // DIR data file. The last two cases must be taken.
    struct Case {
        const red::ReductionProgram& spec;
        std::vector<std::string> lines;
        std::string text;   // empty: taken
    } cases[] = {
        {beam, {"T:\\S\\", "T:\\S\\SRV1.IDX", "T:\\S\\TK5.LTD"},
         "Result file T:\\S\\TK5.LTD would replace the data file T:\\S\\TK5.LTD" + tail},
        {beam, {"T:\\S\\", "T:\\S\\SRV1.IDX", "T:\\S\\tk5.ltd"},
         "Result file T:\\S\\tk5.ltd would replace the data file T:\\S\\TK5.LTD" + tail},
        {beam, {"T:\\S\\", "T:\\S\\SRV1.IDX", "T:\\S\\LINK.RES"},
         "Result file T:\\S\\LINK.RES would replace the data file T:\\S\\TK5.LTD" + tail},
        {beam, {"T:\\S\\", "T:\\S\\SRV1.IDX", "T:\\S\\P1.DST"},
         "Result file T:\\S\\P1.DST would replace the data file T:\\S\\P1.DST" + tail},
        {beam, {"T:\\S\\", "T:\\S\\SRV1.IDX", "T:\\S\\SRV1.IDX"},
         "Result file T:\\S\\SRV1.IDX would replace the survey index T:\\S\\SRV1.IDX" + tail},
        {beam, {"T:\\S\\", "T:\\S\\SRV1.IDX", "T:\\OTHER\\TRACK.RES"},
         "Result file T:\\OTHER\\TRACK.RES is not in the data folder T:\\S\\" + tail},
        {kArc, {"T:\\S\\", "T:\\S\\SRV1.IDX", "T:\\S\\REDIR.RES", "T:\\S\\REDIR.RES"},
         "Result file T:\\S\\REDIR.RES would replace the other result file T:\\S\\REDIR.RES" + tail},
        {kArc, {"T:\\S\\", "T:\\S\\SRV1.IDX", "T:\\S\\REDIR.RES", "T:\\S\\ST1.DIR"},
         "Result file T:\\S\\ST1.DIR would replace the data file T:\\S\\ST1.DIR" + tail},
        {beam, {"T:\\S\\", "T:\\S\\SRV1.IDX", "T:\\S\\TRACK.RES"}, ""},
        {kArc, {"T:\\S\\", "T:\\S\\SRV1.IDX", "T:\\S\\REDIR.RES", "T:\\S\\ZENITH.RES"}, ""},
    };
    // Each case gets fresh counters and one scripted OK. A refused case must show exactly one
    // Param File Error box and must load, scan and write nothing.
    for (const Case& c : cases) {
        param("P.PRM", c.lines);
        ui.shown.clear();
        ui.script = {"OK"};
        loads = scans = writes = 0;
        run(c.spec, "T:\\KALMOR\\PARAM\\P.PRM");
        if (c.text.empty()) {
            EXPECT_TRUE(ui.shown.empty()) << c.lines.back();
            EXPECT_EQ(writes, 1) << c.lines.back();
            continue;
        }
        ASSERT_EQ(ui.shown.size(), 1u) << c.lines.back();
        EXPECT_EQ(ui.shown[0].title, "Param File Error");
        EXPECT_EQ(ui.shown[0].text, c.text);
        EXPECT_EQ(loads + scans + writes, 0) << c.lines.back();
    }
    // The parameter file itself, named in the data folder.
    ui.shown.clear();
    ui.script = {"OK"};
    run(beam, "T:\\S\\TRAK.PRM");
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "Result file T:\\S\\TK5.LTD would replace the data file T:\\S\\TK5.LTD" + tail);
    writeBytes(drive / "S" / "TRAK.PRM", crlf({"T:\\S\\", "T:\\S\\SRV1.IDX", "T:\\S\\TRAK.PRM"}));
    ui.shown.clear();
    ui.script = {"OK"};
    run(beam, "T:\\S\\TRAK.PRM");
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "Result file T:\\S\\TRAK.PRM would replace the param file T:\\S\\TRAK.PRM" + tail);
    // After every refusal, each data file still holds the bytes it was written with.
    for (const auto& d : data)
        EXPECT_EQ(readBytes(drive / "S" / d), "raw sightings of " + d);
}

// A line without "\" goes to the error routine, whose box ends the run
// before anything is read.
TEST_F(reduction_Frame, ALineWithoutAFolderGoesToTheErrorRoutine)
{
    for (const std::vector<std::string>& lines :
         {std::vector<std::string>{"T:\\S\\", "SRV1.IDX", "T:\\S\\TRACK.RES"},
          std::vector<std::string>{"T:\\S\\", "T:\\S\\SRV1.IDX", "TRACK.RES"}}) {
        param("TRAK.PRM", lines);
        ui.shown.clear();
        // One answer goes to the error routine's box, and the other to the Param File Error box
        // that follows it.
        ui.script = {"OK", "OK"};
        run(kBeam, "T:\\KALMOR\\PARAM\\TRAK.PRM");
        ASSERT_EQ(ui.shown.size(), 2u) << lines[1];
        EXPECT_EQ(ui.shown[0].title, "Program Error");
        EXPECT_NE(ui.shown[0].text.find("basboilbeam-GetParamInfo"), std::string::npos) << ui.shown[0].text;
        EXPECT_EQ(ui.shown[1].title, "Param File Error");
        EXPECT_EQ(scans, 0);
    }
}

class reduction_Scan : public DriveTest {
protected:
    void SetUp() override
    {
        DriveTest::SetUp();
        // The lower-case entry "p12 dir" is read as P12.DIR of type DIR, so both name and type are
        // upper-cased. TC2 is not a type this scan reads.
        writeBytes(drive / "S" / "SRV1.IDX",
                   crlf({"\\S", " ", "p12      dir       p12                 12/01/2026",
                         "P13      TC2       P13                 12/01/2026",
                         "P14      DIR       P14                 12/01/2026"}));
    }
    std::vector<std::string> read;
    // Each read reports 2, so the total is twice the number of entries read.
    int reader(const std::string& name, const std::string& type)
    {
        read.push_back(name + "/" + type);
        return 2;
    }
};

TEST_F(reduction_Scan, ProgramEntriesAreReadInIndexOrder)
{
    struct Case {
        bool typesOnly;
        int maximum;
        std::vector<int> values;
        std::vector<std::string> captions;
    };
    // With typesOnly, the progress counts and names only the two DIR entries. Without it, the
    // progress counts all three and shows P13.TC2 too. Either way only the DIR files are read,
    // giving 2 + 2 = 4.
    for (const Case& c : {Case{true, 2, {1, 2}, {"T:\\S\\P12.DIR", "T:\\S\\P14.DIR"}},
                          Case{false, 3, {1, 2, 3}, {"T:\\S\\P12.DIR", "T:\\S\\P13.TC2", "T:\\S\\P14.DIR"}}}) {
        read.clear();
        RecordingProgress p;
        red::IndexScanRules spec{"basboilarc", "GetDirObs", {"DIR"}, c.typesOnly, true};
        const int total = red::ScanIndex(spec, "T:\\S\\", "SRV1.IDX", p,
                                         [&](const std::string& n, const std::string& t) { return reader(n, t); });
        EXPECT_EQ(total, 4);
        EXPECT_EQ(read, (std::vector<std::string>{"P12.DIR/DIR", "P14.DIR/DIR"}));
        EXPECT_EQ(p.maximum, c.maximum);
        EXPECT_EQ(p.values, c.values);
        EXPECT_EQ(p.captions, c.captions);
    }
}

// A line of more fields than the programs split goes to the error routine,
// whose box ends the scan before any entry is read.
TEST_F(reduction_Scan, ALineOfTooManyFieldsGoesToTheErrorRoutine)
{
    // "P2 DIR" followed by W3 to W51 makes 51 fields.
    std::string wide = "P2 DIR";
    for (int i = 3; i <= 51; ++i)
        wide += " W" + std::to_string(i);
    // The wide line sits between two good entries, and P1 is still not read. So the whole index is
    // checked before the first entry is read.
    writeBytes(drive / "S" / "SRV1.IDX", crlf({"\\S", " ", "P1       DIR", wide, "P3       DIR"}));
    ui.script = {"OK"};
    RecordingProgress p;
    red::IndexScanRules spec{"basboilarc", "GetDirObs", {"DIR"}, false, false};
    EXPECT_EQ(red::ScanIndex(spec, "T:\\S\\", "SRV1.IDX", p,
                             [&](const std::string& n, const std::string& t) { return reader(n, t); }),
              0);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_NE(ui.shown[0].text.find("basboilarc-GetDirObs"), std::string::npos) << ui.shown[0].text;
    EXPECT_TRUE(p.captions.empty());
    EXPECT_TRUE(read.empty());
}

// An entry names a file of the index's own folder: one that reaches into
// another folder (a planted "..\\OTHER\\SECRET") is refused, naming the
// index and the line, before any entry is read.
TEST_F(reduction_Scan, AnEntryNamingAnotherFolderIsRefusedNamingTheLine)
{
    // A file outside the survey folder, which must never reach the reader.
    writeBytes(drive / "OTHER" / "SECRET.LTD", "someone else's file\r\n");
    // The four forms are relative with "..", drive-rooted, root-relative, and relative with
    // forward slashes.
    for (const std::string name : {"..\\OTHER\\SECRET", "T:\\OTHER\\SECRET", "\\OTHER\\SECRET", "../OTHER/SECRET"}) {
        SCOPED_TRACE(name);
        writeBytes(drive / "S" / "SRV1.IDX", crlf({"\\S", " ", "P1       LTD", name + " LTD       x", "P3       LTD"}));
        read.clear();
        ui.shown.clear();
        ui.script = {"OK"};
        RecordingProgress p;
        red::IndexScanRules spec{"basboilray", "GetLTDObs", {"LTD"}, false, false};
        EXPECT_EQ(red::ScanIndex(spec, "T:\\S\\", "SRV1.IDX", p,
                                 [&](const std::string& n, const std::string& t) { return reader(n, t); }),
                  0);
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_NE(ui.shown[0].text.find("Survey index T:\\S\\SRV1.IDX, line 4: " + name +
                                        ".LTD is not a file of the survey folder"),
                  std::string::npos)
            << ui.shown[0].text;
        EXPECT_NE(ui.shown[0].text.find("basboilray-GetLTDObs"), std::string::npos);
        EXPECT_TRUE(read.empty());
    }
}

// SRV9.IDX was never written, so the error routine's box appears and the scan gives 0.
TEST_F(reduction_Scan, MissingIndexGoesToTheErrorRoutine)
{
    ui.script = {"OK"};
    RecordingProgress p;
    red::IndexScanRules spec{"basboilray", "GetLTDObs", {"LTD"}, false, false};
    EXPECT_EQ(red::ScanIndex(spec, "T:\\S\\", "SRV9.IDX", p,
                             [&](const std::string& n, const std::string& t) { return reader(n, t); }),
              0);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_NE(ui.shown[0].text.find("basboilray-GetLTDObs"), std::string::npos);
}

} // namespace

namespace {

// What a field holds where a reading belongs, as the format note quotes it.
TEST(reduction_Reading, AFaultSaysWhatWasFoundWhereANumberBelongs)
{
    // "nan" and "1e999" yield no finite number and count as not numbers. 1000 and -10000 are too
    // large regardless of sign. 999.99999, -399.5 and the padded 9999.5 all fit.
    const struct {
        const char* field;
        const red::Column* column;
        std::string fault;
    } cases[] = {
        {"3OO.004", &red::kDirectionColumn, "\"3OO.004\" where a number was expected"},
        {" abc ", &red::kDistanceColumn, "\"abc\" where a number was expected"},
        {"12.5x", &red::kAngleColumn, "\"12.5x\" where a number was expected"},
        {"", &red::kAngleColumn, "\"\" where a number was expected"},
        {"nan", &red::kAngleColumn, "\"nan\" where a number was expected"},
        {"1e999", &red::kDistanceColumn, "\"1e999\" where a number was expected"},
        // Numbers the columns can not hold: angles 1000, distances 10000.
        {"1000", &red::kAngleColumn, "\"1000\", a number too large for its column"},
        {"-10000", &red::kDistanceColumn, "\"-10000\", a number too large for its column"},
        {"999.99999", &red::kAngleColumn, ""},
        {"-399.5", &red::kDirectionColumn, ""},
        {" 9999.5 ", &red::kDistanceColumn, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(red::ReadingFault(c.field, *c.column), c.fault) << c.field;
        double v = 0;
        // ReadReading must accept a field exactly when ReadingFault has nothing to say about it.
        EXPECT_EQ(red::ReadReading(c.field, *c.column, v), c.fault.empty()) << c.field;
    }
}

// Names of at most eight characters fit, including the empty one. Nine characters do not.
TEST(reduction_Reading, NamesOfUpToEightCharactersFitTheAdjustment)
{
    EXPECT_TRUE(red::NameFits(""));
    EXPECT_TRUE(red::NameFits("PILLAR08"));
    EXPECT_FALSE(red::NameFits("PILLAR009"));
}

// One box a file: the first line noted, what stood there, a mistyped number
// further on, what was left out; a second box for the names too long.
TEST_F(reduction_Frame, TheFormatNoteTellsWhatItFoundOnce)
{
    red::FormatNote note("T:\\S\\", "F.LTD");
    // TK1 fits in eight characters and never appears in the names box.
    note.name(0, "TK1");
    note(6, "sighting B", "\"x\" where a number was expected");
    note(1);
    note(4, "sighting A", "\"3OO\" where a number was expected");
    note.name(4, "LONGNAME9");
    note.name(5, "LONGNAME9");   // named once
    note.name(7, "EIGHT888");
    ui.script = {"OK", "OK"};
    note.tell();
    note.tell();   // once
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[0].title, "Format Problem");
    EXPECT_EQ(ui.shown[0].text,
              "Possible format problem in file T:\\S\\F.LTD, line 1.  Could be header or blank line.  "
              "Further on: line 4, \"3OO\" where a number was expected.  Left out: sighting B, "
              "sighting A.");
    EXPECT_EQ(ui.shown[1].title, "Names Too Long");
    EXPECT_EQ(ui.shown[1].text,
              "Names longer than 8 characters in file T:\\S\\F.LTD, which the adjustment can not hold: "
              "LONGNAME9 (line 4).  The input builder will refuse them: shorten them in the field "
              "file and reduce it again.");

    // The first line noted is the mistyped number: quoted in place of the guess.
    ui.shown.clear();
    // Here the first line noted carries a fault, so the box quotes it after "Found". No "Further
    // on" part follows.
    red::FormatNote typed("T:\\S\\", "G.DIR");
    typed(9, "target C", "\"12.3OO\" where a number was expected");
    ui.script = {"OK"};
    typed.tell();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text,
              "Possible format problem in file T:\\S\\G.DIR, line 9.  Found \"12.3OO\" where a number "
              "was expected.  Left out: target C.");
}

} // namespace
