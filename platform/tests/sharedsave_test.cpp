// A set of files saved by a user who is not root in a folder he shares with
// co-workers: a save that cannot be carried out whole changes nothing and
// names the file in the way (also one put there while the save goes on),
// one user's unfinished save holds up only the files it covers, and a lock
// another user's program holds is said and may be left. In a team's folder
// (only its owner and its group may write it) each member writes, appends
// to and replaces the other's files as the folder's rights allow; links stay
// refused, and in a folder everybody may write to every refusal stays as it is.
#include "kalmor/errors.h"
#include "kalmor/fileset.h"
#include "kalmor/fs.h"
#include "kalmor/ini.h"
#include "kalmor/otherprogram.h"
#include "kalmor/teamfile.h"
#include "kalmor/testsupport.h"
#include "kalmor/textfile.h"
#include "kalmor/ui.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <map>
#include <set>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testsupport::kAnotherUser;
using testsupport::kSecondUser;
using testsupport::readBytes;
using testsupport::runAsUser;
using testsupport::StepAnswer;
using testsupport::writeBytes;
using Files = std::map<std::string, std::string>;

// The team's group: the surveyor and the co-worker both belong to it.
constexpr unsigned kTeam = 64300;

// A step's outcome as a child hands it back: 0 done, 1 refused (its words
// handed back), 2 anything else.
int outcome(const std::function<void()>& f, std::string& said)
{
    try {
        f();
    } catch (const plat::RtError& e) {
        said = e.description();
        return 1;
    } catch (...) {
        return 2;
    }
    return 0;
}

uid_t ownerOf(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_uid;
}

class SharedSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        box_.mapDrives({'D'});
        // The scratch folder is root's own: the other users pass through it.
        ASSERT_EQ(::chmod(box_.root().c_str(), 0755), 0);
        ASSERT_EQ(::chmod(box_.windows().c_str(), 0755), 0);
        ASSERT_EQ(::chmod(box_.drive('D').c_str(), 0755), 0);
        ASSERT_EQ(::chmod((box_.windows() / "drives.ini").c_str(), 0644), 0);
    }
    void TearDown() override { plat::testhook::setFileSetHook({}); }
    // Every entry of the folder, hidden ones included, with its bytes (a
    // link: "-> target").
    Files snapshot(const std::string& dir) const
    {
        Files s;
        for (const auto& e : fs::directory_iterator(dir))
            s[e.path().filename().string()] =
                fs::is_symlink(e.symlink_status()) ? "-> " + fs::read_symlink(e.path()).string() : readBytes(e.path());
        return s;
    }
    static std::vector<plat::SetFile> netSet(const std::string& tag)
    {
        return {{"NET.INP", tag + " input\r\n"},
                {"NET.ORG", tag + " org\r\n"},
                {"NET.SUM", tag + " sum\r\n"},
                {"NET.VER", tag + " ver\r\n"}};
    }
    // A plain file of the user `uid`, with `mode`.
    static void put(const std::string& path, const std::string& bytes, unsigned uid, mode_t mode)
    {
        writeBytes(path, bytes);
        ASSERT_EQ(::lchown(path.c_str(), uid, uid == kAnotherUser ? kAnotherUser : kTeam), 0);
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);   // chown drops set-ID bits
    }

    testsupport::Sandbox box_;
};

// In a folder everybody may write to (sticky, as the system's temporary
// folder is), the co-worker leaves a file or a link under a name the
// surveyor's save of the builder's set NET would replace. The surveyor,
// not root, may not replace it: the save is refused before its first
// staged file or journal, naming his file, and nothing changes; once his
// file is gone the next save is carried out. His file under a working
// name of an earlier version is no name the save uses and stays as it is.
TEST_F(SharedSave, HisFileInTheWayRefusesTheSaveBeforeAnythingChanges)
{
    const std::string dir = (box_.drive('D') / "SHARED RUN").string();
    fs::create_directories(dir);
    ASSERT_EQ(::chmod(dir.c_str(), 01777), 0);
    const std::string hisOwn = (box_.drive('D') / "his own.txt").string();
    struct Case {
        const char* what;
        const char* name;   // his, beside the set
        bool link;          // a link to his own file, else a plain file
        mode_t mode;
        bool refused;   // else the save is carried out beside it
    } cases[] = {
        {"his 0666 file as a member", "NET.ORG", false, 0666, true},
        {"his 6777 file as a member", "NET.ORG", false, 06777, true},
        {"his 0644 file as a member, other letter case", "net.ver", false, 0644, true},
        {"his link as a member", "NET.ORG", true, 0, true},
        {"his file under the save's journal", ".kalmor-set-journal-64242", false, 0666, true},
        {"his link under the save's journal", ".kalmor-set-journal-64242", true, 0, true},
        {"his file under the save's staged name", ".kalmor-set-64242-2", false, 0666, true},
        {"his link under the save's staged name", ".kalmor-set-64242-0", true, 0, true},
        {"his file under an earlier version's staged name", ".kalmor-set-new-NET.INP", false, 0666, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& e : fs::directory_iterator(dir))
            fs::remove(e.path());
        put(dir + "/NET.INP", "old input\r\n", kSecondUser, 0644);
        put(dir + "/NET.SUM", "old sum\r\n", kSecondUser, 0644);
        put(hisOwn, "his own\r\n", kAnotherUser, 0644);
        const std::string his = dir + "/" + c.name;
        if (c.link) {
            fs::create_symlink(hisOwn, his);
            ASSERT_TRUE(testsupport::giveToAnotherUser(his));
        } else {
            put(his, "his\r\n", kAnotherUser, c.mode);
        }
        const Files before = snapshot(dir);

        const auto save = runAsUser(kSecondUser, kSecondUser, 022, [&](std::string& said) {
            return outcome([&] { plat::replaceFileSet("D:\\SHARED RUN", netSet("new")); }, said);
        });
        if (c.refused) {
            EXPECT_EQ(save.status, 1);
            // His link is called a link, and he is named.
            const std::string shown = std::string("file D:\\SHARED RUN\\") + c.name + ": another user's " +
                                      (c.link ? "link" : "file") + " (nobody's)";
            EXPECT_EQ(save.said.rfind(shown, 0), 0u) << save.said;
            EXPECT_NE(save.said.find("the change is not carried out"), std::string::npos) << save.said;
            EXPECT_EQ(snapshot(dir), before);
            // Nothing is left to finish: the user's next step is not held up.
            const auto settle = runAsUser(kSecondUser, kSecondUser, 022, [&](std::string& said) {
                return plat::settleFileSet("D:\\SHARED RUN", said) ? 0 : 1;
            });
            EXPECT_EQ(settle.status, 0) << settle.said;
            EXPECT_EQ(snapshot(dir), before);
            // His file gone, the same save is carried out.
            fs::remove(his);
        }
        const auto again = !c.refused ? save : runAsUser(kSecondUser, kSecondUser, 022, [&](std::string& said) {
            return outcome([&] { plat::replaceFileSet("D:\\SHARED RUN", netSet("new")); }, said);
        });
        EXPECT_EQ(again.status, 0) << again.said;
        const Files after = snapshot(dir);
        for (const auto& [name, bytes] : netSet("new")) {
            EXPECT_EQ(after.count(name) ? after.at(name) : "missing", bytes) << name;
            EXPECT_EQ(ownerOf(dir + "/" + name), kSecondUser) << name;
        }
        if (!c.refused) {
            // His file stays his, and no other working file is left.
            EXPECT_EQ(readBytes(his), "his\r\n");
            EXPECT_EQ(ownerOf(his), kAnotherUser);
        }
        for (const auto& [name, bytes] : after)
            if (name.rfind(".kalmor-", 0) == 0) {
                EXPECT_EQ(name, c.name);
            }
        EXPECT_EQ(readBytes(hisOwn), "his own\r\n");
    }
}

