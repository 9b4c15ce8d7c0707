#include "vetch/text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace vetch {

std::string fixedLine(const std::string& line)
{
    std::string s = line.substr(0, kLineLength);
    s.resize(kLineLength, ' ');
    return s;
}

std::string lineRefusal(const std::string& line)
{
    if (line.size() <= kLineLength || line.find_first_not_of(' ', kLineLength) == std::string::npos)
        return {};
    return "the line is longer than " + std::to_string(kLineLength) + " characters";
}

bool check(const std::string& text, std::size_t length, std::size_t& first, std::size_t& last)
{
    length = std::min(length, text.size());
    std::size_t a = 0;
    while (a < length && text[a] == ' ')
        ++a;
    if (a == length)
        return false;
    std::size_t b = length - 1;
    while (text[b] == ' ')
        --b;
    first = a;
    last = b;
    return true;
}

namespace {

// Trims the collected characters and appends what is left as a word.
bool store(const std::string& collected, std::vector<std::string>& words)
{
    std::size_t first = 0, last = 0;
    if (!check(collected, collected.size(), first, last))
        return false;
    words.push_back(collected.substr(first, last - first + 1));
    return true;
}

} // namespace

std::vector<std::string> cut(const std::string& line, char sep, int limit, const LineSink& report)
{
    const std::string text = fixedLine(line);
    std::vector<std::string> words;
    std::string collected;
    for (char c : text) {
        if (c != sep) {
            collected += c;
            continue;
        }
        if (!collected.empty() && store(collected, words) &&
            static_cast<int>(words.size()) >= limit) {
            report(" number of words limited to" + fmtI(limit, 12));
            return words;
        }
        collected.clear();
    }
    if (!collected.empty())
        store(collected, words);
    return words;
}

double chreal(const std::string& word, const LineSink& report)
{
    const std::size_t n = word.size();
    const bool negative = n > 0 && word[0] == '-';
    const std::size_t start = negative ? 1 : 0;
    std::size_t points = 0;
    for (std::size_t i = start; i < n; ++i)
        if (word[i] == '.')
            ++points;
    bool bad = points >= 2;
    for (std::size_t i = start; i < n && !bad; ++i)
        if (word[i] != '.' && (word[i] < '0' || word[i] > '9'))
            bad = true;
    // "-" or "." alone (a missing value, say) holds no number: the 0 it
    // would give was never written.
    bad = bad || n == start + points;
    if (bad) {
        report(" not a real:" + word);
        return 0.0;
    }
    // The checked word is a plain decimal number: converted correctly
    // rounded, so that the coordinate is the one written, to its last digit
    // (a sum of digit times power of ten lands units of the last place off).
    double value = 0.0;
    const auto r = std::from_chars(word.data(), word.data() + n, value, std::chars_format::fixed);
    if (r.ec != std::errc() || r.ptr != word.data() + n) {
        report(" not a real:" + word);
        return 0.0;
    }
    return value;
}

int chint(const std::string& word, const LineSink& report)
{
    const bool negative = !word.empty() && word[0] == '-';
    const std::string digits = word.substr(negative ? 1 : 0);
    if (digits.size() > 10) {
        report(" too big for an integer:" + word);
        return 0;
    }
    for (char c : digits)
        if (c < '0' || c > '9') {
            report(" not an integer:" + word);
            return 0;
        }
    long long value = 0;
    for (char c : digits)
        value = value * 10 + (c - '0');
    if (value > 2147483647LL) {
        report(" too big for an integer:" + word);
        return 0;
    }
    return static_cast<int>(negative ? -value : value);
}

double wexp(const std::string& word, const LineSink& report)
{
    // Of a word holding both letters, the first one splits it.
    const std::size_t letter = word.find_first_of("DE");
    if (letter == std::string::npos) {
        report(" not in exponential form:" + word);
        return 0.0;
    }
    const std::string mantissaText = word.substr(0, letter);
    std::string exponentText = word.substr(letter + 1);
    bool down = false;
    if (!exponentText.empty() && (exponentText[0] == '+' || exponentText[0] == '-')) {
        down = exponentText[0] == '-';
        exponentText.erase(0, 1);
    }
    const bool digits = exponentText.find_first_not_of("0123456789") == std::string::npos;
    if (exponentText.empty() || exponentText.size() > 3 || !digits) {
        report(" not in exponential form:" + word);
        return 0.0;
    }
    bool refused = false;
    const LineSink mantissaSink = [&](const std::string& l) {
        refused = true;
        report(l);
    };
    const double mantissa = mantissaText.empty() ? 0.0 : chreal(mantissaText, mantissaSink);
    const int exponent = chint(exponentText, report);
    if (refused || mantissaText.empty())
        return mantissa;
    // Mantissa and exponent read as one number, correctly rounded: 1.1E-3
    // is the double nearest to 0.0011, not 1.1 over a power of ten.
    const std::string whole = mantissaText + "e" + (down ? "-" : "") + std::to_string(exponent);
    double value = 0.0;
    const auto r = std::from_chars(whole.data(), whole.data() + whole.size(), value, std::chars_format::general);
    if (r.ec == std::errc() && r.ptr == whole.data() + whole.size())
        return value;
    // Beyond the doubles' range: the overflow or underflow the product gives.
    const double power = std::pow(10.0, exponent);
    return down ? mantissa / power : mantissa * power;
}

std::string fmtF(double value, int width, int decimals)
{
    const std::string stars(static_cast<std::size_t>(width), '*');
    if (!std::isfinite(value) || std::fabs(value) >= 1e30)
        return stars;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    std::string s = buf;
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos)
        s.erase(0, 1);   // a value that rounds to zero has no sign
    if (static_cast<int>(s.size()) > width)
        return stars;
    return std::string(static_cast<std::size_t>(width) - s.size(), ' ') + s;
}

std::string fmtFWhole(double value, int width, int decimals)
{
    const std::string fitted = fmtF(value, width, decimals);
    if (!std::isfinite(value) || fitted.find_first_not_of('*') != std::string::npos)
        return fitted;
    const int size = std::snprintf(nullptr, 0, "%.*f", decimals, value);
    // A figure the C library could not write keeps the stars.
    if (size <= 0)
        return fitted;
    std::string s(static_cast<std::size_t>(size) + 1, '\0');
    if (std::snprintf(s.data(), s.size(), "%.*f", decimals, value) != size)
        return fitted;
    s.resize(static_cast<std::size_t>(size));
    return " " + s;
}

std::string fmtI(long long value, int width)
{
    std::string s = std::to_string(value);
    if (static_cast<int>(s.size()) > width)
        return std::string(static_cast<std::size_t>(width), '*');
    return std::string(static_cast<std::size_t>(width) - s.size(), ' ') + s;
}

std::string name8(const std::string& word)
{
    std::string s = word.substr(0, kNameLength);
    s.resize(kNameLength, ' ');
    return s;
}

} // namespace vetch
