// Object symbols, connection lines and names on a canvas, and the removal of
// the current selection's highlight.
#include "zemo/document.h"
#include "zemo/segments.h"

#include <algorithm>
#include <type_traits>

namespace zemo {

namespace {

// Views are numbered 0 to 2, matching the three per-view coordinates in hcoord and vcoord.
bool validView(int view) { return view >= 0 && view < 3; }

Rgb colourOf(int kind)
{
    switch (kind) {
    case selCollimate:
        return kGreen;
    case selPtDirect:
    case selSBDirect:
        return kBlue;
    case selDistance:
    case selPtDistance:
        return kRed;
    default:
        // Height and point-height connections, and any other kind, fall through to yellow.
        return kYellow;
    }
}

template <class R>
std::string shownName(const R& r, bool abbreviate)
{
    return abbreviate ? std::string(r.abbrev) : std::string(r.name);
}

} // namespace

void zemoMDIClient::DrawTheo(Canvas& dc, int view, const THEODOLITE& r, bool bitmaps) const
{
    if (!r.live() || !validView(view))
        return;
    const int h = r.hcoord[view], v = r.vcoord[view];
    // A selected theodolite uses its highlighted bitmap at a fixed offset from its pixel position.
    // Without bitmaps a 5×5 dot is drawn.
    if (bitmaps)
        dc.picture(h - 7, v - 6, r.selected() ? bmpTheoSel : bmpTheo, bmpTheoMask);
    else
        dc.dot(h - 2, v - 2, h + 2, v + 2, kGreen, kBlack);
}

void zemoMDIClient::DrawPoint(Canvas& dc, int view, const OBJECTPOINT& r, bool bitmaps) const
{
    if (!r.live() || !validView(view))
        return;
    const int h = r.hcoord[view], v = r.vcoord[view];
    if (bitmaps) {
        // A point with any fixed coordinate gets the fixed bitmaps, selected or not.
        const bool fixed = someCoordFixed(r.coordStat);
        const int pic = fixed ? (r.selected() ? bmpPointFixedSel : bmpPointFixed)
                              : (r.selected() ? bmpPointSel : bmpPoint);
        dc.picture(h - 5, v - 4, pic, bmpPointMask);
    } else {
        dc.dot(h - 2, v - 2, h + 2, v + 2, kYellow, kBlack);
    }
}

void zemoMDIClient::DrawSBar(Canvas& dc, int view, const SCALEBAR& r, bool bitmaps) const
{
    if (!r.live() || !validView(view))
        return;
    const int h = r.hcoord[view], v = r.vcoord[view];
    if (bitmaps)
        dc.picture(h - 10, v - 4, r.selected() ? bmpSBarSel : bmpSBar, bmpSBarMask);
    else
        dc.dot(h - 2, v - 2, h + 2, v + 2, kRed, kYellow);
}

// Static, so connections can be drawn without a document. A highlighted connection is magenta,
// otherwise it takes its kind's colour, and the segment is the one ShiftedSegment returns for the
// kind.
void zemoMDIClient::DrawConnection(Canvas& dc, int view, int kind, const COMMON& from,
                                   const COMMON& to, bool highlighted)
{
    if (!validView(view))
        return;
    PenScope pen(dc, {highlighted ? kMagenta : colourOf(kind), PenStyle::Solid});
    const Segment s = ShiftedSegment(kind, from.hcoord[view], from.vcoord[view], to.hcoord[view],
                                     to.vcoord[view]);
    dc.line(s.ha, s.va, s.hb, s.vb);
}

namespace {

// Names of every live record at (h + dx, v - 7); theodolites and points
// carry their lump when they have one.
template <class R>
void drawNames(Canvas& dc, int view, const std::vector<R>& list, int nMax, bool abbreviate, int dx)
{
    if (!validView(view))
        return;
    const int n = std::min(nMax, static_cast<int>(list.size()));
    for (int i = 0; i < n; ++i) {
        const R& r = list[static_cast<size_t>(i)];
        if (!r.live())
            continue;
        std::string s = shownName(r, abbreviate);
        // Scale bars never get a lump suffix. A point "P1" with lump_index 2 shows as "P1(2)", and
        // lump 0 adds nothing.
        if constexpr (!std::is_same_v<R, SCALEBAR>)
            if (r.lump_index > 0)
                s += "(" + std::to_string(r.lump_index) + ")";
        dc.text(r.hcoord[view] + dx, r.vcoord[view] - 7, s, TextAlign::TopLeft);
    }
}

} // namespace

void zemoMDIClient::DrawTheoNames(Canvas& dc, int view) const
{
    drawNames(dc, view, theoList, nMaxTheos, bAbbreviate, 7);
}

void zemoMDIClient::DrawPointNames(Canvas& dc, int view) const
{
    drawNames(dc, view, pointList, nMaxPoints, bAbbreviate, 7);
}

void zemoMDIClient::DrawSBarNames(Canvas& dc, int view) const
{
    // Scale-bar names sit 12 pixels right rather than 7, clearing the wider bar symbol.
    drawNames(dc, view, sbarList, nMaxSBars, bAbbreviate, 12);
}

void zemoMDIClient::ClearSelect(const std::array<Canvas*, 3>& views)
{
    // An object's selection bit goes even when no view shows it, so it is
    // never taken as a source of new connections afterwards.
    if (selectType >= selTheo && selectType <= selSBar) {
        COMMON* rec = nullptr;
        if (selectType == selTheo && liveTheo(index))
            rec = &theoList[static_cast<size_t>(index)];
        else if (selectType == selPoint && livePoint(index))
            rec = &pointList[static_cast<size_t>(index)];
        else if (selectType == selSBar && liveSBar(index))
            rec = &sbarList[static_cast<size_t>(index)];
        // A stale selection index clears nothing and draws nothing.
        if (!rec)
            return;
        rec->flags &= static_cast<std::uint8_t>(~kObjSelected);
        for (int v = 0; v < 3; ++v) {
            if (!views[static_cast<size_t>(v)])
                continue;
            Canvas& dc = *views[static_cast<size_t>(v)];
            // Redrawing after the bit is cleared paints the unselected bitmap over the highlighted
            // one.
            if (selectType == selTheo)
                DrawTheo(dc, v, theoList[static_cast<size_t>(index)], bObject);
            else if (selectType == selPoint)
                DrawPoint(dc, v, pointList[static_cast<size_t>(index)], bObject);
            else
                DrawSBar(dc, v, sbarList[static_cast<size_t>(index)], bObject);
        }
        return;
    }
    if (selectType < selCollimate || selectType > selPtHeight)
        return;

    // The two ends: 'T' theodolite, 'P' point, 'S' scale bar.
    char fromKind = 'T', toKind = 'P';
    // The default ends, station to target, serve point sightings, distances and heights from a
    // theodolite to a point.
    int from = station, to = target;
    switch (selectType) {
    case selCollimate:
        toKind = 'T';
        from = stationA;
        to = stationB;
        break;
    case selSBDirect:
        toKind = 'S';
        break;
    case selPtDistance:
    case selPtHeight:
        fromKind = 'P';
        from = targetA;
        to = targetB;
        break;
    default:
        break;
    }
    auto rec = [&](char kind, int i) -> const COMMON* {
        if (kind == 'T')
            return liveTheo(i) ? &theoList[static_cast<size_t>(i)] : nullptr;
        if (kind == 'P')
            return livePoint(i) ? &pointList[static_cast<size_t>(i)] : nullptr;
        return liveSBar(i) ? &sbarList[static_cast<size_t>(i)] : nullptr;
    };
    auto symbol = [&](Canvas& dc, int v, char kind, int i) {
        if (kind == 'T')
            DrawTheo(dc, v, theoList[static_cast<size_t>(i)], bObject);
        else if (kind == 'P')
            DrawPoint(dc, v, pointList[static_cast<size_t>(i)], bObject);
        else
            DrawSBar(dc, v, sbarList[static_cast<size_t>(i)], bObject);
    };
    const COMMON* a = rec(fromKind, from);
    const COMMON* b = rec(toKind, to);
    // If either end has since been deleted, nothing is redrawn.
    if (!a || !b)
        return;
    for (int v = 0; v < 3; ++v) {
        if (!views[static_cast<size_t>(v)])
            continue;
        Canvas& dc = *views[static_cast<size_t>(v)];
        // The line is drawn in its kind's colour over the magenta one, then both end symbols over
        // the line, and finally the names, which the line may have overwritten.
        DrawConnection(dc, v, selectType, *a, *b, false);
        symbol(dc, v, fromKind, from);
        symbol(dc, v, toKind, to);
        if (bName) {
            DrawTheoNames(dc, v);
            DrawPointNames(dc, v);
            DrawSBarNames(dc, v);
        }
    }
}

} // namespace zemo
