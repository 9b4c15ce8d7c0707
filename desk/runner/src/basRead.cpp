// The listing reader: the coordinates, standard deviations and residual
// rows of a finished run, read by section titles and field positions in the
// layout the adjustment writes; and the header reader of an input file.
#include "runResults.h"

#include "ErrorHandler.h"
#include "basGeneral.h"
#include "formats/listing.h"
#include "formats/textrules.h"
#include "kalmor/errors.h"
#include "kalmor/format.h"
#include "kalmor/paths.h"
#include "kalmor/textfile.h"
#include "kalmor/ui.h"
#include "runinput.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace desk {

namespace {

// The file ended where the reader needs a further line.
struct EndOfListing {};

// The listing is not one run's whole listing: why, as the export says it.
struct NotWhole {
    std::string why;
};

// What the listing's summary counts: the final results list as many
// instruments and points.
struct Counted {
    bool seen = false;
    int instruments = 0, points = 0;
    bool plane = false, levelling = false;
};

// The final results as read: the 3-D stations whose three lines are whole,
// the number of whole values of each line of the point block (-1 for a
// line with a value cut short), and whether the reading stopped at a line
// that is no row of the table.
struct FinalTable {
    int stations = 0;
    std::vector<int> shapes;
    bool stray = false;
};

// The standard deviations as read: the rows whole as the engine writes
// them (a station's or point's deviations, in 2-D and 3-D its ellipse and
// an empty line), and whether a row was not.
struct DeviationRows {
    int whole = 0;
    bool stray = false;
};

// The engine writes a coordinate line as the name and then its first value
// right-aligned in the listing's coordinate width: the name ends that far
// before the value's end, whatever it holds ("S 1", the simulator's "1 0").
constexpr size_t kFirstValueWidth = listing::kCoordinateWidth;

// A 3-D station's lines after its name.
constexpr std::string_view kRotationLine = "RxRyRz :", kPositionLine = " xyz   :";

// A station's rotation or position line where a name belongs: the listing
// is damaged, and its words are no point's.
void RefuseStationLine(std::string_view line)
{
    if (line.substr(0, kRotationLine.size()) == kRotationLine || line.substr(0, kPositionLine.size()) == kPositionLine)
        throw EndOfListing{};
}

bool IsNumber(std::string_view word)
{
    double v = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), v);
    return !word.empty() && error == std::errc() && end == word.data() + word.size();
}

// Whether `word` is a value as the engine writes it, to `decimals` places: a
// cut one has fewer, or no point.
bool WholeValue(std::string_view word, int decimals)
{
    if (word == "inf" || word == "-inf" || word == "nan" || word == "-nan")
        return true;
    const size_t point = word.find('.');
    return IsNumber(word) && point != std::string_view::npos &&
           word.size() - point - 1 == static_cast<size_t>(decimals) &&
           word.find_first_not_of("0123456789", point + 1) == std::string_view::npos;
}

// A line of a table whose words after its first `names` fields are not all
// numbers (at least `least` of them) is none of its rows: a name cut short,
// a heading, another run's closing line, left where two runs wrote the
// listing at once or a run was cut short. The listing is refused rather
// than read into points and rows of zeros.
template <class Lines>
void RefuseUnlessRow(const Lines& in, int names, int least)
{
    if (in.count < names + least)
        throw EndOfListing{};
    for (int k = names + 1; k <= in.count; ++k)
        if (!IsNumber(in.field(k)))
            throw EndOfListing{};
}

// Where the name of a coordinate line ends; 0 for a line of no value where
// the engine writes its first one (its first word is then its name).
size_t CoordinateNameEnd(std::string_view line)
{
    const size_t firstEnd = line.find(' ');
    if (line.empty() || line[0] == ' ' || firstEnd == std::string_view::npos)
        return 0;
    for (size_t at = firstEnd; at < line.size();) {
        const size_t start = line.find_first_not_of(' ', at);
        if (start == std::string_view::npos)
            break;
        size_t end = line.find(' ', start);
        if (end == std::string_view::npos)
            end = line.size();
        at = end;
        if (end < kFirstValueWidth + firstEnd)
            continue;
        const size_t nameEnd = end - kFirstValueWidth;
        if (nameEnd <= start && line[nameEnd - 1] != ' ' && line.find_first_not_of(' ', nameEnd) == start &&
            IsNumber(line.substr(start, end - start)))
            return nameEnd;
    }
    return 0;
}

