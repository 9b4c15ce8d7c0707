// Another user's plain files in a folder others may write to (sticky 1777),
// under the names the suite's writers, readers and recoveries use: none of
// them is taken for the user's own.
#include "kalmor/errors.h"
#include "kalmor/fileset.h"
#include "kalmor/fs.h"
#include "kalmor/ini.h"
#include "kalmor/textfile.h"
#include "kalmor/testsupport.h"

#include <cerrno>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testsupport::giveToAnotherUser;
using testsupport::readBytes;
using testsupport::writeBytes;

struct Outcome {
    int error = 0;
    std::string said;
};

Outcome outcomeOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const plat::RtError& e) {
        return {e.number(), e.description()};
    }
    return {};
}

mode_t userMask()
{
    const mode_t m = ::umask(022);
    ::umask(m);
    return m;
}

struct stat lstatOf(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// D: is mapped; "D:\SHARED RUN" is a folder everybody may write to.
class OthersFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        box_.mapDrives({'D'});
        folder_ = (box_.drive('D') / "SHARED RUN").string();
        fs::create_directories(folder_);
        ASSERT_EQ(::chmod(folder_.c_str(), 01777), 0);
    }
    std::string native(const std::string& name) const { return folder_ + "/" + name; }
    static std::string shown(const std::string& name) { return "D:\\SHARED RUN\\" + name; }
    // A plain file of another user's, with `mode`.
    void plant(const std::string& name, const std::string& bytes, mode_t mode)
    {
        writeBytes(native(name), bytes);
        ASSERT_EQ(::chmod(native(name).c_str(), mode), 0);
        ASSERT_TRUE(giveToAnotherUser(native(name)));
        ASSERT_EQ(::chmod(native(name).c_str(), mode), 0);   // chown drops set-ID bits
    }

    testsupport::Sandbox box_;
    std::string folder_;
};

// A journal and a staged file planted beside the user's NET.INP: carried
// out, his staged file would replace the user's input (his distance
// 17.382960 for the user's 16.38296), and every reader would return it.
// Another user's journal or staged file is refused naming it; nothing
// changes, and the readers read the user's file. The user's own journal
// and staged file (a change of the user's that was killed) is finished.
TEST_F(OthersFiles, PlantedJournalOrStagedFileIsNeverCarriedOut)
{
    const std::string mine = "DIST P1 P2 16.38296\r\n";
    const std::string his = "DIST P1 P2 17.382960\r\n";
    struct Case {
        const char* what;
        bool hisJournal, hisStaged;
        const char* refused;   // the file named, empty when finished
    } cases[] = {
        {"his journal and staged file", true, true, ".kalmor-set-journal"},
        {"his journal, a staged file of the user's", true, false, ".kalmor-set-journal"},
        {"the user's journal, his staged file", false, true, ".kalmor-set-0"},
        {"the user's own killed change", false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& e : fs::directory_iterator(folder_))
            fs::remove(e.path());
        writeBytes(native("NET.INP"), mine);
        writeBytes(native(".kalmor-set-journal"), "NET.INP\nend\n");
        writeBytes(native(".kalmor-set-0"), his);
        if (c.hisJournal) {
            ASSERT_TRUE(giveToAnotherUser(native(".kalmor-set-journal")));
        }
        if (c.hisStaged) {
            ASSERT_TRUE(giveToAnotherUser(native(".kalmor-set-0")));
        }
        const bool refused = *c.refused != 0;
        // A reader that does not settle reads as the journal says only
        // when journal and staged file are the user's.
        EXPECT_EQ(plat::readFile("D:\\SHARED RUN\\NET.INP"), refused ? mine : his);
        std::string reason;
        EXPECT_EQ(plat::settleFileSet("D:\\SHARED RUN", {"NET.INP"}, reason), !refused);
        // A change of the user's is refused the same way.
        const Outcome change = outcomeOf([&] {
            plat::replaceFileSet("D:\\SHARED RUN", {{"NET.INP", "DIST P1 P2 16.00000\r\n"}});
        });
        if (refused) {
            const std::string said = "file " + shown(c.refused) + ": another user's file (nobody's), not a";
            EXPECT_EQ(reason.find(said), 0u) << reason;
            EXPECT_NE(reason.find("the change is not carried out"), std::string::npos) << reason;
            EXPECT_EQ(change.error, plat::ErrPathFileAccess);
            EXPECT_EQ(change.said.find(said), 0u) << change.said;
            EXPECT_EQ(readBytes(native("NET.INP")), mine);
            EXPECT_EQ(lstatOf(native("NET.INP")).st_uid, ::geteuid());
            EXPECT_TRUE(fs::exists(native(".kalmor-set-journal")));
            EXPECT_EQ(readBytes(native(".kalmor-set-0")), his);
        } else {
            EXPECT_EQ(reason, "");
            EXPECT_EQ(change.error, 0) << change.said;
            EXPECT_EQ(readBytes(native("NET.INP")), "DIST P1 P2 16.00000\r\n");
        }
    }
}

