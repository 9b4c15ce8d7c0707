// The only window of quilldir: the editor and the eight folders of
// kd_kalmor.ini, each with its browse button.
#pragma once

#include "basquilldir.h"

#include <QDialog>

#include <array>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class frmKalmor : public QDialog {
public:
    frmKalmor();

    quilldir::frmKalmorState state;

protected:
    // Closed by the window manager with settings changed: asks to save them.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pull();
    void push();

    QFrame *Shape1, *Shape2;
    QLabel *lblEditorTitle, *lblDriveTitle;
    QLineEdit* txtEditor;
    QPushButton *cmdBrowseEdit, *cmdOK, *cmdCancel;
    std::array<QLabel*, 7> lblPathTitle{};
    // Named txtPath0 to txtPath7 and cmdBrowse0 to cmdBrowse7, so that a
    // script tells them apart.
    std::array<QLineEdit*, 8> txtPath{};
    std::array<QPushButton*, 8> cmdBrowse{};
};
