// Editing and printing a run's files: the suite's editors run and are
// waited for, the user's text editor is started with the native path.
#include "runnerFixture.h"

#include "kalmor/paths.h"

#include <chrono>
#include <thread>

using namespace runnertest;

namespace {

class EditTest : public RunnerTest {
protected:
    fs::path programs, editorLog, net;
    std::string master;

    void SetUp() override
    {
        RunnerTest::SetUp();
        // A folder with a blank in its name.
        net = driveD / "MY NET" / "ADJUST";
        fs::create_directories(net);
        master = "D:\\MY NET\\ADJUST\\NET.INP";
        spit(net / "NET.INP", "T\r\n");
        spit(net / "NET_v03.INP", "T\r\n");
        programs = root / "Programs";
        fs::create_directories(programs);
        for (const char* name : {"quillobs", "quillopt", "texted"})
            fs::copy_file(STANDIN_EDITOR, programs / name);
        desk::SuiteProgramFolder() = plat::withBackslash(plat::toDriveForm(programs.string()));
        editorLog = root / "editor.log";
        ::setenv("RUNNER_EDITOR_LOG", editorLog.c_str(), 1);
        WriteINI("kd_kalmor.ini", "General Editor", "Path", desk::SuiteProgramFolder());
        WriteINI("kd_kalmor.ini", "General Editor", "Name", "texted");
    }
    void TearDown() override
    {
        ::unsetenv("RUNNER_EDITOR_LOG");
        ::unsetenv("RUNNER_EDITOR_CREATE");
        desk::SuiteProgramFolder().clear();
        RunnerTest::TearDown();
    }

    // The editor's record, waiting for one that was not waited for.
    std::vector<std::string> recorded(size_t expected = 2)
    {
        testsupport::waitFor([&] { return lines(slurp(editorLog)).size() >= expected; });
        return lines(slurp(editorLog));
    }