// The backups of the point database's update, made by the surveyor beside
// the co-worker's file or link under a backup's name: refused naming it,
// and neither the backups nor anything else changes.
TEST_F(SharedSave, HisFileUnderABackupsNameRefusesTheBackupsWhole)
{
    const std::string dir = (box_.drive('D') / "COORD" / "BRIDGE").string();
    fs::create_directories(dir);
    ASSERT_EQ(::chmod(dir.c_str(), 01777), 0);
    const std::string hisOwn = (box_.drive('D') / "his own.txt").string();
    for (bool link : {false, true}) {
        SCOPED_TRACE(link ? "his link" : "his 0666 file");
        for (const auto& e : fs::directory_iterator(dir))
            fs::remove(e.path());
        for (const char* name : {"3DIM.LST", "3DIM.IDX", "3DIM.DAT", "BRIDGE.REF"}) {
            put(dir + "/" + name, std::string("now ") + name + "\r\n", kSecondUser, 0644);
            put(dir + "/Backup " + name, std::string("before ") + name + "\r\n", kSecondUser, 0644);
        }
        put(hisOwn, "his own\r\n", kAnotherUser, 0644);
        fs::remove(dir + "/Backup 3DIM.DAT");
        if (link) {
            fs::create_symlink(hisOwn, dir + "/Backup 3DIM.DAT");
            ASSERT_TRUE(testsupport::giveToAnotherUser(dir + "/Backup 3DIM.DAT"));
        } else {
            put(dir + "/Backup 3DIM.DAT", "his\r\n", kAnotherUser, 0666);
        }
        const Files before = snapshot(dir);
        const auto copy = runAsUser(kSecondUser, kSecondUser, 022, [&](std::string& said) {
            return outcome(
                [&] {
                    plat::copyFileSet("D:\\COORD\\BRIDGE", {{"3DIM.LST", "Backup 3DIM.LST"},
                                                            {"3DIM.IDX", "Backup 3DIM.IDX"},
                                                            {"3DIM.DAT", "Backup 3DIM.DAT"},
                                                            {"BRIDGE.REF", "Backup BRIDGE.REF"}});
                },
                said);
        });
        EXPECT_EQ(copy.status, 1);
        const std::string shown = std::string("file D:\\COORD\\BRIDGE\\Backup 3DIM.DAT: another user's ") +
                                  (link ? "link" : "file") + " (nobody's)";
        EXPECT_EQ(copy.said.rfind(shown, 0), 0u) << copy.said;
        EXPECT_EQ(snapshot(dir), before);
        EXPECT_EQ(readBytes(hisOwn), "his own\r\n");
    }
}

// A change left unfinished by an earlier version, whose one journal served
// the whole folder and was readable by its maker alone: the co-worker's
// such journal does not show the surveyor which files it covers, so his
// save is refused, saying whose change holds it up; the co-worker's own
// next step finishes it, and the surveyor's save is carried out.
TEST_F(SharedSave, AnEarlierVersionsJournalIsSettledOrSaysWhoseItIs)
{
    const std::string dir = (box_.drive('D') / "SHARED RUN").string();
    fs::create_directories(dir);
    ASSERT_EQ(::chmod(dir.c_str(), 01777), 0);
    put(dir + "/OTHER.INP", "old other\r\n", kAnotherUser, 0644);
    put(dir + "/.kalmor-set-new-OTHER.INP", "new other\r\n", kAnotherUser, 0600);
    put(dir + "/.kalmor-set-journal", "OTHER.INP\nend\n", kAnotherUser, 0600);
    const auto save = runAsUser(kSecondUser, kSecondUser, 022, [&](std::string& said) {
        return outcome([&] { plat::replaceFileSet("D:\\SHARED RUN", netSet("new")); }, said);
    });
    EXPECT_EQ(save.status, 1);
    EXPECT_EQ(save.said, "file D:\\SHARED RUN\\.kalmor-set-journal: another user's file (nobody's), not a journal of "
                         "the user's own: it records an unfinished change of files it does not show by nobody, which "
                         "only that user or an administrator can finish: the change is not carried out");
    EXPECT_FALSE(fs::exists(dir + "/NET.INP"));
    const auto finished = runAsUser(kAnotherUser, kAnotherUser, 022, [&](std::string& said) {
        return plat::settleFileSet("D:\\SHARED RUN", said) ? 0 : 1;
    });
    EXPECT_EQ(finished.status, 0) << finished.said;
    EXPECT_EQ(readBytes(dir + "/OTHER.INP"), "new other\r\n");
    const auto again = runAsUser(kSecondUser, kSecondUser, 022, [&](std::string& said) {
        return outcome([&] { plat::replaceFileSet("D:\\SHARED RUN", netSet("new")); }, said);
    });
    EXPECT_EQ(again.status, 0) << again.said;
    EXPECT_EQ(readBytes(dir + "/NET.INP"), "new input\r\n");
}

// In a team folder (group-writable, setgid and sticky, umask 002) the
// surveyor's save of NET is killed after its first rename. The co-worker's
// run and save of his own OTHER go on as if nothing were pending; his save
// of NET, the files the surveyor's change covers, is refused, saying whose
// change it is and who can finish it; the surveyor's next step finishes it.
TEST_F(SharedSave, OneUsersUnfinishedSaveHoldsUpOnlyTheFilesItCovers)
{
    const std::string dir = (box_.drive('D') / "TEAM").string();
    fs::create_directories(dir);
    ASSERT_EQ(::chown(dir.c_str(), 0, kTeam), 0);
    ASSERT_EQ(::chmod(dir.c_str(), 03775), 0);
    const auto surveyor = [&](const std::function<void()>& f, int killAtRename = 0) {
        return runAsUser(kSecondUser, kTeam, 002, [&](std::string& said) {
            int renames = 0;
            plat::testhook::setFileSetHook([&](int, const std::string& step) {
                // Stopped before the second rename of a target, after the journal.
                if (step.rfind("rename ", 0) == 0 && step.find(".kalmor-set-journal") == std::string::npos &&
                    ++renames == killAtRename)
                    ::kill(::getpid(), SIGKILL);
            });
            return outcome(f, said);
        });
    };
    const auto coworker = [&](const std::function<void()>& f) {
        return runAsUser(kAnotherUser, kTeam, 002, [&](std::string& said) { return outcome(f, said); });
    };
    const std::vector<plat::SetFile> other = {{"OTHER.INP", "other 1\r\n"}, {"OTHER.PAR", "par 1\r\n"}};
    const std::vector<plat::SetFile> other2 = {{"OTHER.INP", "other 2\r\n"}, {"OTHER.PAR", "par 2\r\n"}};
    ASSERT_EQ(coworker([&] { plat::replaceFileSet("D:\\TEAM", other); }).status, 0);
    ASSERT_EQ(surveyor([&] { plat::replaceFileSet("D:\\TEAM", netSet("old")); }).status, 0);
    // Killed after the first file is in place: NET.INP new, the rest old.
    EXPECT_EQ(surveyor([&] { plat::replaceFileSet("D:\\TEAM", netSet("new")); }, 2).status, 98);
    ASSERT_EQ(readBytes(dir + "/NET.INP"), "new input\r\n");
    ASSERT_EQ(readBytes(dir + "/NET.ORG"), "old org\r\n");

    // The co-worker reads and saves his own files.
    const auto settled = coworker([&] {
        std::string reason;
        if (!plat::settleFileSet("D:\\TEAM", {"OTHER.INP", "other.par"}, reason))
            throw plat::RtError(plat::ErrPathFileAccess, reason);
    });
    EXPECT_EQ(settled.status, 0) << settled.said;
    const auto saved = coworker([&] { plat::replaceFileSet("D:\\TEAM", other2); });
    EXPECT_EQ(saved.status, 0) << saved.said;
    EXPECT_EQ(readBytes(dir + "/OTHER.INP"), "other 2\r\n");
    EXPECT_EQ(readBytes(dir + "/OTHER.PAR"), "par 2\r\n");

    // The files the surveyor's change covers wait for him.
    const Files pending = snapshot(dir);
    const auto reading = coworker([&] {
        std::string reason;
        if (!plat::settleFileSet("D:\\TEAM", {"net.inp", "NET.PAR"}, reason))
            throw plat::RtError(plat::ErrPathFileAccess, reason);
    });
    const auto same = coworker([&] { plat::replaceFileSet("D:\\TEAM", netSet("his")); });
    for (const auto& answer : {reading, same}) {
        EXPECT_EQ(answer.status, 1);
        EXPECT_EQ(answer.said.rfind("file D:\\TEAM\\.kalmor-set-journal-64242: another user's file", 0), 0u)
            << answer.said;
        EXPECT_NE(answer.said.find("an unfinished change of NET.INP, NET.ORG, NET.SUM, NET.VER by second"),
                  std::string::npos)
            << answer.said;
        EXPECT_NE(answer.said.find("only that user or an administrator can finish"), std::string::npos) << answer.said;
    }
    EXPECT_EQ(snapshot(dir), pending);

    // The surveyor's next step finishes his change.
    const auto finished = surveyor([&] {
        std::string reason;
        if (!plat::settleFileSet("D:\\TEAM", {"NET.INP"}, reason))
            throw plat::RtError(plat::ErrPathFileAccess, reason);
    });
    EXPECT_EQ(finished.status, 0) << finished.said;
    for (const auto& [name, bytes] : netSet("new"))
        EXPECT_EQ(readBytes(dir + "/" + name), bytes) << name;
    // No working file left: only the team's lock file stays.
    for (const auto& [name, bytes] : snapshot(dir))
        EXPECT_TRUE(name.rfind(".kalmor-", 0) != 0 || name == ".kalmor-lock") << name;
    EXPECT_EQ(coworker([&] { plat::replaceFileSet("D:\\TEAM", other); }).status, 0);
}

