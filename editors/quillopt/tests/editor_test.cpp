// The form's decisions without a window: the double-click rules, the
// handlers, the load's names and Main's checks of the command line.
#include "quilloptTestSupport.h"

#include "basEditor.h"
#include "basquillopt.h"
#include "runinput.h"

using namespace qotest;
using namespace quillopt;
using Grid = frmquilloptState::Grid;

namespace {

// Two stations and three points, every flag as given.
frmquilloptState form(bool fix)
{
    // Free is the opposite of fix. Only points 2 and 3, counted from 1, get their Z flag; this
    // gives the column cases an off anchor above two on rows.
    frmquilloptState f;
    f.lists.Stations.resize(2);
    f.lists.Points.resize(3);
    f.controls.optFree = !fix;
    f.lists.Points[1].Flag[kZ] = f.lists.Points[2].Flag[kZ] = true;
    return f;
}

std::vector<bool> columnOf(const frmquilloptState& f, Grid g, int col)
{
    std::vector<bool> v;
    // Rows are counted from 1, as FlagOf expects, over whichever list the grid shows.
    const size_t n = g == Grid::Stations ? f.lists.Stations.size() : f.lists.Points.size();
    for (size_t r = 1; r <= n; ++r)
        v.push_back(f.FlagOf(g, static_cast<int>(r), col));
    return v;
}

} // namespace

TEST(QuilloptEditor, DoubleClickSelectionsAndWhatTheyToggle)
{
    // R and C are the selection's anchor, and RS and CS its other corner. A row of 0 means column
    // C is checked instead of one row. curRow and curCol stay 0 when nothing changes.
    struct Case {
        const char* what;
        bool fix;
        Grid grid;
        int R, C, RS, CS;
        bool changed;
        int row;        // the row whose flags are then checked
        std::vector<bool> flags;
        int curRow, curCol;
    };
    // A header row (R 0), the name column (C 0), a row below the three points and an N/A column
    // under Free change nothing. A single-row selection anchored in column 2 toggles only that
    // cell.
    const Case cases[] = {
        {"column decided by row 1 (off): all on", false, Grid::Points, 1, 1, 3, 1, true, 0, {true, true, true}, 3, 1},
        {"one-row selection anchored in column 2: that cell", true, Grid::Stations, 1, 2, 1, 3, true, 1,
         {false, true, false, false, false, false}, 1, 2},
        {"a row under Fixed: all six", true, Grid::Stations, 2, 1, 2, 6, true, 2, {true, true, true, true, true, true},
         2, 6},
        {"a row under Free: the coordinates", false, Grid::Stations, 2, 1, 2, 6, true, 2,
         {true, true, true, false, false, false}, 2, 3},
        {"N/A column under Free", false, Grid::Stations, 1, 4, 1, 4, false, 1, {false, false, false, false, false, false},
         0, 0},
        {"the header row", true, Grid::Stations, 0, 1, 0, 1, false, 1, {false, false, false, false, false, false}, 0, 0},
        {"the name column alone", true, Grid::Points, 1, 0, 1, 0, false, 1, {false, false, false}, 0, 0},
        {"below the last point", true, Grid::Points, 4, 1, 4, 1, false, 1, {false, false, false}, 0, 0},
    };
    for (const Case& k : cases) {
        frmquilloptState f = form(k.fix);
        EXPECT_EQ(f.FlagDblClick(k.grid, k.R, k.C, k.RS, k.CS), k.changed) << k.what;
        std::vector<bool> got;
        if (k.row == 0) {
            // The whole column that the double click decided on.
            got = columnOf(f, k.grid, k.C);
        } else {
            const int cols = k.grid == Grid::Stations ? 6 : 3;
            for (int c = 1; c <= cols; ++c)
                got.push_back(f.FlagOf(k.grid, k.row, c));
        }
        EXPECT_EQ(got, k.flags) << k.what;
        EXPECT_EQ(f.currentRow, k.curRow) << k.what;
        EXPECT_EQ(f.currentCol, k.curCol) << k.what;
    }
    // A column decided by a row that is on: all off, the others too.
    frmquilloptState f = form(false);
    EXPECT_TRUE(f.FlagDblClick(Grid::Points, 2, 1, 3, 1));
    EXPECT_EQ(columnOf(f, Grid::Points, 1), (std::vector<bool>{false, false, false}));
}

