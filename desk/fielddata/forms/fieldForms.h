// The upload screen and the reduction screen. They lay out controls, pass
// events to the logic in fieldData.h and show what it left.
#pragma once

#include "fieldData.h"
#include "folderForms.h"

#include <QDialog>

#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QStatusBar;
class QTabWidget;
class QToolButton;

namespace deskui {

class frmUploadMenu : public QDialog {
    Q_OBJECT
public:
    // `home`: the home menu whose path-type items follow this screen's.
    explicit frmUploadMenu(frmMain* home = nullptr);
    desk::UploadMenu form;

    QLabel *lblFromPath, *lblToPath, *lblDataType, *lblFileSelection;
    QToolButton *cmdFromBrowse, *cmdToBrowse, *cmdUpload, *cmdDelete999, *cmdEdit, *cmdPrint, *cmdReduce, *cmdHome,
        *cmdComPort;
    QListWidget* lstFileNames;
    QCheckBox* chkPrintUpload;
    QStatusBar* sbrUpload;
    QLabel* sbrPanel2;
    QAction *mnuPrinterSetup, *mnuGoHome, *mnuKalmor, *mnuManual;

    // The folder tree's hand-over in "Upload Data To".
    void setToPath(const std::string& folder);
    void refresh();
    // The upload screen that is loaded, or nullptr.
    static frmUploadMenu* loaded();

protected:
    void reject() override;   // Esc and the close box: Home

private:
    void leaveHome();
    frmMain* home_;
    bool deleting_ = false;   // which dialog the running command shows
};

class frmReduce : public QDialog {
    Q_OBJECT
public:
    explicit frmReduce(QWidget* parent = nullptr);
    desk::ReduceForm form;

    // The per-tab controls; element i lies on tab i.
    struct TabControls {
        QLabel *imgData, *imgReduction, *lblCalibEpochTitle;
        QComboBox* cmbCalibEpoch;
        QListWidget* lstReductionResults;
        QToolButton *cmdEdit, *cmdPrint, *cmdReduce;
    };
    std::vector<TabControls> tabs;
    QLabel* lblSelectedDirectory;
    QTabWidget* sstabReduction;
    QToolButton *cmdChangeDir, *cmdHome, *cmdInputCreator;
    QAction *mnuPrinter, *mnuGoHome;

    // Setting the caption of lblSelectedDirectory rebuilds the screen.
    void setSelectedDirectory(const std::string& folder);
    void refresh();

protected:
    void reject() override;   // Esc and the close box: Home

private:
    void rebuildTabs();
    std::vector<std::string> selected(int index) const;
    std::string shownFolder_;
};

// Opens the reduction screen on a folder, modally; home comes back after it
// unless it left for another screen.
void ShowReduce(QWidget* parent, const std::string& folder);
// Makes the home menu and the folder tree open the upload and reduction
// screens (after InstallFolderScreens).
void InstallFieldScreens(frmMain& home);

} // namespace deskui
