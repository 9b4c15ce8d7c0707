// One transformation run from the lines of the point files and the control
// file to the lines of the report. The caller reads and writes the files;
// the run talks back through three callbacks.
#pragma once

#include "vetch/points.h"
#include "vetch/text.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vetch {

struct RunInput {
    std::vector<std::string> u;                          // lines of <base>.INU
    std::vector<std::string> x;                          // lines of <base>.INX
    std::optional<std::vector<std::string>> control;     // lines of <base>.PAR, when it exists
};

struct RunCallbacks {
    LineSink report;                                     // one report line, no trailing blanks
    std::function<void(const std::string&)> status;      // the status text
    LineSink scroll;                                     // a line of the scrolling text
    // A point file's line worth a word in the window ('U' or 'X' names the
    // file): a word that is no number, a name used twice. May be empty.
    std::function<void(char file, const LineNote& note)> fileNote;
    // The name the report gives a point file ('U' or 'X') in the row of one
    // of its lines. May be empty: "the input file for the U coordinates system".
    std::function<std::string(char file)> fileName;
};

// A point file's line that stopped the run.
struct FaultyLine {
    char file = 0;     // 'U' (<base>.INU) or 'X' (<base>.INX)
    int line = 0;      // from 1
    std::string why;   // the report's line that tells the file to be checked
};

struct RunOutcome {
    bool stopped = false;
    // The report's last diagnostic line of a stop, for the scrolling text
    // (empty when the scrolling text already tells the cause).
    std::string stopLine;
    // The point files' lines that stopped the run, the U file's first: both
    // files are read to their end when the first holds a word that is no
    // number, so both may have one. Empty when no line of theirs stopped it.
    std::vector<FaultyLine> faulty;
};

// The report's first lines.
std::vector<std::string> reportHeading();

RunOutcome runTransformation(const RunInput& in, const RunCallbacks& cb);

} // namespace vetch
