// The reduction parameter file (.PRM) that tells a reduction program which
// survey folder to reduce: line 1 the folder, line 2 its survey index, then
// the lines of the run's kind (result files, calibration files). The desk's
// reduction screen writes it, the programs read it; both through this
// library, so a line is changed in one place. Standard library only.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace reduceparams {

// What one run's file is made of. The key fields are as split from the
// data-type list, upper case, numbered from 1 (position 0 unused).
struct Request {
    std::string folder;                     // the survey folder, ends in "\"
    std::string indexName;                  // its survey index, file name only
    std::vector<std::string> paramFields;   // 1 the kind, 2 the file name, 3 and 4 calibration files
    std::vector<std::string> reduceFields;  // 1 the program, 2 on the result files
    std::string calibFolder;                // the calibration epoch's folder, ends in "\"
};

// The file's name: field 2 of the parameter key, nothing when the key lacks it.
std::optional<std::string> fileName(const Request& request);

// The file of the sample heights that a kind's lines name in the survey
// folder ("HEIGHTS.DAT" for "DISTANCE"), empty when they name none: the
// writer sees to it that the folder holds one.
std::string heightsFile(const Request& request);

// The lines of the file in order: the folder, the survey index, then those
// of the kind ("ANGLE" 4 lines in all, "DISTANCE" 12, "LEVEL" 8, "TOTAL" 3,
// any other 2). A line is nothing where the key lacks the field it names;
// the writer decides whether such a line is left out.
std::vector<std::optional<std::string>> lines(const Request& request);

// The file as the reduction programs read it. Line 1 is taken whole; of
// lines 2 to 4 only the file name after the last "\" counts (the files lie
// in the data folder of line 1), the folder part of lines 3 and 4 kept so
// a result meant for another folder can be refused.
struct Params {
    std::string dataFolder;   // line 1 as read, ends with "\"
    std::string indexName;    // file-name part of line 2
    std::string result1;      // file-name part of line 3
    std::string result2;      // file-name part of line 4 (direction sets only)
    std::string result1Folder, result2Folder;   // the folder parts of lines 3 and 4, as read
};

// Takes line `number` (1-based) into `params`; lines past 4 are not used.
// False when a line 2 to 4 holds no "\": its name is then empty and its
// folder the whole line.
bool takeLine(Params& params, int number, const std::string& line);

// The first `count` lines (3 or 4) of a file into `params`; false when the
// file has fewer or one holds no "\" (the lines there are taken all the same).
bool read(const std::vector<std::string>& fileLines, int count, Params& params);

} // namespace reduceparams
