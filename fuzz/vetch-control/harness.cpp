// Control files (.PAR) as users write them, with the sample point lists:
// reading never fails, and a run either stops with its reason or reaches its
// results, with no report line ending in a blank.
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

    const auto shape = vetch::net1::runShape({vetch::net1::kInu, vetch::net1::kInx, lines});
    FUZZ_CHECK(shape.stopped != shape.rotationMatrix);
    FUZZ_CHECK(!shape.trailingBlank);
    return 0;
}
