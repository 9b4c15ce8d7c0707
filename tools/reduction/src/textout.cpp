/*
 * Checks fields that should hold readings. A field passes only when it parses to a finite number
 * whose magnitude fits the column, so -399.5 and 399.5 are judged alike. ReadingFault quotes the
 * trimmed field with its reason, or returns empty exactly when ReadReading would accept it.
 */
#include "reduction/textout.h"

#include "kalmor/format.h"

#include <cmath>

namespace red {

bool ReadingFits(double value, const Column& column)
{
    Column unsigned_ = column;
    unsigned_.signedValues = false;
    return std::isfinite(value) && Fits(std::fabs(value), unsigned_);
}

bool ReadReading(const std::string& field, const Column& column, double& value)
{
    double v = 0;
    if (!plat::parseNumber(field, v) || !ReadingFits(v, column))
        return false;
    value = v;
    return true;
}

std::string ReadingFault(const std::string& field, const Column& column)
{
    double v = 0;
    const std::string quoted = "\"" + plat::trim(field) + "\"";
    if (!plat::parseNumber(field, v) || !std::isfinite(v))
        return quoted + " where a number was expected";
    if (!ReadingFits(v, column))
        return quoted + ", a number too large for its column";
    return {};
}

} // namespace red