// The names of a run's stations and points in upper case. When one holds a
// field separator (a blank, a comma, a TAB), the rows of the residual lists
// and the deviation lines are read by these names rather than by their
// first fields.
class RunNames {
public:
    explicit RunNames(const OutputResults& r)
    {
        for (const auto* list : {&r.Stations, &r.Points})
            for (const OutputPoint& p : *list) {
                separated_ = separated_ || p.Name.find_first_of(" ,\t") != std::string::npos;
                longest_ = std::max(longest_, p.Name.size());
                names_.push_back(p.Name);
            }
        std::sort(names_.begin(), names_.end());
    }
    bool separated() const { return separated_; }
    // The lengths of the run's names `text` begins with before a blank or
    // its end, longest first.
    std::vector<size_t> prefixes(std::string_view text) const
    {
        std::string head(text.substr(0, longest_));
        for (char& c : head)
            c = textrules::upperChar(c);
        std::vector<size_t> out;
        for (size_t n = head.size(); n > 0; --n)
            if ((n == text.size() || text[n] == ' ') &&
                std::binary_search(names_.begin(), names_.end(), std::string_view(head).substr(0, n)))
                out.push_back(n);
        return out;
    }

private:
    std::vector<std::string> names_;
    size_t longest_ = 0;
    bool separated_ = false;
};

// The lines of a listing, each split into fields where it is read: views
// into the reader's block, no copy of a line or of a field but the names
// and values the results keep.
class Listing {
public:
    // The listing's first `lines` lines: its closing line is no result.
    Listing(const std::string& path, int lines) : in_(path), lines_(lines) {}

    bool atEnd() const { return !ahead_ && fileAtEnd(); }
    // The next line, split; the end of the file ends the reading with 0.
    void next()
    {
        if (atEnd())
            throw EndOfListing{};
        take();
    }
    void take()
    {
        if (ahead_) {
            held_.swap(next_);
            ahead_ = false;
            raw = held_;
        } else {
            raw = in_.lineView();
        }
        count = TokenizeViews(fields_, raw);
    }
    // Whether the line after this one begins with `key`; this one stays
    // the current line, split as it was.
    bool nextBegins(std::string_view key)
    {
        if (!ahead_) {
            if (fileAtEnd())
                return false;
            // The view lies in the reader's block, which the next line
            // overwrites.
            if (raw.data() != held_.data()) {
                held_.assign(raw);
                raw = held_;
                count = TokenizeViews(fields_, raw);
            }
            next_.assign(in_.lineView());
            ahead_ = true;
        }
        return std::string_view(next_).substr(0, key.size()) == key;
    }
    // The line as a name of `length` characters (it may hold blanks) and
    // the fields after it: field 1 is the name.
    void nameOf(size_t length)
    {
        std::vector<std::string_view> rest;
        const int n = TokenizeViews(rest, raw.substr(length));
        fields_.assign(2, textrules::trimBlanks(raw.substr(0, length)));
        fields_.insert(fields_.end(), rest.begin() + 1, rest.end());
        count = n + 1;
    }
    // A coordinate line: its name by the column of its first value.
    void coordinates()
    {
        if (const size_t end = CoordinateNameEnd(raw); end > 0 && count > 1 && end != FieldEnd(1))
            nameOf(end);
    }
    // Field k (from 1) as written; "" when the line has fewer.
    std::string_view field(int k) const
    {
        return k >= 1 && k <= count ? fields_[static_cast<size_t>(k)] : std::string_view();
    }
    // Field k in upper case, as names are kept.
    void name(int k, std::string& s) const
    {
        s.assign(field(k));
        for (char& c : s)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
    }
    void name(int k, PointName& s) const
    {
        s.assign(field(k));
        char* c = s.data();
        for (size_t i = 0, n = s.size(); i < n; ++i)
            if (c[i] >= 'a' && c[i] <= 'z')
                c[i] = static_cast<char>(c[i] - 'a' + 'A');
    }
    std::string name(int k) const
    {
        std::string s;
        name(k, s);
        return s;
    }
    double value(int k)
    {
        number_.assign(field(k));
        return plat::val(number_);
    }

    std::string_view raw;   // valid until the next line is taken
    int count = 0;

private:
    bool fileAtEnd() const { return in_.eof() || in_.lineNumber() >= lines_; }
    size_t FieldEnd(int k) const
    {
        const std::string_view f = field(k);
        return static_cast<size_t>(f.data() + f.size() - raw.data());
    }

    std::vector<std::string_view> fields_;
    std::string number_;
    plat::TextReader in_;
    int lines_;
    // A line looked ahead at, and the current line while it is looked at.
    std::string held_, next_;
    bool ahead_ = false;
};

