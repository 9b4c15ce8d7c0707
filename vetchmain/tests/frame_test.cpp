/*
 * Tests that drive vetch::rwMain against a real frmVetch window, with input files written into a
 * sandboxed drive D. Each test then checks the window's scroll lines and status text, the dialogs
 * recorded by a scripted UI, and the bytes of the report file. A global environment builds the one
 * QApplication before any test, so widgets can be made. Each Frame case maps drive D, installs the
 * scripted UI for its lifetime and builds a fresh window. Tests put the dialog answers in
 * ui.script before a run and read what was shown from ui.shown afterwards.
 */
#include "frmVetch.h"

#include "kalmor/testsupport.h"
#include "kalmor/ui.h"
#include "vetch/net1.h"

#include <QAction>
#include <QApplication>

#include <sys/stat.h>

#include <functional>
#include <map>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using testsupport::crlf;
using testsupport::readBytes;
using testsupport::writeBytes;

// Makes the QApplication in SetUp and deletes it in TearDown, so it lives across every test of the
// program. QApplication keeps referring to argc and argv, which is why they are members that
// outlive the constructor call and not locals.
class QtApp : public ::testing::Environment {
public:
    void SetUp() override { app_ = new QApplication(argc_, argv_); }
    void TearDown() override { delete app_; }

private:
    int argc_ = 1;
    // The 14 characters plus the terminating NUL fit in 16.
    char name_[16] = "vetchmain_test";
    // argv is null-terminated after the one name, matching argc_ == 1.
    char* argv_[2] = {name_, nullptr};
    QApplication* app_ = nullptr;
};
::testing::Environment* const kApp = ::testing::AddGlobalTestEnvironment(new QtApp);

// The U and X point lists that run to completion; tests copy and spoil single lines of them to
// provoke faults.
const std::vector<std::string>& kInu = vetch::net1::kInu;
const std::vector<std::string>& kInx = vetch::net1::kInx;

// Members are built in declaration order: the sandbox first, then ui, then scoped (which takes
// &ui), and the window last, so the scripted UI is in place before the window exists. Destruction
// runs in reverse, so the window goes first.
class Frame : public ::testing::Test {
protected:
    // Only drive D is mapped, so drive-form arguments such as "D:\\NET\\NET1.INU" resolve under
    // sandbox.drive('D').
    void SetUp() override { sandbox.mapDrives({'D'}); }

    // Writes NET1.INU and NET1.INX (CR LF) into folder `dir` of drive D.
    fs::path files(const std::string& dir, const std::string& name = "NET1.INU")
    {
        const fs::path folder = sandbox.drive('D') / dir;
        // `name` lets a test write the U file under another name, such as "NET1" with no
        // extension, while the X file is always NET1.INX.
        writeBytes(folder / name, crlf(kInu));
        writeBytes(folder / "NET1.INX", crlf(kInx));
        return folder;
    }

    // Folder `dir` of drive D, made anew for each case.
    fs::path emptyFolder(const std::string& dir)
    {
        const fs::path folder = sandbox.drive('D') / dir;
        // Removing first means a case table that reuses one folder name starts empty, with no
        // folder, pipe or report left by the previous case.
        fs::remove_all(folder);
        fs::create_directories(folder);
        return folder;
    }

    testsupport::Sandbox sandbox;
    plat::ScriptedUi ui;
    // Routes every dialog the program opens to `ui` for as long as the fixture lives.
    plat::ScopedUi scoped{&ui};
    frmVetch window;
};

// Builds the expected value for scrollLines() from C strings, one entry per string, in order.
QStringList lines(std::initializer_list<const char*> l)
{
    QStringList s;
    for (const char* t : l)
        s << t;
    return s;
}

} // namespace

