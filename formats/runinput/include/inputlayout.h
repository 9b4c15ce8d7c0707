// The layouts of the suite's run input file (.INP), of its master (.ORG) and
// of its parameter file (.PAR): the section headings, each kind of line's
// columns and widths, and how the numbers in them are rounded. Every program
// that writes these files (the input builder, the editors, the simulator's
// export, the benchmark's generator) fills the records below and lets this
// library lay them out, so a column or a heading is changed in one place.
// The reader of the run input (runinput.h) reads what is written here.
// Standard library only.
//
// Two dialects of the run input exist and both are read: `capture()`, written
// by the builder, the editors and the benchmark, and `simulation()`, the
// simulator's export (its own title, dimension line, headings and widths,
// and the stations' orientation). Other programs parse both, so each keeps
// its bytes.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace inputlayout {

// How a number is rounded to its decimals.
enum class Rounding {
    // The printed value rounded half away from zero on its 15 significant
    // digits (2.675 -> 2.68); a zero is never signed. The number masks of
    // the builder and the editors round so.
    Decimal,
    // As C's printf rounds the binary value (2.675 -> 2.67), a small
    // negative giving "-0.00000".
    Binary,
    // As Binary, but a zero is never signed.
    BinaryUnsigned,
};

// `value` with `decimals` decimals. A value that is not finite: "NaN",
// "Infinity", "-Infinity" when Decimal, as printf writes it otherwise.
std::string fixed(double value, int decimals, Rounding rounding);

// One field of a line.
struct Field {
    // 1-based column the field starts in; when the text before reaches it,
    // the field follows with one blank between (none where either side is
    // already a blank). 0: right after the previous field, as printf runs,
    // but a blank before a value that fills its field and would touch the
    // one before (the run reads its numbers by blanks).
    int column = 0;
    // Least width: a number is padded on the left, a text on the right;
    // longer ones are kept whole.
    int width = 0;
    // A number with these decimals; -1 a text.
    int decimals = -1;
    // A constant text that takes no value (a separator, a mark).
    const char* literal = nullptr;
    // When not 0, in place of `column`: the 1-based column the field ends
    // in, the same blank kept before it.
    int last = 0;
    // When above `decimals`: a number that `decimals` would misstate (a
    // sigma of 0.0000163 written 0.00002) gets more decimals, up to these,
    // until the text holds it to three significant digits, and beyond them
    // only until a number that is not zero reads as none. The field then
    // runs past its width, as a long text does; the readers take numbers
    // by blanks. Every sigma field of the run input and the master has it.
    int fineDecimals = 0;
    // With `last`: the leftmost column the field may start in. A longer
    // text starts there and runs on past `last`, so it never reaches into
    // the columns a reader takes for the text before it.
    int earliest = 0;
    // With `fineDecimals`: the significant digits the text holds the
    // number to.
    int significant = 3;
};

struct LineLayout {
    std::vector<Field> fields;
    Rounding rounding = Rounding::Decimal;
};

using Value = std::variant<std::string, double>;

// The line of `values`, one for each field that is not a literal, in order.
std::string layLine(const LineLayout& layout, std::initializer_list<Value> values);

// ---- Records ---------------------------------------------------------------

// A station or object point: its name, then its approximate coordinates
// when known (and, in the simulation dialect, a station's orientation).
struct Point {
    std::string name;
    bool known = false;
    double x[3] = {0, 0, 0};
    double rot[3] = {0, 0, 0};   // about axes 1, 2, 3, radians; simulation stations only
};

struct Distance {
    std::string from, to;
    double value = 0, sigma = 0;
    bool tracker = false;   // marked "T" after its sigma (capture)
};

struct Height {
    std::string from, to;
    double value = 0, sigma = 0;
};

// A horizontal direction and its zenith angle, in gons; a negative sigma
// switches the part off.
struct Observation {
    std::string from, to;
    double direction = 0, zenith = 0;
    double sdirection = 0, szenith = 0;
};