// A note the engine writes among its results: the operation's name and a
// colon, then words ("red_dist: distance A B shorter than its height
// difference"), where a point's row has its name and numbers.
bool NoteLine(const Listing& in)
{
    const std::string_view first = in.field(1), second = in.field(2);
    if (first.size() < 2 || first.back() != ':' || second.empty())
        return false;
    double v = 0;
    const auto [end, error] = std::from_chars(second.data(), second.data() + second.size(), v);
    return error != std::errc() || end != second.data() + second.size();
}

// The point block of a listing without stations first: 2-D listings write
// the stations, first, with X, Y and their orientation, then the object
// points with X and Y; a 3-D listing writes every object point with X, Y
// and Z. So four fields are a height only when no line of the block has
// three: in a plane block they are a station's, whose orientation is its
// rotation about the third axis, as in 3-D. The block ends at a line
// without fields or at a note of the engine, or with the listing (an L1 run
// writes nothing after its coordinates).
void ReadPointBlock(Listing& in, OutputResults& r, FinalTable& table)
{
    const size_t first = r.Points.size();
    bool planar = false;
    std::vector<bool> oriented;
    while (in.count >= 1 && !NoteLine(in)) {
        RefuseStationLine(in.raw);
        in.coordinates();
        // A height; X and Y; X, Y and Z, or a plane station's orientation.
        if (in.count > 4)
            throw EndOfListing{};
        RefuseUnlessRow(in, 1, 1);
        bool whole = true;
        for (int k = 2; k <= in.count; ++k)
            whole = whole && WholeValue(in.field(k), listing::kCoordinateDecimals);
        table.shapes.push_back(whole ? in.count - 1 : -1);
        OutputPoint& p = r.Points.emplace_back();
        p.Listed = in.field(1);
        p.Name = in.name(1);
        if (in.count == 2) {
            p.Z = in.value(2);
        } else {
            p.X = in.value(2);
            p.Y = in.value(3);
            p.Z = in.value(4);
            planar = planar || in.count == 3;
        }
        oriented.push_back(in.count == 4);
        if (in.atEnd())
            break;
        in.next();
    }
    if (!planar)
        return;
    std::vector<OutputPoint> points;
    for (size_t i = first; i < r.Points.size(); ++i) {
        OutputPoint& p = r.Points[i];
        if (oriented[i - first]) {
            p.Rot3 = p.Z;
            p.Z = 0;
            r.Stations.push_back(std::move(p));
        } else {
            p.Z = 0;
            points.push_back(std::move(p));
        }
    }
    r.Points.resize(first);
    std::move(points.begin(), points.end(), std::back_inserter(r.Points));
}

// The residual list whose heading the line begins with; null for none.
const listing::ResidualSection* ResidualHeading(std::string_view line)
{
    for (const listing::ResidualSection& s : listing::kResidualSections)
        if (s.heading->begins(line))
            return &s;
    return nullptr;
}

// Whether the line heads a section whose lines the reader passes over.
bool PassedOverHeading(std::string_view line)
{
    for (const listing::Heading* h : listing::kPassedOverSections)
        if (h->begins(line))
            return true;
    return false;
}

std::vector<OutputPair>& Table(listing::ResidualList list, OutputResults& r)
{
    switch (list) {
    case listing::ResidualList::Distances: return r.Distances;
    case listing::ResidualList::HeightDiffs: return r.HeightDiffs;
    case listing::ResidualList::HorDirections: return r.HorDirections;
    case listing::ResidualList::VerDirections: break;
    }
    return r.VerDirections;
}

// The residual section whose heading the line begins with; null for none.
std::vector<OutputPair>* ResidualSection(std::string_view line, OutputResults& r)
{
    const listing::ResidualSection* s = ResidualHeading(line);
    return s ? &Table(s->list, r) : nullptr;
}

// The two names of a residual row, "from to values" (each name may hold
// blanks): the longest name of the run the row begins with that leaves a
// name of the run after it; false when there is none.
bool RowNames(std::string_view raw, const RunNames& names, std::string_view& from, std::string_view& to)
{
    for (size_t a : names.prefixes(raw)) {
        if (a + 1 >= raw.size())
            continue;
        const std::string_view rest = raw.substr(a + 1);
        const auto b = names.prefixes(rest);
        if (!b.empty()) {
            from = raw.substr(0, a);
            to = rest.substr(0, b.front());
            return true;
        }
    }
    return false;
}

