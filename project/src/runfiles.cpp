#include "runfiles.h"

#include <filesystem>
#include <system_error>

std::FILE* open_run_file(const char* path)
{
    std::error_code ec;
    if (!path || std::filesystem::status(path, ec).type() != std::filesystem::file_type::regular)
        return nullptr;
    return std::fopen(path, "r");
}
