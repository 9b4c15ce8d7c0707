/*
 * Tests the application's menu, toolbar, hint, title, file-name, indicator, cascade, prompt and
 * window-layout functions as plain calls, with no window opened. Two helpers flatten a menu bar
 * into its item ids in order, or find an item by id, so each test can state a whole bar as one
 * list. The command-table tests tie these together: every non-zero menu id and every positive
 * toolbar entry must resolve through CommandOf to a unique table entry, and each tool command must
 * have its own mode.
 */
#include "zemo/applogic.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace zemo;

// Popups are walked in bar order, then items in popup order, so moving an item between popups or
// reordering it changes the list; items with id 0 are kept, so their positions are checked too.
std::vector<int> ids(const std::vector<Popup>& bar)
{
    std::vector<int> out;
    for (const Popup& p : bar)
        for (const MenuItem& i : p.items)
            out.push_back(i.id);
    return out;
}

// Returns the first item with the id as a pointer into the bar, which stays valid only as long as
// the bar does; a duplicate id after it is never reached.
const MenuItem* find(const std::vector<Popup>& bar, int id)
{
    for (const Popup& p : bar)
        for (const MenuItem& i : p.items)
            if (i.id == id)
                return &i;
    return nullptr;
}

} // namespace

TEST(MenuBars, NoDocumentHasFileAndHelpOnly)
{
    const auto& bar = MenuBar(kMenuNoDocument);
    ASSERT_EQ(bar.size(), 2u);
    EXPECT_EQ(bar[0].title, "&File");
    EXPECT_EQ(bar[1].title, "&Help");
    EXPECT_EQ(ids(bar), (std::vector<int>{105, 106, 0, 24310, 2009, 2010, 2001}));
    // The disclaimer's accelerator differs between the two bars: here it is on the D, in the
    // document bar on the i.
    EXPECT_EQ(find(bar, 2010)->text, "&Disclaimer...");
    EXPECT_EQ(MenuFor(false), 1010);
    EXPECT_EQ(MenuFor(true), 1011);
}

TEST(MenuBars, DocumentMenuHasEveryCommandWithItsText)
{
    const auto& bar = MenuBar(kMenuDocument);
    std::vector<std::string> titles;
    for (const Popup& p : bar)
        titles.push_back(p.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Edit", "&Layout", "&Objects", "&Measure",
                                                "&Window", "&Help"}));
    EXPECT_EQ(ids(bar), (std::vector<int>{105, 106, 107, 0, 108, 109, 0, 110, 111, 0, 24337, 24338,
                                          24340, 0, 24310, 121, 141, 142, 143, 0, 144, 145, 146,
                                          147, 148, 149, 150, 0, 152, 161, 162, 163, 181, 0, 183,
                                          184, 190, 185, 0, 186, 187, 0, 188, 189, 201, 202, 0,
                                          24361, 24362, 24364, 2009, 2010, 2001}));
    EXPECT_EQ(find(bar, 121)->text, "Cu&t\tShift+Del");
    EXPECT_TRUE(find(bar, 121)->greyed);
    EXPECT_TRUE(find(bar, 201)->checked);
    EXPECT_TRUE(find(bar, 202)->checked);
    EXPECT_EQ(find(bar, 2010)->text, "D&isclaimer...");
    EXPECT_EQ(find(bar, 24361)->text, "&Cascade\tShift+F5");
    EXPECT_EQ(find(bar, 152)->text, "&Abbreviated Names");
}

TEST(Hints, ByCommandIdAndNoneForTheOthers)
{
    EXPECT_STREQ(Hint(105), "Creates a new project");
    EXPECT_STREQ(Hint(152), "Toggle  Abbreviated Names");
    EXPECT_STREQ(Hint(24364), "Arranges iconic windows along bottom");
    EXPECT_EQ(Hint(107), nullptr);
    EXPECT_EQ(Hint(141), nullptr);
}

