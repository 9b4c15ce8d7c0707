#include "reduction/textout.h"

#include "kalmor/format.h"

#include <cmath>

namespace red {

void WriteField(plat::TextWriter& out, int column, const std::string& text)
{
    if (out.column() >= column)
        out.write(" ");
    else
        out.tab(column, plat::TabRule::OneBlank);
    out.write(text);
}

std::string Figure(double value, const std::string& mask, size_t width)
{
    return plat::rightAlign(plat::formatMask(value, mask), width);
}

const Column kDirectionColumn{"##0.00000", 9, true};
const Column kAngleColumn{"##0.00000", 9};
const Column kDistanceColumn{"###0.00000", 10};

std::string Figure(double value, const Column& column)
{
    return Figure(value, column.mask, column.width);
}

bool Fits(double value, const Column& column)
{
    return std::isfinite(value) && (value >= 0 || column.signedValues) &&
           Figure(value, column).size() <= column.width;
}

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

} // namespace red
