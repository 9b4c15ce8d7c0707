// Where a window goes when it opens: over the middle of the window it came
// from (the middle of the screen's free area when it came from none), and
// whole on that free area, moved in from any edge it would pass; a window
// larger than the area is cut to it. Sizes and places are those of the
// window with the window manager's frame.
#pragma once

namespace plat {

struct WindowBox {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const WindowBox&) const = default;
};

// `owner` null: the window came from no window of this program.
WindowBox placeNear(const WindowBox* owner, int width, int height, const WindowBox& area);

} // namespace plat
