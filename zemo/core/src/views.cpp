// The graphic views: what they paint, in which order, and how far they scroll.
#include "zemo/views.h"

#include "viewsteps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zemo {

namespace {

// Only views 0 to 2, the three graphic views, pass; the text view, 3, and any other number make
// every drawing function here return without painting.
bool validView(int view) { return view >= 0 && view < 3; }

std::string gridLabel(double value)
{
    char buf[64];
    // One decimal at a width of at least 3; snprintf cuts a longer label at 63 characters rather
    // than writing past the buffer.
    std::snprintf(buf, sizeof buf, "%3.1lf", value);
    return buf;
}

// Each line's connection goes through the document's DrawConnection, so a
// painted line and a highlighted one lie on the same pixels.
void drawTheoLinks(Canvas& dc, const zemoMDIClient& doc, int view, int kind)
{
    if (!validView(view))
        return;
    detail::forEachTheoLink(doc, kind, [&](const COMMON& from, const COMMON& to) {
        zemoMDIClient::DrawConnection(dc, view, kind, from, to, false);
    });
}

// Point-to-point connections (distances or height differences) among the first nMax records, never
// past the list's end, drawn only when the record and both of its points are live.
template <class R>
void drawPointPairs(Canvas& dc, const zemoMDIClient& doc, int view, int kind,
                    const std::vector<R>& list, int nMax)
{
    if (!validView(view))
        return;
    const int n = std::min(nMax, static_cast<int>(list.size()));
    for (int k = 0; k < n; ++k) {
        const R& r = list[static_cast<size_t>(k)];
        if (r.live() && doc.livePoint(r.source) && doc.livePoint(r.target))
            zemoMDIClient::DrawConnection(dc, view, kind,
                                          doc.pointList[static_cast<size_t>(r.source)],
                                          doc.pointList[static_cast<size_t>(r.target)], false);
    }
}

// Calls draw on each live record among the first min(nMax, size) of the list.
template <class R, class Draw>
void eachLive(const std::vector<R>& list, int nMax, Draw draw)
{
    const int n = std::min(nMax, static_cast<int>(list.size()));
    for (int i = 0; i < n; ++i)
        if (list[static_cast<size_t>(i)].live())
            draw(list[static_cast<size_t>(i)]);
}

} // namespace

const char* ViewTitle(int view)
{
    static const char* const names[] = {"Plan View", "Side View", "End View", "Text View"};
    // Any view outside 0 to 3 gets an empty title.
    return view >= 0 && view < 4 ? names[view] : "";
}

ScrollRanges CalcScrollBars(const zemoMDIClient& doc, int view, int clientWidth,
                            int clientHeight, int cxV, int cyH, bool hRangeEmpty,
                            bool vRangeEmpty)
{
    if (!validView(view))
        return {};
    // The room left when both bars are shown.
    const long long width = clientWidth - (vRangeEmpty ? cxV : 0);
    const long long height = clientHeight - (hRangeEmpty ? cyH : 0);
    // How far the drawing overshoots that room. For example, a client width of 800 with no
    // vertical bar yet and cxV 16 leaves 784, so an hExtent of 1000 gives a range of 216.
    long long hR = doc.hExtent[view] - width;
    long long vR = doc.vExtent[view] - height;
    // Both overshoots are smaller than the other bar's thickness, so taking both bars away makes
    // everything fit. For example, hR 10 with cxV 16 and vR 5 with cyH 16 both become 0.
    if (hR < cxV && vR < cyH) {
        hR = vR = 0;   // everything fits once both bars go
    } else if (hR < 0 && vR > cyH) {
        hR = 0;
        vR -= cyH;   // no horizontal bar: the height grows
    } else if (vR < 0 && hR > cxV) {
        hR -= cxV;
        vR = 0;
    }
    // A range that still comes out negative shows no bar, as a scroll bar
    // whose maximum lies below its minimum does.
    auto range = [](long long r) { return static_cast<int>(std::clamp(r, 0LL, 1LL << 30)); };
    return {range(hR), range(vR)};
}

