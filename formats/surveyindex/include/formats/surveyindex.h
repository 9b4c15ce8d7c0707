// The survey index of a survey folder (SRVnnn.IDX): a two-line header, then
// one line per field file with four fields at columns 1, 10, 20 and 40
// (base name, type, base name again, date text). The desk appends entries
// and reads them back by their columns; the reduction programs read the
// same lines as their list file, taking the first two fields separated by
// blanks, commas or TABs. Both readings of a line are made here, so the
// desk and the programs see one layout. Standard library only.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace surveyindex {

// Lines before the first entry.
constexpr std::size_t kHeaderLines = 2;

// The two header lines of a new index of `folder` (a drive path ending in
// "\"): the folder without its drive ("D:") and closing "\", then a blank.
std::vector<std::string> header(const std::string& folder);

// One entry line: each field from its column, or one blank past the field
// before when that one reaches the column, so no field touches another and
// none wraps to a line of its own.
std::string entryLine(const std::string& base, const std::string& type, const std::string& again,
                      const std::string& date);

// An entry line as both readers see it.
struct Entry {
    // The desk's reading, trimmed and upper case: the name from columns 1-9
    // and the type from columns 10-13; a name longer than nine characters
    // (written one blank before its type) runs to that blank, and the type
    // is the next word, cut to four characters.
    std::string name, type;
    // The reduction programs' reading: fields 1 and 2 split at blanks,
    // commas and TABs, upper case; `fields` counts them all. A line of
    // more than textrules::kMaxWords fields has `tooManyFields` set and
    // neither.
    std::string listName, listType;
    int fields = 0;
    bool tooManyFields = false;
    // Either reading's name holds a folder separator or a drive ("\\",
    // "/", ":"): it names no file of the index's own folder.
    bool otherFolder = false;
};

Entry readEntry(const std::string& line);

// The entries of a whole index (its lines without line ends); the header
// lines are never entries, whatever they hold.
std::vector<Entry> readEntries(const std::vector<std::string>& lines);

} // namespace surveyindex
