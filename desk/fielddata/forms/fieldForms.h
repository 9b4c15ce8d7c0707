// The upload screen and the reduction screen. They lay out controls, pass
// events to the logic in fieldData.h and show what it left.
#pragma once

#include "fieldData.h"
#include "folderForms.h"

#include <QDialog>
#include <QPoint>

#include <optional>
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
    // `home`: the home menu whose path-type items follow this screen's;
    // `back`: where leaving and the reduction's way lead.
    explicit frmUploadMenu(frmMain* home = nullptr, Back back = {});
    desk::UploadMenu form;

    // The folder tree's hand-over in "Upload Data To".
    void setToPath(const std::string& folder);
    void refresh();
    // The upload screen that is loaded, or nullptr.
    static frmUploadMenu* loaded();
    // Shown: where it stood when it gave way to its "Upload To" tree, its
    // frame where the user left it; else as the window manager places it.
    void showBack();

protected:
    void reject() override;   // Esc and the close box: Home

private:
    QLabel *lblFromPath, *lblToPath, *lblDataType, *lblFileSelection;
    QToolButton *cmdFromBrowse, *cmdToBrowse, *cmdUpload, *cmdDelete999, *cmdEdit, *cmdPrint, *cmdReduce, *cmdHome,
        *cmdComPort;
    QListWidget* lstFileNames;
    QCheckBox* chkPrintUpload;
    QStatusBar* sbrUpload;
    QLabel* sbrPanel2;
    QAction *mnuPrinterSetup, *mnuGoHome, *mnuKalmor, *mnuManual;
    void installHooks();   // the logic's dialogs, progress and path type
    void buildControls();
    void connectEvents();
    void leaveHome();
    frmMain* home_;
    Back back_;
    bool deleting_ = false;   // which dialog the running command shows
    std::optional<QPoint> hiddenAt_;   // while its tree is up
};

class frmReduce : public QDialog {
    Q_OBJECT
public:
    explicit frmReduce(QWidget* parent = nullptr);
    desk::ReduceForm form;

    // Setting the caption of lblSelectedDirectory rebuilds the screen.
    void setSelectedDirectory(const std::string& folder);
    void refresh();

protected:
    void reject() override;   // Esc and the close box: Home

private:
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
    void rebuildTabs();
    // The window fitted to the tab shown.
    void fitTab();
    std::vector<std::string> selected(int index) const;
    std::string shownFolder_;
};

// Opens the reduction screen on a folder, modally; then home, or on to the
// screen it left for, by `back`.
void ShowReduce(QWidget* parent, const std::string& folder, const Back& back);
// The home menu's routes to the upload and reduction screens.
void InstallFieldScreens(frmMain& home);

} // namespace deskui
