// The entry of a print program: no window, but boxes and the printer
// through the suite's user interface.
#pragma once

#include <functional>
#include <string>

namespace scrib {

// `run` gets the argument text (the words after the program, joined by blanks).
int PrintMain(int argc, char** argv, const char* programName, const std::string& source,
              const std::function<void(const std::string&)>& run);

} // namespace scrib
