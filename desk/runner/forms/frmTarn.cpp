// The runner window.
#include "runnerForms.h"

#include "formParts.h"
#include "basGeneral.h"
#include "folderTree.h"
#include "kalmor/paths.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QFontDatabase>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyle>
#include <QToolButton>

namespace deskui {

using desk::Export;
using desk::FileBox;

namespace {

// A quarter larger than the design's own scale of 15 twips a pixel.
constexpr Twips px{12};

// Takes design positions in twips and converts them through px; a bordered label gets a plain box
// and a fixed height of 285 twips, while any other label keeps the height of its text.
QLabel* label(const char* name, const QString& text, QWidget* parent, int left, int top, int width = 0,
              bool bordered = false)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    if (bordered)
        l->setFrameStyle(QFrame::Box | QFrame::Plain);
    l->move(px(left), px(top));
    if (width)
        l->resize(px(width), bordered ? px(285) : l->sizeHint().height());
    else
        l->adjustSize();
    return l;
}

// A picture button placed in twips.
QToolButton* twipsButton(const char* name, const QIcon& icon, const QString& tip, QWidget* parent, int left, int top,
                         int width, int height)
{
    // Every argument, size included, is converted from twips to pixels before pictureButton places
    // the button.
    return pictureButton(name, icon, tip, parent, px(left), px(top), px(width), px(height));
}

} // namespace

// form is built from hooks() before the body runs; the hooks capture this and reach widgets, so
// the form must not call them until buildControls has made those widgets, which is why Load comes
// only after it.
frmTarn::frmTarn(QWidget* parent, Back back)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      form(hooks()),
      back_(std::move(back))
{
    setObjectName("frmTarn");
    setWindowTitle(desk::kRunTitle);
    buildMenus();
    buildControls();
    connectEvents();

    // refresh runs after Load even when Load fails inside guarded, so the controls still show
    // whatever state the form holds.
    guarded("frmTarn-LoadForm", [this] { form.Load(); });
    refresh();
}

void frmTarn::reopen()
{
    guarded("frmTarn-LoadForm", [this] { form.Reopen(); });
    refresh();
}

desk::TarnForm::Hooks frmTarn::hooks()
{
    // The busy hook stacks an override cursor for each true and removes one for each false, so
    // every busy(true) must be matched by a busy(false) or the wait cursor stays.
    return desk::TarnForm::Hooks{
        [this](const std::string& picture) { animate(picture); },
        [](bool busy) {
            if (busy)
                QApplication::setOverrideCursor(Qt::WaitCursor);
            else
                QApplication::restoreOverrideCursor();
        },
        [this](const std::string& input, const std::string& version) {
            // The runner is hidden while the viewer runs modally, parented to the runner's own
            // parent; the version is handed over before the directory, the order the viewer
            // expects.
            hiddenWhile(*this, [&] {
                frmOpenInput viewer(parentWidget());
                viewer.setVersion(version);
                viewer.setDirectory(input);
                viewer.exec();
            });
        },
        [this](const std::string& line) { appendLog(line); }};
}

void frmTarn::buildMenus()
{
    menu = new QMenuBar(this);
    QMenu* file = menu->addMenu("&File");
    mnuPrinterSetup = file->addAction("&Printer Setup");
    file->addSeparator();
    mnuGoHome = file->addAction("&Go Home");
    QMenu* options = menu->addMenu("&Options");
    QMenu* editorType = options->addMenu("Editor Type");
    mnuKalmorEditor = editorType->addAction("Kalmor Editor");
    mnuTextEditor = editorType->addAction("Text Editor");
    QMenu* exports = menu->addMenu("&Export");
    const char* exportCaptions[] = {"&Dbase Update (DBS File)", "&Shape (XYZ File)", "&Vetch (INU File)",
                                    "Z&emo (TRG File)", "S&tation (STA File)", "&Acad (SCR File)"};
    // Item e is stored at index e and named by ExportName(e), so exportItem and refresh can find
    // each item by its desk::Export value.
    for (int e = 0; e < 6; ++e) {
        mnuExport[static_cast<size_t>(e)] = exports->addAction(exportCaptions[e]);
        mnuExport[static_cast<size_t>(e)]->setObjectName(desk::ExportName(static_cast<Export>(e)));
        mnuExport[static_cast<size_t>(e)]->setCheckable(true);
    }
    mnuPrinterSetup->setObjectName("mnuPrinterSetup");
    mnuGoHome->setObjectName("mnuGoHome");
    mnuKalmorEditor->setObjectName("mnuKalmorEditor");
    mnuTextEditor->setObjectName("mnuTextEditor");
    // Both editor items are checkable, and refresh ticks exactly one of them from
    // form.kalmorEditor.
    mnuKalmorEditor->setCheckable(true);
    mnuTextEditor->setCheckable(true);
}

