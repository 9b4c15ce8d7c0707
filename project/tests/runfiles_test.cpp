// The run's output files: where they go, links and pipes in their place,
// and a write that does not reach the disk.
#include "project.h"
#include "runfiles.h"

#include "kalmor/filesizelimit.h"
#include "kalmor/testsupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

namespace fs = std::filesystem;

namespace {

const char* const kReports[] = {"resect.out", "interplus.out", "interplus.cov", "simili.out",
                                "closephoto.out", "project.chk", "rejects"};

class RunFiles : public testing::Test {
protected:
    testsupport::ScratchDir dir{"kalmor-runfiles"};
    testsupport::WorkingDir cwd{dir.path()};
    RecordingFeedback rec;
    ScopedFeedbackHandler scope{&rec};
    Feedback fb;
};

} // namespace

// Every report of fixed name opens beside the listing, in the run's folder.
TEST_F(RunFiles, ReportsOpenBesideTheListing)
{
    fs::create_directory(dir.path() / "run");
    project p(&fb, (dir.path() / "run" / "net.inp").c_str());
    ASSERT_EQ(p.projectalloc(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), 0);
    for (const char* name : kReports) {
        std::string path;
        FILE* f = p.open_report(name, &path);
        ASSERT_NE(f, nullptr) << name;
        EXPECT_EQ(path, (dir.path() / "run" / name).string());
        std::fputs("x\n", f);
        EXPECT_TRUE(p.close_output(f, path.c_str(), "test")) << name;
        EXPECT_EQ(testsupport::readBytes(dir.path() / "run" / name), "x\n") << name;
        EXPECT_FALSE(fs::exists(dir.path() / name)) << name;
    }
    EXPECT_FALSE(p.write_failed());
}

// A link, a pipe or a folder under a report's name is refused, never
// written through nor waited on.
TEST_F(RunFiles, LinkPipeOrFolderInPlaceOfAReportIsRefused)
{
    project p(&fb, "net.inp");
    ASSERT_EQ(p.projectalloc(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), 0);
    const fs::path victim = dir.path() / "victim.txt";
    struct Case {
        const char* what;
        int error;
        void (*plant)(const fs::path& at, const fs::path& victim);
    };
    const Case cases[] = {
        {"link to a file", ELOOP, [](const fs::path& at, const fs::path& v) { fs::create_symlink(v, at); }},
        {"dangling link", ELOOP,
         [](const fs::path& at, const fs::path& v) { fs::create_symlink(v.string() + ".none", at); }},
        {"pipe without reader", ENXIO, [](const fs::path& at, const fs::path&) { mkfifo(at.c_str(), 0600); }},
        {"folder", EISDIR, [](const fs::path& at, const fs::path&) { fs::create_directory(at); }},
    };
    for (const Case& c : cases)
        for (const char* name : kReports) {
            SCOPED_TRACE(std::string(c.what) + " as " + name);
            testsupport::writeBytes(victim, "someone else's file\n");
            const fs::path at = dir.path() / name;
            c.plant(at, victim);
            errno = 0;
            EXPECT_EQ(p.open_report(name), nullptr);
            EXPECT_EQ(errno, c.error);
            EXPECT_EQ(testsupport::readBytes(victim), "someone else's file\n");
            EXPECT_FALSE(fs::exists(victim.string() + ".none"));
            fs::remove(at);
        }
}

// A file of the run that a write could not finish says so once, with the
// file and the system's reason, and marks the run failed.
TEST_F(RunFiles, WriteThatDoesNotReachTheDiskFailsTheRun)
{
    project p(&fb, "net.inp");
    ASSERT_EQ(p.projectalloc(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), 0);
    std::string path;
    FILE* f = p.open_report("rejects", &path);
    ASSERT_NE(f, nullptr);
    {
        FileSizeLimit full(100);
        for (int i = 0; i < 50; ++i)
            std::fputs("0123456789\n", f);
        EXPECT_FALSE(p.output_written(f, path.c_str(), "justout"));
        EXPECT_FALSE(p.close_output(f, path.c_str(), "justout"));
    }
    EXPECT_TRUE(p.write_failed());
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"Program stops in justout: cannot write " + path + ": " +
                                                      std::strerror(EFBIG)}));
    EXPECT_EQ(fs::file_size(dir.path() / "rejects"), 100u);
}

