// Listing fields: every number as printf's "%W.Pf" writes it, which the
// listings' readers and their stored files expect to the character.
#include "fields.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace {

std::string printed(double v, int width, int prec)
{
    char buf[512];
    std::snprintf(buf, sizeof buf, "%*.*lf", width, prec, v);
    return buf;
}

// The widths and decimals the listings use.
const int kFormats[][2] = {{15, 6}, {10, 6}, {10, 1}, {15, 9}, {12, 6}, {15, 7}, {7, 3}, {6, 3}, {33, 6}, {22, 6}, {0, 6}};

TEST(ListingFields, FixedAsPrintfWritesIt)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double cases[] = {
        0.0, -0.0, 1.0, -1.0,
        // Exact ties (odd multiples of 1/128 at 6 decimals, of 1/4 at one):
        // to the even digit.
        0.0078125, 0.0234375, -0.0078125, 0.25, 0.75, -0.25, 2.5, 1e6 + 0.0078125,
        // Rounding to zero keeps the sign; carries through every digit.
        -1e-9, -4.999e-7, 5.0000001e-7, 9.9999995, 999999.9999995, -99.99999951, 0.9999999999,
        // Beyond the width, and the extremes.
        123456789012.345678, -98765432109876.5, 1e20, 1e300, -1e300, DBL_MAX, -DBL_MAX, DBL_MIN,
        4.9406564584124654e-324, inf, -inf, nan, -nan,
        // Values of the listings: coordinates, residuals, angles in gon.
        4074.490050, -0.007211, 3781.130000000001, 0.000197, 399.9999996, 284.478560,
    };
    for (const auto& f : kFormats) {
        for (double v : cases) {
            fields line;
            line.fixed(v, f[0], f[1]);
            EXPECT_EQ(line.line(), printed(v, f[0], f[1])) << "%" << f[0] << "." << f[1] << "f of " << v;
        }
    }
}

// Random values over every magnitude a listing meets and far beyond.
TEST(ListingFields, FixedAsPrintfOnRandomValues)
{
    std::mt19937_64 gen(20261213);
    for (int k = 0; k < 200000; ++k) {
        const double mant = static_cast<double>(gen() >> 11) * 0x1.0p-53;
        const int exp = static_cast<int>(gen() % 60) - 30;
        const double v = (gen() & 1 ? -1.0 : 1.0) * std::ldexp(mant, exp * 2);
        const auto& f = kFormats[gen() % (sizeof kFormats / sizeof kFormats[0])];
        fields line;
        line.fixed(v, f[0], f[1]);
        ASSERT_EQ(line.line(), printed(v, f[0], f[1])) << "%" << f[0] << "." << f[1] << "f of " << v;
    }
}

// A whole line as the residual list writes it, and the line restarts after
// it is written.
TEST(ListingFields, LineIsWrittenAndRestarted)
{
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    fields line;
    line.str("S0062").chr(' ').str("T00612").chr(' ').fixed(5.48731, 15, 6).chr(' ').fixed(-4.6e-6, 15, 6);
    line.chr(' ').fixed(0.000197, 10, 6).str("    ").chr(' ').str("   ").chr('T').chr(' ').chr(' ').chr('\n');
    line.put(out);
    EXPECT_TRUE(line.line().empty());
    line.str("next\n").put(out);
    char expect[256];
    std::snprintf(expect, sizeof expect, "%s %s %15.6lf %15.6lf %10.6lf    %c   %c %c\nnext\n", "S0062", "T00612",
                  5.48731, -4.6e-6, 0.000197, ' ', 'T', ' ');
    std::rewind(out);
    std::string got;
    for (int c; (c = std::fgetc(out)) != EOF;)
        got += static_cast<char>(c);
    EXPECT_EQ(got, expect);
    std::fclose(out);
}

} // namespace
