// sorelbench: runs the driver's three calls on synthetic strip networks and
// prints, per size and method, wall time, processor time, iterations,
// unknowns, the profile size when the listing gives it, and the peak memory
// of the run.
//
//   sorelbench [--sizes 100,1000,...] [--methods 0,1,...] [--seed S]
//              [--dir FOLDER] [--limit-gb G] [--shuffled 0|1]
//              [--shape strip|line|grid] [--spacing M] [--per-station K]
//
// The generated networks and their listings go to FOLDER (default
// "sorelbench-runs" in the current folder), created when missing.
//
// Each run happens in a child process, so that its peak resident memory is
// its own. Methods with a full matrix (7, 8) need
// unknowns² doubles: they are skipped where that exceeds the limit (8 GB).
#include "../userenv.h"
#include "netgen.h"
#include "sorel.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* const kUsage =
    "usage: sorelbench [--sizes N,N,...] [--methods M,M,...] [--seed S] [--dir FOLDER]\n"
    "                  [--limit-gb G] [--shuffled 0|1] [--shape strip|line|grid] [--spacing M]\n"
    "                  [--per-station K]\n"
    "Adjusts synthetic strip networks of N targets (default 100,300,1000,3000,10000,20000)\n"
    "with each method M (default 0,1,-2,7) through the run driver, one child process per\n"
    "run, and prints wall and processor time, iterations, unknowns, profile size and peak\n"
    "memory.\n"
    "  --seed S        seed of the network generator\n"
    "  --dir FOLDER    where the input files and listings go (default: sorelbench-runs\n"
    "                  in the current folder; created when missing)\n"
    "  --limit-gb G    skip full-matrix methods needing more than G GB (default 8)\n"
    "  --shuffled 0|1  number the points in random order\n"
    "  --shape line    a line of stations with the targets beside it instead: N counts\n"
    "                  every point, one station per K + 1, the two first and two last fixed\n"
    "  --shape grid    an areal square grid instead: N points rounded down to a square,\n"
    "                  a station on every third point of every third row\n"
    "  --spacing M     line: metres between stations; grid: between points (default 10)\n"
    "  --per-station K line: targets per station (default 10)\n"
    "  --help          this text\n";

// A whole number, or nothing when `text` is not one.
bool whole(const std::string& text, long long& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

bool list(const std::string& text, std::vector<long>& v)
{
    v.clear();
    std::stringstream s(text);
    for (std::string item; std::getline(s, item, ',');) {
        long long n = 0;
        if (!whole(item, n))
            return false;
        v.push_back(static_cast<long>(n));
    }
    return !v.empty() && text.back() != ',';
}

int refuse(const std::string& message)
{
    std::fprintf(stderr, "sorelbench: %s (sorelbench --help shows the options)\n", message.c_str());
    return 2;
}

// The number after `key` on the first listing line holding it, or -1.
long after(const std::string& listing, const std::string& key)
{
    size_t at = listing.find(key);
    if (at == std::string::npos)
        return -1;
    return std::strtol(listing.c_str() + at + key.size(), nullptr, 10);
}

bool fullMatrix(long method)
{
    return method == 7 || method == 8;
}

// What the command line asks for.
struct Settings {
    std::vector<long> sizes = {100, 300, 1000, 3000, 10000, 20000};
    std::vector<long> methods = {0, 1, -2, 7};
    netgen::Options o;
    std::string dir = "sorelbench-runs";
    double limitGb = 8.0;
};

// One option's value into the settings; false when it is not a valid one.
bool take(Settings& s, const std::string& a, const std::string& v)
{
    netgen::Options& o = s.o;
    long long n = 0;
    bool ok = true;
    if (a == "--sizes") {
        ok = list(v, s.sizes);
        for (long size : s.sizes)
            ok = ok && size > 0;
    } else if (a == "--methods") {
        ok = list(v, s.methods);
    } else if (a == "--seed") {
        ok = whole(v, n) && n >= 0;
        o.seed = static_cast<unsigned long long>(n);
    } else if (a == "--dir") {
        s.dir = v;
    } else if (a == "--limit-gb") {
        char* end = nullptr;
        s.limitGb = std::strtod(v.c_str(), &end);
        ok = *end == '\0' && s.limitGb > 0;
    } else if (a == "--shape") {
        ok = v == "strip" || v == "line" || v == "grid";
        o.shape = v == "line" ? netgen::Shape::Line : v == "grid" ? netgen::Shape::Grid : netgen::Shape::Strip;
    } else if (a == "--spacing") {
        char* end = nullptr;
        o.lineSpacing = o.gridSpacing = std::strtod(v.c_str(), &end);
        ok = *end == '\0' && o.lineSpacing > 0;
    } else if (a == "--per-station") {
        ok = whole(v, n) && n >= 1 && n <= 1000;
        o.perStation = static_cast<int>(n);
    } else {
        ok = v == "0" || v == "1";
        o.shuffled = v == "1";
    }
    return ok;
}

// The settings from the command line: -1 to go on, else the exit code.
int parse(int argc, char** argv, Settings& s)
{
    for (int i = 1; i < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a != "--sizes" && a != "--methods" && a != "--seed" && a != "--dir" && a != "--limit-gb" &&
            a != "--shuffled" && a != "--shape" && a != "--spacing" && a != "--per-station")
            return refuse("unknown option " + a);
        if (i + 1 >= argc || std::string(argv[i + 1]).empty())
            return refuse(a + " needs a value");
        const std::string v = argv[i + 1];
        if (!take(s, a, v))
            return refuse("bad value for " + a + ": " + v);
    }
    return -1;
}

