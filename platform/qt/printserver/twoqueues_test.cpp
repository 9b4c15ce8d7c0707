// Printing against a print server with two queues, as a user's desktop has
// one: scripts/printserver.sh starts a private server with queues A (the
// default) and B, each writing what it prints to KALMOR_TEST_QUEUES/<queue>.out.
// What Print Setup chooses, a printer or a file, is where the program's
// next jobs go, and every print dialog opens on it; what a print dialog
// chooses is kept the same way.
#include "../tests/qtapp.h"

#include "kalmor/errors.h"
#include "kalmor/process.h"
#include "kalmor/qtplat.h"
#include "kalmor/testsupport.h"

#include <QComboBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

using namespace plat;
namespace fs = std::filesystem;

namespace {

const char* const kPdfEntry = "Print to File (PDF)";

// Runs `act` on the print dialog once it is shown.
void whenShown(std::function<void(QPrintDialog*)> act)
{
    QTimer::singleShot(0, [act] {
        auto* d = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr) << "no print dialog";
        act(d);
    });
}

// The file a print to PDF proposes (the "Print to PDF File" dialog's folder
// and name), then `name` (native) typed and Save pressed; `replace` answers
// the question a file already there asks.
struct PdfAnswer {
    std::string proposed;
    bool asked = false;
};
void whenPdfAsked(PdfAnswer& answer, const fs::path& name, bool replace = true)
{
    QTimer::singleShot(0, [&answer, name, replace] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr) << "no file dialog";
        EXPECT_EQ(d->windowTitle(), "Print to PDF File");
        auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        answer.proposed = (fs::path(d->directory().absolutePath().toStdString()) / edit->text().toStdString()).string();
        edit->setText(QString::fromStdString(name.string()));
        // A file there: the question comes up over the dialog.
        QTimer::singleShot(0, [&answer, replace] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            answer.asked = true;
            box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        QMetaObject::invokeMethod(d, "accept", Qt::DirectConnection);
        // Not replaced: the dialog stays, and is cancelled.
        if (d->isVisible())
            d->reject();
    });
}

QComboBox* printers(QPrintDialog* d)
{
    return d->findChild<QComboBox*>(QStringLiteral("printers"));
}

QLineEdit* fileField(QPrintDialog* d)
{
    return d->findChild<QLineEdit*>(QStringLiteral("filename"));
}

// Chooses the entry `text` of the dialog's printer list, as a click does.
void choose(QPrintDialog* d, const QString& text)
{
    const int at = printers(d)->findText(text);
    ASSERT_GE(at, 0) << text.toStdString();
    printers(d)->setCurrentIndex(at);
}

std::string pdfText(const fs::path& pdf)
{
    const fs::path txt = pdf.string() + ".txt";
    if (runAndWait("pdftotext", {"-layout", pdf.string(), txt.string()}) != 0)
        return "<pdftotext failed on " + pdf.string() + ">";
    return testsupport::readBytes(txt);
}

class TwoQueues : public ::testing::Test {
protected:
    void SetUp() override
    {
        qtapp::app();
        const char* queues = std::getenv("KALMOR_TEST_QUEUES");
        ASSERT_TRUE(queues && *queues) << "run me with scripts/printserver.sh";
        out = queues;
        ::unsetenv("KALMOR_PRINT_PDF");
        // The desktop's printers, as the program sees them.
        ASSERT_EQ(QPrinterInfo::availablePrinterNames(), (QStringList{"A", "B"}));
        ASSERT_EQ(QPrinterInfo::defaultPrinterName(), "A");
        box.mapDrives({'D'});
        fs::create_directories(box.drive('D') / "SIM");
        for (const char* q : {"A", "B"})
            fs::remove(out / (std::string(q) + ".out"));
        forgetPrinterChoice();
    }
    void TearDown() override { forgetPrinterChoice(); }

