// Printing the views to PDF files and the preview of a drawing.
#include "QtTestApp.h"
#include "zemoframe.h"
#include "zemoprint.h"
#include "zemoviews.h"
#include "sampleproject.h"

#include "kalmor/qtplat.h"
#include "kalmor/testsupport.h"
#include "kalmor/ui.h"

#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPushButton>
#include <QFontMetrics>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QProgressDialog>
#include <QScrollBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>

namespace {

// The tests without a printer must find none on any machine.
[[maybe_unused]] const bool printersHidden = testsupport::hideThePrinters();

namespace fs = std::filesystem;
using namespace zemo;
using testsupport::readBytes;
using testsupport::writeBytes;

// The page objects of a PDF file (not its page tree nodes).
int pdfPages(const fs::path& file)
{
    const std::string pdf = readBytes(file);
    static const std::regex page("/Type\\s*/Page(?![a-zA-Z])");
    return static_cast<int>(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page),
                                          std::sregex_iterator()));
}

std::vector<fs::path> filesIn(const fs::path& dir)
{
    std::vector<fs::path> files;
    if (fs::exists(dir))
        for (const auto& e : fs::directory_iterator(dir))
            files.push_back(e.path());
    return files;
}

class Printing : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim = zemo::testing::copySampleProject(sandbox);
        ::setenv("KALMOR_PRINT_PDF", pdfDir.c_str(), 1);
        app.CreateMainWindow();
        app.MainWindow()->showMaximized();
    }
    void TearDown() override
    {
        ::unsetenv("KALMOR_PRINT_PDF");
        client().doc.bFileDirty = false;
        app.MainWindow()->close();
    }
    zemoClientWindow& client() { return app.MainWindow()->client(); }
    zemoMDIClient& doc() { return client().doc; }
    void open()
    {
        ui.script = {"D:\\SIM\\NET.SIM"};
        app.MainWindow()->command(cmFileOpen);
        ASSERT_TRUE(doc().bFileOpen);
    }
    void activate(int view)
    {
        client().child[view]->showMaximized();
        client().setActiveSubWindow(client().child[view]);
    }
    // A station 50 km out at 5 m a centimetre: 1000 cm of paper across,
    // laid out on the screen as the Parameters and Display dialogs do.
    void farStation()
    {
        doc().xMax = 50000;
        doc().objScale1 = doc().objScale2 = doc().objScale3 = 5;
        doc().SetScaleFactors(client().screen());
        doc().SetWindowParms();
        doc().ProcessSimData();
        client().UpdateViews();
    }
    // The metrics of the PDF printer every job here goes to, worked out apart
    // from the program's own.
    static QPrinter* pdfPrinter()
    {
        static QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        return &printer;
    }

    testsupport::Sandbox sandbox;
    testsupport::ScratchDir scratch;
    fs::path pdfDir = scratch.path() / "pdf";
    plat::ScriptedUi ui;
    plat::ScopedUi scoped{&ui};
    fs::path sim;
    zemoApp app;
};

} // namespace

TEST_F(Printing, TheTextViewPrintsTheListingOnAsManyPagesAsItsLinesFill)
{
    const int lines = 250;
    std::string listing;
    for (int i = 0; i < lines; ++i)
        listing += "line " + std::to_string(i) + "\r\n";
    writeBytes(sim / "NET.OUT", listing);
    open();
    ASSERT_EQ(doc().maxLines, lines);
    activate(kTextView);
    app.MainWindow()->command(cmFilePrint);

    QPrinter& printer = *pdfPrinter();
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(10);
    const QFontMetrics fm(font, &printer);
    const int perPage =
        printer.pageLayout().paintRectPixels(printer.resolution()).height() / (fm.height() + fm.leading());
    const int expected = (lines + perPage - 1) / perPage;
    ASSERT_GT(expected, 1);

    const auto files = filesIn(pdfDir);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].extension(), ".pdf");
    EXPECT_EQ(pdfPages(files[0]), expected);
    EXPECT_EQ(app.Printing, 0);
    EXPECT_TRUE(ui.count("msgbox", "") == 0u);
}

