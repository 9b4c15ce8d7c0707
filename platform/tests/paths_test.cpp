#include "world.h"

#include "kalmor/errors.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

using namespace plat;

using Paths = World;

TEST_F(Paths, DriveFormMapsToNativeAndBack)
{
    struct Case {
        std::string drive, native;
    } cases[] = {
        {"D:\\KALMOR\\INIT\\X.PTH", "/d/KALMOR/INIT/X.PTH"},
        {"D:\\", "/d"},
        {"E:\\A", "/e/A"},                 // a root written with a final "/"
        {"F:\\B.TXT", "/d/deep/B.TXT"},    // the longest matching root decides
        {"C:\\DATA", "/c/DATA"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.drive);
        EXPECT_EQ(toNative(c.drive), root + c.native);
        EXPECT_EQ(toDriveForm(root + c.native), c.drive);
    }
    // Forward slashes and a lower-case letter are the same drive path.
    EXPECT_EQ(toNative("d:/KALMOR/x"), root + "/d/KALMOR/x");
    EXPECT_EQ(toDriveForm("d:/KALMOR/"), "D:\\KALMOR\\");
    // A native folder path ending in "/" keeps its final "\".
    EXPECT_EQ(toDriveForm(root + "/d/KALMOR/"), "D:\\KALMOR\\");
}

TEST_F(Paths, DotDotIsResolvedInsideTheDrive)
{
    struct Case {
        std::string drive, native;
    } cases[] = {
        {"D:\\A\\..\\B", "/d/B"},
        {"D:\\A\\.\\B\\..\\..\\C", "/d/C"},
        {"D:\\..\\..\\X", "/d/X"},   // never above the drive's root
    };
    for (auto& c : cases)
        EXPECT_EQ(toNative(c.drive), root + c.native) << c.drive;
}

TEST_F(Paths, UnmappedDriveIsError68)
{
    for (std::string p : {"Q:\\X", "Q:"}) {
        try {
            toNative(p);
            ADD_FAILURE() << p;
        } catch (const RtError& e) {
            EXPECT_EQ(e.number(), 68) << p;
        }
    }
    EXPECT_THROW(setCurrentDrive('Q'), RtError);
}

TEST_F(Paths, EmptyValueUnmapsDefaultDrive)
{
    writeNative("/win/drives.ini", "[drives]\nz=\nc:=" + root + "/c\n");
    reloadDrives();
    auto d = drives();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].first, 'C');
    EXPECT_EQ(d[0].second, root + "/c");
    EXPECT_THROW(toNative("Z:\\"), RtError);
    EXPECT_THROW(toDriveForm("/usr"), RtError);
}

TEST_F(Paths, LeadingBackslashIsOnTheCurrentDrive)
{
    std::string before = workingDirNative();
    ASSERT_EQ(::chdir(root.c_str()), 0);   // under no drive but the default Z
    EXPECT_EQ(currentDrive(), 'Z');
    ASSERT_EQ(::chdir((root + "/e").c_str()), 0);
    EXPECT_EQ(currentDrive(), 'E');        // the drive of the working folder
    setCurrentDrive('d');
    EXPECT_EQ(currentDrive(), 'D');
    EXPECT_STREQ(std::getenv("KALMOR_CURDRIVE"), "D");   // what a child inherits
    EXPECT_EQ(toNative("\\KALMOR\\PARAM\\DIRECT.PRM"), root + "/d/KALMOR/PARAM/DIRECT.PRM");
    EXPECT_EQ(toDriveForm("\\KALMOR\\"), "D:\\KALMOR\\");
    // A relative path is relative to the working folder.
    EXPECT_EQ(toNative("sub\\x.txt"), root + "/e/sub/x.txt");
    EXPECT_EQ(toDriveForm("sub/x.txt"), "E:\\sub\\x.txt");
    ASSERT_EQ(::chdir(before.c_str()), 0);
}

