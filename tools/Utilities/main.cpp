// Utilities [INI file]: the launcher of special programs.
#include "ErrorHandler.h"
#include "GuardedApplication.h"
#include "ScriptedInput.h"
#include "basUtilities.h"
#include "frmUtilities.h"
#include "kalmor/errors.h"
#include "kalmor/qtplat.h"
#include "kalmor/ui.h"
#include "reduction/frame.h"

#include <cstdlib>
#include <memory>

int main(int argc, char** argv)
{
    utilities::SetIniFile(red::ArgumentText(argc, argv));
    GuardedApplication app(argc, argv, "basUtilities-Main");
    plat::setProgramName("Utilities");
    // A run with a script answers from it (plat::ui() picks it up itself).
    std::unique_ptr<plat::QtUi> qtUi;
    if (!std::getenv("KALMOR_UI_SCRIPT")) {
        qtUi = std::make_unique<plat::QtUi>();
        plat::setUi(qtUi.get());
    }
    UtilitiesApp windows;
    const int status = RunGuarded("basUtilities-Main", [&] {
        windows.ShowLauncher();
        scriptedinput::startFromEnvironment();
        return app.exec();
    });
    plat::setUi(nullptr);
    return status;
}
