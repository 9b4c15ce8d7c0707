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
    // A folder chooser shows folders only; the made-up file name the older
    // file-dialog form needed to confirm a folder has no place in it.
    (void)fileName;
    try {
        const std::string folder = plat::ui().folderDialog(title, initDir);   // empty initDir: its own start
        if (folder.empty() || folder.back() != '\\')
            return {};
        return folder;
    } catch (const plat::ScriptError&) {
        throw;   // a test script that ran dry is the test's failure
    } catch (...) {
        return {};
    }
}
