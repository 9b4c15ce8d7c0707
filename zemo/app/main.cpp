// zemo: the network-design simulator. Takes no arguments.
#include "GuardedApplication.h"
#include "zemoframe.h"

#include "kalmor/errors.h"
#include "kalmor/qtplat.h"
#include "kalmor/ui.h"

#include <cstdlib>
#include <memory>

int main(int argc, char** argv)
{
    GuardedApplication app(argc, argv, "ZEMO");
    plat::setProgramName("ZEMO");
    // A run with a script answers from it (plat::ui() picks it up itself).
    std::unique_ptr<plat::QtUi> qtUi;
    if (!std::getenv("KALMOR_UI_SCRIPT")) {
        qtUi = std::make_unique<plat::QtUi>();
        plat::setUi(qtUi.get());
    }
    // The adjustment's messages reach the status bar through Calculate's own
    // sink (zemo/commands.h), not boxes.
    int rc = 0;
    {
        zemo::zemoApp theApp;
        theApp.InitMainWindow();
        if (qtUi)
            qtUi->setParent(theApp.MainWindow());
        rc = app.exec();
    }
    plat::setUi(nullptr);
    return rc;
}
