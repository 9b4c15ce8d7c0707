/*
 * Sets up the Qt application and its user interface, then runs the reduction program under the
 * error guard. The program gets hooks that build and show its progress form and later destroy it.
 * A Qt interface is installed only when no script is set, and it is cleared after the run.
 */
#include "ReductionMain.h"

#include "ErrorHandler.h"
#include "GuardedApplication.h"
#include "kalmor/errors.h"
#include "kalmor/format.h"
#include "kalmor/qtplat.h"
#include "kalmor/ui.h"

#include <QApplication>

#include <cstdlib>

namespace red {

int ReductionMain(int argc, char** argv, const char* programName, const ReductionProgram& spec,
                  const std::function<std::unique_ptr<ReductionForm>()>& makeForm,
                  const std::function<void(const std::string&, const FrameHooks&)>& run)
{
    plat::setProgramName(programName);
    // Read before QApplication, which may strip its own options from argv.
    const std::string argument = ArgumentText(argc, argv);
    QApplication app(argc, argv);
    loadTestHook();
    // A run with a script answers from it (plat::ui() picks it up itself).
    std::unique_ptr<plat::QtUi> qtUi;
    if (!std::getenv("KALMOR_UI_SCRIPT")) {
        qtUi = std::make_unique<plat::QtUi>();
        plat::setUi(qtUi.get());
    }
    std::unique_ptr<ReductionForm> form;
    FrameHooks hooks;
    // The hooks capture locals by reference, so they are valid only while run executes.
    hooks.loadForm = [&]() -> Progress* {
        form = makeForm();
        form->loadAndShow();
        return form.get();
    };
    hooks.unloadForm = [&] { form.reset(); };
    RunGuarded(spec.module + "-Main", [&] {
        run(argument, hooks);
        return 0;
    });
    // Cleared before qtUi is destroyed, so the global interface never points at a freed object.
    plat::setUi(nullptr);
    return 0;   // the programs set no exit status
}

} // namespace red
