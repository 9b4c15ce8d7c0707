// The forms of the folder tree, the survey-choice dialog and the system
// options. They lay out controls, pass events to the logic in folderTree.h
// and show what it left.
#pragma once

#include "deskForms.h"
#include "folderTree.h"

#include <QDialog>

#include <array>
#include <map>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenuBar;
class QStatusBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace deskui {

class frmTree : public QDialog {
    Q_OBJECT
public:
    // `back`: where the exits lead (home, or on with the folder handed over).
    explicit frmTree(QWidget* parent = nullptr, Back back = {});
    desk::TreeForm form;

    QToolButton* button(desk::TreeButton b) const { return buttons[static_cast<int>(b)]; }
    // The opener's hand-over: the mode caption, then the start folder
    // (lblTempDirectory's caption, whose change selects it).
    void setMode(const std::string& caption);
    void setTempDirectory(const std::string& folder);
    // The activation step, also callable without a window manager.
    void Activated();
    // Clicks the node of `key` / the listed file `name` as the user would.
    bool clickNode(const std::string& key);
    bool clickFile(const std::string& name);
    // Shows the logic's state.
    void refresh();
    void reject() override;   // Esc and the window's close box: home, [Last Path] as it was

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QTreeWidget* trvDirectory;
    QListWidget* lsvFiles;
    QLabel *lblDirectoryTitle, *lblDirectory, *lblFileTitle, *lblFile;
    QLabel *lblCreatDateTitle, *lblCreationDate, *lblHistoryTitle, *lblHistory;
    std::array<QToolButton*, desk::kTreeButtons> buttons{};
    QStatusBar* sbrTree;
    std::array<QLabel*, 3> sbrPanels{};
    QMenuBar* menu;
    QAction *mnuPrinterSetup, *mnuGoHome;
    desk::TreeForm::Hooks hooks();
    void buildControls();
    void connectEvents();
    void SetMetrics();
    void Init();
    void Resize();
    void rebuildTree();
    // Widens the window, as it is first shown and when its tree is made
    // anew, to hold every path, title and note a click may show; never at
    // a click.
    void fitDirectory();
    bool fitted_ = false;
    void exitBy(bool leave);
    QIcon picture(const std::string& key) const;
    desk::TreeMetrics metrics_;
    int shownTree_ = -1;
    std::vector<std::string> shownFiles_;
    std::map<std::string, QIcon> pictures_;
    Back back_;
};

class frmAddSurvey : public QDialog {
    Q_OBJECT
public:
    // `tree`: the folder-tree form whose hand-over labels OK and Cancel write.
    explicit frmAddSurvey(frmTree& tree);
    desk::AddSurvey dialog;

    // Setting lblDirectory's caption runs the set-up.
    void setDirectory(const std::string& folder);
    void refresh();

protected:
    void reject() override;   // Esc: Cancel

private:
    QLabel *lblDirectory, *lblRoot, *lblLocation, *lblEpoch;
    QListWidget *lstRoot, *lstLocation, *lstTypeMulti, *lstEpoch;
    QLineEdit* txtHistory;
    QToolButton *cmdOK, *cmdCancel;
    frmTree& tree_;
};

class frmSysOption : public QDialog {
    Q_OBJECT
public:
    explicit frmSysOption(QWidget* parent = nullptr, Back back = {});

protected:
    void reject() override;   // Esc: Home

private:
    QToolButton *cmdData, *cmdCalib, *cmdHome;
    QLabel *lblData, *lblCalib;
    Back back_;
};

// Opens the folder tree modally in a mode at a start folder (the opening
// protocol of every opener); its exits lead by `back`.
void OpenTree(QWidget* parent, const std::string& caption, const std::string& folder, const Back& back);
// The placeholder of a screen not built yet: frmConstruct naming the screen
// and the folder handed over, modal; `after` runs when it closes.
void ShowPlaceholder(QWidget* parent, const std::string& screen, const std::string& folder,
                     const std::function<void()>& after);
// The home menu's routes to the folder tree and the system options.
void InstallFolderScreens(frmMain& home);

} // namespace deskui
