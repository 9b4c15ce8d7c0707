// What the tests may set of paths.h's answers.
#pragma once

#include <string>

namespace plat {

// For a test's step run as another user, who may not enter the build tree
// (a checkout in a folder only its owner may enter): appPath() names
// `nativeFolder` instead, a copy of what the step reads of the program's
// folder that the test made where that user may read it
// (testsupport::copyForAnotherUser). Empty gives the executable's own
// folder again.
void setAppPathForTest(const std::string& nativeFolder);

} // namespace plat
