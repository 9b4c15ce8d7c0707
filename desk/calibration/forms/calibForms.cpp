// frmCalibTree, frmAddCalib and frmDownload, and the home menu's way into them.
#include "calibForms.h"

#include "formParts.h"
#include "kalmor/format.h"

#include <QDateTime>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace deskui {

namespace {

constexpr Twips px{15};

// Places a label by layout numbers, each passed through px. A bordered label gets a plain box
// frame and is 285 high instead of 240; these are the value fields, and the unbordered ones are
// their titles.
QLabel* label(const char* name, const QString& text, QWidget* parent, int x, int y, int w, bool bordered = false)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    if (bordered)
        l->setFrameStyle(QFrame::Box | QFrame::Plain);
    l->setGeometry(px(x), px(y), px(w), px(bordered ? 285 : 240));
    return l;
}

// A picture button showing one of the style's own pictures.
QToolButton* styleButton(const char* name, QStyle::StandardPixmap icon, const QString& tip, QWidget* parent)
{
    auto* b = pictureButton(name, parent->style()->standardIcon(icon), tip, parent);
    b->setIconSize(QSize(32, 32));
    return b;
}

// Rebuilds the list with signals blocked, so clearing it and selecting the current entry fire
// nothing back into the form logic. An empty current selects nothing; if several entries equal
// current, the last one stays selected.
void showList(QListWidget* l, const std::vector<std::string>& items, const std::string& current = {})
{
    l->blockSignals(true);
    l->clear();
    for (const auto& i : items) {
        auto* item = new QListWidgetItem(toQ(i), l);
        if (!current.empty() && i == current)
            l->setCurrentItem(item);
    }
    l->blockSignals(false);
}

// Emits itemClicked for the first item whose listed name equals text, so the same handler runs as
// for a user click. Returns false when no item matches.
bool clickItem(QListWidget* l, const std::string& text)
{
    for (int i = 0; i < l->count(); ++i)
        if (listedName(l->item(i)) == text) {
            emit l->itemClicked(l->item(i));
            return true;
        }
    return false;
}

void showConstruct(QWidget* owner, const std::string& caption, const std::string& text)
{
    auto* form = new frmConstruct(owner);   // releases itself when it closes
    form->setWindowTitle(toQ(caption));
    form->setCaption(text);
    // Modal: returns only once the construct form is closed.
    form->exec();
}

} // namespace

// ---- frmCalibTree ------------------------------------------------------------

