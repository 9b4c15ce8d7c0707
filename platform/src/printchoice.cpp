/*
 * Decides where printing goes and remembers one printer-or-file choice for the process.
 * printTarget ranks a PDF folder first, then a kept choice, then the system printer, and asks for
 * a PDF file last. printDialogStart picks what a print dialog starts with. The kept choice is
 * first read from the variable named by kPrinterVariable and can later be replaced by keepChoice.
 * choiceText and choiceFromText convert it to and from "printer NAME" or "file PATH".
 */
#include "kalmor/printchoice.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace plat {

// Only one of the two fields is set; the other stays empty.
PrinterChoice choiceOf(bool toFile, const std::string& printer, const std::string& outputFile)
{
    PrinterChoice c;
    if (toFile)
        c.outputFile = outputFile;
    else
        c.printer = printer;
    return c;
}

PrintTarget printTarget(bool pdfFolderSet, const PrinterChoice& kept, bool systemHasPrinters)
{
    if (pdfFolderSet)
        return PrintTarget::PdfFolder;
    if (kept.chosen())
        return PrintTarget::Chosen;
    return systemHasPrinters ? PrintTarget::SystemPrinter : PrintTarget::AskPdfFile;
}

PrintDialogStart printDialogStart(const PrinterChoice& kept, const std::vector<std::string>& printers,
                                  const std::string& defaultPrinter, const std::string& proposedFile)
{
    // An empty name never matches, so an empty kept printer or default falls through to the next
    // candidate.
    const auto has = [&](const std::string& name) {
        return !name.empty() && std::find(printers.begin(), printers.end(), name) != printers.end();
    };
    // A kept output file wins outright: the printer stays empty and the proposed file is not used.
    if (!kept.outputFile.empty())
        return {{}, kept.outputFile};
    PrintDialogStart start{{}, proposedFile};
    // Example: printers {"A","B"}, kept "C", default "B" starts on "B". With neither name listed,
    // the first printer is used.
    if (has(kept.printer))
        start.printer = kept.printer;
    else if (has(defaultPrinter))
        start.printer = defaultPrinter;
    else if (!printers.empty())
        start.printer = printers.front();
    return start;
}

std::string pdfFileFor(const std::string& printed)
{
    // ':' counts as a separator as well as both slashes. The dot search starts at the name, so
    // dots in folder names are ignored, and everything from the name's first dot is cut:
    // "C:\docs\report.v2.txt" gives "C:\docs\report.pdf".
    const size_t slash = printed.find_last_of("\\/:");
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = printed.find('.', nameStart);
    std::string base = printed.substr(0, dot);
    // Example: "docs/.profile" leaves "docs/", so the result is "docs/print.pdf".
    if (base.size() == nameStart)
        base += "print";   // a name that is all extension keeps its folder
    return base + ".pdf";
}

namespace {

PrinterChoice& kept()
{
    // The variable is read only on the first call. An unset variable gives an empty choice.
    static PrinterChoice choice = choiceFromText(std::getenv(kPrinterVariable));
    return choice;
}

} // namespace

const PrinterChoice& keptChoice()
{
    return kept();
}

void keepChoice(const PrinterChoice& choice)
{
    kept() = choice;
}

std::string choiceText(const PrinterChoice& choice)
{
    if (!choice.outputFile.empty())
        return "file " + choice.outputFile;
    if (!choice.printer.empty())
        return "printer " + choice.printer;
    return {};
}

PrinterChoice choiceFromText(const char* text)
{
    if (!text)
        return {};
    const std::string_view t(text);
    PrinterChoice c;
    // The prefixes are matched exactly, and text with neither prefix gives an empty choice, so
    // what choiceText writes reads back the same.
    if (t.starts_with("printer "))
        c.printer = t.substr(8);
    else if (t.starts_with("file "))
        c.outputFile = t.substr(5);
    return c;
}

} // namespace plat
