/*
 * Turns a view's mouse events into document changes plus a MouseEffects record that the view
 * carries out. Every handler first maps the client pixel through position() into logical pixels
 * (curX, curY) and world coordinates (horzLogCoord, vertLogCoord), using the view's scale and
 * base. In the selection mode, a press hit-tests and marks the selection and starts a drag. The
 * drag moves the object's real coordinates on each move and stores its pixel position on release.
 * In the place modes, a press adds a named point, theodolite or scale bar; in the measuring modes,
 * presses first mark source objects and later ones create observations to the object hit.
 * SetClient must have run before events arrive so that the origins and client rectangle are
 * current.
 */
#include "zemo/editing/mouse.h"

#include "zemo/editing/fieldtext.h"
#include "zemo/views.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zemo::editing {

// Example: clip {0,0,800,600} and r {-20,10,900,580} give {0,10,800,580}.
void CheckRect(const Rect& clip, Rect& r)
{
    r.left = std::max(r.left, clip.left);
    r.top = std::max(r.top, clip.top);
    r.right = std::min(r.right, clip.right);
    r.bottom = std::min(r.bottom, clip.bottom);
}

// --- Names

namespace {

// The first free number from `counter` up to 999, by the names the checker
// knows; else 0 and the counter starts again at 1.
template <class Taken>
void nextNumber(int& counter, int& number, Taken taken)
{
    // A counter at 1000 or above skips the search, and numbers below the counter are not revisited
    // until it wraps. Example: counter 5 with POINT5 and POINT6 taken gives number 7 and counter
    // 8.
    if (counter < 1000) {
        for (int n = counter; n <= 999; ++n) {
            if (!taken(n)) {
                number = n;
                counter = n + 1;
                return;
            }
        }
    }
    // The caller gets 0, and the next call searches again from 1.
    counter = 1;
    number = 0;
}

} // namespace

void GetNextPointName(zemoMDIClient& doc, int& number)
{
    nextNumber(doc.globalPoint, number,
               [&](int n) { return doc.PointCheck(Format("POINT%d", n)) >= 0; });
}

void GetNextSBarName(zemoMDIClient& doc, int& number)
{
    nextNumber(doc.globalSBar, number,
               [&](int n) { return doc.SBarCheck(Format("SBAR%d", n)) >= 0; });
}

bool GetNextTheoName(zemoMDIClient& doc, int& pos, int& theo)
{
    // A pair counts as taken only when a live theodolite slot holds it.
    auto taken = [&](int p, int t) {
        for (int i = 0; i < doc.nMaxTheos; ++i)
            if (doc.liveTheo(i) && doc.theoList[static_cast<size_t>(i)].pos == p &&
                doc.theoList[static_cast<size_t>(i)].theo == t)
                return true;
        return false;
    };
    // The theodolite counter is the start for every position, not only the first one searched.
    // Example: globalPos 2 and globalTheo 5 try (2,5)..(2,9), then (3,5)..(3,9), and so on.
    for (int p = doc.globalPos; p <= 9; ++p) {
        for (int t = doc.globalTheo; t <= 9; ++t) {
            if (taken(p, t))
                continue;
            pos = p;
            theo = t;
            // The counters advance past the pair handed out. After theodolite 9, the next search
            // starts at the next position with theodolite 0: (3,9) leaves globalPos 4 and
            // globalTheo 0.
            doc.globalTheo = t + 1;
            if (doc.globalTheo > 9) {
                ++doc.globalPos;
                doc.globalTheo = 0;
            }
            return true;
        }
    }
    // With no pair free, pos, theo and both counters are left as they were.
    return false;
}

std::string PointName(int n) { return Format("Point%d", n); }
std::string PointAbbrev(int n) { return Format("P%d", n); }
std::string SBarName(int n) { return Format("SBar%d", n); }
std::string SBarAbbrev(int n) { return Format("S%d", n); }
std::string TheoName(int pos, int theo) { return Format("Theo%1d_%1d", pos, theo); }
std::string TheoAbbrev(int pos, int theo) { return Format("T%1d%1d", pos, theo); }

// --- The view's mouse

