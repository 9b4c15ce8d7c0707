#include "runinput.h"

#include "formats/textrules.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <unordered_set>

namespace runinput {

namespace {

using Text = std::string_view;

std::string describe(const std::string& file, int line, const std::string& expected,
                     const std::string& found, bool ends)
{
    std::string m = "input: file " + file;
    if (ends && line <= 0)
        return m + " is empty: expected " + expected;
    if (line <= 0)
        return m + ": " + expected;
    if (ends)
        return m + " ends at line " + std::to_string(line) + ": expected " + expected;
    m += ", line " + std::to_string(line) + ": expected " + expected;
    if (!found.empty())
        m += ", found \"" + found + "\"";
    return m;
}

using textrules::isSpace;
using textrules::trimSpace;
using textrules::upper;
using textrules::sameNoCase;
using textrules::upperChar;

bool isBlankLine(Text s)
{
    return trimSpace(s).empty();
}

// The blank-separated tokens of a text, one at a time, without copies.
class Tokens {
public:
    Tokens(Text s, bool commas) : s_(s), commas_(commas) {}
    bool next(Text& t)
    {
        while (i_ < s_.size() && separator(s_[i_]))
            ++i_;
        if (i_ >= s_.size())
            return false;
        const size_t a = i_;
        while (i_ < s_.size() && !separator(s_[i_]))
            ++i_;
        t = s_.substr(a, i_ - a);
        return true;
    }

private:
    bool separator(char c) const { return commas_ ? textrules::isWordSeparator(c) : isSpace(c); }
    Text s_;
    bool commas_;
    size_t i_ = 0;
};

std::vector<std::string> tokens(Text s, bool commas)
{
    std::vector<std::string> out;
    Tokens all(s, commas);
    for (Text t; all.next(t);)
        out.emplace_back(t);
    return out;
}

// A whole token as a number, finite and in range, with the decimal point
// whatever the locale.
bool toNumber(Text tok, double& v)
{
    return textrules::wholeNumber(tok, v);
}

// The lines of a file, read a block at a time: holding the whole file, or
// a string per line, costs more than reading it. Line ends are CR LF, LF or
// a lone CR; a final line end opens no further line; a UTF-8 byte-order
// mark before the first line is dropped.
class LineReader {
public:
    // `limit` and `sort` ("parameter ") bound the file's size by its kind.
    explicit LineReader(const std::string& path, std::uintmax_t limit = kLargestInput, const std::string& sort = {})
    {
        // A folder, a pipe or a device is refused before it is opened:
        // opening a pipe would wait for a writer for ever.
        std::error_code ec;
        const auto kind = std::filesystem::status(path, ec).type();
        if (kind == std::filesystem::file_type::directory)
            throw ReadError(path, 0, "a folder, not a file to read", {});
        if (!ec && kind != std::filesystem::file_type::regular && kind != std::filesystem::file_type::not_found)
            throw ReadError(path, 0, "a pipe or a device, not a file to read", {});
        errno = 0;
        f_.open(path, std::ios::binary);
        if (!f_)
            throw ReadError(path, 0, std::string("cannot be opened for reading: ") + std::strerror(errno ? errno : EIO),
                            {});
        const auto size = std::filesystem::file_size(path, ec);
        if (!ec && size > limit)
            throw ReadError(path, 0,
                            "larger than any " + sort + "file of the suite (more than " + std::to_string(limit >> 20) +
                                " MB), not a file to read",
                            {});
        // A short file's buffer is its own size: a block of fresh memory
        // costs more than a short file's reading.
        buf_.resize(ec ? kBlock : std::min<size_t>(std::max<size_t>(static_cast<size_t>(size) + 1, 4096), kBlock));
        // Some editors put a UTF-8 byte-order mark before the first line.
        while (end_ < 3 && fill()) {
        }
        if (end_ >= 3 && Text(buf_.data(), 3) == "\xEF\xBB\xBF")
            pos_ = 3;
    }

    // True when a further line follows (any byte is left).
    bool more()
    {
        while (pos_ == end_ && fill()) {
        }
        return pos_ < end_;
    }

    // The next line, valid until the next call; false at the end.
    bool next(Text& line)
    {
        size_t scan = pos_;
        for (;;) {
            const char* p = buf_.data() + scan;
            const char* e = buf_.data() + end_;
            while (p < e && *p != '\n' && *p != '\r')
                ++p;
            const size_t j = static_cast<size_t>(p - buf_.data());
            // A CR closing the bytes read may be the first half of a CR LF.
            if (j < end_ && (eof_ || !(buf_[j] == '\r' && j + 1 == end_))) {
                line = Text(buf_.data() + pos_, j - pos_);
                pos_ = j + (buf_[j] == '\r' && j + 1 < end_ && buf_[j + 1] == '\n' ? 2 : 1);
                return true;
            }
            if (j == end_ && eof_) {
                if (pos_ == end_)
                    return false;
                line = Text(buf_.data() + pos_, end_ - pos_);
                pos_ = end_;
                return true;
            }
            // fill() moves the unread bytes to the front; what was scanned
            // holds no line end.
            const size_t scanned = j - pos_;
            fill();
            scan = pos_ + scanned;
        }
    }

private:
    static constexpr size_t kBlock = size_t(1) << 20;

