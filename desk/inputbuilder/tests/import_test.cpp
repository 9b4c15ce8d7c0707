// The builder screen's import of reduced-data folders and its tree clicks.
#include "builderFixture.h"

using namespace buildertest;

namespace {

class Import : public BuilderTest {
protected:
    std::vector<std::pair<std::string, std::string>> asked;   // caption, start
    std::string answer;
    std::unique_ptr<desk::InputForm> form;

    void SetUp() override
    {
        BuilderTest::SetUp();
        inputIni({"[Tracker]", "Number=0", "[Total]", "Number=0", "[Height]", "Number=0", "[Angle]", "Number=1",
                  "Name1=Theo", "Icon1=angle.png", "Location1=DIRECT", "HAngle1=0.0003", "ZAngle1=0.0003",
                  "[Distance]", "Number=1", "Name1=Both", "Location1=DIRECT TRACKER", "SDist1=0.001",
                  "HDist1=0.001", "[Gyro]", "Number=0", "[Offset]", "Number=0"});
        WriteINI("kd_kalmor.ini", "Last Path", "Kalmor", "D:\\K\\BRIDGE\\NORTH\\TRACKER\\SRV001\\");
        form = std::make_unique<desk::InputForm>(desk::InputForm::Hooks{
            [this](const std::string& caption, const std::string& start) {
                asked.emplace_back(caption, start);
                return answer;
            },
            {},
            {}});
        form->Load();
        ASSERT_TRUE(form->loaded);
        ASSERT_EQ(form->inputItems, (std::vector<std::string>{"Theo", "Both"}));
        EXPECT_EQ(form->selectedInput, 1u);
    }

    // A survey folder on drive D with files stamped at the given seconds.
    std::string survey(const std::string& rel, std::vector<std::pair<std::string, int>> files)
    {
        const std::string folder = folderD(rel);
        for (const auto& [name, seconds] : files)
            stamped(rel + "/" + name, seconds);
        return folder;
    }

    const std::vector<std::string>& folders(size_t type) const { return form->tree.types()[type].folders; }
};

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
            ui.script.clear();
        } else {
            ASSERT_EQ(ui.shown.size(), 1u) << c.name;
            EXPECT_EQ(ui.shown[0].title, c.title);
        }
    }
    // The texts, exactly.
    EXPECT_EQ(ui.shown[0].text, "No *.RES file(s) exist in the choosen directory " + answer +
                                    ".  Can not add to project.");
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
    EXPECT_EQ(asked[0].first, "Input Theo field data from");
    EXPECT_EQ(asked[0].second, "D:\\K\\BRIDGE\\NORTH\\DIRECT\\SRV001\\");
}

TEST_F(Import, CancelDuplicatesAndUnknownLocationsAddNothing)
{
    answer = survey("K/DIRECT/SRV1", {{"REDIR.RES", 100}, {"A.DIR", 50}});
    form->Import();
    ASSERT_EQ(folders(0).size(), 1u);

    // The same folder again, under the other type: the tree refuses the key.
    form->selectedInput = 2;
    ui.script = {"OK"};
    form->Import();
    EXPECT_EQ(folders(1).size(), 0u);
    EXPECT_EQ(ui.count("msgbox"), 1u);
    EXPECT_EQ(ui.shown[0].title, "Program Error");

    // Several location words, none in the folder: no code, no extensions.
    answer = survey("K/OTHER/SRV2", {{"REDIR.RES", 100}, {"A.DIR", 50}});
    ui.shown.clear();
    ui.script = {"OK"};
    form->Import();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Extensions Not Found");
    EXPECT_EQ(ui.shown[0].text, "Can not find extension information for location .  Can not add to project.");
    EXPECT_EQ(folders(1).size(), 0u);

    // The folder holds the second word: that is the code.
    answer = survey("K/DIRECT/SRV3", {{"REDIR.RES", 100}, {"A.DIR", 50}});
    ui.shown.clear();
    form->Import();
    EXPECT_EQ(folders(1), (std::vector<std::string>{answer}));

    // Cancel in the selector.
    answer.clear();
    ui.shown.clear();
    form->Import();
    EXPECT_TRUE(form->lblDirectory.empty());
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(folders(1).size(), 1u);
}

TEST_F(Import, ManualPathTypeUsesTheFolderDialogAndKeepsItsFolder)
{
    form->SetPathType(2);
    EXPECT_EQ(ReadINI("kd_kalmor.ini", "Kalmor Info", "Path_type"), "2");
    EXPECT_EQ(form->panel2, "Manual");
    const std::string folder = survey("K/DIRECT/SRV7", {{"REDIR.RES", 100}, {"A.DIR", 50}});
    ui.script = {folder + "THEORES"};
    form->Import();
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(folders(0), (std::vector<std::string>{folder}));
    EXPECT_EQ(ReadINI("kd_kalmor.ini", "Last Path", "Manual"), folder);
}

TEST_F(Import, NodeClicksSelectTypesAndRemoveFoldersAfterTwoYeses)
{
    answer = survey("K/DIRECT/SRV1", {{"REDIR.RES", 100}, {"A.DIR", 50}});
    form->Import();
    ASSERT_EQ(folders(0).size(), 1u);

    form->NodeClick("Both");
    EXPECT_EQ(form->selectedInput, 2u);
    form->NodeClick("Data Types");
    EXPECT_EQ(form->selectedInput, 2u);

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
    form->ClearAllObs();
    EXPECT_TRUE(folders(0).empty());
    EXPECT_EQ(form->tree.types().size(), 2u);
}

TEST_F(Import, CreateNamesTheWeightThatCouldNotBeRead)
{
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
    EXPECT_FALSE(form->SetupCreateInput(0, 0));
    EXPECT_EQ(ui.count("msgbox", "No observation data exists!  You must first import it!"), 1u);
    EXPECT_TRUE(asked.empty());

    // Path type 1: the tree in its input-file mode, at the survey's ADJUST folder.
    answer = folderD("K/BRIDGE/NORTH/ADJUST/SRV001");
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
    ui.script = {"proj1", "No", "net", };
    EXPECT_EQ(desk::GetInputFileName(folder), "NET.INP");
    ui.script = {"Proj1.x", "Yes"};
    EXPECT_EQ(desk::GetInputFileName(folder), "PROJ1.INP");
    ASSERT_EQ(ui.count("msgbox", "File PROJ1.INP already exists in the choosen path!  Do you wish to overwrite?"), 2u);
    for (const char* none : {"<cancel>", "   ", ".INP"}) {
        ui.script = {none};
        EXPECT_EQ(desk::GetInputFileName(folder), "") << none;
    }
    EXPECT_EQ(slurp(native("K/BRIDGE/NORTH/ADJUST/SRV001/PROJ1.INP")), "old");
}

} // namespace
