// The "Program Error" box, its answer codes, ERROR.LOG, and the helpers
// that give the answers their meaning.
#include "ErrorHandler.h"
#include "WriteNaming.h"
#include "DbError.h"
#include "basGeneral.h"

#include "kalmor/errors.h"
#include "kalmor/filesizelimit.h"
#include "kalmor/testsupport.h"
#include "kalmor/textfile.h"
#include "kalmor/ui.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Records what the box offered besides what ScriptedUi records.
struct BoxUi : plat::ScriptedUi {
    struct Box { std::string text, title; plat::Buttons buttons; plat::Icon icon; bool help; };
    std::vector<Box> boxes;
    plat::Answer msgBox(const std::string& text, const std::string& title, plat::Buttons buttons,
                        plat::Icon icon, bool help) override
    {
        boxes.push_back({text, title, buttons, icon, help});
        return ScriptedUi::msgBox(text, title, buttons, icon, help);
    }
};

class common_ErrorLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        scratch_ = std::make_unique<testsupport::ScratchDir>("kalmor-errlog");
        log_ = *scratch_ / "ERROR.LOG";
        SetErrorLogPath(log_.string());
    }
    void TearDown() override
    {
        SetErrorLogPath({});
        scratch_.reset();
    }
    // The log split at its CR LF line ends; a line end is required after
    // the last line too.
    std::vector<std::string> logLines() const
    {
        std::ifstream in(log_, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string all = ss.str();
        std::vector<std::string> lines;
        size_t pos = 0;
        for (size_t end; (end = all.find("\r\n", pos)) != std::string::npos; pos = end + 2)
            lines.push_back(all.substr(pos, end - pos));
        EXPECT_EQ(pos, all.size()) << "text after the last line end";
        return lines;
    }
    std::unique_ptr<testsupport::ScratchDir> scratch_;
    fs::path log_;
};

const std::string kIndent(19, ' ');   // the log's fields start at column 20

// "MM/dd/yyyy HH:mm:ss": a digit wherever the shape has a 9.
bool isStamp(const std::string& s)
{
    const std::string shape = "99/99/9999 99:99:99";
    if (s.size() != shape.size())
        return false;
    for (size_t i = 0; i < s.size(); ++i)
        if (shape[i] == '9' ? !std::isdigit(static_cast<unsigned char>(s[i])) : s[i] != shape[i])
            return false;
    return true;
}

} // namespace

TEST_F(common_ErrorLog, BoxTextsButtonsAnswersAndLogLines)
{
    struct Case {
        int number;
        const char* description;
        const char* answer;
        int code;
        plat::Buttons buttons;
        bool help;
        const char* part;   // the text between the number and the source
    };
    const Case cases[] = {
        {76, "Path not found", "Retry", 0, plat::Buttons::RetryCancel, true, "Path doesn't exist."},
        {76, "Path not found", "Cancel", 2, plat::Buttons::RetryCancel, true, "Path doesn't exist."},
        {61, "Disk full", "Yes", 0, plat::Buttons::YesNo, true, "Disk is full. Continue?"},
        {61, "Disk full", "No", 2, plat::Buttons::YesNo, true, "Disk is full. Continue?"},
        {9, "Subscript out of range", "OK", 3, plat::Buttons::OK, false, "Description : Subscript out of range"},
        {54, "Bad file mode", "Retry", 0, plat::Buttons::RetryCancel, true,
         "Can't open file for that type of access.  File may be Read Only."},
        {62, "Input past end of file", "Cancel", 2, plat::Buttons::RetryCancel, true,
         "File has a nonstandard end-of-file marker, or an attempt was made to read beyond the end-of-file marker."},
        {13, "Type mismatch", "OK", 3, plat::Buttons::OK, false, "Description : Type mismatch"},
    };
    ASSERT_FALSE(fs::exists(log_));
    size_t expectedLines = 0;
    for (const auto& c : cases) {
        BoxUi ui;
        plat::ScopedUi scope(&ui);
        ui.script = {c.answer};
        plat::RtError err(c.number, c.description, "KalmorDesk");
        EXPECT_EQ(ErrorHandler(err, "basMain-InitializeGolbals"), c.code) << c.number << c.answer;

        const std::string source = "KalmorDesk-basMain-InitializeGolbals";
        EXPECT_EQ(err.source(), source);
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text,
                  "Error : " + std::to_string(c.number) + "\r\n\r\n" + c.part + "\r\n\r\nSource : " + source);
        EXPECT_EQ(ui.boxes[0].title, "Program Error");
        EXPECT_EQ(ui.boxes[0].buttons, c.buttons);
        EXPECT_EQ(ui.boxes[0].icon, plat::Icon::Exclamation);
        EXPECT_EQ(ui.boxes[0].help, c.help);

        // Three lines per error; the description is logged for every number.
        const auto lines = logLines();
        expectedLines += 3;
        ASSERT_EQ(lines.size(), expectedLines);
        const std::string& first = lines[expectedLines - 3];
        ASSERT_EQ(first.size(), 19 + std::string("Error : ").size() + std::to_string(c.number).size());
        EXPECT_TRUE(isStamp(first.substr(0, 19))) << first;
        EXPECT_EQ(first.substr(19), "Error : " + std::to_string(c.number));
        EXPECT_EQ(lines[expectedLines - 2], kIndent + "Description : " + c.description);
        EXPECT_EQ(lines[expectedLines - 1], kIndent + "Source : " + source);
    }
}