TEST(MenuHelp, ListedCommandsHaveHelpOthersNot)
{
    for (int id : {105, 111, 121, 141, 150, 161, 163, 181, 183, 189, 201, 202, 24310, 24337, 24361,
                   24362, 24364})
        EXPECT_TRUE(HasMenuHelp(id)) << id;
    for (int id : {152, 190, 24338, 24340, 2001, 2009, 2010, 112, 151, 182})
        EXPECT_FALSE(HasMenuHelp(id)) << id;
}

TEST(ToolBar, DocumentGadgetsGoBehindOpenAndAtTheEnd)
{
    // Negative entries are not commands; the command-table test skips every entry not above zero.
    EXPECT_EQ(ToolBar(false), (std::vector<int>{105, 106, -6, 2001, -18}));
    // The document toolbar is this bar with the 23 gadgets added: four after 106 and nineteen
    // after the final -18, for 5 + 23 = 28 entries.
    EXPECT_EQ(DocumentGadgets().size(), 23u);
    EXPECT_EQ(ToolBar(true),
              (std::vector<int>{105, 106, 108, 24337, -6, 121, -6, 2001, -18, 144, 145, 152, 146,
                                147, 148, 149, 150, -18, 161, 162, 163, -18, 183, 184, 190, 185,
                                -18, 189}));
}

TEST(Titles, NoDocumentAndDocument)
{
    // With no document the title is the bare program name and the path is ignored.
    EXPECT_EQ(FrameTitle(false, "D:\\SIM\\NET.SIM"), "ZEMO");
    EXPECT_EQ(FrameTitle(true, "UNTITLED.SIM"), "ZEMO - UNTITLED.SIM");
}

