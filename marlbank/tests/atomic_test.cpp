// Changes land whole: a batch that fails or is killed at any write leaves
// the folder as it was before or after, once the next operation has run, and
// processes updating one folder at once never mix their changes.
#include "TestDb.h"

#include "marlbankTesting.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <set>
#include <thread>

namespace {

// The update screen's batch: three points (one known, two new, two kinds)
// and the reference line under which they were stored.
void batch(const std::string& folder)
{
    Databases db;
    db.BeginUnit(folder);
    db.Update(folder, dbDim1, "BM1", "2/1/99", 0, 0, 11.0, 0, 0, 0, 0.1);
    db.Update(folder, dbDim1, "BM2", "2/1/99", 0, 0, 12.0, 0, 0, 0, 0.2);
    db.Update(folder, dbDim3, "P1", "2/1/99", 1, 2, 3, 4, 0.5, 0.6, 0.7);
    db.AddToRef(folder, "A1", "2/1/99", "A1", "S2");
    db.CommitUnit();
}

class AtomicTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        storeBench("BM1");
        Databases().AddToRef(folder_, "A1", "1/2/99", "A1", "S1");
        before_ = snapshot();
        batch(folder_);
        after_ = snapshot();
        restore();
    }
    void TearDown() override { testhook::setWriteHook({}); }

    void restore()
    {
        for (const auto& e : fs::directory_iterator(folder_))
            fs::remove(e.path());
        for (const auto& [name, bytes] : before_)
            put(name, bytes);
    }
    // What the folder shows once another operation has locked it.
    std::map<std::string, std::string> settled()
    {
        Databases().GetAll(folder_, dbDim1);
        for (const auto& e : fs::directory_iterator(folder_))
            EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
        return snapshot();
    }

    std::map<std::string, std::string> before_, after_;
};

} // namespace

TEST_F(AtomicTest, ABatchIsOneChangeOfItsFiles)
{
    EXPECT_NE(before_, after_);
    auto changed = after_;
    for (auto& [name, bytes] : before_)
        if (changed[name] == bytes)
            changed.erase(name);
    std::vector<std::string> names;
    for (const auto& [name, bytes] : changed)
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"3DIM.DAT", "3DIM.IDX", "3DIM.LST", "A1.REF", "BNCHMARK.DAT",
                                               "BNCHMARK.IDX", "BNCHMARK.LST"}));
    // Every record of the batch carries the batch's reference, 2.
    batch(folder_);
    Databases db;
    db.GetAll(folder_, dbDim1);
    EXPECT_EQ(db.Item("BM1     1")->UpdateRef, 2);
    EXPECT_EQ(db.Item("BM2     1")->UpdateRef, 2);
}

TEST_F(AtomicTest, AFailureAtAnyWriteLeavesTheOldOrTheNewContent)
{
    int k = 1;
    bool fired = true;
    bool sawBefore = false, sawAfter = false;
    for (; fired; ++k) {
        SCOPED_TRACE(k);
        restore();
        fired = false;
        testhook::setWriteHook([&](int n, const std::string&) {
            if (n == k) {
                fired = true;
                throw DbError(61);
            }
        });
        const int error = errorOf([&] { batch(folder_); });
        testhook::setWriteHook({});
        const auto now = settled();
        // A batch that reports failure changed nothing; one that reports
        // success landed whole.
        if (error) {
            EXPECT_EQ(error, 61);
            EXPECT_EQ(now, before_);
            sawBefore = true;
        } else {
            EXPECT_EQ(now, after_);
            sawAfter = true;
        }
    }
    EXPECT_GT(k, 10);
    EXPECT_TRUE(sawBefore);
    EXPECT_TRUE(sawAfter);
}

