// A team's database folder (2775 of the team's group) and the accounts
// around it, none of them root: a reader outside the team who may read the
// folder holds nothing the team waits for, and reads without waiting for a
// member's change; a member's change at work makes a read wait, and after
// two seconds the wait asks the caller whether to go on.
#include "TestDb.h"

#include "kalmor/otherprogram.h"
#include "kalmor/teamfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>

namespace {

using testsupport::kFormerMember;
using testsupport::kSecondUser;
using testsupport::kThirdUser;
constexpr unsigned kTeam = testsupport::kTeamGroup;

// What a step says of its read: "<elevation of BM1>" or "<number>|<text>",
// after "asked <folder>|" for each time its wait asked.
std::string elevationOrError(const std::function<double()>& read)
{
    try {
        return std::to_string(read());
    } catch (const DbError& e) {
        return std::to_string(e.number()) + "|" + e.description();
    }
}

class TeamWait : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Every account may reach the folder; only the team may write it.
        for (const fs::path& p : {box_.root(), box_.root() / "COORD"})
            ASSERT_EQ(::chmod(p.c_str(), 0755), 0);
        ASSERT_EQ(::chown(folder_.c_str(), 0, kTeam), 0);
        ASSERT_EQ(::chmod(folder_.c_str(), 02775), 0);
        storeBench("BM1");
        for (const auto& e : fs::directory_iterator(folder_)) {
            if (e.path().filename().string()[0] == '.')
                continue;   // the team's lock file is made as it must be
            ASSERT_EQ(::chown(e.path().c_str(), 0, kTeam), 0);
            ASSERT_EQ(::chmod(e.path().c_str(), 0664), 0);
        }
    }
    void TearDown() override { ::chmod(folder_.c_str(), 0755); }

    double bm1(Databases& db) const
    {
        const auto rec = db.Find(folder_, dbDim1, "BM1");
        if (!rec)
            throw DbError(53, "BM1 not found");
        return rec->Elevation;
    }
    // A member's change at work: his unit holds BM1 at 20 m, committed
    // once he is told to go on.
    testsupport::OtherProgram membersChange(unsigned uid)
    {
        const auto db = std::make_shared<Databases>();   // the child's unit
        return testsupport::OtherProgram(
            uid, kTeam,
            [this, db] {
                db->BeginUnit(folder_);
                db->Update(folder_, dbDim1, "BM1", "3/4/99", 0, 0, 20.0);
                return true;
            },
            [db] { db->CommitUnit(); });
    }
};

} // namespace

// The reader (a former member, of a group of his own) holds the folder
// itself and whatever of it he may open. The members' updates, searches
// and listings go on without waiting for him or asking; the lock is taken
// on the team's lock file, which he may not open; the member's umask 022
// does not keep the other members from it. His own reads while a member's
// change is at work are never held up, and show the folder before the
// change until the change is in place.
TEST_F(TeamWait, AReaderOutsideTheTeamHoldsNothingAgainstIt)
{
    const auto asMember = [&](unsigned uid, const std::function<double(Databases&)>& step) {
        return testsupport::runAsUser(uid, kTeam, 022, [&](std::string& said) {
            int asked = 0;
            Databases db([&](const std::string&) {
                ++asked;
                return false;
            });
            said = elevationOrError([&] { return step(db); }) + "|asked " + std::to_string(asked);
            return 0;
        });
    };
    // A member of umask 022 makes the lock file: it is the team's, of its
    // group, for its members alone.
    fs::remove(folder_ + ".kalmor-lock");
    EXPECT_EQ(asMember(kSecondUser, [&](Databases& db) { return bm1(db); }).said, std::to_string(12.3456) + "|asked 0");
    struct stat st {};
    ASSERT_EQ(::lstat((folder_ + ".kalmor-lock").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0660u);
    EXPECT_EQ(st.st_gid, kTeam);

    testsupport::OtherProgram reader(kFormerMember, kFormerMember, [this] {
        const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0 || ::flock(dir, LOCK_EX | LOCK_NB) != 0)
            return false;
        // The team's lock file, where he may open it.
        const int lock = ::open((folder_ + ".kalmor-lock").c_str(), O_RDONLY | O_CLOEXEC);
        return lock < 0 || ::flock(lock, LOCK_EX | LOCK_NB) == 0;
    });
    for (const unsigned uid : {kSecondUser, kThirdUser}) {
        const auto member = asMember(uid, [&](Databases& db) {
            db.Update(folder_, dbDim1, "BM2", "3/4/99", 0, 0, 7.25 + uid % 2);
            db.GetAll(folder_, dbDim1);
            return db.Find(folder_, dbDim1, "BM2")->Elevation;
        });
        EXPECT_EQ(member.status, 0);
        EXPECT_EQ(member.said, std::to_string(7.25 + uid % 2) + "|asked 0") << uid;
    }
    EXPECT_EQ(reader.end(), 0) << "a member waited for the reader";

    // A member's change at work: the reader reads at once, the folder as
    // it was; once the change is in place, as it left it.
    testsupport::OtherProgram change = membersChange(kThirdUser);
    const auto readAsReader = [&] {
        return testsupport::runAsUser(kFormerMember, kFormerMember, 022, [&](std::string& said) {
            Databases db;   // no answer: a wait would end at once
            said = elevationOrError([&] { return bm1(db); });
            return 0;
        });
    };
    EXPECT_EQ(readAsReader().said, std::to_string(12.3456));
    EXPECT_EQ(change.end(), 0) << "the reader waited for the member's change";
    EXPECT_EQ(readAsReader().said, std::to_string(20.0));
}