struct stat statOf(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// A step as `uid` of the team with umask `mask`: "done", or the refusal's
// number and words.
std::string asMember(unsigned uid, const std::function<void()>& f, mode_t mask = 002)
{
    const auto answer = runAsUser(uid, kTeam, mask, [&](std::string& said) {
        try {
            f();
            said = "done";
        } catch (const plat::RtError& e) {
            said = std::to_string(e.number()) + " " + e.description();
        }
        return 0;
    });
    EXPECT_EQ(answer.status, 0);
    return answer.said;
}

// The writers of the platform, each writing "new" (or appending it) to a file.
struct Writer {
    const char* what;
    bool appends;
    std::function<void(const std::string&)> write;
};

std::vector<Writer> writers()
{
    return {
        {"writeFileAtomic", false, [](const std::string& p) { plat::writeFileAtomic(p, "new\r\n"); }},
        {"writeLines", false, [](const std::string& p) { plat::writeLines(p, {"new"}); }},
        {"TextWriter in Output mode", false,
         [](const std::string& p) {
             plat::TextWriter out(p);
             out.line("new");
             out.close();
         }},
        {"rewriteFile", false, [](const std::string& p) { plat::rewriteFile(p, plat::readToRewrite(p), "new\r\n"); }},
        {"copyFile", false, [](const std::string& p) { plat::copyFile("D:\\source.txt", p); }},
        {"TextWriter in Append mode", true,
         [](const std::string& p) {
             plat::TextWriter out(p, plat::TextWriter::Append);
             out.line("new");
             out.close();
         }},
    };
}

class TeamFolder : public SharedSave {
protected:
    void SetUp() override
    {
        SharedSave::SetUp();
        testsupport::writeBytes(box_.drive('D') / "source.txt", "new\r\n");
        ASSERT_EQ(::chmod((box_.drive('D') / "source.txt").c_str(), 0664), 0);
    }

    // A fresh folder "D:\\SHARED <n>" of root and the team's group with
    // `mode`: its native path, and in `shown` its drive form.
    std::string folder(mode_t mode, std::string& shown)
    {
        shown = "D:\\SHARED " + std::to_string(++folders_);
        const std::string dir = (box_.drive('D') / ("SHARED " + std::to_string(folders_))).string();
        fs::create_directories(dir);
        EXPECT_EQ(::chown(dir.c_str(), 0, kTeam), 0);
        EXPECT_EQ(::chmod(dir.c_str(), mode), 0);
        return dir;
    }

    // Nothing but the named entries: no working file left behind (the
    // team's lock file, there once a member has locked the folder, is none).
    static void expectOnly(const std::string& dir, const std::set<std::string>& names)
    {
        std::set<std::string> there;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename() != ".kalmor-lock")
                there.insert(e.path().filename().string());
        EXPECT_EQ(there, names);
    }

    int folders_ = 0;
};

// The co-worker's plain file, written by his own step (umask 002): the
// surveyor's every writer writes it. In the sticky team folder (3775), where
// only the co-worker may rename over it, the new bytes go into his file,
// which stays his with its rights; in the group folder (2775) it is
// replaced by the surveyor's file. Nothing is left beside it.
TEST_F(TeamFolder, EveryWriterWritesTheCoworkersFileAsTheFoldersRightsAllow)
{
    for (const mode_t mode : {03775, 02775, 01775})
        for (const auto& w : writers()) {
            SCOPED_TRACE(std::string(w.what) + ", folder " + std::to_string(mode));
            std::string shown;
            const std::string dir = folder(mode, shown);
            const std::string path = dir + "/Net A.TXT";
            shown += "\\Net A.TXT";
            ASSERT_EQ(asMember(kAnotherUser, [&] { plat::writeFileAtomic(shown, "his\r\n"); }), "done");
            ASSERT_EQ(statOf(path).st_mode & 07777, 0664u);
            EXPECT_EQ(asMember(kSecondUser, [&] { w.write(shown); }), "done");
            EXPECT_EQ(readBytes(path), w.appends ? "his\r\nnew\r\n" : "new\r\n");
            const struct stat st = statOf(path);
            const bool inPlace = w.appends || (mode & S_ISVTX);
            EXPECT_EQ(st.st_uid, inPlace ? kAnotherUser : kSecondUser);
            EXPECT_EQ(st.st_gid, kTeam);
            EXPECT_EQ(st.st_mode & 07777, 0664u);
            expectOnly(dir, {"Net A.TXT"});
            // And back: the co-worker writes what is now the surveyor's or still his.
            EXPECT_EQ(asMember(kAnotherUser, [&] { w.write(shown); }), "done");
            EXPECT_EQ(readBytes(path), w.appends ? "his\r\nnew\r\nnew\r\n" : "new\r\n");
            expectOnly(dir, {"Net A.TXT"});
        }
}