int ScrollOrigin(int origin, ScrollCode code, int clientSize, int thumb)
{
    // The origin is the negated scroll position, so moving up or left raises it. A line is 20
    // pixels and a page is 70% of the client size (350 for 500). The result is not clamped to the
    // ranges.
    switch (code) {
    case ScrollCode::LineUp:
        return origin + 20;
    case ScrollCode::LineDown:
        return origin - 20;
    case ScrollCode::PageUp:
        return origin + clientSize * 7 / 10;
    case ScrollCode::PageDown:
        return origin - clientSize * 7 / 10;
    case ScrollCode::ThumbPosition:
        return -thumb;
    default:
        return origin;
    }
}

void DrawBoundary(Canvas& dc, const zemoMDIClient& doc, int view)
{
    if (!validView(view))
        return;
    PenScope pen(dc, {kBlack, PenStyle::DashDotDot});
    // The boundary is inset by the border pixels on every side of the view's extent.
    dc.rectangle(doc.hBordPix, doc.vBordPix, doc.hExtent[view] - doc.hBordPix,
                 doc.vExtent[view] - doc.vBordPix);
}

void DrawGrid(Canvas& dc, const zemoMDIClient& doc, int view)
{
    if (!validView(view))
        return;
    // The horizontal and vertical axes per view: x against y, x against z, y against z.
    const double hMin[3] = {doc.xMin, doc.xMin, doc.yMin}, hMax[3] = {doc.xMax, doc.xMax, doc.yMax};
    const double vMin[3] = {doc.yMin, doc.zMin, doc.zMin}, vMax[3] = {doc.yMax, doc.zMax, doc.zMax};
    // An interval of 0, a negative or not a number would never reach the far
    // limit, and one finer than a pixel would take for ever to paint a solid
    // area: such a grid has no lines.
    auto usable = [](double interval, double pixelsPerUnit) {
        return std::isfinite(interval) && interval > 0 && interval * pixelsPerUnit >= 1.0;
    };
    PenScope pen(dc, {kBlack, PenStyle::Dot});
    const int right = doc.hExtent[view] - doc.hBordPix, bottom = doc.vExtent[view] - doc.vBordPix;
    // Lines walk down from the top limit and stop before the bottom one, so neither limit gets a
    // line. For example, limits 0 and 10 with an interval of 3 give lines at 7, 4 and 1. The
    // negated test also stops on NaN.
    if (doc.bHGrid && usable(doc.vInterval, doc.vObjScale[view])) {
        for (long long k = 1;; ++k) {
            const double value = vMax[view] - static_cast<double>(k) * doc.vInterval;
            if (!(value > vMin[view]))
                break;
            // Pixel rows count down from vBase. Each label is written at the left edge and
            // right-aligned at the extent.
            const int y = detail::truncPixel((doc.vBase[view] - value) * doc.vObjScale[view]);
            dc.line(doc.hBordPix, y, right, y);
            const std::string label = gridLabel(value);
            dc.text(0, y, label, TextAlign::BaselineLeft);
            dc.text(doc.hExtent[view], y, label, TextAlign::BaselineRight);
        }
    }
    if (doc.bVGrid && usable(doc.hInterval, doc.hObjScale[view])) {
        for (long long k = 1;; ++k) {
            // Lines walk up from the left limit, e.g. 4 and 8 for limits 0 and 10 and an interval
            // of 4.
            const double value = hMin[view] + static_cast<double>(k) * doc.hInterval;
            if (!(value < hMax[view]))
                break;
            const int x = detail::truncPixel((value - doc.hBase[view]) * doc.hObjScale[view]);
            dc.line(x, doc.vBordPix, x, bottom);
            const std::string label = gridLabel(value);
            dc.text(x, 0, label, TextAlign::TopCenter);
            dc.text(x, doc.vExtent[view], label, TextAlign::BottomCenter);
        }
    }
}

