// quillinst: edits the calibration list of the Init folder.
#include "basChoice.h"
#include "basGeneral.h"
#include "frmquillinst.h"

#include "kalmor/qtplat.h"

int main(int argc, char** argv)
{
    return quilllists::RunEditor(argc, argv, "basCalib-Main", "quillinst", []() -> std::unique_ptr<QObject> {
        const std::string CalibPath = ReadINIPath("kd_kalmor.ini", "Kalmor Info", "Calib_path");
        const std::string InitPath = quilllists::InitFolder();
        if (InitPath.empty())
            return nullptr;
        auto form = std::make_unique<frmquillinst>(InitPath, CalibPath);
        plat::placeWindow(form.get());   // over the window it was started from, whole on the screen
        form->show();
        return form;
    });
}
