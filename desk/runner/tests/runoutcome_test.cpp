// A run's outcome belongs to its input and listing: the note a failed run
// leaves beside its listing makes every export refuse the listing an
// earlier run left, for every user who reads the folder and in a folder of
// any name, until a run of the input succeeds again.
#include "runnerFixture.h"

#include "basGeneral.h"
#include "listingFixture.h"

#include "kalmor/anotheruser.h"
#include "kalmor/fileset.h"
#include "kalmor/foldersyncanswer.h"
#include "kalmor/fs.h"

#include <csignal>
#include <map>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace runnertest;
using namespace listingfixture;

namespace {

// The team works with umask 002 (group-writable files). The platform takes
// the process's umask once, at its first write, and the steps of the
// users who are not root are this process's children: it is set before
// anything is written.
[[maybe_unused]] const ::mode_t kTeamUmask = ::umask(002);

// What the stand-in's listing holds: two stations, two points, sightings;
// `shift` moves a point, so that one run's listing differs from another's.
std::string standinListing(double shift = 0)
{
    return heading() + station("S1", 0.001, 0.002, 0.003, 1000, 2000, 100, false) +
           station("S2", -0.01, 0.02, -0.03, 1100.5, 2050.25, 101.125, false) + kEmpty +
           point3("P1", 1010.123 + shift, 1020.456, 102.5) + point3("P2", 1012.5, 1012.25, 98.75) + kEmpty + kPass +
           kEmpty + rows("distance residuals", {{"S1", "P1"}, {"S2", "P2"}}) +
           rows("horizontal direction residuals", {{"S1", "P1"}, {"S2", "P2"}});
}

struct Kind {
    desk::Export entry;
    const char* ext;
    const char* says;
};
const Kind kKinds[] = {{desk::Export::Dbs, "DBS", "Dbs"},
                       {desk::Export::Xyz, "XYZ", "Xyz"},
                       {desk::Export::Inu, "INU", "Vetch Inu"},
                       {desk::Export::Sta, "STA", "Sta"},
                       {desk::Export::Zemo, "TRG", "Zemo Trg"}};

// Answers the save dialog with `path` whenever it is shown.
struct SavingUi : plat::ScriptedUi {
    std::string path;
    std::string fileDialog(const plat::FileDialogRequest& request) override
    {
        script.push_front(path);
        return ScriptedUi::fileDialog(request);
    }
};

class RunOutcome : public RunnerTest {
protected:
    // The run's folder (drive form, ending with "\") and its input.
    std::string folder, inputPath;
    fs::path native;

    void SetUp() override
    {
        RunnerTest::SetUp();
        // Users who are not root reach the sandbox, its stand-in's control
        // file and its canned listing.
        ASSERT_EQ(::chmod(root.c_str(), 0755), 0);
    }

    void layRun(const std::string& name)
    {
        native = driveD / "SURV" / name;
        fs::create_directories(native);
        folder = "D:\\SURV\\" + name + "\\";
        inputPath = folder + "NET.INP";
        spit(native / "NET.INP", "TITLE LINE\r\n\r\n  PROJECT = NET1\r\n     TASK = ALIGN\r\n\r\n");
    }

    // A run as the runner makes it, by a new form (a new session): the
    // title of its box.
    std::string run(bool succeeds)
    {
        driverRuns(succeeds);
        return runForm();
    }
    // What the stand-in driver does at the next run.
    void driverRuns(bool succeeds, double shift = 0)
    {
        if (succeeds)
            driverLeaves("go 0\nmsg tarnL2tot finished\n", standinListing(shift));
        else
            driverDoes("start -1\n");   // refused before the listing is touched
    }
    std::string runForm()
    {
        desk::TarnForm form;
        form.Load();
        form.SetInput(inputPath);
        ui.shown.clear();
        ui.script = {"OK"};
        form.Run();
        // The box's title, and what it says of a note it could not keep.
        const auto shown = boxes();
        if (shown.empty())
            return "no box";
        const size_t unkept = shown.front().find("\n\nThe ");
        return shown.front().substr(0, shown.front().find('|')) +
               (unkept == std::string::npos ? "" : " " + shown.front().substr(unkept + 2));
    }

