// INI access of the general module.
#include "basGeneral.h"

#include "kalmor/ini.h"

void WriteINI(const std::string& file, const std::string& section, const std::string& key,
              const std::string& value)
{
    // A failed write is not reported: callers look at nothing but the value
    // they read back later.
    plat::iniWrite(file, section, key, value);
}

std::string ReadINI(const std::string& file, const std::string& section, const std::string& key)
{
    // The value as a 128-character buffer holds it: the first 127 characters.
    return StripNull(plat::iniRead(file, section, key, 127));
}
