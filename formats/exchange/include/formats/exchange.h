// The five exchange files the runner writes from a run's results: the
// point-database update file (.DBS, read by the update screen), the
// coordinate file (.XYZ), the transformation program's point file (.INU),
// the station file (.STA) and the simulator's target file (.TRG). The
// runner fills the records below and writes the lines given here; the
// simulator reads the target file a line at a time through trgRecord, the
// update screen the update file through readDbs, the transformation program
// takes the rule of a name too long (nameRefusal), and each file has a
// reader here that gives every value and name back as written, so a column,
// a keyword or a word of a line is changed in one place. Standard library
// only.
//
// Lines are given and taken without their line ends: the files end each
// with CR LF. Items stand at columns (from 1): blanks up to the column, and
// one blank where the item would touch what stands before (a long name, a
// coordinate of 100,000 or more), so no item runs into the next. A name may
// hold blanks: each reader takes it where its layout places it (the .INU
// file, read word by word, cannot carry one). A name a reading program
// cannot hold is refused with its line, never cut: two names that differ
// only after the cut would become one.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

// What a run's points lack: a plane run held the heights and gave none, a
// levelling run held the positions and gave none (.DBS writes kDbsNoValue
// in those columns).
enum class Lacks { nothing, height, position };

// A station or object point as the files carry it. Values a file has no
// column for are not written; those it has no value for are 0.
struct Point {
    std::string name;
    double x = 0, y = 0, z = 0;
    double rot1 = 0, rot2 = 0, rot3 = 0;   // a station's rotations (.STA)
    double sigX = 0, sigY = 0, sigZ = 0;
    double ellPhi = 0, ellA = 0, ellB = 0;   // point confidence ellipse (.DBS)
    Lacks lacks = Lacks::nothing;
};

// A connection of the target file: a station or point and its target.
struct Pair {
    std::string from, to;
};

// A number formatted with `decimals` decimals (rounded half away from zero on
// its 15 significant digits, never a signed zero), right-aligned in `width`
// (a longer text is written whole). Without `integerDigit` a value below 1
// has no digit before the point (".012345").
std::string figure(double value, int decimals, std::size_t width, bool integerDigit = true);

// ---- .DBS: a header, then a line per station and object point.

// The header: the date at column 1, the location (the listing folder's
// component two before its last) at 11, the survey (its last) at 21; both
// empty for a folder of two components or fewer. Read by those columns, so
// that either may hold blanks; a header laid out otherwise (by hand) is
// read as its three words.
constexpr std::size_t kDbsHeaderWords = 3;   // date, location, survey
constexpr std::size_t kDbsLocationWidth = 10;   // columns 11 to 20
constexpr std::size_t kDbsWords = 11;        // name, three zeros, X Y Z, Phi A B, SigZ
// The word of a value a run did not give: a plane run's Z, a levelling
// run's X and Y. The update of the point database's 3-D points refuses such
// a file, so a run never stores a value it did not adjust.
extern const char* const kDbsNoValue;   // "NONE"
// Whether a value word is kDbsNoValue (in either letter case).
bool dbsNoValue(std::string_view word);
// Why a file with a point lacking those values is not stored, naming the
// point.
std::string dbsNoValueRefusal(std::string_view name, Lacks lacks);
// `date` as "MM-dd-yy"; location and survey may be empty.
std::string dbsHeader(std::string_view date, std::string_view location, std::string_view survey);
// Why a header of this location and survey would not be read back as
// written (a location longer than its columns that holds a blank, a blank
// at either end of a name); empty when it would.
std::string dbsHeaderRefusal(std::string_view location, std::string_view survey);
std::string dbsLine(const Point& p);

// ---- .XYZ: eleven header lines, then a line per station and object point.

constexpr std::size_t kXyzHeaderLines = 11;
constexpr std::size_t kXyzWords = 7;   // name, X Y Z, SigX SigY SigZ
// `written` is the moment of writing ("MM/dd/yyyy HH:mm:ss"); the others as
// the run input's header gives them.
std::vector<std::string> xyzHeader(std::string_view project, std::string_view task, std::string_view written,
                                   std::string_view fileName, std::string_view runDate);
std::string xyzLine(const Point& p);

// ---- .INU: a line per station and object point, no header.

constexpr std::size_t kInuWords = 4;   // name, X Y Z
std::string inuLine(const Point& p);

// ---- .STA: a line per station, then per object point, each followed by
// the line kStaGap.

constexpr std::size_t kStaStationWords = 7;   // name, X Y Z, three rotations
constexpr std::size_t kStaPointWords = 4;     // as .INU
extern const char* const kStaGap;             // " "
std::string staStationLine(const Point& p);
std::string staPointLine(const Point& p);

// ---- .TRG: comment lines ("#" first), the THEO lines of the stations, the
// POINT lines of the object points, then the connections.

// The keywords of a target file. The runner writes THEO, POINT, PDIR, DIST
// and PTHDIF; the simulator reads them all.
enum class Keyword { None, Theo, Point, Scale, Coll, PDir, SDir, Dist, PtDist, HDif, PtHDif };
// The text a keyword is written as ("PTDST" for PtDist).
const char* keywordText(Keyword k);

