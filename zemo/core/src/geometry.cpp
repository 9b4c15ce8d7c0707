// The network mapped onto the plan, side and end views: scales, margins,
// extents, pixel positions, and the item under a point of a view.
#include "zemo/document.h"
#include "zemo/segments.h"
#include "viewsteps.h"

#include <algorithm>
#include <cmath>

namespace zemo {

namespace {

int toPixel(double v) { return detail::truncPixel(v); }

// An object's pixel. Its coordinate often came from a pixel (the mouse
// divides by the scale), and multiplying back can fall a hair short of
// that pixel: the product is taken past rounding noise before it is cut.
int objectPixel(double v) { return toPixel(v + std::copysign(1e-9 * std::max(1.0, std::fabs(v)), v)); }

bool validView(int view) { return view >= 0 && view < 3; }

} // namespace

// Moves both ends of a connection by the same one-pixel step, so the result stays parallel to the
// centre line. Example: selDistance from (0,0) to (10,5) is not opposite, so dh=1 and dv=-1,
// giving (1,-1) to (11,4).
Segment ShiftedSegment(int kind, int h, int v, int h2, int v2)
{
    // dx·dy < 0 without forming the product.
    const bool opposite = (h2 > h && v2 < v) || (h2 < h && v2 > v);
    int dh = 0, dv = 0;
    switch (kind) {
    case selPtDirect:
    case selSBDirect:
    case selPtHeight:   // minus shift
        dh = -1;
        // The vertical step flips with the line's slant, so for a diagonal the step is
        // perpendicular: direction (1,1) gets (-1,1) and direction (1,-1) gets (-1,-1).
        dv = opposite ? -1 : 1;
        break;
    case selDistance:
    case selPtDistance:   // plus shift
        dh = 1;
        dv = opposite ? 1 : -1;
        break;
    default:   // collimations and theodolite height differences lie on the centre line
        break;
    }
    return {h + dh, v + dv, h2 + dh, v2 + dv};
}

void zemoMDIClient::TrigInit()
{
    // 8·atan(1) is 2π, so the table holds the sine at 24 steps of 15 degrees; printout passes it
    // to detail::drawEllipse24.
    const double twoPi = 8 * std::atan(1.0);
    for (int i = 0; i < 24; ++i)
        TrigTable[i] = std::sin(i * twoPi / 24);
}

// Pixels per coordinate unit for each view: pixels per millimetre times 10 gives pixels per
// centimetre, then divided by a drawing scale. x takes objScale1, y takes objScale2 in both views
// that show it, and z takes objScale3. Example: 1920 px over 480 mm is 40 px/cm, which with
// objScale1 = 100 gives 0.4.
void zemoMDIClient::SetScaleFactors(const ScreenMetrics& s)
{
    const double W = s.widthPixels, H = s.heightPixels;
    const double Wmm = s.widthMm, Hmm = s.heightMm;
    hObjScale[0] = hObjScale[1] = 10 * W / (Wmm * objScale1);
    hObjScale[2] = 10 * W / (Wmm * objScale2);
    vObjScale[0] = 10 * H / (Hmm * objScale2);
    vObjScale[1] = vObjScale[2] = 10 * H / (Hmm * objScale3);
    hEllScale = 10 * W / (Wmm * ellScale);
    vEllScale = 10 * H / (Hmm * ellScale);
    // Whole-number arithmetic, so the division truncates: 1920 px, size 10 and 480 mm give 40
    // pixels. A screen reporting zero millimetres gets no border instead of a division by zero.
    auto border = [](long long pixels, long long size, long long mm) {
        return mm > 0 ? toPixel(static_cast<double>(pixels * size / mm)) : 0;
    };
    hBordPix = border(s.widthPixels, hBordSize, s.widthMm);
    vBordPix = border(s.heightPixels, vBordSize, s.heightMm);
}

// Reads the scales, so it must follow SetScaleFactors, and it must run again when the limits
// change. The extent is the span in pixels plus a border on each side plus one pixel so both ends
// fit: span 100 at 0.4 with border 40 gives 40+80+1 = 121. The base is the coordinate at pixel 0.
// Vertically it sits above the maximum because screen v grows downward.
void zemoMDIClient::SetWindowParms()
{
    const double hMin[3] = {xMin, xMin, yMin}, hMax[3] = {xMax, xMax, yMax};
    const double vMin[3] = {yMin, zMin, zMin}, vMax[3] = {yMax, zMax, zMax};
    for (int i = 0; i < 3; ++i) {
        hExtent[i] = toPixel(std::trunc((hMax[i] - hMin[i]) * hObjScale[i]) + 2.0 * hBordPix + 1);
        vExtent[i] = toPixel(std::trunc((vMax[i] - vMin[i]) * vObjScale[i]) + 2.0 * vBordPix + 1);
        hBase[i] = hMin[i] - hBordPix / hObjScale[i];
        vBase[i] = vMax[i] + vBordPix / vObjScale[i];
    }
}

// Inverts the bases, so a point at the horizontal minimum lands at hBordPix and one at the
// vertical maximum at vBordPix. Vertical pixels grow as the coordinate falls.
void zemoMDIClient::CalcPixelPos(COMMON& r) const
{
    const double h[3] = {r.xReal, r.xReal, r.yReal};
    const double v[3] = {r.yReal, r.zReal, r.zReal};
    for (int i = 0; i < 3; ++i) {
        r.hcoord[i] = objectPixel((h[i] - hBase[i]) * hObjScale[i]);
        r.vcoord[i] = objectPixel((vBase[i] - v[i]) * vObjScale[i]);
    }
}

// HitTest reads the stored hcoord/vcoord, so this must run after coordinates or window parameters
// change; dead slots are left untouched.
void zemoMDIClient::ProcessSimData()
{
    for (int i = 0; i < nMaxTheos; ++i)
        if (liveTheo(i))
            CalcPixelPos(theoList[static_cast<size_t>(i)]);
    for (int i = 0; i < nMaxPoints; ++i)
        if (livePoint(i))
            CalcPixelPos(pointList[static_cast<size_t>(i)]);
    for (int i = 0; i < nMaxSBars; ++i)
        if (liveSBar(i))
            CalcPixelPos(sbarList[static_cast<size_t>(i)]);
}

// Each layout switch's command is reported with the current value of its member flag, read through
// a pointer-to-member. An empty callback does nothing.
void zemoMDIClient::CheckViewItems(const std::function<void(int, bool)>& check) const
{
    if (!check)
        return;
    for (const LayoutSwitchEntry& s : kLayoutSwitches)
        check(s.command, this->*s.flag);
}

void zemoMDIClient::CenterRect(int x, int y, int halfWidth, int halfHeight, Rect& rect)
{
    rect = {x - halfWidth, y - halfHeight, x + halfWidth, y + halfHeight};
}

namespace {

// A 10×10 box, inclusive at the low edge and exclusive at the high one: for h = 100, x from 95 to
// 104 hits. Widened to long long so the ±5 cannot overflow int.
bool nearObject(const COMMON& r, int view, long long x, long long y)
{
    const long long h = r.hcoord[view], v = r.vcoord[view];
    return h - 5 <= x && x < h + 5 && v - 5 <= y && y < v + 5;
}

// First the bounding box grown by 4, exclusive on both sides. Then the line is solved for v at x
// and for h at y, and the smaller offset must be under 4. Integer division truncates both.
// Example: (0,0)-(10,10) and point (5,8) give across 3 and up 3, which is a hit.
bool nearSegment(const Segment& s, long long x, long long y)
{
    const long long ha = s.ha, va = s.va, hb = s.hb, vb = s.vb;
    if (!(std::min(ha, hb) - 4 < x && x < std::max(ha, hb) + 4 && std::min(va, vb) - 4 < y &&
          y < std::max(va, vb) + 4))
        return false;
    // An axis-aligned line would divide by zero below, and the box test already holds the distance
    // under 4.
    if (va == vb || ha == hb)
        return true;
    const long long across = std::llabs((vb - va) * (x - ha) / (hb - ha) + va - y);
    const long long up = std::llabs((hb - ha) * (y - va) / (vb - va) + ha - x);
    return std::min(across, up) < 4;
}

bool nearConnection(int kind, const COMMON& from, const COMMON& to, int view, int x, int y)
{
    return nearSegment(ShiftedSegment(kind, from.hcoord[view], from.vcoord[view],
                                      to.hcoord[view], to.vcoord[view]),
                       x, y);
}

// Kind goes in the upper 16 bits and the index in the lower 16, masked so a large index cannot
// spill into the kind.
std::int32_t packed(int kind, unsigned low)
{
    return static_cast<std::int32_t>((static_cast<unsigned>(kind) << 16) | (low & 0xFFFFu));
}

// The two indices take the high and low byte of the 16-bit field.
std::int32_t packedPair(int kind, int a, int b)
{
    return packed(kind, (static_cast<unsigned>(a) << 8) | static_cast<unsigned>(b));
}

} // namespace

// Reads stored pixel positions, so ProcessSimData must have run first. Objects win over
// connections, in the order theodolites, points, scale bars. On a hit, selectType and the index
// members matching the kind are set; with no hit or a bad view, selectType becomes selNothing and
// kNoHit is returned.
std::int32_t zemoMDIClient::HitTest(int x, int y, int view)
{
    if (!validView(view)) {
        selectType = selNothing;
        return kNoHit;
    }
    auto object = [&](int kind, int i) {
        selectType = kind;
        index = i;
        return packed(kind, static_cast<unsigned>(i));
    };
    for (int i = 0; i < nMaxTheos; ++i)
        if (liveTheo(i) && nearObject(theoList[static_cast<size_t>(i)], view, x, y))
            return object(selTheo, i);
    for (int i = 0; i < nMaxPoints; ++i)
        if (livePoint(i) && nearObject(pointList[static_cast<size_t>(i)], view, x, y))
            return object(selPoint, i);
    for (int i = 0; i < nMaxSBars; ++i)
        if (liveSBar(i) && nearObject(sbarList[static_cast<size_t>(i)], view, x, y))
            return object(selSBar, i);

    // Collimations join two theodolites and record them as stationA/stationB. Other theodolite
    // links record station and target.
    auto theoToObject = [&](int kind, int st, int tg) {
        selectType = kind;
        if (kind == selCollimate) {
            stationA = st;
            stationB = tg;
        } else {
            station = st;
            target = tg;
        }
        return packedPair(kind, st, tg);
    };
    auto pointToPoint = [&](int kind, int a, int b) {
        selectType = kind;
        targetA = a;
        targetB = b;
        return packedPair(kind, a, b);
    };
    // Each theodolite list of one kind, against targets of the given array.
    auto scanTheoLists = [&](int kind, auto listOf, auto liveTarget, auto targetRec)
        -> std::int32_t {
        for (int i = 0; i < nMaxTheos; ++i) {
            if (!liveTheo(i))
                continue;
            const THEODOLITE& t = theoList[static_cast<size_t>(i)];
            // listOf picks which of the theodolite's lists is scanned. Liveness and the target
            // record come from the matching array, so a link to a deleted item is skipped.
            for (const auto& r : listOf(t))
                if (liveTarget(r.target) && nearConnection(kind, t, targetRec(r.target), view, x, y))
                    return theoToObject(kind, i, r.target);
        }
        return kNoHit;
    };
    auto theo = [&](int i) -> const COMMON& { return theoList[static_cast<size_t>(i)]; };
    auto point = [&](int i) -> const COMMON& { return pointList[static_cast<size_t>(i)]; };
    auto sbar = [&](int i) -> const COMMON& { return sbarList[static_cast<size_t>(i)]; };
    auto isTheo = [&](int i) { return liveTheo(i); };
    auto isPoint = [&](int i) { return livePoint(i); };
    auto isSBar = [&](int i) { return liveSBar(i); };
    auto scanPairs = [&](int kind, const auto& list, int nMax) -> std::int32_t {
        // Stops at nMax or the vector's size, whichever is smaller. Both ends must be live points.
        const int n = std::min(nMax, static_cast<int>(list.size()));
        for (int k = 0; k < n; ++k) {
            const auto& r = list[static_cast<size_t>(k)];
            if (r.live() && livePoint(r.source) && livePoint(r.target) &&
                nearConnection(kind, point(r.source), point(r.target), view, x, y))
                return pointToPoint(kind, r.source, r.target);
        }
        return kNoHit;
    };

    std::int32_t hit = kNoHit;
    // Layers are scanned in the order collimation, direction, distance, height, and only when
    // switched on. The first hit ends the search, so an earlier layer wins where lines overlap.
    if (bCollimate && (hit = scanTheoLists(selCollimate, [](const THEODOLITE& t) -> const auto& { return t.thList; }, isTheo, theo)) != kNoHit)
        return hit;
    if (bDirect) {
        if ((hit = scanTheoLists(selPtDirect, [](const THEODOLITE& t) -> const auto& { return t.ptList; }, isPoint, point)) != kNoHit)
            return hit;
        if ((hit = scanTheoLists(selSBDirect, [](const THEODOLITE& t) -> const auto& { return t.sbList; }, isSBar, sbar)) != kNoHit)
            return hit;
    }
    if (bDistance) {
        if ((hit = scanTheoLists(selDistance, [](const THEODOLITE& t) -> const auto& { return t.dsList; }, isPoint, point)) != kNoHit)
            return hit;
        if ((hit = scanPairs(selPtDistance, distList, nMaxDists)) != kNoHit)
            return hit;
    }
    if (bHeight) {
        if ((hit = scanTheoLists(selHeight, [](const THEODOLITE& t) -> const auto& { return t.hdList; }, isPoint, point)) != kNoHit)
            return hit;
        if ((hit = scanPairs(selPtHeight, heightList, nMaxHeights)) != kNoHit)
            return hit;
    }
    selectType = selNothing;
    return kNoHit;
}

} // namespace zemo
