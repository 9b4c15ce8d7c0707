#include "zemoprint.h"

#include "zemocanvas.h"
#include "zemoframe.h"
#include "zemoviews.h"

#include "kalmor/jobprogress.h"
#include "kalmor/paths.h"
#include "kalmor/qtplat.h"
#include "kalmor/ui.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QKeyEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <functional>

namespace zemo {

namespace {

// The printouts' names and the listing's columns need a fixed-pitch font.
QFont printFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(10);
    return font;
}

PrinterMetrics metricsOf(QPrinter& printer)
{
    const QPageLayout layout = printer.pageLayout();
    const QRect pixels = layout.paintRectPixels(printer.resolution());
    const QRectF mm = layout.paintRect(QPageLayout::Millimeter);
    const QFontMetrics fm(printFont(), &printer);
    PrinterMetrics m;
    m.widthPixels = pixels.width();
    m.heightPixels = pixels.height();
    m.widthMm = static_cast<int>(mm.width());
    m.heightMm = static_cast<int>(mm.height());
    m.fontHeight = fm.height() + fm.leading();
    return m;
}

// A job's title as a file name: anything but letters, digits, "-", "_" and
// "." becomes "_".
QString fileNameOf(const std::string& title)
{
    QString base;
    for (QChar c : plat::toQ(title))
        base += (c.isLetterOrNumber() || c == '-' || c == '_' || c == '.') ? c : QChar('_');
    return base.isEmpty() ? QStringLiteral("print") : base;
}

enum class Target { Pdf, Dialog, Cancelled, Refused };

// Where a job goes: with $KALMOR_PRINT_PDF a new PDF file in that folder;
// else to the print dialog, which opens on the printer or file the user
// chose last (in Print Setup or the last print), else on the system's
// default printer; without a printer of the system and without a choice,
// to a PDF file the user names.
Target chooseTarget(QPrinter& printer, const std::string& title, const std::string& proposal)
{
    const char* pdf = std::getenv("KALMOR_PRINT_PDF");
    switch (plat::printTarget(pdf && *pdf, plat::printerChoice(), !QPrinterInfo::availablePrinterNames().isEmpty())) {
    case plat::PrintTarget::PdfFolder: {
        QDir dir(plat::fileNameToQ(pdf));
        if (!dir.exists() && !dir.mkpath("."))
            return Target::Refused;
        QString file;
        for (int n = 1; file.isEmpty() || QFileInfo::exists(file); ++n)
            file = dir.filePath(fileNameOf(title) + QStringLiteral("-%1.pdf").arg(n, 3, 10, QChar('0')));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        return Target::Pdf;
    }
    case plat::PrintTarget::AskPdfFile: {
        plat::FileDialogRequest r;
        r.kind = plat::FileDialogRequest::Save;
        r.title = "Print to PDF File";
        r.fileName = proposal;
        r.filter = "PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*";
        r.anyLetters = true;   // a PDF is no survey text
        const std::string chosen = plat::ui().fileDialog(r);
        if (chosen.empty())
            return Target::Cancelled;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(plat::pathToQ(chosen));
        return Target::Pdf;
    }
    case plat::PrintTarget::Chosen:
    case plat::PrintTarget::SystemPrinter: break;
    }
    return Target::Dialog;
}

void printerRefused(const std::string& title)
{
    plat::ui().msgBox("The printer could not print " + title + ".", kAppTitle, plat::Buttons::OK,
                      plat::Icon::Exclamation);
}

// One print job: `layout` sets the printout up for a printer and answers its
// page count; `pageRange` offers the dialog the pages 1..count; `draw` draws
// one page. `shown`, for a drawing, answers the pages of the part its window
// shows: a print of more sheets than a person prints asks first whether to
// print them all, only those, or nothing. A job of many pages shows its
// progress, and its Cancel stops it between two pages.
void printJob(zemoApp& app, QWidget* parent, const std::string& title, bool pageRange,
              const std::function<int(const PrinterMetrics&)>& layout, const std::function<void(Canvas&, int)>& draw,
              const std::function<std::vector<int>()>& shown = {})
{
    // Every printout is of the project: a PDF file is proposed beside it.
    const std::string proposal = PrintFileName(title);
    if (!app.Printer)
        app.Printer = std::make_unique<PrinterSetup>();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(plat::toQ(title));
    printer.setCopyCount(app.Printer->copies > 0 ? app.Printer->copies : 1);
    const Target target = chooseTarget(printer, title, proposal);
    if (target == Target::Cancelled)
        return;
    if (target == Target::Refused) {
        printerRefused(title);
        return;
    }
    int from = 1, to = 0;
    if (target == Target::Dialog) {
        // The dialog opens on the printer the job would go to, its pages laid out for it.
        const bool chosen = plat::runPrintDialog(printer, parent, proposal, [&](QPrintDialog& dlg) {
            to = layout(metricsOf(printer));
            if (pageRange && to > 0) {
                dlg.setMinMax(1, to);
                dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
            } else {
                dlg.setOption(QAbstractPrintDialog::PrintPageRange, false);
            }
        });
        if (!chosen)
            return;
        // The chosen printer may have another page: lay out again.
        to = layout(metricsOf(printer));
        if (pageRange && printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
            from = std::max(printer.fromPage(), 1);
            to = std::min(printer.toPage(), to);
        }
    } else {
        to = layout(metricsOf(printer));
    }
    if (from > to)
        return;   // nothing to print: an empty listing or drawing
    // The pages to print: from..to, or those of the part shown.
    std::vector<int> part;
    const long long sheets = static_cast<long long>(to) - from + 1;
    if (shown) {
        const std::vector<int> pages = shown();
        const std::string question = LargePrintQuestion(sheets, static_cast<long long>(pages.size()));
        if (!question.empty()) {
            // Enter gives the answer that prints least of those that print:
            // a key pressed by habit never sends the whole drawing.
            switch (plat::ui().msgBoxDefault(question, kAppTitle, plat::Buttons::YesNoCancel, plat::Icon::Question,
                                             plat::Answer::No)) {
            case plat::Answer::Yes: break;
            case plat::Answer::No:
                part = pages;
                if (part.empty())
                    return;
                break;
            default: return;
            }
        }
    }
    const int count = part.empty() ? static_cast<int>(sheets) : static_cast<int>(part.size());
    const auto pageAt = [&](int i) { return part.empty() ? from + i : part[static_cast<size_t>(i)]; };
    app.Printing = 1;
    QPainter painter;
    bool ok = painter.begin(&printer);
    if (ok) {
        painter.setFont(printFont());
        QtCanvas canvas(painter);
        // A job the question let through shows its progress at once, a
        // shorter one only when it takes a while.
        plat::JobProgress progress(parent, kAppTitle, "Printing " + title, count,
                                   count > kMostSheetsUnasked ? 0 : 1000);
        for (int i = 0; i < count && ok; ++i) {
            if (!progress.step(i))
                break;   // stopped: the pages printed so far end the job
            if (i > 0)
                ok = printer.newPage();
            if (ok)
                draw(canvas, pageAt(i));
        }
        progress.step(count);
        ok = painter.end() && ok;
    }
    app.Printing = 0;
    if (!ok)
        printerRefused(title);
}

QString childCaption(QWidget* view)
{
    for (QWidget* w = view; w; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
            return sub->windowTitle();
    return view ? view->windowTitle() : QString();
}

} // namespace

bool RunPrintCommand(zemoClientWindow& client, zemoApp& app, int id)
{
    if (id != cmFilePrint && id != cmFilePrintPreview)
        return false;
    QMdiSubWindow* active = client.activeSubWindow();
    QWidget* view = active ? active->widget() : nullptr;
    const zemoMDIClient& doc = client.doc;
    if (auto* text = qobject_cast<TTextWindow*>(view)) {
        // The listing has no preview.
        if (id != cmFilePrint)
            return true;
        TTextOut out(doc);
        printJob(app, text, doc.OpenName, false,
                 [&](const PrinterMetrics& m) { out.SetPrintParams(m); return out.TotalPages; },
                 [&](Canvas& dc, int page) { out.PrintPage(dc, page); });
    } else if (auto* net = qobject_cast<TZEMOWindow*>(view)) {
        if (id == cmFilePrint) {
            TZEMOOut out(doc, net->view);
            printJob(
                app, net, doc.OpenName, true,
                [&](const PrinterMetrics& m) {
                    out.SetPrintParams(m);
                    return out.TotalPages;
                },
                [&](Canvas& dc, int page) { out.PrintPage(dc, page); },
                [&] { return out.PagesShown(net->shownPart()); });
        } else {
            if (!app.Printer)
                app.Printer = std::make_unique<PrinterSetup>();
            // Laid out for the printer a job would go to, so the preview
            // shows the pages that print.
            QPrinter printer(QPrinter::HighResolution);
            plat::applyPrinterChoice(printer);
            auto* preview = new TPreviewWindow(net, std::make_unique<TZEMOOut>(doc, net->view),
                                               metricsOf(printer));
            preview->showMaximized();
        }
    }
    return true;
}

// --- Preview

namespace {

// The longer side of the preview's page picture at most.
constexpr int kPreviewPixels = 1600;

// The page picture in the preview's client area.
class PreviewPageWidget : public QWidget {
public:
    explicit PreviewPageWidget(TPreviewWindow& owner) : QWidget(&owner), owner_(owner) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QImage& image = owner_.pageImage();
        const PreviewRect r = PreviewPageRect(width(), height(), image.width(), image.height());
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(0, 0, r.width, r.height), image);
    }

private:
    TPreviewWindow& owner_;
};

} // namespace

