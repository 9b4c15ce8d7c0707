#include "inputlayout.h"

#include "formats/textrules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace inputlayout {

namespace {

// Exactly rounded from the binary value, as printf's "%.*f" but with the
// decimal point whatever the locale.
std::string printed(double value, int decimals)
{
    std::string buf(330 + static_cast<std::size_t>(std::max(decimals, 0)), '\0');
    const auto r =
        std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, std::max(decimals, 0));
    buf.resize(static_cast<std::size_t>(r.ptr - buf.data()));
    return buf;
}

// Rounds the magnitude's 15 significant digits (what a double holds) half
// away from zero, so a value prints as the decimal it was typed as.
std::string decimalRounded(double value, int decimals)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    std::string digits;   // the magnitude times 10^decimals, as an integer
    if (value != 0) {
        char sci[64];
        const auto r = std::to_chars(sci, sci + sizeof sci, std::fabs(value), std::chars_format::scientific, 14);
        const std::string s(sci, r.ptr);
        const size_t e = s.find('e');
        const std::string significant = s.substr(0, 1) + s.substr(2, e - 2);
        const long kept = std::atol(s.c_str() + e + 1) + 1 + decimals;
        if (kept > 0) {
            const size_t n = static_cast<size_t>(kept);
            digits = n <= significant.size() ? significant.substr(0, n)
                                             : significant + std::string(n - significant.size(), '0');
            if (n < significant.size() && significant[n] >= '5') {
                size_t i = digits.size();
                while (i > 0 && digits[i - 1] == '9')
                    digits[--i] = '0';
                if (i == 0)
                    digits.insert(digits.begin(), '1');
                else
                    ++digits[i - 1];
            }
        } else if (kept == 0 && significant[0] >= '5') {
            digits = "1";
        }
    }
    const size_t least = static_cast<size_t>(decimals) + 1;
    if (digits.size() < least)
        digits.insert(0, least - digits.size(), '0');
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    std::string out = value < 0 && !zero ? "-" : "";
    out += digits.substr(0, digits.size() - static_cast<size_t>(decimals));
    if (decimals > 0)
        out += "." + digits.substr(digits.size() - static_cast<size_t>(decimals));
    return out;
}

void padLeft(std::string& s, int width)
{
    if (static_cast<int>(s.size()) < width)
        s.insert(0, static_cast<size_t>(width) - s.size(), ' ');
}

void padRight(std::string& s, int width)
{
    if (static_cast<int>(s.size()) < width)
        s.append(static_cast<size_t>(width) - s.size(), ' ');
}

} // namespace

std::string fixed(double value, int decimals, Rounding rounding)
{
    if (rounding == Rounding::Decimal)
        return decimalRounded(value, decimals);
    std::string s = printed(value, decimals);
    if (rounding == Rounding::BinaryUnsigned && s.front() == '-' && s.find_first_not_of("-0.") == std::string::npos)
        s.erase(0, 1);
    return s;
}

namespace {

// The text of a number field: its decimals, more where they would misstate
// the value by more than half a unit of its last significant digit (the
// third, or the field's `significant`); past the finest decimals only until
// a value that is not zero reads as none (a sigma written as zero would
// hold its observation as a condition).
std::string fine(double value, const Field& f, Rounding rounding)
{
    std::string text = fixed(value, f.decimals, rounding);
    if (f.fineDecimals <= f.decimals || !std::isfinite(value) || value == 0)
        return text;
    const double tolerance =
        0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(value))) - (std::max(f.significant, 1) - 1));
    // The decimals that show the least double there is.
    constexpr int kMostDecimals = 330;
    for (int d = f.decimals; d < kMostDecimals; ++d) {
        double shown = 0;
        const bool read = textrules::wholeNumber(text, shown);
        if (read && (std::fabs(shown - value) <= tolerance || (d >= f.fineDecimals && shown != 0)))
            break;
        text = fixed(value, d + 1, rounding);
    }
    return text;
}

} // namespace

