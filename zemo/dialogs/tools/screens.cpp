// Draws the simulator's six settings dialogs over the sample network into
// PNG files for the documentation:
//   zemo_dialog_screens OUT_DIR
#include "settingsforms.h"

#include "kalmor/screenshot.h"
#include "kalmor/ui.h"
#include "zemo/testing/samplenet.h"

#include <QApplication>

#include <cstdio>
#include <memory>
#include <string>


namespace {

// Shows the dialog, lets Qt handle its pending layout and paint events so the capture sees the
// finished window, saves the framed shot, and hides the dialog again; returns whether the file was
// written.
bool shoot(QDialog& dialog, const std::string& file)
{
    dialog.show();
    QApplication::processEvents();
    const bool saved = plat::saveFramedShot(dialog, file);
    dialog.hide();
    return saved;
}

} // namespace

int main(int argc, char** argv)
{
    // Any argument count other than one output directory prints the usage and exits with 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: zemo_dialog_screens OUT_DIR\n");
        return 2;
    }
    const std::string out = argv[1];
    QApplication app(argc, argv);
    plat::ScriptedUi ui;   // nothing may ask anything here
    plat::ScopedUi scoped(&ui);

    zemo::zemoMDIClient doc;
    // The sample network gets a theodolite with an initial target and the active flag, plus
    // project texts, so the dialogs show filled fields.
    const auto net = zemo::testing::buildSampleNetwork(doc);
    doc.orient = 1;
    doc.theoList[static_cast<size_t>(net.theo0)].initTarget = net.point1;
    doc.theoList[static_cast<size_t>(net.theo0)].flags |= zemo::kObjActive;
    doc.Project = "Assembly hall";
    doc.Task = "Control network";
    doc.Date = "12/13/2026";
    doc.Comment = "Two theodolites, three fixed points\r\nand one scale bar.";

    bool ok = true;
    // The shot is taken before `&& ok` is evaluated, so every dialog is saved even after an
    // earlier failure; any failure makes the exit code 1.
    auto save = [&](std::unique_ptr<QDialog> d, const char* name) { ok = shoot(*d, out + "/" + name) && ok; };
    save(std::make_unique<zemo::TProjectForm>(nullptr, doc), "zemoProjectInfo.png");
    save(std::make_unique<zemo::TParameterForm>(nullptr, doc), "zemoParameterInfo.png");
    save(std::make_unique<zemo::TDisplayForm>(nullptr, doc), "zemoDisplayInfo.png");
    save(std::make_unique<zemo::TSetupForm>(nullptr, doc), "zemoTheodoliteSetup.png");
    save(std::make_unique<zemo::TStdDevForm>(nullptr, doc), "zemoStandardDeviations.png");
    save(std::make_unique<zemo::TAdjustForm>(nullptr, doc), "zemoAdjustmentInfo.png");
    return ok ? 0 : 1;
}
