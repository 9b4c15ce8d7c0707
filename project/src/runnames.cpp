/*
 * Derives a run's file names from an input path by putting an extension in place of everything
 * from the first dot of its last component. It also finds the input that an output would
 * overwrite: one whose name matches through textrules::upperChar, or the same file on disk.
 */
#include "runnames.h"
#include "formats/textrules.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

std::size_t runbase_length(const char* path)
{
    std::size_t n = std::strlen(path);
    std::size_t start = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (path[i] == '/' || path[i] == '\\')
            start = i + 1;
    // The first dot after the last slash or backslash ends the base, so "data/net.v2.inp" gives 8
    // ("data/net"), and a name with no dot keeps its whole length.
    const char* dot = std::strchr(path + start, '.');
    return dot ? static_cast<std::size_t>(dot - path) : n;
}

std::string runname(const char* path, const char* ext)
{
    return std::string(path, runbase_length(path)) + ext;
}

bool runname(const char* path, const char* ext, char* out, std::size_t size)
{
    std::size_t base = runbase_length(path);
    std::size_t extlen = std::strlen(ext);
    // The +1 counts the NUL copied with ext; when size cannot hold base, ext and that NUL, nothing
    // is written.
    if (base + extlen + 1 > size)
        return false;
    std::memmove(out, path, base); // out may be path itself
    std::memcpy(out + base, ext, extlen + 1);
    return true;
}

namespace {
bool sameNameAnyCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (textrules::upperChar(a[i]) != textrules::upperChar(b[i]))
            return false;
    return true;
}
} // namespace

std::string replacedInput(const std::string& output, const std::vector<std::string>& inputs)
{
    for (const std::string& read : inputs) {
        std::error_code ec;
        // Errors such as an output that does not exist yet go to ec and count as not equivalent;
        // the first match wins, and an empty string means none.
        if (sameNameAnyCase(read, output) || std::filesystem::equivalent(read, output, ec))
            return read;
    }
    return {};
}

std::string replacesInputMessage(const std::string& what, const std::string& output, const std::string& input)
{
    return "the " + what + " " + output + " would replace " + input + ", which the run reads";
}
