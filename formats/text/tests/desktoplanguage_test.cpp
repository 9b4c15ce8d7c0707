// The text rules under the desktop languages a user may have: numbers keep
// the decimal point and letters their ASCII case, in any locale.
#include "formats/textrules.h"
#include "kalmor/locales.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

const char* const kLanguages[] = {"C", "de_DE.UTF-8", "tr_TR.UTF-8"};

TEST(textrules_DesktopLanguage, NumberWordsReadAsInTheCLocale)
{
    struct Case {
        const char* word;
        bool read;
        double value;   // worked out by hand
    };
    const Case cases[] = {
        {"1.5", true, 1.5},                             // the decimal point
        {"-1022.000006", true, -1022.000006},           //
        {"+2.25", true, 2.25},                          // a sign the C library takes
        {"1e3", true, 1000.0},                          // exponents
        {"1.5E-2", true, 0.015},                        //
        {" 7.", true, 7.0},                             // blanks before, nothing after the point
        {".5", true, 0.5},                              // nothing before the point
        {"0x1p3", true, 8.0},                           // hexadecimal
        {"-0X10", true, -16.0},                         //
        {"2.2250738585072014e-308", true, 0x1p-1022},   // the least normal double
        {"0e-999", true, 0.0},                          // a zero is no underflow
        {"1,5", false, 0},                              // a decimal comma is no number of a file
        {"1.5.2", false, 0},                            // more after the number
        {"1.5 ", false, 0},                             //
        {"", false, 0},                                 // no number
        {"-", false, 0},                                //
        {"+-1", false, 0},                              //
        {"0x", false, 0},                               //
        {"inf", false, 0},                              // not finite
        {"nan", false, 0},                              //
        {"1e999", false, 0},                            // beyond the range
        {"1e-999", false, 0},                           // below it
        {"4.9e-324", false, 0},                         // below the normal range, as the C library's ERANGE
    };
    for (const char* language : kLanguages) {
        testsupport::DesktopLanguage in(language);
        for (const Case& c : cases) {
            double v = -12345;
            EXPECT_EQ(textrules::wholeNumber(c.word, v), c.read) << language << " \"" << c.word << "\"";
            if (c.read)
                EXPECT_EQ(v, c.value) << language << " \"" << c.word << "\"";
            else
                EXPECT_EQ(v, -12345) << language << " \"" << c.word << "\" changed the value";
        }
    }
}

TEST(textrules_DesktopLanguage, LetterCaseIsAsciiInEveryLanguage)
{
    for (const char* language : kLanguages) {
        testsupport::DesktopLanguage in(language);
        EXPECT_EQ(textrules::upper("fix ini i"), "FIX INI I") << language;
        EXPECT_TRUE(textrules::sameNoCase("ini", "INI")) << language;
        for (int c = 0; c < 256; ++c) {
            const char ch = static_cast<char>(c);
            const char up = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : ch;
            const char low = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : ch;
            EXPECT_EQ(textrules::upperChar(ch), up) << language << " " << c;
            EXPECT_EQ(textrules::lowerChar(ch), low) << language << " " << c;
        }
    }
}

} // namespace