void frmTarn::buildControls()
{
    auto* client = new QWidget(this);
    // The client area starts below the menu bar's own height, so the twips positions of every
    // control are measured from there.
    const int top = menu->sizeHint().height();
    client->setGeometry(0, top, px(6780), px(4485));
    menu->setGeometry(0, 0, px(6780), top);
    // The run log below the controls: it grows with the window.
    lblLogTitle = new QLabel("Run Log :", this);
    lblLogTitle->setObjectName("lblLogTitle");
    lblLogTitle->adjustSize();
    lblLogTitle->move(px(120), top + px(4485));
    txtLog = new QPlainTextEdit(this);
    txtLog->setObjectName("txtLog");
    txtLog->setReadOnly(true);
    txtLog->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // A refusal's reason is one long line: it wraps at the window's edge
    // rather than run past it. The iteration lines are columns of figures,
    // short enough to stay whole.
    txtLog->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtLog->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // logTop marks where the log starts, four pixels under its title, and resizeEvent uses it to
    // place the log.
    logTop = lblLogTitle->geometry().bottom() + 4;
    const int logLines = 10;
    // The log's height fits ten lines plus its frame on both sides and 8 pixels; with a line
    // spacing of 15 and a frame width of 1 that is 150 + 2 + 8 = 160.
    const int logHeight = txtLog->fontMetrics().lineSpacing() * logLines + 2 * txtLog->frameWidth() + 8;
    setMinimumSize(px(6780), logTop + logHeight + px(120));
    // The window opens at its minimum size, and the resize that follows lets resizeEvent give the
    // log its place.
    resize(minimumSize());

    lblInputTitle = label("lblInputTitle", "Master Input File :", client, 120, 120);
    txtInput = new QLineEdit(client);
    txtInput->setObjectName("txtInput");
    txtInput->setGeometry(px(120), px(360), px(4575), px(375));
    cmdBrowse = twipsButton("cmdBrowse", style()->standardIcon(QStyle::SP_DirOpenIcon), "Browse for Input File", client,
                            4920, 240, 1095, 615);
    lblVersionTitle = label("lblVersionTitle", "Version :", client, 120, 840);
    cmbVersion = new QComboBox(client);
    cmbVersion->setObjectName("cmbVersion");
    cmbVersion->setGeometry(px(120), px(1080), px(1935), px(315));
    cmdViewVersion = twipsButton("cmdViewVersion", style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                 "Veiw version notes", client, 2280, 960, 615, 615);
    fraOptions = new QGroupBox(client);
    fraOptions->setObjectName("fraOptions");
    fraOptions->setGeometry(px(4920), px(1080), px(1695), px(2175));
    cmdEdit = twipsButton("cmdEdit", style()->standardIcon(QStyle::SP_FileDialogDetailedView), {}, fraOptions, 120,
                          1440, 615, 615);
    cmdPrint = twipsButton("cmdPrint", style()->standardIcon(QStyle::SP_DialogSaveButton), {}, fraOptions, 960, 1440,
                           615, 615);
    chkInputFile = new QCheckBox("Input File", fraOptions);
    chkParFile = new QCheckBox("Parameter File", fraOptions);
    chkOutputFile = new QCheckBox("OutputFile", fraOptions);
    // The three boxes sit 360 twips apart, at rows 360, 720 and 1080.
    int row = 360;
    for (QCheckBox* c : {chkInputFile, chkParFile, chkOutputFile}) {
        c->move(px(120), px(row));
        c->adjustSize();
        row += 360;
    }
    chkInputFile->setObjectName("chkInputFile");
    chkParFile->setObjectName("chkParFile");
    chkOutputFile->setObjectName("chkOutputFile");
    lblParTitle = label("lblParTitle", "Parameter File :", client, 120, 1560);
    lblPar = label("lblPar", {}, client, 120, 1800, 4575, true);
    lblOutputTitle = label("lblOutputTitle", "Output File :", client, 120, 2160);
    lblOutput = label("lblOutput", {}, client, 120, 2400, 4575, true);
    lblTarnTitle = label("lblTarnTitle", "Adjustment Type :", client, 120, 2760);
    cmbTarn = new QComboBox(client);
    cmbTarn->setObjectName("cmbTarn");
    cmbTarn->setGeometry(px(120), px(3000), px(2655), px(315));
    // The items come in kMethods order, so a combo index equals form.methodIndex.
    for (const desk::Method* m : desk::kMethods)
        cmbTarn->addItem(m->text);
    lblStart = label("lblStart", "Start", client, 2880, 3000);
    lblStartReturn = label("lblStartReturn", {}, client, 3360, 3000, 435, true);
    lblGo = label("lblGo", "Go", client, 3840, 3000);
    lblGoReturn = label("lblGoReturn", {}, client, 4320, 3000, 435, true);
    cmdHome = twipsButton("cmdHome", graphic("exit.png", QStyle::SP_ArrowBack, this), {}, client, 1560, 3600, 975, 615);
    cmdTarn = twipsButton("cmdTarn", graphic("tarn.png", QStyle::SP_MediaPlay, this), {}, client, 4560, 3600, 615, 615);
    aniTarn = new QLabel(client);
    aniTarn->setObjectName("aniTarn");
    aniTarn->setGeometry(px(2880), px(1560), px(1455), px(1335));
    aniTarn->setAlignment(Qt::AlignCenter);
    // The clip label stays hidden until animate gives it a picture.
    aniTarn->hide();
}