std::string layLine(const LineLayout& layout, std::initializer_list<Value> values)
{
    std::string line;
    auto next = values.begin();
    for (const Field& f : layout.fields) {
        std::string text;
        if (f.literal) {
            text = f.literal;
        } else {
            if (next == values.end())
                throw std::logic_error("layLine: fewer values than fields");
            const Value& v = *next++;
            if (f.decimals >= 0) {
                text = fine(std::get<double>(v), f, layout.rounding);
                padLeft(text, f.width);
            } else {
                text = std::get<std::string>(v);
                padRight(text, f.width);
            }
        }
        if (f.last > 0)
            textrules::placeApart(line, std::max(f.last - static_cast<int>(text.size()) + 1, f.earliest), text);
        else
            textrules::placeApart(line, f.column, text);
    }
    if (next != values.end())
        throw std::logic_error("layLine: more values than fields");
    return line;
}

// ---- Dialects ------------------------------------------------------------------

const char* const kObservations = "Observations";
const char* const kControl = "Control Information";
const char* const kFixed = "Fixed Coordinates";
const char* const kPairs = "Relative error point pairs";
const char* const kEnd = "END";

namespace {

const char* const kCaptureTitle = "DOLN   8 H V N   -   ORIENTATION DATA CAPTURE";
const char* const kPointSigmas = "                1.00E+03       1.00E+03       1.00E+03";

std::vector<std::string> captureHeader(const Header& h)
{
    return {kCaptureTitle,          "", "  PROJECT = " + h.project, "     TASK = " + h.task,
            "     DATE = " + h.date, "", "LISTING = STATS",          ""};
}

std::vector<std::string> simulationHeader(const Header& h)
{
    return {"DOLN    8 H V N   -   ORIENTATION DATA CAPTURE (SIMULATION)",
            "",
            "  PROJECT = " + h.project,
            "     TASK = " + h.task,
            "     DATE = " + h.date,
            "Dimension    " + std::to_string(h.dimension),
            "LISTING   = STATS",
            ""};
}

constexpr Field text(int column, int width = 0) { return {column, width, -1, nullptr}; }
constexpr Field number(int column, int width, int decimals = 5) { return {column, width, decimals, nullptr}; }
// The decimals up to which a sigma keeps the digits it needs, whatever its
// field's: a computed one (a tracker's, from a linear error over its
// distance) is often far below the fifth decimal, and a typed one of
// 0.00015 gon or 0.000004 m finer than the field.
constexpr int kSigmaDecimals = 8;
constexpr Field sigma(int column, int width)
{
    return {column, width, 5, nullptr, 0, kSigmaDecimals};
}
// The significant digits of the simulation dialect's sigmas: any sigma
// typed, and one converted, read back as the calculation takes it, while
// the last bits of a product (0.0005 m turned into mm) are not written.
constexpr int kSimulationSigmaDigits = 12;
constexpr Field literal(const char* s) { return {0, 0, -1, s}; }
constexpr Field endingAt(int last) { return {0, 0, 5, nullptr, last}; }

LineLayout binary(std::vector<Field> fields) { return {std::move(fields), Rounding::Binary}; }

} // namespace

const Dialect& capture()
{
    static const Dialect d = {
    captureHeader,
    "Theodolite Stations",
    "Object Points",
    "Distances ",
    "Height differences",
    {{text(1), number(10, 14), number(25, 14), number(40, 14)}},
    kPointSigmas,
    {{text(1), number(10, 14), number(25, 14), number(40, 14)}},
    kPointSigmas,
    {{text(1), text(11), number(21, 13), number(34, 10)}},
    "   T",
    {{text(1), text(11), number(20, 13), number(35, 10)}},
    {{text(1), text(11), number(21, 9), number(32, 9), sigma(42, 7), sigma(49, 8)}},
    {{text(1), endingAt(20), endingAt(32), endingAt(44), number(0, 8), number(0, 8), number(0, 8)}},
    };
    return d;
}

