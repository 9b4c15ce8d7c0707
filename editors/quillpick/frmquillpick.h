// The two dialogs of quillpick; they show the states of basquillpick.h and
// pass the user's actions on. Each one's result names what comes next.
#pragma once

#include "basquillpick.h"
#include "listsQt.h"

#include <QDialog>

#include <array>
#include <memory>

class QLabel;
class QListWidget;
class QTabWidget;

class frmquillpick : public QDialog {
public:
    explicit frmquillpick(const std::string& InitPath);
    ~frmquillpick() override;

    quillpick::frmquillpickState state;
    quillpick::Next next = quillpick::Next::End;
    int EditRow = 0, EditCol = 0;

protected:
    // The window manager's close with names typed: saved (the program then
    // ends), dropped or kept open as the user answers.
    void closeEvent(QCloseEvent* event) override;

private:
    QTableWidget* flxChoice;
    QLineEdit* txtEdit;
    QPushButton *cmdOK, *cmdCancel, *cmdHome;
    std::unique_ptr<basform::CellEditor> cellEditor;
};

class frmEditString : public QDialog {
public:
    frmEditString();
    ~frmEditString() override;

    quillpick::frmEditStringState state;
    quillpick::Next next = quillpick::Next::End;
    int EditRow = 0, EditCol = 0;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    quillpick::frmEditStringState::Grids grids() const;
    void showStructure(int k);

    QLabel *lblChoiceTitle, *lblChoice, *lblIndex;
    QListWidget* lstChoice;
    QTabWidget* SSTab1;
    // Named flxString0 to flxString2 (and txtEdit0 to txtEdit2), so that a
    // script tells the three grids apart.
    std::array<QTableWidget*, 3> flxString{};
    std::array<QLineEdit*, 3> txtEdit{};
    QPushButton *cmdOK, *cmdBack, *cmdCancel;
    std::array<std::unique_ptr<basform::CellEditor>, 3> cellEditors;
};

// The program after the Init folder test: opens the choice dialog; each
// dialog's end opens the next one, and the last one ends the event loop.
// The result runs the dialogs and must live as long as the loop.
std::unique_ptr<QObject> RunDialogs(const std::string& InitPath);
