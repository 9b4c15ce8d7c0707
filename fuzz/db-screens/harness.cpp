// The point-database screens' readers on files as users leave them: the
// input is a bias file, a NUL byte, a work list, a NUL byte, an update file
// (.DBS). No reader crashes or shows more than one box; the work list gives
// one trimmed name of at most 8 characters per line; the bias values change
// only when a row was found; an update file is taken whole, with a point per
// line and no name the database would refuse, or not at all, and never with
// a plane run's point without a height or a levelling run's without a
// position.
#include "fuzz_ui.h"

#include "ErrorHandler.h"
#include "deskGlobals.h"
#include "pointDatabase.h"

#include "formats/exchange.h"

#include "kalmor/errors.h"
#include "kalmor/textfile.h"

namespace {

std::string piece(const std::string& all, size_t n)
{
    size_t from = 0;
    for (size_t i = 0; i < n; ++i) {
        from = all.find('\0', from);
        if (from == std::string::npos)
            return {};
        ++from;
    }
    const size_t to = all.find('\0', from);
    return all.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

size_t linesOf(const std::filesystem::path& p)
{
    try {
        return plat::readLines(p.string()).size();
    } catch (const plat::RtError&) {
        return 0;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::mapDriveT();
    const auto t = fuzz::freshScratch();
    SetErrorLogPath((t / "ERROR.LOG").string());
    const std::string all(reinterpret_cast<const char*>(data), size);
    fuzz::writeFile(t / "BIAS.STR", piece(all, 0));
    fuzz::writeFile(t / "WORK.LST", piece(all, 1));
    fuzz::writeFile(t / "NET.DBS", piece(all, 2));
    gInitPath = gWorkPath = "T:\\";
    fuzz::QuietUi ui;
    plat::setUi(&ui);

    desk::BiasValues bias{0, 7, 7, 7, 7};
    const bool found = desk::ReadBiasFile("north", bias);
    FUZZ_CHECK(bias[0] == 0);
    if (!found)
        FUZZ_CHECK((bias == desk::BiasValues{0, 7, 7, 7, 7}));
    FUZZ_CHECK(ui.taken() <= 1);

    std::vector<std::string> names;
    const int n = desk::ReadWorkListFile(names);
    FUZZ_CHECK(n >= 0 && names.size() == static_cast<size_t>(n) + 1);
    FUZZ_CHECK(static_cast<size_t>(n) == std::min<size_t>(linesOf(t / "WORK.LST"), INT16_MAX));
    for (size_t i = 1; i < names.size(); ++i) {
        FUZZ_CHECK(names[i].size() <= 8);
        FUZZ_CHECK(names[i].empty() || (names[i].front() != ' ' && names[i].back() != ' '));
    }
    FUZZ_CHECK(ui.taken() <= 1);

    std::vector<desk::OutputPoint> points;
    std::string date, location, survey;
    const int p = desk::ReadDbs3DFile(points, "T:\\", "NET.DBS", date, location, survey);
    // A plane run's point (its height word NONE) or a levelling run's (its
    // X or Y word NONE) is never stored.
    bool heightless = false;
    try {
        const std::vector<std::string> lines = plat::readLines((t / "NET.DBS").string());
        for (size_t i = 1; i < lines.size(); ++i) {
            const auto w = exchange::words(lines[i]);
            heightless = heightless ||
                         (w.size() == exchange::kDbsWords &&
                          (exchange::dbsNoValue(w[4]) || exchange::dbsNoValue(w[5]) || exchange::dbsNoValue(w[6])));
        }
    } catch (const plat::RtError&) {
    }
    if (heightless)
        FUZZ_CHECK(p == 0);
    if (p > 0) {
        FUZZ_CHECK(points.size() == static_cast<size_t>(p) + 1);
        FUZZ_CHECK(static_cast<size_t>(p) + 1 == linesOf(t / "NET.DBS"));
        for (size_t i = 1; i < points.size(); ++i)
            FUZZ_CHECK(!points[i].Name.empty() && points[i].Name.size() <= 8);
    }
    FUZZ_CHECK(ui.taken() <= 1);
    plat::setUi(nullptr);
    return 0;
}
