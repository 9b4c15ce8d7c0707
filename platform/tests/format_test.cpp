#include "kalmor/format.h"
#include "kalmor/locales.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace plat;

TEST(Format, NumberMasksRoundHalfAwayFromZero)
{
    struct Case {
        double value;
        const char* mask;
        const char* text;
    } cases[] = {
        {3.14159265, "##0.00000", "3.14159"},
        {2.5, "#####0", "3"},
        {-2.5, "#####0", "-3"},
        {12, "#####0", "12"},
        {0.123456, ".000000", ".123456"},
        {0, ".000000", ".000000"},
        {0, "#####", ""},
        {7, "#000.0", "007.0"},
        {0.000005, "0.00000", "0.00001"},
        {-0.000004, "0.00000", "0.00000"},    // no minus on a zero
        {-0.000005, "0.00000", "-0.00001"},
        {2.675, "0.00", "2.68"},              // 2.675 as written, not its binary neighbour
        {1.005, "0.00", "1.01"},
        {0.5, "#", "1"},
        {0.45, "#.0", ".5"},
        {9.9996, "##0.000", "10.000"},
        {999999.5, "#####0", "1000000"},      // wider than the mask: all digits show
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {-1234.5, "#,##0", "-1,235"},
        {5, "#.##", "5."},
        {5.1, "0.0#", "5.1"},
        {5.125, "0.0#", "5.13"},
        {0.25, "0%", "25%"},
        {12345678.123456789, "########0.00000", "12345678.12346"},
        {1e-20, "0.00000", "0.00000"},
        {123.456, "", "123.456"},
        {1e20, "", "1E+20"},
    };
    for (auto& c : cases)
        EXPECT_EQ(formatMask(c.value, c.mask), c.text) << c.value << " " << c.mask;
}

TEST(Format, FixedAgreesWithIndependentRounding)
{
    // Independent rule: values with an exact decimal half at the next place
    // (k + 0.5) / 10^d, built from integers, round to the neighbour away from zero.
    for (int d = 0; d <= 5; ++d)
        for (long k : {0L, 1L, 2L, 7L, 12L, 999L, 123456L}) {
            double scale = std::pow(10.0, d);
            double v = (double(k) + 0.5) / scale;
            std::string want = std::to_string(k + 1);
            if (d > 0) {
                while (int(want.size()) <= d)
                    want.insert(0, "0");
                want.insert(want.size() - size_t(d), ".");
            }
            EXPECT_EQ(fixed(v, d), want) << v << " d=" << d;
            EXPECT_EQ(fixed(-v, d), "-" + want) << -v << " d=" << d;
        }
    EXPECT_EQ(fixed(0.0, 3), "0.000");
    EXPECT_EQ(fixed(-0.0001, 3), "0.000");
    EXPECT_EQ(fixed(0.5, 0), "1");
}

TEST(Format, TextMasksRightAlignInTheWidthOfTheAtSigns)
{
    struct Case {
        std::string text;
        const char* mask;
        const char* out;
    } cases[] = {
        {"AB", "@@@@", "  AB"},
        {"ABCDE", "@@@@", "ABCDE"},   // a longer text is kept whole
        {"", "@@@", "   "},
        {"ab", "!@@@@", "ab  "},
        {"ab", ">@@@", " AB"},
        {"12", "@-@@", " -12"},
        {"PT1", "&&&&", "PT1"},
    };
    for (auto& c : cases)
        EXPECT_EQ(formatMask(c.text, c.mask), c.out) << c.text << " " << c.mask;
    EXPECT_EQ(formatMask(3.5, "@@@@@"), "  3.5");
    EXPECT_EQ(formatMask(std::string("2.345"), "0.00"), "2.35");
    EXPECT_EQ(formatMask(std::string("PT12"), "0.00"), "PT12");
    EXPECT_EQ(rightAlign("ab", 5), "   ab");
    EXPECT_EQ(rightAlign("abcdef", 5), "abcdef");
    EXPECT_EQ(leftAlign("ab", 4), "ab  ");
}