TEST_F(Printing, ThePlanViewPrintsEverySheetOfItsDrawing)
{
    open();
    activate(kPlanView);
    app.MainWindow()->command(cmFilePrint);

    QPrinter& printer = *pdfPrinter();
    const QRect px = printer.pageLayout().paintRectPixels(printer.resolution());
    const QRectF mm = printer.pageLayout().paintRect(QPageLayout::Millimeter);
    TZEMOOut out(doc(), kPlanView);
    out.SetPrintParams({px.width(), px.height(), int(mm.width()), int(mm.height()), 1});
    ASSERT_GT(out.TotalPages, 0);

    const auto files = filesIn(pdfDir);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(pdfPages(files[0]), out.TotalPages);
    EXPECT_EQ(ui.count("msgbox"), 0u) << "a print of a few sheets asks nothing";
    // A second job is a file of its own.
    app.MainWindow()->command(cmFilePrint);
    EXPECT_EQ(filesIn(pdfDir).size(), 2u);
}

// A station far out at 5 m a centimetre tiles the plan view over thousands
// of sheets: File > Print says how many and prints all of them, only those
// of the part the window shows, or nothing; a drawing of a few sheets asks
// nothing (above).
TEST_F(Printing, APrintOfAFarStationAsksFirst)
{
    open();
    activate(kPlanView);
    farStation();
    QPrinter& printer = *pdfPrinter();
    const QRect px = printer.pageLayout().paintRectPixels(printer.resolution());
    const QRectF mm = printer.pageLayout().paintRect(QPageLayout::Millimeter);
    TZEMOOut out(doc(), kPlanView);
    out.SetPrintParams({px.width(), px.height(), int(mm.width()), int(mm.height()), 1});
    ASSERT_GT(out.Sheets(), kMostSheetsUnasked);
    auto* view = qobject_cast<TZEMOWindow*>(client().child[kPlanView]->widget());
    ASSERT_NE(view, nullptr);
    const std::vector<int> shown = out.PagesShown(view->shownPart());
    ASSERT_FALSE(shown.empty());
    ASSERT_LT(shown.size(), 50u);

    struct Case {
        const char* answer;
        int pages;   // of the PDF; 0: none written
    };
    const Case cases[] = {{"Cancel", 0}, {"No", int(shown.size())}};
    for (const Case& c : cases) {
        const auto before = filesIn(pdfDir).size();
        ui.script = {c.answer};
        app.MainWindow()->command(cmFilePrint);
        ASSERT_EQ(ui.count("msgbox", std::to_string(out.Sheets()) + " sheets of paper"), 1u) << c.answer;
        // Enter, pressed by habit, prints the part shown, not every sheet.
        for (const auto& shown : ui.shown)
            if (shown.text.find("sheets of paper") != std::string::npos) {
                EXPECT_EQ(shown.detail, "YesNoCancel,Question,default No") << c.answer;
            }
        ui.shown.clear();
        EXPECT_EQ(app.Printing, 0);
        const auto files = filesIn(pdfDir);
        if (c.pages == 0) {
            EXPECT_EQ(files.size(), before) << "a cancelled print wrote a file";
            continue;
        }
        ASSERT_EQ(files.size(), before + 1) << c.answer;
        std::vector<fs::path> sorted = files;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(pdfPages(sorted.back()), c.pages) << c.answer;
    }
}

// A print let through goes on with its progress shown, and the progress's
// Cancel stops it between two pages.
TEST_F(Printing, APrintInProgressCanBeStopped)
{
    open();
    activate(kPlanView);
    farStation();
    int cancelled = 0;
    QTimer stopper;
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible() && p->value() >= 3 && !cancelled) {
                EXPECT_EQ(p->windowTitle(), "ZEMO");
                ++cancelled;
                p->cancel();
            }
    });
    stopper.start(5);
    ui.script = {"Yes"};
    app.MainWindow()->command(cmFilePrint);
    stopper.stop();
    ASSERT_EQ(ui.count("msgbox", "sheets of paper"), 1u);
    ASSERT_EQ(cancelled, 1) << "no progress was shown";
    EXPECT_EQ(app.Printing, 0);
    const auto files = filesIn(pdfDir);
    ASSERT_EQ(files.size(), 1u);
    const int pages = pdfPages(files[0]);
    EXPECT_GE(pages, 3);
    EXPECT_LT(pages, 100) << "the print went on after Cancel";
    EXPECT_EQ(ui.count("msgbox", "could not print"), 0u);
}

