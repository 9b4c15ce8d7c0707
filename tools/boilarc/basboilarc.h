// boilarc: the means of all sets of a survey's direction files, written as
// the horizontal-direction and zenith result files.
#pragma once

#include "reduction/frame.h"

#include <string>
#include <vector>

namespace red {

struct DirObsRec {
    std::string Station;
    std::string Target;
    double Horizontal = 0;   // gons
    double Zenith = 0;       // gons; 0 when the file has no vertical readings
    bool HasZenith = false;
    int FileNo = 0;          // ordinal among the index's "DIR" entries
    std::string FileName;    // the direction file, for messages
};

extern const ReductionProgram kBoilarc;

// The index scan for "DIR" entries; obs is indexed from 1 (entry 0 empty).
int GetDirObs(const std::string& dataFolder, const std::string& indexName,
              std::vector<DirObsRec>& obs, Progress& progress);

// Writes DataFolder & Result1 and, when any file had vertical readings,
// DataFolder & Result2, line for line with the first.
void WriteDirResFile(const std::vector<DirObsRec>& obs, int count, const std::string& dataFolder,
                     const std::string& result1, const std::string& result2);

// The whole program from its argument text, as main runs it: the frame with
// this program's scan and writer; `form` loads and unloads the progress
// form (empty hooks: none is shown).
void RunBoilarc(const std::string& argument, const FrameHooks& form = {});

} // namespace red
