#include "kalmor/printchoice.h"

#include <algorithm>

namespace plat {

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
    const auto has = [&](const std::string& name) {
        return !name.empty() && std::find(printers.begin(), printers.end(), name) != printers.end();
    };
    if (!kept.outputFile.empty())
        return {{}, kept.outputFile};
    PrintDialogStart start{{}, proposedFile};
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
    const size_t slash = printed.find_last_of("\\/:");
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = printed.find('.', nameStart);
    std::string base = printed.substr(0, dot);
    if (base.size() == nameStart)
        base += "print";   // a name that is all extension keeps its folder
    return base + ".pdf";
}

} // namespace plat
