// The builder screen's import of reduced-data folders and its tree clicks.
#include "builderFixture.h"

#include <algorithm>
#include <map>

using namespace buildertest;

namespace {

// There are two Angle types: Theo reads DIRECT, and Both reads DIRECT or TRACKER, so Both's
// location is two words. The first hook stands for the folder selector: it records the caption and
// start folder and returns answer, and an empty answer acts as a cancel.
class Import : public BuilderTest {
protected:
    // One entry per call of the selector hook, in call order.
    std::vector<std::pair<std::string, std::string>> asked;   // caption, start
    std::string answer;
    std::unique_ptr<desk::InputForm> form;

    void SetUp() override
    {
        BuilderTest::SetUp();
        inputIni({"[Tracker]", "Number=0", "[Total]", "Number=0", "[Height]", "Number=0", "[Angle]", "Number=2",
                  "Name1=Theo", "Icon1=angle.png", "Location1=DIRECT", "HAngle1=0.0003", "ZAngle1=0.0003",
                  "Name2=Both", "Location2=DIRECT TRACKER", "HAngle2=0.001", "ZAngle2=0.001", "[Distance]",
                  "Number=0", "[Gyro]", "Number=0", "[Offset]", "Number=0", "[DIRECT]",
                  "3dResFile=ANGLERES REDIR.RES ZENITH.RES"});
        // The last path is in a TRACKER folder; the selector's start is derived from it by moving
        // it to the selected type's kind.
        WriteINI("kd_kalmor.ini", "Last Path", "Kalmor", "D:\\K\\BRIDGE\\NORTH\\TRACKER\\SRV001\\");
        form = std::make_unique<desk::InputForm>(desk::InputForm::Hooks{
            [this](const std::string& caption, const std::string& start) {
                asked.emplace_back(caption, start);
                return answer;
            },
            {},
            {},
            {},
            {}});
        form->Load();
        ASSERT_TRUE(form->loaded);
        // inputItems keeps the file's order; selectedInput counts from 1, so 1 is Theo.
        ASSERT_EQ(form->inputItems, (std::vector<std::string>{"Theo", "Both"}));
        EXPECT_EQ(form->selectedInput, 1u);
    }

    // A survey folder on drive D with files stamped at the given seconds.
    std::string survey(const std::string& rel, std::vector<std::pair<std::string, int>> files)
    {
        // Each file is stamped at the given seconds, so the times of the .RES and data files can
        // be set against each other: 100 and 50 make the results newer.
        const std::string folder = folderD(rel);
        for (const auto& [name, seconds] : files)
            stamped(rel + "/" + name, seconds);
        return folder;
    }

