#include "reduction/textout.h"

#include "kalmor/format.h"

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

} // namespace red
