/*
 * Formats values into strings with a printf-style wrapper and reads dialog field texts back as
 * numbers. Before parsing, each text is converted from Latin-1 to UTF-8 and handed to the
 * platform's desktop-aware number parsers. AllNumbers uses ReadNumber to decide whether every
 * field of a form parses.
 */
#include "zemo/editing/fieldtext.h"

#include "kalmor/format.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>

namespace zemo::editing {

std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    // A first pass with a null buffer measures the length. The copied list is needed because that
    // pass consumes `args`.
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string out;
    if (n > 0) {
        // One extra byte is allocated for vsnprintf's terminating null and trimmed afterwards. A
        // zero or negative length leaves the result empty.
        out.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(out.data(), out.size(), format, again);
        out.resize(static_cast<size_t>(n));
    }
    va_end(again);
    return out;
}

std::optional<double> ReadNumber(const std::string& text)
{
    // The whole text as the desktop writes numbers: "1.500,25" is 1500.25 on
    // a German desktop, and never 1.5.
    return plat::numberFieldValue(plat::latin1ToUtf8(text));
}

std::optional<int> ReadInteger(const std::string& text)
{
    // The value is read as long long so that values beyond int are refused, not wrapped:
    // "3000000000" gives nothing.
    const std::optional<long long> v = plat::wholeNumberFieldValue(plat::latin1ToUtf8(text));
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*v);
}

bool AllNumbers(const std::vector<std::string>& texts)
{
    for (const std::string& t : texts)
        if (!ReadNumber(t))
            return false;
    return true;
}

} // namespace zemo::editing