// printf's widths run one field into the next; the stations carry their
// orientation.
const Dialect& simulation()
{
    static const Dialect d = {
        simulationHeader,
        "Theodolite Stations",
        "Object Points",
        "Distances",
        "Height Differences",
        binary({text(0, 8), number(0, 14), number(0, 14), number(0, 14), literal("   "), number(0, 9), number(0, 9),
                number(0, 9)}),
        "               1.00E+04      1.00E+04      1.00E+04    1.0E-01  1.0E-01  1.0E-01",
        binary({text(0, 8), number(0, 15), number(0, 15), number(0, 15)}),
        kPointSigmas,
        binary({text(0, 8), literal("  "), text(0, 8), number(0, 15), literal(" "), number(0, 9)}),
        "   T",
        binary({text(0, 8), literal("  "), text(0, 8), number(0, 15), literal(" "), number(0, 9)}),
        binary({text(0, 8), literal("  "), text(0, 8), number(0, 11), number(0, 11), number(0, 7, 4), number(0, 7, 4)}),
        binary({text(0, 8), literal(" "), number(0, 11), literal(" "), number(0, 11), literal(" "), number(0, 11),
                literal(" "), number(0, 7), literal(" "), number(0, 7), literal(" "), number(0, 7)}),
        // The simulator's own calculation takes each sigma as the document holds
        // it (a weight converted to gons, a sighting's own 0.00001234 gon): the
        // run of its export must weigh alike, to the last printed digit.
        kSimulationSigmaDigits,
    };
    return d;
}

Dialect rounded(Dialect d, Rounding rounding)
{
    for (LineLayout* l : {&d.station, &d.point, &d.distance, &d.height, &d.observation, &d.fixed})
        l->rounding = rounding;
    return d;
}

namespace {

bool carriesOrientation(const Dialect& d) { return d.station.fields.size() > 4; }

// The run's reader takes the name of an entry or a fixed line from columns
// 1 to 8 and its numbers from column 9 on.
constexpr int kNumbersFrom = 9;

// `layout` with its last `count` numbers, the line's sigmas, written with
// the digits they need (`fine`, to the dialect's significant digits),
// whatever the dialect's decimals: a sigma written with too few reads as
// another weight, or as zero, which the run holds as a condition. A sigma
// the decimals hold keeps its text. Each digit beyond three may take one
// decimal beyond the eight.
LineLayout sigmasKeptWhole(LineLayout layout, int count, int digits)
{
    for (auto f = layout.fields.rbegin(); f != layout.fields.rend() && count > 0; ++f) {
        if (f->literal || f->decimals < 0)
            continue;
        f->significant = std::max(digits, 3);
        f->fineDecimals = std::max(f->fineDecimals, kSigmaDecimals + f->significant - 3);
        --count;
    }
    return layout;
}

// `layout` (a name, then numbers) with its first number never starting
// inside the name's columns, whatever the dialect's widths: a national
// grid's value of 13 or 14 characters would otherwise end in its column
// (or run on from the name) only by reaching into them, and the run would
// read a name that is none. A value that fits keeps its place.
LineLayout namesKeptWhole(LineLayout layout)
{
    for (Field& f : layout.fields) {
        if (f.literal || f.decimals < 0)
            continue;
        if (f.last > 0)
            f.earliest = std::max(f.earliest, kNumbersFrom);
        else
            f.column = std::max(f.column, kNumbersFrom);
        break;
    }
    return layout;
}

// A fixed line as every writer lays it: its name whole, its three marks
// (a-priori sigmas: a fine one written as zero would fix the value) with
// the digits they need.
LineLayout fixedLayout(const Dialect& d)
{
    return sigmasKeptWhole(namesKeptWhole(d.fixed), 3, d.sigmaDigits);
}

std::string fixedLine(const LineLayout& layout, const Fixed& f)
{
    return layLine(layout, {f.name, f.x[0], f.x[1], f.x[2], f.mark[0], f.mark[1], f.mark[2]});
}

void pointLines(std::vector<std::string>& out, const LineLayout& layout, const char* sigmas, const Point& p,
                bool orientation)
{
    if (!p.known) {
        out.insert(out.end(), {p.name, ""});
        return;
    }
    if (orientation)
        out.push_back(layLine(layout, {p.name, p.x[0], p.x[1], p.x[2], p.rot[0], p.rot[1], p.rot[2]}));
    else
        out.push_back(layLine(layout, {p.name, p.x[0], p.x[1], p.x[2]}));
    out.push_back(sigmas);
}

} // namespace

