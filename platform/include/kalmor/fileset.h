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
// is renamed over its old file and the journal is removed. Each user's
// change has its own journal and hidden names, tagged with the user's
// number. Everything the change will put in place or make is judged before
// the first file is written: a read-only member is refused (70); another
// user's file or link that the user may not replace (a folder with the
// sticky bit), and another user's file under a hidden name of the change,
// are refused (75) naming it. A failure before the journal raises RtError
// and leaves the earlier set; one after it is finished by the user's next
// settle. Another user's file or link put under a free member's name after
// the judging, which the user may not replace, undoes the change (75,
// naming it): members whose names were free are put in place before any
// file is replaced. An existing file of another letter case is the one
// replaced, and a replaced file keeps its permissions.
void replaceFileSet(const std::string& folder, const std::vector<SetFile>& files);

// Finishes the user's own changes whose journal is in place and removes
// the hidden files of one that never reached it; another user's unfinished
// change is left as it is (never carried out). Every reader of such a set
// calls it before reading; it is quick when there is nothing to do.
// Returns false when a change of the user's could not be finished (the
// folder is then as it was).
bool settleFileSet(const std::string& folder);
// The same; when false, `reason` holds why (the platform's words).
bool settleFileSet(const std::string& folder, std::string& reason);
// The same for a reader or a change of the named files (letter case
// ignored): another user's unfinished change that covers one of them (or
// whose journal does not show which files it covers) refuses too, `reason`
// saying whose change it is and that only that user or an administrator
// can finish it. `journal`, when given, gets the journal (native path) of
// the change that could not be finished.
bool settleFileSet(const std::string& folder, const std::vector<std::string>& names, std::string& reason,
                   std::string* journal = nullptr);

// The journal that records a pending change of the user's of `folder`'s
// set (drive form or native; the native path is returned), for messages.
std::string fileSetJournal(const std::string& folder);

// Copies of existing files of the folder replaced together: each pair is
// (source name, copy name). A missing source raises 53, another user's
// unfinished change of a source or a copy 75, before anything changes.
void copyFileSet(const std::string& folder, const std::vector<std::pair<std::string, std::string>>& copies);

// Settles the folder of each path that names an existing file (or the
// folder itself), so that a program started on it, or the editor it is
// handed to, finds a whole set. Anything else in `paths` is passed over.
void settleFoldersOf(const std::vector<std::string>& paths);

namespace testhook {
// Called before every rename, link, sync and unlink of a set's change, numbered
// from 1 since the hook was set; `what` names the step. An empty hook
// removes it.
void setFileSetHook(std::function<void(int, const std::string&)> hook);
} // namespace testhook

} // namespace plat
