// Pieces the screen views and the printout draw alike: the walk over a
// theodolite's observation lists and the error ellipse as a 24-gon.
#pragma once

#include "zemo/canvas.h"
#include "zemo/document.h"

#include <algorithm>
#include <cmath>

namespace zemo::detail {

// Pixel values stay far inside the int range whatever the scales, so a
// nearly-zero scale gives an unusable drawing, never an undefined conversion.
inline int truncPixel(double v)
{
    constexpr double kLimit = 1 << 30;
    if (std::isnan(v))
        return 0;
    return static_cast<int>(std::clamp(std::trunc(v), -kLimit, kLimit));
}

// Calls f(from, to) for every entry of one kind of list (selCollimate,
// selPtDirect, selSBDirect, selDistance or selHeight) of every live
// theodolite. Entries whose target is not a live object of the right kind
// are passed over: such an index cannot be drawn.
template <class F>
void forEachTheoLink(const zemoMDIClient& doc, int kind, F&& f)
{
    const int nTheos = std::min(doc.nMaxTheos, static_cast<int>(doc.theoList.size()));
    for (int i = 0; i < nTheos; ++i) {
        const THEODOLITE& t = doc.theoList[static_cast<size_t>(i)];
        if (!t.live())
            continue;
        auto walk = [&](const auto& list, auto isLive, const auto& targets) {
            for (const auto& r : list)
                if ((doc.*isLive)(r.target))
                    f(static_cast<const COMMON&>(t),
                      static_cast<const COMMON&>(targets[static_cast<size_t>(r.target)]));
        };
        switch (kind) {
        case selCollimate:
            walk(t.thList, &zemoMDIClient::liveTheo, doc.theoList);
            break;
        case selPtDirect:
            walk(t.ptList, &zemoMDIClient::livePoint, doc.pointList);
            break;
        case selSBDirect:
            walk(t.sbList, &zemoMDIClient::liveSBar, doc.sbarList);
            break;
        case selDistance:
            walk(t.dsList, &zemoMDIClient::livePoint, doc.pointList);
            break;
        case selHeight:
            walk(t.hdList, &zemoMDIClient::livePoint, doc.pointList);
            break;
        default:
            break;
        }
    }
}

// The ellipse with semi-axes a and b (length units) turned clockwise by phi
// gons (the a axis from the view's first axis, as the adjustment reads it) about
// (h, v), sx and sy pixels a unit: the b axis, the a axis, then 25 lines
// from the end of the a axis round the 24 points of T (sin of every 15°).
inline void drawEllipse24(Canvas& dc, int h, int v, double a, double b, double phiGons,
                          double sx, double sy, const double (&T)[24])
{
    PenScope pen(dc, {kBlack, PenStyle::Solid});
    // The adjustment reads the major axis' direction clockwise from the
    // view's first axis; the steps below turn counter-clockwise.
    const double phi = -phiGons * kPi * 0.005;
    auto at = [&](double dh, double dv) {
        return std::pair{truncPixel(h + dh * sx), truncPixel(v + dv * sy)};
    };
    const auto [b1h, b1v] = at(b * std::sin(phi), b * std::cos(phi));
    const auto [b2h, b2v] = at(b * std::sin(phi + kPi), b * std::cos(phi + kPi));
    dc.line(b1h, b1v, b2h, b2v);
    const auto [a1h, a1v] = at(a * std::sin(phi + 4.712389), a * std::cos(phi + 4.712389));
    const auto [a2h, a2v] = at(a * std::sin(phi + 1.5707963), a * std::cos(phi + 1.5707963));
    dc.line(a1h, a1v, a2h, a2v);
    int ph = a2h, pv = a2v;
    for (int k = 0; k <= 24; ++k) {
        const double c = T[(k + 6) % 24], s = T[k % 24];
        const auto [nh, nv] = at(a * std::cos(phi) * c + b * std::sin(phi) * s,
                                 -a * std::sin(phi) * c + b * std::cos(phi) * s);
        dc.line(ph, pv, nh, nv);
        ph = nh;
        pv = nv;
    }
}

} // namespace zemo::detail