TEST(Format, ValReadsTheLeadingDecimalNumber)
{
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"  12.5abc", 12.5}, {"abc", 0}, {"1e3", 1000}, {"-0.25", -0.25}, {"+7", 7},
        {".5", 0.5}, {"5.", 5}, {"1D2", 100}, {"1e", 1}, {"&H10", 0}, {"\t3 4", 3},
        {"", 0}, {"-", 0}, {"12,5", 12},
    };
    for (auto& c : cases)
        EXPECT_DOUBLE_EQ(val(c.text), c.value) << c.text;
    double v = 0;
    EXPECT_TRUE(parseNumber(" 1.5e2 ", v));
    EXPECT_DOUBLE_EQ(v, 150);
    for (auto bad : {"1.5x", "", "x", "inf", "nan", "1e999", "1 2"})
        EXPECT_FALSE(parseNumber(bad, v)) << bad;
}

TEST(Format, TextHelpers)
{
    EXPECT_EQ(upper("abc\xe9z"), "ABC\xe9Z");   // ASCII only: one byte one column
    EXPECT_EQ(lower("ABC"), "abc");
    EXPECT_EQ(trim("  a b  "), "a b");
    EXPECT_EQ(ltrim("  a "), "a ");
    EXPECT_EQ(rtrim("  a "), "  a");
    EXPECT_EQ(trim("\ta\t"), "\ta\t");          // only blanks are trimmed
    EXPECT_TRUE(iequals("Kalmor Info", "KALMOR INFO"));
    EXPECT_FALSE(iequals("a", "ab"));
    EXPECT_EQ(latin1ToUtf8("Z\xfcrich"), "Z\xc3\xbcrich");
    EXPECT_EQ(utf8ToLatin1("Z\xc3\xbcrich \xe2\x82\xac"), "Z\xfcrich ?");
}

TEST(Format, DatesUseFixedEnglishFormats)
{
    DateTime t{2024, 2, 29, 13, 5, 7};
    struct Case {
        const char* pattern;
        const char* text;
    } cases[] = {
        {"MM/dd/yyyy", "02/29/2024"},
        {"HH:mm:ss", "13:05:07"},
        {"yyyy", "2024"},
        {"dd-MMM-yy", "29-Feb-24"},
        {"d MMMM yyyy", "29 February 2024"},
        {"dddd", "Thursday"},
        {"h:mm AP", "1:05 PM"},
        {"'at' HH'h'", "at 13h"},
    };
    for (auto& c : cases)
        EXPECT_EQ(formatDateTime(t, c.pattern), c.text) << c.pattern;
    EXPECT_EQ(formatDateTime({2000, 1, 1, 0, 0, 0}, "ddd h AP"), "Sat 12 AM");
}

