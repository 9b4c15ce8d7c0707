// The input file's fixed section and the parameter file: reading, writing,
// and what the adjustment's own reader makes of the files written.
#include "quilloptTestSupport.h"

#include "basquillopt.h"
#include "input.h"
#include "runinput.h"

#include "kalmor/errors.h"
#include "kalmor/filesizelimit.h"
#include "kalmor/fileset.h"

#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fcntl.h>

using namespace qotest;
using namespace quillopt;

namespace {

class Files : public QuilloptTest {
protected:
    Lists readInput(const std::string& name = "NET.INP")
    {
        Lists l;
        std::string problem;
        EXPECT_TRUE(ReadInputFile(Folder, name, l, &problem)) << problem;
        return l;
    }
};

const DatumStationEntry& station(const Lists& l, const std::string& name)
{
    for (const auto& s : l.Stations)
        if (s.Name == name)
            return s;
    throw std::runtime_error("no station " + name);
}

using Six = std::array<bool, 6>;
using Three = std::array<bool, 3>;

} // namespace

TEST_F(Files, ReadInputFileTakesTheEntriesAndTheFixedMarks)
{
    write("NET.INP", inputLines({
                         "S1         100.00000   200.00000    10.50000 0.00000 9.99999 0.00000",
                         "S1           1.50000     0.25000     0.12500 9.99999 0.00000 0.00000",
                         "P1         150.12345  -250.00000    11.00000 9.99999 0.00000 9.99999",
                         "NOWHERE      1.00000     2.00000     3.00000 0.00000 0.00000 0.00000",
                     }));
    Lists l = readInput();
    ASSERT_EQ(l.Stations.size(), 2u);
    ASSERT_EQ(l.Points.size(), 2u);
    EXPECT_TRUE(l.HasFixed);
    const DatumStationEntry& s1 = l.Stations[0];
    EXPECT_EQ(s1.Name, "S1");
    EXPECT_DOUBLE_EQ(s1.Z, 100.0);
    EXPECT_DOUBLE_EQ(s1.X, 200.0);
    EXPECT_DOUBLE_EQ(s1.Y, 10.5);
    EXPECT_EQ(s1.Group, "Default");
    // Marks of the second line belong to roll, pitch and yaw.
    EXPECT_EQ(s1.Flag, (Six{true, false, true, true, true, false}));
    EXPECT_EQ(l.Stations[1].Name, "S2");   // "s2" in the file
    EXPECT_EQ(l.Stations[1].Flag, Six{});
    EXPECT_EQ(l.Points[0].Name, "P1");
    EXPECT_DOUBLE_EQ(l.Points[0].Z, 150.12345);
    EXPECT_EQ(l.Points[0].Flag, (Three{false, true, false}));
    EXPECT_EQ(l.Points[1].Flag, Three{});
}

TEST_F(Files, ReadInputFileEdgeCases)
{
    // An empty section: nothing fixed.
    write("NET.INP", inputLines({}));
    Lists l = readInput();
    EXPECT_FALSE(l.HasFixed);
    EXPECT_EQ(l.Stations[0].Flag, Six{});

    // A blank line between two entries is passed over, as the adjustment
    // passes it over.
    std::vector<std::string> lines = inputLines({});
    lines.insert(lines.begin() + 11, "");   // between S1's a-priori line and S2
    write("GAP.INP", lines);
    l = readInput("GAP.INP");
    ASSERT_EQ(l.Stations.size(), 2u);
    EXPECT_EQ(l.Stations[1].Name, "S2");

    // A station's angles from its entry: roll, pitch, yaw.
    lines = inputLines({});
    lines[11] = "S3        1.00000 2.00000 3.00000 0.10000 0.20000 0.30000";
    write("ROT.INP", lines);
    l = readInput("ROT.INP");
    ASSERT_EQ(l.Stations.size(), 2u);
    EXPECT_DOUBLE_EQ(l.Stations[1].Roll, 0.1);
    EXPECT_DOUBLE_EQ(l.Stations[1].Pitch, 0.2);
    EXPECT_DOUBLE_EQ(l.Stations[1].Yaw, 0.3);

    // A mark of 0 in any spelling holds the value; a weighted one holds it
    // with its sigma.
    write("NET.INP", inputLines({"P1       150 -250 11 0 0.0 0.5"}));
    l = readInput();
    EXPECT_EQ(l.Points[0].Flag, (Three{true, true, true}));
    EXPECT_EQ(l.Points[0].Sigma, (std::array<double, 3>{0, 0, 0.5}));
}

// What the adjustment refuses in the sections before the fixed one is
// refused too, with its reader's message.
TEST_F(Files, ReadInputFileFailures)
{
    struct Case {
        size_t at;   // the line replaced
        const char* line;
    };
    const Case cases[] = {
        {11, "S3       1 2 3 4"},     // a station of four numbers
        {17, "P3       1 2 3 4 5 6"}, // a point with angles
        {11, "STATION0001"},          // a name of eleven characters
        {16, "                1.00E+03       1.00E+03       X"},   // an a-priori line
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = inputLines({});
        lines[c.at] = c.line;
        write("ODD.INP", lines);
        std::string reader;
        try {
            runinput::parseInputFile("D:\\JOBS\\ODD.INP", lines);
        } catch (const runinput::ReadError& e) {
            reader = e.what();
        }
        ASSERT_FALSE(reader.empty()) << c.line;
        Lists l;
        std::string problem;
        EXPECT_FALSE(ReadInputFile(Folder, "ODD.INP", l, &problem)) << c.line;
        EXPECT_EQ(problem, reader);
        EXPECT_TRUE(ui.shown.empty());
    }

    // A file that ends inside the fixed section.
    Lists l;
    std::string problem;
    std::vector<std::string> lines = inputLines({"S1       100 200 10.5 0.00000 0.00000 0.00000"});
    lines.resize(lines.size() - 4);
    write("CUT.INP", lines);
    EXPECT_FALSE(ReadInputFile(Folder, "CUT.INP", l, &problem));
    EXPECT_EQ(problem, "input: file D:\\JOBS\\CUT.INP ends at line 31: expected END of section "
                       "\"Fixed Coordinates\"");

    // A missing file: the box, and false.
    ui.script = {"OK"};
    EXPECT_FALSE(ReadInputFile(Folder, "NONE.INP", l, &problem));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "File Not Found");
    EXPECT_EQ(ui.shown[0].text, "File D:\\JOBS\\NONE.INP does not exist!");
    EXPECT_EQ(ui.shown[0].detail, "OK,Critical");
}

