// Recording a new folder in the path and history files of its choice.
#include "TestTree.h"

#include "kalmor/fs.h"

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// A path line goes to its columns once: the same folder added again (a
// co-worker's addition of it a moment earlier, a line of another letter
// case as the path editor may leave it) adds no line, and of several
// lines only those not there are added, each still reported written.
TEST_F(DataTreeTest, PathLinesGoToTheirColumnsOnceEach)
{
    EXPECT_TRUE(UpdatePthFileAdd("SITEA", "L1", "TOTAL", "SRV3"));
    EXPECT_TRUE(UpdatePthFileAdd("SITEA", "L1", "TOTAL", "SRV3"));
    EXPECT_TRUE(UpdateCalibPthFileAdd("CALIB", "EDM", "CAL2025"));
    EXPECT_TRUE(UpdateCalibPthFileAdd("CALIB", "EDM", "CAL2025"));
    const std::string line = " *       SITEA     L1        TOTAL     SRV3\r\n";
    EXPECT_EQ(bytes(native(gInitPath + "SITEA.PTH")), line);
    EXPECT_EQ(bytes(native(gInitPath + "CALIB.PTH")), " *       CALIB     EDM       CAL2025\r\n");
    const std::string byHand = " *       sitea     l1        Level     SRV3  \r\n";
    put(native(gInitPath + "SITEA.PTH"), line + byHand);
    EXPECT_TRUE(UpdatePthFileAdd("SITEA", "L1", std::vector<std::string>{"TOTAL", "LEVEL", "ANGLE"}, "SRV3"));
    EXPECT_EQ(bytes(native(gInitPath + "SITEA.PTH")),
              line + byHand + " *       SITEA     L1        ANGLE     SRV3\r\n");
    // And they read back as the codes they were given.
    put(native(gInitPath + "SITEA.PTH"), line);
    std::vector<PthRec> e;
    ASSERT_EQ(ReadPthFile(e, gInitPath, "SITEA.PTH"), 1);
    EXPECT_EQ(e[1].Root + e[1].Location + e[1].DataType + e[1].Epoch, "SITEAL1TOTALSRV3");
}

TEST_F(DataTreeTest, NewHistoryFileGetsItsHeaderKeyAndStatusLine)
{
    UpdateHisFileAdd("SITEA", "L1", "TOTAL", "SRV3", "First", "12-12-26");
    EXPECT_EQ(bytes(native(gInitPath + "SITEA.HIS")),
              "             DATA FILESYSTEM HISTORY\r\n"
              "\r\n"
              "Subdirectory                  Usage\r\n"
              "----------------------        ---------------------------\r\n"
              "SITEA\\L1\\TOTAL\\SRV3\r\n"
              "    Created     12-12-26      First\r\n");
}

TEST_F(DataTreeTest, HistoryStatusLineJoinsItsEntryOrANewOne)
{
    struct Case {
        const char* epoch;
        const char* location;
        const char* usage;
        const char* expectedFile;
    };
    const Case cases[] = {
        {"SRV3", "L1", "New survey", "expected/his_new_epoch.HIS"},
        {"SRV1", "L1", "Again", "expected/his_existing_epoch.HIS"},
        {"SRV9", "L2", "Again", "expected/his_last_epoch.HIS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expectedFile);
        useFixture("tree");
        UpdateHisFileAdd("SITEA", c.location, "TOTAL", c.epoch, c.usage, "12-12-26");
        EXPECT_EQ(bytes(native(gInitPath + "SITEA.HIS")), expected(c.expectedFile));
    }
    // The revived last entry now reads with its new status.
    auto histories = std::make_unique<HistorySlots>();
    ReadHisFile(*histories, 1, gInitPath, "SITEA.HIS");
    const HisRec& h = (*histories)[1];
    ASSERT_EQ(h.EntryCount, 4);
    EXPECT_EQ(h.Paths[4], "SITEA\\L2\\TOTAL\\SRV9");
    EXPECT_EQ(h.Dates[4], "12-12-26");
    EXPECT_EQ(errors(), 0u);
}

// A rewrite that cannot be finished (the file-size limit stands in for a full
// disk) is reported and leaves the old history whole.
TEST_F(DataTreeTest, FailedHistoryRewriteLeavesTheOldFileWhole)
{
    useFixture("tree");
    const auto path = native(gInitPath + "SITEA.HIS");
    const std::string before = bytes(path);
    ASSERT_GT(before.size(), 200u);
    ui_.script = {"No"};   // "Disk is full. Continue?"

    auto old = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &small);
    UpdateHisFileAdd("SITEA", "L1", "TOTAL", "SRV1", "Again", "12-12-26");
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old);

    EXPECT_EQ(errors("Disk is full"), 1u);
    EXPECT_EQ(bytes(path), before);
    for (const auto& f : fs::directory_iterator(path.parent_path()))
        EXPECT_EQ(f.path().filename().string().find(".kalmor"), std::string::npos) << f.path();
}

