// Control files (.PAR) as users write them, with the sample point lists:
// reading never fails, every fault is a line of the file, and a run either
// stops with its reason or reaches its results (never from a faulty file),
// with no report line ending in a blank.
#include "fuzz_support.h"

#include "kalmor/textfile.h"
#include "vetch/control.h"
#include "vetch/net1.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto dir = fuzz::freshScratch();
    const std::string file = (dir / "FUZZ.PAR").string();
    fuzz::writeFile(file, std::string_view(reinterpret_cast<const char*>(data), size));
    const auto lines = plat::readLines(file);

    // A huge iteration limit on a run that never converges only takes long.
    vetch::Settings first;
    vetch::firstPass(lines, first, [](const std::string&) {});
    if (first.itermax > 30)
        return 0;

    // Each fault names a line of the file with a text of its own, and a
    // file with any computes nothing.
    const auto faults = vetch::controlFaults(lines);
    for (const auto& n : faults)
        FUZZ_CHECK(n.line >= 1 && static_cast<size_t>(n.line) <= lines.size() && !n.text.empty() &&
                   n.text.back() != ' ');

    const auto shape = vetch::net1::runShape({vetch::net1::kInu, vetch::net1::kInx, lines});
    FUZZ_CHECK(shape.stopped != shape.rotationMatrix);
    FUZZ_CHECK(faults.empty() || shape.stopped);
    FUZZ_CHECK(!shape.trailingBlank);
    return 0;
}
