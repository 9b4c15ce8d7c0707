// The two point lists (U and X) and the common points paired from them.
#pragma once

#include "vetch/text.h"

#include <array>
#include <string>
#include <vector>

namespace vetch {

constexpr int kMaxPoints = 1000;   // points read from one point file at most

struct Point {
    std::string name;                 // 8 characters, blank-padded
    std::array<double, 3> xyz{};
    std::array<double, 3> cof{};      // cofactors of the three coordinates
    bool paired = false;
};

struct PointList {
    std::vector<Point> points;
};

// The common points, in the order of the U file.
struct CommonPoints {
    std::vector<std::string> names;          // 8 characters each
    std::vector<double> u, x;                // 3 per point
    std::vector<double> equ, eqx;            // cofactors, 3 per point
    std::vector<std::array<bool, 3>> fixedU, fixedX;   // coordinates given the class FIX
    int count() const { return static_cast<int>(names.size()); }
};

enum class ReadResult { Ok, TooFewWords, TooManyPoints, NotANumber, LineRefused };

// What a point file's line gave cause to say: a coordinate or cofactor word
// that is no number (the text as the report has it) or a name already used.
struct LineNote {
    int line = 0;            // from 1
    std::string text;        // "not a real:1O00.0", "point P1 again, first on line 2"
    bool repeatedName = false;
    bool refused = false;   // a name or a line too long, its report line written by the reader
};

// Reads one point file's lines ('U' or 'X' names the system in the report
// lines). A line of 7 words carries the point's cofactors; other points get
// `defaultCofactor`. Stops at the first line of fewer than 4 words, whose
// number (from 1) goes to `faultyLine` when given. A line with more than
// blanks past its 80th character (never cut), a name longer than 8
// characters (never cut) and a coordinate or cofactor word that is no
// number are no point and no value at all: the file is read to its end, so
// that every such line is told, and gives LineRefused (when any line or
// name is too long) or NotANumber, with the first such line in
// `faultyLine`. `notes`, when given, gets the lines with a word that is no
// number, a line or name too long or a name used twice.
ReadResult readPoints(const std::vector<std::string>& lines, char sep, char system,
                      double defaultCofactor, PointList& list, const LineSink& report,
                      int* faultyLine = nullptr, std::vector<LineNote>* notes = nullptr);

// Pairs each U point with the first unpaired X point of the same 8-character
// name (case-sensitive) and marks both paired.
CommonPoints matchPoints(PointList& u, PointList& x);

} // namespace vetch
