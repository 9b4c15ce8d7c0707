// How a run's listing names its own file, which the main program's runner
// and the simulator's run both write.
#pragma once

#include <string>

namespace listingname {

// The listing's "File:" line names its file so that it can be found again:
// the run writes the native path one byte a character, so a folder whose
// name holds letters beyond Latin-1 would read "?" for each; the line then
// names the file by its drive form. The listing is rewritten as a rewriting
// writer does (a link another user could have planted is refused); one that
// names its file already, or whose drive form cannot be spelt either, is
// left untouched.
void NameListingFile(const std::string& listingPath);

} // namespace listingname
