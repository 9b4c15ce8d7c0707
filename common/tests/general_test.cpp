// The general module's procedures on their own.
#include "basGeneral.h"
#include "ErrorHandler.h"

#include "kalmor/errors.h"
#include "kalmor/testsupport.h"
#include "kalmor/fs.h"
#include "kalmor/paths.h"
#include "kalmor/ui.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Each test process gets a Windows directory of its own before anything
// asks for it, so INI files never touch the user's.
struct TempWindowsDir {
    // Being a namespace-scope object, g_temp is built before any test runs, so every test finds
    // its scratch folders and settings already in place.
    testsupport::ScratchDir scratch{"kalmor-common"};
    // dir is declared after scratch and initialized from it, so this member order must stay as it
    // is.
    fs::path dir = scratch.path();
    TempWindowsDir()
    {
        fs::create_directories(dir / "windows");
        // The third argument 1 overwrites any value inherited from the shell. The WindowsDir test
        // expects exactly this folder back, and the INI tests expect bare INI names to land in it.
        setenv("KALMOR_WINDIR", (dir / "windows").c_str(), 1);
        // The error routine's log goes into the scratch folder, so PrinterSetup's error path
        // writes nowhere else.
        SetErrorLogPath((dir / "ERROR.LOG").string());
    }
} g_temp;

// The module takes paths in the drive-letter form that plat::toDriveForm produces, so tests pass
// native folders through this before handing them over.
std::string driveForm(const fs::path& p) { return plat::toDriveForm(p.string()); }

// The temporary stream is closed at the end of the statement, so the file exists with its one CRLF
// line before the next step looks for it.
void touch(const fs::path& p) { std::ofstream(p) << "x\r\n"; }

// Gives the number carried by a plat::RtError thrown from f, or 0 when f returns normally. Any
// other exception passes through to the test.
int expectError(const std::function<void()>& f)
{
    try {
        f();
    } catch (const plat::RtError& e) {
        return e.number();
    }
    return 0;
}

} // namespace