// A window shows a folder's name as the file system gives it (UTF-8) and a
// file's text as the file holds it (one byte a character), in one message.
TEST(Format, ShownTextTellsANameOfTheFileSystemFromFileText)
{
    struct Case {
        const char* bytes;   // as the suite holds it
        const char* shown;   // UTF-8, as the user reads it
    } cases[] = {
        {"", ""},
        {"D:\\KALMOR\\NET1\\", "D:\\KALMOR\\NET1\\"},
        // Names in UTF-8: Polish, Cyrillic, German letters, a sign of three
        // bytes and one of four.
        {"D:\\Suwnica \xc5\x81\xc3\xb3"
         "d\xc5\xba \xd0\x96\\",
         "D:\\Suwnica Łódź Ж\\"},
        {"Nord_Br\xc3\xbc"
         "cke_Lodz",
         "Nord_Brücke_Lodz"},
        {"\xe2\x80\x93 \xf0\x9f\x98\x80", "– 😀"},
        // File text, one byte a character.
        {"Pr\xfc"
         "fung 12\xb0 \xe9t\xe9 \xff",
         "Prüfung 12° été ÿ"},
        // Both in one message: a path of the file system and a point name
        // read from a file.
        {"File D:\\Pr\xc3\xbc"
         "fung\\ST1.DIR: point M\xfcller",
         "File D:\\Prüfung\\ST1.DIR: point Müller"},
        // Bytes that start a character but are cut off or overlong, a
        // surrogate's form and a lone continuation: file text.
        {"\xc3", "Ã"},
        {"\xc3 x", "Ã x"},
        {"\xe2\x82", "â\xc2\x82"},
        {"\xc0\xaf", "À¯"},
        {"\xed\xa0\x80", "í\xc2\xa0\xc2\x80"},
        {"\x80\xbf", "\xc2\x80¿"},
        {"\xf5\x80\x80\x80", "õ\xc2\x80\xc2\x80\xc2\x80"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shownText(c.bytes), c.shown) << c.bytes;
}

// A name of the file system goes into a one-byte file (a survey index) only
// where its bytes are its text: each letter it spells in more bytes is
// named, each once, as the window reads it; Latin-1 bytes (a name the
// suite made from typed text) and bytes that are no UTF-8 letter stand as
// they are.
TEST(Format, ANamesLettersOfManyBytesAreNamedEachOnce)
{
    struct Case {
        const char* name;   // as the file system gives it
        std::vector<std::string> letters;
    } cases[] = {
        {"ST1.DIR", {}},
        {"MY NOTES.TXT", {}},
        {"\xc5\x81\xc3\xb3"
         "D\xc5\xba.DIR",
         {"Ł", "ó", "ź"}},
        {"\xd7\xa1\xd7\x9b\xd7\xa8\xd7\xa1.DIR", {"ס", "כ", "ר"}},
        {"\xe1\x83\xad\xe1\x83\x90.DIR", {"ჭ", "ა"}},
        {"\xc3\x89"
         "CLUSE.DIR",
         {"É"}},
        {"\xc9"
         "CLUSE.DIR",
         {}},                                // Latin-1 bytes: the name is its text
        {"\xc3 \x80\xed\xa0\x80.DIR", {}},   // no UTF-8 letter: bytes of file text
    };
    for (const Case& c : cases)
        EXPECT_EQ(nameLettersOfManyBytes(c.name), c.letters) << c.name;
    EXPECT_EQ(quotedLetters({"Ł", "ó"}), "\"Ł\", \"ó\"");
}

// A field keeps what its user typed or refuses it naming the letters the
// one-byte files cannot hold: Latin-1 letters pass and come back whole from
// the files' form; Czech and Greek letters beyond it are named, each once.
TEST(Format, LettersBeyondLatin1AreNamedEachOnce)
{
    struct Case {
        const char* typed;   // UTF-8, as the window toolkit hands it on
        std::vector<std::string> refused;
    } cases[] = {
        {"", {}},
        {"Bridge North 2027", {}},
        {"Müller Änderung Straße été ø ÿ", {}},
        {"č", {"č"}},
        {"Epocha č. 3 – zkouška ř Σ", {"č", "–", "š", "ř", "Σ"}},
        {"měření čč ř", {"ě", "ř", "č"}},   // each once
        {"(Γέφυρα) Müller", {"Γ", "έ", "φ", "υ", "ρ", "α"}},
        {"😀 km", {"😀"}},                 // four bytes
        {"a\xff-b", {"\xef\xbf\xbd"}},   // no UTF-8: the replacement character
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lettersBeyondLatin1(c.typed), c.refused) << c.typed;
        if (c.refused.empty()) {
            EXPECT_EQ(latin1ToUtf8(utf8ToLatin1(c.typed)), c.typed) << "kept whole";
        } else {
            const std::string text = lettersRefusedText(c.refused);
            for (const std::string& l : c.refused)
                EXPECT_NE(text.find("\"" + l + "\""), std::string::npos) << c.typed << " names " << l;
            EXPECT_NE(text.find("These letters were not typed"), std::string::npos) << text;
            EXPECT_NE(lettersRefusedText(c.refused, true).find("Nothing was pasted."), std::string::npos);
        }
    }
}

