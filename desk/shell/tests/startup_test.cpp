// Start-up: INI installation, folder paths, simulator libraries, single instance.
#include "shellTestSupport.h"

#include "ErrorHandler.h"
#include "kalmor/ini.h"
#include "kalmor/fs.h"
#include "kalmor/instance.h"
#include "kalmor/process.h"

#include <sys/stat.h>

using namespace shelltest;

namespace {

using StartupTest = Sandbox;

const std::vector<std::string> kSix = {"kd_datatype.ini", "kd_input.ini",    "kd_main.ini",
                                       "kd_kalmor.ini",   "kd_download.ini", "kd_special.ini"};

std::vector<std::string> files(const std::vector<desk::IniInstallStep>& steps, const char* action)
{
    std::vector<std::string> out;
    for (const auto& s : steps)
        if (s.action == action)
            out.push_back(s.file);
    return out;
}

// The launcher's list as shipped: a count it can read, and each entry's
// icon a picture of the program folder, named by a full path.
TEST_F(StartupTest, ShippedLauncherListCountsItsEntriesAndNamesTheirIcons)
{
    plat::reloadDrives();   // drive Z is the root
    const std::string ini = (distDir() / "system" / "kd_special.ini").string();
    const std::string number = plat::iniRead(ini, "Programs", "Number");
    ASSERT_FALSE(number.empty());
    for (int i = 1; i <= std::stoi(number); ++i) {
        const std::string icon = plat::iniRead(ini, "Programs", "Icon" + std::to_string(i));
        ASSERT_FALSE(icon.empty()) << i;
        EXPECT_TRUE(plat::isFile(icon)) << icon;
        EXPECT_FALSE(plat::iniRead(ini, "Programs", "Program" + std::to_string(i)).empty()) << i;
    }
}

TEST_F(StartupTest, FreshOrMissingWindowsDirectoryGetsTheSixFilesInOrder)
{
    for (bool missing : {false, true}) {
        fs::remove_all(windows);
        if (missing) {
            plat::reloadDrives();   // default drives: the program folder is reached through Z
        } else {
            mapDrives("");
        }
        std::vector<desk::IniInstallStep> done;
        desk::InstallIniFiles(WindowsDir(), dist(), done);
        EXPECT_EQ(files(done, "copied"), kSix) << "missing=" << missing;
        for (const auto& f : kSix)
            EXPECT_EQ(slurp(windows / f), slurp(distDir() / "system" / f)) << f;
    }
}

TEST_F(StartupTest, ExistingFilesAreKeptAndOlderNamesRenamed)
{
    spit(windows / "kd_main.ini", "[Main Titles]\r\nTitle1=Mine\r\n");
    spit(windows / "kalmor.ini", "[Kalmor Info]\r\nPath_type=2\r\n");
    spit(windows / "special.ini", "old");   // kd_special.ini never had an older name
    // Both names present: the older one stays where it is.
    spit(windows / "kd_input.ini", "new input");
    spit(windows / "input.ini", "old input");

    std::vector<desk::IniInstallStep> done;
    desk::InstallIniFiles(WindowsDir(), dist(), done);

    EXPECT_EQ(files(done, "renamed"), std::vector<std::string>{"kd_kalmor.ini"});
    EXPECT_EQ(files(done, "copied"),
              (std::vector<std::string>{"kd_datatype.ini", "kd_download.ini", "kd_special.ini"}));
    EXPECT_EQ(slurp(windows / "kd_main.ini"), "[Main Titles]\r\nTitle1=Mine\r\n");
    EXPECT_EQ(slurp(windows / "kd_kalmor.ini"), "[Kalmor Info]\r\nPath_type=2\r\n");
    EXPECT_FALSE(fs::exists(windows / "kalmor.ini"));
    EXPECT_EQ(slurp(windows / "kd_input.ini"), "new input");
    EXPECT_EQ(slurp(windows / "input.ini"), "old input");
    EXPECT_EQ(slurp(windows / "special.ini"), "old");
    EXPECT_EQ(slurp(windows / "kd_special.ini"), slurp(distDir() / "system" / "kd_special.ini"));
}

TEST_F(StartupTest, MissingMasterCopyIsReportedWithItsPathAndLeavesStartUp)
{
    // The test program's own folder has no system\ folder.
    bool homeShown = false;
    desk::StartupForms forms;
    forms.showHome = [&] { homeShown = true; };
    ui.script = {"OK"};
    std::unique_ptr<plat::SingleInstance> lock;
    EXPECT_EQ(desk::Main(forms, lock), desk::StartResult::Left);
    EXPECT_FALSE(homeShown);
    ASSERT_EQ(ui.shown.size(), 1u);
    const auto& box = ui.shown[0];
    EXPECT_EQ(box.title, "Program Error");
    EXPECT_NE(box.text.find("Error : 53"), std::string::npos);
    EXPECT_NE(box.text.find(AppPath() + "system\\kd_datatype.ini"), std::string::npos) << box.text;
    EXPECT_NE(box.text.find("basMain-Main"), std::string::npos);
}

TEST_F(StartupTest, InitializeGolbalsReadsPathsAndPathType)
{
    writeGoodPaths();
    // A folder named without its final "\" is held with it.
    WriteINI("kd_kalmor.ini", "Kalmor Info", "Data_drive", "D:\\KALMOR");
    struct Case { const char* value; int16_t expected; };
    for (const Case& c : {Case{"1", 1}, Case{"2", 2}, Case{"3", 1}, Case{"x", 1}, Case{"", 1},
                          Case{"2abc", 2}, Case{"0", 1}}) {
        WriteINI("kd_kalmor.ini", "Kalmor Info", "Path_type", c.value);
        EXPECT_TRUE(desk::InitializeGolbals()) << c.value;
        EXPECT_EQ(gPathType, c.expected) << c.value;
    }
    EXPECT_EQ(gDataDrive, "D:\\KALMOR\\");
    EXPECT_EQ(gParamPath, "D:\\LOCAL\\PARAM\\");
    EXPECT_EQ(gDownloadPath, "D:\\KALMOR\\DOWNLOAD\\");

    // A missing folder empties its variable only, and the result is False.
    fs::remove(driveD / "LOCAL" / "TEMP");
    EXPECT_FALSE(desk::InitializeGolbals());
    EXPECT_EQ(gTempPath, "");
    EXPECT_EQ(gWorkPath, "D:\\LOCAL\\WORK\\");
}

TEST_F(StartupTest, SimulatorLibrariesGetTheirWorkingNames)
{
    const fs::path app = driveC / "prog";
    const fs::path zemo = app / "Zemo";
    spit(zemo / "libkalmor-feedback2.so", "f2");
    spit(zemo / "libkalmor-tarn2.so", "t2");
    spit(zemo / "libkalmor-tarn.so", "t");   // both present: both stay
    desk::RenameZemoLibraries("C:\\prog\\");
    EXPECT_EQ(slurp(zemo / "libkalmor-feedback.so"), "f2");
    EXPECT_FALSE(fs::exists(zemo / "libkalmor-feedback2.so"));
    EXPECT_EQ(slurp(zemo / "libkalmor-tarn2.so"), "t2");
    EXPECT_EQ(slurp(zemo / "libkalmor-tarn.so"), "t");
    EXPECT_FALSE(fs::exists(zemo / "libkalmor-project.so"));
}

TEST_F(StartupTest, GoodPathsGoStraightToTheHomeMenu)
{
    std::vector<desk::IniInstallStep> done;
    desk::InstallIniFiles(WindowsDir(), dist(), done);
    writeGoodPaths();
    gIniError = true;
    std::vector<std::string> calls;
    desk::StartupForms forms{[&] { calls.push_back("splash"); }, [&] { calls.push_back("init"); },
                             [&] { calls.push_back("home"); }};
    std::unique_ptr<plat::SingleInstance> lock;
    EXPECT_EQ(desk::Main(forms, lock), desk::StartResult::HomeShown);
    EXPECT_EQ(calls, (std::vector<std::string>{"splash", "home"}));
    EXPECT_FALSE(gIniError);
    EXPECT_TRUE(lock && lock->acquired());
}

TEST_F(StartupTest, ConfigurationFilesThatCanNotBeReadAreNamedWithTheirReasonsBeforeTheFallBack)
{
    std::vector<desk::IniInstallStep> done;
    desk::InstallIniFiles(WindowsDir(), dist(), done);
    writeGoodPaths();
    // A folder and a pipe stand where two of the files belong: neither can
    // be read, whoever runs the program.
    const std::string kalmor = plat::iniPath("kd_kalmor.ini"), main = plat::iniPath("kd_main.ini");
    fs::remove(kalmor);
    fs::create_directories(kalmor);
    fs::remove(main);
    ASSERT_EQ(::mkfifo(main.c_str(), 0644), 0);

    std::vector<std::string> calls;
    desk::StartupForms forms{[&] { calls.push_back("splash"); }, [&] { calls.push_back("init"); },
                             [&] { calls.push_back("home"); }};
    ui.script = {"OK", "OK"};
    std::unique_ptr<plat::SingleInstance> lock;
    EXPECT_EQ(desk::Main(forms, lock), desk::StartResult::HomeShown);
    // Said once each, in the order the files are installed; then the folders'
    // form stands in for the unread paths, without the first start's hint.
    ASSERT_EQ(ui.shown.size(), 2u);
    const std::pair<std::string, std::string> said[] = {{main, "a pipe or a device, not a file to read"},
                                                        {kalmor, "a folder, not a file to read"}};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(ui.shown[i].title, "Configuration File Not Read");
        EXPECT_EQ(ui.shown[i].text, "The configuration file " + said[i].first + " can not be read: " + said[i].second +
                                        ".\r\n\r\nKalmorDesk goes on without its settings.");
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"splash", "init", "home"}));
    EXPECT_TRUE(fs::is_directory(kalmor));

}

TEST_F(StartupTest, SecondInstanceIsRefused)
{
    const std::string program = (distDir() / "KalmorDesk").string();
    ASSERT_TRUE(fs::exists(program)) << program << " is missing: the test depends on the program's build";
    plat::SingleInstance first(desk::kInstanceName);
    ASSERT_TRUE(first.acquired());
    spit(root / "script.txt", "OK\n");
    ::setenv("KALMOR_UI_SCRIPT", (root / "script.txt").c_str(), 1);
    ::setenv("KALMOR_UI_TRANSCRIPT", (root / "transcript.txt").c_str(), 1);
    const int rc = plat::runAndWait(program, {});
    ::unsetenv("KALMOR_UI_SCRIPT");
    ::unsetenv("KALMOR_UI_TRANSCRIPT");
    EXPECT_EQ(rc, 0);
    const std::string transcript = slurp(root / "transcript.txt");
    EXPECT_NE(transcript.find("Kalmor Already Running"), std::string::npos) << transcript;
    EXPECT_NE(transcript.find("Cannot load program agian.  The requested application is already open"),
              std::string::npos);
    // Nothing was installed by the refused start.
    EXPECT_FALSE(fs::exists(windows / "kd_main.ini"));
}

} // namespace