TEST_F(AtomicTest, AProcessKilledAtAnyWriteLeavesTheOldOrTheNewContent)
{
    bool killed = true;
    int k = 1;
    for (; killed; ++k) {
        SCOPED_TRACE(k);
        restore();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            testhook::setWriteHook([k](int n, const std::string&) {
                if (n == k)
                    ::kill(::getpid(), SIGKILL);
            });
            batch(folder_);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        if (!killed) {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        const auto now = settled();
        EXPECT_TRUE(now == before_ || now == after_);
        if (!killed) {
            EXPECT_EQ(now, after_);
        }
    }
    EXPECT_GT(k, 10);
}

TEST_F(AtomicTest, AnAbandonedUnitOrARefusedUpdateInItChangesNothing)
{
    {
        Databases db;
        db.BeginUnit(folder_);
        db.Update(folder_, dbDim1, "BM3", "1/1/99", 0, 0, 1.0);
        // The unit's own reads see its changes; other objects see the files.
        ASSERT_TRUE(db.Find(folder_, dbDim1, "BM3"));
        EXPECT_EQ(Databases().Find(folder_, dbDim1, "BM3"), nullptr);
        EXPECT_EQ(errorOf([&] { Databases().Update(folder_, dbDim1, "BM4", "1/1/99"); }), 70);
    }
    EXPECT_EQ(snapshot(), before_);

    Databases db;
    db.BeginUnit(folder_);
    db.Update(folder_, dbDim1, "BM1", "2/1/99", 0, 0, 11.0, 0, 0, 0, 0.1);
    EXPECT_EQ(errorOf([&] { db.Update(folder_, dbDim1, "BM2", "2/1/99", 0, 0, 1e12); }), 6);
    db.Update(folder_, dbDim1, "BM2", "2/1/99", 0, 0, 12.0, 0, 0, 0, 0.2);
    db.Update(folder_, dbDim3, "P1", "2/1/99", 1, 2, 3, 4, 0.5, 0.6, 0.7);
    db.AddToRef(folder_, "A1", "2/1/99", "A1", "S2");
    db.CommitUnit();
    EXPECT_EQ(snapshot(), after_);
}

// Two processes store points in one folder at once: every record, index
// entry, name and reference lands whole and every chain holds together.
// Each waits for the other's change as its user would, answering Retry
// each time it is asked: on a loaded machine a change can hold the folder
// longer than the two seconds a wait goes on unasked, and a program no
// user watches (no wait given) takes Cancel there.
TEST_F(DbTest, TwoProcessesUpdatingOneFolderBothLandWhole)
{
    constexpr int kRounds = 15;
    const std::string go = (box_.root() / "go").string();
    std::vector<pid_t> children;
    for (int c = 0; c < 2; ++c) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            while (!fs::exists(go))
                std::this_thread::yield();
            int failures = 0;
            for (int i = 0; i < kRounds; ++i) {
                try {
                    Databases db([](const std::string&) { return true; });
                    const std::string own = std::string(1, char('A' + c)) + std::to_string(i);
                    db.Update(folder_, dbDim1, own, "1/1/99", 0, 0, 100 * c + i);
                    db.BeginUnit(folder_);
                    db.Update(folder_, dbDim1, "COMMON", "1/1/99", 0, 0, 100 * c + i);
                    db.AddToRef(folder_, "A1", "1/1/99", std::to_string(c), std::to_string(i));
                    db.CommitUnit();
                } catch (...) {
                    ++failures;
                }
            }
            _exit(failures);
        }
        children.push_back(child);
    }
    testsupport::writeBytes(go, "");
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const int records = 4 * kRounds;
    EXPECT_EQ(file("BNCHMARK.DAT").size(), size_t(records + 1) * 45);
    EXPECT_EQ(file("BNCHMARK.DAT").substr(0, 45), datHeader(45, records + 1));
    EXPECT_EQ(file("BNCHMARK.IDX").substr(0, 16), idxHeader(2 * kRounds + 1));
    EXPECT_EQ(file("A1.REF").substr(0, 33), refHeader(2 * kRounds + 1));
    Databases db;
    db.GetAll(folder_, dbDim1);
    EXPECT_EQ(db.Count(), records);
    // COMMON's chain holds both processes' records, each under its own reference.
    std::set<int32_t> refs;
    for (int k = 1; k <= 2 * kRounds; ++k)
        refs.insert(db.Item("COMMON  " + std::to_string(k))->UpdateRef);
    EXPECT_EQ(refs.size(), size_t(2 * kRounds));
}

// A reader that comes while another process has a unit open waits for it
// and sees the unit's content whole.
TEST_F(DbTest, AReaderWaitsForAnOpenUnitOfAnotherProcess)
{
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Databases db;
        db.BeginUnit(folder_);
        db.Update(folder_, dbDim1, "BM9", "1/1/99", 0, 0, 9.0);
        (void)!write(ready[1], "x", 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        db.AddToRef(folder_, "A1", "1/1/99", "A1", "S");
        db.CommitUnit();
        _exit(0);
    }
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    Databases db;
    const auto rec = db.Find(folder_, dbDim1, "BM9");
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->Elevation, 9.0);
    EXPECT_EQ(file("A1.REF").substr(0, 33), refHeader(2));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    close(ready[0]);
    close(ready[1]);
}
