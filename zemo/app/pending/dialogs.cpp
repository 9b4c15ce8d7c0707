// Throw-away stand-ins of the settings dialogs and the help until the real
// ones are merged: a modal box with the dialog's title and its three
// buttons, and help pages opened by context number.
#include "zemo/help.h"
#include "zemo/settingsdialogs.h"

#include "kalmor/ui.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

#include <string>

namespace zemo {

bool HasZemoHelp(int context) { return context > 0; }

void ZemoHelp(int context)
{
    plat::ui().showHelp(context > 0 ? "zemo/" + std::to_string(context) + ".html" : "zemo/index.html");
}

bool RunSettingsDialog(QWidget* parent, zemoMDIClient&, int templateId)
{
    static const char* const titles[] = {"Project Info", "Parameter Info", "Display Info",
                                         "Theodolite Setup", "Adjustment Info",
                                         "Standard Deviations"};
    if (templateId < dlgProjectInfo || templateId > dlgStandardDeviations)
        return false;
    QDialog box(parent);
    box.setWindowTitle(titles[templateId - dlgProjectInfo]);
    auto* row = new QHBoxLayout(&box);
    for (const char* name : {"ok", "cancel", "help"}) {
        auto* b = new QPushButton(name, &box);
        b->setObjectName(name);
        row->addWidget(b);
    }
    QObject::connect(box.findChild<QPushButton*>("ok"), &QPushButton::clicked, &box, &QDialog::accept);
    QObject::connect(box.findChild<QPushButton*>("cancel"), &QPushButton::clicked, &box, &QDialog::reject);
    QObject::connect(box.findChild<QPushButton*>("help"), &QPushButton::clicked, &box,
                     [templateId] { ZemoHelp(templateId); });
    return box.exec() == QDialog::Accepted;
}

} // namespace zemo
