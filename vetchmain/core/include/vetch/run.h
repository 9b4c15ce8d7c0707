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

struct RunOutcome {
    bool stopped = false;
    // The report's last diagnostic line of a stop, for the scrolling text
    // (empty when the scrolling text already tells the cause).
    std::string stopLine;
    // A point file's line that stopped the run: 'U' (<base>.INU) or 'X'
    // (<base>.INX) and its number from 1; 0 and 0 otherwise.
    char faultyFile = 0;
    int faultyLine = 0;
};

// The report's first lines.
std::vector<std::string> reportHeading();

RunOutcome runTransformation(const RunInput& in, const RunCallbacks& cb);

} // namespace vetch
