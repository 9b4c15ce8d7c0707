// The input file and its parameter file are saved as one set (a journal
// records the change before the files are renamed into place): the run
// reads the whole earlier set or the whole new one, never a mix, whether a
// save was killed before or after its journal, and whether the run may
// write the folder or not.
#include "input.h"
#include "project.h"

#include "kalmor/fileset.h"
#include "kalmor/paths.h"
#include "kalmor/testsupport.h"
#include "kalmor/ui.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string bytesOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string replaced(std::string s, const std::string& from, const std::string& to)
{
    const size_t at = s.find(from);
    return at == std::string::npos ? s : s.replace(at, from.size(), to);
}

// Runs `f` in a child process, without root's rights when `plain` (the
// tests may run as root, who writes any folder); its exit status is the
// child's answer.
int inChild(bool plain, const std::function<int()>& f)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (plain && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(99);
        ::_exit(f());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

struct Killed {};

// What a run reads.
enum Read { OldSet = 10, NewSet, Mixed, Refused, Other };

} // namespace

TEST(input_FileSet, ARunReadsTheWholeOldOrNewSetOrRefusesNamingTheJournal)
{
    struct Case {
        const char* what;
        int killAtRename;   // the save killed before this rename: 1 the journal's, 3 the parameter file's
        bool readOnly;
        Read expected;
        bool journalLeft;
    };
    const Case cases[] = {
        {"killed after its journal, folder writable", 3, false, NewSet, false},
        {"killed after its journal, folder read-only", 3, true, Refused, true},
        {"killed before its journal, folder writable", 1, false, OldSet, false},
        {"killed before its journal, folder read-only", 1, true, OldSet, false},
    };
    for (const Case& c : cases) {
        testsupport::ScratchDir scratch{"input-fileset"};
        const fs::path dir = scratch.path() / "run";
        fs::create_directories(dir);
        const fs::path inp = dir / "bridge.INP", par = dir / "bridge.PAR";
        const std::string oldInp = bytesOf(KALMOR_RUNINPUT_DATA "/bridge.INP");
        const std::string newInp = replaced(oldInp, "     70.71234", "     70.81234");
        ASSERT_NE(oldInp, newInp);
        std::ofstream(inp, std::ios::binary) << oldInp;
        std::ofstream(par, std::ios::binary) << "Itermax 5\r\n";

        int renames = 0;
        plat::testhook::setFileSetHook([&](int, const std::string& step) {
            if (step.rfind("rename ", 0) == 0 && ++renames == c.killAtRename)
                throw Killed{};
        });
        EXPECT_THROW(plat::replaceFileSet(dir.string(), {{"bridge.INP", newInp}, {"bridge.PAR", "Itermax 7\r\n"}}),
                     Killed)
            << c.what;
        plat::testhook::setFileSetHook({});
        const std::string journal = plat::fileSetJournal(dir.string());
        ASSERT_EQ(fs::exists(journal), c.killAtRename > 1) << c.what;

        if (c.readOnly) {
            // The listing already there and writable: the run may write it
            // but can neither make nor rename a file of the folder.
            std::ofstream(dir / "bridge.out") << "";
            fs::permissions(dir / "bridge.out", fs::perms::all);
            // The run's user is the one whose save was killed: the folder
            // and its files are that user's (as root, the child's), only
            // not writable. Another user's journal is refused as such.
            if (::geteuid() == 0) {
                for (const auto& e : fs::directory_iterator(dir))
                    ASSERT_EQ(::lchown(e.path().c_str(), 65534, 65534), 0);
                ASSERT_EQ(::lchown(dir.c_str(), 65534, 65534), 0);
            }
            fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
            fs::permissions(scratch.path(), fs::perms::all);
        }
        const int read = inChild(c.readOnly, [&]() -> int {
            RecordingFeedback rec;
            ScopedFeedbackHandler scope{&rec};
            Feedback fb;
            project p(&fb, inp.c_str());
            input r(&p);
            if (r.get_size() < 0) {
                const std::string refusal = "input: folder " + dir.string() + ": ";
                // Why, naming the file the change could not put in place.
                return rec.saw(refusal) && rec.saw(journal) &&
                               rec.saw("bridge.PAR: not written: the user may not write to its folder")
                           ? Refused
                           : Other;
            }
            if (p.projectalloc(r.nsta, r.ntar, r.ndist, r.ndifh, r.ndir1, r.ndir2, r.ntie, r.npair, r.ncam,
                               r.nimag, r.naz, r.ngps) != 0 ||
                r.get_edit() != 0)
                return Other;
            const bool newDistance = std::fabs(p.alldist[0].val - 70.81234) < 1e-9;
            const bool newPar = p.itermax == 7;
            return newDistance && newPar ? NewSet : !newDistance && !newPar ? OldSet : Mixed;
        });
        EXPECT_EQ(read, c.expected) << c.what;
        EXPECT_EQ(fs::exists(journal), c.journalLeft) << c.what;
        fs::permissions(dir, fs::perms::all);
    }
}

