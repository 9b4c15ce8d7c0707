// The runner screen and the version viewer. They lay out controls, pass
// events to the logic in tarnRunner.h and show what it left.
#pragma once

#include "deskForms.h"
#include "tarnRunner.h"

#include <QDialog>

#include <array>
#include <string>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QPlainTextEdit;
class QToolButton;

namespace deskui {

class frmTarn : public QDialog {
    Q_OBJECT
public:
    // `back`: where Go Home leads.
    explicit frmTarn(QWidget* parent = nullptr, Back back = {});
    // Opened by a user's route: with the input and settings it was left with.
    void reopen();
    desk::TarnForm form;

    QAction* exportItem(desk::Export e) const { return mnuExport[static_cast<size_t>(e)]; }
    QCheckBox* check(desk::FileBox b) const;
    // The opener's hand-over: the input box's text (its change handler runs).
    void setInput(const std::string& path);
    // Shows the logic's state.
    void refresh();
    void reject() override;   // Esc and the close box: Go Home

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel *lblInputTitle, *lblVersionTitle, *lblParTitle, *lblPar, *lblOutputTitle, *lblOutput;
    QLabel *lblTarnTitle, *lblStart, *lblStartReturn, *lblGo, *lblGoReturn, *aniTarn, *lblLogTitle;
    QPlainTextEdit* txtLog;   // the run's messages, one a line
    QLineEdit* txtInput;
    QComboBox *cmbVersion, *cmbTarn;
    QToolButton *cmdBrowse, *cmdViewVersion, *cmdEdit, *cmdPrint, *cmdHome, *cmdTarn;
    QGroupBox* fraOptions;
    QCheckBox *chkInputFile, *chkParFile, *chkOutputFile;
    QMenuBar* menu;
    QAction *mnuPrinterSetup, *mnuGoHome, *mnuKalmorEditor, *mnuTextEditor;
    std::array<QAction*, 6> mnuExport{};   // by desk::Export
    desk::TarnForm::Hooks hooks();
    void buildMenus();
    void buildControls();   // the controls and the run log
    void connectEvents();
    void goHome(bool writeLastPath);
    void animate(const std::string& picture);
    void appendLog(const std::string& line);
    int logTop = 0;
    Back back_;
};

class frmOpenInput : public QDialog {
    Q_OBJECT
public:
    explicit frmOpenInput(QWidget* parent = nullptr);
    desk::OpenInputForm form;

    // The runner's hand-over, in this order.
    void setVersion(const std::string& text);
    void setDirectory(const std::string& path);
    void refresh();

private:
    QToolButton* cmdOK;
    QLabel *lblPathTitle, *lblPath, *lblMasterTitle, *lblMaster, *lblVersionTitle, *lblCommentTitle, *lblComment;
    QLabel *lblVersion, *lblDirectory;
    QComboBox* cmbVersion;
    QGroupBox* fraRemovedData;
    std::array<QLabel*, desk::kVersionSections> titles{};
    std::array<QListWidget*, desk::kVersionSections> lists{};   // lstStations ... lstGyro
};

// The home menu's route to the runner (frmTarn).
void InstallRunnerScreens(frmMain& home);
// Opens the runner modally with an input path ("" from the home menu).
void OpenRunner(QWidget* parent, const std::string& input, const Back& back);

} // namespace deskui
