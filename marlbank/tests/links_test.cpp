// Links and files another user plants in a shared database folder (or in the
// folder a listing goes to): no change is ever written through them, no
// database file becomes one, and a database file that is a link is refused
// naming it.
#include "TestDb.h"

#include "marlbankTesting.h"

#include <cerrno>
#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool isLink(const std::string& path)
{
    return fs::is_symlink(fs::symlink_status(path));
}

// The update screen's batch: both kinds of point and a reference line.
void batch(const std::string& folder)
{
    Databases db;
    db.BeginUnit(folder);
    db.Update(folder, dbDim1, "BM1", "2/1/99", 0, 0, 11.0, 0, 0, 0, 0.1);
    db.Update(folder, dbDim3, "P1", "2/1/99", 1, 2, 3, 4, 0.5, 0.6, 0.7);
    db.AddToRef(folder, "A1", "2/1/99", "A1", "S2");
    db.CommitUnit();
}

class LinkTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        storeBench("BM1");
        Databases().Update(folder_, dbDim3, "P1", "1/2/99", 1, 2, 3, 4, 0.5, 0.6, 0.7);
        Databases().AddToRef(folder_, "A1", "1/2/99", "A1", "S1");
        before_ = snapshot();
        outside_ = (box_.root() / "outside").string() + "/";
        fs::create_directories(outside_);
        victim_ = outside_ + "victim.txt";
    }
    void TearDown() override { testhook::setWriteHook({}); }

    // The user's own file elsewhere, which a planted link points at.
    void writeVictim() const { testsupport::writeBytes(victim_, kVictim); }
    void expectVictimUntouched(bool dangling) const
    {
        if (dangling)
            EXPECT_FALSE(fs::exists(fs::symlink_status(victim_))) << "created through a dangling link";
        else
            EXPECT_EQ(testsupport::readBytes(victim_), kVictim);
    }
    // No database file is a link, and the folder holds `want` once settled.
    void expectFolder(const std::map<std::string, std::string>& want)
    {
        Databases().GetAll(folder_, dbDim1);
        for (const auto& e : fs::directory_iterator(folder_))
            EXPECT_FALSE(fs::is_symlink(e.symlink_status())) << e.path();
        EXPECT_EQ(snapshot(), want);
    }

    const std::string kVictim = "the user's own file\r\nsecret\r\n";
    std::map<std::string, std::string> before_;
    std::string outside_, victim_;
};

} // namespace

// Another user plants a link under a working file's name while the update
// reads the database (here at the moment the file is staged): the update
// fails saying so, writes nothing through the link and leaves the database
// as it was.
TEST_F(LinkTest, ALinkPlantedUnderAWorkingNameDuringAnUpdateIsNeverWrittenThrough)
{
    for (const std::string planted : {".marlbank-new-3DIM.DAT", ".marlbank-new-3DIM.IDX", ".marlbank-new-A1.REF",
                                      ".marlbank-new-BNCHMARK.IDX", ".marlbank-commit-tmp"})
        for (const bool dangling : {false, true}) {
            SCOPED_TRACE(planted + (dangling ? ", dangling" : ", to a file"));
            fs::remove(victim_);
            if (!dangling)
                writeVictim();
            // The step that writes the file: staging it, or the record.
            const std::string at = planted == ".marlbank-commit-tmp" ? "record" : "stage " + planted.substr(14);
            bool planting = false;
            testhook::setWriteHook([&](int, const std::string& step) {
                if (step == at) {
                    planting = true;
                    fs::create_symlink(victim_, folder_ + planted);
                }
            });
            int error = 0;
            std::string said;
            try {
                batch(folder_);
            } catch (const DbError& e) {
                error = e.number();
                said = e.description();
            }
            testhook::setWriteHook({});
            ASSERT_TRUE(planting);
            EXPECT_NE(error, 0) << "the update said it was complete";
            EXPECT_NE(said.find(planted), std::string::npos) << said;
            expectVictimUntouched(dangling);
            fs::remove(folder_ + planted);
            expectFolder(before_);
        }
}

