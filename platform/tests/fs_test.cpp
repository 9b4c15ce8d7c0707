/*
 * Tests the file layer that maps drive-letter paths such as "D:\\X" onto native folders under the
 * fixture's root ("/d", "/e"), with letters matched in any case. The World fixture, here called
 * Fs, provides root, writeNative, readNative and nativeExists to build and inspect the native
 * tree. The tests then call the plat functions and compare the results. Areas covered are wildcard
 * matching, sorted listings, existence checks, the error numbers thrown on failure, writes that
 * replace a file of any case, folder creation, file times, and how errno and error numbers map to
 * descriptions.
 */
#include "world.h"

#include "kalmor/errors.h"
#include "kalmor/textfile.h"

#include <cerrno>
#include <ctime>
#include <sys/stat.h>
#include <utime.h>

using namespace plat;

using Fs = World;

namespace {
// Runs f and returns the number of the RtError it throws, or 0 if it returns normally, so a call
// that wrongly succeeds shows up as 0 against, say, 53. Exceptions of other types pass through and
// fail the test.
int errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const RtError& e) {
        return e.number();
    }
    return 0;
}
} // namespace

TEST(Wildcards, WindowsRules)
{
    // Each case gives a pattern, a name, and whether wildMatch must accept it; "SRV*.IDX" against
    // "srv2024.idx" shows that letter case is ignored.
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "README", true},        // "*.*" takes names without a dot too
        {"*.*", "a.b.c", true},
        {"*", "x", true},
        {"SRV*.IDX", "srv2024.idx", true},
        {"SRV*.IDX", "SRV.IDX", true},
        {"SRV*.IDX", "SRV1.IDXX", false},
        {"SRV*.IDX", "XSRV1.IDX", false},
        {"*.99*", "DATA.999", true},
        {"*.99*", "DATA.990", true},
        {"*.99*", "DATA.099", false},
        {"?.TXT", "a.txt", true},
        {"?.TXT", "ab.txt", false},
        {"A*.*", "ABC", true},          // ".*" at the end may match nothing
        {"*.", "NOEXT", true},
        {"*.", "A.B", false},            // a final "." means no extension
        {"SRV*.", "SRV1.IDX", false},
        {"SRV*.", "SRV1", true},
        {"*.TXT", "a.txt.bak", false},
        {"*A*B", "xxAyyB", true},
        {"*A*B", "xxAyyBz", false},
    };
    // Streaming the pattern and name into the failure message tells which row failed.
    for (auto& c : cases)
        EXPECT_EQ(wildMatch(c.pattern, c.name), c.match) << c.pattern << " / " << c.name;
}

// The expected lists contain a folder "deep" that this test never creates, so the fixture's tree
// must already hold it.
TEST_F(Fs, ListingIsSortedByUpperCaseBytesAndSkipsHiddenNames)
{
    for (auto n : {"b.txt", "A.TXT", "_x.txt", "Z.txt", "a1.txt", ".hidden.txt", "c.dat"})
        writeNative(std::string("/d/") + n, "");
    ::mkdir((root + "/d/SUB").c_str(), 0777);
    ::mkdir((root + "/d/.git").c_str(), 0777);
    // Upper-cased bytes: "A.TXT" < "A1.TXT" ('.' < '1'), and "Z" < "_" < "b".
    EXPECT_EQ(listDir("D:\\*.TXT"),
              (std::vector<std::string>{"A.TXT", "a1.txt", "b.txt", "Z.txt", "_x.txt"}));
    // Only folders are listed, and the hidden ".git" is left out like hidden files.
    EXPECT_EQ(listDir("D:\\*.*", ListKind::Dirs), (std::vector<std::string>{"deep", "SUB"}));
    EXPECT_EQ(listDir("d:\\", ListKind::All),
              (std::vector<std::string>{"A.TXT", "a1.txt", "b.txt", "c.dat", "deep", "SUB", "Z.txt", "_x.txt"}));
    // A pattern inside a missing folder yields an empty list rather than an error.
    EXPECT_TRUE(listDir("D:\\MISSING\\*.*").empty());
    EXPECT_TRUE(listDir("D:\\SUB\\*.*", ListKind::All).empty());
}

TEST_F(Fs, ExeNameFindsProgramInListing)
{
    writeNative("/d/quillopt", "");
    // A pattern ending in ".EXE" also matches a native file with no extension, and the result
    // keeps the native spelling "quillopt".
    EXPECT_EQ(listDir("D:\\QUILLOPT.EXE"), (std::vector<std::string>{"quillopt"}));
    EXPECT_TRUE(listDir("D:\\other.exe").empty());
}

