// The saved versions of a run's input file: "<base>_vnn.INP" beside it, nn
// from 01 to 99. The runner offers them to run and view; the input-file
// editor offers the numbers not taken yet. One list, so both agree.
// Paths are in drive form.
#pragma once

#include <string>
#include <vector>

// "Master" when the input file exists, then "Version nn" for each version
// file found (01 to 99, ascending); entries 1..n, entry 0 unused. Returns n.
int ListVersions(const std::string& inputPath, std::vector<std::string>& list);