// A write that fails says which file and why: the description a writer
// gives its error (as WriteNaming does) stands in the box before the
// number's own text, and in the log.
TEST_F(common_ErrorLog, AWriteThatFailsNamesItsFileAndTheReason)
{
    testsupport::ScratchDir dir;
    const std::string file = (dir / "NET.INP").string();
    const struct {
        const char* what;
        std::function<void()> fault;   // makes the write fail
        const char* part;              // between the number and the source
        const char* logged;            // in the log's description
    } cases[] = {
        {"full disk", [] {}, "Can not write <file>: Disk full\r\n\r\nDisk is full. Continue?", "Can not write <file>"},
        // The writer names the file itself, as the user knows it.
        {"read-only file",
         [&] {
             testsupport::writeBytes(file, "old");
             fs::permissions(file, fs::perms::owner_read);
         },
         "Description : file <shown>: read-only, not written", "file <shown>: read-only, not written"},
        {"folder in its place", [&] { fs::create_directory(file); },
         "Description : Can not write <file>: Path/File access error", "Can not write <file>"},
    };
    const auto named = [&](std::string text) {
        if (const size_t at = text.find("<file>"); at != std::string::npos)
            text.replace(at, 6, "T:\\S\\NET.INP");
        if (const size_t at = text.find("<shown>"); at != std::string::npos)
            text.replace(at, 7, plat::toDriveForm(file));
        return text;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(file);
        c.fault();
        BoxUi ui;
        plat::ScopedUi scope(&ui);
        ui.script = {"No"};
        if (std::string(c.what) != "full disk")
            ui.script = {"OK"};
        const StepOutcome outcome = Step("basquillopt-RewriteFixedSection", [&] {
            WriteNaming("T:\\S\\NET.INP", [&] {
                std::unique_ptr<FileSizeLimit> full;
                if (std::string(c.what) == "full disk")
                    full = std::make_unique<FileSizeLimit>(10);
                plat::writeLines(file, {"a line longer than ten bytes"});
            });
        });
        EXPECT_EQ(outcome, StepOutcome::Leave);
        ASSERT_EQ(ui.boxes.size(), 1u);
        const std::string part = named(c.part);
        EXPECT_NE(ui.boxes[0].text.find("\r\n\r\n" + part + "\r\n\r\nSource : "), std::string::npos)
            << ui.boxes[0].text;
        const auto lines = logLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                               [&](const std::string& l) { return l.find(named(c.logged)) != std::string::npos; }),
                  lines.end());
        if (fs::exists(file))
            fs::permissions(file, fs::perms::owner_all);
    }
}