    desk::TarnForm formOnVersion3()
    {
        desk::TarnForm form;
        form.Load();
        form.SetInput(master);
        form.SelectVersion(1);
        return form;
    }
};

TEST_F(EditTest, SuiteEditorGetsTheVersionAsOneArgumentAndTheListIsRefreshed)
{
    desk::TarnForm form = formOnVersion3();
    ASSERT_EQ(form.versions.at(1), "Version 03");
    form.ClickBox(desk::FileBox::Input, true);
    // The editor saves a version that sorts before the chosen one.
    ::setenv("RUNNER_EDITOR_CREATE", (net / "NET_v01.INP").c_str(), 1);
    form.Edit();
    const auto args = recorded();
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(args[0], "argc 1");
    // A program outside the program folder gets the path in native form.
    EXPECT_EQ(args[1], (net / "NET_v03.INP").string());
    EXPECT_EQ(form.versions, (std::vector<std::string>{"Master", "Version 01", "Version 03"}));
    EXPECT_EQ(form.versionIndex, 1);   // the same position: now version 01
    EXPECT_TRUE(boxes().empty());
}

TEST_F(EditTest, ParameterEditorGetsTheInputFileAndTheLabelFollowsThePar)
{
    desk::TarnForm form = formOnVersion3();
    EXPECT_TRUE(form.parRed);
    form.ClickBox(desk::FileBox::Input, true);
    form.ClickBox(desk::FileBox::Par, true);
    EXPECT_FALSE(form.chkInputFile.ticked);
    ::setenv("RUNNER_EDITOR_CREATE", (net / "NET_v03.PAR").c_str(), 1);
    form.Edit();
    EXPECT_EQ(recorded().at(1), (net / "NET_v03.INP").string());
    EXPECT_FALSE(form.parRed);
}

TEST_F(EditTest, TextEditorGetsTheNativePathWithoutWaiting)
{
    desk::TarnForm form = formOnVersion3();
    form.ChooseEditor(true);
    EXPECT_EQ(ReadINI("kd_kalmor.ini", "Kalmor Info", "Editor_type"), "0");
    EXPECT_EQ(form.frameCaption, "File Options (Text)");
    form.ClickBox(desk::FileBox::Output, true);
    form.Edit();
    EXPECT_EQ(recorded().at(1), (net / "NET_v03.OUT").string());
    fs::remove(editorLog);
    form.ClickBox(desk::FileBox::Par, true);
    form.Edit();
    EXPECT_EQ(recorded().at(1), (net / "NET_v03.PAR").string());
}

TEST_F(EditTest, MissingEditorsAreReported)
{
    desk::TarnForm form = formOnVersion3();
    WriteINI("kd_kalmor.ini", "General Editor", "Name", "gone");
    // The suite's editor does not need the text editor.
    form.ClickBox(desk::FileBox::Input, true);
    form.Edit();
    EXPECT_EQ(recorded().size(), 2u);
    EXPECT_TRUE(boxes().empty());
    // The listing always opens in the text editor.
    form.ClickBox(desk::FileBox::Output, true);
    ui.script = {"OK"};
    form.Edit();
    const std::string editor = desk::SuiteProgramFolder() + "gone";
    EXPECT_EQ(boxes(), std::vector<std::string>{"Editor Not Found|Editor " + editor +
                                                " does not exitst.  Can not edit file(s)."});
    // A missing suite editor goes to the error routine.
    fs::remove(programs / "quillobs");
    form.ClickBox(desk::FileBox::Input, true);
    ui.shown.clear();
    ui.script = {"OK"};
    form.Edit();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Program Error");
    EXPECT_NE(slurp(root / "ERROR.LOG").find("frmTarn-cmdEdit"), std::string::npos);
}

// A text editor that refuses the file at once (a file opener finding no
// program for it) is reported with the file and the opener's own words; the
// listing, which is only read, then opens in the suite's own text window.
TEST_F(EditTest, AnEditorThatRefusesTheFileSaysWhichFileAndWhy)
{
    spit(programs / "opener", "#!/bin/sh\necho \"no method available for opening '$1'\" >&2\nexit 3\n");
    fs::permissions(programs / "opener", fs::perms::owner_all);
    WriteINI("kd_kalmor.ini", "General Editor", "Name", "opener");
    desk::TarnForm form = formOnVersion3();
    form.ChooseEditor(true);
    form.ClickBox(desk::FileBox::Input, true);
    ui.script = {"OK"};
    form.Edit();
    const std::string native = (net / "NET_v03.INP").string();
    EXPECT_EQ(boxes(), std::vector<std::string>{
                           "Cannot Open File|The file D:\\MY NET\\ADJUST\\NET_v03.INP could not be opened: the program " +
                           desk::SuiteProgramFolder() + "opener ended with code 3: no method available for opening '" +
                           native + "'."});
    EXPECT_EQ(ui.shown.back().detail, "OK,Exclamation");

    ui.shown.clear();
    form.ClickBox(desk::FileBox::Output, true);
    form.Edit();
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(ui.count("text", "D:\\MY NET\\ADJUST\\NET_v03.OUT"), 1u);
}

TEST_F(EditTest, PrintPrintsTheMastersFilesThatAreTicked)
{
    desk::TarnForm form = formOnVersion3();
    form.Print();   // nothing ticked
    EXPECT_EQ(ui.count("print"), 0u);
    form.ClickBox(desk::FileBox::Input, true);
    form.Print();
    ASSERT_EQ(ui.count("print"), 1u);
    EXPECT_NE(ui.shown.back().text.find("File Name : D:\\MY NET\\ADJUST\\NET.INP"), std::string::npos)
        << ui.shown.back().text;
    // Printer set-up: a cancel ends quietly.
    ui.script = {"cancel"};
    form.PrinterSetupItem();
    EXPECT_EQ(ui.shown.back().kind, "printer");
    EXPECT_TRUE(boxes().empty());
}

} // namespace