std::vector<std::string> inputLines(const Dialect& d, const InputRecords& r)
{
    const LineLayout station = namesKeptWhole(d.station), point = namesKeptWhole(d.point), fixed = fixedLayout(d),
                     distance = sigmasKeptWhole(d.distance, 1, d.sigmaDigits),
                     height = sigmasKeptWhole(d.height, 1, d.sigmaDigits),
                     observation = sigmasKeptWhole(d.observation, 2, d.sigmaDigits);
    std::vector<std::string> out = d.header(r.header);
    out.push_back(d.stations);
    for (const Point& s : r.stations)
        pointLines(out, station, d.stationSigmas, s, carriesOrientation(d));
    out.push_back(kEnd);
    out.push_back(d.points);
    for (const Point& p : r.points)
        pointLines(out, point, d.pointSigmas, p, false);
    out.push_back(kEnd);
    out.push_back(d.distances);
    for (const Distance& x : r.distances)
        out.push_back(layLine(distance, {x.from, x.to, x.value, x.sigma}) + (x.tracker ? d.trackerMark : ""));
    out.push_back(kEnd);
    if (r.heightSection) {
        out.push_back(d.heights);
        for (const Height& h : r.heights)
            out.push_back(layLine(height, {h.from, h.to, h.value, h.sigma}));
        out.push_back(kEnd);
    }
    out.push_back(kObservations);
    for (const Observation& o : r.observations)
        out.push_back(layLine(observation, {o.from, o.to, o.direction, o.zenith, o.sdirection, o.szenith}));
    out.push_back(kEnd);
    out.push_back(kControl);
    out.push_back(kFixed);
    for (const Fixed& f : r.fixed)
        out.push_back(!f.asRead.empty() ? f.asRead : fixedLine(fixed, f));
    out.insert(out.end(), {kEnd, kPairs, kEnd});
    return out;
}

std::string fixedLine(const Dialect& d, const Fixed& f)
{
    return fixedLine(fixedLayout(d), f);
}

std::optional<int> fixedFieldBeyond(const Dialect& d, const Fixed& f)
{
    const double values[6] = {f.x[0], f.x[1], f.x[2], f.mark[0], f.mark[1], f.mark[2]};
    const LineLayout layout = fixedLayout(d);
    int k = 0;
    for (const Field& field : layout.fields) {
        if (field.literal || field.decimals < 0)
            continue;
        double read = 0;
        if (k < 6 &&
            !(textrules::wholeNumber(fine(values[k], field, layout.rounding), read) && std::fabs(read) < kLargestValue))
            return k;
        ++k;
    }
    return std::nullopt;
}

std::string joinLines(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& l : lines) {
        s += l;
        s += "\r\n";
    }
    return s;
}

// ---- Master ----------------------------------------------------------------------

// ---- The parameter file ----------------------------------------------------------

bool isParKeyword(std::string_view word, std::string_view keyword)
{
    return textrules::sameNoCase(word, keyword.substr(0, keyword.find(' ')));
}

namespace {

constexpr int kParValueColumn = 15;
constexpr int kSetValueColumn = 11;
constexpr int kDatumColumns[3] = {12, 14, 16};

std::string keywordLine(std::string_view keyword, const std::string& value)
{
    std::string l(keyword);
    textrules::placeApart(l, kParValueColumn, value);
    return l;
}

std::string setLine(std::string_view keyword, const std::string& value)
{
    std::string l;
    textrules::placeApart(l, 3, keyword);
    textrules::placeApart(l, kSetValueColumn, value);
    return l;
}

std::string_view defLine(Ties ties)
{
    switch (ties) {
    case Ties::Offset: return par::kDef1;
    case Ties::Scale: return par::kDef2;
    case Ties::Both: return par::kDef3;
    case Ties::None: break;
    }
    return {};
}

} // namespace

