/*
 * Checks how help requests, links on a page and contents/index names resolve to a HelpTarget,
 * against a drive tree that World provides under root. Each table case feeds a string to
 * resolveHelpRequest, resolveHelpLink or helpSectionPage and checks the kind; for a Page it also
 * checks the file and anchor. The fixture writes a few pages into the help folder before each
 * test. The last test walks the help pages kept three folders above the test data and resolves
 * every link found in them.
 */
#include "world.h"

#include "kalmor/helptarget.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

using namespace plat;
using Kind = HelpTarget::Kind;

namespace {

class HelpTargets : public World {
protected:
    std::string help;   // the program folder's help folder, under drive C

    void SetUp() override
    {
        World::SetUp();
        // Drive C lives at root + "/c", so this is the native form of C:\Kalmor\help that requests
        // in drive form must land on.
        help = root + "/c/Kalmor/help";
        writeNative("/c/Kalmor/help/index.html", "<h1 id=\"top\">x</h1>");
        writeNative("/c/Kalmor/help/zemo/141.html", "<p>z</p>");
        writeNative("/c/Kalmor/help/My Page.html", "<p>s</p>");
        // A folder named like a page, so the tests can show that only a regular file counts as a
        // Page.
        std::filesystem::create_directories(root + "/c/Kalmor/help/empty.html");
    }
};

} // namespace

TEST_F(HelpTargets, RequestsAsTheProgramsMakeThem)
{
    // url is expected to be filled only for External results; file and anchor are compared only
    // when the kind is Page.
    struct Case {
        std::string page;
        Kind kind;
        std::string file;   // relative to root, for Page
        std::string anchor;
        std::string url;
    };
    const Case cases[] = {
        {"", Kind::Nothing, "", "", ""},
        {"index.html", Kind::Page, "/c/Kalmor/help/index.html", "", ""},
        {"index.html#folders", Kind::Page, "/c/Kalmor/help/index.html", "folders", ""},
        {"#folders", Kind::Page, "/c/Kalmor/help/index.html", "folders", ""},
        {"zemo/141.html", Kind::Page, "/c/Kalmor/help/zemo/141.html", "", ""},
        // the main program asks in drive form with backslashes and any case
        {"C:\\Kalmor\\help\\INDEX.HTML", Kind::Page, "/c/Kalmor/help/index.html", "", ""},
        {"C:\\Kalmor\\help\\index.html#top", Kind::Page, "/c/Kalmor/help/index.html", "top", ""},
        {"file:///C_ROOT/Kalmor/help/My%20Page.html#a", Kind::Page, "/c/Kalmor/help/My Page.html", "a", ""},
        {"https://example.org/x#y", Kind::External, "", "", "https://example.org/x#y"},
        {"mailto:desk@example.org", Kind::External, "", "", "mailto:desk@example.org"},
        {"nothere.html", Kind::Missing, "", "", ""},
        {"C:\\Kalmor\\help\\nothere.html", Kind::Missing, "", "", ""},
        {"Q:\\unmapped\\index.html", Kind::Missing, "", "", ""},
        {"empty.html", Kind::Missing, "", "", ""},   // a folder is no page
    };
    // Taken by value so the C_ROOT placeholder can be rewritten per case without touching the
    // const table.
    for (Case c : cases) {
        const auto at = c.page.find("C_ROOT");
        if (at != std::string::npos)
            c.page.replace(at, 6, (root + "/c").substr(1));
        SCOPED_TRACE(c.page);
        const HelpTarget t = resolveHelpRequest(c.page, help);
        EXPECT_EQ(t.kind, c.kind);
        if (c.kind == Kind::Page) {
            // equivalent compares the files themselves, so a result spelled differently (letter
            // case, "..") still passes when it is the same page.
            EXPECT_TRUE(std::filesystem::equivalent(t.file, root + c.file)) << t.file;
            EXPECT_EQ(t.anchor, c.anchor);
        }
        // Checked for every kind, so a Page, Missing or Nothing result must leave url empty.
        EXPECT_EQ(t.url, c.url);
    }
}

