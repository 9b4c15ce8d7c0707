// The printer set-up and folder-choice dialogs of the general module.
#include "basGeneral.h"
#include "ErrorHandler.h"

#include "kalmor/errors.h"
#include "kalmor/ui.h"

bool PrinterSetup(int& copies, int& fromPage, int& toPage)
{
    bool chosen = false;
    const StepOutcome outcome = Step("basGeneral-PrinterSetup", [&] {
        try {
            chosen = plat::ui().printerSetup(copies, fromPage, toPage);
        } catch (const plat::RtError& e) {
            if (e.number() != plat::ErrDialogCancel)
                throw;
            chosen = false;   // a cancel is the user's answer, not an error
        }
    });
    return outcome == StepOutcome::Done && chosen;
}

std::string OpenFileDialog(const std::string& initDir, const std::string& fileName, const std::string& title)
{
    try {
        plat::FileDialogRequest req;
        req.kind = plat::FileDialogRequest::Open;
        req.title = title;
        req.initDir = initDir;    // empty: the dialog's own start folder
        req.fileName = fileName;  // a name that stands for no file, confirming a folder
        req.flags = 256;
        const std::string chosen = plat::ui().fileDialog(req);
        if (chosen.empty())
            return {};
        std::string folder, name;
        SplitPath(chosen, folder, name);
        return folder;
    } catch (const plat::ScriptError&) {
        throw;   // a test script that ran dry is the test's failure
    } catch (...) {
        return {};
    }
}
