// The only window of quillinst: the calibration types and epochs in two
// grids on two tabs.
#pragma once

#include "basCalib.h"
#include "listsQt.h"

#include <QDialog>

#include <array>
#include <memory>

class QTabWidget;

class frmquillinst : public QDialog {
public:
    frmquillinst(const std::string& InitPath, const std::string& CalibPath);
    ~frmquillinst() override;

    quillinst::frmquillinstState state;
    int EditRow = 0, EditCol = 0;

protected:
    // The close box with rows typed: saved, dropped or kept open as the
    // user answers. Cancel drops them without a question.
    void closeEvent(QCloseEvent* event) override;

private:
    quillinst::frmquillinstState::Grids grids() const;
    QTabWidget* SSTab1;
    // Named flxCalib0 and flxCalib1 (txtEdit0, txtEdit1), so that a script
    // tells them apart.
    std::array<QTableWidget*, 2> flxCalib{};
    std::array<QLineEdit*, 2> txtEdit{};
    QPushButton *cmdOK, *cmdCancel;
    std::array<std::unique_ptr<basform::CellEditor>, 2> cellEditors;
};
