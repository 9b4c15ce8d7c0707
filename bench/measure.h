// What a bench step costs: processor time (user + system of the whole
// process) and wall time, in seconds.
#pragma once

#include <chrono>
#include <ctime>
#include <functional>

namespace benchtime {

struct Times {
    double cpu, wall;
};

inline Times measure(const std::function<void()>& f)
{
    timespec c0{}, c1{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c0);
    const auto t0 = std::chrono::steady_clock::now();
    f();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c1);
    return {double(c1.tv_sec - c0.tv_sec) + double(c1.tv_nsec - c0.tv_nsec) * 1e-9, wall};
}

} // namespace benchtime
