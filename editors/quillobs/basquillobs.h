// quillobs: the editor of an adjustment input file (.INP) and its versions.
//
// Everything the editor decides lives in plain C++: here the readers of the
// input and master files, the writers of the input, master and version
// files and the files' names; the seven lists in quillobslists.h, the rules
// that switch stations, points and observation parts in quillobsrules.h,
// and the form's state with its handlers in quillobsform.h. The window
// (frmquillobs) shows that state and repaints the cells the rules name.
#pragma once

#include "quillobsform.h"
#include "quillobslists.h"
#include "quillobsrules.h"

#include <string>
#include <vector>

namespace quillobs {

// ---- Reading ---------------------------------------------------------------

// The input file into the lists. False when it does not exist (after the
// "File Not Found" box). A file that breaks the layout raises a run-time
// error. `fixed`, when given, receives the lines of the fixed-coordinates
// section between its title and its END. `Project` and `Task` are the text
// after "=" without the blank that follows it.
bool ReadInputFile(const std::string& Folder, const std::string& FileName, std::string& Project,
                   std::string& Task, Lists& lists, std::vector<std::string>* fixed = nullptr);

// The master file into the lists. False when it does not exist. A record
// line with the wrong number of fields is skipped; `problems` then gets a
// line naming the file and the line.
bool ReadMasterFile(const std::string& Folder, const std::string& MasterFileName, std::string& Project,
                    std::string& Task, Lists& lists, std::vector<std::string>* problems = nullptr);

// ---- Writing -------------------------------------------------------------

// The date written into the headers ("MM/dd/yyyy", today).
std::string Today();

// The lines of the files, as the writers write them.
std::vector<std::string> InputFileLines(const std::string& Project, const std::string& Task, const Lists& lists,
                                        const std::vector<std::string>& fixed, const std::string& date);
std::vector<std::string> VersionFileLines(const Lists& lists);
std::vector<std::string> MasterFileLines(const std::string& Project, const std::string& Task, const Lists& lists,
                                         const std::string& date);

// The writers replace a file only when it is written whole; false after a
// failure (reported through the error routine).
bool WriteInputFile(const std::string& Folder, const std::string& FileName, const std::string& Project,
                    const std::string& Task, const Lists& lists, const std::vector<std::string>& fixed = {},
                    const std::string& date = Today());
bool WriteVersionFile(const std::string& Folder, const std::string& VersionFileName, const Lists& lists);
// Also writes the empty version file beside the master when none exists.
bool WriteMasterFile(const std::string& Folder, const std::string& MasterFileName, const std::string& Project,
                     const std::string& Task, const Lists& lists, const std::string& date = Today());

// ---- Names -------------------------------------------------------------

// The names Form_Load derives from the opened file's name.
struct FileNames {
    std::string MasterFileName;   // <base>.ORG
    std::string InputFileName;    // the master input file
    std::string Version;          // "Master" or the two digits
};
FileNames NamesFor(const std::string& FileName);

// "<base>.VER" beside an input file.
std::string VersionFileNameFor(const std::string& FileName);
// Version nn ("01".."99") of a master input file.
std::string VersionNameFor(const std::string& InputFileName, const std::string& nn);
// What the version dialog offers: "Master" when the master input file
// exists, then each version number the runner's version list
// (ListVersions, RunVersions.h) does not show.
std::vector<std::string> VersionChoices(const std::string& Folder, const std::string& InputFileName);

// Main's checks of the command line, with their boxes.
bool CheckArgument(const std::string& InputPath);
std::string CommandLine(int argc, char** argv);

} // namespace quillobs
