#include "vetch/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace vetch;

namespace {

struct Lines {
    std::vector<std::string> lines;
    LineSink sink() { return [this](const std::string& l) { lines.push_back(l); }; }
};

} // namespace

TEST(Cut, SplitsAtTheSeparatorWithoutEmptyWords)
{
    Lines r;
    EXPECT_EQ(cut("P1;1.0; 2.0 ;3.0", ';', 10, r.sink()),
              (std::vector<std::string>{"P1", "1.0", "2.0", "3.0"}));
    EXPECT_EQ(cut("  P1    1.0  2.0\t3.0 ", ' ', 10, r.sink()),
              (std::vector<std::string>{"P1", "1.0", "2.0\t3.0"}));
    EXPECT_EQ(cut("a b;;c d", ';', 10, r.sink()), (std::vector<std::string>{"a b", "c d"}));
    EXPECT_TRUE(cut("", ' ', 10, r.sink()).empty());
    EXPECT_TRUE(cut(" ; ;", ';', 10, r.sink()).empty());
    EXPECT_TRUE(r.lines.empty());
}

TEST(Cut, LooksAtEightyCharacters)
{
    Lines r;
    const std::string line = std::string(78, ' ') + "ABCD";
    EXPECT_EQ(cut(line, ' ', 10, r.sink()), (std::vector<std::string>{"AB"}));
}

TEST(Cut, TenthWordEndedBySeparatorWritesTheLimitLine)
{
    Lines r;
    const auto w = cut("1 2 3 4 5 6 7 8 9 10 11 12", ' ', 10, r.sink());
    EXPECT_EQ(w.size(), 10u);
    EXPECT_EQ(w.back(), "10");
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(r.lines[0], " number of words limited to          10");
    // Ten words on a short line: the padding blank ends the tenth word too.
    r.lines.clear();
    EXPECT_EQ(cut("1 2 3 4 5 6 7 8 9 10", ' ', 10, r.sink()).size(), 10u);
    EXPECT_EQ(r.lines.size(), 1u);
    // With another separator the last word reaches position 80 and is no limit case.
    r.lines.clear();
    EXPECT_EQ(cut("1;2;3;4;5;6;7;8;9;10", ';', 10, r.sink()).size(), 10u);
    EXPECT_TRUE(r.lines.empty());
}

TEST(Chreal, AcceptsTheDecimalFormOnly)
{
    struct Case {
        const char* word;
        double value;
        bool error;
    };
    const Case cases[] = {
        {"5", 5, false},        {"5.", 5, false},     {".5", 0.5, false},       {"-0.25", -0.25, false},
        {"1234.56789", 1234.56789, false}, {"0", 0, false}, {"1e3", 0, true},    {"+5", 0, true},
        {"1,5", 0, true},       {"12,5", 0, true},    {"1.2.3", 0, true},
        // Without a digit a word holds no number: its 0 would be made up.
        {"-", 0, true},         {".", 0, true},       {"-.", 0, true},
    };
    for (const auto& c : cases) {
        Lines r;
        EXPECT_NEAR(chreal(c.word, r.sink()), c.value, 1e-12) << c.word;
        if (c.error) {
            ASSERT_EQ(r.lines.size(), 1u) << c.word;
            EXPECT_EQ(r.lines[0], std::string(" not a real:") + c.word);
        } else {
            EXPECT_TRUE(r.lines.empty()) << c.word;
        }
    }
}

TEST(Chint, ThirtyTwoBitIntegers)
{
    struct Case {
        const char* word;
        int value;
        const char* line;
    };
    const Case cases[] = {
        {"2147483647", 2147483647, nullptr},
        {"2147483648", 0, " too big for an integer:2147483648"},
        {"12345678901", 0, " too big for an integer:12345678901"},
        {"-2147483647", -2147483647, nullptr},
        {"0", 0, nullptr},
        {"-12", -12, nullptr},
        {"1.5", 0, " not an integer:1.5"},
        {"+3", 0, " not an integer:+3"},
    };
    for (const auto& c : cases) {
        Lines r;
        EXPECT_EQ(chint(c.word, r.sink()), c.value) << c.word;
        if (c.line)
            EXPECT_EQ(r.lines, std::vector<std::string>{c.line}) << c.word;
        else
            EXPECT_TRUE(r.lines.empty()) << c.word;
    }
}

