#include "world.h"

#include "kalmor/instance.h"
#include "kalmor/placement.h"
#include "kalmor/printchoice.h"
#include "kalmor/process.h"
#include "kalmor/textfile.h"
#include "kalmor/ui.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace plat;

namespace {

class Process : public World {
protected:
    void SetUp() override
    {
        World::SetUp();
        ::setenv("KALMOR_TEST_RECORD", (root + "/rec.txt").c_str(), 1);
        ::setenv("KALMOR_UI_SCRIPT", (root + "/script.txt").c_str(), 1);
        ::setenv("KALMOR_UI_TRANSCRIPT", (root + "/transcript.txt").c_str(), 1);
    }
    void TearDown() override
    {
        ::unsetenv("KALMOR_TEST_RECORD");
        ::unsetenv("KALMOR_UI_SCRIPT");
        ::unsetenv("KALMOR_UI_TRANSCRIPT");
        World::TearDown();
    }
    std::vector<std::string> record() { return readLines(root + "/rec.txt"); }
};

} // namespace

TEST_F(Process, ChildGetsArgumentsUnchangedTheCurrentDriveAndAScriptedAnswer)
{
    writeNative("/script.txt", "Yes\n");
    setCurrentDrive('E');
    // No shell sees these: blanks, wildcards and shell syntax arrive as given.
    std::vector<std::string> args{"a b", "D:\\X\\Y.INP", "", "*.*", "$HOME;rm -rf x", "\"q\""};
    EXPECT_EQ(runAndWait(KALMOR_RECORDER, args), int(Answer::Yes));
    std::vector<std::string> want;
    for (auto& a : args)
        want.push_back("arg=" + a);   // our own program takes drive-form paths
    want.push_back("drive=E");
    want.push_back("answer=Yes");
    EXPECT_EQ(record(), want);
    EXPECT_EQ(readNative("/script.txt"), "");   // the answer was consumed
    auto shown = ScriptedUi::readTranscript(root + "/transcript.txt");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "msgbox");
    EXPECT_EQ(shown[0].title, "Recorder");
    EXPECT_EQ(shown[0].text, "Carry on?");
    EXPECT_EQ(shown[0].detail, "YesNo,Question");
    EXPECT_EQ(shown[0].answer, "Yes");
}

TEST_F(Process, ParentAndChildShareOneAnswerQueue)
{
    writeNative("/script.txt", "OK\r\nNo\r\nCancel\r\n");
    ScriptedUi parent(root + "/script.txt", root + "/transcript.txt");
    EXPECT_EQ(parent.msgBox("Before", "Parent", Buttons::OKCancel, Icon::None, false), Answer::OK);
    EXPECT_EQ(runAndWait(KALMOR_RECORDER, {}), int(Answer::No));
    EXPECT_EQ(parent.msgBox("After", "Parent", Buttons::OKCancel, Icon::None, false), Answer::Cancel);
    auto shown = ScriptedUi::readTranscript(root + "/transcript.txt");
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, "Before");
    EXPECT_EQ(shown[1].title, "Recorder");
    EXPECT_EQ(shown[2].text, "After");
}

TEST_F(Process, ChildRefusesAnAnswerItsBoxDoesNotOffer)
{
    writeNative("/script.txt", "Retry\n");
    EXPECT_EQ(runAndWait(KALMOR_RECORDER, {}), 99);
    auto rec = record();
    ASSERT_FALSE(rec.empty());
    EXPECT_NE(rec.back().find("does not offer \"Retry\""), std::string::npos) << rec.back();
}

TEST_F(Process, ChildIsHandedTheWindowItIsStartedFromAndNoOther)
{
    // This program was itself started from a window of another.
    ::setenv(kOpenerVariable, "1,2,3,4", 1);
    std::optional<WindowBox> active;
    setOpenerSource([&] { return active; });
    const struct {
        const char* what;
        std::optional<WindowBox> active;
        bool detached;
        std::vector<std::string> want;
    } cases[] = {
        {"a window active",
         WindowBox{-40, 25, 640, 480},
         false,
         {"arg=x", "drive=Z", "opener=-40,25,640,480", "answer=No"}},
        {"started detached",
         WindowBox{900, 10, 300, 200},
         true,
         {"arg=x", "drive=Z", "opener=900,10,300,200", "answer=No"}},
        // Not the window this program came from: it opens as if started alone.
        {"no window active", std::nullopt, false, {"arg=x", "drive=Z", "answer=No"}},
    };
    for (const auto& c : cases) {
        active = c.active;
        writeNative("/script.txt", "No\n");
        ::unlink((root + "/rec.txt").c_str());
        if (c.detached) {
            ASSERT_TRUE(startDetached(KALMOR_RECORDER, {"x"})) << c.what;
            testsupport::waitFor([&] { return nativeExists("/rec.txt"); });
        } else {
            EXPECT_EQ(runAndWait(KALMOR_RECORDER, {"x"}), int(Answer::No)) << c.what;
        }
        EXPECT_EQ(record(), c.want) << c.what;
    }
    // No window layer at all: nothing handed on either.
    setOpenerSource(nullptr);
    writeNative("/script.txt", "No\n");
    EXPECT_EQ(runAndWait(KALMOR_RECORDER, {"x"}), int(Answer::No));
    EXPECT_EQ(record(), (std::vector<std::string>{"arg=x", "drive=Z", "answer=No"}));
    ::unsetenv(kOpenerVariable);
}

