// The data-tree files as users and other programs leave them: the input's
// first byte picks the file (CHOICES.SYS, a structure list, a path file, a
// history, a survey index), the rest is its text. Counts stay inside their
// tables, every line of a choice or index file is counted, and each kind of
// surplus is reported at most once per file.
#include "fuzz_ui.h"

#include "DataTree.h"
#include "ErrorHandler.h"
#include "deskGlobals.h"
#include "kalmor/textfile.h"

#include <memory>

namespace {

size_t lineCount(const std::filesystem::path& p)
{
    try {
        return plat::readLines(p.string()).size();
    } catch (...) {
        return 0;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    fuzz::mapDriveT();
    const auto t = fuzz::freshScratch();
    std::filesystem::create_directories(t / "INIT");
    gInitPath = "T:\\INIT\\";
    gDataDrive = "T:\\";
    SetErrorLogPath((t / "ERROR.LOG").string());
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    fuzz::QuietUi ui;
    plat::setUi(&ui);
    switch (data[0] % 5) {
    case 0: {
        fuzz::writeFile(t / "INIT" / "CHOICES.SYS", text);
        std::vector<ChoiceRec> choices;
        const int n = ReadChoiceFile(choices, gInitPath, "CHOICES.SYS");
        FUZZ_CHECK(static_cast<size_t>(n) == lineCount(t / "INIT" / "CHOICES.SYS"));
        std::vector<PthRec> model;
        const int m = GetExistingTree(model);
        FUZZ_CHECK(m >= 0 && (m == 0 || static_cast<size_t>(m) + 1 == model.size()));
        break;
    }
    case 1: {
        fuzz::writeFile(t / "INIT" / "A.STR", text);
        auto lists = std::make_unique<StructureSlots>();
        ReadStrFile(*lists, 1, gInitPath, "A.STR");
        for (const auto& g : (*lists)[1].Groups)
            FUZZ_CHECK(g.EntryCount >= 0 && g.EntryCount <= 16);
        break;
    }
    case 2: {
        fuzz::writeFile(t / "INIT" / "A.PTH", text);
        std::vector<PthRec> entries;
        const int n = ReadPthFile(entries, gInitPath, "A.PTH");
        FUZZ_CHECK(n >= 0 && (n == 0 || static_cast<size_t>(n) + 1 == entries.size()));
        break;
    }
    case 3: {
        fuzz::writeFile(t / "INIT" / "A.HIS", text);
        auto histories = std::make_unique<HistorySlots>();
        ReadHisFile(*histories, 1, gInitPath, "A.HIS");
        const HisRec& h = (*histories)[1];
        FUZZ_CHECK(h.EntryCount >= 0 && static_cast<size_t>(h.EntryCount) < h.Paths.size());
        break;
    }
    default: {
        fuzz::writeFile(t / "SRV1.IDX", text);
        std::vector<SurveyIdxRec> recs;
        const int n = ReadSurveyIdxFile(recs, "T:\\", "SRV1.IDX");
        const size_t lines = lineCount(t / "SRV1.IDX");
        FUZZ_CHECK(lines < 2 ? n == 0 : static_cast<size_t>(n) == lines - 2);
        break;
    }
    }
    plat::setUi(nullptr);
    // Each kind of problem of the one file read is one box, never one a line.
    int total = 0;
    for (const auto& [title, count] : ui.boxes)
        total += count;
    FUZZ_CHECK(total <= 8);
    return 0;
}
