/*
 * Builds the quillinst dialog: two tabs, each with a list grid and its edit box, plus OK and
 * Cancel; it then loads the state and shows its rows. Each cell edit sets state.Changed through
 * the callback given to wireListGrid. OK saves through state.cmdOK_Click before accepting. The
 * close box asks through MayClose only when the grids differ from what Show gives.
 */
#include "frmquillinst.h"

#include "basEditor.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

using quilllists::tw;

frmquillinst::frmquillinst(const std::string& InitPath, const std::string& CalibPath)
{
    setObjectName("frmquillinst");
    setWindowTitle("Edit Calibration Strings");
    // The fixed size is tw-style units divided by 15: 6495 x 4455 gives 433 x 297.
    setFixedSize(6495 / 15, 4455 / 15);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName("SSTab1");
    SSTab1->setGeometry(tw(120, 120, 6255, 3255));
    const char* tabs[2] = {"Calibration Types", "Calibration Epochs"};
    const char* heads[2][2] = {{"Calibration Type Name", "Calibration Type Description"},
                               {"Epoch Name", "Epoch Description"}};
    for (int i = 0; i < 2; ++i) {
        auto* page = new QWidget;
        SSTab1->addTab(page, tabs[i]);
        flxCalib[i] = quilllists::makeListGrid(page, ("flxCalib" + std::to_string(i)).c_str(),
                                               tw(120, 120, 6015, 2655), "No.", heads[i][0], heads[i][1], 2000);
        txtEdit[i] = quilllists::makeEditBox(page, ("txtEdit" + std::to_string(i)).c_str());
    }
    cmdOK = quilllists::makeButton(this, "cmdOK", tw(1680, 3600, 975, 615), "", quilllists::kOK);
    cmdCancel = quilllists::makeButton(this, "cmdCancel", tw(3840, 3600, 975, 615), "", quilllists::kCancel);

    // The state is loaded only after the grids exist, since showRows fills them from Show.
    state.Form_Load(InitPath, CalibPath);
    const auto g = state.Show();
    for (int i = 0; i < 2; ++i) {
        quilllists::showRows(flxCalib[i], g[i]);
        // The returned editors are kept in members, so they live as long as the dialog.
        cellEditors[i] =
            quilllists::wireListGrid(flxCalib[i], txtEdit[i], EditRow, EditCol, [this] { state.Changed = true; });
    }
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        state.cmdOK_Click(grids());
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
}

frmquillinst::~frmquillinst() = default;

quillinst::frmquillinstState::Grids frmquillinst::grids() const
{
    return {quilllists::gridRows(flxCalib[0]), quilllists::gridRows(flxCalib[1])};
}

void frmquillinst::closeEvent(QCloseEvent* event)
{
    // The question compares the grids with the list as loaded, not with Changed, so a cell typed
    // and then changed back asks nothing. The path given names the .STR file.
    if (!MayClose(state.HasChanges(grids()), state.InitPath + state.FileName,
                  [this] { return state.cmdOK_Click(grids()); })) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
