// boilarc on one direction file: the two result files stay line for line
// together, every value is one its column holds, and the file is noted at
// most once.
#include "fuzz_ui.h"
#include "reduction_check.h"

#include "basboilarc.h"

namespace {

// Station, target lines, "QUIT", ...: each target line ends in its value.
size_t checkDirectionResults(const std::filesystem::path& file, bool directions)
{
    if (!std::filesystem::exists(file))
        return 0;
    const auto all = fuzz::lines(fuzz::readFile(file));
    bool station = true;
    for (const auto& l : all) {
        if (station) {
            station = false;
            continue;
        }
        if (l == "QUIT") {
            station = true;
            continue;
        }
        const auto w = fuzz::words(l);
        FUZZ_CHECK(w.size() >= 2);
        FUZZ_CHECK(fuzz::cleanValue(w.back(), 9, directions));
    }
    return all.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::mapDriveT();
    const auto t = fuzz::freshScratch();
    std::filesystem::create_directories(t / "S");
    std::filesystem::create_directories(t / "KALMOR" / "PARAM");
    fuzz::writeFile(t / "KALMOR" / "PARAM" / "DIRECT.PRM",
                    "T:\\S\\\r\nT:\\S\\SRV1.IDX\r\nT:\\S\\REDIR.RES\r\nT:\\S\\ZENITH.RES\r\n");
    fuzz::writeFile(t / "S" / "SRV1.IDX", "\\S\r\n \r\nST1      DIR\r\n");
    fuzz::writeFile(t / "S" / "ST1.DIR", std::string_view(reinterpret_cast<const char*>(data), size));
    fuzz::QuietUi ui;
    plat::setUi(&ui);
    red::RunBoilarc("");
    plat::setUi(nullptr);
    const size_t hz = checkDirectionResults(t / "S" / "REDIR.RES", true);
    const size_t vz = checkDirectionResults(t / "S" / "ZENITH.RES", false);
    FUZZ_CHECK(vz == 0 || vz == hz);
    FUZZ_CHECK(ui.formatNotes <= 1);
    return 0;
}
