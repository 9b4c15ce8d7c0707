// Times the profile factorization (one right-hand side), the selected
// inverse within the profile and the full inverse (n right-hand sides) on
// systems shaped like a survey strip: each parameter couples with the `band`
// parameters before it. Usage: bench_profile [band [largest n]]. Processor time; the
// rate counts the factorization's multiply-adds (band²/2 a row).
#include "profile.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

struct Strip {
    std::vector<long> addr;
    std::vector<double> a;
};

// Diagonally dominant, so positive definite, with a profile of band + 1
// elements per row (fewer at the start): the later rows add at most band/2
// in column i, which the 2·band of the diagonal covers.
Strip makeStrip(int n, int band)
{
    Strip s;
    s.addr.push_back(0);
    unsigned x = 12345;
    for (int i = 0; i < n; ++i) {
        const int f = i > band ? i - band : 0;
        double sum = 0;
        for (int j = f; j < i; ++j) {
            x = x * 1664525u + 1013904223u;
            const double v = (x >> 8) * (1.0 / 16777216.0) - 0.5;
            s.a.push_back(v);
            sum += v < 0 ? -v : v;
        }
        s.a.push_back(2.0 * sum + 2.0 * band + 1.0);
        s.addr.push_back(static_cast<long>(s.a.size()));
    }
    return s;
}

double cpuMsSince(std::clock_t c0)
{
    return 1000.0 * static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
}

double msSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

int main(int argc, char** argv)
{
    const int band = argc > 1 ? std::atoi(argv[1]) : 60;
    const int largest = argc > 2 ? std::atoi(argv[2]) : 300000;
    std::printf("%10s %8s %14s %14s %12s %10s %12s %12s\n", "n", "band", "stored", "full", "cvec ms", "G/s",
                "selinv ms", "inverse ms");
    for (int n : {1000, 3000, 10000, 30000, 100000, 300000}) {
        if (n > largest)
            break;
        Strip s = makeStrip(n, band);
        std::vector<double> b(n, 1.0), w(n);
        std::clock_t c0 = std::clock();
        const int rc = profile::cvec(n, s.a.data(), s.addr.data(), b.data(), w.data());
        const double tv = cpuMsSince(c0);
        double madds = 0;
        for (int i = 0; i < n; ++i) {
            const double len = static_cast<double>(s.addr[i + 1] - s.addr[i]);
            madds += len * (len - 1) / 2;
        }
        c0 = std::clock();
        if (rc == 0)
            profile::selinv(n, s.a.data(), s.addr.data());
        const double tz = cpuMsSince(c0);
        auto t0 = std::chrono::steady_clock::now();
        double ti = -1;
        // The inverse takes n² doubles: only up to 3000 (72 MB).
        if (n <= 3000 && rc == 0) {
            Strip f = makeStrip(n, band);
            std::vector<double> inv(static_cast<size_t>(n) * n, 0.0);
            for (int i = 0; i < n; ++i)
                inv[static_cast<size_t>(i) * n + i] = 1.0;
            t0 = std::chrono::steady_clock::now();
            profile::cmat(n, n, f.a.data(), f.addr.data(), inv.data(), w.data());
            ti = msSince(t0);
        }
        char inverse[32] = "-";
        if (ti >= 0)
            std::snprintf(inverse, sizeof inverse, "%.2f", ti);
        std::printf("%10d %8d %14ld %14.0f %12.2f %10.2f %12.2f %12s%s\n", n, band, s.addr[n], 0.5 * n * (n + 1.0), tv,
                    madds / (tv * 1e6), tz, inverse, rc ? "  (factorization failed)" : "");
    }
    return 0;
}