    // Types are indexed from 0 here while selectedInput counts from 1: folders(0) is Theo and
    // folders(1) is Both.
    const std::vector<std::string>& folders(size_t type) const { return form->tree.types()[type].folders; }
};

// Theo has a single location word, so folders under K/X are taken with that word as their code. A
// data file newer than the results, or no data file at all, is told in a box but the folder is
// still added; a folder with no .RES file is refused.
TEST_F(Import, EachOutcomeOfTheDateCheckIsToldAndDecidesTheAdding)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> files;
        std::string title;   // "" none
        bool added;
    };
    const Case cases[] = {
        {"current", {{"REDIR.RES", 100}, {"A.DIR", 50}}, "", true},
        {"newer", {{"REDIR.RES", 100}, {"A.DIR", 150}}, "Newer Dates", true},
        {"no data", {{"REDIR.RES", 100}}, "No Data Files", true},
        {"no results", {{"A.DIR", 100}}, "No Reduction File(s)", false},
    };
    // Each case gets a fresh SRVn folder so that none is refused as a duplicate of an earlier one.
    int n = 0;
    for (const Case& c : cases) {
        answer = survey("K/X/SRV" + std::to_string(++n), c.files);
        ui.shown.clear();
        ui.script = {"OK"};
        const size_t before = folders(0).size();
        form->Import();
        EXPECT_EQ(folders(0).size(), before + (c.added ? 1 : 0)) << c.name;
        if (c.title.empty()) {
            EXPECT_TRUE(ui.shown.empty()) << c.name;
            // No box used the scripted OK, so it is dropped.
            ui.script.clear();
        } else {
            ASSERT_EQ(ui.shown.size(), 1u) << c.name;
            EXPECT_EQ(ui.shown[0].title, c.title);
        }
    }
    // The texts, exactly.
    EXPECT_EQ(ui.shown[0].text, "No *.RES file(s) exist in the choosen directory " + answer +
                                    ".  Can not add to project.");
    // ui.shown[0] above is the last case's refusal. SRV10 and SRV11 repeat the newer and no-data
    // outcomes to check their exact texts.
    answer = survey("K/X/SRV10", {{"REDIR.RES", 100}, {"A.DIR", 150}});
    ui.shown.clear();
    ui.script = {"OK"};
    form->Import();
    EXPECT_EQ(ui.shown[0].text,
              "Some files with extension DIR are newer than the *.RES files.  May need to update by running data "
              "reductions.");
    answer = survey("K/X/SRV11", {{"REDIR.RES", 100}});
    ui.shown.clear();
    ui.script = {"OK"};
    form->Import();
    EXPECT_EQ(ui.shown[0].text, "No data files with extension DIR exist for date comparasion.");

    // The selector was asked in the type's mode, at the last folder moved
    // to the type's data kind.
    ASSERT_FALSE(asked.empty());
    // asked[0] comes from the first Import: the caption is built from the type's name, and the
    // start is the last path with TRACKER moved to DIRECT.
    EXPECT_EQ(asked[0].first, "Input Theo field data from");
    EXPECT_EQ(asked[0].second, "D:\\K\\BRIDGE\\NORTH\\DIRECT\\SRV001\\");
}

TEST_F(Import, CancelDuplicatesAndUnknownLocationsAddNothing)
{
    // The results at 100 and the data at 50 show no box, so no script is needed.
    answer = survey("K/DIRECT/SRV1", {{"REDIR.RES", 100}, {"A.DIR", 50}});
    form->Import();
    ASSERT_EQ(folders(0).size(), 1u);

    // The same folder again, under the other type: the tree refuses the key.
    form->selectedInput = 2;
    // The key is the folder path, which is already under Theo, so the refusal comes as a Program
    // Error box and Both gets nothing.
    ui.script = {"OK"};
    form->Import();
    EXPECT_EQ(folders(1).size(), 0u);
    EXPECT_EQ(ui.count("msgbox"), 1u);
    EXPECT_EQ(ui.shown[0].title, "Program Error");

    // Several location words, none in the folder: no code, no extensions.
    answer = survey("K/OTHER/SRV2", {{"REDIR.RES", 100}, {"A.DIR", 50}});
    // Neither of Both's words, DIRECT or TRACKER, appears in K/OTHER, so the location in the
    // message is empty and the folder is refused.
    ui.shown.clear();
    ui.script = {"OK"};
    form->Import();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Extensions Not Found");
    EXPECT_EQ(ui.shown[0].text, "Can not find extension information for location .  Can not add to project.");
    EXPECT_EQ(folders(1).size(), 0u);

    // The folder holds the second word: that is the code.
    answer = survey("K/DIRECT/SRV3", {{"REDIR.RES", 100}, {"A.DIR", 50}});
    // K/DIRECT holds DIRECT, which becomes the code; no box appears, so no script is set.
    ui.shown.clear();
    form->Import();
    EXPECT_EQ(folders(1), (std::vector<std::string>{answer}));

    // Cancel in the selector.
    answer.clear();
    // An empty answer is a cancel: the directory label stays empty, no box appears, and Both keeps
    // its one folder.
    ui.shown.clear();
    form->Import();
    EXPECT_TRUE(form->lblDirectory.empty());
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(folders(1).size(), 1u);
}

