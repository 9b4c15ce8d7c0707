// "closephoto.in" as a user leaves it: the camera resection reads any bytes,
// always answers 0 and writes its log, whatever the lines hold.
#include "fuzz_support.h"

#include "solvers.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto dir = fuzz::freshScratch();
    std::filesystem::current_path(dir); // the solver reads and writes bare names
    fuzz::writeFile(dir / "closephoto.in", std::string_view(reinterpret_cast<const char*>(data), size));
    {
        closephoto solver;
        FUZZ_CHECK(solver.flog != nullptr);
        FUZZ_CHECK(solver.runphoto() == 0);
    }
    const std::string log = fuzz::readFile(dir / "closephoto.out");
    FUZZ_CHECK(log.rfind("f=", 0) == 0);
    return 0;
}
