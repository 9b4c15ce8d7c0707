// For the tests of the list files (CHOICES.SYS, the .STR lists): their lines
// as the list editors write them, so the desk's readers and the editors'
// tests build the same bytes.
#pragma once

#include <string>

namespace testsupport {

// A CHOICES.SYS line: name in columns 1-8, the flag digit in column 10 (a
// blank for none), the description from column 12.
inline std::string choiceLine(const std::string& name, char flag, const std::string& text)
{
    std::string l = name;
    l.resize(9, ' ');
    return l + flag + " " + text;
}

// A list entry line: code in columns 1-8, its text from column 10.
inline std::string listEntry(const std::string& code, const std::string& text)
{
    std::string l = code;
    l.resize(9, ' ');
    return l + text;
}

} // namespace testsupport