// Path type 2 is saved to kd_kalmor.ini and shown as Manual. Import then asks with the folder
// chooser, answered from the script, and never calls the selector hook; the chosen folder is
// recorded as the Manual last path.
TEST_F(Import, ManualPathTypeUsesTheFolderDialogAndKeepsItsFolder)
{
    form->SetPathType(2);
    EXPECT_EQ(ReadINI("kd_kalmor.ini", "Kalmor Info", "Path_type"), "2");
    EXPECT_EQ(form->panel2, "Manual");
    const std::string folder = survey("K/DIRECT/SRV7", {{"REDIR.RES", 100}, {"A.DIR", 50}});
    ui.script = {folder};
    form->Import();
    EXPECT_TRUE(asked.empty());
    ASSERT_EQ(ui.count("folder"), 1u);   // a folder chooser, no made-up file name
    EXPECT_EQ(ui.count("file"), 0u);
    EXPECT_EQ(folders(0), (std::vector<std::string>{folder}));
    EXPECT_EQ(ReadINI("kd_kalmor.ini", "Last Path", "Manual"), folder);
}

TEST_F(Import, NodeClicksSelectTypesAndRemoveFoldersAfterTwoYeses)
{
    answer = survey("K/DIRECT/SRV1", {{"REDIR.RES", 100}, {"A.DIR", 50}});
    form->Import();
    ASSERT_EQ(folders(0).size(), 1u);

    // A type's name selects that type; the Data Types root leaves the selection alone.
    form->NodeClick("Both");
    EXPECT_EQ(form->selectedInput, 2u);
    form->NodeClick("Data Types");
    EXPECT_EQ(form->selectedInput, 2u);

    // Clicking a folder asks in turn whether to edit its results, whether to remove it, and for
    // confirmation. Cancel at the first ends the click, and No at the confirmation keeps the
    // folder; only Yes to both remove and confirm removes it.
    ui.script = {"Cancel"};
    form->NodeClick(answer);
    EXPECT_EQ(folders(0).size(), 1u);
    ui.script = {"No", "Yes", "No"};
    form->NodeClick(answer);
    EXPECT_EQ(folders(0).size(), 1u);
    ui.shown.clear();
    ui.script = {"No", "Yes", "Yes"};
    form->NodeClick(answer);
    EXPECT_TRUE(folders(0).empty());
    ASSERT_EQ(ui.shown.size(), 3u);
    EXPECT_EQ(ui.shown[0].text, "Do you wish to edit the *.RES files in folder " + answer + "?");
    EXPECT_EQ(ui.shown[1].text, "Do you wish to remove the folder " + answer + " from the input file?");
    EXPECT_EQ(ui.shown[2].text, "Are you sure you wish to remove the folder " + answer + "?");

    // Clear All Obs leaves the data types.
    answer = survey("K/DIRECT/SRV2", {{"REDIR.RES", 100}, {"A.DIR", 50}});
    form->selectedInput = 1;
    form->Import();
    // ClearAllObs empties Theo's folders but keeps both types.
    form->ClearAllObs();
    EXPECT_TRUE(folders(0).empty());
    EXPECT_EQ(form->tree.types().size(), 2u);
}

TEST_F(Import, CreateNamesTheWeightThatCouldNotBeRead)
{
    // Blanking Theo's ZAngle1 makes Load fail the weights with a box. Create then refuses with a
    // box naming the section and the key.
    WriteINI("kd_input.ini", "Angle", "ZAngle1", "");
    ui.script = {"OK"};
    form->Load();
    EXPECT_FALSE(form->weightsRead.ok);
    ui.shown.clear();
    ui.script = {"OK"};
    form->Create();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Weights Not Read");
    EXPECT_NE(ui.shown[0].text.find("[Angle], key ZAngle1"), std::string::npos) << ui.shown[0].text;
}

