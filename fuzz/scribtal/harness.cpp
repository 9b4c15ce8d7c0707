// scribtal on one .TC2 file: the reader either refuses it (one box, nothing
// printed) or gives 1 to 999 blocks that print as one job, each line of it
// a line (no line ends inside).
#include "fuzz_ui.h"

#include "basscribtal.h"

namespace {

class PrintUi : public fuzz::QuietUi {
public:
    int jobs = 0;
    void print(const plat::PrintJob& job) override
    {
        ++jobs;
        FUZZ_CHECK(job.font == "Courier" && job.pointSize == 12);
        for (const auto& l : job.lines)
            FUZZ_CHECK(l.find_first_of("\r\n") == std::string::npos);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::mapDriveT();
    const auto t = fuzz::freshScratch();
    fuzz::writeFile(t / "F.TC2", std::string_view(reinterpret_cast<const char*>(data), size));
    PrintUi ui;
    plat::setUi(&ui);
    scribtal::Tc2FileRec rec;
    const int n = scribtal::ReadTc2File("T:\\", "F.TC2", rec);
    FUZZ_CHECK(n >= 0 && n <= 999);
    int boxes = 0;
    for (const auto& b : ui.boxes)
        boxes += b.second;
    if (n > 0) {
        FUZZ_CHECK(boxes == 0);
        FUZZ_CHECK(rec.SetCount >= 1 && rec.SetCount <= 4 && rec.LineCount >= 1 && rec.LineCount <= 5);
        FUZZ_CHECK(static_cast<int>(rec.Targets.size()) == n + 1);
        FUZZ_CHECK(scribtal::scribtalFile("T:\\", "F.TC2", rec, n) == 1);
        FUZZ_CHECK(ui.jobs == 1);
    } else {
        FUZZ_CHECK(boxes <= 1);
    }
    plat::setUi(nullptr);
    return 0;
}
