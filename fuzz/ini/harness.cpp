// INI files as users and other programs leave them: reading never fails, a
// byte-order mark changes nothing, a write of one key reads back while every
// other section stays as it was, and a read-only file is refused untouched.
#include "fuzz_support.h"

#include "kalmor/ini.h"

#include <algorithm>
#include <cctype>
#include <sys/stat.h>

namespace {

bool sameName(std::string a, std::string b) {
    auto up = [](std::string s) {
        for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    };
    return up(std::move(a)) == up(std::move(b));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto dir = fuzz::freshScratch();
    const std::string file = (dir / "fuzz.ini").string();
    fuzz::writeFile(file, std::string_view(reinterpret_cast<const char*>(data), size));

    const auto names = plat::iniSectionNames(file);
    std::vector<std::vector<std::pair<std::string, std::string>>> before;
    for (const auto& n : names) before.push_back(plat::iniSection(file, n));
    for (const auto& n : names) (void)plat::iniRead(file, n, "Key");

    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.substr(0, 3) != "\xEF\xBB\xBF") {
        const std::string marked = (dir / "marked.ini").string();
        fuzz::writeFile(marked, "\xEF\xBB\xBF" + std::string(bytes));
        FUZZ_CHECK(plat::iniSectionNames(marked) == names);
        for (size_t i = 0; i < names.size(); ++i)
            FUZZ_CHECK(plat::iniSection(marked, names[i]) == before[i]);
    }

    ::chmod(file.c_str(), 0444);
    FUZZ_CHECK(!plat::iniWrite(file, "FuzzSection", "FuzzKey", "written value"));
    FUZZ_CHECK(fuzz::readFile(file) == bytes);
    ::chmod(file.c_str(), 0644);

    FUZZ_CHECK(plat::iniWrite(file, "FuzzSection", "FuzzKey", "written value"));
    FUZZ_CHECK(plat::iniRead(file, "FuzzSection", "FuzzKey") == "written value");
    for (size_t i = 0; i < names.size(); ++i) {
        if (sameName(names[i], "FuzzSection")) continue;
        FUZZ_CHECK(plat::iniSection(file, names[i]) == before[i]);
    }
    return 0;
}
