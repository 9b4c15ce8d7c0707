// A stand-in child program for the tests: records its arguments, the
// current drive it inherited, the window it was started from and the
// printer chosen (when handed them) into $KALMOR_TEST_RECORD, asks one question
// through the user interface, and exits with the answer's number.
#include "kalmor/paths.h"
#include "kalmor/placement.h"
#include "kalmor/printchoice.h"
#include "kalmor/textfile.h"
#include "kalmor/ui.h"

#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> lines;
    for (int i = 1; i < argc; ++i)
        lines.push_back("arg=" + std::string(argv[i]));
    lines.push_back(std::string("drive=") + plat::currentDrive());
    if (const char* opener = std::getenv(plat::kOpenerVariable))
        lines.push_back(std::string("opener=") + opener);
    if (const char* printer = std::getenv(plat::kPrinterVariable))
        lines.push_back(std::string("printer=") + printer);
    try {
        plat::Answer a = plat::ui().msgBox("Carry on?", "Recorder", plat::Buttons::YesNo,
                                           plat::Icon::Question);
        lines.push_back("answer=" + plat::answerName(a));
        if (const char* f = std::getenv("KALMOR_TEST_RECORD"))
            plat::writeLines(f, lines);
        return int(a);
    } catch (const std::exception& e) {
        lines.push_back(std::string("error=") + e.what());
        if (const char* f = std::getenv("KALMOR_TEST_RECORD"))
            plat::writeLines(f, lines);
        return 99;
    }
}
