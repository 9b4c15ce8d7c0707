// A step a test runs as another user (testsupport::runAsUser, runAsThirdUser)
// may not enter the build tree: the checkout may lie in a folder only its
// owner may enter, as a home folder is. What the step needs of the build
// tree it gets here, never by opening the folders above the checkout.
#pragma once

#include "kalmor/testpaths.h"
#include "kalmor/testsupport.h"

#include <dlfcn.h>

namespace testsupport {

// Loads a library of the build (and the build's libraries it needs) into
// this process before a step that loads it runs as another user: the
// step's own load by the same path then finds it loaded and reads nothing
// of the build tree, which that user may not enter (a checkout in a folder
// only its owner may enter, as a home folder is). It stays loaded for the
// process's life, as the programs keep their driver. False, with the test
// failed, when it cannot be loaded.
[[nodiscard]] inline bool loadBeforeAnotherUser(const char* library)
{
    if (::dlopen(library, RTLD_NOW))
        return true;
    const char* why = ::dlerror();
    ADD_FAILURE() << "can not load " << library << ": " << (why ? why : "no reason given");
    return false;
}

// Copies `from` (a file or a folder, links followed) to `to` for a step run
// as another user, who may not enter the build tree: everybody may read the
// copy and enter its folders. `to` lies below the test's own scratch folder
// (whose folders that user may enter), which takes the copy with it. False,
// with the test failed, when it cannot be copied.
[[nodiscard]] inline bool copyForAnotherUser(const fs::path& from, const fs::path& to)
{
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    if (!ec)
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    for (auto it = fs::recursive_directory_iterator(to, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        fs::permissions(it->path(), it->is_directory() ? fs::perms(0755) : fs::perms(0644), ec);
    if (!ec)
        fs::permissions(to, fs::is_directory(to) ? fs::perms(0755) : fs::perms(0644), ec);
    if (!ec)
        return true;
    ADD_FAILURE() << "can not copy " << from << " to " << to << " for another user: " << ec.message();
    return false;
}

} // namespace testsupport
