// The text rules as each file layout has them: the two trims, the field at a
// column, the two ways of placing a field and the word split, with the bytes
// that are text (TAB, CR, NUL, bytes above 127) and the ends of a line.
#include "formats/textrules.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace std::string_literals;

TEST(textrules, UpperChangesOnlyAsciiLetters)
{
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"", ""},
        {"abcxyz", "ABCXYZ"},
        {"AbC-09_z", "ABC-09_Z"},
        {"a\tb\r\n", "A\tB\r\n"},
        {"a\0b"s, "A\0B"s},
        {"caf\xe9 \xc3\xa9t\xc3\xa9", "CAF\xe9 \xc3\xa9T\xc3\xa9"},   // bytes above 127 unchanged
        {"`{@[", "`{@["},                                             // the neighbours of the letters
    };
    for (const Case& c : cases) {
        EXPECT_EQ(textrules::upper(c.in), c.out) << c.in;
        for (std::size_t i = 0; i < c.in.size(); ++i)
            EXPECT_EQ(textrules::upperChar(c.in[i]), c.out[i]) << c.in;
        EXPECT_TRUE(textrules::sameNoCase(c.in, c.out)) << c.in;
    }
}

TEST(textrules, SameNoCaseDiffersInAnythingButTheCaseOfAsciiLetters)
{
    struct Case {
        std::string_view a, b;
    };
    const Case cases[] = {
        {"ab", "a"}, {"a", "ab"}, {"a", "b"},  {"\xe9", "\xc9"},   // bytes above 127 keep their case
        {"`", "@"},  {"{", "["},  {"a ", "A"}, {"", " "},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(textrules::sameNoCase(c.a, c.b)) << c.a << " / " << c.b;
}

TEST(textrules, TheTwoTrimsDifferOnlyInTabs)
{
    struct Case {
        std::string in, blanks, space;
    };
    const Case cases[] = {
        {"", "", ""},
        {"   ", "", ""},
        {"  ab c  ", "ab c", "ab c"},
        {"\tab\t", "\tab\t", "ab"},   // the column files keep a TAB in the field
        {" \t ab \t ", "\t ab \t", "ab"},
        {"\t", "\t", ""},
        {" ab\r", "ab\r", "ab\r"},   // a CR is text to both
        {" \0 "s, "\0"s, "\0"s},     // so is a NUL
        {"a", "a", "a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(textrules::trimBlanks(c.in), c.blanks) << '[' << c.in << ']';
        EXPECT_EQ(textrules::trimSpace(c.in), c.space) << '[' << c.in << ']';
    }
}

TEST(textrules, FieldAtColumnsCutsTrimsAndRaises)
{
    const std::string npos = "npos";
    struct Case {
        std::string line;
        std::size_t first, last;
        std::string cols, text, code;
    };
    const std::size_t end = std::string::npos;
    const Case cases[] = {
        {"abcdefghij", 1, 3, "abc", "abc", "ABC"},
        {"abcdefghij", 9, 12, "ij", "ij", "IJ"},   // past the end: fewer columns
        {"abcdefghij", 10, 10, "j", "j", "J"},
        {"abcdefghij", 11, 12, "", "", ""},   // starts past the end
        {"abcdefghij", 0, 3, "", "", ""},     // no column 0
        {"abcdefghij", 5, 4, "", "", ""},     // last before first
        {"abcdefghij", 3, end, "cdefghij", "cdefghij", "CDEFGHIJ"},
        {"", 1, 8, "", "", ""},
        {" ab cd   x", 1, 8, " ab cd  ", "ab cd", "AB CD"},     // blanks inside stay
        {"\tab\t  xy", 1, 6, "\tab\t  ", "\tab\t", "\tAB\t"},   // a TAB belongs to the field
        {"ab\r", 1, 8, "ab\r", "ab\r", "AB\r"},
        {"a\0b  "s, 1, 5, "a\0b  "s, "a\0b"s, "A\0B"s},
        {"P1       DIR ", 10, 13, "DIR ", "DIR", "DIR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE('[' + c.line + "] " + std::to_string(c.first) + "-" +
                     (c.last == end ? npos : std::to_string(c.last)));
        EXPECT_EQ(textrules::cols(c.line, c.first, c.last), c.cols);
        EXPECT_EQ(textrules::textAt(c.line, c.first, c.last), c.text);
        EXPECT_EQ(textrules::codeAt(c.line, c.first, c.last), c.code);
    }
}

TEST(textrules, TextFromAColumnRunsToTheLineEnd)
{
    struct Case {
        std::string line;
        std::size_t column;
        std::string text;
    };
    const Case cases[] = {
        {"CODE     a description  ", 10, "a description"},
        {"CODE     x", 10, "x"},
        {"CODE     ", 10, ""},   // the line ends at column 9
        {"CODE", 10, ""},
        {"CODE    \tx\t", 9, "\tx\t"},
        {"", 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(textrules::textFrom(c.line, c.column), c.text) << '[' << c.line << "] " << c.column;
}

TEST(textrules, PlaceAtPrintsToTheColumnOrOneBlankPast)
{
    struct Case {
        std::string line;
        std::size_t column;
        std::string text, out;
    };
    const Case cases[] = {
        {"", 1, "A", "A"},
        {"", 0, "A", "A"},
        {"", 4, "A", "   A"},
        {"AB", 10, "DIR", "AB       DIR"},             // DIR in columns 10-12
        {"ABCDEFGH", 10, "DIR", "ABCDEFGH DIR"},       // reaches column 8: blank to 9
        {"ABCDEFGHI", 10, "DIR", "ABCDEFGHI DIR"},     // reaches column 9: one blank, DIR from 11
        {"ABCDEFGHIJ", 10, "DIR", "ABCDEFGHIJ DIR"},   // past the column: one blank
        {"AB ", 3, "C", "AB  C"},                      // a blank at the end still gets its blank
        {"AB", 3, "", "AB "},                          // an empty text gets its blank too
        {"AB", 5, "", "AB  "},
        {"AB", 5, " C", "AB   C"},
        {"AB", 0, "C", "AB C"},
    };
    for (const Case& c : cases) {
        std::string line = c.line;
        textrules::placeAt(line, c.column, c.text);
        EXPECT_EQ(line, c.out) << '[' << c.line << "] " << c.column << " [" << c.text << ']';
    }
}

TEST(textrules, PlaceApartKeepsOneBlankOnlyWhereFieldsWouldTouch)
{
    struct Case {
        std::string line;
        int column;
        std::string text, out;
    };
    const Case cases[] = {
        {"", 1, "A", "A"},
        {"", 4, "A", "   A"},
        {"AB", 10, "DIR", "AB       DIR"},
        {"ABCDEFGHI", 10, "DIR", "ABCDEFGHI DIR"},   // would touch: one blank
        {"ABCDEFGHIJ", 10, "DIR", "ABCDEFGHIJ DIR"},
        {"AB ", 3, "C", "AB C"},   // a blank stands before: none more
        {"AB", 3, " C", "AB C"},   // the text begins with one: none more
        {"AB", 3, "", "AB"},
        {"AB", 0, "C", "AB C"},
        {"AB", -5, "C", "AB C"},   // a column before the line's start
        {"", -5, "C", "C"},
        {"A\t", 2, "C", "A\t C"},   // a TAB is no blank here
    };
    for (const Case& c : cases) {
        std::string line = c.line;
        textrules::placeApart(line, c.column, c.text);
        EXPECT_EQ(line, c.out) << '[' << c.line << "] " << c.column << " [" << c.text << ']';
    }
}

std::string wordsText(std::size_t n)
{
    std::string s;
    for (std::size_t i = 1; i <= n; ++i)
        s += "w" + std::to_string(i) + (i % 3 == 0 ? "," : i % 3 == 1 ? " " : "\t");
    return s;
}

TEST(textrules, WordsSplitAtBlanksTabsAndCommas)
{
    struct Case {
        std::string line;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"", {}},
        {" ,\t, ", {}},
        {"abc", {"abc"}},
        {"  a b,c\td  ", {"a", "b", "c", "d"}},
        {"a,,b", {"a", "b"}},     // no empty word between two commas
        {"Ab\rcD", {"Ab\rcD"}},   // a CR is text, the case kept
        {"a\0b c"s, {"a\0b"s, "c"}},
        {"P1;P2 x", {"P1;P2", "x"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string_view> words;
        EXPECT_TRUE(textrules::splitWords(c.line, words, textrules::kMaxWords));
        EXPECT_EQ(std::vector<std::string>(words.begin(), words.end()), c.words) << '[' << c.line << ']';
        std::array<std::string_view, textrules::kMaxWords> out;
        const std::size_t n = textrules::splitWords(c.line, out);
        ASSERT_EQ(n, c.words.size());
        EXPECT_EQ(std::vector<std::string>(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n)), c.words);
        EXPECT_EQ(textrules::firstWord(c.line), c.words.empty() ? std::string() : c.words[0]) << '[' << c.line << ']';
        for (const char ch : c.line)
            EXPECT_EQ(textrules::isWordSeparator(ch), ch == ' ' || ch == '\t' || ch == ',');
    }
}

TEST(textrules, FiftyWordsAreALineAndTheFiftyFirstIsTooMany)
{
    EXPECT_EQ(textrules::kMaxWords, 50u);
    struct Case {
        std::string line;
        bool fits;
    };
    const Case cases[] = {
        {wordsText(50), true},
        {wordsText(50) + " , \t", true},   // separators after the 50th begin no word
        {wordsText(51), false},
    };
    for (const Case& c : cases) {
        std::vector<std::string_view> words;
        EXPECT_EQ(textrules::splitWords(c.line, words, textrules::kMaxWords), c.fits);
        ASSERT_EQ(words.size(), 50u);   // the first 50 either way
        EXPECT_EQ(words.front(), "w1");
        EXPECT_EQ(words.back(), "w50");
        std::array<std::string_view, textrules::kMaxWords> out;
        EXPECT_EQ(textrules::splitWords(c.line, out), c.fits ? 50u : textrules::kTooManyWords);
        EXPECT_EQ(out.back(), "w50");
    }
    std::vector<std::string_view> words;
    EXPECT_FALSE(textrules::splitWords("a b", words, 1));
    EXPECT_EQ(words, (std::vector<std::string_view>{"a"}));
    EXPECT_TRUE(textrules::splitWords("", words, 0));
    EXPECT_TRUE(words.empty());
}

} // namespace
