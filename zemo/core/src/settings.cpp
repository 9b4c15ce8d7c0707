// Start-up defaults from the settings file: a missing file or key gives the
// built-in default, an integer out of range its fallback, and a text that is
// empty or no number leaves the field as it was.
#include "zemo/document.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <string_view>

namespace zemo {

namespace {

constexpr size_t kTextChars = 31;   // read into a 32-character buffer

// Leading blanks and an optional sign; true for a minus.
bool skipToNumber(const std::string& s, size_t& i)
{
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
        ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        return s[i++] == '-';
    return false;
}

// The leading number of a text as a "%lf" conversion finds it: blanks
// skipped, an optional sign, decimal or hexadecimal digits with exponent.
// Never depends on the locale's decimal point.
bool scanDouble(const std::string& text, double& out)
{
    size_t i = 0;
    const bool negative = skipToNumber(text, i);
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        return false;
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    auto format = std::chars_format::general;
    if (last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X') &&
        std::isxdigit(static_cast<unsigned char>(first[2])) != 0) {
        first += 2;
        format = std::chars_format::hex;
    }
    double v = 0;
    const auto res = std::from_chars(first, last, v, format);
    if (res.ec == std::errc::invalid_argument)
        return false;
    if (res.ec == std::errc::result_out_of_range) {
        // Out of range still converts: to zero below, to infinity above.
        const std::string_view digits(first, static_cast<size_t>(res.ptr - first));
        const size_t e = digits.find_first_of(format == std::chars_format::hex ? "pP" : "eE");
        const bool tiny = e != std::string_view::npos && e + 1 < digits.size() && digits[e + 1] == '-';
        v = tiny ? 0.0 : HUGE_VAL;
    }
    out = negative ? -v : v;
    return true;
}

// Text, then a double; the field changes only when the text converts.
void readDouble(const SettingsLookup& ini, const char* section, const char* key,
                const char* fallback, double& field)
{
    std::string text = fallback;
    if (ini)
        if (auto v = ini(section, key))
            text = v->substr(0, kTextChars);
    double value = 0;
    if (!text.empty() && scanDouble(text, value))
        field = value;
}

// The private-profile integer read: leading digits with an optional sign;
// the default when the key is missing or empty, 0 when no digit leads.
int readInt(const SettingsLookup& ini, const char* section, const char* key, int fallback)
{
    std::optional<std::string> v;
    if (ini)
        v = ini(section, key);
    if (!v || v->empty())
        return fallback;
    const std::string& s = *v;
    size_t i = 0;
    const bool negative = skipToNumber(s, i);
    long long n = 0;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i)
        n = std::min<long long>(n * 10 + (s[i] - '0'), static_cast<long long>(INT_MAX) + 1);
    n = negative ? -n : n;
    return static_cast<int>(std::clamp<long long>(n, INT_MIN, INT_MAX));
}

int inRange(int value, int low, int high, int fallback)
{
    return value < low || value > high ? fallback : value;
}

} // namespace

void zemoMDIClient::GetDefParmData(const SettingsLookup& ini)
{
    readDouble(ini, "parameters", "min1", "0.0", xMin);
    readDouble(ini, "parameters", "max1", "500.0", xMax);
    readDouble(ini, "parameters", "def1", "100.0", xDef);
    readDouble(ini, "parameters", "min2", "0.0", yMin);
    readDouble(ini, "parameters", "max2", "500.0", yMax);
    readDouble(ini, "parameters", "def2", "100.0", yDef);
    readDouble(ini, "parameters", "min3", "0.0", zMin);
    readDouble(ini, "parameters", "max3", "500.0", zMax);
    readDouble(ini, "parameters", "def3", "100.0", zDef);
    units = inRange(readInt(ini, "parameters", "units", 0), 0, 3, 0);
    axisType = inRange(readInt(ini, "parameters", "axes", 1), 0, 1, 1);
}

void zemoMDIClient::GetDefDisplayData(const SettingsLookup& ini)
{
    hBordSize = inRange(readInt(ini, "display", "hBordSize", 16), 0, 100, 16);
    vBordSize = inRange(readInt(ini, "display", "vBordSize", 8), 0, 100, 8);
    bBound = readInt(ini, "display", "boundary", 1) != 0;
    bHGrid = readInt(ini, "display", "horzGrid", 0) != 0;
    bVGrid = readInt(ini, "display", "vertGrid", 0) != 0;
    // No count below one: a grid of zero divisions would have no interval.
    const int hDiv = inRange(readInt(ini, "display", "horzDivisions", 10), 1, INT_MAX, 10);
    const int vDiv = inRange(readInt(ini, "display", "vertDivisions", 10), 1, INT_MAX, 10);
    hInterval = (xMax - xMin) / hDiv;
    vInterval = (yMax - yMin) / vDiv;
    readDouble(ini, "display", "objScale1", "10.0", objScale1);
    readDouble(ini, "display", "objScale2", "10.0", objScale2);
    readDouble(ini, "display", "objScale3", "10.0", objScale3);
    readDouble(ini, "display", "ellScale", ".001", ellScale);
}

void zemoMDIClient::GetDefSetupData(const SettingsLookup& ini)
{
    readDouble(ini, "setup", "ScaleLength", "1.0", defLength);
}

void zemoMDIClient::GetDefAdjustData(const SettingsLookup& ini)
{
    iterLimit = inRange(readInt(ini, "adjustment", "MaxIterations", 20), 1, 99, 20);
}

void zemoMDIClient::ReadSettings(const SettingsLookup& ini)
{
    GetDefParmData(ini);
    GetDefDisplayData(ini);
    GetDefSetupData(ini);
    GetDefAdjustData(ini);
    defLength *= convTab[kMetres][units];
}

} // namespace zemo
