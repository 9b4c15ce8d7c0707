#include "ListingName.h"

#include "kalmor/format.h"
#include "kalmor/fs.h"
#include "kalmor/paths.h"

namespace listingname {

void NameListingFile(const std::string& listingPath)
{
    const std::string native = plat::toNative(listingPath);
    if (plat::lettersBeyondLatin1(native).empty())
        return;
    const std::string shown = plat::toDriveForm(native);
    if (!plat::lettersBeyondLatin1(shown).empty())
        return;   // no form of the name the file can hold
    const plat::FileToRewrite read = plat::readToRewrite(listingPath);
    const std::string& old = read.bytes;
    // The line the run writes at the listing's head: "\n\nFile: <name>".
    const std::string written = "File: " + plat::utf8ToLatin1(native);
    const size_t at = old.find(written);
    const size_t end = at == std::string::npos ? at : at + written.size();
    if (at == std::string::npos || at > 4 || (end < old.size() && old[end] != '\n' && old[end] != '\r'))
        return;
    plat::rewriteFile(listingPath, read, old.substr(0, at) + "File: " + shown + old.substr(end));
}

} // namespace listingname
