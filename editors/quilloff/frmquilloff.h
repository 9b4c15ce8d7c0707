// The only window of quilloff: the list of locations and the bias values of
// the one on display.
#pragma once

#include "basquilloff.h"

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class frmquilloff : public QDialog {
public:
    explicit frmquilloff(const std::string& InitPath);

    quilloff::frmquilloffState state;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The close box with values typed: saved, dropped or kept open as the
    // user answers. Cancel drops them without a question.
    void closeEvent(QCloseEvent* event) override;

private:
    void pull();
    void push();

    QLabel *lblLocation, *lblIndex;
    QListWidget* lstLocation;
    std::array<QLabel*, 5> lblBiasTitle{};
    // Named txtBias0 to txtBias4, so that a script tells them apart.
    std::array<QLineEdit*, 5> txtBias{};
    std::array<QLabel*, 4> lblUnits{};
    QPushButton *cmdOK, *cmdCancel;
};