// A text that names its own file keeps it: WriteNaming adds nothing to a
// description a writer already gave (a link or a pipe in the file's place).
TEST(common_WriteNaming, KeepsADescriptionOfTheWritersOwn)
{
    try {
        WriteNaming("T:\\S\\A.IDX", [] {
            throw plat::RtError(plat::ErrPathFileAccess, "file /x/A.IDX: a link, not a file to write to");
        });
        ADD_FAILURE() << "no error";
    } catch (const plat::RtError& e) {
        EXPECT_EQ(e.description(), "file /x/A.IDX: a link, not a file to write to");
    }
}

TEST_F(common_ErrorLog, SourceGrowsWithEveryHandlerAndDefaultsToTheProgramName)
{
    BoxUi ui;
    plat::ScopedUi scope(&ui);
    ui.script = {"OK", "OK", "OK"};
    plat::RtError err(5, "Invalid procedure call or argument", "Kalmor");
    ErrorHandler(err, "basGeneral-SplitPath");
    ErrorHandler(err, "frmTree-cmdOK");
    EXPECT_EQ(err.source(), "Kalmor-basGeneral-SplitPath-frmTree-cmdOK");
    EXPECT_NE(ui.boxes[1].text.find("Source : Kalmor-basGeneral-SplitPath-frmTree-cmdOK"), std::string::npos);

    plat::setProgramName("quilldir");
    plat::RtError own(9);   // raised by the program's own statement
    ErrorHandler(own, "basMain-Main");
    EXPECT_EQ(own.source(), "quilldir-basMain-Main");
    // No description given: the standard one is shown and logged.
    EXPECT_NE(ui.boxes[2].text.find("Description : " + plat::errorDescription(9)), std::string::npos);
    EXPECT_EQ(logLines()[7], kIndent + "Description : " + plat::errorDescription(9));
}