// Each datum line is taken or refused by the editor as the adjustment takes
// or refuses it; a refusal carries the adjustment's message, and a file the
// editor refuses is never rewritten.
TEST_F(Files, DatumLinesAreTakenAndRefusedAsTheAdjustmentTakesThem)
{
    struct Case {
        std::vector<std::string> fixed;
        bool taken;
        Six s1;     // the flags then shown
        Three p1;
    };
    const Case cases[] = {
        {{"S1         100.00000   200.00000    10.50000 0.00000 9.99999 0.00000"},
         true,
         {true, false, true, false, false, false},
         {}},
        {{"S1       100 200 10.5 9.99999 9.99999 9.99999", "S1       0 0 0 0 9.99999 0.00000"},
         true,
         {false, false, false, true, false, true},
         {}},
        {{"P1       150 -250 11 0 0 0"}, true, {}, {true, true, true}},
        {{"p1       150 -250 11 9.99999 0.00000 0.25"}, true, {}, {false, true, true}},
        {{"NOWHERE  1 2 3 0.00000 0.00000 0.00000"}, true, {}, {}},
        {{"12345678123456.78900 2 3 0 0 0"}, true, {}, {}},   // a full value touching the name
        // Refused: the editor used to pass these over or read part of them.
        {{"S1       100 200 10.5"}, false, {}, {}},
        {{"S1       100 200 10.5 0.00000 0.00000"}, false, {}, {}},
        {{"P1       150 -250 11 0 0 0 0"}, false, {}, {}},
        {{"P1       150 -250 11 0 0 fixed"}, false, {}, {}},
        {{"P1 150 -250 11 0 0 0"}, false, {}, {}},   // values inside the name's columns
        {{"POINT0001 1 2 3 0 0 0"}, false, {}, {}},
        {{"P1       150 -250 100000000 0 0 0"}, false, {}, {}},
        {{"         1 2 3 0 0 0"}, false, {}, {}},
        {{"P1       150 -250 11 0 0 0", "Object Points"}, false, {}, {}},
    };
    for (const Case& c : cases) {
        const std::string what = c.fixed.front();
        const std::vector<std::string> lines = inputLines(c.fixed);
        write("NET.INP", lines);
        bool adjustmentTakes = true;
        try {
            runinput::readInputFile(native("NET.INP").string());
        } catch (const runinput::ReadError&) {
            adjustmentTakes = false;
        }
        EXPECT_EQ(adjustmentTakes, c.taken) << what;
        std::string reader;
        try {
            runinput::parseInputFile("D:\\JOBS\\NET.INP", lines);
        } catch (const runinput::ReadError& e) {
            reader = e.what();
        }

        Lists l;
        std::string problem;
        EXPECT_EQ(ReadInputFile(Folder, "NET.INP", l, &problem), c.taken) << what;
        EXPECT_EQ(problem, reader) << what;
        if (c.taken) {
            EXPECT_TRUE(l.HasFixed) << what;
            EXPECT_EQ(l.Stations[0].Flag, c.s1) << what;
            EXPECT_EQ(l.Points[0].Flag, c.p1) << what;
        } else {
            DatumStationEntry s1;
            s1.Name = "S1";
            s1.Flag[kZ] = true;
            l.Stations = {s1};
            EXPECT_FALSE(RewriteFixedSection(Folder, "NET.INP", l, true)) << what;
            EXPECT_EQ(read("NET.INP"), crlf(lines)) << what;
        }
    }
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(Files, RewriteFixedSectionReplacesOnlyTheSection)
{
    write("NET.INP", inputLines({"P2       9 9 9 0.00000 0.00000 0.00000", "S1       1 2 3 0.00000 0.00000 0.00000"}));
    Lists l = readInput();
    for (auto& s : l.Stations)
        s.Flag = {};
    for (auto& p : l.Points)
        p.Flag = {};
    l.Stations[0].Flag = {true, true, false, false, false, true};   // Z, X and roll
    l.Stations[1].Flag[kYaw] = true;                                 // only yaw
    l.Points[1].Flag[kZ] = true;
    ASSERT_TRUE(RewriteFixedSection(Folder, "NET.INP", l, true));
    // Columns: name 1-8, values right-aligned in 9-20, 21-32, 33-44, then a
    // blank before each mark; the second line holds yaw, pitch and roll
    // with the marks of roll, pitch and yaw. A changed point's lines stand
    // where its first stood, with the values its fixed lines held (P2's
    // line gives it its coordinates); a newly held station's follow.
    EXPECT_EQ(read("NET.INP"), crlf(inputLines({
                                   "P2           9.00000     9.00000     9.00000 0.00000 9.99999 9.99999",
                                   "S1           1.00000     2.00000     3.00000 0.00000 0.00000 9.99999",
                                   "S1           0.00000     0.00000     0.00000 0.00000 9.99999 9.99999",
                                   "S2           0.00000     0.00000     0.00000 9.99999 9.99999 9.99999",
                                   "S2           0.00000     0.00000     0.00000 9.99999 9.99999 0.00000",
                               })));
    // What was written reads back.
    Lists back = readInput();
    for (size_t i = 0; i < l.Stations.size(); ++i)
        EXPECT_EQ(back.Stations[i].Flag, l.Stations[i].Flag) << i;
    for (size_t i = 0; i < l.Points.size(); ++i)
        EXPECT_EQ(back.Points[i].Flag, l.Points[i].Flag) << i;

    // A free network: the section is emptied.
    ASSERT_TRUE(RewriteFixedSection(Folder, "NET.INP", l, false));
    EXPECT_EQ(read("NET.INP"), crlf(inputLines({})));
}

TEST_F(Files, RewriteFixedSectionLeavesAFileWithoutTheSectionAlone)
{
    write("NET.INP", inputLines({}));
    Lists l = readInput();
    l.Stations[0].Flag[kZ] = true;
    std::vector<std::string> noTitle = inputLines({});
    noTitle.erase(noTitle.begin() + 29);   // "Fixed Coordinates"
    std::vector<std::string> noEnd = inputLines({});
    noEnd.resize(30);   // ends with "Fixed Coordinates"
    for (const auto& lines : {noTitle, noEnd}) {
        write("ODD.INP", lines);
        EXPECT_FALSE(RewriteFixedSection(Folder, "ODD.INP", l, true));
        EXPECT_EQ(read("ODD.INP"), crlf(lines));
    }
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(Files, AStationNamedLikeTheSectionTitleIsNoSection)
{
    // The section is the one after "Control Information", as the reader
    // finds it, not the first line that starts with "FIXED".
    std::vector<std::string> lines = inputLines({});
    lines[11] = "FIXED1";
    write("NET.INP", lines);
    Lists l = readInput();
    ASSERT_EQ(l.Stations[1].Name, "FIXED1");
    l.Stations[1].Flag[kZ] = true;
    ASSERT_TRUE(RewriteFixedSection(Folder, "NET.INP", l, true));
    std::vector<std::string> want = lines;
    want.insert(want.begin() + 30, {"FIXED1       0.00000     0.00000     0.00000 0.00000 9.99999 9.99999",
                                    "FIXED1       0.00000     0.00000     0.00000 9.99999 9.99999 9.99999"});
    EXPECT_EQ(read("NET.INP"), crlf(want));
}

TEST_F(Files, ValuesThatFillTheirFieldAndFullNamesKeepABlankBeforeThem)
{
    std::vector<std::string> lines = inputLines({});
    // A name of all 8 characters the reader takes.
    lines[11] = "STATION1";
    write("WIDE.INP", lines);
    Lists l = readInput("WIDE.INP");
    ASSERT_EQ(l.Stations[1].Name, "STATION1");
    DatumStationEntry& s = l.Stations[1];
    s.Z = 1234567.891;
    s.X = -20000;
    s.Y = 5;
    s.Flag[kZ] = true;
    DatumPointEntry& p = l.Points[0];
    p.Z = -20000;
    p.X = 1234567.891;
    p.Y = 11;
    p.Flag = {true, true, true};
    ASSERT_TRUE(RewriteFixedSection(Folder, "WIDE.INP", l, true));
    // A value that fits keeps its columns; one that fills its field, or
    // would touch the text before it, gets one blank instead.
    EXPECT_EQ(read("WIDE.INP"), crlf([&] {
                  std::vector<std::string> w = lines;
                  w.insert(w.begin() + 30,
                           {"STATION1 1234567.89100 -20000.00000  5.00000 0.00000 9.99999 9.99999",
                            "STATION1     0.00000     0.00000     0.00000 9.99999 9.99999 9.99999",
                            "P1      -20000.00000 1234567.89100  11.00000 0.00000 0.00000 0.00000"});
                  return w;
              }()));
    Lists back = readInput("WIDE.INP");
    EXPECT_EQ(back.Stations[1].Flag, s.Flag);
    EXPECT_EQ(back.Points[0].Flag, p.Flag);
    EXPECT_EQ(back.Stations[0].Flag, Six{});
}

TEST_F(Files, AWriteThatFailsHalfWayLeavesTheOldInputFileWhole)
{
    write("NET.INP", inputLines({}));
    const std::string before = read("NET.INP");
    Lists l = readInput();
    l.Stations[0].Flag = {true, true, true, true, true, true};
    // The file system takes no more than 100 bytes of the new file; the
    // user gives up at "Disk is full. Continue?".
    ui.script = {"No"};
    bool ok = true;
    {
        FileSizeLimit limit(100);
        ok = RewriteFixedSection(Folder, "NET.INP", l, true);
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(read("NET.INP"), before);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Program Error");
    EXPECT_NE(ui.shown[0].text.find("basquillopt-RewriteFixedSection"), std::string::npos);
    // The box says which file and why.
    EXPECT_NE(ui.shown[0].text.find("Can not write " + Folder + "NET.INP: Disk full"), std::string::npos)
        << ui.shown[0].text;
    // Nothing half-written is left beside it either.
    int files = 0;
    for (const auto& e : fs::directory_iterator(native("")))
        files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST_F(Files, TheParameterFileIsWrittenInItsLayout)
{
    write("NET.INP", inputLines({}));
    Lists l = readInput();
    l.Stations[0].Flag = {true, false, true, true, true, true};   // angle flags are not written
    l.Points[1].Flag = {false, false, true};
    Controls c;
    c.txtIteration = "5";
    c.txtValStop = "0.00001";
    c.imcDimension = 3;
    c.chkEarthModel = true;
    c.optCartesian = false;
    c.txtRadius = "6372508.025";
    c.txtZbias = c.txtXbias = c.txtYbias = "0.00000";
    c.txtHeight = "65.98600";
    c.optFree = true;
    c.scaleOffset = ScaleOffset::Scale;
    ASSERT_TRUE(WriteParFile(Folder, "NET.PAR", l, c));
    // Values at column 15; datum flags at columns 12, 14 and 16, "1" for a
    // coordinate not used (out of the datum).
    EXPECT_EQ(read("NET.PAR"), crlf({
                                   "Itermax       5",
                                   "Valstop       0.00001",
                                   "Dimension     3",
                                   "Model",
                                   "coord         2",
                                   "radius        6372508.025",
                                   "x1O           0.00000",
                                   "x2O           0.00000",
                                   "x3O           0.00000",
                                   "hO            65.98600",
                                   "End",
                                   "Not in Datum",
                                   "S1         0 1 0",
                                   "S2         1 1 1",
                                   "P1         1 1 1",
                                   "P2         1 1 0",
                                   "End",
                                   "Tacheo",
                                   "Def2",
                                   "End",
                               }));

    // A fixed network without earth model and ties: the three lines.
    c.chkEarthModel = false;
    c.optFree = false;
    c.scaleOffset = ScaleOffset::None;
    c.imcDimension = 2;
    ASSERT_TRUE(WriteParFile(Folder, "NET.PAR", l, c));
    EXPECT_EQ(read("NET.PAR"), crlf({"Itermax       5", "Valstop       0.00001", "Dimension     2"}));

    // An eleven-character name keeps a blank before its flags; sets are
    // written in their own layout (ID, offset, k and Station at 3, values at 11).
    l.Stations[1].Name = "STATION0001";
    l.Stations[1].Group = "G1";
    l.Groups = {{"G1", false, true}};
    c.optFree = true;
    c.scaleOffset = ScaleOffset::Offset;
    ASSERT_TRUE(WriteParFile(Folder, "NET.PAR", l, c));
    EXPECT_EQ(read("NET.PAR"), crlf({
                                   "Itermax       5",
                                   "Valstop       0.00001",
                                   "Dimension     2",
                                   "Not in Datum",
                                   "S1         0 1 0",
                                   "STATION0001 1 1 1",
                                   "P1         1 1 1",
                                   "P2         1 1 0",
                                   "End",
                                   "Tacheo",
                                   "Def1",
                                   "Set",
                                   "  ID      G1",
                                   "  offset  i",
                                   "  k       u",
                                   "  Station STATION0001",
                                   "End",
                                   "End",
                               }));
}

TEST_F(Files, WrittenFilesReadBackWithTheSameSettings)
{
    // Names of up to 8 characters, so the adjustment's reader takes them too.
    std::vector<std::string> lines = inputLines({});
    lines[11] = "STATION8";
    write("NET.INP", lines);
    struct Case {
        bool free, model, cartesian;
        ScaleOffset ties;
        int dimension;
        const char* iterations;
    };
    const Case cases[] = {
        {true, true, false, ScaleOffset::Both, 3, "7"},
        {true, false, true, ScaleOffset::Offset, 2, "12"},
        {false, true, true, ScaleOffset::Scale, 1, "100"},
        {false, false, true, ScaleOffset::None, 3, "1"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.iterations);
        write("NET.INP", lines);
        Lists l = readInput();
        l.Stations[0].Flag = {true, false, true, false, true, false};
        l.Stations[1].Z = 1234567.891;
        l.Stations[1].X = -20000;
        l.Stations[1].Flag = {false, true, false, false, false, false};
        l.Points[0].Flag = {true, true, true};
        Controls c;
        c.txtIteration = k.iterations;
        c.txtValStop = "0.00002";
        c.imcDimension = k.dimension;
        c.chkEarthModel = k.model;
        c.optCartesian = k.cartesian;
        c.txtRadius = "6370000.5";
        c.txtZbias = "1.5";
        c.txtXbias = "-2.25";
        c.txtYbias = "3.125";
        c.txtHeight = "40.5";
        c.optFree = k.free;
        c.scaleOffset = k.ties;
        ASSERT_TRUE(RewriteFixedSection(Folder, "NET.INP", l, !k.free));
        ASSERT_TRUE(WriteParFile(Folder, "NET.PAR", l, c));

        // This program's readers, through the form's load.
        if (k.model && !k.cartesian)
            ui.script = {"OK"};   // the "Mixed Coordinates" message
        frmquilloptState f;
        f.Form_Load(Folder + "NET.INP");
        ASSERT_TRUE(f.loaded);
        EXPECT_EQ(f.controls.txtIteration, k.iterations);
        EXPECT_EQ(f.controls.vsbIteration, -std::stoi(k.iterations));
        EXPECT_EQ(f.controls.txtValStop, "0.00002");
        EXPECT_EQ(f.controls.imcDimension, k.dimension);
        EXPECT_EQ(f.controls.chkEarthModel, k.model);
        EXPECT_EQ(f.controls.optCartesian, !k.model || k.cartesian);
        if (k.model) {
            EXPECT_EQ(f.controls.txtXbias, "-2.25");
        }
        EXPECT_EQ(f.controls.scaleOffset, k.ties);
        EXPECT_EQ(f.controls.optFree, k.free);
        for (size_t i = 0; i < l.Stations.size(); ++i) {
            // Under the free adjustment only the coordinate flags travel.
            Six want = l.Stations[i].Flag;
            if (k.free)
                want[kYaw] = want[kPitch] = want[kRoll] = false;
            EXPECT_EQ(f.lists.Stations[i].Flag, want) << i;
        }
        for (size_t i = 0; i < l.Points.size(); ++i)
            EXPECT_EQ(f.lists.Points[i].Flag, l.Points[i].Flag) << i;

        // The adjustment's reader.
        const std::string inp = native("NET.INP").string();
        runinput::InputFile in = runinput::readInputFile(inp);
        runinput::ParFile par = runinput::readParFile(runinput::parFilePath(inp));
        EXPECT_EQ(par.itermax, std::stoi(k.iterations));
        EXPECT_DOUBLE_EQ(par.valstop, 0.00002);
        EXPECT_EQ(par.dimension, k.dimension);
        EXPECT_EQ(par.model, k.model);
        if (k.model) {
            EXPECT_EQ(par.coord, k.cartesian ? 1 : 2);
            EXPECT_DOUBLE_EQ(par.radius, 6370000.5);
            EXPECT_DOUBLE_EQ(par.x1O, 1.5);
            EXPECT_DOUBLE_EQ(par.x2O, -2.25);
            EXPECT_DOUBLE_EQ(par.x3O, 3.125);
            EXPECT_DOUBLE_EQ(par.hO, 40.5);
        }
        const runinput::ParFile::Ties ties[] = {runinput::ParFile::Ties::None, runinput::ParFile::Ties::None,
                                                runinput::ParFile::Ties::Scale, runinput::ParFile::Ties::Offset,
                                                runinput::ParFile::Ties::Both};
        EXPECT_EQ(par.each, ties[static_cast<int>(k.ties)]);
        if (k.free) {
            EXPECT_TRUE(in.fixed.empty());
            ASSERT_EQ(par.notInDatum.size(), 4u);
            EXPECT_EQ(par.notInDatum[0].name, "S1");
            // A coordinate used is in the datum; the others are out of it.
            EXPECT_EQ(par.notInDatum[1].name, "STATION8");
            EXPECT_FALSE(par.notInDatum[1].notInDatum[1]);
            EXPECT_TRUE(par.notInDatum[1].notInDatum[0]);
            EXPECT_TRUE(par.notInDatum[1].notInDatum[2]);
            EXPECT_FALSE(par.notInDatum[2].notInDatum[2]);
            EXPECT_TRUE(par.notInDatum[3].notInDatum[0]);
        } else {
            EXPECT_TRUE(par.notInDatum.empty());
            ASSERT_EQ(in.fixed.size(), 3u);
            const runinput::FixedEntry& s1 = in.fixed[0];
            EXPECT_EQ(s1.name, "S1");
            EXPECT_EQ(runinput::markKind(s1.mark[0]), runinput::MarkKind::Fixed);
            EXPECT_EQ(runinput::markKind(s1.mark[1]), runinput::MarkKind::Free);
            EXPECT_EQ(runinput::markKind(s1.mark[2]), runinput::MarkKind::Fixed);
            ASSERT_TRUE(s1.hasRotation);
            // Roll, pitch, yaw marks: pitch fixed.
            EXPECT_EQ(runinput::markKind(s1.rotMark[0]), runinput::MarkKind::Free);
            EXPECT_EQ(runinput::markKind(s1.rotMark[1]), runinput::MarkKind::Fixed);
            EXPECT_EQ(runinput::markKind(s1.rotMark[2]), runinput::MarkKind::Free);
            const runinput::FixedEntry& s8 = in.fixed[1];
            EXPECT_EQ(s8.name, "STATION8");
            EXPECT_DOUBLE_EQ(s8.x[0], 1234567.891);
            EXPECT_DOUBLE_EQ(s8.x[1], -20000);
            EXPECT_EQ(runinput::markKind(s8.mark[1]), runinput::MarkKind::Fixed);
            EXPECT_EQ(in.fixed[2].name, "P1");
        }
    }
}

TEST_F(Files, ReadParFileRules)
{
    write("NET.INP", inputLines({}));
    struct Case {
        const char* what;
        std::vector<std::string> par;
        bool ok;
    };
    const Case cases[] = {
        {"three lines, the last read too", {"Itermax 7", "Valstop 1e-6", "Dimension 2"}, true},
        {"blank lines are passed over", {"Itermax 7", "", "Valstop 1e-6", "", "Dimension 2"}, true},
        {"a keyword without its value", {"Itermax", "Itermax 7", "Valstop 1e-6", "Dimension", "Dimension 2"}, true},
        {"cut off after Model", {"Itermax 7", "Valstop 1e-6", "Dimension 2", "Model"}, false},
        {"cut off inside a set", {"Itermax 7", "Valstop 1e-6", "Dimension 2", "Tacheo", "Set", "  ID G1"}, false},
    };
    for (const Case& k : cases) {
        write("NET.PAR", k.par);
        if (!k.ok)
            ui.script = {"OK"};   // "Error in Par File" from the load
        frmquilloptState f;
        f.Form_Load(Folder + "NET.INP");
        Lists& l = f.lists;
        bool any = true;
        EXPECT_EQ(ReadParFile(Folder, "NET.PAR", l, f, any), k.ok) << k.what;
        EXPECT_EQ(f.controls.txtIteration, "7") << k.what;
        EXPECT_EQ(f.controls.vsbIteration, -7) << k.what;
        EXPECT_EQ(f.controls.txtValStop, "1E-6") << k.what;   // upper-cased by the splitting
        EXPECT_EQ(f.controls.imcDimension, 2) << k.what;
        EXPECT_FALSE(any);
        EXPECT_TRUE(ui.script.empty()) << k.what;
    }
    EXPECT_EQ(ui.count("msgbox", "Error reading D:\\JOBS\\NET.PAR.  Some values may not be accurate."), 2u);
    EXPECT_EQ(ui.count("msgbox"), 2u);
}

// The records the editor reads before it touches the form: where a block
// opens, where it ends, and what a line out of its place does.
TEST(QuilloptParRecords, BlocksAsTheEditorReadsThem)
{
    struct Case {
        const char* what;
        std::vector<std::string> par;
        bool hasFixed;
        bool complete, model;
        int mixed;
        std::vector<std::string> itermax;
    };
    const Case cases[] = {
        {"an empty Model block turns the model on", {"Model", "End"}, false, true, true, 0, {}},
        {"a blank line after Model leaves the block unread",
         {"Model", "", "coord 2", "Itermax 4", "End"}, false, true, false, 0, {"4"}},
        {"each coord 2 counts", {"Model", "coord 2", "coord 1", "coord 2", "End"}, false, true, true, 2, {}},
        {"every Itermax in turn", {"Itermax 7", "Itermax 07"}, false, true, false, 0, {"7", "07"}},
        {"cut off inside Model keeps the model on", {"Model", "radius 5"}, false, false, true, 0, {}},
        {"reading stops at a cut-off block", {"Tacheo", "Set"}, false, false, false, 0, {}},
        // With fixed coordinates the datum block's lines are read as keywords.
        {"datum block under fixed coordinates", {"Not in Datum", "Itermax 3", "End"}, true, true, false, 0, {"3"}},
        {"datum block otherwise", {"Not in Datum", "Itermax 3 1 1", "End"}, false, true, false, 0, {}},
    };
    for (const Case& k : cases) {
        const quillopt::ParRecords r = quillopt::ReadParRecords(k.par, k.hasFixed);
        EXPECT_EQ(r.complete, k.complete) << k.what;
        EXPECT_EQ(r.model, k.model) << k.what;
        EXPECT_EQ(r.mixed, k.mixed) << k.what;
        EXPECT_EQ(r.itermax, k.itermax) << k.what;
    }

    const quillopt::ParRecords r = quillopt::ReadParRecords(
        {"Tacheo", "Def1", "Set", "ID G1", "offset i", "k i", "Station a", "End", "Set", "offset u", "k u",
         "Station x", "Station b", "End", "Def2", "End", "Not in Datum", "P1 1 0 1", "S1 0 1", "End"},
        false);
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(r.ties, quillopt::ScaleOffset::Scale);
    // The second set has no ID: its offset and k lines stand one place
    // early and pass over; its stations join the group before it.
    ASSERT_EQ(r.groups.size(), 1u);
    EXPECT_EQ(r.groups[0].Name, "G1");
    EXPECT_TRUE(r.groups[0].Offset);
    EXPECT_TRUE(r.groups[0].Scale);
    const std::vector<std::pair<size_t, std::string>> members = {{0, "A"}, {0, "B"}};
    EXPECT_EQ(r.members, members);
    ASSERT_EQ(r.notInDatum.size(), 1u);   // a line without three flags is passed over
    EXPECT_EQ(r.notInDatum[0].name, "P1");
    EXPECT_EQ(r.notInDatum[0].flags, (std::array<bool, 3>{true, false, true}));
}

TEST_F(Files, ReadParFileBlocks)
{
    write("NET.INP", inputLines({}));
    write("NET.PAR", {
                         "Itermax 250",   // beyond the scroll bar: the text stays
                         "Model",
                         "coord 1",
                         "radius 6000000",
                         "End",
                         "Not in Datum",
                         "S1  0 1 1",
                         "P1  1 1 1",
                         "End",
                         "Tacheo",
                         "Def3",
                         "Set",
                         "  ID G1",
                         "  offset i",
                         "  k u",
                         "  Station s2",
                         "End",
                         "Set",   // without its ID: the next lines are one position early
                         "  offset u",
                         "  k i",
                         "  Station S2",   // in the third fixed position: passed over
                         "  Station S1",
                         "End",
                         "End",
                     });
    frmquilloptState f;
    f.Form_Load(Folder + "NET.INP");
    EXPECT_EQ(f.controls.txtIteration, "250");
    EXPECT_EQ(f.controls.vsbIteration, -9);   // where the run's own 9 left it
    EXPECT_TRUE(f.controls.chkEarthModel);
    EXPECT_TRUE(f.earthModelEnabled);
    EXPECT_TRUE(f.controls.optCartesian);   // coord 1 changes nothing
    EXPECT_EQ(f.controls.txtRadius, "6000000");
    EXPECT_EQ(f.controls.scaleOffset, ScaleOffset::Both);
    // A "1" takes its coordinate out of the datum: its box clear; every
    // other coordinate is used, as the run uses it.
    EXPECT_EQ(station(f.lists, "S1").Flag, (Six{true, false, false, false, false, false}));
    EXPECT_EQ(station(f.lists, "S2").Flag, (Six{true, true, true, false, false, false}));
    EXPECT_EQ(f.lists.Points[0].Flag, Three{});
    EXPECT_EQ(f.lists.Points[1].Flag, (Three{true, true, true}));
    ASSERT_EQ(f.lists.Groups.size(), 1u);
    EXPECT_EQ(f.lists.Groups[0].Name, "G1");
    EXPECT_TRUE(f.lists.Groups[0].Offset);
    EXPECT_FALSE(f.lists.Groups[0].Scale);
    EXPECT_EQ(station(f.lists, "S2").Group, "G1");
    EXPECT_EQ(station(f.lists, "S1").Group, "G1");   // read as a member of the last group
    EXPECT_TRUE(ui.shown.empty());

    // "coord 2" selects the mixed coordinates, with its message.
    write("NET.PAR", {"Model", "coord 2", "End"});
    ui.script = {"OK"};
    frmquilloptState g;
    g.Form_Load(Folder + "NET.INP");
    EXPECT_FALSE(g.controls.optCartesian);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Mixed Coordinates");
    EXPECT_EQ(ui.shown[0].text, "The mixed coordinate option is for a special coordinate type used at DOLN.  If "
                                "any doubts do not use it.");
    EXPECT_EQ(ui.shown[0].detail, "OK,Information");
}

TEST_F(Files, TheDatumBlockIsIgnoredWhenTheInputFileHasFixedLines)
{
    write("NET.INP", inputLines({"S1         100.00000   200.00000    10.50000 0.00000 9.99999 9.99999",
                                 "S1           0.00000     0.00000     0.00000 9.99999 9.99999 9.99999"}));
    write("NET.PAR", {"Not in Datum", "S1         0 1 1", "P1         1 1 1", "End"});
    frmquilloptState f;
    f.Form_Load(Folder + "NET.INP");
    EXPECT_FALSE(f.controls.optFree);
    EXPECT_EQ(f.lists.Stations[0].Flag, (Six{true, false, false, false, false, false}));
    EXPECT_EQ(f.lists.Points[0].Flag, Three{});
}

TEST_F(Files, TheParameterFileIsNamedAsTheAdjustmentLooksForIt)
{
    EXPECT_EQ(ParFileNameFor("NET.INP"), "NET.PAR");
    EXPECT_EQ(ParFileNameFor("A.B.INP"), "A.PAR");
    EXPECT_EQ(ParFileNameFor("NET"), "NET.PAR");
    EXPECT_EQ(ParFileNameFor("net_v02.INP"), "net_v02.PAR");
}

TEST_F(Files, OkChangesTheFixedSectionAndTheParameterFileTogetherWhateverTheKill)
{
    write("NET.INP", inputLines({"S1       1 2 3 0.00000 0.00000 0.00000"}));
    write("NET.PAR", {"Itermax 3", "Valstop 0.001", "Dimension 3"});
    const std::string oldInp = read("NET.INP"), oldPar = read("NET.PAR");
    // The edit OK saves: other fixed marks and iterations.
    auto edit = [&](frmquilloptState& f) {
        for (auto& s : f.lists.Stations)
            s.Flag = {};
        f.lists.Points[0].Flag = {true, true, true};
        f.controls.txtIteration = "9";
    };
    std::string newInp, newPar;
    {
        frmquilloptState f;
        f.Form_Load(Folder + "NET.INP");
        ASSERT_TRUE(f.loaded);
        edit(f);
        f.cmdOk_Click();
        newInp = read("NET.INP");
        newPar = read("NET.PAR");
        ASSERT_NE(newInp, oldInp);
        ASSERT_NE(newPar, oldPar);
        ASSERT_TRUE(ui.shown.empty());
    }
    bool sawOld = false, sawNew = false;
    int k = 1;
    for (bool killed = true; killed; ++k) {
        SCOPED_TRACE(k);
        testsupport::writeBytes(native("NET.INP"), oldInp);
        testsupport::writeBytes(native("NET.PAR"), oldPar);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            frmquilloptState f;
            f.Form_Load(Folder + "NET.INP");
            edit(f);
            plat::testhook::setFileSetHook([k](int n, const std::string&) {
                if (n == k)
                    ::kill(::getpid(), SIGKILL);
            });
            f.cmdOk_Click();
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        killed = WIFSIGNALED(status);
        // The next start of the editor sees one pair, old or new.
        frmquilloptState next;
        next.Form_Load(Folder + "NET.INP");
        EXPECT_TRUE(next.loaded);
        const std::string inp = read("NET.INP"), par = read("NET.PAR");
        EXPECT_TRUE((inp == oldInp && par == oldPar) || (inp == newInp && par == newPar));
        sawOld |= inp == oldInp && par == oldPar;
        sawNew |= inp == newInp && par == newPar;
        for (const auto& e : fs::directory_iterator(native("")))
            EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
    }
    EXPECT_GT(k, 8);
    EXPECT_TRUE(sawOld);
    EXPECT_TRUE(sawNew);
}

TEST_F(Files, FixedHoldsOnlyPointsWhoseCoordinatesTheInputFileGives)
{
    // S1 and P1 have coordinates, S2 and P2 are names only: a fixed line
    // for them would hold them at zero.
    write("NET.INP", inputLines({}));
    frmquilloptState f;
    f.Form_Load(Folder + "NET.INP");
    ASSERT_TRUE(f.loaded);
    EXPECT_TRUE(f.controls.optFree);
    // Every coordinate is used under Free.
    EXPECT_EQ(f.lists.Stations[1].Flag, (Six{true, true, true, false, false, false}));
    EXPECT_EQ(f.lists.Points[1].Flag, (Three{true, true, true}));
    ui.script = {"OK"};
    f.optFix_Click();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Fixed Coordinates");
    EXPECT_NE(ui.shown[0].text.find(": S2, P2."), std::string::npos) << ui.shown[0].text;
    EXPECT_EQ(f.lists.Stations[0].Flag, (Six{true, true, true, false, false, false}));
    EXPECT_EQ(f.lists.Stations[1].Flag, Six{});
    EXPECT_EQ(f.lists.Points[0].Flag, (Three{true, true, true}));
    EXPECT_EQ(f.lists.Points[1].Flag, Three{});

    // Marked again by hand, P2 and S2's orientation (which the file does not
    // give either) are refused by OK, named, and nothing is written.
    const std::string inp = read("NET.INP");
    EXPECT_TRUE(f.FlagDblClick(frmquilloptState::Grid::Points, 2, 2, 2, 2));
    f.lists.Stations[0].Flag[kYaw] = true;
    ui.shown.clear();
    ui.script = {"OK"};
    EXPECT_FALSE(f.cmdOk_Click());
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "No Coordinates to Fix");
    EXPECT_NE(ui.shown[0].text.find(": S1, P2."), std::string::npos) << ui.shown[0].text;
    EXPECT_EQ(read("NET.INP"), inp);
    EXPECT_FALSE(exists("NET.PAR"));

    // Cleared again, OK fixes S1 and P1 where the file puts them.
    f.lists.Stations[0].Flag[kYaw] = false;
    f.lists.Points[1].Flag = {};
    ui.shown.clear();
    EXPECT_TRUE(f.cmdOk_Click());
    EXPECT_TRUE(ui.shown.empty());
    const runinput::InputFile back = runinput::readInputFile(native("NET.INP").string());
    ASSERT_EQ(back.fixed.size(), 2u);
    EXPECT_EQ(back.fixed[0].name, "S1");
    EXPECT_EQ(back.fixed[1].name, "P1");
    const double s1[3] = {100.0, 200.0, 10.5}, p1[3] = {150.12345, -250.0, 11.0};
    for (int k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(back.fixed[0].x[k], s1[k]);
        EXPECT_DOUBLE_EQ(back.fixed[1].x[k], p1[k]);
        EXPECT_EQ(runinput::markKind(back.fixed[0].mark[k]), runinput::MarkKind::Fixed);
        EXPECT_EQ(runinput::markKind(back.fixed[1].mark[k]), runinput::MarkKind::Fixed);
        // The station's orientation stays free.
        EXPECT_EQ(runinput::markKind(back.fixed[0].rotMark[k]), runinput::MarkKind::Free);
    }
}

TEST_F(Files, AFixedLineGivingAPointItsOnlyCoordinatesIsShownAndKeptByOk)
{
    // A fixed line for P2, which the points section gives no coordinates:
    // the run holds P2 at the line's values, so the editor shows it held
    // with them, and OK keeps the line as it stands.
    write("NET.INP", inputLines({"P2           0.00000     0.00000     0.00000 0.00000 0.00000 0.00000"}));
    frmquilloptState f;
    f.Form_Load(Folder + "NET.INP");
    ASSERT_TRUE(f.loaded);
    EXPECT_FALSE(f.controls.optFree);
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(f.lists.Points[1].Flag, (Three{true, true, true}));
    EXPECT_TRUE(f.lists.Points[1].HasCoords);
    const std::string inp = read("NET.INP");
    EXPECT_TRUE(f.cmdOk_Click());
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(read("NET.INP"), inp);
}

// A value the input file gives but no fixed line could hold, once written
// with five decimals, is refused by OK naming its point and column, with
// neither file written; the largest that the line holds is written.
TEST_F(Files, OkRefusesAValueNoFixedLineCanHold)
{
    struct Case {
        const char* p1;        // the point entry of P1
        const char* refused;   // what the box says; null: written
    } cases[] = {
        {"P1      99999999.999996     -250.00000       11.00000",
         "The Z value of point P1 (100000000.00000) cannot be held in the input file's fixed line: the adjustment "
         "reads values below 100000000 in magnitude.  Nothing was saved."},
        {"P1            150.12345  -99999999.99999996   11.00000",
         "The X value of point P1 (-100000000.00000) cannot be held in the input file's fixed line: the adjustment "
         "reads values below 100000000 in magnitude.  Nothing was saved."},
        {"P1       99999999.99999 -99999999.99999  11.00000", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p1);
        std::vector<std::string> lines = inputLines({});
        lines[15] = c.p1;
        write("NET.INP", lines);
        write("NET.PAR", {"Itermax 3", "Valstop 0.001", "Dimension 3"});
        const std::string inp = read("NET.INP"), par = read("NET.PAR");
        frmquilloptState f;
        f.Form_Load(Folder + "NET.INP");
        ASSERT_TRUE(f.loaded);
        ui.script = {"OK"};
        f.optFix_Click();   // S2 and P2 have no coordinates
        ui.shown.clear();
        for (DatumStationEntry& s : f.lists.Stations)
            s.Flag = {};
        f.lists.Points[0].Flag = {true, true, true};
        f.controls.txtIteration = "9";
        if (c.refused) {
            ui.script = {"OK"};
            EXPECT_FALSE(f.cmdOk_Click());
            ASSERT_EQ(ui.shown.size(), 1u);
            EXPECT_EQ(ui.shown[0].title, "Value Out of Range");
            EXPECT_EQ(ui.shown[0].text, c.refused);
            EXPECT_EQ(read("NET.INP"), inp);
            EXPECT_EQ(read("NET.PAR"), par);
            // Nor does the section's own rewrite write it.
            ui.shown.clear();
            EXPECT_FALSE(RewriteFixedSection(Folder, "NET.INP", f.lists, true));
            EXPECT_EQ(read("NET.INP"), inp);
        } else {
            EXPECT_TRUE(f.cmdOk_Click());
            EXPECT_TRUE(ui.shown.empty());
            const runinput::InputFile back = runinput::readInputFile(native("NET.INP").string());
            ASSERT_EQ(back.fixed.size(), 1u);
            EXPECT_EQ(back.fixed[0].name, "P1");
            EXPECT_DOUBLE_EQ(back.fixed[0].x[0], 99999999.99999);
            EXPECT_DOUBLE_EQ(back.fixed[0].x[1], -99999999.99999);
        }
    }
}

namespace {

// The edit of the save tests: P1 held, the iterations changed.
void holdP1(frmquilloptState& f)
{
    f.lists.Points[0].Flag = {true, true, true};
    f.controls.txtIteration = "9";
}

// The boxes shown, a line each: title, then text.
std::string boxes(const plat::ScriptedUi& ui)
{
    std::string said;
    for (const auto& b : ui.shown)
        said += b.title + "|" + b.text + "\n";
    return said;
}

const char* const kNothingSaved =
    "Error in Par File|Nothing was saved: D:\\JOBS\\NET.INP, D:\\JOBS\\NET.PAR are as before.  The changes stay "
    "in the window.\n";

} // namespace

// A save that writes nothing (a write that fails, a wait on the folder the
// user cancels) leaves both files as they were and the window open with
// the user's changes: the error box names the file and why, the next one
// says nothing was saved. Once the way is clear, OK saves them.
TEST_F(Files, ASaveThatWritesNothingKeepsTheWindowAndItsChanges)
{
    struct Case {
        const char* what;
        std::vector<std::string> answers;
        std::function<void(const std::function<void()>&)> around;   // runs OK under the obstacle
        const char* reason;                                         // the error box says this
    } cases[] = {
        {"a disk that takes no more than 100 bytes",
         {"No", "OK"},
         [](const std::function<void()>& ok) {
             FileSizeLimit limit(100);
             ok();
         },
         "Can not write D:\\JOBS\\NET.INP, D:\\JOBS\\NET.PAR: Disk full"},
        {"another program holding the folder, its wait cancelled",
         {"Cancel", "OK", "OK"},
         [this](const std::function<void()>& ok) {
             // Another open of the folder: its lock holds this process's too.
             const int held = ::open(native("").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
             ASSERT_GE(held, 0);
             ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
             ok();
             ::close(held);
         },
         "The folder D:\\JOBS is being changed by another program: waiting for it was cancelled, nothing was "
         "changed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("NET.INP", inputLines({"S1       1 2 3 0.00000 0.00000 0.00000"}));
        write("NET.PAR", {"Itermax 3", "Valstop 0.001", "Dimension 3"});
        const std::string inp = read("NET.INP"), par = read("NET.PAR");
        frmquilloptState f;
        f.Form_Load(Folder + "NET.INP");
        ASSERT_TRUE(f.loaded);
        holdP1(f);
        const Lists edited = f.lists;
        ui.shown.clear();
        ui.script = {c.answers.begin(), c.answers.end()};
        bool saved = true;
        c.around([&] { saved = f.cmdOk_Click(); });
        EXPECT_FALSE(saved);
        EXPECT_EQ(read("NET.INP"), inp);
        EXPECT_EQ(read("NET.PAR"), par);
        const std::string said = boxes(ui);
        EXPECT_NE(said.find("Program Error|"), std::string::npos) << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        EXPECT_EQ(said.substr(said.size() - std::string(kNothingSaved).size()), kNothingSaved) << said;
        EXPECT_EQ(ui.count("msgbox", "Some values may not be accurate"), 0u);
        EXPECT_TRUE(f.HasChanges());
        EXPECT_EQ(f.lists, edited);
        EXPECT_EQ(f.controls.txtIteration, "9");
        for (const auto& e : fs::directory_iterator(native("")))
            EXPECT_NE(e.path().filename().string()[0], '.') << e.path();

        // The way clear, OK saves what the window kept.
        ui.shown.clear();
        EXPECT_TRUE(f.cmdOk_Click());
        EXPECT_TRUE(ui.shown.empty()) << boxes(ui);
        EXPECT_TRUE(readInput().Points[0].Flag == (Three{true, true, true}));
        EXPECT_NE(read("NET.PAR"), par);
    }
}

// In the team's folder with the sticky bit, a co-worker's input and
// parameter file are his alone to replace: a member's OK is refused before
// anything is written, naming the file and why, and his window stays open
// with his changes.
TEST_F(Files, ACoWorkersFilesInAStickyTeamFolderRefuseTheSaveAndKeepTheChanges)
{
    write("NET.INP", inputLines({"S1       1 2 3 0.00000 0.00000 0.00000"}));
    write("NET.PAR", {"Itermax 3", "Valstop 0.001", "Dimension 3"});
    const std::string inp = read("NET.INP"), par = read("NET.PAR");
    // Every folder down to D:\JOBS open to the member; D:\JOBS the team's,
    // sticky; both files the co-worker's, of the team and writable by it.
    for (fs::path p = native("");; p = p.parent_path()) {
        ASSERT_EQ(::chmod(p.c_str(), 0755), 0) << p;
        if (p == box.root())
            break;
    }
    ASSERT_EQ(::chmod(box.windows().c_str(), 0755), 0);
    ASSERT_EQ(::chmod((box.windows() / "drives.ini").c_str(), 0644), 0);
    ASSERT_EQ(::chown(native("").c_str(), 0, testsupport::kTeamGroup), 0);
    ASSERT_EQ(::chmod(native("").c_str(), 03775), 0);
    for (const char* name : {"NET.INP", "NET.PAR"}) {
        ASSERT_EQ(::chown(native(name).c_str(), testsupport::kAnotherUser, testsupport::kTeamGroup), 0);
        ASSERT_EQ(::chmod(native(name).c_str(), 0664), 0);
    }
    ui.script = {"OK", "OK"};
    const testsupport::StepAnswer answer =
        testsupport::runAsUser(testsupport::kSecondUser, testsupport::kTeamGroup, 002, [&](std::string& said) {
            frmquilloptState f;
            f.Form_Load(Folder + "NET.INP");
            if (!f.loaded)
                return 1;
            holdP1(f);
            const Lists edited = f.lists;
            const bool saved = f.cmdOk_Click();
            said = boxes(ui);
            return saved ? 2 : !f.HasChanges() || f.lists != edited || f.controls.txtIteration != "9" ? 3 : 0;
        });
    EXPECT_EQ(answer.status, 0) << answer.said;
    EXPECT_NE(answer.said.find("Program Error|"), std::string::npos) << answer.said;
    EXPECT_NE(answer.said.find("file D:\\JOBS\\NET.INP: another user's file ("), std::string::npos) << answer.said;
    EXPECT_NE(answer.said.find("which only its owner may replace in this folder: the change is not carried out"),
              std::string::npos)
        << answer.said;
    EXPECT_NE(answer.said.find(kNothingSaved), std::string::npos) << answer.said;
    EXPECT_EQ(read("NET.INP"), inp);
    EXPECT_EQ(read("NET.PAR"), par);
    struct stat st {};
    ASSERT_EQ(::stat(native("NET.INP").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, testsupport::kAnotherUser);
}
