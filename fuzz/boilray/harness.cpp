// boilray on one LTD tracker file: it ends (the wrap takes whole turns at
// once), writes only values its columns hold, and notes the file at most once.
#include "fuzz_ui.h"
#include "reduction_check.h"

#include "basboilray.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::mapDriveT();
    const auto t = fuzz::freshScratch();
    std::filesystem::create_directories(t / "S");
    std::filesystem::create_directories(t / "KALMOR" / "PARAM");
    fuzz::writeFile(t / "KALMOR" / "PARAM" / "TRAK.PRM", "T:\\S\\\r\nT:\\S\\SRV1.IDX\r\nT:\\S\\TRACK.RES\r\n");
    fuzz::writeFile(t / "S" / "SRV1.IDX", "\\S\r\n \r\nTK5      LTD\r\n");
    fuzz::writeFile(t / "S" / "TK5.LTD", std::string_view(reinterpret_cast<const char*>(data), size));
    fuzz::QuietUi ui;
    plat::setUi(&ui);
    red::RunBoilray("");
    plat::setUi(nullptr);
    fuzz::checkTrackResults(t / "S" / "TRACK.RES");
    FUZZ_CHECK(ui.formatNotes <= 1);
    return 0;
}