// What a number field holds, judged on its whole text the way the desktop
// writes numbers: the number meant, in the point form the files keep, or
// none; never another number ("1.500,25" read as 1.5, "6 372 508,025" as 6).
TEST(Format, ANumberFieldHoldsTheNumberTheDesktopWrites)
{
    testsupport::desktopLocales();
    const std::string nbsp = "\xC2\xA0", narrow = "\xE2\x80\xAF";   // U+00A0, U+202F
    const std::optional<std::string> none;
    const struct {
        std::string typed;
        // kept under de_DE, fr_FR, de_CH, en_US
        std::optional<std::string> de, fr, ch, en;
    } cases[] = {
        // as the fields show numbers: the point, on every desktop
        {"1.5", "1.5", "1.5", "1.5", "1.5"},
        {"-0.015", "-0.015", "-0.015", "-0.015", "-0.015"},
        {"1.500", "1.500", "1.500", "1.500", "1.500"},
        {"1e3", "1e3", "1e3", "1e3", "1e3"},
        {"  12 ", "12", "12", "12", "12"},
        // a single decimal comma
        {"1,5", "1.5", "1.5", "1.5", "1.5"},
        {"-0,0001", "-0.0001", "-0.0001", "-0.0001", "-0.0001"},
        {",5", ".5", ".5", ".5", ".5"},
        {"6372508,025", "6372508.025", "6372508.025", "6372508.025", "6372508.025"},
        {"1,500", "1.500", "1.500", "1.500", none},   // 1500 in English
        // German
        {"1.500,25", "1500.25", none, none, none},
        {"-1.500.000", "-1500000", none, none, none},
        // French, grouped by blanks of each kind
        {"6 372 508,025", "6372508.025", "6372508.025", "6372508.025", "6372508.025"},
        {"6" + nbsp + "372" + nbsp + "508,025", "6372508.025", "6372508.025", "6372508.025", "6372508.025"},
        {"6" + narrow + "372" + narrow + "508,025", "6372508.025", "6372508.025", "6372508.025", "6372508.025"},
        {"6\xA0"
         "372\xA0"
         "508,025",
         "6372508.025", "6372508.025", "6372508.025", "6372508.025"},   // Latin-1
        {narrow + "6" + narrow + "372,5" + nbsp, "6372.5", "6372.5", "6372.5", "6372.5"},
        {"6 372 508", "6372508", "6372508", "6372508", "6372508"},
        // Swiss German
        {"1'500.25", none, none, "1500.25", "1500.25"},
        {"1\xE2\x80\x99"
         "500.25",
         none, none, "1500.25", "1500.25"},
        {"1'500,25", "1500.25", "1500.25", "1500.25", "1500.25"},
        // English
        {"1,500.25", none, none, none, "1500.25"},
        {"1,500,000", none, none, none, "1500000"},
        // another desktop's number, a slip of typing, junk
        {"1,5,0", none, none, none, none},
        {"1.500.25", none, none, none, none},
        {"1 50,25", none, none, none, none},
        {"6 372.508,025", none, none, none, none},   // two kinds of grouping
        {"1.500,", "1500.", none, none, none},
        {"", none, none, none, none},
        {" ", none, none, none, none},
        {"-", none, none, none, none},
        {"abc", none, none, none, none},
        {"12abc", none, none, none, none},
        {"1,5e3", none, none, none, none},
    };
    for (const auto& c : cases) {
        const std::pair<const char*, const std::optional<std::string>*> langs[] = {
            {"de_DE.UTF-8", &c.de}, {"fr_FR.UTF-8", &c.fr}, {"de_CH.UTF-8", &c.ch}, {"en_US.UTF-8", &c.en}};
        for (const auto& [lang, kept] : langs) {
            testsupport::DesktopLanguage desktop(lang);
            EXPECT_EQ(numberFieldText(c.typed), *kept) << lang << " \"" << c.typed << "\"";
            double value = 0;
            const std::optional<double> read = numberFieldValue(c.typed);
            ASSERT_EQ(read.has_value(), kept->has_value()) << lang << " \"" << c.typed << "\"";
            if (read) {
                ASSERT_TRUE(parseNumber(**kept, value));
                EXPECT_EQ(*read, value) << lang << " \"" << c.typed << "\"";
            }
        }
    }
    // The programs keep the point for the files: the desktop's way is then
    // the environment's.
    ::setenv("LC_ALL", "fr_FR.UTF-8", 1);
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(numberFieldText("6" + narrow + "372,5"), "6372.5");
    EXPECT_EQ(desktopNumberWriting().thousands, narrow);
    ::unsetenv("LC_ALL");
    const std::string box = numberRefusedText("Val Stop", "1.500,25", "Nothing was saved.");
    EXPECT_EQ(box, "The Val Stop \"1.500,25\" is not a number.  Nothing was saved.");
}

