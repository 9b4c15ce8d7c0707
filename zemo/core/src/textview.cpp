// The text view over the loaded listing: its scroll ranges, its first line
// and the lines it draws.
#include "zemo/views.h"

#include <algorithm>
#include <cstring>

namespace zemo {

namespace {

// A line height of 0 would divide by zero; it is never measured so.
int pitch(const zemoMDIClient& doc) { return std::max(1, doc.lineHeight); }

} // namespace

std::vector<std::string_view> ListingLines(const zemoMDIClient& doc, int first, int count)
{
    std::vector<std::string_view> lines;
    if (first < 0 || count <= 0)
        return lines;
    const char* p = doc.fileBuffer.data();
    const char* const end = p + doc.fileBuffer.size();
    // The buffer ends where its lines end, even when `maxLines` claims more.
    for (int i = 0; i < doc.maxLines && p < end; ++i) {
        const char* nul = static_cast<const char*>(std::memchr(p, '\0', static_cast<size_t>(end - p)));
        const char* stop = nul ? nul : end;
        if (i >= first) {
            lines.emplace_back(p, static_cast<size_t>(stop - p));
            if (static_cast<int>(lines.size()) == count)
                break;
        }
        p = nul ? nul + 1 : end;
    }
    return lines;
}

TextScroll CalcTextScrollBars(zemoMDIClient& doc, int lineLength, int clientWidth,
                              int clientHeight, int cxV, int cyH, int thumbPos,
                              bool vRangeEmpty)
{
    const int lh = pitch(doc);
    doc.winLines = clientHeight / lh;
    const long long w = clientWidth - (vRangeEmpty ? cxV : 0);
    long long hMax = lineLength - w;
    long long vMax = static_cast<long long>(doc.maxLines) - doc.winLines;
    if (hMax < cxV && vMax * lh < cyH) {
        hMax = vMax = 0;   // no bars: every line shown
        doc.winLines = doc.maxLines;
    } else if (hMax < 0 && vMax * lh > cyH) {
        hMax = 0;   // the vertical bar only
    } else if (vMax < 0 && hMax > cxV) {
        hMax -= cxV;   // the horizontal bar only, with the vertical bar's room
        vMax = 0;
        doc.winLines = doc.maxLines;
    }
    // A range that comes out negative shows no bar.
    auto range = [](long long r) { return static_cast<int>(std::clamp(r, 0LL, 1LL << 30)); };
    TextScroll out;
    out.ranges = {range(hMax), range(vMax)};
    // Fewer lines left than the window holds: the last line goes to the bottom.
    out.thumbPos = doc.maxLines - thumbPos < doc.winLines ? out.ranges.v
                                                          : std::clamp(thumbPos, 0, out.ranges.v);
    return out;
}

int TextVScroll(const zemoMDIClient& doc, int thumbPos, ScrollCode code, int thumb, int maxV)
{
    switch (code) {
    case ScrollCode::LineUp:
        thumbPos -= 1;
        break;
    case ScrollCode::LineDown:
        thumbPos += 1;
        break;
    case ScrollCode::PageUp:
        thumbPos -= doc.winLines - 1;
        break;
    case ScrollCode::PageDown:
        thumbPos += doc.winLines - 1;
        break;
    case ScrollCode::ThumbPosition:
        thumbPos = thumb;
        break;
    default:
        break;
    }
    return std::clamp(thumbPos, 0, std::max(0, maxV));
}

std::vector<std::string_view> VisibleLines(const zemoMDIClient& doc, int thumbPos)
{
    return ListingLines(doc, thumbPos, doc.winLines);
}

void PaintTextView(Canvas& dc, const zemoMDIClient& doc, int thumbPos, int horzOrigin)
{
    if (!doc.bValFile) {
        dc.text(10, 10, "No valid output file available", TextAlign::TopLeft);
        return;
    }
    int y = 0;
    for (std::string_view line : VisibleLines(doc, thumbPos)) {
        dc.text(horzOrigin + 2, y, std::string(line), TextAlign::TopLeft);
        y += pitch(doc);
    }
}

} // namespace zemo
