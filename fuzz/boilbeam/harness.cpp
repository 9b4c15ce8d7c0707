// boilbeam on SMX tracker files: the input's first byte picks the kind (DHZ,
// ZXY, or a TRK entry whose angle and distance files are the rest split at
// its first "~" line); only values the columns hold are written, and each
// file is noted at most once.
#include "fuzz_ui.h"
#include "reduction_check.h"

#include "basboilbeam.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    fuzz::mapDriveT();
    const auto t = fuzz::freshScratch();
    std::filesystem::create_directories(t / "S");
    std::filesystem::create_directories(t / "KALMOR" / "PARAM");
    fuzz::writeFile(t / "KALMOR" / "PARAM" / "TRAK.PRM", "T:\\S\\\r\nT:\\S\\SRV1.IDX\r\nT:\\S\\TRACK.RES\r\n");
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const int kind = data[0] % 3;
    if (kind == 0) {
        fuzz::writeFile(t / "S" / "SRV1.IDX", "\\S\r\n \r\nST9      DHZ\r\n");
        fuzz::writeFile(t / "S" / "ST9.DHZ", rest);
    } else if (kind == 1) {
        fuzz::writeFile(t / "S" / "SRV1.IDX", "\\S\r\n \r\nTK1      ZXY\r\n");
        fuzz::writeFile(t / "S" / "TK1.ZXY", rest);
    } else {
        const size_t cut = rest.find("\n~");
        fuzz::writeFile(t / "S" / "SRV1.IDX", "\\S\r\n \r\nP1       TRK\r\n");
        fuzz::writeFile(t / "S" / "P1.ANG", rest.substr(0, cut));
        fuzz::writeFile(t / "S" / "P1.DST", cut == std::string::npos ? std::string() : rest.substr(cut + 2));
    }
    fuzz::QuietUi ui;
    plat::setUi(&ui);
    red::RunBoilbeam("");
    plat::setUi(nullptr);
    fuzz::checkTrackResults(t / "S" / "TRACK.RES");
    FUZZ_CHECK(ui.formatNotes <= 1);
    return 0;
}