TEST(Wexp, MantissaLetterAndExponent)
{
    struct Case {
        const char* word;
        double value;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"1.0E-7", 1e-7, {}},
        {"1.0E18", 1e18, {}},
        {"1D-12", 1e-12, {}},
        {"2.5E+3", 2500, {}},
        {"E5", 0, {}},
        {"4D2", 400, {}},
        {"1.0E-1234", 0, {" not in exponential form:1.0E-1234"}},
        {"1.0E", 0, {" not in exponential form:1.0E"}},
        {"100", 0, {" not in exponential form:100"}},
        {"1.0e5", 0, {" not in exponential form:1.0e5"}},
        // The first of the two letters splits the word.
        {"2D1E", 0, {" not in exponential form:2D1E"}},
        {"3E2D", 0, {" not in exponential form:3E2D"}},
        {"1,5E2", 0, {" not a real:1,5"}},
    };
    for (const auto& c : cases) {
        Lines r;
        EXPECT_NEAR(wexp(c.word, r.sink()), c.value, std::abs(c.value) * 1e-15) << c.word;
        EXPECT_EQ(r.lines, c.lines) << c.word;
    }
}

TEST(Fields, FortranFormsWithAsterisksWhenTooWide)
{
    EXPECT_EQ(fmtF(1161.06, 12, 5), "  1161.06000");
    EXPECT_EQ(fmtF(0.25, 10, 5), "   0.25000");
    EXPECT_EQ(fmtF(-0.25, 10, 5), "  -0.25000");
    EXPECT_EQ(fmtF(-0.000004, 10, 5), "   0.00000");
    EXPECT_EQ(fmtF(-0.000006, 10, 5), "  -0.00001");
    EXPECT_EQ(fmtF(123456.789, 9, 5), "*********");
    EXPECT_EQ(fmtF(-99.5, 4, 1), "****");
    EXPECT_EQ(fmtF(-99.5, 5, 1), "-99.5");
    EXPECT_EQ(fmtF(1.0 / 0.0, 6, 2), "******");
    EXPECT_EQ(fmtI(5, 2), " 5");
    EXPECT_EQ(fmtI(100, 2), "**");
    EXPECT_EQ(fmtI(-3, 4), "  -3");
    EXPECT_EQ(name8("ABCDEFGH1"), "ABCDEFGH");
    EXPECT_EQ(name8("P1"), "P1      ");
}

// A word is read as the double nearest to it, as the C library reads it:
// coordinates far out, long fractions and small ones, in both signs. A sum
// of digits times powers of ten lands units of the last place off.
TEST(Chreal, ReadsTheNearestDouble)
{
    for (const char* word :
         {"-1015807.28474", "32219.78718", "115.04750", "4800678.93117", "-4200297.51806", "999999.99999", "0.1", "0.3",
          "1234.56789", "6378137.00001", "123456789.123456789", "0.000012345678901234567", ".7", "7.", "-0.29",
          "2447.50000", "17.39999999999999", "9007199254740993", "-3.14159265358979323846"}) {
        Lines r;
        const double v = chreal(word, r.sink());
        const double expected = std::strtod(word, nullptr);
        EXPECT_EQ(v, expected) << word << ": " << v - expected;
        EXPECT_TRUE(r.lines.empty()) << word;
    }
}

// The exponential form read whole: mantissa and exponent as one number.
TEST(Wexp, ReadsTheNearestDouble)
{
    const struct {
        const char* word;
        const char* as;   // the same number as the C library writes it
    } cases[] = {{"1.1E-3", "1.1e-3"},   {"2.5E+3", "2.5e3"}, {"1D-12", "1e-12"},   {"0.3E-7", "0.3e-7"},
                 {"4.7E-10", "4.7e-10"}, {"1.0E+18", "1e18"}, {"-6.1E2", "-6.1e2"}, {"1.23456789E-5", "1.23456789e-5"}};
    for (const auto& c : cases) {
        Lines r;
        EXPECT_EQ(wexp(c.word, r.sink()), std::strtod(c.as, nullptr)) << c.word;
        EXPECT_TRUE(r.lines.empty()) << c.word;
    }
}

// A value too wide for its field is written whole, one blank before it; one
// that fits keeps its field; no number is asterisks still.
TEST(Fields, WholeWhenTooWide)
{
    const struct {
        double value;
        int width, decimals;
        const char* text;
    } cases[] = {{1000000.0, 10, 3, " 1000000.000"},
                 {999999.9994, 10, 3, "999999.999"},
                 {-100000.0, 10, 3, " -100000.000"},
                 {-99999.9994, 10, 3, "-99999.999"},
                 {1200345.61234, 12, 5, " 1200345.61234"},
                 {99999.99999, 12, 5, " 99999.99999"},
                 {-4200297.51806, 12, 5, " -4200297.51806"},
                 {12345.678901, 9, 5, " 12345.67890"},
                 {0.5, 9, 5, "  0.50000"},
                 {std::nan(""), 9, 5, "*********"}};
    for (const auto& c : cases)
        EXPECT_EQ(fmtFWhole(c.value, c.width, c.decimals), c.text) << c.value;
}
