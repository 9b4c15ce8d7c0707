// The calibration list, the calibration path file and kd_download.ini as
// users leave them: the input is the list's text, a line "=PTH=", the path
// file's text, a line "=INI=", the INI file's text. The calibration tree is
// built from them and the dialog filled for every type; the download lists
// are loaded. Every node hangs below the one before it, each folder is one
// node, the dialog offers only free epochs of the list, the option table
// matches what is shown, and a corrupt file asks for a handful of answers.
#include "fuzz_ui.h"

#include "ErrorHandler.h"
#include "basGeneral.h"
#include "calibScreens.h"

#include <set>

namespace {

std::string part(const std::string& text, const std::string& from, const std::string& to)
{
    size_t begin = 0;
    if (!from.empty()) {
        const size_t at = text.find("\n" + from);
        if (at == std::string::npos)
            return {};
        begin = text.find('\n', at + 1);
        begin = begin == std::string::npos ? text.size() : begin + 1;
    }
    const size_t end = text.find("\n" + to, begin > 0 ? begin - 1 : 0);
    return text.substr(begin, end == std::string::npos ? std::string::npos : end + 1 - begin);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::mapDriveT();
    const auto t = fuzz::freshScratch();
    std::filesystem::create_directories(t / "INIT");
    std::filesystem::create_directories(t / "CALIB");
    std::filesystem::create_directories(t / "DOWNLOAD");
    gInitPath = "T:\\INIT\\";
    gCalibPath = "T:\\CALIB\\";
    gDataDrive = "T:\\";
    gDownloadPath = "T:\\DOWNLOAD\\";
    SetErrorLogPath((t / "ERROR.LOG").string());
    const std::string text = "\n" + std::string(reinterpret_cast<const char*>(data), size);
    fuzz::writeFile(t / "INIT" / "CALIB.STR", part(text, "", "=PTH=").substr(1));
    if (text.find("\n=PTH=") != std::string::npos)
        fuzz::writeFile(t / "INIT" / "CALIB.PTH", part(text, "=PTH=", "=INI="));
    fuzz::writeFile(std::filesystem::path(plat::windowsDirNative()) / "kd_download.ini", part(text, "=INI=", "\x01\x02"));
    fuzz::QuietUi ui;
    plat::setUi(&ui);

    // Each reading of the files asks a handful of answers at most.
    auto answered = [&ui] {
        int total = 0;
        for (const auto& [title, count] : ui.boxes)
            total += count;
        ui.boxes.clear();
        return total;
    };

    desk::CalibTreeForm tree;
    tree.Load();
    FUZZ_CHECK(answered() <= 8);
    const desk::TreeNodes& n = tree.tree;
    FUZZ_CHECK(n.count() >= 1 && n[1].key == gCalibPath);
    FUZZ_CHECK(n.count() <= 1 + 2 * tree.lists.count);
    std::set<std::string> keys;
    for (int i = 1; i <= n.count(); ++i) {
        FUZZ_CHECK(keys.insert(n[i].key).second);
        FUZZ_CHECK(i == 1 ? n[i].parent == 0 : n[i].parent >= 1 && n[i].parent < i);
    }
    const StructureRec& list = tree.lists.structure;
    FUZZ_CHECK(list.Groups[1].EntryCount >= 0 && list.Groups[1].EntryCount <= 16);
    FUZZ_CHECK(list.Groups[2].EntryCount >= 0 && list.Groups[2].EntryCount <= 16);

    desk::AddCalib dialog;
    dialog.SetDirectory(n.count() > 1 ? n[n.count()].key : std::string());
    for (const auto& type : dialog.types) {
        dialog.ClickType(type);
        FUZZ_CHECK(dialog.lblType == type && dialog.lblEpoch.empty());
        FUZZ_CHECK(dialog.epochs.size() <= static_cast<size_t>(list.Groups[2].EntryCount));
        for (const auto& e : dialog.epochs)
            for (int r = 1; r <= tree.lists.count; ++r) {
                const PthRec& rec = tree.lists.records[static_cast<size_t>(r)];
                FUZZ_CHECK(!(rec.Location == type && rec.DataType == e));
            }
    }

    FUZZ_CHECK(answered() <= 8);

    desk::DownloadForm download;
    download.Load();
    FUZZ_CHECK(download.optionCount >= 1 && static_cast<size_t>(download.optionCount) == download.lstOptions.size());
    FUZZ_CHECK(download.options.size() == static_cast<size_t>(download.optionCount) + 1);
    for (int i = 2; i <= download.optionCount; ++i) {
        const desk::DownloadOption& o = download.options[static_cast<size_t>(i)];
        FUZZ_CHECK(o.FileCount >= 0 && o.FileCount <= 50 && o.Files.size() == static_cast<size_t>(o.FileCount) + 1);
        download.ClickOption(o.Title);
    }

    FUZZ_CHECK(answered() <= 8);
    plat::setUi(nullptr);
    return 0;
}
