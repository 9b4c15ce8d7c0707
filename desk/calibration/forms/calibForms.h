// The forms of the calibration folder tree, its calibration-choice dialog
// and the download lists. They lay out controls, pass events to the logic
// in calibScreens.h and show what it left.
#pragma once

#include "calibScreens.h"
#include "deskForms.h"

#include <QDialog>

#include <set>
#include <string>

class QAction;
class QLabel;
class QListWidget;
class QMenuBar;
class QStatusBar;
class QToolButton;
class QTreeWidget;

namespace deskui {

class frmCalibTree : public QDialog {
    Q_OBJECT
public:
    // `back`: where Home leads.
    explicit frmCalibTree(QWidget* parent = nullptr, Back back = {});
    desk::CalibTreeForm form;

    // Clicks the node of `key` / the listed file `name` as the user would.
    bool clickNode(const std::string& key);
    bool clickFile(const std::string& name);
    void refresh();
    void reject() override;   // Esc, the close box, Home and Go Home

private:
    QTreeWidget* trvDirectory;
    QListWidget* lsvFiles;
    QLabel *lblDirectoryTitle, *lblDirectory, *lblFileTitle, *lblFile;
    QToolButton *cmdHome, *cmdAdd, *cmdDelete;
    QStatusBar* sbrCalibTree;
    QMenuBar* menu;
    QAction *mnuPrinterSetup, *mnuGoHome;
    std::set<std::string> expanded_;
    Back back_;
};

class frmAddCalib : public QDialog {
    Q_OBJECT
public:
    // `tree`: the screen whose lblType and lblEpoch OK and Cancel write.
    explicit frmAddCalib(frmCalibTree& tree);
    desk::AddCalib dialog;

    // Setting lblDirectory's caption runs the set-up.
    void setDirectory(const std::string& folder);
    void refresh();
    void reject() override;   // Esc and the close box: Cancel

private:
    QLabel *lblDirectory, *lblType, *lblEpoch;
    QListWidget *lstType, *lstEpoch;
    QToolButton *cmdOK, *cmdCancel;
    frmCalibTree& tree_;
};

class frmDownload : public QDialog {
    Q_OBJECT
public:
    // `back`: where Home leads.
    explicit frmDownload(QWidget* parent = nullptr, Back back = {});
    desk::DownloadForm form;
    bool releaseOnHome = false;   // the home menu's instance goes when it closes

    bool clickOption(const std::string& title);
    void refresh();
    void reject() override;   // Esc, the close box, Home and Go Home

private:
    QListWidget *lstOptions, *lstFiles;
    QLabel *lblOptions, *lblDirectory;
    QToolButton *cmdBrowse, *cmdDownload, *cmdComPort, *cmdHome;
    QMenuBar* menu;
    QAction* mnuGoHome;
    Back back_;
};

// The home menu's routes to the download lists (home button 1) and to the
// calibration folder tree (the system options' Calibration Configuration).
void InstallCalibScreens(frmMain& home);

} // namespace deskui
