// "LUMP ADJUSTMENT RESULTS": the standard deviations of each lump
// transformation's seven parameters, each group over its largest, as a
// grouped bar chart that turns by 45 degrees a click.
#pragma once

#include "zemo/commands.h"

#include <QDialog>

class QGraphicsView;

namespace zemo {

class TChartForm : public QDialog {
    Q_OBJECT
public:
    TChartForm(QWidget* parent, const LumpChart& chart);

    int RotateAngle = 0;
    // The title lines as shown above the chart.
    QString titleText() const;
    void TRotatePlus();
    void TRotateMinus();

private:
    void turn();
    QGraphicsView* view_ = nullptr;
    QString title_;
};

} // namespace zemo
