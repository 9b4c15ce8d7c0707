// Throw-away stand-in of the listing loader until the real one is merged.
#include "zemo/coupling.h"
#include "zemo/simfiles.h"

#include "kalmor/fs.h"

#include <exception>

namespace zemo {

// Fills the document's buffer from the .OUT listing beside the project, and returns false if the
// project is missing or the read throws.
bool LoadOutput(zemoMDIClient& doc)
{
    doc.fileBuffer.clear();
    doc.maxLines = 0;
    std::string text;
    try {
        if (!plat::exists(doc.OpenName))
            return false;
        text = plat::readFile(ChangeFileExt(doc.OpenName, ".OUT"));
    } catch (const std::exception&) {
        return false;
    }
    // Each newline ends a line, stored with a NUL after it, and carriage returns become spaces:
    // "a\r\nb\n" gives "a \0b\0" and two lines.
    for (const char c : text) {
        if (c == '\n') {
            doc.fileBuffer.push_back('\0');
            ++doc.maxLines;
        } else {
            doc.fileBuffer.push_back(c == '\r' ? ' ' : c);
        }
    }
    // A last line with no newline still gets its NUL and is counted; empty text leaves no lines
    // but still returns true.
    if (!text.empty() && text.back() != '\n') {
        doc.fileBuffer.push_back('\0');
        ++doc.maxLines;
    }
    return true;
}

} // namespace zemo