// Worked case: "C:\A\B.TXT" read from its end is T=1, X=2, T=3, .=4, B=5, \=6, so the last
// backslash sits at 6. A missing, empty or multi-character search gives 0.
TEST(common_CharPosFromEnd, CountsFromTheLastCharacterOfTheTrimmedUpperCasedText)
{
    struct Case { const char* text; const char* ch; int pos; };
    const Case cases[] = {
        {"C:\\A\\B.TXT", "\\", 6},
        {"ABC", "X", 0},
        {"abc", "B", 2},          // both sides upper-cased
        {"ABC", "c", 1},
        {"  A.B  ", ".", 2},      // blanks at both ends do not count
        {"ABC", "BC", 0},         // more than one character never matches
        {"ABC", "", 0},
        {"", "\\", 0},
        {"\\A\\", "\\", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CharPosFromEnd(c.text, c.ch), c.pos) << c.text << " / " << c.ch;
}

TEST(common_SplitPath, CutsAfterTheLastBackslash)
{
    struct Case { const char* full; const char* folder; const char* file; };
    const Case cases[] = {
        {"D:\\KALMOR\\INIT\\X.PTH", "D:\\KALMOR\\INIT\\", "X.PTH"},
        {"D:\\KALMOR\\", "D:\\KALMOR\\", ""},
        {"\\X", "\\", "X"},
        {"D:\\A B\\c d.txt", "D:\\A B\\", "c d.txt"},
        {"D:\\A\\B.TXT  ", "D:\\A\\", "B.TXT  "},   // trailing blanks stay in the name
    };
    for (const auto& c : cases) {
        // Both outputs start as "old" so the cases prove that each one is overwritten on success.
        std::string folder = "old", file = "old";
        SplitPath(c.full, folder, file);
        EXPECT_EQ(folder, c.folder) << c.full;
        EXPECT_EQ(file, c.file) << c.full;
    }
}

// Without a backslash the call raises error 5. By then the folder already holds the whole name,
// but the file output is left as it was.
TEST(common_SplitPath, NameWithoutBackslashRaisesError5WithTheWholeNameAsFolder)
{
    // The file output starts as "before" to show that the failing call never touches it.
    std::string folder, file = "before";
    EXPECT_EQ(expectError([&] { SplitPath("X.PTH", folder, file); }), plat::ErrInvalidCall);
    EXPECT_EQ(folder, "X.PTH");
    EXPECT_EQ(file, "before");
}

// The parts come back 1-based, with element 0 empty. One trailing backslash adds no component, but
// each backslash inside adds one. So "A\\B" gives A, "", B, while "" and "\" each still count one
// empty component.
TEST(common_SplitPathParts, EmptyPositionZeroAndOneComponentPerBackslash)
{
    struct Case { const char* path; std::vector<std::string> parts; };
    const Case cases[] = {
        {"C:\\A\\B\\", {"C:", "A", "B"}},
        {"C:\\A\\B", {"C:", "A", "B"}},
        {"", {""}},
        {"\\", {""}},
        {"\\A", {"", "A"}},
        {"A\\\\B", {"A", "", "B"}},
        {"A\\\\", {"A", ""}},
    };
    for (const auto& c : cases) {
        // The vector starts as "junk" so every case shows the old contents are discarded, not
        // appended to.
        std::vector<std::string> parts = {"junk"};
        const int n = SplitPathParts(c.path, parts);
        // Element 0 is an empty placeholder, so the expected vector is built as "" followed by the
        // case's fields.
        std::vector<std::string> expected = {""};
        expected.insert(expected.end(), c.parts.begin(), c.parts.end());
        EXPECT_EQ(n, static_cast<int>(c.parts.size())) << c.path;
        EXPECT_EQ(parts, expected) << c.path;
    }
}

// Runs of blanks, commas and tabs count as one separator, so ",," yields no empty field. A
// semicolon is not a separator, which is why "a;b" stays one field, upper-cased.
TEST(common_Tokenize, BlankCommaAndTabSeparateUpperCasedFields)
{
    struct Case { std::string line; std::vector<std::string> fields; };
    const Case cases[] = {
        {"  a, b\tc  ,,d ", {"A", "B", "C", "D"}},
        {"", {}},
        {" ,\t, ", {}},
        {"x1,Y2", {"X1", "Y2"}},
        {"one", {"ONE"}},
        {"a;b", {"A;B"}},
    };
    for (const auto& c : cases) {
        // Two junk entries test that a shorter or empty result still shrinks the vector to the
        // placeholder plus the new fields.
        std::vector<std::string> fields = {"junk", "junk"};
        const int n = Tokenize(fields, c.line);
        std::vector<std::string> expected = {""};
        expected.insert(expected.end(), c.fields.begin(), c.fields.end());
        EXPECT_EQ(n, static_cast<int>(c.fields.size())) << c.line;
        EXPECT_EQ(fields, expected) << c.line;
    }
}

// The same fields in their own letter case; a 51st field raises error 9 and
// leaves the fields as they were.
TEST(common_Tokenize, AsWrittenKeepsTheLetterCase)
{
    std::vector<std::string> fields = {"junk"};
    // Mixed-case and odd-looking numbers come back exactly as typed, and the count excludes
    // element 0.
    EXPECT_EQ(TokenizeAsWritten(fields, "  fl_p01, 1e300\t3oO.004 "), 3);
    EXPECT_EQ(fields, (std::vector<std::string>{"", "fl_p01", "1e300", "3oO.004"}));
    EXPECT_EQ(TokenizeAsWritten(fields, ""), 0);
    EXPECT_EQ(fields, std::vector<std::string>{""});
    std::string line;
    // Fifty-one words "w", each followed by a blank, make the first line over the limit.
    for (int i = 1; i <= 51; ++i)
        line += "w ";
    fields = {"kept"};
    // The 51st field raises error 9, and the vector still holds its single "kept" entry
    // afterwards.
    EXPECT_EQ(expectError([&] { TokenizeAsWritten(fields, line); }), plat::ErrSubscript);
    EXPECT_EQ(fields, std::vector<std::string>{"kept"});
}

TEST(common_Tokenize, FiftyFieldsFitAndTheFiftyFirstRaisesError9)
{
    std::string line;
    // Separators alternate between a blank after odd words and ",\t" after even ones. The 50th
    // word is therefore followed by ",\t".
    for (int i = 1; i <= 50; ++i)
        line += "w" + std::to_string(i) + (i % 2 ? " " : ",\t");
    std::vector<std::string> fields;
    EXPECT_EQ(Tokenize(fields, line), 50);
    EXPECT_EQ(fields[50], "W50");

    fields = {"kept"};
    // Because the line already ends in a separator, "w51" directly appended forms the 51st field.
    EXPECT_EQ(expectError([&] { Tokenize(fields, line + "w51"); }), plat::ErrSubscript);
    EXPECT_EQ(fields, std::vector<std::string>{"kept"});
    // Trailing separators after the 50th field start no 51st.
    EXPECT_EQ(Tokenize(fields, line + " , "), 50);
}

// One vector split line after line, as the readers of large files do: each
// line leaves only its own fields, also when the line is one of them.
TEST(common_Tokenize, EachLineReplacesTheFieldsOfTheLineBefore)
{
    std::vector<std::string> fields;
    // A long line first fills fields 1 to 4, and the next, shorter line must not leave "GAMMA" or
    // "DELTA" behind.
    EXPECT_EQ(Tokenize(fields, "alpha beta gamma delta"), 4);
    EXPECT_EQ(Tokenize(fields, "x,y"), 2);
    EXPECT_EQ(fields, (std::vector<std::string>{"", "X", "Y"}));
    EXPECT_EQ(Tokenize(fields, "  "), 0);
    EXPECT_EQ(fields, std::vector<std::string>{""});
    // The vector is reset here by hand so that one of its own elements can serve as the input
    // line.
    fields = {"", "p1 q2 r3", "s"};
    // The line passed in is an element of the vector being rewritten. The expected result shows it
    // is split correctly even though the output replaces it.
    EXPECT_EQ(Tokenize(fields, fields[1]), 3);
    EXPECT_EQ(fields, (std::vector<std::string>{"", "P1", "Q2", "R3"}));
}

// Matching is exact and case-sensitive. No match and an empty search text both give "", and an
// empty replacement simply deletes the first match.
TEST(common_ReplaceFirst, ReplacesOnlyTheFirstExactOccurrenceElseGivesEmpty)
{
    struct Case { const char* text; const char* find; const char* repl; const char* result; };
    const Case cases[] = {
        {"ABCD", "BC", "X", "AXD"},
        {"ABC", "X", "Y", ""},
        {"ABCB", "B", "", "ACB"},
        {"ABC", "", "Y", ""},
        {"abc", "B", "X", ""},     // case counts
        {"AB", "AB", "Z", "Z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceFirst(c.text, c.find, c.repl), c.result) << c.text;
}

TEST(common_StripNull, KeepsTheTextBeforeTheFirstNul)
{
    // The explicit length 5 keeps the embedded NUL inside the std::string. A plain literal would
    // already stop at it.
    EXPECT_EQ(StripNull(std::string("AB\0CD", 5)), "AB");
    EXPECT_EQ(StripNull("ABC"), "ABC");
    EXPECT_EQ(StripNull(std::string("\0X", 2)), "");
}

// Section and key names are matched without regard to case. A missing key, section or file each
// read back as "".
TEST(common_Ini, BareNameLivesInTheWindowsDirectoryAndValuesAreCutTo127)
{
    const std::string longValue(200, 'v');
    // The 200-character value is written whole. Only reading through ReadINI cuts it, to its first
    // 127 characters.
    WriteINI("kc_general.ini", "Kalmor Info", "Long", longValue);
    WriteINI("kc_general.ini", "Kalmor Info", "Short", "D:\\KALMOR\\INIT\\");
    EXPECT_TRUE(fs::exists(g_temp.dir / "windows" / "kc_general.ini"));

    EXPECT_EQ(ReadINI("kc_general.ini", "Kalmor Info", "Long"), longValue.substr(0, 127));
    EXPECT_EQ(ReadINI("kc_general.ini", "kalmor info", "SHORT"), "D:\\KALMOR\\INIT\\");
    EXPECT_EQ(ReadINI("kc_general.ini", "Kalmor Info", "Missing"), "");
    EXPECT_EQ(ReadINI("kc_general.ini", "No Section", "Short"), "");
    EXPECT_EQ(ReadINI("kc_missing.ini", "Kalmor Info", "Short"), "");
}

// A folder or file named in an INI file is read whole: cut to 127
// characters it would name another one.
TEST(common_Ini, PathValuesAreReadWhole)
{
    // The text starts at 9 characters and each pass adds 37. After 8 passes it holds 9 + 296 = 305
    // characters, the first length past 300.
    std::string deep = "D:\\KALMOR";
    while (deep.size() <= 300)
        deep += "\\Survey data (2026)\\bridge.north v1.2";
    WriteINI("kc_general.ini", "Last Path", "Kalmor", deep + "\\");
    // ReadINIPath returns the full 306 characters including the final backslash, where ReadINI
    // keeps only 127.
    EXPECT_EQ(ReadINIPath("kc_general.ini", "Last Path", "Kalmor"), deep + "\\");
    EXPECT_EQ(ReadINI("kc_general.ini", "Last Path", "Kalmor"), deep.substr(0, 127));
    EXPECT_EQ(ReadINIPath("kc_general.ini", "Last Path", "Missing"), "");
}

// DirExists takes its argument by reference and appends a backslash to any non-empty path, whether
// the answer is true or false. This holds even for a path that names a file. A ".." component is
// tested as written and left in the text.
TEST(common_DirExists, AppendsTheBackslashToEveryNonEmptyPathItTests)
{
    const fs::path root = g_temp.dir / "dirs";
    fs::create_directories(root / "Sub");
    touch(root / "file.txt");
    const std::string sub = driveForm(root / "Sub");

    struct Case { std::string path; bool exists; std::string after; };
    const Case cases[] = {
        {sub, true, sub + "\\"},
        {sub + "\\", true, sub + "\\"},
        {"", false, ""},
        {driveForm(root) + "\\Missing", false, driveForm(root) + "\\Missing\\"},
        {driveForm(root / "file.txt"), false, driveForm(root / "file.txt") + "\\"},
        {driveForm(root / "Sub") + "\\..\\Sub", true, sub + "\\..\\Sub\\"},
    };
    for (const auto& c : cases) {
        // p is a fresh copy for each case, because the call changes it.
        std::string p = c.path;
        EXPECT_EQ(DirExists(p), c.exists) << c.path;
        EXPECT_EQ(p, c.after) << c.path;
    }
}

TEST(common_DirExists, EmptyDriveRootExistsOnlyOnA)
{
    // Two drives mapped to empty folders: the empty root of A: exists, the
    // empty root of any other drive does not until it holds something.
    const fs::path a = g_temp.dir / "driveA", q = g_temp.dir / "driveQ";
    fs::create_directories(a);
    fs::create_directories(q);
    // drives.ini in the Windows folder maps drive letters to native folders. reloadDrives makes
    // the module read the new mapping.
    std::ofstream(g_temp.dir / "windows" / "drives.ini")
        << "[Drives]\r\nA=" << a.string() << "\r\nQ=" << q.string() << "\r\n";
    plat::reloadDrives();
    struct Case { std::string root; bool exists; };
    // c is a copy in each pass, so DirExists may change c.root. given keeps the text as passed,
    // for the failure message.
    for (Case c : {Case{"A:\\", true}, Case{"Q:\\", false}, Case{"Q:", false}}) {
        const std::string given = c.root;
        EXPECT_EQ(DirExists(c.root), c.exists) << given;
        // "Q:" gains a backslash too, even though the drive root counts as absent.
        EXPECT_EQ(c.root.back(), '\\');
    }
    // Once something is inside, Q's root exists. An unmapped letter stays absent.
    fs::create_directories(q / "KALMOR");
    std::string qroot = "Q:\\";
    EXPECT_TRUE(DirExists(qroot));
    std::string unmapped = "M:\\";
    EXPECT_FALSE(DirExists(unmapped));
}

TEST(common_FileExists, PlainFilesAndPatternsButNoFolders)
{
    const fs::path root = g_temp.dir / "files";
    fs::create_directories(root / "Folder");
    touch(root / "SRV01.IDX");
    touch(root / "notes.txt");
    const std::string d = driveForm(root) + "\\";

    struct Case { std::string path; bool exists; };
    const Case cases[] = {
        {d + "SRV01.IDX", true},
        {d + "srv01.idx", true},
        {d + "SRV*.IDX", true},
        {d + "*.TXT", true},
        {d + "*.ZZZ", false},
        {d + "Folder", false},
        {d + "missing.txt", false},
        {d + "NoSuchFolder\\x.txt", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileExists(c.path), c.exists) << c.path;
}

TEST(common_AppPath, IsTheFolderOfTheRunningProgramWithABackslash)
{
    char buf[PATH_MAX] = {};
    // readlink writes no terminating NUL. Limiting it to one byte less than the zero-filled buffer
    // leaves the text terminated.
    ASSERT_GT(readlink("/proc/self/exe", buf, sizeof buf - 1), 0);
    const std::string app = AppPath();
    ASSERT_FALSE(app.empty());
    EXPECT_EQ(app.back(), '\\');
    // fs::equivalent needs both paths to exist, so this also checks that AppPath names a real
    // folder once converted back with toNative.
    EXPECT_TRUE(fs::equivalent(plat::toNative(app), fs::path(buf).parent_path())) << app;
}

TEST(common_WindowsDir, IsTheConfiguredFolderWithABackslash)
{
    const std::string w = WindowsDir();
    ASSERT_FALSE(w.empty());
    EXPECT_EQ(w.back(), '\\');
    EXPECT_TRUE(fs::equivalent(plat::toNative(w), g_temp.dir / "windows"));
}

TEST(common_ShellAndWait, WaitsForTheProgramAndKeepsEachArgumentWhole)
{
    const fs::path made = g_temp.dir / "made by child.txt";
    // The file name holds blanks yet arrives as one argument. Its presence right after the call
    // shows the call waited for the child to finish.
    ShellAndWait("/usr/bin/touch", {made.string()});
    // The file is there the moment the call returns: the call waited.
    EXPECT_TRUE(fs::exists(made));
    // A program that cannot be started returns at once and silently.
    ShellAndWait(driveForm(g_temp.dir) + "\\no_such_program.exe", {"x"});
}

namespace {
// Sets the caller's cancel flag while the delay serves the events, as a
// Cancel button's handler would.
struct CancellingUi : plat::ScriptedUi {
    // The flag is set from outside after construction. It points at the caller's cancel variable
    // handed to Wait.
    bool* flag = nullptr;
    int passes = 0;
    void processEvents() override
    {
        // The flag is raised on the third pass only, so the pass count shows how soon Wait notices
        // it.
        if (++passes == 3)
            *flag = true;
    }
};
} // namespace

TEST(common_Wait, CancelDuringTheDelayReturns1AndResetsTheFlag)
{
    CancellingUi ui;
    plat::ScopedUi scope(&ui);
    bool cancel = false;
    ui.flag = &cancel;
    // Wait returns 1 when cancelled and clears the flag. Exactly three passes show it stopped at
    // the first pass after the flag went up.
    EXPECT_EQ(Wait(5, 0, &cancel), 1);
    EXPECT_FALSE(cancel);
    EXPECT_EQ(ui.passes, 3);
    // No time to wait: no pass, nothing to cancel.
    cancel = true;
    // With no time to wait the loop never runs, so even a flag already set returns 0 and stays
    // set.
    EXPECT_EQ(Wait(0, 0, &cancel), 0);
    EXPECT_EQ(Wait(0, 0), 0);
}

namespace {
struct DialogUi : plat::ScriptedUi {
    plat::FileDialogRequest last;
    // Each call to printerSetup takes the first number, removes it and raises it. So a list of one
    // fails once and lets the next call through to the scripted answer.
    std::vector<int> printerFailures;   // error numbers raised before answering
    // Zero means the chooser answers normally.
    int folderFailure = 0;                 // an error number the folder chooser raises
    std::string folderDialog(const std::string& title, const std::string& initDir) override
    {
        if (folderFailure)
            plat::raise(folderFailure);
        return ScriptedUi::folderDialog(title, initDir);
    }
    std::string fileDialog(const plat::FileDialogRequest& r) override
    {
        last = r;
        return ScriptedUi::fileDialog(r);
    }
    using ScriptedUi::printerSetup;
    bool printerSetup(int& copies, int& fromPage, int& toPage, const std::string& pdfFile) override
    {
        if (!printerFailures.empty()) {
            const int n = printerFailures.front();
            printerFailures.erase(printerFailures.begin());
            plat::raise(n);
        }
        return ScriptedUi::printerSetup(copies, fromPage, toPage, pdfFile);
    }
};
} // namespace

TEST(common_OpenFileDialog, AsksAFolderChooserAndReturnsItsFolderOrEmpty)
{
    struct Case { const char* answer; const char* folder; };
    const Case cases[] = {
        {"D:\\KALMOR\\DATA\\", "D:\\KALMOR\\DATA\\"},
        {"D:\\KALMOR\\DATA", "D:\\KALMOR\\DATA\\"},   // the chooser's answer gains its backslash
        {"", ""},                                        // cancelled
    };
    for (const auto& c : cases) {
        DialogUi ui;
        plat::ScopedUi scope(&ui);
        // The script holds the answer the folder chooser gives, with "" standing for cancel.
        ui.script = {c.answer};
        EXPECT_EQ(OpenFileDialog("D:\\KALMOR\\", "ReducePath", "Data Reduction Folder Selection"), c.folder)
            << c.answer;
        // A folder chooser, never a file dialog with a made-up name.
        EXPECT_EQ(ui.count("file"), 0u);
        ASSERT_EQ(ui.count("folder"), 1u);
        EXPECT_EQ(ui.shown.back().title, "Data Reduction Folder Selection");
        EXPECT_EQ(ui.shown.back().detail, "D:\\KALMOR\\");
        EXPECT_EQ(ui.count("msgbox"), 0u);
    }
    // A failing chooser is an empty answer, without a box.
    DialogUi ui;
    plat::ScopedUi scope(&ui);
    ui.folderFailure = 5;
    // Error 5 from the chooser becomes an empty answer, and no message box is shown.
    EXPECT_EQ(OpenFileDialog("", "UploadPath", "Upload Data From "), "");
    EXPECT_EQ(ui.count("msgbox"), 0u);
}

TEST(common_PrinterSetup, CancelGivesFalseSilentlyAndOtherFailuresGoToTheErrorRoutine)
{
    {
        DialogUi ui;
        plat::ScopedUi scope(&ui);
        ui.script = {"ok"};
        int copies = 0, from = 0, to = 0;
        EXPECT_TRUE(PrinterSetup(copies, from, to));
        ui.script = {"cancel"};
        EXPECT_FALSE(PrinterSetup(copies, from, to));
        // ErrDialogCancel raised by the dialog is treated like the user's cancel: false and no
        // box.
        ui.printerFailures = {plat::ErrDialogCancel};
        EXPECT_FALSE(PrinterSetup(copies, from, to));
        EXPECT_EQ(ui.count("msgbox"), 0u);
    }
    {
        // A device error: Retry shows the dialog again, which then works.
        DialogUi ui;
        plat::ScopedUi scope(&ui);
        // ErrDeviceIO reaches the error routine, whose box is tagged "basGeneral-PrinterSetup".
        // The "Retry" answer makes PrinterSetup show the dialog again, and that second call
        // answers "ok".
        ui.printerFailures = {plat::ErrDeviceIO};
        ui.script = {"Retry", "ok"};
        int copies = 0, from = 0, to = 0;
        EXPECT_TRUE(PrinterSetup(copies, from, to));
        EXPECT_EQ(ui.count("msgbox", "basGeneral-PrinterSetup"), 1u);
    }
    {
        DialogUi ui;
        plat::ScopedUi scope(&ui);
        ui.printerFailures = {plat::ErrDeviceIO};
        ui.script = {"Cancel"};
        int copies = 0, from = 0, to = 0;
        EXPECT_FALSE(PrinterSetup(copies, from, to));
        // An empty script proves the error box consumed the "Cancel" answer before PrinterSetup
        // gave up with false.
        EXPECT_TRUE(ui.script.empty());
    }
}

namespace {
// A desktop of the test's making: its opener and xdg-mime as scripts, its
// desktop entries in a data folder of its own.
struct FakeDesktop {
    fs::path bin = g_temp.dir / "desk-bin";
    fs::path share = g_temp.dir / "desk-share";
    fs::path ran = g_temp.dir / "opener-ran";
    // Member initializers run before the constructor body, so this captures PATH before it is
    // replaced.
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    FakeDesktop()
    {
        fs::create_directories(bin);
        fs::create_directories(share / "applications");
        std::ofstream(share / "applications" / "ed.desktop") << "[Desktop Entry]\nExec=ed %f\n";
        // With PATH reduced to bin, only the scripts written here can be found by name.
        setenv("PATH", bin.c_str(), 1);
        // XDG_DATA_HOME points at a folder that is never created, so desktop entries come only
        // from share.
        setenv("XDG_DATA_HOME", (g_temp.dir / "no-data-home").c_str(), 1);
        setenv("XDG_DATA_DIRS", share.c_str(), 1);
    }
    ~FakeDesktop()
    {
        setenv("PATH", oldPath.c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_DATA_DIRS");
        fs::remove_all(bin);
        fs::remove_all(share);
        fs::remove(ran);
    }
    std::string program(const std::string& name, const std::string& body)
    {
        const fs::path p = bin / name;
        // Each script first writes the marker file ran, so a test can tell whether it was started,
        // and then runs the case's body.
        std::ofstream(p) << "#!/bin/sh\necho ran > '" << ran.string() << "'\n" << body << "\n";
        // owner_all includes the execute bit the shell needs to start the script.
        fs::permissions(p, fs::perms::owner_all);
        return p.string();
    }
    void textProgram(bool present)
    {
        const fs::path p = bin / "xdg-mime";
        // Every xdg-mime call is answered with ed.desktop, or with an empty line when the desktop
        // should have no program for text.
        std::ofstream(p) << "#!/bin/sh\n" << (present ? "echo ed.desktop" : "echo") << "\n";
        fs::permissions(p, fs::perms::owner_all);
    }
};
} // namespace

TEST(common_ViewTextFile, TheSuitesWindowShowsWhatNoDesktopProgramOpens)
{
    const fs::path listing = g_temp.dir / "NET.out";
    touch(listing);
    const struct {
        const char* opener;   // the program's name
        const char* body;     // and what it does
        bool textProgram;     // the desktop names a program for text
        bool runs;            // the program is started
        bool ownWindow;       // the suite's own window shows the file
        const char* why;
    } cases[] = {
        {"xdg-open", "exit 0", false, false, true, "a bare desktop: the opener is not even tried"},
        {"xdg-open", "exit 0", true, true, false, "the desktop's program opens it"},
        {"xdg-open", "echo 'no method' >&2; exit 4", true, true, true, "the opener fails"},
        {"gedit", "exit 0", false, true, false, "an editor of the user's own, whatever the desktop"},
        {"gedit", "exit 2", false, true, true, "an editor of the user's own that refuses"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        FakeDesktop desktop;
        desktop.textProgram(c.textProgram);
        const std::string program = desktop.program(c.opener, c.body);
        plat::ScriptedUi ui;
        plat::ScopedUi scope(&ui);
        ViewTextFile(program, listing.string());
        // The program may still be starting when ViewTextFile returns, so the marker is awaited
        // rather than checked at once.
        if (c.runs)
            EXPECT_TRUE(testsupport::waitForFile(desktop.ran));
        else
            EXPECT_FALSE(fs::exists(desktop.ran));
        // The suite's own text window for the listing appears exactly in the cases where the
        // outside program is not run or fails.
        EXPECT_EQ(ui.count("text", listing.string()), c.ownWindow ? 1u : 0u);
        EXPECT_EQ(ui.count("msgbox"), 0u);
    }
}

TEST(common_HandFileOver, ABareDesktopSaysHowToNameAnEditor)
{
    const fs::path ini = g_temp.dir / "kd_main.ini";
    touch(ini);
    {
        FakeDesktop desktop;
        desktop.textProgram(false);
        const std::string opener = desktop.program("xdg-open", "exit 0");
        plat::ScriptedUi ui;
        ui.script = {"OK"};
        plat::ScopedUi scope(&ui);
        // With no program for text, the opener is never started: no marker appears, and a single
        // box explains how to name an editor.
        EXPECT_FALSE(HandFileOver(opener, ini.string()));
        EXPECT_FALSE(fs::exists(desktop.ran));
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].title, "Cannot Open File");
        EXPECT_EQ(ui.shown[0].text, "This desktop has no program to edit " + ini.string() +
                                        " with: name an editor as Path and Name in the [General Editor] section of "
                                        "kd_kalmor.ini.");
    }
    {
        // With a program for text, the opener's own refusal is named.
        FakeDesktop desktop;
        desktop.textProgram(true);
        const std::string opener = desktop.program("xdg-open", "echo 'no method for it' >&2; exit 3");
        plat::ScriptedUi ui;
        ui.script = {"OK"};
        plat::ScopedUi scope(&ui);
        EXPECT_FALSE(HandFileOver(opener, ini.string()));
        EXPECT_TRUE(testsupport::waitForFile(desktop.ran));
        // The message names the opener, its exit code 3 and the text it wrote to standard error.
        EXPECT_EQ(ui.count("msgbox", "could not be opened: the program " + opener + " ended with code 3: no method for it"),
                  1u);
    }
}
