// The simulator's settings file: "zemo.ini", named bare so it lives in the
// Windows directory, read through the platform's profile engine.
#pragma once

#include "kalmor/format.h"
#include "kalmor/ini.h"
#include "zemo/document.h"

namespace zemo {

inline const char* const kSettingsFile = "zemo.ini";

// A key that is missing reads as nothing, one present with an empty value
// as an empty text; the first matching key of the first matching section
// counts, as for every profile read.
inline SettingsLookup settingsFileLookup(const std::string& file = kSettingsFile)
{
    return [file](const std::string& section, const std::string& key) -> std::optional<std::string> {
        for (const auto& [k, v] : plat::iniSection(file, section))
            if (plat::iequals(k, key))
                return v.substr(0, std::min<size_t>(127, v.find('\0')));
        return std::nullopt;
    };
}

} // namespace zemo
