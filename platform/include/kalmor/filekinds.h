// Size limits of the kinds of file that have one of their own, below the
// bound of every reader (kLargestFile): a larger file of the kind is a wrong
// file, and one long line of it would cost minutes and gigabytes to split.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// The largest instrument field file the reduction and print programs read
// (direction, tracker and total-station files): 64 MB, a million sightings
// and more, where a real survey's files hold a few thousand.
inline constexpr std::int64_t kLargestFieldFile = std::int64_t(64) << 20;

// readLines for a file of a kind with a limit of its own (`kind` "field "):
// a larger one is refused with 75 ("file <path>: larger than any field file
// of the suite (more than 64 MB), not a file to read") before it is read.
std::vector<std::string> readLinesUpTo(const std::string& path, std::int64_t limit, const std::string& kind);

// The same refusal alone, for a reader that reads line by line (TextReader):
// checked before it opens the file. A file that cannot be opened is left to
// that reader to report.
void refuseLargerThan(const std::string& path, std::int64_t limit, const std::string& kind);

} // namespace plat
