// The run-input files as read, before they become project records: the
// adjustment input file (.INP) and the adjustment parameter file (.PAR);
// and the editors' lenient readings of the input and parameter files (at
// the end).
//
// Names are read by column (they may hold blanks), numbers as blank-separated
// tokens, so that a number that outgrew its field still reads. Anything the
// reader cannot take is a ReadError naming the file, the line and what was
// expected; nothing half-read is ever handed on.
#pragma once

#include "inputlayout.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace runinput {

// Names fit the records' char[9].
constexpr std::size_t kMaxName = 8;

// The largest run input or parameter file read: 1 GB, the bound of the
// suite's other readers. A network of ten million points has not that many
// bytes in its point entries alone, a hundred times the largest network the
// suite runs; a larger file (a sparse one, a wrong file) is refused before a
// byte of it is read.
constexpr std::uintmax_t kLargestInput = std::uintmax_t(1) << 30;

// The largest parameter file read: 64 MB. Its longest part, a "Not in
// Datum" line of about 30 bytes per point, stays below 4 MB for the largest
// network the suite runs; one long line of a larger file (a wrong file)
// would cost minutes and gigabytes before it is found wanting.
constexpr std::uintmax_t kLargestParFile = std::uintmax_t(64) << 20;

// The largest run input read by the run: 256 MB. The largest network the
// suite runs, 100,000 points on a line, is a file of 67 MB; one long line
// of a larger file (a wrong file) would cost a minute and gigabytes before
// it is found wanting.
constexpr std::uintmax_t kLargestRunInput = std::uintmax_t(256) << 20;

class ReadError : public std::runtime_error {
public:
    // line 0: the file as a whole (cannot be opened); ends true: the file
    // ended where `expected` was still due.
    ReadError(std::string file, int line, std::string expected, std::string found, bool ends = false);
    const std::string& file() const { return file_; }
    int line() const { return line_; }
    // What the reader expected there, without the file and the line.
    const std::string& expected() const { return expected_; }

private:
    std::string file_;
    int line_;
    std::string expected_;
};

// The sections of the run input file, in their order in the file.
// "Control Information" heads the two that follow it and has no END.
enum class Section { None, Stations, Points, Distances, Heights, Observations, Control, Fixed, Pairs };

// One entry of "Theodolite Stations" or "Object Points".
struct PointEntry {
    std::string name;
    bool hasCoords = false;
    double x[3] = {0, 0, 0};
    // Orientation of a station in radians, about the first, second and third
    // axis (roll, pitch, yaw), when its line gives one.
    bool hasRotation = false;
    double rot[3] = {0, 0, 0};
    int line = 0;
};

struct Distance {
    std::string from, to;
    double value = 0, sigma = 0;
    bool tracker = false;   // "   T" after the sigma
    int line = 0;
};

struct HeightDifference {
    std::string from, to;
    double value = 0, sigma = 0;
    int line = 0;
};

// A horizontal direction with its zenith angle, both in gons.
struct Observation {
    std::string from, to;
    double direction = 0, zenith = 0;
    double sdirection = 0, szenith = 0;
    int line = 0;
};

// One name of "Fixed Coordinates": its coordinate line and, for a station,
// the orientation line that follows with the same name.
struct FixedEntry {
    std::string name;
    double x[3] = {0, 0, 0};
    double mark[3] = {0, 0, 0};     // a-priori sigmas: 0 fixed, 9.99999 free, other weighted
    bool hasRotation = false;
    double rot[3] = {0, 0, 0};      // about axes 1, 2, 3 (roll, pitch, yaw), radians
    double rotMark[3] = {0, 0, 0};  // in the same order
    int line = 0;
    int rotLine = 0;   // the orientation line's, when hasRotation
};

struct PointPair {
    std::string name1, name2;
    int line = 0;
};

struct InputFile {
    std::string path;
    bool simulation = false;   // the simulator's export ("(SIMULATION)" in the title)
    int dimension = 0;   // the "Dimension" header line; 0 when absent
    std::vector<PointEntry> stations;
    std::vector<PointEntry> points;
    std::vector<Distance> distances;
    std::vector<HeightDifference> heights;
    std::vector<Observation> observations;
    std::vector<FixedEntry> fixed;
    std::vector<PointPair> pairs;
};

// The marks of a fixed line (the layout's own mark for free).
using inputlayout::kFreeMark;
enum class MarkKind { Fixed, Free, Weighted };
MarkKind markKind(double mark);

InputFile readInputFile(const std::string& path);

