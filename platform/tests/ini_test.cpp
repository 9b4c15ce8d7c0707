/*
 * Exercises the INI reader and writer on files in World's drive tree: a bare name lands in
 * root/win, and a name with a drive is used as given. Reads follow private-profile rules, which
 * these cases pin down: any case, first match wins, values trimmed and capped in size. Writes
 * rewrite the whole file with CRLF lines, append a missing section and put a new key at its
 * section's end. Forked children check that concurrent writers lose nothing and that an unreadable
 * or read-only file is left unchanged; they report back through their exit codes.
 */
#include "world.h"

#include "kalmor/ini.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace plat;

using Ini = World;

TEST_F(Ini, ReadsFollowPrivateProfileRules)
{
    // Mixes CRLF and LF endings, a key repeated in another case, a second section differing only
    // in case, a comment line and a 200-character value.
    writeNative("/win/kd_test.ini",
                "[Kalmor Info]\r\n"
                "Data_path = D:\\KALMOR\\DATA\\ \r\n"
                "path_type=2\n"
                "PATH_TYPE=3\n"
                "Quoted=\"a b\"\n"
                "; note=x\n"
                "Long=" + std::string(200, 'x') + "\n"
                "[kalmor info]\n"
                "Other=second section\n"
                "[Empty]\n"
                "Blank=\n");
    struct Case {
        const char *section, *key, *value;
    } cases[] = {
        {"Kalmor Info", "Data_path", "D:\\KALMOR\\DATA\\"},   // blanks around the value go
        {"KALMOR INFO", "Path_Type", "2"},                     // the first match wins
        {"Kalmor Info", "Quoted", "a b"},
        {"Kalmor Info", "Other", ""},                          // only the first section is searched
        {"Kalmor Info", "; note", ""},
        {"Kalmor Info", "Missing", ""},
        {"Missing", "Data_path", ""},
        {"Empty", "Blank", ""},
    };
    for (auto& c : cases)
        EXPECT_EQ(iniRead("kd_test.ini", c.section, c.key), c.value) << c.section << "/" << c.key;
    // Without a size the read returns only the first 127 characters; the file, section and key
    // names match in any case.
    EXPECT_EQ(iniRead("KD_TEST.INI", "kalmor info", "long"), std::string(127, 'x'));
    EXPECT_EQ(iniRead("kd_test.ini", "kalmor info", "long", 300), std::string(200, 'x'));
    EXPECT_EQ(iniRead("no_such.ini", "A", "B"), "");
    // The second "[kalmor info]" header is not listed again, so a name repeated in another case is
    // reported once, in its first spelling.
    EXPECT_EQ(iniSectionNames("kd_test.ini"), (std::vector<std::string>{"Kalmor Info", "Empty"}));
    auto sec = iniSection("kd_test.ini", "empty");
    ASSERT_EQ(sec.size(), 1u);
    // A key with an empty value is still listed.
    EXPECT_EQ(sec[0], (std::pair<std::string, std::string>{"Blank", ""}));
}

TEST_F(Ini, WritesCreateWhatIsMissingAndReplaceInPlace)
{
    struct Step {
        const char *section, *key, *value;
        std::string fileAfter;
    } steps[] = {
        {"Kalmor Info", "Path_type", "1", "[Kalmor Info]\r\nPath_type=1\r\n"},
        {"Kalmor Info", "Data_path", "D:\\D\\", "[Kalmor Info]\r\nPath_type=1\r\nData_path=D:\\D\\\r\n"},
        {"KALMOR INFO", "PATH_TYPE", "2", "[Kalmor Info]\r\nPath_type=2\r\nData_path=D:\\D\\\r\n"},
        {"Last Path", "Tree", "C:\\", "[Kalmor Info]\r\nPath_type=2\r\nData_path=D:\\D\\\r\n[Last Path]\r\nTree=C:\\\r\n"},
        {"kalmor info", "New", "a\r\nb", "[Kalmor Info]\r\nPath_type=2\r\nData_path=D:\\D\\\r\nNew=a\r\n[Last Path]\r\nTree=C:\\\r\n"},
    };
    // Steps depend on order, since fileAfter is the whole file after each write. In the last step
    // the value is cut at its line break, and the key joins the first section's end, before [Last
    // Path].
    for (auto& s : steps) {
        // An existing key keeps its stored spelling: the third step changes only the value of
        // Path_type.
        EXPECT_TRUE(iniWrite("kd_kalmor.ini", s.section, s.key, s.value));
        EXPECT_EQ(readNative("/win/kd_kalmor.ini"), s.fileAfter) << s.key;
    }
    EXPECT_EQ(iniRead("kd_kalmor.ini", "Kalmor Info", "Path_type"), "2");
}