// A print program started from a window prints where the user chose there:
// the choice kept here is handed on, and nothing is when nothing was chosen,
// not even a choice this program was handed itself.
TEST_F(Process, ChildIsHandedThePrinterChosenHere)
{
    ::setenv(kPrinterVariable, "printer A", 1);
    const PrinterChoice none;
    const struct {
        PrinterChoice kept;
        std::vector<std::string> want;
    } cases[] = {
        {{"B", ""}, {"arg=x", "drive=Z", "printer=printer B", "answer=No"}},
        {{"", "/d/S 1 (x)/NET.pdf"}, {"arg=x", "drive=Z", "printer=file /d/S 1 (x)/NET.pdf", "answer=No"}},
        {none, {"arg=x", "drive=Z", "answer=No"}},
    };
    for (const auto& c : cases) {
        keepChoice(c.kept);
        writeNative("/script.txt", "No\n");
        EXPECT_EQ(runAndWait(KALMOR_RECORDER, {"x"}), int(Answer::No));
        EXPECT_EQ(record(), c.want) << c.kept.printer << c.kept.outputFile;
    }
    keepChoice(none);
    ::unsetenv(kPrinterVariable);
}

// A program waited for leaves the waiting one's windows drawn: the painter
// the window layer set runs while the wait lasts, on its own thread only,
// and the wait still gives the program's exit code.
TEST_F(Process, AWaitKeepsTheWindowsDrawnOnTheWindowThreadOnly)
{
    int painted = 0;
    setWaitPainter([&] { ++painted; });
    writeNative("/script.txt", "Yes\n");
    EXPECT_EQ(runAndWait(KALMOR_RECORDER, {"x"}), int(Answer::Yes));
    EXPECT_GE(painted, 1);
    // Another thread's wait paints nothing.
    painted = 0;
    writeNative("/script.txt", "No\n");
    int status = -2;
    std::thread([&] { status = runAndWait(KALMOR_RECORDER, {"x"}); }).join();
    EXPECT_EQ(status, int(Answer::No));
    EXPECT_EQ(painted, 0);
    // A program that cannot be started is not waited for.
    setWaitPainter([&] { ++painted; });
    EXPECT_EQ(runAndWait("/no/such/program", {}), -1);
    EXPECT_EQ(painted, 0);
    setWaitPainter(nullptr);
}

TEST_F(Process, ProgramsAreFoundIgnoringCaseAndExe)
{
    // A copy outside the program folder is another program: it gets native paths.
    ::mkdir((root + "/d/Tools").c_str(), 0777);
    copyFile(KALMOR_RECORDER, root + "/d/Tools/Recorder");
    ::chmod((root + "/d/Tools/Recorder").c_str(), 0755);
    writeNative("/script.txt", "No\n");
    EXPECT_EQ(runAndWait("D:\\TOOLS\\RECORDER.EXE", {"D:\\KALMOR\\A.TXT", "plain"}), int(Answer::No));
    auto rec = record();
    ASSERT_GE(rec.size(), 2u);
    EXPECT_EQ(rec[0], "arg=" + root + "/d/KALMOR/A.TXT");
    EXPECT_EQ(rec[1], "arg=plain");

    struct Case {
        std::string program;
        bool found;
    } cases[] = {
        {"D:\\tools\\recorder", true},
        {"D:\\Tools\\Recorder.exe", true},
        {"platform_recorder.exe", true},    // a bare name: the caller's own folder
        {"PLATFORM_RECORDER", true},
        {"sh", true},                       // then PATH
        {"D:\\Tools\\Missing.exe", false},
        {"D:\\Tools", false},               // a folder is no program
        {"Q:\\x.exe", false},               // an unmapped drive
        {"", false},
    };
    for (auto& c : cases)
        EXPECT_EQ(!findProgram(c.program).empty(), c.found) << c.program;
    EXPECT_EQ(runAndWait("D:\\Tools\\Missing.exe", {}), -1);
    EXPECT_FALSE(startDetached("D:\\Tools\\Missing.exe", {}));
}

TEST_F(Process, DetachedChildRunsOnItsOwn)
{
    writeNative("/script.txt", "No\n");
    ASSERT_TRUE(startDetached(KALMOR_RECORDER, {"detached"}));
    // Wait for the child's record (bounded, so a broken start cannot hang the test).
    testsupport::waitFor([&] { return nativeExists("/rec.txt"); });
    EXPECT_EQ(record(), (std::vector<std::string>{"arg=detached", "drive=Z", "answer=No"}));
}