// The values each station and point of the input starts a run from, and
// how the run holds them: the one rule of the control lines ("Fixed
// Coordinates"), which the run applies and the runner's exports read back.
// An entry's coordinates (and a station's angles), then each control line
// in the file's order: it names the first entry of its name as written,
// else the first without regard to letter case, stations before points (a
// line naming none is passed over); of each value it fixes (mark 0) or
// weights (any other mark but 9.99999) it takes the value, a later line
// overriding an earlier one; a point without coordinates of its own takes
// all three of the first line that holds any. A run holds what it does not
// adjust (a plane run the heights, a levelling run the positions) where it
// starts.
struct StartingPoint {
    std::string name;
    bool station = false;
    bool known = false;   // coordinates of its own or from a control line
    // The three coordinates, then a station's angles about axes 1, 2, 3.
    double x[6] = {0, 0, 0, 0, 0, 0};
    // Free: as its entry gives it (or none); else fixed or weighted by a
    // control line, a weighted value with its a-priori sigma.
    MarkKind held[6] = {MarkKind::Free, MarkKind::Free, MarkKind::Free, MarkKind::Free, MarkKind::Free, MarkKind::Free};
    double sigma[6] = {0, 0, 0, 0, 0, 0};
    // The control lines that name it (coordinates and orientation), by
    // their line numbers: an editor keeps them as written.
    std::vector<int> lines;
};
// The stations, then the points, in the file's order.
std::vector<StartingPoint> startingCoordinates(const InputFile& in);
InputFile parseInputFile(const std::string& path, const std::vector<std::string>& lines);

// Where the distances, height differences and observations go as they are
// read, for a reader that keeps them in its own tables: a run's half a
// million sights held as records and then copied would be written twice to
// fresh memory. Names are views valid during the call only.
class ObservationSink {
public:
    virtual ~ObservationSink() = default;
    // Called once before the records, with at least as many of each as follow.
    virtual void reserve(std::size_t distances, std::size_t heights, std::size_t observations) = 0;
    // `line`: the line of the file the record was read from.
    virtual void distance(std::string_view from, std::string_view to, double value, double sigma, bool tracker,
                          int line) = 0;
    virtual void height(std::string_view from, std::string_view to, double value, double sigma, int line) = 0;
    virtual void observation(std::string_view from, std::string_view to, double direction, double zenith,
                             double sdirection, double szenith, int line) = 0;
};

// As readInputFile, with the same checks and messages, but the distances,
// height differences and observations go to the sink, in the file's order;
// the records' lists of them stay empty.
InputFile readInputFile(const std::string& path, ObservationSink& sink);

struct StationGroup {
    std::string id;
    bool offset = false;   // additive constant estimated
    bool scale = false;    // scale factor estimated
    std::vector<std::string> stations;
};

struct DatumFlags {
    std::string name;
    bool notInDatum[3] = {false, false, false};
};

struct ParFile {
    std::string path;
    bool present = false;
    bool hasItermax = false;
    int itermax = 0;
    bool hasValstop = false;
    double valstop = 0;
    int dimension = 0;   // 0 when absent
    bool model = false;
    int coord = 1;       // 1 cartesian, 2 mixed
    double radius = 0, x1O = 0, x2O = 0, x3O = 0, hO = 0;
    std::vector<DatumFlags> notInDatum;
    // "Tacheo": Def1 offset, Def2 scale, Def3 both, each station its own;
    // or sets of stations sharing their constants.
    enum class Ties { None, Offset, Scale, Both } each = Ties::None;
    std::vector<StationGroup> groups;
};

// Whether a file of this name stands in its folder: a link counts even when
// it leads nowhere (reading it then names the fault); a name longer than the
// file system holds names no file.
bool nameIsThere(const std::string& path);

// The parameter file at `path`; present is false when there is none.
ParFile readParFile(const std::string& path);
ParFile parseParFile(const std::string& path, const std::vector<std::string>& lines);

// Lines of a text file without their ends (CR LF, LF or CR).
std::vector<std::string> readTextLines(const std::string& path);

// ---- The input editor's reading of the input and master files
//
// The input editor shows a user's odd input file as far as it goes, where
// the run refuses it: after the title line it takes the four header keys
// (PROJECT, TASK, DATE, LISTING) wherever they stand, then the sections by
// their place, whatever their headings say: the first line that is not
// blank heads the stations, the line after each END heads the next
// section, and "Control Information" is followed at once by the fixed
// coordinates' heading. The lines of an entry are split into words at
// blanks, tabs and commas, of any length; an entry of the stations or the
// points takes two lines, of which the second is not looked at. The
// reading ends at the END of "Fixed Coordinates". What an entry's words
// mean is the editor's to say.

