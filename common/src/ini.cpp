// INI access of the general module.
#include "basGeneral.h"

#include "kalmor/ini.h"

bool WriteINI(const std::string& file, const std::string& section, const std::string& key,
              const std::string& value)
{
    return plat::iniWrite(file, section, key, value);
}

bool WriteINIKeys(const std::string& file, const std::vector<plat::IniValue>& values, int* error, std::string* said)
{
    return plat::iniWriteAll(file, values, error, said);
}

std::string ReadINI(const std::string& file, const std::string& section, const std::string& key)
{
    // The value as a 128-character buffer holds it: the first 127 characters.
    return StripNull(plat::iniRead(file, section, key, 127));
}

std::string ReadINIPath(const std::string& file, const std::string& section, const std::string& key)
{
    // Whole: a path cut to the 127 characters of other values would name
    // another folder or file.
    return StripNull(plat::iniRead(file, section, key, std::string::npos));
}
