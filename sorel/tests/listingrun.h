// One run of the driver on a run input, the listing it wrote, and the
// numbers read from it.
#pragma once

#include "sorel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace listingrun {

// The run of `inp` by `method`, expected to start and finish, and the
// bytes of its listing `listing`.
inline std::string run(const std::filesystem::path& inp, int method, const std::filesystem::path& listing)
{
    const std::string p = inp.string();
    std::vector<char> path(p.begin(), p.end());
    path.push_back('\0');
    EXPECT_EQ(sorel_start(path.data()), 0);
    EXPECT_EQ(sorel_go(method), 0);
    sorel_stop();
    std::ifstream f(listing, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The number after a text of the listing; NaN when it is not there.
inline double numberAfter(const std::string& listing, const std::string& text)
{
    const size_t at = listing.find(text);
    if (at == std::string::npos)
        return std::nan("");
    return std::strtod(listing.c_str() + at + text.size(), nullptr);
}

} // namespace listingrun