// One run of the driver on base.INP in a child process, and its line of
// figures; false when the pipe to the child cannot be had.
bool measure(const std::string& base, long size, long method)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    std::fflush(stdout);   // or the child repeats what is buffered
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (!std::freopen("/dev/null", "w", stdout))
            _exit(3);
        std::string path = base + ".INP";
        int codes[2] = {sorel_start(path.data()), 0};
        if (codes[0] == 0) {
            codes[1] = sorel_go(static_cast<int>(method));
            sorel_stop();
        }
        if (write(fds[1], codes, sizeof codes) != sizeof codes)
            _exit(4);
        _exit(0);
    }
    close(fds[1]);
    int codes[2] = {-99, -99};
    if (read(fds[0], codes, sizeof codes) != sizeof codes)
        codes[0] = -99;
    close(fds[0]);
    int status = 0;
    struct rusage ru {};
    wait4(pid, &status, 0, &ru);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    std::ifstream f(base + ".out", std::ios::binary);
    std::string listing((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    long iter = after(listing, "Final results after ");
    long u1 = after(listing, "number of coordinates unknowns"), u2 = after(listing, "number of nuisance parameters");
    long unknowns = u1 < 0 ? -1 : u1 + (u2 > 0 ? u2 : 0);
    long profile = after(listing, "profile size");
    auto shown = [](long v) { return v < 0 ? std::string("-") : std::to_string(v); };
    // The child's own processor time: on a busy machine it is the
    // figure that stays comparable, while wall time also counts waiting.
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    const double cpu = seconds(ru.ru_utime) + seconds(ru.ru_stime);
    // Minor page faults: each first touch of a fresh page, which on
    // some machines costs as much as the arithmetic around it.
    std::printf("%8ld %7ld %10.2f %8.2f %6s %9s %12s %10.1f %10ld start %d go %d\n", size, method, wall, cpu,
                shown(iter).c_str(), shown(unknowns).c_str(), shown(profile).c_str(), ru.ru_maxrss / 1024.0,
                static_cast<long>(ru.ru_minflt), codes[0], codes[1]);
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    benchenv::runAsUsersDo(argv);
    Settings s;
    if (const int code = parse(argc, argv, s); code >= 0)
        return code;
    netgen::Options& o = s.o;
    std::error_code ec;
    std::filesystem::create_directories(s.dir, ec);
    if (ec) {
        std::fprintf(stderr, "sorelbench: cannot make the folder %s: %s\n", s.dir.c_str(), ec.message().c_str());
        return 1;
    }

    const bool line = o.shape != netgen::Shape::Strip;
    std::printf("%8s %7s %10s %8s %6s %9s %12s %10s %10s %s\n", line ? "points" : "targets", "method", "wall s",
                "cpu s", "iter", "unknowns", "profile", "peak MB", "faults", "codes");
    for (long size : s.sizes) {
        o.targets = static_cast<int>(size);
        const char* shape = o.shape == netgen::Shape::Line ? "/line_" : o.shape == netgen::Shape::Grid ? "/grid_" : "/strip_";
        std::string base = s.dir + shape + std::to_string(size);
        double unknownsEstimate = 0;
        {
            const netgen::Network n = netgen::generate(o);
            if (!netgen::writeFiles(n, o, base)) {
                std::fprintf(stderr, "sorelbench: cannot write %s.INP\n", base.c_str());
                return 1;
            }
            unknownsEstimate = 3.0 * double(n.targets.size() + n.stations.size());
        }
        // The generator's memory goes back to the kernel, so that each run
        // starts from fresh pages as a program of its own would, instead of
        // copying the pages it shares with this process on its first write.
        malloc_trim(0);
        for (long method : s.methods) {
            if (fullMatrix(method) && unknownsEstimate * unknownsEstimate * 8.0 > s.limitGb * 1e9) {
                std::printf("%8ld %7ld %10s   (needs %.0f GB for its full matrix: not run)\n", size, method, "-",
                            unknownsEstimate * unknownsEstimate * 8.0 / 1e9);
                continue;
            }
            if (!measure(base, size, method))
                return 1;
        }
    }
    return 0;
}
