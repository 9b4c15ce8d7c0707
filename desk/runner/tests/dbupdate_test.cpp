// The point-database screens' logic: the location tree from the data-tree
// model, the location rule, and the update of a location's 3-D points from
// an update file, all or nothing.
#include "runnerFixture.h"

#include "DataTree.h"
#include "basGeneral.h"
#include "deskGlobals.h"
#include "marlbank.h"
#include "marlbankTesting.h"
#include "kalmor/format.h"
#include "kalmor/testsupport.h"
#include "listingFixture.h"
#include "pointDatabase.h"

#include <map>
#include <set>

#include "kalmor/fileset.h"

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace runnertest;

namespace {

std::vector<PthRec> model(std::vector<std::pair<const char*, const char*>> entries)
{
    std::vector<PthRec> m(1);
    for (const auto& [choice, location] : entries) {
        PthRec& e = m.emplace_back();
        e.Root = choice;
        e.Location = location;
    }
    return m;
}

TEST(DbaseTree, ChoicesAndLocationsInModelOrder)
{
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> entries;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {"repeated entry", {{"A", "L1"}, {"A", "L1"}, {"A", "L2"}, {"B", "L3"}},
         {"A\\", "A\\L1\\", "A\\L2\\", "B\\", "B\\L3\\"}},
        {"location of the entry before", {{"A", "L1"}, {"B", "L1"}, {"B", "L2"}}, {"A\\", "A\\L1\\", "B\\", "B\\L2\\"}},
        {"location that comes back", {{"A", "L1"}, {"A", "L2"}, {"A", "L1"}, {"B", "L3"}, {"A", "L4"}},
         {"A\\", "A\\L1\\", "A\\L2\\", "B\\", "B\\L3\\", "A\\L4\\"}},
        {"empty model", {}, {}},
    };
    for (const auto& c : cases) {
        const auto m = model(c.entries);
        const auto nodes = desk::DbaseTreeNodes(m, static_cast<int>(m.size()) - 1);
        ASSERT_FALSE(nodes.empty()) << c.what;
        EXPECT_EQ(nodes[0].key, "DATABASE\\");
        EXPECT_EQ(nodes[0].parent, "");
        std::vector<std::string> keys;
        for (size_t i = 1; i < nodes.size(); ++i) {
            keys.push_back(nodes[i].key.substr(9));
            // Each node hangs below its key's parent; the text is its last component.
            const std::string& k = nodes[i].key;
            const size_t cut = k.rfind('\\', k.size() - 2);
            EXPECT_EQ(nodes[i].parent, k.substr(0, cut + 1)) << c.what;
            EXPECT_EQ(nodes[i].text, k.substr(cut + 1, k.size() - cut - 2)) << c.what;
        }
        EXPECT_EQ(keys, c.keys) << c.what;
    }
}

class DbUpdateTest : public RunnerTest {
protected:
    fs::path bridge;
    std::string saved;

    void SetUp() override
    {
        RunnerTest::SetUp();
        saved = gCoordPath;
        gCoordPath = "D:\\COORD\\";
        bridge = driveD / "COORD" / "BRIDGE";
        fs::create_directories(bridge);
        WriteCoordNew("D:\\COORD\\BRIDGE\\", "BRIDGE");
    }
    void TearDown() override
    {
        marlbank::testhook::setWriteHook({});
        gCoordPath = saved;
        RunnerTest::TearDown();
    }
    // The database files of the location (the backups apart), with their bytes.
    std::map<std::string, std::string> database() const
    {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::directory_iterator(bridge))
            if (e.path().filename().string().rfind("Backup ", 0) != 0)
                files[e.path().filename().string()] = slurp(e.path());
        return files;
    }
    std::string native() const { return bridge.string() + "/"; }
    // The location a team's, each file its owner's to replace (3775, of
    // `owner`), its database the second member's; the sandbox open to the
    // members.
    void teamLocation(unsigned owner)
    {
        ASSERT_EQ(::chmod(root.c_str(), 0755), 0);
        for (const auto& e : fs::directory_iterator(bridge)) {
            ASSERT_EQ(::chown(e.path().c_str(), testsupport::kSecondUser, testsupport::kTeamGroup), 0);
            ASSERT_EQ(::chmod(e.path().c_str(), 0664), 0);
        }
        ASSERT_EQ(::chown(bridge.c_str(), owner, testsupport::kTeamGroup), 0);
        ASSERT_EQ(::chmod(bridge.c_str(), 03775), 0);
    }
    // Every file of the location, backups and working files too, with its
    // owner, rights and bytes; the folder's lock files apart.
    std::map<std::string, std::string> folder() const
    {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::directory_iterator(bridge)) {
            const std::string name = e.path().filename().string();
            if (name.rfind(".kalmor-lock", 0) == 0)
                continue;
            struct stat st {};
            ::lstat(e.path().c_str(), &st);
            files[name] = std::to_string(st.st_uid) + " " + std::to_string(st.st_mode) + " " + slurp(e.path());
        }
        return files;
    }
    bool update(const std::string& dbs)
    {
        spit(adjust / "NET.DBS", dbs);
        return updateNow();
    }
    // The update of the location from the update file already written.
    bool updateNow()
    {
        desk::DbUpdateForm form;
        form.Load();
        form.kind = desk::DbUpdateForm::ThreeDim;
        form.lblUpDateFile = "D:\\SURV\\ADJUST\\NET.DBS";
        form.ClickNode("DATABASE\\P\\BRIDGE\\");
        return form.Update();
    }
};

