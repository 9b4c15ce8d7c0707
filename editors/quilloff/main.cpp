// quilloff: edits the coordinate bias file BIAS.STR of the Init folder.
#include "GuardedApplication.h"
#include "ScriptedInput.h"
#include "basChoice.h"
#include "frmquilloff.h"

#include "kalmor/errors.h"
#include "kalmor/qtplat.h"
#include "kalmor/ui.h"

#include <cstdlib>
#include <memory>

int main(int argc, char** argv)
{
    GuardedApplication app(argc, argv, "basquilloff-Main");
    plat::setProgramName("quilloff");
    std::unique_ptr<plat::QtUi> qtUi;
    if (!std::getenv("KALMOR_UI_SCRIPT")) {
        qtUi = std::make_unique<plat::QtUi>();
        plat::setUi(qtUi.get());
    }
    const std::string InitPath = quilllists::InitFolder();
    if (!InitPath.empty()) {
        frmquilloff form(InitPath);
        scriptedinput::startFromEnvironment();
        form.exec();
    }
    plat::setUi(nullptr);
    return 0;
}
