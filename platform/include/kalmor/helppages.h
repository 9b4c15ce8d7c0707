// Which help page belongs to which screen: the one table every program of
// the suite asks when F1 or a screen's Help is pressed. Plain C++ so the
// table is checked against the pages without a display.
#pragma once

#include <string>
#include <vector>

namespace plat {

struct ScreenHelp {
    const char* program;   // as plat::programName() says it
    const char* screen;    // the window's object name; "" for the program's own page
    const char* page;      // under the program folder's help\, with its place ("x.html#y")
};

const std::vector<ScreenHelp>& screenHelpTable();

// The page of the first of `windows` (object names, from the window asking
// out to the windows it belongs to) that `program` has one for, else the
// program's own page, else "" (a program whose help is its own, such as the
// simulator's).
std::string screenHelpPage(const std::string& program, const std::vector<std::string>& windows);

// Where a window of `width` by `height` goes beside the window it came from
// (`owner`), whole on the screen's free area: right of it, else left of it;
// where neither side has room, narrowed (not below `minWidth`) on the side
// with more room; else over the owner, against the area's right edge.
struct HelpRect {
    int x = 0, y = 0, width = 0, height = 0;
};
HelpRect placeBeside(const HelpRect& owner, int width, int height, const HelpRect& area, int minWidth);

} // namespace plat