// What is no team's file in a team's folder is refused as another user's
// ever was, naming it: the co-worker's file the group may not write (his
// umask 022), his file of a second name, his link; and so is the
// co-worker's file in a folder everybody may write to (1777), the team's
// group or not.
TEST_F(TeamFolder, WhatIsNoTeamsFileIsRefusedAsAnotherUsersFile)
{
    const std::string hisOwn = (box_.drive('D') / "his own.txt").string();
    testsupport::writeBytes(hisOwn, "his own\r\n");
    ASSERT_EQ(::chown(hisOwn.c_str(), kAnotherUser, kTeam), 0);
    ASSERT_EQ(::chmod(hisOwn.c_str(), 0664), 0);
    // His plain file of the team's group with `mode`.
    const auto hisFile = [](mode_t mode) {
        return [mode](const std::string& p) {
            testsupport::writeBytes(p, "his\r\n");
            ASSERT_EQ(::chown(p.c_str(), kAnotherUser, kTeam), 0);
            ASSERT_EQ(::chmod(p.c_str(), mode), 0);
        };
    };
    struct Case {
        const char* what;
        mode_t folderMode;
        std::function<void(const std::string&)> plant;   // as root, in the co-worker's name
        const char* whole;                               // a whole-file writer's refusal
        const char* append;                              // the appender's
    } cases[] = {
        {"his 0644 file in the team folder", 03775, hisFile(0644),
         "70 file D:\\SHARED 1\\NET.TXT: another user's file (nobody's): only that user or an administrator may "
         "replace it",
         "75 file D:\\SHARED 1\\NET.TXT: another user's file (nobody's), not a file of the user's own"},
        {"his file of a second name in the team folder", 03775,
         [&](const std::string& p) { ASSERT_EQ(::link(hisOwn.c_str(), p.c_str()), 0); },
         "70 file D:\\SHARED 2\\NET.TXT: another user's file (nobody's): only that user or an administrator may "
         "replace it",
         "75 file D:\\SHARED 2\\NET.TXT: another user's file (nobody's), not a file of the user's own"},
        {"his link in the team folder", 03775,
         [&](const std::string& p) {
             fs::create_symlink(hisOwn, p);
             ASSERT_EQ(::lchown(p.c_str(), kAnotherUser, kTeam), 0);
         },
         "70 file D:\\SHARED 3\\NET.TXT: another user's link (nobody's): only that user or an administrator may "
         "replace it",
         "75 file D:\\SHARED 3\\NET.TXT: another user's link (nobody's), not a file to write to"},
        {"his 0664 file of the team's group in a folder everybody may write to", 01777, hisFile(0664),
         "70 file D:\\SHARED 4\\NET.TXT: another user's file (nobody's): only that user or an administrator may "
         "replace it",
         "75 file D:\\SHARED 4\\NET.TXT: another user's file (nobody's), not a file of the user's own"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string shown;
        const std::string dir = folder(c.folderMode, shown);
        const std::string path = dir + "/NET.TXT";
        shown += "\\NET.TXT";
        c.plant(path);
        const std::string planted = readBytes(path);
        EXPECT_EQ(asMember(kSecondUser, [&] { plat::writeFileAtomic(shown, "new\r\n"); }), c.whole);
        EXPECT_EQ(asMember(kSecondUser,
                           [&] {
                               plat::TextWriter out(shown, plat::TextWriter::Append);
                               out.line("new");
                               out.close();
                           }),
                  c.append);
        EXPECT_EQ(readBytes(path), planted);
        EXPECT_EQ(readBytes(hisOwn), "his own\r\n");
        EXPECT_EQ(statOf(path).st_uid, kAnotherUser);
        expectOnly(dir, {"NET.TXT"});
    }
}

// The copy into a team's file in place looks at the file it opened, not
// at what the writer saw when it began: the co-worker's link put in the
// file's place since (leading to his own file), his file given a second
// name, or made one the group may not write, is not written, and what it
// leads to keeps its bytes.
TEST_F(TeamFolder, TheCopyInPlaceWritesOnlyAFileThatIsStillTheTeams)
{
    std::string shown;
    const std::string dir = folder(03775, shown);
    const std::string hisOwn = (box_.drive('D') / "his own.txt").string();
    const std::string path = dir + "/NET.TXT";
    const std::string staged = dir + "/staged";
    struct Case {
        const char* what;
        std::function<void()> since;   // done as root once the file was the team's
        int error;
    } cases[] = {
        {"his link in its place",
         [&] {
             fs::remove(path);
             fs::create_symlink(hisOwn, path);
             ASSERT_EQ(::lchown(path.c_str(), kAnotherUser, kTeam), 0);
         },
         EPERM},
        {"a second name", [&] { ASSERT_EQ(::link(path.c_str(), (dir + "/second").c_str()), 0); }, EPERM},
        {"no write for the group", [&] { ASSERT_EQ(::chmod(path.c_str(), 0644), 0); }, EACCES},
        {"removed", [&] { fs::remove(path); }, ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& e : fs::directory_iterator(dir))
            fs::remove(e.path());
        writeBytes(hisOwn, "his own\r\n");
        ASSERT_EQ(asMember(kAnotherUser, [&] { plat::writeFileAtomic(shown + "\\NET.TXT", "his\r\n"); }), "done");
        ASSERT_EQ(asMember(kSecondUser, [&] { plat::writeFileAtomic(shown + "\\staged", "new\r\n"); }), "done");
        c.since();
        const auto copy =
            runAsUser(kSecondUser, kTeam, 002, [&](std::string&) { return teamfile::copyInPlace(staged, path); });
        EXPECT_EQ(copy.status, c.error);
        EXPECT_EQ(readBytes(hisOwn), "his own\r\n");
        if (fs::exists(fs::symlink_status(path)) && !fs::is_symlink(fs::symlink_status(path))) {
            EXPECT_EQ(readBytes(path), "his\r\n");
        }
        EXPECT_EQ(readBytes(staged), "new\r\n");
    }
}

// The team's INI file in the sticky team folder: each member's write keeps
// the other's keys, in place.
TEST_F(TeamFolder, EachMembersIniWriteKeepsTheOthersKeys)
{
    std::string shown;
    const std::string dir = folder(03775, shown);
    const std::string ini = shown + "\\TEAM.INI";
    const auto write = [&](const char* key, const char* value) {
        return [=] {
            if (!plat::iniWrite(ini, "Run", key, value))
                throw plat::RtError(plat::ErrPermissionDenied, std::string("not written: ") + key);
        };
    };
    ASSERT_EQ(asMember(kAnotherUser, write("His", "1")), "done");
    EXPECT_EQ(asMember(kSecondUser, write("Mine", "2")), "done");
    EXPECT_EQ(asMember(kAnotherUser, write("His", "3")), "done");
    EXPECT_EQ(readBytes(dir + "/TEAM.INI"), "[Run]\r\nHis=3\r\nMine=2\r\n");
    expectOnly(dir, {"TEAM.INI"});
}

// The co-worker puts his file or link in the surveyor's way while she
// saves: he is asked by her save's child at the step it has reached, and
// puts it under the member's name when that name is free (in a folder with
// the sticky bit he can neither remove nor replace hers).
class Planter {
public:
    explicit Planter(std::function<bool()> plant)
    {
        EXPECT_EQ(::pipe(ask_), 0);
        EXPECT_EQ(::pipe(done_), 0);
        thread_ = std::thread([this, plant] {
            char c = 0;
            while (::read(ask_[0], &c, 1) == 1 && c == 'p') {
                ++asked_;
                planted_ = planted_ || plant();
                (void)!::write(done_[1], "d", 1);
            }
        });
    }
    ~Planter()
    {
        (void)!::write(ask_[1], "q", 1);
        thread_.join();
        for (int fd : {ask_[0], ask_[1], done_[0], done_[1]})
            ::close(fd);
    }
    Planter(const Planter&) = delete;
    Planter& operator=(const Planter&) = delete;
    // In the save's child: has him come, and goes on once he has.
    void comeNow() const
    {
        char c = 0;
        (void)!::write(ask_[1], "p", 1);
        (void)!::read(done_[0], &c, 1);
    }
    bool planted() const { return planted_; }
    bool asked() const { return asked_ > 0; }
    void forget()
    {
        planted_ = false;
        asked_ = 0;
    }

private:
    int ask_[2] = {-1, -1}, done_[2] = {-1, -1};
    std::atomic<bool> planted_{false};
    std::atomic<int> asked_{0};
    std::thread thread_;
};

// In a folder everybody may write to, the surveyor saves the set NET, two
// of whose members (NET.ORG, NET.VER) are new: their names were free when
// the save judged them. The co-worker watches and puts his file or link
// under one of them at each step of the change, while the save goes on or
// after it was killed there (her next settle meets it). Whenever he comes,
// the set ends whole for every reader: all new, or all as before with his
// file beside it; a refusal names his file and him, nothing of the change
// is left, and once his file is gone her next save is carried out.
TEST_F(SharedSave, HisFilePutInTheWayDuringTheSaveLeavesTheSetWhole)
{
    const std::string dir = (box_.drive('D') / "SHARED RUN").string();
    fs::create_directories(dir);
    ASSERT_EQ(::chmod(dir.c_str(), 01777), 0);
    const std::string hisOwn = (box_.drive('D') / "his own.txt").string();
    put(hisOwn, "his own\r\n", kAnotherUser, 0644);
    struct Case {
        const char* what;
        const char* name;
        bool link;
        bool killed;   // the save killed at the step, he comes after
    } cases[] = {
        {"his 0666 file during the save", "NET.ORG", false, false},
        {"his link during the save", "NET.VER", true, false},
        {"his 0666 file after a kill", "NET.VER", false, true},
        {"his link after a kill", "NET.ORG", true, true},
    };
    const auto save = [&](const Planter* planter, int at, bool killed) {
        return runAsUser(kSecondUser, kSecondUser, 022, [&](std::string& said) {
            plat::testhook::setFileSetHook([&](int n, const std::string&) {
                if (n != at)
                    return;
                if (killed)
                    ::kill(::getpid(), SIGKILL);
                planter->comeNow();
            });
            return outcome([&] { plat::replaceFileSet("D:\\SHARED RUN", netSet("new")); }, said);
        });
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string his = dir + "/" + c.name;
        Planter planter([&] {
            struct stat st;
            return ::lstat(his.c_str(), &st) != 0 &&
                   testsupport::plantAnotherUsers(his, "his\r\n", c.link ? 0 : 0666, hisOwn);
        });
        bool sawRefused = false, sawSaved = false;
        int at = 1;
        for (bool reached = true; reached; ++at) {
            SCOPED_TRACE(at);
            for (const auto& e : fs::directory_iterator(dir))
                fs::remove(e.path());
            put(dir + "/NET.INP", "old input\r\n", kSecondUser, 0644);
            put(dir + "/NET.SUM", "old sum\r\n", kSecondUser, 0644);
            planter.forget();
            StepAnswer answer = save(&planter, at, c.killed);
            reached = c.killed ? answer.status == 98 : planter.asked();
            if (c.killed && reached) {
                planter.comeNow();
                // Her next step: a reader's settle, then a save of the set.
                const auto settle = runAsUser(kSecondUser, kSecondUser, 022, [&](std::string& said) {
                    return plat::settleFileSet("D:\\SHARED RUN", {"NET.INP"}, said) ? 0 : 1;
                });
                EXPECT_EQ(settle.status, 0) << settle.said;
                answer = save(nullptr, 0, false);
            }
            const Files now = snapshot(dir);
            const auto bytes = [&](const char* name) { return now.count(name) ? now.at(name) : "missing"; };
            for (const auto& [name, bytes] : now)
                EXPECT_NE(name.rfind(".kalmor-", 0), 0u) << name;
            if (answer.status == 0) {
                sawSaved = true;
                EXPECT_FALSE(planter.planted());
                for (const auto& [name, want] : netSet("new")) {
                    EXPECT_EQ(bytes(name.c_str()), want) << name;
                    EXPECT_EQ(ownerOf(dir + "/" + name), kSecondUser) << name;
                }
                continue;
            }
            sawRefused = true;
            EXPECT_TRUE(planter.planted());
            EXPECT_EQ(answer.status, 1);
            EXPECT_EQ(answer.said.rfind(std::string("file D:\\SHARED RUN\\") + c.name + ": another user's " +
                                            (c.link ? "link" : "file") + " (nobody's)",
                                        0),
                      0u)
                << answer.said;
            // All as before: hers old, the other new member not there, his his.
            EXPECT_EQ(bytes("NET.INP"), "old input\r\n");
            EXPECT_EQ(bytes("NET.SUM"), "old sum\r\n");
            for (const char* fresh : {"NET.ORG", "NET.VER"})
                EXPECT_EQ(bytes(fresh),
                          fresh == std::string(c.name) ? (c.link ? "-> " + hisOwn : "his\r\n") : "missing")
                    << fresh;
            EXPECT_EQ(readBytes(hisOwn), "his own\r\n");
            fs::remove(his);
            const auto again = save(nullptr, 0, false);
            EXPECT_EQ(again.status, 0) << again.said;
            for (const auto& [name, want] : netSet("new"))
                EXPECT_EQ(readBytes(dir + "/" + name), want) << name;
        }
        EXPECT_TRUE(sawRefused);
        EXPECT_TRUE(sawSaved);
    }
}

// Another program of the co-worker's holds the lock of the folder (one of
// his stopped while saving, or "flock" on the folder) until it is told to
// let go, or, with `untilSaid`, until the box saying that the surveyor's
// step waits for it is in `transcript`. The process to wait for.
pid_t holdLock(const std::string& dir, const std::string& transcript, bool untilSaid, int letGo)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const gid_t group = kAnotherUser;
        if (::setgroups(1, &group) != 0 || ::setgid(kAnotherUser) != 0 || ::setuid(kAnotherUser) != 0)
            ::_exit(99);
        const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
            ::_exit(98);
        (void)!::write(ready[1], "r", 1);
        ::fcntl(letGo, F_SETFL, O_NONBLOCK);
        for (int waited = 0; waited < 60000; waited += 20) {
            char c = 0;
            if (::read(letGo, &c, 1) == 1)
                break;
            if (untilSaid && readBytes(transcript).find("Folder In Use") != std::string::npos)
                break;
            ::usleep(20 * 1000);
        }
        ::_exit(0);
    }
    char c = 0;
    if (::read(ready[0], &c, 1) != 1)
        ADD_FAILURE() << "the co-worker's program did not take the lock";
    ::close(ready[0]);
    ::close(ready[1]);
    return pid;
}

