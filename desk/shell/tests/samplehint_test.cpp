// The sentence a start without a survey says about the sample tree, and
// when start-up shows it.
#include "shellTestSupport.h"

#include "kalmor/instance.h"

using namespace shelltest;

namespace {

using SampleHintTest = Sandbox;

// A program folder that ships the sample (its lay-out script), or not.
fs::path programFolder(const fs::path& root, bool shipsSample)
{
    const fs::path app = root / "prog";
    fs::create_directories(app / "samples");
    if (shipsSample)
        spit(app / "samples" / "install.sh", "#!/bin/sh\n");
    return app;
}

TEST_F(SampleHintTest, SaidWhileNoSurveyExistsAndTheProgramShipsTheSample)
{
    struct Case {
        const char* what;
        bool ships;
        std::vector<std::pair<std::string, bool>> init;   // entries (name, folder?); none: no folder
        bool initSet;
        bool hint;
    };
    const Case cases[] = {
        {"no init folder set", true, {}, false, true},
        {"init folder missing", true, {}, true, true},
        {"init folder empty", true, {{"", true}}, true, true},
        {"structure file only", true, {{"BRIDGE.STR", false}, {"CHOICES.SYS", false}}, true, true},
        {"a folder named like a path file", true, {{"OLD.PTH", true}}, true, true},
        {"a survey's path file", true, {{"BRIDGE.PTH", false}}, true, false},
        {"a path file in lower case", true, {{"bridge.pth", false}}, true, false},
        {"no sample shipped", false, {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path base = root / c.what;
        const fs::path app = programFolder(base, c.ships);
        const fs::path init = base / "INIT";
        for (const auto& [name, folder] : c.init) {
            if (folder)
                fs::create_directories(init / name);
            else
                spit(init / name, "x");
        }
        const std::string hint =
            desk::SampleHint(app.string() + "/", c.initSet ? init.string() + "/" : std::string());
        EXPECT_EQ(!hint.empty(), c.hint) << hint;
    }
}

TEST_F(SampleHintTest, TheSentenceNamesTheSampleFolderItsScriptAndTheProgram)
{
    const fs::path app = programFolder(root, true);
    const std::string s = app.string() + "/samples";
    // The program folder with or without its closing "/".
    for (const std::string& given : {app.string(), app.string() + "/"})
        EXPECT_EQ(desk::SampleHint(given, ""),
                  "The sample survey is in " + s + ": lay it out with \"bash " + s +
                      "/install.sh ~/kalmor-sample\" and start on it with \"cd ~/kalmor-sample/drive-c && "
                      "KALMOR_WINDIR=~/kalmor-sample/windows " +
                      app.string() + "/KalmorDesk\" (" + s + "/README.md tells more).");
}

// A first start (the master's empty folder paths, no survey): the box, then
// the folder set-up. The test program's folder ships the build's sample.
TEST_F(SampleHintTest, FirstStartSaysWhereTheSampleIsBeforeTheFolderSetUp)
{
    ASSERT_TRUE(fs::exists(fs::path(plat::programFolderNative()) / "samples" / "install.sh"))
        << "the test program's folder ships no sample";
    installIni();
    std::vector<std::string> calls;
    size_t boxesBeforeInit = 0;
    desk::StartupForms forms{{},
                             [&] {
                                 calls.push_back("init");
                                 boxesBeforeInit = ui.shown.size();
                             },
                             [&] { calls.push_back("home"); }};
    ui.script = {"OK"};
    std::unique_ptr<plat::SingleInstance> lock;
    EXPECT_EQ(desk::Main(forms, lock), desk::StartResult::HomeShown);
    EXPECT_EQ(calls, (std::vector<std::string>{"init", "home"}));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(boxesBeforeInit, 1u);
    EXPECT_EQ(ui.shown[0].title, "Sample Data");
    EXPECT_EQ(ui.shown[0].text, desk::SampleHint(plat::programFolderNative(), ""));

    // Once a survey exists the start says nothing of the sample, even when
    // its folders are not usable.
    fs::create_directories(driveD / "KALMOR" / "INIT");
    spit(driveD / "KALMOR" / "INIT" / "BRIDGE.PTH", " *       BRIDGE    NORTH     DIRECT    SRV001\r\n");
    WriteINI("kd_kalmor.ini", "Kalmor Info", "Init_path", "D:\\KALMOR\\INIT\\");
    ui.shown.clear();
    calls.clear();
    lock.reset();
    EXPECT_EQ(desk::Main(forms, lock), desk::StartResult::HomeShown);
    EXPECT_EQ(calls, (std::vector<std::string>{"init", "home"}));
    EXPECT_TRUE(ui.shown.empty());
}

} // namespace
