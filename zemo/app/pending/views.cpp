// Throw-away stand-in of the views' arithmetic and painting until the real
// ones are merged: just enough to show a document.
#include "zemo/views.h"

#include <algorithm>

namespace zemo {

const char* ViewTitle(int view)
{
    static const char* const names[] = {"Plan View", "Side View", "End View", "Text View"};
    // A view number out of range is clamped, so -1 gives "Plan View" and 7 gives "Text View".
    return names[std::clamp(view, 0, 3)];
}

ScrollRanges CalcScrollBars(const zemoMDIClient& doc, int view, int clientWidth, int clientHeight,
                            int, int, bool, bool)
{
    // Each range is how far the drawing reaches past the client area: extent 800 and width 600
    // give 200, and a smaller drawing gives 0.
    return {std::max(doc.hExtent[view] - clientWidth, 0), std::max(doc.vExtent[view] - clientHeight, 0)};
}

int ScrollOrigin(int origin, ScrollCode code, int clientSize, int thumb)
{
    // The origin is the negated scroll offset, so scrolling down subtracts; a page is 70% of the
    // client, so 400 pixels move 280.
    switch (code) {
    case ScrollCode::LineUp: return origin + 20;
    case ScrollCode::LineDown: return origin - 20;
    case ScrollCode::PageUp: return origin + clientSize * 7 / 10;
    case ScrollCode::PageDown: return origin - clientSize * 7 / 10;
    case ScrollCode::ThumbPosition: return -thumb;
    default: return origin;
    }
}

void PaintView(Canvas& dc, const zemoMDIClient& doc, int view)
{
    PenScope pen(dc, Pen{kBlack, PenStyle::DashDotDot});
    dc.rectangle(doc.hBordPix, doc.vBordPix, doc.hExtent[view] - doc.hBordPix,
                 doc.vExtent[view] - doc.vBordPix);
}

TextScroll CalcTextScrollBars(zemoMDIClient& doc, int, int, int clientHeight, int, int,
                              int thumbPos, bool)
{
    // Gives how many whole lines fit, and zero when the line height is not set, which keeps the
    // division safe; VisibleLines reads it.
    doc.winLines = doc.lineHeight > 0 ? clientHeight / doc.lineHeight : 0;
    // With 50 lines and 20 on screen the range is 0..30, and a thumb past 30 is pulled back.
    const int v = std::max(doc.maxLines - doc.winLines, 0);
    return {std::min(thumbPos, v), {0, v}};
}

int TextVScroll(const zemoMDIClient&, int thumbPos, ScrollCode code, int thumb, int maxV)
{
    int t = thumbPos;
    if (code == ScrollCode::LineUp)
        --t;
    else if (code == ScrollCode::LineDown)
        ++t;
    else if (code == ScrollCode::ThumbPosition)
        t = thumb;
    return std::clamp(t, 0, maxV);
}

std::vector<std::string_view> VisibleLines(const zemoMDIClient& doc, int thumbPos)
{
    std::vector<std::string_view> lines;
    size_t at = 0;
    // Walks the NUL-ended lines LoadOutput stored, keeping up to winLines lines from thumbPos on;
    // each view ends at its NUL, and the step of one more skips it.
    for (int i = 0; i < doc.maxLines && at < doc.fileBuffer.size(); ++i) {
        const std::string_view line(&doc.fileBuffer[at]);
        if (i >= thumbPos && static_cast<int>(lines.size()) < doc.winLines)
            lines.push_back(line);
        at += line.size() + 1;
    }
    return lines;
}

void PaintTextView(Canvas& dc, const zemoMDIClient& doc, int thumbPos, int horzOrigin)
{
    if (!doc.bValFile) {
        dc.text(10, 10, "No valid output file available", TextAlign::TopLeft);
        return;
    }
    int y = 0;
    for (const std::string_view line : VisibleLines(doc, thumbPos)) {
        // The horizontal origin shifts every line sideways, and each next line sits one line
        // height lower.
        dc.text(horzOrigin + 2, y, std::string(line), TextAlign::TopLeft);
        y += doc.lineHeight;
    }
}

} // namespace zemo
