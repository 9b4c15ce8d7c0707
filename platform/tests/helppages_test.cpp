#include "kalmor/helppages.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

using namespace plat;
namespace fs = std::filesystem;

namespace {

const std::string kHelp = KALMOR_HELP_DIR;

std::string slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The pages of the suite (the simulator's keep their own contents in zemo/).
std::vector<std::string> pages()
{
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(kHelp))
        if (e.path().extension() == ".html")
            out.push_back(e.path().filename().string());
    return out;
}

std::set<std::string> ids(const std::string& page)
{
    std::set<std::string> out;
    const std::string text = slurp(fs::path(kHelp) / page);
    static const std::regex id(R"re(\bid="([^"]+)")re");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), id); it != std::sregex_iterator(); ++it)
        out.insert((*it)[1]);
    return out;
}

// The links of a page to other pages of the help folder ("x.html#y").
std::vector<std::string> links(const std::string& page)
{
    std::vector<std::string> out;
    const std::string text = slurp(fs::path(kHelp) / page);
    static const std::regex href(R"re(href="([^"]+)")re");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), href); it != std::sregex_iterator(); ++it) {
        std::string l = (*it)[1];
        if (l.find(':') != std::string::npos || l.rfind(".css") == l.size() - 4)
            continue;
        if (l[0] == '#')
            l = page + l;
        out.push_back(l);
    }
    return out;
}

// A link "x.html#y" names a page that exists and a place in it.
std::string brokenLink(const std::string& link)
{
    const auto hash = link.find('#');
    const std::string file = link.substr(0, hash);
    if (!fs::is_regular_file(fs::path(kHelp) / file))
        return "no page " + file;
    if (hash != std::string::npos && file.find('/') == std::string::npos && !ids(file).count(link.substr(hash + 1)))
        return "no place " + link;
    return {};
}

} // namespace

TEST(ScreenHelp, EachWindowFindsItsPageOrItsProgramsOrNone)
{
    struct Case {
        std::string program;
        std::vector<std::string> windows;   // from the window asking outwards
        std::string page;
    };
    const Case cases[] = {
        {"KalmorDesk", {"frmTree"}, "foldertree.html"},
        {"KalmorDesk", {"frmDbRetrieve"}, "database.html#retrieve"},
        // a box or dialog without a page of its own: that of its screen
        {"KalmorDesk", {"", "qt_msgbox", "frmReduce"}, "reduction.html"},
        {"KalmorDesk", {"frmObsWeights", "frmInput"}, "inputbuilder.html#weights"},
        // a window the table does not know: the program's own page
        {"KalmorDesk", {"frmMeter"}, "index.html"},
        {"KalmorDesk", {}, "index.html"},
        // one object name, two programs
        {"Utilities", {"frmConfigure"}, "launcher.html#configure"},
        {"KalmorDesk", {"frmConfigure"}, "index.html"},
        {"quillobs", {"frmVersion", "frmquillobs"}, "quillobs.html#versions"},
        {"quillpick", {"frmquillpick"}, "quillpick.html"},
        {"Vetchmain", {""}, "vetchmain.html"},
        // the simulator answers F1 itself
        {"ZEMO", {"zemoFrame"}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(screenHelpPage(c.program, c.windows), c.page) << c.program << " " << c.windows.size();
}

TEST(ScreenHelp, EveryTablePageAndPlaceExists)
{
    for (const ScreenHelp& e : screenHelpTable())
        EXPECT_EQ(brokenLink(e.page), "") << e.program << " " << e.screen;
}

// The contents list every page, the index points into every page, and no
// link of any page leads nowhere.
TEST(ScreenHelp, ContentsAndIndexCoverEveryPageAndNoLinkIsBroken)
{
    std::set<std::string> inContents, inIndex;
    for (const std::string& l : links("index.html"))
        inContents.insert(l.substr(0, l.find('#')));
    for (const std::string& l : links("keywords.html"))
        inIndex.insert(l.substr(0, l.find('#')));
    for (const std::string& page : pages()) {
        if (page != "index.html" && page != "keywords.html") {
            EXPECT_TRUE(inContents.count(page)) << page << " is not in the contents";
            EXPECT_TRUE(inIndex.count(page)) << page << " is not in the index";
        }
        for (const std::string& l : links(page))
            EXPECT_EQ(brokenLink(l), "") << "in " << page;
    }
}

// A page that tells the reader to add a survey says where the command is:
// only the tree opened by System Options > Data Configuration has it.
TEST(ScreenHelp, PagesOnAddingASurveySayWhereTheCommandIs)
{
    static const std::regex adding(R"re(\badd(s|ing)? (a|the|new) survey)re", std::regex::icase);
    static const std::regex where(R"re(System\s+Options(</a>)?\s+&gt;\s+Data\s+Configuration)re");
    int telling = 0;
    for (const std::string& page : pages()) {
        if (page == "keywords.html")
            continue;   // the index only points to the pages
        const std::string text = slurp(fs::path(kHelp) / page);
        // Each paragraph or entry that tells of adding a survey.
        static const std::regex block(R"re(<(p|dd)>[\s\S]*?</(p|dd)>)re");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), block); it != std::sregex_iterator(); ++it) {
            const std::string b = it->str();
            if (!std::regex_search(b, adding))
                continue;
            ++telling;
            EXPECT_TRUE(std::regex_search(b, where)) << page << ": " << b.substr(0, 200);
        }
    }
    EXPECT_GE(telling, 3);   // the sample, upload, the choice lists
    // The command's own entry in the tree's page.
    const std::string tree = slurp(fs::path(kHelp) / "foldertree.html");
    const size_t entry = tree.find("<dt id=\"add\">");
    ASSERT_NE(entry, std::string::npos);
    EXPECT_TRUE(std::regex_search(tree.substr(entry, tree.find("</dd>", entry) - entry), where));
}

TEST(ScreenHelp, EveryProgramWithAWindowHasAPage)
{
    std::set<std::string> programs;
    for (const ScreenHelp& e : screenHelpTable())
        if (*e.screen == '\0')
            programs.insert(e.program);
    for (const char* p : {"KalmorDesk", "quillobs", "quillopt", "quilldir", "quillpick", "quilloff", "quillinst",
                          "Utilities", "boilarc", "boilbeam", "boilray", "scribarc", "scribtal", "Vetchmain"})
        EXPECT_TRUE(programs.count(p)) << p;
}

TEST(HelpPlace, BesideTheOwnerAndWholeOnTheScreen)
{
    const HelpRect area{0, 0, 1600, 1000};
    struct Case {
        const char* what;
        HelpRect owner;
        int width, height;
        HelpRect at;
    };
    const Case cases[] = {
        {"room on the right", {100, 50, 400, 300}, 700, 600, {508, 50, 700, 600}},
        {"room on the left only", {900, 50, 600, 300}, 700, 600, {192, 50, 700, 600}},
        {"no room either side: over the owner, at the right edge", {300, 50, 1000, 300}, 700, 600,
         {900, 50, 700, 600}},
        // 1600 - (1025 + 8) = 567 on the right, 623 - 8 = 615 on the left
        {"a centred owner: narrowed, on the side with more room", {623, 334, 402, 290}, 762, 670,
         {0, 330, 615, 670}},
        {"the same, more room on the right", {400, 334, 402, 290}, 900, 670, {810, 330, 790, 670}},
        {"owner low on the screen: lifted to end at the bottom", {100, 700, 400, 250}, 700, 600,
         {508, 400, 700, 600}},
        {"owner above the screen's top", {100, -40, 400, 250}, 700, 600, {508, 0, 700, 600}},
        {"larger than the screen: made to fit beside", {100, 50, 400, 300}, 2000, 1200, {508, 0, 1092, 1000}},
    };
    for (const Case& c : cases) {
        const HelpRect r = placeBeside(c.owner, c.width, c.height, area, 480);
        EXPECT_EQ((std::vector<int>{r.x, r.y, r.width, r.height}),
                  (std::vector<int>{c.at.x, c.at.y, c.at.width, c.at.height}))
            << c.what;
    }
    // A screen that does not start at 0,0 (the second of two).
    const HelpRect r = placeBeside({1700, 100, 300, 200}, 500, 400, {1600, 0, 1280, 1024}, 480);
    EXPECT_EQ((std::vector<int>{r.x, r.y}), (std::vector<int>{2008, 100}));
}