TEST_F(HelpTargets, LinksOnAPage)
{
    // Links are resolved relative to this page one folder down: "../" climbs back to the help
    // folder and a bare "#notes" stays on this page. 141.html has no "notes" id, so the resolver
    // does not check anchors.
    const std::string from = help + "/zemo/141.html";
    struct Case {
        std::string href;
        Kind kind;
        std::string file;
        std::string anchor;
    };
    const Case cases[] = {
        {"#notes", Kind::Page, "/c/Kalmor/help/zemo/141.html", "notes"},
        {"../index.html#top", Kind::Page, "/c/Kalmor/help/index.html", "top"},
        {"../My%20Page.html", Kind::Page, "/c/Kalmor/help/My Page.html", ""},
        {"142.html", Kind::Missing, "", ""},
        {"http://example.org/", Kind::External, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.href);
        const HelpTarget t = resolveHelpLink(from, c.href);
        EXPECT_EQ(t.kind, c.kind);
        if (c.kind == Kind::Page) {
            EXPECT_TRUE(std::filesystem::equivalent(t.file, root + c.file)) << t.file;
            EXPECT_EQ(t.anchor, c.anchor);
        }
    }
}

TEST_F(HelpTargets, ContentsAndIndexOfThePageShown)
{
    writeNative("/c/Kalmor/help/keywords.html", "<p>k</p>");
    writeNative("/c/Kalmor/help/zemo/index.html", "<p>zi</p>");
    struct Case {
        std::string shown, name, page;
    };
    // The wanted name is looked for beside the page shown first, then in the help folder; with
    // nothing shown, only the help folder is used.
    const Case cases[] = {
        {"/zemo/141.html", "index.html", "/zemo/index.html"},   // the simulator's own contents
        {"/zemo/141.html", "keywords.html", "/keywords.html"},  // it has no index of its own
        {"/My Page.html", "index.html", "/index.html"},
        {"", "keywords.html", "/keywords.html"},                // nothing shown yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown + " " + c.name);
        // An empty shown page is passed as "" rather than as help + "", so the nothing-shown case
        // reaches the resolver as such.
        const HelpTarget t = helpSectionPage(c.shown.empty() ? "" : help + c.shown, help, c.name);
        ASSERT_EQ(t.kind, Kind::Page);
        EXPECT_TRUE(std::filesystem::equivalent(t.file, help + c.page)) << t.file;
    }
    std::filesystem::remove(root + "/c/Kalmor/help/keywords.html");
    // With the top-level keywords.html gone and none beside 141.html, there is nowhere left to
    // fall back to.
    EXPECT_EQ(helpSectionPage(help + "/zemo/141.html", help, "keywords.html").kind, Kind::Missing);
}

// The suite's own pages: every link leads to a page that is there, and to a
// place on it that is there.
TEST_F(HelpTargets, EveryLinkOfTheSuitesPagesResolves)
{
    // The suite's help pages sit in a "help" folder three levels above the test-data path.
    const std::filesystem::path pages = std::filesystem::path(KALMOR_TEST_DATA).parent_path().parent_path().parent_path() / "help";
    ASSERT_TRUE(std::filesystem::is_directory(pages)) << pages;
    auto slurp = [](const std::string& f) {
        std::ifstream in(f, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    };
    // Captures the double-quoted href of each <a> tag, in any case; single-quoted or unquoted
    // values are not matched.
    const std::regex hrefs(R"re(<a\s[^>]*href="([^"]*)")re", std::regex::icase);
    int links = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(pages)) {
        if (e.path().extension() != ".html")
            continue;
        // Canonical, so relative links resolve from the page's real location.
        const std::string from = std::filesystem::canonical(e.path()).string();
        const std::string text = slurp(from);
        for (std::sregex_iterator m(text.begin(), text.end(), hrefs), end; m != end; ++m) {
            const std::string href = (*m)[1];
            SCOPED_TRACE(from + " -> " + href);
            const HelpTarget t = resolveHelpLink(from, href);
            ++links;
            if (t.kind == Kind::External)
                continue;
            // ASSERT stops at the first broken link while the trace names page and href.
            ASSERT_EQ(t.kind, Kind::Page);
            if (!t.anchor.empty()) {
                const std::string target = slurp(t.file);
                // An anchor counts when the target page holds it as a double-quoted id or name
                // attribute.
                EXPECT_TRUE(target.find("id=\"" + t.anchor + "\"") != std::string::npos ||
                            target.find("name=\"" + t.anchor + "\"") != std::string::npos);
            }
        }
    }
    // Keeps the test from passing when no page or link was found at all.
    EXPECT_GT(links, 0);
}
