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
    // A line worth a word in the window ('U', 'X' or 'P' names the file:
    // <base>.INU, <base>.INX or the control file <base>.PAR): a word that is
    // no number, a name used twice, a control file's name too long. May be
    // empty.
    std::function<void(char file, const LineNote& note)> fileNote;
    // The name the report gives a file ('U', 'X' or 'P') in the row of one
    // of its lines. May be empty: "the input file for the U coordinates
    // system", "the control file".
    std::function<std::string(char file)> fileName;
};

// A line of a point file or the control file that stopped the run.
struct FaultyLine {
    char file = 0;     // 'U' (<base>.INU), 'X' (<base>.INX) or 'P' (<base>.PAR)
    int line = 0;      // from 1
    std::string why;   // the report's line that tells the file to be checked
};

struct RunOutcome {
    bool stopped = false;
    // The report's last diagnostic line of a stop, for the scrolling text
    // (empty when the scrolling text already tells the cause).
    std::string stopLine;
    // The lines that stopped the run, the control file's first, then the U
    // file's: every file is read to its end when one holds a word that is no
    // number or a name too long, so each may have some. Empty when no line
    // of theirs stopped it.
    std::vector<FaultyLine> faulty;
};

// The report's first lines.
std::vector<std::string> reportHeading();

RunOutcome runTransformation(const RunInput& in, const RunCallbacks& cb);

} // namespace vetch
