// What the simulator's frame and document window decide, apart from the
// windows: the two menu bars, hints, the tool bar, titles, the file
// commands' names and the save prompt's answers. The commands themselves
// (ids, texts, hints, help, tools, handlers) are in zemo/commandtable.h.
#pragma once

#include "zemo/commands.h"
#include "zemo/simfiles.h"

#include <optional>
#include <string>
#include <vector>

namespace zemo {

// The menu bars: without a document, and with one.
constexpr int kMenuNoDocument = 1010, kMenuDocument = 1011;

// Resources of the frame.
constexpr int kIconMain = 1003, kCursorHelp = 24001, kCursorHourGlass = 24014,
              kStatusStrip = 313, kStatusCels = 8, kStatusNeutralCel = 7, kToolBarId = 2000,
              kStatusBarId = 32040, dlgAbout = 22000, dlgDisclaimer = 22004;

inline const char* const kAppTitle = "ZEMO";

struct MenuItem {
    std::string text;   // empty: a separator
    int id = 0;
    bool checked = false;
    bool greyed = false;
};
struct Popup {
    std::string title;
    std::vector<MenuItem> items;
};

// Menu 1010 or 1011.
const std::vector<Popup>& MenuBar(int menu);
int MenuFor(bool fileOpen);

// The status-bar hint of a command, or nullptr when it has none (the table's).
const char* Hint(int id);

// Commands the document window answers with a help page while help was
// asked for on a highlighted menu item; the others get "no help" box.
bool HasMenuHelp(int id);
inline const char* const kNoMenuHelp = "Help not available for this Menu Item";

// Tool-bar entries: a command id, or a separator of that many pixels
// written as its negative width.
constexpr int kSeparator6 = -6, kSeparator18 = -18;
// The document's 23 gadgets in their order.
const std::vector<int>& DocumentGadgets();
// The whole bar, without or with the document's gadgets.
std::vector<int> ToolBar(bool inserted);

// "ZEMO", or "ZEMO - <OpenName>" while a document is open.
std::string FrameTitle(bool fileOpen, const std::string& openName);

// A path a file dialog gave for the document that the file system does not
// take (plat::nativePathFits): the box's one sentence naming it.
std::string TooLongPathMessage(const std::string& path);

// The project path Save As stores: ".SIM" appended when the file name
// (not its folder) has no ".", then upper-cased.
std::string SaveAsName(const std::string& chosen);

// The file a printout to PDF is proposed under: the project's folder and
// base name (up to the first "." of its file name) with ".pdf", in the
// project's own form ("D:\\KALMOR\\SIM\\NET.SIM" gives "D:\\KALMOR\\SIM\\NET.pdf").
std::string PrintFileName(const std::string& openName);

// The keyboard's lock keys as the platform reports them; nothing where it
// reports none (no X display, or a keyboard without that indicator).
struct LockKeys {
    std::optional<bool> caps, num, scroll;
};

// One mode indicator of the status bar: its text, whether it is there at
// all, and whether it is lit (its mode on) or dark.
struct ModeIndicator {
    std::string text;
    bool shown = false;
    bool lit = false;
    bool operator==(const ModeIndicator&) const = default;
};

// CAPS, NUM and SCRL from the lock keys, each left out where the platform
// does not tell its state (a dark indicator would say "off" without
// knowing); OVR, always there, the program's overwrite mode.
std::vector<ModeIndicator> ModeIndicators(const LockKeys& locks, bool overwrite);

// A view's place in the document window, in its pixels.
struct ViewPlace {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ViewPlace&) const = default;
};

// Window > Cascade: `count` views in an area of `width` x `height`, each
// `step` pixels (a title bar) right of and below the one behind it, all of
// one size that fills the area, so each lies whole inside it. Where the area
// is too small for that, the step shrinks so that no view is smaller than
// half the area; first the view at the back.
std::vector<ViewPlace> CascadePlaces(int width, int height, int count, int step);

// "Save changes to <path> ?"
std::string SavePrompt(const std::string& openName);

// The save prompt's answer (2 Cancel, 6 Yes, 7 No) from the box's answer and,
// for Yes, whether the save was completed: a save that was not (dialog
// cancelled, write failed) answers Cancel, so the command stops.
constexpr int kPromptCancel = 2, kPromptYes = 6, kPromptNo = 7;
int SaveChangeAnswer(int boxAnswer, bool saveCompleted);

// The question File > Export .INP File asks before it replaces the run
// input `path` as it stands (ExportTargetOf): none for no file or for the
// very file the export last wrote there; for any other, the overwrite
// question the suite asks (its Enter answering No). After No the box says
// the file was kept.
std::string ExportQuestion(ExportTarget target, const std::string& path);
std::string ExportKeptText(const std::string& path);

// The window layout a project stores per view: show state 1 minimised,
// 2 normal, 4 maximised, plus 16 for the active view.
enum class ShowState { Minimised, Normal, Maximised };
ShowState ShowStateOf(long flags);
bool IsActiveView(long flags);
long LayoutFlags(ShowState state, bool active);

} // namespace zemo
