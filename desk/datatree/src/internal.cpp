/*
 * Pads texts to a width, words a past-end read, and routes item problems to ErrorHandler with the
 * program's name. SurplusReport's destructor sends one report for everything added to it.
 */
#include "internal.h"

#include "kalmor/errors.h"
#include "kalmor/format.h"

namespace datatree {

std::string padTo(std::string text, size_t width)
{
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

std::string pastEnd(const std::string& path, size_t line)
{
    return plat::errorDescription(plat::ErrInputPastEnd) + ": " + path + ", line " + std::to_string(line);
}

void reportItem(int number, const std::string& description, const std::string& source)
{
    plat::RtError err(number, description, plat::programName());
    ErrorHandler(err, source);
}

SurplusReport::~SurplusReport()
{
    if (count_ == 0)
        return;
    std::string text = first_;
    // With three items added, the text is the first item's text plus "; 2 more of the same kind".
    if (count_ > 1)
        text += "; " + std::to_string(count_ - 1) + " more of the same kind";
    try {
        reportItem(number_, text, source_);
    } catch (...) {
        // A report is never worth more than the reading it closes.
    }
}

} // namespace datatree
