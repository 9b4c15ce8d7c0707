// bench_getfiles [files...]: times GetFiles ("*.*" and a pattern that
// matches one file in ten) on folders of N empty files (default 1,000,
// 10,000 and 100,000): wall and processor time of one listing; beside it
// the listing followed by a time and a size lookup per file, the way
// GetFiles once worked.
#include "DataTree.h"
#include "kalmor/fs.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Times {
    double wall = 0, cpu = 0;
};

Times measure(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    const std::clock_t c0 = std::clock();
    f();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(),
            double(std::clock() - c0) / CLOCKS_PER_SEC};
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<int> sizes{1000, 10000, 100000};
    if (argc > 1) {
        sizes.clear();
        for (int i = 1; i < argc; ++i)
            sizes.push_back(std::atoi(argv[i]));
    }
    std::string tmpl = (std::filesystem::temp_directory_path() / "kalmor-bench-getfiles-XXXXXX").string();
    if (!::mkdtemp(tmpl.data()))
        return 1;
    const std::string folder = tmpl + "/";
    std::printf("%10s %14s %14s %14s %14s %16s\n", "files", "*.* wall (s)", "*.* cpu (s)", "*1.* wall (s)",
                "*1.* cpu (s)", "per-file wall (s)");
    int made = 0;
    for (int n : sizes) {
        for (; made < n; ++made)
            std::ofstream(folder + "F" + std::to_string(made) + ".DAT");
        std::vector<FileEntry> files;
        int all = 0, some = 0;
        const Times a = measure([&] { all = GetFiles(files, folder, "*.*"); });
        const Times b = measure([&] { some = GetFiles(files, folder, "*1.DAT"); });
        const Times c = measure([&] {
            for (const auto& name : plat::listDir(folder + "*.*")) {
                (void)plat::fileTime(folder + name);
                (void)plat::fileSize(folder + name);
            }
        });
        std::printf("%10d %14.3f %14.3f %14.3f %14.3f %16.3f%s\n", n, a.wall, a.cpu, b.wall, b.cpu, c.wall,
                    all == n && some == (n + 9) / 10 ? "" : "  (wrong count)");
    }
    std::filesystem::remove_all(tmpl);
    return 0;
}
