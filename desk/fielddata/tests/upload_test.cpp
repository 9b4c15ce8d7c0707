// The upload rules: copy or append, the index entry, printing, renaming.
#include "fieldFixture.h"

#include "EpochRule.h"
#include "folderTree.h"
#include "kalmor/otherprogram.h"
#include "kalmor/paths.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <ctime>
#include <functional>
#include <optional>
#include <thread>
#include <tuple>

using namespace fieldtest;

namespace {

class UploadRules : public FieldTest {
protected:
    std::string from, to, other;
    fs::path fromDir, toDir;

    void SetUp() override
    {
        FieldTest::SetUp();
        from = folderD("KALMOR/DOWNLOAD");
        to = folderD("KALMOR/P/SITE1/DIRECT/SRV001");
        other = folderD("KALMOR/P/SITE1/DIRECT/SRV002");
        fromDir = driveD / "KALMOR" / "DOWNLOAD";
        toDir = driveD / "KALMOR" / "P" / "SITE1" / "DIRECT" / "SRV001";
        WriteSrvNew(to, "SRV001.IDX");
        WriteSrvNew(other, "SRV002.IDX");
        // The section is read first, [File Types] when the value is empty there.
        datatypes("[Data Types]\r\nEpochs=DIRECT\r\n\r\n[DIRECT]\r\nExtension=DIR TC2\r\n"
                  "DIR_SrvIdx=true\r\nTC2_SrvIdx=\r\n\r\n"
                  "[File Types]\r\nDIR_SrvIdx=FALSE\r\nTC2_SrvIdx=TRUE\r\nTC2_Append=TRUE\r\n"
                  "LOG_SrvIdx=YES\r\nLOG_Append=yes\r\n");
    }

    bool upload(const std::string& name, int16_t print = 0)
    {
        return desk::UploadFile(from, to, name, "12/01/2026", "SRV001.IDX", print, "DIRECT");
    }

    // Uploads `name` in a child process killed where the upload reaches `at`.
    void killedAt(const std::string& name, const std::string& at)
    {
        const pid_t pid = ::fork();
        if (pid == 0) {
            desk::testhook::setUploadHook([&](const std::string& step) {
                if (step == at)
                    ::kill(::getpid(), SIGKILL);
            });
            upload(name);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << name << " was not killed at " << at;
    }

    void expectRefused(const std::string& name)
    {
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].title, "File already exists");
        EXPECT_EQ(ui.shown[0].text, "File " + name + " already exists in " + to + " .  Can not upload");
    }

    std::vector<std::string> entries(const fs::path& idx)
    {
        std::vector<std::string> lines;
        std::istringstream in(slurp(idx));
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        return std::vector<std::string>(lines.begin() + std::min<size_t>(2, lines.size()), lines.end());
    }

    // The download and survey folders emptied and made the team's, with `mode`.
    void teamFolders(mode_t mode)
    {
        for (const fs::path& dir : {fromDir, toDir}) {
            for (const auto& e : fs::directory_iterator(dir))
                fs::remove(e.path());
            ASSERT_EQ(::chown(dir.c_str(), 0, testsupport::kTeamGroup), 0);
            ASSERT_EQ(::chmod(dir.c_str(), mode), 0);
        }
    }

    // Dates a field file 12/01/2026, noon local time: the date its index line takes.
    static void dated(const fs::path& p)
    {
        std::tm noon{};
        noon.tm_year = 126;
        noon.tm_mon = 11;
        noon.tm_mday = 1;
        noon.tm_hour = 12;
        noon.tm_isdst = -1;
        const std::time_t at = std::mktime(&noon);
        const timeval times[2] = {{at, 0}, {at, 0}};
        ASSERT_EQ(::utimes(p.c_str(), times), 0) << p;
    }

    static std::string entry(const std::string& base, const std::string& ext)
    {
        // Fields at columns 1, 10, 20 and 40.
        return base + std::string(9 - base.size(), ' ') + ext + std::string(10 - ext.size(), ' ') + base +
               std::string(20 - base.size(), ' ') + "12/01/2026\r";
    }
};

TEST_F(UploadRules, FilesAreCopiedIndexedAndTheirSourcesRenamed)
{
    struct Case {
        std::string name, source;
        bool existingTarget, uploaded;
        std::string target;                     // the target's bytes afterwards
        std::vector<std::string> index;         // the index entries afterwards
        std::string renamedTo;                  // "" when the source keeps its name
    };
    const std::vector<Case> cases = {
        // "true" in the section counts as TRUE.
        {"DATA01.DIR", "D1\r\n", false, true, "D1\r\n", {entry("DATA01", "DIR")}, "DATA01.999"},
        // A second file of the same name, no append rule: refused, nothing else happens.
        {"DATA01.DIR", "D2\r\n", true, false, "D1\r\n", {entry("DATA01", "DIR")}, ""},
        // TC2_SrvIdx is empty in the section: [File Types] says TRUE.
        {"B.TC2", "ONE", false, true, "ONE", {entry("DATA01", "DIR"), entry("B", "TC2")}, "B.999"},
        // Append: the new lines at the end (the last one gets its line end), a second entry.
        {"B.TC2", "TWO\r\nTHREE", true, true, "ONETWO\r\nTHREE\r\n",
         {entry("DATA01", "DIR"), entry("B", "TC2"), entry("B", "TC2")}, "B.998"},
        // "YES" is not TRUE: no entry, and no append either.
        {"C.LOG", "L", false, true, "L", {entry("DATA01", "DIR"), entry("B", "TC2"), entry("B", "TC2")}, "C.999"},
        {"C.LOG", "M", true, false, "L", {entry("DATA01", "DIR"), entry("B", "TC2"), entry("B", "TC2")}, ""},
        // A name without a dot keeps its name and gets the number as extension.
        {"README", "R", false, true, "R", {entry("DATA01", "DIR"), entry("B", "TC2"), entry("B", "TC2")},
         "README.999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " " + c.source);
        ui.shown.clear();
        spit(fromDir / c.name, c.source);
        ASSERT_EQ(fs::exists(toDir / c.name), c.existingTarget);
        if (!c.uploaded)
            ui.script = {"OK"};
        EXPECT_EQ(upload(c.name), c.uploaded);
        EXPECT_EQ(slurp(toDir / c.name), c.target);
        EXPECT_EQ(entries(toDir / "SRV001.IDX"), c.index);
        if (c.renamedTo.empty()) {
            EXPECT_TRUE(fs::exists(fromDir / c.name));
            ASSERT_EQ(ui.shown.size(), 1u);
            EXPECT_EQ(ui.shown[0].title, "File already exists");
            EXPECT_EQ(ui.shown[0].text, "File " + c.name + " already exists in " + to + " .  Can not upload");
            fs::remove(fromDir / c.name);
        } else {
            EXPECT_FALSE(fs::exists(fromDir / c.name));
            EXPECT_TRUE(fs::exists(fromDir / c.renamedTo));
            EXPECT_TRUE(ui.shown.empty());
        }
    }
    // The same name into another survey folder: 999 is taken, so 998.
    spit(fromDir / "DATA01.DIR", "D3\r\n");
    EXPECT_TRUE(desk::UploadFile(from, other, "DATA01.DIR", "12/01/2026", "SRV002.IDX", 0, "DIRECT"));
    EXPECT_TRUE(fs::exists(fromDir / "DATA01.998"));
    EXPECT_EQ(slurp(driveD / "KALMOR" / "P" / "SITE1" / "DIRECT" / "SRV002" / "DATA01.DIR"), "D3\r\n");
}

TEST_F(UploadRules, RenameCountsDownFrom999)
{
    for (const char* taken : {"F.999", "F.998", "F.997"})
        spit(fromDir / taken, "x");
    spit(fromDir / "F.DIR", "x");
    EXPECT_TRUE(desk::UploadRename(from, "F.DIR"));
    EXPECT_TRUE(fs::exists(fromDir / "F.996"));
    // Several dots: everything after the first one is replaced.
    spit(fromDir / "G.B.TC2", "x");
    EXPECT_TRUE(desk::UploadRename(from, "G.B.TC2"));
    EXPECT_TRUE(fs::exists(fromDir / "G.999"));
}

TEST_F(UploadRules, PrintingRunsThePrintProgramOnTheUploadedCopyOrPrintsGeneric)
{
    // A stand-in print program that records its arguments.
    const fs::path record = root / "printed.txt";
    RecordingProgram printer("uploadprint", record);
    datatypes("[DIRECT]\r\nExtension=DIR TC2\r\n[File Types]\r\nDIR_Print=" + printer.name +
              "\r\nTC2_Print=GENERIC\r\nTC2_Append=TRUE\r\n");

    spit(fromDir / "A.DIR", "x\r\n");
    EXPECT_TRUE(upload("A.DIR", 0));   // print option off: nothing printed
    EXPECT_FALSE(fs::exists(record));
    spit(fromDir / "B.DIR", "x\r\n");
    EXPECT_TRUE(upload("B.DIR", 1));
    EXPECT_EQ(slurp(record), to + "B.DIR\n");

    // GENERIC prints the new part: the source, its header naming the target.
    spit(toDir / "C.TC2", "old\r\n");
    spit(fromDir / "C.TC2", "new line\r\n");
    EXPECT_TRUE(upload("C.TC2", 1));
    ASSERT_EQ(ui.count("print"), 1u);
    EXPECT_NE(ui.shown[0].text.find("File Name : " + to + "C.TC2"), std::string::npos) << ui.shown[0].text;
    EXPECT_NE(ui.shown[0].text.find("new line"), std::string::npos);
    EXPECT_EQ(ui.shown[0].text.find("old"), std::string::npos);

    // No print key: the upload goes on without printing.
    ui.shown.clear();
    spit(fromDir / "D.XYZ", "x");
    EXPECT_TRUE(upload("D.XYZ", 1));
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_TRUE(fs::exists(fromDir / "D.999"));
}

TEST_F(UploadRules, APrintEntryThatLeadsOutOfTheProgramsFolderIsRefusedAndNothingRuns)
{
    // The program is there, but reached only through a path: the reduction
    // screen's rule for program names holds for printing too.
    const fs::path record = root / "printed.txt";
    RecordingProgram printer("uploadprint", record);
    const std::string entries[] = {"..\\Programs\\" + printer.name, "../Programs/" + printer.name,
                                   "sub\\" + printer.name};
    char stem = 'A';
    for (const std::string& entry : entries) {
        SCOPED_TRACE(entry);
        datatypes("[DIRECT]\r\nExtension=DIR\r\n[File Types]\r\nDIR_Print=" + entry + "\r\n");
        ui.shown.clear();
        ui.script = {"OK"};
        const std::string name = std::string(1, stem++) + ".DIR";
        spit(fromDir / name, "x\r\n");
        EXPECT_TRUE(upload(name, 1));
        EXPECT_FALSE(fs::exists(record));
        EXPECT_EQ(slurp(toDir / name), "x\r\n");
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].title, "Invalid File Name");
        EXPECT_EQ(ui.shown[0].text,
                  "DIR_Print names " + entry + ", which is not a file name of its folder.  " + name +
                      " is not printed.");
    }
}

} // namespace

