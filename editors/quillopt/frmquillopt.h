// The only window of quillopt: shows the state of frmquilloptState and
// passes the user's actions to its handlers.
#pragma once

#include "basFormQt.h"
#include "basquillopt.h"

#include <QPixmap>
#include <QWidget>

#include <array>
#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTabWidget;
class QTableWidget;

// Selects the whole text of a text box; other controls are left alone.
void HighlightText(QWidget* control);

class frmquillopt : public QWidget {
public:
    // Loads the form (reads the input and parameter files); a run-time
    // error of the load leaves the constructor.
    explicit frmquillopt(const std::string& InputPath);
    ~frmquillopt() override;

    quillopt::frmquilloptState state;

    // The grid cell's flag as shown, for tests.
    static bool shownFlag(const QTableWidget* grid, int row, int col);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The close box with values changed: saved (as OK), dropped or kept open
    // as the user answers. OK and Cancel close without a question.
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void wire();
    void refresh();
    void fillGrids();
    void flagDblClick(QTableWidget* grid);

    QLabel *lblIterationTitle, *lblValStopTitle, *lblDimensionTitle, *lblFileNameTitle;
    QLineEdit *txtIteration, *txtValStop;
    QScrollBar* vsbIteration;
    QComboBox* imcDimension;
    QGroupBox *fraType, *fraModel, *fraCoordType, *fraScaleOffset;
    QRadioButton *optFree, *optFix, *optCartesian, *optMixed, *optNone, *optScale, *optOffset, *optBoth;
    QCheckBox *chkEarthModel, *chkIndividual;
    QFrame *Shape1, *shpScaleOffset;
    QLabel *lblRadius, *lblZbiasTitle, *lblXbiasTitle, *lblYbiasTitle, *lblHeightTitle;
    QLineEdit *txtRadius, *txtZbias, *txtXbias, *txtYbias, *txtHeight;
    std::array<QLabel*, 5> lblUnits{};
    QTabWidget* sstabPar;
    QTableWidget *flxStations, *flxPoints, *flxScaleOffset;
    QLineEdit* txtEdit;
    QPushButton *cmdOk, *cmdCancel;
    std::array<QLabel*, 3> corners{};
    std::unique_ptr<basform::CellEditor> cellEditor;
    QPixmap checkPicture, xPicture;
    bool decided = false;   // OK or Cancel was pressed
};