namespace {

// The selected flag is cleared on every slot, live or not, and nothing is redrawn.
void clearTheoMarks(zemoMDIClient& doc)
{
    for (THEODOLITE& t : doc.theoList)
        t.flags &= static_cast<std::uint8_t>(~kObjSelected);
}

void clearPointMarks(zemoMDIClient& doc)
{
    for (OBJECTPOINT& p : doc.pointList)
        p.flags &= static_cast<std::uint8_t>(~kObjSelected);
}

// Back to the selection mode with the arrow, the mouse let go.
void endToolOf(zemoMDIClient& doc, MouseEffects& fx)
{
    fx.release = true;
    fx.cursor = curArrow;
    fx.toolEnded = true;
    doc.gMode = modeSelect;
}

// A measuring tool's end: its source marks go too (the direction tool
// marks theodolites only).
void endMeasuringTool(zemoMDIClient& doc, MouseEffects& fx)
{
    // The mode is read before endToolOf resets it to the selection mode, because the marks to
    // clear depend on it.
    const bool theosOnly = doc.gMode == modeDirections;
    endToolOf(doc, fx);
    clearTheoMarks(doc);
    if (!theosOnly)
        clearPointMarks(doc);
    fx.redraw = Redraw::Erase;
}

// A coordinate cut toward zero, kept inside the int range.
int truncated(double v)
{
    if (std::isnan(v))
        return 0;
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(std::trunc(v), lo, hi));
}

} // namespace

// The origins are the negated scroll offsets, so position() maps client x to logical x + hScroll.
void ViewMouse::SetClient(int width, int height, int hScroll, int vScroll)
{
    rect = {0, 0, width, height};
    horzOrigin = -hScroll;
    vertOrigin = -vScroll;
}

void ViewMouse::position(int x, int y)
{
    // World coordinates divide the logical pixels by the view's scale and add its base. The
    // vertical axis is flipped because pixel y grows downward: ly 200, vs 2 and vBase 500 give
    // 400. A zero scale contributes 0 instead of dividing.
    const int lx = x - horzOrigin, ly = y - vertOrigin;
    curX = lx;
    curY = ly;
    const double hs = doc_.hObjScale[view_], vs = doc_.vObjScale[view_];
    horzLogCoord = (hs != 0 ? lx / hs : 0) + doc_.hBase[view_];
    vertLogCoord = doc_.vBase[view_] - (vs != 0 ? ly / vs : 0);
}

Rect ViewMouse::drawingArea() const
{
    // This is the view's extent minus a border on each side, shifted by the origin into client
    // pixels. Callers clip it to the client rectangle with CheckRect.
    return {doc_.hBordPix + horzOrigin, doc_.vBordPix + vertOrigin,
            doc_.hExtent[view_] - doc_.hBordPix + horzOrigin,
            doc_.vExtent[view_] - doc_.vBordPix + vertOrigin};
}

COMMON* ViewMouse::selectedObject() const
{
    // `index` is read by the kind in selectType. A dead slot or any observation kind gives null,
    // which each caller checks.
    const auto i = static_cast<size_t>(doc_.index);
    switch (doc_.selectType) {
    case selTheo:
        return doc_.liveTheo(doc_.index) ? &doc_.theoList[i] : nullptr;
    case selPoint:
        return doc_.livePoint(doc_.index) ? &doc_.pointList[i] : nullptr;
    case selSBar:
        return doc_.liveSBar(doc_.index) ? &doc_.sbarList[i] : nullptr;
    default:
        return nullptr;
    }
}

void ViewMouse::MoveCommon(int view, COMMON& rec, double h, double v)
{
    // The plan view sets x and y, the side view x and z, and the end view y and z; the remaining
    // coordinate is kept. Any other view number changes nothing.
    switch (view) {
    case kPlanView:
        rec.xReal = h;
        rec.yReal = v;
        break;
    case kSideView:
        rec.xReal = h;
        rec.zReal = v;
        break;
    case kEndView:
        rec.yReal = h;
        rec.zReal = v;
        break;
    default:
        break;
    }
}