namespace {

TEST_F(UploadRules, TheScreenListsTheTypesPatternsAndUploadsASingleExtensionType)
{
    datatypes("[Data Types]\r\nEpochs=ANGLE DIRECT\r\n[ANGLE]\r\nExtension=ANG\r\n[DIRECT]\r\nExtension=DIR\r\n"
              "[File Types]\r\nDIR_SrvIdx=TRUE\r\n");
    const std::string angle = folderD("KALMOR/TRIANGLE/SITE1/DIRECT/SRV001");
    WriteSrvNew(angle, "SRV001.IDX");
    spit(fromDir / "A.DIR", "a");
    spit(fromDir / "B.ANG", "b");
    WriteINI("kd_kalmor.ini", "Upload Select", "From_path", from);
    WriteINI("kd_kalmor.ini", "Last Path", "Kalmor", angle);   // the survey chosen in the tree
    std::vector<std::string> meter;
    desk::UploadMenu::Hooks hooks;
    hooks.meter = [&](bool shown, int count) { meter.push_back((shown ? "shown " : "closed ") + std::to_string(count)); };
    hooks.progress = [&](const std::string& f, const std::string& t, int i) {
        meter.push_back(f + ">" + t + " " + std::to_string(i));
    };
    desk::UploadMenu up(hooks);
    up.Load();
    // The whole folder name DIRECT wins over ANGLE inside the root TRIANGLE.
    EXPECT_EQ(up.lblDataType, "DIRECT");
    EXPECT_EQ(up.list, (std::vector<std::string>{"*.DIR ", "A.DIR", "B.ANG"}));
    EXPECT_EQ(up.lblFileSelection, "*.DIR ");
    EXPECT_FALSE(up.trashFull);
    ui.script = {"OK"};
    up.Upload();
    // One box at the end says what was copied and what its source is called now.
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Upload Complete");
    EXPECT_EQ(ui.shown[0].text, "1 of 1 file(s) uploaded\nfrom " + from + "\nto " + angle +
                                    "\n\nA.DIR copied, the source renamed A.999");
    ui.shown.clear();
    EXPECT_TRUE(fs::exists(driveD / "KALMOR" / "TRIANGLE" / "SITE1" / "DIRECT" / "SRV001" / "A.DIR"));
    EXPECT_EQ(meter, (std::vector<std::string>{"shown 1", from + "A.DIR>" + angle + "A.DIR 1", "closed 1"}));
    EXPECT_EQ(up.list, (std::vector<std::string>{"*.DIR ", "A.999", "B.ANG"}));
    EXPECT_TRUE(up.trashFull);

    // A pattern that matches nothing.
    up.Select("*.XYZ");
    ui.script = {"OK"};
    up.Upload();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "No files exist");
    EXPECT_EQ(ui.shown[0].text, "No *.XYZ files exist in " + from + " .  Can not upload");

    // A To folder of no data type clears the previous one.
    up.SetToPath(folderD("KALMOR/ELSEWHERE"));
    EXPECT_EQ(up.lblDataType, "");
    EXPECT_EQ(up.list.front(), "");
}

} // namespace

namespace {

TEST_F(UploadRules, Delete999DeletesOnlyTheSourcesTheUploadRenamed)
{
    // Files of the instrument whose names look like renamed sources.
    for (const char* foreign : {"DATA.995", "X.99A", "F.999"})
        spit(fromDir / foreign, "keep");
    spit(fromDir / "F.DIR", "f");
    spit(fromDir / "G", "g");
    ASSERT_TRUE(desk::UploadRename(from, "F.DIR"));
    ASSERT_TRUE(desk::UploadRename(from, "G"));
    EXPECT_EQ(desk::UploadRenamedFiles(from), (std::vector<std::string>{"F.998", "G.999"}));
    WriteINI("kd_kalmor.ini", "Upload Select", "From_path", from);
    desk::UploadMenu up;
    up.Load();
    EXPECT_TRUE(up.trashFull);
    ui.script = {"Yes"};
    up.Delete999();
    EXPECT_EQ(ui.shown.at(0).text, "Delete *.999 file(s) from " + from + "?");
    EXPECT_FALSE(fs::exists(fromDir / "F.998"));
    EXPECT_FALSE(fs::exists(fromDir / "G.999"));
    for (const char* foreign : {"DATA.995", "X.99A", "F.999"})
        EXPECT_EQ(slurp(fromDir / foreign), "keep") << foreign;
    EXPECT_FALSE(up.trashFull);
    EXPECT_TRUE(desk::UploadRenamedFiles(from).empty());
    // Nothing of the upload's is left: "No Files Found", nothing deleted.
    ui.shown.clear();
    ui.script = {"OK"};
    up.Delete999();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "No Files Found");
    EXPECT_TRUE(fs::exists(fromDir / "DATA.995"));
}

} // namespace

namespace {

// Another program holds the survey folder's lock: the user who stops
// waiting has cancelled the upload. It is said once, in the closing box; no
// error box repeats it, no further file asks again, nothing is copied and
// every source keeps its name.
TEST_F(UploadRules, AnUploadCancelledAtAHeldLockSaysSoOnce)
{
    datatypes("[Data Types]\r\nEpochs=DIRECT\r\n[DIRECT]\r\nExtension=DIR\r\n[File Types]\r\nDIR_SrvIdx=TRUE\r\n");
    for (const char* name : {"A.DIR", "B.DIR", "C.DIR"})
        spit(fromDir / name, name);
    WriteINI("kd_kalmor.ini", "Upload Select", "From_path", from);
    WriteINI("kd_kalmor.ini", "Last Path", "Kalmor", to);
    const std::string index = slurp(toDir / "SRV001.IDX");
    desk::UploadMenu up;
    up.Load();
    up.Select("*.DIR");
    // Another open of the folder: its lock holds this process's too.
    const int held = ::open(toDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    ui.script = {"Cancel", "OK"};
    up.Upload();
    ::close(held);
    std::vector<std::string> shown;
    for (const auto& s : ui.shown)
        shown.push_back(s.title + "|" + s.answer);
    EXPECT_EQ(shown, (std::vector<std::string>{"Folder In Use|Cancel", "Upload Complete|OK"}));
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[1].text, "0 of 3 file(s) uploaded\nfrom " + from + "\nto " + to +
                                    "\n\nA.DIR not uploaded: the upload was cancelled while another program "
                                    "changed the folder D:\\KALMOR\\P\\SITE1\\DIRECT\\SRV001"
                                    "\nB.DIR not uploaded\nC.DIR not uploaded");
    for (const char* name : {"A.DIR", "B.DIR", "C.DIR"}) {
        EXPECT_EQ(slurp(fromDir / name), name);
        EXPECT_FALSE(fs::exists(toDir / name)) << name;
    }
    EXPECT_EQ(slurp(toDir / "SRV001.IDX"), index);
}

TEST_F(UploadRules, TheClosingBoxNamesEachFileCopiedAndRenamedAndThoseLeft)
{
    datatypes("[Data Types]\r\nEpochs=DIRECT\r\n[DIRECT]\r\nExtension=DIR\r\n[File Types]\r\nDIR_SrvIdx=TRUE\r\n");
    spit(fromDir / "A.DIR", "a");
    spit(fromDir / "B.DIR", "b");
    spit(fromDir / "B.999", "an older B");   // the next rename counts down
    spit(fromDir / "C.DIR", "c");
    spit(toDir / "C.DIR", "already there");   // not appended: refused
    WriteINI("kd_kalmor.ini", "Upload Select", "From_path", from);
    WriteINI("kd_kalmor.ini", "Last Path", "Kalmor", to);
    desk::UploadMenu up;
    up.Load();
    up.Select("*.DIR");
    ui.script = {"OK", "OK"};
    up.Upload();
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[0].title, "File already exists");
    EXPECT_EQ(ui.shown[1].title, "Upload Complete");
    EXPECT_EQ(ui.shown[1].text, "2 of 3 file(s) uploaded\nfrom " + from + "\nto " + to +
                                    "\n\nA.DIR copied, the source renamed A.999"
                                    "\nB.DIR copied, the source renamed B.998"
                                    "\nC.DIR not uploaded");
    EXPECT_EQ(slurp(toDir / "C.DIR"), "already there");
    EXPECT_TRUE(fs::exists(fromDir / "C.DIR"));
}

