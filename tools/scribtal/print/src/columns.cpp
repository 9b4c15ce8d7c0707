/*
 * Builds a printout as text lines placed by column and sends it to the printer in 12-point
 * Courier. at() pads the line being built with blanks up to a column, text() appends to it, and
 * endLine() and newPage() store lines. lines() first stores any open line and then hands the list
 * to CourierJob, which makes it the body of the job PrintPage sends. Fig right-aligns a masked
 * number in a fixed width, and SplitArgument cuts a path into the folder and file name that
 * PrintPage joins again.
 */
#include "scrib/columns.h"

#include "ErrorHandler.h"
#include "kalmor/errors.h"
#include "kalmor/format.h"

namespace scrib {

ColumnPage& ColumnPage::at(int column, const std::string& text)
{
    // A column that is already passed starts a new line, so a text that is too long pushes the
    // next field to its column on the following line instead of overwriting it.
    if (this->column() > column) {
        endLine();
    }
    if (this->column() < column)
        current_.append(static_cast<size_t>(column - this->column()), ' ');
    return this->text(text);
}

ColumnPage& ColumnPage::text(const std::string& text)
{
    current_ += text;
    open_ = true;
    return *this;
}

ColumnPage& ColumnPage::endLine()
{
    lines_.push_back(current_);
    current_.clear();
    open_ = false;
    return *this;
}

ColumnPage& ColumnPage::newPage()
{
    if (open_)
        endLine();
    // A page break is stored as a line of its own that holds only a form feed.
    lines_.push_back("\f");
    return *this;
}

const std::vector<std::string>& ColumnPage::lines()
{
    if (open_)
        endLine();
    return lines_;
}

std::string Fig(double value, const std::string& mask, size_t width)
{
    return plat::rightAlign(plat::formatMask(value, mask), width);
}

plat::PrintJob CourierJob(const std::string& title, ColumnPage& page)
{
    plat::PrintJob job;
    job.title = title;
    job.lines = page.lines();
    job.font = "Courier";
    job.pointSize = 12;
    return job;
}

int PrintPage(const std::string& source, const std::string& folder, const std::string& fileName, ColumnPage& page)
{
    plat::PrintJob job = CourierJob(fileName, page);
    job.file = folder + fileName;
    bool printed = false;
    const auto outcome = Step(source, [&] { printed = plat::printOrCancel(job); });
    // Returns 1 only when Step ran to its end and printOrCancel reported a print; any other
    // outcome of Step, or a print that did not happen, gives 0.
    return outcome == StepOutcome::Done && printed ? 1 : 0;
}

bool SplitArgument(const std::string& argument, std::string& folder, std::string& fileName)
{
    const size_t at = argument.find_last_of("\\/");
    if (at == std::string::npos || at + 1 >= argument.size())
        return false;
    folder = argument.substr(0, at + 1);
    fileName = argument.substr(at + 1);
    return true;
}

} // namespace scrib
