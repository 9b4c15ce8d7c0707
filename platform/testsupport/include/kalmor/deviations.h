// For the tests that run an adjustment: the standard deviations of each
// station and point a run's listing gives ("Standard deviations"), as the
// error propagation (the a-priori ones) and the solution with statistics
// write them: the name, then three deviations, a line of its ellipse after.
#pragma once

#include <array>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

// Each name's three deviations, in the listing's order of the axes; empty
// when the listing has no such section.
inline std::map<std::string, std::array<double, 3>> pointDeviations(const std::string& listing)
{
    std::map<std::string, std::array<double, 3>> out;
    const size_t at = listing.find("\nStandard deviations (sigma a posteriori");
    if (at == std::string::npos)
        return out;
    std::istringstream in(listing.substr(at + 1));
    std::string line;
    std::getline(in, line);   // the heading
    std::getline(in, line);   // "Standard point confidence ellipse"
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line.front() == ' ')   // a gap, an ellipse
            continue;
        std::istringstream words(line);
        std::vector<std::string> w{std::istream_iterator<std::string>(words), {}};
        if (w.size() < 4)
            break;
        std::array<double, 3> d{};
        bool numbers = true;
        for (size_t k = 0; k < 3; ++k) {
            std::istringstream v(w[w.size() - 3 + k]);
            numbers = numbers && (v >> d[k]) && v.eof();
        }
        if (!numbers)
            break;
        // The name is what stands before the three numbers (it may hold blanks).
        size_t end = line.size();
        for (int k = 0; k < 3; ++k) {
            end = line.find_last_not_of(' ', end - 1);
            end = line.find_last_of(' ', end);
        }
        out[line.substr(0, line.find_last_not_of(' ', end) + 1)] = d;
    }
    return out;
}

} // namespace testsupport
