// The input builder screen and the weights form. They lay out controls, pass
// events to the logic in inputBuilder.h and show what it left.
#pragma once

#include "deskForms.h"
#include "inputBuilder.h"

#include <QDialog>

#include <array>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QStatusBar;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

namespace deskui {

class frmInput : public QDialog {
    Q_OBJECT
public:
    // `back`: where the folder selector's Home and other exits lead.
    explicit frmInput(QWidget* parent = nullptr, Back back = {});
    desk::InputForm form;

    // How the screen was left.
    enum class Exit { Stay, Home, Tarn } exit = Exit::Stay;
    // Shows the logic's state.
    void refresh();
    // Clicks the tree node of `key` as the user would.
    bool clickNode(const std::string& key);
    void reject() override;   // Esc and the close box: Go Home

private:
    QComboBox *icmbInput, *icmbDimension;
    QToolButton *cmdImport, *cmdBrowse, *cmdDelete, *cmdHome, *cmdCreate, *cmdEdit, *cmdPrint, *cmdTarn;
    QTreeWidget* trvInput;
    QLineEdit *txtProject, *txtTask;
    QListWidget *lstCoordDirectorys, *lstCoordTypes, *lstUserDBFiles;
    QGroupBox* fraUserDbaseFiles;
    QMenuBar* menu;
    QAction *mnuOpenProject, *mnuSaveProject, *mnuPrinter, *mnuGoHome, *mnuObservationWeights, *mnuClearAllObs;
    QAction *mnuKalmor, *mnuManual;
    QStatusBar* sbrInput;
    std::array<QLabel*, 4> sbrPanels{};
    QLabel* aniInput;   // the gears while the input file is created
    desk::InputForm::Hooks hooks();
    void buildMenus(QVBoxLayout* layout);
    void buildBody(QVBoxLayout* layout);   // the controls and the status bar
    void connectEvents();
    void pull();   // the user's edits into the logic
    QIcon typeIcon(const desk::InputTypeRec& t) const;
    Back back_;
};

class frmObsWeights : public QDialog {
    Q_OBJECT
public:
    explicit frmObsWeights(QWidget* parent = nullptr);
    desk::ObsWeightsForm form;

    // Set by OK after the weights were written; Cancel leaves it false.
    bool saved = false;

    // The set-up of every opening.
    void setup();
    void refresh();
    void reject() override;   // Esc: Cancel

protected:
    void keyPressEvent(QKeyEvent* event) override;   // Enter: OK, the default button

private:
    QTabWidget* sstabWeights;
    struct Tab {
        std::array<QLabel*, 6> lblTitle{};      // 1..5
        std::array<QLineEdit*, 6> txtValue{};   // 1..5
        QCheckBox* chkLinear = nullptr;
        QLabel* lblUnits = nullptr;
    };
    std::vector<Tab> tabs;
    QToolButton *cmdOK, *cmdCancel;
    void pull();   // the typed values into the logic
};

// Opens the builder screen modally and follows its exit (home by `back`, or
// the runner); on the input type of `dataType` when one has it (see
// SelectDataType).
void ShowInput(QWidget* parent, const std::string& dataType, const Back& back);
// The home menu's route to the builder screen (home button 4).
void InstallInputScreens(frmMain& home);

} // namespace deskui
