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
#include "kalmor/textfile.h"
#include "kalmor/ui.h"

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

// The lines of a listing, each split into fields where it is read: views
// into the reader's block, no copy of a line or of a field but the names
// and values the results keep.
class Listing {
public:
    // The listing's first `lines` lines: its closing line is no result.
    Listing(const std::string& path, int lines) : in_(path), lines_(lines) {}

    bool atEnd() const { return in_.eof() || in_.lineNumber() >= lines_; }
    // The next line, split; the end of the file ends the reading with 0.
    void next()
    {
        if (atEnd())
            throw EndOfListing{};
        take();
    }
    void take()
    {
        raw = in_.lineView();
        count = TokenizeViews(fields_, raw);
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
    std::vector<std::string_view> fields_;
    std::string number_;
    plat::TextReader in_;
    int lines_;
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
// object points with X and Y, stations with X, Y and their orientation; a
// 3-D listing writes every object point with X, Y and Z. So four fields are
// a height only when no line of the block has three. The block ends at a
// line without fields or at a note of the engine, or with the listing (an
// L1 run writes nothing after its coordinates).
void ReadPointBlock(Listing& in, OutputResults& r)
{
    const size_t first = r.Points.size();
    bool planar = false;
    while (in.count >= 1 && !NoteLine(in)) {
        OutputPoint& p = r.Points.emplace_back();
        p.Name = in.name(1);
        if (in.count == 2) {
            p.Z = in.value(2);
        } else {
            p.X = in.value(2);
            p.Y = in.value(3);
            p.Z = in.value(4);
            planar = planar || in.count == 3;
        }
        if (in.atEnd())
            break;
        in.next();
    }
    if (planar)
        for (size_t i = first; i < r.Points.size(); ++i)
            r.Points[i].Z = 0;
}

// The residual list whose heading the line begins with; null for none.
const listing::ResidualSection* ResidualHeading(std::string_view line)
{
    for (const listing::ResidualSection& s : listing::kResidualSections)
        if (s.heading->begins(line))
            return &s;
    return nullptr;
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

// The rows after a residual heading, up to an empty line; false when the
// listing ends with the last of them.
bool ReadRows(Listing& in, std::vector<OutputPair>& rows)
{
    in.next();
    while (in.count >= 1) {
        OutputPair& row = rows.emplace_back();
        in.name(1, row.From);
        in.name(2, row.To);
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
    void read(Listing& in, const listing::ResidualSection& s)
    {
        if (static_cast<int>(s.list) <= last_)
            for (auto& rows : rows_)
                rows.clear();
        last_ = static_cast<int>(s.list);
        ReadRows(in, rows_[static_cast<size_t>(s.list)]);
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
void ReadEllipses(Listing& in, OutputResults& r)
{
    const PointsByName byName({&r.Stations, &r.Points});
    // The rows seen of each name, kept at its first entry.
    std::vector<size_t> seen(r.Stations.size() + r.Points.size(), 0);
    std::string name;
    in.next();
    in.next();
    while (in.count >= 1) {
        in.name(1, name);
        const auto [first, last] = byName.find(name);
        const size_t k = first < last ? seen[first]++ : 0;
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
            in.next();
        } else {
            in.next();
            in.next();
        }
        if (in.atEnd())
            return;
        in.next();
    }
}

// The 1-D standard deviations: every line to the end is a name and the
// deviation of its height.
void ReadHeightDeviations(Listing& in, OutputResults& r)
{
    const PointsByName byName({&r.Points});
    std::string name;
    for (;;) {
        if (in.count >= 1) {
            in.name(1, name);
            const auto [first, last] = byName.find(name);
            for (size_t i = first; i < last; ++i)
                byName[i].SigZ = in.value(2);
            r.Deviations = r.Deviations || first < last;
        }
        if (in.atEnd())
            return;
        in.take();
    }
}

// A first pass over the listing: the lines before its closing line (-1
// when it has none: a cut listing), and, when `r` is given, the rows of each
// residual section, so that each table grows once: grown row by row, the
// tables of a large network would be moved about twice over into fresh
// memory.
int SurveyListing(const std::string& path, OutputResults* r)
{
    std::vector<std::pair<std::vector<OutputPair>*, size_t>> found;
    plat::TextReader in(path);
    std::vector<OutputPair>* rows = nullptr;
    int closing = -1;
    while (!in.eof()) {
        const std::string_view line = in.lineView();
        const bool blank = textrules::firstWord(line).empty();
        const bool end = line == kListingEnd;
        // Only blank lines may follow the closing line.
        if (!blank)
            closing = end ? in.lineNumber() - 1 : -1;
        if (!r || end)
            continue;
        // Every line after the title is a row, up to an empty line.
        if (rows && !blank)
            ++found.back().second;
        else if ((rows = ResidualSection(line, *r)))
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

int Read(Listing& in, OutputResults& r, bool readStatistics)
{
    PassRows passes;
    for (;;) {
        if (in.atEnd())
            return 0;
        in.take();
        if (listing::kFinalResults.begins(in.raw))
            break;
        if (listing::kPlaneProblem.begins(in.raw))
            r.Plane = true;
        if (const listing::ResidualSection* s = readStatistics ? ResidualHeading(in.raw) : nullptr)
            passes.read(in, *s);
    }
    passes.handTo(r);
    in.next();
    in.next();
    // A 3-D listing without stations has their block as an empty line.
    if (in.count == 0)
        in.next();
    if (in.count == 1) {
        while (in.count >= 1) {
            OutputPoint& s = r.Stations.emplace_back();
            s.Name = in.name(1);
            in.next();
            s.Rot1 = in.value(3);
            s.Rot2 = in.value(4);
            s.Rot3 = in.value(5);
            in.next();
            s.X = in.value(3);
            s.Y = in.value(4);
            s.Z = in.value(5);
            in.next();
        }
        in.next();
    }
    if (!listing::hasOneTailedWords(in.raw))
        ReadPointBlock(in, r);
    if (!readStatistics)
        return 1;
    while (!in.atEnd()) {
        in.take();
        if (auto* rows = ResidualSection(in.raw, r)) {
            // The simple residual analysis ends the file with its last row.
            if (!ReadRows(in, *rows))
                return 1;
        } else if (listing::kStandardDeviations.begins(in.raw)) {
            in.next();
            if (listing::kPointEllipse.begins(in.raw)) {
                ReadEllipses(in, r);
            } else {
                ReadHeightDeviations(in, r);
                return 1;
            }
        }
    }
    return 1;
}

} // namespace

int ReadOutputFile(const std::string& folder, const std::string& fileName, OutputResults& results,
                   bool readStatistics)
{
    const std::string path = folder + fileName;
    if (!FileExists(path))
        return -1;
    try {
        const int lines = SurveyListing(path, readStatistics ? &results : nullptr);
        if (lines < 0)
            return -2;
        Listing in(path, lines);
        return Read(in, results, readStatistics);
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