// What a whole-number field holds: the digits of the whole number meant, or
// none; a fraction is never cut to its whole part, and a point or comma
// groups only where the desktop groups by it ("1.000" is 1000 in Italian, a
// fraction in C and Swiss German).
TEST(Format, AWholeNumberFieldHoldsTheWholeNumberTheDesktopWrites)
{
    testsupport::desktopLocales();
    const std::string nbsp = "\xC2\xA0", narrow = "\xE2\x80\xAF", quote = "\xE2\x80\x99";   // U+00A0, U+202F, U+2019
    const std::optional<std::string> none;
    const struct {
        std::string typed;
        // kept under C, it_IT, de_DE, de_CH, en_US, fr_FR
        std::optional<std::string> c, it, de, ch, en, fr;
    } cases[] = {
        {"1000", "1000", "1000", "1000", "1000", "1000", "1000"},
        {" 20 ", "20", "20", "20", "20", "20", "20"},
        {"-12", "-12", "-12", "-12", "-12", "-12", "-12"},
        {"+7", "7", "7", "7", "7", "7", "7"},
        {"007", "7", "7", "7", "7", "7", "7"},
        {"-0", "0", "0", "0", "0", "0", "0"},
        // grouped by the point: only where the desktop groups so
        {"1.000", none, "1000", "1000", none, none, none},
        {"1.500", none, "1500", "1500", none, none, none},
        {"-1.000.000", none, "-1000000", "-1000000", none, none, none},
        // grouped by the comma: only in English
        {"1,000", none, none, none, none, "1000", none},
        // grouped by an apostrophe or a blank: everywhere
        {"1'000", "1000", "1000", "1000", "1000", "1000", "1000"},
        {"1" + quote + "000", "1000", "1000", "1000", "1000", "1000", "1000"},
        {"1" + quote + "000" + quote + "000", "1000000", "1000000", "1000000", "1000000", "1000000", "1000000"},
        {"1 000", "1000", "1000", "1000", "1000", "1000", "1000"},
        {"1" + nbsp + "000", "1000", "1000", "1000", "1000", "1000", "1000"},
        {"1" + narrow + "000", "1000", "1000", "1000", "1000", "1000", "1000"},
        {"1\xA0"
         "000",
         "1000", "1000", "1000", "1000", "1000", "1000"},   // Latin-1
        // fractions, exponents, bad groups, junk
        {"2,5", none, none, none, none, none, none},
        {"1.5", none, none, none, none, none, none},
        {"2.0", none, none, none, none, none, none},
        {"1.000,0", none, none, none, none, none, none},
        {"1,000.0", none, none, none, none, none, none},
        {"1.00", none, none, none, none, none, none},
        {"1.0000", none, none, none, none, none, none},
        {"1.000'000", none, none, none, none, none, none},
        {"1e3", none, none, none, none, none, none},
        {"", none, none, none, none, none, none},
        {"-", none, none, none, none, none, none},
        {"- 5", none, none, none, none, none, none},
        {"abc", none, none, none, none, none, none},
        {"12abc", none, none, none, none, none, none},
        // the range of the value
        {"9223372036854775807", "9223372036854775807", "9223372036854775807", "9223372036854775807",
         "9223372036854775807", "9223372036854775807", "9223372036854775807"},
        {"9223372036854775808", none, none, none, none, none, none},
    };
    for (const auto& c : cases) {
        const std::pair<const char*, const std::optional<std::string>*> langs[] = {{"C", &c.c},
                                                                                   {"it_IT.UTF-8", &c.it},
                                                                                   {"de_DE.UTF-8", &c.de},
                                                                                   {"de_CH.UTF-8", &c.ch},
                                                                                   {"en_US.UTF-8", &c.en},
                                                                                   {"fr_FR.UTF-8", &c.fr}};
        for (const auto& [lang, kept] : langs) {
            testsupport::DesktopLanguage desktop(lang);
            EXPECT_EQ(wholeNumberFieldText(c.typed), *kept) << lang << " \"" << c.typed << "\"";
            const std::optional<long long> read = wholeNumberFieldValue(c.typed);
            ASSERT_EQ(read.has_value(), kept->has_value()) << lang << " \"" << c.typed << "\"";
            if (read) {
                EXPECT_EQ(std::to_string(*read), **kept) << lang << " \"" << c.typed << "\"";
            }
        }
    }
    // What the desktops write, as the C library has it: the tests above
    // rest on it.
    {
        testsupport::DesktopLanguage italian("it_IT.UTF-8");
        EXPECT_EQ(desktopNumberWriting().decimal, ",");
        EXPECT_EQ(desktopNumberWriting().thousands, ".");
    }
    {
        testsupport::DesktopLanguage swiss("de_CH.UTF-8");
        EXPECT_EQ(desktopNumberWriting().decimal, ".");
        EXPECT_EQ(desktopNumberWriting().thousands, quote);
    }
    EXPECT_EQ(wholeNumberRefusedText("Iteration Limit", "2,5"),
              "The Iteration Limit \"2,5\" is not a whole number.  Nothing was saved.");
    EXPECT_EQ(wholeNumberRefusedText("Maximum Iterations", "1.5", ""),
              "The Maximum Iterations \"1.5\" is not a whole number.");
}