TEST_F(Printing, APrintFolderThatCannotBeMadeIsReportedAndNothingIsPrinted)
{
    writeBytes(scratch.path() / "afile", "x");
    ::setenv("KALMOR_PRINT_PDF", (scratch.path() / "afile" / "pdf").c_str(), 1);
    open();
    activate(kPlanView);
    ui.script = {"OK"};
    app.MainWindow()->command(cmFilePrint);
    EXPECT_EQ(ui.count("msgbox", "could not print"), 1u);
    EXPECT_EQ(ui.shown.back().title, "ZEMO");
    EXPECT_EQ(app.Printing, 0);
}

TEST_F(Printing, WithoutAPrinterTheUserNamesThePdfFileOrCancels)
{
    ASSERT_TRUE(QPrinterInfo::availablePrinters().isEmpty()) << "the print system was not hidden";
    ::unsetenv("KALMOR_PRINT_PDF");
    open();
    activate(kPlanView);
    ui.script = {""};
    app.MainWindow()->command(cmFilePrint);
    ASSERT_EQ(ui.count("file"), 2u);   // the project's, then the printout's
    EXPECT_EQ(ui.shown.back().title, "Print to PDF File");
    // Proposed beside the project, under its base name.
    EXPECT_EQ(ui.shown.back().detail.rfind("Save||D:\\SIM\\NET.pdf|", 0), 0u) << ui.shown.back().detail;
    ui.script = {"D:\\SIM\\PLAN.PDF"};
    app.MainWindow()->command(cmFilePrint);
    ASSERT_TRUE(fs::exists(sim / "PLAN.PDF"));
    EXPECT_GT(pdfPages(sim / "PLAN.PDF"), 0);
    EXPECT_EQ(filesIn(sim).size(), 3u);   // the cancelled job wrote nothing
}

// The print dialog offers the same file for printing to PDF, resolved
// through the drive table, in place of the toolkit's file in the home
// folder; a file Print Setup chose stays.
TEST_F(Printing, ThePrintDialogOffersThePdfFileBesideTheProject)
{
    const auto offered = [](QPrinter& printer) {
        QString text = QStringLiteral("(no dialog)");
        QTimer::singleShot(0, [&text] {
            auto* dlg = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            const auto* field = dlg->findChild<QLineEdit*>(QStringLiteral("filename"));
            text = field ? field->text() : QStringLiteral("(no file field)");
            dlg->reject();
        });
        EXPECT_FALSE(plat::runPrintDialog(printer, nullptr, "D:\\SIM\\NET.pdf"));
        return text;
    };
    plat::forgetPrinterChoice();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("D:\\SIM\\NET.SIM"));
    EXPECT_EQ(offered(printer), QString::fromStdString((sim / "NET.pdf").string()));

    QPrinter setup(QPrinter::HighResolution);
    setup.setOutputFormat(QPrinter::PdfFormat);
    setup.setOutputFileName(QString::fromStdString((scratch.path() / "SETUP.pdf").string()));
    plat::keepPrinterChoice(setup);
    QPrinter chosen(QPrinter::HighResolution);
    EXPECT_EQ(offered(chosen), QString::fromStdString((scratch.path() / "SETUP.pdf").string()));
    plat::forgetPrinterChoice();
}

// Print Setup offers a print to PDF beside the project too, as File >
// Print does.
TEST_F(Printing, PrintSetupOffersThePdfFileBesideTheProject)
{
    open();
    activate(kPlanView);
    ui.script = {"ok"};
    app.MainWindow()->command(cmFilePrintSetup);
    ASSERT_EQ(ui.count("printer"), 1u);
    EXPECT_EQ(ui.shown.back().detail, "D:\\SIM\\NET.pdf");
}

