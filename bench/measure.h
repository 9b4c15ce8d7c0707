// What a bench step costs: processor time (user + system of the whole
// process) and wall time, in seconds, and the minor page faults (first
// touches of fresh pages) the process took meanwhile.
#pragma once

#include <chrono>
#include <ctime>
#include <functional>

#include <sys/resource.h>

namespace benchtime {

struct Times {
    double cpu, wall;
    long faults = 0;
};

inline long minorFaults()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_minflt;
}

inline Times measure(const std::function<void()>& f)
{
    timespec c0{}, c1{};
    const long f0 = minorFaults();
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c0);
    const auto t0 = std::chrono::steady_clock::now();
    f();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c1);
    return {double(c1.tv_sec - c0.tv_sec) + double(c1.tv_nsec - c0.tv_nsec) * 1e-9, wall, minorFaults() - f0};
}

} // namespace benchtime