const std::string kHeader = "12-31-99  BRIDGE    NET1\r\n";
std::string pointLine(const std::string& name, double x)
{
    return name + std::string(10 - std::min<size_t>(name.size(), 9), ' ') +
           "0.0         0.0         0.0         " + std::to_string(x) + "  2000.00000   100.00000  45.5 0.00250 0.00150 0.00300\r\n";
}

TEST_F(DbUpdateTest, LocationRuleTakesLocationNodesOnly)
{
    std::string location, folder;
    ui.script = {"OK", "OK"};
    EXPECT_FALSE(desk::LocationFolder("DATABASE\\", location, folder));
    EXPECT_FALSE(desk::LocationFolder("DATABASE\\P\\", location, folder));
    EXPECT_EQ(boxes(), (std::vector<std::string>{"Location Incomplete|Selected location not valid.  Please complete.",
                                                 "Location Incomplete|Selected location not valid.  Please complete."}));
    ASSERT_TRUE(desk::LocationFolder("DATABASE\\P\\BRIDGE\\", location, folder));
    EXPECT_EQ(location, "BRIDGE");
    EXPECT_EQ(folder, "D:\\COORD\\BRIDGE\\");
    ASSERT_TRUE(desk::LocationFolder("DATABASE\\Q\\BRIDGE\\", location, folder));
    EXPECT_EQ(folder, "D:\\COORD\\BRIDGE\\");
}

TEST_F(DbUpdateTest, BrowseListsDbsFilesFirstAndStartsInTheChosenFilesFolder)
{
    spit(adjust / "NET.DBS", kHeader);
    desk::DbUpdateForm form;
    form.Load();
    ui.script = {"D:\\SURV\\ADJUST\\NET.DBS", ""};
    form.Browse();
    EXPECT_EQ(form.lblUpDateFile, "D:\\SURV\\ADJUST\\NET.DBS");
    form.Browse();   // cancelled: the file stays
    EXPECT_EQ(form.lblUpDateFile, "D:\\SURV\\ADJUST\\NET.DBS");
    ASSERT_EQ(ui.count("file"), 2u);
    // Nothing chosen yet: the temporary folder; then the chosen file's.
    EXPECT_EQ(ui.shown[0].detail, "Open|" + gTempPath + "||DBS Files (*.DBS)|*.dbs|All Files (*.*)|*.*");
    EXPECT_EQ(ui.shown[1].detail, "Open|D:\\SURV\\ADJUST\\||DBS Files (*.DBS)|*.dbs|All Files (*.*)|*.*");
}