    // Each export, by a new form, into the run's folder: "written" or the
    // box that refused it, one line per file.
    std::string exports()
    {
        std::string said;
        desk::TarnForm form;
        form.Load();
        form.SetInput(inputPath);
        for (const Kind& k : kKinds) {
            // Each user's own files: another's, in a folder with the
            // sticky bit, are none of his to replace.
            const std::string name =
                "OUT" + (::geteuid() == 0 ? std::string() : std::to_string(::geteuid())) + "." + k.ext;
            std::error_code gone;
            fs::remove(native / name, gone);
            // The file asked for, when it is asked for; then the last box.
            SavingUi saving;
            saving.path = folder + name;
            saving.script = {"OK"};
            plat::ScopedUi scope(&saving);
            const int result = form.ExportFile(k.entry);
            std::vector<std::string> shown;
            for (const auto& s : saving.shown)
                if (s.kind == "msgbox")
                    shown.push_back(s.title + "|" + s.text);
            const std::string done = std::string("Finished|") + k.says + " file " + folder + name + " completed.";
            if (result == 0 && shown.size() == 1 && shown[0].rfind(done, 0) == 0 && fs::exists(native / name))
                said += std::string(k.ext) + " written\n";
            else
                said += std::string(k.ext) + " " + (shown.empty() ? "no box" : shown.back()) + "\n";
        }
        return said;
    }

