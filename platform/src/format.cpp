/*
 * Turns numbers and text into shown text, and reads typed text back into numbers. roundDecimal
 * does the rounding for formatNumber, fixed and the number masks, while general writes up to 15
 * significant digits, and text masks place characters into @ and & holders. val and parseNumber
 * read a decimal number with an e or d exponent; the number-field readers first strip blanks and
 * the desktop's grouping signs and turn a decimal comma into a point, then check the result with
 * parseNumber. Which signs group depends on the desktop's signs: useFileNumbers may record these
 * before it sets the C point for the whole process, and FileNumbers sets the C point for one
 * thread only while it lives. The remaining helpers trim, compare and change case, write dates by
 * pattern, and move text between Latin-1 and UTF-8.
 */
#include "kalmor/format.h"

#include "formats/textrules.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <langinfo.h>
#include <locale.h>

namespace plat {

namespace {

// A number rounded half away from zero to `decimals` places, as decimal
// digits. The value is first taken to 15 significant digits, the precision
// a double holds, so 2.675 rounds to 2.68 as a reader of the printed value
// expects, not to the 2.67 its binary neighbour would give.
struct Rounded {
    bool negative = false;   // only when a non-zero digit remains
    std::string intDigits;   // without leading zeros; empty for zero
    std::string fracDigits;  // exactly `decimals` digits
};

// Keeps the 15 significant digits of the scientific form, cuts them after the place `decimals`
// asks for, and adds one at the cut when the next digit is 5 or more. Example: 2.675 with 2
// decimals has digits 267500000000000 and exponent 0. So keep is 3, digit 3 is a 5, and 267
// becomes 268, giving integer "2" and fraction "68".
Rounded roundDecimal(double v, int decimals)
{
    Rounded r;
    if (decimals < 0)
        decimals = 0;
    std::string s;   // kept digits: the value times 10^decimals, as an integer
    if (v != 0 && std::isfinite(v)) {
        char buf[64];
        // Precision 14 after the point gives one leading digit plus 14, the 15 that the digits
        // string below is built from; the exponent is read back from after the 'e'.
        auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
        std::string sci(buf, res.ptr);
        auto e = sci.find('e');
        int exp = std::atoi(sci.c_str() + e + 1);
        std::string digits = sci.substr(0, 1) + sci.substr(2, e - 2);   // 15 digits
        // The count of leading digits that stay: those before the point (exp + 1) plus the
        // decimals. A negative count leaves s empty: the value is under a tenth of the last place
        // kept and rounds to zero, as 0.001 with 1 decimal gives keep -1. A count of 0 can still
        // round up: 0.06 with 1 decimal gives "1", that is 0.1.
        long keep = long(exp) + 1 + decimals;
        if (keep >= 0) {
            // Only a cut inside the 15 digits can round; a keep past them pads with zeros, as 1e20
            // with no decimals needs 21 digits.
            bool up = keep < long(digits.size()) && digits[size_t(keep)] >= '5';
            if (keep <= long(digits.size()))
                s = digits.substr(0, size_t(keep));
            else
                s = digits + std::string(size_t(keep) - digits.size(), '0');
            // Carries through trailing nines. When every digit was a nine, a leading 1 is added,
            // so 9.996 with 2 decimals turns 999 into 1000, shown as 10.00.
            if (up) {
                int i = int(s.size()) - 1;
                while (i >= 0 && s[size_t(i)] == '9')
                    s[size_t(i--)] = '0';
                if (i < 0)
                    s.insert(s.begin(), '1');
                else
                    ++s[size_t(i)];
            }
        }
    }
    // Pads so that at least one integer digit stands before the `decimals` fraction digits, since
    // a value rounded to zero leaves s empty.
    if (s.size() < size_t(decimals) + 1)
        s.insert(0, size_t(decimals) + 1 - s.size(), '0');
    r.fracDigits = s.substr(s.size() - size_t(decimals));
    std::string in = s.substr(0, s.size() - size_t(decimals));
    size_t nz = in.find_first_not_of('0');
    r.intDigits = nz == std::string::npos ? "" : in.substr(nz);
    // Tested on the rounded digits, so -0.004 with 2 decimals gives 0.00 without a minus.
    r.negative = v < 0 && s.find_first_not_of('0') != std::string::npos;
    return r;
}

// The value as the general number format writes it: up to 15 significant
// digits, no trailing zeros, "1E+15" / "1E-05" outside the plain range.
std::string general(double v)
{
    if (std::isnan(v))
        return "NaN";
    if (std::isinf(v))
        return v < 0 ? "-Infinity" : "Infinity";
    if (v == 0)
        return "0";
    // Takes the same 15 digits as roundDecimal, then drops trailing zeros so that only significant
    // digits are laid out.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
    std::string sci(buf, res.ptr);
    auto e = sci.find('e');
    int exp = std::atoi(sci.c_str() + e + 1);
    std::string digits = sci.substr(0, 1) + sci.substr(2, e - 2);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string out;
    // Scientific only from exponent 15 up or below -5: 1e15 gives "1E+15" and 0.000001 gives
    // "1E-06", while 0.00001 (exponent -5) stays "0.00001".
    if (exp >= 15 || exp < -5) {
        out = digits.substr(0, 1);
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        char eb[16];
        std::snprintf(eb, sizeof eb, "E%c%02d", exp < 0 ? '-' : '+', std::abs(exp));
        out += eb;
    } else if (exp < 0) {
        out = "0." + std::string(size_t(-exp - 1), '0') + digits;
    } else if (size_t(exp) + 1 >= digits.size()) {
        // Digits that end at or before the point get zeros up to it: 100 has digits "1" and
        // exponent 2, giving "100".
        out = digits + std::string(size_t(exp) + 1 - digits.size(), '0');
    } else {
        // Otherwise the point splits the digits: 1234.5 has digits "12345" and exponent 3, giving
        // "1234.5".
        out = digits.substr(0, size_t(exp) + 1) + "." + digits.substr(size_t(exp) + 1);
    }
    return (v < 0 ? "-" : "") + out;
}

bool isDigitPlace(char c) { return c == '0' || c == '#'; }

// Splits the mask into a literal prefix, a digit core and a literal suffix around the first and
// last of 0, # and point; a comma anywhere in the core turns on grouping by threes. Example:
// "#,##0.00 kg" with 1234.5 gives "1,234.50 kg".
std::string formatNumber(double value, const std::string& mask)
{
    size_t first = mask.find_first_of("0#.");
    size_t last = mask.find_last_of("0#.");
    if (first == std::string::npos)
        return mask;
    std::string prefix = mask.substr(0, first);
    std::string suffix = mask.substr(last + 1);
    std::string core = mask.substr(first, last - first + 1);
    // A percent sign anywhere in the mask scales the value by 100 before rounding; the sign itself
    // stays in the prefix or suffix as written.
    if (mask.find('%') != std::string::npos)
        value *= 100;
    size_t dot = core.find('.');
    std::string intMask = core.substr(0, dot);
    std::string fracMask = dot == std::string::npos ? "" : core.substr(dot + 1);
    size_t firstZero = intMask.find('0');
    // Only digit places from the first 0 of the integer mask count as forced, so "#.#" writes 0.5
    // as ".5".
    int minInt = 0;
    if (firstZero != std::string::npos)
        for (size_t i = firstZero; i < intMask.size(); ++i)
            minInt += isDigitPlace(intMask[i]);
    bool grouping = intMask.find(',') != std::string::npos;
    int decimals = 0, minFrac = 0;
    for (char c : fracMask)
        if (isDigitPlace(c)) {
            ++decimals;
            // minFrac ends as the place of the last 0, so "0.0#" writes 1.50 as "1.5" and 1 as
            // "1.0".
            if (c == '0')
                minFrac = decimals;
        }
    Rounded r = roundDecimal(value, decimals);
    std::string in = r.intDigits;
    if (int(in.size()) < minInt)
        in.insert(0, size_t(minInt) - in.size(), '0');
    if (grouping)
        for (int i = int(in.size()) - 3; i > 0; i -= 3)
            in.insert(size_t(i), ",");
    std::string frac = r.fracDigits;
    while (int(frac.size()) > minFrac && frac.back() == '0')
        frac.pop_back();
    // The minus goes before the prefix, so the mask "$0" writes -3 as "-$3".
    std::string out = (r.negative ? "-" : "") + prefix + in;
    if (dot != std::string::npos)
        out += "." + frac;
    return out + suffix;
}

} // namespace

// An empty mask writes the general form. A mask with text holders but no digit places formats the
// general text through the text mask. Infinities and NaN always come back in the general form.
std::string formatMask(double value, const std::string& mask)
{
    if (mask.empty())
        return general(value);
    bool numeric = mask.find_first_of("0#") != std::string::npos;
    if (!numeric && mask.find_first_of("@&") != std::string::npos)
        return formatMask(general(value), mask);
    if (!std::isfinite(value))
        return general(value);
    return formatNumber(value, mask);
}

std::string formatMask(const std::string& text, const std::string& mask)
{
    // Without a text holder the mask is a number mask: text that parseNumber reads is reformatted
    // by it, and any other text, or any mask with no digit place, returns the text as it came.
    if (mask.find_first_of("@&") == std::string::npos) {
        double v;
        if (mask.find_first_of("0#") != std::string::npos && parseNumber(text, v))
            return formatNumber(v, mask);
        return text;   // a text that is no number passes a number mask unchanged
    }
    std::string t = text;
    std::string m;
    bool leftToRight = false;
    // < and > change the case of the whole text at the point where they stand, so the later one
    // wins; ! switches to filling from the left; every other character is kept as mask.
    for (char c : mask) {
        if (c == '<')
            t = lower(t);
        else if (c == '>')
            t = upper(t);
        else if (c == '!')
            leftToRight = true;
        else
            m += c;
    }
    std::string out;
    if (leftToRight) {
        size_t ti = 0;
        for (char c : m) {
            if (c == '@' || c == '&') {
                // With no text left, a @ writes a blank and a & writes nothing; text beyond the
                // holders is appended.
                if (ti < t.size())
                    out += t[ti++];
                else if (c == '@')
                    out += ' ';
            } else {
                out += c;
            }
        }
        return out + t.substr(ti);
    }
    // Placeholders fill from the right; text longer than the mask is kept whole.
    size_t ti = t.size();
    // Example: "@@-@@" with "abc" fills from the right to " a-bc", while "!@@-@@" gives "ab-c ".
    for (size_t i = m.size(); i-- > 0;) {
        char c = m[i];
        if (c == '@' || c == '&') {
            if (ti > 0)
                out.insert(out.begin(), t[--ti]);
            else if (c == '@')
                out.insert(out.begin(), ' ');
        } else {
            out.insert(out.begin(), c);
        }
    }
    return t.substr(0, ti) + out;
}

// Always writes at least "0" before the point. It writes exactly `decimals` fraction digits, and
// no point when that count is zero or less, so fixed(2.675, 2) is "2.68".
std::string fixed(double value, int decimals)
{
    if (!std::isfinite(value))
        return general(value);
    Rounded r = roundDecimal(value, decimals);
    std::string out = (r.negative ? "-" : "") + (r.intDigits.empty() ? std::string("0") : r.intDigits);
    if (decimals > 0)
        out += "." + r.fracDigits;
    return out;
}

std::string rightAlign(const std::string& text, size_t width)
{
    // Text at or over the width comes back whole, never cut.
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string leftAlign(const std::string& text, size_t width)
{
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

namespace {

// Length of the decimal number at the start of s ("-12.5e3"), 0 when none.
size_t numberLength(const std::string& s, size_t i)
{
    // Needs at least one digit before or after the point, so "." and "-" give 0 while ".5" gives
    // 2. An exponent (e, E, d or D) counts only when digits follow it, so "1e" gives 1 and "2d3"
    // gives 3.
    size_t start = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    size_t digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
            ++i, ++digits;
    }
    if (digits == 0)
        return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        size_t ed = 0;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])))
            ++j, ++ed;
        if (ed)
            i = j;
    }
    return i - start;
}