// The user's own save killed after its journal, and another program
// holding the folder's lock when the run settles it: the user who stops
// waiting (Cancel) is told that the run was cancelled while another program
// changed the folder, named in drive form, and is asked once; no journal is
// blamed and nothing changes.
TEST(input_FileSet, ARunCancelledAtAHeldLockSaysSo)
{
    testsupport::ScratchDir scratch{"input-fileset"};
    const fs::path dir = scratch.path() / "held run";
    fs::create_directories(dir);
    const fs::path inp = dir / "bridge.INP";
    const std::string oldInp = bytesOf(KALMOR_RUNINPUT_DATA "/bridge.INP");
    std::ofstream(inp, std::ios::binary) << oldInp;
    std::ofstream(dir / "bridge.PAR", std::ios::binary) << "Itermax 5\r\n";
    int renames = 0;
    plat::testhook::setFileSetHook([&](int, const std::string& step) {
        if (step.rfind("rename ", 0) == 0 && ++renames == 2)
            throw Killed{};
    });
    EXPECT_THROW(plat::replaceFileSet(dir.string(), {{"bridge.INP", oldInp + "\r\n"}, {"bridge.PAR", "Itermax 7\r\n"}}),
                 Killed);
    plat::testhook::setFileSetHook({});
    const std::string journal = plat::fileSetJournal(dir.string());
    ASSERT_TRUE(fs::exists(journal));
    std::vector<std::string> before;
    for (const auto& e : fs::directory_iterator(dir))
        before.push_back(e.path().filename().string() + " " + bytesOf(e.path()));
    std::sort(before.begin(), before.end());

    // Another open of the folder: its lock holds this process's too.
    const int held = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    plat::ScriptedUi ui;
    ui.script = {"Cancel"};
    plat::ScopedUi scopeUi(&ui);
    RecordingFeedback rec;
    ScopedFeedbackHandler scope{&rec};
    Feedback fb;
    project p(&fb, inp.c_str());
    input r(&p);
    EXPECT_LT(r.get_size(), 0) << "the run read the input";
    ::close(held);
    const std::string shown = plat::toDriveForm(dir.string());
    EXPECT_TRUE(rec.saw("input: the run was cancelled while another program changed the folder " + shown +
                        "; the input is not read"));
    EXPECT_FALSE(rec.saw(journal));
    EXPECT_FALSE(rec.saw("half old"));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Folder In Use");
    std::vector<std::string> after;
    for (const auto& e : fs::directory_iterator(dir))
        after.push_back(e.path().filename().string() + " " + bytesOf(e.path()));
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
}

