// The result files of the reduction programs, which the input builder reads
// next: the direction file (REDIR.RES) with its zenith file (ZENITH.RES),
// line for line alike, and the files of one result a line (the trackers'
// TRAK.RES and LTD.RES, and the distance and height results the builder
// reads by the same rule). The programs fill the records below and write the
// lines given here; the builder reads its files through the readers below,
// so a column or the group separator is changed in one place. Standard
// library only.
//
// Lines are given and taken without their line ends: the writers end each
// with CR LF.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace reduceresults {

// ---- Columns ---------------------------------------------------------------

// A result column: values "##0.00000" (five decimals, at least one digit
// before the point) right-aligned in `width` characters, and whether a
// value may be negative.
struct Column {
    size_t width;
    bool signedValues = false;
};
extern const Column kDirectionColumn;  // gons, in 9, a sign allowed
extern const Column kAngleColumn;      // zenith angles, gons, in 9
extern const Column kDistanceColumn;   // metres, in 10

// The unit of a result's last decimal (gons, metres): every value of these
// files, and of the run input the builder writes from them, is held to it.
inline constexpr double kLastDecimal = 1e-5;

// `value` with five decimals, rounded half away from zero on its 15
// significant digits and never a signed zero, right-aligned in the
// column's width (a longer text is kept whole). A value that is not finite
// gives "NaN", "Infinity" or "-Infinity"; no writer writes one (see fits).
std::string figure(double value, const Column& column);

// A result the builder can read from its column: finite, no wider than the
// column, and not negative unless the column takes a sign.
bool fits(double value, const Column& column);

// Puts `text` at the 1-based `column` of `line`: blanks up to it, or one
// blank when the line already reaches it, so the fields of a long name
// never touch.
void placeField(std::string& line, int column, const std::string& text);

// The line that closes a station's group in the direction files.
extern const char* const kQuit;   // "QUIT"

// ---- The direction file and its zenith file ----------------------------------

// A target's mean direction and zenith angle (gons).
struct Sighting {
    std::string target;
    double direction = 0;
    double zenith = 0;
};

// A station's group: its name line, a line per sighting (the name, the
// value from column 15), then "QUIT".
struct StationGroup {
    std::string station;
    std::vector<Sighting> sightings;
};

// Whether a sighting's direction and zenith angle both fit their columns.
// The zenith angle counts even when no zenith file is written (a file
// without vertical readings gives 0), so both files leave out the same
// sightings.
bool fits(const Sighting& sighting);

// The lines of the direction file, or of the zenith file when `zenith`.
// Both files have the same lines but for their values, so the builder reads
// them side by side: a sighting that does not fit is never written, in
// either file; its group keeps its station and "QUIT" lines.
std::vector<std::string> angleLines(const std::vector<StationGroup>& groups, bool zenith);

// ---- One result a line ---------------------------------------------------------

// A tracker's sighting: the target from column 10, the direction from 20,
// the zenith angle from 30 and the distance from 40.
struct TrackerResult {
    std::string station;
    std::string target;
    double horizontal = 0;   // gons
    double zenith = 0;       // gons
    double distance = 0;     // metres
};

// Whether every value fits its column.
bool fits(const TrackerResult& result);
std::string trackerLine(const TrackerResult& result);
// The lines of the results that fit their columns: a value that is not
// finite, too wide or wrongly signed is never written.
std::vector<std::string> trackerLines(const std::vector<TrackerResult>& results);

// ---- Reading ----------------------------------------------------------------

// The lines of a file's bytes: CR LF, LF or CR end a line; a last line
// without its end counts, an end at the file's end opens no further line.
std::vector<std::string> splitLines(const std::string& bytes);

// A line's fields in upper case, separated by blanks, commas or tabs, at
// fields[1..n] (fields[0] empty); n, or -1 when the line has more than
// textrules::kMaxWords fields (fields then as they were).
int splitFields(std::vector<std::string>& fields, const std::string& line);

// A result as read: the two names and up to three values as their text
// (empty when the line has no such field). The builder reads the values by
// its lenient number rule, so a user's odd figure ("12.5abc", "") reads as
// it always has.
struct ResultRecord {
    std::string from;
    std::string to;
    std::string values[3];
    size_t group = 0;   // in the direction files: the 1-based group of its station
};

// What stopped a reading; the records read are then not to be used.
enum class Fault {
    None,
    TooManyFields,   // a line of more than textrules::kMaxWords fields
    ShortLine,       // a result line of fewer than three fields
    PastEnd,         // a group without its "QUIT": the lines ran out
    NameMismatch,    // a station or target other in the zenith file
    NoValue,         // a sighting line without its value
};

struct ReadReport {
    Fault fault = Fault::None;
    bool inZenith = false;    // PastEnd: the zenith file ran out first
    std::string what;         // NameMismatch: "Station" or "Target"
    std::string name;         // the direction file's name (NameMismatch), the target (NoValue)
    std::string other;        // the zenith file's name (NameMismatch), the station (NoValue)
    explicit operator bool() const { return fault == Fault::None; }
};

// One result a line: from, to and up to three values; a line of fewer
// than three fields is a ShortLine. records[1..] for lines 1.. .
ReadReport readResults(const std::vector<std::string>& lines, std::vector<ResultRecord>& records);

// The direction file's groups, with the zenith file's lines beside them
// when `zeniths` is given (values[1] the zenith angle; empty without). A
// group's first line is its station, the lines up to "QUIT" (in any letter
// case) its sightings. Names must match line for line; the zenith file's
// "QUIT" lines are not looked at. records[1..] in file order.
ReadReport readAngleResults(const std::vector<std::string>& directions, const std::vector<std::string>* zeniths,
                            std::vector<ResultRecord>& records);

} // namespace reduceresults
