// The upload screen: From and To folders, the file list, and the commands.
#include "fieldForms.h"
#include "formParts.h"

#include "basGeneral.h"
#include "kalmor/paths.h"
#include "kalmor/qtplat.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>

namespace deskui {

namespace {

// The loaded upload screen; as a QPointer it turns null once the screen is deleted, and leaving
// clears it at once so loaded() never hands out a screen on its way to deletion.
QPointer<frmUploadMenu> gLoaded;

using parts::button;
using parts::label;

// An empty path or a missing file gives the style's fallback picture.
QIcon fileIcon(const std::string& drivePath, const QIcon& fallback)
{
    if (drivePath.empty() || !FileExists(drivePath))
        return fallback;
    return QIcon(plat::pathToQ(drivePath));
}

} // namespace

frmUploadMenu* frmUploadMenu::loaded() { return gLoaded; }

// A visible screen is left where it is; after its To tree it returns to the place saved then, and
// the place is dropped so a later show is placed afresh.
void frmUploadMenu::showBack()
{
    if (isVisible())
        return;
    if (hiddenAt_)
        plat::showAt(this, *hiddenAt_);
    else
        show();
    hiddenAt_.reset();
}

// Qt::Window makes the screen a window of its own though the home menu owns it, and it deletes
// itself when closed; the hooks come first because they replace form, which Load then fills.
frmUploadMenu::frmUploadMenu(frmMain* home, Back back)
    : QDialog(home, Qt::Window),
      home_(home),
      back_(std::move(back))
{
    setObjectName("frmUploadMenu");
    setWindowTitle("Upload Data");
    setAttribute(Qt::WA_DeleteOnClose);
    gLoaded = this;

    installHooks();
    buildControls();
    connectEvents();

    guarded("frmUploadMenu-Form_Load", [this] { form.Load(); });
    refresh();
}

void frmUploadMenu::installHooks()
{
    // The moving and deleting dialogs live while the commands run.
    auto* meter = new QPointer<frmMeter>;
    connect(this, &QObject::destroyed, [meter] { delete meter; });
    desk::UploadMenu::Hooks hooks;
    // Shown: the wait cursor is pushed and a meter of the kind deleting_ names is opened with
    // `count` steps; hidden: the meter, if still there, is deleted and the cursor restored, each
    // push matched by one restore.
    hooks.meter = [this, meter](bool shown, int count) {
        // The busy pointer lasts as long as the moving or deleting dialog.
        if (shown) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            *meter = new frmMeter(deleting_ ? frmMeter::Delete : frmMeter::Move, form.lblDataType, this);
            (*meter)->setSteps(count);
            (*meter)->show();
        } else {
            if (*meter)
                delete meter->data();
            QApplication::restoreOverrideCursor();
        }
    };
    // Each step updates the meter, if any, and processEvents lets the screen repaint while the
    // command still runs.
    hooks.progress = [meter](const std::string& from, const std::string& to, int position) {
        if (frmMeter* m = *meter) {
            m->setFiles(from, to);
            m->setPosition(position);
        }
        QCoreApplication::processEvents();
    };
    // The chosen path type is mirrored to the home menu, when there is one, and shown there at
    // once.
    hooks.pathType = [this](int16_t type) {
        if (home_) {
            home_->menu.SetPathType(type);
            home_->refresh();
        }
    };
    // The placeholder runs modally, so the command waits until it is closed.
    hooks.construct = [this](const std::string& caption, const std::string& text) {
        // The placeholder deletes itself when it closes.
        auto* c = new frmConstruct(this);
        c->setWindowTitle(toQ(caption));
        c->setCaption(text);
        c->exec();
    };
    // The form is replaced by one built with the hooks before Load fills it.
    form = desk::UploadMenu(hooks);
}

