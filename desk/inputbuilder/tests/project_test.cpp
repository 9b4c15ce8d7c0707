// The builder project file: save, open, and what a failed save leaves.
#include "builderFixture.h"

#include <sys/stat.h>

using namespace buildertest;

namespace {

// Coordinate directories come from the global gTreeModel, filled from index 1 with BRIDGE\NORTH
// and BRIDGE\SOUTH before Load. No epoch sections are written.
class Project : public BuilderTest {
protected:
    std::unique_ptr<desk::InputForm> form;

    void SetUp() override
    {
        BuilderTest::SetUp();
        inputIni({"[Tracker]", "Number=1", "Name1=Laser", "Location1=TRACKER", "HAngle1=1", "ZAngle1=1", "SDist1=1",
                  "LHAngle1=1", "LZAngle1=1", "LinAngle1=0", "[Total]", "Number=0", "[Height]", "Number=0",
                  "[Angle]", "Number=1", "Name1=Theo", "Location1=DIRECT", "HAngle1=1", "ZAngle1=1", "[Distance]",
                  "Number=0", "[Gyro]", "Number=0", "[Offset]", "Number=0"});
        gTreeModel.assign(3, {});
        gTreeModel[1].Root = "BRIDGE";
        gTreeModel[1].Location = "NORTH";
        gTreeModel[2].Root = "BRIDGE";
        gTreeModel[2].Location = "SOUTH";
        gTreeModelCount = 2;
        form = std::make_unique<desk::InputForm>();
        form->Load();
        ASSERT_TRUE(form->loaded);
    }

    // This is the path as the program sees it; native("PROJ/...") is the same file on disk.
    std::string project(const std::string& name) { return "D:\\PROJ\\" + name; }
};

TEST_F(Project, AnEmptyScreenSavesThreeLinesAndThreeEnds)
{
    fs::create_directories(native("PROJ"));
    ui.script = {project("empty.gpf")};
    form->SaveProject();
    // The file holds the project line, the task line and the dimension, then three blocks each
    // closed by End: folders, coordinate directories and coordinate types. An empty screen writes
    // blank lines and dimension 3, and the path is recorded as the last project.
    EXPECT_EQ(slurp(native("PROJ/empty.gpf")), "\r\n\r\n3\r\nEnd\r\nEnd\r\nEnd\r\n");
    EXPECT_EQ(form->panel3, "Project " + project("empty.gpf") + " saved");
    EXPECT_EQ(ReadINI("kd_input.ini", "Project", "Last"), project("empty.gpf"));
}

TEST_F(Project, FoldersWithEndInTheirNamesSurviveTheRoundTrip)
{
    fs::create_directories(native("PROJ"));
    // The spaces are saved as typed and trimmed when the project is opened.
    form->txtProject = "  Bridge monitoring ";
    form->txtTask = "Spring";
    form->dimension = 2;
    // A folder name containing End must not end the block; only a whole End line does. Folders are
    // written type by type, Laser first, each type in the order the folders were added.
    form->tree.addFolder("Theo", "D:\\WESTEnd\\DATA\\");
    form->tree.addFolder("Theo", "D:\\K\\DIRECT\\SRV001\\");
    form->tree.addFolder("Laser", "D:\\K\\TRACKER\\SRV001\\");
    form->CheckCoordDirectory(2, true);   // BRIDGE\SOUTH
    form->coordTypes[1].ticked = true;    // Monuments
    ui.script = {project("p.gpf")};
    form->SaveProject();
    EXPECT_EQ(slurp(native("PROJ/p.gpf")),
              "  Bridge monitoring \r\nSpring\r\n2\r\nLaser>D:\\K\\TRACKER\\SRV001\\\r\n"
              "Theo>D:\\WESTEnd\\DATA\\\r\nTheo>D:\\K\\DIRECT\\SRV001\\\r\nEnd\r\nBRIDGE\\SOUTH\r\nEnd\r\n"
              "Monuments\r\nEnd\r\n");

    // This second form has its own folder and tick, and opening the project replaces both.
    desk::InputForm other;
    other.Load();
    other.tree.addFolder("Laser", "D:\\OLD\\");
    other.CheckCoordDirectory(1, true);
    ui.script = {project("p.gpf")};
    other.OpenProject();
    EXPECT_EQ(other.txtProject, "Bridge monitoring");
    EXPECT_EQ(other.txtTask, "Spring");
    EXPECT_EQ(other.dimension, 2);
    EXPECT_EQ(other.tree.types()[0].folders, (std::vector<std::string>{"D:\\K\\TRACKER\\SRV001\\"}));
    EXPECT_EQ(other.tree.types()[1].folders,
              (std::vector<std::string>{"D:\\WESTEnd\\DATA\\", "D:\\K\\DIRECT\\SRV001\\"}));
    EXPECT_FALSE(other.coordDirectorys[1].ticked);
    EXPECT_TRUE(other.coordDirectorys[2].ticked);
    EXPECT_TRUE(other.coordTypes[1].ticked);
    EXPECT_FALSE(other.coordTypes[0].ticked);
    EXPECT_EQ(other.panel3, "Project " + project("p.gpf") + " opened");
    // Only the two file dialogs appeared, with no message box.
    EXPECT_TRUE(ui.shown.size() == 2 && ui.shown[0].kind == "file" && ui.shown[1].kind == "file");
}

TEST_F(Project, NoToOverwriteAndAFailedSaveLeaveTheOldFileWhole)
{
    spit(native("PROJ/old.gpf"), "old project\r\n");
    // No to overwriting leaves the file as it was and the panel says NOT saved; the box's default
    // is No.
    ui.script = {project("old.gpf"), "No"};
    form->SaveProject();
    EXPECT_EQ(form->panel3, "Project " + project("old.gpf") + " NOT saved");
    EXPECT_EQ(slurp(native("PROJ/old.gpf")), "old project\r\n");
    // Enter answers No.
    EXPECT_EQ(ui.shown.back().title + "|" + ui.shown.back().detail, "Project Exists|YesNo,Question,default No");

    // A file that cannot be replaced: the error routine speaks, the old
    // bytes stay.
    ::chmod(native("PROJ/old.gpf").c_str(), 0444);
    // The read-only file makes the save fail after Yes. The permissions are restored before the
    // checks.
    ui.script = {project("old.gpf"), "Yes", "OK"};
    form->SaveProject();
    ::chmod(native("PROJ/old.gpf").c_str(), 0644);
    EXPECT_EQ(ui.count("msgbox"), 3u);   // the first No, then Yes and the error
    EXPECT_EQ(ui.shown.back().title, "Program Error");
    EXPECT_EQ(slurp(native("PROJ/old.gpf")), "old project\r\n");
    EXPECT_NE(form->panel3.find("NOT saved"), std::string::npos);
}

TEST_F(Project, OpeningReportsAMissingFileAndLinesOfAnotherConfiguration)
{
    // A missing file is reported with its path.
    ui.script = {project("none.gpf"), "OK"};
    form->OpenProject();
    EXPECT_EQ(ui.count("msgbox", "File " + project("none.gpf") + " does not exist.  Can not open project"), 1u);

    spit(native("PROJ/q.gpf"), "P\r\nT\r\n1\r\nGyro>D:\\G\\\r\nTheo>D:\\T\\\r\nEnd\r\nNowhere\r\nEnd\r\nIdeals\r\n"
                               "End\r\n");
    ui.shown.clear();
    ui.script = {project("q.gpf"), "OK"};
    // Dimension 1 is read before the Gyro line fails, so the Theo line after it and the Ideals
    // tick are never reached.
    form->OpenProject();
    // Gyro has no node: reported, and the reading ends there.
    ASSERT_EQ(ui.count("msgbox"), 1u);
    EXPECT_EQ(ui.shown.back().title, "Program Error");
    EXPECT_EQ(form->dimension, 1);
    EXPECT_TRUE(form->tree.types()[1].folders.empty());
    EXPECT_FALSE(form->coordTypes[3].ticked);
}

} // namespace