// The same planted before the update by another user who owns the links, in
// a folder everybody may write to (sticky) or the group may write to: the
// updating user can not remove them, and the update must not use them.
TEST_F(LinkTest, LinksAnotherUserPlantedBeforeTheUpdateAreNeverWrittenThrough)
{
    batch(folder_);
    const auto after = snapshot();
    for (const mode_t folderMode : {mode_t(01777), mode_t(02775)})
        for (const bool dangling : {false, true}) {
            SCOPED_TRACE(std::to_string(folderMode) + (dangling ? ", dangling" : ", to a file"));
            for (const auto& e : fs::directory_iterator(folder_))
                fs::remove(e.path());
            for (const auto& [name, bytes] : before_)
                put(name, bytes);
            fs::remove(victim_);
            if (!dangling)
                writeVictim();
            const std::vector<std::string> planted = {".marlbank-new-3DIM.DAT", ".marlbank-new-3DIM.IDX",
                                                      ".marlbank-new-A1.REF", ".marlbank-commit-tmp"};
            for (const auto& p : planted)
                fs::create_symlink(victim_, folder_ + p);
            ASSERT_EQ(::chmod(folder_.c_str(), folderMode), 0);
            // The updating user is someone else than the planter (as root the
            // test makes it so); the database and the victim are that user's.
            const bool asRoot = ::geteuid() == 0;
            const uid_t user = 65534;
            if (asRoot) {
                for (const auto& e : fs::directory_iterator(folder_)) {
                    if (!fs::is_symlink(e.symlink_status())) {
                        ASSERT_EQ(::chown(e.path().c_str(), user, user), 0);
                    }
                }
                if (!dangling) {
                    ASSERT_EQ(::chown(victim_.c_str(), user, user), 0);
                }
                // The group's folder is the user's group's.
                ASSERT_EQ(::chown(folder_.c_str(), 0, user), 0);
                ASSERT_EQ(::chmod(folder_.c_str(), folderMode), 0);
                ASSERT_EQ(::chmod(outside_.c_str(), 0777), 0);
                ASSERT_EQ(::chmod(box_.root().c_str(), 0755), 0);
                ASSERT_EQ(::chmod((box_.root() / "COORD").c_str(), 0755), 0);
            }
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                if (asRoot && (::setgid(user) != 0 || ::setuid(user) != 0))
                    ::_exit(3);
                try {
                    batch(folder_);
                } catch (const DbError& e) {
                    // The refusal names what stood in the way.
                    ::_exit(e.description().find(".marlbank-") != std::string::npos ? 1 : 4);
                }
                ::_exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 3 && WEXITSTATUS(status) != 4) << status;
            const bool updated = WEXITSTATUS(status) == 0;
            expectVictimUntouched(dangling);
            // Whoever can remove the links gets the update done; the others
            // are refused and change nothing.
            for (const auto& p : planted)
                if (isLink(folder_ + p))
                    fs::remove(folder_ + p);
            ASSERT_EQ(::chmod(folder_.c_str(), 0755), 0);
            expectFolder(updated ? after : before_);
            // In the sticky folder only the planter may remove them.
            if (asRoot && folderMode == 01777) {
                EXPECT_FALSE(updated) << "the update went on past the other user's links";
            }
            if (folderMode == 02775) {
                EXPECT_TRUE(updated);
            }
        }
}

// A commit record and staged files another user plants (no update ever made
// them) are not carried out: a staged link is never renamed into the
// database's place.
TEST_F(LinkTest, APlantedCommitIsNotCarriedOutThroughLinks)
{
    writeVictim();
    put(".marlbank-commit", "3DIM.DAT\nA1.REF\nend\n");
    fs::create_symlink(victim_, folder_ + ".marlbank-new-3DIM.DAT");
    fs::create_symlink(victim_, folder_ + ".marlbank-new-A1.REF");
    expectFolder(before_);
    expectVictimUntouched(false);
}

