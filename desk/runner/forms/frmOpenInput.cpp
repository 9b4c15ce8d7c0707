// The version viewer.
#include "runnerForms.h"

#include "formParts.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QStyle>
#include <QToolButton>

namespace deskui {

// Builds every control at fixed pixel places, connects the two events, then fills the form with
// Load and shows it through refresh, so the viewer already holds the current state before any
// hand-over arrives.
frmOpenInput::frmOpenInput(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName("frmOpenInput");
    setWindowTitle("TARN Input File Versions");
    const int m = 10;
    lblPathTitle = placedLabel("lblPathTitle", "Path :", this, m, m);
    lblPath = placedLabel("lblPath", {}, this, 90, m, 520);
    lblMasterTitle = placedLabel("lblMasterTitle", "Master :", this, m, m + 24);
    lblMaster = placedLabel("lblMaster", {}, this, 90, m + 24, 300);
    lblVersionTitle = placedLabel("lblVersionTitle", "Version :", this, m, m + 50);
    cmbVersion = new QComboBox(this);
    cmbVersion->setObjectName("cmbVersion");
    cmbVersion->setGeometry(90, m + 46, 150, 24);
    lblCommentTitle = placedLabel("lblCommentTitle", "Comments :", this, m, m + 80);
    lblComment = placedLabel("lblComment", {}, this, 90, m + 80, 520);
    // These two labels stay hidden but still hold the form's version and directory text; refresh
    // writes them on every pass like the visible ones.
    lblVersion = placedLabel("lblVersion", {}, this, 0, 0);
    lblVersion->hide();
    lblDirectory = placedLabel("lblDirectory", {}, this, 0, 0);
    lblDirectory->hide();
    fraRemovedData = new QGroupBox("Removed Stations, Points, and Observations", this);
    fraRemovedData->setObjectName("fraRemovedData");
    const int listW = 145, listH = 150, gap = 8;
    // Four columns of lists with a gap on each side and between them, and two rows of a title plus
    // a list: width 4*145 + 5*8 = 620, height 2*(150+24) + 3*8 + 10 = 382.
    fraRemovedData->setGeometry(m, m + 110, 4 * listW + 5 * gap, 2 * (listH + 24) + 3 * gap + 10);
    const char* titleNames[] = {"lblStaTitle", "lblPntTitle", "lblTrkTitle", "lblTotTitle",
                                "lblAngTitle", "lblDstTitle", "lblHgtTitle", "lblGyroTitle"};
    const char* listNames[] = {"lstStations", "lstPoints", "lstTracker", "lstTotal",
                               "lstAngle",    "lstDistance", "lstHeight", "lstGyro"};
    // Each name array holds eight names, so the loop expects kVersionSections to be at most eight.
    for (int k = 0; k < desk::kVersionSections; ++k) {
        // k % 4 picks the column and k / 4 the row; for k = 5, x = 8 + 1*153 = 161 and y = 22 +
        // 1*182 = 204, with the list 18 pixels below its title.
        const int x = gap + (k % 4) * (listW + gap), y = 22 + (k / 4) * (listH + 24 + gap);
        titles[static_cast<size_t>(k)] = placedLabel(titleNames[k], desk::kVersionCaptions[static_cast<size_t>(k)],
                                               fraRemovedData, x, y);
        auto* l = new QListWidget(fraRemovedData);
        l->setObjectName(listNames[k]);
        l->setGeometry(x, y + 18, listW, listH);
        l->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));   // entries are laid out by column
        lists[static_cast<size_t>(k)] = l;
    }
    cmdOK = new QToolButton(this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    cmdOK->setToolTip("OK");
    cmdOK->setGeometry(fraRemovedData->geometry().right() - 45, m, 45, 42);
    // The window is fixed to the frame's bottom-right corner plus the margin, with the OK button
    // in the top margin over the frame's right edge.
    setFixedSize(fraRemovedData->geometry().right() + m, fraRemovedData->geometry().bottom() + m);

    connect(cmdOK, &QToolButton::clicked, this, [this] { accept(); });
    // The refresh runs even when SelectVersion fails inside guarded, so the combo is set back to
    // whatever index the form kept.
    connect(cmbVersion, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        guarded("frmOpenInput-cmbVersion", [&] { form.SelectVersion(i); });
        refresh();
    });
    form.Load();
    refresh();
}

void frmOpenInput::setVersion(const std::string& text)
{
    form.SetVersion(text);
    refresh();
}

void frmOpenInput::setDirectory(const std::string& path)
{
    guarded("frmOpenInput-lblDirectory", [&] { form.SetDirectory(path); });
    refresh();
}

void frmOpenInput::refresh()
{
    // Signals stay blocked while the combo is cleared and refilled, so the rebuild raises none of
    // its own.
    const QSignalBlocker block(cmbVersion);
    lblVersion->setText(toQ(form.lblVersion));
    lblDirectory->setText(shownQ(form.lblDirectory));
    lblPath->setText(shownQ(form.lblPath));
    lblMaster->setText(shownQ(form.lblMaster));
    cmbVersion->clear();
    for (const auto& v : form.versions)
        cmbVersion->addItem(toQ(v));
    // A versionIndex of -1 leaves the combo with nothing selected.
    cmbVersion->setCurrentIndex(form.versionIndex);
    // The lists are refilled by index from form.lists, which must hold at least as many sections
    // as there are lists.
    for (size_t k = 0; k < lists.size(); ++k) {
        lists[k]->clear();
        for (const auto& entry : form.lists[k])
            lists[k]->addItem(toQ(entry));
    }
}

} // namespace deskui