TEST(SaveAs, ExtensionOnlyWhenTheFileNameHasNoDot)
{
    const struct {
        const char* chosen;
        const char* stored;
    } cases[] = {
        {"d:\\sim\\net", "D:\\SIM\\NET.SIM"},
        {"d:\\sim\\net.sim", "D:\\SIM\\NET.SIM"},
        {"D:\\A.B\\NET", "D:\\A.B\\NET.SIM"},   // a dot in the folder does not count
        {"D:\\A.B\\NET.X", "D:\\A.B\\NET.X"},
        {"net", "NET.SIM"},
        {"d:net", "D:NET.SIM"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaveAsName(c.chosen), c.stored) << c.chosen;
}

TEST(PrintFile, TheProjectsFolderAndBaseNameWithPdf)
{
    const struct {
        const char *open, *proposed;
    } cases[] = {
        {"D:\\KALMOR\\SIM\\NET.SIM", "D:\\KALMOR\\SIM\\NET.pdf"},
        {"D:\\KALMOR\\SIM\\AUDIT.SIM", "D:\\KALMOR\\SIM\\AUDIT.pdf"},
        {"D:\\OLD.DATA\\NET.V2.SIM", "D:\\OLD.DATA\\NET.pdf"},   // the folder keeps its dot
        {"D:\\SIM\\NET", "D:\\SIM\\NET.pdf"},
        {"UNTITLED.SIM", "UNTITLED.pdf"},
        {"D:\\SIM\\.SIM", "D:\\SIM\\print.pdf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrintFileName(c.open), c.proposed) << c.open;
}

TEST(ModeIndicators, LockKeysWhereThePlatformTellsThemOverwriteAlways)
{
    using M = ModeIndicator;
    // In each expected indicator the second flag follows whether the platform reported that key
    // and the third whether it is on; OVR is always reported and follows the overwrite flag.
    const struct {
        LockKeys locks;
        bool overwrite;
        std::vector<M> shown;
    } cases[] = {
        // No lock-key state (offscreen, another windowing system): left out.
        {{}, false, {{"CAPS", false, false}, {"NUM", false, false}, {"SCRL", false, false}, {"OVR", true, false}}},
        {{}, true, {{"CAPS", false, false}, {"NUM", false, false}, {"SCRL", false, false}, {"OVR", true, true}}},
        {{true, false, false}, false,
         {{"CAPS", true, true}, {"NUM", true, false}, {"SCRL", true, false}, {"OVR", true, false}}},
        {{false, true, true}, true,
         {{"CAPS", true, false}, {"NUM", true, true}, {"SCRL", true, true}, {"OVR", true, true}}},
        // A keyboard without a scroll-lock indicator.
        {{true, true, std::nullopt}, false,
         {{"CAPS", true, true}, {"NUM", true, true}, {"SCRL", false, false}, {"OVR", true, false}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ModeIndicators(c.locks, c.overwrite), c.shown);
}

TEST(Cascade, OneSizeThatFillsTheAreaEachViewWholeInside)
{
    // Worked case: four views at step 24 in 1600 by 800 are each 1600 - 72 by 800 - 72. At 200 by
    // 100 a step of 24 would leave 28 of height, under half of 100, so the step drops to 16 and
    // views are 152 by 52.
    const struct {
        int width, height, count, step;
        int shownStep, viewWidth, viewHeight;
    } cases[] = {
        // Four views in the frame of a large screen: 1600 - 3 x 24 wide.
        {1600, 800, 4, 24, 24, 1528, 728},
        {1000, 600, 1, 24, 0, 1000, 600},
        // Too small for the step: no view below half the area, (100 - 50) / 3.
        {200, 100, 4, 24, 16, 152, 52},
        {640, 480, 4, 30, 30, 550, 390},
    };
    for (const auto& c : cases) {
        const std::vector<ViewPlace> places = CascadePlaces(c.width, c.height, c.count, c.step);
        ASSERT_EQ(places.size(), std::size_t(c.count)) << c.width;
        for (int i = 0; i < c.count; ++i) {
            const ViewPlace& p = places[std::size_t(i)];
            EXPECT_EQ(p, (ViewPlace{i * c.shownStep, i * c.shownStep, c.viewWidth, c.viewHeight})) << c.width << " " << i;
            EXPECT_LE(p.x + p.width, c.width);
            EXPECT_LE(p.y + p.height, c.height);
            EXPECT_GE(2 * p.width, c.width);
            EXPECT_GE(2 * p.height, c.height);
        }
    }
    // No views gives an empty list rather than a size derived from a count of zero.
    EXPECT_TRUE(CascadePlaces(800, 600, 0, 24).empty());
}

TEST(OpenName, RefusalNamesThePath)
{
    EXPECT_EQ(TooLongPathMessage("D:\\X"), "The path D:\\X is longer than the file system takes (a name of at most "
                                           "255 bytes, a path of at most 4095) and cannot be used.");
}

TEST(SavePrompt, TextAndAnswers)
{
    EXPECT_EQ(SavePrompt("UNTITLED.SIM"), "Save changes to UNTITLED.SIM ?");
    // Only a Yes whose save completed stays Yes; No and Cancel pass through whatever the save did.
    EXPECT_EQ(SaveChangeAnswer(kPromptYes, true), kPromptYes);
    // A save that was not completed stops the command, as Cancel does.
    EXPECT_EQ(SaveChangeAnswer(kPromptYes, false), kPromptCancel);
    EXPECT_EQ(SaveChangeAnswer(kPromptNo, false), kPromptNo);
    EXPECT_EQ(SaveChangeAnswer(kPromptCancel, false), kPromptCancel);
}

TEST(Export, AsksOnlyBeforeReplacingAFileItDidNotLastWriteAsItStands)
{
    const std::string path = "D:\\SIM\\NET.INP";
    // An empty string means no question is asked: for no existing file, or one still as it was
    // exported.
    EXPECT_EQ(ExportQuestion(ExportTarget::None, path), "");
    EXPECT_EQ(ExportQuestion(ExportTarget::AsExported, path), "");
    EXPECT_EQ(ExportQuestion(ExportTarget::Changed, path),
              "File D:\\SIM\\NET.INP was changed since it was exported!  Do you wish to overwrite?");
    EXPECT_EQ(ExportQuestion(ExportTarget::Unknown, path),
              "File D:\\SIM\\NET.INP already exists!  Do you wish to overwrite?");
    EXPECT_EQ(ExportKeptText(path), "File D:\\SIM\\NET.INP was left as it was: nothing was exported.");
}

TEST(WindowLayout, FlagsRoundTrip)
{
    // Bits 1, 2 and 4 choose minimised, normal and maximised, and 16 marks the active view; with
    // no show bit set the state reads as minimised.
    EXPECT_EQ(ShowStateOf(1), ShowState::Minimised);
    EXPECT_EQ(ShowStateOf(2 + 16), ShowState::Normal);
    EXPECT_EQ(ShowStateOf(4 + 16), ShowState::Maximised);
    EXPECT_EQ(ShowStateOf(0), ShowState::Minimised);
    EXPECT_TRUE(IsActiveView(4 + 16));
    EXPECT_FALSE(IsActiveView(4));
    // Bit 32 is not the active bit, so 4 + 32 is inactive.
    EXPECT_FALSE(IsActiveView(4 + 32));
    for (ShowState s : {ShowState::Minimised, ShowState::Normal, ShowState::Maximised})
        for (bool active : {false, true}) {
            EXPECT_EQ(ShowStateOf(LayoutFlags(s, active)), s);
            EXPECT_EQ(IsActiveView(LayoutFlags(s, active)), active);
        }
    // Maximised is 4 and active adds 16, so 20; an inactive minimised view is just 1.
    EXPECT_EQ(LayoutFlags(ShowState::Maximised, true), 20);
    EXPECT_EQ(LayoutFlags(ShowState::Minimised, false), 1);
}

// A command the table lacks has no handler: its menu item or button would
// do nothing. A command twice would answer with whichever entry comes first.
TEST(CommandTable, EveryMenuItemAndButtonIsACommandAndNoIdTwice)
{
    std::vector<int> seen;
    for (const Command& c : Commands()) {
        EXPECT_EQ(std::count(seen.begin(), seen.end(), c.id), 0) << c.id;
        seen.push_back(c.id);
        // CommandOf must return the table's own entry, not a copy, so a lookup and the walk over
        // Commands() agree.
        EXPECT_EQ(CommandOf(c.id), &c) << c.id;
    }
    for (int menu : {kMenuNoDocument, kMenuDocument})
        for (const Popup& p : MenuBar(menu))
            for (const MenuItem& i : p.items)
                if (i.id != 0) {
                    EXPECT_NE(CommandOf(i.id), nullptr) << i.id;
                    // An item with an id needs text, or the menu would show a blank entry.
                    EXPECT_FALSE(i.text.empty()) << i.id;
                }
    for (int entry : ToolBar(true))
        if (entry > 0) {
            EXPECT_NE(CommandOf(entry), nullptr) << entry;
        }
    // 151 is in no menu and no toolbar and has no command, so looking it up gives null.
    EXPECT_EQ(CommandOf(151), nullptr);
}

// Each tool command chooses its own tool mode: two sharing one would leave
// the mouse doing the other's work.
TEST(CommandTable, ToolsHaveDistinctModesAndOnlyToolCommandsHaveOne)
{
    std::vector<int> modes;
    for (const Command& c : Commands()) {
        // The tool description must be present exactly when the handler is Tool, so a tool without
        // a mode or a non-tool with one both fail.
        EXPECT_EQ(c.tool.has_value(), c.handler == Handler::Tool) << c.id;
        if (c.tool) {
            EXPECT_EQ(std::count(modes.begin(), modes.end(), c.tool->gMode), 0) << c.id;
            modes.push_back(c.tool->gMode);
        }
    }
    // Seven tool commands, each with a different gMode.
    EXPECT_EQ(modes.size(), 7u);
}