// A database file that is itself a link leads out of the folder: every
// operation refuses it naming it, and nothing is written.
TEST_F(LinkTest, ADatabaseFileThatIsALinkIsRefusedNamingIt)
{
    for (const std::string name : {"3DIM.DAT", "3DIM.IDX", "A1.REF", "BNCHMARK.LST"}) {
        SCOPED_TRACE(name);
        testsupport::writeBytes(victim_, before_.at(name));
        fs::remove(folder_ + name);
        fs::create_symlink(victim_, folder_ + name);
        const std::string said = "file " + folder_ + name + ": a link, not a file of the point database";
        struct Operation {
            const char* what;
            std::function<void()> run;
        } operations[] = {
            {"update", [&] { batch(folder_); }},
            {"search",
             [&] {
                 Databases db;
                 db.Find(folder_, dbDim3, "P1");
                 db.Find(folder_, dbDim1, "BM1");
             }},
        };
        for (const auto& op : operations) {
            SCOPED_TRACE(op.what);
            if (name == "A1.REF" && op.what == std::string("search"))
                continue;   // no search reads the reference file
            try {
                op.run();
                ADD_FAILURE() << "read through the link";
            } catch (const DbError& e) {
                EXPECT_EQ(e.number(), 75);
                EXPECT_EQ(e.description(), said);
            }
        }
        EXPECT_TRUE(isLink(folder_ + name));
        EXPECT_EQ(testsupport::readBytes(victim_), before_.at(name));
        fs::remove(folder_ + name);
        put(name, before_.at(name));
        EXPECT_EQ(snapshot(), before_);
    }
}

