/*
 * Starts an editor program: the guarded application is built, a Qt message UI is installed unless
 * a UI script is named in the environment, the first window is opened through the caller's
 * function, and the event loop runs while that window is held. RunEditor wraps RunEditorLoop with
 * the steps for a program started on one file argument.
 */
#include "EditorMain.h"

#include "ErrorHandler.h"
#include "GuardedApplication.h"
#include "ScriptedInput.h"
#include "basEditor.h"

#include "kalmor/errors.h"
#include "kalmor/qtplat.h"
#include "kalmor/ui.h"

#include <cstdlib>

int RunEditorLoop(int argc, char** argv, const std::string& programName, const std::string& source,
                  const std::function<std::unique_ptr<QObject>()>& open)
{
    GuardedApplication app(argc, argv, source);
    plat::setProgramName(programName);
    // A run with a script answers from it (plat::ui() picks it up itself).
    std::unique_ptr<plat::QtUi> qtUi;
    // The UI pointer is cleared again before returning, so plat::ui() keeps no pointer to qtUi
    // once it is destroyed.
    if (!std::getenv("KALMOR_UI_SCRIPT")) {
        qtUi = std::make_unique<plat::QtUi>();
        plat::setUi(qtUi.get());
    }
    int status = 0;
    // When open returns null, exec is never entered and the status stays 0.
    if (std::unique_ptr<QObject> window = open()) {
        scriptedinput::startFromEnvironment();
        status = app.exec();
    }
    plat::setUi(nullptr);
    return status;
}

int RunEditor(int argc, char** argv, const std::string& programName, const std::string& source,
              const std::function<std::unique_ptr<QWidget>(const std::string& InputPath)>& load)
{
    return RunEditorLoop(argc, argv, programName, source, [&]() -> std::unique_ptr<QObject> {
        const std::string InputPath = CommandLine(argc, argv);
        if (!CheckArgument(InputPath))
            return nullptr;
        std::unique_ptr<QWidget> form;
        // form is set only when load returns; otherwise it stays null, nothing is shown and exec
        // is not entered.
        Step(source, [&] { form = load(InputPath); });
        if (form) {
            plat::placeWindow(form.get());   // over the window it was started from, whole on the screen
            form->show();
        }
        return form;
    });
}