TEST_F(Paths, NamesResolveIgnoringCaseWhenExactNameIsMissing)
{
    ASSERT_EQ(::mkdir((root + "/d/Kalmor").c_str(), 0777), 0);
    ASSERT_EQ(::mkdir((root + "/d/Kalmor/Init").c_str(), 0777), 0);
    writeNative("/d/Kalmor/Init/choices.sys", "x");
    writeNative("/d/Kalmor/Init/quillobs", "#!/bin/sh\n");
    writeNative("/d/Kalmor/Init/both.exe", "");
    writeNative("/d/Kalmor/Init/both", "");
    struct Case {
        std::string drive, native;
    } cases[] = {
        {"D:\\KALMOR\\INIT\\CHOICES.SYS", "/d/Kalmor/Init/choices.sys"},
        {"D:\\kalmor\\init\\", "/d/Kalmor/Init"},
        {"D:\\KALMOR\\INIT\\NEW.TXT", "/d/Kalmor/Init/NEW.TXT"},      // a new name keeps its case
        {"D:\\KALMOR\\NOPE\\A.TXT", "/d/Kalmor/NOPE/A.TXT"},
        {"D:\\KALMOR\\INIT\\quillobs.exe", "/d/Kalmor/Init/quillobs"},  // ".exe" finds the program
        {"D:\\KALMOR\\INIT\\QUILLOBS.EXE", "/d/Kalmor/Init/quillobs"},
        {"D:\\KALMOR\\INIT\\both.exe", "/d/Kalmor/Init/both.exe"},     // an existing name wins
    };
    for (auto& c : cases)
        EXPECT_EQ(toNative(c.drive), root + c.native) << c.drive;
    EXPECT_TRUE(isFile("D:\\KALMOR\\INIT\\QUILLOBS.EXE"));
    EXPECT_FALSE(isDir("D:\\KALMOR\\INIT\\QUILLOBS.EXE"));
}

TEST_F(Paths, BadCharactersInNameAreError52)
{
    for (std::string p : {"D:\\A|B", "D:\\A\\B:C", "D:\\A\"", ""}) {
        try {
            toNative(p);
            ADD_FAILURE() << p;
        } catch (const RtError& e) {
            EXPECT_EQ(e.number(), 52) << p;
        }
    }
}

TEST_F(Paths, WindowsDirAndAppPathAreDriveFormEndingInBackslash)
{
    // A Windows directory that does not exist yet is created, and without a
    // drives.ini of its own the default drives apply: it lies on Z.
    ::setenv("KALMOR_WINDIR", (root + "/c/new/win").c_str(), 1);
    std::string expected = "Z:" + root + "\\c\\new\\win\\";
    std::replace(expected.begin(), expected.end(), '/', '\\');
    EXPECT_EQ(windowsDir(), expected);
    EXPECT_TRUE(nativeExists("/c/new/win"));
    std::string app = appPath();
    ASSERT_GE(app.size(), 3u);
    EXPECT_TRUE(hasDrive(app));
    EXPECT_EQ(app.back(), '\\');
    EXPECT_EQ(toNative(app), appPathNative());
}

// A drive table whose folder is not there (a Windows directory not made
// yet) gives the default drives: its refusal, which names the table's path
// through the drives, answers from what is known instead of waiting on the
// read it is part of.
TEST_F(Paths, ADriveTableInAFolderThatIsNotThereGivesTheDefaults)
{
    ::setenv("KALMOR_WINDIR", (root + "/c/none/win").c_str(), 1);
    reloadDrives();
    std::string expected = "Z:" + root + "\\d\\X.TXT";
    std::replace(expected.begin(), expected.end(), '/', '\\');
    EXPECT_EQ(toDriveForm(root + "/d/X.TXT"), expected);
    EXPECT_FALSE(nativeExists("/c/none"));
}

TEST(PathText, WithBackslashAndDriveTests)
{
    EXPECT_EQ(withBackslash(""), "");
    EXPECT_EQ(withBackslash("D:\\A"), "D:\\A\\");
    EXPECT_EQ(withBackslash("D:\\A\\"), "D:\\A\\");
    EXPECT_TRUE(hasDrive("x:"));
    EXPECT_FALSE(hasDrive("\\x"));
    EXPECT_FALSE(hasDrive("1:\\"));
    EXPECT_TRUE(isNativeAbsolute("/tmp"));
    EXPECT_FALSE(isNativeAbsolute("D:\\"));
}

// Paths are taken at any length; only what the file system itself refuses
// (a name over 255 bytes, a path of 4096 or more) does not fit, as the
// system's own refusal shows.
TEST(PathText, LengthsTheFileSystemTakes)
{
    const std::string dir = "/tmp/" + std::string(200, 'd') + "/" + std::string(250, 'e');
    struct Case {
        std::string path;
        bool fits;
    } cases[] = {
        {"/tmp/" + std::string(255, 'n'), true},
        {"/tmp/" + std::string(256, 'n'), false},
        {"/tmp/" + std::string(256, 'n') + "/x", false},
        {dir + "/" + std::string(255, 'n'), true},
        {std::string(4095, '/'), true},
        {std::string(4096, '/'), false},
        {"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.size());
        EXPECT_EQ(nativePathFits(c.path), c.fits);
    }
    for (std::size_t len : {std::size_t(255), std::size_t(256)}) {
        errno = 0;
        const bool opened = ::access(("/tmp/" + std::string(len, 'n')).c_str(), F_OK) == 0;
        EXPECT_FALSE(opened);
        EXPECT_EQ(errno == ENAMETOOLONG, !nativePathFits("/tmp/" + std::string(len, 'n'))) << len;
    }
}