std::vector<std::string> parameterLines(const Parameters& p)
{
    std::vector<std::string> out;
    out.push_back(keywordLine(par::kItermax, p.itermax));
    out.push_back(keywordLine(par::kValstop, p.valstop));
    out.push_back(keywordLine(par::kDimension, std::to_string(p.dimension)));
    if (p.model) {
        out.emplace_back(par::kModel);
        out.push_back(keywordLine(par::kCoord, p.earth.mixed ? "2" : "1"));
        out.push_back(keywordLine(par::kRadius, p.earth.radius));
        out.push_back(keywordLine(par::kX1O, p.earth.x1O));
        out.push_back(keywordLine(par::kX2O, p.earth.x2O));
        out.push_back(keywordLine(par::kX3O, p.earth.x3O));
        out.push_back(keywordLine(par::kHO, p.earth.hO));
        out.emplace_back(par::kEnd);
    }
    if (p.datumBlock) {
        out.emplace_back(par::kNotInDatum);
        for (const DatumUse& d : p.notInDatum) {
            std::string l = d.name;
            for (int k = 0; k < 3; ++k)
                textrules::placeApart(l, kDatumColumns[k], d.flags[k] ? "1" : "0");
            out.push_back(l);
        }
        out.emplace_back(par::kEnd);
    }
    const std::string_view def = defLine(p.ties);
    if (!def.empty() || !p.sets.empty()) {
        out.emplace_back(par::kTacheo);
        if (!def.empty())
            out.emplace_back(def);
        for (const StationSet& g : p.sets) {
            out.emplace_back(par::kSet);
            out.push_back(setLine(par::kId, g.id));
            out.push_back(setLine(par::kOffset, g.offset ? "i" : "u"));
            out.push_back(setLine(par::kK, g.scale ? "i" : "u"));
            for (const std::string& s : g.stations)
                out.push_back(setLine(par::kStation, s));
            out.emplace_back(par::kEnd);
        }
        out.emplace_back(par::kEnd);
    }
    return out;
}

std::vector<std::string> withDimension(std::vector<std::string> lines, int dimension)
{
    const std::string line = keywordLine(par::kDimension, std::to_string(dimension));
    // Blocks as the readings take them: Model, Not in Datum and Tacheo to
    // their End, a Tacheo's sets to theirs; a block's lines are its own (a
    // datum line of a point named DIMENSION is no keyword).
    int depth = 0;
    bool tacheo = false, set = false;
    size_t after = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view word = textrules::firstWord(lines[i]);
        if (word.empty())
            continue;
        if (depth > 0) {
            if (isParKeyword(word, par::kEnd))
                --depth;
            else if (depth == 1 && tacheo && isParKeyword(word, par::kSet))
                ++depth;
            continue;
        }
        if (isParKeyword(word, par::kModel) || isParKeyword(word, par::kNotInDatum) ||
            isParKeyword(word, par::kTacheo)) {
            depth = 1;
            tacheo = isParKeyword(word, par::kTacheo);
        } else if (isParKeyword(word, par::kDimension)) {
            lines[i] = line;
            set = true;
        } else if (isParKeyword(word, par::kItermax) || isParKeyword(word, par::kValstop)) {
            after = i + 1;
        }
    }
    if (!set)
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(after), line);
    return lines;
}