MouseEffects ViewMouse::EvMouseMove(const MouseInput& in, const ViewCanvases&)
{
    MouseEffects fx;
    int x = in.x, y = in.y;
    // A drag is live only between a press that hit a theodolite, point or scale bar and the
    // release. Otherwise a move only tracks the pointer.
    const bool dragging = doc_.gMode == modeSelect && gDragFlag == 1;
    if (dragging) {
        // The pointer cannot always be held inside the drawing area, so the
        // position is: an object never leaves the visible drawing.
        x = std::clamp(x, lrect.left, std::max(lrect.left, lrect.right - 1));
        y = std::clamp(y, lrect.top, std::max(lrect.top, lrect.bottom - 1));
    }
    position(x, y);
    if (dragging) {
        // The selection is looked up again on every move. Real coordinates change here, but the
        // pixel position is stored only at release, through NewPosition.
        lpCommon = selectedObject();
        if (lpCommon) {
            MoveCommon(view_, *lpCommon, horzLogCoord, vertLogCoord);
            fx.statusSelect = true;
            doc_.bFileDirty = true;
        }
    }
    // After a drag, these hold the last, clamped logical point, which EvLButtonUp stores as the
    // object's pixel position.
    xold = curX;
    yold = curY;
    // The status box shows world coordinates truncated toward zero.
    fx.pointer = Format("%d, %d", truncated(horzLogCoord), truncated(vertLogCoord));
    return fx;
}

MouseEffects ViewMouse::EvLButtonDown(const MouseInput& in, const ViewCanvases& views)
{
    MouseEffects fx;
    // devX/devY keep the raw client point for the rectangle tests in place() and measure(), while
    // curX/curY feed HitTest.
    position(in.x, in.y);
    devX = in.x;
    devY = in.y;
    switch (doc_.gMode) {
    case modeSelect:
        // The old selection is cleared before the hit test replaces it.
        doc_.ClearSelect(views);
        doc_.selection = doc_.HitTest(curX, curY, view_);
        MarkSelect(views);
        if (doc_.selectType == selNothing) {
            fx.status = "";
            fx.cutEnabled = false;
        } else if (doc_.selectType <= selSBar) {
            gDragFlag = 1;
            fx.capture = true;
            lrect = drawingArea();
            CheckRect(rect, lrect);
            fx.confine = lrect;
            OldPosition(xold, yold);
            fx.statusSelect = false;
            fx.cutEnabled = true;
            fx.cursor = doc_.selectType == selTheo    ? curMoveTheo
                        : doc_.selectType == selPoint ? curMovePt
                                                      : curMoveSBar;
        } else {
            // An observation line can be selected and cut but not dragged.
            fx.statusSelect = false;
            fx.cutEnabled = true;
        }
        break;
    case modePlacePoint:
    case modePlaceTheo:
    case modePlaceSBar:
        place(in, fx);
        break;
    case modeDirections:
    case modeDistances:
    case modeHeights:
    case modeDirDist:
        measure(in, views, fx);
        break;
    default:
        break;
    }
    return fx;
}

void ViewMouse::endTool(MouseEffects& fx) { endToolOf(doc_, fx); }

// The place modes just end. The measuring modes, 6 to 9, also drop their source marks and redraw,
// while the selection mode and any other value change nothing.
MouseEffects ToolClickElsewhere(zemoMDIClient& doc)
{
    MouseEffects fx;
    const int mode = doc.gMode;
    if (mode == modePlacePoint || mode == modePlaceTheo || mode == modePlaceSBar) {
        endToolOf(doc, fx);
    } else if (mode >= modeDirections && mode <= modeDirDist) {
        endMeasuringTool(doc, fx);
    }
    return fx;
}

