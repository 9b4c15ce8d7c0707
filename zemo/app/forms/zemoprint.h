// Printing the views: the listing of the text view and the drawing of a
// plan, side or end view on a printer (or a PDF file), and the print
// preview of a drawing. The pages themselves come from zemo/printout.h.
#pragma once

#include "zemo/printout.h"

#include <QImage>
#include <QWidget>

#include <memory>
#include <string>

class QPrinter;
class QPushButton;
class QScrollBar;

namespace zemo {

class zemoApp;
class zemoClientWindow;

// File > Print and Print Preview of the active view; true when `id` was
// one of them. A view that has no printout for the command does nothing.
bool RunPrintCommand(zemoClientWindow& client, zemoApp& app, int id);

// The preview of a drawing: a top-level window of its own, one page at a
// time, a vertical scroll bar over the pages, a Close button above them. It belongs to the view it
// shows, so it goes when the document's views go.
class TPreviewWindow : public QWidget {
    Q_OBJECT
public:
    // The page layout is computed once, here, for a printer page of `printer`.
    TPreviewWindow(QWidget* view, std::unique_ptr<TZEMOOut> printout, const PrinterMetrics& printer);
    ~TPreviewWindow() override;

    int CurrentPage = 1;
    int totalPages() const { return Printout->TotalPages; }
    QScrollBar* scrollBar() const { return bar_; }
    QPushButton* closeButton() const { return close_; }
    // The shown page: the printer's page, shrunk to at most 1600 pixels.
    const QImage& pageImage() const { return image_; }
    void UpdateCaption(int page);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Page Up and Page Down (and the arrows) step the pages as the scroll
    // bar does; Esc closes the preview.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void scrollAction(int action);

    std::unique_ptr<TZEMOOut> Printout;
    PrinterMetrics PrintSize;
    QWidget* view_;
    QWidget* page_;
    QScrollBar* bar_;
    QPushButton* close_;
    QImage image_;
};

} // namespace zemo
