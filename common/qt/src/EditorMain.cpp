#include "EditorMain.h"

#include "ErrorHandler.h"
#include "GuardedApplication.h"
#include "ScriptedInput.h"
#include "basEditor.h"

#include "kalmor/errors.h"
#include "kalmor/qtplat.h"
#include "kalmor/ui.h"

#include <cstdlib>

int RunEditor(int argc, char** argv, const std::string& programName, const std::string& source,
              const std::function<std::unique_ptr<QWidget>(const std::string& InputPath)>& load)
{
    GuardedApplication app(argc, argv, source);
    plat::setProgramName(programName);
    // A run with a script answers from it (plat::ui() picks it up itself).
    std::unique_ptr<plat::QtUi> qtUi;
    if (!std::getenv("KALMOR_UI_SCRIPT")) {
        qtUi = std::make_unique<plat::QtUi>();
        plat::setUi(qtUi.get());
    }
    const std::string InputPath = CommandLine(argc, argv);
    if (!CheckArgument(InputPath))
        return 0;
    std::unique_ptr<QWidget> form;
    Step(source, [&] { form = load(InputPath); });
    if (!form)
        return 0;
    form->show();
    scriptedinput::startFromEnvironment();
    const int status = app.exec();
    form.reset();
    plat::setUi(nullptr);
    return status;
}