// The retrieval listing in a shared folder: a link planted in its place is
// replaced by the listing, never written through, and a file the listing
// replaces keeps its permissions.
TEST_F(LinkTest, TheListingReplacesALinkInItsPlace)
{
    const std::string out = (box_.root() / "temp").string() + "/";
    fs::create_directories(out);
    ASSERT_EQ(::chmod(out.c_str(), 01777), 0);
    std::vector<std::string> names(2), notFound;
    names[1] = "P1";
    int32_t missing = 0;
    auto list = [&] {
        Databases().WriteList(folder_, dbDim3, names, 1, notFound, missing, out, {0, 0, 0, 0}, dbMeters);
    };
    for (const bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "dangling" : "to a file");
        fs::remove(victim_);
        if (!dangling)
            writeVictim();
        fs::remove(out + "3DIM.OUT");
        fs::create_symlink(victim_, out + "3DIM.OUT");
        list();
        EXPECT_FALSE(isLink(out + "3DIM.OUT"));
        EXPECT_NE(testsupport::readBytes(out + "3DIM.OUT").find("Output for "), std::string::npos);
        expectVictimUntouched(dangling);
    }
    ASSERT_EQ(::chmod((out + "3DIM.OUT").c_str(), 0600), 0);
    list();
    struct stat st {};
    ASSERT_EQ(::lstat((out + "3DIM.OUT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    // Nothing of the writer's is left behind.
    for (const auto& e : fs::directory_iterator(out))
        EXPECT_EQ(e.path().filename(), "3DIM.OUT");
}

// Another user's commit record or staged file (plain files, planted in a
// database folder everybody may write to): carried out, a mere read would
// install his 3DIM.DAT. A record or staged file of neither the user nor
// the folder's owner is refused naming it, and the database stays as it
// was; the user's own (an update of the user's that was killed) is
// finished.
TEST_F(LinkTest, AnotherUsersCommitRecordOrStagedFileIsNeverCarriedOut)
{
    const std::string his = "his 3DIM.DAT\r\n";
    struct Case {
        const char* what;
        bool hisRecord, hisStaged;
        const char* refused;   // the file named; empty when finished
    } cases[] = {
        {"his record and staged file", true, true, ".marlbank-commit"},
        {"his record, the user's staged file", true, false, ".marlbank-commit"},
        {"the user's record, his staged file", false, true, ".marlbank-new-3DIM.DAT"},
        {"the user's own killed update", false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& e : fs::directory_iterator(folder_))
            fs::remove(e.path());
        for (const auto& [name, bytes] : before_)
            put(name, bytes);
        put(".marlbank-commit", "3DIM.DAT\nend\n");
        put(".marlbank-new-3DIM.DAT", his);
        if (c.hisRecord) {
            ASSERT_TRUE(testsupport::giveToAnotherUser(folder_ + ".marlbank-commit"));
        }
        if (c.hisStaged) {
            ASSERT_TRUE(testsupport::giveToAnotherUser(folder_ + ".marlbank-new-3DIM.DAT"));
        }
        ASSERT_EQ(::chmod(folder_.c_str(), 01777), 0);
        int error = 0;
        std::string said;
        try {
            Databases().GetAll(folder_, dbDim1);   // a mere read
        } catch (const DbError& e) {
            error = e.number();
            said = e.description();
        }
        if (*c.refused) {
            EXPECT_EQ(error, 75);
            EXPECT_EQ(said, "file " + folder_ + c.refused + ": another user's file, not a " +
                                (c.hisRecord ? "commit record" : "staged file") +
                                " of an update of this database: the change is not carried out");
            EXPECT_EQ(snapshot(), before_);
            EXPECT_EQ(file(".marlbank-new-3DIM.DAT"), his);
            // An update is refused the same way, and changes nothing.
            EXPECT_THROW(batch(folder_), DbError);
            EXPECT_EQ(snapshot(), before_);
        } else {
            EXPECT_EQ(error, 0) << said;
            EXPECT_EQ(file("3DIM.DAT"), his);
        }
        ASSERT_EQ(::chmod(folder_.c_str(), 0755), 0);
    }
}

// A database folder everybody may write to (sticky, owned by root) whose
// files are the surveyor's, one of them (his 0666 file or his link) the
// co-worker's: the surveyor, not root, may not rename over it, so his
// update is refused before anything is written, naming the file, and the
// next operation on the folder is not held up.
TEST_F(LinkTest, AFileTheUserMayNotReplaceRefusesTheUpdateBeforeAnythingChanges)
{
    const std::string hisOwn = outside_ + "his own.txt";
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "his link" : "his 0666 file");
        for (const auto& e : fs::directory_iterator(folder_))
            fs::remove(e.path());
        for (const auto& [name, bytes] : before_)
            put(name, bytes);
        for (const auto& e : fs::directory_iterator(folder_))
            ASSERT_EQ(::chown(e.path().c_str(), testsupport::kSecondUser, testsupport::kSecondUser), 0);
        testsupport::writeBytes(hisOwn, before_.at("A1.REF"));
        ASSERT_TRUE(testsupport::giveToAnotherUser(hisOwn));
        const std::string his = folder_ + "A1.REF";
        if (link) {
            fs::remove(his);
            fs::create_symlink(hisOwn, his);
        } else {
            ASSERT_EQ(::chmod(his.c_str(), 0666), 0);
        }
        ASSERT_TRUE(testsupport::giveToAnotherUser(his));
        ASSERT_EQ(::chmod(folder_.c_str(), 01777), 0);
        ASSERT_EQ(::chmod(box_.root().c_str(), 0755), 0);
        ASSERT_EQ(::chmod((box_.root() / "COORD").c_str(), 0755), 0);
        ASSERT_EQ(::chmod(outside_.c_str(), 0755), 0);
        const auto before = snapshot();
        const auto update =
            testsupport::runAsUser(testsupport::kSecondUser, testsupport::kSecondUser, 022, [&](std::string& said) {
                try {
                    batch(folder_);
                } catch (const DbError& e) {
                    said = e.description();
                    return e.number() == 75 ? 1 : 2;
                }
                return 0;
            });
        if (link) {
            // A database file that is a link is refused at its reading.
            EXPECT_EQ(update.said, "file " + his + ": a link, not a file of the point database");
        } else {
            EXPECT_EQ(update.status, 1);
            EXPECT_EQ(update.said, "file " + his +
                                       ": another user's file, which only its owner may replace in this folder: "
                                       "the change is not carried out");
        }
        EXPECT_EQ(snapshot(), before);
        for (const auto& e : fs::directory_iterator(folder_))
            EXPECT_NE(e.path().filename().string().rfind(".marlbank-", 0), 0u) << e.path();
        const auto search =
            testsupport::runAsUser(testsupport::kSecondUser, testsupport::kSecondUser, 022, [&](std::string& said) {
                try {
                    return Databases().Find(folder_, dbDim3, "P1") ? 0 : 2;
                } catch (const DbError& e) {
                    said = e.description();
                    return 1;
                }
            });
        EXPECT_EQ(search.status, 0) << search.said;
        ASSERT_EQ(::chmod(folder_.c_str(), 0755), 0);
    }
}