// Another user's journal and staged file, planted beside the user's input
// in a run folder everybody may write to: carried out, the run would adjust
// his distance (70.81234 for the user's 70.71234) and the input would be
// his from then on. The run refuses, naming the journal and why, and the
// user's input stays as it is and the user's.
TEST(input_FileSet, ARunRefusesAnotherUsersJournal)
{
    testsupport::ScratchDir scratch{"input-fileset"};
    const fs::path dir = scratch.path() / "shared run";
    fs::create_directories(dir);
    ASSERT_EQ(::chmod(dir.c_str(), 01777), 0);
    const fs::path inp = dir / "bridge.INP";
    const std::string oldInp = bytesOf(KALMOR_RUNINPUT_DATA "/bridge.INP");
    const std::string hisInp = replaced(oldInp, "     70.71234", "     70.81234");
    ASSERT_NE(oldInp, hisInp);
    std::ofstream(inp, std::ios::binary) << oldInp;
    const fs::path journal = plat::fileSetJournal(dir.string()), staged = dir / ".kalmor-set-0";
    std::ofstream(journal, std::ios::binary) << "bridge.INP\nend\n";
    std::ofstream(staged, std::ios::binary) << hisInp;
    ASSERT_TRUE(testsupport::giveToAnotherUser(journal));
    ASSERT_TRUE(testsupport::giveToAnotherUser(staged));

    RecordingFeedback rec;
    ScopedFeedbackHandler scope{&rec};
    Feedback fb;
    project p(&fb, inp.c_str());
    input r(&p);
    EXPECT_LT(r.get_size(), 0) << "the run read the input";
    EXPECT_TRUE(rec.saw(journal.string()));
    EXPECT_TRUE(rec.saw("another user's file (nobody's), not a journal of the user's own"));
    EXPECT_EQ(bytesOf(inp), oldInp);
    struct stat st {};
    ASSERT_EQ(::stat(inp.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, ::geteuid());
}

// In a team folder (group-writable, setgid and sticky, umask 002) the
// surveyor's save of his input is killed after its first rename: his input
// is new, his parameter file old. The co-worker's run of his own input goes
// on; his run of the surveyor's input, whose change only the surveyor can
// finish, is refused saying so; the surveyor's own run finishes it and
// reads the new set.
TEST(input_FileSet, AnotherUsersUnfinishedSaveHoldsUpOnlyItsOwnFiles)
{
    constexpr unsigned kTeam = 64300;
    testsupport::ScratchDir scratch{"input-fileset"};
    ASSERT_EQ(::chmod(scratch.path().c_str(), 0755), 0);
    const fs::path dir = scratch.path() / "team run";
    fs::create_directories(dir);
    ASSERT_EQ(::chown(dir.c_str(), 0, kTeam), 0);
    ASSERT_EQ(::chmod(dir.c_str(), 03775), 0);
    const std::string oldInp = bytesOf(KALMOR_RUNINPUT_DATA "/bridge.INP");
    const std::string newInp = replaced(oldInp, "     70.71234", "     70.81234");
    ASSERT_NE(oldInp, newInp);
    const auto save = [&](unsigned uid, const std::string& base, const std::string& inp, const std::string& par,
                          bool killed) {
        return testsupport::runAsUser(uid, kTeam, 002, [&](std::string&) {
            int renames = 0;
            plat::testhook::setFileSetHook([&](int, const std::string& step) {
                if (killed && step.rfind("rename ", 0) == 0 && step.find(".kalmor-set-journal") == std::string::npos &&
                    ++renames == 2)
                    ::kill(::getpid(), SIGKILL);
            });
            plat::replaceFileSet(dir.string(), {{base + ".INP", inp}, {base + ".PAR", par}});
            return 0;
        });
    };
    // What a run as `uid` reads of `base`: the distance, or the refusal.
    const auto run = [&](unsigned uid, const std::string& base) {
        return testsupport::runAsUser(uid, kTeam, 002, [&](std::string& said) {
            RecordingFeedback rec;
            ScopedFeedbackHandler scope{&rec};
            Feedback fb;
            const std::string inp = (dir / (base + ".INP")).string();
            project p(&fb, inp.c_str());
            input r(&p);
            if (r.get_size() < 0) {
                for (const auto& m : rec.messages)
                    said += m + "\n";
                return int(Refused);
            }
            if (p.projectalloc(r.nsta, r.ntar, r.ndist, r.ndifh, r.ndir1, r.ndir2, r.ntie, r.npair, r.ncam, r.nimag,
                               r.naz, r.ngps) != 0 ||
                r.get_edit() != 0)
                return int(Other);
            const bool newDistance = std::fabs(p.alldist[0].val - 70.81234) < 1e-9;
            const bool newPar = p.itermax == 7;
            return int(newDistance && newPar ? NewSet : !newDistance && !newPar ? OldSet : Mixed);
        });
    };
    ASSERT_EQ(save(testsupport::kAnotherUser, "other", oldInp, "Itermax 5\r\n", false).status, 0);
    ASSERT_EQ(save(testsupport::kSecondUser, "bridge", oldInp, "Itermax 5\r\n", false).status, 0);
    ASSERT_EQ(save(testsupport::kSecondUser, "bridge", newInp, "Itermax 7\r\n", true).status, 98);
    ASSERT_EQ(bytesOf(dir / "bridge.INP"), newInp);
    ASSERT_EQ(bytesOf(dir / "bridge.PAR"), "Itermax 5\r\n");

    EXPECT_EQ(run(testsupport::kAnotherUser, "other").status, OldSet);
    EXPECT_EQ(save(testsupport::kAnotherUser, "other", newInp, "Itermax 7\r\n", false).status, 0);
    EXPECT_EQ(run(testsupport::kAnotherUser, "other").status, NewSet);
    const auto refused = run(testsupport::kAnotherUser, "bridge");
    EXPECT_EQ(refused.status, Refused);
    EXPECT_NE(refused.said.find("input: folder " + dir.string() + ": a change of its files recorded in " +
                                (dir / ".kalmor-set-journal-64242").string() + " cannot be finished: "),
              std::string::npos)
        << refused.said;
    EXPECT_NE(refused.said.find("by second, which only that user or an administrator can finish"), std::string::npos)
        << refused.said;
    EXPECT_EQ(bytesOf(dir / "bridge.PAR"), "Itermax 5\r\n");
    EXPECT_EQ(run(testsupport::kSecondUser, "bridge").status, NewSet);
}
