// The point-database menu, the update screen and the retrieval screen.
#pragma once

#include "deskForms.h"
#include "pointDatabase.h"

#include <QDialog>

#include <array>
#include <string>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QStatusBar;
class QRadioButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace deskui {

class frmDbOption : public QDialog {
    Q_OBJECT
public:
    explicit frmDbOption(QWidget* parent = nullptr);
    enum class Choice { Home, Update, Retrieve };
    Choice choice = Choice::Home;

private:
    QGroupBox* fraOptions;
    QToolButton *cmdUpdate, *cmdRetrieve, *cmdHome;
    QLabel *lblUpdate, *lblRetrieve;
};

class frmDbUpdate : public QDialog {
    Q_OBJECT
public:
    explicit frmDbUpdate(QWidget* parent = nullptr);
    desk::DbUpdateForm form;
    bool back = false;   // left through Go Back

    // The tree's node of a key, or null.
    QTreeWidgetItem* node(const std::string& key) const;
    void refresh();

private:
    QTreeWidget* trvDirectory;
    QLabel* lblDirectory;
    QLineEdit* lblUpDateFile;   // chosen by Browse or typed
    QToolButton *cmdBrowse, *cmdUpdate, *cmdGoBack, *cmdGoHome;
    QGroupBox* fraDataType;
    std::array<QRadioButton*, 4> options{};   // optBenchmark, optMonument, optIdeals, opt3dim
};

class frmMeter;

class frmDbRetrieve : public QDialog {
    Q_OBJECT
public:
    explicit frmDbRetrieve(QWidget* parent = nullptr);
    desk::DbRetrieveForm form;
    bool back = false;   // left through Go Back

    QTreeWidgetItem* node(const std::string& key) const;
    void refresh();

private:
    QMenuBar* menu;
    QAction *mnuPrinter, *mnuGoHome;
    QTreeWidget* trvDirectory;
    QLabel *lblDirectory, *lblOutputFileTitle, *lblOutputFile, *aniReduce;
    QGroupBox *fraUnits, *fraCoordNumber, *fraDataType, *fraOutput;
    QRadioButton *optMeters, *optInches, *optFeet, *optCurrent, *optAll;
    std::array<QRadioButton*, 4> options{};   // optBenchmark, optMonument, optIdeals, opt3dim
    QRadioButton *optTransport, *optMagnets;
    QToolButton *cmdRetrieve, *cmdCopy, *cmdPrint, *cmdEdit, *cmdBack, *cmdHome;
    QLabel *lblCopy, *lblPrint, *lblEdit;
    QStatusBar* sbrRetrieve;
    desk::DbRetrieveForm::Hooks hooks();
    void buildControls();
    void connectEvents();
    void animate(const std::string& picture);
    frmMeter* meter_ = nullptr;
};

// The database menu from the home menu's button: the update and retrieval
// screens behind it, back to the menu, then home by `back` (else `parent`
// shown again).
void OpenDatabaseMenu(QWidget* parent, const Back& back);
// The home menu's route to the database menu.
void InstallDatabaseScreens(frmMain& home);

} // namespace deskui