// The co-worker's program holds the lock of the shared folder. The
// surveyor's save there, and the settle her run makes before it reads its
// input (a change of hers left to clear), say after a short while that
// they wait for another program's change, in a box she may answer: Retry
// waits on, and the step is carried out once the lock is let go; Cancel
// stops it, nothing changed, saying why.
TEST_F(SharedSave, HisHeldLockIsSaidAndWaitedForOrCancelled)
{
    const std::string dir = (box_.drive('D') / "SHARED RUN").string();
    const fs::path talk = box_.drive('D') / "ui";
    fs::create_directories(dir);
    fs::create_directories(talk);
    ASSERT_EQ(::chmod(dir.c_str(), 01777), 0);
    ASSERT_EQ(::chmod(talk.c_str(), 0777), 0);
    const std::string script = (talk / "script").string(), transcript = (talk / "transcript").string();
    const std::string leftover = dir + "/.kalmor-set-64242-0";
    struct Case {
        const char* what;
        bool save;            // else the run's settle
        const char* answer;   // to the box
    } cases[] = {
        {"a save, waited for", true, "Retry"},
        {"a save, cancelled", true, "Cancel"},
        {"a run's settle, waited for", false, "Retry"},
        {"a run's settle, cancelled", false, "Cancel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& e : fs::directory_iterator(dir))
            fs::remove(e.path());
        put(dir + "/NET.INP", "old input\r\n", kSecondUser, 0644);
        put(leftover, "staged, never committed\r\n", kSecondUser, 0600);
        const Files before = snapshot(dir);
        const bool waited = c.answer == std::string("Retry");
        // Answers enough for a lock let go late on a loaded machine.
        std::string answers;
        for (int i = 0; i < (waited ? 30 : 1); ++i)
            answers += std::string(c.answer) + "\n";
        writeBytes(script, answers);
        writeBytes(transcript, "");
        ASSERT_EQ(::chmod(script.c_str(), 0666), 0);
        ASSERT_EQ(::chmod(transcript.c_str(), 0666), 0);
        int letGo[2];
        ASSERT_EQ(::pipe(letGo), 0);
        const pid_t holder = holdLock(dir, transcript, waited, letGo[0]);
        ASSERT_GT(holder, 0);

        const auto step = runAsUser(kSecondUser, kSecondUser, 022, [&](std::string& said) {
            plat::ScriptedUi ui(script, transcript);
            plat::ScopedUi scope(&ui);
            if (c.save)
                return outcome([&] { plat::replaceFileSet("D:\\SHARED RUN", netSet("new")); }, said);
            return plat::settleFileSet("D:\\SHARED RUN", {"NET.INP"}, said) ? 0 : 1;
        });
        (void)!::write(letGo[1], "x", 1);
        int status = 0;
        EXPECT_EQ(::waitpid(holder, &status, 0), holder);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        ::close(letGo[0]);
        ::close(letGo[1]);

        const auto shown = plat::ScriptedUi::readTranscript(transcript);
        ASSERT_FALSE(shown.empty());
        for (const auto& s : shown) {
            EXPECT_EQ(s.kind, "msgbox");
            EXPECT_EQ(s.title, "Folder In Use");
            EXPECT_EQ(s.text, "Another program is changing files of the folder D:\\SHARED RUN.  Retry waits two "
                              "seconds more, going on as soon as it has finished; Cancel stops without changing "
                              "anything.");
            EXPECT_EQ(s.detail, "RetryCancel,Exclamation");
            EXPECT_EQ(s.answer, c.answer);
        }
        if (waited) {
            EXPECT_EQ(step.status, 0) << step.said;
            EXPECT_FALSE(fs::exists(leftover));
            if (c.save) {
                for (const auto& [name, bytes] : netSet("new"))
                    EXPECT_EQ(readBytes(dir + "/" + name), bytes) << name;
            }
        } else {
            EXPECT_EQ(shown.size(), 1u);
            EXPECT_EQ(step.status, 1);
            EXPECT_EQ(step.said, "The folder D:\\SHARED RUN is being changed by another program: waiting for it was "
                                 "cancelled, nothing was changed.");
            EXPECT_EQ(snapshot(dir), before);
        }
    }
}

// A member of the team (umask 022) holding the lock of one name of a team's
// folder (a run's listing) until `letGo` is written to or he is killed: his
// process, once the lock is his; -1 when he could not take it.
pid_t holdNameLock(const std::string& file, unsigned uid, int letGo)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The group database names him a member: only members hold a team's locks.
        const gid_t group = kTeam;
        if (!testsupport::detail::useTestAccounts() || ::setgroups(1, &group) != 0 || ::setgid(kTeam) != 0 ||
            ::setuid(uid) != 0)
            ::_exit(99);
        ::umask(022);
        try {
            plat::FolderLock lock(file, plat::FolderLock::OfName{});
            if (!lock.held())
                ::_exit(97);
            (void)!::write(ready[1], "r", 1);
            char c = 0;
            (void)!::read(letGo, &c, 1);
        } catch (...) {
            ::_exit(98);
        }
        ::_exit(0);
    }
    ::close(ready[1]);
    char c = 0;
    const bool took = ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
    if (!took) {
        ADD_FAILURE() << "the member did not take the lock of " << file;
        ::waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

std::vector<std::string> nameLocks(const std::string& dir)
{
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind(".kalmor-lock-", 0) == 0)
            found.push_back(e.path().string());
    return found;
}

// A member holds the lock of one name of the team's folder, as a run holds
// its listing's. The other member's lock of that name (in other letter
// case, as the drive forms are) waits with the folder's box and is
// cancelled; the lock of another name and the folder's own lock are his at
// once. An account outside the team, who may read the folder but not write
// it, takes no lock and makes nothing. The holder killed, his lock died with
// him: the member takes it over at once, and lets it go taking its file away
// where the folder lets him (no sticky bit).
TEST_F(TeamFolder, ANamesLockIsOneMembersAtATimeAndNeverAReadersOrADeadOnes)
{
    const fs::path talk = box_.drive('D') / "ui";
    fs::create_directories(talk);
    ASSERT_EQ(::chmod(talk.c_str(), 0777), 0);
    const std::string script = (talk / "script").string(), transcript = (talk / "transcript").string();
    for (const mode_t mode : {mode_t(02775), mode_t(03775)}) {
        std::string shown;
        const std::string dir = folder(mode, shown);
        SCOPED_TRACE(shown);
        const std::string listing = dir + "/NET.OUT";
        int letGo[2];
        ASSERT_EQ(::pipe(letGo), 0);
        const pid_t holder = holdNameLock(listing, kSecondUser, letGo[0]);
        ASSERT_GT(holder, 0);
        const std::vector<std::string> held = nameLocks(dir);
        ASSERT_EQ(held.size(), 1u);
        struct stat st {};
        ASSERT_EQ(::stat(held[0].c_str(), &st), 0);
        // The team's alone, as the folder's own lock file.
        EXPECT_EQ(st.st_mode & 07777, 0660u);
        EXPECT_EQ(st.st_gid, kTeam);
        EXPECT_EQ(st.st_uid, kSecondUser);

        writeBytes(script, "Cancel\n");
        writeBytes(transcript, "");
        ASSERT_EQ(::chmod(script.c_str(), 0666), 0);
        ASSERT_EQ(::chmod(transcript.c_str(), 0666), 0);
        const StepAnswer other = runAsUser(testsupport::kThirdUser, kTeam, 002, [&](std::string& said) {
            plat::ScriptedUi ui(script, transcript);
            plat::ScopedUi scope(&ui);
            {
                plat::FolderLock otherName(dir + "/NET.INP", plat::FolderLock::OfName{});
                plat::FolderLock whole(dir + "/NET.INP");
                if (!otherName.held())
                    return 3;
            }
            return outcome([&] { plat::FolderLock same(dir + "/net.out", plat::FolderLock::OfName{}); }, said);
        });
        EXPECT_EQ(other.status, 1);
        EXPECT_EQ(other.said, "The folder " + shown +
                                  " is being changed by another program: waiting for it was cancelled, nothing was "
                                  "changed.");
        const auto asked = plat::ScriptedUi::readTranscript(transcript);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].title, "Folder In Use");
        EXPECT_EQ(asked[0].answer, "Cancel");
        EXPECT_EQ(nameLocks(dir), held);

        const StepAnswer reader =
            runAsUser(testsupport::kFormerMember, testsupport::kFormerMember, 022, [&](std::string&) {
                plat::FolderLock lock(listing, plat::FolderLock::OfName{});
                return lock.held() ? 1 : 0;
            });
        EXPECT_EQ(reader.status, 0);

        ASSERT_EQ(::kill(holder, SIGKILL), 0);
        ASSERT_EQ(::waitpid(holder, nullptr, 0), holder);
        ::close(letGo[0]);
        ::close(letGo[1]);
        EXPECT_EQ(nameLocks(dir), held);
        writeBytes(script, "");
        const StepAnswer after = runAsUser(testsupport::kThirdUser, kTeam, 002, [&](std::string&) {
            plat::ScriptedUi ui(script, transcript);
            plat::ScopedUi scope(&ui);
            plat::FolderLock lock(listing, plat::FolderLock::OfName{});
            return lock.held() ? 0 : 1;
        });
        EXPECT_EQ(after.status, 0);
        EXPECT_EQ(plat::ScriptedUi::readTranscript(transcript).size(), 1u);
        EXPECT_EQ(nameLocks(dir).size(), (mode & S_ISVTX) ? 1u : 0u);
    }
}