// A location folder a member of umask 022 made before folders were the
// team's (2755, his files 0644): the other member's update is refused
// naming the file it could not make, with the system's answer, from which
// the desk says which folder keeps him out; nothing changes.
TEST_F(LinkTest, AnUpdateInAFolderTheUserMayNotWriteNamesTheFile)
{
    for (const auto& e : fs::directory_iterator(folder_))
        fs::remove(e.path());
    for (const auto& [name, bytes] : before_)
        put(name, bytes);
    for (const auto& e : fs::directory_iterator(folder_)) {
        ASSERT_EQ(::chown(e.path().c_str(), testsupport::kSecondUser, testsupport::kTeamGroup), 0);
        ASSERT_EQ(::chmod(e.path().c_str(), 0644), 0);
    }
    ASSERT_EQ(::chown(folder_.c_str(), testsupport::kSecondUser, testsupport::kTeamGroup), 0);
    ASSERT_EQ(::chmod(folder_.c_str(), 02755), 0);
    ASSERT_EQ(::chmod(box_.root().c_str(), 0755), 0);
    ASSERT_EQ(::chmod((box_.root() / "COORD").c_str(), 0755), 0);
    const auto before = snapshot();
    const auto update =
        testsupport::runAsUser(testsupport::kAnotherUser, testsupport::kTeamGroup, 002, [&](std::string& said) {
            try {
                batch(folder_);
            } catch (const DbError& e) {
                said = std::to_string(e.number()) + "|" + e.description() + "|" + e.path() + "|" +
                       (e.systemError() == EACCES ? "refused" : "other");
                return 1;
            }
            return 0;
        });
    EXPECT_EQ(update.status, 1);
    EXPECT_EQ(update.said, "70|file " + folder_ + ".marlbank-new-3DIM.DAT: not written: Permission denied|" + folder_ +
                               ".marlbank-new-3DIM.DAT|refused");
    EXPECT_EQ(snapshot(), before);
}