// Before a file is chosen, Browse starts where the update file was most
// likely written: in the folder of the last run (its exports are proposed
// there), else in the folder last chosen in the data tree, else in the
// temporary folder.
TEST_F(DbUpdateTest, BrowseStartsInTheLastRunsFolder)
{
    fs::create_directories(driveD / "SURV" / "TREE");
    const struct {
        bool run;               // a run in this session
        std::string treeLast;   // [Last Path] Kalmor
        std::string start;
    } cases[] = {
        {false, "", gTempPath},
        {false, "D:\\SURV\\TREE\\", "D:\\SURV\\TREE\\"},
        {false, "D:\\SURV\\GONE\\", gTempPath},
        {true, "D:\\SURV\\TREE\\", "D:\\SURV\\ADJUST\\"},
        {true, "", "D:\\SURV\\ADJUST\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.run) + " " + c.treeLast);
        desk::LastRunFolder().clear();
        WriteINI("kd_kalmor.ini", "Last Path", "Kalmor", c.treeLast);
        if (c.run) {
            driverLeaves("go 0\n", "  Final results after 2 iterations\n");
            desk::TarnForm runner;
            ready(runner);
            ui.script = {"OK"};
            ASSERT_EQ(runner.Run(), 0);
        }
        ui.shown.clear();
        desk::DbUpdateForm form;
        form.Load();
        ui.script = {""};
        form.Browse();
        ASSERT_EQ(ui.count("file"), 1u);
        EXPECT_EQ(ui.shown.back().detail, "Open|" + c.start + "||DBS Files (*.DBS)|*.dbs|All Files (*.*)|*.*");
        EXPECT_EQ(form.lblUpDateFile, "");
    }
}

TEST_F(DbUpdateTest, UpdateStoresEveryPointWithItsReferenceAndABackup)
{
    const auto before = database();
    ui.script = {"OK"};
    ASSERT_TRUE(update(kHeader + pointLine("S1", 1000) + pointLine("P1", 1010.5) + pointLine("P1", 1011.25)));
    EXPECT_EQ(boxes(), std::vector<std::string>{"Update Complete|Update complete"});
    // The backups hold the state before the update.
    for (const char* name : {"3DIM.LST", "3DIM.IDX", "3DIM.DAT", "BRIDGE.REF"})
        EXPECT_EQ(slurp(bridge / (std::string("Backup ") + name)), before.at(name)) << name;
    // One reference line with the date as written, its number on the records.
    const auto ref = lines(slurp(bridge / "BRIDGE.REF"));
    ASSERT_EQ(ref.size(), 2u);
    std::vector<std::string> fields;
    ASSERT_EQ(Tokenize(fields, ref[1]), 4);
    EXPECT_EQ(fields[2], "12-31-99");
    EXPECT_EQ(fields[3], "BRIDGE");
    EXPECT_EQ(fields[4], "NET1");
    // Every record of the update carries the reference's number; the same
    // point twice: the newer record (the third of the file) links to the
    // older one (the second).
    marlbank::Databases db;
    db.GetAll(native(), marlbank::dbDim3);
    ASSERT_EQ(db.Count(), 3);
    int linked = 0;
    for (const auto& r : db) {
        EXPECT_EQ(plat::trim(r->SurveyDate), "123199");
        EXPECT_EQ(r->UpdateRef, std::stoi(fields[1]));
        if (r->PrevRecord != 0) {
            ++linked;
            EXPECT_EQ(plat::trim(r->PointName), "P1");
            EXPECT_DOUBLE_EQ(r->ZCoord, 1011.25);
            EXPECT_EQ(r->PrevRecord, 2);
        }
    }
    EXPECT_EQ(linked, 1);
    const auto s1 = db.Find(native(), marlbank::dbDim3, "S1");
    ASSERT_TRUE(s1);
    EXPECT_DOUBLE_EQ(s1->ZCoord, 1000);
    EXPECT_DOUBLE_EQ(s1->Phi, 45.5);
    EXPECT_DOUBLE_EQ(s1->ElevError, 0.003);
}

// The runner writes a name with blanks where the layout places it ("S 1",
// the simulator's "1 0"): the update reads it through the layout's reader
// and stores it whole, beside a name of eight letters.
TEST_F(DbUpdateTest, ANameWithBlanksIsStoredWhole)
{
    ui.script = {"OK"};
    ASSERT_TRUE(update(kHeader + pointLine("S 1", 1000) + pointLine("1 0", 1010.5) + pointLine("THEODOL0", 1020)));
    EXPECT_EQ(boxes(), std::vector<std::string>{"Update Complete|Update complete"});
    marlbank::Databases db;
    db.GetAll(native(), marlbank::dbDim3);
    std::vector<std::string> names;
    for (const auto& r : db)
        names.push_back(plat::trim(r->PointName));
    EXPECT_EQ(names, (std::vector<std::string>{"S 1", "1 0", "THEODOL0"}));
    const auto s1 = db.Find(native(), marlbank::dbDim3, "S 1");
    ASSERT_TRUE(s1);
    EXPECT_DOUBLE_EQ(s1->ZCoord, 1000);
    EXPECT_FALSE(db.Find(native(), marlbank::dbDim3, "S"));
}

TEST_F(DbUpdateTest, RefusedFilesStoreNothingAndNeverSayComplete)
{
    struct Case {
        const char* what;
        std::string text;
        std::string box;
    };
    const Case cases[] = {
        {"ten fields", kHeader + pointLine("S1", 1000) + "P1 0.0 0.0 0.0 1 2 3 4 5 6\r\n",
         "Problem Reading File|Problem reading from NET.DBS!"},
        {"four-field header", "12-31-99 NORTH NET1 X\r\n" + pointLine("S1", 1000),
         "Header Error|File NET.DBS does not contain the proper header info!  Can not read"},
        {"trailing empty line", kHeader + pointLine("S1", 1000) + "\r\n",
         "Problem Reading File|Problem reading from NET.DBS!"},
        {"nine-character name", kHeader + pointLine("S1", 1000) + pointLine("THEODOL09", 5),
         "Problem Reading File|Line 3 of NET.DBS: the name THEODOL09 is longer than 8 characters!  Can not read"},
    };
    const auto before = database();
    for (const auto& c : cases) {
        ui.shown.clear();
        ui.script = {"OK"};
        EXPECT_FALSE(update(c.text)) << c.what;
        EXPECT_EQ(boxes(), std::vector<std::string>{c.box}) << c.what;
        EXPECT_EQ(database(), before) << c.what;
    }
}

TEST_F(DbUpdateTest, FailureAtAnyWriteStoresAllOrNothingAndSaysWhich)
{
    const std::string dbs = kHeader + pointLine("S1", 1000) + pointLine("P1", 1010.5) + pointLine("P1", 1011.25);
    const auto before = database();
    // Backups of an earlier update, of all but the index: an update that
    // fails puts them back as they were and makes no other.
    const std::map<std::string, std::string> earlier = {{"Backup 3DIM.DAT", "earlier points\r\n"},
                                                        {"Backup 3DIM.LST", "earlier list\r\n"},
                                                        {"Backup BRIDGE.REF", "earlier references\r\n"}};
    auto restore = [&] {
        for (const auto& e : fs::directory_iterator(bridge))
            fs::remove(e.path());
        for (const auto& [name, bytes] : before)
            spit(bridge / name, bytes);
        for (const auto& [name, bytes] : earlier)
            spit(bridge / name, bytes);
    };
    restore();
    const auto whole = folder();
    // The update without a failure: the writes it makes, and what it leaves.
    std::vector<std::string> steps;
    marlbank::testhook::setWriteHook([&](int, const std::string& step) { steps.push_back(step); });
    ui.script = {"OK"};
    ASSERT_TRUE(update(dbs));
    marlbank::testhook::setWriteHook({});
    const auto stored = database();
    ASSERT_NE(stored, before);
    // Four files staged, the commit record written and renamed into place,
    // the four put over the old ones, the record removed.
    ASSERT_EQ(steps, (std::vector<std::string>{"stage 3DIM.DAT", "stage 3DIM.IDX", "stage 3DIM.LST", "stage BRIDGE.REF",
                                               "record", "commit", "install 3DIM.DAT", "install 3DIM.IDX",
                                               "install 3DIM.LST", "install BRIDGE.REF", "finish"}));

    for (size_t failing = 1; failing <= steps.size(); ++failing) {
        const std::string& at = steps[failing - 1];
        restore();
        marlbank::testhook::setWriteHook([&](int number, const std::string&) {
            if (number == static_cast<int>(failing))
                throw marlbank::DbError(75);
        });
        ui.shown.clear();
        ui.script = {"OK", "OK"};
        const bool complete = update(dbs);
        marlbank::testhook::setWriteHook({});
        const auto shown = boxes();
        // Up to the rename of the commit record nothing has changed; after
        // it the change has happened and the next use of the folder puts
        // the rest in place.
        const bool beforeCommit = at.rfind("stage ", 0) == 0 || at == "record" || at == "commit";
        if (beforeCommit) {
            EXPECT_FALSE(complete) << at;
            ASSERT_EQ(shown.size(), 2u) << at;
            EXPECT_EQ(shown[0].rfind("Program Error|Error : 75", 0), 0u) << at;
            EXPECT_EQ(shown[1], "Update Failed|The points of D:\\SURV\\ADJUST\\NET.DBS were not stored.  The "
                                "database is as it was before the update.")
                << at;
            EXPECT_EQ(database(), before) << at;
            EXPECT_EQ(folder(), whole) << at;
        } else {
            EXPECT_TRUE(complete) << at;
            EXPECT_EQ(shown, std::vector<std::string>{"Update Complete|Update complete"}) << at;
            marlbank::Databases().Find(native(), marlbank::dbDim3, "S1");
            EXPECT_EQ(database(), stored) << at;
        }
    }
}

// The backups are the state the update can be undone to: where they cannot
// be made (another user's file under a backup's name, a full disk) the
// update is not made either, and it never says it is complete.
TEST_F(DbUpdateTest, BackupsThatCannotBeMadeStoreNothingAndNeverSayComplete)
{
    const std::string dbs = kHeader + pointLine("S1", 1000);
    for (int failing : {1, 3}) {
        SCOPED_TRACE(failing);
        const auto before = database();
        plat::testhook::setFileSetHook([&](int step, const std::string&) {
            if (step == failing)
                throw plat::RtError(plat::ErrPathFileAccess, "file D:\\COORD\\BRIDGE\\Backup 3DIM.DAT: refused");
        });
        ui.shown.clear();
        ui.script = {"OK", "OK"};
        EXPECT_FALSE(update(dbs));
        plat::testhook::setFileSetHook({});
        const auto shown = boxes();
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_NE(shown[0].find("Backup 3DIM.DAT: refused"), std::string::npos) << shown[0];
        EXPECT_EQ(shown[1], "Update Failed|The points of D:\\SURV\\ADJUST\\NET.DBS were not stored.  The "
                            "database is as it was before the update.");
        EXPECT_EQ(database(), before);
        EXPECT_FALSE(fs::exists(bridge / "Backup 3DIM.DAT"));
    }
}

// A team's location whose folder keeps each file its owner's (3775, made
// by the third member), its database the second member's: the other
// member's update is refused there (he may not replace those files) and
// leaves the folder as it was, backups and all, so the database's owner
// and the folder's owner then store theirs; his next update is refused
// as cleanly.
TEST_F(DbUpdateTest, ARefusedUpdateInAStickyTeamFolderLeavesNothingAndTheOwnersStoreAfter)
{
    using testsupport::kTeamGroup;
    teamLocation(testsupport::kThirdUser);
    spit(adjust / "NET.DBS", kHeader + pointLine("S1", 1000));
    ASSERT_EQ(::chmod((adjust / "NET.DBS").c_str(), 0644), 0);
    auto updateAs = [&](unsigned member) {
        const auto answer = testsupport::runAsUser(member, kTeamGroup, 022, [&](std::string& said) {
            ui.shown.clear();
            ui.script = {"OK", "OK", "OK"};
            said = updateNow() ? "complete" : "not stored";
            for (const std::string& box : boxes())
                said += "\n" + box;
            return 0;
        });
        EXPECT_EQ(answer.status, 0);
        return answer.said;
    };
    const std::string notStored = "Update Failed|The points of D:\\SURV\\ADJUST\\NET.DBS were not stored.  The "
                                  "database is as it was before the update.";
    auto refused = [&](const std::string& said, const std::string& why) {
        EXPECT_EQ(said.rfind("not stored\nProgram Error|", 0), 0u) << said;
        EXPECT_NE(said.find(why), std::string::npos) << said;
        EXPECT_EQ(said.substr(said.size() - notStored.size()), notStored) << said;
    };

    auto before = folder();
    refused(updateAs(testsupport::kAnotherUser),
            "3DIM.DAT: another user's file, which only its owner may replace in this folder");
    EXPECT_EQ(folder(), before);
    EXPECT_EQ(updateAs(testsupport::kSecondUser), "complete\nUpdate Complete|Update complete");
    EXPECT_EQ(updateAs(testsupport::kThirdUser), "complete\nUpdate Complete|Update complete");
    marlbank::Databases db;
    db.GetAll(native(), marlbank::dbDim3);
    EXPECT_EQ(db.Count(), 2);
    before = folder();
    refused(updateAs(testsupport::kAnotherUser), "Backup ");
    EXPECT_EQ(folder(), before);
}

// Three members of the team update a location at once (3775, root's,
// its database the first member's), round after round, each waiting for
// the others as its user would. Each either stores its point or is
// refused saying so; whatever was refused leaves nothing behind, so the
// database holds one point for each update that said it was complete, no
// working file stays, every backup is of an update made, and the
// database's owner then stores his.
TEST_F(DbUpdateTest, ThreeMembersUpdatingAStickyTeamLocationAtOnceLeaveItWhole)
{
    using testsupport::kTeamGroup;
    teamLocation(0);
    const unsigned members[] = {testsupport::kSecondUser, testsupport::kThirdUser, testsupport::kAnotherUser};
    // Each member's update file, a point of his own each round.
    for (const unsigned member : members)
        fs::create_directories(adjust / std::to_string(member));
    const std::string notStored = "Update Failed|The points of ";
    int stored = 0;
    std::set<unsigned> storers;   // the members whose update was complete
    constexpr int kRounds = 6;
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE(round);
        for (const unsigned member : members)
            spit(adjust / std::to_string(member) / "NET.DBS",
                 kHeader + pointLine("M" + std::to_string(member % 1000) + "R" + std::to_string(round), 1000 + round));
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        testsupport::StartedStep steps[3];
        for (int m = 0; m < 3; ++m)
            steps[m] = testsupport::startAsUser(members[m], kTeamGroup, m == 1 ? 002 : 022, [&, m](std::string& said) {
                char g = 0;
                (void)!::read(go[0], &g, 1);
                RetryingUi waiting;
                plat::ScopedUi scope(&waiting);
                waiting.script = {"OK", "OK", "OK"};
                desk::DbUpdateForm form;
                form.Load();
                form.kind = desk::DbUpdateForm::ThreeDim;
                form.lblUpDateFile = "D:\\SURV\\ADJUST\\" + std::to_string(members[m]) + "\\NET.DBS";
                form.ClickNode("DATABASE\\P\\BRIDGE\\");
                said = form.Update() ? "complete" : "not stored";
                for (const auto& box : waiting.shown)
                    said += "\n" + box.title + "|" + box.text;
                return 0;
            });
        ASSERT_EQ(::write(go[1], "ggg", 3), 3);
        for (int m = 0; m < 3; ++m) {
            const testsupport::StepAnswer answer = testsupport::awaitStep(steps[m]);
            EXPECT_EQ(answer.status, 0);
            if (answer.said.rfind("complete\nUpdate Complete|Update complete", 0) == 0) {
                ++stored;
                storers.insert(members[m]);
            } else {
                EXPECT_EQ(answer.said.rfind("not stored\n", 0), 0u) << answer.said;
                EXPECT_NE(answer.said.find("\n" + notStored), std::string::npos) << answer.said;
            }
        }
        for (const int fd : go)
            ::close(fd);
        // No working file stays, and every backup is of an update made.
        for (const auto& e : fs::directory_iterator(bridge)) {
            const std::string name = e.path().filename().string();
            EXPECT_TRUE(name[0] != '.' || name.rfind(".kalmor-lock", 0) == 0) << name;
            struct stat st {};
            ASSERT_EQ(::lstat(e.path().c_str(), &st), 0);
            if (name.rfind("Backup ", 0) == 0)
                EXPECT_TRUE(storers.count(st.st_uid)) << name << " of " << st.st_uid;
        }
        marlbank::Databases db;
        db.GetAll(native(), marlbank::dbDim3);
        EXPECT_EQ(db.Count(), stored);
    }
    EXPECT_GT(stored, 0);
    spit(adjust / "NET.DBS", kHeader + pointLine("LAST", 2000));
    const auto last = testsupport::runAsUser(testsupport::kSecondUser, kTeamGroup, 022, [&](std::string& said) {
        ui.shown.clear();
        ui.script = {"OK"};
        said = updateNow() ? "complete" : "not stored";
        for (const std::string& box : boxes())
            said += "\n" + box;
        return 0;
    });
    EXPECT_EQ(last.said, "complete\nUpdate Complete|Update complete");
}

