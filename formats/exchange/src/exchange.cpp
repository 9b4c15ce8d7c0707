/*
 * Converts between Point values and the fixed-column text lines of the exchange files: the point
 * database file (DBS, after its header), XYZ, INU, STA and the target file (TRG). Writers build
 * each line with Line, which places items at 1-based columns, and format numbers with figure.
 * Readers split lines with words, and with nameAndValues where a name may hold blanks. Each reader
 * records its first refused line through a Reader into the Contents it returns, together with
 * everything read before that line. Target lines pass through targetLine and then trgRecord before
 * readTrg sorts them by keyword.
 */
#include "formats/exchange.h"

#include "formats/textrules.h"
#include "inputlayout.h"

#include <cerrno>
#include <cstring>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <utility>

namespace exchange {

// Every STA entry is followed by a line of exactly this text. readSta compares the whole line, so
// a gap line with a trailing blank or carriage return is refused.
const char* const kStaGap = " ";

namespace {

// One line of items placed at their columns.
class Line {
public:
    // Puts item at the 1-based column, so "P1" at 1 and a coordinate at 10 give "P1" followed by
    // seven blanks. textrules::placeApart handles text that already reaches the column: a
    // nine-letter name at 1 followed by an item at 10 comes out with one blank between them.
    // Writers chain their items in rising column order.
    Line& at(int column, std::string_view item)
    {
        textrules::placeApart(text_, column, item);
        return *this;
    }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// "####0.00000" in 11: the coordinates of every file but .XYZ and .STA.
std::string coordinate(double v)
{
    // Example: 1010.123 gives " 1010.12300". A value of 100,000 or more takes more than 11
    // characters and is kept whole, never cut.
    return figure(v, 5, 11);
}

// The coordinates of a target-file line, each followed by its status word.
Line& unknowns(Line& line, const Point& p)
{
    // x, y and z go at columns 22, 38 and 54, and "UNK" follows x and y at +12. trgRecord later
    // collects these status words.
    return line.at(22, coordinate(p.x)).at(34, "UNK").at(38, coordinate(p.y)).at(50, "UNK").at(54, coordinate(p.z));
}

// Both "PTDST" and "PTDIST" read as PtDist. keywordText returns the first entry for a keyword, so
// PtDist is written "PTDST". keywordOf needs the exact upper-case text, which targetLine supplies.
constexpr std::pair<const char*, Keyword> kKeywords[] = {
    {"THEO", Keyword::Theo}, {"POINT", Keyword::Point},   {"SCALE", Keyword::Scale},   {"COLL", Keyword::Coll},
    {"PDIR", Keyword::PDir}, {"SDIR", Keyword::SDir},     {"DIST", Keyword::Dist},     {"PTDST", Keyword::PtDist},
    {"HDIF", Keyword::HDif}, {"PTHDIF", Keyword::PtHDif}, {"PTDIST", Keyword::PtDist},
};

Keyword keywordOf(std::string_view text)
{
    for (const auto& [t, k] : kKeywords)
        if (text == t)
            return k;
    // Any text not in the table, lower case included, gives None.
    return Keyword::None;
}

// What a reader takes from a line; the first refused line ends the reading.
class Reader {
public:
    // Holds a reference to the caller's Contents, so it must not outlive it. capacity_ is the
    // longest name the reading program holds.
    Reader(std::size_t capacity, Contents& c) : capacity_(capacity), c_(c) {}
    bool refuse(std::size_t index, std::string why)
    {
        c_.refused = Refusal{static_cast<int>(index) + 1, std::move(why)};
        return false;
    }
    // A name word the program holds, or the line refused.
    bool name(std::size_t index, std::string_view word, std::string& to)
    {
        // nameRefusal gives an empty reason when the name's byte length fits capacity_.
        std::string why = nameRefusal(word, capacity_);
        if (!why.empty()) {
            refuse(index, std::move(why));
            // Marks the refusal as one of name length rather than layout; refused was just set by
            // refuse, so the dereference is valid.
            c_.refused->name = true;
            return false;
        }
        to.assign(word);
        return true;
    }
    bool value(std::size_t index, std::string_view word, double& to)
    {
        const auto v = number(word);
        if (!v)
            return refuse(index, "\"" + std::string(word) + "\" is no number");
        to = *v;
        return true;
    }
    bool count(std::size_t index, const std::vector<std::string_view>& w, std::size_t expected)
    {
        // The count must match exactly, so extra words are refused as well as missing ones, e.g.
        // "3 words where the line has 4".
        return w.size() == expected ||
               refuse(index, std::to_string(w.size()) + " words where the line has " + std::to_string(expected));
    }
    // A line of the name and the values at `at` (word numbers from 0).
    bool point(std::size_t index, const std::vector<std::string_view>& w,
               std::initializer_list<std::pair<std::size_t, double Point::*>> at, std::vector<Point>& to)
    {
        // w must reach every index in at. Callers ensure this with count or, for STA stations,
        // with the word count that chose the station layout. Members not named in at keep Point's
        // defaults. Nothing is pushed for a refused line, so to holds only the lines before it.
        Point p;
        if (!name(index, w[0], p.name))
            return false;
        for (const auto& [k, member] : at)
            if (!value(index, w[k], p.*member))
                return false;
        to.push_back(std::move(p));
        return true;
    }

private:
    std::size_t capacity_;
    // The Contents that refusals are written into, owned by the read function's caller.
    Contents& c_;
};

bool blank(std::string_view line)
{
    return words(line).empty();
}

// The same six separators that words splits on, so trimmed and words agree on what a blank is.
bool space(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && space(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && space(s.back()))
        s.remove_suffix(1);
    return s;
}

// A line of a name and `values` words after it: the name is all that
// stands before the last `values` words, so it may hold blanks. The words
// with the name first; fewer than values + 1 words give the words as they
// are, for the count to refuse.
std::vector<std::string_view> nameAndValues(std::string_view line, std::size_t values)
{
    // Example with values 3: "S 1   1.0 2.0 3.0" splits into five words and first = 2. The name is
    // the trimmed text before "1.0", which is "S 1", giving {"S 1", "1.0", "2.0", "3.0"}.
    std::vector<std::string_view> w = words(line);
    if (w.size() <= values + 1)
        return w;
    const std::size_t first = w.size() - values;
    // The words are views into line, so their pointer distance measures the name's extent. Its
    // inner blanks stay as written and only its outer ones are trimmed.
    const std::string_view name = trimmed(line.substr(0, static_cast<std::size_t>(w[first].data() - line.data())));
    w.erase(w.begin(), w.begin() + static_cast<std::ptrdiff_t>(first));
    w.insert(w.begin(), name);
    return w;
}

// An optional sign, then at least one digit and nothing else: "-12" passes, while a bare sign and
// "1.5" do not.
bool isInteger(std::string_view w)
{
    if (!w.empty() && (w[0] == '-' || w[0] == '+'))
        w.remove_prefix(1);
    if (w.empty())
        return false;
    for (char c : w)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The value after the header's "  :  " ("Job Id   :  <project>").
std::string headerValue(std::string_view line)
{
    // Takes everything after the first ":  ", including the value's own leading blanks: "Job Id
    // :   Engine" gives " Engine". A line without ":  " gives an empty value.
    const std::size_t colon = line.find(":  ");
    return colon == std::string_view::npos ? std::string() : std::string(line.substr(colon + 3));
}

} // namespace

// Rounds with inputlayout::fixed in decimal rounding, then right-aligns the text in width. Text
// longer than width is returned whole: 123456.7 with 5 decimals in 11 gives "123456.70000". With
// integerDigit false, a leading "0." loses its zero after any sign, so 0.012345 at 6 decimals
// becomes ".012345" and -0.5 becomes "-.500000".
std::string figure(double value, int decimals, std::size_t width, bool integerDigit)
{
    std::string text = inputlayout::fixed(value, decimals, inputlayout::Rounding::Decimal);
    if (!integerDigit) {
        const std::size_t zero = text[0] == '-' ? 1 : 0;
        if (text.compare(zero, 2, "0.") == 0)
            text.erase(zero, 1);
    }
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string dbsHeader(std::string_view date, std::string_view location, std::string_view survey)
{
    // Places the date at column 1, the location at 11 and the survey at 21, the columns readDbs
    // reads back. With both names empty, the line is still padded out to 20 characters.
    return Line().at(1, date).at(11, location).at(21, survey).text();
}

// Returns an empty string when readDbs will give both names back as written; otherwise it returns
// every reason, joined by "; ". A blank at either end would be trimmed away on reading. A location
// longer than kDbsLocationWidth is read only up to its first blank, so one that holds a blank
// cannot be told apart from the survey.
std::string dbsHeaderRefusal(std::string_view location, std::string_view survey)
{
    std::string why;
    for (const std::string_view name : {location, survey})
        if (!name.empty() && (name.front() == ' ' || name.back() == ' '))
            why += (why.empty() ? "" : "; ") + std::string("the name \"") + std::string(name) +
                   "\" begins or ends with a blank";
    if (location.size() > kDbsLocationWidth && location.find(' ') != std::string_view::npos)
        why += (why.empty() ? "" : "; ") + std::string("the name \"") + std::string(location) +
               "\" holds a blank and is longer than the header's " + std::to_string(kDbsLocationWidth) +
               " columns for it";
    return why;
}

const char* const kDbsNoValue = "NONE";

// The comparison ignores case, so "none" and "None" count too.
bool dbsNoValue(std::string_view word)
{
    return textrules::upper(word) == kDbsNoValue;
}

// Only Lacks::height gets the plane wording; every other value, nothing included, gets the
// levelling wording.
std::string dbsNoValueRefusal(std::string_view name, Lacks lacks)
{
    const bool plane = lacks == Lacks::height;
    return "the point " + std::string(name) + " is of " + (plane ? "a plane" : "a levelling") +
           " run, whose results hold no " + (plane ? "heights" : "positions") +
           ": the point database keeps 3-dimensional points and would store it at " +
           (plane ? "height 0" : "X and Y 0");
}

std::string dbsLine(const Point& p)
{
    // A lacking value is written as NONE right-aligned in the 11 columns a coordinate takes, so
    // the line keeps its columns and its word count. Lacks::position blanks both X and Y, while
    // Lacks::height blanks only Z.
    const auto value = [&p](double v, Lacks lacking) {
        return p.lacks == lacking ? std::string(11 - std::strlen(kDbsNoValue), ' ') + kDbsNoValue : coordinate(v);
    };
    // The three 0.0 items are fixed text; readDbs refuses any line whose second to fourth words
    // differ from it.
    return Line()
        .at(1, p.name)
        .at(11, "0.0")
        .at(23, "0.0")
        .at(35, "0.0")
        .at(46, value(p.x, Lacks::position))
        .at(58, value(p.y, Lacks::position))
        .at(70, value(p.z, Lacks::height))
        .at(82, figure(p.ellPhi, 1, 5))
        .at(88, figure(p.ellA, 5, 7))
        .at(96, figure(p.ellB, 5, 7))
        .at(104, figure(p.sigZ, 5, 7))
        .text();
}

std::vector<std::string> xyzHeader(std::string_view project, std::string_view task, std::string_view written,
                                   std::string_view fileName, std::string_view runDate)
{
    const auto item = [](const char* key, std::string_view value) { return key + std::string(value); };
    // Writes eleven lines. readXyz takes the five values back from the third to seventh lines with
    // headerValue, which is why each key ends in ":  ".
    return {" ",
            " ",
            item("Job Id   :  ", project),
            item("Part Id  :  ", task),
            item("Date     :  ", written),
            item("File     :  ", fileName),
            item("Run      :  ", runDate),
            "Final object point coordinates and standard errors",
            " ",
            "               X             Y            Z          SX      SY      SZ",
            " "};
}

std::string xyzLine(const Point& p)
{
    // Coordinates take six decimals in 12 columns. The sigmas lose their integer zero in 7
    // columns, so 0.012345 becomes ".012345".
    return Line()
        .at(1, p.name)
        .at(11, figure(p.x, 6, 12))
        .at(25, figure(p.y, 6, 12))
        .at(39, figure(p.z, 6, 12))
        .at(54, figure(p.sigX, 6, 7, false))
        .at(62, figure(p.sigY, 6, 7, false))
        .at(70, figure(p.sigZ, 6, 7, false))
        .text();
}

std::string inuLine(const Point& p)
{
    // readInu reads this line word by word, so INU names must not hold blanks (see
    // namesMayHoldBlanks).
    return Line().at(1, p.name).at(10, coordinate(p.x)).at(25, coordinate(p.y)).at(40, coordinate(p.z)).text();
}

std::string staStationLine(const Point& p)
{
    // The rotations start at column 56. readSta uses a line length of at least 56 to tell a
    // station line whose name holds blanks from a point line.
    return Line()
        .at(1, p.name)
        .at(10, figure(p.x, 5, 14))
        .at(25, figure(p.y, 5, 14))
        .at(40, figure(p.z, 5, 14))
        .at(56, figure(p.rot1, 5, 8))
        .at(66, figure(p.rot2, 5, 8))
        .at(76, figure(p.rot3, 5, 8))
        .text();
}

std::string staPointLine(const Point& p)
{
    // Same layout as an INU line. readSta tells it from a station by its word count and its
    // length.
    return inuLine(p);
}

// Returns the first table text for k, so PtDist gives "PTDST". None is not in the table and gives
// an empty string.
const char* keywordText(Keyword k)
{
    for (const auto& [t, kw] : kKeywords)
        if (kw == k)
            return t;
    return "";
}

const std::vector<std::string>& trgComments(TrgBlock block)
{
    // The blocks are built once and returned by reference. Every line begins with '#', so
    // targetLine gives None and readTrg skips them, including the example lines such as "#SCALE".
    static const std::vector<std::string> theodolites = {
        "# this is a comment line beginning with a pound sign", "#",
        "# The following lines are for importing theodolite data", "#",
        "# type  name  pos theo value 1   value 2   value 3    rot 1   rot 2   rot 3"};
    static const std::vector<std::string> points = {"#", "# The following lines are for importing object point data",
                                                    "#", "# type  name           value 1   value 2   value 3"};
    static const std::vector<std::string> directions = {
        "#",
        "# The following line is for importing scale bar data",
        "#",
        "# type  name         value 1   value 2   value 3   length  azimuth  vertangle",
        "#SCALE  NewScale        25.0     450.0     100.0     10.0      15      130",
        "#",
        "# The following line is for importing collimation data",
        "#",
        "# type  station      target",
        "#",
        "# The following line is for importing directions to object points",
        "#",
        "# type  station      target"};
    static const std::vector<std::string> distances = {
        "#",
        "# The following line is for importing directions to scale bars",
        "#",
        "# type  station      target",
        "#SDIR   NewTheo      NewScale",
        "#",
        "# The following line is for importing distances from theos to points",
        "#",
        "# type  station      target",
        "#DIST   NewTheo      NewPoint"};
    static const std::vector<std::string> heightDiffs = {
        "#", "# The following line is for importing distances from point to point", "#", "# type  station      target",
        "#PTDST  NewPoint     Point2"};
    switch (block) {
    case TrgBlock::Theodolites: return theodolites;
    case TrgBlock::Points: return points;
    case TrgBlock::Directions: return directions;
    case TrgBlock::Distances: return distances;
    // HeightDiffs, and any value outside the listed enumerators, reach the last block.
    case TrgBlock::HeightDiffs: break;
    }
    return heightDiffs;
}

// Example: k = 12 gives position 1 and theodolite 2; any k of 100 or more gives 0 0. The position
// goes at column 17 and the theodolite at 19. After z's status, the three rotations are written as
// 0.0, each with UNK, whatever the station's rot values. This makes the fifteen fields that
// trgFields expects for THEO.
std::string trgTheoLine(const Point& s, std::size_t k)
{
    // Ten theodolites to a position, ten positions.
    const std::size_t position = k < 100 ? k / 10 : 0, theodolite = k < 100 ? k % 10 : 0;
    Line line;
    line.at(1, keywordText(Keyword::Theo))
        .at(8, s.name)
        .at(17, std::to_string(position))
        .at(19, std::to_string(theodolite));
    return unknowns(line, s).at(66, "UNK 0.0 UNK 0.0 UNK 0.0 UNK").text();
}

std::string trgPointLine(const Point& p)
{
    Line line;
    line.at(1, keywordText(Keyword::Point)).at(8, p.name);
    // The final "UNK" is z's status, making seven fields after the keyword.
    return unknowns(line, p).at(66, "UNK").text();
}

std::string trgPairLine(Keyword k, std::string_view from, std::string_view to)
{
    // Writes from at column 8 and to at 20. targetLine reads the station from columns 8 to 19 and
    // the target from 20 on, so names with blanks come back whole. A from name of 12 or more
    // characters reaches column 19, and such a pair is read by its words.
    return Line().at(1, keywordText(k)).at(8, from).at(20, to).text();
}

TargetLine targetLine(std::string_view line)
{
    TargetLine t;
    // Empty and '#'-led lines give None with no arguments.
    if (line.empty() || line[0] == '#')
        return t;
    const auto w = words(line);
    if (w.empty())
        return t;
    // Only the first six characters are compared, upper-cased. "theo" gives THEO, while "POINTER"
    // becomes "POINTE" and "THEODOLITE" becomes "THEODO", neither of which is a keyword.
    const std::string text = textrules::upper(w[0].substr(0, 6));
    t.keyword = keywordOf(text);
    if (t.keyword == Keyword::None)
        return t;
    // The arguments start at a fixed column after the keyword.
    const std::size_t start = text.size() == 4 ? 5 : 6;
    if (start < line.size())
        for (std::string_view a : words(line.substr(start)))
            t.args.emplace_back(a);
    // A name may hold blanks: where the words are more than the line has,
    // the runner's layout gives the name whole (a line written by hand
    // with a word after its last argument keeps its words).
    const auto byLayout = [&](std::vector<std::string> args) {
        // The layout reading replaces the word arguments only when its first name is non-empty.
        if (!args.empty() && !args[0].empty())
            t.args = std::move(args);
    };
    // The runner's layout: the first name at column 8.
    if (line.size() <= 7 || start > 7 || !trimmed(line.substr(start, 7 - start)).empty() || space(line[7]))
        return t;
    // The word reading has already been returned unless only blanks stand between start and index
    // 7, with a non-blank at index 7 (column 8). "PDIR S1 P1 note" has S1 at index 5, and "pdir
    // S1   P1" has a blank at index 7, so both keep their words.
    switch (t.keyword) {
    case Keyword::Theo:
    case Keyword::Point: {
        const bool theo = t.keyword == Keyword::Theo;
        const std::size_t values = theo ? 14 : 6;
        // Exactly values + 1 words, or fewer, means the name holds no blank. The word reading is
        // then already right, and trgRecord counts it.
        if (t.args.size() <= values + 1)
            break;
        // A runner-like line with an extra word, "POINT  P1 1 UNK 2 UNK 3 UNK note", would give
        // the name "P1 1" and first value "UNK". That is no number, so the shape check below fails
        // and the words stand.
        const auto w = nameAndValues(line.substr(start), values);
        // The shape of the values: a station's position and theodolite,
        // then numbers each with its status word.
        bool shaped = !theo || (isInteger(w[1]) && isInteger(w[2]));
        // Checks only the value positions (3, 5 … 13 for THEO, 1, 3, 5 for POINT); the status
        // words between them may be any text.
        for (std::size_t k = theo ? 3 : 1; shaped && k < w.size(); k += 2)
            shaped = number(w[k]).has_value();
        if (shaped)
            byLayout(std::vector<std::string>(w.begin(), w.end()));
        break;
    }
    case Keyword::Coll:
    case Keyword::PDir:
    case Keyword::SDir:
    case Keyword::Dist:
    case Keyword::PtDist:
    case Keyword::HDif:
    // The layout needs more than two words (so some name holds a blank), a line reaching column
    // 20, and a blank at column 19 so the station does not run into the target's column.
    case Keyword::PtHDif: {
        // Station (or point) from column 8, target from column 20.
        if (t.args.size() <= 2 || line.size() < 20 || line[18] != ' ')
            break;
        // The target is everything from column 20 to the end, trimmed, so any words after it
        // become part of it.
        const std::string_view from = trimmed(line.substr(7, 12)), to = trimmed(line.substr(19));
        if (!from.empty() && !to.empty())
            byLayout({std::string(from), std::string(to)});
        break;
    }
    default: break;
    }
    return t;
}

std::vector<std::string_view> words(std::string_view line)
{
    // Runs of separators count as one, and leading or trailing ones give no empty words. The views
    // point into line, which must outlive them.
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && space(line[i]))
            ++i;
        std::size_t j = i;
        while (j < line.size() && !space(line[j]))
            ++j;
        if (j > i)
            out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

std::optional<double> number(std::string_view word)
{
    double v = 0;
    // Gives nullopt whenever textrules::wholeNumber refuses the word; v is used only on success.
    if (!textrules::wholeNumber(word, v))
        return std::nullopt;
    return v;
}

bool namesMayHoldBlanks(File f)
{
    // A blank in an INU name changes its word count: "P 1" with three coordinates gives five words
    // where readInu wants four.
    return f != File::Inu;
}

std::string nameRefusal(std::string_view name, std::size_t capacity)
{
    // Counts bytes, and a name of exactly capacity passes: with 8, "THEODOL0" passes and
    // "THEODOL09" is refused.
    if (name.size() <= capacity)
        return {};
    return "the name " + std::string(name) + " is longer than " + std::to_string(capacity) + " characters";
}

Contents readDbs(const std::vector<std::string>& lines, std::size_t nameCapacity)
{
    Contents c;
    Reader r(nameCapacity, c);
    // No lines give empty Contents without a refusal.
    if (lines.empty())
        return c;
    // As the writer lays it: the date alone before column 9, columns 9 and
    // 10 blank, then both names or neither: a survey past column 20, or
    // nothing but blanks. A location that ran past its columns (it holds no
    // blank) ends at its first blank. A header laid out otherwise ("01-02-03
    // BRIDGE N1", two blanks after the date and no survey past column 20)
    // is read by its words.
    const std::string_view head = lines[0];
    const std::size_t dateEnd = head.find(' ');
    bool byColumns = false;
    // dateEnd is the first blank. The date may take at most 8 columns, and everything from it up
    // to index 9 must be blanks: "01-02-03 L S" has "L" at index 9 and is read by its words.
    if (!head.empty() && head[0] != ' ' && dateEnd != std::string_view::npos && dateEnd <= 8 &&
        head.substr(dateEnd, 10 - std::min<std::size_t>(dateEnd, 10)).find_first_not_of(' ') ==
            std::string_view::npos) {
        const std::string_view rest = head.size() > 10 ? head.substr(10) : std::string_view();
        const std::size_t width = kDbsLocationWidth;
        // over means the location fills column 20 and runs into 21, so it is cut at its first
        // blank. "NORTHBRIDGE RUN 1" gives NORTHBRIDGE and "RUN 1". If the rest holds no blank at
        // all, find gives npos and the whole rest becomes the location.
        const bool over = rest.size() > width && rest[width - 1] != ' ' && rest[width] != ' ';
        const std::size_t split = over ? rest.find(' ') : width;
        const std::string_view location = trimmed(rest.substr(0, std::min(split, rest.size())));
        const std::string_view survey = split < rest.size() ? trimmed(rest.substr(split)) : std::string_view();
        // Column reading is kept only when a survey follows or the rest is all blank. "01-02-03
        // BRIDGE N1" would otherwise give the location "BRIDGE N1" and no survey, so its words are
        // used instead.
        if (!survey.empty() || location.empty()) {
            byColumns = true;
            c.date = head.substr(0, dateEnd);
            c.location = location;
            c.survey = survey;
        }
    }
    if (!byColumns) {
        const auto w = words(head);
        if (!r.count(0, w, kDbsHeaderWords))
            return c;
        c.date = w[0];
        c.location = w[1];
        c.survey = w[2];
    }
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // Point lines start at index 1 behind the header, so refuse reports their 1-based file
        // line.
        const auto w = nameAndValues(lines[i], kDbsWords - 1);
        if (!r.count(i, w, kDbsWords))
            return c;
        for (std::size_t k = 1; k <= 3; ++k)
            if (w[k] != "0.0") {
                r.refuse(i, "\"" + std::string(w[k]) + "\" where the line has 0.0");
                return c;
            }
        // Z is tested first, so a line with NONE in both Z and X is reported as a plane run. These
        // lines are refused before their name length is checked.
        const Lacks lacks = dbsNoValue(w[6])                       ? Lacks::height
                            : dbsNoValue(w[4]) || dbsNoValue(w[5]) ? Lacks::position
                                                                   : Lacks::nothing;
        if (lacks != Lacks::nothing) {
            r.refuse(i, dbsNoValueRefusal(w[0], lacks));
            c.refused->lacks = lacks;
            return c;
        }
        if (!r.point(i, w,
                     {{4, &Point::x},
                      {5, &Point::y},
                      {6, &Point::z},
                      {7, &Point::ellPhi},
                      {8, &Point::ellA},
                      {9, &Point::ellB},
                      {10, &Point::sigZ}},
                     c.points))
            return c;
    }
    return c;
}

Contents readXyz(const std::vector<std::string>& lines, std::size_t nameCapacity)
{
    Contents c;
    Reader r(nameCapacity, c);
    if (lines.size() < kXyzHeaderLines) {
        r.refuse(lines.size(), "the file ends within its header");
        return c;
    }
    // The values come from the fixed third to seventh lines, as xyzHeader writes them; the other
    // header lines are not checked.
    c.project = headerValue(lines[2]);
    c.task = headerValue(lines[3]);
    c.written = headerValue(lines[4]);
    c.fileName = headerValue(lines[5]);
    c.runDate = headerValue(lines[6]);
    // Reading stops at the first refused line, and the points before it are kept.
    for (std::size_t i = kXyzHeaderLines; i < lines.size(); ++i) {
        const auto w = nameAndValues(lines[i], kXyzWords - 1);
        if (!r.count(i, w, kXyzWords) || !r.point(i, w,
                                                  {{1, &Point::x},
                                                   {2, &Point::y},
                                                   {3, &Point::z},
                                                   {4, &Point::sigX},
                                                   {5, &Point::sigY},
                                                   {6, &Point::sigZ}},
                                                  c.points))
            break;
    }
    return c;
}

Contents readInu(const std::vector<std::string>& lines, std::size_t nameCapacity)
{
    Contents c;
    Reader r(nameCapacity, c);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto w = words(lines[i]);
        if (!r.count(i, w, kInuWords) || !r.point(i, w, {{1, &Point::x}, {2, &Point::y}, {3, &Point::z}}, c.points))
            break;
    }
    return c;
}

Contents readSta(const std::vector<std::string>& lines, std::size_t nameCapacity)
{
    Contents c;
    Reader r(nameCapacity, c);
    // Each entry takes two lines, the second being the gap, so i steps by 2.
    for (std::size_t i = 0; i < lines.size(); i += 2) {
        // Stations first: a point line ends them. A station's line reaches
        // its rotations' columns; a point's ends before them.
        const std::size_t n = words(lines[i]).size();
        // Once any point is read, every later entry is read as a point.
        const bool station =
            c.points.empty() && (n == kStaStationWords || (n > kStaStationWords && lines[i].size() >= 56));
        const auto w = nameAndValues(lines[i], (station ? kStaStationWords : kStaPointWords) - 1);
        // A station needs no count: at least kStaStationWords words means nameAndValues returns
        // exactly that many.
        const bool read = station ? r.point(i, w,
                                            {{1, &Point::x},
                                             {2, &Point::y},
                                             {3, &Point::z},
                                             {4, &Point::rot1},
                                             {5, &Point::rot2},
                                             {6, &Point::rot3}},
                                            c.stations)
                                  : r.count(i, w, kStaPointWords) &&
                                        r.point(i, w, {{1, &Point::x}, {2, &Point::y}, {3, &Point::z}}, c.points);
        if (!read)
            break;
        if (i + 1 >= lines.size() || lines[i + 1] != kStaGap) {
            r.refuse(i + 1, "no line \" \" after the entry");
            break;
        }
    }
    return c;
}

// THEO has a name, position, theodolite and six value-status pairs; POINT has a name and three
// pairs; SCALE has a name, five numbers and two whole numbers; every pair keyword has two names.
std::size_t trgFields(Keyword k)
{
    switch (k) {
    case Keyword::None: return 0;
    case Keyword::Theo: return 15;
    case Keyword::Point: return 7;
    case Keyword::Scale: return 8;
    default: return 2;
    }
}

TrgRecord trgRecord(std::string_view line, std::size_t nameCapacity)
{
    const TargetLine t = targetLine(line);
    TrgRecord r;
    r.keyword = t.keyword;
    const std::vector<std::string>& w = t.args;
    const std::size_t fields = trgFields(t.keyword);
    // These lambdas mirror Reader but write into the record, returning false so the chains below
    // stop at the first failing field.
    const auto refuse = [&r](std::string why) {
        r.refused = std::move(why);
        return false;
    };
    const auto name = [&](std::size_t k, std::string& to) {
        std::string why = nameRefusal(w[k], nameCapacity);
        if (!why.empty()) {
            r.nameRefused = true;
            return refuse(std::move(why));
        }
        to = w[k];
        return true;
    };
    const auto value = [&](std::size_t k, double& to) {
        const auto v = number(w[k]);
        if (!v)
            return refuse("\"" + w[k] + "\" is no number");
        to = *v;
        return true;
    };
    const auto whole = [&](std::size_t k, int& to) {
        // errno is cleared so that ERANGE comes from this call. The accepted range is -2147483647
        // to 2147483647 whatever the width of long: "1.5" fails isInteger, and "9999999999" fails
        // the range.
        errno = 0;
        char* end = nullptr;
        const long v = std::strtol(w[k].c_str(), &end, 10);
        if (!isInteger(w[k]) || *end != '\0' || errno == ERANGE || v < -2147483647L || v > 2147483647L)
            return refuse("\"" + w[k] + "\" is no whole number");
        to = static_cast<int>(v);
        return true;
    };
    // A value and the status word after it.
    const auto withStatus = [&](std::size_t k, double& to) {
        if (!value(k, to))
            return false;
        // The status word is kept as written, in field order: x, y, z, then the rotations.
        r.status.push_back(w[k + 1]);
        return true;
    };
    // An unknown or comment line gives keyword None and no refusal.
    if (t.keyword == Keyword::None)
        return r;
    if (w.size() < fields) {
        refuse(std::to_string(w.size()) + " words where the line has " + std::to_string(fields));
        return r;
    }
    // Surplus words are only counted here; readTrg refuses them.
    r.extraWords = w.size() - fields;
    // Each && chain stops at the first failing field, which has set refused; later fields keep
    // their defaults.
    switch (t.keyword) {
    case Keyword::Theo:
        (void)(name(0, r.name) && whole(1, r.position) && whole(2, r.theodolite) && withStatus(3, r.x) &&
               withStatus(5, r.y) && withStatus(7, r.z) && withStatus(9, r.rot1) && withStatus(11, r.rot2) &&
               withStatus(13, r.rot3));
        break;
    case Keyword::Point:
        (void)(name(0, r.name) && withStatus(1, r.x) && withStatus(3, r.y) && withStatus(5, r.z));
        break;
    case Keyword::Scale:
        (void)(name(0, r.name) && value(1, r.x) && value(2, r.y) && value(3, r.z) && value(4, r.length) &&
               value(5, r.lengthSigma) && whole(6, r.azimuth) && whole(7, r.verticalAngle));
        break;
    default: (void)(name(0, r.pair.from) && name(1, r.pair.to)); break;
    }
    return r;
}

Contents readTrg(const std::vector<std::string>& lines, std::size_t nameCapacity)
{
    Contents c;
    Reader r(nameCapacity, c);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TrgRecord t = trgRecord(lines[i], nameCapacity);
        // Blank and '#'-led lines are skipped; any other line without a keyword ends the reading.
        if (t.keyword == Keyword::None) {
            if (!blank(lines[i]) && lines[i][0] != '#') {
                r.refuse(i, "no keyword of the file");
                break;
            }
            continue;
        }
        // Only the keywords the runner writes are read. SCALE, COLL, SDIR, PTDST/PTDIST and HDIF
        // lines are refused even when well formed.
        if (t.keyword != Keyword::Theo && t.keyword != Keyword::Point && t.keyword != Keyword::PDir &&
            t.keyword != Keyword::Dist && t.keyword != Keyword::PtHDif) {
            r.refuse(i, std::string("no ") + keywordText(t.keyword) + " line is written by the runner");
            break;
        }
        if (!t.refused.empty()) {
            r.refuse(i, t.refused);
            c.refused->name = t.nameRefused;
            break;
        }
        // The message gives the line's actual count: a POINT line with one extra word reads "8
        // words where the line has 7".
        if (t.extraWords > 0) {
            const std::size_t fields = trgFields(t.keyword);
            r.refuse(i, std::to_string(fields + t.extraWords) + " words where the line has " + std::to_string(fields));
            break;
        }
        switch (t.keyword) {
        // THEO rotations go into the station. trgTheoLine writes them as 0.0, so its lines read
        // back with zero rotations.
        case Keyword::Theo: c.stations.push_back(Point{t.name, t.x, t.y, t.z, t.rot1, t.rot2, t.rot3}); break;
        case Keyword::Point: c.points.push_back(Point{t.name, t.x, t.y, t.z}); break;
        case Keyword::PDir: c.directions.push_back(t.pair); break;
        case Keyword::Dist: c.distances.push_back(t.pair); break;
        // Only PtHDif reaches this case, because of the keyword check above.
        default: c.heightDiffs.push_back(t.pair); break;
        }
    }
    return c;
}

} // namespace exchange