// The upload takes the epoch rule of the reduction and the epoch lists'
// editor, in its words: the To folder's own name begins with SRV, in any
// letter case; an SRV folder higher up makes no epoch of the folders below.
TEST_F(UploadRules, AToFolderOutsideAnEpochIsRefusedBeforeAnythingIsCopiedOrRenamed)
{
    datatypes("[Data Types]\r\nEpochs=DIRECT\r\n[DIRECT]\r\nExtension=DIR\r\n[File Types]\r\nDIR_SrvIdx=TRUE\r\n");
    struct Case {
        std::string folder;
        bool epoch;
    };
    const Case cases[] = {
        {"KALMOR/P/SITE1/DIRECT/E2027", false},        {"SRVDATA/P/SITE1/DIRECT/EP2609", false},
        {"KALMOR/P/SITE1/DIRECT/SRV001/NOTES", false}, {"KALMOR/P/SITE1/DIRECT/srv002", true},
        {"KALMOR/P/SITE1/DIRECT/Srv2609", true},
    };
    WriteINI("kd_kalmor.ini", "Upload Select", "From_path", from);
    char file = 'A';
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::string epoch = folderD(c.folder);
        EXPECT_EQ(epochrule::FolderHoldsSurveyData(epoch), c.epoch);
        const fs::path epochDir = driveD / c.folder;
        const std::string name = std::string(1, file++) + ".DIR";
        spit(fromDir / name, "a");
        if (c.epoch)
            WriteSrvNew(epoch, "SRV002.IDX");
        // The survey last worked on is this one: no box about another.
        WriteINI("kd_kalmor.ini", "Last Path", "Kalmor", epoch);
        desk::UploadMenu up;
        up.Load();
        EXPECT_EQ(up.lblToPath, c.epoch ? epoch : std::string());
        up.SetToPath(epoch);
        up.Select(name);
        ui.shown.clear();
        ui.script = {"OK"};
        up.Upload();
        ASSERT_EQ(ui.shown.size(), 1u);
        if (!c.epoch) {
            EXPECT_EQ(ui.shown[0].title, "Incomplete Selection");
            EXPECT_EQ(ui.shown[0].text,
                      "To path " + epoch + " is no epoch.  " + epochrule::Rule() + ".  Can not upload data");
            EXPECT_EQ(slurp(fromDir / name), "a");
            EXPECT_FALSE(fs::exists(fromDir / (name.substr(0, 1) + ".999")));
            EXPECT_TRUE(fs::is_empty(epochDir));
        } else {
            EXPECT_EQ(ui.shown[0].title, "Upload Complete");
            EXPECT_EQ(slurp(epochDir / name), "a");
            EXPECT_TRUE(fs::exists(fromDir / (name.substr(0, 1) + ".999")));
        }
    }
}

} // namespace

namespace {

TEST_F(UploadRules, FromAndToAreChosenWithAFolderChooserStartingInTheFolderShown)
{
    desk::UploadMenu up;
    up.lblFromPath = from;
    ui.script = {to};
    up.FromBrowse();
    EXPECT_EQ(up.lblFromPath, to);
    gPathType = 2;
    up.lblToPath = other;
    ui.script = {""};   // cancelled: the To folder stays
    EXPECT_FALSE(up.ToBrowse());
    EXPECT_EQ(up.lblToPath, other);
    EXPECT_EQ(ui.count("file"), 0u);
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[0].kind, "folder");
    EXPECT_EQ(ui.shown[0].title, "Upload Data From ");
    EXPECT_EQ(ui.shown[0].detail, from);
    EXPECT_EQ(ui.shown[1].kind, "folder");
    EXPECT_EQ(ui.shown[1].title, "Upload Data To ");
    EXPECT_EQ(ui.shown[1].detail, other);
}

// A download folder named in French, Hebrew and Georgian is chosen and its
// files listed as the file system names them. A file whose name goes into
// the survey index, which names files one byte a character, is refused
// before anything is copied or renamed where the file system spells a
// letter of it in more, and the box names those letters; a file whose name
// goes into no index is uploaded.
TEST_F(UploadRules, ANameTheIndexCannotSpellIsRefusedBeforeAnythingIsCopied)
{
    const std::string folder = "Écluse amont סכר ჭ époque 1";
    const fs::path dir = fromDir / folder;
    const std::string source = "K1 1015.22998\r\n";
    for (const char* name : {"Łódź.DIR", "סכר.DIR", "ჭა.DIR", "Été.TC2", "Łódź.LOG"})
        spit(dir / name, source);
    desk::UploadMenu up;
    up.lblFromPath = from;
    ui.script = {from + folder + "\\"};
    up.FromBrowse();
    EXPECT_EQ(up.lblFromPath, from + folder + "\\");
    const std::vector<std::string> listed(up.list.begin() + 1, up.list.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"ÉTé.TC2", "ŁóDź.DIR", "ŁóDź.LOG", "סכר.DIR", "ჭა.DIR"}));

    const std::string header = slurp(toDir / "SRV001.IDX");
    struct Case {
        const char* name;   // as listed
        const char* letters;
    } cases[] = {
        {"ŁóDź.DIR", "\"Ł\", \"ó\", \"ź\""},
        {"סכר.DIR", "\"ס\", \"כ\", \"ר\""},
        {"ჭა.DIR", "\"ჭ\", \"ა\""},
        {"ÉTé.TC2", "\"É\", \"é\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.shown.clear();
        ui.script = {"OK"};
        EXPECT_FALSE(desk::UploadFile(up.lblFromPath, to, c.name, "12/01/2026", "SRV001.IDX", 0, "DIRECT"));
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].title, "Invalid File Name");
        EXPECT_EQ(ui.shown[0].text, std::string("File ") + c.name + " is not uploaded: the survey index " + to +
                                        "SRV001.IDX keeps one byte a character and cannot hold " + c.letters +
                                        " of its name as the file system spells it.  Please rename the file "
                                        "without them.");
        EXPECT_FALSE(fs::exists(toDir / c.name));
        EXPECT_EQ(slurp(toDir / "SRV001.IDX"), header);
    }
    for (const char* name : {"Łódź.DIR", "סכר.DIR", "ჭა.DIR", "Été.TC2"})
        EXPECT_EQ(slurp(dir / name), source) << name << " keeps its name";
    ui.shown.clear();
    EXPECT_TRUE(desk::UploadFile(up.lblFromPath, to, "ŁóDź.LOG", "12/01/2026", "SRV001.IDX", 0, "DIRECT"));
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(slurp(toDir / "ŁóDź.LOG"), source);
    EXPECT_EQ(slurp(toDir / "SRV001.IDX"), header);
}

// An upload killed after its copy, or after its index entry, is finished
// by the next upload of that file: the copy kept, one index entry, the
// source renamed; never "already exists" for a file that was never indexed.
TEST_F(UploadRules, AnUploadKilledAfterItsCopyIsFinishedByTheNextUpload)
{
    for (const std::string at : {"copied", "indexed"}) {
        SCOPED_TRACE(at);
        const std::string base = at == "copied" ? "KC" : "KI", name = base + ".DIR";
        spit(fromDir / name, "K1\r\n");
        killedAt(name, at);
        // What the kill left: the copy, the source under its own name.
        ASSERT_EQ(slurp(toDir / name), "K1\r\n");
        ASSERT_TRUE(fs::exists(fromDir / name));
        ui.shown.clear();
        EXPECT_TRUE(upload(name));
        EXPECT_TRUE(ui.shown.empty()) << ui.shown[0].text;
        EXPECT_EQ(slurp(toDir / name), "K1\r\n");
        const auto idx = entries(toDir / "SRV001.IDX");
        EXPECT_EQ(std::count(idx.begin(), idx.end(), entry(base, "DIR")), 1);
        EXPECT_FALSE(fs::exists(fromDir / name));
        EXPECT_TRUE(fs::exists(fromDir / (base + ".999")));
    }
    // A file whose upload finished is refused as before.
    spit(fromDir / "KC.DIR", "again\r\n");
    ui.shown.clear();
    ui.script = {"OK"};
    EXPECT_FALSE(upload("KC.DIR"));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "File already exists");
    EXPECT_EQ(slurp(toDir / "KC.DIR"), "K1\r\n");
}

// A kill after the source was renamed leaves the name on the list: another
// field file of that name is no resumed upload. It is refused, the copy
// and the new source as they were, whatever its lines and time.
TEST_F(UploadRules, ANameLeftOnTheListAfterTheRenameResumesNoOtherFile)
{
    spit(fromDir / "KR.DIR", "K1\r\n");
    killedAt("KR.DIR", "renamed");
    ASSERT_EQ(slurp(toDir / "KR.DIR"), "K1\r\n");
    ASSERT_TRUE(fs::exists(fromDir / "KR.999"));
    ASSERT_TRUE(fs::exists(toDir / ".kalmor-uploading"));
    for (const std::string lines : {"K2\r\n", "K1\r\n"}) {
        SCOPED_TRACE(lines);
        spit(fromDir / "KR.DIR", lines);
        stamp(fromDir / "KR.DIR", 60);   // written later than the first
        ui.shown.clear();
        ui.script = {"OK"};
        EXPECT_FALSE(upload("KR.DIR"));
        expectRefused("KR.DIR");
        EXPECT_EQ(slurp(toDir / "KR.DIR"), "K1\r\n");
        EXPECT_EQ(slurp(fromDir / "KR.DIR"), lines);
        EXPECT_FALSE(fs::exists(fromDir / "KR.998"));
        const auto idx = entries(toDir / "SRV001.IDX");
        EXPECT_EQ(std::count(idx.begin(), idx.end(), entry("KR", "DIR")), 1);
    }
}