TEST_F(DataTreeTest, ReadOnlyHistoryIsRefusedAndLeftWhole)
{
    useFixture("tree");
    const auto path = native(gInitPath + "SITEA.HIS");
    const std::string before = bytes(path);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ui_.script = {"OK"};
    UpdateHisFileAdd("SITEA", "L1", "TOTAL", "SRV1", "Again", "12-12-26");
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(bytes(path), before);
    EXPECT_EQ(errors("Error : 70\r\n\r\nDescription : file " + gInitPath + "SITEA.HIS: read-only, not written"), 1u);
}

// A history replaced by a link in a folder others may write to: the
// addition is refused naming the file, and the link's target is neither
// read into a new history nor written.
TEST_F(DataTreeTest, HistoryAdditionRefusesALinkPlantedInPlaceOfTheHistory)
{
    useFixture("tree");
    const auto path = native(gInitPath + "SITEA.HIS");
    const auto victim = root_ / "private.txt";
    std::ofstream(victim) << "secret\r\n";
    fs::permissions(victim, fs::perms::owner_read | fs::perms::owner_write);
    fs::remove(path);
    fs::create_symlink(victim, path);
    fs::permissions(path.parent_path(), fs::perms::all | fs::perms::sticky_bit);
    ui_.script = {"OK"};
    UpdateHisFileAdd("SITEA", "L1", "TOTAL", "SRV1", "Again", "12-12-26");
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(bytes(victim), "secret\r\n");
    EXPECT_EQ(errors("SITEA.HIS: a link, not a file to write to"), 1u);
}

// Another user's 0666 path file and survey index, planted in a folder
// everybody may write to (sticky): the appenders of a user who is not root
// add the user's line to neither (it would be his to change), refuse
// naming the file, and his bytes stay.
TEST_F(DataTreeTest, AppendersRefuseAnotherUsersPlainFile)
{
    ASSERT_EQ(::chmod(root_.c_str(), 0755), 0);
    const auto pth = native(gInitPath + "SITEA.PTH");
    const auto idx = native(gInitPath + "SRV001.IDX");
    fs::permissions(pth.parent_path(), fs::perms::all | fs::perms::sticky_bit);
    for (const auto& path : {pth, idx}) {
        std::ofstream(path) << "his line\r\n";
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                  fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
        ASSERT_TRUE(testsupport::giveToAnotherUser(path));
    }
    const std::string said = testsupport::runAsThirdUser([&] {
        ui_.script = {"OK", "OK"};
        UpdatePthFileAdd("SITEA", "L1", "TOTAL", "SRV3");
        UpdateSrvIdx(gInitPath, "SRV001.IDX", "A", "DIR", "A", "12/01/2026");
        std::string counts;
        for (const char* name : {"SITEA.PTH", "SRV001.IDX"})
            counts += std::to_string(errors(std::string(name) +
                                            ": another user's file (nobody's), not a file of the user's own")) +
                      " ";
        return counts + std::to_string(errors());
    });
    EXPECT_EQ(said, "1 1 2");
    for (const auto& path : {pth, idx})
        EXPECT_EQ(bytes(path), "his line\r\n") << path;
}

// The history appender waits for the lock the INI engine takes on the
// folder: another program holds it, and marks when it lets go.
TEST_F(DataTreeTest, HistoryAdditionWaitsForTheSharedLock)
{
    useFixture("tree");
    const auto path = native(gInitPath + "SITEA.HIS");
    const auto marker = root_ / "released";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        plat::FolderLock lock(path.string());
        (void)!::write(ready[1], "x", 1);
        ::usleep(300 * 1000);
        std::ofstream(marker) << "x";
        ::_exit(0);
    }
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    UpdateHisFileAdd("SITEA", "L1", "TOTAL", "SRV1", "Again", "12-12-26");
    EXPECT_TRUE(fs::exists(marker));   // the addition ran only after the other program let go
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(bytes(path), expected("expected/his_existing_epoch.HIS"));
}
