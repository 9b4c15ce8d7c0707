// Folder and file tests of the general module. Neither raises an error: a
// path that cannot be looked at simply does not exist for the caller.
#include "basGeneral.h"
#include "formats/textrules.h"

#include <cctype>

#include "kalmor/fs.h"

bool DirExists(std::string& path)
{
    if (path.empty())
        return false;
    // Callers join file names to the tested variable, so it keeps the "\".
    if (path.back() != '\\')
        path += '\\';
    try {
        if (!plat::isDir(path))
            return false;
        // A drive root is known by its listing; an empty one lists nothing
        // and so does not count, except A:, whose empty disk still exists.
        const bool root = path.size() == 3 && path[1] == ':';
        if (root && textrules::upperChar(path[0]) != 'A')
            return !plat::listDir(path + "*.*", plat::ListKind::All).empty();
        return true;
    } catch (...) {
        return false;
    }
}

bool FileExists(const std::string& path)
{
    if (path.empty())
        return false;
    try {
        // A wildcard pattern exists when any plain file matches it.
        return !plat::listDir(path, plat::ListKind::Files).empty();
    } catch (...) {
        return false;
    }
}
