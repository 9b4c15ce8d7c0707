// scribarc: one direction file (.DIR) printed.
#pragma once

#include "reduction/dirfile.h"

#include <string>

namespace scribarc {

// Prints the record as one job; 1 when done, 0 when left after an error.
int scribarcFile(const std::string& folder, const std::string& fileName, const red::DirFileRec& rec, int count);

// The whole program from its argument text, as main runs it; true when it printed.
bool RunScribarc(const std::string& argument);

} // namespace scribarc
