// The entry of a print program: no window, but boxes and the printer
// through the suite's user interface.
#pragma once

#include <functional>
#include <string>

namespace scrib {

// `run` gets the argument text (the words after the program, joined by
// blanks) and tells whether it printed. The program's exit status is 0 for a
// print, 1 when nothing was printed, so its caller never announces a print
// that did not happen; after a print the caller that asked is told where
// it went (PrintAnswer.h).
int PrintMain(int argc, char** argv, const char* programName, const std::string& source,
              const std::function<bool(const std::string&)>& run);

} // namespace scrib