TEST(QuilloptEditor, SwitchingTheAdjustmentTypeChangesOnlyTheHeadings)
{
    // A station whose coordinates and orientation the file gives.
    frmquilloptState f = form(false);
    // With both coordinates and orientation given, a switch to Fixed and back finds nothing to
    // clear, so only the headings can change.
    f.lists.Stations[0].HasCoords = f.lists.Stations[0].HasRotation = true;
    f.lists.Stations[0].Flag = {true, false, true, true, false, true};
    const auto flags = f.lists.Stations[0].Flag;
    f.optFix_Click();
    // Heading 5 of the stations reads Fix Pitch under Fixed and N/A Pitch under Free; point
    // heading 0 is the corner text.
    EXPECT_EQ(f.stationHeaders[5], "Fix Pitch");
    EXPECT_EQ(f.pointHeaders[0], "Point");
    f.optFree_Click();
    EXPECT_EQ(f.stationHeaders[5], "N/A Pitch");
    EXPECT_EQ(f.pointHeaders[3], "Use Y");
    EXPECT_EQ(f.lists.Stations[0].Flag, flags);
}

TEST(QuilloptEditor, FixedClearsTheMarksOfValuesTheFileDoesNotGive)
{
    struct Case {
        const char* what;
        bool coords, rotation;
        std::array<bool, 6> before, after;
    };
    const Case cases[] = {
        {"coordinates and orientation known: all kept", true, true, {true, true, true, true, true, true},
         {true, true, true, true, true, true}},
        {"coordinates known, no orientation: the angles cleared", true, false, {true, false, true, true, true, false},
         {true, false, true, false, false, false}},
        {"name only: every mark cleared", false, false, {true, true, true, false, false, false}, {}},
        {"orientation only: the coordinates cleared", false, true, {true, true, true, false, true, false},
         {false, false, false, false, true, false}},
    };
    for (const Case& c : cases) {
        plat::ScriptedUi ui;
        // The scripted UI records message boxes for the scope; an OK answer is queued only when a
        // mark will be cleared and a message is expected.
        plat::ScopedUi scope(&ui);
        frmquilloptState f = form(false);
        f.lists.Stations.resize(1);
        f.lists.Points.clear();
        f.lists.Stations[0].Name = "ST1";
        f.lists.Stations[0].HasCoords = c.coords;
        f.lists.Stations[0].HasRotation = c.rotation;
        f.lists.Stations[0].Flag = c.before;
        // For example, coordinates without orientation turn {T,F,T,T,T,F} into {T,F,T,F,F,F}, so
        // the message naming ST1 is counted once.
        const bool told = c.before != c.after;
        if (told)
            ui.script = {"OK"};
        f.optFix_Click();
        EXPECT_EQ(f.lists.Stations[0].Flag, c.after) << c.what;
        EXPECT_EQ(ui.count("msgbox", "left free: ST1."), told ? 1u : 0u) << c.what;
        // After Fixed, no station keeps a fixed mark for a value the file does not give.
        EXPECT_EQ(FixedWithoutValues(f.lists).empty(), true) << c.what;
    }
}

class QuilloptLoad : public QuilloptTest {};

TEST_F(QuilloptLoad, NamesFromTheInputPath)
{
    // The files exist so that each load succeeds.
    write("NET.INP", inputLines({}));
    write("A.B.INP", inputLines({}));
    write("NET", inputLines({}));
    struct Case {
        std::string path, folder, file, par;
    };
    const std::string nativeFolder = native("").string();
    // The parameter name is the text before the first dot plus .PAR, so A.B.INP gives A.PAR and
    // NET, without an extension, gives NET.PAR; the folder keeps its trailing backslash.
    const Case cases[] = {
        {"D:\\JOBS\\NET.INP", "D:\\JOBS\\", "NET.INP", "NET.PAR"},
        {"D:\\JOBS\\A.B.INP", "D:\\JOBS\\", "A.B.INP", "A.PAR"},
        {"D:\\JOBS\\NET", "D:\\JOBS\\", "NET", "NET.PAR"},
        {nativeFolder + "NET.INP", nativeFolder, "NET.INP", "NET.PAR"},
    };
    for (const Case& k : cases) {
        frmquilloptState f;
        f.Form_Load(k.path);
        EXPECT_TRUE(f.loaded) << k.path;
        EXPECT_EQ(f.Folder, k.folder);
        EXPECT_EQ(f.FileName, k.file);
        EXPECT_EQ(f.ParFileName, k.par);
        EXPECT_EQ(f.lblFileNameTitle, "Par File = " + k.folder + k.par);
        EXPECT_TRUE(f.fileLabelRed);
    }
}

