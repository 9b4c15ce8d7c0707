// The survey index of a survey folder, written and read through its layout
// (formats/surveyindex.h), which the reduction programs read as well.
#include "DataTree.h"
#include "internal.h"

#include "ErrorHandler.h"
#include "basGeneral.h"
#include "kalmor/errors.h"
#include "kalmor/format.h"
#include "kalmor/fs.h"
#include "kalmor/textfile.h"

#include "formats/surveyindex.h"

#include <algorithm>
#include <climits>
#include <memory>

void WriteSrvNew(const std::string& Folder, const std::string& IdxName)
{
    Step("basWrite-WriteSrvNew", [&] { plat::writeLines(Folder + IdxName, surveyindex::header(Folder)); });
}

bool UpdateSrvIdx(const std::string& Folder, const std::string& IdxName, const std::string& Field1,
                  const std::string& Field2, const std::string& Field3, const std::string& Field4)
{
    const std::string src = "basUpload-UpdateSrvIdx";
    // An index always starts with its header, so the readers that drop two
    // lines never lose an entry.
    if (!FileExists(Folder + IdxName)) {
        WriteSrvNew(Folder, IdxName);
        if (!FileExists(Folder + IdxName))
            return false;
    }
    const std::string line = surveyindex::entryLine(Field1, Field2, Field3, Field4);
    // Another user's index (a member's his umask 022 left the team to read,
    // a former member's) is the appender's to replace, his lines kept,
    // under the folder's lock.
    std::unique_ptr<plat::TextWriter> out;
    if (Step(src, [&] { out = std::make_unique<plat::TextWriter>(Folder + IdxName, plat::TextWriter::Append); }) !=
        StepOutcome::Done)
        return false;
    return Step(src, [&] {
               out->line(line);
               out->close();
           }) == StepOutcome::Done;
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
            if (lines.size() < surveyindex::kHeaderLines)
                plat::raise(plat::ErrInputPastEnd, datatree::pastEnd(path, lines.size() + 1));
        }) != StepOutcome::Done)
        return 0;
    const int n = static_cast<int>(std::min<size_t>(lines.size() - surveyindex::kHeaderLines, INT_MAX - 1));
    if (n > 0)
        Recs.resize(n + 1);
    for (int i = 1; i <= n; ++i) {
        const auto e = surveyindex::readEntry(lines[i + surveyindex::kHeaderLines - 1]);
        Recs[i] = {e.name, e.type};
    }
    return n;
}
