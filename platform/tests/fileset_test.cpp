// A set of files replaced together is whole after a failure or a kill at
// any step, once the folder has been settled.
#include "world.h"

#include "kalmor/errors.h"
#include "kalmor/fileset.h"
#include "kalmor/foldersyncanswer.h"
#include "kalmor/fs.h"
#include "kalmor/process.h"
#include "kalmor/textfile.h"

#include <csignal>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace plat;

namespace {

namespace fs = std::filesystem;
using Snapshot = std::map<std::string, std::string>;

class FileSet : public World {
protected:
    std::string dir;
    Snapshot before, after;
    std::vector<SetFile> change;

    void SetUp() override
    {
        World::SetUp();
        dir = root + "/d/NET";
        fs::create_directories(dir);
        // A foreign file that no change may touch, one file of the set in
        // other letter case, one file of the set still missing.
        put("OTHER.TXT", "keep\r\n");
        put("NET.INP", "old input\r\n");
        put("net.org", "old org\r\n");
        put("NET.SUM", "old sum\r\n");
        before = snapshot();
        change = {{"NET.INP", "new input\r\n"}, {"NET.ORG", "new org\r\n"}, {"NET.SUM", "new sum\r\n"},
                  {"NET.VER", "new ver\r\n"}};
        after = before;
        after["NET.INP"] = "new input\r\n";
        after["net.org"] = "new org\r\n";
        after["NET.SUM"] = "new sum\r\n";
        after["NET.VER"] = "new ver\r\n";
    }
    void TearDown() override
    {
        testhook::setFileSetHook({});
        World::TearDown();
    }
    void put(const std::string& name, const std::string& bytes) { testsupport::writeBytes(dir + "/" + name, bytes); }
    // Every entry of the folder, hidden ones included.
    Snapshot snapshot()
    {
        Snapshot s;
        for (const auto& e : fs::directory_iterator(dir))
            s[e.path().filename().string()] = testsupport::readBytes(e.path().string());
        return s;
    }
    void restore()
    {
        for (const auto& e : fs::directory_iterator(dir))
            fs::remove(e.path());
        for (const auto& [name, bytes] : before)
            put(name, bytes);
    }
    // Runs `work` in a child that kills itself at step k; true when it was killed.
    bool killedAt(int k, const std::function<void()>& work)
    {
        const pid_t child = fork();
        if (child == 0) {
            testhook::setFileSetHook([k](int n, const std::string&) {
                if (n == k)
                    ::kill(::getpid(), SIGKILL);
            });
            try {
                work();
            } catch (...) {
                _exit(2);
            }
            _exit(0);
        }
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        if (WIFSIGNALED(status))
            return WTERMSIG(status) == SIGKILL;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        return false;
    }
};

} // namespace

TEST_F(FileSet, ReplacesTheSetKeepingNamesAndLeavingNothingHidden)
{
    replaceFileSet("D:\\NET\\", change);
    EXPECT_EQ(snapshot(), after);
    EXPECT_TRUE(settleFileSet("D:\\NET\\"));
    EXPECT_EQ(snapshot(), after);
}

// A folder's sync answered EINVAL (the file systems teams share over, whose
// folders have nothing to sync) is done: the change and a sync of its own
// go on. Any other answer (a disk failing, a full one) stops both with its
// error, the change before its journal is in place, so nothing changed.
TEST_F(FileSet, AFolderThatHasNothingToSyncIsSyncedAndAFailingOneSaysSo)
{
    const struct {
        int answer;
        int error;   // of each step; 0 when done
    } cases[] = {{0, 0}, {EINVAL, 0}, {EIO, ErrDeviceIO}, {ENOSPC, ErrDiskFull}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        restore();
        std::vector<int> errors;
        {
            testsupport::FolderSyncAnswer sync(c.answer);
            for (const auto& step : {std::function<void()>([&] { syncFolder("D:\\NET"); }),
                                     std::function<void()>([&] { replaceFileSet("D:\\NET\\", change); })}) {
                try {
                    step();
                    errors.push_back(0);
                } catch (const RtError& e) {
                    errors.push_back(e.number());
                }
            }
        }
        EXPECT_EQ(errors, std::vector<int>(2, c.error));
        EXPECT_EQ(snapshot(), c.error == 0 ? after : before);
    }
}