// The dimension shown is the one the run takes: the parameter file's, else
// the input file's own "Dimension" line, else 3 (1 for a network without
// stations, which no 3-D run can adjust).
TEST_F(QuilloptLoad, TheDimensionShownIsTheRunsOwn)
{
    struct Case {
        const char* what;
        bool stations;
        const char* header;   // the input's "Dimension" line, or null
        std::vector<std::string> par;
        int shown;
    };
    const Case cases[] = {
        {"stations, no dimension named", true, nullptr, {}, 3},
        {"no stations, no dimension named", false, nullptr, {}, 1},
        {"a plane input", true, "Dimension    2", {}, 2},
        {"a plane input without stations", false, "Dimension    2", {}, 2},
        {"a plane input, a parameter file without a dimension", true, "Dimension    2", {"Itermax 10"}, 2},
        {"a levelling input", true, "Dimension 1", {"Valstop 0.001"}, 1},
        {"the parameter file's over the input's", true, "Dimension    2", {"Dimension     3"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines = inputLines({});
        if (!c.stations)
            lines.erase(lines.begin() + 9, lines.begin() + 13);   // S1 and S2
        if (c.header)
            lines.insert(lines.begin() + 5, c.header);
        write("NET.INP", lines);
        // Each case starts with no parameter file left over from the case before.
        fs::remove(native("NET.PAR"));
        if (!c.par.empty())
            write("NET.PAR", c.par);
        frmquilloptState f;
        f.Form_Load(Folder + "NET.INP");
        ASSERT_TRUE(f.loaded);
        EXPECT_EQ(f.lists.Stations.empty(), !c.stations);
        EXPECT_EQ(f.controls.imcDimension, c.shown);
        // Point 2's three flags come out set in every case.
        EXPECT_EQ(f.lists.Points[1].Flag, (std::array<bool, 3>{true, true, true}));
        // What OK writes is the run's.
        ASSERT_TRUE(f.cmdOk_Click());
        // Reading the written file back shows that OK saves the dimension that was shown.
        EXPECT_EQ(runinput::readParFile(native("NET.PAR").string()).dimension, c.shown);
    }
}

TEST_F(QuilloptLoad, ANotInDatumBlockWithoutAOneLeavesTheDefaults)
{
    write("NET.INP", inputLines({}));
    // The block lists S1 with only zeros, so S1 keeps its default flags and the label is not red.
    write("NET.PAR", {"Not in Datum", "S1         0 0 0", "End"});
    frmquilloptState f;
    f.Form_Load(Folder + "NET.INP");
    EXPECT_FALSE(f.fileLabelRed);
    EXPECT_EQ(f.lists.Stations[0].Flag, (std::array<bool, 6>{true, true, true, false, false, false}));
}

TEST_F(QuilloptLoad, MainRefusesAMissingArgumentOrFile)
{
    // The two OK answers close the two message boxes; the accepted path shows none, so exactly two
    // are recorded.
    ui.script = {"OK", "OK"};
    EXPECT_FALSE(CheckArgument(""));
    EXPECT_FALSE(CheckArgument("D:\\JOBS\\NONE.INP"));
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[0].title, "No Argument Passed");
    EXPECT_EQ(ui.shown[0].text, "No command line argument passed.  Can not continue.");
    EXPECT_EQ(ui.shown[0].detail, "OK,Critical");
    EXPECT_EQ(ui.shown[1].title, "Input File Not Found");
    EXPECT_EQ(ui.shown[1].text, "Input file D:\\JOBS\\NONE.INP does not exist.  Cannot continue.");
    EXPECT_EQ(ui.shown[1].detail, "OK,Exclamation");
    write("MY NET.INP", inputLines({}));
    EXPECT_TRUE(CheckArgument("D:\\JOBS\\MY NET.INP"));
    // A path with a space arrives as two arguments; CommandLine joins them with a single space.
    char a0[] = "quillopt", a1[] = "D:\\JOBS\\MY", a2[] = "NET.INP";
    char* argv[] = {a0, a1, a2, nullptr};
    EXPECT_EQ(CommandLine(3, argv), "D:\\JOBS\\MY NET.INP");
}
