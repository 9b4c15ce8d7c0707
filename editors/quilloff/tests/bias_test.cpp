// The bias file without the window: the key filter, the reader's rules and
// the rows written (built here from the file's columns).
#include "basquilloff.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quilloff;

namespace {

TEST(KeyFilter, OnlyDigitsThePointAndBackspacePass)
{
    const std::string allowed = "0123456789.";
    for (int k : {int('0'), int('9'), int('.'), 8})
        EXPECT_EQ(KeyFilter(k, allowed, true), k) << k;
    for (int k : {int('-'), int(','), 13, 3, 22, int('a'), int(' ')})
        EXPECT_EQ(KeyFilter(k, allowed, true), 0) << k;
    EXPECT_EQ(KeyFilter(8, allowed, false), 0);
    EXPECT_EQ(KeyFilter('a', "ABC", false), 'a');   // without regard to case
}

TEST(BiasReader, TakesTheFirstLineOfTheNameWithItsFields)
{
    const std::vector<std::string> lines = {
        "; N1 9 9 9 9",          // a comment
        " N1 8 8 8 8",           // so is a line that begins with a blank
        "",
        "n1        1,2.5\t3 0.1 4 5 6 mv 7 Site a  b",
        "N1        7 7 7 7",
        "N2        1 2 3",
        "N2        4 5 6 7",
    };
    BiasRec r;
    ASSERT_TRUE(BiasFromLines(lines, "N1", r));
    EXPECT_EQ(r.Z, 1);
    EXPECT_EQ(r.X, 2.5);
    EXPECT_EQ(r.Y, 3);
    EXPECT_EQ(r.MSE, 0.1);
    EXPECT_EQ(r.Roll, 6);
    EXPECT_EQ(r.MOV, "MV");
    EXPECT_EQ(r.NTM, "7");
    EXPECT_EQ(r.Origin, "SITE A B ");
    BiasRec n2;
    EXPECT_FALSE(BiasFromLines(lines, "N2", n2));   // three values; the later line is not looked at
    EXPECT_EQ(n2.MOV, "R");
    BiasRec d;
    ASSERT_TRUE(BiasFromLines({"N3       1 2 3 4"}, "N3", d));
    EXPECT_EQ(d.Origin, "N3 Origin");
    EXPECT_EQ(d.NTM, "1");
}

TEST(BiasWriter, RowsFollowTheColumnsAndRoundToSixDecimals)
{
    BiasRec r;
    r.Name = "STDBIAS";
    r.Z = 1.5;
    r.X = -0.25;
    r.Y = 12.34567891;
    r.MSE = 1.5;
    r.Origin = "Here";
    const std::string expected = "STDBIAS       1.500000     -0.250000     12.345679     1.500000    0.000000    0.000000"
                                 "    0.000000  R   1  Here";
    EXPECT_EQ(BiasRow(r), expected);
    EXPECT_EQ(BiasRow(r).substr(9, 13), "     1.500000");   // columns 10-22
    EXPECT_EQ(BiasRow(r).substr(51, 12), "    1.500000");   // columns 52-63
    EXPECT_EQ(BiasRow(r).substr(108), "Here");              // from column 109
    EXPECT_EQ(BoxValue(-2), "    -2.000000");
}

TEST(BiasWriter, AValueFitsWhenItsRowIsFoundAgain)
{
    // The Z bias may take columns 9 to 22: 14 characters at most once rounded.
    struct Case {
        double z, x, mse;
        const char* refused;
    } cases[] = {
        {9999999.999999, 0, 0, ""},
        {-999999.999999, 1e20, 99999999.5, ""},   // wider X and MSE push the rest along
        {9999999.9999996, 0, 0, "Z-Bias"},        // rounds to 10000000.000000
        {10000000, 0, 0, "Z-Bias"},
        {-1000000, 0, 0, "Z-Bias"},
        {0, std::nan(""), 0, "X-Bias"},
        {0, 0, HUGE_VAL, "MSE"},
    };
    for (const Case& c : cases)
        for (const std::string name : {"N", "NORTHPT3"}) {
            BiasRec r;
            r.Name = name;
            r.Z = c.z;
            r.X = c.x;
            r.MSE = c.mse;
            EXPECT_EQ(FieldOutOfColumn(r), c.refused) << c.z << " " << name;
            BiasRec back;
            const bool found = BiasFromLines({BiasRow(r)}, name, back);
            if (*c.refused == 0) {
                ASSERT_TRUE(found) << BiasRow(r);
                EXPECT_NEAR(back.Z, c.z, 5e-7);
                EXPECT_EQ(back.X, c.x);
            } else if (std::string(c.refused) == "Z-Bias" && name == "N") {
                EXPECT_FALSE(found) << BiasRow(r);   // what a save would have lost
            }
        }
    BiasRec hidden;
    hidden.Roll = -HUGE_VAL;
    EXPECT_EQ(FieldOutOfColumn(hidden), "Roll");
}

TEST(BiasWriter, TheFileHasCommentsHeaderRowsKeptRowsAndAClosingLine)
{
    BiasRec a, b;
    a.Name = "A";
    a.HasEntry = true;
    b.Name = "B";   // no entry: not written
    const auto lines = BiasFileLines({a, b}, {"; mine", "A         9 9 9 9", "B         1 2 3", "C         1 2 3 4", ""});
    ASSERT_EQ(lines.size(), 21u + 2u + 3u + 1u);
    EXPECT_EQ(lines[21].size(), 114u);
    EXPECT_EQ(lines[21].substr(14, 6), "Z-BIAS");
    EXPECT_EQ(lines[21].substr(108), "ORIGIN");
    EXPECT_EQ(lines[22], "");
    EXPECT_EQ(lines[23].substr(0, 2), "A ");
    EXPECT_EQ(lines[24], "B         1 2 3");
    EXPECT_EQ(lines[25], "C         1 2 3 4");
    EXPECT_EQ(lines[26], "");
}

} // namespace