    std::string refusedAll() const
    {
        std::string said;
        for (const Kind& k : kKinds)
            said += std::string(k.ext) + " No Results|The listing " + folder +
                    "NET.OUT is of an earlier run: the last run of its input failed.  Nothing was written.\n";
        return said;
    }
    static std::string writtenAll()
    {
        std::string said;
        for (const Kind& k : kKinds)
            said += std::string(k.ext) + " written\n";
        return said;
    }
    // Nothing of the runs' outcomes is kept in the user's settings.
    void expectNothingInTheSettings(const fs::path& windowsDir) const
    {
        const std::string ini = fs::exists(windowsDir / "kd_kalmor.ini") ? slurp(windowsDir / "kd_kalmor.ini") : "";
        EXPECT_EQ(ini.find("Failed Runs"), std::string::npos) << ini;
        EXPECT_EQ(ini.find("NET.OUT"), std::string::npos) << ini;
    }
    // The names in the run's folder.
    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        for (const auto& e : fs::directory_iterator(native))
            found.push_back(e.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }
};

// Folders whose names hold the characters a settings key cannot (the list
// editors allow them): a refused run is known to each export in every one
// of them, in this session and the next, and the next successful run
// clears it, leaving nothing behind.
TEST_F(RunOutcome, ARefusedRunIsKnownInAFolderOfAnyName)
{
    const char* const folders[] = {"RUN=1", "A;B", "[SURVEY]", "NORTH SIDE 2", "R=1; [B] C=2"};
    for (const char* name : folders) {
        SCOPED_TRACE(name);
        layRun(name);
        ASSERT_EQ(run(true), "Tarn Successful");
        EXPECT_EQ(exports(), writtenAll());
        const std::string earlier = slurp(native / "NET.out");
        ASSERT_EQ(run(false), "Tarn Error");
        EXPECT_EQ(slurp(native / "NET.out"), earlier);
        EXPECT_EQ(exports(), refusedAll());
        EXPECT_EQ(exports(), refusedAll());   // and again, by a further form
        // A second refused run keeps one note.
        ASSERT_EQ(run(false), "Tarn Error");
        EXPECT_EQ(exports(), refusedAll());
        expectNothingInTheSettings(windows);

        ASSERT_EQ(run(true), "Tarn Successful");
        EXPECT_EQ(exports(), writtenAll());
        expectNothingInTheSettings(windows);
        EXPECT_EQ(names(), (std::vector<std::string>{"NET.INP", "NET.out", "OUT.DBS", "OUT.INU", "OUT.STA", "OUT.TRG",
                                                     "OUT.XYZ"}));
    }
}

// The note of a failed run tells the user who reads it what it is.
TEST_F(RunOutcome, TheNoteBesideTheListingSaysWhichRunFailedAndWhy)
{
    layRun("RUN 1");
    ASSERT_EQ(run(true), "Tarn Successful");
    ASSERT_EQ(run(false), "Tarn Error");
    const fs::path note = native / "NET.OUT.FAILED";
    ASSERT_TRUE(fs::exists(note));
    const auto said = lines(slurp(note));
    ASSERT_GE(said.size(), 2u);
    EXPECT_EQ(said[0], "The last run of D:\\SURV\\RUN 1\\NET.INP failed: its listing D:\\SURV\\RUN 1\\NET.OUT is "
                       "of an earlier run, and no export takes it.");
    EXPECT_NE(std::find(said.begin(), said.end(), "Tarn completed.  Error -1 returned."), said.end());
    ASSERT_EQ(run(true), "Tarn Successful");
    EXPECT_FALSE(fs::exists(note));
}

// A run folder on a file system whose folders have nothing to sync (EINVAL:
// several network and shared-folder ones, the kind teams share over): the
// run's note is synced there as every save's change is, so the runs go on,
// a failed one noted and the next one clearing it. A folder whose sync
// fails otherwise (a disk failing) refuses the run, saying why.
TEST_F(RunOutcome, AFolderWithNothingToSyncRunsAsEverySaveDoes)
{
    layRun("SHARE 1");
    {
        testsupport::FolderSyncAnswer sync(EINVAL);
        plat::replaceFileSet(folder, {{"NET.INP", slurp(native / "NET.INP")}});
        EXPECT_EQ(run(true), "Tarn Successful");
        EXPECT_EQ(exports(), writtenAll());
        EXPECT_EQ(run(false), "Tarn Error");
        EXPECT_TRUE(fs::exists(native / "NET.OUT.FAILED"));
        EXPECT_EQ(exports(), refusedAll());
        EXPECT_EQ(run(true), "Tarn Successful");
        EXPECT_FALSE(fs::exists(native / "NET.OUT.FAILED"));
    }
    testsupport::FolderSyncAnswer sync(EIO);
    driverRuns(true);
    desk::TarnForm form;
    form.Load();
    form.SetInput(inputPath);
    ui.shown.clear();
    ui.script = {"OK"};
    EXPECT_EQ(form.Run(), 1);
    EXPECT_EQ(boxes(), (std::vector<std::string>{
                           "Tarn Error|Tarn did not run: the note that its run has not ended could not be put beside "
                           "the listing (Device I/O error).  Nothing was changed; this session's exports refuse the "
                           "listing."}));
    EXPECT_TRUE(calls().empty());
}

// The user's save of the input killed after its journal, and another
// program holding the folder's lock when the run settles the folder: the
// user who stops waiting is asked once, and told that the run was cancelled
// while another program changed the folder; nothing runs, nothing changes,
// and no journal is blamed.
TEST_F(RunOutcome, ARunCancelledAtAHeldLockSaysSoOnce)
{
    layRun("HELD RUN");
    ASSERT_EQ(run(true), "Tarn Successful");
    desk::TarnForm form;
    form.Load();
    form.SetInput(inputPath);
    struct Killed {};
    int renames = 0;
    plat::testhook::setFileSetHook([&](int, const std::string& step) {
        if (step.rfind("rename ", 0) == 0 && ++renames == 2)
            throw Killed{};
    });
    EXPECT_THROW(plat::replaceFileSet(folder, {{"NET.INP", slurp(native / "NET.INP") + "\r\n"}, {"NET.PAR", "x\r\n"}}),
                 Killed);
    plat::testhook::setFileSetHook({});
    ASSERT_TRUE(fs::exists(plat::fileSetJournal(folder)));
    std::vector<std::string> before;
    for (const std::string& name : names())
        before.push_back(name + " " + slurp(native / name));

    driverRuns(true);
    // The folder's lock as every program of the suite takes it (the team's
    // lock file in this group-writable folder); another lock of this
    // process's holds the run's too.
    auto held = std::make_unique<plat::FolderLock>(inputPath);
    ui.shown.clear();
    ui.script = {"Cancel", "OK"};
    EXPECT_EQ(form.Run(), 1);
    held.reset();
    std::vector<std::string> shown;
    for (const auto& s : ui.shown)
        shown.push_back(s.title + "|" + s.answer);
    EXPECT_EQ(shown, (std::vector<std::string>{"Folder In Use|Cancel", "Tarn Error|OK"}));
    EXPECT_EQ(boxes().back(), "Tarn Error|The run of " + inputPath +
                                  " was cancelled while another program changed the folder D:\\SURV\\HELD RUN.  "
                                  "Nothing was run or changed.");
    EXPECT_TRUE(calls().empty());
    std::vector<std::string> after;
    for (const std::string& name : names())
        after.push_back(name + " " + slurp(native / name));
    EXPECT_EQ(after, before);
    // Its listing is still the last run's, which ended.
    EXPECT_EQ(exports(), writtenAll());
}

// A team folder: group-writable with its group kept (and the sticky bit),
// two accounts that are not root, each with a Windows directory of its
// own, working with umask 002. What one user's refused run leaves is known
// to the other's exports; the next successful run clears it for both.
class TeamRunOutcome : public RunOutcome, public testing::WithParamInterface<mode_t> {
protected:
    static constexpr unsigned kTeam = 64300;

