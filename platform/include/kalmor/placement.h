// Where a window goes when it opens: over the middle of the window it came
// from (the middle of the screen's free area when it came from none), and
// whole on that free area, moved in from any edge it would pass; a window
// larger than the area is cut to it. Sizes and places are those of the
// window with the window manager's frame.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace plat {

struct WindowBox {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const WindowBox&) const = default;
};

// `owner` null: the window came from no window of this program.
WindowBox placeNear(const WindowBox* owner, int width, int height, const WindowBox& area);

// A program started from a window of another opens near that window: the
// starter hands its window's box (with the border) to the program in this
// variable of its environment, as "x,y,width,height"; the program's
// windows that come from none of its own open over it.
inline constexpr char kOpenerVariable[] = "KALMOR_OPENER";

std::string openerText(const WindowBox& box);
// The box of an opener text; none unless it is four whole numbers, the
// width and height above zero (anything else is not a window's).
std::optional<WindowBox> openerFrom(const char* text);

// The window a program started now comes from: the window layer names it
// (setOpenerSource), and every program started through process.h gets it in
// kOpenerVariable. No source, or none named: the variable is not handed
// on, not even one this program inherited.
void setOpenerSource(std::function<std::optional<WindowBox>()> source);
std::optional<WindowBox> currentOpener();

} // namespace plat
