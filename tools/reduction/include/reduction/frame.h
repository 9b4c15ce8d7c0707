// The skeleton the three reduction programs share: parameter file, survey
// index scan, progress display and the hand-over to each program's writer.
#pragma once

#include "formats/reduceparams.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace red {

// What the frame shows while it works; the progress forms implement it and
// tests record it.
class Progress {
public:
    virtual ~Progress() = default;
    virtual void setMaximum(int maximum) = 0;
    virtual void setValue(int value) = 0;
    virtual void setProcessing(const std::string& caption) = 0;
};

// The parameter file as the programs read it (formats/reduceparams.h).
using ParamInfo = reduceparams::Params;

// Reads `lines` lines (3 or 4) of Folder & FileName; 1 when all were read, else 0.
int GetParamInfo(const std::string& module, const std::string& folder, const std::string& fileName,
                 int lines, ParamInfo& info);

// How one program walks its survey index.
struct IndexScanRules {
    std::string module;                 // "basboilarc"
    std::string procedure;              // "GetDirObs"
    std::vector<std::string> types;     // entry types read ("DIR")
    bool progressForTypesOnly = false;  // bar and caption follow only the program's entries
    bool eventTurnPerEntry = true;      // one event-loop turn after the caption changes
};

// Reads one entry's file, appends its observations and returns how many.
using EntryReader = std::function<int(const std::string& fileName, const std::string& type)>;

// The index scan: the total number of observations read, or 0 when the scan
// was left after an error (the caller then writes nothing).
int ScanIndex(const IndexScanRules& spec, const std::string& dataFolder, const std::string& indexName,
              Progress& progress, const EntryReader& read);

// Runs `open` on `path`: a file that is not there is reported under its
// name, not with the bare "File not found" the user can not act on.
void OpenNaming(const std::string& path, const std::function<void()>& open);

// A problem with the user's data: one box, exclamation icon, OK.
void Warn(const std::string& text, const std::string& title);
// The note on an instrument file with lines that are no clean record: the
// file, its first such line (0 when not known) and what was left out
// because of them ("target B, target C"; empty when nothing was). The line
// is one of `linesOf` when given (the angle file of a TRK entry). `found`
// says what stood at that line where a number belongs ("\"3OO.004\" where a
// number was expected"); without it the line is taken for a header or a
// blank line. `alsoFound`, of a later line, names a mistyped number there.
void FormatProblem(const std::string& folder, const std::string& fileName, int line = 0,
                   const std::string& leftOut = {}, const std::string& linesOf = {}, const std::string& found = {},
                   const std::string& alsoFound = {});

// Station and target names the adjustment can hold (its records' char[9]).
bool NameFits(const std::string& name);

// The note of one file: gathers its problems, whatever their kind,
// and tells them in one box; names too long for the adjustment in another.
class FormatNote {
public:
    FormatNote(std::string folder, std::string fileName, std::string linesOf = {})
        : folder_(std::move(folder)), fileName_(std::move(fileName)), linesOf_(std::move(linesOf)) {}
    // A problem at `line` (1-based, 0 not known) that cost `leftOut` (one
    // item, such as "sighting FL_P2"; empty when nothing was lost); `found`
    // what stood there where a number belongs (ReadingFault), if that was it.
    void operator()(int line = 0, const std::string& leftOut = {}, const std::string& found = {})
    {
        noted_ = true;
        if (line > 0 && (line_ == 0 || line < line_)) {
            line_ = line;
            lineFound_ = found;
        } else if (line == line_ && lineFound_.empty()) {
            lineFound_ = found;
        }
        if (!found.empty() && (foundLine_ == 0 || (line > 0 && line < foundLine_))) {
            foundLine_ = line;
            found_ = found;
        }
        if (!leftOut.empty())
            leftOut_ += (leftOut_.empty() ? "" : ", ") + leftOut;
    }
    // A name the file gives a station or target (at `line`, 0 not known):
    // one the adjustment can not hold is named when the note is told.
    void name(int line, const std::string& name)
    {
        if (NameFits(name))
            return;
        for (const auto& [n, l] : longNames_)
            if (n == name)
                return;
        longNames_.emplace_back(name, line);
    }
    // The boxes, once, when anything was noted.
    void tell();
    bool noted() const { return noted_; }

private:
    std::string folder_, fileName_, linesOf_, leftOut_, lineFound_, found_;
    int line_ = 0, foundLine_ = 0;
    bool noted_ = false, told_ = false;
    std::vector<std::pair<std::string, int>> longNames_;
};

// Lets the window repaint and animate between entries.
void Pause();

// What differs between the programs around the scan.
struct ReductionProgram {
    std::string module;          // error-source module word
    std::string defaultParam;    // on the current drive
    int paramLines = 3;
    // The files an index entry of a type brings along (a "TRK" measurement
    // its "ANG" and "DST" files): data files as much as the entry's own.
    std::vector<std::pair<std::string, std::vector<std::string>>> companions;
};

// Why a result file of `info` may not be written, empty when it may: it
// must lie in the data folder and be none of the files the run reads or
// writes (a data file of the index, the index, the parameter file `param`,
// the other result). The text is the "Param File Error" box's.
std::string ResultRefusal(const ReductionProgram& spec, const ParamInfo& info, const std::string& param);

struct FrameHooks {
    // Loads and shows the progress form; may return nullptr (then nothing is shown).
    std::function<Progress*()> loadForm;
    std::function<void()> unloadForm;
    std::function<int(const ParamInfo&, Progress&)> scan;
    std::function<void(const ParamInfo&)> write;
};

// The program's run from its argument text to the unloaded form.
void RunReduction(const ReductionProgram& spec, const std::string& argument, const FrameHooks& hooks);

// The argument text of a command line (the words after the program, joined by blanks).
std::string ArgumentText(int argc, char** argv);

} // namespace red
