// Control files (.PAR) as users write them, with a fixed pair of point files:
// reading never fails, and a run either stops with its reason or reaches the
// rotation matrix.
#include "fuzz_support.h"

#include "kalmor/textfile.h"
#include "vetch/control.h"
#include "vetch/run.h"

namespace {

const std::vector<std::string> kU = {
    "P1        1000.00000     2000.00000      100.00000",
    "P2        1500.00000     2000.00000      105.00000",
    "P3        1500.00000     2500.00000      110.00000",
    "P4        1000.00000     2500.00000       95.00000",
    "P9        1060.00000     1990.00000      100.40000",
    "P5        1250.00000     2250.00000      130.00000",
};
const std::vector<std::string> kX = {
    "P1        1101.00000     1948.00000      120.05000",
    "P2        1601.50000     1948.00000      125.05250",
    "P3        1601.50000     2447.50000      130.05500",
    "P4        1101.00000     2447.50000      115.04750",
    "P5        1351.25000     2197.75000      150.06500",
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto dir = fuzz::freshScratch();
    const std::string file = (dir / "FUZZ.PAR").string();
    fuzz::writeFile(file, std::string_view(reinterpret_cast<const char*>(data), size));
    const auto lines = plat::readLines(file);

    // A run of a huge iteration limit that never converges only takes long.
    vetch::Settings first;
    firstPass(lines, first, [](const std::string&) {});
    if (first.itermax > 30)
        return 0;

    bool rotation = false;
    vetch::RunCallbacks cb;
    cb.report = [&](const std::string& l) {
        FUZZ_CHECK(l.empty() || l.back() != ' ');
        rotation = rotation || l == " ROTATION matrix";
    };
    cb.status = [](const std::string&) {};
    cb.scroll = [](const std::string&) {};
    const auto outcome = vetch::runTransformation({kU, kX, lines}, cb);
    FUZZ_CHECK(outcome.stopped != rotation);
    return 0;
}
