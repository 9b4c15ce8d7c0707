// A seam for tests: a hook called before every step that changes a database
// folder when changes are put in place, numbered from 1 since the hook was
// set. It may throw (a failing write) or end the process (a kill).
#pragma once

#include <functional>
#include <string>

namespace marlbank::testhook {

using WriteHook = std::function<void(int number, const std::string& step)>;

// An empty hook removes it. Setting a hook starts the numbering again.
void setWriteHook(WriteHook hook);

} // namespace marlbank::testhook
