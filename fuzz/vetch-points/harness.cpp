// Point files (.INU / .INX) as users and exporters leave them: any bytes read
// as the U list against a fixed X list. Reading never fails; a run either
// stops with its reason or reaches the rotation matrix, and no report line
// ends in a blank.
#include "fuzz_support.h"

#include "kalmor/textfile.h"
#include "vetch/points.h"
#include "vetch/run.h"

namespace {

const std::vector<std::string> kX = {
    "P1        1101.00000     1948.00000      120.05000",
    "P2        1601.50000     1948.00000      125.05250",
    "P3        1601.50000     2447.50000      130.05500",
    "P4        1101.00000     2447.50000      115.04750 0.5 0.5 2",
    "P5        1351.25000     2197.75000      150.06500",
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto dir = fuzz::freshScratch();
    const std::string file = (dir / "FUZZ.INU").string();
    fuzz::writeFile(file, std::string_view(reinterpret_cast<const char*>(data), size));
    const auto lines = plat::readLines(file);

    // Both roles of the file: as U against the fixed X list and as X.
    std::vector<std::string> report;
    const vetch::LineSink sink = [&](const std::string& l) { report.push_back(l); };
    vetch::PointList u, x;
    const auto ru = vetch::readPoints(lines, ' ', 'U', 1.0, u, sink);
    const auto rx = vetch::readPoints(lines, ' ', 'X', 1e-10, x, sink);
    FUZZ_CHECK(u.points.size() <= 1000 && x.points.size() <= 1000);
    FUZZ_CHECK((ru == vetch::ReadResult::TooManyPoints) == (lines.size() > 1000));
    (void)rx;

    // The whole run only on small files: each point costs three rows of the system.
    if (lines.size() > 40)
        return 0;
    bool rotation = false;
    vetch::RunCallbacks cb;
    cb.report = [&](const std::string& l) {
        FUZZ_CHECK(l.empty() || l.back() != ' ');
        rotation = rotation || l == " ROTATION matrix";
    };
    cb.status = [](const std::string&) {};
    cb.scroll = [](const std::string&) {};
    const auto outcome = vetch::runTransformation({lines, kX, std::nullopt}, cb);
    FUZZ_CHECK(outcome.stopped != rotation);
    return 0;
}
