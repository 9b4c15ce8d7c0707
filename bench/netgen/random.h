// The generators' random numbers: splitmix64 with uniform and normal draws
// of its own, so a seed gives the same networks on every platform.
#pragma once

#include <cmath>
#include <cstdint>

namespace netgen {

// splitmix64: small, fast and the same everywhere.
class Random {
public:
    explicit Random(std::uint64_t seed) : s_(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }   // [0, 1)
    double uniform(double a, double b) { return a + (b - a) * uniform(); }
    double normal()
    {
        double u = 1.0 - uniform();   // (0, 1]
        return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * M_PI * uniform());
    }

private:
    std::uint64_t s_;
};

} // namespace netgen
