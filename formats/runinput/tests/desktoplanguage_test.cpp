// The run input's numbers under the desktop languages a user may have: the
// same bytes written and the same values read as in the C locale.
#include "inputlayout.h"
#include "kalmor/locales.h"
#include "runinput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using inputlayout::Rounding;

const char* const kLanguages[] = {"C", "de_DE.UTF-8", "tr_TR.UTF-8"};

TEST(runinput_DesktopLanguage, NumbersAreWrittenWithTheDecimalPoint)
{
    struct Case {
        double value;
        int decimals;
        Rounding rounding;
        const char* text;   // worked out by hand from the value's binary or decimal digits
    };
    const Case cases[] = {
        {1010.0, 3, Rounding::Binary, "1010.000"},
        {2.675, 2, Rounding::Binary, "2.67"},   // 2.67499999999999982236431605997495353221893310546875
        {2.675, 2, Rounding::Decimal, "2.68"},
        {-0.000001, 5, Rounding::Binary, "-0.00000"},
        {-0.000001, 5, Rounding::BinaryUnsigned, "0.00000"},
        {1022.0000064, 6, Rounding::Decimal, "1022.000006"},
        {999682.0, 5, Rounding::Binary, "999682.00000"},
        {0.5, 0, Rounding::Binary, "0"},   // half to even, as printf
        {1.5, 0, Rounding::Decimal, "2"},
        {1e21, 1, Rounding::Binary, "1000000000000000000000.0"},
    };
    for (const char* language : kLanguages) {
        testsupport::DesktopLanguage in(language);
        for (const Case& c : cases)
            EXPECT_EQ(inputlayout::fixed(c.value, c.decimals, c.rounding), c.text) << language << " " << c.value;
    }
}

TEST(runinput_DesktopLanguage, TheBuildersFileReadsAlikeInEveryLanguage)
{
    std::vector<std::string> lines = runinput::readTextLines(KALMOR_TEST_DATA "/bridge.INP");
    // The point's sigmas with a three-digit exponent, as some writers print
    // them: read by the C library's rule in the other languages too.
    ASSERT_EQ(lines.at(16), "                1.00E+03       1.00E+03       1.00E+03");
    lines[16] = "               1.00E+003      1.00E+003      1.00E+003";
    const auto read = [&] { return runinput::parseInputFile("net.INP", lines); };
    const runinput::InputFile c = read();
    ASSERT_EQ(c.points.size(), 2u);
    EXPECT_EQ(c.points[0].x[0], 150.12345);
    for (const char* language : {"de_DE.UTF-8", "tr_TR.UTF-8"}) {
        testsupport::DesktopLanguage in(language);
        const runinput::InputFile f = read();
        ASSERT_EQ(f.points.size(), c.points.size()) << language;
        for (size_t i = 0; i < f.points.size(); ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(f.points[i].x[k], c.points[i].x[k]) << language << " point " << i;
        ASSERT_EQ(f.distances.size(), c.distances.size()) << language;
        for (size_t i = 0; i < f.distances.size(); ++i) {
            EXPECT_EQ(f.distances[i].value, c.distances[i].value) << language;
            EXPECT_EQ(f.distances[i].sigma, c.distances[i].sigma) << language;
        }
    }
}

} // namespace
