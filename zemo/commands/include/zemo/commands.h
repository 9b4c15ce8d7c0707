// What the simulator's Edit, Layout, Objects, Measure and Window commands
// decide, without a window: the layout switches, the tools, Cut, the status
// bar's texts, Update Measurements and Calculate, and the lump results
// chart's data. The program's windows apply the answers (check marks,
// cursors, mouse capture, repaints).
#pragma once

#include "zemo/commandtable.h"
#include "zemo/document.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

struct result;

namespace zemo {

// The tool of a tool command (the table's tool); nothing for another.
std::optional<Tool> ToolOf(int command);

// A tool command: the selection is taken off the views given (`ClearSelect`)
// and forgotten in every case; with a usable active view (there is one and
// it is not minimised) the tool is set (`gMode`, and `SourcesMarked` false
// for a measuring tool) and returned, so the window captures the mouse in
// that view and shows the cursor. The window then shows the empty status
// message (`StatBarMessage`).
std::optional<Tool> ChooseTool(zemoMDIClient& doc, int command, const std::array<Canvas*, 3>& views,
                               bool usableView);

// The document member a layout switch stands for (kLayoutSwitches).
bool* LayoutSwitch(zemoMDIClient& doc, int command);

// A layout switch: the member inverted and the document marked changed;
// the new state, which the menu item's check mark shows (the views are then
// redrawn). Nothing for another command.
std::optional<bool> ToggleLayout(zemoMDIClient& doc, int command);

// Window > Tools (201) or Status (202): the bar's flag inverted, the new
// state returned; the document is not marked changed.
std::optional<bool> ToggleBar(zemoMDIClient& doc, int command);

// After one of the dialog commands 141, 142, 143, 181, 186, 187 closed:
// Display's OK recomputes the view geometry for the screen; Display's, Std
// Devs' and Adjustment's OK mark the document changed. True when the views
// are to be recomputed and redrawn (Display's OK).
bool AfterDialog(zemoMDIClient& doc, int command, bool ok, const ScreenMetrics& screen);

// Cut: removes the selection from the network by `selectType` and marks the
// document changed (also with nothing selected). The window then redraws,
// shows the empty status message (which forgets the selection) and greys
// item 121.
void CutSelection(zemoMDIClient& doc);

// Whether Cut is offered: something is selected.
bool CutEnabled(const zemoMDIClient& doc);

// What the status bar shows after one of its operations; an empty part
// stays as it was. The window clears the current hint, shows these in
// press-hint mode, repaints the bar at once and returns to enter-hints.
struct StatusShow {
    std::optional<std::string> message;   // the message area
    std::optional<int> cel;               // the picture's cel of bitmap 313
    std::optional<std::string> box;       // the 10-character box
};

constexpr int celNothing = 7;

// The current selection: an object's name and position (its cel only when
// it is not being dragged), or a connection's two names with its cel.
StatusShow StatBarSelect(const zemoMDIClient& doc, bool dragging);
// A message; the selection is forgotten.
StatusShow StatBarMessage(zemoMDIClient& doc, const std::string& text);
// The short text of the 10-character box (the pointer position).
StatusShow StatBarDebug(const std::string& text);

// The lump results chart as it opens: one element per lump transformation,
// seven series (translations over their largest, rotations over theirs,
// the scale over its own), the title lines 0, 1 and 3.
struct LumpChart {
    std::vector<std::string> labels;
    std::array<std::vector<float>, 7> series;
    std::array<std::string, 4> titles;
};
LumpChart LumpChartOf(const result& r, const std::string& openName);

// The chart's turn after "Rotate++" and "Rotate--": 0 to 315 in 45 steps.
int RotatePlus(int angle);
int RotateMinus(int angle);

constexpr double kRadToGon = 63.66197629629073;

// What the window does around Update Measurements and Calculate.
class CalculateWindow {
public:
    virtual ~CalculateWindow() = default;
    virtual void hourglass(bool on) = 0;
    // The previous chart closed with the cancel answer.
    virtual void closeChart() = 0;
    // Command 108 (Save) run to its end; a nameless document gets the
    // save dialog and may change `OpenName`.
    virtual void save() = 0;
    // A project path the run cannot take, named in a "ZEMO" box.
    virtual void refusePath(const std::string& path) = 0;
    // A listing that would replace a file the run reads: the refusal, in a
    // "ZEMO" box.
    virtual void refuseOutput(const std::string& message) = 0;
    virtual void status(const StatusShow& show) = 0;
    // A new chart, shown modelessly.
    virtual void openChart(const LumpChart& chart) = 0;
    // Item 150 (Ellipses) enabled, or greyed when there are none to show.
    virtual void enableEllipses(bool on) = 0;
    // Every view redrawn with erasing.
    virtual void redraw() = 0;
    // The text view shows the listing now in `fileBuffer` (or none): its
    // scrolling back at the top, its range from `maxLines`, repainted.
    virtual void listingLoaded() = 0;
    // A message of the adjustment while it runs ("Start resolution..."):
    // shown at once without stopping the run.
    virtual void progress(const std::string& text) = 0;
    // A question of the adjustment; true for yes.
    virtual bool ask(const std::string& question, const std::string& title) = 0;
    // A run that failed, told in a box (RunFailureText).
    virtual void runFailed(const std::string& text) = 0;
};

// What a failed run's box says: the run's last messages (at most eight, the
// reason comes last), then "Tarn returns <code>".
std::string RunFailureText(const std::vector<std::string>& said, int code);

// Update Measurements: the observations simulated under the hourglass;
// nothing redrawn, the document not marked changed.
void Simulate(zemoMDIClient& doc, CalculateWindow& w);

// Calculate: a listing that would replace the project (or the connection
// pointer the run reads) refused before anything is written; simulation, the
// previous listing and chart dropped, the autosave, the error propagation of
// the network named after `OpenName` (its messages as progress, its
// questions asked of the window and passed on to the handler installed
// before, if any), "Tarn returns %d", a failed run's box, the ellipses of
// every station and target and the ellipses switch enabled after a
// successful run, the chart when the run has lump transformations; after a
// failed run no ellipses at all, the switch greyed and the status bar saying
// so; the redraw and this run's listing. Gives the run's code, or nothing
// when the path or the listing was refused. The document is never marked
// changed.
std::optional<int> Calculate(zemoMDIClient& doc, CalculateWindow& w);

} // namespace zemo