void Upper(PointName& s)
{
    char* c = s.data();
    for (size_t i = 0, n = s.size(); i < n; ++i)
        c[i] = textrules::upperChar(c[i]);
}

// The rows after a residual heading, up to an empty line, into `rows`
// (passed over without them); false when the listing ends with the last
// of them. A run of names with blanks has its rows read by its names.
bool ReadRows(Listing& in, std::vector<OutputPair>* rows, const RunNames* names = nullptr)
{
    in.next();
    while (in.count >= 1) {
        if (rows) {
            // Two names, then the residual's values.
            if (in.count < 2)
                throw EndOfListing{};
            OutputPair& row = rows->emplace_back();
            std::string_view from, to;
            if (names && names->separated() && RowNames(in.raw, *names, from, to)) {
                row.From.assign(from);
                row.To.assign(to);
                Upper(row.From);
                Upper(row.To);
            } else {
                in.name(1, row.From);
                in.name(2, row.To);
            }
        }
        if (in.atEnd())
            return false;
        in.next();
    }
    return true;
}

// An L1 run lists its residuals with each pass, before its coordinates,
// each pass its kinds in the order of the lists: a list that comes again,
// or one of an earlier kind, begins the next pass. The last pass's rows are
// the run's residuals.
class PassRows {
public:
    void read(Listing& in, const listing::ResidualSection& s, const RunNames* names = nullptr)
    {
        if (static_cast<int>(s.list) <= last_)
            for (auto& rows : rows_)
                rows.clear();
        last_ = static_cast<int>(s.list);
        ReadRows(in, &rows_[static_cast<size_t>(s.list)], names);
    }
    bool empty() const
    {
        return std::all_of(rows_.begin(), rows_.end(), [](const auto& rows) { return rows.empty(); });
    }
    void handTo(OutputResults& r)
    {
        for (size_t k = 0; k < rows_.size(); ++k) {
            auto& table = Table(static_cast<listing::ResidualList>(k), r);
            table.insert(table.end(), std::make_move_iterator(rows_[k].begin()),
                         std::make_move_iterator(rows_[k].end()));
        }
    }

private:
    std::array<std::vector<OutputPair>, 4> rows_;
    int last_ = -1;
};

// The stations and points by name, stations first, each name's entries in
// their order: one sorted table of views into the names instead of a tree
// of strings, a lookup per deviation row of a large network.
class PointsByName {
public:
    using Range = std::pair<size_t, size_t>;   // [first, last) of a name's entries

