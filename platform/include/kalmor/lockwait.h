// A step that waits for another program's lock on a folder (`FolderLock`)
// asks the user after a while; one who cancels stops the step, nothing
// changed. Whoever passes such a failure on tells it by its words.
#pragma once

#include <string>

namespace plat {

// Whether `reason` (an error's text) says that the user cancelled waiting
// for another program's lock on a folder: nothing was changed then.
bool lockWaitCancelled(const std::string& reason);

// Says that another program has held the lock of the folder `folder`
// (native) for a while and asks whether to wait on: the box "Folder In
// Use" (Retry/Cancel); true for Retry. `FolderLock` asks it, and the
// callers of the point database hand it over as the database's wait.
bool folderInUse(const std::string& folder);

} // namespace plat
