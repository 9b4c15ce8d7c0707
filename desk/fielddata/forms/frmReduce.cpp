// The reduction screen: one tab per named extension of the folder's data
// type, and the home menu's and folder tree's ways into both screens.
#include "fieldForms.h"
#include "formParts.h"

#include "basGeneral.h"
#include "kalmor/paths.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>

namespace deskui {

namespace {

// How the reduction dialog was left; it is kept as an int in the "reduceExit" property so
// ShowReduce can still read it after exec returns.
enum class ReduceExit { Home, Tree, Input };

using parts::button;
using parts::label;

// The indicator's picture; a program folder without it shows the style's own.
QPixmap indicator(const QWidget* w, const std::string& icon)
{
    // A picture file in the program folder wins; without it, the yes and no icon names fall back
    // to the style's apply and cancel pictures and any other name to the question mark.
    const std::string file = AppPath() + icon;
    if (FileExists(file))
        return QIcon(plat::pathToQ(file)).pixmap(32, 32);
    const QStyle::StandardPixmap fallback = icon == desk::kIconYes ? QStyle::SP_DialogApplyButton
                                            : icon == desk::kIconNo ? QStyle::SP_DialogCancelButton
                                                                    : QStyle::SP_MessageBoxQuestion;
    return w->style()->standardIcon(fallback).pixmap(32, 32);
}

// A tab control is as tall as its tallest page; this one is as tall as the
// page shown, so that no tab keeps another's height.
class FittedTabs : public QTabWidget {
public:
    using QTabWidget::QTabWidget;
    QSize sizeHint() const override { return fitted(QTabWidget::sizeHint(), &QWidget::sizeHint); }
    QSize minimumSizeHint() const override
    {
        return fitted(QTabWidget::minimumSizeHint(), &QWidget::minimumSizeHint);
    }

private:
    // The tab control's own hint counts its tallest page, so the difference to the shown page is
    // taken off: hint 400 tall, pages 300 and 180, page 180 shown gives 400 - (300 - 180) = 280.
    // With no pages the hint is returned as is; the member pointer lets one body serve both hints.
    QSize fitted(QSize all, QSize (QWidget::*hint)() const) const
    {
        const QWidget* shown = currentWidget();
        if (!shown)
            return all;
        int tallest = 0;
        for (int i = 0; i < count(); ++i)
            tallest = std::max(tallest, (widget(i)->*hint)().height());
        all.rheight() -= tallest - (shown->*hint)().height();
        return all;
    }
};

} // namespace

// Load runs before the first refresh, so the first rebuild of the tabs already sees the loaded
// tabs.
frmReduce::frmReduce(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmReduce");
    setWindowTitle("Data Reduction Menu");
    auto* menu = new QMenuBar(this);
    QMenu* file = menu->addMenu("&File");
    const PrinterAndHome end = addPrinterAndGoHome(file);
    mnuPrinter = end.printer;
    mnuGoHome = end.goHome;
    mnuPrinter->setObjectName("mnuPrinter");
    auto* grid = new QGridLayout(this);
    grid->setMenuBar(menu);
    grid->addWidget(label("lblSelectedDirectoryTitle", "Directory :", this), 0, 0);
    lblSelectedDirectory = label("lblSelectedDirectory", {}, this);
    grid->addWidget(lblSelectedDirectory, 0, 1, 1, 3);
    sstabReduction = new FittedTabs(this);
    sstabReduction->setObjectName("sstabReduction");
    sstabReduction->setMinimumSize(460, 260);
    grid->addWidget(sstabReduction, 1, 0, 1, 4);
    QStyle* s = style();
    cmdChangeDir = button("cmdChangeDir", s->standardIcon(QStyle::SP_FileDialogToParent), "Go Back", this);
    cmdHome = button("cmdHome", s->standardIcon(QStyle::SP_ArrowBack), "Go Home", this);
    cmdInputCreator = button("cmdInputCreator", s->standardIcon(QStyle::SP_FileDialogNewFolder),
                             "Go to Create Input File", this);
    grid->addWidget(cmdChangeDir, 2, 0);
    grid->addWidget(cmdInputCreator, 2, 1);
    grid->addWidget(cmdHome, 2, 3);

    // The exit is stored before accept, so it is already set when exec returns in ShowReduce.
    auto finish = [this](ReduceExit e) {
        setProperty("reduceExit", static_cast<int>(e));
        accept();
    };
    connect(cmdHome, &QToolButton::clicked, this, [finish] { finish(ReduceExit::Home); });
    connect(mnuGoHome, &QAction::triggered, this, [finish] { finish(ReduceExit::Home); });
    connect(cmdInputCreator, &QToolButton::clicked, this, [finish] { finish(ReduceExit::Input); });
    // The screen is hidden while ChangeDir runs; when ChangeDir returns true the dialog closes
    // with the Tree exit, otherwise the folder it left is shown again by refresh.
    connect(cmdChangeDir, &QToolButton::clicked, this, [this, finish] {
        bool tree = false;
        hiddenWhile(*this, [&] { guarded("frmReduce-cmdChangeDir", [&] { tree = form.ChangeDir(); }); });
        if (tree)
            return finish(ReduceExit::Tree);
        refresh();
    });
    connect(mnuPrinter, &QAction::triggered, this, [this] { form.PrinterSetupItem(); });

    // Each tab switch refits the window, so it grows or shrinks to the new page through
    // FittedTabs.
    connect(sstabReduction, &QTabWidget::currentChanged, this, [this] { fitTab(); });

    guarded("frmReduce-LoadForm", [this] { form.Load(); });
    refresh();
}

// updateGeometry drops the tab control's cached hint, activate redoes the layout with the new hint
// and adjustSize resizes the window to it; without the first step the old page's height would
// stay.
void frmReduce::fitTab()
{
    sstabReduction->updateGeometry();
    layout()->activate();
    adjustSize();
}

// The form takes the folder; refresh then rebuilds the tabs for that folder's data type.
void frmReduce::setSelectedDirectory(const std::string& folder)
{
    guarded("frmReduce-lblSelectedDirectory", [&] { form.SetDirectory(folder); });
    refresh();
}

// Texts of the selected rows of tab `index`, in list order; `index` must lie within `tabs`.
std::vector<std::string> frmReduce::selected(int index) const
{
    std::vector<std::string> out;
    QListWidget* l = tabs[static_cast<size_t>(index)].lstReductionResults;
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->isSelected())
            out.push_back(fromQ(l->item(i)->text()));
    return out;
}

