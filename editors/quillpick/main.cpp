// quillpick: edits the choice list CHOICES.SYS and the choices' string
// lists in the Init folder.
#include "GuardedApplication.h"
#include "ScriptedInput.h"
#include "basChoice.h"
#include "frmquillpick.h"

#include "kalmor/errors.h"
#include "kalmor/qtplat.h"
#include "kalmor/ui.h"

#include <cstdlib>
#include <memory>

int main(int argc, char** argv)
{
    GuardedApplication app(argc, argv, "basChoice-Main");
    plat::setProgramName("quillpick");
    std::unique_ptr<plat::QtUi> qtUi;
    if (!std::getenv("KALMOR_UI_SCRIPT")) {
        qtUi = std::make_unique<plat::QtUi>();
        plat::setUi(qtUi.get());
    }
    const std::string InitPath = quilllists::InitFolder();
    if (!InitPath.empty()) {
        RunDialogs(InitPath);
        scriptedinput::startFromEnvironment();
        app.exec();
    }
    plat::setUi(nullptr);
    return 0;
}