    // Reads more bytes behind the unread ones, moving those to the front
    // (and doubling the buffer for a line longer than it); false at the end.
    bool fill()
    {
        if (eof_)
            return false;
        if (pos_ > 0) {
            std::copy(buf_.begin() + static_cast<std::ptrdiff_t>(pos_), buf_.begin() + static_cast<std::ptrdiff_t>(end_),
                      buf_.begin());
            end_ -= pos_;
            pos_ = 0;
        }
        if (end_ == buf_.size())
            buf_.resize(buf_.size() * 2);
        f_.read(buf_.data() + end_, static_cast<std::streamsize>(buf_.size() - end_));
        const auto got = static_cast<size_t>(f_.gcount());
        end_ += got;
        if (got == 0)
            eof_ = true;
        return got > 0;
    }

    std::ifstream f_;
    std::vector<char> buf_;
    size_t pos_ = 0, end_ = 0;
    bool eof_ = false;
};

// The lines of one file with the position of the reader: taken from a
// reader or from lines given.
class Lines {
public:
    Lines(const std::string& path, const std::vector<std::string>& lines) : path_(path), given_(&lines) {}
    Lines(const std::string& path, LineReader& reader) : path_(path), reader_(&reader) {}
    bool atEnd() { return given_ ? i_ >= given_->size() : !reader_->more(); }
    // The next line: valid until the next is taken.
    Text next()
    {
        ++i_;
        if (given_)
            return (*given_)[i_ - 1];
        Text line;
        reader_->next(line);
        return line;
    }
    int lineNo() const { return static_cast<int>(i_); }   // of the line last taken
    [[noreturn]] void fail(const std::string& expected, Text found) const
    {
        throw ReadError(path_, lineNo(), expected, std::string(found));
    }
    // Only at the end of the file: the line count is that of the lines taken.
    [[noreturn]] void failEnd(const std::string& expected) const
    {
        throw ReadError(path_, static_cast<int>(given_ ? given_->size() : i_), expected, {}, true);
    }
    const std::string& path() const { return path_; }

private:
    const std::string& path_;
    const std::vector<std::string>* given_ = nullptr;
    LineReader* reader_ = nullptr;
    size_t i_ = 0;
};

// A control byte inside a name (a NUL, a TAB between its letters, DEL)
// would become part of it, a point no other line names: the line is
// refused, the byte shown as \xHH.
void checkNameBytes(const Lines& in, Text name, const std::string& what, const std::string& after = {})
{
    auto control = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; };
    if (std::none_of(name.begin(), name.end(), control))
        return;
    std::string shown;
    for (char c : name) {
        if (control(c)) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned>(static_cast<unsigned char>(c)));
            shown += hex;
        } else {
            shown += c;
        }
    }
    in.fail(what + " without control characters" + after, shown);
}

// A name at 1-based column `col`, at most kMaxName characters; the columns
// after it up to `nextCol` must be blank. Returns the name, trimmed, as a
// view into the line.
Text nameAt(const Lines& in, Text line, size_t col, size_t nextCol, const char* what)
{
    size_t start = col - 1;
    Text field = start < line.size() ? line.substr(start, kMaxName) : Text();
    size_t after = start + kMaxName;
    // A ninth character right behind a full field: the name ran on.
    if (field.size() == kMaxName && !isSpace(field.back()) && after < line.size() && !isSpace(line[after])) {
        size_t e = after;
        while (e < line.size() && !isSpace(line[e]))
            ++e;
        in.fail(std::string(what) + " of at most 8 characters", trimSpace(line.substr(start, e - start)));
    }
    size_t stop = std::min(line.size(), nextCol - 1);
    for (size_t k = after; k < stop; ++k)
        if (!isSpace(line[k]))
            in.fail("blanks in columns " + std::to_string(after + 1) + "-" + std::to_string(nextCol - 1) + " after " +
                        std::string(what),
                    trimSpace(line));
    Text name = trimSpace(field);
    if (name.empty())
        in.fail(std::string(what) + " at column " + std::to_string(col), trimSpace(line));
    checkNameBytes(in, name, what);
    return name;
}

Text restFrom(Text line, size_t col)
{
    return col - 1 < line.size() ? line.substr(col - 1) : Text();
}

// Numbers that filled their fields touch ("12345678.1234512345678.12345"):
// each has five decimals, so the text splits after them. False when the
// token is not such a run of numbers.
bool splitTouching(Text t, std::vector<double>& out)
{
    const size_t before = out.size();
    size_t start = 0;
    while (start < t.size()) {
        size_t dot = t.find('.', start);
        double d;
        if (dot == Text::npos || dot + 6 > t.size() || !toNumber(t.substr(start, dot + 6 - start), d)) {
            out.resize(before);
            return false;
        }
        out.push_back(d);
        start = dot + 6;
    }
    if (out.size() - before < 2) {
        out.resize(before);
        return false;
    }
    return true;
}

// No field of the listing holds a value of this magnitude or more (eight
// digits before the point), and the adjustment would carry it into values
// that are not finite.
constexpr double kLargest = inputlayout::kLargestValue;