TEST_F(Fs, EmptyFolderExistsButItsListingIsEmpty)
{
    ::mkdir((root + "/d/EMPTY").c_str(), 0777);
    EXPECT_TRUE(isDir("D:\\EMPTY\\"));
    EXPECT_TRUE(isDir("D:\\empty"));
    EXPECT_TRUE(exists("D:\\EMPTY"));
    EXPECT_FALSE(isFile("D:\\EMPTY"));
    EXPECT_TRUE(listDir("D:\\EMPTY\\", ListKind::All).empty());
    EXPECT_FALSE(isDir("D:\\NONE"));
    // Q has no native folder, so every query on it answers false instead of throwing.
    EXPECT_FALSE(isDir("Q:\\"));   // an unmapped drive is simply not there
    EXPECT_FALSE(exists(""));
}

TEST_F(Fs, FailuresCarryTheSuiteErrorNumbers)
{
    writeNative("/d/f.txt", "x");
    writeNative("/d/g.txt", "y");
    ::mkdir((root + "/d/full").c_str(), 0777);
    writeNative("/d/full/a", "");
    // Each row pairs a failing call with the error number it must throw: 53 for a missing file, 76
    // for a missing folder, 75 for folder access, 58 when a target exists, and 68 for an unmapped
    // drive.
    struct Case {
        const char* what;
        std::function<void()> call;
        int number;
    } cases[] = {
        {"read a missing file", [] { readFile("D:\\none.txt"); }, 53},
        {"read in a missing folder", [] { readFile("D:\\NODIR\\x.txt"); }, 76},
        {"remove a missing file", [] { removeFile("D:\\none.txt"); }, 53},
        {"make an existing folder", [] { makeDir("D:\\full"); }, 75},
        {"make a folder in a missing one", [] { makeDir("D:\\A\\B"); }, 76},
        {"remove a folder that is not empty", [] { removeDir("D:\\full"); }, 75},
        {"remove a missing folder", [] { removeDir("D:\\nodir"); }, 76},
        {"rename onto an existing file", [] { renameFile("D:\\f.txt", "D:\\G.TXT"); }, 58},
        {"rename a missing file", [] { renameFile("D:\\none", "D:\\x"); }, 53},
        {"write into a missing folder", [] { writeFileAtomic("D:\\NODIR\\x", "1"); }, 76},
        {"size of a missing file", [] { fileSize("D:\\none"); }, 53},
        {"a file on an unmapped drive", [] { readFile("Q:\\x"); }, 68},
    };
    for (auto& c : cases)
        EXPECT_EQ(errorOf(c.call), c.number) << c.what;
    // "G.TXT" names g.txt in another case, so the rename is refused with 58 and g.txt keeps its
    // content "y".
    EXPECT_EQ(readNative("/d/g.txt"), "y");   // the refused rename kept both files
}

// A file written, opened or renamed into a folder that is not there (one
// another program removed a moment ago) is named with that folder: the
// bare "Path doesn't exist." leaves the user to guess which.
TEST_F(Fs, AWriteIntoAMissingFolderNamesTheFileAndTheFolder)
{
    writeNative("/d/f.txt", "x");
    // All four calls must fail with 76, and the description must name both the file and its
    // missing folder.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"writeFileAtomic", [] { writeFileAtomic("D:\\NODIR\\X.TXT", "1"); }},
        {"TextWriter", [] { TextWriter("D:\\NODIR\\X.TXT").close(); }},
        {"renameFile", [] { renameFile("D:\\f.txt", "D:\\NODIR\\X.TXT"); }},
        {"readFile", [] { readFile("D:\\NODIR\\X.TXT"); }},
    };
    for (const auto& [what, call] : cases) {
        try {
            call();
            ADD_FAILURE() << what << ": no error";
        } catch (const RtError& e) {
            EXPECT_EQ(e.number(), 76) << what;
            EXPECT_EQ(e.description(), "file D:\\NODIR\\X.TXT: its folder D:\\NODIR is not there") << what;
        }
    }
}