TEST_F(Import, TheInputFileFolderAndNameAreAskedFor)
{
    ui.script = {"OK"};
    // With no folder imported, SetupCreateInput refuses with a box before asking for any folder.
    EXPECT_FALSE(form->SetupCreateInput(0, 0));
    EXPECT_EQ(ui.count("msgbox", "No observation data exists!  You must first import it!"), 1u);
    EXPECT_TRUE(asked.empty());

    // Path type 1: the tree in its input-file mode, at the survey's ADJUST folder.
    answer = folderD("K/BRIDGE/NORTH/ADJUST/SRV001");
    // The start folder is the last path moved to ADJUST. The chosen folder goes to lblDirectory,
    // and panel3 tells what is being made; an empty answer then returns false.
    EXPECT_TRUE(form->SetupCreateInput(3, 1));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, "TARN input file location");
    EXPECT_EQ(asked[0].second, "D:\\K\\BRIDGE\\NORTH\\ADJUST\\SRV001\\");
    EXPECT_EQ(form->lblDirectory, answer);
    EXPECT_EQ(form->panel3, "Creating TARN input file");
    answer.clear();
    EXPECT_FALSE(form->SetupCreateInput(3, 1));

    // The name: upper case before its first "."; an existing file only after a Yes.
    const std::string folder = folderD("K/BRIDGE/NORTH/ADJUST/SRV001");
    ui.shown.clear();
    ui.script = {" proj1.dat "};
    EXPECT_EQ(desk::GetInputFileName(folder), "PROJ1.INP");
    spit(native("K/BRIDGE/NORTH/ADJUST/SRV001/PROJ1.INP"), "old");
    // proj1 meets the existing PROJ1.INP: No asks for the name again, and net gives NET.INP.
    // Proj1.x with Yes keeps PROJ1.INP; both questions count toward the two boxes.
    ui.script = {"proj1", "No", "net", };
    EXPECT_EQ(desk::GetInputFileName(folder), "NET.INP");
    ui.script = {"Proj1.x", "Yes"};
    EXPECT_EQ(desk::GetInputFileName(folder), "PROJ1.INP");
    ASSERT_EQ(ui.count("msgbox", "File PROJ1.INP already exists in the choosen path!  Do you wish to overwrite?"), 2u);
    // Enter answers No: Yes would replace the input and the files made with it.
    for (const auto& box : ui.shown)
        if (box.kind == "msgbox") {
            EXPECT_EQ(box.title + "|" + box.detail, "File Exists|YesNo,Question,default No");
        }
    // A cancel, blanks, or a name that is empty before its dot all give no name.
    for (const char* none : {"<cancel>", "   ", ".INP"}) {
        ui.script = {none};
        EXPECT_EQ(desk::GetInputFileName(folder), "") << none;
    }
    // GetInputFileName only picks a name, so the existing file keeps its contents even after the
    // Yes.
    EXPECT_EQ(slurp(native("K/BRIDGE/NORTH/ADJUST/SRV001/PROJ1.INP")), "old");
}

} // namespace