namespace master {

namespace {

const LineLayout kPoint = {{text(1), text(5), number(15, 14), number(30, 14), number(45, 14)}};
// A station with an orientation: its yaw, pitch and roll after the coordinates.
const LineLayout kOriented = {
    {text(1), text(5), number(15, 14), number(30, 14), number(45, 14), number(60, 10), number(71, 10), number(82, 10)}};
const LineLayout kNamed = {{text(1), text(5)}};
const LineLayout kWhole = {{text(1), text(5), text(16), number(26, 9), sigma(37, 7), number(45, 9), sigma(56, 8),
                            number(64, 13), sigma(77, 10)}};
const LineLayout kDistance = {{text(1), text(5), text(16), number(26, 13), sigma(39, 10)}};
const LineLayout kHeight = {{text(1), text(5), text(16), number(25, 13), sigma(40, 10)}};
const LineLayout kAngles = {{text(1), text(5), text(16), number(26, 9), number(37, 9), sigma(47, 7), sigma(54, 8)}};

struct Coded {
    Kind kind;
    const char* code;
};
constexpr Coded kCodes[] = {
    {Kind::Station, "STA"},  {Kind::Point, "PTS"},  {Kind::Tracker, "TRK"}, {Kind::Total, "TOT"},
    {Kind::Distance, "DST"}, {Kind::Height, "HGT"}, {Kind::Angles, "ANG"},
};

} // namespace

const char* code(Kind kind)
{
    for (const Coded& c : kCodes)
        if (c.kind == kind)
            return c.code;
    return "";
}

std::optional<Kind> kindOf(std::string_view word)
{
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    for (const Coded& c : kCodes) {
        const std::string_view code = c.code;
        if (word.size() == code.size() &&
            std::equal(word.begin(), word.end(), code.begin(), [&](char a, char b) { return upper(a) == b; }))
            return c.kind;
    }
    return std::nullopt;
}

std::string point(Kind kind, const Point& p)
{
    if (p.known && kind == Kind::Station && (p.rot[0] != 0 || p.rot[1] != 0 || p.rot[2] != 0))
        return layLine(kOriented, {code(kind), p.name, p.x[0], p.x[1], p.x[2], p.rot[2], p.rot[1], p.rot[0]});
    return p.known ? layLine(kPoint, {code(kind), p.name, p.x[0], p.x[1], p.x[2]})
                   : layLine(kNamed, {code(kind), p.name});
}

std::string whole(Kind kind, const Observation& a, const Distance& d)
{
    return layLine(kWhole,
                   {code(kind), a.from, a.to, a.direction, a.sdirection, a.zenith, a.szenith, d.value, d.sigma});
}

std::string distance(const Distance& d)
{
    return layLine(kDistance, {code(Kind::Distance), d.from, d.to, d.value, d.sigma});
}

std::string height(const Height& h)
{
    return layLine(kHeight, {code(Kind::Height), h.from, h.to, h.value, h.sigma});
}

std::string angles(const Observation& o)
{
    return layLine(kAngles, {code(Kind::Angles), o.from, o.to, o.direction, o.zenith, o.sdirection, o.szenith});
}

namespace {
constexpr std::string_view kFixedCode = "FIX";
constexpr std::string_view kLeftOutCode = "OUT";

// The line after `code` and one blank, the code in any letter case.
std::optional<std::string_view> afterCode(std::string_view line, std::string_view code)
{
    if (line.size() < code.size() + 1 || line[code.size()] != ' ')
        return std::nullopt;
    for (size_t i = 0; i < code.size(); ++i)
        if ((line[i] & ~0x20) != code[i])
            return std::nullopt;
    return line.substr(code.size() + 1);
}
} // namespace

std::string fixedRecord(std::string_view fixedLine)
{
    return std::string(kFixedCode) + " " + std::string(fixedLine);
}

std::optional<std::string> fixedLineOf(std::string_view record)
{
    const auto rest = afterCode(record, kFixedCode);
    return rest ? std::optional<std::string>(std::string(*rest)) : std::nullopt;
}

std::string leftOutRecord(std::string_view states, std::string_view recordLine)
{
    return std::string(kLeftOutCode) + " " + std::string(states) + " " + std::string(recordLine);
}

std::optional<LeftOut> leftOutOf(std::string_view line)
{
    const auto rest = afterCode(line, kLeftOutCode);
    if (!rest)
        return std::nullopt;
    const size_t blank = rest->find(' ');
    if (blank == 0 || blank == std::string_view::npos ||
        rest->substr(0, blank).find_first_not_of("01") != std::string_view::npos)
        return std::nullopt;
    return LeftOut{std::string(rest->substr(0, blank)), std::string(rest->substr(blank + 1))};
}

Columns columns(Kind kind, std::string_view line)
{
    const LineLayout& layout = kind == Kind::Station || kind == Kind::Point ? kPoint
                               : kind == Kind::Distance                     ? kDistance
                               : kind == Kind::Height                       ? kHeight
                               : kind == Kind::Angles                       ? kAngles
                                                                            : kWhole;
    auto part = [&](size_t from, size_t to) {
        return from < line.size() ? line.substr(from, std::min(to, line.size()) - from) : std::string_view();
    };
    Columns c;
    size_t k = 1;
    for (; k < layout.fields.size() && layout.fields[k].decimals < 0; ++k) {
        std::string_view name = part(static_cast<size_t>(layout.fields[k].column - 1),
                                     static_cast<size_t>(layout.fields[k + 1].column - 1));
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
            name.remove_suffix(1);
        c.names.emplace_back(name);
    }
    std::vector<std::string_view> words;
    textrules::splitWords(part(static_cast<size_t>(layout.fields[k].column - 1), line.size()), words, line.size() + 1);
    c.numbers = std::move(words);
    return c;
}

} // namespace master

} // namespace inputlayout