void frmReduce::rebuildTabs()
{
    // The design tab stays when no tab was built.
    const size_t wanted = std::max<size_t>(1, form.tabs.size());
    // Pages are rebuilt only when their count changes; with the same count, e.g. three extensions
    // before and after, the pages are reused and refresh only refills them.
    if (tabs.size() == wanted)
        return;
    // clear takes the pages off the control without deleting them; each is found as its Reduce
    // button's parent and deleted later, since a click on that very page may be what is running.
    sstabReduction->clear();
    for (auto& t : tabs)
        t.cmdReduce->parentWidget()->deleteLater();
    tabs.clear();
    QStyle* s = style();
    for (size_t i = 0; i < wanted; ++i) {
        auto* page = new QWidget;
        auto* g = new QGridLayout(page);
        TabControls t{};
        g->addWidget(label("lblDataTitle", "Data File(s) Exist :", page), 0, 0);
        t.imgData = label("imgData", {}, page);
        g->addWidget(t.imgData, 0, 1);
        g->addWidget(label("lblReductionTitle", "Reduction File(s) Exist :", page), 1, 0);
        t.imgReduction = label("imgReduction", {}, page);
        g->addWidget(t.imgReduction, 1, 1);
        t.lblCalibEpochTitle = label("lblCalibEpochTitle", "Calibration Epoch : ", page);
        g->addWidget(t.lblCalibEpochTitle, 2, 0);
        t.cmbCalibEpoch = new QComboBox(page);
        t.cmbCalibEpoch->setObjectName("cmbCalibEpoch");
        t.cmbCalibEpoch->setToolTip("Enter Calibration Epoch to use in Reductions");
        g->addWidget(t.cmbCalibEpoch, 2, 1);
        g->addWidget(label("lblReductionResults", "Reduction Result Files :", page), 3, 0);
        t.lstReductionResults = new QListWidget(page);
        t.lstReductionResults->setObjectName("lstReductionResults");
        t.lstReductionResults->setSelectionMode(QAbstractItemView::MultiSelection);
        g->addWidget(t.lstReductionResults, 4, 0, 3, 2);
        t.cmdEdit = button("cmdEdit", s->standardIcon(QStyle::SP_FileDialogContentsView),
                           "Edit Selected Reduction Files", page);
        t.cmdPrint = button("cmdPrint", s->standardIcon(QStyle::SP_FileIcon), "Print Selected Reduction Files", page);
        t.cmdReduce = button("cmdReduce", s->standardIcon(QStyle::SP_MediaPlay), "Run Reduction Program", page);
        g->addWidget(t.cmdEdit, 4, 2);
        g->addWidget(t.cmdPrint, 5, 2);
        g->addWidget(t.cmdReduce, 6, 2);
        // The index is captured by value, so each page's buttons and box act on their own tab.
        const int index = static_cast<int>(i);
        // Only a reduction refreshes the screen; editing and printing leave it as it was.
        connect(t.cmdReduce, &QToolButton::clicked, this, [this, index] {
            guarded("frmReduce-cmdReduce", [&] { form.Reduce(index); });
            refresh();
        });
        connect(t.cmdEdit, &QToolButton::clicked, this, [this, index] {
            guarded("frmReduce-cmdEdit", [&] { form.Edit(index, selected(index)); });
        });
        connect(t.cmdPrint, &QToolButton::clicked, this, [this, index] {
            guarded("frmReduce-cmdPrint", [&] { form.Print(index, selected(index)); });
        });
        // The choice is written back only for a tab the form has, and only for a real row, not the
        // -1 a cleared box reports.
        connect(t.cmbCalibEpoch, &QComboBox::currentIndexChanged, this, [this, index](int e) {
            if (index < static_cast<int>(form.tabs.size()) && e >= 0)
                form.tabs[static_cast<size_t>(index)].epoch = e;
        });
        sstabReduction->addTab(page, {});
        tabs.push_back(t);
    }
}