frmCalibTree::frmCalibTree(QWidget* parent, Back back)
    : QDialog(parent),
      form({[this](const std::string& folder) {
                // Back where it stood once the dialog closes, its frame where the
                // user left it, not where the window manager would put it afresh.
                const QPoint at = plat::placeOf(this);
                // Hidden as a plain window: hiding the dialog itself would end
                // the modal show its opener is waiting in.
                QWidget::setVisible(false);
                // A stack dialog bound to this screen, so its OK and Cancel write this screen's
                // form. exec blocks until it closes, and only then is the tree shown again.
                frmAddCalib dialog(*this);
                dialog.setDirectory(folder);
                dialog.exec();
                plat::showAt(this, at);
            },
            [this](const std::string& caption, const std::string& text) { showConstruct(this, caption, text); }}),
      back_(std::move(back))
{
    setObjectName("frmCalibTree");
    // form is declared before back_, so it is built first and its caption is ready here.
    setWindowTitle(toQ(form.caption));
    menu = new QMenuBar(this);
    QMenu* file = menu->addMenu("&File");
    mnuPrinterSetup = file->addAction("&Printer Setup");
    mnuPrinterSetup->setObjectName("mnuPrinterSetup");
    file->addSeparator();
    mnuGoHome = file->addAction("&Go Home");
    mnuGoHome->setObjectName("mnuGoHome");
    // The body starts below the menu bar, and the fixed size below adds the bar's height on top of
    // the body.
    const int top = menu->sizeHint().height();
    auto* body = new QWidget(this);
    body->setGeometry(0, top, px(6720), px(5460));
    lblDirectoryTitle = label("lblDirectoryTitle", "Directory :", body, 120, 120, 2000);
    lblFileTitle = label("lblFileTitle", "File :", body, 4080, 120, 2000);
    lblDirectory = label("lblDirectory", {}, body, 240, 360, 3735, true);
    lblFile = label("lblFile", {}, body, 4200, 360, 2295, true);
    trvDirectory = new QTreeWidget(body);
    trvDirectory->setObjectName("trvDirectory");
    trvDirectory->setHeaderHidden(true);
    trvDirectory->setGeometry(px(240), px(720), px(3735), px(3375));
    lsvFiles = new QListWidget(body);
    lsvFiles->setObjectName("lsvFiles");
    lsvFiles->setGeometry(px(4200), px(720), px(2295), px(3375));
    cmdHome = styleButton("cmdHome", QStyle::SP_ArrowBack, "Go Home", body);
    cmdAdd = styleButton("cmdAdd", QStyle::SP_FileDialogNewFolder, "Add Calibration Directory", body);
    cmdDelete = styleButton("cmdDelete", QStyle::SP_TrashIcon, "Remove Calibration Directory", body);
    cmdHome->setGeometry(px(120), px(4320), px(975), px(615));
    cmdAdd->setGeometry(px(2880), px(4320), px(975), px(615));
    cmdDelete->setGeometry(px(5520), px(4320), px(975), px(615));
    sbrCalibTree = new QStatusBar(body);
    sbrCalibTree->setObjectName("sbrCalibTree");
    sbrCalibTree->setSizeGripEnabled(false);
    sbrCalibTree->setGeometry(0, px(5460 - 315), px(6720), px(315));
    auto* date = new QLabel(sbrCalibTree);
    auto* time = new QLabel(sbrCalibTree);
    sbrCalibTree->addPermanentWidget(date);
    sbrCalibTree->addPermanentWidget(time);
    // Both panels come from one localNow reading, so date and time never disagree. It runs once
    // now so the bar is filled before the first one-second tick.
    auto tick = [date, time] {
        const plat::DateTime now = plat::localNow();
        date->setText(toQ(desk::HomeMenu::DatePanel(now)));
        time->setText(toQ(desk::HomeMenu::TimePanel(now)));
    };
    tick();
    auto* clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, tick);
    clock->start(1000);
    setFixedSize(px(6720), top + px(5460));

    // UserRole holds the node's index into form.tree, and UserRole+1 holds its key. refresh then
    // rebuilds the tree and the file list from whatever NodeClick left.
    connect(trvDirectory, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        guarded("frmCalibTree-trvDirectory", [&] { form.NodeClick(item->data(0, Qt::UserRole).toInt()); });
        refresh();
    });
    // Expansion is kept by key in expanded_ because refresh rebuilds every item. Without it, each
    // refresh would collapse the whole tree.
    connect(trvDirectory, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        expanded_.insert(fromQ(item->data(0, Qt::UserRole + 1).toString()));
        item->setIcon(0, style()->standardIcon(QStyle::SP_DirOpenIcon));
    });
    connect(trvDirectory, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        expanded_.erase(fromQ(item->data(0, Qt::UserRole + 1).toString()));
        item->setIcon(0, style()->standardIcon(QStyle::SP_DirClosedIcon));
    });
    connect(lsvFiles, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        form.ItemClick(listedName(item));
        refresh();
    });
    connect(cmdAdd, &QToolButton::clicked, this, [this] {
        guarded("frmCalibTree-cmdAdd", [this] { form.Add(); });
        refresh();
    });
    connect(cmdDelete, &QToolButton::clicked, this, [this] { form.Delete(); });
    // Home and Go Home both go through reject, so they leave the same way as Esc and the close
    // box.
    connect(cmdHome, &QToolButton::clicked, this, [this] { reject(); });
    connect(mnuGoHome, &QAction::triggered, this, [this] { reject(); });

    // Load must run first. The nodes it marks as expanded seed expanded_, so the first refresh
    // opens them.
    guarded("frmCalibTree-Form_Load", [this] { form.Load(); });
    for (int i = 1; i <= form.tree.count(); ++i)
        if (form.tree[i].expanded)
            expanded_.insert(form.tree[i].key);
    refresh();
}

