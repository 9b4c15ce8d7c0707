// The launcher's windows: thin Qt forms over basUtilities.
#pragma once

#include "basUtilities.h"

#include <QDialog>
#include <QMainWindow>

#include <vector>

class QLabel;
class QLineEdit;
class QStatusBar;
class QToolButton;

// "Special Programs": one picture button per entry with its title beside it.
class frmUtilities : public QMainWindow {
    Q_OBJECT
public:
    frmUtilities();

    std::vector<QToolButton*> cmdProgram;
    std::vector<QLabel*> lblProgramTitle;
    QStatusBar* sbrStatus;
    QAction* mnuExit;
    QAction* mnuConfigure;
    QAction* mnuAbout;

    void cmdProgram_Click(int index);
    // The window keeps its computed size; minimised and maximised are left alone.
    void ArrangeButtons();

signals:
    void configureRequested();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void LoadPrograms();

    std::vector<utilities::ProgramEntry> entries_;
    utilities::Metrics metrics_;
    utilities::Arrangement arrangement_;
    int labelWidth_ = 0;
};

// "Configure Utilities": a record editor of the entries.
class frmConfigure : public QDialog {
    Q_OBJECT
public:
    frmConfigure();

    QLabel* lblNumber;
    QLabel* lblTotalNumber;
    QLineEdit* txtProgramName;
    QLineEdit* txtProgramTitle;
    QLineEdit* txtProgramIcon;
    QLineEdit* txtProgramTip;
    QToolButton* cmdBrowseName;
    QToolButton* cmdBrowseIcon;
    QToolButton* cmdOK;
    QToolButton* cmdCancel;
    // Tool bar actions by key: first, prev, next, last, add, delete.
    QAction* toolButton(const QString& key) const;

signals:
    void closedToLauncher();

private:
    void act(void (utilities::ConfigureState::*what)());
    void fromBoxes();
    void toBoxes();

    utilities::ConfigureState state_;
    QList<QAction*> tools_;
};

// "About Utilities".
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);
    QLabel* lblVersion;
    QLabel* lblAppDescrip;
};

// The program's windows: the launcher, which Configure closes and which
// comes back, reading the list anew, when the configuration closes.
class UtilitiesApp : public QObject {
    Q_OBJECT
public:
    void ShowLauncher();
    frmUtilities* launcher() const { return launcher_; }
    frmConfigure* configure() const { return configure_; }

private:
    void ShowConfigure();

    frmUtilities* launcher_ = nullptr;
    frmConfigure* configure_ = nullptr;
};
