// quillopt <input file>: edits the parameter file beside an adjustment input
// file and the input file's fixed-coordinates section.
#include "ErrorHandler.h"
#include "GuardedApplication.h"
#include "ScriptedInput.h"
#include "basEditor.h"
#include "basquillopt.h"
#include "frmquillopt.h"

#include "kalmor/errors.h"
#include "kalmor/qtplat.h"
#include "kalmor/ui.h"

#include <cstdlib>
#include <memory>

int main(int argc, char** argv)
{
    GuardedApplication app(argc, argv, "basquillopt-Main");
    plat::setProgramName("quillopt");
    // A run with a script answers from it (plat::ui() picks it up itself).
    std::unique_ptr<plat::QtUi> qtUi;
    if (!std::getenv("KALMOR_UI_SCRIPT")) {
        qtUi = std::make_unique<plat::QtUi>();
        plat::setUi(qtUi.get());
    }
    const std::string InputPath = CommandLine(argc, argv);
    if (!CheckArgument(InputPath))
        return 0;
    // The form's load reads both files; its run-time errors are trapped
    // here: Retry loads it again, Cancel ends the program.
    std::unique_ptr<frmquillopt> form;
    Step("basquillopt-Main", [&] { form = std::make_unique<frmquillopt>(InputPath); });
    if (!form)
        return 0;
    form->show();
    scriptedinput::startFromEnvironment();
    const int status = app.exec();
    form.reset();
    plat::setUi(nullptr);
    return status;
}