double toDouble(std::string s)
{
    // from_chars knows only 'e' for the exponent and takes no leading plus, so d becomes e, and
    // the sign is stripped here and put back at the end.
    for (auto& c : s)
        if (c == 'd' || c == 'D')
            c = 'e';
    bool neg = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        neg = s[0] == '-';
        s.erase(0, 1);
    }
    double v = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // On overflow from_chars leaves v as it was; the sign of the exponent decides the result
    // instead, so "1e400" becomes infinity and "1e-400" zero.
    if (res.ec == std::errc::result_out_of_range) {
        // Too large becomes infinity; too small becomes zero.
        size_t e = s.find('e');
        v = (e != std::string::npos && s[e + 1] == '-') ? 0.0 : HUGE_VAL;
    }
    return neg ? -v : v;
}

} // namespace

// Skips leading blanks, tabs and line ends and reads the longest number there, ignoring what
// follows: "  12abc" gives 12, and text with no leading number gives 0.
double val(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
        ++i;
    size_t n = numberLength(text, i);
    return n ? toDouble(text.substr(i, n)) : 0.0;
}

bool parseNumber(const std::string& text, double& out)
{
    std::string t = trim(text);
    // Unlike val, the trimmed text must be a number from end to end and finite, so "12abc" and
    // "1e400" are refused; for the infinite value `out` has still been written.
    size_t n = numberLength(t, 0);
    if (n == 0 || n != t.size())
        return false;
    out = toDouble(t);
    return std::isfinite(out);
}

