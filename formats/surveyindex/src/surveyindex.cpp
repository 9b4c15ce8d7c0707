// The survey index: its writer and the two readings of its entries.
#include "formats/surveyindex.h"

#include "formats/textrules.h"

#include <algorithm>

namespace surveyindex {

namespace {

using textrules::codeAt;
using textrules::placeAt;
using textrules::upper;

constexpr std::size_t kTypeColumn = 10, kAgainColumn = 20, kDateColumn = 40;

// A line in the fixed columns whose name fills all nine of them, so the type
// follows it without a blank ("ABCDEFGHIDIR"), as indexes written in the
// columns alone have it: its first word ends in the type columns (10 to 13)
// and nothing else starts before column 20.
bool nineCharacterName(const std::string& line)
{
    if (line.size() < 10 || line[8] == ' ' || line[9] == ' ')
        return false;
    const std::size_t end = std::min(line.find(' '), line.size());
    if (end > 13)
        return false;
    const std::size_t next = line.find_first_not_of(' ', end);
    return next == std::string::npos || next >= 19;
}

void readColumns(const std::string& line, Entry& e)
{
    if (line.size() < 9 || line[8] == ' ' || nineCharacterName(line)) {
        e.name = codeAt(line, 1, 9);
        e.type = codeAt(line, kTypeColumn, 13);
        return;
    }
    const std::size_t blank = line.find(' ', 8);
    e.name = upper(textrules::trimBlanks(std::string_view(line).substr(0, blank)));
    if (blank == std::string::npos)
        return;
    const std::size_t start = line.find_first_not_of(' ', blank);
    if (start == std::string::npos)
        return;
    const std::size_t end = line.find(' ', start);
    e.type = upper(line.substr(start, end == std::string::npos ? std::string::npos : end - start).substr(0, 4));
}

void readList(const std::string& line, Entry& e)
{
    std::vector<std::string_view> words;
    if (!textrules::splitWords(line, words, textrules::kMaxWords)) {
        e.tooManyFields = true;
        return;
    }
    e.fields = static_cast<int>(words.size());
    if (!words.empty())
        e.listName = upper(words[0]);
    if (words.size() > 1)
        e.listType = upper(words[1]);
}

} // namespace

std::vector<std::string> header(const std::string& folder)
{
    return {folder.size() > 2 ? folder.substr(2, folder.size() - 3) : std::string(), " "};
}

std::string entryLine(const std::string& base, const std::string& type, const std::string& again,
                      const std::string& date)
{
    std::string line = base;
    placeAt(line, kTypeColumn, type);
    placeAt(line, kAgainColumn, again);
    placeAt(line, kDateColumn, date);
    return line;
}

Entry readEntry(const std::string& line)
{
    Entry e;
    readColumns(line, e);
    readList(line, e);
    auto reaches = [](const std::string& name) { return name.find_first_of("\\/:") != std::string::npos; };
    e.otherFolder = reaches(e.name) || reaches(e.listName);
    return e;
}

std::vector<Entry> readEntries(const std::vector<std::string>& lines)
{
    std::vector<Entry> entries;
    for (std::size_t i = kHeaderLines; i < lines.size(); ++i)
        entries.push_back(readEntry(lines[i]));
    return entries;
}

} // namespace surveyindex
