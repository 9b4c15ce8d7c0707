// The simulator's project file as a user may hand it over: a file is taken
// whole or refused with a number and nothing changed, and what is taken is
// written back and exported without reading outside its records, and holds
// no NaN or infinity.
#include "fuzz_support.h"

#include "zemo/simfile.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    zemo::zemoMDIClient doc;
    FUZZ_CHECK(doc.CreateMemory());
    doc.Project = "before";
    const int code = zemo::DecodeSimFile(bytes, doc);
    if (code != 0) {
        FUZZ_CHECK(code == zemo::kSimErrMagic || code == zemo::kSimErrCorrupt);
        FUZZ_CHECK(doc.Project == "before" && doc.nMaxTheos == 1);
        return 0;
    }
    FUZZ_CHECK(doc.nMaxTheos >= 0 && doc.theoList.size() >= static_cast<size_t>(doc.nMaxTheos));
    // A file that is taken holds numbers only: no NaN reaches a view or an export.
    const auto finite = [](const zemo::COMMON& c) {
        return std::isfinite(c.xReal) && std::isfinite(c.yReal) && std::isfinite(c.zReal);
    };
    for (int i = 0; i < doc.nMaxTheos; ++i) {
        const zemo::THEODOLITE& t = doc.theoList[static_cast<size_t>(i)];
        FUZZ_CHECK(finite(t) && std::isfinite(t.zRotation));
        for (const auto& c : t.ptList)
            FUZZ_CHECK(std::isfinite(c.hAngle) && std::isfinite(c.vAngle));
    }
    for (int i = 0; i < doc.nMaxPoints; ++i)
        FUZZ_CHECK(finite(doc.pointList[static_cast<size_t>(i)]));
    for (int i = 0; i < doc.nMaxDists; ++i)
        FUZZ_CHECK(std::isfinite(doc.distList[static_cast<size_t>(i)].distance));
    FUZZ_CHECK(doc.pointList.size() >= static_cast<size_t>(doc.nMaxPoints));
    (void)zemo::InputFileText(doc);
    const std::string again = zemo::EncodeSimFile(doc);
    FUZZ_CHECK(again.size() <= bytes.size());
    zemo::zemoMDIClient back;
    FUZZ_CHECK(back.CreateMemory());
    FUZZ_CHECK(zemo::DecodeSimFile(again, back) == 0);
    FUZZ_CHECK(back.nNumTheos == doc.nNumTheos && back.nMaxPoints == doc.nMaxPoints);
    return 0;
}