void frmReduce::refresh()
{
    // After a reduction the user stays on its tab; only another folder
    // starts again at the first.
    const int tab = sstabReduction->currentIndex();
    // shownFolder_ starts empty, so the first refresh counts as another folder.
    const bool sameFolder = shownFolder_ == form.lblSelectedDirectory;
    shownFolder_ = form.lblSelectedDirectory;
    rebuildTabs();
    sstabReduction->setCurrentIndex(sameFolder && tab >= 0 && tab < sstabReduction->count() ? tab : 0);
    lblSelectedDirectory->setText(shownQ(form.lblSelectedDirectory));
    mnuPrinter->setEnabled(form.printerSetupEnabled);
    if (!form.inputIcon.empty())
        cmdInputCreator->setIcon(QIcon(plat::pathToQ(form.inputIcon)));
    if (!form.inputTip.empty())
        cmdInputCreator->setToolTip(toQ(form.inputTip));
    // With no named extension only the design tab exists; its text is cleared and its buttons and
    // box are enabled only when form.critical is false.
    if (form.tabs.empty()) {
        // The design tab belongs to no extension: nothing on it acts.
        const TabControls& t = tabs[0];
        sstabReduction->setTabText(0, {});
        for (QWidget* w : std::initializer_list<QWidget*>{t.cmdReduce, t.cmdEdit, t.cmdPrint, t.cmbCalibEpoch})
            w->setEnabled(!form.critical);
        fitTab();
        return;
    }
    for (size_t i = 0; i < form.tabs.size(); ++i) {
        const desk::ReduceTab& d = form.tabs[i];
        const TabControls& t = tabs[i];
        sstabReduction->setTabText(static_cast<int>(i), toQ(d.name));
        t.imgData->setPixmap(indicator(this, d.dataIcon));
        // The label keeps the icon's name as well, so the meant icon is known even when the
        // style's picture stands in for it.
        t.imgData->setProperty("icon", toQ(d.dataIcon));
        t.imgReduction->setPixmap(indicator(this, d.result.icon));
        t.imgReduction->setProperty("icon", toQ(d.result.icon));
        // Signals are off while the box is refilled: the first addItem would select row 0 and
        // write 0 over the tab's epoch before setCurrentIndex could restore it.
        t.cmbCalibEpoch->blockSignals(true);
        t.cmbCalibEpoch->clear();
        for (const auto& e : d.epochs)
            t.cmbCalibEpoch->addItem(toQ(e));
        t.cmbCalibEpoch->setCurrentIndex(d.epoch);
        t.cmbCalibEpoch->blockSignals(false);
        // A tab with no calibration hides the epoch box and its title.
        t.cmbCalibEpoch->setVisible(!d.calib.empty());
        t.lblCalibEpochTitle->setVisible(!d.calib.empty());
        t.lstReductionResults->clear();
        for (const auto& r : d.result.results)
            t.lstReductionResults->addItem(toQ(r));
        t.cmdEdit->setEnabled(d.result.buttons);
        t.cmdPrint->setEnabled(d.result.buttons);
        // Re-enabled each time, because a page that was the design tab may be reused as a real
        // tab.
        t.cmdReduce->setEnabled(true);
        t.cmbCalibEpoch->setEnabled(true);
        if (!d.redIcon.empty())
            t.cmdReduce->setIcon(QIcon(plat::pathToQ(d.redIcon)));
        t.cmdReduce->setToolTip(toQ(d.redTip));
    }
    fitTab();
}

