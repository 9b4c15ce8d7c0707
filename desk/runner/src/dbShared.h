// What the point-database screens' logic files share: the information box,
// the native form of a database folder, the refusal without a data type.
#pragma once

#include "kalmor/paths.h"
#include "kalmor/ui.h"

#include <string>

namespace desk::dbshared {

inline void tell(const std::string& text, const std::string& title, plat::Icon icon = plat::Icon::Information)
{
    plat::ui().msgBox(text, title, plat::Buttons::OK, icon);
}

// The point database takes native folders.
inline std::string nativeFolder(const std::string& folder)
{
    std::string bare = folder;
    if (!bare.empty() && bare.back() == '\\')
        bare.pop_back();
    return plat::toNative(bare) + "/";
}

inline void tellMissingKind()
{
    tell("Must select an option from the Data Type box.  Either benchmark, monuments, ideals, or 3-dimensional",
        "Missing Date Type Data");
}

} // namespace desk::dbshared
