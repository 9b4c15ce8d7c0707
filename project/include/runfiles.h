// Opening the files a run reads by name (photo files, the connection file,
// station lists): only a plain file is opened. A pipe or a device named in
// their place would hold the run for ever or feed it without end.
#pragma once

#include <cstdio>

// fopen(path, "r") of a plain file (a link to one included); nullptr, as for
// a file that cannot be opened, for anything else.
std::FILE* open_run_file(const char* path);