TEST_F(FileSet, AReadOnlyMemberIsRefusedBeforeAnythingChanges)
{
    ::chmod((dir + "/NET.SUM").c_str(), 0444);
    int error = 0;
    try {
        replaceFileSet(dir, change);
    } catch (const RtError& e) {
        error = e.number();
    }
    EXPECT_EQ(error, ErrPermissionDenied);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(FileSet, AFailureAtAnyStepLeavesTheEarlierSetUntilTheJournalIsInPlace)
{
    bool committed = false;
    for (int k = 1;; ++k) {
        SCOPED_TRACE(k);
        restore();
        std::string what;
        testhook::setFileSetHook([&](int n, const std::string& w) {
            if (n == k) {
                what = w;
                throw RtError(ErrDiskFull);
            }
        });
        bool failed = false;
        try {
            replaceFileSet(dir, change);
        } catch (const RtError& e) {
            EXPECT_EQ(e.number(), ErrDiskFull);
            failed = true;
        }
        testhook::setFileSetHook({});
        EXPECT_TRUE(settleFileSet(dir));
        if (!failed) {
            EXPECT_EQ(snapshot(), after);
            break;
        }
        // Up to the journal's rename the earlier set stays; after it the
        // settle finishes the change.
        EXPECT_EQ(snapshot(), committed ? after : before) << what;
        if (what.rfind("rename", 0) == 0 && what.find(".kalmor-set-journal") != std::string::npos)
            committed = true;
    }
    EXPECT_TRUE(committed);
}

TEST_F(FileSet, AKillAtAnyStepOfTheChangeOrOfTheSettleLeavesOldOrNew)
{
    bool sawBefore = false, sawAfter = false;
    int k = 1;
    for (bool killed = true; killed; ++k) {
        SCOPED_TRACE(k);
        restore();
        killed = killedAt(k, [&] { replaceFileSet(dir, change); });
        // The settle itself may be killed at each of its own steps.
        for (int j = 1; killed && killedAt(j, [&] { settleFileSet(dir); }); ++j) {
        }
        ASSERT_TRUE(settleFileSet(dir));
        const Snapshot now = snapshot();
        EXPECT_TRUE(now == before || now == after);
        sawBefore |= now == before;
        sawAfter |= now == after;
        if (!killed) {
            EXPECT_EQ(now, after);
        }
    }
    // Four staged files, the journal, renames, syncs and unlinks.
    EXPECT_GT(k, 12);
    EXPECT_TRUE(sawBefore);
    EXPECT_TRUE(sawAfter);
}

TEST_F(FileSet, CopiesReplaceTheirTargetsTogetherAndAMissingSourceChangesNothing)
{
    put("Backup NET.INP", "older\r\n");
    before = snapshot();
    int error = 0;
    try {
        copyFileSet(dir, {{"NET.INP", "Backup NET.INP"}, {"NET.VER", "Backup NET.VER"}});
    } catch (const RtError& e) {
        error = e.number();
    }
    EXPECT_EQ(error, ErrFileNotFound);
    EXPECT_EQ(snapshot(), before);
    copyFileSet(dir, {{"NET.INP", "Backup NET.INP"}, {"NET.SUM", "Backup NET.SUM"}});
    EXPECT_EQ(testsupport::readBytes(dir + "/Backup NET.INP"), "old input\r\n");
    EXPECT_EQ(testsupport::readBytes(dir + "/Backup NET.SUM"), "old sum\r\n");
}

TEST_F(FileSet, AChangeLeftByAnEarlierVersionIsFinished)
{
    // Journals of earlier versions staged each file under its own name.
    put(".kalmor-set-new-NET.INP", "new input\r\n");
    put(".kalmor-set-new-NET.VER", "new ver\r\n");
    put(".kalmor-set-journal", "NET.INP\nNET.VER\nend\n");
    ASSERT_TRUE(settleFileSet(dir));
    Snapshot expected = before;
    expected["NET.INP"] = "new input\r\n";
    expected["NET.VER"] = "new ver\r\n";
    EXPECT_EQ(snapshot(), expected);
}

TEST_F(FileSet, AReaderThatDoesNotSettleSeesTheWholeEarlierOrNewSet)
{
    // What a reader without write access to the folder reads of the set, by
    // every reader of the platform, after a kill at each step.
    const std::vector<std::string> members = {"NET.INP", "net.org", "NET.SUM", "NET.VER"};
    auto members_of = [&](const Snapshot& s) {
        Snapshot m;
        for (const auto& n : members)
            m[n] = s.count(n) ? s.at(n) : "missing";
        return m;
    };
    const Snapshot old = members_of(before), now = members_of(after);
    bool killed = true;
    bool sawBefore = false, sawAfter = false;
    for (int k = 1; killed; ++k) {
        SCOPED_TRACE(k);
        restore();
        killed = killedAt(k, [&] { replaceFileSet(dir, change); });
        Snapshot read, lines, copied;
        for (const auto& n : members) {
            const std::string path = dir + "/" + n;
            try {
                read[n] = readFile(path);
                std::string joined;
                for (const auto& l : readLines(path))
                    joined += l + "\r\n";
                TextReader in(path);
                std::string streamed;
                while (!in.eof())
                    streamed += in.lineInput() + "\r\n";
                lines[n] = joined == streamed ? joined : "differs";
                copyFile(path, root + "/copy");
                copied[n] = testsupport::readBytes(root + "/copy");
            } catch (const RtError& e) {
                read[n] = lines[n] = copied[n] = e.number() == ErrFileNotFound ? "missing" : "error";
            }
        }
        EXPECT_TRUE(read == old || read == now);
        EXPECT_EQ(lines, read);
        EXPECT_EQ(copied, read);
        sawBefore |= read == old;
        sawAfter |= read == now;
    }
    EXPECT_TRUE(sawBefore);
    EXPECT_TRUE(sawAfter);
}

TEST_F(FileSet, AProgramStartedOnAFileOfTheFolderFindsItSettled)
{
    // Killed once the change was made: the journal is in place, the files
    // are not yet renamed.
    int k = 1;
    for (;; ++k) {
        restore();
        ASSERT_TRUE(killedAt(k, [&] { replaceFileSet(dir, change); }));
        if (fs::exists(fileSetJournal(dir)))
            break;
    }
    ASSERT_NE(snapshot(), after);
    EXPECT_EQ(runAndWait("/bin/true", {"D:\\NET\\NET.INP", "not a path"}), 0);
    EXPECT_EQ(snapshot(), after);
}