TEST_F(Frame, RunsFromTheCommandLineAndWritesTheReport)
{
    // Shown before the run so the title and the starting status are checked before rwMain changes
    // them.
    window.show();
    EXPECT_EQ(window.windowTitle(), "Vetchel v3.0 for Windows");
    EXPECT_EQ(window.statusText(), "Starting Vetchel ...");
    const fs::path folder = files("NET");
    // Here the input is given as a native sandbox path, not in drive form, and it runs all the
    // same.
    EXPECT_EQ(vetch::rwMain((folder / "NET1.INU").string(), window), vetch::RunEnd::Complete);
    // The report is the input's path with its extension replaced by VTR.
    const std::string vtr = (folder / "NET1.VTR").string();
    EXPECT_EQ(window.scrollLines(),
              lines({"Iteration : 1", "Iteration : 2", (" report written to " + vtr).c_str()}));
    EXPECT_EQ(window.statusText(), "Computations Complete ...");
    // A complete run opens no dialog at all.
    EXPECT_TRUE(ui.shown.empty());
    const std::string report = readBytes(folder / "NET1.VTR");
    // rfind with position 0 can only match at 0, so this checks that the report starts with these
    // bytes.
    EXPECT_EQ(report.rfind("\r\n\r\n 9 PARAMETERS TRANSFORMATION\r\n algorithm published in AVN 4/1989\r\n", 0),
              0u);
    EXPECT_NE(report.find(" transformation based on  5 points\r\n"), std::string::npos);
    EXPECT_NE(report.find(" P9          1161.06000    1938.01000     120.45020\r\n"), std::string::npos);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(Frame, DriveFormPathsAndFoldersWithADot)
{
    // The folder name holds a dot; the report must still land as V1.2/NET1.VTR, taking the
    // extension from the file name only.
    files("V1.2");
    EXPECT_EQ(vetch::rwMain("D:\\V1.2\\NET1.INU", window), vetch::RunEnd::Complete);
    EXPECT_TRUE(fs::exists(sandbox.drive('D') / "V1.2" / "NET1.VTR"));
    // A name without a "." is its own base.
    files("PLAIN", "NET1");
    EXPECT_EQ(vetch::rwMain("D:\\PLAIN\\NET1", window), vetch::RunEnd::Complete);
    EXPECT_TRUE(fs::exists(sandbox.drive('D') / "PLAIN" / "NET1.VTR"));
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(Frame, CancelledOpenDialogShowsOneBoxThenTheIdleWindow)
{
    window.show();
    // The empty answer cancels the file dialog; "OK" dismisses the box that follows.
    ui.script = {"", "OK"};
    EXPECT_EQ(vetch::rwMain("", window), vetch::RunEnd::Stopped);
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[0].kind, "file");
    EXPECT_EQ(ui.shown[1].kind, "msgbox");
    EXPECT_EQ(ui.shown[1].title, "Missing Input File");
    EXPECT_EQ(ui.shown[1].text,
              "Input file required not in command line of selected by user!  Can not continue.");
    EXPECT_EQ(ui.shown[1].detail, "OK,Critical");
    EXPECT_EQ(window.statusText(), "Computations Stopped ...");
    EXPECT_TRUE(window.isVisible());
}

TEST_F(Frame, OpenDialogChoosesTheFile)
{
    files("NET");
    // The file dialog's answer is in drive form, and the run takes it as the input.
    ui.script = {"D:\\NET\\NET1.INU"};
    EXPECT_EQ(vetch::rwMain("", window), vetch::RunEnd::Complete);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].kind, "file");
    EXPECT_TRUE(fs::exists(sandbox.drive('D') / "NET" / "NET1.VTR"));
}

TEST_F(Frame, MissingFilesGiveTheirBoxes)
{
    // shown is not cleared between the two runs, so shown[0] is the first run's box and shown[1]
    // the second's.
    ui.script = {"OK", "OK"};
    EXPECT_EQ(vetch::rwMain("D:\\NOWHERE\\NET1.INU", window), vetch::RunEnd::Stopped);
    const fs::path folder = sandbox.drive('D') / "ONLYU";
    writeBytes(folder / "NET1.INU", crlf(kInu));
    // Only the U file exists, so the run stops on the X file that is sought beside it.
    EXPECT_EQ(vetch::rwMain("D:\\ONLYU\\NET1.INU", window), vetch::RunEnd::Stopped);
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[0].text,
              "Input file D:\\NOWHERE\\NET1.INU: its folder D:\\NOWHERE is not there!  Can not continue.");
    EXPECT_EQ(ui.shown[1].text, "Input file D:\\ONLYU\\NET1.INX: File not found!  Can not continue.");
    EXPECT_EQ(ui.shown[1].title, "Missing Input File");
    // A missing input stops the run before any report is written. A faulty input, by contrast,
    // still gets one (next test).
    EXPECT_FALSE(fs::exists(folder / "NET1.VTR"));
    EXPECT_EQ(window.statusText(), "Computations Stopped ...");
}

