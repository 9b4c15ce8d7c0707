// The survey index of a survey folder: a two-line header, then one line per
// field file with four fields at columns 1, 10, 20 and 40. The reduction
// programs read it as their list file and take the first two blank-separated
// fields, so no field may touch the one before it or wrap to a new line.
#include "DataTree.h"
#include "internal.h"

#include "ErrorHandler.h"
#include "basGeneral.h"
#include "kalmor/errors.h"
#include "kalmor/format.h"
#include "kalmor/textfile.h"

#include <algorithm>
#include <climits>
#include <memory>

namespace {

// A line in the fixed columns whose name fills all nine of them, so the type
// follows it without a blank ("ABCDEFGHIDIR"): its first word ends in the
// type columns (10 to 13) and nothing else starts before column 20. A
// longer name written by UpdateSrvIdx is followed by a blank and its type.
bool nineCharacterName(const std::string& line)
{
    if (line.size() < 10 || line[8] == ' ' || line[9] == ' ')
        return false;
    const size_t end = std::min(line.find(' '), line.size());
    if (end > 13)
        return false;
    const size_t next = line.find_first_not_of(' ', end);
    return next == std::string::npos || next >= 19;
}

// Name and type of an entry line. Names of up to 8 characters leave column 9
// blank and the fixed columns apply; a longer name pushes the type one blank
// past its end, so the name then runs to that blank and the type is the
// next word.
SurveyIdxRec parseEntry(const std::string& line)
{
    SurveyIdxRec rec;
    if (line.size() < 9 || line[8] == ' ' || nineCharacterName(line)) {
        rec.Name = datatree::codeAt(line, 1, 9);
        rec.Type = datatree::codeAt(line, 10, 13);
        return rec;
    }
    size_t blank = line.find(' ', 8);
    rec.Name = plat::upper(plat::trim(line.substr(0, blank)));
    if (blank == std::string::npos)
        return rec;
    size_t start = line.find_first_not_of(' ', blank);
    if (start == std::string::npos)
        return rec;
    size_t end = line.find(' ', start);
    std::string type = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    rec.Type = plat::upper(type.substr(0, 4));
    return rec;
}

} // namespace

void WriteSrvNew(const std::string& Folder, const std::string& IdxName)
{
    const std::string first = Folder.size() > 2 ? Folder.substr(2, Folder.size() - 3) : std::string();
    Step("basWrite-WriteSrvNew", [&] { plat::writeLines(Folder + IdxName, {first, " "}); });
}

void UpdateSrvIdx(const std::string& Folder, const std::string& IdxName, const std::string& Field1,
                  const std::string& Field2, const std::string& Field3, const std::string& Field4)
{
    const std::string src = "basUpload-UpdateSrvIdx";
    // An index always starts with its header, so the readers that drop two
    // lines never lose an entry.
    if (!FileExists(Folder + IdxName)) {
        WriteSrvNew(Folder, IdxName);
        if (!FileExists(Folder + IdxName))
            return;
    }
    std::unique_ptr<plat::TextWriter> out;
    if (Step(src, [&] { out = std::make_unique<plat::TextWriter>(Folder + IdxName, plat::TextWriter::Append); }) !=
        StepOutcome::Done)
        return;
    std::string line = Field1;
    datatree::placeAt(line, 10, Field2);
    datatree::placeAt(line, 20, Field3);
    datatree::placeAt(line, 40, Field4);
    Step(src, [&] {
        out->line(line);
        out->close();
    });
}

int ReadSurveyIdxFile(std::vector<SurveyIdxRec>& Recs, const std::string& Folder, const std::string& IdxName)
{
    const std::string src = "basRead-ReadSurveyIdxFile";
    const std::string path = Folder + IdxName;
    if (!FileExists(path))
        return -1;
    std::vector<std::string> lines;
    if (Step(src, [&] {
            lines = plat::readLines(path);
            if (lines.size() < 2)
                plat::raise(plat::ErrInputPastEnd, datatree::pastEnd(path, lines.size() + 1));
        }) != StepOutcome::Done)
        return 0;
    const int n = static_cast<int>(std::min<size_t>(lines.size() - 2, INT_MAX - 1));
    if (n > 0)
        Recs.resize(n + 1);
    for (int i = 1; i <= n; ++i)
        Recs[i] = parseEntry(lines[i + 1]);
    return n;
}
