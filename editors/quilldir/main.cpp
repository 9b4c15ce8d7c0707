// quilldir: edits the folder settings of kd_kalmor.ini.
#include "frmKalmor.h"
#include "listsQt.h"

#include "kalmor/qtplat.h"

int main(int argc, char** argv)
{
    return quilllists::RunEditor(argc, argv, "frmKalmor-Main", "quilldir", []() -> std::unique_ptr<QObject> {
        auto form = std::make_unique<frmKalmor>();
        plat::placeWindow(form.get());   // over the window it was started from, whole on the screen
        form->show();
        return form;
    });
}