// A press counts only inside the clipped drawing area; outside it the tool always ends. Shift
// keeps the tool for another placement.
void ViewMouse::place(const MouseInput& in, MouseEffects& fx)
{
    lrect = drawingArea();
    CheckRect(rect, lrect);
    bool keep = in.shift;
    if (PtInRect(lrect, devX, devY)) {
        const double h = horzLogCoord, v = vertLogCoord;
        // The view's two axes take the clicked coordinates and the third comes from the document's
        // default. Example: in the side view, h 12 and v 3 place at x 12, y yDef, z 3.
        double x = h, y = v, z = doc_.zDef;
        if (view_ == kSideView) {
            y = doc_.yDef;
            z = v;
        } else if (view_ == kEndView) {
            x = doc_.xDef;
            y = h;
            z = v;
        }
        int slot = -1;
        if (doc_.gMode == modePlacePoint) {
            GetNextPointName(doc_, pointNumber);
            newName = PointName(pointNumber);
            newAbbrev = PointAbbrev(pointNumber);
            slot = doc_.NewPoint(newName, newAbbrev, x, y, z, 0);
        } else if (doc_.gMode == modePlaceTheo) {
            // Reusing an old pair would give two stations one label.
            if (!GetNextTheoName(doc_, pos, theo)) {
                // When every pair is held, the status says so and the tool ends even with Shift.
                fx.status = kNoFreeTheoPair;
                endTool(fx);
                return;
            }
            newName = TheoName(pos, theo);
            newAbbrev = TheoAbbrev(pos, theo);
            slot = doc_.NewTheo(newName, newAbbrev, pos, theo, x, y, z, 0, 0, 0, 0);
        } else {
            GetNextSBarName(doc_, sbarNumber);
            newName = SBarName(sbarNumber);
            newAbbrev = SBarAbbrev(sbarNumber);
            slot = doc_.NewSBar(newName, newAbbrev, x, y, z, doc_.defLength, doc_.SDSBarLength, 0,
                                100);
        }
        // A negative slot means the document added nothing, so there is no redraw or dirty flag.
        // The tool still ends unless Shift was held.
        if (slot >= 0) {
            fx.redraw = Redraw::Update;
            doc_.bFileDirty = true;
        }
    } else {
        keep = false;
    }
    if (!keep)
        endTool(fx);
}

void ViewMouse::measure(const MouseInput& in, const ViewCanvases& views, MouseEffects& fx)
{
    // A press outside the client rectangle hits nothing (0). HitTest packs the kind in the high 16
    // bits and the slot in the low 16, so 0x00020005 is kind 2, slot 5.
    hitValue = PtInRect(rect, devX, devY) ? doc_.HitTest(curX, curY, view_) : 0;
    const int kind = static_cast<int>((static_cast<std::uint32_t>(hitValue) >> 16) & 0xFFFFu);
    const int slot = static_cast<int>(static_cast<std::uint32_t>(hitValue) & 0xFFFFu);
    // The canvas is null for a minimised or missing view; marks and observations are then made
    // without drawing here.
    Canvas* dc = views[static_cast<size_t>(view_)];
    const int mode = doc_.gMode;
    const bool theosOnly = mode == modeDirections;

    auto clearMarks = [&] {
        ClearTheos();
        if (!theosOnly)
            ClearPoints();
    };
    // Ctrl starts a new set of sources: existing marks are dropped, so markOr then treats this
    // press as a source.
    auto ctrlReset = [&] {
        if (!in.ctrl)
            return;
        if (doc_.SourcesMarked)
            clearMarks();
        doc_.SourcesMarked = false;
        fx.redraw = Redraw::Erase;
    };
    // Anything other than a theodolite is marked as a point; only theodolite and point hits reach
    // this.
    auto mark = [&] {
        const auto i = static_cast<size_t>(slot);
        if (kind == selTheo) {
            doc_.theoList[i].flags |= kObjSelected;
            if (dc)
                doc_.DrawTheo(*dc, view_, doc_.theoList[i], doc_.bObject);
        } else {
            doc_.pointList[i].flags |= kObjSelected;
            if (dc)
                doc_.DrawPoint(*dc, view_, doc_.pointList[i], doc_.bObject);
        }
        doc_.SourcesMarked = true;
    };
    // The document's maker builds observations from the marked sources to this slot. The matching
    // Layout switch is turned on so the new lines show.
    auto make = [&](void (zemoMDIClient::*maker)(Canvas*, int, int), bool& shown) {
        (doc_.*maker)(dc, view_, slot);
        shown = true;
        fx.checkViewItems = true;
        doc_.bFileDirty = true;
    };
    // With no sources marked, or with Shift, the hit becomes another source; otherwise it is a
    // target. A null maker only marks, so a theodolite in the distance and height modes does
    // nothing once sources exist.
    auto markOr = [&](void (zemoMDIClient::*maker)(Canvas*, int, int), bool* shown) {
        ctrlReset();
        if (!doc_.SourcesMarked || in.shift)
            mark();
        else if (maker)
            make(maker, *shown);
    };
    // Points in the direction modes and scale bars are never sources; they only act as targets
    // when sources are marked.
    auto ifMarked = [&](void (zemoMDIClient::*maker)(Canvas*, int, int), bool& shown) {
        if (doc_.SourcesMarked)
            make(maker, shown);
    };
    auto end = [&] { endMeasuringTool(doc_, fx); };

    // A hit on nothing (kind 0) falls through to end the tool below.
    if (kind > selPtHeight)
        return;
    const bool onTheo = kind == selTheo, onPoint = kind == selPoint, onSBar = kind == selSBar;
    switch (mode) {
    case modeDirections:
        // Theodolites are sources or collimation targets, and points and scale bars are direction
        // targets.
        if (onTheo)
            markOr(&zemoMDIClient::NewCollimate, &doc_.bCollimate);
        else if (onPoint)
            ifMarked(&zemoMDIClient::NewPtDirect, doc_.bDirect);
        else if (onSBar)
            ifMarked(&zemoMDIClient::NewSBDirect, doc_.bDirect);
        else
            end();
        break;
    case modeDistances:
    case modeHeights: {
        const auto maker = mode == modeDistances ? &zemoMDIClient::NewDistance
                                                 : &zemoMDIClient::NewHeight;
        bool* shown = mode == modeDistances ? &doc_.bDistance : &doc_.bHeight;
        // Theodolites can only become sources; points are sources or targets.
        if (onTheo)
            markOr(nullptr, nullptr);
        else if (onPoint)
            markOr(maker, shown);
        else
            end();
        break;
    }
    case modeDirDist:
        if (onTheo) {
            markOr(&zemoMDIClient::NewCollimate, &doc_.bCollimate);
        } else if (onPoint) {
            ifMarked(&zemoMDIClient::NewPtDirect, doc_.bDirect);
            markOr(&zemoMDIClient::NewDistance, &doc_.bDistance);
        } else if (onSBar) {
            ifMarked(&zemoMDIClient::NewSBDirect, doc_.bDirect);
        } else {
            end();
        }
        break;
    default:
        break;
    }
}