// A whole number is refused where its field cannot hold it, naming the
// field and what it holds, as a text that is no whole number is: an int's
// field at its ends and one beyond them, 11 digits however the desktop
// groups them, digits beyond every whole number, and a field of two digits.
TEST(Format, AWholeNumberBeyondItsFieldIsRefusedNamingWhatItHolds)
{
    const WholeNumberRange pos{-9, 99};
    const std::string beyondInt = " is not a whole number from -2147483648 to 2147483647.  Nothing was saved.";
    const std::string beyondPos = " is not a whole number from -9 to 99.  Nothing was saved.";
    const std::string none = " is not a whole number.  Nothing was saved.";
    const struct {
        const char* desktop;
        std::string typed;
        WholeNumberRange holds;
        std::string refused;   // after the quoted text; empty: held
    } cases[] = {
        {"es_ES.UTF-8", "2147483647", kIntRange, ""},
        {"es_ES.UTF-8", "2.147.483.647", kIntRange, ""},
        {"es_ES.UTF-8", "-2147483648", kIntRange, ""},
        {"es_ES.UTF-8", "2147483648", kIntRange, beyondInt},
        {"es_ES.UTF-8", "2.147.483.648", kIntRange, beyondInt},
        {"es_ES.UTF-8", "-2147483649", kIntRange, beyondInt},
        {"es_ES.UTF-8", "99999999999", kIntRange, beyondInt},
        {"es_ES.UTF-8", "88.888.888.888", kIntRange, beyondInt},
        {"es_ES.UTF-8", "99999999999999999999", kIntRange, beyondInt},
        {"es_ES.UTF-8", "2,5", kIntRange, none},
        {"es_ES.UTF-8", "99", pos, ""},
        {"es_ES.UTF-8", "-9", pos, ""},
        {"es_ES.UTF-8", "100", pos, beyondPos},
        {"es_ES.UTF-8", "-10", pos, beyondPos},
        {"de_CH.UTF-8", "2'147'483'647", kIntRange, ""},
        {"de_CH.UTF-8", "2147483648", kIntRange, beyondInt},
        {"de_CH.UTF-8", "99'999'999'999", kIntRange, beyondInt},
        {"de_CH.UTF-8", "99.999.999.999", kIntRange, none},
        {"C", "2147483647", kIntRange, ""},
        {"C", "99999999999", kIntRange, beyondInt},
        {"C", "1 000", pos, beyondPos},
        {"C", "abc", pos, none},
    };
    for (const auto& c : cases) {
        testsupport::DesktopLanguage desktop(c.desktop);
        EXPECT_EQ(wholeNumberRefusal("Lump Index", c.typed, c.holds),
                  c.refused.empty() ? "" : "The Lump Index \"" + c.typed + "\"" + c.refused)
            << c.desktop << " \"" << c.typed << "\"";
    }
    // An int's range, computed apart from the type's limits.
    EXPECT_EQ(kIntRange.most, (1LL << 31) - 1);
    EXPECT_EQ(kIntRange.least, -(1LL << 31));
    testsupport::DesktopLanguage spanish("es_ES.UTF-8");
    EXPECT_EQ(wholeNumberRefusal("Maximum Iterations", "100", pos, ""),
              "The Maximum Iterations \"100\" is not a whole number from -9 to 99.");
}

// The letters a number field's text is made of, one by one: what a key
// typed into a number field may put in.
TEST(Format, TheLettersOfANumberField)
{
    for (const std::string l : {"0", "9", "-", "+", ".", ",", " ", "'", "\xC2\xA0", "\xE2\x80\xAF", "\xE2\x80\x99"})
        EXPECT_TRUE(numberFieldLetter(l)) << l;
    for (const std::string l : {"", "a", "e", "E", "?", "\xE2\x80\x98", "\xC3\xA9", "12", ".,", "\xE2\x80"})
        EXPECT_FALSE(numberFieldLetter(l)) << l;
}
