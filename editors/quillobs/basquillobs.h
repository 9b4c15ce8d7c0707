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

#include <functional>
#include <string>
#include <vector>

namespace quillobs {

// ---- Reading ---------------------------------------------------------------

// The input file into the lists, read as the run reads it (a name by its
// columns, blanks and all). False when it does not exist (after the "File
// Not Found" box) or the run could not read it (after a box naming the
// file, the line and what it could not read). `Project` and `Task` are the
// text after "=" without the blank that follows it.
bool ReadInputFile(const std::string& Folder, const std::string& FileName, std::string& Project, std::string& Task,
                   Lists& lists, Kept* kept = nullptr);

// Each record of the opened file that a save of `lists` with every mark
// as read would not write back as the run read it, named with its line;
// empty when the editor keeps them all.
std::vector<std::string> Unkept(const std::string& Project, const std::string& Task, const Lists& lists,
                                const Kept& kept);
// True when Unkept is empty; else false after a box naming the file and
// those records.
bool KeepsEverything(const std::string& Folder, const std::string& FileName, const std::string& Project,
                     const std::string& Task, const Lists& lists, const Kept& kept);

// The master file into the lists: stations and points off, each part of a
// record as an "OUT" record keeps it, else off. False when it does not
// exist, or after a box naming the file and why it cannot be read (empty,
// ending inside its header, a line of more than 50 words or of bytes that
// are no text). Names are read by their columns (a name may hold blanks). A
// record line with the wrong number of fields is skipped; `problems` then
// gets a line naming the file and the line. `fixedLines` gets the fixed
// lines of its "FIX" records, as they stand.
bool ReadMasterFile(const std::string& Folder, const std::string& MasterFileName, std::string& Project,
                    std::string& Task, Lists& lists, std::vector<std::string>* problems = nullptr,
                    std::vector<std::string>* fixedLines = nullptr);

// ---- Writing -------------------------------------------------------------

// The date written into the headers ("MM/dd/yyyy", today).
std::string Today();

// The lines of the files, as the writers write them.
// The input file in the layout it was read in (the simulator's or the
// builder's).
std::vector<std::string> InputFileLines(const std::string& Project, const std::string& Task, const Lists& lists,
                                        const Kept& kept, const std::string& date);
std::vector<std::string> VersionFileLines(const Lists& lists);
// The master holds every record the editor shows, the opened file's
// fixed lines ("FIX" records) and, under "OUT", the state of each part of
// a record the input leaves out as an end of it is off.
std::vector<std::string> MasterFileLines(const std::string& Project, const std::string& Task, const Lists& lists,
                                         const std::string& date, const Kept& kept = {});

// The writers replace a file only when it is written whole; false after a
// failure (reported through the error routine). The input file is first
// read back as the run reads it: where a record switched on would not come
// back as it is held, nothing is written and a box names it. Else
// `beforeWriting`, where given, runs first (the master keeping what the
// save leaves out); false from it writes nothing.
bool WriteInputFile(const std::string& Folder, const std::string& FileName, const std::string& Project,
                    const std::string& Task, const Lists& lists, const Kept& kept = {},
                    const std::string& date = Today(), const std::function<bool()>& beforeWriting = {});
bool WriteVersionFile(const std::string& Folder, const std::string& VersionFileName, const Lists& lists);
// Also writes the empty version file beside the master when none exists.
bool WriteMasterFile(const std::string& Folder, const std::string& MasterFileName, const std::string& Project,
                     const std::string& Task, const Lists& lists, const std::string& date = Today(),
                     const Kept& kept = {});

// ---- What the master keeps ----------------------------------------------
//
// What a save leaves out is kept where the next opening finds it: the
// master is written anew from what the save leaves, before the save writes
// the input.

// The master's fixed lines ("FIX" records, ReadMasterFile) of stations and
// points the opened file leaves out, into `kept`, to come back with them;
// a name the file holds keeps what the file says.
void AddMasterFixed(const std::vector<std::string>& masterFixed, const Lists& lists, Kept& kept);
// The master, where there is one, written anew from every record the
// editor shows, the fixed lines it keeps and the state of each part of a
// record the save leaves out (lines of codes the editor does not read
// kept); left as it is when that is what it holds. True when written or
// nothing to write; false after a failure.
bool KeepInMaster(const std::string& Folder, const std::string& MasterFileName, const std::string& Project,
                  const std::string& Task, const std::string& date, const Lists& lists, const Kept& kept);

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