// A writer that replaces a plain file: the new file is the user's own, with
// the rights of the user's own file it replaces (never set-ID bits, never
// wider than the user's default), else the user's default rights. His
// 6777 or 0666 file lends the user's result nothing.
TEST_F(OthersFiles, AReplacedFilesRightsAreKeptOnlyWhenItWasTheUsersOwn)
{
    const mode_t mask = userMask();
    struct Planted {
        const char* what;
        bool his;
        mode_t mode;
    } planted[] = {
        {"his 6777 file", true, 06777},        {"his 0666 file", true, 0666},
        {"his 0600 file", true, 0600},         {"the user's 6777 file", false, 06777},
        {"the user's 0666 file", false, 0666}, {"the user's 0640 file", false, 0640},
    };
    // A writer that reads the file it writes back is never readable by more
    // than what it read, too.
    struct Writer {
        const char* what;
        bool rewrites;
        std::function<void(const std::string& path)> write;
    } writers[] = {
        {"writeFileAtomic", false, [](const std::string& p) { plat::writeFileAtomic(p, "X=1\r\n"); }},
        {"TextWriter", false,
         [](const std::string& p) {
             plat::TextWriter out(p);
             out.line("X=1");
             out.close();
         }},
        {"iniWriteAll", true,
         [](const std::string& p) {
             int error = 0;
             if (!plat::iniWriteAll(p, {{"S", "X", "1"}}, &error))
                 throw plat::RtError(error);
         }},
        {"rewriteLines", true, [](const std::string& p) { plat::rewriteLines(p, {"X=1"}); }},
        {"replaceFileSet", false,
         [](const std::string&) {
             plat::replaceFileSet("D:\\SHARED RUN", {{"OUT FILE.INI", "X=1\r\n"}});
         }},
    };
    for (const auto& w : writers)
        for (const auto& f : planted) {
            SCOPED_TRACE(std::string(w.what) + ", " + f.what);
            const std::string name = "OUT FILE.INI";
            fs::remove(native(name));
            writeBytes(native(name), "[S]\r\nX=0\r\n");
            ASSERT_EQ(::chmod(native(name).c_str(), f.mode), 0);
            if (f.his) {
                ASSERT_TRUE(giveToAnotherUser(native(name)));
                ASSERT_EQ(::chmod(native(name).c_str(), f.mode), 0);
            }
            const Outcome o = outcomeOf([&] { w.write(shown(name)); });
            ASSERT_EQ(o.error, 0) << o.said;
            const struct stat st = lstatOf(native(name));
            EXPECT_EQ(st.st_uid, ::geteuid());
            const mode_t want =
                (f.his ? (0666 & ~mask) : (f.mode & 0777 & ~mask)) & (w.rewrites ? f.mode & 0777 : 0777);
            EXPECT_EQ(st.st_mode & 07777, want) << std::oct << (st.st_mode & 07777);
        }
    // A copy takes its source's rights, never set-ID bits nor more than the
    // user's default.
    writeBytes(native("SOURCE.DAT"), "1\r\n");
    ASSERT_EQ(::chmod(native("SOURCE.DAT").c_str(), 06777), 0);
    plat::copyFile(shown("SOURCE.DAT"), shown("COPY.DAT"));
    EXPECT_EQ(lstatOf(native("COPY.DAT")).st_mode & 07777, 0777 & ~mask);
}