std::string upper(std::string s)
{
    for (char& c : s)
        c = textrules::upperChar(c);
    return s;
}

std::string lower(std::string s)
{
    // Only A to Z change; every other byte stays as it is.
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    return s;
}

std::string rtrim(const std::string& s)
{
    // Only the space character is trimmed here (ltrim likewise), not tabs; text of spaces only
    // gives an empty string.
    size_t e = s.find_last_not_of(' ');
    return e == std::string::npos ? std::string() : s.substr(0, e + 1);
}

std::string ltrim(const std::string& s)
{
    size_t b = s.find_first_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b);
}

std::string trim(const std::string& s)
{
    return std::string(textrules::trimBlanks(s));
}

// Folds only a to z, so any other byte must match exactly; texts of different lengths never match.
bool iequals(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = char(x - 32);
        if (y >= 'a' && y <= 'z')
            y = char(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

DateTime localNow()
{
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&t, &tm);
    // struct tm counts years from 1900 and months from 0, hence the offsets.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

namespace {

const char* const kMonths[] = {"January", "February", "March", "April", "May", "June", "July",
                               "August", "September", "October", "November", "December"};
const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

int weekday(int y, int m, int d)
{
    // Sakamoto's method: 0 = Sunday.
    static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count as months of the previous year in this method.
    if (m < 3)
        y -= 1;
    return (y + y / 4 - y / 100 + y / 400 + t[(m - 1) % 12] + d) % 7;
}

std::string two(int v)
{
    char b[16];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

} // namespace

// Reads the pattern as runs of one letter, and the run's length picks the form: "yyyy" gives the
// full year, "yy" or "yyy" the last two digits, "MMMM" the month name, "MMM" its first three
// letters, and "dddd" the weekday name. A single y, or any letter or character without a case, is
// copied as many times as it stands.
std::string formatDateTime(const DateTime& t, const std::string& pattern)
{
    std::string out;
    size_t i = 0;
    auto run = [&](char c) {
        size_t n = 0;
        while (i + n < pattern.size() && pattern[i + n] == c)
            ++n;
        return n;
    };
    // A month outside 1 to 12 is taken as January for names and weekdays, which keeps the table
    // index in range; the numeric forms still show t.month as it is.
    int month = (t.month >= 1 && t.month <= 12) ? t.month : 1;
    while (i < pattern.size()) {
        char c = pattern[i];
        if (c == '\'') {   // quoted literal text
            // A quote with no closing one takes the rest of the pattern as literal text; two
            // quotes in a row write nothing.
            size_t e = pattern.find('\'', i + 1);
            out += pattern.substr(i + 1, (e == std::string::npos ? pattern.size() : e) - i - 1);
            i = e == std::string::npos ? pattern.size() : e + 1;
            continue;
        }
        size_t n = run(c);
        switch (c) {
        case 'y':
            if (n >= 4) {
                out += std::to_string(t.year);
            } else if (n >= 2) {
                out += two(t.year % 100);
            } else {
                out += std::string(n, c);
            }
            break;
        case 'M':
            if (n >= 4)
                out += kMonths[month - 1];
            else if (n == 3)
                out += std::string(kMonths[month - 1]).substr(0, 3);
            else if (n == 2)
                out += two(t.month);
            else
                out += std::to_string(t.month);
            break;
        case 'd':
            if (n >= 4)
                out += kDays[weekday(t.year, month, t.day)];
            else if (n == 3)
                out += std::string(kDays[weekday(t.year, month, t.day)]).substr(0, 3);
            else if (n == 2)
                out += two(t.day);
            else
                out += std::to_string(t.day);
            break;
        case 'H':
            out += n >= 2 ? two(t.hour) : std::to_string(t.hour);
            break;
        case 'h': {
            // Twelve-hour clock: hours 0 and 12 show as 12, and hour 13 as 1.
            int h = t.hour % 12 == 0 ? 12 : t.hour % 12;
            out += n >= 2 ? two(h) : std::to_string(h);
            break;
        }
        case 'm':
            out += n >= 2 ? two(t.minute) : std::to_string(t.minute);
            break;
        case 's':
            out += n >= 2 ? two(t.second) : std::to_string(t.second);
            break;
        case 'A':
        case 'a':
            // A or a followed directly by P or p writes AM or PM by whether the hour is below 12,
            // in lower case for a lowercase a. It consumes exactly those two letters; any other
            // run of A or a is copied.
            if (i + 1 < pattern.size() && (pattern[i + 1] == 'P' || pattern[i + 1] == 'p')) {
                out += t.hour < 12 ? (c == 'A' ? "AM" : "am") : (c == 'A' ? "PM" : "pm");
                n = 2;
            } else {
                out += std::string(n, c);
            }
            break;
        default:
            out += std::string(n, c);
        }
        i += n;
    }
    return out;
}

// Each byte from 0x80 up becomes two UTF-8 bytes built from its top two bits and its low six bits:
// 0xE9 gives 0xC3 0xA9.
std::string latin1ToUtf8(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    for (unsigned char c : s) {
        if (c < 0x80) {
            out += char(c);
        } else {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string utf8ToLatin1(const std::string& s)
{
    return textrules::latin1FromUtf8(s);
}

namespace {

// The desktop's way of writing numbers as the program took it from its
// environment, kept when the program sets the point for its files.
std::optional<NumberWriting>& takenFromTheDesktop()
{
    // Empty until useFileNumbers records the desktop's signs; desktopNumberWriting reads it once
    // the point has been set to C.
    static std::optional<NumberWriting> writing;
    return writing;
}

// The locale name the environment gives LC_NUMERIC.
std::string environmentNumbers()
{
    // The first of these set to a non-empty value wins, the order the C library follows for a
    // locale named by the empty string; when none is set, "C".
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"})
        if (const char* v = std::getenv(name); v && *v)
            return v;
    return "C";
}

NumberWriting numbersOfTheLocale()
{
    // Reads the process's current LC_NUMERIC locale, so it must run before the point is set to C.
    return {::nl_langinfo(RADIXCHAR), ::nl_langinfo(THOUSEP)};
}

} // namespace

// Records first and sets C after, because reading afterwards would give C's signs. The record is
// made only when the current LC_NUMERIC name equals the environment's, so a second call, made
// under C, keeps the earlier record.
void useFileNumbers()
{
    // A locale the program took from its environment is the desktop's: its
    // way of writing numbers stays known to the number fields.
    if (const char* now = std::setlocale(LC_NUMERIC, nullptr); now && environmentNumbers() == now)
        takenFromTheDesktop() = numbersOfTheLocale();
    std::setlocale(LC_NUMERIC, "C");
}

// Builds a copy of the thread's current locale with only LC_NUMERIC replaced by C, and makes it
// current for this thread alone. When newlocale succeeds it consumes the copy it was based on, so
// only a failure frees the copy here; with own_ left null the destructor does nothing.
FileNumbers::FileNumbers() : before_(nullptr), own_(nullptr)
{
    // The thread's own locale as it stands, but for the numbers. Where no
    // locale can be made the thread keeps what it has.
    const locale_t now = uselocale(static_cast<locale_t>(nullptr));
    const locale_t copy = duplocale(now);
    if (!copy)
        return;
    const locale_t point = newlocale(LC_NUMERIC_MASK, "C", copy);
    if (!point) {
        freelocale(copy);
        return;
    }
    own_ = point;
    before_ = uselocale(point);
}

FileNumbers::~FileNumbers()
{
    if (!own_)
        return;
    // The previous locale is put back before the thread's own is freed, since a locale still in
    // use by the thread may not be freed.
    uselocale(static_cast<locale_t>(before_));
    freelocale(static_cast<locale_t>(own_));
}

// Collects, once each and in order of first appearance, every character above code point 0xFF,
// which one byte per character cannot hold. A byte that starts no complete sequence is noted as
// the replacement character, and the scan moves on by one byte.
std::vector<std::string> lettersBeyondLatin1(std::string_view utf8)
{
    std::vector<std::string> letters;
    auto note = [&](std::string letter) {
        if (std::find(letters.begin(), letters.end(), letter) == letters.end())
            letters.push_back(std::move(letter));
    };
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The lead byte gives the length: 110xxxxx gives two, 1110xxxx three and 11110xxx four. A
        // continuation byte, or a byte from 0xF8 up, gets 1, which the check below turns into a
        // stray byte.
        const size_t len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
        unsigned cp = len == 2 ? (c & 0x1Fu) : len == 3 ? (c & 0x0Fu) : (c & 0x07u);
        bool ok = len > 1 && i + len <= utf8.size();
        for (size_t k = 1; ok && k < len; ++k) {
            const auto cc = static_cast<unsigned char>(utf8[i + k]);
            ok = (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        if (!ok) {
            note("\xEF\xBF\xBD");   // a stray byte: the replacement character
            ++i;
            continue;
        }
        // Example: lead byte 0xC4 starts at code point 4 << 6 = 256 or more, so it is noted, while
        // with 0xC3 the result stays at most 192 + 63 = 255.
        if (cp > 0xFF)
            note(std::string(utf8.substr(i, len)));
        i += len;
    }
    return letters;
}

namespace {

// The length of the well-formed UTF-8 character of two bytes or more that
// starts `s`; 0 when none does.
size_t utf8CharAt(std::string_view s)
{
    // at() gives 0 past the end, which fails every continuation test, so a sequence cut short
    // returns 0.
    auto at = [&](size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
    auto cont = [&](size_t k, unsigned lo = 0x80, unsigned hi = 0xBF) { return at(k) >= lo && at(k) <= hi; };
    const unsigned c = at(0);
    // Leads 0xC0, 0xC1 and 0xF5 up never start a character here; they fall through to 0.
    if (c >= 0xC2 && c <= 0xDF)
        return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        // The tighter second-byte ranges after 0xE0, 0xED, 0xF0 and 0xF4 reject overlong forms,
        // surrogates and values past U+10FFFF, as the UTF-8 standard requires.
        const bool second = c == 0xE0 ? cont(1, 0xA0) : c == 0xED ? cont(1, 0x80, 0x9F) : cont(1);
        return second && cont(2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        const bool second = c == 0xF0 ? cont(1, 0x90) : c == 0xF4 ? cont(1, 0x80, 0x8F) : cont(1);
        return second && cont(2) && cont(3) ? 4 : 0;
    }
    return 0;
}

} // namespace

// Keeps ASCII and well-formed UTF-8 as they are, and takes every other byte as Latin-1, writing it
// as two UTF-8 bytes, so text in either encoding shows readably. The reserve allows a quarter of
// the bytes to grow to two.
std::string shownText(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
        } else if (const size_t len = utf8CharAt(bytes.substr(i)); len > 0) {
            out.append(bytes.substr(i, len));
            i += len;
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
            ++i;
        }
    }
    return out;
}

// Collects each distinct well-formed multi-byte character in order of first appearance; ASCII and
// stray bytes are passed over one at a time.
std::vector<std::string> nameLettersOfManyBytes(std::string_view name)
{
    std::vector<std::string> letters;
    for (size_t i = 0; i < name.size();) {
        const size_t len = static_cast<unsigned char>(name[i]) < 0x80 ? 0 : utf8CharAt(name.substr(i));
        if (len == 0) {
            ++i;
            continue;
        }
        const std::string letter(name.substr(i, len));
        if (std::find(letters.begin(), letters.end(), letter) == letters.end())
            letters.push_back(letter);
        i += len;
    }
    return letters;
}

std::string quotedLetters(const std::vector<std::string>& letters)
{
    std::string named;
    // Each letter is put in double quotes, joined by a comma and a blank; no letters give an empty
    // string.
    for (const std::string& l : letters)
        named += (named.empty() ? "\"" : ", \"") + l + "\"";
    return named;
}

std::string lettersRefusedText(const std::vector<std::string>& letters, bool pasted)
{
    // Two blanks part the sentences, as in the other refusal texts here.
    return "The survey files keep one byte a character and cannot hold " + quotedLetters(letters) + ".  " +
           (pasted ? "Nothing was pasted." : "These letters were not typed: please write the text without them.");
}

namespace {

// The signs a number field's text may hold between its digits.
enum class Sign { None, Point, Comma, Blank, Apostrophe };

// The sign at `i` of `t` and its length in bytes (0: none).
Sign signAt(std::string_view t, size_t i, size_t& length)
{
    // Entries are tried in order, and the first whose bytes stand at `i` wins; multi-byte entries
    // report their full length so that callers step past them whole. Each blank-like entry maps to
    // Blank and both apostrophes to Apostrophe.
    static constexpr std::pair<std::string_view, Sign> kSigns[] = {
        {".", Sign::Point},    {",", Sign::Comma},        {" ", Sign::Blank},
        {"\t", Sign::Blank},   {"\xC2\xA0", Sign::Blank}, {"\xE2\x80\xAF", Sign::Blank},
        {"\xA0", Sign::Blank}, {"'", Sign::Apostrophe},   {"\xE2\x80\x99", Sign::Apostrophe}};
    for (const auto& [text, sign] : kSigns)
        if (t.substr(i, text.size()) == text) {
            length = text.size();
            return sign;
        }
    length = 0;
    return Sign::None;
}

Sign signOf(std::string_view text)
{
    size_t length = 0;
    // Only text that is exactly one sign counts, so "" and ". " give None; used to classify the
    // desktop's separators.
    const Sign s = text.empty() ? Sign::None : signAt(text, 0, length);
    return length == text.size() ? s : Sign::None;
}

std::string_view trimmedNumber(std::string_view t)
{
    size_t length = 0;
    // Leading blanks go one sign at a time. At the end, 3, 2 and then 1 bytes are tried, and a
    // sign found there counts only when it ends exactly at the text's end, so a multi-byte blank
    // goes whole and a byte that merely looks like the tail of one is not cut.
    while (!t.empty() && signAt(t, 0, length) == Sign::Blank)
        t.remove_prefix(length);
    for (bool more = true; more && !t.empty();) {
        more = false;
        for (size_t back : {size_t(3), size_t(2), size_t(1)})
            if (back <= t.size() && signAt(t, t.size() - back, length) == Sign::Blank && length == back) {
                t.remove_suffix(back);
                more = true;
                break;
            }
    }
    return t;
}

// Runs of digits and the single signs between them.
struct Pieces {
    std::vector<std::string> digits;   // one more than signs
    std::vector<Sign> signs;
};

// Any byte that is neither a digit nor a sign makes the text no number, a minus included, which
// callers strip first. Example: "1 234,5" gives runs 1, 234 and 5 with signs Blank and Comma;
// signs side by side or at an end leave empty runs.
std::optional<Pieces> piecesOf(std::string_view t)
{
    Pieces p;
    p.digits.emplace_back();
    for (size_t i = 0; i < t.size();) {
        if (t[i] >= '0' && t[i] <= '9') {
            p.digits.back() += t[i++];
            continue;
        }
        size_t length = 0;
        const Sign s = signAt(t, i, length);
        if (s == Sign::None)
            return std::nullopt;
        p.signs.push_back(s);
        p.digits.emplace_back();
        i += length;
    }
    return p;
}

// The digits of runs [0, n) grouped by thousands with one sign, or of a
// single run; none when they are not.
std::optional<std::string> groupedDigits(const Pieces& p, size_t n, const std::vector<Sign>& grouping)
{
    // A single run is returned as it is, even when empty. Several runs need a first run of one to
    // three digits, each later run of exactly three, and one grouping sign throughout:
    // "12'345'678" gives 12345678, while "1'23" and "1 234'567" are refused.
    if (n == 1)
        return p.digits[0];
    std::string whole;
    for (size_t k = 0; k < n; ++k) {
        const size_t size = p.digits[k].size();
        if (k == 0 ? size < 1 || size > 3 : size != 3)
            return std::nullopt;
        if (k > 0 &&
            (p.signs[k - 1] != p.signs[0] || std::find(grouping.begin(), grouping.end(), p.signs[0]) == grouping.end()))
            return std::nullopt;
        whole += p.digits[k];
    }
    return whole;
}

} // namespace

// A non-C LC_NUMERIC is the desktop's own and is asked directly. Under C or POSIX the recorded
// desktop signs are used, or failing those the locale the environment names, built just to read
// its two signs.
NumberWriting desktopNumberWriting()
{
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    const std::string name = current ? current : "C";
    if (name != "C" && name != "POSIX")
        return numbersOfTheLocale();
    if (takenFromTheDesktop())
        return *takenFromTheDesktop();
    NumberWriting w;
    if (locale_t loc = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr))) {
        w.decimal = ::nl_langinfo_l(RADIXCHAR, loc);
        w.thousands = ::nl_langinfo_l(THOUSEP, loc);
        ::freelocale(loc);
    }
    return w;
}

// Returns the typed number in the form the fields read, with a point for the decimal and no
// grouping, or none when it is not a number. Text that parseNumber reads as it stands comes back
// unchanged; otherwise the desktop's signs decide which sign is the decimal and which ones group.
// On a desktop writing 1,234.5, "1 234.5" gives "1234.5" and "1,5" gives "1.5", while "1,234" is
// refused because it could be read either way.
std::optional<std::string> numberFieldText(std::string_view typed, const NumberWriting& desktop)
{
    const std::string_view t = trimmedNumber(typed);
    double value = 0;
    if (t.empty())
        return std::nullopt;
    // Even on a desktop grouping by the point, "1.234" reads here as 1.234 and is kept, before any
    // grouping is looked at.
    if (parseNumber(std::string(t), value))
        return std::string(t);   // as the fields show numbers
    std::string_view body = t;
    const bool minus = body[0] == '-';
    if (body[0] == '-' || body[0] == '+')
        body.remove_prefix(1);
    const std::optional<Pieces> p = piecesOf(body);
    // Text with no sign between its digits would have parsed above, so what reaches here without a
    // sign is not a number.
    if (!p || p->signs.empty())
        return std::nullopt;
    // Blanks and apostrophes group on every desktop; the point or the comma
    // only where the desktop groups by it.
    std::vector<Sign> grouping = {Sign::Blank, Sign::Apostrophe};
    const Sign own = signOf(desktop.thousands);
    // Only a comma decimal is taken from the desktop; any other separator counts as a point.
    Sign decimal = signOf(desktop.decimal) == Sign::Comma ? Sign::Comma : Sign::Point;
    // The desktop's thousands sign groups only when it is a point or a comma different from the
    // decimal sign.
    if ((own == Sign::Point || own == Sign::Comma) && own != decimal)
        grouping.push_back(own);
    const size_t commas = size_t(std::count(p->signs.begin(), p->signs.end(), Sign::Comma));
    const size_t points = size_t(std::count(p->signs.begin(), p->signs.end(), Sign::Point));
    // On a point desktop, a single comma with no point reads as a decimal comma, and the comma
    // then stops grouping.
    if (decimal == Sign::Point && commas == 1 && points == 0) {
        // The decimal comma of another desktop, unless the text is this
        // desktop's grouping of a whole number.
        if (own == Sign::Comma && groupedDigits(*p, p->digits.size(), grouping))
            return std::nullopt;
        decimal = Sign::Comma;
        grouping.erase(std::remove(grouping.begin(), grouping.end(), Sign::Comma), grouping.end());
    }
    // The decimal sign, if any, stands once, before the last digits.
    const auto at = std::find(p->signs.begin(), p->signs.end(), decimal);
    size_t intRuns = p->digits.size();
    std::string fraction;
    if (at != p->signs.end()) {
        const size_t k = size_t(at - p->signs.begin());
        // The first decimal sign must be the last sign, so "1.234.5" and "1.5 000" are refused.
        if (k + 1 != p->signs.size())
            return std::nullopt;
        intRuns = k + 1;
        fraction = p->digits.back();
    }
    const std::optional<std::string> whole = groupedDigits(*p, intRuns, grouping);
    // A lone sign such as "." leaves neither whole digits nor a fraction; ",5" on a point desktop
    // gives ".5".
    if (!whole || (whole->empty() && fraction.empty()))
        return std::nullopt;
    std::string text = (minus ? "-" : "") + *whole;
    if (at != p->signs.end())
        text += "." + fraction;
    // A final check of the assembled text, which also refuses values that overflow to infinity.
    if (!parseNumber(text, value))
        return std::nullopt;
    return text;
}

std::optional<std::string> numberFieldText(std::string_view typed)
{
    return numberFieldText(typed, desktopNumberWriting());
}

std::optional<double> numberFieldValue(std::string_view typed)
{
    const std::optional<std::string> text = numberFieldText(typed);
    double value = 0;
    if (!text || !parseNumber(*text, value))
        return std::nullopt;
    return value;
}

bool leftAsShown(std::string_view text, std::string_view shown)
{
    // Compares after trim on both sides, so text that differs from what was shown only in what
    // trim removes counts as left unchanged.
    return trim(std::string(text)) == trim(std::string(shown));
}

namespace {

// A whole number's sign and digits as the text groups them on the desktop,
// whatever their count.
struct WholeDigits {
    bool minus = false;
    std::string digits;
};

// Here every sign between digits must group, so text with a decimal sign is not whole, while plain
// digits pass with no sign. On a desktop writing 1,234.5, "1.000" is refused, since the point does
// not group there.
std::optional<WholeDigits> wholeDigitsOf(std::string_view typed, const NumberWriting& desktop)
{
    std::string_view body = trimmedNumber(typed);
    const bool minus = !body.empty() && body[0] == '-';
    if (!body.empty() && (body[0] == '-' || body[0] == '+'))
        body.remove_prefix(1);
    const std::optional<Pieces> p = piecesOf(body);
    if (!p)
        return std::nullopt;
    // Any sign between digits groups them, or the text is none: a whole
    // number has no decimal sign, and the desktop's own separator groups
    // even where the fields show the point ("1.000" in Italian).
    std::vector<Sign> grouping = {Sign::Blank, Sign::Apostrophe};
    const Sign own = signOf(desktop.thousands);
    const Sign decimal = signOf(desktop.decimal) == Sign::Comma ? Sign::Comma : Sign::Point;
    if ((own == Sign::Point || own == Sign::Comma) && own != decimal)
        grouping.push_back(own);
    const std::optional<std::string> digits = groupedDigits(*p, p->digits.size(), grouping);
    // A bare "-" or "+" leaves no digits and is refused.
    if (!digits || digits->empty())
        return std::nullopt;
    return WholeDigits{minus, *digits};
}

// The value of the digits, none beyond a long long.
std::optional<long long> wholeValueOf(const WholeDigits& w)
{
    // The magnitude is read unsigned and capped at LLONG_MAX: digits beyond an unsigned long long
    // fail in from_chars, and the most negative long long is refused too.
    unsigned long long magnitude = 0;
    const auto res = std::from_chars(w.digits.data(), w.digits.data() + w.digits.size(), magnitude);
    if (res.ec != std::errc() || magnitude > static_cast<unsigned long long>(LLONG_MAX))
        return std::nullopt;
    const long long value = static_cast<long long>(magnitude);
    return w.minus ? -value : value;
}

} // namespace

std::optional<std::string> wholeNumberFieldText(std::string_view typed, const NumberWriting& desktop)
{
    const std::optional<WholeDigits> w = wholeDigitsOf(typed, desktop);
    const std::optional<long long> value = w ? wholeValueOf(*w) : std::nullopt;
    if (!value)
        return std::nullopt;
    // Written back from the value, so "007" gives "7", "-0" gives "0" and "1'000" gives "1000".
    return std::to_string(*value);
}

std::optional<std::string> wholeNumberFieldText(std::string_view typed)
{
    return wholeNumberFieldText(typed, desktopNumberWriting());
}

std::optional<std::string> wholeNumberDigits(std::string_view typed)
{
    const std::optional<WholeDigits> w = wholeDigitsOf(typed, desktopNumberWriting());
    if (!w)
        return std::nullopt;
    // Leading zeros go, as they do from the value.
    const size_t first = std::min(w->digits.find_first_not_of('0'), w->digits.size() - 1);
    const std::string digits = w->digits.substr(first);
    return (w->minus && digits != "0" ? "-" : "") + digits;
}

std::optional<long long> wholeNumberFieldValue(std::string_view typed)
{
    const std::optional<std::string> text = wholeNumberFieldText(typed);
    if (!text)
        return std::nullopt;
    long long value = 0;
    // The text came from std::to_string of a long long, so it always reads back.
    std::from_chars(text->data(), text->data() + text->size(), value);
    return value;
}

bool numberFieldLetter(std::string_view letter)
{
    // One typed character passes when it is a digit, a plus or a minus, or exactly one of the
    // signs number fields accept between digits.
    if (letter.size() == 1 && ((letter[0] >= '0' && letter[0] <= '9') || letter[0] == '-' || letter[0] == '+'))
        return true;
    size_t length = 0;
    return !letter.empty() && signAt(letter, 0, length) != Sign::None && length == letter.size();
}

std::string numberRefusedText(const std::string& field, const std::string& text, const std::string& then)
{
    return "The " + field + " \"" + text + "\" is not a number.  " + then;
}

std::string wholeNumberRefusedText(const std::string& field, const std::string& text, const std::string& then)
{
    return "The " + field + " \"" + text + "\" is not a whole number." + (then.empty() ? "" : "  " + then);
}

std::string wholeNumberRefusal(const std::string& field, const std::string& typed, const WholeNumberRange& holds,
                               const std::string& then)
{
    // An empty result means accepted. Text that is not whole digits gets the plain refusal, and
    // digits beyond a long long get the range refusal, since no range holds them.
    const std::optional<WholeDigits> w = wholeDigitsOf(typed, desktopNumberWriting());
    if (!w)
        return wholeNumberRefusedText(field, typed, then);
    // Digits beyond a long long are beyond every field.
    const std::optional<long long> value = wholeValueOf(*w);
    // Both bounds of the range are inclusive.
    if (value && *value >= holds.least && *value <= holds.most)
        return {};
    return "The " + field + " \"" + typed + "\" is not a whole number from " + std::to_string(holds.least) + " to " +
           std::to_string(holds.most) + "." + (then.empty() ? "" : "  " + then);
}

} // namespace plat
