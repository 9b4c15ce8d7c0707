// As a user does it: the launcher started as the home menu's button 6
// starts it (Programs\utilities.exe with "kd_special.ini", not waited for),
// on the master kd_special.ini as the main program installs it, to which the
// user has added an entry. The master holds none: a program started without
// an argument does nothing a user sees. The entry names Z:\usr\bin\xdg-open
// and a picture of the program folder's graphics; drive Z is mapped to a
// folder of the test holding a stand-in of that program, which records that
// it was started (and by which process).
#include "kalmor/ini.h"
#include "kalmor/paths.h"
#include "kalmor/process.h"
#include "kalmor/testsupport.h"
#include "kalmor/ui.h"

#include <csignal>
#include <chrono>
#include <thread>

namespace {

namespace fs = std::filesystem;
using testsupport::crlf;
using testsupport::readBytes;
using testsupport::writeBytes;

TEST(LauncherRoad, HomeButtonSixOpensTheLauncherWhoseEntryStartsItsProgram)
{
    testsupport::Sandbox box("kalmor-utilities-road");
    const fs::path dist = fs::canonical(KALMOR_DIST_DIR);
    box.mapDrives({'Z'}, "K=" + dist.string() + "\r\n");
    const fs::path z = box.drive('Z');
    // The installed list, as the main program copies it from system\.
    fs::copy_file(dist / "system" / "kd_special.ini", box.windows() / "kd_special.ini");
    EXPECT_EQ(plat::iniRead("kd_special.ini", "Programs", "Number"), "0");
    const std::string graphics = "Z:" + (dist / "graphics").string();
    ASSERT_TRUE(plat::iniWriteAll("kd_special.ini", {{"Programs", "Number", "1"},
                                                     {"Programs", "Program1", "Z:\\usr\\bin\\xdg-open"},
                                                     {"Programs", "Title1", "Open a file"},
                                                     {"Programs", "Icon1", graphics + "/folders.png"}}));
    fs::create_directories(z / dist.relative_path() / "graphics");
    fs::copy_file(dist / "graphics" / "folders.png", z / dist.relative_path() / "graphics" / "folders.png");
    const fs::path record = box.root() / "started.txt";
    writeBytes(z / "usr" / "bin" / "xdg-open",
               "#!/bin/sh\necho $PPID > \"" + record.string() + ".tmp\"\nmv \"" + record.string() + ".tmp\" \"" +
                   record.string() + "\"\n");
    fs::permissions(z / "usr" / "bin" / "xdg-open", fs::perms::owner_all);

    writeBytes(box.root() / "keys.txt", crlf({"click cmdProgram_0"}));
    writeBytes(box.root() / "answers.txt", "");
    ::setenv("KALMOR_KEY_SCRIPT", (box.root() / "keys.txt").c_str(), 1);
    ::setenv("KALMOR_UI_SCRIPT", (box.root() / "answers.txt").c_str(), 1);
    ::setenv("KALMOR_UI_TRANSCRIPT", (box.root() / "shown.txt").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const bool started = plat::startDetached("K:\\Programs\\utilities.exe", {"kd_special.ini"});
    ::unsetenv("KALMOR_KEY_SCRIPT");
    ::unsetenv("KALMOR_UI_SCRIPT");
    ::unsetenv("KALMOR_UI_TRANSCRIPT");
    ASSERT_TRUE(started);
    testsupport::waitForFile(record);
    ASSERT_TRUE(fs::exists(record));
    // No box came up: the picture was found and so was the program.
    EXPECT_TRUE(plat::ScriptedUi::readTranscript((box.root() / "shown.txt").string()).empty());

    // The launcher stays open until the user closes it: end it (the
    // program's parent, checked to be the launcher) by its id.
    const int launcher = std::stoi(readBytes(record));
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/" + std::to_string(launcher) + "/exe", ec);
    EXPECT_EQ(exe.filename(), "Utilities");
    if (!ec && exe.filename() == "Utilities")
        ::kill(launcher, SIGTERM);
}

} // namespace