// The list does not make any copy the interrupted upload's own: a copy
// changed after the kill, or a name planted on the list, leaves a plain
// upload, which is refused.
TEST_F(UploadRules, AListedNameWithACopyThatUploadDidNotMakeIsRefused)
{
    spit(fromDir / "KP.DIR", "mine\r\n");
    killedAt("KP.DIR", "copied");
    spit(toDir / "KP.DIR", "other\r\n");
    // A list as another user could plant it, naming a file beside a copy.
    spit(toDir / ".kalmor-uploading", slurp(toDir / ".kalmor-uploading") + "KQ.DIR\r\n");
    spit(toDir / "KQ.DIR", "planted\r\n");
    spit(fromDir / "KQ.DIR", "mine\r\n");
    for (const std::string name : {"KP.DIR", "KQ.DIR"}) {
        SCOPED_TRACE(name);
        ui.shown.clear();
        ui.script = {"OK"};
        EXPECT_FALSE(upload(name));
        expectRefused(name);
        EXPECT_EQ(slurp(fromDir / name), "mine\r\n");
        EXPECT_NE(slurp(toDir / name), "mine\r\n");
        const auto idx = entries(toDir / "SRV001.IDX");
        EXPECT_EQ(std::count(idx.begin(), idx.end(), entry(name.substr(0, 2), "DIR")), 0);
    }
}

// An upload of an appending type killed after its copy or append, after
// its index entry or after its rename: the next upload of the same source
// finishes it with its lines appended once and one index entry, and a
// later source of that name is appended as a new upload.
TEST_F(UploadRules, AnAppendingUploadKilledBetweenItsStepsAppendsItsLinesOnce)
{
    struct Case {
        std::string base, at, target;   // target: "" when there is none before
    };
    const Case cases[] = {
        {"AC", "copied", "ONE\r\n"}, {"AI", "indexed", "ONE\r\n"}, {"AR", "renamed", "ONE\r\n"},
        {"NC", "copied", ""},        {"NI", "indexed", ""},        {"NR", "renamed", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base + " " + c.at);
        const std::string name = c.base + ".TC2";
        if (!c.target.empty())
            spit(toDir / name, c.target);
        const std::string lines = c.target.empty() ? "TWO\r\nTHREE\r\n" : "TWO\r\nTHREE";
        spit(fromDir / name, lines);
        killedAt(name, c.at);
        // A copy keeps the source's bytes; an append ends the last line.
        const std::string once = c.target + "TWO\r\nTHREE\r\n";
        ASSERT_EQ(slurp(toDir / name), once);
        ui.shown.clear();
        if (c.at != "renamed") {
            // The same source again: finished, nothing appended twice.
            ASSERT_TRUE(fs::exists(fromDir / name));
            EXPECT_TRUE(upload(name));
            EXPECT_TRUE(ui.shown.empty()) << ui.shown[0].text;
            EXPECT_EQ(slurp(toDir / name), once);
            EXPECT_FALSE(fs::exists(fromDir / name));
            EXPECT_TRUE(fs::exists(fromDir / (c.base + ".999")));
        }
        auto idx = entries(toDir / "SRV001.IDX");
        EXPECT_EQ(std::count(idx.begin(), idx.end(), entry(c.base, "TC2")), 1);
        // A new field file of that name is appended in its turn.
        spit(fromDir / name, "FOUR\r\n");
        stamp(fromDir / name, 60);
        EXPECT_TRUE(upload(name));
        EXPECT_TRUE(ui.shown.empty()) << ui.shown[0].text;
        EXPECT_EQ(slurp(toDir / name), once + "FOUR\r\n");
        idx = entries(toDir / "SRV001.IDX");
        EXPECT_EQ(std::count(idx.begin(), idx.end(), entry(c.base, "TC2")), 2);
        EXPECT_TRUE(fs::exists(fromDir / (c.base + ".998")));
    }
    // Every upload finished: nothing is left on the list.
    EXPECT_FALSE(fs::exists(toDir / ".kalmor-uploading"));
}

// The data file an appending upload reads and writes back, replaced by a
// link in a survey folder others may write to: the upload is refused
// naming the file, and the link's target is neither read into the survey
// nor written.
TEST_F(UploadRules, AnAppendingUploadRefusesALinkPlantedInPlaceOfItsDataFile)
{
    const fs::path victim = driveD / "private.TC2";
    spit(victim, "secret\r\n");
    ASSERT_EQ(::chmod(victim.c_str(), 0600), 0);
    ASSERT_EQ(::chmod(toDir.c_str(), 01777), 0);
    fs::create_symlink(victim, toDir / "B.TC2");
    spit(fromDir / "B.TC2", "TWO\r\n");
    ui.script = {"OK"};
    EXPECT_FALSE(upload("B.TC2"));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Program Error");
    EXPECT_NE(ui.shown[0].text.find("B.TC2: a link, not a file to write to"), std::string::npos) << ui.shown[0].text;
    EXPECT_TRUE(fs::is_symlink(toDir / "B.TC2"));
    EXPECT_EQ(slurp(victim), "secret\r\n");
    EXPECT_TRUE(fs::exists(fromDir / "B.TC2"));
    EXPECT_TRUE(entries(toDir / "SRV001.IDX").empty());
}

