// What the simulator's views compute and draw, apart from the windows: the
// paint order of a graphic view, the scroll arithmetic of the graphic and
// text views, and the text view's lines. The windows call these with their
// client sizes and a canvas over their painter.
#pragma once

#include "zemo/canvas.h"
#include "zemo/document.h"

#include <string_view>
#include <vector>

namespace zemo {

constexpr int kPlanView = 0, kSideView = 1, kEndView = 2, kTextView = 3;

// "Plan View", "Side View", "End View", "Text View".
const char* ViewTitle(int view);

// Scroll-bar maxima (the minima are 0); a maximum of 0 hides its bar.
struct ScrollRanges {
    int h = 0;
    int v = 0;
    friend bool operator==(const ScrollRanges&, const ScrollRanges&) = default;
};

// The ranges of graphic view `view` for a client area of the given size,
// scroll bars cxV wide and cyH high, and whether each range is empty now.
ScrollRanges CalcScrollBars(const zemoMDIClient& doc, int view, int clientWidth, int clientHeight,
                            int cxV, int cyH, bool hRangeEmpty, bool vRangeEmpty);

enum class ScrollCode { LineUp, LineDown, PageUp, PageDown, ThumbPosition, Other };

// The origin (the negated scroll position) after one scroll step of a
// graphic view, or the text view's horizontal step: lines of 20 pixels,
// pages of 7/10 of the client size. The scroll bar clamps the result.
int ScrollOrigin(int origin, ScrollCode code, int clientSize, int thumb);

// The whole graphic view in paint order, on a canvas whose origin is set.
void PaintView(Canvas& dc, const zemoMDIClient& doc, int view);

// The steps of PaintView, each on its own. Observation lines take their
// kind's colour and one-pixel shift (the highlight of one line is the
// document's DrawConnection).
void DrawBoundary(Canvas& dc, const zemoMDIClient& doc, int view);
// The lines strictly inside the limits, each labelled "%3.1lf" on both
// sides; an interval that is not a positive number draws none.
void DrawGrid(Canvas& dc, const zemoMDIClient& doc, int view);
void DrawCollimate(Canvas& dc, const zemoMDIClient& doc, int view);
void DrawPtDirect(Canvas& dc, const zemoMDIClient& doc, int view);
void DrawSBDirect(Canvas& dc, const zemoMDIClient& doc, int view);
void DrawDistance(Canvas& dc, const zemoMDIClient& doc, int view);
void DrawHeight(Canvas& dc, const zemoMDIClient& doc, int view);
// The object's error ellipse in the view as a 24-gon with its two axes;
// nothing when both semi-axes are 0.
void DrawEllipse(Canvas& dc, const zemoMDIClient& doc, int view, const COMMON& rec);

// --- Text view

// The text view's ranges and first line after a resize or a new listing;
// sets `doc.winLines`. `lineLength` is the width of 80 average characters
// (0 without a listing when the view was set up).
struct TextScroll {
    int thumbPos = 0;
    ScrollRanges ranges;
    friend bool operator==(const TextScroll&, const TextScroll&) = default;
};
TextScroll CalcTextScrollBars(zemoMDIClient& doc, int lineLength, int clientWidth,
                              int clientHeight, int cxV, int cyH, int thumbPos,
                              bool vRangeEmpty);

// The first visible line after one vertical step (in lines), clamped to
// 0 .. maxV.
int TextVScroll(const zemoMDIClient& doc, int thumbPos, ScrollCode code, int thumb, int maxV);

// The listing's lines from `first`, at most `count` of them and none past
// the last of `maxLines` lines.
std::vector<std::string_view> ListingLines(const zemoMDIClient& doc, int first, int count);

// The listing's lines from `thumbPos`, at most `winLines` of them.
std::vector<std::string_view> VisibleLines(const zemoMDIClient& doc, int thumbPos);

// The text view's picture: "No valid output file available" at (10, 10)
// without a listing, else the visible lines from x = horzOrigin + 2, one
// every `lineHeight` pixels.
void PaintTextView(Canvas& dc, const zemoMDIClient& doc, int thumbPos, int horzOrigin);

} // namespace zemo