TEST_F(Frame, AStoppedRunSaysSoAndShowsWhy)
{
    const fs::path folder = files("BAD");
    // The second point has only two coordinates.
    writeBytes(folder / "NET1.INU", crlf({"P1 1000.0 2000.0 100.0", "P2 1000.0 2000.0"}));
    EXPECT_EQ(vetch::rwMain("D:\\BAD\\NET1.INU", window), vetch::RunEnd::Stopped);
    EXPECT_EQ(window.statusText(), "Computations Stopped ...");
    EXPECT_EQ(window.scrollLines(), lines({" check the input file for the U coordinates system",
                                           " line 2 of D:\\BAD\\NET1.INU is faulty",
                                           " report written to D:\\BAD\\NET1.VTR"}));
    const std::string report = readBytes(folder / "NET1.VTR");
    EXPECT_NE(report.find("\r\n\r\n check the input file for the U coordinates system\r\n"), std::string::npos);
}

TEST_F(Frame, AFaultyLineIsNamedInTheFileItIsIn)
{
    // The first line of the second point file: the X system's file.
    const fs::path folder = files("BADX");
    std::vector<std::string> inx = kInx;
    // Only one coordinate on the first line of the X file.
    inx[0] = "P1 1000.0";
    writeBytes(folder / "NET1.INX", crlf(inx));
    EXPECT_EQ(vetch::rwMain("D:\\BADX\\NET1.INU", window), vetch::RunEnd::Stopped);
    EXPECT_EQ(window.scrollLines(), lines({" check the input file for the X coordinates system",
                                           " line 1 of D:\\BADX\\NET1.INX is faulty",
                                           " report written to D:\\BADX\\NET1.VTR"}));
}

TEST_F(Frame, MenuCommandsAfterTheRun)
{
    window.show();
    files("NET");
    // Its result is not checked; the run only sets up the window for the menu commands.
    vetch::rwMain("D:\\NET\\NET1.INU", window);
    // One "OK" for the About box, one for the default box below.
    ui.script = {"OK", "OK"};
    window.aboutAction()->trigger();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "About Vetchel Program");
    EXPECT_EQ(ui.shown[0].text, "Vetchel is a 9 parameter coordinate transformation program.");
    // A command number with nothing behind it still returns true and shows the "Command not
    // implemented" box.
    EXPECT_TRUE(vetch::rwControl(77));
    EXPECT_EQ(ui.shown.back().title, "default");
    EXPECT_EQ(ui.shown.back().text, "Command not implemented");
    EXPECT_TRUE(window.isVisible());
    // Exit hides the window.
    window.exitAction()->trigger();
    EXPECT_FALSE(window.isVisible());
}

TEST(CommandLine, ArgumentsJoinedWithoutTrailingBlanks)
{
    char a0[] = "Vetchmain", a1[] = "D:\\MY", a2[] = "NET\\NET1.INU ";
    char* argv[] = {a0, a1, a2, nullptr};
    // argv[0] is skipped and the rest are joined with one blank. The trailing blank of
    // "NET\\NET1.INU " is dropped, giving "D:\\MY NET\\NET1.INU"; with argc 1 nothing is left to
    // join.
    EXPECT_EQ(vetch::commandLineTail(3, argv), "D:\\MY NET\\NET1.INU");
    EXPECT_EQ(vetch::commandLineTail(1, argv), "");
}

// Each box names the file and the reason the platform gave, the name once.
TEST_F(Frame, UnreadableInputsAreNamedWithTheReason)
{
    // `what` labels failure messages, `lay` spoils the folder after the U file is written, and
    // `text` is the expected box.
    struct Case {
        const char* what;
        std::function<void(const fs::path& folder)> lay;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"a folder as the X file",
         [](const fs::path& f) { fs::create_directory(f / "NET1.INX"); },
         "Input file D:\\F\\NET1.INX: Path/File access error!  Can not continue."},
        {"a folder as the control file",
         [](const fs::path& f) {
             // A sound X file lets the run get past X and reach the control file.
             writeBytes(f / "NET1.INX", crlf(kInx));
             fs::create_directory(f / "NET1.PAR");
         },
         "Input file D:\\F\\NET1.PAR: Path/File access error!  Can not continue."},
        {"a pipe as the X file",
         [](const fs::path& f) { ASSERT_EQ(::mkfifo((f / "NET1.INX").c_str(), 0600), 0); },
         "Input file D:\\F\\NET1.INX: a pipe or a device, not a file to read!  Can not continue."},
        {"a folder as the U file", [](const fs::path& f) { fs::remove(f / "NET1.INU"); fs::create_directory(f / "NET1.INU"); },
         "Input file D:\\F\\NET1.INU: Path/File access error!  Can not continue."},
    };
    // Each case gets a fresh folder F, so one case's layout cannot leak into the next.
    for (const Case& c : cases) {
        const fs::path folder = emptyFolder("F");
        writeBytes(folder / "NET1.INU", crlf(kInu));
        c.lay(folder);
        // Cleared so that exactly one box, from this case alone, is counted.
        ui.shown.clear();
        ui.script = {"OK"};
        EXPECT_EQ(vetch::rwMain("D:\\F\\NET1.INU", window), vetch::RunEnd::Stopped) << c.what;
        ASSERT_EQ(ui.shown.size(), 1u) << c.what;
        EXPECT_EQ(ui.shown[0].text, c.text) << c.what;
        EXPECT_EQ(ui.shown[0].title, "Missing Input File") << c.what;
        // A refused input leaves no report behind.
        EXPECT_FALSE(fs::exists(folder / "NET1.VTR")) << c.what;
    }
}

