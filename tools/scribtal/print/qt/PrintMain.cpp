#include "PrintMain.h"

#include "ErrorHandler.h"
#include "GuardedApplication.h"
#include "PrintAnswer.h"
#include "kalmor/errors.h"
#include "kalmor/printed.h"
#include "kalmor/qtplat.h"
#include "kalmor/ui.h"
#include "reduction/frame.h"

#include <cstdlib>
#include <memory>

namespace scrib {

int PrintMain(int argc, char** argv, const char* programName, const std::string& source,
              const std::function<bool(const std::string&)>& run)
{
    plat::setProgramName(programName);
    const std::string argument = red::ArgumentText(argc, argv);
    GuardedApplication app(argc, argv, source);
    // A run with a script answers from it (plat::ui() picks it up itself).
    std::unique_ptr<plat::QtUi> qtUi;
    if (!std::getenv("KALMOR_UI_SCRIPT")) {
        qtUi = std::make_unique<plat::QtUi>();
        plat::setUi(qtUi.get());
    }
    // After a print the caller is told where it went (a PDF file or a
    // printer); the print stands even when that answer cannot be written.
    const int status = RunGuarded(source, [&] {
        if (!run(argument))
            return 1;
        printanswer::TellWhereItWent(plat::lastPdfFile());
        return 0;
    });
    plat::setUi(nullptr);
    return status;
}

} // namespace scrib
