// Listing lines in the formats the adjustment writes them, for the tests
// of the listing reader and the exchange files.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace listingfixture {

inline std::string f(const char* format, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return std::string(buffer) + "\r\n";
}

inline const std::string kEmpty = "\r\n";

// A listing as a finished run leaves it: its closing line after its own
// (the last of which may have no line end).
inline std::string closed(const std::string& text)
{
    const bool open = !text.empty() && text.back() != '\n';
    return text + (open ? "\r\n" : "") + "  End of TARN Adjustment Output\r\n";
}

inline std::string heading() { return "  listing line\r\n" + kEmpty + kEmpty + f("Final results after %d iterations", 3) + kEmpty; }

// A 3-D station, with the further rotation and position values when asked.
inline std::string station(const char* name, double r1, double r2, double r3, double x, double y, double z, bool more)
{
    return f("%s", name) +
           (more ? f("RxRyRz :%22.9lf %15.9lf %15.9lf %15.9lf", r1, r2, r3, 0.0004)
                 : f("RxRyRz :%22.9lf %15.9lf %15.9lf", r1, r2, r3)) +
           (more ? f(" xyz   :%22.6lf %15.6lf %15.6lf %15.6lf %13.7lf", x, y, z, 0.0011, 1.00001)
                 : f(" xyz   :%22.6lf %15.6lf %15.6lf", x, y, z));
}

inline std::string point3(const char* name, double x, double y, double z)
{
    return f("%s%22.6lf %15.6lf %15.6lf", name, x, y, z);
}

inline std::string sigma3(const char* name, double sx, double sy, double sz, double a, double b, double phi)
{
    return f("%s%15.6lf%15.6lf%15.6lf", name, sx, sy, sz) + f("%8s%15.6lf%15.6lf%10.1lf", "", a, b, phi) + kEmpty;
}

inline std::string sigmaHeading()
{
    return f("Standard deviations (sigma a posteriori%9.3lf)", 1.02) + "Standard point confidence ellipse\r\n" + kEmpty;
}

inline const std::string kPass = "Pass the one-tailed test on the estimated variance factor\r\n";

// A residual section: its title and one row per pair.
inline std::string rows(const char* title, std::vector<std::pair<const char*, const char*>> pairs)
{
    std::string out = std::string(title) + "\r\n";
    for (const auto& [a, b] : pairs)
        out += f("%s %s %10.4lf %10.4lf", a, b, 0.0012, -1.5);
    return out + kEmpty;
}

} // namespace listingfixture