// The blocks of the runner's target file, each opened by its comment lines.
enum class TrgBlock { Theodolites, Points, Directions, Distances, HeightDiffs };
const std::vector<std::string>& trgComments(TrgBlock block);

// Station k (from 0) has position k div 10 and theodolite k mod 10 below
// the hundredth; later ones 0 0.
std::string trgTheoLine(const Point& station, std::size_t k);
std::string trgPointLine(const Point& p);
// A connection line: PDIR, DIST or PTHDIF.
std::string trgPairLine(Keyword k, std::string_view from, std::string_view to);

// A target-file line as the simulator reads it: its keyword (the first
// word's first six characters, in any letter case) and the words after it
// (from the sixth column, the seventh after a keyword of five or six
// letters). A comment line, an empty line and a line of no keyword give
// Keyword::None. A name may hold blanks: a THEO or POINT line of more words
// than it has, whose last words are the line's values, has as its name all
// that stands before them; a connection line of more than two words laid
// out as the runner writes it has its names at columns 8 and 20. Other
// lines (by hand, a word after the last argument) keep their words.
struct TargetLine {
    Keyword keyword = Keyword::None;
    std::vector<std::string> args;
};
TargetLine targetLine(std::string_view line);

// The fields of a keyword's line after the keyword: THEO 15 (name,
// position, theodolite, then x, y, z and the three rotations each with its
// status word), POINT 7 (name, x, y, z each with its status word), SCALE 8
// (name, x, y, z, length, length sigma, azimuth and vertical angle in whole
// gons), a connection 2 (its two names).
std::size_t trgFields(Keyword k);

// A target-file line read by its fields (through targetLine): the one
// reading of a line that readTrg and the simulator's import share. A line
// with fewer words than its fields, a field that is no number (no whole
// number where one is asked) or a name longer than `nameCapacity` is
// refused; words after the last field are counted, not read (a line written
// by hand may have them).
struct TrgRecord {
    Keyword keyword = Keyword::None;
    std::string name;                      // THEO, POINT, SCALE
    double x = 0, y = 0, z = 0;            // THEO, POINT; a scale bar's centre
    double rot1 = 0, rot2 = 0, rot3 = 0;   // THEO
    int position = 0, theodolite = 0;      // THEO
    // THEO: the status words of x, y, z and the three rotations; POINT:
    // those of x, y and z, the others empty.
    std::vector<std::string> status;
    double length = 0, lengthSigma = 0;   // SCALE
    int azimuth = 0, verticalAngle = 0;   // SCALE
    Pair pair;                            // a connection line
    std::size_t extraWords = 0;
    std::string refused;        // why the line is not read; empty when it is
    bool nameRefused = false;   // refused for a name too long (nameRefusal)
};
TrgRecord trgRecord(std::string_view line, std::size_t nameCapacity);

// The five files, for what a file can carry.
enum class File { Dbs, Xyz, Inu, Sta, Trg };
// Whether a file's reading program takes a name holding blanks whole.
bool namesMayHoldBlanks(File f);

// ---- Reading.

// The words of a line, split at blanks, TABs and line ends. A name may hold
// blanks: the readers of .DBS, .XYZ and .STA take as the name all that
// stands before the line's values, the target file's reading (targetLine)
// the name where the runner's layout places it; the .INU file is read word
// by word (namesMayHoldBlanks).
std::vector<std::string_view> words(std::string_view line);
// A number word, whole; none for a word that is no finite number.
std::optional<double> number(std::string_view word);

// Why a name is refused by a program that holds `capacity` characters:
// "the name THEODOL09 is longer than 8 characters"; empty when it fits.
std::string nameRefusal(std::string_view name, std::size_t capacity);

// A line a reader did not take: its number (from 1) and why.
struct Refusal {
    int line = 0;
    std::string why;
    bool name = false;       // a name longer than the program holds (nameRefusal)
    Lacks lacks = Lacks::nothing;   // a .DBS point of a plane or levelling run (dbsNoValueRefusal)
};

// What a reader found. .DBS, .XYZ and .INU give their lines as points;
// .STA and .TRG tell stations from points.
struct Contents {
    std::string date, location, survey;                      // .DBS header
    std::string project, task, written, fileName, runDate;   // .XYZ header
    std::vector<Point> stations, points;
    std::vector<Pair> directions, distances, heightDiffs;   // .TRG
    // The first line not taken; nothing after it is read.
    std::optional<Refusal> refused;
};

// Each reader takes the file's lines (without their ends) and the longest
// name the reading program holds.
Contents readDbs(const std::vector<std::string>& lines, std::size_t nameCapacity);
Contents readXyz(const std::vector<std::string>& lines, std::size_t nameCapacity);
Contents readInu(const std::vector<std::string>& lines, std::size_t nameCapacity);
Contents readSta(const std::vector<std::string>& lines, std::size_t nameCapacity);
Contents readTrg(const std::vector<std::string>& lines, std::size_t nameCapacity);

} // namespace exchange