    // Waits for the queue's output, as long as a loaded server may take;
    // "" when none came.
    std::string printedOn(const char* queue)
    {
        const fs::path file = out / (std::string(queue) + ".out");
        for (int i = 0; i < 600 && !fs::exists(file); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // The job's file is complete once the server has closed it; a
        // PDF ends with its end-of-file mark.
        for (int i = 0; i < 100 && testsupport::readBytes(file).find("%%EOF") == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return fs::exists(file) ? pdfText(file) : std::string();
    }

    PrintJob job(const std::string& text)
    {
        PrintJob j;
        j.title = "NET.OUT";
        j.lines = {text};
        return j;
    }

    testsupport::Sandbox box;
    fs::path out;
};

} // namespace

TEST_F(TwoQueues, PrintSetupsPrinterIsWhereTheNextJobsGo)
{
    QtUi ui;
    int copies = 1, from = 0, to = 0;
    QString opened;
    whenShown([&](QPrintDialog* d) {
        opened = printers(d)->currentText();
        choose(d, "B");
        d->accept();
    });
    ASSERT_TRUE(ui.printerSetup(copies, from, to));
    EXPECT_EQ(opened, "A");   // nothing chosen yet: the default
    EXPECT_EQ(printerChoice(), (PrinterChoice{"B", ""}));

    ui.print(job("a job for queue B"));
    EXPECT_NE(printedOn("B").find("a job for queue B"), std::string::npos);
    EXPECT_FALSE(fs::exists(out / "A.out"));

    // Print Setup opens on B again, and so does another window's print dialog.
    whenShown([&](QPrintDialog* d) {
        opened = printers(d)->currentText();
        d->reject();
    });
    EXPECT_FALSE(QtUi().printerSetup(copies, from, to));
    EXPECT_EQ(opened, "B");
    QPrinter printer;
    whenShown([&](QPrintDialog* d) {
        opened = printers(d)->currentText();
        d->reject();
    });
    EXPECT_FALSE(runPrintDialog(printer, nullptr, "D:\\SIM\\NET.pdf"));
    EXPECT_EQ(opened, "B");
    EXPECT_EQ(printerChoice(), (PrinterChoice{"B", ""}));   // a cancelled dialog changes nothing
}

TEST_F(TwoQueues, PrintSetupsFileIsWhereTheNextJobsGoThoughThereArePrinters)
{
    const fs::path proposed = box.drive('D') / "SIM" / "NET.pdf";
    const fs::path chosen = box.drive('D') / "SIM" / "setup.pdf";
    QtUi ui;
    ScopedUi asked(&ui);   // the file of a print is asked as the program asks it
    int copies = 1, from = 0, to = 0;
    QString offered;
    whenShown([&](QPrintDialog* d) {
        choose(d, kPdfEntry);
        offered = fileField(d)->text();
        fileField(d)->setText(QString::fromStdString(chosen.string()));
        d->accept();
    });
    ASSERT_TRUE(ui.printerSetup(copies, from, to, "D:\\SIM\\NET.pdf"));
    // The file offered is the document's, not one in the home folder.
    EXPECT_EQ(offered.toStdString(), proposed.string());
    EXPECT_EQ(printerChoice(), (PrinterChoice{"", chosen.string()}));

    // A job of no file proposes the file chosen, and asks before it replaces it.
    testsupport::writeBytes(chosen, "an earlier print");
    PdfAnswer answer;
    whenPdfAsked(answer, chosen);
    ui.print(job("a job for the file"));
    EXPECT_EQ(answer.proposed, chosen.string());
    EXPECT_TRUE(answer.asked);
    EXPECT_NE(pdfText(chosen).find("a job for the file"), std::string::npos);

    // The print dialog opens on that file.
    QString entry, file;
    QPrinter printer;
    whenShown([&](QPrintDialog* d) {
        entry = printers(d)->currentText();
        file = fileField(d)->text();
        d->accept();
    });
    ASSERT_TRUE(runPrintDialog(printer, nullptr, "D:\\SIM\\NET.pdf"));
    EXPECT_EQ(entry, kPdfEntry);
    EXPECT_EQ(file.toStdString(), chosen.string());
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer.outputFileName().toStdString(), chosen.string());
    // Nothing went to a queue.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(fs::exists(out / "A.out"));
    EXPECT_FALSE(fs::exists(out / "B.out"));
}

