// The listing and network printouts as drawing on a canvas, and the print
// preview's page arithmetic.
#include "zemo/printout.h"

#include "viewsteps.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace zemo {

namespace {

bool validView(int view) { return view >= 0 && view < 3; }

// Sheets needed for `extent` pixels, `printable` to a sheet, rounded up.
int sheetsFor(int extent, int printable)
{
    // No sheets for a non-positive extent or sheet size. The sum is formed in long long so it
    // cannot overflow: 2500 pixels at 1190 a sheet gives (2500+1189)/1190 = 3.
    if (extent <= 0 || printable <= 0)
        return 0;
    return static_cast<int>((static_cast<long long>(extent) + printable - 1) / printable);
}

} // namespace

// --- The listing

void TTextOut::SetPrintParams(const PrinterMetrics& printer)
{
    // A font taller than the page still prints a line a page rather than
    // dividing by zero.
    TextHeight = std::max(1, printer.fontHeight);
    // Pages are the line count rounded up: 130 lines at 60 a page make 3. A negative maxLines
    // counts as none.
    LinesPerPage = std::max(1, printer.heightPixels / TextHeight);
    TotalLines = std::max(0, doc_.maxLines);
    TotalPages = static_cast<int>((static_cast<long long>(TotalLines) + LinesPerPage - 1) /
                                  LinesPerPage);
}

std::vector<std::string_view> TTextOut::PageLines(int page) const
{
    if (!HasPage(page))
        return {};
    // Pages count from 1, so page 2 starts at line LinesPerPage. A page HasPage rejects gives no
    // lines.
    return ListingLines(doc_, (page - 1) * LinesPerPage, LinesPerPage);
}

// Lines are drawn at x = 2, stepping down by the font height from the sheet's top.
void TTextOut::PrintPage(Canvas& dc, int page) const
{
    int y = 0;
    for (std::string_view line : PageLines(page)) {
        dc.text(2, y, std::string(line), TextAlign::TopLeft);
        y += TextHeight;
    }
}

// --- The network drawing

void TZEMOOut::SetPrScaleFactors(const PrinterMetrics& p)
{
    horzRes = p.widthPixels;
    vertRes = p.heightPixels;
    horzSize = p.widthMm;
    vertSize = p.heightMm;
    if (horzSize <= 0 || vertSize <= 0) {
        // A device that reports no size has no scale: nothing is printed.
        std::fill(std::begin(hPrObjScale), std::end(hPrObjScale), 0.0);
        std::fill(std::begin(vPrObjScale), std::end(vPrObjScale), 0.0);
        hPrEllScale = vPrEllScale = 0;
        hPrBordPix = vPrBordPix = nameOffset = 0;
        return;
    }
    // Pixels per centimetre on the printer, divided by the same drawing scales and with the same
    // axis pairing per view as the screen. The product is formed in long long.
    const double pxcmH = static_cast<double>(10LL * horzRes) / horzSize;
    const double pxcmV = static_cast<double>(10LL * vertRes) / vertSize;
    hPrObjScale[0] = hPrObjScale[1] = pxcmH / doc_.objScale1;
    hPrObjScale[2] = pxcmH / doc_.objScale2;
    vPrObjScale[0] = pxcmV / doc_.objScale2;
    vPrObjScale[1] = vPrObjScale[2] = pxcmV / doc_.objScale3;
    hPrEllScale = pxcmH / doc_.ellScale;
    vPrEllScale = pxcmV / doc_.ellScale;
    // Whole pixels a millimetre times the millimetres.
    hPrBordPix = horzRes / horzSize * doc_.hBordSize;
    vPrBordPix = vertRes / vertSize * doc_.vBordSize;
    // Name labels sit three millimetres off the object, in whole printer pixels.
    nameOffset = 3 * horzRes / horzSize;
}

// Shifts the bases so that sheet (column,row) starts at pixel 0. Each column moves the horizontal
// base right by one printable width in coordinate units, and each row moves the vertical base
// down. The extents remain those of the whole drawing.
void TZEMOOut::SetPrinterParms(int column, int row)
{
    const double hMin[3] = {doc_.xMin, doc_.xMin, doc_.yMin};
    const double hMax[3] = {doc_.xMax, doc_.xMax, doc_.yMax};
    const double vMin[3] = {doc_.yMin, doc_.zMin, doc_.zMin};
    const double vMax[3] = {doc_.yMax, doc_.zMax, doc_.zMax};
    const double across = static_cast<double>(column) * hPrintable;
    const double down = static_cast<double>(row) * vPrintable;
    for (int i = 0; i < 3; ++i) {
        hPrBase[i] = hMin[i] - hPrBordPix / hPrObjScale[i] + across / hPrObjScale[i];
        vPrBase[i] = vMax[i] + vPrBordPix / vPrObjScale[i] - down / vPrObjScale[i];
        hPrExtent[i] = detail::truncPixel(std::trunc((hMax[i] - hMin[i]) * hPrObjScale[i]) +
                                          2.0 * hPrBordPix + 1);
        vPrExtent[i] = detail::truncPixel(std::trunc((vMax[i] - vMin[i]) * vPrObjScale[i]) +
                                          2.0 * vPrBordPix + 1);
    }
}