TPreviewWindow::TPreviewWindow(QWidget* view, std::unique_ptr<TZEMOOut> printout,
                               const PrinterMetrics& printer)
    : QWidget(view, Qt::Window), Printout(std::move(printout)), PrintSize(printer), view_(view)
{
    setAttribute(Qt::WA_DeleteOnClose);
    Printout->SetPrintParams(PrintSize);
    page_ = new PreviewPageWidget(*this);
    close_ = new QPushButton(QStringLiteral("Close"), this);
    close_->setObjectName(QStringLiteral("close"));
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
    setFocusPolicy(Qt::StrongFocus);
    bar_ = new QScrollBar(Qt::Vertical, this);
    bar_->setRange(1, std::max(Printout->TotalPages, 1));
    bar_->setPageStep(1);
    bar_->setTracking(false);
    connect(bar_, &QScrollBar::actionTriggered, this, [this](int a) { scrollAction(a); });
    connect(bar_, &QScrollBar::sliderReleased, this,
            [this] { UpdateCaption(PreviewPage(CurrentPage, ScrollCode::ThumbPosition,
                                               bar_->sliderPosition(), Printout->TotalPages)); });
    UpdateCaption(1);
}

TPreviewWindow::~TPreviewWindow() = default;

void TPreviewWindow::scrollAction(int action)
{
    const ScrollCode code = ScrollCodeOf(action);
    if (code == ScrollCode::Other)
        return;   // a dragged thumb counts when it is let go
    const int page = PreviewPage(CurrentPage, code, bar_->sliderPosition(), Printout->TotalPages);
    UpdateCaption(page);
    bar_->setSliderPosition(page);
}

