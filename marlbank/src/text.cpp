// Errors, and the texts and numbers of the database files. Nothing here
// depends on the C library's locale: the files always use "." and 8-bit text.
#include "internal.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

namespace marlbank {

// Maps an error number to its fixed English text; any number not listed, 0 and negatives included,
// gets the application-defined text.
std::string errorDescription(int number)
{
    switch (number) {
    case 5: return "Invalid procedure call or argument";
    case 6: return "Overflow";
    case 9: return "Subscript out of range";
    case 52: return "Bad file name or number";
    case 53: return "File not found";
    case 57: return "Device I/O error";
    case 61: return "Disk full";
    case 62: return "Input past end of file";
    case 67: return "Too many files";
    case 70: return "Permission denied";
    case 75: return "Path/File access error";
    case 76: return "Path not found";
    case 457: return "This key is already associated with an element of this collection";
    default: return "Application-defined or object-defined error";
    }
}

// An empty description falls back to the number's standard text, and the same text is stored both
// as what() and as description_.
DbError::DbError(int number, const std::string& description)
    : std::runtime_error(description.empty() ? errorDescription(number) : description),
      number_(number),
      description_(description.empty() ? errorDescription(number) : description)
{
}

// The delegated constructor fills in the number and text first; the path and the system error
// number are set only after it.
DbError::DbError(int number, const std::string& description, std::string path, int systemError)
    : DbError(number, description)
{
    path_ = std::move(path);
    systemError_ = systemError;
}

DbError::~DbError() = default;

} // namespace marlbank