// Order matters: scales first, then the printable area, then sheet (0,0) for the extents, then the
// grid. A 10-pixel origin and margin are reserved. Example: extent 2500×1700 with printable
// 1190×1690 gives 3 columns, 2 rows and 6 pages.
void TZEMOOut::SetPrintParams(const PrinterMetrics& printer)
{
    printOriginX = printOriginY = 10;
    SetPrScaleFactors(printer);
    hPrintable = horzRes - 10;
    vPrintable = vertRes - 10;
    SetPrinterParms(0, 0);
    hPgMax = vPgMax = TotalPages = 0;
    if (!validView(view_) || horzSize <= 0 || vertSize <= 0)
        return;
    hPgMax = sheetsFor(hPrExtent[view_], hPrintable);
    vPgMax = sheetsFor(vPrExtent[view_], vPrintable);
    // Multiplied in long long and capped at INT_MAX.
    TotalPages = static_cast<int>(
        std::min<long long>(static_cast<long long>(hPgMax) * vPgMax, INT_MAX));
}

// Pages 1 to TotalPages, with no preset selection.
void TZEMOOut::GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) const
{
    minPage = 1;
    maxPage = TotalPages;
    selFromPage = selToPage = 0;
}

// Pages run down each column first: with vPgMax 2, page 1 is (0,0), page 2 is (0,1) and page 3 is
// (1,0). Bad input gives sheet (0,0).
void TZEMOOut::PageSheet(int page, int& column, int& row) const
{
    column = row = 0;
    if (vPgMax > 0 && page >= 1) {
        column = (page - 1) / vPgMax;
        row = (page - 1) % vPgMax;
    }
}

// The window's visible part, in screen pixels of the current view, goes back to coordinates
// through the screen base and scale. From there it goes to printer pixels measured from sheet
// (0,0)'s origin. Every sheet it touches is listed, numbered column-major as in PageSheet.
std::vector<int> TZEMOOut::PagesShown(const ShownPart& part) const
{
    std::vector<int> pages;
    if (!validView(view_) || hPgMax <= 0 || vPgMax <= 0 || hPrintable <= 0 || vPrintable <= 0 || part.width <= 0 ||
        part.height <= 0)
        return pages;
    const int v = view_;
    // The negated comparisons reject zero, negative and NaN scales alike.
    if (!(doc_.hObjScale[v] > 0) || !(doc_.vObjScale[v] > 0) || !(hPrObjScale[v] > 0) || !(vPrObjScale[v] > 0))
        return pages;
    // The part's edges in document units, then in the printer's pixels
    // from the first sheet's printable origin.
    const double hMin[3] = {doc_.xMin, doc_.xMin, doc_.yMin}, vMax[3] = {doc_.yMax, doc_.zMax, doc_.zMax};
    const double hOrigin = hMin[v] - hPrBordPix / hPrObjScale[v];
    const double vOrigin = vMax[v] + vPrBordPix / vPrObjScale[v];
    const auto across = [&](double px) {
        return ((doc_.hBase[v] + px / doc_.hObjScale[v]) - hOrigin) * hPrObjScale[v];
    };
    const auto down = [&](double px) { return (vOrigin - (doc_.vBase[v] - px / doc_.vObjScale[v])) * vPrObjScale[v]; };
    // Sheet k holds the printer's pixels [k * printable, (k + 1) * printable).
    const auto sheets = [](double from, double to, int printable, int count, int& first, int& last) {
        // A from-edge exactly on a boundary goes to the later sheet, and a to-edge to the earlier
        // one. max keeps last at or after first, and both are clamped to the grid. Example: 1000
        // to 1300 at 1190 gives sheets 0 and 1.
        const double a = std::floor(from / printable), b = std::ceil(to / printable) - 1;
        first = static_cast<int>(std::clamp(a, 0.0, count - 1.0));
        last = static_cast<int>(std::clamp(std::max(a, b), 0.0, count - 1.0));
    };
    int c0 = 0, c1 = 0, r0 = 0, r1 = 0;
    sheets(across(part.left), across(double(part.left) + part.width), hPrintable, hPgMax, c0, c1);
    sheets(down(part.top), down(double(part.top) + part.height), vPrintable, vPgMax, r0, r1);
    for (int c = c0; c <= c1; ++c)
        for (int r = r0; r <= r1; ++r)
            pages.push_back(static_cast<int>(std::min<long long>(static_cast<long long>(c) * vPgMax + r + 1, INT_MAX)));
    return pages;
}

