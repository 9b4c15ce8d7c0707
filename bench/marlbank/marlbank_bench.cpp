// bench_marlbank [points...]: for each size (default 1,000, 10,000, 30,000
// and 99,998 points) a new location gets that many 3-D points in one update
// unit, then every name is searched (FindList), every record retrieved
// (GetAll) and every name listed (WriteList). Prints processor time (user +
// system) and wall time of each step, and the process's peak memory.
#include "../measure.h"

#include "DataTree.h"
#include "marlbank.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using benchtime::measure;
using benchtime::Times;

std::string shown(Times t)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f (%.3f)", t.cpu, t.wall);
    return buf;
}

} // namespace

int main(int argc, char** argv)
{
    // Point counts per pass; any arguments replace all four and are read with atoi.
    std::vector<int> sizes{1000, 10000, 30000, 99998};
    if (argc > 1) {
        sizes.clear();
        for (int i = 1; i < argc; ++i)
            sizes.push_back(std::atoi(argv[i]));
    }
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "kalmor-bench-marlbank-XXXXXX").string();
    if (!::mkdtemp(tmpl.data()))
        return 1;
    std::printf("processor time in s (wall time in s)\n");
    std::printf("%8s %20s %20s %20s %20s\n", "points", "store in one unit", "FindList", "GetAll", "WriteList");
    int status = 0;
    for (int n : sizes) {
        // Each size works in its own location folder L<n>/ under the temporary folder, and that
        // folder is removed when the pass ends, even after a failure.
        const std::string folder = tmpl + "/L" + std::to_string(n) + "/";
        fs::create_directories(folder);
        WriteCoordNew(folder, "L" + std::to_string(n));
        // names[0] holds the count n as text, followed by P1 to Pn, so the list has n+1 entries
        // and point i's name is names[i+1]. FindList and WriteList receive the whole list,
        // including that first entry.
        std::vector<std::string> names{std::to_string(n)};
        for (int i = 0; i < n; ++i)
            names.push_back("P" + std::to_string(i + 1));
        try {
            const Times store = measure([&] {
                marlbank::Databases db;
                db.BeginUnit(folder);
                for (int i = 0; i < n; ++i) {
                    // s spreads the points apart; for example, point i=4 gets s=5, so it is stored
                    // at 1005, 2002.5, 100.004.
                    const double s = i * 1.25;
                    db.Update(folder, marlbank::dbDim3, names[size_t(i) + 1], "1/13/26", 1000 + s, 2000 + 0.5 * s,
                              100 + 0.001 * i, 12.5, 0.0012, 0.0011, 0.0009);
                }
                // AddToRef and every Update fall between BeginUnit and CommitUnit, and all of them
                // are inside the timed store step.
                db.AddToRef(folder, "L" + std::to_string(n), "1/13/26", "L", "BENCH");
                db.CommitUnit();
            });
            size_t found = 0, all = 0;
            // Each read step builds a fresh Databases object, so it starts from the stored files
            // and not from state left by an earlier step.
            const Times findList = measure([&] {
                marlbank::Databases db;
                std::vector<std::string> notFound;
                db.FindList(folder, marlbank::dbDim3, names, notFound);
                // The found and all counts are checked against n when the row is printed.
                found = size_t(db.Count());
            });
            const Times getAll = measure([&] {
                marlbank::Databases db;
                db.GetAll(folder, marlbank::dbDim3);
                all = size_t(db.Count());
            });
            const Times writeList = measure([&] {
                marlbank::Databases db;
                std::vector<std::string> notFound;
                int32_t missing = 0;
                db.WriteList(folder, marlbank::dbDim3, names, n, notFound, missing, folder, {0, 0, 0, 0},
                             marlbank::dbMeters);
            });
            std::printf("%8d %20s %20s %20s %20s%s\n", n, shown(store).c_str(), shown(findList).c_str(),
                        shown(getAll).c_str(), shown(writeList).c_str(),
                        found == size_t(n) && all == size_t(n) ? "" : "  (wrong count)");
        } catch (const marlbank::DbError& e) {
            // A DbError ends only this size's pass. The status becomes 1 and the loop goes on with
            // the next size.
            std::printf("%8d failed: error %d, %s\n", n, e.number(), e.what());
            status = 1;
        }
        fs::remove_all(folder);
    }
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    // ru_maxrss is read once after all sizes, so it is the peak over the whole run; it is divided
    // as kilobytes to give MB.
    std::printf("peak memory %.1f MB\n", double(ru.ru_maxrss) / 1024.0);
    fs::remove_all(tmpl);
    return status;
}