// Every field of a resume line (size, time, digest of the source) can be
// computed by anyone who can read the source: a list another user planted
// in a survey folder everybody may write to, or his copy beside the user's
// own list, resumes nothing. The upload is a plain one, refused as
// "already exists", and his copy never becomes the survey's file.
TEST_F(UploadRules, AnotherUsersUploadListOrCopyResumesNothing)
{
    ASSERT_EQ(::chmod(toDir.c_str(), 01777), 0);
    struct Case {
        const char* what;
        const char* base;
        bool hisList, hisCopy;
    } cases[] = {
        {"his list and copy", "HL", true, true},
        {"his list, the user's copy", "HU", true, false},
        {"the user's list, his copy", "HC", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = std::string(c.base) + ".DIR";
        spit(fromDir / name, "K1\r\n");
        // The line and copy as an upload makes them: well-formed.
        killedAt(name, "copied");
        ASSERT_TRUE(fs::exists(toDir / ".kalmor-uploading"));
        if (c.hisList) {
            ASSERT_TRUE(testsupport::giveToAnotherUser(toDir / ".kalmor-uploading"));
        }
        if (c.hisCopy) {
            ASSERT_TRUE(testsupport::giveToAnotherUser(toDir / name));
        }
        ui.shown.clear();
        ui.script = {"OK"};
        EXPECT_FALSE(upload(name));
        expectRefused(name);
        EXPECT_TRUE(fs::exists(fromDir / name));
        const auto idx = entries(toDir / "SRV001.IDX");
        EXPECT_EQ(std::count(idx.begin(), idx.end(), entry(c.base, "DIR")), 0);
        fs::remove(toDir / ".kalmor-uploading");
    }
}

// The reductions find a survey's files only by their index lines. A user
// who is not root uploads into a survey folder everybody may write to
// whose index is another user's (his plain, 0666 or set-ID file, or his
// link): the index line is refused, so the upload is undone (the copy
// removed, an append's lines taken out, the source keeping its name) and
// a box says why; it never reports success.
TEST_F(UploadRules, AnUploadWhoseIndexLineIsRefusedIsUndone)
{
    ASSERT_EQ(::chmod(root.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(fromDir.c_str(), 01777), 0);
    ASSERT_EQ(::chmod(toDir.c_str(), 01777), 0);
    const fs::path idx = toDir / "SRV001.IDX";
    const std::string header = slurp(idx);
    const fs::path hisIdx = driveD / "his" / "SRV009.IDX";
    spit(hisIdx, header);
    const auto mine = [](const fs::path& p) {
        return ::lchown(p.c_str(), testsupport::kThirdUser, testsupport::kThirdUser) == 0;
    };
    struct Case {
        const char* what;
        mode_t mode;   // 0: his link to his index elsewhere
        const char* refusal;
    } cases[] = {
        {"his plain index", 0644, ": another user's file (nobody's), not a file of the user's own"},
        {"his 0666 index", 0666, ": another user's file (nobody's), not a file of the user's own"},
        {"his set-ID index", 06755, ": another user's file (nobody's), not a file of the user's own"},
        {"his link", 0, ": another user's link (nobody's), not a file to write to"},
    };
    for (const auto& c : cases)
        for (const std::string name : {"Net A.DIR", "B.TC2"}) {
            SCOPED_TRACE(std::string(c.what) + ", " + name);
            const bool appends = name == "B.TC2";
            for (const auto& e : fs::directory_iterator(toDir))
                fs::remove(e.path());
            ASSERT_TRUE(testsupport::plantAnotherUsers(idx, header, c.mode, hisIdx));
            const std::string source = "K1 1015.22998\r\nK2 12.00010\r\n";
            spit(fromDir / name, source);
            ASSERT_TRUE(mine(fromDir / name));
            if (appends) {
                spit(toDir / name, "K0 99.00000\r\n");
                ASSERT_TRUE(mine(toDir / name));
            }
            const std::string said = testsupport::runAsThirdUser([&] {
                ui.shown.clear();
                ui.script = {"OK", "OK"};
                std::string out = upload(name) ? "uploaded" : "not uploaded";
                for (const auto& shown : ui.shown)
                    out += "\n" + shown.title + ": " + shown.text;
                return out;
            });
            const std::string index = to + "SRV001.IDX";
            EXPECT_EQ(said.substr(0, said.find('\n')), "not uploaded") << said;
            EXPECT_NE(said.find("\nProgram Error: Error : 75\r\n\r\nDescription : file " + index + c.refusal),
                      std::string::npos)
                << said;
            const std::string undone =
                appends ? "The lines added to " + to + name + " are taken out" : "The copy in " + to + " is removed";
            EXPECT_NE(said.find("\nUpload Not Done: File " + name + " is not uploaded: its line in the survey index " +
                                index + " could not be written.  " + undone + " and " + from + name +
                                " keeps its name."),
                      std::string::npos)
                << said;
            // Nothing of the upload is left in the survey; the source keeps its name.
            if (appends)
                EXPECT_EQ(slurp(toDir / name), "K0 99.00000\r\n");
            else
                EXPECT_FALSE(fs::exists(toDir / name));
            EXPECT_FALSE(fs::exists(toDir / ".kalmor-uploading"));
            EXPECT_EQ(slurp(fromDir / name), source);
            EXPECT_FALSE(fs::exists(fromDir / (name.substr(0, name.find('.') + 1) + "999")));
            EXPECT_EQ(slurp(c.mode ? idx : hisIdx), header);
            fs::remove(fromDir / name);
        }
}

// A team's survey and download folders (3775: group-writable, setgid and
// sticky; 2775: without the sticky bit), two members of its group (umask
// 002) uploading into the same survey from the same download folder, each
// after the other: the survey index, the data file one appends to and the
// upload's lists are the team's, and every upload is done. The co-worker's
// upload killed after its copy holds up none of the surveyor's, and his
// next upload of the file finishes it, its index line written once.
TEST_F(UploadRules, TeamMembersUploadIntoOneSurveyEachAfterTheOther)
{
    constexpr unsigned kTeam = 64300;
    const unsigned surveyor = testsupport::kSecondUser, coworker = testsupport::kAnotherUser;
    ASSERT_EQ(::chmod(root.c_str(), 0755), 0);
    for (const mode_t mode : {03775, 02775}) {
        SCOPED_TRACE(mode);
        teamFolders(mode);
        // A member's step: "uploaded" or "not uploaded" and what was shown;
        // "killed" where `killAt` stopped it.
        const auto as = [&](unsigned uid, const std::function<bool()>& step, const std::string& killAt = "") {
            const auto answer = testsupport::runAsUser(uid, kTeam, 002, [&](std::string& said) {
                desk::testhook::setUploadHook([&](const std::string& at) {
                    if (at == killAt)
                        ::kill(::getpid(), SIGKILL);
                });
                ui.shown.clear();
                ui.script = {"OK", "OK", "OK"};
                said = step() ? "uploaded" : "not uploaded";
                for (const auto& shown : ui.shown)
                    said += "\n" + shown.title + ": " + shown.text;
                return 0;
            });
            return answer.status == 98 ? std::string("killed") : answer.said;
        };
        const auto source = [&](unsigned uid, const std::string& name, const std::string& bytes) {
            EXPECT_EQ(as(uid,
                         [&] {
                             plat::writeFileAtomic(from + name, bytes);
                             return true;
                         }),
                      "uploaded");
        };
        ASSERT_EQ(as(surveyor, [&] { return WriteSrvNew(to, "SRV001.IDX"), true; }), "uploaded");
        source(surveyor, "S1.DIR", "S1\r\n");
        EXPECT_EQ(as(surveyor, [&] { return upload("S1.DIR"); }), "uploaded");
        source(coworker, "C1.DIR", "C1\r\n");
        EXPECT_EQ(as(coworker, [&] { return upload("C1.DIR"); }), "uploaded");
        // The appending kind: the co-worker's lines follow the surveyor's.
        source(surveyor, "T.TC2", "K1 1015.22998\r\n");
        EXPECT_EQ(as(surveyor, [&] { return upload("T.TC2"); }), "uploaded");
        source(coworker, "T.TC2", "K2 12.00010\r\n");
        EXPECT_EQ(as(coworker, [&] { return upload("T.TC2"); }), "uploaded");
        EXPECT_EQ(slurp(toDir / "T.TC2"), "K1 1015.22998\r\nK2 12.00010\r\n");
        // The co-worker's upload killed after its copy; the surveyor's goes on.
        source(coworker, "C2.DIR", "C2\r\n");
        EXPECT_EQ(as(
                      coworker, [&] { return upload("C2.DIR"); }, "copied"),
                  "killed");
        source(surveyor, "S2.DIR", "S2\r\n");
        EXPECT_EQ(as(surveyor, [&] { return upload("S2.DIR"); }), "uploaded");
        EXPECT_EQ(as(coworker, [&] { return upload("C2.DIR"); }), "uploaded");
        const auto idx = entries(toDir / "SRV001.IDX");
        for (const auto& [base, ext, n] :
             {std::tuple{"S1", "DIR", 1}, std::tuple{"C1", "DIR", 1}, std::tuple{"C2", "DIR", 1},
              std::tuple{"S2", "DIR", 1}, std::tuple{"T", "TC2", 2}}) {
            EXPECT_EQ(std::count(idx.begin(), idx.end(), entry(base, ext)), n) << base << "." << ext;
        }
        EXPECT_EQ(idx.size(), 6u);
        for (const char* name : {"S1.DIR", "C1.DIR", "C2.DIR", "S2.DIR"})
            EXPECT_EQ(slurp(toDir / name), std::string(name).substr(0, 2) + "\r\n") << name;
        // No upload is left unfinished, and Delete 999 of either member finds
        // every source the team's uploads renamed.
        EXPECT_TRUE(!fs::exists(toDir / ".kalmor-uploading") || slurp(toDir / ".kalmor-uploading").empty());
        const std::vector<std::string> renamed = {"C1.999", "C2.999", "S1.999", "S2.999", "T.998", "T.999"};
        for (const unsigned uid : {surveyor, coworker})
            EXPECT_EQ(as(uid,
                         [&] {
                             auto names = desk::UploadRenamedFiles(from);
                             std::sort(names.begin(), names.end());
                             return names == renamed;
                         }),
                      "uploaded");
    }
}

// A member who keeps umask 022 (Debian's default) makes the survey index,
// uploads a field file and a file of the appending kind, which are the
// team's (0664); an earlier version left them 0644. Then the other
// member (umask 002) uploads into the same survey from the same download
// folder, then the first again. The first member's 0644 index, data file
// and lists are his, the team's to read only. Without the sticky bit
// (2775) the other's upload replaces them, his lines kept, and every
// upload is done; with it (3775) the other's upload is refused naming the
// index and its owner, and nothing of the first member's changes.
TEST_F(UploadRules, AMemberOfUmask022LeavesASurveyTheOtherUploadsIntoWhereTheFolderAllows)
{
    const unsigned surveyor = testsupport::kSecondUser, coworker = testsupport::kAnotherUser;
    ASSERT_EQ(::chmod(root.c_str(), 0755), 0);
    for (const mode_t mode : {02775, 03775}) {
        SCOPED_TRACE(mode == 03775 ? "3775" : "2775");
        teamFolders(mode);
        // A member's step: "uploaded" or "not uploaded" and what was shown.
        const auto as = [&](unsigned uid, mode_t mask, const std::function<bool()>& step) {
            const auto answer = testsupport::runAsUser(uid, testsupport::kTeamGroup, mask, [&](std::string& said) {
                ui.shown.clear();
                ui.script = {"OK", "OK", "OK"};
                said = step() ? "uploaded" : "not uploaded";
                for (const auto& shown : ui.shown)
                    said += "\n" + shown.title + ": " + shown.text;
                return 0;
            });
            EXPECT_EQ(answer.status, 0);
            return answer.said;
        };
        const auto uploadAs = [&](unsigned uid, mode_t mask, const std::string& name, const std::string& bytes) {
            return as(uid, mask, [&] {
                plat::writeFileAtomic(from + name, bytes);
                return upload(name);
            });
        };
        ASSERT_EQ(as(surveyor, 022, [&] { return WriteSrvNew(to, "SRV001.IDX"), true; }), "uploaded");
        EXPECT_EQ(uploadAs(surveyor, 022, "S1.DIR", "S1\r\n"), "uploaded");
        EXPECT_EQ(uploadAs(surveyor, 022, "T.TC2", "K1 1015.22998\r\n"), "uploaded");
        for (const fs::path& p : {toDir / "SRV001.IDX", toDir / "T.TC2", fromDir / ".kalmor-uploaded"}) {
            struct stat st {};
            ASSERT_EQ(::stat(p.c_str(), &st), 0) << p;
            EXPECT_EQ(st.st_mode & 0777, 0664u) << p;
            ASSERT_EQ(::chmod(p.c_str(), 0644), 0) << p;
        }
        const std::string idxBefore = slurp(toDir / "SRV001.IDX");
        const std::string said = uploadAs(coworker, 002, "C1.DIR", "C1\r\n");
        if (mode == 03775) {
            EXPECT_EQ(said.rfind("not uploaded", 0), 0u) << said;
            EXPECT_NE(said.find("SRV001.IDX: another user's file (second's)"), std::string::npos) << said;
            EXPECT_EQ(slurp(toDir / "SRV001.IDX"), idxBefore);
            EXPECT_EQ(slurp(toDir / "T.TC2"), "K1 1015.22998\r\n");
            continue;
        }
        EXPECT_EQ(said, "uploaded");
        EXPECT_EQ(uploadAs(coworker, 002, "T.TC2", "K2 12.00010\r\n"), "uploaded");
        EXPECT_EQ(slurp(toDir / "T.TC2"), "K1 1015.22998\r\nK2 12.00010\r\n");
        EXPECT_EQ(uploadAs(surveyor, 022, "S2.DIR", "S2\r\n"), "uploaded");
        const auto idx = entries(toDir / "SRV001.IDX");
        for (const auto& [base, ext, n] : {std::tuple{"S1", "DIR", 1}, std::tuple{"C1", "DIR", 1},
                                           std::tuple{"S2", "DIR", 1}, std::tuple{"T", "TC2", 2}})
            EXPECT_EQ(std::count(idx.begin(), idx.end(), entry(base, ext)), n) << base << "." << ext;
        EXPECT_EQ(idx.size(), 5u);
        for (const char* name : {"S1.DIR", "C1.DIR", "S2.DIR"})
            EXPECT_EQ(slurp(toDir / name), std::string(name).substr(0, 2) + "\r\n") << name;
        // Delete 999 of either member finds every source the uploads renamed.
        const std::vector<std::string> renamed = {"C1.999", "S1.999", "S2.999", "T.998", "T.999"};
        for (const auto& [uid, mask] : {std::pair{surveyor, mode_t(022)}, std::pair{coworker, mode_t(002)}})
            EXPECT_EQ(as(uid, mask,
                         [&] {
                             auto names = desk::UploadRenamedFiles(from);
                             std::sort(names.begin(), names.end());
                             return names == renamed;
                         }),
                      "uploaded");
    }
}

// A former member's survey index: his 0664 file of the team's group, made
// while he was of it, he having left the group since. It is no team's
// file, yet its lines are the survey's: in the group folder (2775) the
// member's upload replaces it, his lines and the new one, with a file of
// the member's own; in the sticky folder (3775), where only he may rename
// over it, the upload is refused naming the index and him, and undone.
TEST_F(UploadRules, AFormerMembersIndexIsReplacedWhereTheFolderAllowsElseRefusedNamingHim)
{
    ASSERT_EQ(::chmod(root.c_str(), 0755), 0);
    const fs::path idx = toDir / "SRV001.IDX";
    for (const mode_t mode : {02775, 03775}) {
        SCOPED_TRACE(mode == 03775 ? "3775" : "2775");
        teamFolders(mode);
        WriteSrvNew(to, "SRV001.IDX");
        spit(idx, slurp(idx) + entry("F1", "DIR") + "\n");
        ASSERT_EQ(::chown(idx.c_str(), testsupport::kFormerMember, testsupport::kTeamGroup), 0);
        ASSERT_EQ(::chmod(idx.c_str(), 0664), 0);
        const std::string before = slurp(idx);
        const auto answer =
            testsupport::runAsUser(testsupport::kSecondUser, testsupport::kTeamGroup, 002, [&](std::string& said) {
                ui.shown.clear();
                ui.script = {"OK", "OK", "OK"};
                plat::writeFileAtomic(from + "C1.DIR", "C1\r\n");
                said = upload("C1.DIR") ? "uploaded" : "not uploaded";
                for (const auto& shown : ui.shown)
                    said += "\n" + shown.title + ": " + shown.text;
                return 0;
            });
        ASSERT_EQ(answer.status, 0);
        struct stat st {};
        ASSERT_EQ(::stat(idx.c_str(), &st), 0);
        if (mode == 03775) {
            EXPECT_EQ(answer.said.rfind("not uploaded", 0), 0u) << answer.said;
            EXPECT_NE(answer.said.find("Description : file " + to +
                                       "SRV001.IDX: another user's file (former's), not a file of the user's own"),
                      std::string::npos)
                << answer.said;
            EXPECT_NE(answer.said.find("\nUpload Not Done: File C1.DIR is not uploaded"), std::string::npos)
                << answer.said;
            EXPECT_EQ(slurp(idx), before);
            EXPECT_EQ(st.st_uid, testsupport::kFormerMember);
            EXPECT_FALSE(fs::exists(toDir / "C1.DIR"));
            continue;
        }
        EXPECT_EQ(answer.said, "uploaded");
        EXPECT_EQ(slurp(idx), before + entry("C1", "DIR") + "\n");
        EXPECT_EQ(st.st_uid, testsupport::kSecondUser);
        EXPECT_EQ(st.st_gid, testsupport::kTeamGroup);
        EXPECT_EQ(st.st_mode & 07777, 0664u);
        EXPECT_EQ(slurp(toDir / "C1.DIR"), "C1\r\n");
    }
}

// Two members upload into one survey whose index is a member's 0644 file
// (his umask 022), at once: the first is stopped just before his new index
// is renamed into place while the second runs. The index is replaced under
// the folder's lock, so the second waits for the first, and neither
// member's index line is lost.
TEST_F(UploadRules, TwoMembersUploadingAtOnceIntoASurveyOfAMembersIndexKeepBothLines)
{
    constexpr unsigned kTeam = testsupport::kTeamGroup;
    ASSERT_EQ(::chmod(root.c_str(), 0755), 0);
    teamFolders(02775);
    // The member of umask 022 makes the survey's index and uploads into it.
    const auto first = testsupport::runAsUser(testsupport::kSecondUser, kTeam, 022, [&](std::string& said) {
        WriteSrvNew(to, "SRV001.IDX");
        plat::writeFileAtomic(from + "S1.DIR", "S1\r\n");
        said = upload("S1.DIR") ? "uploaded" : "not uploaded";
        return 0;
    });
    ASSERT_EQ(first.said, "uploaded");
    struct stat st {};
    ASSERT_EQ(::stat((toDir / "SRV001.IDX").c_str(), &st), 0);
    ASSERT_EQ(st.st_mode & 0777, 0664u);
    // As an earlier version left it: the team's to read only.
    ASSERT_EQ(::chmod((toDir / "SRV001.IDX").c_str(), 0644), 0);

    // stopped: the first upload tells it waits before its rename; go: it may go on.
    int stopped[2], go[2];
    ASSERT_EQ(::pipe(stopped), 0);
    ASSERT_EQ(::pipe(go), 0);
    const auto uploadAs = [&](unsigned uid, const std::string& name, bool stop) {
        return testsupport::runAsUser(uid, kTeam, 002, [&](std::string& said) {
            bool fired = false;
            if (stop)
                plat::testhook::setInstallHook([&](const std::string& target) {
                    if (fired || target.size() < 11 || target.compare(target.size() - 11, 11, "/SRV001.IDX") != 0)
                        return;
                    fired = true;
                    char byte = 's';
                    (void)!::write(stopped[1], &byte, 1);
                    pollfd wait{go[0], POLLIN, 0};
                    ::poll(&wait, 1, 20000);
                });
            ui.shown.clear();
            ui.script = {"Retry", "Retry", "Retry", "Retry", "Retry"};
            plat::writeFileAtomic(from + name, name.substr(0, 2) + "\r\n");
            said = upload(name) ? "uploaded" : "not uploaded";
            for (const auto& shown : ui.shown)
                if (shown.title != "Folder In Use")
                    said += "\n" + shown.title + ": " + shown.text;
            return 0;
        });
    };
    std::atomic<bool> secondEnded{false};
    testsupport::StepAnswer one, two;
    std::thread stoppedOne([&] { one = uploadAs(testsupport::kAnotherUser, "C1.DIR", true); });
    pollfd atRename{stopped[0], POLLIN, 0};
    const bool reached = ::poll(&atRename, 1, 30000) == 1;
    std::thread other([&] {
        two = uploadAs(testsupport::kThirdUser, "T1.DIR", false);
        secondEnded = true;
    });
    // Long enough for the second upload to finish were it not held up.
    for (int i = 0; i < 30 && !secondEnded; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const bool endedWhileFirstStopped = secondEnded;
    char byte = 'g';
    EXPECT_EQ(::write(go[1], &byte, 1), 1);
    stoppedOne.join();
    other.join();
    for (const int fd : {stopped[0], stopped[1], go[0], go[1]})
        ::close(fd);
    ASSERT_TRUE(reached) << "the first upload never came to its index's rename";
    EXPECT_FALSE(endedWhileFirstStopped) << "the second upload changed the survey while the first held its index";
    EXPECT_EQ(one.said, "uploaded");
    EXPECT_EQ(two.said, "uploaded");
    const auto idx = entries(toDir / "SRV001.IDX");
    for (const char* base : {"S1", "C1", "T1"})
        EXPECT_EQ(std::count(idx.begin(), idx.end(), entry(base, "DIR")), 1) << base;
    EXPECT_EQ(idx.size(), 3u);
}

// The list of renamed sources that Delete 999 deletes, planted by another
// user in a download folder everybody may write to and naming the user's
// own files: it is read as no list, and nothing of the user's is deleted.
TEST_F(UploadRules, AnotherUsersRenamedListDeletesNothing)
{
    ASSERT_EQ(::chmod(fromDir.c_str(), 01777), 0);
    spit(fromDir / "DATA.995", "keep");
    spit(fromDir / ".kalmor-uploaded", "DATA.995\r\n");
    ASSERT_TRUE(testsupport::giveToAnotherUser(fromDir / ".kalmor-uploaded"));
    EXPECT_TRUE(desk::UploadRenamedFiles(from).empty());
    WriteINI("kd_kalmor.ini", "Upload Select", "From_path", from);
    desk::UploadMenu up;
    up.Load();
    EXPECT_FALSE(up.trashFull);
    ui.script = {"OK"};
    up.Delete999();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "No Files Found");
    EXPECT_EQ(slurp(fromDir / "DATA.995"), "keep");
}

// The source of an appending upload is read as the writers read: another
// user's link in a download folder everybody may write to, leading to the
// user's private file, is refused naming it, and the private lines never
// reach the survey's file.
TEST_F(UploadRules, AnAppendingUploadRefusesHisLinkInPlaceOfItsSource)
{
    const fs::path victim = driveD / "private.TC2";
    spit(victim, "secret\r\n");
    ASSERT_EQ(::chmod(victim.c_str(), 0600), 0);
    ASSERT_EQ(::chmod(fromDir.c_str(), 01777), 0);
    spit(toDir / "B.TC2", "ONE\r\n");
    fs::create_symlink(victim, fromDir / "B.TC2");
    ASSERT_TRUE(testsupport::giveToAnotherUser(fromDir / "B.TC2"));
    ui.script = {"OK"};
    EXPECT_FALSE(upload("B.TC2"));
    EXPECT_EQ(slurp(toDir / "B.TC2"), "ONE\r\n");
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_NE(ui.shown[0].text.find(from + "B.TC2: another user's link (nobody's), not a file to write to"),
              std::string::npos)
        << ui.shown[0].text;
    EXPECT_EQ(slurp(victim), "secret\r\n");
    EXPECT_TRUE(entries(toDir / "SRV001.IDX").empty());
}

} // namespace

namespace {

TEST_F(UploadRules, TheLocationOfASurveyFolder)
{
    const struct {
        std::string folder, location;
    } cases[] = {
        {"D:\\KALMOR\\BRIDGE\\NORTH\\TRACKER\\SRV003\\", "D:\\KALMOR\\BRIDGE\\NORTH\\"},
        {"D:\\KALMOR\\BRIDGE\\NORTH\\DIRECT\\SRV001", "D:\\KALMOR\\BRIDGE\\NORTH\\"},   // no closing "\\"
        {"d:\\kalmor\\bridge\\south\\", "d:\\kalmor\\bridge\\south\\"},                 // any letter case
        {"D:\\KALMOR\\BRIDGE\\", ""},                                                   // a root names none
        {"D:\\KALMOR\\", ""},
        {"", ""},
        // Outside the data drive: above the epoch's type folder.
        {"E:\\OLD\\P\\SITE1\\DIRECT\\SRV001\\", "E:\\OLD\\P\\SITE1\\"},
        {"E:\\DIRECT\\SRV001\\", ""},
        {"E:\\FIELD\\", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(desk::SurveyLocation(c.folder, "D:\\KALMOR\\"), c.location) << c.folder;
}

// The last upload went to another survey than the one chosen since: the
// screen starts on the chosen one, and an upload into a third location is
// named in a box the user can cancel.
TEST_F(UploadRules, TheScreenStartsOnTheChosenSurveyAndNamesAnotherLocationBeforeUploading)
{
    datatypes("[Data Types]\r\nEpochs=DIRECT\r\n[DIRECT]\r\nExtension=DIR\r\n[File Types]\r\nDIR_SrvIdx=TRUE\r\n");
    const std::string elsewhere = folderD("KALMOR/P/SITE2/DIRECT/SRV004");
    WriteSrvNew(elsewhere, "SRV004.IDX");
    spit(fromDir / "A.DIR", "a");
    WriteINI("kd_kalmor.ini", "Upload Select", "From_path", from);
    WriteINI("kd_kalmor.ini", "Upload Select", "To_path", elsewhere);
    WriteINI("kd_kalmor.ini", "Last Path", "Kalmor", to);
    {
        desk::UploadMenu up;
        up.Load();
        EXPECT_EQ(up.lblToPath, to);
        EXPECT_EQ(up.lastLocation, "D:\\KALMOR\\P\\SITE1\\");
    }
    // The tree's last folder is no survey: no To folder at all.
    for (const std::string& chosen : {std::string("D:\\KALMOR\\P\\SITE1\\DIRECT\\"), std::string()}) {
        WriteINI("kd_kalmor.ini", "Last Path", "Kalmor", chosen);
        desk::UploadMenu up;
        up.Load();
        EXPECT_EQ(up.lblToPath, "") << chosen;
        EXPECT_TRUE(up.toRed);
        EXPECT_EQ(up.lastLocation, chosen.empty() ? "D:\\KALMOR\\P\\SITE2\\" : "D:\\KALMOR\\P\\SITE1\\");
    }

    WriteINI("kd_kalmor.ini", "Last Path", "Kalmor", to);
    desk::UploadMenu up;
    up.Load();
    up.SetToPath(elsewhere);
    up.Select("A.DIR");
    const std::string named = "The file(s) go to the survey " + elsewhere +
                              " of the location D:\\KALMOR\\P\\SITE2\\, not to the location last worked on, "
                              "D:\\KALMOR\\P\\SITE1\\.  Upload into " +
                              elsewhere + "?";
    // Cancelled: nothing copied, nothing renamed.
    ui.script = {"Cancel"};
    up.Upload();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Upload to Another Survey");
    EXPECT_EQ(ui.shown[0].text, named);
    EXPECT_EQ(slurp(fromDir / "A.DIR"), "a");
    EXPECT_FALSE(fs::exists(driveD / "KALMOR" / "P" / "SITE2" / "DIRECT" / "SRV004" / "A.DIR"));
    // OK: uploaded, and that location is now the one worked on.
    ui.shown.clear();
    ui.script = {"OK", "OK"};
    up.Upload();
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[0].text, named);
    EXPECT_EQ(ui.shown[1].title, "Upload Complete");
    EXPECT_EQ(slurp(driveD / "KALMOR" / "P" / "SITE2" / "DIRECT" / "SRV004" / "A.DIR"), "a");
    ui.shown.clear();
    spit(fromDir / "B.DIR", "b");
    up.Select("B.DIR");
    ui.script = {"OK"};
    up.Upload();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Upload Complete");
    // Back to the first location: named again.
    ui.shown.clear();
    spit(fromDir / "C.DIR", "c");
    up.SetToPath(to);
    up.Select("C.DIR");
    ui.script = {"Cancel"};
    up.Upload();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Upload to Another Survey");
    EXPECT_TRUE(fs::exists(fromDir / "C.DIR"));
}

// Another program holds the download folder's lock (another account's, a
// team member's in a team's folder) when the upload starts: the user who
// stops waiting has changed nothing, and the closing box names the folder
// waited for. Once it lets go, the next upload is a whole one, and its
// renamed source is one Delete 999 offers.
TEST_F(UploadRules, AnUploadCancelledAtTheDownloadFoldersWaitChangesNothing)
{
    ASSERT_EQ(::chmod(root.c_str(), 0755), 0);
    const unsigned surveyor = testsupport::kSecondUser, holder = testsupport::kAnotherUser;
    datatypes("[Data Types]\r\nEpochs=DIRECT\r\n[DIRECT]\r\nExtension=DIR\r\n[File Types]\r\nDIR_SrvIdx=TRUE\r\n");
    WriteINI("kd_kalmor.ini", "Upload Select", "From_path", from);
    WriteINI("kd_kalmor.ini", "Last Path", "Kalmor", to);
    struct Case {
        const char* what;
        mode_t mode;    // 0: the surveyor's own folders, 0755
        unsigned gid;   // of the holder
    } cases[] = {
        {"another account reading the surveyor's folder", 0, testsupport::kAnotherUser},
        {"a member, team folders 2775", 02775, testsupport::kTeamGroup},
        {"a member, team folders 3775", 03775, testsupport::kTeamGroup},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.mode) {
            teamFolders(c.mode);
        } else {
            for (const fs::path& dir : {fromDir, toDir}) {
                for (const auto& e : fs::directory_iterator(dir))
                    fs::remove(e.path());
                ASSERT_EQ(::chown(dir.c_str(), surveyor, surveyor), 0);
                ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
            }
        }
        // The surveyor's step: the boxes shown, as "title|answer", then the
        // closing box's text.
        const auto as = [&](const std::vector<std::string>& answers, const std::function<void()>& step) {
            const auto answer = testsupport::runAsUser(surveyor, c.mode ? testsupport::kTeamGroup : surveyor, 002,
                                                       [&](std::string& said) {
                                                           ui.shown.clear();
                                                           ui.script.assign(answers.begin(), answers.end());
                                                           step();
                                                           for (const auto& box : ui.shown)
                                                               said += box.title + "|" + box.answer + "\n";
                                                           if (!ui.shown.empty())
                                                               said += ui.shown.back().text;
                                                           return 0;
                                                       });
            EXPECT_EQ(answer.status, 0);
            return answer.said;
        };
        const auto uploadST3 = [&] {
            desk::UploadMenu up;
            up.Load();
            up.Select("ST3.DIR");
            up.Upload();
        };
        as({}, [&] {
            WriteSrvNew(to, "SRV001.IDX");
            plat::writeFileAtomic(from + "ST3.DIR", "ST3 1 2 3\r\n");
        });
        dated(fromDir / "ST3.DIR");
        const std::string index = slurp(toDir / "SRV001.IDX");
        const auto listed = [](const fs::path& dir) {
            std::vector<std::string> names;
            for (const auto& e : fs::directory_iterator(dir))
                if (e.path().filename().string().rfind(".kalmor-lock", 0) != 0)
                    names.push_back(e.path().filename().string());
            std::sort(names.begin(), names.end());
            return names;
        };
        {
            testsupport::OtherProgram other(holder, c.gid, [&] {
                (void)new plat::FolderLock(from + "HOLD");   // held until the program ends
                return true;
            });
            EXPECT_EQ(as({"Cancel", "OK"}, uploadST3),
                      "Folder In Use|Cancel\nUpload Complete|OK\n0 of 1 file(s) uploaded\nfrom " + from + "\nto " + to +
                          "\n\nST3.DIR not uploaded: the upload was cancelled while another program changed "
                          "the folder D:\\KALMOR\\DOWNLOAD");
            EXPECT_EQ(other.end(), 0) << "the upload did not wait for the download folder";
        }
        EXPECT_EQ(listed(fromDir), std::vector<std::string>{"ST3.DIR"});
        EXPECT_EQ(slurp(fromDir / "ST3.DIR"), "ST3 1 2 3\r\n");
        EXPECT_EQ(listed(toDir), std::vector<std::string>{"SRV001.IDX"});
        EXPECT_EQ(slurp(toDir / "SRV001.IDX"), index);

        // The next upload, nothing holding the folder: whole.
        EXPECT_EQ(as({"OK"}, uploadST3), "Upload Complete|OK\n1 of 1 file(s) uploaded\nfrom " + from + "\nto " + to +
                                             "\n\nST3.DIR copied, the source renamed ST3.999");
        EXPECT_EQ(slurp(toDir / "ST3.DIR"), "ST3 1 2 3\r\n");
        EXPECT_EQ(slurp(toDir / "SRV001.IDX"), index + entry("ST3", "DIR") + "\n");
        EXPECT_EQ(slurp(fromDir / "ST3.999"), "ST3 1 2 3\r\n");
        EXPECT_EQ(slurp(fromDir / ".kalmor-uploaded"), "ST3.999\r\n");
        EXPECT_FALSE(fs::exists(fromDir / "ST3.DIR"));
        EXPECT_EQ(as({"Yes"},
                     [&] {
                         desk::UploadMenu up;
                         up.Load();
                         up.Delete999();
                     }),
                  "Delete *.999 File(s)|Yes\nDelete *.999 file(s) from " + from + "?");
        EXPECT_FALSE(fs::exists(fromDir / "ST3.999"));
    }
}

// Another program takes the download folder while the file is copied and
// indexed, and the user stops waiting for it at the source's rename: the
// copy (or the appended lines) and the index line stay, the closing box
// says so, and the source keeps its name. The next upload of it finishes
// that upload: nothing copied or appended again, the index line written
// once, the source renamed and recorded for Delete 999.
TEST_F(UploadRules, AnUploadCancelledAtTheRenamesWaitSaysWhatWasDoneAndTheNextFinishesIt)
{
    ASSERT_EQ(::chmod(root.c_str(), 0755), 0);
    WriteINI("kd_kalmor.ini", "Upload Select", "From_path", from);
    WriteINI("kd_kalmor.ini", "Last Path", "Kalmor", to);
    spit(toDir / "T.TC2", "K1 1015.22998\r\n");
    struct Case {
        const char* name;
        const char* before;   // the survey's file before, "" for none
        const char* after;
    } cases[] = {
        {"ST3.DIR", "", "ST3 1 2 3\r\n"},
        {"T.TC2", "K1 1015.22998\r\n", "K1 1015.22998\r\nK2 12.00010\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = std::string(c.after).substr(std::string(c.before).size());
        spit(fromDir / c.name, source);
        dated(fromDir / c.name);
        const std::vector<std::string> renamedBefore = desk::UploadRenamedFiles(from);
        const std::string index = slurp(toDir / "SRV001.IDX");
        const std::string base = std::string(c.name).substr(0, std::string(c.name).find('.'));
        const std::string ext = std::string(c.name).substr(base.size() + 1);
        std::optional<testsupport::OtherProgram> other;
        desk::testhook::setUploadHook([&](const std::string& at) {
            if (at == "indexed")
                other.emplace(testsupport::kAnotherUser, testsupport::kAnotherUser, [&] {
                    (void)new plat::FolderLock(from + "HOLD");
                    return true;
                });
        });
        desk::UploadMenu up;
        up.Load();
        up.Select(c.name);
        ui.shown.clear();
        ui.script = {"Cancel", "OK"};
        up.Upload();
        desk::testhook::setUploadHook({});
        ASSERT_TRUE(other);
        EXPECT_EQ(other->end(), 0);
        std::vector<std::string> shown;
        for (const auto& box : ui.shown)
            shown.push_back(box.title + "|" + box.answer);
        EXPECT_EQ(shown, (std::vector<std::string>{"Folder In Use|Cancel", "Upload Complete|OK"}));
        ASSERT_EQ(ui.shown.size(), 2u);
        EXPECT_EQ(ui.shown[1].text, "0 of 1 file(s) uploaded\nfrom " + from + "\nto " + to + "\n\n" + c.name +
                                        " copied, the source not renamed (the next upload of it renames it): the "
                                        "upload was cancelled while another program changed the folder "
                                        "D:\\KALMOR\\DOWNLOAD");
        EXPECT_EQ(slurp(toDir / c.name), c.after);
        EXPECT_EQ(slurp(toDir / "SRV001.IDX"), index + entry(base, ext) + "\n");
        EXPECT_EQ(slurp(fromDir / c.name), source);
        EXPECT_FALSE(fs::exists(fromDir / (base + ".999")));
        EXPECT_EQ(desk::UploadRenamedFiles(from), renamedBefore);

        ui.shown.clear();
        ui.script = {"OK"};
        up.Select(c.name);
        up.Upload();
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].text, "1 of 1 file(s) uploaded\nfrom " + from + "\nto " + to + "\n\n" + c.name +
                                        " copied, the source renamed " + base + ".999");
        EXPECT_EQ(slurp(toDir / c.name), c.after);
        EXPECT_EQ(slurp(toDir / "SRV001.IDX"), index + entry(base, ext) + "\n");
        EXPECT_EQ(slurp(fromDir / (base + ".999")), source);
        EXPECT_FALSE(fs::exists(fromDir / c.name));
        EXPECT_FALSE(fs::exists(toDir / ".kalmor-uploading"));
    }
    EXPECT_EQ(slurp(fromDir / ".kalmor-uploaded"), "ST3.999\r\nT.999\r\n");
    EXPECT_EQ(desk::UploadRenamedFiles(from), (std::vector<std::string>{"ST3.999", "T.999"}));
}

// The survey last worked on is the north one. A south survey is chosen in
// the upload's folder tree (its OK saves it as the last chosen), then the
// upload into it is cancelled at "Upload to Another Survey"; or a south
// survey is only clicked in the tree and the tree left by Esc. Either way
// the next time the upload screen opens it starts on the north survey, and
// an upload into the south one is asked about again; nothing of the south
// survey or the download folder has changed.
TEST_F(UploadRules, ACancelAtAnotherSurveyOrAnEscapedTreeLeavesTheSurveyLastWorkedOn)
{
    datatypes("[Data Types]\r\nEpochs=DIRECT\r\n[DIRECT]\r\nExtension=DIR\r\n[File Types]\r\nDIR_SrvIdx=TRUE\r\n");
    const std::string south = folderD("KALMOR/P/SOUTH/DIRECT/SRV001");
    const fs::path southDir = driveD / "KALMOR" / "P" / "SOUTH" / "DIRECT" / "SRV001";
    WriteSrvNew(south, "SRV001.IDX");
    // The tree's lists: root P with the locations SITE1 and SOUTH.
    const fs::path init = driveD / "KALMOR" / "INIT";
    spit(init / "CHOICES.SYS", "P        1 Pier\r\n");
    spit(init / "P.STR", "P        Pier\r\n\r\nSITE1    First site\r\nSOUTH    South site\r\n\r\n"
                         "DIRECT   Directions\r\n\r\nSRV001   Spring\r\n");
    spit(init / "P.PTH", " *       P         SITE1     DIRECT    SRV001\r\n"
                         " *       P         SOUTH     DIRECT    SRV001\r\n");
    gTreeModelCount = GetExistingTree(gTreeModel);
    ASSERT_EQ(gTreeModelCount, 2);
    spit(fromDir / "ST1.DIR", "ST1 sights\r\n");
    WriteINI("kd_kalmor.ini", "Upload Select", "From_path", from);
    WriteINI("kd_kalmor.ini", "Last Path", "Kalmor", to);
    const std::string ini = slurp(windows / "kd_kalmor.ini");
    const std::string southIndex = slurp(southDir / "SRV001.IDX");

    // The tree as the upload screen opens it, the south survey clicked.
    const auto southClicked = [&](desk::TreeForm& tree) {
        tree.Load();
        tree.caption = desk::mode::Upload;
        tree.SetTempDirectory(to);
        const int node = tree.tree.find(south);
        ASSERT_GT(node, 0);
        tree.NodeClick(node);
        ASSERT_EQ(tree.lblDirectory, south);
    };
    struct Case {
        const char* what;
        std::function<void(desk::UploadMenu&)> leave;
    } cases[] = {
        {"Cancel at Upload to Another Survey",
         [&](desk::UploadMenu& up) {
             desk::TreeForm tree;
             southClicked(tree);
             ASSERT_TRUE(tree.OK());
             ASSERT_EQ(ReadINIPath("kd_kalmor.ini", "Last Path", "Kalmor"), south);
             up.SetToPath(tree.handedOver);
             up.Select("ST1.DIR");
             ui.script = {"Cancel"};
             up.Upload();
             ASSERT_EQ(ui.shown.size(), 1u);
             EXPECT_EQ(ui.shown[0].title, "Upload to Another Survey");
         }},
        {"Esc in the tree",
         [&](desk::UploadMenu&) {
             desk::TreeForm tree;
             southClicked(tree);
             ASSERT_TRUE(tree.Escape());
             EXPECT_EQ(tree.exit, desk::TreeForm::Exit::Home);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui.shown.clear();
        {
            desk::UploadMenu up;
            up.Load();
            ASSERT_EQ(up.lblToPath, to);
            c.leave(up);
        }
        EXPECT_EQ(slurp(windows / "kd_kalmor.ini"), ini);
        // The next upload screen: on the north survey; the south one is
        // asked about again, and its Cancel still copies nothing.
        desk::UploadMenu up;
        up.Load();
        EXPECT_EQ(up.lblToPath, to);
        EXPECT_EQ(up.lastLocation, "D:\\KALMOR\\P\\SITE1\\");
        up.SetToPath(south);
        up.Select("ST1.DIR");
        ui.shown.clear();
        ui.script = {"Cancel"};
        up.Upload();
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].title, "Upload to Another Survey");
        EXPECT_EQ(slurp(fromDir / "ST1.DIR"), "ST1 sights\r\n");
        EXPECT_FALSE(fs::exists(fromDir / ".kalmor-uploaded"));
        EXPECT_FALSE(fs::exists(southDir / "ST1.DIR"));
        EXPECT_FALSE(fs::exists(southDir / ".kalmor-uploading"));
        EXPECT_EQ(slurp(southDir / "SRV001.IDX"), southIndex);
    }
}

} // namespace