// A line of "Fixed Coordinates": three values and their a-priori sigmas
// (0 fixed, kFreeMark free, other weighted). A station has two such lines of
// the same name, its coordinates, then its orientation.
constexpr double kFreeMark = 9.99999;
struct Fixed {
    std::string name;
    double x[3] = {0, 0, 0};
    double mark[3] = {0, 0, 0};
    // A line kept as it was read, written back unchanged instead.
    std::string asRead;
};

struct Header {
    std::string project, task, date;
    int dimension = 0;   // the simulation dialect's "Dimension" line
};

// A whole run input file.
struct InputRecords {
    Header header;
    std::vector<Point> stations, points;
    std::vector<Distance> distances;
    std::vector<Height> heights;
    std::vector<Observation> observations;
    std::vector<Fixed> fixed;
    // The simulation dialect leaves the section out when the network has
    // no height differences at all.
    bool heightSection = true;
};

// ---- Dialects of the run input -----------------------------------------------

struct Dialect {
    std::vector<std::string> (*header)(const Header&);
    const char* stations;
    const char* points;
    const char* distances;
    const char* heights;
    LineLayout station;    // name and coordinates (and orientation)
    const char* stationSigmas;
    LineLayout point;      // name and coordinates
    const char* pointSigmas;
    LineLayout distance;
    const char* trackerMark;   // after a tracker's distance
    LineLayout height;
    LineLayout observation;
    LineLayout fixed;
    // The significant digits every sigma is held to (`Field::significant`).
    int sigmaDigits = 3;
};

const Dialect& capture();
const Dialect& simulation();
// `dialect` with every number rounded by `rounding`.
Dialect rounded(Dialect dialect, Rounding rounding);

// The headings both dialects share.
extern const char* const kObservations;
extern const char* const kControl;
extern const char* const kFixed;
extern const char* const kPairs;
extern const char* const kEnd;

// The file's lines, without line ends.
std::vector<std::string> inputLines(const Dialect& dialect, const InputRecords& records);
// One line of "Fixed Coordinates" (the parameter editor rewrites that
// section alone). The name keeps its 8 columns whole: a value too long to
// end in its column starts after them instead.
std::string fixedLine(const Dialect& dialect, const Fixed& fixed);

// No number of the run input reaches this magnitude: the run's reader
// refuses it (no field of the listing holds eight digits before the point).
constexpr double kLargestValue = 1e8;

// The first field of `fixed` that no fixed line the run reads can hold (0
// to 2 its values, 3 to 5 its marks): one that is not finite, or that
// reaches kLargestValue as written with the line's decimals. None when the
// line holds them all.
std::optional<int> fixedFieldBeyond(const Dialect& dialect, const Fixed& fixed);
// The lines joined, each ended by CR LF.
std::string joinLines(const std::vector<std::string>& lines);

// ---- The parameter file (.PAR) ----------------------------------------------

// The keywords as the writer spells them. The readings (the run's strict
// one, the lenient one and the parameter editor's words) compare a line's
// first word with them through isParKeyword: letter case aside, and of
// "Not in Datum" its first word.
namespace par {
inline constexpr std::string_view kItermax = "Itermax", kValstop = "Valstop", kDimension = "Dimension";
inline constexpr std::string_view kModel = "Model", kCoord = "coord", kRadius = "radius", kX1O = "x1O", kX2O = "x2O",
                                  kX3O = "x3O", kHO = "hO";
inline constexpr std::string_view kNotInDatum = "Not in Datum";
inline constexpr std::string_view kTacheo = "Tacheo", kDef1 = "Def1", kDef2 = "Def2", kDef3 = "Def3";
inline constexpr std::string_view kSet = "Set", kId = "ID", kOffset = "offset", kK = "k", kStation = "Station";
inline constexpr std::string_view kEnd = "End";
} // namespace par

bool isParKeyword(std::string_view word, std::string_view keyword);

// The run's parameters as the parameter editor keeps them: values as the
// user typed them, blocks written only when present. A keyword's value
// starts in column 15, a set's value in column 11, a datum line's three
// flags in columns 12, 14 and 16.
struct EarthModel {
    bool mixed = false;   // "coord 2": mixed coordinates; else cartesian ("coord 1")
    std::string radius, x1O, x2O, x3O, hO;
};