// A former member made the folder's lock file while in the team: it is
// still his (0660 of the team's group). His program, of his own group now,
// holds nothing with it: the members' updates go on at once without
// asking, and his reads read. One of his that kept the team's group (it
// may still write the folder) reads, and its update is refused naming the
// folder and the team, changing nothing.
TEST_F(TeamWait, AFormerMemberWhoMadeTheLockFileHoldsNothingAgainstTheTeam)
{
    const std::string lockFile = folder_ + ".kalmor-lock";
    if (!fs::exists(lockFile))
        std::ofstream(lockFile).close();
    ASSERT_EQ(::chown(lockFile.c_str(), kFormerMember, kTeam), 0);
    ASSERT_EQ(::chmod(lockFile.c_str(), 0660), 0);
    testsupport::OtherProgram his(kFormerMember, kFormerMember, [this] {
        int fd = -1;   // kept until the program ends
        return teamfile::lockFolder(folder_, true, {}, fd) == 0;
    });
    const auto member = testsupport::runAsUser(kSecondUser, kTeam, 022, [&](std::string& said) {
        int asked = 0;
        Databases db([&](const std::string&) {
            ++asked;
            return false;
        });
        said = elevationOrError([&] {
                   db.Update(folder_, dbDim1, "BM2", "3/4/99", 0, 0, 7.5);
                   return db.Find(folder_, dbDim1, "BM2")->Elevation;
               }) +
               "|asked " + std::to_string(asked);
        return 0;
    });
    EXPECT_EQ(member.said, std::to_string(7.5) + "|asked 0");
    EXPECT_EQ(his.end(), 0) << "the member waited for the former member";

    const auto before = snapshot();
    const auto kept = testsupport::runAsUser(kFormerMember, kTeam, 022, [&](std::string& said) {
        Databases db;
        said = elevationOrError([&] { return bm1(db); }) + "|" + elevationOrError([&] {
                   db.Update(folder_, dbDim1, "BM3", "3/4/99", 0, 0, 1.0);
                   return 0.0;
               });
        return 0;
    });
    const std::string shown = folder_.substr(0, folder_.size() - 1);
    EXPECT_EQ(kept.said, std::to_string(12.3456) + "|70|The folder " + shown +
                             " is its team's (group team): the user is no member of it and changes nothing there.");
    EXPECT_EQ(snapshot(), before);
}

// A member's change at work holds a member's read up: after two seconds
// the read asks, naming the folder. Waiting on, it reads the folder as the
// change leaves it; cancelled, it fails naming the folder, never as a
// point not stored.
TEST_F(TeamWait, AChangeAtWorkIsWaitedForAndAskedAboutAfterTwoSeconds)
{
    const std::string shown = folder_.substr(0, folder_.size() - 1);
    struct Case {
        bool waitOn;
        std::string said;
    } cases[] = {
        {true, "asked " + shown + "|" + std::to_string(20.0)},
        {false, "asked " + shown + "|70|The folder " + shown +
                    " is being changed by another program: waiting for it was cancelled, nothing was read."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.waitOn ? "waited on" : "cancelled");
        storeBench("BM1");   // 12.3456 again
        testsupport::OtherProgram change = membersChange(kThirdUser);
        const auto read = testsupport::runAsUser(kSecondUser, kTeam, 022, [&](std::string& said) {
            const auto start = std::chrono::steady_clock::now();
            std::string asked;
            bool early = false;
            Databases db([&](const std::string& folder) {
                early = early || std::chrono::steady_clock::now() - start < std::chrono::seconds(2);
                // Only the first answer is said: on a loaded machine the
                // change may take another two seconds to land.
                if (asked.empty())
                    asked = "asked " + folder + "|";
                if (c.waitOn)
                    change.letGo();
                return c.waitOn;
            });
            const std::string outcome = elevationOrError([&] { return bm1(db); });
            said = (early ? "asked before two seconds|" : "") + asked + outcome;
            return 0;
        });
        EXPECT_EQ(read.status, 0);
        EXPECT_EQ(read.said, c.said);
        EXPECT_EQ(change.end(), 0);
    }
}