// What a print dialog chooses is the program's printer from then on: the
// next dialog opens on it, and a job without a dialog goes there.
TEST_F(TwoQueues, APrintDialogsChoiceIsKeptForTheNextPrint)
{
    const fs::path proposed = box.drive('D') / "SIM" / "NET.pdf";
    QString entry, file;
    {
        QPrinter printer;
        whenShown([&](QPrintDialog* d) {
            entry = printers(d)->currentText();
            file = fileField(d)->text();
            choose(d, "B");
            d->accept();
        });
        ASSERT_TRUE(runPrintDialog(printer, nullptr, "D:\\SIM\\NET.pdf"));
        EXPECT_EQ(entry, "A");
        // The document's PDF is offered, should the user print to a file.
        EXPECT_EQ(file.toStdString(), proposed.string());
        EXPECT_EQ(printer.printerName(), "B");
    }
    {
        QPrinter printer;
        whenShown([&](QPrintDialog* d) {
            entry = printers(d)->currentText();
            d->accept();
        });
        ASSERT_TRUE(runPrintDialog(printer, nullptr, "D:\\SIM\\NET.pdf"));
        EXPECT_EQ(entry, "B");
        EXPECT_EQ(printer.outputFormat(), QPrinter::NativeFormat);
        EXPECT_EQ(printer.printerName(), "B");
    }
    QtUi().print(job("after the dialog"));
    EXPECT_NE(printedOn("B").find("after the dialog"), std::string::npos);
    EXPECT_FALSE(fs::exists(out / "A.out"));
}

// Printing to a file once chosen, each later print proposes the PDF beside
// the file it prints, with that file's name, and replaces nothing unasked:
// a second print of another file never overwrites the first one's PDF.
TEST_F(TwoQueues, EachPrintToFileProposesThePdfBesideTheFilePrinted)
{
    const fs::path sim = box.drive('D') / "SIM";
    keepChoice({{}, (sim / "setup.pdf").string()});
    QtUi ui;
    ScopedUi asked(&ui);
    PrintJob listing = job("the listing");
    listing.file = "D:\\SIM\\NET.OUT";
    PdfAnswer answer;
    whenPdfAsked(answer, sim / "NET.pdf");
    ui.print(listing);
    EXPECT_EQ(answer.proposed, (sim / "NET.pdf").string());
    EXPECT_FALSE(answer.asked);
    EXPECT_NE(pdfText(sim / "NET.pdf").find("the listing"), std::string::npos);

    PrintJob retrieval = job("the retrieval");
    retrieval.file = "D:\\SIM\\RETR.LST";
    whenPdfAsked(answer, sim / "RETR.pdf");
    ui.print(retrieval);
    EXPECT_EQ(answer.proposed, (sim / "RETR.pdf").string());
    EXPECT_NE(pdfText(sim / "RETR.pdf").find("the retrieval"), std::string::npos);
    EXPECT_NE(pdfText(sim / "NET.pdf").find("the listing"), std::string::npos);

    // The listing again, its PDF not to be replaced: nothing printed.
    answer = {};
    whenPdfAsked(answer, sim / "NET.pdf", false);
    try {
        ui.print(job("never printed"));
        ADD_FAILURE() << "printed without a file";
    } catch (const RtError& e) {
        EXPECT_EQ(e.number(), ErrDialogCancel);
    }
    EXPECT_TRUE(answer.asked);
    EXPECT_NE(pdfText(sim / "NET.pdf").find("the listing"), std::string::npos);
    // Nothing went to a queue.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(fs::exists(out / "A.out"));
    EXPECT_FALSE(fs::exists(out / "B.out"));
}

// Print Setup of a program without a document offers the file in the
// folder its file dialogs start in, not one in the home folder.
TEST_F(TwoQueues, PrintSetupWithoutADocumentOffersAFileOnTheDataDrive)
{
    testsupport::writeBytes(box.windows() / "kd_kalmor.ini", "[Kalmor Info]\r\nData_drive=D:\\SIM\r\n");
    QtUi ui;
    int copies = 1, from = 0, to = 0;
    QString offered;
    whenShown([&](QPrintDialog* d) {
        choose(d, kPdfEntry);
        offered = fileField(d)->text();
        d->reject();
    });
    EXPECT_FALSE(ui.printerSetup(copies, from, to));
    EXPECT_EQ(offered.toStdString(), (box.drive('D') / "SIM" / "print.pdf").string());
}