// An appender (the survey index, the path file) adds the user's lines to
// the file under its name: another user's, which the sticky bit leaves
// to him, is refused to a user who is not root naming it, his bytes stay
// as they are, and the user's own takes the line.
TEST_F(OthersFiles, HisFileIsNoFileToAppendTo)
{
    ASSERT_EQ(::chmod(box_.root().c_str(), 0755), 0);
    for (const char* name : {"SURVEY.IDX", "Bridge North.PTH"}) {
        SCOPED_TRACE(name);
        plant(name, "his line\r\n", 0666);
        const std::string said = testsupport::runAsThirdUser([&] {
            const Outcome o = outcomeOf([&] {
                plat::TextWriter out(shown(name), plat::TextWriter::Append);
                out.line("the user's line");
                out.close();
            });
            return std::to_string(o.error) + " " + o.said;
        });
        EXPECT_EQ(said, "75 file " + shown(name) + ": another user's file (nobody's), not a file of the user's own");
        EXPECT_EQ(readBytes(native(name)), "his line\r\n");
        EXPECT_EQ(lstatOf(native(name)).st_uid, testsupport::kAnotherUser);
        // The user's own file takes the line.
        fs::remove(native(name));
        writeBytes(native(name), "the user's first line\r\n");
        {
            plat::TextWriter out(shown(name), plat::TextWriter::Append);
            out.line("the user's line");
            out.close();
        }
        EXPECT_EQ(readBytes(native(name)), "the user's first line\r\nthe user's line\r\n");
    }
}

