#include "zemo/applogic.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>

namespace zemo {

namespace {

const MenuItem kSep{};

const std::vector<Popup> kMenu1010 = {
    {"&File", {{"&New...", cmFileNew}, {"&Open...", cmFileOpen}, kSep, {"E&xit", cmExit}}},
    {"&Help",
     {{"&About ZEMO...", cmHelpAbout}, {"&Disclaimer...", cmHelpDisclaim},
      {"&Contents", cmHelpContents}}},
};

const std::vector<Popup> kMenu1011 = {
    {"&File",
     {{"&New...", cmFileNew}, {"&Open...", cmFileOpen}, {"&Close", cmFileClose}, kSep,
      {"&Save", cmSaveFile}, {"Save &As...", cmSaveAsFile}, kSep,
      {"&Import Data File...", cmImportFile}, {"&Export .INP File", cmExportFile}, kSep,
      {"&Print...", cmFilePrint}, {"P&rint Setup...", cmFilePrintSetup},
      {"Print Pre&view", cmFilePrintPreview}, kSep, {"E&xit", cmExit}}},
    {"&Edit", {{"Cu&t\tShift+Del", cmCut, false, true}}},
    {"&Layout",
     {{"&Project...", cmProject}, {"Para&meters...", cmParameters}, {"&Display...", cmDisplay},
      kSep, {"&Objects", 144}, {"&Names", 145}, {"&Collimations", 146}, {"Di&rections", 147},
      {"Di&stances", 148}, {"&Height Differences", 149}, {"&Ellipses", 150}, kSep,
      {"&Abbreviated Names", 152}}},
    {"&Objects", {{"&Theodolite", cmTheodolite}, {"&Point", cmPoint}, {"&Scale Bar", cmScaleBar}}},
    {"&Measure",
     {{"&Setup Theos...", cmSetupTheos}, kSep, {"&Direction", cmDirection},
      {"Dis&tance", cmDistance}, {"Direction a&nd Distance", cmDirDist},
      {"&Height Differences", cmHeightDiff}, kSep, {"Std De&vs...", cmStdDevs},
      {"&Adjustment...", cmAdjustment}, kSep, {"&Update Measurements", cmUpdate},
      {"&Calculate", cmCalculate}}},
    {"&Window",
     {{"&Tools", cmTools, true}, {"&Status", cmStatus, true}, kSep,
      {"&Cascade\tShift+F5", cmCascade}, {"&Tile\tShift+F4", cmTile},
      {"Arrange &icons", cmArrangeIcons}}},
    {"&Help",
     {{"&About ZEMO...", cmHelpAbout}, {"D&isclaimer...", cmHelpDisclaim},
      {"&Contents", cmHelpContents}}},
};

const std::map<int, const char*> kHints = {
    {105, "Creates a new project"},
    {106, "Opens an existing project"},
    {108, "Saves this project to its file"},
    {121, "Removes the selected object or connection from the project"},
    {144, "Toggle Object Images"},
    {145, "Toggle Names"},
    {146, "Toggle Collimations"},
    {147, "Toggle Directions"},
    {148, "Toggle Distances"},
    {149, "Toggle Height Differences"},
    {150, "Toggle Ellipses"},
    {152, "Toggle  Abbreviated Names"},
    {161, "Select Theodolite"},
    {162, "Select Point"},
    {163, "Select S Bar"},
    {183, "Select Direction"},
    {184, "Select Distance"},
    {185, "Select Height"},
    {189, "Calculate"},
    {190, "Select Direction AND Distance"},
    {2001, "Help table of contents"},
    {2009, "About the ZEMO application"},
    {2010, "ZEMO disclaimer"},
    {24310, "Quits ZEMO and prompts to save the project"},
    {24337, "Print the contents of the window in focus"},
    {24338, "Setup this document print characteristics"},
    {24340, "Display full pages as read-only"},
    {24361, "Cascades open windows"},
    {24362, "Tiles open windows"},
    {24364, "Arranges iconic windows along bottom"},
};

const std::vector<int> kGadgets = {
    cmSaveFile, cmFilePrint, kSeparator6, cmCut, 144, 145, 152, 146, 147, 148, 149, 150,
    kSeparator18, cmTheodolite, cmPoint, cmScaleBar, kSeparator18, cmDirection, cmDistance,
    cmDirDist, cmHeightDiff, kSeparator18, cmCalculate,
};

std::string upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

const std::vector<Popup>& MenuBar(int menu)
{
    return menu == kMenuDocument ? kMenu1011 : kMenu1010;
}

int MenuFor(bool fileOpen) { return fileOpen ? kMenuDocument : kMenuNoDocument; }

const char* Hint(int id)
{
    const auto it = kHints.find(id);
    return it == kHints.end() ? nullptr : it->second;
}

bool HasMenuHelp(int id)
{
    return (id >= 105 && id <= 111) || id == 121 || (id >= 141 && id <= 150) ||
           (id >= 161 && id <= 163) || id == 181 || (id >= 183 && id <= 189) || id == 201 ||
           id == 202 || id == 24310 || id == 24337 || id == 24361 || id == 24362 || id == 24364;
}

const std::vector<int>& DocumentGadgets() { return kGadgets; }

std::vector<int> ToolBar(bool inserted)
{
    std::vector<int> bar = {cmFileNew, cmFileOpen};
    if (inserted)
        bar.insert(bar.end(), kGadgets.begin(), kGadgets.begin() + 4);
    bar.insert(bar.end(), {kSeparator6, cmHelpContents, kSeparator18});
    if (inserted)
        bar.insert(bar.end(), kGadgets.begin() + 4, kGadgets.end());
    return bar;
}

std::string FrameTitle(bool fileOpen, const std::string& openName)
{
    return fileOpen ? std::string(kAppTitle) + " - " + openName : kAppTitle;
}

bool OpenNameFits(const std::string& path) { return path.size() <= kOpenNameMax; }

std::string TooLongPathMessage(const std::string& path)
{
    return "The path " + path + " is longer than " + std::to_string(kOpenNameMax) +
           " characters and cannot be used.";
}

std::string SaveAsName(const std::string& chosen)
{
    const size_t slash = chosen.find_last_of("\\/:");
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::string path = chosen;
    if (chosen.find('.', nameStart) == std::string::npos)
        path += ".SIM";
    return upper(path);
}

std::string SavePrompt(const std::string& openName) { return "Save changes to " + openName + " ?"; }

int SaveChangeAnswer(int boxAnswer, bool saveCompleted)
{
    if (boxAnswer == kPromptYes)
        return saveCompleted ? kPromptYes : kPromptCancel;
    return boxAnswer == kPromptNo ? kPromptNo : kPromptCancel;
}

bool ExportAsksFirst(const std::optional<std::string>& existing)
{
    if (!existing)
        return false;
    std::string first = existing->substr(0, existing->find('\n'));
    while (!first.empty() && (first.back() == '\r' || first.back() == ' '))
        first.pop_back();
    const std::string title = "(SIMULATION)";
    return first.size() < title.size() || first.compare(first.size() - title.size(), title.size(), title) != 0;
}

std::string ReplacePrompt(const std::string& path) { return "Replace " + path + "?"; }

ShowState ShowStateOf(long flags)
{
    switch (flags & 0xF) {
    case 4: return ShowState::Maximised;
    case 2: return ShowState::Normal;
    default: return ShowState::Minimised;
    }
}

bool IsActiveView(long flags) { return ((flags >> 4) & 0xF) == 1; }

long LayoutFlags(ShowState state, bool active)
{
    const long base = state == ShowState::Maximised ? 4 : state == ShowState::Normal ? 2 : 1;
    return base + (active ? 16 : 0);
}

} // namespace zemo