void frmCalibTree::refresh()
{
    // Signals stay blocked during the rebuild, so clear, setExpanded and setCurrentItem don't run
    // the click and expand handlers.
    trvDirectory->blockSignals(true);
    trvDirectory->clear();
    // One slot per node plus slot 0, so node i sits at index i. Parent 0 means a top-level node. A
    // parent must come before its children in form.tree; for example, node 3 with parent 1 is hung
    // under items[1], which must already exist.
    std::vector<QTreeWidgetItem*> items(static_cast<size_t>(form.tree.count()) + 1, nullptr);
    QTreeWidgetItem* current = nullptr;
    for (int i = 1; i <= form.tree.count(); ++i) {
        const desk::TreeNode& n = form.tree[i];
        auto* item = n.parent == 0 ? new QTreeWidgetItem(trvDirectory)
                                   : new QTreeWidgetItem(items[static_cast<size_t>(n.parent)]);
        item->setText(0, toQ(n.text));
        item->setData(0, Qt::UserRole, i);
        item->setData(0, Qt::UserRole + 1, toQ(n.key));
        items[static_cast<size_t>(i)] = item;
        // The selection follows form.lblDirectory: the node whose key equals that caption becomes
        // current.
        if (n.key == form.lblDirectory)
            current = item;
    }
    // Expansion is set in a second pass, once every child item exists. The folder icon is matched
    // to the open state.
    for (int i = 1; i <= form.tree.count(); ++i) {
        const bool open = expanded_.count(form.tree[i].key) > 0;
        items[static_cast<size_t>(i)]->setExpanded(open);
        items[static_cast<size_t>(i)]->setIcon(
            0, style()->standardIcon(open ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon));
    }
    if (current)
        trvDirectory->setCurrentItem(current);
    trvDirectory->blockSignals(false);
    lsvFiles->clear();
    for (const auto& f : form.files)
        addNamedItem(lsvFiles, f, style()->standardIcon(QStyle::SP_FileIcon));
    lblDirectory->setText(shownQ(form.lblDirectory));
    lblFile->setText(shownQ(form.lblFile));
    // Printer Setup is enabled or disabled each refresh, as the form logic decides.
    mnuPrinterSetup->setEnabled(form.printerSetupEnabled);
}

// The iterator visits every item, including children of collapsed nodes. The first item whose key
// matches gets a column-0 itemClicked, and that runs the same handler as a user click. Returns
// false if no node has the key.
bool frmCalibTree::clickNode(const std::string& key)
{
    QTreeWidgetItemIterator it(trvDirectory);
    for (; *it; ++it)
        if (fromQ((*it)->data(0, Qt::UserRole + 1).toString()) == key) {
            emit trvDirectory->itemClicked(*it, 0);
            return true;
        }
    return false;
}

bool frmCalibTree::clickFile(const std::string& name) { return clickItem(lsvFiles, name); }

void frmCalibTree::reject()
{
    // Closing the dialog ends a modal exec waiting on it, and only then does back_ lead home.
    QDialog::reject();
    back_.goHome();
}

// ---- frmAddCalib -------------------------------------------------------------