// A report that would take the place of a file the run reads is refused
// before anything is read or written: the input stays byte for byte.
TEST_F(Frame, AReportThatWouldReplaceAnInputIsRefused)
{
    struct Case {
        const char* what;
        std::string argument;          // drive form, folder D:\R
        std::function<void(const fs::path& folder)> lay;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"the report given as the input", "D:\\R\\NET1.VTR",
         [](const fs::path& f) { writeBytes(f / "NET1.VTR", crlf(kInu)); },
         "The report D:\\R\\NET1.VTR would replace D:\\R\\NET1.VTR, which the run reads.  Can not continue."},
        {"the report in another letter case", "D:\\R\\net1.vtr",
         [](const fs::path& f) { writeBytes(f / "net1.vtr", crlf(kInu)); },
         "The report D:\\R\\net1.VTR would replace D:\\R\\net1.vtr, which the run reads.  Can not continue."},
        {"the report a link to the control file", "D:\\R\\NET1.INU",
         [](const fs::path& f) {
             writeBytes(f / "NET1.INU", crlf(kInu));
             writeBytes(f / "NET1.PAR", crlf({"ITERATION = 20"}));
             // NET1.VTR is a link to the control file, so writing the report through it would
             // overwrite NET1.PAR.
             fs::create_symlink(f / "NET1.PAR", f / "NET1.VTR");
         },
         "The report D:\\R\\NET1.VTR would replace D:\\R\\NET1.PAR, which the run reads.  Can not continue."},
    };
    for (const Case& c : cases) {
        const fs::path folder = emptyFolder("R");
        writeBytes(folder / "NET1.INX", crlf(kInx));
        c.lay(folder);
        // Every file's name and bytes, taken before the run. Comparing the whole map afterwards
        // proves that nothing changed and that no file, the report included, was added or removed.
        std::map<std::string, std::string> before;
        for (const auto& e : fs::directory_iterator(folder))
            before[e.path().filename().string()] = readBytes(e.path());
        ui.shown.clear();
        ui.script = {"OK"};
        window.show();
        EXPECT_EQ(vetch::rwMain(c.argument, window), vetch::RunEnd::Stopped) << c.what;
        ASSERT_EQ(ui.shown.size(), 1u) << c.what;
        EXPECT_EQ(ui.shown[0].text, c.text) << c.what;
        EXPECT_EQ(ui.shown[0].title, "Report Not Written") << c.what;
        std::map<std::string, std::string> after;
        for (const auto& e : fs::directory_iterator(folder))
            after[e.path().filename().string()] = readBytes(e.path());
        EXPECT_EQ(after, before) << c.what;
        EXPECT_EQ(window.statusText(), "Computations Stopped ...") << c.what;
    }
}

