// The small text rules under the file layouts.
#include "formats/textrules.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace textrules {

char upperChar(char c)
{
    // Only a to z change, by arithmetic on the byte, so the desktop's locale never alters a name
    // or a code.
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

char lowerChar(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string upper(std::string_view s)
{
    std::string u(s);
    for (char& c : u)
        c = upperChar(c);
    return u;
}

bool sameNoCase(std::string_view a, std::string_view b)
{
    // Strings of different length never match: no byte is folded away or skipped.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upperChar(a[i]) != upperChar(b[i]))
            return false;
    return true;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trimBlanks(std::string_view s)
{
    const std::size_t b = s.find_first_not_of(' ');
    // A text of blanks only gives an empty view. A TAB is not trimmed: " \tab " gives "\tab".
    if (b == std::string_view::npos)
        return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

std::string_view trimSpace(std::string_view s)
{
    std::size_t a = 0, b = s.size();
    while (a < b && isSpace(s[a]))
        ++a;
    while (b > a && isSpace(s[b - 1]))
        --b;
    return s.substr(a, b - a);
}

std::string_view cols(std::string_view line, std::size_t first, std::size_t last)
{
    // Columns are 1-based. substr clamps the count to the line's end, so cols("abcdefghij", 9, 12)
    // gives "ij" and a `last` of npos reads to the end.
    if (first == 0 || first > line.size() || last < first)
        return {};
    return line.substr(first - 1, last - first + 1);
}

std::string textAt(std::string_view line, std::size_t first, std::size_t last)
{
    return std::string(trimBlanks(cols(line, first, last)));
}

std::string codeAt(std::string_view line, std::size_t first, std::size_t last)
{
    return upper(trimBlanks(cols(line, first, last)));
}

std::string textFrom(std::string_view line, std::size_t column)
{
    return textAt(line, column, std::string_view::npos);
}

void placeAt(std::string& line, std::size_t column, std::string_view text)
{
    // Pads so that the text starts at `column`: "AB" with column 10 gets seven blanks, and DIR
    // takes columns 10-12. A line already at size 9 or longer gets one blank instead. An empty
    // line with column 0 or 1 matches neither branch, so the text starts the line.
    if (line.size() + 1 < column)
        line.append(column - 1 - line.size(), ' ');
    else if (!line.empty())
        line += ' ';
    line += text;
}

void placeApart(std::string& line, int column, std::string_view text)
{
    // Compared as long long so that a column of 0 or below never wraps to a huge size_t; the cast
    // in the append runs only once column - 1 exceeds the size.
    if (static_cast<long long>(line.size()) < static_cast<long long>(column) - 1)
        line.append(static_cast<std::size_t>(column - 1) - line.size(), ' ');
    // One blank only where both sides are non-blank; a TAB counts as non-blank here.
    if (!line.empty() && line.back() != ' ' && !text.empty() && text.front() != ' ')
        line += ' ';
    line += text;
}

bool isWordSeparator(char c)
{
    return isSpace(c) || c == ',';
}

namespace {

// The next word from `at`; false at the line's end.
bool nextWord(std::string_view line, std::size_t& at, std::string_view& word)
{
    // Runs of separators are skipped whole, so "a,,b" yields no empty word between the commas.
    while (at < line.size() && isWordSeparator(line[at]))
        ++at;
    if (at >= line.size())
        return false;
    const std::size_t begin = at;
    while (at < line.size() && !isWordSeparator(line[at]))
        ++at;
    word = line.substr(begin, at - begin);
    return true;
}

} // namespace

std::string_view firstWord(std::string_view line)
{
    std::size_t at = 0;
    std::string_view word;
    return nextWord(line, at, word) ? word : std::string_view();
}

std::size_t splitWords(std::string_view line, std::span<std::string_view> out)
{
    std::size_t n = 0, at = 0;
    for (std::string_view w; nextWord(line, at, w);) {
        // The limit is checked only when a further word begins, so separators after the last
        // allowed word do no harm. `out` keeps the first out.size() words.
        if (n == out.size())
            return kTooManyWords;
        out[n++] = w;
    }
    return n;
}

bool splitWords(std::string_view line, std::vector<std::string_view>& words, std::size_t most)
{
    words.clear();
    std::size_t at = 0;
    for (std::string_view w; nextWord(line, at, w);) {
        // As above: `words` holds the first `most` words when false is returned.
        if (words.size() == most)
            return false;
        words.push_back(w);
    }
    return true;
}

std::string latin1FromUtf8(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out += char(c);
            ++i;
            continue;
        }
        // The lead byte's high bits give the sequence length. A continuation byte or an invalid
        // lead gets length 1 and becomes "?".
        size_t len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
        unsigned cp = len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : len == 4 ? (c & 0x07) : 0x3F;
        // A sequence cut off by the text's end is a stray byte.
        bool ok = len > 1 && i + len <= s.size();
        for (size_t k = 1; ok && k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out += '?';   // a stray byte
            ++i;
            continue;
        }
        // Example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9, which is kept as one byte; anything
        // above 0xFF becomes "?".
        out += cp <= 0xFF ? char(cp) : '?';
        i += len;
    }
    return out;
}

bool wholeNumber(std::string_view word, double& value)
{
    // std::from_chars reads as the C library does in the "C" locale, but
    // for the white space, the "+" and the "0x" the C library takes too.
    std::size_t i = 0;
    // Skips the bytes that the C locale's isspace takes: blank, TAB, LF, VT, FF and CR.
    while (i < word.size() && (word[i] == ' ' || (word[i] >= '\t' && word[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < word.size() && (word[i] == '+' || word[i] == '-'))
        negative = word[i++] == '-';
    auto format = std::chars_format::general;
    // Needs more than two bytes left, so "0x" alone is read as general, stops after "0" and fails
    // the end check.
    if (word.size() - i > 2 && word[i] == '0' && (word[i + 1] == 'x' || word[i + 1] == 'X')) {
        format = std::chars_format::hex;
        i += 2;
    }
    // Rejects an empty rest and a second sign ("+-1"), which from_chars would otherwise read.
    if (i == word.size() || word[i] == '-' || word[i] == '+')
        return false;
    double v = 0;
    const char* last = word.data() + word.size();
    const auto read = std::from_chars(word.data() + i, last, v, format);
    // The C library refuses a value below the normal range (ERANGE) as it
    // refuses one beyond it.
    if (read.ec != std::errc() || read.ptr != last || !std::isfinite(v) ||
        (v != 0 && std::fabs(v) < std::numeric_limits<double>::min()))
        return false;
    // `value` is written only on success, so on failure the caller's value stays as it was.
    value = negative ? -v : v;
    return true;
}

} // namespace textrules