// Where the lines come from: the caller opens the file its own way.
class LineSource {
public:
    virtual ~LineSource() = default;
    // The next line without its end, valid until the next call; false at
    // the end of the file.
    virtual bool next(std::string_view& line) = 0;
};

// Lines already read, one at a time.
class GivenLines : public LineSource {
public:
    explicit GivenLines(const std::vector<std::string>& lines) : lines_(lines) {}
    bool next(std::string_view& line) override
    {
        if (at_ == lines_.size())
            return false;
        line = lines_[at_++];
        return true;
    }

private:
    const std::vector<std::string>& lines_;
    std::size_t at_ = 0;
};

// Where the lenient reading gives up; line counts the lines taken.
class LenientStop : public std::runtime_error {
public:
    enum class Why {
        FileEnds,       // the file ends where a line is still due
        BlankEntry,     // the first line of an entry, or an END, is blank
        TooManyWords,   // a line looked at has more than textrules::kMaxWords words
    };
    LenientStop(Why why, int line);
    Why why() const { return why_; }
    int line() const { return line_; }

private:
    Why why_;
    int line_;
};

class LenientSink {
public:
    virtual ~LenientSink() = default;
    // One entry: the words of its first line, in their own letter case, and
    // the line as it stands; views valid during the call only.
    virtual void entry(Section s, const std::vector<std::string_view>& words, std::string_view line) = 0;
};

// The header keys' values: the text after the line's first "=", less one
// blank after it, so that a save puts back what was read.
struct LenientHeader {
    std::string project, task;
};

// The master file (.ORG) as the input editor reads it: the header as
// above, the line after it not looked at, then each record up to END or
// the end of the file; blank lines and records of a code of no kind
// ("GYR") are passed over.
class MasterSink {
public:
    virtual ~MasterSink() = default;
    // One record: its kind, the words of its line in their own letter case
    // (the code first), the line as it stands and its number; views valid
    // during the call.
    virtual void record(inputlayout::master::Kind kind, const std::vector<std::string_view>& words,
                        std::string_view text, int line) = 0;
};
LenientHeader readLenientMaster(LineSource& lines, MasterSink& sink);

// The input file: the header, then each entry to the sink in the file's
// order.
LenientHeader readLenient(LineSource& lines, LenientSink& sink);

// A line of a file with its 1-based number.
struct NumberedLine {
    int line = 0;
    std::string text;
};
// What the input editor keeps of an input file beside the records the
// run's reader gives: the header keys' values as above, from the lines
// before the first section heading, and the lines of "Fixed Coordinates"
// that are not blank, as written, so that a save puts back what was read.
LenientHeader inputHeader(LineSource& lines, std::vector<NumberedLine>& fixed);

// ---- The parameter editor's reading of the parameter file
//
// The parameter editor shows a user's odd parameter file as far as it
// goes, where the run refuses it. Every line is split into words as above;
// keywords are matched without regard to letter case. A line whose first
// word is "Model", "Not" (the "Not in Datum" block, when `datumBlock`) or
// "Tacheo" opens its block: a blank line after it leaves the block unread,
// the reading going on after that blank line; otherwise the block runs
// from that line to the first line whose first word is END. In "Tacheo" a
// line whose first word is "Set" is followed by the set's lines by their
// place, whatever they say (an END among them too): its ID, its offset,
// its k, then its stations to the first END. What a line's words mean is
// the editor's to say.

// Where a line stands.
enum class ParPlace { Top, Model, Datum, Tacheo, SetId, SetOffset, SetK, SetStation };

class LenientParSink {
public:
    virtual ~LenientParSink() = default;
    // A block (Model, Datum or Tacheo) whose first line is not blank.
    virtual void opened(ParPlace block) = 0;
    // Each line read but those that open a block or a set, a block's END
    // and a set's, with its words in their own letter case (none for a
    // blank line); views valid during the call only.
    virtual void line(ParPlace place, const std::vector<std::string_view>& words) = 0;
};

// The parameter file's lines to the sink in the file's order. LenientStop
// FileEnds where the file ends inside a block or a set (the lines before
// it have gone to the sink), TooManyWords at a line of more words.
void readLenientPar(LineSource& lines, LenientParSink& sink, bool datumBlock);

} // namespace runinput