void frmTarn::connectEvents()
{
    // Runs each handler inside guarded under the name "frmTarn-" plus the source, then refreshes
    // whether or not the work failed.
    auto on = [this](auto* sender, auto signal, const char* source, auto work) {
        connect(sender, signal, this, [this, source, work] {
            guarded(std::string("frmTarn-") + source, work);
            refresh();
        });
    };
    // Every edit reaches SetInput at once; refresh blocks this box's signals, so writing the
    // form's text back raises no second call.
    connect(txtInput, &QLineEdit::textChanged, this, [this](const QString& t) {
        guarded("frmTarn-txtInput", [&] { form.SetInput(nameFromQ(t)); });
        refresh();
    });
    // The method chosen stays chosen while other controls are used.
    connect(cmbTarn, qOverload<int>(&QComboBox::activated), this, [this](int i) { form.methodIndex = i; });
    connect(cmbVersion, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        guarded("frmTarn-cmbVersion", [&] { form.SelectVersion(i); });
        refresh();
    });
    on(cmdBrowse, &QToolButton::clicked, "cmdBrowse", [this] { form.Browse(); });
    // The method index is read from the combo just before the run, and the log is cleared so it
    // holds only this run's lines.
    on(cmdTarn, &QToolButton::clicked, "cmdTarn", [this] {
        form.methodIndex = cmbTarn->currentIndex();
        txtLog->clear();
        form.Run();
    });
    on(cmdViewVersion, &QToolButton::clicked, "cmdViewVersion", [this] { form.ViewVersion(); });
    on(cmdEdit, &QToolButton::clicked, "cmdEdit", [this] { form.Edit(); });
    on(cmdPrint, &QToolButton::clicked, "cmdPrint", [this] { form.Print(); });
    // clicked fires only on the user's click and not on setChecked, so refresh setting the boxes
    // does not call ClickBox again.
    for (FileBox b : {FileBox::Input, FileBox::Par, FileBox::Output})
        connect(check(b), &QCheckBox::clicked, this, [this, b](bool ticked) {
            form.ClickBox(b, ticked);
            refresh();
        });
    on(mnuKalmorEditor, &QAction::triggered, "mnuKalmorEditor", [this] { form.ChooseEditor(false); });
    on(mnuTextEditor, &QAction::triggered, "mnuTextEditor", [this] { form.ChooseEditor(true); });
    on(mnuPrinterSetup, &QAction::triggered, "mnuPrinterSetup", [this] { form.PrinterSetupItem(); });
    // Only the button writes the last path; the menu item and reject leave without it.
    connect(cmdHome, &QToolButton::clicked, this, [this] { goHome(true); });
    connect(mnuGoHome, &QAction::triggered, this, [this] { goHome(false); });
    for (int e = 0; e < 6; ++e)
        on(mnuExport[static_cast<size_t>(e)], &QAction::triggered, desk::ExportName(static_cast<Export>(e)),
           [this, e] { form.ExportFile(static_cast<Export>(e)); });
}