TEST_F(Project, ProjectDialogsListProjectFilesFirstAndStartInTheLastProjectsFolder)
{
    fs::create_directories(native("PROJ"));
    // The empty second answer cancels the open dialog. Each dialog's detail holds the mode, start
    // folder and name, then the filters.
    ui.script = {project("p.gpf"), ""};
    form->SaveProject();
    form->OpenProject();   // cancelled
    ASSERT_EQ(ui.count("file"), 2u);
    // No project yet: the dialog's own start folder; then that project's folder and name.
    EXPECT_EQ(ui.shown[0].detail, "Save|||Project Files (*.GPF)|*.gpf|All Files (*.*)|*.*");
    EXPECT_EQ(ui.shown[1].detail, "Open|D:\\PROJ\\|p.gpf|Project Files (*.GPF)|*.gpf|All Files (*.*)|*.*");
}

TEST_F(Project, OpenedFromAReductionTheScreenShowsThatDataTypesInputType)
{
    // Laser lies in TRACKER folders, Theo in DIRECT ones; Laser is first.
    struct Case { const char* dataType; bool found; size_t selected; };
    // Matching ignores case. A data type that no input type reads, or an empty one, returns false
    // and leaves the first type selected.
    const Case cases[] = {
        {"DIRECT", true, 2}, {"direct", true, 2}, {"TRACKER", true, 1},
        {"GYRO", false, 1},   // no input type reads it: the first stays
        {"", false, 1},
    };
    for (const auto& c : cases) {
        form->selectedInput = 1;
        EXPECT_EQ(form->SelectDataType(c.dataType), c.found) << c.dataType;
        EXPECT_EQ(form->selectedInput, c.selected) << c.dataType;
    }
}