frmAddCalib::frmAddCalib(frmCalibTree& tree)
    : QDialog(&tree, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      tree_(tree)
{
    setObjectName("frmAddCalib");
    setWindowTitle("Select Calibration to Add");
    // The hidden label holds the chosen directory's caption, as set through setDirectory.
    lblDirectory = label("lblDirectory", {}, this, 0, 0, 100);
    lblDirectory->hide();
    // Titles only; these labels are not kept.
    label("lblTypeTitle", "Calibration Type :", this, 240, 240, 1695);
    label("lblEpochTitle", "Epoch :", this, 2160, 240, 1695);
    lblType = label("lblType", {}, this, 240, 480, 1695, true);
    lblEpoch = label("lblEpoch", {}, this, 2160, 480, 1695, true);
    lstType = new QListWidget(this);
    lstType->setObjectName("lstType");
    lstType->setGeometry(px(240), px(840), px(1695), px(1815));
    lstEpoch = new QListWidget(this);
    lstEpoch->setObjectName("lstEpoch");
    lstEpoch->setGeometry(px(2160), px(840), px(1695), px(1815));
    cmdOK = styleButton("cmdOK", QStyle::SP_DialogOkButton, "OK - Add new Directory", this);
    cmdCancel = styleButton("cmdCancel", QStyle::SP_DialogCancelButton, "Cancel", this);
    cmdOK->setGeometry(px(600), px(2880), px(975), px(615));
    cmdCancel->setGeometry(px(2520), px(2880), px(975), px(615));
    setFixedSize(px(4110), px(3660));

    // The clicked text goes to the dialog logic. refresh then redraws both lists with the entries
    // the captions now name.
    connect(lstType, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) {
        dialog.ClickType(fromQ(i->text()));
        refresh();
    });
    connect(lstEpoch, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) {
        dialog.ClickEpoch(fromQ(i->text()));
        refresh();
    });
    // OK writes into the tree screen's form, and the dialog closes only when OK reports success;
    // otherwise it stays open.
    connect(cmdOK, &QToolButton::clicked, this, [this] {
        if (dialog.OK(tree_.form))
            accept();
    });
    // Cancel goes through reject, so Esc, the close box and Cancel all end in dialog.Cancel.
    connect(cmdCancel, &QToolButton::clicked, this, [this] { reject(); });
}

void frmAddCalib::setDirectory(const std::string& folder)
{
    guarded("frmAddCalib-lblDirectory", [&] { dialog.SetDirectory(folder); });
    refresh();
}

void frmAddCalib::refresh()
{
    lblDirectory->setText(toQ(dialog.lblDirectory));
    // Each list marks the entry equal to the current caption, for example the type shown in
    // lblType.
    showList(lstType, dialog.types, dialog.lblType);
    showList(lstEpoch, dialog.epochs, dialog.lblEpoch);
    lblType->setText(toQ(dialog.lblType));
    lblEpoch->setText(toQ(dialog.lblEpoch));
}

void frmAddCalib::reject()
{
    // Cancel updates the tree's form before the dialog closes, so the tree sees the result when
    // exec returns.
    dialog.Cancel(tree_.form);
    QDialog::reject();
}

// ---- frmDownload -------------------------------------------------------------

