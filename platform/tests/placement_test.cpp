// Where a window opens: over its owner's middle, whole on the free area.
#include "kalmor/placement.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using plat::WindowBox;

namespace {

TEST(Placement, OverTheOwnersMiddleAndWholeOnTheFreeArea)
{
    // A 1600 x 1000 screen whose panel takes its top 30 pixels.
    const WindowBox area{0, 30, 1600, 970};
    const struct {
        const char* what;
        bool hasOwner;
        WindowBox owner;
        int width, height;
        WindowBox at;
    } cases[] = {
        // No owner: the middle of the area, (1600 - 656) / 2, 30 + (970 - 610) / 2.
        {"no owner", false, {}, 656, 610, {472, 210, 656, 610}},
        {"odd sizes round down", false, {}, 655, 609, {472, 210, 655, 609}},
        // Over the middle of a window at 100, 100 of 800 x 600: 500 - 150, 400 - 100.
        {"over its owner", true, {100, 100, 800, 600}, 300, 200, {350, 300, 300, 200}},
        // An owner low on the screen: centred, the window would end at 1160,
        // below the screen; it goes up to end at its bottom (1000 - 620).
        {"moved up from the bottom", true, {400, 700, 800, 300}, 660, 620, {470, 380, 660, 620}},
        {"moved in from the right", true, {1300, 400, 300, 200}, 500, 300, {1100, 350, 500, 300}},
        {"moved in from the left and the top", true, {-200, -50, 300, 200}, 500, 300, {0, 30, 500, 300}},
        // Larger than the area: cut to it, at its corner.
        {"larger than the area", false, {}, 1800, 1200, {0, 30, 1600, 970}},
        {"as large as the area", true, {10, 40, 100, 100}, 1600, 970, {0, 30, 1600, 970}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::placeNear(c.hasOwner ? &c.owner : nullptr, c.width, c.height, area), c.at) << c.what;
}

TEST(Placement, ASecondScreenRightOfTheFirst)
{
    const WindowBox area{1600, 0, 1280, 1024};
    const WindowBox owner{2600, 800, 400, 300};
    // Centred over the owner (2800 - 250, 950 - 150), then in from the right
    // (2880 - 500) and the bottom (1024 - 300).
    EXPECT_EQ(plat::placeNear(&owner, 500, 300, area), (WindowBox{2380, 724, 500, 300}));
    EXPECT_EQ(plat::placeNear(nullptr, 500, 300, area), (WindowBox{1990, 362, 500, 300}));
}

TEST(Placement, AWindowOfAProgramStartedFromAnotherOpensOverItsStarter)
{
    // The starter's box as it is handed on: the program's first window opens
    // over its middle, whole on a 1600 x 1000 screen with a 30-pixel panel.
    const WindowBox area{0, 30, 1600, 970};
    const struct {
        const char* what;
        const char* handed;
        WindowBox at;   // of a 400 x 300 window
    } cases[] = {
        // Middle (1100 + 250, 150 + 200) less half the window (200, 150).
        {"right of the middle", "1100,150,500,400", {1150, 200, 400, 300}},
        // Centred it would start at x = -150 + 100 - 200 = -250, y = -100 + 160 - 150 = -90.
        {"past the left and top edges", "-150,-100,200,320", {0, 30, 400, 300}},
        // Centred it would end at x = 1700 + 200 = 1900, y = 940 + 150 = 1090.
        {"past the right and bottom edges", "1500,900,400,80", {1200, 700, 400, 300}},
        // Just inside each edge: 0 + 250 - 200 = 50; 30 + 200 - 150 = 80.
        {"at the top-left corner of the free area", "0,30,500,400", {50, 80, 400, 300}},
        // 1100 + 250 - 200 = 1150 ends at 1550; 600 + 200 - 150 = 650 ends at 950.
        {"at the bottom-right corner", "1100,600,500,400", {1150, 650, 400, 300}},
    };
    for (const auto& c : cases) {
        const std::optional<WindowBox> from = plat::openerFrom(c.handed);
        ASSERT_TRUE(from) << c.what;
        EXPECT_EQ(plat::placeNear(&*from, 400, 300, area), c.at) << c.what;
    }
}

TEST(Placement, TheStartersBoxIsHandedOnAsFourNumbers)
{
    const WindowBox boxes[] = {{12, 34, 560, 78}, {-1600, -20, 1, 1}, {0, 0, 3840, 2160}};
    for (const WindowBox& b : boxes) {
        const std::string text = plat::openerText(b);
        EXPECT_EQ(plat::openerFrom(text.c_str()), b) << text;
    }
    EXPECT_EQ(plat::openerText({-5, 7, 640, 480}), "-5,7,640,480");
    // Anything else is no window's: the program opens as if started alone.
    const std::string overflow = std::to_string(LONG_MAX) + "0,0,10,10";
    const char* refused[] = {nullptr,     "",         "1,2,3",    "1,2,3,4,5",        "1,2,0,4",       "1,2,3,-4",
                             "a,2,3,4",   "1,2,3,4 ", " 1,2,3,4", "1;2;3;4",          "+1,2,3,4",      "1,,3,4",
                             "1.5,2,3,4", "1,2,3,4x", "-,2,3,4",  "99999999,0,10,10", overflow.c_str()};
    for (const char* r : refused)
        EXPECT_FALSE(plat::openerFrom(r)) << (r ? r : "(none)");
}

} // namespace
