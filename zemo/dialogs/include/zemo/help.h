// The simulator's help: its pages in the program folder's help/zemo/,
// opened through the platform by context number.
#pragma once

namespace zemo {

// Whether a page exists for the context number.
bool HasZemoHelp(int context);

// Opens the page of the context number, or the contents for 0 or for a
// context without a page.
void ZemoHelp(int context);

} // namespace zemo
