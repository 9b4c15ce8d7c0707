/*
 * Maps a program and one of its window names to a help page with an optional anchor through a
 * fixed table, picks the page for the windows a program reports, and places a help window of a
 * given size beside its owner inside a screen area.
 */
#include "kalmor/helppages.h"

#include <algorithm>

namespace plat {

const std::vector<ScreenHelp>& screenHelpTable()
{
    // Built on the first call; an empty screen marks the program's page for windows without an
    // entry of their own.
    static const std::vector<ScreenHelp> table = {
        // the main program
        {"KalmorDesk", "", "index.html"},
        {"KalmorDesk", "frmMain", "index.html#home"},
        {"KalmorDesk", "frmInit", "index.html#folders"},
        {"KalmorDesk", "frmTree", "foldertree.html"},
        {"KalmorDesk", "frmAddSurvey", "foldertree.html#add"},
        {"KalmorDesk", "frmSysOption", "sysoptions.html"},
        {"KalmorDesk", "frmUploadMenu", "upload.html"},
        {"KalmorDesk", "frmReduce", "reduction.html"},
        {"KalmorDesk", "frmInput", "inputbuilder.html"},
        {"KalmorDesk", "frmObsWeights", "inputbuilder.html#weights"},
        {"KalmorDesk", "frmTarn", "runner.html"},
        {"KalmorDesk", "frmOpenInput", "runner.html#versions"},
        {"KalmorDesk", "frmDbOption", "database.html"},
        {"KalmorDesk", "frmDbUpdate", "database.html#update"},
        {"KalmorDesk", "frmDbRetrieve", "database.html#retrieve"},
        {"KalmorDesk", "frmCalibTree", "calibration.html"},
        {"KalmorDesk", "frmAddCalib", "calibration.html#add"},
        {"KalmorDesk", "frmDownload", "download.html"},
        // the editors
        {"quillobs", "", "quillobs.html"},
        {"quillobs", "frmVersion", "quillobs.html#versions"},
        {"quillopt", "", "quillopt.html"},
        {"quilldir", "", "quilldir.html"},
        {"quillpick", "", "quillpick.html"},
        {"quillpick", "frmEditString", "quillpick.html#strings"},
        {"quilloff", "", "quilloff.html"},
        {"quillinst", "", "quillinst.html"},
        // the tools
        {"Utilities", "", "launcher.html"},
        {"Utilities", "frmConfigure", "launcher.html#configure"},
        {"boilarc", "", "boilarc.html"},
        {"boilbeam", "", "boilbeam.html"},
        {"boilray", "", "boilray.html"},
        {"scribarc", "", "scribarc.html"},
        {"scribtal", "", "scribtal.html"},
        {"Vetchmain", "", "vetchmain.html"},
    };
    return table;
}

std::string screenHelpPage(const std::string& program, const std::vector<std::string>& windows)
{
    const auto& table = screenHelpTable();
    // Windows are tried in the given order and the first with its own entry wins: "quillpick" with
    // {"frmX", "frmEditString"} gives "quillpick.html#strings". Matching is case-sensitive, and an
    // empty window name never matches.
    for (const std::string& screen : windows)
        for (const ScreenHelp& e : table)
            if (program == e.program && !screen.empty() && screen == e.screen)
                return e.page;
    // Else the program's empty-screen entry: "KalmorDesk" with {"frmX"} gives "index.html"; an
    // unknown program gives an empty string.
    for (const ScreenHelp& e : table)
        if (program == e.program && *e.screen == '\0')
            return e.page;
    return {};
}

HelpRect placeBeside(const HelpRect& owner, int width, int height, const HelpRect& area, int minWidth)
{
    const int gap = 8;
    HelpRect r{0, 0, std::min(width, area.width), std::min(height, area.height)};
    const int areaRight = area.x + area.width;
    const int areaBottom = area.y + area.height;
    const int rightRoom = areaRight - (owner.x + owner.width + gap);
    const int leftRoom = owner.x - gap - area.x;
    // Right of the owner first, then left. With area {0,0,1920,1080}, owner {100,100,1000,600},
    // width 900 and minWidth 400, rightRoom is 812 and leftRoom 92, so the third case narrows the
    // window to 812 at x 1108.
    if (r.width <= rightRoom) {
        r.x = owner.x + owner.width + gap;
    } else if (r.width <= leftRoom) {
        r.x = owner.x - gap - r.width;
    } else if (std::max(rightRoom, leftRoom) >= std::min(minWidth, r.width)) {
        // narrower, so the window it came from stays in sight
        r.width = std::max(rightRoom, leftRoom);
        // On the left it starts at the area's edge, ending exactly gap before the owner.
        r.x = rightRoom >= leftRoom ? owner.x + owner.width + gap : area.x;
    } else {
        r.x = areaRight - r.width;   // over the owner's right part, against the right edge
    }
    // Width and height were capped at the area's, so each clamp's upper bound is never below its
    // lower one.
    r.y = std::clamp(owner.y, area.y, areaBottom - r.height);
    r.x = std::clamp(r.x, area.x, areaRight - r.width);
    return r;
}

} // namespace plat