TEST_F(Process, OnlyOneInstanceHoldsTheLock)
{
    SingleInstance first("KalmorDesk");
    EXPECT_TRUE(first.acquired());
    {
        SingleInstance second("KalmorDesk");
        EXPECT_FALSE(second.acquired());
        SingleInstance other("Utilities");
        EXPECT_TRUE(other.acquired());
    }
    first.release();
    SingleInstance third("KalmorDesk");
    EXPECT_TRUE(third.acquired());
    EXPECT_EQ(registryRead("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH"), "");
}

// A program handed a file: a refusal within the grace time is reported with
// the program's own words; a program that keeps running has the file.
TEST_F(Process, HandOverReportsAProgramThatCannotOpenTheFile)
{
    const struct {
        std::string program;
        std::vector<std::string> args;
        bool failed;
        std::string reasonHas;
    } cases[] = {
        {"/no/such/opener", {"x.txt"}, true, "/no/such/opener was not found"},
        {"/bin/sh", {"-c", "echo 'no method available for opening x.txt' >&2; exit 3"}, true,
         "ended with code 3: no method available for opening x.txt"},
        {"/bin/sh", {"-c", "exit 4"}, true, "ended with code 4"},
        // An opener lists what it tried; the box gives its last line.
        {"/bin/sh", {"-c", "echo 'lynx: not found' >&2; echo 'no method for x.txt' >&2; exit 3"}, true,
         "ended with code 3: no method for x.txt"},
        {"/bin/sh", {"-c", "echo opened; exit 0"}, false, ""},
    };
    for (const auto& c : cases) {
        // A long grace: the call returns as soon as the program ends.
        const HandOverResult r = handOver(c.program, c.args, 60000);
        EXPECT_EQ(r.failed, c.failed) << c.program << " " << r.reason;
        if (c.failed)
            EXPECT_NE(r.reason.find(c.reasonHas), std::string::npos) << r.reason;
        else
            EXPECT_EQ(r.reason, "");
    }
}

TEST_F(Process, HandOverLeavesARunningProgramToRun)
{
    const std::string go = root + "/go";
    const std::string ran = root + "/ran";
    const HandOverResult r =
        handOver("/bin/sh", {"-c", "while [ ! -e '" + go + "' ]; do sleep 0.02; done; echo x > '" + ran + "'"}, 100);
    EXPECT_FALSE(r.failed) << r.reason;
    writeNative("/go", "");
    // It goes on after the call and finishes its work.
    testsupport::waitForFile(ran);
    EXPECT_TRUE(std::filesystem::exists(ran));
}

TEST_F(Process, TextFilesOpenOnlyWhereTheDesktopNamesAProgramThatCanRun)
{
    namespace fs = std::filesystem;
    const std::string bin = root + "/bin", apps = root + "/share/applications";
    fs::create_directories(bin);
    fs::create_directories(apps);
    const auto script = [&](const std::string& name, const std::string& body) {
        const std::string path = bin + "/" + name;
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(path, fs::perms::owner_all);
    };
    std::ofstream(apps + "/ed.desktop") << "[Desktop Entry]\nType=Application\nExec=ed %f\nTerminal=false\n";
    std::ofstream(apps + "/vi.desktop") << "[Desktop Entry]\r\nType=Application\r\nExec=vi %f\r\nTerminal=true\r\n";
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", bin.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root + "/nowhere").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (root + "/share").c_str(), 1);
    const struct {
        std::string answer;     // what xdg-mime does; empty: there is no xdg-mime
        bool terminal;          // a terminal emulator on PATH
        bool opens;
        const char* why;
    } cases[] = {
        {"echo ed.desktop", false, true, "an entry that runs on its own"},
        {"echo vi.desktop", false, false, "an entry for a terminal, and no terminal"},
        {"echo vi.desktop", true, true, "an entry for a terminal, and a terminal"},
        {"echo", false, false, "no entry named"},
        {"echo gone.desktop", false, false, "an entry that is not installed"},
        {"echo ../../etc/passwd", false, false, "a name that is no entry"},
        {"echo ed.desktop; exit 1", false, false, "the query failed"},
        {"exec /bin/sleep 30", false, false, "no answer in time"},
        {"", false, false, "no xdg-mime"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        fs::remove(bin + "/xdg-mime");
        fs::remove(bin + "/x-terminal-emulator");
        if (!c.answer.empty())
            script("xdg-mime", c.answer);
        if (c.terminal)
            script("x-terminal-emulator", "exit 0");
        EXPECT_EQ(desktopOpensText(300), c.opens);
    }
    ::setenv("PATH", oldPath.c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_DATA_DIRS");
}

TEST_F(Process, TheSystemOpenerIsKnownByItsNameInAnyForm)
{
    for (const auto& [program, opener] : std::vector<std::pair<std::string, bool>>{
             {"xdg-open", true}, {"Z:\\usr\\bin\\xdg-open", true}, {"/usr/bin/XDG-OPEN.exe", true},
             {"/usr/bin/gedit", false}, {"xdg-open-not", false}, {"", false}}) {
        SCOPED_TRACE(program);
        EXPECT_EQ(isSystemOpener(program), opener);
    }
}
