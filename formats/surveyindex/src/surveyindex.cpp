// The survey index: its writer and the two readings of its entries.
#include "formats/surveyindex.h"

#include <algorithm>

namespace surveyindex {

namespace {

constexpr std::size_t kTypeColumn = 10, kAgainColumn = 20, kDateColumn = 40;

std::string upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Blanks only: a TAB belongs to the field.
std::string trim(const std::string& s)
{
    const std::size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// Columns first..last (1-based), trimmed and upper case; fewer when the
// line is shorter.
std::string codeAt(const std::string& line, std::size_t first, std::size_t last)
{
    if (first == 0 || first > line.size() || last < first)
        return {};
    return upper(trim(line.substr(first - 1, last - first + 1)));
}

// Print-to-column: blanks up to `column`, or one blank when the line
// already reaches it.
void placeAt(std::string& line, std::size_t column, const std::string& text)
{
    if (line.size() + 1 < column)
        line.append(column - 1 - line.size(), ' ');
    else if (!line.empty())
        line += ' ';
    line += text;
}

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
    e.name = upper(trim(line.substr(0, blank)));
    if (blank == std::string::npos)
        return;
    const std::size_t start = line.find_first_not_of(' ', blank);
    if (start == std::string::npos)
        return;
    const std::size_t end = line.find(' ', start);
    e.type = upper(line.substr(start, end == std::string::npos ? std::string::npos : end - start).substr(0, 4));
}

bool isSeparator(char c) { return c == ' ' || c == ',' || c == '\t'; }

void readList(const std::string& line, Entry& e)
{
    std::string first, second;
    int n = 0;
    for (std::size_t i = 0; i < line.size();) {
        if (isSeparator(line[i])) {
            ++i;
            continue;
        }
        if (n == kMaxListFields) {
            e.tooManyFields = true;
            return;
        }
        std::size_t end = i;
        while (end < line.size() && !isSeparator(line[end]))
            ++end;
        if (++n <= 2)
            (n == 1 ? first : second) = upper(line.substr(i, end - i));
        i = end;
    }
    e.fields = n;
    e.listName = std::move(first);
    e.listType = std::move(second);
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