TEST_F(DbUpdateTest, ChecksComeInOrderAndOtherKindsStoreNothing)
{
    spit(adjust / "NET.DBS", kHeader + pointLine("S1", 1000));
    const auto before = database();
    desk::DbUpdateForm form;
    form.Load();
    ui.script = {"OK", "OK", "OK", "OK"};
    EXPECT_FALSE(form.Update());
    form.kind = desk::DbUpdateForm::Monument;
    form.lblUpDateFile = "D:\\SURV\\ADJUST\\NONE.DBS";
    EXPECT_FALSE(form.Update());
    form.lblUpDateFile = "D:\\SURV\\ADJUST\\NET.DBS";
    EXPECT_FALSE(form.Update());
    form.ClickNode("DATABASE\\P\\BRIDGE\\");
    EXPECT_FALSE(form.Update());
    EXPECT_EQ(boxes(), (std::vector<std::string>{
                           "Missing Date Type Data|Must select an option from the Data Type box.  Either benchmark, "
                           "monuments, ideals, or 3-dimensional",
                           "File Name Invalid|Update file name D:\\SURV\\ADJUST\\NONE.DBS does not exist.",
                           "Location Incomplete|Selected location not valid.  Please complete.",
                           "Update Not Made|Update files carry 3-dimensional points only.  Nothing was stored."}));
    EXPECT_EQ(database(), before);
    EXPECT_FALSE(fs::exists(bridge / "Backup 3DIM.DAT"));
}