// A user who is not root runs in a folder everybody may write to, where
// another user left a file or link under the report's name: the box names
// the report as the user knows it and says whose file it is, not a
// device error. His file stays as it was.
TEST_F(Frame, HisFileUnderTheReportsNameIsNamedInTheRefusal)
{
    const fs::path folder = files("Shared Run");
    // Lets other users pass through the sandbox root to the shared folder.
    ASSERT_EQ(::chmod(sandbox.root().c_str(), 0755), 0);
    // World-writable with the sticky bit, as a shared temporary folder, where only a file's owner
    // may remove or rename it.
    ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
    const fs::path report = folder / "NET1.VTR";
    const fs::path hisTarget = sandbox.drive('D') / "his.vtr";
    writeBytes(hisTarget, "his report\r\n");
    for (const mode_t mode : {0644, 0666, 06755, 0}) {
        // Labels any failure in this pass with its mode.
        SCOPED_TRACE(mode);
        ASSERT_TRUE(testsupport::plantAnotherUsers(report, "his report\r\n", mode, hisTarget));
        // The run happens as yet another user. Its outcome and every box are packed into one
        // string, so a single comparison covers all of them.
        const std::string said = testsupport::runAsThirdUser([&] {
            ui.shown.clear();
            ui.script = {"OK"};
            const bool stopped = vetch::rwMain("D:\\Shared Run\\NET1.INU", window) == vetch::RunEnd::Stopped;
            std::string out = stopped ? "stopped" : "not stopped";
            for (const auto& box : ui.shown)
                out += "\n" + box.title + "|" + box.text;
            return out;
        });
        EXPECT_EQ(said, std::string("stopped\nReport Not Written|Report file D:\\Shared Run\\NET1.VTR: another "
                                    "user's ") +
                            (mode ? "file" : "link") +
                            " (nobody's): only that user or an administrator may replace it!  Can not continue.");
        // The planted file, or the file the link points to, keeps its bytes.
        EXPECT_EQ(readBytes(mode ? report : hisTarget), "his report\r\n");
    }
}

// What the report alone used to tell is named in the window: the line of a
// word that is no number, a name used twice, too few common points.
TEST_F(Frame, TheWindowNamesTheCause)
{
    const fs::path folder = files("WHY");
    std::vector<std::string> inu = kInu;
    // Letters O stand in for the zeros, so the Y word is no real number.
    inu[1] = "P2        1500.00000     2OOO.00000      105.00000";
    inu.push_back("P1        1000.00000     2000.00000      100.00000");
    writeBytes(folder / "NET1.INU", crlf(inu));
    EXPECT_EQ(vetch::rwMain("D:\\WHY\\NET1.INU", window), vetch::RunEnd::Stopped);
    // The word that is no number stops the run: nothing is computed from it.
    EXPECT_EQ(window.scrollLines(), lines({" line 2 of D:\\WHY\\NET1.INU: not a real:2OOO.00000",
                                           " line 7 of D:\\WHY\\NET1.INU: point P1 again, first on line 1",
                                           " check the input file for the U coordinates system",
                                           " line 2 of D:\\WHY\\NET1.INU is faulty",
                                           " report written to D:\\WHY\\NET1.VTR"}));
    EXPECT_EQ(window.statusText(), "Computations Stopped ...");
    const std::string report = readBytes(folder / "NET1.VTR");
    EXPECT_NE(report.find("\r\n line 2 of D:\\WHY\\NET1.INU: not a real:2OOO.00000\r\n"), std::string::npos);
    EXPECT_NE(report.find("\r\n line 7 of D:\\WHY\\NET1.INU: point P1 again, first on line 1\r\n"),
              std::string::npos);
    // With a faulty line, nothing is computed and the report has no transformation section.
    EXPECT_EQ(report.find("transformation based on"), std::string::npos);

    // Words that are no number in both files: every one named, then each
    // file's first faulty line.
    const fs::path both = files("BOTH");
    std::vector<std::string> inx = kInx;
    inx[3] = "P3        1601.5O000     2447.50000      130.05500";
    writeBytes(both / "NET1.INU", crlf(inu));
    writeBytes(both / "NET1.INX", crlf(inx));
    // A new window, so its scroll lines hold this run's account alone.
    frmVetch twice;
    EXPECT_EQ(vetch::rwMain("D:\\BOTH\\NET1.INU", twice), vetch::RunEnd::Stopped);
    EXPECT_EQ(twice.scrollLines(),
              lines({" line 2 of D:\\BOTH\\NET1.INU: not a real:2OOO.00000",
                     " line 7 of D:\\BOTH\\NET1.INU: point P1 again, first on line 1",
                     " line 4 of D:\\BOTH\\NET1.INX: not a real:1601.5O000",
                     " check the input file for the U coordinates system", " line 2 of D:\\BOTH\\NET1.INU is faulty",
                     " check the input file for the X coordinates system", " line 4 of D:\\BOTH\\NET1.INX is faulty",
                     " report written to D:\\BOTH\\NET1.VTR"}));
    const std::string bothReport = readBytes(both / "NET1.VTR");
    EXPECT_NE(bothReport.find("\r\n line 4 of D:\\BOTH\\NET1.INX: not a real:1601.5O000\r\n"), std::string::npos);

    // Two common points.
    const fs::path two = files("TWO");
    // Only two of the U points have partners in X, one short of the three needed.
    writeBytes(two / "NET1.INX", crlf({kInx[1], kInx[2]}));
    frmVetch fresh;
    EXPECT_EQ(vetch::rwMain("D:\\TWO\\NET1.INU", fresh), vetch::RunEnd::Stopped);
    EXPECT_EQ(fresh.scrollLines(),
              lines({" only 2 common points, 3 needed", " report written to D:\\TWO\\NET1.VTR"}));
}