void frmUploadMenu::buildControls()
{
    auto* menu = new QMenuBar(this);
    QMenu* file = menu->addMenu("&File");
    const PrinterAndHome end = addPrinterAndGoHome(file);
    mnuPrinterSetup = end.printer;
    mnuGoHome = end.goHome;
    // Named as the other screens' items are: tests find them by name.
    mnuPrinterSetup->setObjectName("mnuPrinterSetup");
    const PathTypeItems pathType = addPathTypeMenu(menu);
    mnuKalmor = pathType.kalmor;
    mnuManual = pathType.manual;

    QStyle* s = style();
    auto* grid = new QGridLayout(this);
    grid->setMenuBar(menu);
    grid->addWidget(label("lblFromPathTitle", "Upload From ...", this), 0, 0);
    lblFromPath = label("lblFromPath", {}, this);
    cmdFromBrowse = button("cmdFromBrowse", s->standardIcon(QStyle::SP_DirOpenIcon), {}, this);
    grid->addWidget(lblFromPath, 1, 0, 1, 3);
    grid->addWidget(cmdFromBrowse, 1, 3);
    grid->addWidget(label("lblToPathTitle", "Upload To ...", this), 2, 0);
    lblToPath = label("lblToPath", {}, this);
    cmdToBrowse = button("cmdToBrowse", s->standardIcon(QStyle::SP_DirOpenIcon), {}, this);
    grid->addWidget(lblToPath, 3, 0, 1, 3);
    grid->addWidget(cmdToBrowse, 3, 3);
    lblDataType = label("lblDataType", {}, this);
    grid->addWidget(lblDataType, 4, 0);
    lstFileNames = new QListWidget(this);
    lstFileNames->setObjectName("lstFileNames");
    lstFileNames->setMinimumSize(260, 200);
    grid->addWidget(lstFileNames, 5, 0, 1, 2);
    grid->addWidget(label("lblFileSelectionTitle", "File Selection :", this), 6, 0);
    lblFileSelection = label("lblFileSelection", {}, this);
    grid->addWidget(lblFileSelection, 6, 1);
    chkPrintUpload = new QCheckBox("Print file(s) while uploading", this);
    chkPrintUpload->setObjectName("chkPrintUpload");
    grid->addWidget(chkPrintUpload, 7, 0, 1, 2);
    cmdUpload = button("cmdUpload", s->standardIcon(QStyle::SP_ArrowDown), "Upload File(s)", this);
    cmdDelete999 = button("cmdDelete999", s->standardIcon(QStyle::SP_TrashIcon), "Delete *.999 Files", this);
    cmdEdit = button("cmdEdit", s->standardIcon(QStyle::SP_FileDialogContentsView), "Edit File(s)", this);
    cmdPrint = button("cmdPrint", s->standardIcon(QStyle::SP_FileIcon), "Print File(s)", this);
    cmdReduce = button("cmdReduce", s->standardIcon(QStyle::SP_MediaPlay), "Go to Data Reduction", this);
    cmdHome = button("cmdHome", s->standardIcon(QStyle::SP_ArrowBack), "Go Home", this);
    cmdComPort = button("cmdComPort", s->standardIcon(QStyle::SP_DriveNetIcon), {}, this);
    // The command buttons stand in one column; the stretch pushes the Com Port button and its
    // label to the bottom.
    auto* column = new QVBoxLayout;
    for (QToolButton* b : {cmdUpload, cmdDelete999, cmdEdit, cmdPrint, cmdReduce, cmdHome})
        column->addWidget(b);
    column->addStretch();
    column->addWidget(cmdComPort);
    column->addWidget(label("lblComPort", "Com Port", this));
    grid->addLayout(column, 5, 2, 3, 2);
    sbrUpload = new QStatusBar(this);
    sbrUpload->setObjectName("sbrUpload");
    sbrPanel2 = new QLabel(sbrUpload);
    sbrPanel2->setObjectName("sbrPanel2");
    sbrUpload->addPermanentWidget(sbrPanel2);
    grid->addWidget(sbrUpload, 8, 0, 1, 4);
}

void frmUploadMenu::connectEvents()
{
    // Every command refreshes the screen afterwards, so the screen shows what the command left.
    auto run = [this](const char* source, const std::function<void()>& work) {
        guarded("frmUploadMenu-" + std::string(source), work);
        refresh();
    };
    // An entry shows a file's name as the file system gives it and keeps its
    // bytes, which the upload names the file by.
    connect(lstFileNames, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        form.Select(listedName(item));
        lblFileSelection->setText(item ? item->text() : QString());
    });
    connect(chkPrintUpload, &QCheckBox::toggled, this, [this](bool on) { form.printChecked = on; });
    connect(cmdUpload, &QToolButton::clicked, this, [this, run] {
        // Set before the command runs, so the meter hook opens the moving dialog, not the deleting
        // one.
        deleting_ = false;
        run("cmdUpload", [this] { form.Upload(); });
    });
    connect(cmdDelete999, &QToolButton::clicked, this, [this, run] {
        deleting_ = true;
        run("cmdDelete999", [this] { form.Delete999(); });
    });
    connect(cmdEdit, &QToolButton::clicked, this, [this, run] { run("cmdEdit", [this] { form.Edit(); }); });
    connect(cmdFromBrowse, &QToolButton::clicked, this,
            [this, run] { run("cmdFromBrowse", [this] { form.FromBrowse(); }); });
    // When ToBrowse declines, the screen stays up; otherwise its place is saved and it hides while
    // the modal tree runs. Only if it is still the loaded screen afterwards is the To folder
    // unmarked, the totals redone and the screen shown again.
    connect(cmdToBrowse, &QToolButton::clicked, this, [this, run] {
        run("cmdToBrowse", [this] {
            if (!form.ToBrowse())
                return;
            // Back where it stood once the tree closes (which shows it
            // again through its hand-over), not where the window manager
            // would put it afresh.
            hiddenAt_ = plat::placeOf(this);
            hide();
            OpenTree(this, desk::mode::Upload, form.lblToPath, back_);
            if (gLoaded == this) {
                form.toRed = false;
                form.TotalUpdate();
                showBack();
            }
        });
    });
    // Stay keeps the screen; otherwise the owner and the way back are copied before the screen is
    // queued for deletion, and the tree or the reduction screen opens on the folder the form gave.
    connect(cmdReduce, &QToolButton::clicked, this, [this, run] {
        std::string folder;
        desk::UploadMenu::Next next = desk::UploadMenu::Next::Stay;
        run("cmdReduce", [&] { next = form.Reduce(folder); });
        if (next == desk::UploadMenu::Next::Stay)
            return;
        QWidget* owner = home_;
        const Back back = back_;
        // Cleared first, so a route run from the next screen builds a new upload screen.
        gLoaded = nullptr;
        hide();
        deleteLater();
        if (next == desk::UploadMenu::Next::Tree)
            OpenTree(owner, desk::mode::Reduce, folder, back);
        else
            ShowReduce(owner, folder, back);
    });
    connect(cmdHome, &QToolButton::clicked, this, [this] { leaveHome(); });
    connect(mnuGoHome, &QAction::triggered, this, [this] { leaveHome(); });
    connect(cmdComPort, &QToolButton::clicked, this, [this] { form.ComPort(); });
    // Path type 1 is the Kalmor item, 2 the manual item.
    connect(mnuKalmor, &QAction::triggered, this, [this, run] { run("mnuKalmor", [this] { form.SetPathType(1); }); });
    connect(mnuManual, &QAction::triggered, this, [this, run] { run("mnuManual", [this] { form.SetPathType(2); }); });
    connect(mnuPrinterSetup, &QAction::triggered, this, [] {
        guarded("frmUploadMenu-mnuPrinterSetup", [] {
            // The setup opens with one copy and pages 0 to 0, and what it returns is not used.
            int copies = 1, fromPage = 0, toPage = 0;
            PrinterSetup(copies, fromPage, toPage);
        });
    });
}