// The numbers of a text into v; fails naming the first token that is not
// one. `what` names them in the message (made only for one).
template <class What>
void numbers(const Lines& in, Text text, const What& what, std::vector<double>& v)
{
    v.clear();
    Tokens all(text, false);
    for (Text t; all.next(t);) {
        double d;
        const std::size_t before = v.size();
        if (toNumber(t, d))
            v.push_back(d);
        else if (!splitTouching(t, v))
            in.fail("a number (" + what() + ")", t);
        for (std::size_t k = before; k < v.size(); ++k)
            if (!(std::fabs(v[k]) < kLargest))
                in.fail("a number below 100000000 in magnitude (" + what() + ")", t);
    }
}

struct SectionTitle {
    Section sec;
    Text text;
};

// The headings as the writers write them (the capture dialect's, trimmed);
// a heading is found trimmed and without regard to case, as the dialects
// differ in both.
const SectionTitle (&titles())[8]
{
    namespace il = inputlayout;
    static const SectionTitle t[8] = {
        {Section::Stations, trimSpace(il::capture().stations)},
        {Section::Points, trimSpace(il::capture().points)},
        {Section::Distances, trimSpace(il::capture().distances)},
        {Section::Heights, trimSpace(il::capture().heights)},
        {Section::Observations, il::kObservations},
        {Section::Control, il::kControl},
        {Section::Fixed, il::kFixed},
        {Section::Pairs, il::kPairs},
    };
    return t;
}

Section heading(Text line)
{
    const Text h = trimSpace(line);
    for (const SectionTitle& t : titles())
        if (sameNoCase(h, t.text))
            return t.sec;
    return Section::None;
}

std::string title(Section s)
{
    for (const SectionTitle& t : titles())
        if (t.sec == s)
            return std::string(t.text);
    return {};
}

bool isEnd(Text line)
{
    return sameNoCase(trimSpace(line), inputlayout::kEnd);
}

// The next line of a section: false at its END. A heading or the end of the
// file before END is a missing END.
bool sectionLine(Lines& in, Section s, Text& line)
{
    if (in.atEnd())
        in.failEnd("END of section \"" + title(s) + "\"");
    line = in.next();
    if (isEnd(line))
        return false;
    if (heading(line) != Section::None)
        in.fail("END of section \"" + title(s) + "\" before the next heading", trimSpace(line));
    return true;
}

// The non-blank lines of a section up to its END.
template <class F>
void eachLine(Lines& in, Section s, F take)
{
    Text line;
    while (sectionLine(in, s, line))
        if (!isBlankLine(line))
            take(line);
}

void readEntries(Lines& in, Section s, std::vector<PointEntry>& out)
{
    bool station = s == Section::Stations;
    const char* what = station ? "station name" : "point name";
    std::vector<double> v;
    eachLine(in, s, [&](Text line) {
        PointEntry e;
        e.line = in.lineNo();
        e.name = nameAt(in, line, 1, 9, what);
        numbers(in, restFrom(line, 9), [&] { return "coordinate of " + e.name; }, v);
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
        Text second;
        if (!sectionLine(in, s, second))
            in.fail("the a-priori line of " + e.name + " (empty or numbers) before END", "END");
        numbers(in, second, [&] { return "a-priori sigma of " + e.name; }, v);
        out.push_back(std::move(e));
    });
}

// An observation line: from-name at column 1, to-name at column 11, then
// `count` numbers from column 19 (a distance may end with "T").
struct ObsLine {
    Text from, to;   // views into the line
    std::vector<double> v;
    bool tracker = false;
    int line = 0;
};

void obsLine(Lines& in, Text line, const char* kind, size_t count, const char* expected, ObsLine& o)
{
    o.line = in.lineNo();
    o.from = nameAt(in, line, 1, 11, "from-name");
    o.to = nameAt(in, line, 11, 19, "to-name");
    Text rest = restFrom(line, 19);
    // A last token "T" (in either case) marks a tracker's distance.
    o.tracker = false;
    if (Text(kind) == "distance") {
        const size_t last = rest.find_last_not_of(" \t");
        if (last != Text::npos && upperChar(rest[last]) == 'T' && (last == 0 || isSpace(rest[last - 1]))) {
            o.tracker = true;
            rest = rest.substr(0, last);   // drops the "T"
        }
    }
    numbers(in, rest, [&] { return std::string(kind) + " " + std::string(o.from) + "-" + std::string(o.to); }, o.v);
    if (o.v.size() != count)
        in.fail(std::string(expected) + " after the names", std::to_string(o.v.size()) + " numbers");
}

// The observation sections' records kept in the input file's lists.
class RecordSink : public ObservationSink {
public:
    explicit RecordSink(InputFile& f) : f_(f) {}
    void reserve(std::size_t distances, std::size_t heights, std::size_t observations) override
    {
        f_.distances.reserve(distances);
        f_.heights.reserve(heights);
        f_.observations.reserve(observations);
    }
    void distance(Text from, Text to, double value, double sigma, bool tracker, int line) override
    {
        f_.distances.push_back({std::string(from), std::string(to), value, sigma, tracker, line});
    }
    void height(Text from, Text to, double value, double sigma, int line) override
    {
        f_.heights.push_back({std::string(from), std::string(to), value, sigma, line});
    }
    void observation(Text from, Text to, double direction, double zenith, double sdirection, double szenith,
                     int line) override
    {
        f_.observations.push_back({std::string(from), std::string(to), direction, zenith, sdirection, szenith, line});
    }

private:
    InputFile& f_;
};

