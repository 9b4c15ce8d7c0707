// What the harnesses of programs with boxes share: a user who always gives
// the cautious answer without printing, and a drive T: on the scratch folder.
#pragma once

#include "fuzz_support.h"

#include "kalmor/paths.h"
#include "kalmor/ui.h"

#include <cstdlib>
#include <map>

namespace fuzz {

// Cancel, else No, else Abort, else OK; counts the boxes by title, and the
// reduction programs' format notes of a file apart.
class QuietUi : public plat::UserInterface {
public:
    std::map<std::string, int> boxes;
    int formatNotes = 0;

    // The boxes shown since the last call, whatever their titles.
    int taken()
    {
        int total = 0;
        for (const auto& [title, count] : boxes)
            total += count;
        boxes.clear();
        return total;
    }

    plat::Answer msgBox(const std::string& text, const std::string& title, plat::Buttons buttons, plat::Icon,
                        bool) override
    {
        ++boxes[title];
        if (text.rfind("Possible format problem in file ", 0) == 0)
            ++formatNotes;
        const auto offered = plat::answersOffered(buttons);
        for (auto a : {plat::Answer::Cancel, plat::Answer::No, plat::Answer::Abort, plat::Answer::OK})
            for (auto o : offered)
                if (o == a)
                    return a;
        return offered.empty() ? plat::Answer::OK : offered.front();
    }
    std::optional<std::string> inputBox(const std::string&, const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    std::string fileDialog(const plat::FileDialogRequest&) override { return {}; }
    std::string folderDialog(const std::string&, const std::string&) override { return {}; }
    bool printerSetup(int&, int&, int&, const std::string&) override { return false; }
    bool printerPresent() override { return false; }
    void print(const plat::PrintJob&) override {}
    void showHelp(const std::string&) override {}
    void showTextFile(const std::string&) override {}
};

// A Windows directory of the process's own with drive T: on the scratch
// folder; set once, before the first input.
inline void mapDriveT()
{
    static const bool done = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "kalmor-fuzz-win-XXXXXX").string();
        if (!mkdtemp(tmpl.data()))
            std::abort();
        ::setenv("KALMOR_WINDIR", tmpl.c_str(), 1);
        writeFile(std::filesystem::path(tmpl) / "drives.ini", "[Drives]\r\nT=" + scratch().string() + "\r\n");
        plat::reloadDrives();
        plat::setCurrentDrive('T');
        return true;
    }();
    (void)done;
}

} // namespace fuzz
