// Opening the files a run reads by name (photo files, the connection file,
// station lists): only a plain file is opened. A pipe or a device named in
// their place would hold the run for ever or feed it without end.
//
// And the files a run writes (its listing, connection file and reports):
// opened so that a symbolic link in their place is never followed, and
// checked, so that a run whose files could not be written whole is never
// taken for a finished one.
#pragma once

#include <cstdio>
#include <string>

// fopen(path, "r") of a plain file (a link to one included); nullptr, as for
// a file that cannot be opened, for anything else.
std::FILE* open_run_file(const char* path);

// A run's output file, created or emptied for writing. A symbolic link, a
// pipe or a device in its place is refused (nullptr, errno set), never
// written through. The stream remembers the reason of its first failed
// write for run_output_written.
std::FILE* open_run_output(const char* path);
// Flushes f; true while every write to it reached the file. Otherwise
// `reason` (when given) gets the reason the system gave.
bool run_output_written(std::FILE* f, std::string* reason = nullptr);
// Closes f (nullptr is no error): true when every write and the close
// succeeded, else the reason as above.
bool close_run_output(std::FILE* f, std::string* reason = nullptr);
// Why a run's output file could not be opened (errno `error`): the
// system's words, or, where another user's file or link stands in its
// place (which a user who is not root may not replace in a folder others
// may write to), whose it is, so the user goes to its owner.
std::string run_output_refusal(const char* path, int error);
// The file `name` in the folder of `listing` (the run's own folder): a
// report of fixed name goes beside the run's listing, not into whatever
// folder the program was started from.
std::string beside_listing(const char* listing, const char* name);