void DrawCollimate(Canvas& dc, const zemoMDIClient& doc, int view)
{
    drawTheoLinks(dc, doc, view, selCollimate);
}

void DrawPtDirect(Canvas& dc, const zemoMDIClient& doc, int view)
{
    drawTheoLinks(dc, doc, view, selPtDirect);
}

void DrawSBDirect(Canvas& dc, const zemoMDIClient& doc, int view)
{
    drawTheoLinks(dc, doc, view, selSBDirect);
}

void DrawDistance(Canvas& dc, const zemoMDIClient& doc, int view)
{
    drawTheoLinks(dc, doc, view, selDistance);
    // Station distances first, then distances between points.
    drawPointPairs(dc, doc, view, selPtDistance, doc.distList, doc.nMaxDists);
}

void DrawHeight(Canvas& dc, const zemoMDIClient& doc, int view)
{
    drawTheoLinks(dc, doc, view, selHeight);
    drawPointPairs(dc, doc, view, selPtHeight, doc.heightList, doc.nMaxHeights);
}

void DrawEllipse(Canvas& dc, const zemoMDIClient& doc, int view, const COMMON& rec)
{
    if (!validView(view) || !rec.live())
        return;
    const double a = rec.A[view], b = rec.B[view];
    // An ellipse whose axes are both 0 draws nothing.
    if (a == 0 && b == 0)
        return;
    // The ellipse is centred on the object's pixel position in this view and uses the document's
    // own ellipse scales, not the object scales.
    detail::drawEllipse24(dc, rec.hcoord[view], rec.vcoord[view], a, b, rec.phi[view],
                          doc.hEllScale, doc.vEllScale, doc.TrigTable);
}

void PaintView(Canvas& dc, const zemoMDIClient& doc, int view)
{
    if (!validView(view))
        return;
    // Later steps paint over earlier ones, so connections lie over the grid and the objects and
    // names lie over everything.
    if (doc.bBound)
        DrawBoundary(dc, doc, view);
    if (doc.bHGrid || doc.bVGrid)
        DrawGrid(dc, doc, view);
    if (doc.bCollimate)
        DrawCollimate(dc, doc, view);
    // One flag covers directions both to points and to scale bars, as the import sets it for
    // either.
    if (doc.bDirect) {
        DrawPtDirect(dc, doc, view);
        DrawSBDirect(dc, doc, view);
    }
    if (doc.bDistance)
        DrawDistance(dc, doc, view);
    if (doc.bHeight)
        DrawHeight(dc, doc, view);
    // Ellipses need valid ellipse data as well as the display switch.
    if (doc.bValEllip && doc.bEllipse) {
        auto ellipse = [&](const COMMON& r) { DrawEllipse(dc, doc, view, r); };
        eachLive(doc.theoList, doc.nMaxTheos, ellipse);
        eachLive(doc.pointList, doc.nMaxPoints, ellipse);
    }
    // Each object is drawn with the document's bObject flag.
    eachLive(doc.theoList, doc.nMaxTheos,
             [&](const THEODOLITE& r) { doc.DrawTheo(dc, view, r, doc.bObject); });
    eachLive(doc.pointList, doc.nMaxPoints,
             [&](const OBJECTPOINT& r) { doc.DrawPoint(dc, view, r, doc.bObject); });
    eachLive(doc.sbarList, doc.nMaxSBars,
             [&](const SCALEBAR& r) { doc.DrawSBar(dc, view, r, doc.bObject); });
    // Names go after all objects, so no symbol covers a name.
    if (doc.bName) {
        doc.DrawTheoNames(dc, view);
        doc.DrawPointNames(dc, view);
        doc.DrawSBarNames(dc, view);
    }
}

} // namespace zemo