namespace {

// Uses the fixture's files unchanged, so these tests check the configuration the fixture installs.
class Kinds : public BuilderTest {};

// The configuration as shipped (installed by the fixture from the program
// folder's system\): every input type reads only results of its own kind,
// and no two reductions write one result file.
TEST_F(Kinds, TheShippedInputTypesReadOnlyResultsOfTheirKind)
{
    // Slot 0 stays unused: ReadIniInputTypes fills the types from index 1 and returns their count.
    // With dimension 0, every type read must give an empty refusal.
    std::vector<desk::InputTypeRec> types(1);
    const size_t n = desk::ReadIniInputTypes(types);
    ASSERT_GE(n, 1u);
    for (size_t i = 1; i <= n; ++i)
        EXPECT_EQ(desk::KindRefusal(types[i].Section, "D:\\X\\", types[i].Location, 0), "") << types[i].Name;

    // For each epoch code, the result files listed by its 1d, 2d and 3dResFile keys are collected
    // from token index 2 on. Then every file that a reduction of the code's extensions writes is
    // checked against them.
    std::vector<std::string> codes;
    Tokenize(codes, ReadINI("kd_datatype.ini", "Data Types", "Epochs"));
    // A second emplace of the same file fails, meaning two reductions would write that file.
    std::map<std::string, std::string> writer;   // result file -> extension whose reduction writes it
    for (size_t c = 1; c < codes.size(); ++c) {
        std::vector<std::string> exts, listed;
        Tokenize(exts, ReadINI("kd_datatype.ini", codes[c], "Extension"));
        for (int d = 1; d <= 3; ++d) {
            std::vector<std::string> keys;
            Tokenize(keys, ReadINI("kd_input.ini", codes[c], std::to_string(d) + "dResFile"));
            listed.insert(listed.end(), keys.begin() + std::min<size_t>(keys.size(), 2), keys.end());
        }
        for (size_t e = 1; e < exts.size(); ++e) {
            // A code's own Reduce key wins, and the File Types section is the fallback. Words from
            // index 2 on are the result files the reduction writes.
            std::string reduce = ReadINI("kd_datatype.ini", codes[c], exts[e] + "_Reduce");
            if (reduce.empty())
                reduce = ReadINI("kd_datatype.ini", "File Types", exts[e] + "_Reduce");
            std::vector<std::string> words;
            Tokenize(words, reduce);
            for (size_t w = 2; w < words.size(); ++w) {
                SCOPED_TRACE(codes[c] + " " + exts[e] + " " + words[w]);
                EXPECT_TRUE(writer.emplace(words[w], exts[e]).second) << "also written for " << writer[words[w]];
                EXPECT_NE(std::find(listed.begin(), listed.end(), words[w]), listed.end())
                    << "not read by the builder";
            }
        }
    }
    // The tracker results file is written by exactly one reduction.
    EXPECT_EQ(writer.count("TRAK.RES"), 1u);
}

// The shipped tracker type lists its results for 3-D input only: a 2-D
// input's refusal says so, and what would let the folder in, rather than
// that results of "none" hold no tracker observations.
TEST_F(Kinds, ADataTypeWithoutResultsForTheDimensionSaysWhatIsMissing)
{
    // 3-D input is accepted. For 2 or 1 dimensions the text names the missing ResFile key and the
    // two ways to let the folder in.
    EXPECT_EQ(desk::KindRefusal("Tracker", "D:\\X\\", "TRACKER", 3), "");
    EXPECT_EQ(desk::KindRefusal("Tracker", "D:\\X\\", "TRACKER", 2),
              "The folder D:\\X\\ is of data type TRACKER, whose result files kd_input.ini lists for 3 "
              "dimensions only: its [TRACKER] section has no 2dResFile line.  Build the input in 3 dimensions, "
              "or add that line.");
    EXPECT_EQ(desk::KindRefusal("Tracker", "D:\\X\\", "TRACKER", 1),
              "The folder D:\\X\\ is of data type TRACKER, whose result files kd_input.ini lists for 3 "
              "dimensions only: its [TRACKER] section has no 1dResFile line.  Build the input in 3 dimensions, "
              "or add that line.");
}

// A tracker folder holds the files of one of its two types: the other type's
// missing data files are no news. Only a folder with none at all is told.
TEST_F(Kinds, NoDataFilesIsToldOnlyWhenTheFolderHoldsNoneOfItsTypes)
{
    std::string folder;
    // The hook captures folder by reference, so setting it before each Import chooses the answer.
    desk::InputForm form(desk::InputForm::Hooks{[&](const std::string&, const std::string&) { return folder; }, {}, {}, {}, {}});
    form.Load();
    ASSERT_FALSE(form.inputItems.empty());
    ASSERT_EQ(form.inputItems[0], "Laser Tracker");
    form.selectedInput = 1;
    // Every folder is added. A folder with LTD data, or with TRK data beside other files, shows no
    // box; one with results but no data file at all shows one box per data extension, TRK first.
    struct Case {
        const char* epoch;
        std::vector<std::pair<std::string, int>> files;
        std::vector<std::string> told;   // the "No Data Files" texts
    } cases[] = {
        {"SRV1", {{"LTD.RES", 100}, {"A.LTD", 50}}, {}},
        {"SRV2", {{"TRAK.RES", 100}, {"A.TRK", 50}, {"A.ANG", 50}, {"A.DST", 50}}, {}},
        {"SRV3", {{"LTD.RES", 100}},
         {"No data files with extension TRK exist for date comparasion.",
          "No data files with extension LTD exist for date comparasion."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.epoch);
        const std::string rel = std::string("K/BRIDGE/NORTH/TRACKER/") + c.epoch;
        folder = folderD(rel);
        for (const auto& [name, seconds] : c.files)
            stamped(rel + "/" + name, seconds);
        ui.shown.clear();
        ui.script = {"OK", "OK"};
        const size_t before = form.tree.types()[0].folders.size();
        form.Import();
        EXPECT_EQ(form.tree.types()[0].folders.size(), before + 1);
        std::vector<std::string> told;
        for (const auto& box : ui.shown) {
            EXPECT_EQ(box.title, "No Data Files");
            told.push_back(box.text);
        }
        EXPECT_EQ(told, c.told);
    }
}

TEST_F(Kinds, AFolderWhoseResultsHoldAnotherKindIsRefusedAtImportAndAtCreate)
{
    // The folder's results hold angles only (REDIR and ZENITH), so only Theo accepts it. TS,
    // Levelling and Distances refuse it with a box naming the folder and the kind it lacks.
    inputIni({"[Tracker]", "Number=0", "[Total]", "Number=1", "Name1=TS", "Location1=DIRECT", "HAngle1=0.0003",
              "ZAngle1=0.0003", "SDist1=0.0005", "HDist1=0.0005", "LHAngle1=0", "LZAngle1=0", "LinAngle1=0",
              "[Height]", "Number=1", "Name1=Levelling", "Location1=DIRECT", "HDiff1=0.0001", "[Angle]", "Number=1",
              "Name1=Theo", "Location1=DIRECT", "HAngle1=0.0003", "ZAngle1=0.0003", "[Distance]", "Number=1",
              "Name1=Distances", "Location1=DIRECT", "SDist1=0.0002", "HDist1=0.0002", "[Gyro]", "Number=0",
              "[Offset]", "Number=0", "[DIRECT]", "2dResFile=ANGLERES REDIR.RES ZENITH.RES",
              "3dResFile=ANGLERES REDIR.RES ZENITH.RES"});
    // Only DIRECT, with the DIR extension, whose reduction writes the two angle files.
    spit(windows / "kd_datatype.ini", lines({"[Data Types]", "Epochs=DIRECT", "[DIRECT]", "Extension=DIR",
                                             "[File Types]", "DIR_Reduce=boilarc.exe REDIR.RES ZENITH.RES"}));
    const std::string folder = folderD("K/BRIDGE/NORTH/DIRECT/SRV1");
    stamped("K/BRIDGE/NORTH/DIRECT/SRV1/A.DIR", 50);
    spit(native("K/BRIDGE/NORTH/DIRECT/SRV1/REDIR.RES"), lines({"ST1", "P1 12.34560", "QUIT"}));
    spit(native("K/BRIDGE/NORTH/DIRECT/SRV1/ZENITH.RES"), lines({"ST1", "P1 99.00000", "QUIT"}));
    desk::InputForm form(desk::InputForm::Hooks{[&](const std::string&, const std::string&) { return folder; }, {}, {}, {}, {}});
    form.Load();
    ASSERT_EQ(form.inputItems, (std::vector<std::string>{"TS", "Levelling", "Theo", "Distances"}));
    struct Case {
        size_t item;
        const char* kind;   // "" accepted
    } cases[] = {{1, "total-station observations"}, {2, "height differences"}, {3, ""}, {4, "distances"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        form.selectedInput = c.item;
        ui.shown.clear();
        ui.script = {"OK"};
        form.Import();
        // Types are indexed from 0 here, while items count from 1.
        const auto& added = form.tree.types()[c.item - 1].folders;
        if (*c.kind == 0) {
            EXPECT_EQ(added.size(), 1u);
            continue;
        }
        EXPECT_TRUE(added.empty());
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].title, "Wrong Data Type");
        EXPECT_NE(ui.shown[0].text.find(folder), std::string::npos) << ui.shown[0].text;
        EXPECT_NE(ui.shown[0].text.find(std::string("hold no ") + c.kind), std::string::npos) << ui.shown[0].text;
    }

    // A project saved earlier brings the folder under Levelling: Create
    // gathers nothing and writes no file.
    form.tree.removeFolder(folder);
    // Adding the folder straight to the tree skips Import's check, so GatherData must refuse it in
    // its turn.
    form.tree.addFolder("Levelling", folder);
    ui.shown.clear();
    ui.script = {"OK"};
    EXPECT_FALSE(form.GatherData());
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Wrong Data Type");
    EXPECT_NE(ui.shown[0].text.find("No file was written."), std::string::npos);
    // HeightObs may be too short to hold index 1 when nothing is gathered, so both outcomes pass.
    EXPECT_TRUE(form.obs.HeightObs.size() < 2 || form.obs.HeightObs[1].Count == 0);
}

} // namespace