namespace marlbank::detail {

void raise(int number) { throw DbError(number); }

// Only a failed write of a named file that was refused by permissions carries the path and errno.
// Every other case throws a bare number: `folder` turns a missing entry into "path not found"
// rather than "file not found". raise never returns, so no case falls through.
void raiseErrno(int e, bool folder, const std::string& written)
{
    if (!written.empty() && (e == EACCES || e == EPERM || e == EROFS))
        throw DbError(ErrPermissionDenied,
                      "file " + written + ": not written: " + errorDescription(ErrPermissionDenied), written, e);
    switch (e) {
    case ENOENT: raise(folder ? ErrPathNotFound : ErrFileNotFound);
    case ENOTDIR: raise(ErrPathNotFound);
    case EACCES:
    case EPERM:
    case EROFS: raise(ErrPermissionDenied);
    case ENOSPC:
    case EDQUOT:
    case EFBIG: raise(61);
    case EIO: raise(57);
    case EMFILE:
    case ENFILE: raise(67);
    case ENAMETOOLONG: raise(ErrBadFileName);
    default: raise(75);
    }
}

// Only ASCII a–z are changed; other bytes, 8-bit ones included, stay as they are whatever the
// locale.
std::string upper(std::string s)
{
    for (auto& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Only spaces are trimmed, not tabs. An empty or all-blank view gives an empty string.
std::string trim(std::string_view s)
{
    const size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos)
        return {};
    return std::string(s.substr(b, s.find_last_not_of(' ') - b + 1));
}

std::string nameKey(std::string_view s) { return upper(trim(s)); }

// A '0' before the mask's '.' keeps a lone zero whole part. The characters after the first '.'
// count the decimals. Rounding works on the 15-digit text, not on the binary value: 2.675 with
// "0.00" becomes "267500000000000" with pointPos 1 and keep 3. digits[3] is '5', so "267" rounds
// up to "268", giving "2.68".
std::string formatNumber(double v, std::string_view mask)
{
    if (!std::isfinite(v))
        raise(ErrOverflow);
    const size_t point = mask.find('.');
    const std::string_view intMask = mask.substr(0, point);
    const bool intDigit = intMask.find('0') != std::string_view::npos;
    const int decimals = point == std::string_view::npos ? 0 : int(mask.size() - point - 1);

    // 15 significant digits, the precision a double promises.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
    const std::string_view sci(buf, size_t(res.ptr - buf));
    const size_t e = sci.find('e');
    std::string digits(1, sci[0]);
    digits += sci.substr(2, e - 2);
    int exponent = 0;
    // Integer from_chars does not take a leading '+', so it is skipped.
    std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+'), sci.data() + sci.size(), exponent);
    int pointPos = exponent + 1;   // digits before the decimal point

    // Round half away from zero to `decimals` places.
    const int keep = pointPos + decimals;
    // Here even the first significant digit lies two or more places past the last decimal. For
    // example, 0.0006 with "0.00" gives pointPos -3 and keep -1, so the value rounds to 0.
    if (keep < 0) {
        digits = "0";
        pointPos = 1;
    } else if (keep < int(digits.size())) {
        const bool up = digits[size_t(keep)] >= '5';
        digits.resize(size_t(keep));
        if (up) {
            int i = keep - 1;
            for (; i >= 0 && digits[size_t(i)] == '9'; --i)
                digits[size_t(i)] = '0';
            if (i >= 0)
                ++digits[size_t(i)];
            else {
                digits.insert(digits.begin(), '1');
                ++pointPos;
            }
        }
        // With keep 0 the whole digit string is cut away. It is left empty only when no carry
        // happened, for example 0.004 with "0.00".
        if (digits.empty()) {
            digits = "0";
            pointPos = 1;
        }
    }
    // Place the decimal point.
    if (pointPos <= 0) {
        digits.insert(0, size_t(-pointPos) + 1, '0');
        pointPos = 1;
    }
    if (int(digits.size()) < pointPos + decimals)
        digits.append(size_t(pointPos + decimals) - digits.size(), '0');
    std::string whole = digits.substr(0, size_t(pointPos));
    const std::string frac = digits.substr(size_t(pointPos), size_t(decimals));
    const size_t nz = whole.find_first_not_of('0');
    whole = nz == std::string::npos ? "0" : whole.substr(nz);
    // With mask ".00", 0.5 gives ".50".
    if (whole == "0" && !intDigit)
        whole.clear();
    // The sign is shown only when a printed digit is nonzero, so -0.001 with "0.00" gives "0.00".
    const bool zero = whole.find_first_not_of('0') == std::string::npos &&
                      frac.find_first_not_of('0') == std::string::npos;
    std::string out = (v < 0 && !zero) ? "-" : "";
    out += whole;
    if (point != std::string_view::npos)
        out += "." + frac;
    return out;
}

int maskDecimals(std::string_view mask)
{
    const size_t point = mask.find('.');
    return point == std::string_view::npos ? 0 : int(mask.size() - point - 1);
}

// Zero or fewer decimals drops the point. A mask with no whole part becomes "0", which then shows
// a lone zero.
std::string withDecimals(std::string_view mask, int decimals)
{
    const std::string_view whole = mask.substr(0, mask.find('.'));
    if (decimals <= 0)
        return whole.empty() ? "0" : std::string(whole);
    return std::string(whole) + "." + std::string(size_t(decimals), '0');
}

// Rounded again for each decimal given up, so a carry into a new integer
// digit (9999999.99996) is judged on the text it gives.
std::string fitNumber(double v, std::string_view mask, size_t width, int& decimals)
{
    if (!std::isfinite(v))
        return {};
    // Decimals are tried from the mask's count down to none. For example, 123.456 with "0.000" and
    // width 6 gives "123.456" (7 characters), then "123.46", so decimals becomes 2. `decimals` is
    // set only when a text fits; otherwise the result is empty.
    for (int d = maskDecimals(mask); d >= 0; --d) {
        std::string text = formatNumber(v, withDecimals(mask, d));
        if (text.size() <= width) {
            decimals = d;
            return text;
        }
    }
    return {};
}

// Text already at or over the width is returned whole, never cut.
std::string alignRight(const std::string& text, size_t width)
{
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string alignLeft(const std::string& text, size_t width)
{
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// Blanks are removed anywhere, so "1 2" reads as 12. At most one leading sign is taken, anything
// after the number is ignored, and no digits at all gives 0.
double val(std::string_view text)
{
    std::string s;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            s += c;
    size_t i = 0;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        neg = s[i++] == '-';
    std::string num;
    size_t digits = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digits)
        num += s[i];
    if (i < s.size() && s[i] == '.') {
        num += s[i++];
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digits)
            num += s[i];
    }
    if (digits == 0)
        return 0;
    // 'd' or 'D' marks an exponent like 'e'. The exponent is kept only when a digit follows it, so
    // "1e" and "1e+" read as 1.
    if (i + 1 < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        size_t j = i + 1;
        std::string exp = "e";
        if (s[j] == '+' || s[j] == '-')
            exp += s[j++];
        const size_t start = j;
        for (; j < s.size() && s[j] >= '0' && s[j] <= '9'; ++j)
            exp += s[j];
        if (j > start)
            num += exp;
    }
    double v = 0;
    const auto r = std::from_chars(num.data(), num.data() + num.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        // Below the smallest double reads as 0; above the largest overflows.
        const auto ep = num.find('e');
        if (ep != std::string::npos && num[ep + 1] == '-')
            return 0;
        raise(ErrOverflow);
    }
    // num carries no sign, so the sign is applied here.
    return neg ? -v : v;
}

int32_t valLong(std::string_view text)
{
    // nearbyint uses the current rounding mode; under the default, 2.5 rounds to 2. Any value
    // outside int32 raises Overflow.
    const double v = std::nearbyint(val(text));
    if (!(v >= double(std::numeric_limits<int32_t>::min()) && v <= double(std::numeric_limits<int32_t>::max())))
        raise(ErrOverflow);
    return int32_t(v);
}

} // namespace marlbank::detail