QCheckBox* frmTarn::check(FileBox b) const
{
    // Any value other than Input or Par gives the output box.
    return b == FileBox::Input ? chkInputFile : b == FileBox::Par ? chkParFile : chkOutputFile;
}

void frmTarn::setInput(const std::string& path)
{
    // The line edit's change handler hands the path on to form.SetInput.
    txtInput->setText(shownQ(path));
}

void frmTarn::refresh()
{
    const QSignalBlocker b1(txtInput), b2(cmbVersion), b3(cmbTarn);
    // The text is rewritten only when it differs from the form's, so the cursor is not moved while
    // the user types.
    if (nameFromQ(txtInput->text()) != form.txtInput)
        txtInput->setText(shownQ(form.txtInput));
    QStringList entries;
    for (const auto& v : form.versions)
        entries << toQ(v);
    QStringList shown;
    for (int i = 0; i < cmbVersion->count(); ++i)
        shown << cmbVersion->itemText(i);
    // The version list is rebuilt only when its entries changed; otherwise the combo is left as it
    // is.
    if (shown != entries) {
        cmbVersion->clear();
        cmbVersion->addItems(entries);
    }
    cmbVersion->setCurrentIndex(form.versionIndex);
    cmbVersion->setEnabled(form.cmbVersionEnabled);
    cmdViewVersion->setEnabled(form.cmdViewVersionEnabled);
    auto colour = [](QLabel* l, const std::string& text, bool red) {
        l->setText(shownQ(text));
        l->setStyleSheet(red ? "color: rgb(255, 0, 0);" : "color: rgb(0, 0, 0);");
    };
    colour(lblPar, form.lblPar, form.parRed);
    colour(lblOutput, form.lblOutput, form.outputRed);
    for (FileBox b : {FileBox::Input, FileBox::Par, FileBox::Output}) {
        check(b)->setEnabled(form.box(b).enabled);
        check(b)->setChecked(form.box(b).ticked);
    }
    cmbTarn->setCurrentIndex(form.methodIndex);
    lblStartReturn->setText(toQ(form.lblStartReturn));
    lblGoReturn->setText(toQ(form.lblGoReturn));
    mnuKalmorEditor->setChecked(form.kalmorEditor);
    mnuTextEditor->setChecked(!form.kalmorEditor);
    fraOptions->setTitle(toQ(form.frameCaption));
    // Each export item's enabled and checked state comes from form.exports at the same index as
    // the item.
    for (int e = 0; e < 6; ++e) {
        mnuExport[static_cast<size_t>(e)]->setEnabled(form.exports[static_cast<size_t>(e)].enabled);
        mnuExport[static_cast<size_t>(e)]->setChecked(form.exports[static_cast<size_t>(e)].checked);
    }
    mnuPrinterSetup->setEnabled(form.printerSetupEnabled);
    cmdPrint->setEnabled(form.printEnabled);
}

void frmTarn::animate(const std::string& picture) { ShowClip(aniTarn, picture); }

void frmTarn::appendLog(const std::string& line)
{
    txtLog->appendPlainText(shownQ(line));
    txtLog->ensureCursorVisible();
    // The run holds this thread: let the line appear as it arrives.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void frmTarn::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The log fills the width less 120 twips on each side, and the height from logTop down to 120
    // twips above the bottom.
    txtLog->setGeometry(px(120), logTop, width() - 2 * px(120), height() - logTop - px(120));
}

// The method index and the form's state are kept before the optional Home; done closes the modal
// loop, then back_ leads on to the home screen.
void frmTarn::goHome(bool writeLastPath)
{
    form.methodIndex = cmbTarn->currentIndex();
    form.Keep();
    if (writeLastPath)
        guarded("frmTarn-cmdHome", [this] { form.Home(); });
    done(Accepted);
    back_.goHome();
}

void frmTarn::reject() { goHome(false); }

// ---- the home menu's way in ---------------------------------------------------------

void OpenRunner(QWidget* parent, const std::string& input, const Back& back)
{
    // reopen restores what the runner was left with; a non-empty input then replaces its input
    // box.
    frmTarn runner(parent, back);
    runner.reopen();
    if (!input.empty())
        runner.setInput(input);
    runner.exec();
}

void InstallRunnerScreens(frmMain& home)
{
    // QPointer turns null if the home menu is deleted, and the runner then opens without a parent.
    QPointer<frmMain> menu(&home);
    home.routes[desk::Screen::Tarn] = [menu](const desk::ButtonAction&, const Back& back) {
        OpenRunner(menu, {}, back);
    };
}

} // namespace deskui
