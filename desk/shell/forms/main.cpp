// KalmorDesk: start-up, then the home menu until the last window closes.
#include "calibForms.h"
#include "dbForms.h"
#include "deskForms.h"
#include "fieldForms.h"
#include "folderForms.h"
#include "inputForms.h"
#include "runnerForms.h"

#include "ErrorHandler.h"
#include "GuardedApplication.h"
#include "QtFeedback.h"
#include "kalmor/errors.h"
#include "kalmor/instance.h"
#include "kalmor/qtplat.h"
#include "kalmor/ui.h"

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <fstream>
#include <memory>

namespace {

// A check of an installation ($KALMOR_HOME_REPORT names a file): once the
// home menu is up, its title, whether it carries the suite's icon and the
// button captions go to that file, and the program ends.
void reportHomeAndQuit(deskui::frmMain* home, const char* file)
{
    std::ofstream out(file, std::ios::binary);
    out << "title: " << plat::fromQ(home->windowTitle()) << "\n"
        << "icon: " << (home->windowIcon().isNull() ? "none" : "suite") << "\n";
    for (const std::string& caption : home->buttonCaptions())
        out << "button: " << caption << "\n";
    out.close();
    QApplication::exit(out ? 0 : 1);
}

} // namespace

int main(int argc, char** argv)
{
    // Every event handler runs under the program's top-level catch: an error
    // nobody trapped is shown, then the home menu comes back.
    GuardedApplication app(argc, argv, "basMain-Main");
    app.setAfterError([] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<deskui::frmMain*>(w))
                w->show();
    });
    plat::setProgramName("KalmorDesk");
    // The adjustment libraries talk to the user through this handler.
    QtFeedback feedbackHandler("Kalmor");
    setFeedbackHandler(&feedbackHandler);
    // A run with a script answers from it (plat::ui() picks it up itself).
    std::unique_ptr<plat::QtUi> qtUi;
    if (!std::getenv("KALMOR_UI_SCRIPT")) {
        qtUi = std::make_unique<plat::QtUi>();
        qtUi->setHelpPage("index.html");
        plat::setUi(qtUi.get());
    }

    std::unique_ptr<plat::SingleInstance> lock;
    desk::StartupForms forms;
    forms.showSplash = [] {
        deskui::frmSplash splash;
        splash.exec();
    };
    forms.showInit = [] {
        deskui::frmInit init;
        init.exec();
    };
    forms.showHome = [] {
        auto* home = new deskui::frmMain;
        home->setAttribute(Qt::WA_DeleteOnClose);
        // Each library adds its screens' routes; the order does not matter.
        deskui::InstallFolderScreens(*home);
        deskui::InstallRunnerScreens(*home);
        deskui::InstallDatabaseScreens(*home);
        deskui::InstallFieldScreens(*home);
        deskui::InstallCalibScreens(*home);
        deskui::InstallInputScreens(*home);
        home->show();
        // The scan belongs to the first activation; a display without a
        // window manager may never activate the window, so ask once more.
        QTimer::singleShot(0, home, [home] {
            home->Activated();
            if (const char* report = std::getenv("KALMOR_HOME_REPORT"); report && *report)
                reportHomeAndQuit(home, report);
        });
    };
    return RunGuarded("basMain-Main", [&] {
        if (desk::Main(forms, lock) != desk::StartResult::HomeShown)
            return 0;
        return app.exec();
    });
}