TEST_F(Fs, WriteReplacesExistingFileWhateverItsCase)
{
    writeNative("/d/Choices.Sys", "old");
    writeFileAtomic("D:\\CHOICES.SYS", "new");
    EXPECT_EQ(readNative("/d/Choices.Sys"), "new");
    // The write replaced the file under its existing native name instead of adding an upper-case
    // twin.
    EXPECT_FALSE(nativeExists("/d/CHOICES.SYS"));
    // The two entries are Choices.Sys and the fixture's "deep" folder, so the write's temporary
    // file was removed.
    EXPECT_EQ(listDir("D:\\*.*", ListKind::All).size(), 2u);   // no temporary left behind
    copyFile("D:\\choices.sys", "D:\\copy.sys");
    EXPECT_EQ(readFile("D:\\COPY.SYS"), "new");
    // A rename may cross drives; the source must be gone afterwards.
    renameFile("D:\\copy.sys", "E:\\moved.sys");
    EXPECT_EQ(readNative("/e/moved.sys"), "new");
    EXPECT_FALSE(nativeExists("/d/copy.sys"));
    // A target that differs only in case is the same file, so this rename must not fail with 58.
    renameFile("E:\\moved.sys", "E:\\MOVED.SYS");   // a change of case only
    EXPECT_TRUE(nativeExists("/e/MOVED.SYS"));
    // A write to a link's name (in any letter case) replaces the link and
    // leaves the file it points to as it was.
    ASSERT_EQ(::symlink((root + "/d/Choices.Sys").c_str(), (root + "/e/link.sys").c_str()), 0);
    // The lstat below checks that link.sys is now a regular file and that Choices.Sys still holds
    // "new".
    writeFileAtomic("E:\\LINK.SYS", "via link");
    struct stat st;
    ASSERT_EQ(::lstat((root + "/e/link.sys").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(readNative("/e/link.sys"), "via link");
    EXPECT_EQ(readNative("/d/Choices.Sys"), "new");
}

TEST_F(Fs, MakeDirsAndTimes)
{
    // A trailing backslash is accepted, and a second call on folders that already exist does not
    // throw.
    makeDirs("D:\\KALMOR\\INIT\\");
    makeDirs("D:\\KALMOR\\INIT");   // again: no error
    EXPECT_TRUE(isDir("D:\\KALMOR\\INIT"));
    writeFileAtomic("D:\\KALMOR\\INIT\\x", "12345");
    EXPECT_EQ(fileSize("D:\\KALMOR\\INIT\\x"), 5);
    // tm_mon counts from 0, so 1 means February, and fileTime must report it as month 2. 2024 is a
    // leap year, so day 29 is valid. tm_isdst = -1 lets mktime choose daylight saving, so the
    // local time stays 13:05:07.
    std::tm tm{};
    tm.tm_year = 2024 - 1900;
    tm.tm_mon = 1;
    tm.tm_mday = 29;
    tm.tm_hour = 13;
    tm.tm_min = 5;
    tm.tm_sec = 7;
    tm.tm_isdst = -1;
    utimbuf ut{std::mktime(&tm), std::mktime(&tm)};
    ASSERT_EQ(::utime((root + "/d/KALMOR/INIT/x").c_str(), &ut), 0);
    EXPECT_EQ(fileTime("D:\\KALMOR\\INIT\\X"), (FileTime{2024, 2, 29, 13, 5, 7}));
}

// The second argument of errnoToErr marks a folder path: ENOENT then gives 76 ("Path not found")
// instead of 53.
TEST(ErrorNumbers, ErrnoMapsToSuiteNumbersAndDescriptions)
{
    struct Case {
        int e;
        bool dir;
        int number;
        const char* description;
    } cases[] = {
        {ENOENT, false, 53, "File not found"},
        {ENOENT, true, 76, "Path not found"},
        {ENOTDIR, false, 76, "Path not found"},
        {EACCES, false, 70, "Permission denied"},
        {EPERM, false, 70, "Permission denied"},
        {ENOSPC, false, 61, "Disk full"},
        {EEXIST, false, 58, "File already exists"},
        {EIO, false, 57, "Device I/O error"},
        {EMFILE, false, 67, "Too many files"},
        {ENAMETOOLONG, false, 52, "Bad file name or number"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(errnoToErr(c.e, c.dir), c.number) << c.e;
        EXPECT_EQ(errorDescription(c.number), c.description);
    }
    EXPECT_EQ(errorDescription(9), "Subscript out of range");
    EXPECT_EQ(errorDescription(5), "Invalid procedure call or argument");
    EXPECT_EQ(errorDescription(62), "Input past end of file");
    EXPECT_EQ(errorDescription(75), "Path/File access error");

    // An RtError built from a number alone takes its description from the table and its source
    // from the name given to setProgramName. One built with its own description and source, as on
    // 226, keeps both.
    setProgramName("KalmorDesk");
    RtError e(76);
    EXPECT_EQ(e.description(), "Path not found");
    EXPECT_STREQ(e.what(), "Path not found");
    EXPECT_EQ(e.source(), "KalmorDesk");
    RtError own(13, "custom", "marlbank");
    EXPECT_EQ(own.description(), "custom");
    EXPECT_EQ(own.source(), "marlbank");
}