frmDownload::frmDownload(QWidget* parent, Back back)
    : QDialog(parent),
      form({[this](const std::string& caption, const std::string& text) { showConstruct(this, caption, text); }}),
      back_(std::move(back))
{
    setObjectName("frmDownload");
    setWindowTitle(toQ(form.caption));
    menu = new QMenuBar(this);
    mnuGoHome = menu->addMenu("&File")->addAction("&Go Home");
    mnuGoHome->setObjectName("mnuGoHome");
    const int top = menu->sizeHint().height();
    auto* body = new QWidget(this);
    body->setGeometry(0, top, 480, 330);
    label("lblOptionsTitle", "Options :", body, 120, 120, 2400);
    lblOptions = label("lblOptions", {}, body, 120, 360, 2400, true);
    lstOptions = new QListWidget(body);
    lstOptions->setObjectName("lstOptions");
    lstOptions->setGeometry(px(120), px(720), px(2400), px(2400));
    label("lblFilesTitle", "File(s) :", body, 2760, 120, 4200);
    lstFiles = new QListWidget(body);
    lstFiles->setObjectName("lstFiles");
    lstFiles->setGeometry(px(2760), px(360), px(4200), px(2760));
    label("lblDirectoryTitle", "Download To ...", body, 120, 3300, 2400);
    lblDirectory = label("lblDirectory", {}, body, 120, 3540, 5760, true);
    cmdBrowse = styleButton("cmdBrowse", QStyle::SP_DirOpenIcon, "Download To ...", body);
    cmdBrowse->setGeometry(px(6000), px(3420), px(960), px(480));
    cmdHome = styleButton("cmdHome", QStyle::SP_ArrowBack, "Go Home", body);
    cmdDownload = styleButton("cmdDownload", QStyle::SP_ArrowDown, "Download Selection(s)", body);
    cmdComPort = styleButton("cmdComPort", QStyle::SP_DriveNetIcon, "Com Port", body);
    cmdHome->setGeometry(px(120), px(4080), px(975), px(615));
    cmdDownload->setGeometry(px(3000), px(4080), px(975), px(615));
    cmdComPort->setGeometry(px(5985), px(4080), px(975), px(615));
    // The label's returned pointer is used only to center the caption under the Com Port button.
    label("lblComPort", "Com Port", body, 5985, 4710, 975)->setAlignment(Qt::AlignCenter);
    body->resize(px(7080), px(5040));
    setFixedSize(px(7080), top + px(5040));

    connect(lstOptions, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) {
        form.ClickOption(fromQ(i->text()));
        refresh();
    });
    connect(cmdBrowse, &QToolButton::clicked, this, [this] {
        guarded("frmDownload-cmdBrowse", [this] { form.Browse(); });
        refresh();
    });
    connect(cmdDownload, &QToolButton::clicked, this, [this] { form.Download(); });
    connect(cmdComPort, &QToolButton::clicked, this, [this] { form.ComPort(); });
    connect(cmdHome, &QToolButton::clicked, this, [this] { reject(); });
    connect(mnuGoHome, &QAction::triggered, this, [this] { reject(); });

    guarded("frmDownload-LoadForm", [this] { form.Load(); });
    refresh();
}

void frmDownload::refresh()
{
    showList(lstOptions, form.lstOptions, form.lblOptions);
    // The files list takes no current entry, so nothing in it is preselected.
    showList(lstFiles, form.lstFiles);
    lblOptions->setText(toQ(form.lblOptions));
    lblDirectory->setText(toQ(form.lblDirectory));
}

bool frmDownload::clickOption(const std::string& title) { return clickItem(lstOptions, title); }

void frmDownload::reject()
{
    QDialog::reject();
    // The way home outlives this screen's release.
    const Back back = back_;
    // Only the instance the home menu creates with new sets releaseOnHome. deleteLater waits for
    // the event loop, and back was copied before it.
    if (releaseOnHome)
        deleteLater();
    back.goHome();
}

// ---- the home menu's way in ----------------------------------------------------

void InstallCalibScreens(frmMain& home)
{
    // QPointer becomes null if the home window is destroyed, so a screen opened later gets a null
    // parent instead of a dangling one.
    QPointer<frmMain> menu(&home);
    // Download is a heap screen shown without blocking. It releases itself when it goes home.
    home.routes[desk::Screen::Download] = [menu](const desk::ButtonAction&, const Back& back) {
        auto* screen = new frmDownload(menu, back);
        screen->releaseOnHome = true;
        screen->show();
    };
    // The calibration tree is a stack screen run modally. exec returns after reject, and the
    // screen is destroyed when the route returns.
    home.routes[desk::Screen::CalibTree] = [menu](const desk::ButtonAction&, const Back& back) {
        frmCalibTree tree(menu, back);
        tree.exec();
    };
}

} // namespace deskui