// Esc and the close box take the Home button's path, so the Home exit is stored.
void frmReduce::reject() { cmdHome->click(); }

void ShowReduce(QWidget* parent, const std::string& folder, const Back& back)
{
    int exit = static_cast<int>(ReduceExit::Home);
    std::string dataType;
    {
        frmReduce reduce(parent);
        reduce.setSelectedDirectory(folder);
        reduce.exec();
        // When no exit was stored, Home stands.
        exit = reduce.property("reduceExit").isValid() ? reduce.property("reduceExit").toInt() : exit;
        dataType = reduce.form.TabSection;
    }
    switch (static_cast<ReduceExit>(exit)) {
    case ReduceExit::Tree:
        // The folder tree opens in reduction mode at the path read from kd_kalmor.ini.
        OpenTree(parent, desk::mode::Reduce, ReadINIPath("kd_kalmor.ini", "Last Path", "Kalmor"), back);
        break;
    case ReduceExit::Input:
        // The input builder is opened as home button 4 opens it.
        if (back.to)
            back.goTo({desk::Screen::Input, true, {}, {}, dataType});
        else
            ShowPlaceholder(parent, "TARN Input File Creation", {}, back.home);
        break;
    case ReduceExit::Home:
        back.goHome();
        break;
    }
}

void InstallFieldScreens(frmMain& home)
{
    // The QPointer turns null if the home menu is destroyed, so a later route passes nullptr as
    // owner rather than a dead pointer.
    QPointer<frmMain> menu(&home);
    // From the home button the upload screen opens as it was left; from the
    // folder tree it takes the folder handed over.
    home.routes[desk::Screen::Upload] = [menu](const desk::ButtonAction& a, const Back& back) {
        // A loaded upload screen is reused, so at most one is open at a time.
        frmUploadMenu* upload = frmUploadMenu::loaded();
        if (!upload)
            upload = new frmUploadMenu(menu, back);
        // An empty folder, as from the home button, leaves the screen's folders as they were.
        if (!a.folder.empty())
            upload->setToPath(a.folder);
        upload->showBack();
    };
    home.routes[desk::Screen::Reduce] = [menu](const desk::ButtonAction& a, const Back& back) {
        ShowReduce(menu, a.folder, back);
    };
}

} // namespace deskui
