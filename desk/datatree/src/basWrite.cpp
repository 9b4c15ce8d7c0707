// The empty point database of a new location, as the point-database server
// opens it: per point kind a record file, an index and a name list, and one
// reference file named after the location.
#include "DataTree.h"
#include "internal.h"

#include "ErrorHandler.h"
#include "basGeneral.h"
#include "kalmor/errors.h"
#include "kalmor/format.h"
#include "kalmor/fs.h"

namespace {

// Count header: a blank, the record length in two digits, the count in
// seven columns, blanks, and "0", `width` characters in all.
std::string countHeader(int recordLength, int count, size_t width)
{
    std::string head = " " + std::to_string(recordLength) + plat::rightAlign(std::to_string(count), 7);
    return datatree::padTo(head, width - 1) + "0";
}

} // namespace

void WriteCoordNew(const std::string& Folder, const std::string& Name)
{
    const std::string src = "basWrite-WriteCoordNew";
    struct Kind {
        const char* base;
        int recordLength;
    };
    static const Kind kinds[] = {{"3DIM", 93}, {"BNCHMARK", 45}, {"IDEAL", 97}, {"MONUMENT", 73}};
    struct File {
        std::string name, bytes;
    };
    std::vector<File> files;
    for (const auto& k : kinds)
        files.push_back({std::string(k.base) + ".DAT", countHeader(k.recordLength, 1, k.recordLength - 2) + "\r\n"});
    for (const auto& k : kinds)
        files.push_back({std::string(k.base) + ".IDX", countHeader(16, 0, 14) + "\r\n"});
    for (const auto& k : kinds)
        files.push_back({std::string(k.base) + ".LST", ""});
    files.push_back({Name + ".REF", countHeader(32, 1, 31) + "\r\n"});

    // Existing point data is never emptied: only missing files are made.
    std::string kept;
    for (const auto& f : files) {
        if (FileExists(Folder + f.name)) {
            kept += (kept.empty() ? "" : ", ") + f.name;
            continue;
        }
        if (Step(src, [&] { plat::writeFileAtomic(Folder + f.name, f.bytes); }) == StepOutcome::Leave)
            return;
    }
    if (!kept.empty())
        datatree::reportItem(plat::ErrFileExists, "Point database files kept as they were in " + Folder + ": " + kept,
                             src);
}