struct DatumUse {
    std::string name;
    bool flags[3] = {false, false, false};   // the Z, X and Y columns, written "1" (on) or "0"
};

// The distance constants every station estimates ("Def1" offset, "Def2"
// scale, "Def3" both); None writes no "Def" line.
enum class Ties { None, Offset, Scale, Both };

// A set of stations sharing their constants ("i" estimated, "u" not).
struct StationSet {
    std::string id;
    bool offset = false, scale = false;
    std::vector<std::string> stations;
};

struct Parameters {
    std::string itermax, valstop;
    int dimension = 0;
    bool model = false;   // the "Model" block
    EarthModel earth;
    bool datumBlock = false;   // the "Not in Datum" block (a free network)
    std::vector<DatumUse> notInDatum;
    Ties ties = Ties::None;
    std::vector<StationSet> sets;   // "Tacheo" is written when ties or sets are given
};

// The file's lines, without line ends.
std::vector<std::string> parameterLines(const Parameters& parameters);

// A parameter file's lines (without their ends) with its dimension set to
// `dimension`: each "Dimension" line outside the blocks written anew, or,
// where the file has none, one put after its "Itermax" and "Valstop" lines
// (at the top without them); every other line stays as it was. An empty
// file gives the "Dimension" line alone, which the run and the parameter
// editor read with their defaults for the rest.
std::vector<std::string> withDimension(std::vector<std::string> lines, int dimension);

// ---- The master file (.ORG) --------------------------------------------------

// Each observation with all its parts as taken from the reduced data, under
// a three-letter code, after the capture header; the file ends with "END".
namespace master {

// The kinds of record, each under its code, the first word of its line:
// "STA", "PTS", "TRK", "TOT", "DST", "HGT", "ANG".
enum class Kind { Station, Point, Tracker, Total, Distance, Height, Angles };
const char* code(Kind kind);
// The kind a line's first word names, without regard to letter case; none
// for a code of no kind ("GYR" and any other).
std::optional<Kind> kindOf(std::string_view word);

// Station, Point: the name, then the coordinates when known; a station
// with an orientation (rot not all 0) then its yaw, pitch and roll.
std::string point(Kind kind, const Point& p);
// Tracker, Total: both angles with their sigmas, then the distance with its.
std::string whole(Kind kind, const Observation& angles, const Distance& distance);
// "DST".
std::string distance(const Distance& d);
// "HGT".
std::string height(const Height& h);
// "ANG".
std::string angles(const Observation& o);

// "FIX": a line of the run input's "Fixed Coordinates" as it stands after
// the code and one blank, so that the master keeps the fixed lines of the
// stations and points a save of the input leaves out. It is no `Kind`: a
// reading of records passes it over as any code it does not know.
std::string fixedRecord(std::string_view fixedLine);
// The fixed line of a "FIX" record (the code in any letter case); none
// for any other line.
std::optional<std::string> fixedLineOf(std::string_view record);

// "OUT": a record a save of the run input leaves out, with the state its
// parts were left in: the code, a blank, one character a part ('1' on,
// '0' off; the parts in the order of the record's values: a whole
// record's direction, zenith angle and distance, the two angles of "ANG",
// the one value of "DST" and "HGT"), a blank, then the record's line as
// written above. A part on comes back when the ends of its record are
// switched on again; one off stays off. Like "FIX" it is no `Kind`, and a
// reading of records passes it over.
std::string leftOutRecord(std::string_view states, std::string_view recordLine);
struct LeftOut {
    std::string states;
    std::string record;   // the record's line as written
};
// The parts of an "OUT" record (the code in any letter case); none for any
// other line.
std::optional<LeftOut> leftOutOf(std::string_view line);

// A record's line read by the columns its layout above gives it: each name
// from its column up to the next field's (a name may hold blanks; trailing
// blanks dropped), then the numbers after the names as words. The code
// stands in column 1.
struct Columns {
    std::vector<std::string> names;          // one for Station and Point, two for the others
    std::vector<std::string_view> numbers;   // views into the line
};
Columns columns(Kind kind, std::string_view line);

} // namespace master

} // namespace inputlayout