// The listing itself: a failed write shows at the stage's check, not only
// when the run ends.
TEST_F(RunFiles, ListingCheckSeesAFailedWrite)
{
    project p(&fb, "net.inp");
    ASSERT_EQ(p.projectalloc(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_TRUE(p.listing_written("projectalloc"));
    {
        FileSizeLimit full(64);
        for (int i = 0; i < 20; ++i)
            std::fputs("a line of the listing\n", p.fout);
        EXPECT_FALSE(p.listing_written("summary"));
    }
    EXPECT_TRUE(rec.saw("Program stops in summary: cannot write net.out: " + std::string(std::strerror(EFBIG))));
}

namespace {

// Another user's 0666 listing and reports in a run folder everybody may
// write to (sticky 1777): written into, they would stay his, and he could
// change an adjusted coordinate the export then takes. The run's files are
// made new, the user's own with the user's default rights; his bytes are
// gone from them.
TEST(RunFilesOfAnotherUser, AreMadeNewAsTheUsersOwn)
{
    testsupport::ScratchDir dir{"kalmor-runfiles"};
    const fs::path folder = dir.path() / "SHARED RUN";
    fs::create_directories(folder);
    ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
    testsupport::WorkingDir cwd{folder};
    RecordingFeedback rec;
    ScopedFeedbackHandler scope{&rec};
    Feedback fb;
    const mode_t mask = ::umask(022);
    ::umask(mask);
    for (const char* name : {"NET.out", "resect.out", "interplus.out"}) {
        SCOPED_TRACE(name);
        testsupport::writeBytes(folder / name, "P1 1015.22998 his line\n");
        ASSERT_EQ(::chmod((folder / name).c_str(), 0666), 0);
        ASSERT_TRUE(testsupport::giveToAnotherUser(folder / name));
    }
    for (const char* name : {"NET.out", "resect.out", "interplus.out"}) {
        SCOPED_TRACE(name);
        project p(&fb, "NET.INP");
        ASSERT_EQ(p.projectalloc(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), 0);
        std::string path;
        FILE* f = std::string(name) == "NET.out" ? nullptr : p.open_report(name, &path);
        if (f) {
            std::fputs("the user's report\n", f);
            EXPECT_TRUE(p.close_output(f, path.c_str(), "justout"));
        } else {
            ASSERT_EQ(std::string(name), "NET.out") << "refused: " << std::strerror(errno);
        }
        struct stat st {};
        ASSERT_EQ(::lstat((folder / name).c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, ::geteuid());
        EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask) << std::oct << (st.st_mode & 07777);
        EXPECT_EQ(testsupport::readBytes(folder / name).find("his line"), std::string::npos);
    }
}

} // namespace

namespace {

// The same file in a sticky folder, where the run's user (not root, who
// may remove anything) can not remove it: the run's file is refused, and
// his bytes are neither written into nor taken for the run's.
TEST(RunFilesOfAnotherUser, ThatCanNotBeRemovedAreRefused)
{
    testsupport::ScratchDir dir{"kalmor-runfiles"};
    const fs::path folder = dir.path() / "SHARED RUN";
    fs::create_directories(folder);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
    const fs::path report = folder / "resect.out";
    testsupport::writeBytes(report, "P1 1015.22998 his line\n");
    ASSERT_EQ(::chmod(report.c_str(), 0666), 0);
    ASSERT_TRUE(testsupport::giveToAnotherUser(report));
    ASSERT_EQ(::chmod(report.c_str(), 0666), 0);
    // The run's user: a third one, as root makes it.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65533) != 0 || ::setuid(65533) != 0))
            ::_exit(3);
        errno = 0;
        std::FILE* f = open_run_output(report.c_str());
        ::_exit(f ? 1 : errno == EPERM ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: opened, 2: another reason, 3: could not become another user";
    EXPECT_EQ(testsupport::readBytes(report), "P1 1015.22998 his line\n");
}

} // namespace

namespace {

// What the run says when such a file keeps it from writing its listing:
// the file, and whose it is (his plain, 0666 or set-ID file, or his link),
// not the system's "Operation not permitted".
TEST(RunFilesOfAnotherUser, TheRefusalSaysWhoseFileItIs)
{
    testsupport::ScratchDir dir{"kalmor-runfiles"};
    const fs::path folder = dir.path() / "SHARED RUN";
    fs::create_directories(folder);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
    const fs::path listing = folder / "NET.out";
    const fs::path hisTarget = dir.path() / "his.out";
    testsupport::writeBytes(hisTarget, "P1 1015.22998 his line\n");
    for (const mode_t mode : {0644, 0666, 06755, 0}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(testsupport::plantAnotherUsers(listing, "P1 1015.22998 his line\n", mode, hisTarget));
        const std::string said = testsupport::runAsThirdUser([&] {
            testsupport::WorkingDir cwd{folder};
            RecordingFeedback rec;
            ScopedFeedbackHandler scope{&rec};
            Feedback fb;
            project p(&fb, "NET.INP");
            p.projectalloc(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
            for (const auto& m : rec.messages)
                if (m.rfind("Program stops in ", 0) == 0)
                    return m;
            return std::string("no stop");
        });
        EXPECT_EQ(said, std::string("Program stops in projectalloc: cannot write NET.out: another user's ") +
                            (mode ? "file" : "link") +
                            " (nobody's): only that user or an administrator may replace it");
        EXPECT_EQ(testsupport::readBytes(mode ? listing : hisTarget), "P1 1015.22998 his line\n");
    }
}

// A reader who may not write the run's folder (another user's, 0755) is
// told that, whether the folder holds his listing or none; not whose file
// stands there, which the folder would not let him replace either.
TEST(RunFilesOfAnotherUser, AFolderTheUserMayNotWriteIsTheReason)
{
    testsupport::ScratchDir dir{"kalmor-runfiles"};
    const fs::path folder = dir.path() / "HIS RUN";
    fs::create_directories(folder);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    ASSERT_TRUE(testsupport::giveToAnotherUser(folder));
    const fs::path listing = folder / "NET.out";
    for (const bool hisListing : {true, false}) {
        SCOPED_TRACE(hisListing ? "his listing" : "no listing");
        std::error_code gone;
        fs::remove(listing, gone);
        if (hisListing) {
            ASSERT_TRUE(testsupport::plantAnotherUsers(listing, "P1 1015.22998 his line\n", 0644, {}));
        }
        const std::string said = testsupport::runAsThirdUser([&] {
            testsupport::WorkingDir cwd{folder};
            RecordingFeedback rec;
            ScopedFeedbackHandler scope{&rec};
            Feedback fb;
            project p(&fb, "NET.INP");
            p.projectalloc(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
            for (const auto& m : rec.messages)
                if (m.rfind("Program stops in ", 0) == 0)
                    return m;
            return std::string("no stop");
        });
        EXPECT_EQ(said, "Program stops in projectalloc: cannot write NET.out: not written: the user may not write to "
                        "its folder");
        EXPECT_EQ(fs::exists(listing), hisListing);
    }
}

} // namespace

namespace {

// A team's run folder (3775: group-writable, setgid and sticky; 2775:
// without the sticky bit), two members of its group (umask 002) running
// their own inputs there, each after the other: the reports of fixed names
// (resect.out, interplus.out) the other's run left are the team's, and each
// run writes them; nobody's run stops at the other's.
TEST(RunFilesOfATeam, EachMembersRunWritesTheReportsTheOtherLeft)
{
    constexpr unsigned kTeam = 64300;
    for (const mode_t mode : {03775, 02775}) {
        SCOPED_TRACE(mode);
        testsupport::ScratchDir dir{"kalmor-runfiles"};
        const fs::path folder = dir.path() / "TEAM RUN";
        fs::create_directories(folder);
        ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        ASSERT_EQ(::chown(folder.c_str(), 0, kTeam), 0);
        ASSERT_EQ(::chmod(folder.c_str(), mode), 0);
        const auto run = [&](unsigned uid, const char* input) {
            return testsupport::runAsUser(uid, kTeam, 002, [&](std::string& said) {
                testsupport::WorkingDir cwd{folder};
                RecordingFeedback rec;
                ScopedFeedbackHandler scope{&rec};
                Feedback fb;
                project p(&fb, input);
                if (p.projectalloc(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0) != 0)
                    said = "projectalloc failed";
                for (const char* name : {"resect.out", "interplus.out"}) {
                    std::string path;
                    std::FILE* f = p.open_report(name, &path);
                    if (!f) {
                        said += std::string(name) + ": " + std::strerror(errno) + ";";
                        continue;
                    }
                    std::fprintf(f, "%s of %s\n", name, input);
                    if (!p.close_output(f, path.c_str(), "justout"))
                        said += std::string(name) + " not closed;";
                }
                for (const auto& m : rec.messages)
                    if (m.rfind("Program stops in ", 0) == 0)
                        said += m + ";";
                return said.empty() ? 0 : 1;
            });
        };
        for (const auto& [uid, input] :
             {std::pair{testsupport::kAnotherUser, "OTHER.INP"}, std::pair{testsupport::kSecondUser, "NET.INP"},
              std::pair{testsupport::kAnotherUser, "OTHER.INP"}}) {
            SCOPED_TRACE(input);
            const auto answer = run(uid, input);
            EXPECT_EQ(answer.status, 0) << answer.said;
            for (const char* name : {"resect.out", "interplus.out"})
                EXPECT_EQ(testsupport::readBytes(folder / name), std::string(name) + " of " + input + "\n");
        }
    }
}

} // namespace

namespace {

// What a member's run of `input` in the team's folder said: its stop, and
// for each report of fixed name the run's refusal of it. Empty when every
// file was written.
testsupport::StepAnswer runInTeamFolder(const fs::path& folder, unsigned uid, mode_t mask, const char* input)
{
    return testsupport::runAsUser(uid, testsupport::kTeamGroup, mask, [&](std::string& said) {
        testsupport::WorkingDir cwd{folder};
        RecordingFeedback rec;
        ScopedFeedbackHandler scope{&rec};
        Feedback fb;
        project p(&fb, input);
        p.projectalloc(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        for (const auto& m : rec.messages)
            if (m.rfind("Program stops in ", 0) == 0)
                said += m + ";";
        for (const char* name : {"resect.out", "interplus.out"}) {
            std::string path;
            std::FILE* f = p.open_report(name, &path);
            if (!f) {
                said += std::string(name) + ": " + run_output_refusal(path.c_str(), errno) + ";";
                continue;
            }
            std::fprintf(f, "%s of %s\n", name, input);
            if (!p.close_output(f, path.c_str(), "justout"))
                said += std::string(name) + " not closed;";
        }
        return said.empty() ? 0 : 1;
    });
}

// A team's run folder owned by root, of the team's group, with `mode`.
fs::path teamFolder(const testsupport::ScratchDir& dir, mode_t mode)
{
    const fs::path folder = dir.path() / "TEAM RUN";
    fs::create_directories(folder);
    EXPECT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    EXPECT_EQ(::chown(folder.c_str(), 0, testsupport::kTeamGroup), 0);
    EXPECT_EQ(::chmod(folder.c_str(), mode), 0);
    return folder;
}

struct Owned {
    uid_t uid;
    ino_t ino;
};

Owned ownerOf(const fs::path& p)
{
    struct stat st {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
    return {st.st_uid, st.st_ino};
}

// A file of the team's group under the listing's name and under each
// report's that is still no team's: a former member's 0664 file (he owns
// it, he is no longer in the group), a member's 0666 file (any account may
// change it) and a member's 0644 file (his umask 022: the group may not
// write it). The run never writes into it: in a folder without the sticky
// bit it is replaced by the run's own file; in a sticky one the run is
// refused naming the file and its owner, and the file keeps its bytes.
TEST(RunFilesOfATeam, AStrangersFileUnderARunsNameIsReplacedOrRefusedNeverWrittenInto)
{
    struct Case {
        const char* what;
        unsigned owner;
        mode_t mode;
        const char* whose;
    } cases[] = {
        {"a former member's 0664 file", testsupport::kFormerMember, 0664, "former"},
        {"a member's 0666 file", testsupport::kAnotherUser, 0666, "nobody"},
        {"a member's 0644 file", testsupport::kAnotherUser, 0644, "nobody"},
    };
    const char* const names[] = {"NET.out", "resect.out", "interplus.out"};
    for (const auto& c : cases) {
        for (const mode_t mode : {03775, 02775}) {
            SCOPED_TRACE(std::string(c.what) + (mode == 03775 ? " in 3775" : " in 2775"));
            testsupport::ScratchDir dir{"kalmor-runfiles"};
            const fs::path folder = teamFolder(dir, mode);
            std::map<std::string, Owned> before;
            // Held open, his files keep their inodes (none is given again)
            // and show what was written into them.
            std::map<std::string, int> held;
            for (const char* name : names) {
                testsupport::writeBytes(folder / name, "P1 1015.22998 his line\n");
                ASSERT_EQ(::chown((folder / name).c_str(), c.owner, testsupport::kTeamGroup), 0);
                ASSERT_EQ(::chmod((folder / name).c_str(), c.mode), 0);
                before[name] = ownerOf(folder / name);
                held[name] = ::open((folder / name).c_str(), O_RDONLY | O_CLOEXEC);
                ASSERT_GE(held[name], 0);
            }
            const auto answer = runInTeamFolder(folder, testsupport::kSecondUser, 002, "NET.INP");
            for (const char* name : names) {
                char bytes[64] = {};
                EXPECT_EQ(std::string(bytes, size_t(::pread(held[name], bytes, sizeof bytes, 0))),
                          "P1 1015.22998 his line\n")
                    << name;
                ::close(held[name]);
            }
            const std::string his = std::string("another user's file (") + c.whose +
                                    "'s): only that user or an administrator may replace it";
            if (mode == 03775) {
                EXPECT_EQ(answer.status, 1);
                EXPECT_EQ(answer.said, "Program stops in projectalloc: cannot write NET.out: " + his +
                                           ";resect.out: " + his + ";interplus.out: " + his + ";");
                for (const char* name : names) {
                    EXPECT_EQ(testsupport::readBytes(folder / name), "P1 1015.22998 his line\n") << name;
                    EXPECT_EQ(ownerOf(folder / name).ino, before[name].ino) << name;
                }
                continue;
            }
            EXPECT_EQ(answer.status, 0) << answer.said;
            for (const char* name : names) {
                const Owned now = ownerOf(folder / name);
                EXPECT_EQ(now.uid, testsupport::kSecondUser) << name;
                EXPECT_NE(now.ino, before[name].ino) << name;
                EXPECT_NE(testsupport::readBytes(folder / name), "P1 1015.22998 his line\n") << name;
            }
            EXPECT_EQ(testsupport::readBytes(folder / "resect.out"), "resect.out of NET.INP\n");
        }
    }
}

// A member who keeps umask 022 runs NET in the team's folder, then the
// other member (umask 002) runs the same input, then the first again. His
// listing and reports are the team's whatever his umask (0664, of the
// team's group): the other's run writes into them in place, the sticky bit
// or not, and so does the first member's next run; every file stays his
// and the team's, holding the last run's lines.
TEST(RunFilesOfATeam, AMemberWithUmask022LeavesFilesTheOtherWritesInto)
{
    const char* const names[] = {"NET.out", "resect.out", "interplus.out"};
    for (const mode_t mode : {02775, 03775}) {
        SCOPED_TRACE(mode == 03775 ? "3775" : "2775");
        testsupport::ScratchDir dir{"kalmor-runfiles"};
        const fs::path folder = teamFolder(dir, mode);
        const auto first = runInTeamFolder(folder, testsupport::kSecondUser, 022, "NET.INP");
        ASSERT_EQ(first.status, 0) << first.said;
        std::map<std::string, Owned> made;
        for (const char* name : names) {
            struct stat st {};
            ASSERT_EQ(::stat((folder / name).c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0664u) << name;
            EXPECT_EQ(st.st_gid, testsupport::kTeamGroup) << name;
            made[name] = ownerOf(folder / name);
        }
        for (const auto& [uid, mask] :
             {std::pair{testsupport::kAnotherUser, mode_t(002)}, std::pair{testsupport::kSecondUser, mode_t(022)}}) {
            const auto run = runInTeamFolder(folder, uid, mask, "NET.INP");
            EXPECT_EQ(run.status, 0) << run.said;
            for (const char* name : names) {
                const Owned now = ownerOf(folder / name);
                EXPECT_EQ(now.uid, testsupport::kSecondUser) << name;
                EXPECT_EQ(now.ino, made[name].ino) << name;
            }
        }
        EXPECT_EQ(testsupport::readBytes(folder / "interplus.out"), "interplus.out of NET.INP\n");
    }
}

} // namespace
