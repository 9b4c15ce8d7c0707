/*
 * Holds every menu command of the program in one fixed list. Each entry pairs a command id with
 * its menu text, an optional hint, a flag, an optional tool record and a handler. Commands() hands
 * out the whole list in its written order, and CommandOf finds one entry by id. Both read the same
 * function-local vector, so whichever is called first builds it, and nothing is ever added or
 * removed afterwards.
 */
#include "zemo/commandtable.h"

#include <algorithm>

namespace zemo {

namespace {

using H = Handler;
using C = ToolCursor;
// Lets rows without a tool write a short "none" in the tool column, keeping each row on one or two
// lines.
constexpr std::nullopt_t none = std::nullopt;

// Made on first use: the menus of other files are built from it while the
// program starts.
const std::vector<Command>& table()
{
    // C++ builds a function-local static exactly once, on the first call, even if several threads
    // make that first call together. Several rows share one handler (SettingsDialog, LayoutSwitch,
    // Tool), so only the id tells those commands apart. A null text or hint, as in the cmHelpUsing
    // row, is stored as null, and callers must check for it.
    static const std::vector<Command> kCommands = {
        // id, menu text, hint, menu help, tool, handler
        {cmFileNew, "&New...", "Creates a new project", true, none, H::FileNew},
        {cmFileOpen, "&Open...", "Opens an existing project", true, none, H::FileOpen},
        {cmFileClose, "&Close", nullptr, true, none, H::FileClose},
        {cmSaveFile, "&Save", "Saves this project to its file", true, none, H::Save},
        {cmSaveAsFile, "Save &As...", nullptr, true, none, H::SaveAs},
        {cmImportFile, "&Import Data File...", nullptr, true, none, H::Import},
        {cmExportFile, "&Export .INP File", nullptr, true, none, H::Export},
        {cmFilePrint, "&Print...", "Print the contents of the window in focus", true, none, H::Print},
        {cmFilePrintSetup, "P&rint Setup...", "Setup this document print characteristics", false, none,
         H::PrintSetup},
        {cmFilePrintPreview, "Print Pre&view", "Display full pages as read-only", false, none, H::Print},
        {cmExit, "E&xit", "Quits ZEMO and prompts to save the project", true, none, H::Exit},

        {cmCut, "Cu&t\tShift+Del", "Removes the selected object or connection from the project", true, none,
         H::Cut},

        {cmProject, "&Project...", nullptr, true, none, H::SettingsDialog},
        {cmParameters, "Para&meters...", nullptr, true, none, H::SettingsDialog},
        {cmDisplay, "&Display...", nullptr, true, none, H::SettingsDialog},
        {cmObjects, "&Objects", "Toggle Object Images", true, none, H::LayoutSwitch},
        {cmNames, "&Names", "Toggle Names", true, none, H::LayoutSwitch},
        {cmCollimations, "&Collimations", "Toggle Collimations", true, none, H::LayoutSwitch},
        {cmDirections, "Di&rections", "Toggle Directions", true, none, H::LayoutSwitch},
        {cmDistances, "Di&stances", "Toggle Distances", true, none, H::LayoutSwitch},
        {cmHeights, "&Height Differences", "Toggle Height Differences", true, none, H::LayoutSwitch},
        {cmEllipses, "&Ellipses", "Toggle Ellipses", true, none, H::LayoutSwitch},
        {cmAbbreviated, "&Abbreviated Names", "Toggle  Abbreviated Names", false, none, H::LayoutSwitch},

        {cmTheodolite, "&Theodolite", "Select Theodolite", true, Tool{3, C::Theo, false}, H::Tool},
        {cmPoint, "&Point", "Select Point", true, Tool{2, C::Point, false}, H::Tool},
        {cmScaleBar, "&Scale Bar", "Select S Bar", true, Tool{4, C::SBar, false}, H::Tool},

        {cmSetupTheos, "&Setup Theos...", nullptr, true, none, H::SettingsDialog},
        {cmDirection, "&Direction", "Select Direction", true, Tool{6, C::Direct, true}, H::Tool},
        {cmDistance, "Dis&tance", "Select Distance", true, Tool{7, C::Dist, true}, H::Tool},
        {cmDirDist, "Direction a&nd Distance", "Select Direction AND Distance", false,
         Tool{9, C::DirDis, true}, H::Tool},
        {cmHeightDiff, "&Height Differences", "Select Height", true, Tool{8, C::Height, true}, H::Tool},
        {cmStdDevs, "Std De&vs...", nullptr, true, none, H::SettingsDialog},
        {cmAdjustment, "&Adjustment...", nullptr, true, none, H::SettingsDialog},
        {cmUpdate, "&Update Measurements", nullptr, true, none, H::Update},
        {cmCalculate, "&Calculate", "Calculate", true, none, H::Calculate},

        {cmTools, "&Tools", nullptr, true, none, H::BarSwitch},
        {cmStatus, "&Status", nullptr, true, none, H::BarSwitch},
        {cmCascade, "&Cascade\tShift+F5", "Cascades open windows", true, none, H::Cascade},
        {cmTile, "&Tile\tShift+F4", "Tiles open windows", true, none, H::Tile},
        {cmArrangeIcons, "Arrange &icons", "Arranges iconic windows along bottom", true, none,
         H::ArrangeIcons},

        {cmHelpAbout, "&About ZEMO...", "About the ZEMO application", false, none, H::HelpAbout},
        {cmHelpDisclaim, "D&isclaimer...", "ZEMO disclaimer", false, none, H::HelpDisclaim},
        {cmHelpContents, "&Contents", "Help table of contents", false, none, H::HelpContents},
        {cmHelpUsing, nullptr, nullptr, false, none, H::HelpUsing},
    };
    // The vector lives until the program ends, so the references and entry pointers handed out
    // from it stay valid for the whole run.
    return kCommands;
}

} // namespace

const std::vector<Command>& Commands()
{
    // Returns the same vector that CommandOf searches, in the order the rows are written.
    return table();
}

const Command* CommandOf(int id)
{
    const std::vector<Command>& all = table();
    // A linear scan that stops at the first entry with this id, so if two rows shared an id, the
    // later one would never be found.
    const auto it = std::find_if(all.begin(), all.end(), [id](const Command& c) { return c.id == id; });
    // Returns nullptr for an id with no row. Otherwise it returns a pointer into the static
    // vector, which the caller must not free.
    return it == all.end() ? nullptr : &*it;
}

} // namespace zemo