MouseEffects ViewMouse::EvLButtonUp(const MouseInput& in, const ViewCanvases&)
{
    MouseEffects fx;
    position(in.x, in.y);
    // Outside the selection mode, a release only updates the position.
    if (doc_.gMode != modeSelect)
        return fx;
    gDragFlag = 0;
    fx.cursor = curArrow;
    if (doc_.selectType == selNothing)
        return fx;
    // For a selected line, the capture and confinement are ended as well, and NewPosition returns
    // false.
    fx.unconfine = true;
    fx.release = true;
    if (!NewPosition(xold, yold))
        return fx;
    // A moved object with bRecalc off invalidates the error ellipses and greys their menu; with it
    // on, the view runs Calculate.
    if (!doc_.bRecalc) {
        doc_.bValEllip = false;
        fx.ellipsesGreyed = true;
        fx.redraw = Redraw::Erase;
    } else {
        fx.calculate = true;
    }
    return fx;
}

MouseEffects ViewMouse::EvLButtonDblClk(const MouseInput&, const ViewCanvases& views)
{
    if (doc_.gMode != modeSelect)
        return {};
    // The table is indexed by selectType, so it needs one entry for each kind from selNothing (0,
    // no dialog) up to selPtHeight.
    static constexpr int dialogs[] = {0,
                                      dlgTheoInfo,
                                      dlgPointInfo,
                                      dlgSBarInfo,
                                      dlgCollimations,
                                      dlgPtSightings,
                                      dlgSBSightings,
                                      dlgDistances,
                                      dlgPtDistances,
                                      dlgHeights,
                                      dlgPtHeights};
    const int t = doc_.selectType;
    const int dialog = t > selNothing && t <= selPtHeight ? dialogs[t] : 0;
    // With no dialog, the selection is cleared at once, as after a cancelled one.
    if (dialog == 0)
        return DialogClosed(false, views);
    MouseEffects fx;
    fx.dialog = dialog;
    return fx;
}

// Either way, the selection and the status text are cleared. On OK, ProcessSimData runs on the
// changed records, the views are redrawn with erasing and the file is marked changed.
MouseEffects ViewMouse::DialogClosed(bool ok, const ViewCanvases& views)
{
    MouseEffects fx;
    doc_.ClearSelect(views);
    fx.status = "";
    if (ok) {
        doc_.ProcessSimData();
        fx.redraw = Redraw::Erase;
        doc_.bFileDirty = true;
    }
    return fx;
}