    // `step` as user `uid` of the team, with a Windows directory of its own
    // mapping the same drives.
    std::string as(unsigned uid, const std::function<std::string()>& step, unsigned gid = kTeam)
    {
        const testsupport::StepAnswer answer = asUser(uid, step, gid);
        EXPECT_EQ(answer.status, 0) << uid;
        return answer.said;
    }
    testsupport::StepAnswer asUser(unsigned uid, const std::function<std::string()>& step, unsigned gid = kTeam)
    {
        testsupport::StartedStep started = startAs(uid, step, gid);
        return testsupport::awaitStep(started);
    }
    // `step` as user `uid` of the team started, its answer awaited later.
    testsupport::StartedStep startAs(unsigned uid, const std::function<std::string()>& step, unsigned gid = kTeam)
    {
        const fs::path own = root / ("windows-" + std::to_string(uid));
        if (!fs::exists(own)) {
            fs::create_directories(own);
            spit(own / "drives.ini", slurp(windows / "drives.ini"));
            EXPECT_EQ(::chown(own.c_str(), uid, gid), 0);
            EXPECT_EQ(::chown((own / "drives.ini").c_str(), uid, gid), 0);
        }
        // What the step needs of the build tree, which the user may not
        // enter: the stand-in driver loaded before, the run's clip copied
        // where he may read it.
        const fs::path program = root / "program";
        if (!fs::exists(program)) {
            EXPECT_TRUE(testsupport::loadBeforeAnotherUser(STANDIN_LIBRARY));
            EXPECT_TRUE(testsupport::copyForAnotherUser(plat::appPathNative() + "/graphics", program / "graphics"));
        }
        return testsupport::startAsUser(uid, gid, 002, [&](std::string& said) {
            ::setenv("KALMOR_WINDIR", own.c_str(), 1);
            plat::setAppPathForTest(program.string());
            plat::reloadDrives();
            try {
                said = step();
            } catch (const std::exception& e) {
                said = std::string("uncaught: ") + e.what();
            }
            return 0;
        });
    }
    // A run as the user, the stand-in told by the test itself.
    std::string runAs(unsigned uid, bool succeeds)
    {
        driverRuns(succeeds);
        return as(uid, [&] { return runForm(); });
    }
};

TEST_P(TeamRunOutcome, ARefusedRunIsKnownToEveryUserOfTheFolder)
{
    const mode_t mode = GetParam();
    layRun("TEAM RUN=1");
    ASSERT_EQ(::chown(native.c_str(), 0, kTeam), 0);
    ASSERT_EQ(::chmod(native.c_str(), mode), 0);
    ASSERT_EQ(::chown((native / "NET.INP").c_str(), testsupport::kSecondUser, kTeam), 0);
    ASSERT_EQ(::chmod((native / "NET.INP").c_str(), 0664), 0);
    const unsigned surveyor = testsupport::kSecondUser, coworker = testsupport::kThirdUser;

    EXPECT_EQ(runAs(surveyor, true), "Tarn Successful");
    EXPECT_EQ(as(coworker, [&] { return exports(); }), writtenAll());
    // The surveyor changes the parameters; the run is refused.
    EXPECT_EQ(runAs(surveyor, false), "Tarn Error");
    EXPECT_EQ(as(surveyor, [&] { return exports(); }), refusedAll());
    EXPECT_EQ(as(coworker, [&] { return exports(); }), refusedAll());
    // Its next run succeeds: both export.
    EXPECT_EQ(runAs(surveyor, true), "Tarn Successful");
    EXPECT_EQ(as(coworker, [&] { return exports(); }), writtenAll());
    EXPECT_EQ(as(surveyor, [&] { return exports(); }), writtenAll());

    if ((mode & S_ISVTX) == 0) {
        // Without the sticky bit the co-worker's runs replace the
        // surveyor's files: his refused run is known to the surveyor, and
        // his successful run clears the surveyor's note.
        EXPECT_EQ(runAs(coworker, false), "Tarn Error");
        EXPECT_EQ(as(surveyor, [&] { return exports(); }), refusedAll());
        EXPECT_EQ(runAs(surveyor, false), "Tarn Error");
        EXPECT_EQ(runAs(coworker, true), "Tarn Successful");
        EXPECT_EQ(as(surveyor, [&] { return exports(); }), writtenAll());
        EXPECT_EQ(as(coworker, [&] { return exports(); }), writtenAll());
    } else {
        // With it, the co-worker's refused run finds the surveyor's note
        // saying what it would say, whether or not he may replace it.
        EXPECT_EQ(runAs(surveyor, false), "Tarn Error");
        EXPECT_EQ(runAs(coworker, false), "Tarn Error");
        EXPECT_EQ(as(coworker, [&] { return exports(); }), refusedAll());
        EXPECT_EQ(runAs(surveyor, true), "Tarn Successful");
        EXPECT_EQ(as(coworker, [&] { return exports(); }), writtenAll());
    }
    for (unsigned uid : {surveyor, coworker})
        expectNothingInTheSettings(root / ("windows-" + std::to_string(uid)));
    EXPECT_FALSE(fs::exists(native / "NET.OUT.FAILED"));

    // A user outside the team reads the folder and may not write to it:
    // his run cannot leave its word beside the listing and is not started,
    // saying why; the exports of his session refuse the listing all the same.
    const std::string earlier = slurp(native / "NET.out");
    driverRuns(true);
    const std::string outside = as(
        testsupport::kAnotherUser,
        [&] {
            desk::TarnForm form;
            form.Load();
            form.SetInput(inputPath);
            ui.shown.clear();
            ui.script = {"OK"};
            const int result = form.Run();
            std::string said = std::to_string(result) + "\n";
            for (const std::string& box : boxes())
                said += box + "\n";
            return said + exports();
        },
        testsupport::kAnotherUser);
    const std::string run = folder.substr(0, folder.size() - 1);
    EXPECT_EQ(outside, "1\nTarn Error|Tarn did not run: the note that its run has not ended could not be put beside "
                       "the listing (file " +
                           folder + "NET.OUT.FAILED: not written: the user may not write to its folder " + run +
                           ").  Nothing was changed; this session's exports refuse the listing.\n" + refusedAll());
    EXPECT_EQ(slurp(native / "NET.out"), earlier);
    EXPECT_FALSE(fs::exists(native / "NET.OUT.FAILED"));
}

// A run killed at each of its steps (by the team's members in turn) leaves
// its word beside the listing: the other member's export refuses the
// listing, naming that the last run of its input did not end. A run killed
// before the note changed nothing, and its listing is exported. The next
// run that ends clears the note for both.
TEST_P(TeamRunOutcome, ARunKilledAtAnyStepLeavesItsWord)
{
    layRun("TEAM RUN=2");
    ASSERT_EQ(::chown(native.c_str(), 0, kTeam), 0);
    ASSERT_EQ(::chmod(native.c_str(), GetParam()), 0);
    ASSERT_EQ(::chown((native / "NET.INP").c_str(), testsupport::kSecondUser, kTeam), 0);
    ASSERT_EQ(::chmod((native / "NET.INP").c_str(), 0664), 0);
    const unsigned members[] = {testsupport::kSecondUser, testsupport::kThirdUser};
    EXPECT_EQ(runAs(members[0], true), "Tarn Successful");
    EXPECT_EQ(as(members[1], [&] { return exports(); }), writtenAll());

    std::string notEnded;
    for (const Kind& k : kKinds)
        notEnded += std::string(k.ext) + " No Results|The listing " + folder +
                    "NET.OUT may be an earlier run's or cut short: the last run of its input did not end.  Nothing "
                    "was written.\n";
    const struct {
        const char* at;   // the runner's step, or where the stand-in driver dies
        bool driverDies;
        bool succeeds;   // the run, had it not been killed
        bool changed;    // the listing is no more the earlier run's
    } kills[] = {
        {"settled", false, true, false},   // before the note
        {"noted", false, true, false},     // after the note, before the driver
        {"opened", true, true, true},      // the listing opened by the driver
        {"half", true, true, true},        // half of the listing written
        {"driven", false, true, true},     // the listing written, before its banner
        {"ended", false, true, true},      // the banner written, before the note is taken away
        {"ended", false, false, false},    // a refused run, before its failure is noted
    };
    int turn = 0;
    for (const auto& kill : kills) {
        SCOPED_TRACE(std::string(kill.at) + (kill.succeeds ? "" : ", a refused run"));
        const unsigned runner = members[turn % 2], other = members[(turn + 1) % 2];
        ++turn;
        const std::string before = slurp(native / "NET.out");
        driverRuns(kill.succeeds, turn);
        if (kill.driverDies)
            spit(control, slurp(control) + "die " + kill.at + "\n");
        const std::string at = kill.at;
        const testsupport::StepAnswer killed = asUser(runner, [&] {
            if (!kill.driverDies)
                desk::testhook::setRunHook([&](const std::string& step) {
                    if (step == at)
                        ::kill(::getpid(), SIGKILL);
                });
            return runForm();
        });
        EXPECT_EQ(killed.status, 98) << killed.said;   // did not end by itself
        EXPECT_EQ(killed.said, "");
        EXPECT_EQ(slurp(native / "NET.out") != before, kill.changed);
        const bool noted = kill.at != std::string("settled");
        EXPECT_EQ(fs::exists(native / "NET.OUT.FAILED"), noted);
        EXPECT_EQ(as(other, [&] { return exports(); }), noted ? notEnded : writtenAll());
        EXPECT_EQ(as(runner, [&] { return exports(); }), noted ? notEnded : writtenAll());
    }
    // The next run that ends, by either member, clears it.
    EXPECT_EQ(runAs(members[1], true), "Tarn Successful");
    EXPECT_EQ(as(members[0], [&] { return exports(); }), writtenAll());
    EXPECT_EQ(runAs(members[0], true), "Tarn Successful");
    EXPECT_EQ(as(members[1], [&] { return exports(); }), writtenAll());
    EXPECT_FALSE(fs::exists(native / "NET.OUT.FAILED"));
}

// The listing after its banner: the run's own lines and the closing line.
std::string afterBanner(const std::string& listing)
{
    size_t at = 0;
    for (int line = 0; line < 24 && at != std::string::npos; ++line)
        at = listing.find('\n', at) == std::string::npos ? std::string::npos : listing.find('\n', at) + 1;
    return at == std::string::npos ? std::string() : listing.substr(at);
}

// Answers the folder's box with `answer`, saying where the test sees it
// that the run waits, and every other box OK.
struct WaitingUi : plat::ScriptedUi {
    fs::path asked;
    std::string answer;
    plat::Answer msgBox(const std::string& text, const std::string& title, plat::Buttons buttons, plat::Icon icon,
                        bool help) override
    {
        if (title == "Folder In Use")
            testsupport::writeBytes(asked, "");
        script.push_front(title == "Folder In Use" ? answer : "OK");
        return ScriptedUi::msgBox(text, title, buttons, icon, help);
    }
};

// The exports a member wrote, each named, the hour of its writing aside.
std::string exportsOf(const fs::path& folder, unsigned member)
{
    std::string made;
    for (const char* ext : {"DBS", "XYZ", "INU", "STA", "TRG"}) {
        const std::string name = "OUT" + std::to_string(member) + "." + ext;
        made += name + "\n";
        for (const std::string& line : lines(slurp(folder / name)))
            if (line.rfind("Date     :", 0) != 0)
                made += line + "\n";
    }
    return made;
}

// The two members start a run of one input at about the same moment, round
// after round: the first is held at one of its steps (before its note,
// after it, after the driver, after the banner) while the second starts.
// The second either runs while the first holds nothing yet, or waits with
// the folder's box until the first has ended and then runs (Retry), or is
// cancelled, changing nothing. Every round leaves one whole listing, the
// lone run's, no note, and every export of it written whole.
TEST_P(TeamRunOutcome, TwoRunsOfOneInputAtOnceLeaveOneWholeListing)
{
    layRun("TEAM RUN=3");
    ASSERT_EQ(::chown(native.c_str(), 0, kTeam), 0);
    ASSERT_EQ(::chmod(native.c_str(), GetParam()), 0);
    ASSERT_EQ(::chown((native / "NET.INP").c_str(), testsupport::kSecondUser, kTeam), 0);
    ASSERT_EQ(::chmod((native / "NET.INP").c_str(), 0664), 0);
    const unsigned members[] = {testsupport::kSecondUser, testsupport::kThirdUser};
    const fs::path marks = root / "marks";
    fs::create_directories(marks);
    ASSERT_EQ(::chmod(marks.c_str(), 0777), 0);

    // A lone run by each: its listing after the banner, and its exports.
    std::map<unsigned, std::string> loneExports;
    std::string lone;
    for (unsigned member : members) {
        ASSERT_EQ(runAs(member, true), "Tarn Successful");
        lone = afterBanner(slurp(native / "NET.out"));
        ASSERT_EQ(as(member, [&] { return exports(); }), writtenAll());
        loneExports[member] = exportsOf(native, member);
    }
    ASSERT_FALSE(lone.empty());
    ASSERT_NE(lone.find("P1"), std::string::npos);

    const struct {
        const char* at;       // the first run's step where it is held
        const char* answer;   // the second's to the folder's box
    } rounds[] = {{"settled", "Retry"},  {"noted", "Retry"},  {"driven", "Retry"},  {"ended", "Retry"},
                  {"settled", "Cancel"}, {"noted", "Cancel"}, {"driven", "Cancel"}, {"ended", "Cancel"}};
    int turn = 0;
    for (const auto& round : rounds) {
        SCOPED_TRACE(std::string(round.at) + ", " + round.answer);
        const unsigned first = members[turn % 2], second = members[(turn + 1) % 2];
        ++turn;
        for (const char* mark : {"held", "go", "asked", "ended"})
            fs::remove(marks / mark);
        driverRuns(true);
        // Both runs are programs of their own, started from this one
        // thread while no other runs.
        testsupport::StartedStep firstRun = startAs(first, [&] {
            desk::testhook::setRunHook([&](const std::string& step) {
                if (step != round.at)
                    return;
                testsupport::writeBytes(marks / "held", "");
                testsupport::waitForFile(marks / "go", std::chrono::seconds(60));
            });
            return runForm();
        });
        EXPECT_TRUE(testsupport::waitForFile(marks / "held", std::chrono::seconds(60)));
        testsupport::StartedStep secondRun = startAs(second, [&] {
            WaitingUi waiting;
            waiting.asked = marks / "asked";
            waiting.answer = round.answer;
            plat::ScopedUi scope(&waiting);
            desk::TarnForm form;
            form.Load();
            form.SetInput(inputPath);
            const int result = form.Run();
            std::string said = std::to_string(result);
            for (const auto& box : waiting.shown)
                if (box.title != "Folder In Use")
                    said += "|" + box.title + "|" + box.text;
            testsupport::writeBytes(marks / "ended", "");
            return said;
        });
        // The second run has ended, or waits for the first: the first goes on.
        EXPECT_TRUE(testsupport::waitFor([&] { return fs::exists(marks / "ended") || fs::exists(marks / "asked"); },
                                         std::chrono::seconds(60)));
        const bool waited = fs::exists(marks / "asked");
        testsupport::writeBytes(marks / "go", "");
        const testsupport::StepAnswer firstAnswer = testsupport::awaitStep(firstRun);
        const testsupport::StepAnswer secondAnswer = testsupport::awaitStep(secondRun);
        EXPECT_EQ(firstAnswer.status, 0);
        EXPECT_EQ(secondAnswer.status, 0);
        const std::string& firstSaid = firstAnswer.said;
        const std::string& secondSaid = secondAnswer.said;

        EXPECT_EQ(firstSaid, "Tarn Successful");
        // Held before its note, the first run holds nothing: the second
        // runs at once. Else the second waits for it.
        const bool before = round.at == std::string("settled");
        EXPECT_EQ(waited, !before);
        if (before || round.answer == std::string("Retry")) {
            EXPECT_EQ(secondSaid.substr(0, 18), "0|Tarn Successful|") << secondSaid;
        } else {
            EXPECT_EQ(secondSaid, "1|Tarn Error|The run of " + inputPath +
                                      " was cancelled while another program changed the folder " +
                                      folder.substr(0, folder.size() - 1) + ".  Nothing was run or changed.");
        }
        EXPECT_EQ(afterBanner(slurp(native / "NET.out")), lone);
        EXPECT_FALSE(fs::exists(native / "NET.OUT.FAILED"));
        for (unsigned member : members) {
            EXPECT_EQ(as(member, [&] { return exports(); }), writtenAll());
            EXPECT_EQ(exportsOf(native, member), loneExports[member]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(GroupFolders, TeamRunOutcome, testing::Values(mode_t(02775), mode_t(03775)),
                         [](const testing::TestParamInfo<mode_t>& info) {
                             return (info.param & S_ISVTX) ? std::string("Sticky") : std::string("Plain");
                         });

} // namespace
