#include "runnames.h"

#include <cstring>

std::size_t runbase_length(const char* path)
{
    std::size_t n = std::strlen(path);
    std::size_t start = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (path[i] == '/' || path[i] == '\\')
            start = i + 1;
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
    if (base + extlen + 1 > size)
        return false;
    std::memmove(out, path, base); // out may be path itself
    std::memcpy(out + base, ext, extlen + 1);
    return true;
}