// A user who is not root beside another user's file in a folder everybody
// may write to (sticky): the system refuses every rename over his file or
// link. Each writer's refusal names the file as the user knows it and says
// whose it is, so the user goes to its owner, not to the disk; a plain
// permission fault says which file and what was refused. His file stays
// as it was. He is named by his login name, by his number where no account
// has it; an appender or a writer that reads first (an INI file) refuses
// his link naming him the same way.
TEST_F(OthersFiles, ARefusedWriteNamesTheFileAndWhoseItIs)
{
    ASSERT_EQ(::chmod(box_.root().c_str(), 0755), 0);
    const std::string name = "Out File.dat";
    const std::string his = "his line\r\n";
    const std::string hisTarget = (box_.drive('D') / "his target").string();
    writeBytes(hisTarget, his);
    enum Kind { HisFile, HisLink, ReadOnlyOwn, LockedFolder };
    struct Planted {
        const char* what;
        Kind kind;
        mode_t mode;
        unsigned owner = testsupport::kAnotherUser;
    } planted[] = {
        {"his plain file", HisFile, 0644},
        {"his 0666 file", HisFile, 0666},
        {"his set-ID file", HisFile, 06755},
        {"his link", HisLink, 0},
        {"the file of a user without an account", HisFile, 0644, testsupport::kUserWithoutAccount},
        {"the link of a user without an account", HisLink, 0, testsupport::kUserWithoutAccount},
        {"the user's read-only file", ReadOnlyOwn, 0444},
        {"a folder the user may not write to", LockedFolder, 0},
    };
    struct Writer {
        const char* what;
        bool appends;
        bool readsFirst;   // reads the file it writes back: a link is refused at the reading
        std::function<void(const std::string&)> write;
    } writers[] = {
        {"writeFileAtomic", false, false, [](const std::string& p) { plat::writeFileAtomic(p, "X=1\r\n"); }},
        {"rewriteFile", false, false, [](const std::string& p) { plat::rewriteFile(p, {}, "X=1\r\n"); }},
        {"copyFile", false, false, [](const std::string& p) { plat::copyFile("D:\\SHARED RUN\\MINE.DAT", p); }},
        {"TextWriter", false, false,
         [](const std::string& p) {
             plat::TextWriter out(p);
             out.line("X=1");
             out.close();
         }},
        {"TextWriter, appending", true, false,
         [](const std::string& p) {
             plat::TextWriter out(p, plat::TextWriter::Append);
             out.line("X=1");
             out.close();
         }},
        // The INI writer keeps the refusal's words for the box that shows it.
        {"iniWriteAll", false, true,
         [](const std::string& p) {
             int error = 0;
             std::string said;
             if (!plat::iniWriteAll(p, {{"S", "X", "1"}}, &error, &said))
                 throw plat::RtError(error, said);
         }},
    };
    const std::string locked = (box_.drive('D') / "LOCKED").string();
    fs::create_directories(locked);
    ASSERT_EQ(::chmod(locked.c_str(), 0755), 0);
    writeBytes(native("MINE.DAT"), "X=1\r\n");
    ASSERT_EQ(::chmod(native("MINE.DAT").c_str(), 0644), 0);
    for (const auto& w : writers)
        for (const auto& f : planted) {
            SCOPED_TRACE(std::string(w.what) + ", " + f.what);
            std::string path = native(name);
            std::string shownPath = shown(name);
            fs::remove(path);
            if (f.kind == LockedFolder) {
                path = locked + "/" + name;
                shownPath = "D:\\LOCKED\\" + name;
            } else if (f.kind == HisLink) {
                fs::create_symlink(hisTarget, path);
                ASSERT_EQ(::lchown(path.c_str(), f.owner, f.owner), 0);
            } else {
                plant(name, his, f.mode);
                const unsigned owner = f.kind == ReadOnlyOwn ? testsupport::kThirdUser : f.owner;
                ASSERT_EQ(::lchown(path.c_str(), owner, owner), 0);
                ASSERT_EQ(::chmod(path.c_str(), f.mode), 0);
            }
            const std::string whose = f.owner == testsupport::kAnotherUser ? "nobody" : "uid 64244";
            const std::string said = testsupport::runAsThirdUser([&] {
                const Outcome o = outcomeOf([&] { w.write(shownPath); });
                return std::to_string(o.error) + " " + o.said;
            });
            std::string want;
            switch (f.kind) {
            case HisFile:
                want = w.appends ? "75 file " + shownPath + ": another user's file (" + whose +
                                       "'s), not a file of the user's own"
                                 : "70 file " + shownPath + ": another user's file (" + whose +
                                       "'s): only that user or an administrator may replace it";
                break;
            case HisLink:
                want = w.appends || w.readsFirst
                           ? "75 file " + shownPath + ": another user's link (" + whose + "'s), not a file to write to"
                           : "70 file " + shownPath + ": another user's link (" + whose +
                                 "'s): only that user or an administrator may replace it";
                break;
            case ReadOnlyOwn: want = "70 file " + shownPath + ": read-only, not written"; break;
            case LockedFolder:
                want = "70 file " + shownPath + ": not written: the user may not write to its folder D:\\LOCKED";
                break;
            }
            EXPECT_EQ(said, want);
            // The same words for a caller that words such a refusal itself.
            if (!w.appends && !w.readsFirst && (f.kind == HisFile || f.kind == HisLink)) {
                EXPECT_EQ("70 " + plat::refusedWrite(shownPath, EPERM), want);
            }
            if (f.kind == HisLink) {
                EXPECT_TRUE(fs::is_symlink(path));
                EXPECT_EQ(readBytes(hisTarget), his);
            } else if (f.kind == LockedFolder) {
                EXPECT_FALSE(fs::exists(path));
            } else {
                EXPECT_EQ(readBytes(path), his);
                EXPECT_EQ(lstatOf(path).st_mode & 07777, f.mode);
            }
            // No temporary file of the refused write is left beside it.
            for (const auto& e : fs::directory_iterator(fs::path(path).parent_path()))
                EXPECT_NE(e.path().filename().string().rfind(".kalmor-", 0), 0u) << e.path();
        }
}