    explicit PointsByName(std::initializer_list<std::vector<OutputPoint>*> lists)
    {
        for (auto* list : lists)
            for (auto& p : *list)
                all_.emplace_back(p.Name, &p);
        std::stable_sort(all_.begin(), all_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    Range find(std::string_view name) const
    {
        const auto [a, b] = std::equal_range(all_.begin(), all_.end(), Entry(name, nullptr),
                                             [](const Entry& x, const Entry& y) { return x.first < y.first; });
        return {size_t(a - all_.begin()), size_t(b - all_.begin())};
    }
    OutputPoint& operator[](size_t i) const { return *all_[i].second; }

private:
    using Entry = std::pair<std::string_view, OutputPoint*>;
    std::vector<Entry> all_;
};

// The 2-D and 3-D standard deviations: each name with its deviations, its
// ellipse line and an empty line. A name may belong to a station and to an
// object point (the rows follow the coordinates, stations first), so the
// k-th row of a name goes to the k-th entry of that name. The block ends at
// a line without fields after a name's empty line, or with the listing
// after it: a plane run, or one without station deviations, writes nothing
// after its last ellipse.
// A deviation line of a run of names with blanks: its name is the longest
// of the run's names it begins with.
void DeviationName(Listing& in, const RunNames& names)
{
    if (!names.separated())
        return;
    if (const auto n = names.prefixes(in.raw); !n.empty())
        in.nameOf(n.front());
}

void ReadEllipses(Listing& in, OutputResults& r, DeviationRows& rows, int values)
{
    const PointsByName byName({&r.Stations, &r.Points});
    const RunNames names(r);
    // The rows seen of each name, kept at its first entry.
    std::vector<size_t> seen(r.Stations.size() + r.Points.size(), 0);
    std::string name;
    in.next();
    in.next();
    while (in.count >= 1) {
        DeviationName(in, names);
        in.name(1, name);
        const auto [first, last] = byName.find(name);
        const size_t k = first < last ? seen[first]++ : 0;
        bool whole = first + k < last && in.count - 1 == values;
        for (int f = 2; f <= in.count; ++f)
            whole = whole && WholeValue(in.field(f), listing::kCoordinateDecimals);
        if (first + k < last) {
            OutputPoint& p = byName[first + k];
            p.SigX = in.value(2);
            p.SigY = in.value(3);
            p.SigZ = in.value(4);
            in.next();
            p.EllA = in.value(1);
            p.EllB = in.value(2);
            p.EllPhi = in.value(3);
            r.Deviations = true;
        } else {
            in.next();
        }
        whole = whole && in.count == 3 && WholeValue(in.field(1), listing::kCoordinateDecimals) &&
                WholeValue(in.field(2), listing::kCoordinateDecimals) &&
                WholeValue(in.field(3), listing::kEllipseAngleDecimals);
        in.next();
        whole = whole && in.count == 0;
        rows.whole += whole;
        rows.stray = rows.stray || !whole;
        if (in.atEnd())
            return;
        in.next();
    }
}

// The 1-D standard deviations: every line to the end is a name and the
// deviation of its height.
void ReadHeightDeviations(Listing& in, OutputResults& r, DeviationRows& rows)
{
    const PointsByName byName({&r.Points});
    const RunNames names(r);
    std::string name;
    for (;;) {
        if (in.count >= 1) {
            DeviationName(in, names);
            in.name(1, name);
            const auto [first, last] = byName.find(name);
            for (size_t i = first; i < last; ++i)
                byName[i].SigZ = in.value(2);
            r.Deviations = r.Deviations || first < last;
            // The rows run from the heading on; what the engine writes
            // after them is no row.
            const bool whole = first < last && in.count == 2 && WholeValue(in.field(2), listing::kCoordinateDecimals);
            rows.stray = rows.stray || !whole;
            rows.whole += !rows.stray;
        }
        if (in.atEnd())
            return;
        in.take();
    }
}

// A first pass over the listing: the lines before its closing line (-1
// when it has none: a cut listing), the summaries and closing lines it
// holds (a run's listing one of each), and, when `r` is given, the rows of each
// residual section, so that each table grows once: grown row by row, the
// tables of a large network would be moved about twice over into fresh
// memory.
int SurveyListing(const std::string& path, OutputResults* r, int& summaries, int& closings)
{
    std::vector<std::pair<std::vector<OutputPair>*, size_t>> found;
    plat::TextReader in(path);
    std::vector<OutputPair>* rows = nullptr;
    bool passing = false;
    int closing = -1;
    summaries = closings = 0;
    while (!in.eof()) {
        const std::string_view line = in.lineView();
        const bool blank = textrules::firstWord(line).empty();
        const bool end = line == kListingEnd;
        summaries += listing::kSummary.begins(line);
        closings += end;
        // Only blank lines may follow the closing line.
        if (!blank)
            closing = end ? in.lineNumber() - 1 : -1;
        if (!r || end)
            continue;
        // Every line after the title is a row, up to an empty line; the
        // lines of a section passed over are none.
        if (passing)
            passing = !blank;
        else if (rows && !blank)
            ++found.back().second;
        else if (!(passing = PassedOverHeading(line)) && (rows = ResidualSection(line, *r)))
            found.emplace_back(rows, 0);
    }
    // Two sections may fill one table (the two wordings of the height
    // differences).
    for (auto& [table, n] : found) {
        size_t all = table->size();
        for (auto& [other, m] : found)
            if (other == table)
                all += m;
        table->reserve(all);
    }
    return closing;
}

// Up to the coordinates' heading: an L1 run's residual lists come before
// it, each pass's. Both readings pass over the lists alike, so that a line
// among a list's rows is never taken for the heading by one and not by the
// other. The run's summary stands before the heading too: its "2D problem"
// or "1D problem" line marks the results of `kind`, and `counted` takes its
// counts of instruments and points.
bool ToFinalResults(Listing& in, PassRows* passes, const RunNames* names = nullptr, OutputResults* kind = nullptr,
                    Counted* counted = nullptr)
{
    for (;;) {
        if (in.atEnd())
            return false;
        in.take();
        if (listing::kFinalResults.begins(in.raw))
            return true;
        if (kind && listing::kPlaneProblem.begins(in.raw))
            kind->Plane = true;
        if (kind && listing::kLevellingProblem.begins(in.raw))
            kind->Levelling = true;
        if (counted && listing::kSummary.begins(in.raw))
            counted->seen = true;
        if (counted && counted->seen) {
            counted->plane = counted->plane || listing::kPlaneProblem.begins(in.raw);
            counted->levelling = counted->levelling || listing::kLevellingProblem.begins(in.raw);
            // The count stands after the words, alone.
            const auto count = [&](int& to) {
                const std::string_view n = in.field(in.count);
                const auto [end, error] = std::from_chars(n.data(), n.data() + n.size(), to);
                if (error != std::errc() || end != n.data() + n.size() || to < 0)
                    to = -1;   // a count no run writes: the listing is refused
            };
            if (listing::kInstrumentCount.begins(in.raw))
                count(counted->instruments);
            if (listing::kPointCount.begins(in.raw))
                count(counted->points);
        }
        if (PassedOverHeading(in.raw)) {
            if (!ReadRows(in, nullptr))
                return false;
        } else if (const listing::ResidualSection* s = ResidualHeading(in.raw)) {
            if (passes)
                passes->read(in, *s, names);
            else
                ReadRows(in, nullptr);
        }
    }
}

// A 3-D station's rotation line as the engine writes it: three rotations,
// a fourth where it estimates one more, all to one count of decimals (the
// older layout's fewer).
bool WholeRotations(const Listing& in)
{
    const int values = in.count - 2;
    if (values < 3 || values > 4)
        return false;
    for (int decimals : {listing::kRotationDecimals, listing::kCoordinateDecimals}) {
        bool all = true;
        for (int k = 3; k <= in.count; ++k)
            all = all && WholeValue(in.field(k), decimals);
        if (all)
            return true;
    }
    return false;
}

// A 3-D station's position line as the engine writes it: X, Y and Z, then
// where it estimates them its offset and its scale (the older layout its
// offset alone).
bool WholePosition(const Listing& in)
{
    const int values = in.count - 2;
    if (values < 3 || values > 5)
        return false;
    for (int k = 1; k <= values; ++k)
        if (!WholeValue(in.field(k + 2), k == 5 ? listing::kScaleDecimals : listing::kCoordinateDecimals))
            return false;
    return true;
}

// What the summary counts, as a refusal names it ("8 stations and points").
std::string CountedText(const Counted& c)
{
    const int n = c.instruments + c.points;
    return std::to_string(n) + " " +
           (c.instruments > 0 && c.points > 0 ? "stations and points"
            : c.instruments > 0               ? (n == 1 ? "station" : "stations")
                                              : (n == 1 ? "point" : "points"));
}

// The standard deviations against the summary: a row for every station and
// point it counts, each whole. A levelling run's rows run to the end of the
// listing, so there only the first are held against it.
void HoldDeviations(const Counted& c, const DeviationRows& rows, bool heights)
{
    const int wanted = c.instruments + c.points;
    if (heights ? rows.whole >= wanted : !rows.stray && rows.whole == wanted)
        return;
    if (rows.whole < wanted)
        throw NotWhole{"its standard deviations hold " + std::to_string(rows.whole) + " of the " + CountedText(c) +
                       " its summary counts"};
    throw NotWhole{"its standard deviations hold lines beyond the " + CountedText(c) + " its summary counts"};
}

// The final results against the summary: as many whole stations and points
// as it counts, and no other line. A plane run lists its stations first,
// with their orientation; a levelling run every point alike.
void HoldAgainstSummary(const Counted& c, const FinalTable& t)
{
    if (c.instruments < 0 || c.points < 0)
        throw NotWhole{"its summary's counts of instruments and points cannot be read"};
    const int wanted = c.instruments + c.points;
    bool stray = t.stray || ((c.plane || c.levelling) && t.stations > 0);
    int whole = c.plane || c.levelling ? 0 : t.stations;
    for (size_t i = 0; i < t.shapes.size(); ++i) {
        const bool station = c.plane && static_cast<int>(i) < c.instruments;
        const int values = c.levelling ? 1 : c.plane ? (station ? 3 : 2) : 3;
        if (t.shapes[i] == values)
            ++whole;
        else
            stray = true;
    }
    // In 3-D the station block and the point block are apart.
    if (!c.plane && !c.levelling && t.stations != c.instruments)
        stray = true;
    if (!stray && whole == wanted)
        return;
    const std::string counted = CountedText(c);
    if (whole < wanted)
        throw NotWhole{"its final results hold " + std::to_string(whole) + " of the " + counted +
                       " its summary counts"};
    throw NotWhole{"its final results hold lines beyond the " + counted + " its summary counts"};
}

// The final results: a 3-D listing's stations, then the point block.
void ReadFinalTable(Listing& in, OutputResults& r, FinalTable& table)
{
    in.next();
    in.next();
    // A 3-D listing without stations has their block as an empty line.
    if (in.count == 0)
        in.next();
    // A station's name line (it may hold blanks) is followed by its
    // rotations.
    if (in.count == 1 || (in.count > 1 && in.nextBegins(kRotationLine))) {
        while (in.count >= 1) {
            RefuseStationLine(in.raw);
            // A station is its name, its rotations and its position: a
            // name without them is no station's (one cut short).
            if (!in.nextBegins(kRotationLine))
                throw EndOfListing{};
            OutputPoint& s = r.Stations.emplace_back();
            s.Listed = in.count > 1 ? textrules::trimBlanks(in.raw) : in.field(1);
            s.Name = s.Listed;
            for (char& c : s.Name)
                c = textrules::upperChar(c);
            in.next();
            RefuseUnlessRow(in, 2, 3);
            bool whole = WholeRotations(in);
            s.Rot1 = in.value(3);
            s.Rot2 = in.value(4);
            s.Rot3 = in.value(5);
            if (!in.nextBegins(kPositionLine))
                throw EndOfListing{};
            in.next();
            RefuseUnlessRow(in, 2, 3);
            whole = whole && WholePosition(in);
            s.X = in.value(3);
            s.Y = in.value(4);
            s.Z = in.value(5);
            table.stations += whole;
            in.next();
        }
        in.next();
    }
    if (!listing::hasOneTailedWords(in.raw))
        ReadPointBlock(in, r, table);
}

int Read(const std::string& path, int lines, Listing& in, OutputResults& r, bool readStatistics)
{
    PassRows passes;
    Counted counted;
    if (!ToFinalResults(in, readStatistics ? &passes : nullptr, nullptr, &r, &counted))
        return 0;
    const bool passRows = !passes.empty();
    std::array<size_t, 4> held{};
    for (size_t k = 0; k < held.size(); ++k)
        held[k] = Table(static_cast<listing::ResidualList>(k), r).size();
    passes.handTo(r);
    FinalTable table;
    try {
        ReadFinalTable(in, r, table);
    } catch (const EndOfListing&) {
        // Without a summary there is nothing to say of the table but that
        // it cannot be read.
        if (!counted.seen)
            throw;
        table.stray = true;
    }
    if (counted.seen)
        HoldAgainstSummary(counted, table);
    if (!readStatistics)
        return 1;
    // An L1 run's rows came before the names: read again by them.
    const RunNames names(r);
    if (names.separated() && passRows) {
        for (size_t k = 0; k < held.size(); ++k)
            Table(static_cast<listing::ResidualList>(k), r).resize(held[k]);
        Listing again(path, lines);
        PassRows named;
        ToFinalResults(again, &named, &names);
        named.handTo(r);
    }
    while (!in.atEnd()) {
        in.take();
        if (PassedOverHeading(in.raw)) {
            if (!ReadRows(in, nullptr))
                return 1;
        } else if (auto* rows = ResidualSection(in.raw, r)) {
            // The simple residual analysis ends the file with its last row.
            if (!ReadRows(in, rows, &names))
                return 1;
        } else if (listing::kStandardDeviations.begins(in.raw)) {
            DeviationRows rows;
            bool heights = false;
            try {
                in.next();
                heights = !listing::kPointEllipse.begins(in.raw);
                if (heights)
                    ReadHeightDeviations(in, r, rows);
                else
                    ReadEllipses(in, r, rows, counted.plane ? 2 : 3);
            } catch (const EndOfListing&) {
                if (!counted.seen)
                    throw;
                rows.stray = true;
            }
            if (counted.seen)
                HoldDeviations(counted, rows, heights);
            if (heights)
                return 1;
        }
    }
    return 1;
}

} // namespace

int ReadOutputFile(const std::string& folder, const std::string& fileName, OutputResults& results, bool readStatistics,
                   std::string* notWhole)
{
    const std::string path = folder + fileName;
    if (!FileExists(path))
        return -1;
    try {
        int summaries = 0, closings = 0;
        const int lines = SurveyListing(path, readStatistics ? &results : nullptr, summaries, closings);
        if (lines < 0)
            return -2;
        // Another run's lines after a whole listing, or among its own (two
        // runs at once, a shared drive without working locks): the results
        // of neither are known whole. Without a summary the listing is none
        // the engine wrote, and is read as it stands.
        if (summaries > 1 || (summaries == 1 && closings > 1))
            throw NotWhole{"it holds the lines of more than one run"};
        Listing in(path, lines);
        return Read(path, lines, in, results, readStatistics);
    } catch (const NotWhole& refused) {
        if (notWhole)
            *notWhole = refused.why;
        return -3;
    } catch (const EndOfListing&) {
        return 0;
    } catch (plat::RtError& e) {
        // An unreadable file or a line of more fields than a listing has.
        ErrorHandler(e, "basRead-ReadOutputFile");
        return 0;
    }
}

std::vector<std::string> ReadRunStatistics(const std::string& listingPath)
{
    // The first of each: a run writes its variance block once.
    std::string sigma, one, two, none;
    try {
        plat::TextReader in(listingPath);
        while (!in.eof()) {
            const std::string_view line = in.lineView();
            const auto take = [&](std::string& to, const listing::Heading& h) {
                if (to.empty() && h.begins(line))
                    to.assign(line);
            };
            take(sigma, listing::kSigmaAposteriori);
            take(one, listing::kOneTailedPass);
            take(one, listing::kOneTailedFail);
            take(two, listing::kTwoTailedPass);
            take(two, listing::kTwoTailedFail);
            take(none, listing::kNoDegreeOfFreedom);
        }
    } catch (const plat::RtError&) {
        return {};
    }
    std::vector<std::string> lines;
    for (const std::string* l : {&sigma, &one, &two, &none})
        if (!l->empty())
            lines.push_back(*l);
    return lines;
}

std::vector<std::string> TakeHeldCoordinates(OutputResults& r, const std::string& inputPath)
{
    if (!r.Plane && !r.Levelling)
        return {};
    const std::vector<runinput::StartingPoint> start =
        runinput::startingCoordinates(runinput::readInputFile(plat::toNative(inputPath)));
    std::vector<std::string> lacking;
    for (auto* list : {&r.Stations, &r.Points})
        for (OutputPoint& p : *list) {
            const auto found = std::find_if(start.begin(), start.end(), [&](const runinput::StartingPoint& s) {
                return textrules::sameNoCase(s.name, p.Name);
            });
            if (found == start.end() || !found->known) {
                lacking.push_back(p.Listed.empty() ? p.Name : p.Listed);
                continue;
            }
            if (r.Plane) {
                p.Z = found->x[2];
            } else {
                p.X = found->x[0];
                p.Y = found->x[1];
            }
        }
    return lacking;
}

std::string ReadStopReason(const std::string& listingPath)
{
    std::string reason;
    try {
        plat::TextReader in(listingPath);
        bool within = false;
        while (!in.eof()) {
            const std::string_view line = in.lineView();
            if (line == kListingEnd || textrules::firstWord(line).empty()) {
                within = false;
                continue;
            }
            const bool starts = std::any_of(std::begin(listing::kStopNotes), std::end(listing::kStopNotes),
                                            [&](std::string_view key) { return line.substr(0, key.size()) == key; });
            if (starts)
                reason.clear();
            if (starts || within)
                reason += (reason.empty() ? "" : "\n") + std::string(textrules::trimBlanks(line));
            within = starts || within;
        }
    } catch (const plat::RtError&) {
        return {};
    }
    return reason;
}

bool ReadInputHeader(const std::string& folder, const std::string& fileName, std::string& project,
                     std::string& task, std::string& runDate)
{
    const std::string path = folder + fileName;
    if (!FileExists(path)) {
        plat::ui().msgBox("File " + path + " does not exist!", "File Not Found", plat::Buttons::OK,
                          plat::Icon::Critical);
        return false;
    }
    plat::TextReader in(path);
    std::vector<std::string> fields;
    if (in.eof())
        return true;
    in.lineInput();
    int count = 0;
    std::string line;
    while (count < 1) {
        if (in.eof())
            return true;
        line = in.lineInput();
        count = Tokenize(fields, line);
    }
    for (int keys = 0; keys < 4;) {
        if (count >= 1) {
            const std::string& key = fields[1];
            std::string* target = key == "PROJECT" ? &project : key == "TASK" ? &task : key == "DATE" ? &runDate
                                                                                                   : nullptr;
            if (target || key == "LISTING") {
                const size_t eq = line.find('=');
                const std::string value = eq == std::string::npos ? line : line.substr(eq + 1);
                if (target)
                    *target = value;
                ++keys;
            }
        }
        if (keys == 4 || in.eof())
            break;
        line = in.lineInput();
        count = Tokenize(fields, line);
    }
    return true;
}

} // namespace desk
