/*
 * The print step and its caller share one answer file whose name travels in the environment
 * variable. PrintAnswer picks a fresh name and sets the variable. TellWhereItWent writes "PDF
 * <path>" or "PRINTER" into that file, and pdf() reads the path back. The variable is unset and
 * the file removed when the PrintAnswer goes.
 */
#include "PrintAnswer.h"

#include "kalmor/errors.h"
#include "kalmor/textfile.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace printanswer {

namespace {

const std::string kPdf = "PDF ";
const std::string kPrinter = "PRINTER";

} // namespace

bool TellWhereItWent(const std::string& pdf)
{
    // With no variable set nobody is listening, which counts as success; only a failed write
    // returns false.
    const char* file = std::getenv(kAnswerVariable);
    if (!file || !*file)
        return true;
    try {
        plat::writeLines(file, {pdf.empty() ? kPrinter : kPdf + pdf});
        return true;
    } catch (const plat::RtError&) {
        return false;
    }
}

PrintAnswer::PrintAnswer()
{
    // One name per caller and answer, so callers side by side never share one.
    static std::atomic<unsigned> count{0};
    std::error_code ec;
    const auto folder = std::filesystem::temp_directory_path(ec);
    file_ = ((ec ? std::filesystem::path("/tmp") : folder) /
             ("kalmor-print-" + std::to_string(::getpid()) + "-" + std::to_string(++count) + ".answer"))
                .string();
    // A leftover file of the same name is removed, so a stale answer is never read as this one.
    std::filesystem::remove(file_, ec);
    ::setenv(kAnswerVariable, file_.c_str(), 1);
}

PrintAnswer::~PrintAnswer()
{
    ::unsetenv(kAnswerVariable);
    std::error_code ec;
    std::filesystem::remove(file_, ec);
}

std::string PrintAnswer::pdf() const
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file_, ec))
        return {};
    try {
        const auto lines = plat::readLines(file_);
        // Only the first line counts, and "PRINTER" or any other text gives an empty path.
        if (!lines.empty() && lines[0].rfind(kPdf, 0) == 0)
            return lines[0].substr(kPdf.size());
    } catch (const plat::RtError&) {
    }
    return {};
}

} // namespace printanswer
