// What a start without a survey says about the sample tree.
#include "deskShell.h"
#include "formats/textrules.h"

#include "basGeneral.h"
#include "kalmor/errors.h"
#include "kalmor/paths.h"
#include "kalmor/ui.h"

#include <cctype>
#include <filesystem>
#include <system_error>

namespace desk {

namespace {

namespace fs = std::filesystem;

// A survey is known once the init folder holds its path file.
bool holdsSurvey(const std::string& initFolder)
{
    // With no folder, or when iteration fails, the loop ends and no survey is found.
    if (initFolder.empty())
        return false;
    std::error_code ec;
    for (fs::directory_iterator it(initFolder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string ext = it->path().extension().string();
        // The extension is upper-cased so ".pth" and ".PTH" both count; is_regular_file keeps a
        // folder with that extension out.
        for (char& c : ext)
            c = textrules::upperChar(c);
        if (ext == ".PTH" && it->is_regular_file(ec))
            return true;
    }
    return false;
}

} // namespace

std::string SampleHint(const std::string& programFolder, const std::string& initFolder)
{
    std::string app = programFolder;
    // Adds a trailing slash so the folder with or without one gives the same paths below.
    if (!app.empty() && app.back() != '/')
        app += '/';
    const std::string samples = app + "samples";
    std::error_code ec;
    // An empty string means no hint: either a survey exists or the samples folder holds no
    // install.sh.
    if (holdsSurvey(initFolder) || !fs::is_regular_file(samples + "/install.sh", ec))
        return {};
    return "The sample survey is in " + samples + ": lay it out with \"bash " + samples +
           "/install.sh ~/kalmor-sample\" and start on it with \"cd ~/kalmor-sample/drive-c && "
           "KALMOR_WINDIR=~/kalmor-sample/windows " + app + "KalmorDesk\" (" + samples + "/README.md tells more).";
}

void ShowSampleHint()
{
    std::string init;
    try {
        const std::string path = ReadINI("kd_kalmor.ini", "Kalmor Info", "Init_path");
        if (!path.empty())
            init = plat::toNative(path);
    } catch (const plat::RtError&) {
        // A failed read or mapping leaves init empty, so the hint can still show.
        init.clear();   // a drive that is not mapped holds no survey
    }
    const std::string text = SampleHint(plat::programFolderNative(), init);
    if (!text.empty())
        plat::ui().msgBox(text, kSampleHintTitle, plat::Buttons::OK, plat::Icon::Information);
}

} // namespace desk
