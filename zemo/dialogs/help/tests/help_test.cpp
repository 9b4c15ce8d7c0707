// The simulator's help: the page of a context number, else the contents.
#include "kalmor/ui.h"
#include "zemo/help.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Installs a scripted platform UI for the call's scope, checks that exactly one help request was
// made, and returns its text; when nothing was shown it returns an empty string, so the test fails
// on the count instead of reading an empty list.
std::string pageShown(int context)
{
    plat::ScriptedUi ui;
    plat::ScopedUi scoped(&ui);
    zemo::ZemoHelp(context);
    EXPECT_EQ(ui.shown.size(), 1u);
    return ui.shown.empty() ? std::string() : ui.shown.back().text;
}

TEST(ZemoHelp, OpensThePageOfAContextOrTheContents)
{
    EXPECT_EQ(pageShown(189), "zemo/189.html");
    EXPECT_EQ(pageShown(142), "zemo/142.html");
    EXPECT_EQ(pageShown(2002), "zemo/2002.html");
    // These are neighbours of listed numbers (190 next to 189, 24338 next to 24337, 2001 next to
    // 2002) and out-of-range values, all of which must fall back to the contents page.
    for (int none : {0, 2001, 152, 190, 24338, 24340, 2009, 2010, -1})
        EXPECT_EQ(pageShown(none), "zemo/index.html") << none;
}

TEST(ZemoHelp, EveryTopicHasItsPageAndNoPageIsOrphaned)
{
    namespace fs = std::filesystem;
    // The folder of help pages comes from ZEMO_HELP_PAGES, and its contents page must be present.
    const fs::path dir = ZEMO_HELP_PAGES;
    ASSERT_TRUE(fs::exists(dir / "index.html"));
    int pages = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string stem = e.path().stem().string();
        if (e.path().extension() != ".html" || stem == "index")
            continue;
        ++pages;
        // Every page except the contents page must be named after a context that HasZemoHelp
        // accepts; std::stoi throws on a stem that is not a number, which fails the test.
        EXPECT_TRUE(zemo::HasZemoHelp(std::stoi(stem))) << e.path();
    }
    // The commands the document window answers with a topic, its dialogs and help on help.
    int topics = 0;
    // Scans 0 to 29999, which covers the largest listed context (24364), so `topics` counts the
    // whole table.
    for (int c = 0; c < 30000; ++c)
        if (zemo::HasZemoHelp(c)) {
            ++topics;
            EXPECT_TRUE(fs::exists(dir / (std::to_string(c) + ".html"))) << c;
        }
    // Every page has a topic, every topic has a page, and the counts are equal, so pages and table
    // entries match one to one.
    EXPECT_EQ(pages, topics);
    for (int c : {105, 111, 121, 141, 150, 161, 163, 181, 183, 189, 201, 202, 24310, 24337, 24361,
                  24362, 24364})
        EXPECT_TRUE(zemo::HasZemoHelp(c)) << c;
}

} // namespace