// In a team's folder (2775, 3775) a reader outside the team (a former
// member, of a group of his own) who holds the folder itself, and its lock
// file where he may open it, keeps no member waiting: the member's save
// (umask 022) is carried out at once, saying nothing. A member's program
// that holds the folder's lock (one of his stopped while saving) is waited
// for and said after two seconds, as in every folder.
TEST_F(TeamFolder, OnlyTheTeamMayHoldItsFoldersLock)
{
    struct Case {
        const char* what;
        unsigned uid, gid;
        bool member;
    } cases[] = {
        {"a reader outside the team", testsupport::kFormerMember, testsupport::kFormerMember, false},
        {"a member", kAnotherUser, kTeam, true},
    };
    for (const mode_t mode : {02775, 03775})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", folder " + std::to_string(mode));
            std::string shown;
            const std::string dir = folder(mode, shown);
            // A member has saved there before: the lock file is there.
            ASSERT_EQ(asMember(kAnotherUser, [&] { plat::replaceFileSet(shown, {{"NET.SUM", "sum\r\n"}}); }), "done");
            testsupport::OtherProgram holder(c.uid, c.gid, [&] {
                if (c.member) {
                    (void)new plat::FolderLock(shown + "\\NET.INP");   // held until the program ends
                    return true;
                }
                const int folderFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                const int lockFd = ::open((dir + "/.kalmor-lock").c_str(), O_RDONLY | O_CLOEXEC);
                return folderFd >= 0 && ::flock(folderFd, LOCK_EX | LOCK_NB) == 0 &&
                       (lockFd < 0 || ::flock(lockFd, LOCK_EX | LOCK_NB) == 0);
            });
            const StepAnswer save = runAsUser(kSecondUser, kTeam, 022, [&](std::string& said) {
                plat::ScriptedUi ui;
                ui.script = {"Cancel"};
                plat::ScopedUi scope(&ui);
                try {
                    plat::replaceFileSet(shown, {{"NET.INP", "new\r\n"}});
                    said = "done";
                } catch (const plat::RtError& e) {
                    said = std::to_string(e.number()) + " " + e.description();
                }
                for (const auto& box : ui.shown)
                    said += "|" + box.title + "|" + box.detail;
                return 0;
            });
            EXPECT_EQ(save.status, 0);
            EXPECT_EQ(holder.end(), 0) << "the save waited for the holder to let go by himself";
            if (c.member) {
                EXPECT_EQ(save.said, "70 The folder " + shown +
                                         " is being changed by another program: waiting for it was cancelled, "
                                         "nothing was changed.|Folder In Use|RetryCancel,Exclamation");
                EXPECT_FALSE(fs::exists(dir + "/NET.INP"));
            } else {
                EXPECT_EQ(save.said, "done");
                EXPECT_EQ(readBytes(dir + "/NET.INP"), "new\r\n");
            }
            // The lock file is the team's alone, whoever of it made it.
            const struct stat lock = statOf(dir + "/.kalmor-lock");
            EXPECT_EQ(lock.st_mode & 07777, 0660u);
            EXPECT_EQ(lock.st_gid, kTeam);
        }
}

// A file a member makes in a team's folder is the team's whatever his
// umask: of the team's group, which may write it as he may (his 0644 of
// umask 022, his 0640 or 0600 of 027 and 077, are 0664 and 0660), by every
// writer, the file sets too; written again by him it stays so. The other
// member (umask 022 too) then writes into it where the sticky bit keeps
// him from replacing it (3775), and replaces it without (2775). Anywhere
// else (a folder of his own, one everybody may write to) a new file has the
// rights his umask gives.
TEST_F(TeamFolder, AFileAMemberMakesInATeamsFolderIsTheTeamsWhateverHisUmask)
{
    std::vector<Writer> all = writers();
    all.push_back({"replaceFileSet", false, [](const std::string& p) {
                       const auto cut = p.rfind('\\');
                       plat::replaceFileSet(p.substr(0, cut), {{p.substr(cut + 1), "new\r\n"}});
                   }});
    all.push_back({"copyFileSet", false, [](const std::string& p) {
                       const auto cut = p.rfind('\\');
                       plat::copyFileSet(p.substr(0, cut), {{"SOURCE.TXT", p.substr(cut + 1)}});
                   }});
    struct Case {
        const char* what;
        mode_t folderMode;
        unsigned folderOwner;
        mode_t mask;
        mode_t made;
    } cases[] = {
        {"3775, umask 022", 03775, 0, 022, 0664},
        {"2775, umask 022", 02775, 0, 022, 0664},
        {"3775, umask 027", 03775, 0, 027, 0660},
        {"2775, umask 077", 02775, 0, 077, 0660},
        {"his own 0755 folder, umask 022", 0755, kSecondUser, 022, 0644},
        {"1777, umask 022", 01777, 0, 022, 0644},
    };
    for (const auto& c : cases)
        for (const auto& w : all) {
            SCOPED_TRACE(std::string(c.what) + ", " + w.what);
            std::string shown;
            const std::string dir = folder(c.folderMode, shown);
            ASSERT_EQ(::chown(dir.c_str(), c.folderOwner, kTeam), 0);
            ASSERT_EQ(::chmod(dir.c_str(), c.folderMode), 0);
            const std::string path = dir + "/NEW A.TXT";
            shown += "\\NEW A.TXT";
            // copyFileSet copies a file of the folder: root's source beside it.
            std::set<std::string> names = {"NEW A.TXT"};
            if (std::string(w.what) == "copyFileSet") {
                writeBytes(dir + "/SOURCE.TXT", "new\r\n");
                ASSERT_EQ(::chmod((dir + "/SOURCE.TXT").c_str(), 0664), 0);
                names.insert("SOURCE.TXT");
            }
            ASSERT_EQ(asMember(
                          kSecondUser, [&] { w.write(shown); }, c.mask),
                      "done");
            struct stat st = statOf(path);
            EXPECT_EQ(st.st_mode & 07777, c.made);
            EXPECT_EQ(st.st_uid, kSecondUser);
            EXPECT_EQ(st.st_gid, kTeam);
            // Written again by him: his umask takes nothing back.
            ASSERT_EQ(asMember(
                          kSecondUser, [&] { w.write(shown); }, c.mask),
                      "done");
            EXPECT_EQ(statOf(path).st_mode & 07777, c.made);
            if (!teamfile::teamFolder(statOf(dir)))
                continue;
            for (const auto& other : {writers()[0], writers()[5]}) {
                SCOPED_TRACE(std::string("then ") + other.what);
                EXPECT_EQ(asMember(
                              kAnotherUser, [&] { other.write(shown); }, 022),
                          "done");
                st = statOf(path);
                EXPECT_EQ(st.st_uid, (c.folderMode & S_ISVTX) ? kSecondUser : kAnotherUser);
                EXPECT_EQ(st.st_gid, kTeam);
                EXPECT_NE(st.st_mode & S_IWGRP, 0u);
            }
            EXPECT_EQ(readBytes(path), "new\r\nnew\r\n");
            expectOnly(dir, names);
        }
}