void readDistances(Lines& in, ObservationSink& sink)
{
    ObsLine o;
    eachLine(in, Section::Distances, [&](Text line) {
        obsLine(in, line, "distance", 2, "a distance and its sigma", o);
        sink.distance(o.from, o.to, o.v[0], o.v[1], o.tracker, o.line);
    });
}

void readHeights(Lines& in, ObservationSink& sink)
{
    ObsLine o;
    eachLine(in, Section::Heights, [&](Text line) {
        obsLine(in, line, "height difference", 2, "a height difference and its sigma", o);
        sink.height(o.from, o.to, o.v[0], o.v[1], o.line);
    });
}

void readObservations(Lines& in, ObservationSink& sink)
{
    ObsLine o;
    eachLine(in, Section::Observations, [&](Text line) {
        obsLine(in, line, "observation", 4, "a direction, a zenith angle and their two sigmas", o);
        sink.observation(o.from, o.to, o.v[0], o.v[1], o.v[2], o.v[3], o.line);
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
    std::vector<double> v;
    eachLine(in, Section::Fixed, [&](Text line) {
        FixedLine r;
        r.line = in.lineNo();
        v.clear();
        // The first value's 12 columns start at column 9, right behind the
        // name: a value that fills them (123456.78900) touches an
        // 8-character name. Six numbers from column 9 read as such a line;
        // anything else that runs on from the name is a name too long.
        bool touches = line.size() > kMaxName && !isSpace(line[kMaxName - 1]) && !isSpace(line[kMaxName]);
        if (touches) {
            r.name = std::string(trimSpace(line.substr(0, kMaxName)));
            try {
                numbers(in, restFrom(line, 9), [&] { return "fixed value of " + r.name; }, v);
            } catch (const ReadError&) {
                v.clear();
            }
        }
        if (!touches || v.size() != 6) {
            r.name = nameAt(in, line, 1, 9, "point name");
            numbers(in, restFrom(line, 9), [&] { return "fixed value of " + r.name; }, v);
        }
        checkNameBytes(in, r.name, "point name");
        if (v.size() != 6)
            in.fail("3 values and 3 marks after the name " + r.name, std::to_string(v.size()) + " numbers");
        for (int k = 0; k < 6; ++k)
            r.v[k] = v[k];
        raw.push_back(r);
    });
    // Names compared without regard to case, as the parameter editor writes
    // them in upper case.
    std::unordered_set<std::string> stations;
    if (!raw.empty())
        for (const PointEntry& s : f.stations)
            stations.insert(upper(s.name));
    auto isStation = [&](const std::string& n) { return stations.count(upper(n)) != 0; };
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
            e.rotLine = r.line;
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
    eachLine(in, Section::Pairs, [&](Text line) {
        PointPair p;
        p.line = in.lineNo();
        p.name1 = nameAt(in, line, 1, 9, "first name of the pair");
        Text second = trimSpace(restFrom(line, 9));
        if (second.empty())
            in.fail("a second point name", trimSpace(line));
        if (second.size() > kMaxName)
            in.fail("second name of the pair of at most 8 characters", second);
        checkNameBytes(in, second, "second name of the pair");
        p.name2 = std::string(second);
        f.pairs.push_back(p);
    });
}

// The number of lines of each section, a first pass over the file that
// sizes the tables once: grown record by record, each large table would be
// copied about twice over into fresh memory.
void reserveSections(LineReader& lines, InputFile& f, ObservationSink& sink)
{
    size_t count[9] = {};
    Section s = Section::None;
    for (Text line; lines.next(line);) {
        const Section h = heading(line);
        if (h != Section::None)
            s = h;
        else if (s != Section::None && !isBlankLine(line))
            ++count[static_cast<int>(s)];
    }
    f.stations.reserve(count[static_cast<int>(Section::Stations)] / 2 + 1);
    f.points.reserve(count[static_cast<int>(Section::Points)] / 2 + 1);
    sink.reserve(count[static_cast<int>(Section::Distances)], count[static_cast<int>(Section::Heights)],
                 count[static_cast<int>(Section::Observations)]);
}

void parseInput(const std::string& path, Lines& in, InputFile& f, ObservationSink& sink)
{
    f.path = path;
    if (in.atEnd())
        in.failEnd("the title line");
    Text line = in.next();
    bool pending = heading(line) != Section::None;   // else the title line
    if (!pending)
        f.simulation = upper(line).find("(SIMULATION)") != std::string::npos;
    bool seen[9] = {};
    bool any = false;
    while (pending || !in.atEnd()) {
        if (!pending)
            line = in.next();
        pending = false;
        Section s = heading(line);
        if (s == Section::None) {
            if (isBlankLine(line))
                continue;
            if (!any) {
                // Header lines; only the simulator's "Dimension" line is kept.
                Tokens t(line, false);
                Text first, second;
                t.next(first);
                if (sameNoCase(first, "DIMENSION")) {
                    double d;
                    if (!t.next(second) || !toNumber(second, d) || (d != 1 && d != 2 && d != 3))
                        in.fail("the dimension 1, 2 or 3 after \"Dimension\"", trimSpace(line));
                    f.dimension = static_cast<int>(d);
                }
                continue;
            }
            in.fail("a section heading or the end of the file", trimSpace(line));
        }
        any = true;
        if (seen[static_cast<int>(s)])
            in.fail("section \"" + title(s) + "\" only once", trimSpace(line));
        seen[static_cast<int>(s)] = true;
        switch (s) {
        case Section::Stations: readEntries(in, s, f.stations); break;
        case Section::Points: readEntries(in, s, f.points); break;
        case Section::Distances: readDistances(in, sink); break;
        case Section::Heights: readHeights(in, sink); break;
        case Section::Observations: readObservations(in, sink); break;
        case Section::Control: break;   // heads the two control sections; no END of its own
        case Section::Fixed: readFixed(in, f); break;
        case Section::Pairs: readPairs(in, f); break;
        default: break;
        }
    }
    // A file cut short between two sections would read as a smaller network:
    // every section but the height differences must be there.
    for (Section s : {Section::Stations, Section::Points, Section::Distances, Section::Observations, Section::Fixed,
                      Section::Pairs})
        if (!seen[static_cast<int>(s)])
            in.failEnd("section \"" + title(s) + "\"");
}

// The file read twice: a first pass sizes the tables, the second parses.
void readInto(const std::string& path, InputFile& f, ObservationSink& sink)
{
    {
        LineReader first(path, kLargestRunInput, "run input ");
        reserveSections(first, f, sink);
    }
    LineReader reader(path, kLargestRunInput, "run input ");
    Lines in(path, reader);
    parseInput(path, in, f, sink);
}

} // namespace

ReadError::ReadError(std::string file, int line, std::string expected, std::string found, bool ends)
    : std::runtime_error(describe(file, line, expected, found, ends)), file_(std::move(file)), line_(line),
      expected_(std::move(expected))
{
}

MarkKind markKind(double mark)
{
    if (mark == 0.0)
        return MarkKind::Fixed;
    if (std::fabs(mark - kFreeMark) < 5e-6)
        return MarkKind::Free;
    return MarkKind::Weighted;
}

namespace {

std::vector<std::string> linesUpTo(const std::string& path, std::uintmax_t limit, const std::string& kind)
{
    LineReader reader(path, limit, kind);
    std::vector<std::string> lines;
    for (Text line; reader.next(line);)
        lines.emplace_back(line);
    return lines;
}

} // namespace

std::vector<std::string> readTextLines(const std::string& path)
{
    LineReader reader(path);
    std::vector<std::string> lines;
    for (Text line; reader.next(line);)
        lines.emplace_back(line);
    return lines;
}

InputFile parseInputFile(const std::string& path, const std::vector<std::string>& lines)
{
    Lines in(path, lines);
    InputFile f;
    RecordSink records(f);
    parseInput(path, in, f, records);
    return f;
}

InputFile readInputFile(const std::string& path, ObservationSink& sink)
{
    InputFile f;
    readInto(path, f, sink);
    return f;
}

InputFile readInputFile(const std::string& path)
{
    InputFile f;
    RecordSink records(f);
    readInto(path, f, records);
    return f;
}

std::vector<StartingPoint> startingCoordinates(const InputFile& in)
{
    std::vector<StartingPoint> out;
    out.reserve(in.stations.size() + in.points.size());
    for (const auto* list : {&in.stations, &in.points})
        for (const PointEntry& e : *list) {
            StartingPoint& p = out.emplace_back();
            p.name = e.name;
            p.station = list == &in.stations;
            p.known = e.hasCoords;
            for (int k = 0; k < 3; ++k) {
                p.x[k] = e.x[k];
                p.x[3 + k] = e.hasRotation ? e.rot[k] : 0.0;
            }
        }
    // Takes one value of a control line as its mark says; true when taken.
    const auto apply = [](StartingPoint& p, int k, double value, double mark) {
        const MarkKind kind = markKind(mark);
        if (kind == MarkKind::Free)
            return false;
        p.x[k] = value;
        p.held[k] = kind;
        p.sigma[k] = kind == MarkKind::Fixed ? 0.0 : std::fabs(mark);
        return true;
    };
    for (const FixedEntry& f : in.fixed) {
        // The parameter editor writes these names in upper case: an exact
        // match first, then one without regard to case.
        StartingPoint* p = nullptr;
        for (bool exact : {true, false})
            for (StartingPoint& q : out)
                if (!p && (exact ? q.name == f.name : textrules::sameNoCase(q.name, f.name)))
                    p = &q;
        if (!p)
            continue;   // names no point of this file
        p->lines.push_back(f.line);
        if (f.hasRotation)
            p->lines.push_back(f.rotLine);
        bool taken = false;
        for (int k = 0; k < 3; ++k)
            taken = apply(*p, k, f.x[k], f.mark[k]) || taken;
        // A point known only from the control lines takes its values there.
        if (taken && !p->known) {
            for (int k = 0; k < 3; ++k)
                p->x[k] = f.x[k];
            p->known = true;
        }
        if (p->station && f.hasRotation)
            for (int k = 0; k < 3; ++k)
                apply(*p, 3 + k, f.rot[k], f.rotMark[k]);
    }
    return out;
}

// ------------------------------------------------- the input editor's reading

namespace {

// The lines as the lenient reading takes them, with the words of the last
// one split.
class LenientLines {
public:
    explicit LenientLines(LineSource& source) : source_(source) { words_.reserve(textrules::kMaxWords); }

    Text take()
    {
        if (!source_.next(line_))
            throw LenientStop(LenientStop::Why::FileEnds, taken_);
        ++taken_;
        return line_;
    }
    // The words of the line last taken.
    const std::vector<Text>& words()
    {
        if (!textrules::splitWords(line_, words_, textrules::kMaxWords))
            throw LenientStop(LenientStop::Why::TooManyWords, taken_);
        return words_;
    }
    // Takes the next line if there is one.
    bool more()
    {
        if (!source_.next(line_))
            return false;
        ++taken_;
        return true;
    }
    int taken() const { return taken_; }
    // The line last taken.
    Text line() const { return line_; }
    [[noreturn]] void blank() const { throw LenientStop(LenientStop::Why::BlankEntry, taken_); }

private:
    LineSource& source_;
    Text line_;
    int taken_ = 0;
    std::vector<Text> words_;
};

LenientHeader lenientHeader(LenientLines& in)
{
    LenientHeader h;
    in.take();   // the title line
    for (int counted = 0; counted < 4;) {
        const Text line = in.take();
        const std::vector<Text>& w = in.words();
        if (w.empty())
            continue;
        const Text k = w[0];
        const bool project = sameNoCase(k, "PROJECT"), task = sameNoCase(k, "TASK");
        if (!project && !task && !sameNoCase(k, "DATE") && !sameNoCase(k, "LISTING"))
            continue;
        ++counted;
        const size_t eq = line.find('=');
        Text value = eq == Text::npos ? Text() : line.substr(eq + 1);
        if (!value.empty() && value.front() == ' ')
            value.remove_prefix(1);
        if (project)
            h.project = std::string(value);
        else if (task)
            h.task = std::string(value);
    }
    return h;
}

// The sections by their place, with the lines each entry takes; "Control
// Information" is a heading alone. The relative error point pairs are not
// read.
struct Placed {
    Section section;
    int lines;
};
constexpr Placed kPlaced[] = {
    {Section::Stations, 2},     {Section::Points, 2},  {Section::Distances, 1}, {Section::Heights, 1},
    {Section::Observations, 1}, {Section::Control, 0}, {Section::Fixed, 1},
};

} // namespace

LenientStop::LenientStop(Why why, int line)
    : std::runtime_error("input editor's reading, line " + std::to_string(line) + ": " +
                         (why == Why::FileEnds     ? "the file ends inside a section"
                          : why == Why::BlankEntry ? "a blank line where an entry or END is due"
                                                   : "more than " + std::to_string(textrules::kMaxWords) + " words")),
      why_(why), line_(line)
{
}

LenientHeader readLenientMaster(LineSource& lines, MasterSink& sink)
{
    LenientLines in(lines);
    LenientHeader h = lenientHeader(in);
    in.take();   // the line after the header is not looked at
    while (in.more()) {
        const std::vector<Text>& w = in.words();
        if (w.empty())
            continue;
        if (sameNoCase(w[0], inputlayout::kEnd))
            break;
        if (const auto kind = inputlayout::master::kindOf(w[0]))
            sink.record(*kind, w, in.line(), in.taken());
    }
    return h;
}

LenientHeader readLenient(LineSource& lines, LenientSink& sink)
{
    LenientLines in(lines);
    LenientHeader h = lenientHeader(in);
    // The first line that is not blank heads the stations.
    do
        in.take();
    while (in.words().empty());
    bool first = true;
    for (const Placed& p : kPlaced) {
        if (!first)
            in.take();   // the heading: the line after the END before
        first = false;
        if (p.lines == 0)
            continue;
        for (Text line = in.take();;) {
            const std::vector<Text>& w = in.words();
            if (w.empty())
                in.blank();
            if (sameNoCase(w[0], inputlayout::kEnd))
                break;
            sink.entry(p.section, w, line);
            for (int k = 0; k < p.lines; ++k)
                line = in.take();
        }
    }
    return h;
}

LenientHeader inputHeader(LineSource& lines, std::vector<NumberedLine>& fixed)
{
    LenientHeader h;
    fixed.clear();
    Section s = Section::None;
    int n = 0;
    std::vector<Text> words;
    for (Text line; lines.next(line);) {
        ++n;
        if (const Section heads = heading(line); heads != Section::None) {
            s = heads;
            continue;
        }
        if (s == Section::Fixed) {
            if (isEnd(line))
                s = Section::Control;
            else if (!isBlankLine(line))
                fixed.push_back({n, std::string(line)});
            continue;
        }
        if (s != Section::None || !textrules::splitWords(line, words, textrules::kMaxWords) || words.empty())
            continue;
        const bool project = sameNoCase(words[0], "PROJECT"), task = sameNoCase(words[0], "TASK");
        if (!project && !task)
            continue;
        const size_t eq = line.find('=');
        Text value = eq == Text::npos ? Text() : line.substr(eq + 1);
        if (!value.empty() && value.front() == ' ')
            value.remove_prefix(1);
        (project ? h.project : h.task) = std::string(value);
    }
    return h;
}

// ---------------------------------------------------------------- .PAR

namespace {

using inputlayout::isParKeyword;
namespace par = inputlayout::par;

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
Text afterKeyword(Text line)
{
    size_t a = line.find_first_not_of(" \t");
    size_t b = line.find_first_of(" \t,", a);
    return b == Text::npos ? Text() : line.substr(b + 1);
}

// The next line of a block, failing when the file ends first.
Text blockLine(Lines& in, Text block)
{
    if (in.atEnd())
        in.failEnd("End of the \"" + std::string(block) + "\" block");
    return in.next();
}

double valueOf(Lines& in, const std::vector<std::string>& t, Text line)
{
    double v;
    if (t.size() < 2 || !toNumber(t[1], v))
        in.fail("a number after \"" + t[0] + "\"", trimSpace(line));
    return v;
}

// The lines of a block up to its End, as tokens, with the upper-cased
// keyword; blank lines are passed over.
template <class F>
void eachBlockLine(Lines& in, Text block, F take)
{
    for (;;) {
        const Text line = blockLine(in, block);
        std::vector<std::string> t = tokens(line, true);
        if (t.empty())
            continue;
        std::string k = upper(t[0]);
        if (isParKeyword(k, par::kEnd))
            return;
        take(line, t, k);
    }
}

void readModel(Lines& in, ParFile& p)
{
    p.model = true;
    // The origin and its height are coordinates, the radius a length: the
    // listing prints them in the fields of coordinates.
    auto coordinate = [&](const std::vector<std::string>& t, Text line) {
        const double v = valueOf(in, t, line);
        if (!(std::fabs(v) < kLargest))
            in.fail("a number below 100000000 in magnitude after \"" + t[0] + "\"", trimSpace(line));
        return v;
    };
    eachBlockLine(in, par::kModel, [&](Text line, const std::vector<std::string>& t, const std::string& k) {
        if (isParKeyword(k, par::kCoord)) {
            double v = valueOf(in, t, line);
            if (v != 1 && v != 2)
                in.fail("coord 1 (cartesian) or 2 (mixed)", trimSpace(line));
            p.coord = static_cast<int>(v);
        } else if (isParKeyword(k, par::kRadius)) {
            p.radius = coordinate(t, line);
        } else if (isParKeyword(k, par::kX1O)) {
            p.x1O = coordinate(t, line);
        } else if (isParKeyword(k, par::kX2O)) {
            p.x2O = coordinate(t, line);
        } else if (isParKeyword(k, par::kX3O)) {
            p.x3O = coordinate(t, line);
        } else if (isParKeyword(k, par::kHO)) {
            p.hO = coordinate(t, line);
        }
    });
}

void readDatum(Lines& in, ParFile& p)
{
    eachBlockLine(in, par::kNotInDatum, [&](Text line, const std::vector<std::string>&, const std::string&) {
        DatumFlags d;
        d.name = nameAt(in, line, 1, 11, "point name");
        std::vector<std::string> t = tokens(restFrom(line, 11), true);
        if (t.size() != 3)
            in.fail("three flags 0 or 1 after the name " + d.name, trimSpace(restFrom(line, 11)));
        for (int k = 0; k < 3; ++k)
            if (!flagValue(t[k], d.notInDatum[k]))
                in.fail("a flag 0 or 1 after the name " + d.name, t[k]);
        p.notInDatum.push_back(d);
    });
}

void readSet(Lines& in, ParFile& p)
{
    StationGroup g;
    eachBlockLine(in, par::kSet, [&](Text line, const std::vector<std::string>& t, const std::string& k) {
        if (isParKeyword(k, par::kId) || isParKeyword(k, par::kStation)) {
            const std::string v(trimSpace(afterKeyword(line)));
            if (v.empty())
                in.fail("a name after \"" + t[0] + "\"", trimSpace(line));
            if (v.size() > kMaxName)
                in.fail("a name of at most 8 characters after \"" + t[0] + "\"", v);
            checkNameBytes(in, v, "a name", " after \"" + t[0] + "\"");
            if (isParKeyword(k, par::kId))
                g.id = v;
            else
                g.stations.push_back(v);
        } else if (isParKeyword(k, par::kOffset) || isParKeyword(k, par::kK)) {
            std::string v = t.size() == 2 ? upper(t[1]) : std::string();
            if (v != "I" && v != "U")
                in.fail("i (estimated) or u (not estimated) after \"" + t[0] + "\"", trimSpace(line));
            (isParKeyword(k, par::kOffset) ? g.offset : g.scale) = v == "I";
        }
    });
    p.groups.push_back(g);
}

void readTacheo(Lines& in, ParFile& p)
{
    eachBlockLine(in, par::kTacheo, [&](Text, const std::vector<std::string>&, const std::string& k) {
        if (isParKeyword(k, par::kDef1))
            p.each = ParFile::Ties::Offset;
        else if (isParKeyword(k, par::kDef2))
            p.each = ParFile::Ties::Scale;
        else if (isParKeyword(k, par::kDef3))
            p.each = ParFile::Ties::Both;
        else if (isParKeyword(k, par::kSet))
            readSet(in, p);
    });
}

} // namespace

ParFile parseParFile(const std::string& path, const std::vector<std::string>& lines)
{
    ParFile p;
    p.path = path;
    p.present = true;
    Lines in(p.path, lines);
    while (!in.atEnd()) {
        const Text line = in.next();
        std::vector<std::string> t = tokens(line, true);
        if (t.empty())
            continue;
        std::string k = upper(t[0]);
        if (isParKeyword(k, par::kItermax)) {
            double v = valueOf(in, t, line);
            if (v < 1 || v != std::floor(v) || v > 1e6)
                in.fail("a whole number of iterations from 1 to 1000000 after \"Itermax\"", trimSpace(line));
            p.hasItermax = true;
            p.itermax = static_cast<int>(v);
        } else if (isParKeyword(k, par::kValstop)) {
            double v = valueOf(in, t, line);
            // The run refuses a correction above 1e6 as divergence: a limit
            // that high lets no pass ask for another, so the first one
            // would always pass for converged.
            if (!(v > 0 && v < 1e6))
                in.fail("a positive stop value below 1000000 after \"Valstop\"", trimSpace(line));
            p.hasValstop = true;
            p.valstop = v;
        } else if (isParKeyword(k, par::kDimension)) {
            double v = valueOf(in, t, line);
            if (v != 1 && v != 2 && v != 3)
                in.fail("the dimension 1, 2 or 3 after \"Dimension\"", trimSpace(line));
            p.dimension = static_cast<int>(v);
        } else if (isParKeyword(k, par::kModel)) {
            readModel(in, p);
        } else if (isParKeyword(k, par::kNotInDatum)) {
            readDatum(in, p);
        } else if (isParKeyword(k, par::kTacheo)) {
            readTacheo(in, p);
        }
    }
    return p;
}

namespace {

bool firstIs(const std::vector<Text>& words, Text keyword)
{
    return !words.empty() && isParKeyword(words[0], keyword);
}

const std::vector<Text>& nextWords(LenientLines& in)
{
    in.take();
    return in.words();
}

// A block after its keyword: unread when its first line is blank, else
// each line to `take` up to its END.
template <class F>
void lenientBlock(LenientLines& in, LenientParSink& sink, ParPlace block, F take)
{
    const std::vector<Text>* w = &nextWords(in);
    if (w->empty())
        return;
    sink.opened(block);
    for (; !firstIs(*w, par::kEnd); w = &nextWords(in))
        take(*w);
}

void lenientSet(LenientLines& in, LenientParSink& sink)
{
    for (ParPlace place : {ParPlace::SetId, ParPlace::SetOffset, ParPlace::SetK})
        sink.line(place, nextWords(in));
    for (const std::vector<Text>* w = &nextWords(in); !firstIs(*w, par::kEnd); w = &nextWords(in))
        sink.line(ParPlace::SetStation, *w);
}

} // namespace

void readLenientPar(LineSource& lines, LenientParSink& sink, bool datumBlock)
{
    LenientLines in(lines);
    auto lineOf = [&](ParPlace place) { return [&sink, place](const std::vector<Text>& w) { sink.line(place, w); }; };
    while (in.more()) {
        const std::vector<Text>& w = in.words();
        if (firstIs(w, par::kModel)) {
            lenientBlock(in, sink, ParPlace::Model, lineOf(ParPlace::Model));
        } else if (datumBlock && firstIs(w, par::kNotInDatum)) {
            lenientBlock(in, sink, ParPlace::Datum, lineOf(ParPlace::Datum));
        } else if (firstIs(w, par::kTacheo)) {
            lenientBlock(in, sink, ParPlace::Tacheo, [&](const std::vector<Text>& t) {
                if (firstIs(t, par::kSet))
                    lenientSet(in, sink);
                else
                    sink.line(ParPlace::Tacheo, t);
            });
        } else {
            sink.line(ParPlace::Top, w);
        }
    }
}

bool nameIsThere(const std::string& path)
{
    std::error_code ec;
    const auto type = std::filesystem::symlink_status(path, ec).type();
    return type != std::filesystem::file_type::not_found && ec != std::errc::filename_too_long;
}

ParFile readParFile(const std::string& path)
{
    // No parameter file: the defaults. A name that is there but cannot be
    // read (a link leading nowhere or in a loop included) is an error
    // (readTextLines says so), not a silent default.
    if (!nameIsThere(path)) {
        ParFile p;
        p.path = path;
        return p;
    }
    return parseParFile(path, linesUpTo(path, kLargestParFile, "parameter "));
}

} // namespace runinput
