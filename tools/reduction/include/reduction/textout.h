// Result-file fields as the reduction programs write them.
#pragma once

#include "kalmor/textfile.h"

#include <string>

namespace red {

// Writes text from `column`; a line that already reaches the column gets one
// blank instead, so every field stays blank-separated when read back.
void WriteField(plat::TextWriter& out, int column, const std::string& text);

// A value with the pattern `mask`, right-aligned in `width` characters
// (a longer text is kept whole).
std::string Figure(double value, const std::string& mask, size_t width);

} // namespace red
