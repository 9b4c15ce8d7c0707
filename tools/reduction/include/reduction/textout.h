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

// A result column: the pattern of its values, the characters they may take
// and whether they may be negative.
struct Column {
    std::string mask;
    size_t width;
    bool signedValues = false;
};
extern const Column kDirectionColumn;  // gons, "##0.00000" in 9, a sign allowed
extern const Column kAngleColumn;      // zenith angles, gons, "##0.00000" in 9
extern const Column kDistanceColumn;   // metres, "###0.00000" in 10

std::string Figure(double value, const Column& column);

// A result the next program can read from its column: finite, no wider
// than the column, and not negative unless the column takes a sign.
bool Fits(double value, const Column& column);
// A reading that may become such a result: finite and, either side of zero,
// no wider than the column.
bool ReadingFits(double value, const Column& column);
// A field of an instrument file as a reading: one clean number (blanks
// aside) that fits `column`; false for "3OO.004", "abc", "1e999".
bool ReadReading(const std::string& field, const Column& column, double& value);

} // namespace red