// An editor's file is saved only in the place of the file it loaded: his
// link in a shared folder is refused at the load, and a file put in the
// place of what was loaded (his plain file for the user's own link or
// file) is refused at the save, so the user's private lines never land in
// a file of his rights. The user's own file is saved, again and again.
TEST(EditorsFile, IsSavedOnlyInThePlaceOfTheFileItLoaded)
{
    testsupport::Sandbox box;
    box.mapDrives({'D'});
    const std::string priv = (box.drive('D') / "private" / "LIST.TXT").string();
    const std::string secret = "the user's private line\r\n";
    struct Case {
        const char* what;
        bool sticky;             // the folder: everybody may write to it, else the user's own
        bool link;               // the list is a link to the user's 0600 file, else that file
        bool hisLink;            // the link is another user's
        bool swap;               // his plain file is put in its place after the load
        bool reader;             // loaded through TextReader, else readLinesToEdit
        const char* refusedAt;   // "load", "save" or ""
    } cases[] = {
        {"his link in a shared folder", true, true, true, false, false, "load"},
        {"his link in a shared folder, read line by line", true, true, true, false, true, "load"},
        {"the user's link swapped for his plain file", false, true, false, true, false, "save"},
        {"the user's file replaced by his plain file", true, false, false, true, false, "save"},
        {"the user's file replaced by his, read line by line", true, false, false, true, true, "save"},
        {"the user's own link in the user's own folder", false, true, false, false, false, ""},
        {"the user's own file", true, false, false, false, true, ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(priv, secret);
        ASSERT_EQ(::chmod(priv.c_str(), 0600), 0);
        const std::string folderName = "LISTS " + std::to_string(++n);
        const std::string folder = (box.drive('D') / folderName).string();
        fs::create_directories(folder);
        ASSERT_EQ(::chmod(folder.c_str(), c.sticky ? 01777 : 0755), 0);
        const std::string list = folder + "/LIST.TXT";
        const std::string shown = "D:\\" + folderName + "\\LIST.TXT";
        if (c.link) {
            fs::create_symlink(priv, list);
            if (c.hisLink) {
                ASSERT_TRUE(giveToAnotherUser(list));
            }
        } else {
            writeBytes(list, secret);
            ASSERT_EQ(::chmod(list.c_str(), 0600), 0);
        }
        const Outcome load = outcomeOf([&] {
            if (c.reader) {
                plat::TextReader in(shown, plat::toEdit);
                EXPECT_EQ(in.lineInput(), "the user's private line");
            } else {
                EXPECT_EQ(plat::readLinesToEdit(shown), std::vector<std::string>{"the user's private line"});
            }
        });
        if (std::string(c.refusedAt) == "load") {
            EXPECT_EQ(load.error, plat::ErrPathFileAccess);
            EXPECT_EQ(load.said, "file " + shown + ": another user's link (nobody's), not a file to write to");
            continue;
        }
        ASSERT_EQ(load.error, 0) << load.said;
        if (c.swap) {
            const std::string his = folder + "/his";
            writeBytes(his, "his line\r\n");
            ASSERT_EQ(::chmod(his.c_str(), 0644), 0);
            ASSERT_TRUE(giveToAnotherUser(his));
            fs::rename(his, list);
        }
        const std::vector<std::string> edited = {"the user's private line", "and another"};
        const Outcome save = outcomeOf([&] { plat::saveEditedLines(shown, edited); });
        if (std::string(c.refusedAt) == "save") {
            EXPECT_EQ(save.error, plat::ErrPathFileAccess);
            EXPECT_EQ(save.said, "file " + shown + ": not the file the editor loaded, not written");
            EXPECT_EQ(readBytes(list), "his line\r\n");
            EXPECT_EQ(lstatOf(list).st_uid, testsupport::kAnotherUser);
        } else {
            ASSERT_EQ(save.error, 0) << save.said;
            // Saved twice: the second save replaces the file the first made.
            ASSERT_EQ(outcomeOf([&] { plat::saveEditedLines(shown, edited); }).error, 0);
            const struct stat st = lstatOf(list);
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(st.st_mode & 0777, 0600u) << std::oct << (st.st_mode & 0777);
            EXPECT_EQ(readBytes(list), "the user's private line\r\nand another\r\n");
        }
        EXPECT_EQ(readBytes(priv), secret);
    }
    // The file loaded removed since: nothing stands in its place, and the
    // save makes it anew with the rights of the file loaded.
    const std::string list = (box.drive('D') / "LISTS 1" / "GONE.TXT").string();
    writeBytes(list, secret);
    ASSERT_EQ(::chmod(list.c_str(), 0600), 0);
    ASSERT_EQ(plat::readLinesToEdit("D:\\LISTS 1\\GONE.TXT").size(), 1u);
    fs::remove(list);
    EXPECT_EQ(outcomeOf([&] { plat::saveEditedLines("D:\\LISTS 1\\GONE.TXT", {"again"}); }).error, 0);
    EXPECT_EQ(readBytes(list), "again\r\n");
    EXPECT_EQ(lstatOf(list).st_mode & 0777, 0600u);
}

} // namespace
