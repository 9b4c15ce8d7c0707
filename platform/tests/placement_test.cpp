// Where a window opens: over its owner's middle, whole on the free area.
#include "kalmor/placement.h"

#include <gtest/gtest.h>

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

} // namespace
