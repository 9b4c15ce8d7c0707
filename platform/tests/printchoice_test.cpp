#include "kalmor/printchoice.h"

#include <gtest/gtest.h>

using namespace plat;

namespace {

const std::vector<std::string> kTwoQueues{"A", "B"};

} // namespace

// The next job goes where the user chose last; without a choice, to the
// system's printer, or to a PDF file the user names when the system has none.
TEST(PrintChoice, AJobGoesWhereTheUserChoseLast)
{
    const PrinterChoice none, printerB{"B", ""}, file{"", "/d/setup.pdf"};
    const struct {
        bool pdfFolder;
        PrinterChoice kept;
        bool printers;
        PrintTarget target;
    } cases[] = {
        {true, printerB, true, PrintTarget::PdfFolder},  {false, printerB, true, PrintTarget::Chosen},
        {false, file, true, PrintTarget::Chosen},        {false, file, false, PrintTarget::Chosen},
        {false, none, true, PrintTarget::SystemPrinter}, {false, none, false, PrintTarget::AskPdfFile},   // ask
    };
    for (const auto& c : cases)
        EXPECT_EQ(printTarget(c.pdfFolder, c.kept, c.printers), c.target)
            << c.pdfFolder << " " << c.kept.printer << c.kept.outputFile << " " << c.printers;
}

// The dialog opens on the kept printer or file; the kept file, else the
// proposal, is the file offered for printing to PDF.
TEST(PrintChoice, ThePrintDialogOpensOnTheKeptChoice)
{
    const std::string proposed = "/d/KALMOR/SIM/NET.pdf";
    const struct {
        PrinterChoice kept;
        std::vector<std::string> printers;
        std::string defaultPrinter;
        PrintDialogStart start;
    } cases[] = {
        {{"B", ""}, kTwoQueues, "A", {"B", proposed}},
        {{"", "/d/setup.pdf"}, kTwoQueues, "A", {"", "/d/setup.pdf"}},
        {{}, kTwoQueues, "A", {"A", proposed}},
        {{}, kTwoQueues, "B", {"B", proposed}},
        // B was removed while the program ran: the default printer.
        {{"B", ""}, {"A"}, "A", {"A", proposed}},
        // No default set: the first printer.
        {{}, kTwoQueues, "", {"A", proposed}},
        {{}, kTwoQueues, "gone", {"A", proposed}},
        // No printer at all: printing to a PDF file.
        {{}, {}, "", {"", proposed}},
        {{"B", ""}, {}, "", {"", proposed}},
    };
    for (const auto& c : cases) {
        const PrintDialogStart start = printDialogStart(c.kept, c.printers, c.defaultPrinter, proposed);
        EXPECT_EQ(start.printer, c.start.printer) << c.kept.printer << c.kept.outputFile << " " << c.defaultPrinter;
        EXPECT_EQ(start.file, c.start.file) << c.kept.printer << c.kept.outputFile << " " << c.defaultPrinter;
    }
}

// What a dialog is left on becomes the choice: a printer, or a file.
TEST(PrintChoice, TheDialogsLastStateIsTheChoice)
{
    EXPECT_EQ(choiceOf(false, "B", ""), (PrinterChoice{"B", ""}));
    // A printer keeps no file the dialog's field happened to hold.
    EXPECT_EQ(choiceOf(false, "B", "/d/NET.pdf"), (PrinterChoice{"B", ""}));
    EXPECT_EQ(choiceOf(true, "", "/d/setup.pdf"), (PrinterChoice{"", "/d/setup.pdf"}));
    EXPECT_EQ(choiceOf(true, "A", "/d/setup.pdf"), (PrinterChoice{"", "/d/setup.pdf"}));
    EXPECT_FALSE(choiceOf(true, "A", "").chosen());
    EXPECT_FALSE(choiceOf(false, "", "").chosen());
}

TEST(PrintChoice, APdfIsProposedBesideThePrintedFileUnderItsBaseName)
{
    const struct {
        const char *printed, *proposed;
    } cases[] = {
        {"D:\\KALMOR\\DOWNLOAD\\ST1.DIR", "D:\\KALMOR\\DOWNLOAD\\ST1.pdf"},
        {"D:\\KALMOR\\SIM\\NET.SIM", "D:\\KALMOR\\SIM\\NET.pdf"},
        {"C:\\KALMOR\\TEMP\\3DIM.OUT", "C:\\KALMOR\\TEMP\\3DIM.pdf"},
        {"D:\\OLD.DATA\\NET.V2.SIM", "D:\\OLD.DATA\\NET.pdf"},   // the folder keeps its dot
        {"/data/survey/ST1.DIR", "/data/survey/ST1.pdf"},
        {"D:\\SIM\\NET", "D:\\SIM\\NET.pdf"},
        {"UNTITLED.SIM", "UNTITLED.pdf"},
        {"D:\\SIM\\.SIM", "D:\\SIM\\print.pdf"},
        {"D:NET.SIM", "D:NET.pdf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pdfFileFor(c.printed), c.proposed) << c.printed;
}

// The choice handed to a program started from this one reads back as it
// was, blanks and all; a text of neither form is no choice.
TEST(PrintChoice, TheChoiceHandedOnReadsBackAsItWas)
{
    const PrinterChoice cases[] = {{"B", ""}, {"", "/d/S 1 (a&b!)/NET.pdf"}, {"queue name", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(choiceFromText(choiceText(c).c_str()), c) << choiceText(c);
    EXPECT_EQ(choiceText(PrinterChoice{}), "");
    for (const char* text : {"", "printer", "B", "file", "pdf /d/x.pdf"})
        EXPECT_FALSE(choiceFromText(text).chosen()) << text;
    EXPECT_FALSE(choiceFromText(nullptr).chosen());
}
