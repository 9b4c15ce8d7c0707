// Where a program's print jobs go: the printer or PDF file the user chose
// last (in Print Setup, or in the print dialog of a print), kept for the
// rest of the program's run, and the PDF file a print to file is proposed
// under. Decisions only; platform_qt applies them to the toolkit's printer
// and print dialog.
#pragma once

#include <string>
#include <vector>

namespace plat {

// The user's last choice: a printer of the system, or a PDF file.
struct PrinterChoice {
    std::string printer;      // a printer of the system's; empty: none
    std::string outputFile;   // a PDF file (native path); empty: none

    bool chosen() const { return !printer.empty() || !outputFile.empty(); }
    bool operator==(const PrinterChoice&) const = default;
};

// What a print dialog was left on when its OK was pressed. A choice that
// names neither a printer nor a file is no choice.
PrinterChoice choiceOf(bool toFile, const std::string& printer, const std::string& outputFile);

// Where a job goes.
enum class PrintTarget {
    PdfFolder,      // $KALMOR_PRINT_PDF names a folder: a new PDF file there
    Chosen,         // the printer or file the user chose last
    AskPdfFile,     // no printer of the system and nothing chosen: a PDF file the user names
    SystemPrinter   // the system's default printer (a print dialog opens on it)
};
PrintTarget printTarget(bool pdfFolderSet, const PrinterChoice& kept, bool systemHasPrinters);

// What a print dialog opens on: a printer of the system, or (`printer`
// empty) printing to a PDF file; `file` is the file it offers for printing
// to PDF (native path; empty: the dialog's own proposal).
struct PrintDialogStart {
    std::string printer;
    std::string file;
    bool operator==(const PrintDialogStart&) const = default;
};

// The kept choice; a kept printer that the system no longer has gives way
// to its default printer (else its first). The kept file, else `proposedFile`,
// is offered for printing to PDF.
PrintDialogStart printDialogStart(const PrinterChoice& kept, const std::vector<std::string>& printers,
                                  const std::string& defaultPrinter, const std::string& proposedFile);

// The PDF file proposed for printing `printed` (a file, in drive form or
// native): its folder and base name (up to the first "." of its file name)
// with ".pdf", in the same form ("D:\\KALMOR\\DOWNLOAD\\ST1.DIR" gives
// "D:\\KALMOR\\DOWNLOAD\\ST1.pdf"). A name that is all extension gives
// "print.pdf" in its folder.
std::string pdfFileFor(const std::string& printed);

// The choice kept for the program's jobs. It starts as the choice the
// program was handed by the one that started it (kPrinterVariable), so a
// print program started from a window prints where the user chose there.
const PrinterChoice& keptChoice();
void keepChoice(const PrinterChoice& choice);

// Every program started through process.h gets the kept choice in this
// variable of its environment ("printer <name>" or "file <native path>");
// with nothing chosen the variable is left out, also one inherited.
inline constexpr char kPrinterVariable[] = "KALMOR_PRINTER";
std::string choiceText(const PrinterChoice& choice);
// The choice of a text; none unless it is one of the two forms above.
PrinterChoice choiceFromText(const char* text);

} // namespace plat
