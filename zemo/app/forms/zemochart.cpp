/*
 * Builds a modeless dialog, deleted when closed, that shows LumpChart data as a bar chart: seven
 * named series over category labels, against a value axis from 0 to 1. The constructor also joins
 * the title lines into title_, which titleText() returns. Two buttons turn the chart view. Each
 * passes RotateAngle through RotatePlus or RotateMinus, then calls turn() to apply the new angle
 * to the view.
 */
#include "zemochart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QPushButton>
#include <QValueAxis>
#include <QVBoxLayout>

namespace zemo {

TChartForm::TChartForm(QWidget* parent, const LumpChart& data) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("LUMP ADJUSTMENT RESULTS"));
    setModal(false);
    // Closing frees the dialog, so a caller must not keep its pointer past close.
    setAttribute(Qt::WA_DeleteOnClose);

    // Title lines 0, 1 and 3 (line 2 is left empty, as the chart sets it).
    QStringList lines;
    for (const std::string& t : data.titles)
        lines << QString::fromStdString(t);
    title_ = lines.join(QLatin1Char('\n'));

    auto* chart = new QChart;
    chart->setTitle(title_);
    // One set for each of the seven names, filled from data.series[s], so data.series must hold at
    // least seven entries.
    static const char* names[7] = {"t1", "t2", "t3", "r1", "r2", "r3", "k"};
    auto* series = new QBarSeries;
    for (int s = 0; s < 7; ++s) {
        auto* set = new QBarSet(QString::fromLatin1(names[s]));
        for (float v : data.series[s])
            set->append(v);
        series->append(set);
    }
    chart->addSeries(series);
    auto* elements = new QBarCategoryAxis;
    for (const std::string& l : data.labels)
        elements->append(QString::fromStdString(l));
    chart->addAxis(elements, Qt::AlignBottom);
    series->attachAxis(elements);
    // The value axis from 0 in ten steps of 0.1.
    auto* values = new QValueAxis;
    // Eleven ticks over 0 to 1 give the ten steps of 0.1.
    values->setRange(0.0, 1.0);
    values->setTickCount(11);
    values->setLabelFormat(QStringLiteral("%.1f"));
    chart->addAxis(values, Qt::AlignLeft);
    series->attachAxis(values);

    auto* view = new QChartView(chart);
    view->setObjectName(QStringLiteral("101"));
    view_ = view;
    auto* plus = new QPushButton(QStringLiteral("Rotate++"));
    plus->setObjectName(QStringLiteral("102"));
    auto* minus = new QPushButton(QStringLiteral("Rotate--"));
    minus->setObjectName(QStringLiteral("103"));
    connect(plus, &QPushButton::clicked, this, &TChartForm::TRotatePlus);
    connect(minus, &QPushButton::clicked, this, &TChartForm::TRotateMinus);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(plus);
    buttons->addWidget(minus);
    buttons->addStretch();
    // Passing `this` installs the layout on the dialog, and the widgets added to it become the
    // dialog's children.
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(view, 1);
    layout->addLayout(buttons);
    resize(726, 474);
}

QString TChartForm::titleText() const { return title_; }

void TChartForm::TRotatePlus()
{
    RotateAngle = RotatePlus(RotateAngle);
    turn();
}

void TChartForm::TRotateMinus()
{
    RotateAngle = RotateMinus(RotateAngle);
    turn();
}

void TChartForm::turn()
{
    // Resetting first makes the rotation absolute; without it each click would turn the view
    // further from the rotation already applied.
    view_->resetTransform();
    view_->rotate(RotateAngle);
}

} // namespace zemo