TEST_F(common_ErrorLog, ALogThatIsAPipeOrADeviceTakesNoLinesAndHoldsNothingUp)
{
    // A pipe with a reader would take the lines away, one without would
    // hold the handler in its open; the zero device would swallow them.
    ASSERT_EQ(::mkfifo(log_.c_str(), 0644), 0);
    const int reader = ::open(log_.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const fs::path zero = *scratch_ / "ZERO.LOG";
    fs::create_symlink("/dev/zero", zero);
    for (const fs::path& log : {log_, zero}) {
        SCOPED_TRACE(log);
        SetErrorLogPath(log.string());
        BoxUi ui;
        plat::ScopedUi scope(&ui);
        ui.script = {"OK"};
        plat::RtError err(9, "Subscript out of range", "KalmorDesk");
        EXPECT_EQ(ErrorHandler(err, "basMain-Main"), 3);
        EXPECT_EQ(ui.boxes.size(), 1u);
    }
    char byte;
    EXPECT_EQ(::read(reader, &byte, 1), 0);
    ::close(reader);
}

TEST(common_ErrorLogPath, IsERRORLOGInTheProgramFolderWhenItCanBeWritten)
{
    SetErrorLogPath({});
    EXPECT_EQ(ErrorLogPath(), AppPath() + "ERROR.LOG");
    EXPECT_EQ(ErrorLogPath(), ErrorLogPath());   // decided once

    const testsupport::ScratchDir dir("kalmor-logplace");
    const std::string folder = dir.path().string() + "/", windows = "/elsewhere/";
    EXPECT_EQ(ChooseErrorLogPath(folder, windows), folder + "ERROR.LOG");
    EXPECT_EQ(ChooseErrorLogPath(folder + "gone/", windows), windows + "ERROR.LOG");
    EXPECT_EQ(ChooseErrorLogPath("", windows), windows + "ERROR.LOG");
}

// The installed program folder is not the user's to write: the log goes to
// the Windows directory, as it does where the folder is writable but its
// log is not. Root writes anywhere, so the choice is made as a user who is
// not root.
TEST(common_ErrorLogPath, IsInTheWindowsDirectoryWhereTheUserCannotWriteTheProgramFolderOrItsLog)
{
    const testsupport::ScratchDir dir("kalmor-logplace");
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const struct {
        const char* name;
        ::mode_t mode;
        bool readOnlyLog;   // an ERROR.LOG he may not write stands there
        bool inFolder;      // the log goes to the program folder
    } cases[] = {
        {"writable", 0755, false, true},
        {"writable, read-only log", 0755, true, false},
        {"read-only", 0555, false, false},
    };
    const std::string windows = "/elsewhere/";
    std::string expected;
    for (const auto& c : cases) {
        const fs::path folder = dir.path() / c.name;
        fs::create_directories(folder);
        if (c.readOnlyLog) {
            testsupport::writeBytes(folder / "ERROR.LOG", "old\r\n");
            ASSERT_EQ(::chown((folder / "ERROR.LOG").c_str(), testsupport::kThirdUser, testsupport::kThirdUser), 0);
            ASSERT_EQ(::chmod((folder / "ERROR.LOG").c_str(), 0444), 0);
        }
        ASSERT_EQ(::chown(folder.c_str(), testsupport::kThirdUser, testsupport::kThirdUser), 0);
        ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
        expected += std::string(c.name) + ": " + (c.inFolder ? folder.string() + "/" : windows) + "ERROR.LOG\n";
    }
    const std::string said = testsupport::runAsThirdUser([&] {
        std::string out;
        for (const auto& c : cases)
            out +=
                std::string(c.name) + ": " + ChooseErrorLogPath((dir.path() / c.name).string() + "/", windows) + "\n";
        return out;
    });
    EXPECT_EQ(said, expected);
}

TEST(common_ToRtError, MapsExceptionsToTheSuitesNumbers)
{
    struct Case { std::exception_ptr e; int number; };
    const Case cases[] = {
        {std::make_exception_ptr(plat::RtError(61, "Disk full", "X")), 61},
        {std::make_exception_ptr(std::bad_alloc()), plat::ErrOutOfMemory},
        {std::make_exception_ptr(std::out_of_range("vector")), plat::ErrSubscript},
        {std::make_exception_ptr(std::invalid_argument("stod")), plat::ErrTypeMismatch},
        {std::make_exception_ptr(std::overflow_error("big")), plat::ErrOverflow},
        {std::make_exception_ptr(std::runtime_error("odd failure")), plat::ErrInvalidCall},
        {std::make_exception_ptr(42), plat::ErrInvalidCall},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toRtError(c.e).number(), c.number);
    EXPECT_EQ(toRtError(std::make_exception_ptr(std::runtime_error("odd failure"))).description(), "odd failure");
    EXPECT_EQ(toRtError(std::make_exception_ptr(plat::RtError(61, "Disk full", "X"))).source(), "X");
}

// The point database knows no drive form: a refusal of its naming a file
// names it as the user knows it once it becomes the box's error, and a
// write the system refused is worded as every refused write is (here the
// user's own read-only listing).
TEST(common_ToRtError, APointDatabaseRefusalNamesTheFileInDriveForm)
{
    testsupport::Sandbox box;
    box.mapDrives({'D'});
    const std::string folder = (box.drive('D') / "COORD" / "BRIDGE").string();
    fs::create_directories(folder);
    const std::string listing = folder + "/3DIM.OUT";
    std::ofstream(listing) << "old listing\r\n";
    ASSERT_EQ(::chmod(listing.c_str(), 0444), 0);
    struct Case {
        marlbank::DbError error;
        std::string said;
    } cases[] = {
        {marlbank::DbError(70, "file " + listing + ": not written: Permission denied", listing, EACCES),
         "file D:\\COORD\\BRIDGE\\3DIM.OUT: read-only, not written"},
        {marlbank::DbError(75, "file " + folder + "/A1.REF: a link, not a file of the point database",
                           folder + "/A1.REF"),
         "file D:\\COORD\\BRIDGE\\A1.REF: a link, not a file of the point database"},
        {marlbank::DbError(6), "Overflow"},
    };
    for (const auto& c : cases) {
        const plat::RtError e = toRtError(std::make_exception_ptr(c.error));
        EXPECT_EQ(e.number(), c.error.number());
        EXPECT_EQ(e.description(), c.said);
        EXPECT_EQ(e.source(), "marlbank");
    }
}

TEST_F(common_ErrorLog, StepRetriesSkipsAndLeavesAsTheAnswerSays)
{
    // Retry: the step fails once, runs again and succeeds.
    {
        BoxUi ui;
        plat::ScopedUi scope(&ui);
        ui.script = {"Retry"};
        int runs = 0;
        EXPECT_EQ(Step("frmMain-mnuErrorLog", [&] {
                      if (++runs == 1)
                          plat::raise(plat::ErrPathNotFound);
                  }),
                  StepOutcome::Done);
        EXPECT_EQ(runs, 2);
        EXPECT_EQ(ui.boxes.size(), 1u);
    }
    // Continue (code 1, which no box offers): the failing step is skipped
    // and the procedure goes on after it.
    {
        int runs = 0, asked = 0;
        std::vector<std::string> done;
        auto procedure = [&] {
            if (Step("basRead-ReadDir", [&] { ++runs; plat::raise(plat::ErrInputPastEnd); },
                     [&](plat::RtError& e, const std::string& src) {
                         ++asked;
                         EXPECT_EQ(e.number(), plat::ErrInputPastEnd);
                         EXPECT_EQ(src, "basRead-ReadDir");
                         return 1;
                     }) == StepOutcome::Leave)
                return;
            done.push_back("after");
        };
        procedure();
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(done, std::vector<std::string>{"after"});
    }
    // Leave: Cancel on a file error, OK on any other error.
    for (auto [number, answer] : {std::pair{76, "Cancel"}, std::pair{9, "OK"}}) {
        BoxUi ui;
        plat::ScopedUi scope(&ui);
        ui.script = {answer};
        std::vector<std::string> done;
        auto procedure = [&, n = number] {
            if (Step("basMain-InitializeGolbals", [&] { plat::raise(n); }) == StepOutcome::Leave)
                return;
            done.push_back("after");
        };
        procedure();
        EXPECT_TRUE(done.empty()) << number;
        EXPECT_EQ(ui.boxes.size(), 1u);
    }
    // Any exception is a run-time error to the box.
    {
        BoxUi ui;
        plat::ScopedUi scope(&ui);
        ui.script = {"OK"};
        EXPECT_EQ(Step("basForm-Load", [] { std::vector<int>().at(3); }), StepOutcome::Leave);
        EXPECT_EQ(ui.boxes[0].text.substr(0, 9), "Error : 9");
    }
}

TEST_F(common_ErrorLog, StepInAProgramWithoutWindowsLeavesInsteadOfRetryingForever)
{
    // No interface installed and no script: nobody can answer the box.
    ASSERT_EQ(std::getenv("KALMOR_UI_SCRIPT"), nullptr);
    for (int number : {76, 61}) {   // boxes whose first button would retry
        int runs = 0;
        const StepOutcome outcome = Step("basRead-ReadDir", [&] {
            if (++runs < 5)   // a retry loop would end here rather than hang
                plat::raise(number);
        });
        EXPECT_EQ(outcome, StepOutcome::Leave) << number;
        EXPECT_EQ(runs, 1) << number;
    }
    EXPECT_EQ(logLines().size(), 6u);
}

TEST_F(common_ErrorLog, StepLetsAScriptThatRanDryFailTheTest)
{
    BoxUi ui;
    plat::ScopedUi scope(&ui);
    EXPECT_THROW(Step("basMain-Main", [] { plat::raise(plat::ErrPathNotFound); }), plat::ScriptError);
}

TEST_F(common_ErrorLog, RunGuardedShowsWhatNobodyTrappedAndReturnsTheFailCode)
{
    BoxUi ui;
    plat::ScopedUi scope(&ui);
    EXPECT_EQ(RunGuarded("basMain-Main", [] { return 0; }, 4), 0);
    EXPECT_TRUE(ui.boxes.empty());

    ui.script = {"Cancel"};
    EXPECT_EQ(RunGuarded("basMain-Main", []() -> int { plat::raise(plat::ErrPathNotFound, "Path not found"); }, 4), 4);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_NE(ui.boxes[0].text.find("-basMain-Main"), std::string::npos);
    EXPECT_EQ(logLines().size(), 3u);

    // Not even the box can be shown: the program still ends in order.
    EXPECT_EQ(RunGuarded("basMain-Main", []() -> int { throw 7; }, 4), 4);
}
