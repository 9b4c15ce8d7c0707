// The printout of the print programs: Courier 12 pt, text placed at
// character columns, handed to the printer as one job.
#pragma once

#include "kalmor/ui.h"

#include <string>
#include <vector>

namespace scrib {

// Lines built item by item. Placing an item at a column the line has
// already passed puts it at that column of the next line: a printout,
// where the text must stand in its column, not a file that programs read.
class ColumnPage {
public:
    ColumnPage& at(int column, const std::string& text);
    ColumnPage& text(const std::string& text);
    ColumnPage& endLine();
    ColumnPage& line(const std::string& text) { return this->text(text).endLine(); }
    ColumnPage& blank() { return line("     "); }   // a blank line is five blanks
    ColumnPage& newPage();
    int column() const { return static_cast<int>(current_.size()) + 1; }
    // The finished lines (an unfinished last line is ended).
    const std::vector<std::string>& lines();

private:
    std::vector<std::string> lines_;
    std::string current_;
    bool open_ = false;
};

// A value with `mask`, right-aligned in `width` characters (0: as formatted).
std::string Fig(double value, const std::string& mask, size_t width = 0);

// The job as the printer gets it: Courier, 12 points, page ends left to the printer.
plat::PrintJob CourierJob(const std::string& title, ColumnPage& page);

// Prints the page of the file `folder` + `fileName` as one job, titled with
// the file's name, under the error routine with `source`; 1 when printed, 0
// when it was not (the user left or ignored the error, or cancelled the
// choice of a PDF file, which is no error; the job is then discarded).
int PrintPage(const std::string& source, const std::string& folder, const std::string& fileName, ColumnPage& page);

// The file of a print program's argument, split at its last "\" (drive
// form) or "/" (native); false when the argument names no file in a folder.
bool SplitArgument(const std::string& argument, std::string& folder, std::string& fileName);

} // namespace scrib
