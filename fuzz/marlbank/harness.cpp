// A database folder as a user may hand it over: any bytes in the record file,
// the index, the name list and the reference file of one kind. Reading ends
// in a result or a DbError; an update or a reference that is refused changes
// no file, and one that is taken is found again with its value.
//
// Input: the first byte picks the kind; the rest is the four files
// (<kind>.DAT, <kind>.IDX, <kind>.LST, A1.REF) separated by 0x1E bytes.
#include "fuzz_support.h"

#include "marlbank.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace marlbank;

std::map<std::string, std::string> contents(const fs::path& dir)
{
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir))
        files[e.path().filename().string()] = fuzz::readFile(e.path());
    return files;
}

// Every change flushes its files to disk; a folder in memory keeps the
// fuzzer fast (unless the caller chose a temporary folder).
[[maybe_unused]] const bool inMemory = [] {
    std::error_code ec;
    if (fs::is_directory("/dev/shm", ec))
        ::setenv("TMPDIR", "/dev/shm", 0);
    return true;
}();

template <class F>
bool refused(F f)
{
    try {
        f();
        return false;
    } catch (const DbError&) {
        return true;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const char* bases[] = {"BNCHMARK", "MONUMENT", "3DIM", "IDEAL"};
    const int k = data[0] % 4;
    const Dimension kind = Dimension(k + 1);
    const std::string base = bases[k];

    std::vector<std::string> parts(1);
    for (size_t i = 1; i < size; ++i) {
        if (data[i] == 0x1E && parts.size() < 4)
            parts.emplace_back();
        else
            parts.back() += char(data[i]);
    }
    parts.resize(4);

    const fs::path dir = fuzz::freshScratch() / "A1";
    fs::create_directories(dir);
    fs::create_directories(fuzz::scratch() / "out");
    const std::string folder = dir.string() + "/";
    const std::string out = (fuzz::scratch() / "out").string() + "/";
    fuzz::writeFile(dir / (base + ".DAT"), parts[0]);
    fuzz::writeFile(dir / (base + ".IDX"), parts[1]);
    fuzz::writeFile(dir / (base + ".LST"), parts[2]);
    fuzz::writeFile(dir / "A1.REF", parts[3]);

    // The names the list holds (a few), and one it surely does not.
    std::vector<std::string> names{"0"};
    for (size_t p = 0; p < parts[2].size() && names.size() < 6;) {
        size_t e = parts[2].find_first_of("\r\n", p);
        if (e == std::string::npos)
            e = parts[2].size();
        names.push_back(parts[2].substr(p, e - p));
        p = e + 1;
    }
    names.push_back("NOSUCH");
    names[0] = std::to_string(names.size() - 1);

    Databases db;
    refused([&] { db.GetAll(folder, kind); });
    std::vector<std::string> notFound;
    refused([&] { db.FindList(folder, kind, names, notFound); });
    for (size_t i = 1; i < names.size(); ++i)
        refused([&] { db.Find(folder, kind, names[i]); });
    for (Units u : {dbMeters, dbFeet}) {
        int32_t n = 0;
        refused([&] {
            db.WriteHistoryList(folder, kind, names, int32_t(names.size() - 1), notFound, n, out, {0, 1, 2, 3}, u);
        });
    }

    // Updates of a listed point and of a new one: all or nothing.
    for (const std::string& name : {names.size() > 2 ? names[1] : std::string("P1"), std::string("NEWPT")}) {
        const auto before = contents(dir);
        if (refused([&] { db.Update(folder, kind, name, "1/1/99", 1.5, 2.5, 3.5, 4, 0.5, 0.25, 0.125, 1, 2); })) {
            FUZZ_CHECK(contents(dir) == before);
            continue;
        }
        FUZZ_CHECK(contents(dir) != before);
        DBRecordPtr rec;
        FUZZ_CHECK(!refused([&] { rec = db.Find(folder, kind, name); }));
        FUZZ_CHECK(rec != nullptr);
        FUZZ_CHECK((kind == dbDim1 ? rec->Elevation : rec->ZCoord) == (kind == dbDim1 ? 3.5 : 1.5));
        FUZZ_CHECK(rec->SurveyDate == " 1/1/99");
    }
    const auto before = contents(dir);
    if (refused([&] { db.AddToRef(folder, "A1", "1/1/99", "A1", "S"); }))
        FUZZ_CHECK(contents(dir) == before);
    for (const auto& e : fs::directory_iterator(dir))
        FUZZ_CHECK(e.path().filename().string().rfind(".marlbank-", 0) != 0);
    return 0;
}
