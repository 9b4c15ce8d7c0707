// Shared pieces of the fuzz harnesses: a scratch folder of the process's own
// and a check that aborts, so both libFuzzer and the replay test see a finding.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <string_view>

namespace fuzz {

// One scratch folder per process, emptied before each input.
inline const std::filesystem::path& scratch() {
    static const std::filesystem::path dir = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "kalmor-fuzz-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        return std::filesystem::path(tmpl);
    }();
    return dir;
}

inline std::filesystem::path freshScratch() {
    const auto& dir = scratch();
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        std::filesystem::remove_all(e.path(), ec);
    return dir;
}

inline void writeFile(const std::filesystem::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// An input of two files: the text before a line starting with `marker`
// ("=GEN=") and the text after that line (empty without the marker).
inline std::pair<std::string, std::string> splitAtMarker(const std::string& text, const std::string& marker) {
    const size_t cut = text.find("\n" + marker);
    if (cut == std::string::npos)
        return {text, {}};
    const size_t next = text.find('\n', cut + 1);
    return {text.substr(0, cut), next == std::string::npos ? std::string() : text.substr(next + 1)};
}

// What the sanitizers cannot see: a broken promise of the code under test.
#define FUZZ_CHECK(cond)                                                            \
    do {                                                                            \
        if (!(cond)) {                                                              \
            std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #cond, __FILE__, \
                         __LINE__);                                                 \
            std::abort();                                                           \
        }                                                                           \
    } while (0)

} // namespace fuzz
