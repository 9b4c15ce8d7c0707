// Adding a survey folder set through the survey-choice dialog, and the
// tree view's set-up, offscreen with scripted answers.
#include "folderTreeFixture.h"
#include "FormControls.h"

#include "kalmor/format.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <grp.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <map>

using formtest::control;

using namespace foldertest;
using desk::TreeButton;
using testsupport::kAnotherUser;

namespace {

class AddTest : public FolderTreeTest {
protected:
    // Told of each wait of addNow's addition for another's.
    std::function<void()> onWait;

    // Picks in the dialog as a user would: a root, a location, types, an epoch.
    static void pick(deskui::frmAddSurvey* d, const std::string& root, const std::string& location,
                     const std::vector<std::string>& types, const std::string& epoch, const std::string& history)
    {
        auto click = [](QListWidget* l, const std::string& code) {
            const auto found = l->findItems(QString::fromStdString(code), Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << code;
            emit l->itemClicked(found[0]);
        };
        if (!root.empty())
            click(control<QListWidget>(*d, "lstRoot"), root);
        if (!location.empty())
            click(control<QListWidget>(*d, "lstLocation"), location);
        for (const auto& t : types) {
            const auto found = control<QListWidget>(*d, "lstTypeMulti")->findItems(QString::fromStdString(t), Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << t;
            found[0]->setSelected(true);
        }
        if (!epoch.empty())
            click(control<QListWidget>(*d, "lstEpoch"), epoch);
        control<QLineEdit>(*d, "txtHistory")->setText(QString::fromStdString(history));
    }

    // Runs Add on a configuration-mode tree with `act` answering the dialog.
    void add(deskui::frmTree& tree, std::function<void(deskui::frmAddSurvey*)> act)
    {
        whenModal<deskui::frmAddSurvey>(act);
        tree.button(TreeButton::Add)->click();
    }

    std::string today() const { return plat::formatDateTime(plat::localNow(), "MM-dd-yy"); }

    // Add run on the tree's logic, the dialog answered P, `location`,
    // `types` and `epoch`, the history "by <uid>": "done" and the boxes
    // shown. `before` runs when the dialog has been answered, before
    // anything is made.
    std::string addNow(unsigned uid, const std::string& types, const std::string& epoch,
                       const std::function<void()>& before = {}, const std::string& location = "SITE1")
    {
        desk::TreeForm* form = nullptr;
        desk::TreeForm::Hooks hooks;
        hooks.addSurvey = [&](const std::string&) {
            if (before)
                before();
            form->lblRoot = "P";
            form->lblLocation = location;
            form->lblTypeMulti = types;
            form->lblEpoch = epoch;
            form->lblNewHistory = "by " + std::to_string(uid);
        };
        desk::TreeForm tree(hooks);
        form = &tree;
        RetryingUi waiting;
        waiting.waiting = onWait;
        plat::ScopedUi scope(&waiting);
        waiting.script = {"OK", "OK", "OK", "OK", "OK"};
        tree.Add();
        std::string said = "done";
        for (const auto& shown : waiting.shown)
            said += "\n" + shown.title + ": " + shown.text;
        return said;
    }

    // addNow as `uid` of the team with umask `mask`.
    std::string addAs(unsigned uid, mode_t mask, const std::string& types, const std::string& epoch)
    {
        const auto answer = testsupport::runAsUser(uid, testsupport::kTeamGroup, mask, [&](std::string& said) {
            said = addNow(uid, types, epoch);
            return 0;
        });
        EXPECT_EQ(answer.status, 0);
        return answer.said;
    }

    // Every name below `top` with its owner, rights and bytes.
    static std::map<std::string, std::string> snapshot(const fs::path& top)
    {
        std::map<std::string, std::string> out;
        for (auto it = fs::recursive_directory_iterator(top); it != fs::recursive_directory_iterator(); ++it) {
            struct stat st {};
            ::lstat(it->path().c_str(), &st);
            out[fs::relative(it->path(), top).generic_string()] =
                std::to_string(st.st_uid) + " " + std::to_string(st.st_mode) +
                (it->is_regular_file() ? " " + slurp(it->path()) : std::string());
        }
        return out;
    }

    // The data, list and coordinate folders of the team: its group's, 2775
    // or as `mode` says.
    void teamsTree(mode_t mode = 02775)
    {
        ASSERT_EQ(::chmod(root.c_str(), 0755), 0);
        for (const fs::path& dir : {data, init, data / "COORD"}) {
            ASSERT_EQ(::chown(dir.c_str(), 0, testsupport::kTeamGroup), 0);
            ASSERT_EQ(::chmod(dir.c_str(), mode), 0);
        }
    }

    // The survey P of the team's tree taken away again, root's lists kept.
    void removeRootP()
    {
        for (const fs::path& p : {data / "P", data / "COORD" / "SITE1", init / "P.PTH", init / "P.HIS"})
            fs::remove_all(p);
    }

    // Each line of the root's path file with the number of times it is there.
    std::map<std::string, int> pathLines() const
    {
        std::map<std::string, int> lines;
        const std::string all = slurp(init / "P.PTH");
        for (size_t at = 0, end; (end = all.find("\r\n", at)) != std::string::npos; at = end + 2)
            ++lines[all.substr(at, end - at)];
        return lines;
    }

    std::vector<std::string> foldersBelow(const fs::path& top) const
    {
        std::vector<std::string> out;
        for (auto it = fs::recursive_directory_iterator(top); it != fs::recursive_directory_iterator(); ++it)
            out.push_back(fs::relative(it->path(), top).generic_string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(AddTest, NewRootOnAnEmptyDataDriveMakesExactlyItsFoldersFilesAndLines)
{
    writeChoice({});
    scan();
    deskui::frmTree tree;
    tree.setMode("System Configuration ...");
    tree.setTempDirectory("");
    tree.Activated();
    std::string start;
    add(tree, [&](deskui::frmAddSurvey* d) {
        start = control<QLabel>(*d, "lblDirectory")->text().toStdString();
        EXPECT_EQ(d->windowTitle(), "Select Survey to Add");
        pick(d, "P", "SITE1", {"ANGLE", "DIST"}, "SRV003", "New bridge survey");
        control<QToolButton>(*d, "cmdOK")->click();
    });
    EXPECT_EQ(start, "D:\\KALMOR\\");
    const std::vector<std::string> made = {
        "P", "P/SITE1", "P/SITE1/ADJUST", "P/SITE1/ADJUST/SRV003", "P/SITE1/ANGLE", "P/SITE1/ANGLE/SRV003",
        "P/SITE1/ANGLE/SRV003/SRV003.IDX", "P/SITE1/DIST", "P/SITE1/DIST/SRV003", "P/SITE1/DIST/SRV003/SRV003.IDX"};
    EXPECT_EQ(foldersBelow(data / "P").size() + 1, made.size());
    for (const auto& f : made)
        EXPECT_TRUE(fs::exists(data / f)) << f;
    const std::vector<std::string> coord = {"3DIM.DAT", "3DIM.IDX", "3DIM.LST", "BNCHMARK.DAT", "BNCHMARK.IDX",
                                            "BNCHMARK.LST", "IDEAL.DAT", "IDEAL.IDX", "IDEAL.LST", "MONUMENT.DAT",
                                            "MONUMENT.IDX", "MONUMENT.LST", "SITE1.REF"};
    EXPECT_EQ(foldersBelow(data / "COORD" / "SITE1"), coord);
    EXPECT_EQ(slurp(init / "P.PTH"), " *       P         SITE1     ANGLE     SRV003\r\n"
                                     " *       P         SITE1     DIST      SRV003\r\n");
    const std::string his = slurp(init / "P.HIS");
    const std::string created = "    Created     " + today() + "      New bridge survey\r\n";
    EXPECT_NE(his.find("P\\SITE1\\ANGLE\\SRV003\r\n" + created + "P\\SITE1\\DIST\\SRV003\r\n" + created),
              std::string::npos)
        << his;
    // The tree shows the new nodes and selects the first type's new survey.
    for (const char* key : {"D:\\KALMOR\\P\\SITE1\\ANGLE\\SRV003\\", "D:\\KALMOR\\P\\SITE1\\DIST\\SRV003\\",
                            "D:\\KALMOR\\P\\SITE1\\ADJUST\\SRV003\\"})
        EXPECT_NE(tree.form.tree.find(key), 0) << key;
    EXPECT_EQ(tree.form.lblDirectory, "D:\\KALMOR\\P\\SITE1\\ANGLE\\SRV003\\");
    EXPECT_TRUE(tree.isVisible());
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(AddTest, SecondEpochExistingIndexAndCancel)
{
    writeChoice({"SITE1 ANGLE SRV001"});
    spit(data / "COORD" / "SITE1" / "KEEP", "");
    spit(data / "P" / "SITE1" / "ANGLE" / "SRV002" / "SRV002.IDX", "made by hand");
    scan();
    deskui::frmTree tree;
    tree.setMode("System Configuration ...");
    tree.setTempDirectory("D:\\KALMOR\\P\\SITE1\\ANGLE\\SRV001\\");
    tree.Activated();
    // Cancel: nothing changes and the tree is not rebuilt.
    const int version = tree.form.treeVersion;
    add(tree, [](deskui::frmAddSurvey* d) {
        EXPECT_EQ(control<QLabel>(*d, "lblRoot")->text(), "P");
        EXPECT_EQ(control<QLabel>(*d, "lblLocation")->text(), "SITE1");
        control<QToolButton>(*d, "cmdCancel")->click();
    });
    EXPECT_EQ(tree.form.treeVersion, version);
    EXPECT_TRUE(tree.isVisible());
    EXPECT_EQ(slurp(init / "P.PTH"), " *       P         SITE1     ANGLE     SRV001\r\n");

    // The root and location come pre-selected from the start folder; the
    // epoch in use for ANGLE is not offered.
    ui.script = {"No"};
    add(tree, [](deskui::frmAddSurvey* d) {
        pick(d, "", "", {"ANGLE"}, "", "");
        std::vector<std::string> offered;
        for (int i = 0; i < control<QListWidget>(*d, "lstEpoch")->count(); ++i)
            offered.push_back(control<QListWidget>(*d, "lstEpoch")->item(i)->text().toStdString());
        EXPECT_EQ(offered, (std::vector<std::string>{"SRV002", "SRV003"}));
        pick(d, "", "", {}, "SRV002", "");
        control<QToolButton>(*d, "cmdOK")->click();
    });
    EXPECT_EQ(slurp(data / "P" / "SITE1" / "ANGLE" / "SRV002" / "SRV002.IDX"), "made by hand");
    EXPECT_TRUE(fs::exists(data / "P" / "SITE1" / "ADJUST" / "SRV002"));
    EXPECT_EQ(foldersBelow(data / "COORD" / "SITE1"), std::vector<std::string>{"KEEP"});
    EXPECT_EQ(slurp(init / "P.PTH"), " *       P         SITE1     ANGLE     SRV001\r\n"
                                     " *       P         SITE1     ANGLE     SRV002\r\n");
    // An empty history was asked about once, answered No, and written empty.
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "No History Information");
    const std::string his = slurp(init / "P.HIS");
    const std::string entry = "P\\SITE1\\ANGLE\\SRV002\r\n    Created     " + today();
    const auto at = his.find(entry);
    ASSERT_NE(at, std::string::npos) << his;
    const auto end = his.find("\r\n", at + entry.size());
    EXPECT_EQ(his.substr(at + entry.size(), end - at - entry.size()).find_first_not_of(' '), std::string::npos);
    EXPECT_NE(tree.form.tree.find("D:\\KALMOR\\P\\SITE1\\ANGLE\\SRV002\\"), 0);
    // The tree keeps the user's place and selects the survey just added.
    EXPECT_EQ(control<QLabel>(tree, "lblDirectory")->text().toStdString(), "D:\\KALMOR\\P\\SITE1\\ANGLE\\SRV002\\");
    ASSERT_NE(control<QTreeWidget>(tree, "trvDirectory")->currentItem(), nullptr);
    EXPECT_EQ(tree.form.tree[control<QTreeWidget>(tree, "trvDirectory")->currentItem()->data(0, Qt::UserRole).toInt()].key,
              "D:\\KALMOR\\P\\SITE1\\ANGLE\\SRV002\\");
    for (const char* key : {"D:\\KALMOR\\", "D:\\KALMOR\\P\\", "D:\\KALMOR\\P\\SITE1\\", "D:\\KALMOR\\P\\SITE1\\ANGLE\\",
                            "D:\\KALMOR\\P\\SITE1\\ANGLE\\SRV001\\"})
        EXPECT_TRUE(tree.form.tree[tree.form.tree.find(key)].expanded) << key;
}

TEST_F(AddTest, FolderThatCannotBeMadeIsReportedAndNamedByNoLine)
{
    writeChoice({"SITE1 ANGLE SRV001"});
    scan();
    const fs::path location = data / "P" / "SITE1";
    // A read-only parent, or (for the super-user, who writes anywhere) a
    // file standing where the folder goes.
    const bool readOnly = ::geteuid() != 0;
    if (readOnly)
        fs::permissions(location, fs::perms::owner_read | fs::perms::owner_exec);
    else
        spit(location / "DIST", "in the way");
    deskui::frmTree tree;
    tree.setMode("System Configuration ...");
    tree.Activated();
    ui.script = {"OK", "OK", "OK"};
    add(tree, [](deskui::frmAddSurvey* d) {
        pick(d, "P", "SITE1", {"DIST"}, "SRV002", "x");
        control<QToolButton>(*d, "cmdOK")->click();
    });
    fs::permissions(location, fs::perms::owner_all);
    EXPECT_EQ(ui.count("msgbox", "frmTree-cmdAdd"), 1u);
    EXPECT_EQ(ui.count("msgbox", readOnly ? "folder D:\\KALMOR\\P\\SITE1\\DIST: not made: the user may not write "
                                            "to its folder D:\\KALMOR\\P\\SITE1"
                                          : "folder D:\\KALMOR\\P\\SITE1\\DIST: not made: a file of that name "
                                            "stands in its place"),
              1u);
    EXPECT_FALSE(fs::is_directory(location / "DIST"));
    EXPECT_EQ(slurp(init / "P.PTH"), " *       P         SITE1     ANGLE     SRV001\r\n");
    EXPECT_EQ(slurp(init / "P.HIS").find("DIST"), std::string::npos);
    // No folder of the addition is left, and the tree stays as it was.
    EXPECT_FALSE(fs::exists(location / "ADJUST"));
    EXPECT_NE(tree.form.tree.find("D:\\KALMOR\\P\\SITE1\\ANGLE\\SRV001\\"), 0);
}

// A team's data tree (2775, and 3775 where only a file's owner may replace
// it): the member of umask 022 adds a survey; every folder it makes is the
// team's (2775), and so are the files (0664): the root's path and history
// files, the survey index. The other member (umask 002) uploads into the
// survey, writes in its run folder (ADJUST) and adds a survey beside it,
// into the root's files the first member made; a third (umask 022) adds
// one more.
TEST_F(AddTest, AMemberOfUmask022AddsASurveyTheOthersWriteInAndAddOnesBeside)
{
    writeChoice({});
    for (const mode_t mode : {mode_t(02775), mode_t(03775)}) {
        SCOPED_TRACE(mode == 03775 ? "3775" : "2775");
        removeRootP();
        teamsTree(mode);
        scan();
        EXPECT_EQ(addAs(testsupport::kSecondUser, 022, "ANGLE DIST ", "SRV003"), "done");
        for (const char* folder : {"P", "P/SITE1", "P/SITE1/ANGLE", "P/SITE1/ANGLE/SRV003", "P/SITE1/DIST/SRV003",
                                   "P/SITE1/ADJUST", "P/SITE1/ADJUST/SRV003", "COORD/SITE1"}) {
            struct stat st {};
            ASSERT_EQ(::stat((data / folder).c_str(), &st), 0) << folder;
            EXPECT_EQ(st.st_mode & 07777, 02775u) << folder;
            EXPECT_EQ(st.st_uid, testsupport::kSecondUser) << folder;
            EXPECT_EQ(st.st_gid, testsupport::kTeamGroup) << folder;
        }
        for (const char* file : {"INIT/P.PTH", "INIT/P.HIS", "P/SITE1/ANGLE/SRV003/SRV003.IDX", "COORD/SITE1/3DIM.DAT",
                                 "COORD/SITE1/SITE1.REF"}) {
            struct stat st {};
            ASSERT_EQ(::stat((data / file).c_str(), &st), 0) << file;
            EXPECT_EQ(st.st_mode & 07777, 0664u) << file;
            EXPECT_EQ(st.st_uid, testsupport::kSecondUser) << file;
            EXPECT_EQ(st.st_gid, testsupport::kTeamGroup) << file;
        }
        const auto written =
            testsupport::runAsUser(testsupport::kAnotherUser, testsupport::kTeamGroup, 002, [&](std::string& said) {
                plat::writeFileAtomic("D:\\KALMOR\\P\\SITE1\\ANGLE\\SRV003\\A.DIR", "A\r\n");
                plat::writeFileAtomic("D:\\KALMOR\\P\\SITE1\\ADJUST\\SRV003\\NET.OUT.FAILED", "N\r\n");
                said = "written";
                return 0;
            });
        EXPECT_EQ(written.said, "written");
        EXPECT_EQ(addAs(kAnotherUser, 002, "ANGLE ", "SRV002"), "done");
        EXPECT_EQ(addAs(testsupport::kThirdUser, 022, "DIST ", "SRV001"), "done");
        EXPECT_TRUE(fs::is_directory(data / "P" / "SITE1" / "ANGLE" / "SRV002"));
        EXPECT_TRUE(fs::is_directory(data / "P" / "SITE1" / "DIST" / "SRV001"));
        EXPECT_EQ(slurp(init / "P.PTH"), " *       P         SITE1     ANGLE     SRV003\r\n"
                                         " *       P         SITE1     DIST      SRV003\r\n"
                                         " *       P         SITE1     ANGLE     SRV002\r\n"
                                         " *       P         SITE1     DIST      SRV001\r\n");
        const std::string his = slurp(init / "P.HIS");
        for (const std::string& key : {"P\\SITE1\\ANGLE\\SRV003\r\n    Created     " + today() + "      by 64242",
                                       "P\\SITE1\\DIST\\SRV003\r\n    Created     " + today() + "      by 64242",
                                       "P\\SITE1\\ANGLE\\SRV002\r\n    Created     " + today() + "      by 65534",
                                       "P\\SITE1\\DIST\\SRV001\r\n    Created     " + today() + "      by 65533"})
            EXPECT_NE(his.find(key), std::string::npos) << key << "\n" << his;
        // Where the folder forbids replacing them, the first member's files
        // were written into in place, still his and the team's.
        for (const char* file : {"INIT/P.PTH", "INIT/P.HIS"}) {
            struct stat st {};
            ASSERT_EQ(::stat((data / file).c_str(), &st), 0) << file;
            EXPECT_EQ(st.st_mode & 07777, 0664u) << file;
            if (mode & S_ISVTX) {
                EXPECT_EQ(st.st_uid, testsupport::kSecondUser) << file;
            }
        }
    }
}

// Two members add the same new survey at the same moment. Set one way
// after the other: the first member's addition has made the new folders
// when the other's begins, which uses them, saying nothing; the first's
// then finishes, saying nothing; the root's path file holds each line
// once. The survey added again from a dialog opened before (it still
// offers it) changes no line. Then at once for real, round after round,
// each round a new location: both say nothing, the path file holds each
// line once, and the folders are there.
TEST_F(AddTest, TwoAdditionsOfOneSurveyAtOnceMakeItOnceSayingNothing)
{
    writeChoice({});
    teamsTree(03775);
    scan();
    const std::vector<std::string> made = {"P", "P/SITE1", "P/SITE1/ANGLE", "P/SITE1/ANGLE/SRV003"};
    // The first member's addition at its folders, before the other's.
    const auto answer =
        testsupport::runAsUser(testsupport::kSecondUser, testsupport::kTeamGroup, 022, [&](std::string&) {
            plat::makeDirs("D:\\KALMOR\\P\\SITE1\\ANGLE\\SRV003");
            return 0;
        });
    ASSERT_EQ(answer.status, 0);
    EXPECT_EQ(addAs(kAnotherUser, 002, "ANGLE ", "SRV003"), "done");
    EXPECT_EQ(addAs(testsupport::kSecondUser, 022, "ANGLE ", "SRV003"), "done");
    EXPECT_EQ(addAs(testsupport::kThirdUser, 022, "ANGLE ", "SRV003"), "done");
    EXPECT_EQ(pathLines(), (std::map<std::string, int>{{" *       P         SITE1     ANGLE     SRV003", 1}}));
    for (const auto& folder : made) {
        struct stat st {};
        ASSERT_EQ(::stat((data / folder).c_str(), &st), 0) << folder;
        EXPECT_EQ(st.st_uid, testsupport::kSecondUser) << folder;
    }
    EXPECT_TRUE(fs::exists(data / "P" / "SITE1" / "ANGLE" / "SRV003" / "SRV003.IDX"));

    // Each member's addition is a program of his own, started from this
    // one thread; both wait, once ready, until both are.
    struct Member {
        unsigned uid;
        mode_t mask;
        testsupport::StartedStep step{};
    };
    constexpr int kRounds = 8;
    for (int round = 1; round <= kRounds; ++round) {
        const std::string location = "L" + std::to_string(round);
        SCOPED_TRACE(location);
        int ready[2], go[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(go), 0);
        Member members[] = {{testsupport::kSecondUser, 022}, {kAnotherUser, 002}};
        for (Member& m : members)
            m.step = testsupport::startAsUser(m.uid, testsupport::kTeamGroup, m.mask, [&](std::string& said) {
                said = addNow(
                    m.uid, "ANGLE DIST ", "SRV001",
                    [&] {
                        (void)!::write(ready[1], "r", 1);
                        char c = 0;
                        (void)!::read(go[0], &c, 1);
                    },
                    location);
                return 0;
            });
        char c = 0;
        for (int n = 0; n < 2; ++n)
            ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ASSERT_EQ(::write(go[1], "gg", 2), 2);
        for (Member& m : members) {
            const testsupport::StepAnswer answer = testsupport::awaitStep(m.step);
            EXPECT_EQ(answer.status, 0) << m.uid;
            EXPECT_EQ(answer.said, "done") << m.uid;
        }
        for (const int fd : {ready[0], ready[1], go[0], go[1]})
            ::close(fd);
        for (const char* type : {"ANGLE", "DIST"}) {
            std::string line = " *       P         " + location;
            line += std::string(10 - location.size(), ' ') + type + std::string(10 - std::strlen(type), ' ') + "SRV001";
            EXPECT_EQ(pathLines()[line], 1) << line;
            EXPECT_TRUE(fs::exists(data / "P" / location / type / "SRV001" / "SRV001.IDX")) << type;
        }
        EXPECT_TRUE(fs::is_directory(data / "P" / location / "ADJUST" / "SRV001"));
        // The location's point database whole, the team's; each survey's
        // history line once.
        const fs::path coord = data / "COORD" / location;
        EXPECT_EQ(foldersBelow(coord).size(), 13u) << location;
        for (const std::string& name : {std::string("3DIM.DAT"), location + ".REF"}) {
            struct stat st {};
            ASSERT_EQ(::stat((coord / name).c_str(), &st), 0) << name;
            EXPECT_EQ(st.st_gid, testsupport::kTeamGroup) << name;
            EXPECT_EQ(st.st_mode & 0777, 0664u) << name;
        }
        const std::string his = slurp(init / "P.HIS");
        for (const char* type : {"ANGLE", "DIST"}) {
            const std::string key = "P\\" + location + "\\" + type + "\\SRV001\r\n";
            const size_t at = his.find(key);
            ASSERT_NE(at, std::string::npos) << key << his;
            EXPECT_EQ(his.find(key, at + 1), std::string::npos) << key << his;
            const size_t status = at + key.size(), next = his.find("\r\n", status) + 2;
            EXPECT_EQ(his.compare(status, 16, "    Created     "), 0) << his;
            EXPECT_NE(his.compare(next, 16, "    Created     "), 0) << his;
        }
    }
    EXPECT_EQ(pathLines().size(), 1u + 2u * kRounds);
}

// Two members add surveys of one new location at once; the first's is
// held once it has made the location's folders and begun its point
// database, while the second's starts. The second waits for it (its box
// answered Retry). The first's is then refused at its survey index (a
// folder stands in its place) and undone; the second's then makes what
// it needs, the location's point database too, and says nothing.
TEST_F(AddTest, AnAdditionUndoneWhileAnotherWaitsLeavesTheOtherWhole)
{
    writeChoice({});
    teamsTree(03775);
    scan();
    int held[2], go[2], waited[2];
    for (int* p : {held, go, waited})
        ASSERT_EQ(::pipe(p), 0);
    testsupport::StartedStep first =
        testsupport::startAsUser(testsupport::kSecondUser, testsupport::kTeamGroup, 022, [&](std::string& said) {
            bool fired = false;
            plat::testhook::setInstallHook([&](const std::string& target) {
                if (fired || target.size() < 9 || target.compare(target.size() - 9, 9, "/3DIM.DAT") != 0)
                    return;
                fired = true;
                (void)!::write(held[1], "h", 1);
                pollfd wait{go[0], POLLIN, 0};
                ::poll(&wait, 1, 120000);
            });
            said = addNow(testsupport::kSecondUser, "ANGLE ", "SRV001", {}, "L1");
            return 0;
        });
    char c = 0;
    ASSERT_EQ(::read(held[0], &c, 1), 1);
    // What keeps the first from writing its survey index, the test's.
    const fs::path blocked = data / "P" / "L1" / "ANGLE" / "SRV001" / "SRV001.IDX";
    fs::create_directories(blocked);
    testsupport::StartedStep second =
        testsupport::startAsUser(kAnotherUser, testsupport::kTeamGroup, 002, [&](std::string& said) {
            onWait = [&] { (void)!::write(waited[1], "w", 1); };
            said = addNow(kAnotherUser, "DIST ", "SRV001", {}, "L1");
            return 0;
        });
    // The second waits for the first (or, were it not held up, ends).
    pollfd either[] = {{waited[0], POLLIN, 0}, {second.words, POLLIN, 0}};
    ASSERT_GT(::poll(either, 2, 120000), 0);
    EXPECT_TRUE(either[0].revents & POLLIN) << "the second addition did not wait for the first";
    ASSERT_EQ(::write(go[1], "g", 1), 1);
    const testsupport::StepAnswer firstAnswer = testsupport::awaitStep(first);
    const testsupport::StepAnswer secondAnswer = testsupport::awaitStep(second);
    for (int* p : {held, go, waited})
        for (int i : {0, 1})
            ::close(p[i]);
    EXPECT_EQ(firstAnswer.status, 0);
    EXPECT_EQ(firstAnswer.said.rfind("done\nProgram Error: Error : 75", 0), 0u) << firstAnswer.said;
    EXPECT_EQ(secondAnswer.status, 0);
    EXPECT_EQ(secondAnswer.said, "done");
    EXPECT_EQ(pathLines(), (std::map<std::string, int>{{" *       P         L1        DIST      SRV001", 1}}));
    const std::string his = slurp(init / "P.HIS");
    EXPECT_NE(his.find("P\\L1\\DIST\\SRV001\r\n    Created"), std::string::npos) << his;
    EXPECT_EQ(his.find("ANGLE"), std::string::npos) << his;
    EXPECT_EQ(foldersBelow(data / "COORD" / "L1").size(), 13u);
    EXPECT_TRUE(fs::exists(data / "COORD" / "L1" / "L1.REF"));
    EXPECT_TRUE(fs::exists(data / "P" / "L1" / "DIST" / "SRV001" / "SRV001.IDX"));
    EXPECT_TRUE(fs::is_directory(data / "P" / "L1" / "ADJUST" / "SRV001"));
}

// The other member adds a survey under a location whose folder the first
// member made his alone (2755, as his umask 022 left it before folders
// were the team's): the first folder that cannot be made stops the
// addition, one box names it, and nothing changes, neither a folder nor
// the root's path and history files.
TEST_F(AddTest, AnAdditionRefusedHalfWayChangesNothingAndNamesTheFolder)
{
    writeChoice({"SITE1 ANGLE SRV001"});
    spit(init / "P.HIS", "             DATA FILESYSTEM HISTORY\r\n\r\nSubdirectory                  Usage\r\n"
                         "----------------------        ---------------------------\r\n"
                         "P\\SITE1\\ANGLE\\SRV001\r\n    Created     01-02-26      first\r\n");
    teamsTree();
    for (const fs::path& dir : {data / "P", data / "P" / "SITE1", data / "P" / "SITE1" / "ANGLE"}) {
        ASSERT_EQ(::chown(dir.c_str(), testsupport::kSecondUser, testsupport::kTeamGroup), 0);
        ASSERT_EQ(::chmod(dir.c_str(), dir == data / "P" / "SITE1" ? 02755 : 02775), 0);
    }
    for (const fs::path& file : {init / "P.PTH", init / "P.HIS"})
        ASSERT_EQ(::chmod(file.c_str(), 0664), 0);
    scan();
    const auto before = snapshot(data);
    const std::string said = addAs(kAnotherUser, 002, "ANGLE DIST ", "SRV002");
    EXPECT_EQ(said.substr(0, said.find("\r\n\r\nSource : ")),
              "done\nProgram Error: Error : 70\r\n\r\nDescription : folder D:\\KALMOR\\P\\SITE1\\DIST: not made: "
              "the user may not write to its folder D:\\KALMOR\\P\\SITE1");
    EXPECT_EQ(said.find("\nProgram Error", said.find("\nProgram Error") + 1), std::string::npos) << said;
    EXPECT_EQ(snapshot(data), before);
}

TEST_F(AddTest, DialogOffersTheFreeEpochsAndAsksForWhatIsMissing)
{
    writeChoice({"SITE1 ANGLE SRV001", "SITE1 DIST SRV002"});
    scan();
    desk::AddSurvey d;
    d.SetDirectory("D:\\KALMOR\\P\\SITE1\\");
    EXPECT_EQ(d.roots, std::vector<std::string>{"P"});
    EXPECT_EQ(d.lblRoot, "P");
    EXPECT_EQ(d.lblLocation, "SITE1");
    auto type = [&](const std::string& code) {
        return static_cast<int>(std::find(d.types.begin(), d.types.end(), code) - d.types.begin());
    };
    using V = std::vector<std::string>;
    EXPECT_TRUE(d.epochs.empty());
    d.SelectType(type("ANGLE"), true);
    EXPECT_EQ(d.epochs, (V{"SRV002", "SRV003"}));
    d.ClickEpoch("SRV002");
    d.SelectType(type("DIST"), true);
    EXPECT_EQ(d.epochs, (V{"SRV003"}));
    EXPECT_TRUE(d.lblEpoch.empty());   // a changed selection drops the epoch
    d.SelectType(type("ANGLE"), false);
    d.SelectType(type("DIST"), false);
    EXPECT_EQ(d.epochs, (V{"SRV001", "SRV002", "SRV003"}));

    desk::TreeForm tree;
    ui.script = {"OK"};
    EXPECT_FALSE(d.OK(tree));
    EXPECT_EQ(ui.shown.back().title, "Missing Information");
    EXPECT_EQ(ui.shown.back().text, "All entries must be full to add direcotory.");
    d.ClickEpoch("SRV003");
    d.SelectType(type("DIST"), true);
    d.SelectType(type("ANGLE"), true);
    d.ClickEpoch("SRV003");
    d.txtHistory = "h";
    EXPECT_TRUE(d.OK(tree));
    EXPECT_EQ(tree.lblTypeMulti, "ANGLE DIST ");   // list order, each with its blank
    EXPECT_EQ(tree.lblNewHistory, "h");

    // Start folders: a missing one, the data folder, an epoch's sub-folder.
    for (const char* start : {"D:\\KALMOR\\NOWHERE\\", "D:\\KALMOR\\", ""}) {
        d.SetDirectory(start);
        EXPECT_EQ(d.roots, V{"P"}) << start;
        EXPECT_TRUE(d.lblRoot.empty()) << start;
        EXPECT_TRUE(d.locations.empty()) << start;
    }
    EXPECT_TRUE(d.lblDirectory.empty());
    fs::create_directories(data / "P" / "SITE1" / "ANGLE" / "SRV001" / "RAW");
    d.SetDirectory("D:\\KALMOR\\P\\SITE1\\ANGLE\\SRV001\\RAW\\");
    EXPECT_EQ(d.roots, V{"P"});
    EXPECT_TRUE(d.lblRoot.empty());
}

TEST_F(AddTest, ChoiceListedTwiceStillGivesTheWholeTreeWithOneReport)
{
    writeChoice({"SITE1 ANGLE SRV001", "SITE1 DIST SRV002"}, "P        1 Pier\r\nP        1 Pier\r\n");
    scan();
    ASSERT_GE(gTreeModelCount, 4);
    ui.script = {"OK"};
    desk::TreeNodes nodes;
    desk::KalmorTreeSetup(gTreeModel, gTreeModelCount, nodes);
    EXPECT_EQ(ui.count("msgbox", "more than once"), 1u);
    EXPECT_EQ(nodes.count(), 7);   // Data Drive, P, SITE1, ANGLE, SRV001, DIST, SRV002
    for (const char* key : {"D:\\KALMOR\\P\\SITE1\\ANGLE\\SRV001\\", "D:\\KALMOR\\P\\SITE1\\DIST\\SRV002\\"})
        EXPECT_NE(nodes.find(key), 0) << key;
}

TEST(TreeSetup, BuildsOneNodePerFolderUnderItsParent)
{
    gDataDrive = "D:\\KALMOR\\";
    auto entry = [](const char* epoch, const char* sub) {
        PthRec e;
        e.Root = "P";
        e.RootTitle = "Pier";
        e.Location = "L";
        e.DataType = "T";
        e.Epoch = epoch;
        e.EpochText = std::string("text ") + epoch;
        e.SubFolder = sub;
        return e;
    };
    desk::TreeNodes empty;
    desk::KalmorTreeSetup({PthRec{}}, 0, empty);
    ASSERT_EQ(empty.count(), 1);
    EXPECT_EQ(empty[1].text, "Data Drive");
    EXPECT_TRUE(empty[1].expanded);

    const std::vector<PthRec> model = {PthRec{}, entry("E1", ""), entry("E1", "RAW"), entry("E1", "RED"),
                                       entry("E2", ""), entry("E2", "")};
    desk::TreeNodes nodes;
    desk::KalmorTreeSetup(model, 5, nodes);
    std::vector<std::string> keys;
    for (int i = 1; i <= nodes.count(); ++i)
        keys.push_back(nodes[i].key + "|" + nodes[i].text + "|" + nodes[nodes[i].parent].key);
    const std::vector<std::string> expected = {
        "D:\\KALMOR\\|Data Drive|",
        "D:\\KALMOR\\P\\|Pier|D:\\KALMOR\\",
        "D:\\KALMOR\\P\\L\\|L|D:\\KALMOR\\P\\",
        "D:\\KALMOR\\P\\L\\T\\|T|D:\\KALMOR\\P\\L\\",
        "D:\\KALMOR\\P\\L\\T\\E1\\|text E1|D:\\KALMOR\\P\\L\\T\\",
        "D:\\KALMOR\\P\\L\\T\\E1\\RAW\\|RAW|D:\\KALMOR\\P\\L\\T\\E1\\",
        "D:\\KALMOR\\P\\L\\T\\E1\\RED\\|RED|D:\\KALMOR\\P\\L\\T\\E1\\",
        "D:\\KALMOR\\P\\L\\T\\E2\\|text E2|D:\\KALMOR\\P\\L\\T\\",
    };
    EXPECT_EQ(keys, expected);
    gDataDrive.clear();
}

TEST(TreeSetup, AFolderWithoutADescriptionShowsItsName)
{
    gDataDrive = "D:\\KALMOR\\";
    // What the lists describe shows as described; a folder they do not
    // name (an adjustment folder never is) shows its own name.
    auto entry = [](const char* title, const char* location, const char* type, const char* epoch) {
        PthRec e;
        e.Root = "BRIDGE";
        e.RootTitle = title;
        e.Location = "NORTH";
        e.LocationText = location;
        e.DataType = "ADJUST";
        e.DataTypeText = type;
        e.Epoch = "NET1";
        e.EpochText = epoch;
        return e;
    };
    const struct {
        const char* what;
        PthRec e;
        std::vector<std::string> texts;   // root, location, data type, epoch
    } cases[] = {
        {"an adjustment folder",
         entry("Bridge", "North", "Adjustment files", ""),
         {"Bridge", "North", "Adjustment files", "NET1"}},
        {"nothing described", entry("", "", "", ""), {"BRIDGE", "NORTH", "ADJUST", "NET1"}},
        {"all described",
         entry("Bridge", "North", "Adjustment files", "Net one"),
         {"Bridge", "North", "Adjustment files", "Net one"}},
    };
    for (const auto& c : cases) {
        desk::TreeNodes nodes;
        desk::KalmorTreeSetup({PthRec{}, c.e}, 1, nodes);
        std::vector<std::string> texts;
        for (int i = 2; i <= nodes.count(); ++i)
            texts.push_back(nodes[i].text);
        EXPECT_EQ(texts, c.texts) << c.what;
    }
    gDataDrive.clear();
}

TEST(TreeRules, PicturesAndStartFolderChain)
{
    const std::tuple<const char*, const char*, const char*> pictures[] = {
        {"STN1.001", "D:\\K\\P\\L\\DIRECT\\S\\", "direct"}, {"STN1.001", "D:\\K\\P\\L\\DIST\\S\\", "dist"},
        {"X.TC2", "D:\\K\\", "dist"},   {"X.DST", "D:\\K\\", "dist"},   {"X.IVL", "D:\\K\\", "level"},
        {"X.1", "D:\\K\\", "input"},    {"X.INP", "D:\\K\\", "input"},  {"NOEXT", "D:\\K\\DIRECT\\", "form"},
        {"A.DIR", "D:\\K\\", "direct"}, {"R.RES", "D:\\K\\", "reduce"}, {"X.01A", "D:\\K\\DIRECT\\", "form"}};
    for (const auto& [name, folder, picture] : pictures)
        EXPECT_EQ(desk::FilePicture(name, folder), picture) << name << " in " << folder;
    EXPECT_EQ(desk::FolderChain("D:\\DATA\\A\\B\\"),
              (std::vector<std::string>{"D:\\DATA\\A\\B\\", "D:\\DATA\\A\\", "D:\\DATA\\", "D:\\"}));
    EXPECT_EQ(desk::FolderChain("D:\\DATA\\A"), (std::vector<std::string>{"D:\\DATA\\A", "D:\\DATA\\", "D:\\"}));
}

} // namespace