TEST_F(DbUpdateTest, AHeaderAloneIsToldAndAnotherLocationsFileIsAskedAbout)
{
    const auto before = database();
    ui.script = {"OK"};
    EXPECT_FALSE(update(kHeader));
    EXPECT_EQ(boxes(), std::vector<std::string>{"No Points|File NET.DBS holds no points.  Nothing was stored."});
    EXPECT_EQ(database(), before);
    EXPECT_FALSE(fs::exists(bridge / "Backup 3DIM.DAT"));

    // A file written for NORTH, chosen for BRIDGE: No stores nothing.
    const std::string north = "12-31-99  NORTH     NET1\r\n" + pointLine("S1", 1000);
    ui.shown.clear();
    ui.script = {"No"};
    EXPECT_FALSE(update(north));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Location Differs");
    EXPECT_EQ(ui.shown[0].text, "The update file D:\\SURV\\ADJUST\\NET.DBS was written for location NORTH "
                                "(survey NET1), but the chosen location is BRIDGE.  Store its points in BRIDGE?");
    EXPECT_EQ(database(), before);
    EXPECT_FALSE(fs::exists(bridge / "Backup 3DIM.DAT"));
    // Yes stores them.
    ui.shown.clear();
    ui.script = {"Yes", "OK"};
    EXPECT_TRUE(update(north));
    EXPECT_NE(database(), before);
}

