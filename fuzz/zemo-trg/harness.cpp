// A target file as a user may write it: every line creates at most one
// object, skipped lines are counted, and the document can still be exported.
#include "fuzz_support.h"

#include "zemo/simfile.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    zemo::zemoMDIClient doc;
    FUZZ_CHECK(doc.CreateMemory());
    doc.SetScaleFactors({1024, 768, 320, 240});
    const auto report = zemo::ImportTargets(doc, text);
    const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    FUZZ_CHECK(report.objectsCreated + report.linesSkipped <= lines);
    FUZZ_CHECK(report.objectsCreated == doc.nNumTheos + doc.nNumPoints + doc.nNumSBars);
    FUZZ_CHECK(report.linesSkipped == 0 || (report.firstSkippedLine >= 1 && report.firstSkippedLine <= lines));
    (void)zemo::InputFileText(doc);
    return 0;
}
