// quilldir: edits the folder settings of kd_kalmor.ini.
#include "GuardedApplication.h"
#include "ScriptedInput.h"
#include "frmKalmor.h"

#include "kalmor/errors.h"
#include "kalmor/qtplat.h"
#include "kalmor/ui.h"

#include <cstdlib>
#include <memory>

int main(int argc, char** argv)
{
    GuardedApplication app(argc, argv, "frmKalmor-Main");
    plat::setProgramName("quilldir");
    std::unique_ptr<plat::QtUi> qtUi;
    if (!std::getenv("KALMOR_UI_SCRIPT")) {
        qtUi = std::make_unique<plat::QtUi>();
        plat::setUi(qtUi.get());
    }
    {
        frmKalmor form;
        scriptedinput::startFromEnvironment();
        form.exec();
    }
    plat::setUi(nullptr);
    return 0;
}