// A run's own update file from any folder: a blank in the location's or
// the survey's folder name, a folder of two components; each is stored by
// the update with the header's names as the folder gives them, or refused
// at the export, naming the folder, with nothing written.
TEST_F(DbUpdateTest, ARunsOwnFileFromAnyFolderIsStoredOrRefusedAtTheExport)
{
    using namespace listingfixture;
    struct Case {
        const char* folder;
        const char* location;   // null: refused at the export
        const char* survey;
    };
    const Case cases[] = {
        {"D:\\SURV\\BRIDGE\\ADJUST\\RUN 1\\", "BRIDGE", "RUN 1"},
        {"D:\\SURV\\BRIDGE A\\ADJUST\\RUN1\\", "BRIDGE A", "RUN1"},
        {"D:\\SURV\\BRIDGE 0001\\ADJUST\\R 1\\", "BRIDGE 0001", nullptr},
        {"D:\\SURV\\BRIDGE\\ADJUST\\RUN1 \\", "BRIDGE", nullptr},
        {"D:\\NET1\\", "", ""},
        {"D:\\SURV\\LONGLOCATION\\ADJUST\\RUN 2\\", "LONGLOCATION", "RUN 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        std::string sub = std::string(c.folder).substr(3);
        for (char& ch : sub)
            if (ch == '\\')
                ch = '/';
        const fs::path here = driveD / sub;
        fs::create_directories(here);
        spit(here / "NET.INP", "T\r\n");
        spit(here / "NET.OUT", closed(heading() + point3("P1", 1010.125, 1020.5, 102.25) + kEmpty + kPass + kEmpty));
        fs::remove(here / "NET.DBS");
        desk::TarnForm form;
        form.Load();
        form.SetInput(std::string(c.folder) + "NET.INP");
        ui.shown.clear();
        if (!c.survey) {
            ui.script = {"OK"};
            EXPECT_EQ(form.ExportFile(desk::Export::Dbs), -1);
            ASSERT_EQ(boxes().size(), 1u);
            EXPECT_EQ(boxes()[0].rfind(std::string("Folder Not Exported|The update file's header names the folder ") +
                                           c.folder + " by two of its names",
                                       0),
                      0u)
                << boxes()[0];
            EXPECT_NE(boxes()[0].find(std::string("\"") + (std::string(c.location) == "BRIDGE" ? "RUN1 " : c.location) +
                                      "\""),
                      std::string::npos)
                << boxes()[0];
            EXPECT_FALSE(fs::exists(here / "NET.DBS"));
            continue;
        }
        ui.script = {std::string(c.folder) + "NET.DBS", "OK"};
        ASSERT_EQ(form.ExportFile(desk::Export::Dbs), 0);
        // The update's reading gives the folder's names back whole.
        std::vector<desk::OutputPoint> read;
        std::string date, location, survey;
        ui.script = {"OK"};
        EXPECT_EQ(desk::ReadDbs3DFile(read, c.folder, "NET.DBS", date, location, survey), 1);
        EXPECT_EQ(location, c.location);
        EXPECT_EQ(survey, c.survey);
        const auto before = database();

        desk::DbUpdateForm update;
        update.Load();
        update.kind = desk::DbUpdateForm::ThreeDim;
        update.lblUpDateFile = std::string(c.folder) + "NET.DBS";
        update.ClickNode("DATABASE\\P\\BRIDGE\\");
        ui.shown.clear();
        // A file of another location is asked about; one of none is not.
        const bool other = *c.location && std::string(c.location) != "BRIDGE";
        ui.script = {"OK"};
        if (other)
            ui.script = {"Yes", "OK"};
        EXPECT_TRUE(update.Update());
        EXPECT_EQ(boxes().back(), "Update Complete|Update complete");
        EXPECT_EQ(boxes().size(), other ? 2u : 1u);
        EXPECT_NE(database(), before);
        marlbank::Databases db;
        const auto p1 = db.Find(native(), marlbank::dbDim3, "P1");
        ASSERT_TRUE(p1);
        // The store's first coordinate field holds X, as the update gives it.
        EXPECT_DOUBLE_EQ(p1->ZCoord, 1010.125);
    }
}

TEST_F(DbUpdateTest, TheBackupsAreOfOneStateAfterAKillAtAnyStep)
{
    using Files = std::map<std::string, std::string>;
    auto everything = [&] {
        Files files;
        for (const auto& e : fs::directory_iterator(bridge))
            files[e.path().filename().string()] = slurp(e.path());
        return files;
    };
    auto backups = [](const Files& all) {
        Files b;
        for (const auto& [name, bytes] : all)
            if (name.rfind("Backup ", 0) == 0)
                b[name.substr(7)] = bytes;
        return b;
    };
    // Old backups of an earlier state, then the database changed since.
    ASSERT_TRUE(desk::MakeCoordBackups("D:\\COORD\\BRIDGE\\", 3));
    marlbank::Databases().Update(native(), marlbank::dbDim3, "Q1", "1/1/99", 1, 2, 3);
    const Files start = everything();
    const Files oldBackups = backups(start);
    Files fresh;
    for (const char* name : {"3DIM.LST", "3DIM.IDX", "3DIM.DAT", "BRIDGE.REF"})
        fresh[name] = start.at(name);
    ASSERT_NE(oldBackups, fresh);
    auto restore = [&] {
        for (const auto& e : fs::directory_iterator(bridge))
            fs::remove(e.path());
        for (const auto& [name, bytes] : start)
            spit(bridge / name, bytes);
    };
    bool sawOld = false, sawNew = false;
    int k = 1;
    for (bool killed = true; killed; ++k) {
        SCOPED_TRACE(k);
        restore();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            plat::testhook::setFileSetHook([k](int n, const std::string&) {
                if (n == k)
                    ::kill(::getpid(), SIGKILL);
            });
            desk::MakeCoordBackups("D:\\COORD\\BRIDGE\\", 3);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        killed = WIFSIGNALED(status);
        // The next update settles the folder first.
        ASSERT_TRUE(plat::settleFileSet("D:\\COORD\\BRIDGE\\"));
        const Files now = everything();
        const Files b = backups(now);
        EXPECT_TRUE(b == oldBackups || b == fresh);
        sawOld |= b == oldBackups;
        sawNew |= b == fresh;
        // Nothing else changed, and no temporary name is left.
        for (const auto& [name, bytes] : now)
            if (name.rfind("Backup ", 0) != 0) {
                EXPECT_EQ(bytes, start.at(name)) << name;
            }
        EXPECT_EQ(now.size(), start.size());
    }
    EXPECT_GT(k, 12);
    EXPECT_TRUE(sawOld);
    EXPECT_TRUE(sawNew);
}

} // namespace

