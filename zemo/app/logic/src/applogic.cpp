/*
 * Turns the command table and plain inputs into what the frame and document window show or decide:
 * menu bars, hints, tool-bar layout, titles, file names, status indicators, cascade geometry,
 * prompt texts and stored layout flags. The menus and gadgets are built once, as namespace-level
 * tables, from CommandOf's entries through the small item helpers. Every function is pure: nothing
 * is kept between calls, so they can be called in any order.
 */
#include "zemo/applogic.h"
#include "formats/textrules.h"

#include "kalmor/printchoice.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace zemo {

namespace {

// A default MenuItem has empty text, which the menu builder reads as a separator.
const MenuItem kSep{};

// A menu item of the table's command; `text` stands for the table's where
// a bar gives the item another access key.
MenuItem item(int id, const char* text = nullptr)
{
    // An id CommandOf does not know, given no text, also ends up with empty text.
    const Command* c = CommandOf(id);
    return {text ? text : c ? c->menu : "", id};
}
MenuItem checked(int id)
{
    MenuItem i = item(id);
    i.checked = true;
    return i;
}
MenuItem greyed(int id)
{
    MenuItem i = item(id);
    i.greyed = true;
    return i;
}

// The bar without a document; only Disclaimer gets its own access-key text here.
const std::vector<Popup> kMenu1010 = {
    {"&File", {item(cmFileNew), item(cmFileOpen), kSep, item(cmExit)}},
    {"&Help", {item(cmHelpAbout), item(cmHelpDisclaim, "&Disclaimer..."), item(cmHelpContents)}},
};

// The bar with a document; Cut starts greyed, Tools and Status start checked.
const std::vector<Popup> kMenu1011 = {
    {"&File",
     {item(cmFileNew), item(cmFileOpen), item(cmFileClose), kSep, item(cmSaveFile), item(cmSaveAsFile), kSep,
      item(cmImportFile), item(cmExportFile), kSep, item(cmFilePrint), item(cmFilePrintSetup),
      item(cmFilePrintPreview), kSep, item(cmExit)}},
    {"&Edit", {greyed(cmCut)}},
    {"&Layout",
     {item(cmProject), item(cmParameters), item(cmDisplay), kSep, item(cmObjects), item(cmNames),
      item(cmCollimations), item(cmDirections), item(cmDistances), item(cmHeights), item(cmEllipses), kSep,
      item(cmAbbreviated)}},
    {"&Objects", {item(cmTheodolite), item(cmPoint), item(cmScaleBar)}},
    {"&Measure",
     {item(cmSetupTheos), kSep, item(cmDirection), item(cmDistance), item(cmDirDist), item(cmHeightDiff), kSep,
      item(cmStdDevs), item(cmAdjustment), kSep, item(cmUpdate), item(cmCalculate)}},
    {"&Window",
     {checked(cmTools), checked(cmStatus), kSep, item(cmCascade), item(cmTile), item(cmArrangeIcons)}},
    {"&Help", {item(cmHelpAbout), item(cmHelpDisclaim), item(cmHelpContents)}},
};

// Its first four entries go left of Help in the tool bar, the rest after it.
const std::vector<int> kGadgets = {
    cmSaveFile, cmFilePrint, kSeparator6, cmCut, cmObjects, cmNames, cmAbbreviated, cmCollimations,
    cmDirections, cmDistances, cmHeights, cmEllipses, kSeparator18, cmTheodolite, cmPoint, cmScaleBar, kSeparator18, cmDirection, cmDistance,
    cmDirDist, cmHeightDiff, kSeparator18, cmCalculate,
};

std::string upper(std::string s)
{
    for (char& c : s)
        c = textrules::upperChar(c);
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
    const Command* c = CommandOf(id);
    return c ? c->hint : nullptr;
}

bool HasMenuHelp(int id)
{
    const Command* c = CommandOf(id);
    return c && c->menuHelp;
}

const std::vector<int>& DocumentGadgets() { return kGadgets; }

std::vector<int> ToolBar(bool inserted)
{
    std::vector<int> bar = {cmFileNew, cmFileOpen};
    // With the document: New, Open, Save, Print, a 6-pixel gap, Cut, then the 6-pixel gap and
    // Help; without it, just New, Open, gap, Help, 18-pixel gap.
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

std::string TooLongPathMessage(const std::string& path)
{
    return "The path " + path +
           " is longer than the file system takes (a name of at most 255 bytes, a path of at most 4095) and "
           "cannot be used.";
}

std::string SaveAsName(const std::string& chosen)
{
    // Only a dot after the last separator counts, so "C:\\A.B\\PROJ" still gets ".SIM".
    const size_t slash = chosen.find_last_of("\\/:");
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::string path = chosen;
    if (chosen.find('.', nameStart) == std::string::npos)
        path += ".SIM";
    return upper(path);
}

std::string PrintFileName(const std::string& openName)
{
    return plat::pdfFileFor(openName);
}

std::vector<ModeIndicator> ModeIndicators(const LockKeys& locks, bool overwrite)
{
    const auto lock = [](const char* text, const std::optional<bool>& on) {
        // An unreported lock key gives a hidden, unlit indicator.
        return ModeIndicator{text, on.has_value(), on.value_or(false)};
    };
    return {lock("CAPS", locks.caps), lock("NUM", locks.num), lock("SCRL", locks.scroll),
            ModeIndicator{"OVR", true, overwrite}};
}

std::vector<ViewPlace> CascadePlaces(int width, int height, int count, int step)
{
    std::vector<ViewPlace> places;
    // Nothing to place: an empty list, not views of zero size.
    if (count <= 0 || width <= 0 || height <= 0)
        return places;
    const int gaps = count - 1;
    // The step is capped by half the area spread over the gaps. With 100 x 80, 3 views and step
    // 30: min(50/2, 40/2) is 20, so the views are 60 x 40 at offsets 0, 20 and 40.
    if (gaps > 0)
        step = std::clamp(std::min((width - width / 2) / gaps, (height - height / 2) / gaps), 0, std::max(step, 0));
    const int w = width - gaps * step, h = height - gaps * step;
    for (int i = 0; i < count; ++i)
        places.push_back({i * step, i * step, w, h});
    return places;
}

std::string SavePrompt(const std::string& openName) { return "Save changes to " + openName + " ?"; }

int SaveChangeAnswer(int boxAnswer, bool saveCompleted)
{
    // Yes counts only if the save went through; any answer other than Yes or No also cancels.
    if (boxAnswer == kPromptYes)
        return saveCompleted ? kPromptYes : kPromptCancel;
    return boxAnswer == kPromptNo ? kPromptNo : kPromptCancel;
}

std::string ExportQuestion(ExportTarget target, const std::string& path)
{
    switch (target) {
    case ExportTarget::None:
    case ExportTarget::AsExported: return {};
    case ExportTarget::Changed:
        return "File " + path + " was changed since it was exported!  Do you wish to overwrite?";
    // Unknown, like any value outside the enum, gets the plain "already exists" question below.
    case ExportTarget::Unknown: break;
    }
    return "File " + path + " already exists!  Do you wish to overwrite?";
}

std::string ExportKeptText(const std::string& path)
{
    return "File " + path + " was left as it was: nothing was exported.";
}

ShowState ShowStateOf(long flags)
{
    // Only the low four bits hold the show state; 1, 0 or any other value means minimised.
    switch (flags & 0xF) {
    case 4: return ShowState::Maximised;
    case 2: return ShowState::Normal;
    default: return ShowState::Minimised;
    }
}

// The active mark is the next four bits equal to 1, so 18 is an active normal view but 34 is not
// active.
bool IsActiveView(long flags) { return ((flags >> 4) & 0xF) == 1; }

long LayoutFlags(ShowState state, bool active)
{
    const long base = state == ShowState::Maximised ? 4 : state == ShowState::Normal ? 2 : 1;
    return base + (active ? 16 : 0);
}

} // namespace zemo