void ViewMouse::MarkSelect(const ViewCanvases& views)
{
    const int t = doc_.selectType;
    // The downcasts below rely on selectType matching the list that selectedObject took the record
    // from.
    if (COMMON* obj = selectedObject()) {
        obj->flags |= kObjSelected;
        for (int v = 0; v < 3; ++v) {
            Canvas* dc = views[static_cast<size_t>(v)];
            if (!dc)
                continue;
            if (t == selTheo)
                doc_.DrawTheo(*dc, v, *static_cast<THEODOLITE*>(obj), doc_.bObject);
            else if (t == selPoint)
                doc_.DrawPoint(*dc, v, *static_cast<OBJECTPOINT*>(obj), doc_.bObject);
            else
                doc_.DrawSBar(*dc, v, *static_cast<SCALEBAR*>(obj), doc_.bObject);
        }
        return;
    }
    // The ends of an observation line come from document fields that depend on the kind:
    // stationA/B for collimations, targetA/B for point pairs, and station/target otherwise. Both
    // must be live or nothing is drawn.
    if (t < selCollimate || t > selPtHeight)
        return;
    // The line's two ends: a theodolite and its target, or two points.
    const bool pointPair = t == selPtDistance || t == selPtHeight;
    const int from = t == selCollimate ? doc_.stationA : pointPair ? doc_.targetA : doc_.station;
    const int to = t == selCollimate ? doc_.stationB : pointPair ? doc_.targetB : doc_.target;
    const bool fromOk = pointPair ? doc_.livePoint(from) : doc_.liveTheo(from);
    const bool toOk = t == selCollimate ? doc_.liveTheo(to)
                      : t == selSBDirect ? doc_.liveSBar(to)
                                         : doc_.livePoint(to);
    if (!fromOk || !toOk)
        return;
    const auto fi = static_cast<size_t>(from), ti = static_cast<size_t>(to);
    for (int v = 0; v < 3; ++v) {
        Canvas* dc = views[static_cast<size_t>(v)];
        if (!dc)
            continue;
        const COMMON& a = pointPair ? static_cast<const COMMON&>(doc_.pointList[fi])
                                    : doc_.theoList[fi];
        const COMMON* b = nullptr;
        if (t == selCollimate)
            b = &doc_.theoList[ti];
        else if (t == selSBDirect)
            b = &doc_.sbarList[ti];
        else
            b = &doc_.pointList[ti];
        // The line is drawn first, with the end objects and then any names over it.
        zemoMDIClient::DrawConnection(*dc, v, t, a, *b, true);
        if (pointPair)
            doc_.DrawPoint(*dc, v, doc_.pointList[fi], doc_.bObject);
        else
            doc_.DrawTheo(*dc, v, doc_.theoList[fi], doc_.bObject);
        if (t == selCollimate)
            doc_.DrawTheo(*dc, v, doc_.theoList[ti], doc_.bObject);
        else if (t == selSBDirect)
            doc_.DrawSBar(*dc, v, doc_.sbarList[ti], doc_.bObject);
        else
            doc_.DrawPoint(*dc, v, doc_.pointList[ti], doc_.bObject);
        if (doc_.bName) {
            doc_.DrawTheoNames(*dc, v);
            doc_.DrawPointNames(*dc, v);
            doc_.DrawSBarNames(*dc, v);
        }
    }
}

void ViewMouse::ClearTheos() { clearTheoMarks(doc_); }

void ViewMouse::ClearPoints() { clearPointMarks(doc_); }

void ViewMouse::OldPosition(int& x, int& y) const
{
    // When nothing is selected or the slot is dead, x and y keep their values; in EvLButtonDown
    // those are the previous xold/yold.
    if (const COMMON* obj = selectedObject()) {
        x = obj->hcoord[view_];
        y = obj->vcoord[view_];
    }
}

bool ViewMouse::NewPosition(int x, int y)
{
    COMMON* obj = selectedObject();
    if (!obj)
        return false;
    // Whether it moved is decided before writing. The write and CalcPixelPos happen even when
    // nothing changed; only the return value tells the caller.
    const bool moved = obj->hcoord[view_] != x || obj->vcoord[view_] != y;
    obj->hcoord[view_] = x;
    obj->vcoord[view_] = y;
    doc_.CalcPixelPos(*obj);
    return moved;
}

} // namespace zemo::editing