// Another user plants a link under a working file's name in a shared
// database folder while the update runs: the screen says the update failed,
// and neither the file the link leads to nor the database changes.
TEST_F(DbUpdateTest, ALinkPlantedDuringTheUpdateFailsItAndChangesNothing)
{
    const std::string dbs = kHeader + pointLine("S1", 1000) + pointLine("P1", 1010.5);
    const auto before = database();
    const fs::path victim = driveD / "own.txt";
    const std::string own = "the user's own file\r\n";
    spit(victim, own);
    const fs::path planted = bridge / ".marlbank-new-3DIM.DAT";
    marlbank::testhook::setWriteHook([&](int, const std::string& step) {
        if (step == "stage 3DIM.DAT")
            fs::create_symlink(victim, planted);
    });
    ui.script = {"OK", "OK"};
    EXPECT_FALSE(update(dbs));
    marlbank::testhook::setWriteHook({});
    const auto shown = boxes();
    ASSERT_EQ(shown.size(), 2u);
    // The working file as the user knows it, not its native path.
    EXPECT_NE(shown[0].find("file D:\\COORD\\BRIDGE\\.marlbank-new-3DIM.DAT: already there"), std::string::npos)
        << shown[0];
    EXPECT_EQ(shown[1], "Update Failed|The points of D:\\SURV\\ADJUST\\NET.DBS were not stored.  The "
                        "database is as it was before the update.");
    EXPECT_EQ(slurp(victim), own);
    ASSERT_TRUE(fs::is_symlink(fs::symlink_status(planted)));
    fs::remove(planted);
    EXPECT_EQ(database(), before);
}
