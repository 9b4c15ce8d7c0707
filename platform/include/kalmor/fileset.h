// Files of one folder that must change together (an input file and its
// companions, a parameter file and the input it goes with, a set of
// backups): after a failure or a kill at any point, the folder holds either
// the whole earlier set or the whole new one once it has been settled.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace plat {

// One file of a set: its name inside the folder and its new bytes.
using SetFile = std::pair<std::string, std::string>;

// Replaces the named files of `folder` (drive form or native) together.
// Every new file is written in full under a hidden name, then a journal
// naming them is put in place (the moment the change is made), then each
// is renamed over its old file and the journal is removed. A read-only file
// of the set is refused (70) before anything is written. A failure before
// the journal raises RtError and leaves the earlier set; one after it is
// finished by the next settle. An existing file of another letter case is
// the one replaced, and a replaced file keeps its permissions.
void replaceFileSet(const std::string& folder, const std::vector<SetFile>& files);

// Finishes a change whose journal is in place and removes the hidden files
// of one that never reached it. Every reader of such a set calls it before
// reading; it is quick when there is nothing to do. Returns false when a
// pending change could not be finished (the folder is then as it was).
bool settleFileSet(const std::string& folder);
// The same; when false, `reason` holds why (the platform's words).
bool settleFileSet(const std::string& folder, std::string& reason);

// The journal that records a pending change of `folder`'s set (drive form
// or native; the native path is returned), for messages.
std::string fileSetJournal(const std::string& folder);

// Copies of existing files of the folder replaced together: each pair is
// (source name, copy name). A missing source raises 53 before anything
// changes.
void copyFileSet(const std::string& folder, const std::vector<std::pair<std::string, std::string>>& copies);

// Settles the folder of each path that names an existing file (or the
// folder itself), so that a program started on it, or the editor it is
// handed to, finds a whole set. Anything else in `paths` is passed over.
void settleFoldersOf(const std::vector<std::string>& paths);

namespace testhook {
// Called before every rename, sync and unlink of a set's change, numbered
// from 1 since the hook was set; `what` names the step. An empty hook
// removes it.
void setFileSetHook(std::function<void(int, const std::string&)> hook);
} // namespace testhook

} // namespace plat
