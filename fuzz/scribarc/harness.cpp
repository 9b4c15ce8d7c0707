// scribarc on one direction file: a file whose sets or means are not known
// prints nothing and is told once; any other prints one job whose lines
// hold no line ends, with a second page only for vertical readings.
#include "fuzz_ui.h"

#include "basscribarc.h"

#include <algorithm>

namespace {

class PrintUi : public fuzz::QuietUi {
public:
    std::vector<plat::PrintJob> jobs;
    void print(const plat::PrintJob& job) override { jobs.push_back(job); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::mapDriveT();
    const auto t = fuzz::freshScratch();
    fuzz::writeFile(t / "F.DIR", std::string_view(reinterpret_cast<const char*>(data), size));
    PrintUi ui;
    plat::setUi(&ui);
    scribarc::RunScribarc("T:\\F.DIR");
    plat::setUi(nullptr);
    FUZZ_CHECK(ui.jobs.size() <= 1);
    const int problems = ui.boxes.count("Format Problem") ? ui.boxes["Format Problem"] : 0;
    FUZZ_CHECK(problems <= 1);
    FUZZ_CHECK(problems == 0 || ui.jobs.empty());
    if (!ui.jobs.empty()) {
        const auto& lines = ui.jobs[0].lines;
        for (const auto& l : lines)
            FUZZ_CHECK(l.find_first_of("\r\n") == std::string::npos);
        FUZZ_CHECK(std::count(lines.begin(), lines.end(), "\f") <= 1);
    }
    return 0;
}
