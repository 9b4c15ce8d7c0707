// Vetchmain [file.INU]: relates two point lists by a nine-parameter
// transformation, writes the report, then keeps its window until Exit.
#include "ErrorHandler.h"
#include "GuardedApplication.h"
#include "frmVetch.h"
#include "kalmor/errors.h"
#include "kalmor/qtplat.h"
#include "kalmor/ui.h"

#include <cstdlib>
#include <memory>

int main(int argc, char** argv)
{
    const std::string cmdln = vetch::commandLineTail(argc, argv);
    GuardedApplication app(argc, argv, "Vetchmain-Main");
    plat::setProgramName("Vetchmain");
    // A run with a script answers from it (plat::ui() picks it up itself).
    std::unique_ptr<plat::QtUi> qtUi;
    if (!std::getenv("KALMOR_UI_SCRIPT")) {
        qtUi = std::make_unique<plat::QtUi>();
        plat::setUi(qtUi.get());
    }
    const int rc = RunGuarded("Vetchmain-Main", [&] {
        frmVetch window;
        if (qtUi)
            qtUi->setParent(&window);
        plat::placeWindow(&window);   // over the window it was started from, whole on the screen
        window.show();
        // The whole run happens before the message loop, as the window says.
        vetch::rwMain(cmdln, window);
        return app.exec();
    });
    plat::setUi(nullptr);
    return rc;
}