TEST_F(Printing, ThePreviewStepsThroughSixPagesAndStaysOnTheLast)
{
    open();
    // A drawing 1.5 sheets wide and 2.5 high on a printer of 100 pixels a
    // centimetre (10 m a centimetre, borders of 16 mm): 2 x 3 sheets.
    doc().xMin = 0, doc().xMax = 118, doc().yMin = 0, doc().yMax = 234;
    doc().objScale1 = doc().objScale2 = doc().objScale3 = 10.0;
    auto* preview = new TPreviewWindow(client().child[kPlanView]->widget(),
                                       std::make_unique<TZEMOOut>(doc(), kPlanView),
                                       PrinterMetrics{1010, 1010, 101, 101, 12});
    preview->showMaximized();
    ASSERT_EQ(preview->totalPages(), 6);
    EXPECT_EQ(preview->windowTitle(), "Plan View - Print preview - Page 1 of 6");
    EXPECT_EQ(preview->pageImage().size(), QSize(1010, 1010));
    preview->scrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(preview->CurrentPage, 2);
    EXPECT_EQ(preview->windowTitle(), "Plan View - Print preview - Page 2 of 6");
    for (int i = 0; i < 6; ++i)
        preview->scrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(preview->CurrentPage, 6);
    EXPECT_EQ(preview->windowTitle(), "Plan View - Print preview - Page 6 of 6");
    EXPECT_EQ(preview->scrollBar()->value(), 6);
    preview->scrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(preview->CurrentPage, 5);
    // Something is drawn on the page: the frame of the drawing at least.
    const QImage& image = preview->pageImage();
    bool drawn = false;
    for (int y = 0; y < image.height() && !drawn; ++y)
        for (int x = 0; x < image.width() && !drawn; ++x)
            drawn = image.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_TRUE(drawn);

    // The keys page as the bar does; Esc closes.
    const struct {
        Qt::Key key;
        int page;
    } keys[] = {{Qt::Key_PageDown, 6}, {Qt::Key_PageDown, 6}, {Qt::Key_PageUp, 5}, {Qt::Key_Home, 1},
                {Qt::Key_PageUp, 1},   {Qt::Key_End, 6},      {Qt::Key_Up, 5},     {Qt::Key_Down, 6}};
    for (const auto& k : keys) {
        QKeyEvent press(QEvent::KeyPress, k.key, Qt::NoModifier);
        QApplication::sendEvent(preview, &press);
        EXPECT_EQ(preview->CurrentPage, k.page) << k.key;
        EXPECT_EQ(preview->scrollBar()->value(), k.page);
    }
    QPointer<TPreviewWindow> alive = preview;
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(preview, &esc);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST_F(Printing, ThePreviewsCloseButtonClosesIt)
{
    open();
    QPointer<TPreviewWindow> preview = new TPreviewWindow(
        client().child[kPlanView]->widget(), std::make_unique<TZEMOOut>(doc(), kPlanView),
        PrinterMetrics{1010, 1010, 101, 101, 12});
    preview->show();
    ASSERT_NE(preview->closeButton(), nullptr);
    EXPECT_EQ(preview->closeButton()->text(), "Close");
    EXPECT_TRUE(preview->closeButton()->isVisible());
    preview->closeButton()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(preview.isNull());
}

TEST_F(Printing, PreviewOpensMaximisedForTheNetworkViewAndGoesWithTheDocument)
{
    open();
    activate(kTextView);
    app.MainWindow()->command(cmFilePrintPreview);
    EXPECT_TRUE(client().child[kTextView]->widget()->findChildren<TPreviewWindow*>().isEmpty());

    activate(kSideView);
    app.MainWindow()->command(cmFilePrintPreview);
    const auto previews = client().child[kSideView]->widget()->findChildren<TPreviewWindow*>();
    ASSERT_EQ(previews.size(), 1);
    QPointer<TPreviewWindow> preview = previews[0];
    EXPECT_TRUE(preview->isWindow());
    EXPECT_TRUE(preview->windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(preview->windowTitle().startsWith("Side View - Print preview - Page 1 of "));
    // The printer's page, shrunk to a picture of a sensible size.
    const QSize picture = preview->pageImage().size();
    EXPECT_EQ(std::max(picture.width(), picture.height()), 1600);
    EXPECT_TRUE(filesIn(pdfDir).empty());   // a preview prints nothing
    EXPECT_EQ(app.Printing, 0);
    doc().bFileDirty = false;   // the views' resizes: no save prompt
    app.MainWindow()->command(cmFileClose);
    EXPECT_TRUE(preview.isNull());
}