// A former member made the folder's lock file while he was in the team
// (it is his, 0660 of the team's group). He holds it no longer, whoever
// made it: his program, of his own group now, takes no lock there and
// keeps no member waiting; one that kept the team's group (started before
// he left) may still write the folder and is refused the folder's lock and
// its names' locks, naming the team, so it changes nothing there unlocked.
TEST_F(TeamFolder, AFormerMemberHoldsTheTeamsLockNoLongerThoughHeMadeItsFile)
{
    for (const mode_t mode : {02775, 03775}) {
        SCOPED_TRACE(mode == 03775 ? "3775" : "2775");
        std::string shown;
        const std::string dir = folder(mode, shown);
        const std::string lockFile = dir + "/.kalmor-lock";
        writeBytes(lockFile, "");
        ASSERT_EQ(::chown(lockFile.c_str(), testsupport::kFormerMember, kTeam), 0);
        ASSERT_EQ(::chmod(lockFile.c_str(), 0660), 0);

        testsupport::OtherProgram his(testsupport::kFormerMember, testsupport::kFormerMember, [&] {
            int fd = -1;
            // No lock, and nothing to change: he may not write the folder.
            return teamfile::lockFolder(dir, true, {}, fd) == 0 && fd < 0 &&
                   !plat::FolderLock(shown + "\\NET.INP").held();
        });
        const StepAnswer save = runAsUser(kSecondUser, kTeam, 022, [&](std::string& said) {
            plat::ScriptedUi ui;
            ui.script = {"Cancel"};
            plat::ScopedUi scope(&ui);
            std::string why;
            said = std::to_string(outcome([&] { plat::replaceFileSet(shown, {{"NET.INP", "new\r\n"}}); }, why));
            said += " " + why;
            for (const auto& box : ui.shown)
                said += "|" + box.title;
            return 0;
        });
        EXPECT_EQ(save.said, "0 ");
        EXPECT_EQ(his.end(), 0);
        EXPECT_EQ(readBytes(dir + "/NET.INP"), "new\r\n");

        const Files before = snapshot(dir);
        const StepAnswer kept = runAsUser(testsupport::kFormerMember, kTeam, 022, [&](std::string& said) {
            int fd = -1;
            const int folderLock = teamfile::lockFolder(dir, true, {}, fd);
            std::string whole, name, set;
            const int outcomes =
                outcome([&] { plat::FolderLock lock(shown + "\\NET.INP"); }, whole) * 100 +
                outcome([&] { plat::FolderLock lock(dir + "/NET.OUT", plat::FolderLock::OfName{}); }, name) * 10 +
                outcome(
                    [&] {
                        plat::replaceFileSet(shown, {{"NET.INP", "his\r\n"}});
                    },
                    set);
            said = std::to_string(folderLock) + " " + std::to_string(fd) + " " + std::to_string(outcomes) + "|" +
                   whole + "|" + name + "|" + set;
            return 0;
        });
        const std::string refused = "The folder " + shown +
                                    " is its team's (group team): the user is no member of it and changes nothing "
                                    "there.";
        EXPECT_EQ(kept.said, std::to_string(EPERM) + " -1 111|" + refused + "|" + refused + "|" + refused);
        EXPECT_EQ(snapshot(dir), before);
        EXPECT_EQ(ownerOf(lockFile), testsupport::kFormerMember);
    }
}

// A file of the team's group in a team's folder that is still no team's:
// a former member's 0664 file (he owns it and has left the group) and a
// member's 0666 file (any account may change it). No writer writes into
// it: in the sticky folder (3775) every writer is refused naming it and
// its owner; in the group folder (2775) every writer replaces it with the
// surveyor's own file, the appender with his lines and the new one. His
// file keeps its bytes either way.
TEST_F(TeamFolder, AFormerMembersFileOrOneOthersMayWriteIsNoTeamsFile)
{
    struct Owner {
        const char* what;
        unsigned uid;
        mode_t mode;
        const char* whose;
    } owners[] = {
        {"a former member's 0664 file", testsupport::kFormerMember, 0664, "former"},
        {"a member's 0666 file", kAnotherUser, 0666, "nobody"},
    };
    for (const auto& o : owners)
        for (const mode_t mode : {03775, 02775})
            for (const auto& w : writers()) {
                SCOPED_TRACE(std::string(o.what) + ", " + w.what + ", folder " + std::to_string(mode));
                std::string shown;
                const std::string dir = folder(mode, shown);
                const std::string path = dir + "/NET.out";
                shown += "\\NET.out";
                writeBytes(path, "X 77.000 his\r\n");
                ASSERT_EQ(::chown(path.c_str(), o.uid, kTeam), 0);
                ASSERT_EQ(::chmod(path.c_str(), o.mode), 0);
                // Held open: his file keeps its inode and shows what was written into it.
                const int his = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
                ASSERT_GE(his, 0);
                const std::string said = asMember(kSecondUser, [&] { w.write(shown); });
                char bytes[64] = {};
                EXPECT_EQ(std::string(bytes, size_t(::pread(his, bytes, sizeof bytes, 0))), "X 77.000 his\r\n");
                struct stat held {};
                ASSERT_EQ(::fstat(his, &held), 0);
                ::close(his);
                const struct stat now = statOf(path);
                if (w.appends && (mode & S_ISVTX)) {
                    EXPECT_EQ(said, "75 file " + shown + ": another user's file (" + o.whose +
                                        "'s), not a file of the user's own");
                } else if (mode & S_ISVTX) {
                    EXPECT_EQ(said, "70 file " + shown + ": another user's file (" + o.whose +
                                        "'s): only that user or an administrator may replace it");
                } else {
                    EXPECT_EQ(said, "done");
                    EXPECT_EQ(readBytes(path), w.appends ? "X 77.000 his\r\nnew\r\n" : "new\r\n");
                    EXPECT_EQ(now.st_uid, kSecondUser);
                    EXPECT_EQ(now.st_mode & 07777, 0664u);
                    EXPECT_NE(now.st_ino, held.st_ino);
                    expectOnly(dir, {"NET.out"});
                    continue;
                }
                EXPECT_EQ(now.st_ino, held.st_ino);
                EXPECT_EQ(now.st_uid, o.uid);
                expectOnly(dir, {"NET.out"});
            }
}

// A folder made in a team's folder is the team's whatever the maker's
// umask: its group may write it as its maker may, and it keeps the setgid
// bit it took from its parent (never the sticky bit, which is not passed
// on). Outside a team's folder (a folder of the member's own, one everybody
// may write to) it has the rights the umask gives. The other member then
// writes into it.
TEST_F(TeamFolder, AFolderMadeInATeamsFolderIsTheTeamsWhateverTheMakersUmask)
{
    struct Case {
        const char* what;
        mode_t folderMode;
        unsigned folderOwner;
        mode_t mask;
        mode_t made;   // the rights of each folder made
    } cases[] = {
        {"2775, umask 022", 02775, 0, 022, 02775},
        {"2775, umask 002", 02775, 0, 002, 02775},
        {"2775, umask 027", 02775, 0, 027, 02770},
        {"3775, umask 022", 03775, 0, 022, 02775},
        {"0775 without setgid, umask 022", 0775, 0, 022, 0775},
        {"his own 0755 folder, umask 022", 0755, kSecondUser, 022, 0755},
        {"his own 2755 folder, umask 002", 02755, kSecondUser, 002, 02775},
        {"1777, umask 022", 01777, 0, 022, 0755},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string shown;
        const std::string dir = folder(c.folderMode, shown);
        ASSERT_EQ(::chown(dir.c_str(), c.folderOwner, kTeam), 0);
        ASSERT_EQ(::chmod(dir.c_str(), c.folderMode), 0);
        ASSERT_EQ(asMember(
                      kSecondUser,
                      [&] {
                          plat::makeDir(shown + "\\ONE");
                          plat::makeDirs(shown + "\\TWO\\THREE");
                      },
                      c.mask),
                  "done");
        for (const char* made : {"/ONE", "/TWO", "/TWO/THREE"}) {
            const struct stat st = statOf(dir + made);
            EXPECT_EQ(st.st_mode & 07777, c.made) << made;
            EXPECT_EQ(st.st_uid, kSecondUser) << made;
        }
        if (c.folderOwner == 0 && (c.folderMode & S_ISGID)) {
            EXPECT_EQ(asMember(kAnotherUser, [&] { plat::writeFileAtomic(shown + "\\TWO\\THREE\\NET.INP", "x\r\n"); }),
                      "done");
            EXPECT_EQ(readBytes(dir + "/TWO/THREE/NET.INP"), "x\r\n");
        }
    }
}

// A folder the user may not make is refused naming it and the folder that
// keeps him from it, one level or several.
TEST_F(TeamFolder, AFolderThatCannotBeMadeIsNamed)
{
    std::string shown;
    const std::string dir = folder(02775, shown);
    ASSERT_EQ(asMember(
                  kSecondUser, [&] { plat::makeDir(shown + "\\HIS"); }, 022),
              "done");
    ASSERT_EQ(::chmod((dir + "/HIS").c_str(), 02755), 0);
    EXPECT_EQ(asMember(kAnotherUser, [&] { plat::makeDir(shown + "\\HIS\\SRV001"); }),
              "70 folder " + shown + "\\HIS\\SRV001: not made: the user may not write to its folder " + shown +
                  "\\HIS");
    EXPECT_EQ(asMember(kAnotherUser, [&] { plat::makeDirs(shown + "\\HIS\\DIRECT\\SRV001"); }),
              "70 folder " + shown + "\\HIS\\DIRECT: not made: the user may not write to its folder " + shown +
                  "\\HIS");
    expectOnly(dir + "/HIS", {});
}