std::string LargePrintQuestion(long long sheets, long long shown)
{
    // Empty when no question is needed. "sheet" is singular only when exactly one sheet is shown.
    if (sheets <= kMostSheetsUnasked)
        return {};
    return "This print needs " + std::to_string(sheets) + " sheets of paper.\n\nYes prints all " +
           std::to_string(sheets) + " sheets. No prints only the part of the drawing the window shows, on " +
           std::to_string(shown) + (shown == 1 ? " sheet" : " sheets") + ". Cancel prints nothing.";
}

void TZEMOOut::CalcObjectPrPos(const COMMON& r, int& x, int& y) const
{
    // Same mapping as the screen's CalcPixelPos, but on the current sheet's bases and offset by
    // the print origin. An invalid view falls back to view 0.
    const int v = validView(view_) ? view_ : 0;
    const double h[3] = {r.xReal, r.xReal, r.yReal};
    const double vc[3] = {r.yReal, r.zReal, r.zReal};
    x = detail::truncPixel((h[v] - hPrBase[v]) * hPrObjScale[v]) + printOriginX;
    y = detail::truncPixel((vPrBase[v] - vc[v]) * vPrObjScale[v]) + printOriginY;
}

void TZEMOOut::PrntFrame(Canvas& dc, int c, int r) const
{
    if (!validView(view_))
        return;
    const int X0 = printOriginX, Y0 = printOriginY;
    // R and B are the drawing's right and bottom edges in this sheet's pixels. They land on the
    // sheet only in the last column or row.
    const int R = X0 + hPrExtent[view_] - c * hPrintable;
    const int B = Y0 + vPrExtent[view_] - r * vPrintable;
    const int bx = hPrBordPix, by = vPrBordPix;
    // These decide which outer edges this sheet draws. On inner sheets a dashed line runs to the
    // sheet's edge rather than stopping one border short.
    const bool first = c == 0, last = c == hPgMax - 1;
    const bool top = r == 0, bottom = r == vPgMax - 1;
    // Solid lines in the page's pen, dashed ones in a pen of their own.
    auto solid = [&](int h1, int v1, int h2, int v2) { dc.line(h1, v1, h2, v2); };
    auto dashed = [&](int h1, int v1, int h2, int v2) {
        PenScope pen(dc, {kBlack, PenStyle::DashDotDot});
        dc.line(h1, v1, h2, v2);
    };
    // The solid frame outlines the whole drawing, the dashed one the limits
    // a border inside it; each sheet draws the edges that fall on it.
    if (top) {
        solid(X0, Y0, R, Y0);
        dashed(first ? X0 + bx : X0, Y0 + by, last ? R - bx : R, Y0 + by);
    }
    if (first) {
        solid(X0, Y0, X0, B);
        dashed(X0 + bx, top ? Y0 + by : Y0, X0 + bx, bottom ? B - by : B);
    }
    if (bottom) {
        solid(X0, B, R, B);
        dashed(first ? X0 + bx : X0, B - by, last ? R - bx : R, B - by);
    }
    if (last) {
        solid(R, Y0, R, B);
        dashed(R - bx, top ? Y0 + by : Y0, R - bx, bottom ? B - by : B);
    }
}

void TZEMOOut::printLinks(Canvas& dc, int kind) const
{
    // Each link of the kind is drawn between the unshifted printer positions of its ends.
    detail::forEachTheoLink(doc_, kind, [&](const COMMON& from, const COMMON& to) {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        CalcObjectPrPos(from, x1, y1);
        CalcObjectPrPos(to, x2, y2);
        dc.line(x1, y1, x2, y2);
    });
}

void TZEMOOut::PrntPtDirect(Canvas& dc) const { printLinks(dc, selPtDirect); }
void TZEMOOut::PrntSBDirect(Canvas& dc) const { printLinks(dc, selSBDirect); }
void TZEMOOut::PrntCollimate(Canvas& dc) const { printLinks(dc, selCollimate); }

