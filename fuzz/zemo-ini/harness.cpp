// The simulator's settings file as a user may leave it: reading never fails,
// every integer lands in its range, and the views built from whatever limits
// and scales it gives stay within their pixel bounds.
#include "fuzz_support.h"

#include "zemo/settingsfile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool windows = [] {
        ::setenv("KALMOR_WINDIR", fuzz::scratch().c_str(), 1);
        return true;
    }();
    (void)windows;
    const auto dir = fuzz::freshScratch();
    fuzz::writeFile(dir / "zemo.ini", std::string_view(reinterpret_cast<const char*>(data), size));

    zemo::zemoMDIClient doc;
    doc.ReadSettings(zemo::settingsFileLookup());
    FUZZ_CHECK(doc.units >= 0 && doc.units <= 3);
    FUZZ_CHECK(doc.axisType == 0 || doc.axisType == 1);
    FUZZ_CHECK(doc.hBordSize >= 0 && doc.hBordSize <= 100);
    FUZZ_CHECK(doc.vBordSize >= 0 && doc.vBordSize <= 100);
    FUZZ_CHECK(doc.iterLimit >= 1 && doc.iterLimit <= 99);

    doc.SetScaleFactors({1024, 768, 320, 240});
    doc.SetWindowParms();
    FUZZ_CHECK(doc.CreateMemory());
    const int t = doc.NewTheo("T", "T", 1, 0, doc.xDef, doc.yDef, doc.zDef, 0, 0, 0, 0);
    const int p = doc.NewPoint("P", "P", doc.xMin, doc.yMax, doc.zMin, 0);
    FUZZ_CHECK(t == 0 && p == 0);
    for (int v = 0; v < 3; ++v) {
        FUZZ_CHECK(std::abs(doc.hExtent[v]) <= 1 << 30 && std::abs(doc.vExtent[v]) <= 1 << 30);
        const auto& r = doc.pointList[0];
        FUZZ_CHECK(std::abs(r.hcoord[v]) <= 1 << 30 && std::abs(r.vcoord[v]) <= 1 << 30);
    }
    doc.theoList[0].flags |= zemo::kObjSelected;
    doc.NewPtDirect(nullptr, 0, p);
    doc.bDirect = true;
    for (int v = 0; v < 3; ++v)
        doc.HitTest(doc.pointList[0].hcoord[v] - 6, doc.pointList[0].vcoord[v], v);
    doc.SimulateObservations();
    return 0;
}
