// The mouse in a plan, side or end view: selecting, dragging, placing new
// objects and measuring between them. The view feeds its mouse events in
// client pixels and carries out the returned effects (cursor, capture,
// status bar, menu items, redraw, dialog, Calculate).
#pragma once

#include "zemo/canvas.h"
#include "zemo/document.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace zemo::editing {

// Tool modes (`gMode`).
constexpr int modeSelect = 1, modePlacePoint = 2, modePlaceTheo = 3, modePlaceSBar = 4,
              modeDirections = 6, modeDistances = 7, modeHeights = 8, modeDirDist = 9;

// Cursor resources.
constexpr int curDirect = 24003, curDist = 24004, curHeight = 24006, curMovePt = 24007,
              curMoveSBar = 24008, curMoveTheo = 24009, curPoint = 24010, curSBar = 24011,
              curTheo = 24012, curArrow = 24013, curDirDis = 24015;

// Dialog templates a double click opens.
constexpr int dlgTheoInfo = 22011, dlgPointInfo = 22012, dlgSBarInfo = 22013,
              dlgCollimations = 22014, dlgPtSightings = 22015, dlgSBSightings = 22016,
              dlgDistances = 22017, dlgPtDistances = 22018, dlgHeights = 22019,
              dlgPtHeights = 22020, dlgEllipse = 22021;

inline constexpr const char* kNoFreeTheoPair = "No free position and theodolite number";

using Rect = zemoMDIClient::Rect;

// Windows rectangles: right and bottom are outside.
inline bool PtInRect(const Rect& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Each side of `r` outside `clip` moved in to the clip side.
void CheckRect(const Rect& clip, Rect& r);

// --- Names of new objects

// The next point number from `globalPoint`: the first number whose
// "Point%d" no point holds (any case); 0 with the counter back at 1 when
// the counter reached 1000 or no number up to 999 is free.
void GetNextPointName(zemoMDIClient& doc, int& number);
void GetNextSBarName(zemoMDIClient& doc, int& number);
// The first (position, theodolite) pair no theodolite holds, positions from
// `globalPos` and theodolites from `globalTheo` up to 9 each; false when
// there is none (the outputs are then left as they were).
bool GetNextTheoName(zemoMDIClient& doc, int& pos, int& theo);

std::string PointName(int n);    // "Point%d"
std::string PointAbbrev(int n);  // "P%d"
std::string SBarName(int n);
std::string SBarAbbrev(int n);
std::string TheoName(int pos, int theo);    // "Theo%1d_%1d"
std::string TheoAbbrev(int pos, int theo);  // "T%1d%1d"

// --- What the view does after an event

enum class Redraw { None, Update, Erase };   // UpdateViews without / with erasing

struct MouseEffects {
    std::optional<int> cursor;            // the new active cursor (shown at once)
    bool capture = false;                 // grab the mouse
    bool release = false;                 // let it go
    std::optional<Rect> confine;          // keep the pointer in this client rectangle
    bool unconfine = false;
    std::optional<std::string> status;    // the status bar's message
    std::optional<std::string> pointer;   // the status bar's "%d, %d" box
    std::optional<bool> statusSelect;     // show the selection (true: while it moves)
    std::optional<bool> cutEnabled;       // Edit > Cut
    bool ellipsesGreyed = false;          // Layout > Ellipses greyed and disabled
    bool calculate = false;               // run Measure > Calculate
    bool checkViewItems = false;          // the Layout check marks follow the switches
    Redraw redraw = Redraw::None;
    int dialog = 0;                       // template of the dialog to run, 0 none
    bool toolEnded = false;               // back in the selection mode
};

struct MouseInput {
    int x = 0, y = 0;   // client pixels
    bool shift = false;
    bool ctrl = false;
};

// Canvases of the plan, side and end views, origins set from their own
// scroll positions; null for a view that is missing or minimised.
using ViewCanvases = std::array<Canvas*, 3>;

// A tool's click that no plan, side or end view takes (the text view holds
// the mouse): the tool ends as after a click outside a view, a measuring
// tool's source marks cleared. Nothing in the selection mode.
MouseEffects ToolClickElsewhere(zemoMDIClient& doc);

class ViewMouse {
public:
    ViewMouse(zemoMDIClient& doc, int view) : doc_(doc), view_(view) {}

    int view() const { return view_; }

    // The client size and scroll position, kept current by the view.
    void SetClient(int width, int height, int hScroll, int vScroll);

    // The handlers. `views` are the canvases of the three views.
    MouseEffects EvMouseMove(const MouseInput& in, const ViewCanvases& views);
    MouseEffects EvLButtonDown(const MouseInput& in, const ViewCanvases& views);
    MouseEffects EvLButtonUp(const MouseInput& in, const ViewCanvases& views);
    // The dialog of the selection (effects.dialog), or nothing outside the
    // selection mode or with nothing selected.
    MouseEffects EvLButtonDblClk(const MouseInput& in, const ViewCanvases& views);
    // What follows the dialog that the double click opened.
    MouseEffects DialogClosed(bool ok, const ViewCanvases& views);

    void MarkSelect(const ViewCanvases& views);
    void ClearTheos();
    void ClearPoints();
    // The pixel position of the selected object in this view; other kinds
    // leave the outputs as they are.
    void OldPosition(int& x, int& y) const;
    // Stores (x, y) as the selected object's pixel position in this view
    // where it differs and recomputes its pixel positions; true when it did.
    bool NewPosition(int x, int y);
    static void MoveCommon(int view, COMMON& rec, double h, double v);

    // The members the handlers keep.
    int horzOrigin = 0, vertOrigin = 0;   // the negated scroll position
    Rect rect;                            // client rectangle
    Rect lrect;                           // drawing area in client pixels
    int devX = 0, devY = 0;               // client point of the last press
    int curX = 0, curY = 0;               // its logical point
    double horzLogCoord = 0, vertLogCoord = 0;
    std::string newName, newAbbrev;
    int pos = 0, theo = 0;                // pair of the last theodolite placed here
    int pointNumber = 0, sbarNumber = 0;
    std::int32_t hitValue = 0;
    int gDragFlag = 0;
    int xold = 0, yold = 0;
    COMMON* lpCommon = nullptr;

private:
    void position(int x, int y);
    Rect drawingArea() const;
    COMMON* selectedObject() const;
    void place(const MouseInput& in, MouseEffects& fx);
    void measure(const MouseInput& in, const ViewCanvases& views, MouseEffects& fx);
    void endTool(MouseEffects& fx);

    zemoMDIClient& doc_;
    int view_;
};

} // namespace zemo::editing
