// quillinst: edits the calibration list of the Init folder.
#include "GuardedApplication.h"
#include "ScriptedInput.h"
#include "basChoice.h"
#include "basGeneral.h"
#include "frmquillinst.h"

#include "kalmor/errors.h"
#include "kalmor/qtplat.h"
#include "kalmor/ui.h"

#include <cstdlib>
#include <memory>

int main(int argc, char** argv)
{
    GuardedApplication app(argc, argv, "basCalib-Main");
    plat::setProgramName("quillinst");
    std::unique_ptr<plat::QtUi> qtUi;
    if (!std::getenv("KALMOR_UI_SCRIPT")) {
        qtUi = std::make_unique<plat::QtUi>();
        plat::setUi(qtUi.get());
    }
    const std::string CalibPath = ReadINI("kd_kalmor.ini", "Kalmor Info", "Calib_path");
    const std::string InitPath = quilllists::InitFolder();
    if (!InitPath.empty()) {
        frmquillinst form(InitPath, CalibPath);
        scriptedinput::startFromEnvironment();
        form.exec();
    }
    plat::setUi(nullptr);
    return 0;
}
