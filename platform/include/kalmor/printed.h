// Where the last print job went: the PDF file it was written to (drive form
// where it lies on a drive), empty when it went to a printer. The box that
// follows a print tells the user where to find a PDF.
#pragma once

#include <string>

namespace plat {

std::string lastPdfFile();
void setLastPdfFile(const std::string& file);

} // namespace plat
