// quillobs <input file>: switches the stations, points and observation parts
// of an adjustment input file on and off, and saves the file or a version.
#include "ErrorHandler.h"
#include "GuardedApplication.h"
#include "ScriptedInput.h"
#include "basEditor.h"
#include "frmquillobs.h"

#include "kalmor/qtplat.h"
#include "kalmor/ui.h"

#include <cstdlib>
#include <memory>

int main(int argc, char** argv)
{
    GuardedApplication app(argc, argv, "basquillobs-Main");
    plat::setProgramName("quillobs");
    // A run with a script answers from it (plat::ui() picks it up itself).
    std::unique_ptr<plat::QtUi> qtUi;
    if (!std::getenv("KALMOR_UI_SCRIPT")) {
        qtUi = std::make_unique<plat::QtUi>();
        plat::setUi(qtUi.get());
    }
    const std::string InputPath = CommandLine(argc, argv);
    if (!CheckArgument(InputPath))
        return 0;
    // The form's load reads the files; its run-time errors are trapped
    // here: Retry loads it again, Cancel ends the program.
    std::unique_ptr<frmquillobs> form;
    Step("basquillobs-Main", [&] { form = std::make_unique<frmquillobs>(InputPath); });
    if (!form)
        return 0;
    form->show();
    scriptedinput::startFromEnvironment();
    const int status = app.exec();
    form.reset();
    plat::setUi(nullptr);
    return status;
}
