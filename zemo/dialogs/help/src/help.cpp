// The simulator's help viewer: one HTML page per context number in the
// program folder's help/zemo/, opened through the platform.
#include "zemo/help.h"

#include "kalmor/ui.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace zemo {

namespace {

// The commands and dialogs that have a topic; the settings dialogs share the
// number of the command that opens them, the object dialogs (opened from the
// views) have numbers of their own. 2002 is help on using help.
constexpr int kContexts[] = {105, 106, 107, 108, 109, 110, 111, 121, 141, 142, 143, 144, 145,
                             146, 147, 148, 149, 150, 161, 162, 163, 181, 183, 184, 185, 186,
                             187, 188, 189, 201, 202, 2002, 24310, 24337, 24361, 24362, 24364,
                             // The observation dialogs and their Add and Modify forms, then
                             // the object dialogs.
                             225, 226, 227, 228, 229, 230, 231, 232, 233, 234, 235, 236, 237,
                             238, 239, 240, 241, 242, 243, 244, 245, 246, 247, 248};

} // namespace

bool HasZemoHelp(int context)
{
    return std::find(std::begin(kContexts), std::end(kContexts), context) != std::end(kContexts);
}

void ZemoHelp(int context)
{
    plat::ui().showHelp(HasZemoHelp(context) ? "zemo/" + std::to_string(context) + ".html" : "zemo/index.html");
}

} // namespace zemo
