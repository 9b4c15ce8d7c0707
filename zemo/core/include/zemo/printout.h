// The simulator's printouts apart from any printer: the listing page by page
// and a network view at the document's drawing scale, tiled over as many
// sheets as it needs; and the print preview's page stepping and caption.
// The windows run them on a printer's or a preview page's canvas.
#pragma once

#include "zemo/canvas.h"
#include "zemo/document.h"
#include "zemo/views.h"

#include <string>
#include <string_view>
#include <vector>

namespace zemo {

// What a printout needs of the printer: its printable area in pixels and
// millimetres, and the line pitch of its font in pixels (character height
// plus external leading).
struct PrinterMetrics {
    int widthPixels = 0, heightPixels = 0;
    int widthMm = 0, heightMm = 0;
    int fontHeight = 0;
};

// The listing of the text view: each page the next lines at x = 2, one
// every TextHeight pixels; no header, footer or page number.
class TTextOut {
public:
    explicit TTextOut(const zemoMDIClient& doc) : doc_(doc) {}

    // The page layout for the printer's page height and font.
    void SetPrintParams(const PrinterMetrics& printer);
    // Pages are numbered from 1.
    bool HasPage(int page) const { return page >= 1 && page <= TotalPages; }
    std::vector<std::string_view> PageLines(int page) const;
    void PrintPage(Canvas& dc, int page) const;

    int TextHeight = 0;
    int LinesPerPage = 0;
    int TotalLines = 0;
    int TotalPages = 0;

private:
    const zemoMDIClient& doc_;
};

// A drawing printed at its scale can need more sheets than any printer
// finishes (a far station makes millions): a print of more sheets than this
// asks first.
constexpr long long kMostSheetsUnasked = 200;

// The part of a drawing a view's window shows: the drawing's screen pixels
// from (left, top), `width` by `height` (its scroll position and client
// size).
struct ShownPart {
    int left = 0, top = 0, width = 0, height = 0;
};

// What File > Print asks before a print of `sheets` sheets, `shown` of
// which hold the part the window shows: empty for a print of at most
// kMostSheetsUnasked sheets, which asks nothing. Yes prints all, No the
// part shown, Cancel nothing.
std::string LargePrintQuestion(long long sheets, long long shown);

// A plan, side or end view on paper: sightings, collimations, ellipses and
// names (never symbols, distances, height differences or grids) inside the
// frame of the drawing and the dashed frame of the limits. Pages run down
// each column of sheets, then on to the next column.
class TZEMOOut {
public:
    TZEMOOut(const zemoMDIClient& doc, int view) : doc_(doc), view_(view) {}

    int view() const { return view_; }

    // Scales and sheet layout from the printer's own pixels and millimetres.
    void SetPrintParams(const PrinterMetrics& printer);
    void SetPrScaleFactors(const PrinterMetrics& printer);
    // Bases and extents for the sheet in column `column`, row `row`.
    void SetPrinterParms(int column, int row);
    bool HasPage(int page) const { return page >= 1 && page <= TotalPages; }
    // The print dialog's page range: 1 to TotalPages.
    void GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) const;
    // The column and row of a page's sheet.
    void PageSheet(int page, int& column, int& row) const;
    // Every sheet of the layout, hPgMax x vPgMax, however many.
    long long Sheets() const { return static_cast<long long>(hPgMax) * vPgMax; }
    // The pages whose sheets hold some of `part` of the drawing on the
    // screen, in page order; after SetPrintParams.
    std::vector<int> PagesShown(const ShownPart& part) const;
    void PrintPage(Canvas& dc, int page);

    // The printer position of an object on the current sheet.
    void CalcObjectPrPos(const COMMON& rec, int& x, int& y) const;
    void PrntFrame(Canvas& dc, int column, int row) const;
    void PrntPtDirect(Canvas& dc) const;
    void PrntSBDirect(Canvas& dc) const;
    void PrntCollimate(Canvas& dc) const;
    // Nothing when either semi-axis is 0.
    void PrntEllipse(Canvas& dc, const COMMON& rec) const;
    void PrntTheoName(Canvas& dc) const;
    void PrntPointName(Canvas& dc) const;
    void PrntSBarName(Canvas& dc) const;

    int TotalPages = 0;
    double hPrBase[3] = {};
    int hPrExtent[3] = {};
    int hPrBordPix = 0;
    double vPrBase[3] = {};
    int vPrExtent[3] = {};
    int vPrBordPix = 0;
    double hPrObjScale[3] = {};
    double vPrObjScale[3] = {};
    double hPrEllScale = 0, vPrEllScale = 0;
    int nameOffset = 0;
    int horzSize = 0, vertSize = 0;
    int horzRes = 0, vertRes = 0;
    int hPrintable = 0, vPrintable = 0;
    int printOriginX = 10, printOriginY = 10;
    int hPgMax = 0, vPgMax = 0;

private:
    void printLinks(Canvas& dc, int kind) const;
    template <class R>
    void printNames(Canvas& dc, const std::vector<R>& list, int nMax) const;

    const zemoMDIClient& doc_;
    int view_;
};

// --- Print preview

// "<child caption> - Print preview - Page <page> of <total>", the child's
// caption cut to 127 characters.
std::string PreviewCaption(const std::string& childCaption, int page, int totalPages);

// The page shown after one step of the preview's scroll bar: line and page
// steps move one page; a thumb position goes to that page; the result stays
// within 1 .. totalPages.
int PreviewPage(int page, ScrollCode code, int thumb, int totalPages);

// Where the page picture lies in a client area: at the top-left corner,
// filling the client's width for a landscape printer page and its height
// otherwise, in the page's proportions (whole percent).
struct PreviewRect {
    int width = 0, height = 0;
    friend bool operator==(const PreviewRect&, const PreviewRect&) = default;
};
PreviewRect PreviewPageRect(int clientWidth, int clientHeight, int printWidth, int printHeight);

} // namespace zemo
