// The run-input reader as it was before it read files a block at a time
// and its fields as views: the reference the equivalence tests compare the
// reader with, kept here and nowhere else.
#pragma once

#include "runinput.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace before {

using namespace runinput;

namespace {

bool isBlankChar(char c)
{
    return c == ' ' || c == '\t';
}

std::string trim(const std::string& s)
{
    size_t a = 0, b = s.size();
    while (a < b && isBlankChar(s[a]))
        ++a;
    while (b > a && isBlankChar(s[b - 1]))
        --b;
    return s.substr(a, b - a);
}

std::string upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

bool isBlankLine(const std::string& s)
{
    return trim(s).empty();
}

std::vector<std::string> tokens(const std::string& s, bool commas)
{
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (isBlankChar(c) || (commas && c == ',')) {
            if (!cur.empty())
                out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty())
        out.push_back(cur);
    return out;
}

bool toNumber(const std::string& tok, double& v)
{
    if (tok.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    v = std::strtod(tok.c_str(), &end);
    return end == tok.c_str() + tok.size() && errno == 0 && std::isfinite(v);
}

// The lines of one file with the position of the reader.
class Lines {
public:
    Lines(const std::string& path, const std::vector<std::string>& lines) : path_(path), lines_(lines) {}
    bool atEnd() const { return i_ >= lines_.size(); }
    const std::string& next() { return lines_[i_++]; }
    int lineNo() const { return static_cast<int>(i_); }   // of the line last taken
    [[noreturn]] void fail(const std::string& expected, const std::string& found) const
    {
        throw ReadError(path_, lineNo(), expected, found);
    }
    [[noreturn]] void failEnd(const std::string& expected) const
    {
        throw ReadError(path_, static_cast<int>(lines_.size()), expected, {}, true);
    }
    const std::string& path() const { return path_; }

private:
    const std::string& path_;
    const std::vector<std::string>& lines_;
    size_t i_ = 0;
};

// A name at 1-based column `col`, at most kMaxName characters; the columns
// after it up to `nextCol` must be blank. Returns the name, trimmed.
std::string nameAt(const Lines& in, const std::string& line, size_t col, size_t nextCol,
                   const std::string& what)
{
    size_t start = col - 1;
    std::string field = start < line.size() ? line.substr(start, kMaxName) : std::string();
    size_t after = start + kMaxName;
    // A ninth character right behind a full field: the name ran on.
    if (field.size() == kMaxName && !isBlankChar(field.back()) && after < line.size() && !isBlankChar(line[after])) {
        size_t e = after;
        while (e < line.size() && !isBlankChar(line[e]))
            ++e;
        in.fail(what + " of at most 8 characters", trim(line.substr(start, e - start)));
    }
    size_t stop = std::min(line.size(), nextCol - 1);
    for (size_t k = after; k < stop; ++k)
        if (!isBlankChar(line[k]))
            in.fail("blanks in columns " + std::to_string(after + 1) + "-" + std::to_string(nextCol - 1) + " after " +
                        what,
                    trim(line));
    std::string name = trim(field);
    if (name.empty())
        in.fail(what + " at column " + std::to_string(col), trim(line));
    return name;
}

std::string restFrom(const std::string& line, size_t col)
{
    return col - 1 < line.size() ? line.substr(col - 1) : std::string();
}

// The numbers of a text; fails naming the first token that is not one.
// Numbers that filled their fields touch ("12345678.1234512345678.12345"):
// each has five decimals, so the text splits after them. False when the
// token is not such a run of numbers.
bool splitTouching(const std::string& t, std::vector<double>& out)
{
    std::vector<double> parts;
    size_t start = 0;
    while (start < t.size()) {
        size_t dot = t.find('.', start);
        if (dot == std::string::npos || dot + 6 > t.size())
            return false;
        double d;
        if (!toNumber(t.substr(start, dot + 6 - start), d))
            return false;
        parts.push_back(d);
        start = dot + 6;
    }
    if (parts.size() < 2)
        return false;
    out.insert(out.end(), parts.begin(), parts.end());
    return true;
}

// No field of the listing holds a value of this magnitude or more (eight
// digits before the point), and the adjustment would carry it into values
// that are not finite.
constexpr double kLargest = 1e8;

std::vector<double> numbers(const Lines& in, const std::string& text, const std::string& what)
{
    std::vector<double> v;
    for (const std::string& t : tokens(text, false)) {
        double d;
        const std::size_t before = v.size();
        if (toNumber(t, d))
            v.push_back(d);
        else if (!splitTouching(t, v))
            in.fail("a number (" + what + ")", t);
        for (std::size_t k = before; k < v.size(); ++k)
            if (!(std::fabs(v[k]) < kLargest))
                in.fail("a number below 100000000 in magnitude (" + what + ")", t);
    }
    return v;
}

enum class Sec { None, Stations, Points, Distances, Heights, Observations, Control, Fixed, Pairs };

struct SectionTitle {
    Sec sec;
    const char* text;
};
const SectionTitle kTitles[] = {
    {Sec::Stations, "Theodolite Stations"}, {Sec::Points, "Object Points"},
    {Sec::Distances, "Distances"},           {Sec::Heights, "Height differences"},
    {Sec::Observations, "Observations"},     {Sec::Control, "Control Information"},
    {Sec::Fixed, "Fixed Coordinates"},       {Sec::Pairs, "Relative error point pairs"},
};

Sec heading(const std::string& line)
{
    std::string h = upper(trim(line));
    for (const SectionTitle& t : kTitles)
        if (h == upper(t.text))
            return t.sec;
    return Sec::None;
}

const char* title(Sec s)
{
    for (const SectionTitle& t : kTitles)
        if (t.sec == s)
            return t.text;
    return "";
}

bool isEnd(const std::string& line)
{
    return upper(trim(line)) == "END";
}

// The next line of a section: false at its END. A heading or the end of the
// file before END is a missing END.
bool sectionLine(Lines& in, Sec s, std::string& line)
{
    if (in.atEnd())
        in.failEnd(std::string("END of section \"") + title(s) + "\"");
    line = in.next();
    if (isEnd(line))
        return false;
    if (heading(line) != Sec::None)
        in.fail(std::string("END of section \"") + title(s) + "\" before the next heading", trim(line));
    return true;
}

// The non-blank lines of a section up to its END.
template <class F>
void eachLine(Lines& in, Sec s, F take)
{
    std::string line;
    while (sectionLine(in, s, line))
        if (!isBlankLine(line))
            take(line);
}

void readEntries(Lines& in, Sec s, std::vector<PointEntry>& out)
{
    bool station = s == Sec::Stations;
    const std::string what = station ? "station name" : "point name";
    eachLine(in, s, [&](const std::string& line) {
        PointEntry e;
        e.line = in.lineNo();
        e.name = nameAt(in, line, 1, 9, what);
        std::vector<double> v = numbers(in, restFrom(line, 9), "coordinate of " + e.name);
        if (v.size() == 3 || (station && v.size() == 6)) {
            e.hasCoords = true;
            for (int k = 0; k < 3; ++k)
                e.x[k] = v[k];
            if (v.size() == 6) {
                e.hasRotation = true;
                for (int k = 0; k < 3; ++k)
                    e.rot[k] = v[3 + k];
            }
        } else if (!v.empty()) {
            in.fail(station ? "3 coordinates, or 3 coordinates and 3 angles, after the name " + e.name
                            : "3 coordinates after the name " + e.name,
                    std::to_string(v.size()) + " numbers");
        }
        // The entry's second line: its a-priori sigmas, or empty.
        std::string second;
        if (!sectionLine(in, s, second))
            in.fail("the a-priori line of " + e.name + " (empty or numbers) before END", "END");
        numbers(in, second, "a-priori sigma of " + e.name);
        out.push_back(e);
    });
}

// An observation line: from-name at column 1, to-name at column 11, then
// `count` numbers from column 19 (a distance may end with "T").
struct ObsLine {
    std::string from, to;
    std::vector<double> v;
    bool tracker = false;
    int line = 0;
};

ObsLine obsLine(Lines& in, const std::string& line, const std::string& kind, size_t count,
                const std::string& expected)
{
    ObsLine o;
    o.line = in.lineNo();
    o.from = nameAt(in, line, 1, 11, "from-name");
    o.to = nameAt(in, line, 11, 19, "to-name");
    std::string rest = restFrom(line, 19);
    std::vector<std::string> t = tokens(rest, false);
    if (kind == "distance" && !t.empty() && upper(t.back()) == "T") {
        o.tracker = true;
        rest = rest.substr(0, rest.find_last_not_of(" \t"));   // drops the "T"
    }
    o.v = numbers(in, rest, kind + " " + o.from + "-" + o.to);
    if (o.v.size() != count)
        in.fail(expected + " after the names", std::to_string(o.v.size()) + " numbers");
    return o;
}

void readDistances(Lines& in, InputFile& f)
{
    eachLine(in, Sec::Distances, [&](const std::string& line) {
        ObsLine o = obsLine(in, line, "distance", 2, "a distance and its sigma");
        f.distances.push_back({o.from, o.to, o.v[0], o.v[1], o.tracker, o.line});
    });
}

void readHeights(Lines& in, InputFile& f)
{
    eachLine(in, Sec::Heights, [&](const std::string& line) {
        ObsLine o = obsLine(in, line, "height difference", 2, "a height difference and its sigma");
        f.heights.push_back({o.from, o.to, o.v[0], o.v[1], o.line});
    });
}

void readObservations(Lines& in, InputFile& f)
{
    eachLine(in, Sec::Observations, [&](const std::string& line) {
        ObsLine o = obsLine(in, line, "observation", 4, "a direction, a zenith angle and their two sigmas");
        f.observations.push_back({o.from, o.to, o.v[0], o.v[1], o.v[2], o.v[3], o.line});
    });
}

struct FixedLine {
    std::string name;
    double v[6];
    int line;
};

void readFixed(Lines& in, InputFile& f)
{
    std::vector<FixedLine> raw;
    eachLine(in, Sec::Fixed, [&](const std::string& line) {
        FixedLine r;
        r.line = in.lineNo();
        std::vector<double> v;
        // The first value's 12 columns start at column 9, right behind the
        // name: a value that fills them (123456.78900) touches an
        // 8-character name. Six numbers from column 9 read as such a line;
        // anything else that runs on from the name is a name too long.
        bool touches = line.size() > kMaxName && !isBlankChar(line[kMaxName - 1]) && !isBlankChar(line[kMaxName]);
        if (touches) {
            r.name = trim(line.substr(0, kMaxName));
            try {
                v = numbers(in, restFrom(line, 9), "fixed value of " + r.name);
            } catch (const ReadError&) {
                v.clear();
            }
        }
        if (!touches || v.size() != 6) {
            r.name = nameAt(in, line, 1, 9, "point name");
            v = numbers(in, restFrom(line, 9), "fixed value of " + r.name);
        }
        if (v.size() != 6)
            in.fail("3 values and 3 marks after the name " + r.name, std::to_string(v.size()) + " numbers");
        for (int k = 0; k < 6; ++k)
            r.v[k] = v[k];
        raw.push_back(r);
    });
    // Names compared without regard to case, as the parameter editor writes
    // them in upper case.
    auto isStation = [&](const std::string& n) {
        for (const PointEntry& s : f.stations)
            if (upper(s.name) == upper(n))
                return true;
        return false;
    };
    for (size_t i = 0; i < raw.size(); ++i) {
        FixedEntry e;
        e.name = raw[i].name;
        e.line = raw[i].line;
        for (int k = 0; k < 3; ++k) {
            e.x[k] = raw[i].v[k];
            e.mark[k] = raw[i].v[3 + k];
        }
        if (isStation(e.name) && i + 1 < raw.size() && raw[i + 1].name == e.name) {
            const FixedLine& r = raw[++i];
            e.hasRotation = true;
            for (int k = 0; k < 3; ++k)
                e.rotMark[k] = r.v[3 + k];
            if (f.simulation) {
                // The simulator writes the angles about axes 1, 2, 3 and their
                // sigmas in gons.
                for (int k = 0; k < 3; ++k) {
                    e.rot[k] = r.v[k] * M_PI / 200.0;
                    if (markKind(e.rotMark[k]) == MarkKind::Weighted)
                        e.rotMark[k] *= M_PI / 200.0;
                }
            } else {
                // The parameter editor: values yaw, pitch, roll (radians, as
                // the station entry gives them); marks roll, pitch, yaw.
                e.rot[0] = r.v[2];
                e.rot[1] = r.v[1];
                e.rot[2] = r.v[0];
            }
        }
        f.fixed.push_back(e);
    }
}

void readPairs(Lines& in, InputFile& f)
{
    eachLine(in, Sec::Pairs, [&](const std::string& line) {
        PointPair p;
        p.line = in.lineNo();
        p.name1 = nameAt(in, line, 1, 9, "first name of the pair");
        std::string second = trim(restFrom(line, 9));
        if (second.empty())
            in.fail("a second point name", trim(line));
        if (second.size() > kMaxName)
            in.fail("second name of the pair of at most 8 characters", second);
        p.name2 = second;
        f.pairs.push_back(p);
    });
}

} // namespace

inline std::vector<std::string> readTextLines(const std::string& path)
{
    // A folder, a pipe or a device is refused before it is opened: opening a
    // pipe would wait for a writer for ever.
    std::error_code ec;
    const auto kind = std::filesystem::status(path, ec).type();
    if (kind == std::filesystem::file_type::directory)
        throw ReadError(path, 0, "a folder, not a file to read", {});
    if (!ec && kind != std::filesystem::file_type::regular && kind != std::filesystem::file_type::not_found)
        throw ReadError(path, 0, "a pipe or a device, not a file to read", {});
    std::ifstream f(path, std::ios::binary);
    if (!f)
        throw ReadError(path, 0, "a file that can be opened for reading", {});
    // One read into one buffer the file's size; what a writer adds meanwhile
    // is read on to the end.
    std::string data;
    f.seekg(0, std::ios::end);
    const std::streamoff size = f.tellg();
    f.seekg(0, std::ios::beg);
    if (size > 0) {
        data.resize(static_cast<size_t>(size));
        f.read(data.data(), size);
        data.resize(static_cast<size_t>(f.gcount()));
    }
    f.clear();
    data.append(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    // Some editors put a UTF-8 byte-order mark before the first line.
    const size_t begin = data.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    std::vector<std::string> lines;
    lines.reserve(static_cast<size_t>(std::count(data.begin() + static_cast<std::ptrdiff_t>(begin), data.end(), '\n')) + 1);
    size_t start = begin;
    while (start < data.size()) {
        size_t end = data.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.emplace_back(data, start, data.size() - start);
            break;
        }
        lines.emplace_back(data, start, end - start);
        start = end + (data[end] == '\r' && end + 1 < data.size() && data[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

inline InputFile parseInputFile(const std::string& path, const std::vector<std::string>& lines)
{
    InputFile f;
    f.path = path;
    Lines in(f.path, lines);
    if (in.atEnd())
        in.failEnd("the title line");
    if (heading(lines[0]) == Sec::None)   // the title line
        f.simulation = upper(in.next()).find("(SIMULATION)") != std::string::npos;
    bool seen[9] = {};
    bool any = false;
    while (!in.atEnd()) {
        const std::string& line = in.next();
        Sec s = heading(line);
        if (s == Sec::None) {
            if (isBlankLine(line))
                continue;
            if (!any) {
                // Header lines; only the simulator's "Dimension" line is kept.
                std::vector<std::string> t = tokens(line, false);
                if (upper(t[0]) == "DIMENSION") {
                    double d;
                    if (t.size() < 2 || !toNumber(t[1], d) || (d != 1 && d != 2 && d != 3))
                        in.fail("the dimension 1, 2 or 3 after \"Dimension\"", trim(line));
                    f.dimension = static_cast<int>(d);
                }
                continue;
            }
            in.fail("a section heading or the end of the file", trim(line));
        }
        any = true;
        if (seen[static_cast<int>(s)])
            in.fail(std::string("section \"") + title(s) + "\" only once", trim(line));
        seen[static_cast<int>(s)] = true;
        switch (s) {
        case Sec::Stations: readEntries(in, s, f.stations); break;
        case Sec::Points: readEntries(in, s, f.points); break;
        case Sec::Distances: readDistances(in, f); break;
        case Sec::Heights: readHeights(in, f); break;
        case Sec::Observations: readObservations(in, f); break;
        case Sec::Control: break;   // heads the two control sections; no END of its own
        case Sec::Fixed: readFixed(in, f); break;
        case Sec::Pairs: readPairs(in, f); break;
        default: break;
        }
    }
    // A file cut short between two sections would read as a smaller network:
    // every section but the height differences must be there.
    for (Sec s : {Sec::Stations, Sec::Points, Sec::Distances, Sec::Observations, Sec::Fixed, Sec::Pairs})
        if (!seen[static_cast<int>(s)])
            in.failEnd(std::string("section \"") + title(s) + "\"");
    return f;
}

namespace {

bool flagValue(const std::string& t, bool& on)
{
    if (t == "1")
        on = true;
    else if (t == "0")
        on = false;
    else
        return false;
    return true;
}

// The text after the first word of a line (names may hold blanks).
std::string afterKeyword(const std::string& line)
{
    size_t a = line.find_first_not_of(" \t");
    size_t b = line.find_first_of(" \t,", a);
    return b == std::string::npos ? std::string() : line.substr(b + 1);
}

// The next line of a block, failing when the file ends first.
const std::string& blockLine(Lines& in, const std::string& block)
{
    if (in.atEnd())
        in.failEnd("End of the \"" + block + "\" block");
    return in.next();
}

double valueOf(Lines& in, const std::vector<std::string>& t, const std::string& line)
{
    double v;
    if (t.size() < 2 || !toNumber(t[1], v))
        in.fail("a number after \"" + t[0] + "\"", trim(line));
    return v;
}

// The lines of a block up to its End, as tokens, with the upper-cased
// keyword; blank lines are passed over.
template <class F>
void eachBlockLine(Lines& in, const std::string& block, F take)
{
    for (;;) {
        const std::string& line = blockLine(in, block);
        std::vector<std::string> t = tokens(line, true);
        if (t.empty())
            continue;
        std::string k = upper(t[0]);
        if (k == "END")
            return;
        take(line, t, k);
    }
}

void readModel(Lines& in, ParFile& p)
{
    p.model = true;
    // The origin and its height are coordinates, the radius a length: the
    // listing prints them in the fields of coordinates.
    auto coordinate = [&](const std::vector<std::string>& t, const std::string& line) {
        const double v = valueOf(in, t, line);
        if (!(std::fabs(v) < kLargest))
            in.fail("a number below 100000000 in magnitude after \"" + t[0] + "\"", trim(line));
        return v;
    };
    eachBlockLine(in, "Model", [&](const std::string& line, const std::vector<std::string>& t, const std::string& k) {
        if (k == "COORD") {
            double v = valueOf(in, t, line);
            if (v != 1 && v != 2)
                in.fail("coord 1 (cartesian) or 2 (mixed)", trim(line));
            p.coord = static_cast<int>(v);
        } else if (k == "RADIUS") {
            p.radius = coordinate(t, line);
        } else if (k == "X1O") {
            p.x1O = coordinate(t, line);
        } else if (k == "X2O") {
            p.x2O = coordinate(t, line);
        } else if (k == "X3O") {
            p.x3O = coordinate(t, line);
        } else if (k == "HO") {
            p.hO = coordinate(t, line);
        }
    });
}

void readDatum(Lines& in, ParFile& p)
{
    eachBlockLine(in, "Not in Datum", [&](const std::string& line, const std::vector<std::string>&, const std::string&) {
        DatumFlags d;
        d.name = nameAt(in, line, 1, 11, "point name");
        std::vector<std::string> t = tokens(restFrom(line, 11), true);
        if (t.size() != 3)
            in.fail("three flags 0 or 1 after the name " + d.name, trim(restFrom(line, 11)));
        for (int k = 0; k < 3; ++k)
            if (!flagValue(t[k], d.notInDatum[k]))
                in.fail("a flag 0 or 1 after the name " + d.name, t[k]);
        p.notInDatum.push_back(d);
    });
}

void readSet(Lines& in, ParFile& p)
{
    StationGroup g;
    eachBlockLine(in, "Set", [&](const std::string& line, const std::vector<std::string>& t, const std::string& k) {
        if (k == "ID" || k == "STATION") {
            std::string v = trim(afterKeyword(line));
            if (v.empty())
                in.fail("a name after \"" + t[0] + "\"", trim(line));
            if (v.size() > kMaxName)
                in.fail("a name of at most 8 characters after \"" + t[0] + "\"", v);
            if (k == "ID")
                g.id = v;
            else
                g.stations.push_back(v);
        } else if (k == "OFFSET" || k == "K") {
            std::string v = t.size() == 2 ? upper(t[1]) : std::string();
            if (v != "I" && v != "U")
                in.fail("i (estimated) or u (not estimated) after \"" + t[0] + "\"", trim(line));
            (k == "OFFSET" ? g.offset : g.scale) = v == "I";
        }
    });
    p.groups.push_back(g);
}

void readTacheo(Lines& in, ParFile& p)
{
    eachBlockLine(in, "Tacheo", [&](const std::string&, const std::vector<std::string>&, const std::string& k) {
        if (k == "DEF1")
            p.each = ParFile::Ties::Offset;
        else if (k == "DEF2")
            p.each = ParFile::Ties::Scale;
        else if (k == "DEF3")
            p.each = ParFile::Ties::Both;
        else if (k == "SET")
            readSet(in, p);
    });
}

} // namespace

inline ParFile parseParFile(const std::string& path, const std::vector<std::string>& lines)
{
    ParFile p;
    p.path = path;
    p.present = true;
    Lines in(p.path, lines);
    while (!in.atEnd()) {
        const std::string& line = in.next();
        std::vector<std::string> t = tokens(line, true);
        if (t.empty())
            continue;
        std::string k = upper(t[0]);
        if (k == "ITERMAX") {
            double v = valueOf(in, t, line);
            if (v < 1 || v != std::floor(v) || v > 1e6)
                in.fail("a whole number of iterations of at least 1 after \"Itermax\"", trim(line));
            p.hasItermax = true;
            p.itermax = static_cast<int>(v);
        } else if (k == "VALSTOP") {
            double v = valueOf(in, t, line);
            // The stop value's bound is a rule of the records, not of the
            // reading the comparison is about: the same in both readers.
            if (!(v > 0 && v < 1e6))
                in.fail("a positive stop value below 1000000 after \"Valstop\"", trim(line));
            p.hasValstop = true;
            p.valstop = v;
        } else if (k == "DIMENSION") {
            double v = valueOf(in, t, line);
            if (v != 1 && v != 2 && v != 3)
                in.fail("the dimension 1, 2 or 3 after \"Dimension\"", trim(line));
            p.dimension = static_cast<int>(v);
        } else if (k == "MODEL") {
            readModel(in, p);
        } else if (k == "NOT") {
            readDatum(in, p);
        } else if (k == "TACHEO") {
            readTacheo(in, p);
        }
    }
    return p;
}


} // namespace before
