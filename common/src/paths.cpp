// Path and text helpers of the general module.
#include "basGeneral.h"

#include "kalmor/errors.h"
#include "kalmor/format.h"
#include "kalmor/paths.h"

int CharPosFromEnd(const std::string& text, const std::string& ch)
{
    if (ch.size() != 1)
        return 0;
    const std::string t = plat::trim(plat::upper(text));
    const char c = plat::upper(ch)[0];
    for (size_t i = t.size(); i > 0; --i)
        if (t[i - 1] == c)
            return static_cast<int>(t.size() - i + 1);
    return 0;
}

void SplitPath(const std::string& fullName, std::string& folder, std::string& fileName)
{
    // Counted on the name itself (not on a trimmed copy), so trailing blanks
    // cannot move the cut away from the last "\".
    const size_t cut = fullName.rfind('\\');
    if (cut == std::string::npos) {
        folder = fullName;
        plat::raise(plat::ErrInvalidCall);
    }
    folder = fullName.substr(0, cut + 1);
    fileName = fullName.substr(cut + 1);
}

int SplitPathParts(const std::string& path, std::vector<std::string>& parts)
{
    parts.assign(2, std::string());   // position 0 unused, one empty component
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '\\') {
            if (i + 1 < path.size())
                parts.emplace_back();
        } else {
            parts.back() += path[i];
        }
    }
    return static_cast<int>(parts.size() - 1);
}

std::string AppPath()
{
    return plat::withBackslash(plat::appPath());
}

std::string WindowsDir()
{
    try {
        return plat::withBackslash(StripNull(plat::windowsDir()));
    } catch (...) {
        return {};
    }
}

std::string StripNull(const std::string& text)
{
    return text.substr(0, text.find('\0'));
}
