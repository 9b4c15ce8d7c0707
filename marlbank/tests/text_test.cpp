// The number masks and the number reader of the database files.
#include "internal.h"

#include <gtest/gtest.h>

using namespace marlbank::detail;

// Zero results print without a minus (-0.000004 gives "0.00000"), and halves go away from zero
// (-2.5 with "###0" gives "-3").
TEST(Masks, NumbersRoundHalfAwayFromZeroOnFifteenDigits)
{
    struct Case {
        double v;
        const char* mask;
        const char* text;
    };
    const Case cases[] = {
        {3.14159265, "#####0.00000", "3.14159"},
        {-3.14159265, "####0.00000", "-3.14159"},
        {-0.000004, "0.00000", "0.00000"},
        {0.00123, ".00000", ".00123"},
        {-0.00123, ".00000", "-.00123"},
        {0, ".00000", ".00000"},
        {1.5, ".00000", "1.50000"},
        {99.95, "##0.0", "100.0"},          // 99.95 is 99.9500000000000028... in binary
        {1.0005, "#0.000", "1.001"},        // 1.000499999999999989... read to 15 digits
        {0.125, "#0.00000", "0.12500"},
        {12345.5, "######0", "12346"},
        {-2.5, "###0", "-3"},
        {0.4, "##0", "0"},
        {1e20, "#####0.00000", "100000000000000000000.00000"},
        {123.456789, "##0.000000000", "123.456789000"},
        {0.000123456789, "##0.000000000", "0.000123457"},
        {99999.999996, "#####0.00000", "100000.00000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatNumber(c.v, c.mask), c.text) << c.v << " " << c.mask;
    // An infinite value has no digits to fill the mask, so it is refused with DbError rather than
    // printed.
    EXPECT_THROW(formatNumber(1.0 / 0.0, "0.00000"), marlbank::DbError);
}

TEST(Masks, TextsAlignInTheirWidthAndALongerTextStaysWhole)
{
    EXPECT_EQ(alignRight("ab", 5), "   ab");
    // A text longer than the width comes back whole, never cut to fit.
    EXPECT_EQ(alignRight("abcdef", 5), "abcdef");
    EXPECT_EQ(alignLeft("ab", 8), "ab      ");
    EXPECT_EQ(alignLeft("abcdefghi", 8), "abcdefghi");
}

TEST(Val, ReadsTheLeadingNumberWithBlanksIgnored)
{
    struct Case {
        const char* text;
        double v;
    };
    // Blanks inside the number are skipped ("1 2" reads 12), "D" serves as the exponent letter, a
    // bare "1e" stops at 1, and an underflowing exponent gives 0.
    const Case cases[] = {
        {"  12.5abc", 12.5}, {"1 2", 12}, {" -3.5 ", -3.5}, {"1D3", 1000}, {"2e-2", 0.02}, {"1e", 1},
        {"abc", 0},          {"", 0},     {"-", 0},         {".5", 0.5},   {"1e-999", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(val(c.text), c.v) << c.text;
    // A result too large for a double raises error 6, the overflow number, instead of returning
    // infinity.
    try {
        val("1e999");
        FAIL();
    } catch (const marlbank::DbError& e) {
        EXPECT_EQ(e.number(), 6);
    }
    // valLong rounds the value read (41.6 gives 42) and refuses 3000000000, which is above
    // 2147483647.
    EXPECT_EQ(valLong("  41.6"), 42);
    EXPECT_THROW(valLong("3000000000"), marlbank::DbError);
}