// The folder handed over by the tree goes to the form; refresh then shows the new To path and
// list.
void frmUploadMenu::setToPath(const std::string& folder)
{
    guarded("frmUploadMenu-TotalUpdate", [&] { form.SetToPath(folder); });
    refresh();
}

void frmUploadMenu::refresh()
{
    QStyle* s = style();
    cmdUpload->setIcon(fileIcon(form.uploadIcon, s->standardIcon(QStyle::SP_ArrowDown)));
    if (!form.uploadTip.empty())
        cmdUpload->setToolTip(toQ(form.uploadTip));
    cmdReduce->setIcon(fileIcon(form.reduceIcon, s->standardIcon(QStyle::SP_MediaPlay)));
    if (!form.reduceTip.empty())
        cmdReduce->setToolTip(toQ(form.reduceTip));
    lblFromPath->setText(shownQ(form.lblFromPath));
    lblToPath->setText(shownQ(form.lblToPath));
    // A path the form marks red is shown in red, otherwise in black.
    lblFromPath->setStyleSheet(form.fromRed ? "color: rgb(255, 0, 0)" : "color: black");
    lblToPath->setStyleSheet(form.toRed ? "color: rgb(255, 0, 0)" : "color: black");
    lblDataType->setText(toQ(form.lblDataType));
    // The selection is copied before the list is cleared; the row with that name is made current
    // with signals off, so the re-selection does not go back to form.Select.
    const std::string selection = form.lblFileSelection;
    lstFileNames->blockSignals(true);
    lstFileNames->clear();
    for (const auto& line : form.list)
        addNamedItem(lstFileNames, line);
    for (int i = 0; i < lstFileNames->count(); ++i)
        if (listedName(lstFileNames->item(i)) == selection) {
            lstFileNames->setCurrentRow(i);
            break;
        }
    lstFileNames->blockSignals(false);
    // The label shows the form's selection even when no row carries that name.
    lblFileSelection->setText(shownQ(selection));
    // Signals are off so setting the box does not write back through toggled.
    chkPrintUpload->blockSignals(true);
    chkPrintUpload->setChecked(form.printChecked);
    chkPrintUpload->blockSignals(false);
    // The bin shows full or empty as the form reports .999 files.
    const std::string bin = AppPath() + (form.trashFull ? "graphics\\trashfull.ico" : "graphics\\trashempty.ico");
    cmdDelete999->setIcon(fileIcon(bin, s->standardIcon(QStyle::SP_TrashIcon)));
    cmdPrint->setEnabled(form.printEnabled);
    mnuPrinterSetup->setEnabled(form.printEnabled);
    mnuKalmor->setChecked(form.kalmorChecked);
    mnuManual->setChecked(form.manualChecked);
    sbrPanel2->setText(toQ(form.panel2));
}

// gLoaded is cleared before going home, so opening the upload screen from the home menu builds a
// new one instead of reusing this one.
void frmUploadMenu::leaveHome()
{
    guarded("frmUploadMenu-cmdHome", [this] { form.Home(); });
    gLoaded = nullptr;
    hide();
    deleteLater();
    back_.goHome();
}

// Esc and the close box leave for home like the Home button.
void frmUploadMenu::reject() { leaveHome(); }

} // namespace deskui
