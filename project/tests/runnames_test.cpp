/*
 * Tests the naming of a run's files. runname builds an output name from an input path and an
 * extension, as a string or into a buffer that may be the input itself, and refuses a buffer too
 * small. replacedInput takes an output path and the run's input paths and returns the input the
 * output would overwrite, matched by ASCII letter case or through a link, or an empty string when
 * none. replacesInputMessage words that clash for the user.
 */
#include "runnames.h"

#include <gtest/gtest.h>

#include "kalmor/locales.h"
#include "kalmor/testsupport.h"

#include <cstring>
#include <filesystem>
#include <fstream>

// The last component starts after the last slash or backslash: "a.b.inp" gives "a.out", dots in
// folder names stay, and a path ending in a separator, or empty, gets the extension alone.
TEST(RunNames, CutAtTheFirstDotOfTheLastComponent)
{
    struct Case { const char* path; const char* ext; const char* name; };
    for (const Case& c : {
             Case{"net.inp", ".out", "net.out"},
             Case{"net", ".out", "net.out"},
             Case{"a.b.inp", ".out", "a.out"},
             Case{"old.data/net.inp", ".out", "old.data/net.out"},
             Case{"/srv/old.data/net", ".out", "/srv/old.data/net.out"},
             Case{"D:\\SURV.2019\\ADJUST\\net_v02.INP", ".PAR", "D:\\SURV.2019\\ADJUST\\net_v02.PAR"},
             Case{"old.data/net.out", ".con", "old.data/net.con"},
             Case{"old.data/", ".out", "old.data/.out"},
             Case{"", ".out", ".out"},
         }) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(runname(c.path, c.ext), c.name);
    }
}

TEST(RunNames, BufferFormRefusesWhatDoesNotFitAndWorksInPlace)
{
    // Eight bytes hold seven characters and the NUL, so "abc.out" just fits.
    char buf[8];
    std::strcpy(buf, "a.b.inp");
    ASSERT_TRUE(runname(buf, ".out", buf, sizeof buf));
    EXPECT_STREQ(buf, "a.out");

    std::strcpy(buf, "abc.inp");
    ASSERT_TRUE(runname(buf, ".out", buf, sizeof buf)); // 7 characters and the NUL
    EXPECT_STREQ(buf, "abc.out");

    // "abcd.out" needs nine bytes, so the call fails and buf keeps "abcd" unchanged.
    std::strcpy(buf, "abcd");
    EXPECT_FALSE(runname(buf, ".out", buf, sizeof buf));
    EXPECT_STREQ(buf, "abcd");
}

TEST(RunNames, AnOutputThatWouldReplaceAnInputIsNamed)
{
    // The inputs are NET.PAR, never created, and NET.SIM; link.out points at NET.SIM.
    testsupport::ScratchDir dir;
    const std::string net = (dir / "NET.SIM").string();
    const std::string other = (dir / "other.txt").string();
    std::ofstream(net) << "project\n";
    std::ofstream(other) << "x\n";
    const std::string link = (dir / "link.out").string();
    std::filesystem::create_symlink(net, link);
    struct Case { std::string output; std::string replaced; };
    for (const Case& c : {
             Case{(dir / "net.sim").string(), net},   // another letter case
             Case{net, net},
             Case{link, net},                         // the same file by a link
             Case{(dir / "NET.out").string(), ""},    // a file of its own, not there yet
             Case{other, ""},                         // a file of its own that exists
         }) {
        SCOPED_TRACE(c.output);
        // The result is the input's path as written in the list, not the output's spelling.
        EXPECT_EQ(replacedInput(c.output, {(dir / "NET.PAR").string(), net}), c.replaced);
    }
    EXPECT_EQ(replacesInputMessage("listing", "a/NET.out", "a/net.out"),
              "the listing a/NET.out would replace a/net.out, which the run reads");
}

// The names compare in ASCII letter case whatever the desktop's language:
// the Turkish one has no ASCII capital of "i".
TEST(RunNames, NamesCompareInAsciiCaseInEveryLanguage)
{
    const std::string folder = "/nowhere/kalmor-runnames/";
    // "C" and German act as controls; under Turkish rules "i" would not map to ASCII "I", so a
    // locale-dependent comparison would miss the first two matches.
    for (const char* language : {"C", "de_DE.UTF-8", "tr_TR.UTF-8"}) {
        testsupport::DesktopLanguage in(language);
        EXPECT_EQ(replacedInput(folder + "NET.INI", {folder + "net.ini"}), folder + "net.ini") << language;
        EXPECT_EQ(replacedInput(folder + "Site_i.PAR", {folder + "SITE_I.par"}), folder + "SITE_I.par") << language;
        // NET.INX differs from net.ini in a letter, not only in case, so no input matches.
        EXPECT_EQ(replacedInput(folder + "NET.INX", {folder + "net.ini"}), "") << language;
    }
}
