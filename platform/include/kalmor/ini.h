// Private-profile INI files. A bare file name lives in the Windows directory;
// a name with a folder is used as it stands. Sections and keys compare
// case-insensitively, the first match wins, anything missing reads as empty.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace plat {

// The largest INI file read: the suite's are a few kilobytes, and the engine
// reads a file whole at every call. A larger one reads as empty and is not
// written (75, "larger than any INI file of the suite").
inline constexpr std::int64_t kLargestIniFile = std::int64_t(4) << 20;

// Why the INI file cannot be read, as the platform says it ("Permission
// denied", "a folder, not a file to read"); empty when it reads or is
// missing. The reads themselves take such a file as empty.
std::string iniProblem(const std::string& file);

// The value cut to its first `maxChars` characters (127: a 128-byte buffer).
std::string iniRead(const std::string& file, const std::string& section,
                    const std::string& key, size_t maxChars = 127);

// Creates file, section and key as needed and replaces the value in place;
// writes through a temporary file renamed over the old one. Returns false
// when the file could not be written.
bool iniWrite(const std::string& file, const std::string& section,
              const std::string& key, const std::string& value);

// Several keys, possibly of several sections, in one rewrite of the file:
// all land or none does. Returns false when the file could not be written,
// and then puts the run-time error's number in `error` and its words in
// `said` when given: the file as the user knows it and why ("file
// C:\WINDOWS\kd_kalmor.ini: another user's file (nobody's): only that user
// or an administrator may replace it", refusedWrite's words, fs.h).
struct IniValue {
    std::string section, key, value;
};
bool iniWriteAll(const std::string& file, const std::vector<IniValue>& values, int* error = nullptr,
                 std::string* said = nullptr);

// Key=value pairs of a section in file order; empty when missing.
std::vector<std::pair<std::string, std::string>> iniSection(const std::string& file,
                                                            const std::string& section);
std::vector<std::string> iniSectionNames(const std::string& file);

// The native path an INI name resolves to.
std::string iniPath(const std::string& file);

} // namespace plat