// Another member watching a team's folder makes a folder in each new
// folder the moment its name appears there: the new folder is the team's
// before it is under its name, whatever its maker's umask, so none of his
// is refused. Then both members make the same folders at once, round
// after round: both use them, saying nothing.
TEST_F(TeamFolder, AFolderIsTheTeamsTheMomentItAppearsAndTwoMakersBothUseIt)
{
    std::string shown;
    const std::string dir = folder(03775, shown);
    constexpr int kFolders = 200;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    testsupport::StartedStep watcher = testsupport::startAsUser(kAnotherUser, kTeam, 002, [&](std::string& said) {
        const int events = ::inotify_init1(IN_CLOEXEC);
        if (events < 0 || ::inotify_add_watch(events, dir.c_str(), IN_CREATE | IN_MOVED_TO | IN_ONLYDIR) < 0) {
            said = "no watch";
            return 1;
        }
        (void)!::write(ready[1], "r", 1);
        alignas(inotify_event) char buf[8192];
        for (int seen = 0; seen < kFolders;) {
            pollfd p{events, POLLIN, 0};
            if (::poll(&p, 1, 120000) <= 0) {
                said += "only " + std::to_string(seen) + " folders appeared\n";
                return 1;
            }
            const ssize_t n = ::read(events, buf, sizeof buf);
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
                const std::string name = e->len ? e->name : "";
                if (name.empty() || name[0] == '.' || !(e->mask & IN_ISDIR))
                    continue;
                ++seen;
                if (::mkdir((dir + "/" + name + "/HIS").c_str(), 0777) != 0)
                    said += name + ": " + std::strerror(errno) + "\n";
            }
        }
        return 0;
    });
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(asMember(
                  kSecondUser,
                  [&] {
                      for (int i = 1; i <= kFolders; ++i)
                          plat::makeDir(shown + "\\F" + std::to_string(i));
                  },
                  022),
              "done");
    const testsupport::StepAnswer watched = testsupport::awaitStep(watcher);
    EXPECT_EQ(watched.status, 0);
    EXPECT_EQ(watched.said, "");
    for (const int fd : ready)
        ::close(fd);
    for (int i = 1; i <= kFolders; ++i)
        EXPECT_EQ(statOf(dir + "/F" + std::to_string(i)).st_mode & 07777, 02775u) << i;

    constexpr int kRounds = 40;
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    testsupport::StartedStep makers[2];
    const unsigned members[2] = {kSecondUser, kAnotherUser};
    for (int m = 0; m < 2; ++m)
        makers[m] = testsupport::startAsUser(members[m], kTeam, 022, [&](std::string& said) {
            char g = 0;
            (void)!::read(go[0], &g, 1);
            for (int round = 1; round <= kRounds; ++round)
                try {
                    plat::makeDirs(shown + "\\R" + std::to_string(round) + "\\A\\B\\C");
                } catch (const plat::RtError& e) {
                    said += std::to_string(e.number()) + " " + e.description() + "\n";
                }
            return 0;
        });
    ASSERT_EQ(::write(go[1], "gg", 2), 2);
    for (auto& maker : makers) {
        const testsupport::StepAnswer answer = testsupport::awaitStep(maker);
        EXPECT_EQ(answer.status, 0);
        EXPECT_EQ(answer.said, "");
    }
    for (const int fd : go)
        ::close(fd);
    for (int round = 1; round <= kRounds; ++round)
        EXPECT_EQ(statOf(dir + "/R" + std::to_string(round) + "/A/B/C").st_mode & 07777, 02775u) << round;
}

// A file set saved or backed up in a folder the user may not write to (a
// co-worker's 2755 folder, made before folders were the team's) is
// refused naming the folder, not with the system's bare words, and
// nothing changes.
TEST_F(TeamFolder, ASetSavedInAFolderTheUserMayNotWriteNamesTheFolder)
{
    std::string shown;
    const std::string dir = folder(02755, shown);
    ASSERT_EQ(::chown(dir.c_str(), kSecondUser, kTeam), 0);
    ASSERT_EQ(::chmod(dir.c_str(), 02755), 0);
    writeBytes(dir + "/NET.INP", "his input\r\n");
    const Files before = snapshot(dir);
    const std::string folderWords = ": not written: the user may not write to its folder " + shown;
    for (const auto& [what, step] : std::vector<std::pair<const char*, std::function<void()>>>{
             {"backup",
              [&] {
                  plat::copyFileSet(shown, {{"NET.INP", "NET.IBK"}});
              }},
             {"save", [&] { plat::replaceFileSet(shown, netSet("new")); }}}) {
        SCOPED_TRACE(what);
        const std::string said = asMember(kAnotherUser, step);
        EXPECT_EQ(said.rfind("70 file " + shown + "\\", 0), 0u) << said;
        ASSERT_GE(said.size(), folderWords.size());
        EXPECT_EQ(said.substr(said.size() - folderWords.size()), folderWords) << said;
        EXPECT_EQ(snapshot(dir), before);
    }
}

// A member who keeps umask 022 saves the set NET in the team's folder and
// writes a report of fixed name, which are the team's (0664); an earlier
// version left them 0644 as his umask gives. Then the other member (umask
// 002) does the same, and keeps backups of the set as the point database's
// update does. His 0644 files are no team's: without the sticky bit the
// other's save, backup and report replace them; with it each is refused
// naming the file and its owner, and nothing changes. The surveyor's own
// read-only file is refused naming it.
TEST_F(TeamFolder, AMembersFilesOfUmask022AreReplacedWhereTheFolderAllowsElseRefusedNamingThem)
{
    for (const mode_t mode : {02775, 03775}) {
        SCOPED_TRACE(mode == 03775 ? "3775" : "2775");
        std::string shown;
        const std::string dir = folder(mode, shown);
        const auto saveAndReport = [&](const std::string& tag) {
            plat::replaceFileSet(shown, netSet(tag));
            plat::copyFileSet(shown, {{"NET.INP", "NET.IBK"}});
            plat::writeFileAtomic(shown + "\\interplus.out", tag + " report\r\n");
        };
        ASSERT_EQ(asMember(
                      kSecondUser, [&] { saveAndReport("first"); }, 022),
                  "done");
        for (const char* name : {"NET.INP", "NET.ORG", "NET.SUM", "NET.VER", "NET.IBK", "interplus.out"}) {
            ASSERT_EQ(statOf(dir + "/" + name).st_mode & 07777, 0664u) << name;
            ASSERT_EQ(::chmod((dir + "/" + name).c_str(), 0644), 0);
        }
        const Files before = snapshot(dir);
        if (mode & S_ISVTX) {
            const std::string said = asMember(kAnotherUser, [&] { saveAndReport("second"); });
            EXPECT_EQ(said, "75 file " + shown +
                                "\\NET.INP: another user's file (second's), not a file of the user's own, "
                                "which only its owner may replace in this folder: the change is not carried out");
            EXPECT_EQ(asMember(kAnotherUser,
                               [&] {
                                   plat::copyFileSet(shown, {{"NET.INP", "NET.IBK"}});
                               }),
                      "75 file " + shown +
                          "\\NET.IBK: another user's file (second's), not a file of the user's own, "
                          "which only its owner may replace in this folder: the change is not carried out");
            EXPECT_EQ(asMember(kAnotherUser, [&] { plat::writeFileAtomic(shown + "\\interplus.out", "x\r\n"); }),
                      "70 file " + shown +
                          "\\interplus.out: another user's file (second's): only that user or an "
                          "administrator may replace it");
            EXPECT_EQ(snapshot(dir), before);
            continue;
        }
        EXPECT_EQ(asMember(kAnotherUser, [&] { saveAndReport("second"); }), "done");
        for (const auto& [name, bytes] : netSet("second")) {
            EXPECT_EQ(readBytes(dir + "/" + name), bytes) << name;
            EXPECT_EQ(statOf(dir + "/" + name).st_uid, kAnotherUser) << name;
        }
        EXPECT_EQ(readBytes(dir + "/NET.IBK"), "second input\r\n");
        EXPECT_EQ(readBytes(dir + "/interplus.out"), "second report\r\n");
        // And the first member again, his umask 022 still: the other's
        // 0664 files are the team's.
        EXPECT_EQ(asMember(
                      kSecondUser, [&] { saveAndReport("third"); }, 022),
                  "done");
        EXPECT_EQ(readBytes(dir + "/NET.INP"), "third input\r\n");
        EXPECT_EQ(readBytes(dir + "/interplus.out"), "third report\r\n");
        // His own read-only input is kept, and the refusal names it.
        ASSERT_EQ(::chmod((dir + "/NET.INP").c_str(), 0444), 0);
        ASSERT_EQ(::chown((dir + "/NET.INP").c_str(), kSecondUser, kTeam), 0);
        EXPECT_EQ(asMember(
                      kSecondUser, [&] { plat::replaceFileSet(shown, netSet("fourth")); }, 022),
                  "70 file " + shown + "\\NET.INP: read-only, not written");
        EXPECT_EQ(readBytes(dir + "/NET.INP"), "third input\r\n");
    }
}

} // namespace
