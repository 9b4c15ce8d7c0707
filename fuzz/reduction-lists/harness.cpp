// The files that tell a reduction program what to reduce, as users and
// other programs leave them: the input's first byte picks the survey index
// (read as the program's list file) or the parameter file, the rest is its
// text. The scan reads only entries of the program's types, each once, and
// a parameter file read whole gives plain file names.
#include "fuzz_ui.h"

#include "ErrorHandler.h"
#include "formats/surveyindex.h"
#include "kalmor/textfile.h"
#include "reduction/frame.h"

namespace {

class CountingProgress : public red::Progress {
public:
    int maximum = -1, captions = 0;
    void setMaximum(int m) override { maximum = m; }
    void setValue(int) override {}
    void setProcessing(const std::string&) override { ++captions; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    fuzz::mapDriveT();
    const auto t = fuzz::freshScratch();
    SetErrorLogPath((t / "ERROR.LOG").string());
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    fuzz::QuietUi ui;
    plat::setUi(&ui);
    if (data[0] % 2 == 0) {
        fuzz::writeFile(t / "SRV1.IDX", text);
        CountingProgress progress;
        int reads = 0;
        const red::IndexScanRules rules{"basboilarc", "GetDirObs", {"DIR"}, false, false};
        const int total = red::ScanIndex(rules, "T:\\", "SRV1.IDX", progress,
                                         [&](const std::string& name, const std::string& type) {
                                             FUZZ_CHECK(type == "DIR" && name.size() >= 4);
                                             // Only files of the index's own folder are read.
                                             FUZZ_CHECK(name.find_first_of("\\/:") == std::string::npos);
                                             ++reads;
                                             return 1;
                                         });
        FUZZ_CHECK(total == reads);
        FUZZ_CHECK(progress.captions <= progress.maximum || progress.captions == 0);
        std::vector<std::string> lines;
        try {
            lines = plat::readLines((t / "SRV1.IDX").string());
        } catch (...) {
        }
        const auto entries = surveyindex::readEntries(lines);
        FUZZ_CHECK(entries.size() == (lines.size() < 2 ? 0 : lines.size() - 2));
        for (const auto& e : entries)
            FUZZ_CHECK(e.type.size() <= 4 && (!e.tooManyFields || e.listName.empty()));
    } else {
        fuzz::writeFile(t / "A.PRM", text);
        red::ParamInfo info;
        if (red::GetParamInfo("basboilarc", "T:\\", "A.PRM", 4, info) == 1) {
            for (const std::string* name : {&info.indexName, &info.result1, &info.result2})
                FUZZ_CHECK(name->find('\\') == std::string::npos);
        }
    }
    plat::setUi(nullptr);
    return 0;
}
