// What the reduction harnesses check in the result files: every value is a
// clean number that its column holds (finite, not negative, not wider), so
// the input builder never reads "Infinity" or a 300-digit figure.
#pragma once

#include "fuzz_support.h"

#include "kalmor/format.h"

#include <sstream>
#include <vector>

namespace fuzz {

inline std::vector<std::string> words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string s; in >> s;)
        w.push_back(s);
    return w;
}

inline std::vector<std::string> lines(const std::string& bytes)
{
    std::vector<std::string> out;
    std::istringstream in(bytes);
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        out.push_back(l);
    }
    return out;
}

// A value as written: "##0.00000" in 9 or "###0.00000" in 10; only
// horizontal directions may carry a sign.
inline bool cleanValue(const std::string& text, size_t width, bool signedOk = false)
{
    double v = 0;
    return plat::parseNumber(text, v) && (v >= 0 || signedOk) && text.size() <= width &&
           text.find('.') != std::string::npos;
}

// The tracker result file: station, target, horizontal, zenith, distance.
inline void checkTrackResults(const std::filesystem::path& file)
{
    if (!std::filesystem::exists(file))
        return;
    for (const auto& l : lines(readFile(file))) {
        const auto w = words(l);
        FUZZ_CHECK(w.size() >= 5);
        FUZZ_CHECK(cleanValue(w[w.size() - 3], 9, true));
        FUZZ_CHECK(cleanValue(w[w.size() - 2], 9));
        FUZZ_CHECK(cleanValue(w[w.size() - 1], 10));
    }
}

} // namespace fuzz
