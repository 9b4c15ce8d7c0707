// Folder and file tests of the general module. Neither raises an error: a
// path that cannot be looked at simply does not exist for the caller.
#include "basGeneral.h"

#include "kalmor/fs.h"

bool DirExists(std::string& path)
{
    if (path.empty())
        return false;
    // Callers join file names to the tested variable, so it keeps the "\".
    if (path.back() != '\\')
        path += '\\';
    try {
        // An existing folder exists, an empty drive root included.
        return plat::isDir(path);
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