void TZEMOOut::PrntEllipse(Canvas& dc, const COMMON& rec) const
{
    if (!validView(view_) || !rec.live())
        return;
    // Nothing is drawn for a zero semi-axis in this view. Otherwise the ellipse is drawn around
    // the printer position with the stored angle, the ellipse scales and the 24-entry sine table.
    const double a = rec.A[view_], b = rec.B[view_];
    if (a == 0 || b == 0)
        return;
    int x = 0, y = 0;
    CalcObjectPrPos(rec, x, y);
    detail::drawEllipse24(dc, x, y, a, b, rec.phi[view_], hPrEllScale, vPrEllScale,
                          doc_.TrigTable);
}

template <class R>
void TZEMOOut::printNames(Canvas& dc, const std::vector<R>& list, int nMax) const
{
    // Stops at nMax or the vector size, whichever is smaller. Labels go nameOffset right and up
    // from the object, with the abbreviation when bAbbreviate is on.
    const int n = std::min(nMax, static_cast<int>(list.size()));
    for (int i = 0; i < n; ++i) {
        const R& r = list[static_cast<size_t>(i)];
        if (!r.live())
            continue;
        int x = 0, y = 0;
        CalcObjectPrPos(r, x, y);
        dc.text(x + nameOffset, y - nameOffset, doc_.bAbbreviate ? r.abbrev : r.name,
                TextAlign::TopLeft);
    }
}

void TZEMOOut::PrntTheoName(Canvas& dc) const { printNames(dc, doc_.theoList, doc_.nMaxTheos); }
void TZEMOOut::PrntPointName(Canvas& dc) const { printNames(dc, doc_.pointList, doc_.nMaxPoints); }
void TZEMOOut::PrntSBarName(Canvas& dc) const { printNames(dc, doc_.sbarList, doc_.nMaxSBars); }

void TZEMOOut::PrintPage(Canvas& dc, int page)
{
    if (!HasPage(page) || !validView(view_))
        return;
    int c = 0, r = 0;
    // The bases are moved to this page's sheet before drawing. Names come last, so they lie over
    // the lines.
    PageSheet(page, c, r);
    SetPrinterParms(c, r);
    PenScope pen(dc, {kBlack, PenStyle::Solid});
    PrntFrame(dc, c, r);
    if (doc_.bDirect) {
        PrntPtDirect(dc);
        PrntSBDirect(dc);
    }
    if (doc_.bCollimate)
        PrntCollimate(dc);
    if (doc_.bEllipse) {
        for (int i = 0; i < std::min(doc_.nMaxTheos, static_cast<int>(doc_.theoList.size())); ++i)
            PrntEllipse(dc, doc_.theoList[static_cast<size_t>(i)]);
        for (int i = 0; i < std::min(doc_.nMaxPoints, static_cast<int>(doc_.pointList.size())); ++i)
            PrntEllipse(dc, doc_.pointList[static_cast<size_t>(i)]);
    }
    if (doc_.bName) {
        PrntTheoName(dc);
        PrntPointName(dc);
        PrntSBarName(dc);
    }
}

// --- Preview

std::string PreviewCaption(const std::string& childCaption, int page, int totalPages)
{
    // The child caption is cut to 127 characters before the page suffix.
    return childCaption.substr(0, 127) + " - Print preview - Page " + std::to_string(page) +
           " of " + std::to_string(totalPages);
}

int PreviewPage(int page, ScrollCode code, int thumb, int totalPages)
{
    // Line and page scrolls both move one page, and the thumb jumps straight to its page. The
    // result is clamped to 1..totalPages, or to 1 when there are no pages.
    switch (code) {
    case ScrollCode::LineUp:
    case ScrollCode::PageUp:
        --page;
        break;
    case ScrollCode::LineDown:
    case ScrollCode::PageDown:
        ++page;
        break;
    case ScrollCode::ThumbPosition:
        page = thumb;
        break;
    default:
        break;
    }
    return std::clamp(page, 1, std::max(1, totalPages));
}

PreviewRect PreviewPageRect(int clientWidth, int clientHeight, int printWidth, int printHeight)
{
    // A non-positive print size gives an empty rect. Otherwise the page's shape fits the client by
    // a whole percent: a landscape page takes the full width, any other the full height. Example:
    // 3300×2550 in an 800-wide client gives 77 percent, so height 616.
    if (printWidth <= 0 || printHeight <= 0)
        return {};
    if (printWidth > printHeight) {
        const long long percent = 100LL * printHeight / printWidth;
        return {clientWidth, static_cast<int>(clientWidth * percent / 100)};
    }
    const long long percent = 100LL * printWidth / printHeight;
    return {static_cast<int>(clientHeight * percent / 100), clientHeight};
}

} // namespace zemo