// An update replacing a database file keeps the rights only of a file of
// the database's own (never set-ID bits, never wider than the user's
// default); his 6777 file lends none. The retrieval listing replacing his
// planted 6777 or 0666 file the same.
TEST_F(LinkTest, AReplacedFilesRightsAreKeptOnlyWhenItWasTheUsersOwn)
{
    const mode_t mask = ::umask(022);
    ::umask(mask);
    struct Case {
        const char* what;
        bool his;
        mode_t mode;
    } cases[] = {
        {"his 6777 file", true, 06777},
        {"his 0666 file", true, 0666},
        {"the user's 6777 file", false, 06777},
        {"the user's 0640 file", false, 0640},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const mode_t want = c.his ? 0666 & ~mask : c.mode & 0777 & ~mask;
        for (const auto& e : fs::directory_iterator(folder_))
            fs::remove(e.path());
        for (const auto& [name, bytes] : before_)
            put(name, bytes);
        const std::string dat = folder_ + "3DIM.DAT";
        ASSERT_EQ(::chmod(dat.c_str(), c.mode), 0);
        if (c.his) {
            ASSERT_TRUE(testsupport::giveToAnotherUser(dat));
            ASSERT_EQ(::chmod(dat.c_str(), c.mode), 0);
        }
        batch(folder_);
        struct stat st {};
        ASSERT_EQ(::lstat(dat.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, ::geteuid());
        EXPECT_EQ(st.st_mode & 07777, want) << std::oct << (st.st_mode & 07777);

        // The retrieval listing in a folder everybody may write to.
        const std::string listing = outside_ + "3DIM.OUT";
        fs::remove(listing);
        testsupport::writeBytes(listing, "his listing\r\n");
        ASSERT_EQ(::chmod(listing.c_str(), c.mode), 0);
        if (c.his) {
            ASSERT_TRUE(testsupport::giveToAnotherUser(listing));
            ASSERT_EQ(::chmod(listing.c_str(), c.mode), 0);
        }
        ASSERT_EQ(::chmod(outside_.c_str(), 01777), 0);
        std::vector<std::string> notFound;
        int32_t notFoundCount = 0;
        Databases().WriteList(folder_, dbDim3, {"", "P1"}, 1, notFound, notFoundCount, outside_, {0, 0, 0, 0},
                              dbMeters);
        ASSERT_EQ(::lstat(listing.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, ::geteuid());
        EXPECT_EQ(st.st_mode & 07777, want) << std::oct << (st.st_mode & 07777);
        EXPECT_NE(testsupport::readBytes(listing).find("P1"), std::string::npos);
    }
}

// A user who is not root lists into a folder everybody may write to (the
// Temp folder, sticky) where another user left his file or link under the
// listing's name, or into a folder the user may not write to: the system
// refuses the listing, and the refusal names the file, keeping what the
// system said, so the caller can say whose file it is. His file stays.
TEST_F(LinkTest, ARefusedListingNamesItsFile)
{
    ASSERT_EQ(::chmod(box_.root().c_str(), 0755), 0);
    ASSERT_EQ(::chmod((box_.root() / "COORD").c_str(), 0755), 0);
    ASSERT_EQ(::chmod(folder_.c_str(), 0755), 0);
    const std::string shared = (box_.root() / "shared temp").string() + "/";
    const std::string locked = (box_.root() / "locked temp").string() + "/";
    fs::create_directories(shared);
    fs::create_directories(locked);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(::chmod(locked.c_str(), 0755), 0);
    const std::string hisOwn = shared + "his own.txt";
    testsupport::writeBytes(hisOwn, "his listing\r\n");
    ASSERT_TRUE(testsupport::giveToAnotherUser(hisOwn));
    struct Case {
        const char* what;
        std::string folder;
        mode_t mode;   // his file's rights; 0 his link; 1 nothing planted
    } cases[] = {
        {"his plain file", shared, 0644},
        {"his 0666 file", shared, 0666},
        {"his link", shared, 0},
        {"a folder the user may not write to", locked, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string listing = c.folder + "3DIM.OUT";
        if (c.mode != 1) {
            ASSERT_TRUE(testsupport::plantAnotherUsers(listing, "his listing\r\n", c.mode, hisOwn));
        }
        const auto answer =
            testsupport::runAsUser(testsupport::kThirdUser, testsupport::kThirdUser, 022, [&](std::string& said) {
                std::vector<std::string> names{"1", "P1"}, notFound(1);
                int32_t missing = 0;
                try {
                    Databases().WriteList(folder_, dbDim3, names, 1, notFound, missing, c.folder, {0, 0, 0, 0},
                                          dbMeters);
                } catch (const DbError& e) {
                    said = std::to_string(e.number()) + "|" + e.description() + "|" + e.path() + "|" +
                           (e.systemError() == EPERM || e.systemError() == EACCES ? "refused" : "other");
                    return 1;
                }
                return 0;
            });
        EXPECT_EQ(answer.status, 1);
        EXPECT_EQ(answer.said, "70|file " + listing + ": not written: Permission denied|" + listing + "|refused");
        if (c.mode == 0) {
            EXPECT_TRUE(isLink(listing));
        } else if (c.mode != 1) {
            EXPECT_EQ(testsupport::readBytes(listing), "his listing\r\n");
        }
        EXPECT_EQ(testsupport::readBytes(hisOwn), "his listing\r\n");
        for (const auto& e : fs::directory_iterator(c.folder))
            EXPECT_NE(e.path().filename().string().rfind(".kalmor-", 0), 0u) << e.path();
    }
}

// A team's Temp folder (3775: group-writable, setgid and sticky), two
// members of its group (umask 002): each one's listing replaces the one the
// other left, which the sticky bit keeps the user from renaming over; it is
// written into, and stays its maker's with its rights.
TEST_F(LinkTest, EachMembersListingReplacesTheOneTheOtherLeftInATeamsFolder)
{
    constexpr unsigned kTeam = 64300;
    ASSERT_EQ(::chmod(box_.root().c_str(), 0755), 0);
    ASSERT_EQ(::chmod((box_.root() / "COORD").c_str(), 0755), 0);
    ASSERT_EQ(::chmod(folder_.c_str(), 0755), 0);
    const std::string team = (box_.root() / "team temp").string() + "/";
    fs::create_directories(team);
    ASSERT_EQ(::chown(team.c_str(), 0, kTeam), 0);
    ASSERT_EQ(::chmod(team.c_str(), 03775), 0);
    const std::string listing = team + "3DIM.OUT";
    const auto list = [&](unsigned uid, Units units) {
        return testsupport::runAsUser(uid, kTeam, 002, [&](std::string& said) {
            std::vector<std::string> names{"1", "P1"}, notFound(1);
            int32_t missing = 0;
            try {
                Databases().WriteList(folder_, dbDim3, names, 1, notFound, missing, team, {0, 0, 0, 0}, units);
            } catch (const DbError& e) {
                said = std::to_string(e.number()) + "|" + e.description();
                return 1;
            }
            return 0;
        });
    };
    const auto first = list(testsupport::kAnotherUser, dbMeters);
    ASSERT_EQ(first.status, 0) << first.said;
    const std::string inMetres = testsupport::readBytes(listing);
    const auto second = list(testsupport::kSecondUser, dbFeet);
    EXPECT_EQ(second.status, 0) << second.said;
    const std::string inFeet = testsupport::readBytes(listing);
    EXPECT_NE(inFeet, inMetres);
    EXPECT_NE(inFeet.find(" in units feet\r\n"), std::string::npos) << inFeet;
    struct stat st {};
    ASSERT_EQ(::lstat(listing.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, testsupport::kAnotherUser);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    const auto third = list(testsupport::kAnotherUser, dbMeters);
    EXPECT_EQ(third.status, 0) << third.said;
    EXPECT_EQ(testsupport::readBytes(listing), inMetres);
    for (const auto& e : fs::directory_iterator(team))
        EXPECT_EQ(e.path().filename().string(), "3DIM.OUT");
}

// A team's database folder without the sticky bit (2775), two members of
// its group (umask 002, and umask 022, whose commit record and staged files
// are the team's all the same): the co-worker's update killed once its
// commit record is in place. The surveyor's next read finishes it, as his
// own, the folder as the whole update leaves it, and his own update
// follows.
TEST_F(LinkTest, ACoworkersKilledUpdateInATeamsFolderIsFinishedByTheNextMember)
{
    constexpr unsigned kTeam = 64300;
    ASSERT_EQ(::chmod(box_.root().c_str(), 0755), 0);
    ASSERT_EQ(::chmod((box_.root() / "COORD").c_str(), 0755), 0);
    for (const mode_t mask : {mode_t(002), mode_t(022)}) {
        SCOPED_TRACE(mask == 022 ? "umask 022" : "umask 002");
        const auto as = [&](unsigned uid, const std::function<void()>& step, bool killAtInstall = false) {
            return testsupport::runAsUser(uid, kTeam, mask, [&](std::string& said) {
                testhook::setWriteHook([&](int, const std::string& what) {
                    if (killAtInstall && what.rfind("install ", 0) == 0)
                        ::kill(::getpid(), SIGKILL);
                });
                try {
                    step();
                } catch (const DbError& e) {
                    said = std::to_string(e.number()) + "|" + e.description();
                    return 1;
                }
                return 0;
            });
        };
        const auto restore = [&] {
            for (const auto& e : fs::directory_iterator(folder_))
                fs::remove(e.path());
            // The team's files, as members with umask 002 leave them.
            for (const auto& [name, bytes] : before_) {
                put(name, bytes);
                ASSERT_EQ(::chmod((folder_ + name).c_str(), 0664), 0);
            }
        };
        // The folder as the co-worker's update leaves it when it is not killed.
        restore();
        batch(folder_);
        const auto batched = snapshot();
        ASSERT_NE(batched, before_);
        restore();
        ASSERT_EQ(::chown(folder_.c_str(), 0, kTeam), 0);
        ASSERT_EQ(::chmod(folder_.c_str(), 02775), 0);
        EXPECT_EQ(as(
                      testsupport::kAnotherUser, [&] { batch(folder_); }, true)
                      .status,
                  98);
        ASSERT_TRUE(fs::exists(folder_ + ".marlbank-commit"));
        const auto read = as(testsupport::kSecondUser, [&] { Databases().GetAll(folder_, dbDim1); });
        EXPECT_EQ(read.status, 0) << read.said;
        EXPECT_EQ(snapshot(), batched);
        for (const auto& e : fs::directory_iterator(folder_))
            EXPECT_NE(e.path().filename().string().rfind(".marlbank-", 0), 0u) << e.path();
        const auto update = as(testsupport::kSecondUser, [&] { batch(folder_); });
        EXPECT_EQ(update.status, 0) << update.said;
        ASSERT_EQ(::chmod(folder_.c_str(), 0755), 0);
    }
}