void TPreviewWindow::UpdateCaption(int page)
{
    setWindowTitle(plat::toQ(PreviewCaption(plat::fromQ(childCaption(view_)), page, Printout->TotalPages)));
    CurrentPage = page;
    bar_->setValue(page);
    // A page at a printer's own resolution would take hundreds of megabytes:
    // the picture is drawn smaller, with the printer's resolution for its
    // fonts so the names keep their size on the page.
    const int width = std::max(PrintSize.widthPixels, 1), height = std::max(PrintSize.heightPixels, 1);
    const double shrink = std::min(1.0, double(kPreviewPixels) / std::max(width, height));
    image_ = QImage(std::max(int(width * shrink), 1), std::max(int(height * shrink), 1),
                    QImage::Format_RGB32);
    if (PrintSize.widthMm > 0) {
        const int dotsPerMetre = int(std::lround(1000.0 * width / PrintSize.widthMm));
        image_.setDotsPerMeterX(dotsPerMetre);
        image_.setDotsPerMeterY(dotsPerMetre);
    }
    image_.fill(Qt::white);
    QPainter p(&image_);
    p.scale(shrink, shrink);
    p.setFont(printFont());
    QtCanvas canvas(p);
    if (Printout->HasPage(page))
        Printout->PrintPage(canvas, page);
    p.end();
    page_->update();
}

void TPreviewWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int barWidth = bar_->sizeHint().width();
    const QSize button = close_->sizeHint();
    const int top = button.height() + 8;
    close_->setGeometry(4, 4, button.width(), button.height());
    bar_->setGeometry(width() - barWidth, top, barWidth, std::max(height() - top, 0));
    page_->setGeometry(0, top, std::max(width() - barWidth, 0), std::max(height() - top, 0));
}

void TPreviewWindow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape: close(); return;
    case Qt::Key_PageDown: scrollAction(QAbstractSlider::SliderPageStepAdd); return;
    case Qt::Key_PageUp: scrollAction(QAbstractSlider::SliderPageStepSub); return;
    case Qt::Key_Down: scrollAction(QAbstractSlider::SliderSingleStepAdd); return;
    case Qt::Key_Up: scrollAction(QAbstractSlider::SliderSingleStepSub); return;
    case Qt::Key_Home:
    case Qt::Key_End: {
        const int thumb = event->key() == Qt::Key_Home ? 1 : Printout->TotalPages;
        const int page = PreviewPage(CurrentPage, ScrollCode::ThumbPosition, thumb, Printout->TotalPages);
        UpdateCaption(page);
        bar_->setSliderPosition(page);
        return;
    }
    default: QWidget::keyPressEvent(event);
    }
}

} // namespace zemo