// Final passes that do not settle (an X list that is no transformation of
// the U list) end the run as stopped, not complete, and the window says why.
TEST_F(Frame, PassesThatDoNotSettleStopTheRun)
{
    // The point lists are written here directly rather than through files(), so the folder starts
    // empty.
    const fs::path folder = emptyFolder("SWING");
    writeBytes(folder / "NET1.INU",
               crlf({"P0 22.072 332.531 145.495", "P1 141.655 194.655 396.328", "P2 97.016 305.749 44.360",
                     "P3 209.470 196.854 292.748", "P4 333.397 356.964 383.205", "P5 190.961 273.966 337.350"}));
    writeBytes(folder / "NET1.INX",
               crlf({"P0 391.778 35.928 158.695", "P1 323.313 259.784 327.789", "P2 81.662 47.638 351.161",
                     "P3 5.832 37.345 330.622", "P4 224.535 36.219 398.396", "P5 246.450 225.275 147.265"}));
    writeBytes(folder / "NET1.PAR", crlf({"CONSTRAINTS = DEF1"}));
    EXPECT_EQ(vetch::rwMain("D:\\SWING\\NET1.INU", window), vetch::RunEnd::Stopped);
    EXPECT_EQ(window.statusText(), "Computations Stopped ...");
    const QStringList scroll = window.scrollLines();
    // Guards the mid() below, which needs at least two lines.
    ASSERT_GE(scroll.size(), 2);
    EXPECT_EQ(scroll.mid(scroll.size() - 2),
              lines({"No convergence after 100 final passes", " report written to D:\\SWING\\NET1.VTR"}));
    const std::string report = readBytes(folder / "NET1.VTR");
    EXPECT_NE(report.find("\r\n\r\n no convergence after 100 final passes\r\n last correction of the "),
              std::string::npos);
    // A run that does not settle writes no statistics section.
    EXPECT_EQ(report.find("STATISTICS"), std::string::npos);
}

// The control file's faults are named in the window with the file's path
// and line, each of them, and its first faulty line closes the account.
TEST_F(Frame, TheControlFilesFaultsAreNamedInTheWindow)
{
    const fs::path folder = files("PAR FAULTS");
    writeBytes(folder / "NET1.PAR", crlf({"ITERATION = 3O", "CONSTRAINTS = DEF1 1.0E1O", "FLT = 0,0025",
                                          "FILE1_FLAG = 1", "THEODOLITE1 FIX FIX FIX"}));
    EXPECT_EQ(vetch::rwMain("D:\\PAR FAULTS\\NET1.INU", window), vetch::RunEnd::Stopped);
    EXPECT_EQ(window.statusText(), "Computations Stopped ...");
    EXPECT_EQ(window.scrollLines(),
              lines({" line 1 of D:\\PAR FAULTS\\NET1.PAR: not an integer:3O",
                     " line 2 of D:\\PAR FAULTS\\NET1.PAR: not in exponential form:1.0E1O",
                     " line 3 of D:\\PAR FAULTS\\NET1.PAR: not a real:0,0025",
                     " line 5 of D:\\PAR FAULTS\\NET1.PAR: the name THEODOLITE1 is longer than 8 characters",
                     " check the control file", " line 1 of D:\\PAR FAULTS\\NET1.PAR is faulty",
                     " report written to D:\\PAR FAULTS\\NET1.VTR"}));
    const std::string report = readBytes(folder / "NET1.VTR");
    EXPECT_NE(report.find(" line 3 of D:\\PAR FAULTS\\NET1.PAR: not a real:0,0025\r\n"), std::string::npos);
    // Stopped on the control file, the report has no common-points section.
    EXPECT_EQ(report.find("COMMON"), std::string::npos);
}
