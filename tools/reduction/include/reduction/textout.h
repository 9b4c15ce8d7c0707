// The result columns as the reduction programs check the values they read
// and write (the columns themselves are the result files' layout).
#pragma once

#include "formats/reduceresults.h"

#include <string>

namespace red {

using Column = reduceresults::Column;
using reduceresults::kAngleColumn;       // zenith angles, gons, "##0.00000" in 9
using reduceresults::kDirectionColumn;   // gons, "##0.00000" in 9, a sign allowed
using reduceresults::kDistanceColumn;    // metres, "###0.00000" in 10

// A result the next program can read from its column: finite, no wider
// than the column, and not negative unless the column takes a sign.
inline bool Fits(double value, const Column& column) { return reduceresults::fits(value, column); }
// A reading that may become such a result: finite and, either side of zero,
// no wider than the column.
bool ReadingFits(double value, const Column& column);
// A field of an instrument file as a reading: one clean number (blanks
// aside) that fits `column`; false for "3OO.004", "abc", "1e999".
bool ReadReading(const std::string& field, const Column& column, double& value);
// Why ReadReading refuses a field, for the user: the text quoted and
// "where a number was expected" or "too large for its column"; empty when
// it takes it.
std::string ReadingFault(const std::string& field, const Column& column);

} // namespace red
