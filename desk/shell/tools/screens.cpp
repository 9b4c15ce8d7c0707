// Draws the home menu, the folder set-up form, the folder tree, the runner, the
// version viewer, the upload and reduction screens, the calibration tree, the
// download lists, the input builder and its weights form, and the point-database
// menu, update and retrieval screens of a sample installation into PNG files for the documentation:
//   shell_screens SAMPLE_HOME OUT_DIR
// SAMPLE_HOME is a tree laid out by samples/install.sh.
#include "calibForms.h"
#include "dbForms.h"
#include "deskForms.h"
#include "fieldForms.h"
#include "folderForms.h"
#include "inputForms.h"
#include "runnerForms.h"

#include "basGeneral.h"
#include "kalmor/paths.h"
#include "kalmor/screenshot.h"
#include "kalmor/ui.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: shell_screens SAMPLE_HOME OUT_DIR\n");
        return 2;
    }
    const std::string home = argv[1], out = argv[2];
    ::setenv("KALMOR_WINDIR", (home + "/windows").c_str(), 1);
    QApplication app(argc, argv);
    plat::ScriptedUi ui;   // nothing may ask anything here
    plat::ScopedUi scoped(&ui);
    plat::reloadDrives();
    plat::setCurrentDrive('D');

    std::vector<desk::IniInstallStep> done;
    desk::InstallIniFiles(WindowsDir(), AppPath(), done);
    if (!desk::InitializeGolbals()) {
        std::fprintf(stderr, "the sample paths are not usable\n");
        return 1;
    }
    gIniError = false;

    deskui::frmMain menu;
    menu.show();
    menu.Activated();
    app.processEvents();
    bool ok = plat::saveFramedShot(menu, out + "/frmMain.png");

    deskui::frmInit init;
    init.show();
    app.processEvents();
    ok = plat::saveFramedShot(init, out + "/frmInit.png") && ok;

    deskui::frmTree tree;
    tree.setMode("Access Subdirectories ...");
    tree.setTempDirectory(ReadINI("kd_kalmor.ini", "Last Path", "Kalmor"));
    tree.show();
    tree.Activated();
    tree.clickFile(tree.form.files.empty() ? std::string() : tree.form.files.front().name);
    app.processEvents();
    ok = plat::saveFramedShot(tree, out + "/frmTree.png") && ok;

    // The runner on the sample network with its version 01, and the viewer.
    const std::string net = "D:\\KALMOR\\BRIDGE\\NORTH\\ADJUST\\NET1\\NET.INP";
    deskui::frmTarn runner;
    runner.setInput(net);
    runner.form.SelectVersion(1);
    runner.refresh();
    runner.show();
    app.processEvents();
    ok = plat::saveFramedShot(runner, out + "/frmTarn.png") && ok;
    deskui::frmOpenInput viewer;
    viewer.setVersion("Version 01");
    viewer.setDirectory(net);
    viewer.show();
    app.processEvents();
    ok = plat::saveFramedShot(viewer, out + "/frmOpenInput.png") && ok;

    const std::string srv = "D:\\KALMOR\\BRIDGE\\NORTH\\DIRECT\\SRV001\\";
    WriteINI("kd_kalmor.ini", "Upload Select", "From_path", gDownloadPath);
    WriteINI("kd_kalmor.ini", "Upload Select", "To_path", srv);
    deskui::frmUploadMenu upload(&menu);
    upload.show();
    app.processEvents();
    ok = plat::saveFramedShot(upload, out + "/frmUploadMenu.png") && ok;

    deskui::frmReduce reduce;
    reduce.setSelectedDirectory(srv);
    reduce.show();
    app.processEvents();
    ok = plat::saveFramedShot(reduce, out + "/frmReduce.png") && ok;

    // The calibration tree open at the sample's theodolite epoch, and the downloads.
    deskui::frmCalibTree calib;
    calib.clickNode("D:\\KALMOR\\CALIB\\THEO\\CAL1\\");
    calib.trvDirectory->expandAll();
    calib.show();
    app.processEvents();
    ok = plat::saveFramedShot(calib, out + "/frmCalibTree.png") && ok;
    deskui::frmDownload download;
    download.show();
    app.processEvents();
    ok = plat::saveFramedShot(download, out + "/frmDownload.png") && ok;
    // The input builder with the sample's SRV folder imported, and its weights.
    {
        deskui::frmInput input;
        input.form.txtProject = "Bridge monitoring";
        input.form.txtTask = "North abutment, spring epoch";
        input.form.tree.addFolder("Theodolite", srv);
        input.form.CheckCoordDirectory(1, true);
        input.form.coordTypes[0].ticked = true;
        input.refresh();
        input.show();
        app.processEvents();
        ok = plat::saveFramedShot(input, out + "/frmInput.png") && ok;
        deskui::frmObsWeights weights;
        weights.setup();
        weights.show();
        app.processEvents();
        ok = plat::saveFramedShot(weights, out + "/frmObsWeights.png") && ok;
    }
    // The point-database screens on the sample's NORTH location.
    {
        deskui::frmDbOption dbMenu;
        dbMenu.show();
        app.processEvents();
        ok = plat::saveFramedShot(dbMenu, out + "/frmDbOption.png") && ok;
        const std::string north = "DATABASE\\BRIDGE\\NORTH\\";
        deskui::frmDbUpdate update;
        update.form.ClickNode(north);
        update.form.lblUpDateFile = "D:\\KALMOR\\BRIDGE\\NORTH\\ADJUST\\NET1\\NET.DBS";
        update.options[3]->setChecked(true);
        update.form.kind = desk::DbUpdateForm::ThreeDim;
        update.refresh();
        update.trvDirectory->expandAll();
        update.trvDirectory->setCurrentItem(update.node(north));
        update.show();
        app.processEvents();
        ok = plat::saveFramedShot(update, out + "/frmDbUpdate.png") && ok;
        deskui::frmDbRetrieve retrieve;
        retrieve.trvDirectory->expandAll();
        retrieve.trvDirectory->setCurrentItem(retrieve.node(north));
        retrieve.form.ClickNode(north);
        retrieve.options[3]->setChecked(true);
        retrieve.form.ChooseKind(desk::DbUpdateForm::ThreeDim);
        retrieve.form.Retrieve();
        retrieve.refresh();
        retrieve.show();
        app.processEvents();
        ok = plat::saveFramedShot(retrieve, out + "/frmDbRetrieve.png") && ok;
    }
    return ok && ui.shown.empty() ? 0 : 1;
}
