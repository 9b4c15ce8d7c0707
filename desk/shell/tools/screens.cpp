// Draws the home menu, the folder set-up form, the folder tree, the runner, the
// version viewer, the upload and reduction screens, the calibration tree, the
// download lists, the input builder and its weights form, and the point-database
// menu, update and retrieval screens, the progress dialogs and the message and
// input boxes of a sample installation into PNG files for the documentation:
//   shell_screens SAMPLE_HOME OUT_DIR
// SAMPLE_HOME is a tree laid out by samples/install.sh.
#include "calibForms.h"
#include "FormControls.h"
#include "dbForms.h"
#include "deskForms.h"
#include "fieldForms.h"
#include "folderForms.h"
#include "inputForms.h"
#include "runnerForms.h"

#include "basGeneral.h"
#include "kalmor/paths.h"
#include "kalmor/qtplat.h"
#include "kalmor/screenshot.h"
#include "kalmor/ui.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

using formtest::control;

namespace {

using plat::saveFramedShot;

// Shows a screen, lets it paint, and saves it as NAME.png in `out`.
bool shoot(QWidget& screen, const std::string& out, const char* name)
{
    screen.show();
    QApplication::processEvents();
    return saveFramedShot(screen, out + "/" + name + ".png");
}

// The home menu and the folder set-up form.
bool shootHome(deskui::frmMain& menu, const std::string& out)
{
    menu.show();
    menu.Activated();
    QApplication::processEvents();
    bool ok = saveFramedShot(menu, out + "/frmMain.png");
    deskui::frmInit init;
    return shoot(init, out, "frmInit") && ok;
}

// The folder tree at the last path, its first file chosen.
bool shootTree(const std::string& out)
{
    deskui::frmTree tree;
    tree.setMode("Access Subdirectories ...");
    tree.setTempDirectory(ReadINIPath("kd_kalmor.ini", "Last Path", "Kalmor"));
    tree.show();
    tree.Activated();
    tree.clickFile(tree.form.files.empty() ? std::string() : tree.form.files.front().name);
    QApplication::processEvents();
    return saveFramedShot(tree, out + "/frmTree.png");
}

// The runner on the sample network with its version 01, and the viewer.
bool shootRunner(const std::string& out)
{
    const std::string net = "D:\\KALMOR\\BRIDGE\\NORTH\\ADJUST\\NET1\\NET.INP";
    deskui::frmTarn runner;
    runner.setInput(net);
    runner.form.SelectVersion(1);
    runner.refresh();
    bool ok = shoot(runner, out, "frmTarn");
    deskui::frmOpenInput viewer;
    viewer.setVersion("Version 01");
    viewer.setDirectory(net);
    return shoot(viewer, out, "frmOpenInput") && ok;
}

// The upload screen from the download folder to the sample's SRV folder, and
// the reduction screen on that folder.
bool shootFieldData(deskui::frmMain& menu, const std::string& srv, const std::string& out)
{
    WriteINI("kd_kalmor.ini", "Upload Select", "From_path", gDownloadPath);
    WriteINI("kd_kalmor.ini", "Last Path", "Kalmor", srv);   // the survey chosen in the tree
    deskui::frmUploadMenu upload(&menu);
    bool ok = shoot(upload, out, "frmUploadMenu");
    deskui::frmReduce reduce;
    reduce.setSelectedDirectory(srv);
    return shoot(reduce, out, "frmReduce") && ok;
}

// The calibration tree open at the sample's theodolite epoch, and the downloads.
bool shootCalibration(const std::string& out)
{
    deskui::frmCalibTree calib;
    calib.clickNode("D:\\KALMOR\\CALIB\\THEO\\CAL1\\");
    control<QTreeWidget>(calib, "trvDirectory")->expandAll();
    bool ok = shoot(calib, out, "frmCalibTree");
    deskui::frmDownload download;
    return shoot(download, out, "frmDownload") && ok;
}

// The input builder with the sample's SRV folder imported, and its weights.
bool shootInput(const std::string& srv, const std::string& out)
{
    deskui::frmInput input;
    input.form.txtProject = "Bridge monitoring";
    input.form.txtTask = "North abutment, spring epoch";
    input.form.tree.addFolder("Theodolite", srv);
    input.form.CheckCoordDirectory(1, true);
    input.form.coordTypes[0].ticked = true;
    input.refresh();
    bool ok = shoot(input, out, "frmInput");
    deskui::frmObsWeights weights;
    weights.setup();
    return shoot(weights, out, "frmObsWeights") && ok;
}

// The point-database screens on the sample's NORTH location.
bool shootDatabase(const std::string& out)
{
    deskui::frmDbOption dbMenu;
    bool ok = shoot(dbMenu, out, "frmDbOption");
    const std::string north = "DATABASE\\BRIDGE\\NORTH\\";
    deskui::frmDbUpdate update;
    update.form.ClickNode(north);
    update.form.lblUpDateFile = "D:\\KALMOR\\BRIDGE\\NORTH\\ADJUST\\NET1\\NET.DBS";
    control<QRadioButton>(update, "opt3dim")->setChecked(true);
    update.form.kind = desk::DbUpdateForm::ThreeDim;
    update.refresh();
    control<QTreeWidget>(update, "trvDirectory")->expandAll();
    control<QTreeWidget>(update, "trvDirectory")->setCurrentItem(update.node(north));
    ok = shoot(update, out, "frmDbUpdate") && ok;
    deskui::frmDbRetrieve retrieve;
    control<QTreeWidget>(retrieve, "trvDirectory")->expandAll();
    control<QTreeWidget>(retrieve, "trvDirectory")->setCurrentItem(retrieve.node(north));
    retrieve.form.ClickNode(north);
    control<QRadioButton>(retrieve, "opt3dim")->setChecked(true);
    retrieve.form.ChooseKind(desk::DbUpdateForm::ThreeDim);
    retrieve.form.Retrieve();
    retrieve.refresh();
    return shoot(retrieve, out, "frmDbRetrieve") && ok;
}

// The progress dialogs, each kind, with the texts a running task shows.
bool shootMeters(const std::string& out)
{
    struct Shot { deskui::frmMeter::Kind kind; const char* name; const char* dataType; };
    bool ok = true;
    for (const Shot& s : {Shot{deskui::frmMeter::Move, "frmMoveMeter", ""},
                          Shot{deskui::frmMeter::Copy, "frmCopyMeter", ""},
                          Shot{deskui::frmMeter::Copy, "frmCopyMeter-TRACKER", "TRACKER"},
                          Shot{deskui::frmMeter::Delete, "frmDeleteMeter", ""},
                          Shot{deskui::frmMeter::Search, "frmSearch", ""}}) {
        deskui::frmMeter meter(s.kind, s.dataType);
        meter.setFiles("D:\\KALMOR\\DOWNLOAD\\SRV001.DIR", "D:\\KALMOR\\BRIDGE\\NORTH\\DIRECT\\SRV001\\SRV001.DIR");
        meter.setMessage("Searching D:\\KALMOR\\BRIDGE\\NORTH\\");
        meter.setSteps(4);
        meter.setPosition(1);
        ok = shoot(meter, out, s.name) && ok;
    }
    return ok;
}

// The suite's own boxes with short texts under long titles, each shot while
// it waits for its answer and then closed.
bool shootBoxes(const std::string& out)
{
    struct Shot { const char* name; std::function<void(plat::QtUi&)> open; };
    bool ok = true;
    plat::QtUi boxes;
    for (const Shot& s : {Shot{"box-update-complete", [](plat::QtUi& ui) { ui.msgBox("Update complete", "Update Complete"); }},
                          Shot{"box-input-file-creation",
                               [](plat::QtUi& ui) {
                                   ui.msgBox("Input file completed", "Input File Creation", plat::Buttons::OK,
                                             plat::Icon::Information);
                               }},
                          Shot{"box-enter-input-file-name", [](plat::QtUi& ui) {
                                   ui.inputBox("Enter TARN input file name", "Enter Input File Name", "NET");
                               }}}) {
        bool saved = false;
        QTimer::singleShot(0, [&] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                saved = saveFramedShot(*box, out + "/" + s.name + ".png");
                box->close();
            }
        });
        s.open(boxes);
        ok = saved && ok;
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    std::string home, out;
    if (!plat::sampleTreeArgs(argc, argv, "shell_screens", home, out))
        return 2;
    QApplication app(argc, argv);
    plat::ScreenshotSession session;
    plat::setCurrentDrive('D');

    std::vector<desk::IniInstallStep> done;
    desk::InstallIniFiles(WindowsDir(), AppPath(), done);
    if (!desk::InitializeGolbals()) {
        std::fprintf(stderr, "the sample paths are not usable\n");
        return 1;
    }
    gIniError = false;

    // Every screen is drawn even when one fails.
    deskui::frmMain menu;
    const std::string srv = "D:\\KALMOR\\BRIDGE\\NORTH\\DIRECT\\SRV001\\";
    bool ok = shootHome(menu, out);
    ok = shootTree(out) && ok;
    ok = shootRunner(out) && ok;
    ok = shootFieldData(menu, srv, out) && ok;
    ok = shootCalibration(out) && ok;
    ok = shootInput(srv, out) && ok;
    ok = shootDatabase(out) && ok;
    ok = shootMeters(out) && ok;
    ok = shootBoxes(out) && ok;
    return ok && session.ui().shown.empty() ? 0 : 1;
}