TEST_F(Ini, NewKeyGoesBeforeBlankLinesEndingItsSection)
{
    writeNative("/win/x.ini", "[A]\nk=1\n\n[B]\nj=2\n");
    EXPECT_TRUE(iniWrite("x.ini", "a", "m", "3"));
    // An LF-only file comes back wholly in CRLF, with the new key ahead of the blank line
    // separating sections.
    EXPECT_EQ(readNative("/win/x.ini"), "[A]\r\nk=1\r\nm=3\r\n\r\n[B]\r\nj=2\r\n");
}

TEST_F(Ini, NamesWithAFolderAreUsedAsTheyStand)
{
    EXPECT_TRUE(iniWrite("D:\\zemo.ini", "S", "k", "v"));
    // Drive D maps to root/d.
    EXPECT_EQ(readNative("/d/zemo.ini"), "[S]\r\nk=v\r\n");
    EXPECT_EQ(iniPath("kd_main.ini"), root + "/win/kd_main.ini");
    // A missing folder makes the write return false.
    EXPECT_FALSE(iniWrite("D:\\NODIR\\x.ini", "S", "k", "v"));   // reported, not thrown
}

TEST_F(Ini, WritesFromSeveralProcessesAreNeverLost)
{
    // Four processes each write their own keys into the same file at once.
    const int procs = 4, keys = 25;
    std::vector<pid_t> kids;
    for (int p = 0; p < procs; ++p) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            bool ok = true;
            // "&& ok" comes last so every write is still attempted after one fails.
            for (int k = 0; k < keys; ++k)
                ok = iniWrite("shared.ini", "S", "p" + std::to_string(p) + "k" + std::to_string(k), "v") && ok;
            ::_exit(ok ? 0 : 1);
        }
        kids.push_back(pid);
    }
    for (pid_t pid : kids) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // All 100 keys survive only if no writer's rewrite overwrote another's.
    EXPECT_EQ(iniSection("shared.ini", "S").size(), size_t(procs * keys));
}

TEST_F(Ini, AFileThatCannotBeReadIsNotReplacedByAWrite)
{
    // The file is there but its reader may not read it (nor write it); the
    // folder lets anybody replace files. The write must fail, not leave a
    // file holding only its own key.
    const std::string before = "[A]\r\nx=1\r\ny=2\r\n";
    // The file is write-only for its owner, while the world-writable win folder would let a new
    // file be renamed over it.
    writeNative("/win/kd_locked.ini", before);
    ::chmod((root + "/win/kd_locked.ini").c_str(), 0200);
    ::chmod(root.c_str(), 0755);
    ::chmod((root + "/win").c_str(), 0777);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // Exit 0 means the write was refused as wanted, 1 means it went through, 2 means dropping to
    // uid 65534 failed.
    if (pid == 0) {
        // Permissions do not hold for root: write as an ordinary user.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        ::_exit(iniWrite("kd_locked.ini", "A", "z", "3") ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(readNative("/win/kd_locked.ini"), before);
}

TEST_F(Ini, SeveralKeysLandInOneRewriteOrNotAtAll)
{
    writeNative("/win/kd_test.ini", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
    // "X" updates the existing "x" in its spelling, "z" goes before the blank line, and section C
    // is appended.
    ASSERT_TRUE(iniWriteAll("kd_test.ini", {{"A", "X", "10"}, {"A", "z", "3"}, {"B", "y", "20"}, {"C", "w", "4"}}));
    EXPECT_EQ(readNative("/win/kd_test.ini"), "[A]\r\nx=10\r\nz=3\r\n\r\n[B]\r\ny=20\r\n[C]\r\nw=4\r\n");
    // A read-only file: nothing changes and the caller learns why.
    ::chmod((root + "/win/kd_test.ini").c_str(), 0444);
    int error = 0;
    // The failure's error number comes back through the pointer instead of being thrown.
    EXPECT_FALSE(iniWriteAll("kd_test.ini", {{"A", "x", "11"}, {"B", "y", "21"}}, &error));
    EXPECT_EQ(error, 70);
    // Neither key changed: a refused batch writes none of its keys.
    EXPECT_EQ(iniRead("kd_test.ini", "A", "x"), "10");
    EXPECT_EQ(iniRead("kd_test.ini", "B", "y"), "20");
}
