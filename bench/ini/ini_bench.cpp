// bench_ini [sections...]: times iniSectionNames, iniRead of the last
// section and one iniWrite on files of N sections of three keys each
// (default 2,000, 20,000 and 100,000 sections).
#include "kalmor/ini.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

double seconds(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

int main(int argc, char** argv)
{
    // Section counts per pass; any arguments replace all three. Each is read with atoi, so an
    // argument that is not a number gives a file of zero sections.
    std::vector<int> sizes{2000, 20000, 100000};
    if (argc > 1) {
        sizes.clear();
        for (int i = 1; i < argc; ++i)
            sizes.push_back(std::atoi(argv[i]));
    }
    std::string tmpl = (std::filesystem::temp_directory_path() / "kalmor-bench-ini-XXXXXX").string();
    // mkdtemp fills in the XXXXXX inside the string's own buffer, so tmpl then names the folder it
    // created; if it fails the bench ends with status 1.
    if (!::mkdtemp(tmpl.data()))
        return 1;
    std::printf("%10s %12s %12s %12s\n", "sections", "names (s)", "read (s)", "write (s)");
    for (int n : sizes) {
        // Every size rewrites the same file, and the inner block closes the stream before any
        // timing starts.
        const std::string file = tmpl + "/big.ini";
        {
            std::ofstream out(file, std::ios::binary);
            for (int s = 0; s < n; ++s)
                out << "[Section " << s << "]\r\nA=1\r\nB=two\r\nC=3.0\r\n";
        }
        size_t count = 0;
        (void)plat::iniRead(file, "Section 0", "A");   // the file read once, so every figure finds it cached
        const double names = seconds([&] { count = plat::iniSectionNames(file).size(); });
        // The read looks up the last section, "Section n-1", the one farthest into the file, and
        // its key B.
        const double read = seconds([&] { (void)plat::iniRead(file, "Section " + std::to_string(n - 1), "B"); });
        const double write = seconds([&] { (void)plat::iniWrite(file, "Section 0", "A", "changed"); });
        // The mark appears when iniSectionNames did not return exactly n names.
        std::printf("%10d %12.4f %12.4f %12.4f%s\n", n, names, read, write,
                    count == static_cast<size_t>(n) ? "" : "  (wrong count)");
    }
    std::filesystem::remove_all(tmpl);
    return 0;
}
