#include "zemoframe.h"
#include "formats/textrules.h"
#include "zemoindicators.h"

#include "zemo/coupling.h"
#include "zemo/help.h"
#include "zemo/settingsdialogs.h"
#include "zemo/settingsfile.h"
#include "zemo/simfiles.h"
#include "zemo/views.h"
#include "zemocanvas.h"
#include "zemocommands.h"
#include "zemoprint.h"
#include "zemoviews.h"

#include "kalmor/fs.h"
#include "kalmor/paths.h"
#include "kalmor/qtplat.h"
#include "kalmor/ui.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyleOptionMenuItem>
#include <QStyleOptionTitleBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>
#include <exception>

namespace zemo {

namespace {

constexpr const char* kIdProperty = "zemoId";
constexpr const char* kProjectFilter = "ZEMO Projects (*.SIM)|*.SIM|";

int idOf(const QAction* a) { return a->property(kIdProperty).toInt(); }

// A gap of the tool bar, as wide as its entry says.
class Separator : public QWidgetAction {
public:
    Separator(int width, QObject* parent) : QWidgetAction(parent), width_(width)
    {
        setProperty(kIdProperty, -width);
    }

protected:
    QWidget* createWidget(QWidget* parent) override
    {
        auto* w = new QWidget(parent);
        w->setFixedWidth(width_);
        return w;
    }

private:
    int width_;
};

// A menu of the frame's bar. Its items are the actions whose pictures the
// tool bar shows; the menu shows their text alone and keeps no room for a
// picture.
class TextMenu : public QMenu {
public:
    using QMenu::QMenu;

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override
    {
        QMenu::initStyleOption(option, action);
        option->icon = QIcon();
        option->maxIconWidth = 0;
    }
};

// A tool-bar entry: the command's one action, or a gap.
QAction* toolEntry(int entry, const zemoDecoratedMDIFrame& frame, QObject* parent)
{
    if (entry < 0)
        return new Separator(-entry, parent);
    return frame.action(entry);
}

// The one file dialog of the document's commands: the file name empty, the
// filter set for each use, starting in `folder` (empty: the platform's
// choice); "" on Cancel.
std::string fileDialog(plat::FileDialogRequest::Kind kind, const char* title, const char* filter,
                       const std::string& folder)
{
    plat::FileDialogRequest r;
    r.kind = kind;
    r.title = title;
    r.filter = filter;
    r.initDir = folder;
    return plat::ui().fileDialog(r);
}

// The folder of a named document ("D:\\SIM\\"), where its dialogs start.
std::string folderOf(const zemoMDIClient& doc)
{
    if (!doc.bFileOpen || !doc.bFileNamed)
        return {};
    const size_t cut = doc.OpenName.find_last_of('\\');
    return cut == std::string::npos ? std::string() : doc.OpenName.substr(0, cut + 1);
}

void infoBox(const std::string& text, const std::string& title = kAppTitle,
             plat::Icon icon = plat::Icon::Information)
{
    plat::ui().msgBox(text, title, plat::Buttons::OK, icon);
}

} // namespace

// --- About and Disclaimer

zemoInfoBox::zemoInfoBox(int templateId)
{
    const bool about = templateId == dlgAbout;
    setWindowTitle(about ? "About ZEMO" : "ZEMO - Disclaimer");
    setWindowIcon(QIcon(ZemoPixmap(kIconMain)));
    auto* box = new QVBoxLayout(this);
    auto* text = new QLabel(
        about ? "ZEMO\n\nNetwork design simulator: lays out theodolites, points and scale bars,\n"
                "simulates their observations and shows the expected precision."
              : "ZEMO - Disclaimer\n\nThe results of this simulator are estimates of the precision a\n"
                "planned network can reach. Check every design against the survey itself.",
        this);
    box->addWidget(text);
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("ok");
    ok->setDefault(true);
    box->addWidget(ok, 0, Qt::AlignHCenter);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

// --- Application

zemoApp::zemoApp() { qApp->installEventFilter(this); }

zemoApp::~zemoApp()
{
    qApp->removeEventFilter(this);
    if (ContextHelp)
        QApplication::restoreOverrideCursor();
}

void zemoApp::CreateMainWindow() { frame_ = std::make_unique<zemoDecoratedMDIFrame>(*this); }

void zemoApp::InitMainWindow()
{
    CreateMainWindow();
    // The About box comes before the frame is shown.
    CmHelpAbout();
    frame_->showMaximized();
}

bool zemoApp::CanClose() { return !frame_ || frame_->client().CanClose(); }

void zemoApp::CmHelpContents()
{
    ZemoHelp(0);
    HelpState = 1;
}

void zemoApp::CmHelpUsing()
{
    ZemoHelp(cmHelpUsing);
    HelpState = 1;
}

void zemoApp::CmHelpAbout()
{
    zemoInfoBox box(dlgAbout);
    // Over the frame; before the frame is shown, over the window the
    // program was started from (the launcher), else the screen's middle.
    box.adjustSize();   // placed at the size it shows, not a window's default
    plat::placeWindow(&box, frame_ && frame_->isVisible() ? frame_.get() : nullptr);
    box.exec();
}

void zemoApp::CmHelpDisclaim()
{
    zemoInfoBox box(dlgDisclaimer);
    // Over the frame; before the frame is shown, over the window the
    // program was started from (the launcher), else the screen's middle.
    box.adjustSize();   // placed at the size it shows, not a window's default
    plat::placeWindow(&box, frame_ && frame_->isVisible() ? frame_.get() : nullptr);
    box.exec();
}

bool zemoApp::ContextHelpFor(int id)
{
    if (!ContextHelp)
        return false;
    LeaveContextHelp();
    ZemoHelp(id);
    return true;
}

void zemoApp::LeaveContextHelp()
{
    if (!ContextHelp)
        return;
    ContextHelp = 0;
    HelpCursor.reset();
    QApplication::restoreOverrideCursor();
}

bool zemoApp::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !frame_)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F1) {
        if (key->modifiers() & Qt::ShiftModifier) {
            if (!ContextHelp) {
                ContextHelp = 1;
                HelpCursor = ZemoCursor(kCursorHelp);
                QApplication::setOverrideCursor(*HelpCursor);
            }
            return true;
        }
        // F1 on a highlighted menu item: the item is chosen, and the
        // document window answers it with help instead of running it (a
        // greyed item too, so the request never waits for another command).
        if (auto* menu = qobject_cast<QMenu*>(watched); menu && menu->activeAction()) {
            if (const int id = idOf(menu->activeAction()); id > 0) {
                frame_->bHelpRequested = 1;
                menu->close();
                frame_->command(id);
                return true;
            }
        }
        CmHelpContents();
        return true;
    }
    if (key->key() == Qt::Key_Escape && ContextHelp) {
        LeaveContextHelp();
        return true;
    }
    return false;
}

// --- Frame

zemoDecoratedMDIFrame::zemoDecoratedMDIFrame(zemoApp& app) : app_(app)
{
    setWindowTitle(kAppTitle);
    setWindowIcon(QIcon(ZemoPixmap(kIconMain)));
    createActions();
    client_ = new zemoClientWindow(*this);
    setCentralWidget(client_);
    setMenu(kMenuNoDocument);
    setupSpeedBar();
    setupStatusBar();
    updateCommandEnabling();
}

zemoDecoratedMDIFrame::~zemoDecoratedMDIFrame()
{
    // The document window calls back into the frame while its views go:
    // it must go while the frame is still whole.
    delete client_;
    client_ = nullptr;
}

void zemoDecoratedMDIFrame::createActions()
{
    const std::vector<int> bar = ToolBar(true);
    for (const Command& c : Commands()) {
        auto* a = new QAction(QString::fromUtf8(c.menu ? c.menu : ""), this);
        a->setProperty(kIdProperty, c.id);
        if (c.hint) {
            a->setStatusTip(c.hint);
            a->setToolTip(c.hint);
        }
        // The picture is the tool bar's; the frame's menus show the text
        // alone (TextMenu).
        if (std::find(bar.begin(), bar.end(), c.id) != bar.end())
            a->setIcon(QIcon(ZemoPixmap(c.id)));
        if (c.id == cmCut) {
            a->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
            a->setShortcutContext(Qt::WindowShortcut);
        }
        const int id = c.id;
        connect(a, &QAction::triggered, this, [this, id] { command(id); });
        actions_.emplace(c.id, a);
    }
}

QAction* zemoDecoratedMDIFrame::action(int id) const
{
    const auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

void zemoDecoratedMDIFrame::setupSpeedBar()
{
    controlBar_ = new QToolBar(this);
    controlBar_->setObjectName(QString::number(kToolBarId));
    controlBar_->setMovable(false);
    controlBar_->setIconSize(QSize(20, 20));
    QFont f = controlBar_->font();
    f.setPointSize(10);
    f.setBold(false);
    f.setItalic(false);
    controlBar_->setFont(f);
    for (int entry : ToolBar(false))
        controlBar_->addAction(toolEntry(entry, *this, controlBar_));
    addToolBar(Qt::TopToolBarArea, controlBar_);
}

void zemoDecoratedMDIFrame::setupStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QString::number(kStatusBarId));
    picture_ = new QLabel(bar);
    picture_->setFrameShape(QFrame::Panel);
    picture_->setFrameShadow(QFrame::Sunken);
    setStatusCel(kStatusNeutralCel);
    message_ = new QLabel(bar);
    message_->setFrameShape(QFrame::Panel);
    message_->setFrameShadow(QFrame::Sunken);
    textBox_ = new QLabel(bar);
    textBox_->setFrameShape(QFrame::Panel);
    textBox_->setFrameShadow(QFrame::Sunken);
    textBox_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    textBox_->setFixedWidth(textBox_->fontMetrics().averageCharWidth() * 10 + 6);
    bar->addWidget(picture_);
    bar->addWidget(message_, 1);
    bar->addWidget(textBox_);
    indicators_ = new zemoModeIndicators(bar);
}

void zemoDecoratedMDIFrame::setStatusCel(int cel)
{
    const QPixmap strip = ZemoPixmap(kStatusStrip);
    const int w = strip.width() / kStatusCels;
    picture_->setPixmap(strip.copy(w * std::clamp(cel, 0, kStatusCels - 1), 0, w, strip.height()));
}

void zemoDecoratedMDIFrame::setMessage(const QString& text) { message_->setText(text); }
QString zemoDecoratedMDIFrame::message() const { return message_->text(); }
void zemoDecoratedMDIFrame::setTextBox(const QString& text) { textBox_->setText(text); }
QString zemoDecoratedMDIFrame::textBox() const { return textBox_->text(); }

bool zemoDecoratedMDIFrame::event(QEvent* event)
{
    // Hints go to the message area, beside the picture, not over the bar.
    if (event->type() == QEvent::StatusTip) {
        setMessage(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void zemoDecoratedMDIFrame::closeEvent(QCloseEvent* event)
{
    if (app_.CanClose())
        event->accept();
    else
        event->ignore();
}

void zemoDecoratedMDIFrame::setMenu(int menu)
{
    // The outgoing bar lives on until control is back in the loop; its
    // menus let go of the actions now, so each stands in one menu only.
    if (auto* old = qobject_cast<QMenuBar*>(menuWidget()))
        for (QMenu* m : old->findChildren<QMenu*>())
            for (QAction* a : m->actions())
                if (!a->isSeparator())
                    m->removeAction(a);
    auto* bar = new QMenuBar(this);
    for (const Popup& popup : MenuBar(menu)) {
        QMenu* m = new TextMenu(QString::fromStdString(popup.title), bar);
        bar->addMenu(m);
        for (const MenuItem& item : popup.items) {
            if (item.text.empty()) {
                m->addSeparator();
                continue;
            }
            QAction* a = action(item.id);
            // A bar may give the item another access key.
            a->setText(QString::fromStdString(item.text));
            // The item starts as the bar has it: checked or not, greyed or not.
            a->setCheckable(true);
            a->setChecked(item.checked);
            a->setCheckable(item.checked);
            a->setEnabled(!item.greyed);
            m->addAction(a);
        }
    }
    setMenuBar(bar);   // the old bar goes when control is back in the loop
    menu_ = menu;
}

QAction* zemoDecoratedMDIFrame::menuAction(int id) const
{
    QAction* a = action(id);
    if (!a)
        return nullptr;
    for (QMenu* m : menuBar()->findChildren<QMenu*>())
        if (m->actions().contains(a))
            return a;
    return nullptr;
}

QAction* zemoDecoratedMDIFrame::toolAction(int id) const
{
    QAction* a = action(id);
    return a && controlBar_->actions().contains(a) ? a : nullptr;
}

std::vector<int> zemoDecoratedMDIFrame::toolBarLayout() const
{
    std::vector<int> ids;
    for (QAction* a : controlBar_->actions())
        ids.push_back(idOf(a));
    return ids;
}

void zemoDecoratedMDIFrame::updateCommandEnabling()
{
    // One action per command: its menu item and its button follow it.
    for (const auto& [id, a] : actions_)
        a->setEnabled(client_->commandEnabled(id));
}

void zemoDecoratedMDIFrame::command(int id)
{
    // A tool holds the mouse for clicks in the views; a command given by
    // the keyboard meanwhile may open a box the pointer must reach.
    if (!ToolOf(id))
        client_->releaseViewCapture();
    if (app_.ContextHelpFor(id)) {
        // A checkable item turned its own mark as it was chosen; help ran
        // nothing, so the marks show the project again.
        if (client_->doc.bFileOpen)
            client_->checkViewItems();
        return;
    }
    const Command* c = CommandOf(id);
    if (!client_->EvCommand(id) && c) {
        switch (c->handler) {
        case Handler::HelpContents: app_.CmHelpContents(); break;
        case Handler::HelpUsing: app_.CmHelpUsing(); break;
        case Handler::HelpAbout: app_.CmHelpAbout(); break;
        case Handler::HelpDisclaim: app_.CmHelpDisclaim(); break;
        case Handler::Exit: close(); break;
        case Handler::Cascade:
            client_->restoreIcons();
            client_->cascade();
            break;
        case Handler::Tile:
            client_->restoreIcons();
            client_->tileSubWindows();
            break;
        case Handler::ArrangeIcons: {
            // The icons in a row along the bottom of the area.
            int x = 0;
            for (QMdiSubWindow* w : client_->subWindowList())
                if (w->isMinimized()) {
                    w->move(x, client_->viewport()->height() - w->height());
                    x += w->width();
                }
            break;
        }
        default: break;
        }
    }
    updateCommandEnabling();
}

// --- Document window

zemoClientWindow::zemoClientWindow(zemoDecoratedMDIFrame& frame) : frame_(frame)
{
    for (int entry : DocumentGadgets())
        Gadget.push_back(toolEntry(entry, frame, this));
    doc.ReadSettings(settingsFileLookup());
    doc.SetScaleFactors(screen());
    doc.TrigInit();
    commands = std::make_unique<zemoCommands>(*this, frame);
    doc.statusMessage = [this](const std::string& text) { commands->StatBarMessage(text); };
    // The print commands follow the active view.
    connect(this, &QMdiArea::subWindowActivated, this, [this] { frame_.updateCommandEnabling(); });
}

zemoClientWindow::~zemoClientWindow()
{
    disconnect(this, nullptr, nullptr, nullptr);
    commands.reset();
    // The views read the document: they go first.
    for (auto*& c : child) {
        delete c;
        c = nullptr;
    }
}

ScreenMetrics zemoClientWindow::screen() const
{
    ScreenMetrics m;
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        m.widthPixels = s->size().width();
        m.heightPixels = s->size().height();
        m.widthMm = static_cast<int>(s->physicalSize().width());
        m.heightMm = static_cast<int>(s->physicalSize().height());
    }
    // A screen that tells no size is taken as one of 96 pixels an inch.
    if (m.widthPixels <= 0 || m.heightPixels <= 0) {
        m.widthPixels = 1024;
        m.heightPixels = 768;
    }
    if (m.widthMm <= 0 || m.heightMm <= 0) {
        m.widthMm = m.widthPixels * 254 / 960;
        m.heightMm = m.heightPixels * 254 / 960;
    }
    return m;
}

bool zemoClientWindow::commandEnabled(int id) const
{
    switch (id) {
    case cmFileNew: case cmFileOpen: case cmExit: case cmHelpAbout: case cmHelpDisclaim:
    case cmHelpContents: case cmHelpUsing:
        return true;
    case cmCut:
        return doc.bFileOpen && CutEnabled(doc);
    case cmEllipses:
        return doc.bFileOpen && !ellipsesGreyed;
    case cmFilePrint: case cmFilePrintSetup: case cmFilePrintPreview:
        return CmPrintEnable();
    default:
        return doc.bFileOpen;
    }
}

bool zemoClientWindow::EvCommand(int id)
{
    if (frame_.bHelpRequested) {
        frame_.bHelpRequested = 0;
        if (HasMenuHelp(id))
            ZemoHelp(id);
        else
            infoBox(kNoMenuHelp, "ZEMO Information");
        return true;
    }
    const Command* c = CommandOf(id);
    if (!c)
        return false;
    switch (c->handler) {
    case Handler::FileNew: CmFileNew(); return true;
    case Handler::FileOpen: CmFileOpen(); return true;
    case Handler::FileClose: CmFileClose(); return true;
    case Handler::Save: CmSaveFile(); return true;
    case Handler::SaveAs: CmSaveAsFile(); return true;
    case Handler::Import: CmImportFile(); return true;
    case Handler::Export: CmExportFile(); return true;
    case Handler::PrintSetup: CmFilePrintSetup(); return true;
    case Handler::Print: return RunPrintCommand(*this, frame_.app(), id);
    default:
        // The layout, object, measure and window commands of the document.
        return commands->run(id);
    }
}

bool zemoClientWindow::pathFits(const std::string& path)
{
    std::string native = path;
    try {
        native = plat::toNative(path);
    } catch (const std::exception&) {
        // A path on no drive is judged as it was given.
    }
    if (plat::nativePathFits(native))
        return true;
    infoBox(TooLongPathMessage(path), kAppTitle, plat::Icon::Exclamation);
    return false;
}

int zemoClientWindow::SaveChange()
{
    const plat::Answer a = plat::ui().msgBox(SavePrompt(doc.OpenName), kAppTitle,
                                             plat::Buttons::YesNoCancel, plat::Icon::Question);
    const bool saved = a == plat::Answer::Yes && CmSaveFile();
    return SaveChangeAnswer(static_cast<int>(a), saved);
}

bool zemoClientWindow::closeDocument()
{
    if (doc.bFileDirty && SaveChange() == kPromptCancel)
        return false;
    frame_.setMessage({});
    frame_.setStatusCel(kStatusNeutralCel);
    doc.selectType = selNothing;
    doc.selection = 0;
    DestroyViews();
    DestroyMemory();
    doc.bFileOpen = false;
    DiscardOutput();
    return true;
}

void zemoClientWindow::CmFileNew()
{
    if (doc.bFileOpen && !closeDocument())
        return;
    doc.OpenName = "UNTITLED.SIM";
    for (int i = 0; i < 4; ++i) {
        doc.mdiX[i] = doc.mdiY[i] = 18 * i;
        doc.mdiWidth[i] = viewport()->width() - 40;
        doc.mdiHeight[i] = viewport()->height() - 40;
        doc.mdiFlags[i] = 1;
    }
    doc.Project.clear();
    doc.Task.clear();
    doc.Date.clear();
    doc.Comment.clear();
    doc.globalPos = 1;
    doc.globalTheo = 0;
    doc.globalPoint = 1;
    doc.globalSBar = 1;
    doc.cur_lump_index = 0;
    doc.cur_epoch_index = 0;
    doc.SDTheoLocFix = doc.SDTheoRotFix = doc.SDPointLocFix = 12700.0;
    doc.SDTheoLocApx = doc.SDTheoRotApx = doc.SDPointLocApx = 0.1;
    doc.SDTheoLocUnk = doc.SDTheoRotUnk = doc.SDPointLocUnk = 1e-20;
    doc.SDSBarLength = 0.0001;
    doc.hSDAngle = doc.vSDAngle = 0.0005;
    doc.SDDistance = doc.SDHeight = 0.001;
    doc.dataEntry = 0;
    doc.bIdeals = doc.bObject = doc.bName = true;
    doc.bAbbreviate = doc.bCollimate = doc.bDirect = doc.bDistance = doc.bHeight = doc.bEllipse = false;
    doc.magic = kMagicCurrent;
    if (!RunSettingsDialog(this, doc, dlgProjectInfo))
        return;
    doc.GetDefParmData(settingsFileLookup());
    if (!RunSettingsDialog(this, doc, dlgParameterInfo))
        return;
    doc.GetDefDisplayData(settingsFileLookup());
    doc.SetScaleFactors(screen());
    doc.SetWindowParms();
    doc.CreateMemory();
    CreateViews();
    checkViewItems();
    doc.bFileOpen = true;
    doc.bFileNamed = false;
    doc.bFileDirty = true;
}

void zemoClientWindow::CmFileOpen()
{
    const std::string folder = folderOf(doc);
    if (doc.bFileOpen && !closeDocument())
        return;
    const std::string path = fileDialog(plat::FileDialogRequest::Open, "Open", kProjectFilter, folder);
    if (path.empty() || !pathFits(path))
        return;
    OpenSIMFile(path);
}

bool zemoClientWindow::OpenSIMFile(const std::string& path)
{
    doc.OpenName = path;
    doc.CreateMemory();
    if (!ReadSimFile(doc))
        return false;
    doc.SetScaleFactors(screen());
    doc.SetWindowParms();
    doc.ProcessSimData();
    CreateViews();
    checkViewItems();
    doc.bFileOpen = true;
    doc.bFileNamed = true;
    doc.bFileDirty = false;
    doc.bValFile = LoadOutput(doc);
    if (TTextWindow* t = textView())
        t->ListingLoaded();
    return true;
}

void zemoClientWindow::CmFileClose() { closeDocument(); }

bool zemoClientWindow::CmSaveFile()
{
    if (!doc.bFileNamed)
        return CmSaveAsFile();
    return writeProject();
}

bool zemoClientWindow::CmSaveAsFile()
{
    const std::string chosen = fileDialog(plat::FileDialogRequest::Save, "Save As", kProjectFilter, folderOf(doc));
    if (chosen.empty())
        return false;
    const std::string name = SaveAsName(chosen);
    if (!pathFits(name))
        return false;
    doc.OpenName = name;
    frame_.setWindowTitle(QString::fromStdString(FrameTitle(true, doc.OpenName)));
    doc.bFileNamed = true;
    return writeProject();
}

bool zemoClientWindow::writeProject()
{
    GetWindowLayout();
    std::string reason;
    if (WriteSimFile(doc, &reason) != 0) {
        // The document keeps its changes: the user can save elsewhere.
        infoBox(SaveFailureText(doc.OpenName, reason), kAppTitle, plat::Icon::Critical);
        return false;
    }
    doc.bFileDirty = false;
    return true;
}

void zemoClientWindow::CmImportFile()
{
    const std::string path =
        fileDialog(plat::FileDialogRequest::Open, "Import Data File", "Target Files (*.TRG)|*.TRG|", folderOf(doc));
    if (path.empty() || !pathFits(path))
        return;
    doc.ImportName = path;
    if (!ReadTargetFile(doc, [this](int item, bool checked) { checkItem(item, checked); })) {
        infoBox("The target file " + path + " cannot be read.", kAppTitle, plat::Icon::Exclamation);
        return;
    }
    UpdateViews();
    doc.bFileDirty = true;
}

void zemoClientWindow::CmExportFile()
{
    doc.ExportName = ChangeFileExt(doc.OpenName, ".INP");
    // Enter answers No: the runner's and the editors' files are edited in place.
    const std::string question = ExportQuestion(ExportTargetOf(doc.ExportName), doc.ExportName);
    if (!question.empty() && plat::ui().msgBoxDefault(question, kAppTitle, plat::Buttons::YesNo, plat::Icon::Question,
                                                      plat::Answer::No) != plat::Answer::Yes) {
        infoBox(ExportKeptText(doc.ExportName), kAppTitle, plat::Icon::Information);
        return;
    }
    QApplication::setOverrideCursor(ZemoCursor(kCursorHourGlass));
    doc.SimulateObservations();
    std::string reason;
    const bool written = WriteInputFile(doc, &reason);
    QApplication::restoreOverrideCursor();
    if (!written)
        infoBox("The input file " + doc.ExportName + " could not be written: " + reason, kAppTitle,
                plat::Icon::Critical);
}

void zemoClientWindow::CmFilePrintSetup()
{
    if (!frame_.app().Printer)
        frame_.app().Printer = std::make_unique<PrinterSetup>();
    PrinterSetup& p = *frame_.app().Printer;
    // A print to file is offered beside the project, as File > Print offers it.
    plat::ui().printerSetup(p.copies, p.fromPage, p.toPage, PrintFileName(doc.OpenName));
}

bool zemoClientWindow::CmPrintEnable() const
{
    if (!doc.bFileOpen || !activeSubWindow())
        return false;
    return plat::ui().printerPresent();
}

bool zemoClientWindow::CanClose()
{
    if (!doc.bFileOpen)
        return true;
    if (doc.bFileDirty && SaveChange() == kPromptCancel)
        return false;
    DestroyViews();
    DestroyMemory();
    DiscardOutput();
    doc.bFileOpen = false;
    return true;
}

void zemoClientWindow::CreateViews()
{
    viewsSettled = false;
    for (int i = 0; i < 4; ++i) {
        QWidget* view = i < 3 ? static_cast<QWidget*>(new TZEMOWindow(*this, i))
                              : static_cast<QWidget*>(new TTextWindow(*this));
        child[i] = new zemoMDIChild(ViewTitle(i), view);
        addSubWindow(child[i]);
        // Where the project says, so a saved tiling comes back; an icon or
        // a maximised view restores to it too.
        if (doc.mdiWidth[i] > 0 && doc.mdiHeight[i] > 0)
            child[i]->setGeometry(doc.mdiX[i], doc.mdiY[i], doc.mdiWidth[i], doc.mdiHeight[i]);
        child[i]->showMinimized();
    }
    for (int i = 0; i < 4; ++i) {
        const ShowState s = ShowStateOf(doc.mdiFlags[i]);
        if (s == ShowState::Maximised)
            child[i]->showMaximized();
        else if (s == ShowState::Normal)
            child[i]->showNormal();
    }
    for (int i = 0; i < 4; ++i)
        if (IsActiveView(doc.mdiFlags[i]))
            setActiveSubWindow(child[i]);
    for (char& c : doc.OpenName)
        c = textrules::upperChar(c);
    frame_.setWindowTitle(QString::fromStdString(FrameTitle(true, doc.OpenName)));
    frame_.setMenu(kMenuDocument);
    ellipsesGreyed = false;
    QToolBar* bar = frame_.ControlBar();
    // Save, Print, a gap and Cut behind Open; the rest at the end.
    QAction* afterOpen = bar->actions().value(2);
    bar->insertActions(afterOpen, {Gadget[0], Gadget[1], Gadget[2], Gadget[3]});
    for (size_t k = 4; k < Gadget.size(); ++k)
        bar->addAction(Gadget[k]);
    Inserted = 1;
    // What showing the views still has to lay out is not the user's resize.
    QCoreApplication::sendPostedEvents();
    viewsSettled = true;
}

void zemoClientWindow::DestroyViews()
{
    viewsSettled = false;
    QMdiSubWindow* active = activeSubWindow();
    for (auto*& c : child)
        if (c && c != active) {
            removeSubWindow(c);
            delete c;
            c = nullptr;
        }
    for (auto*& c : child)
        if (c) {
            removeSubWindow(c);
            delete c;
            c = nullptr;
        }
    frame_.setWindowTitle(kAppTitle);
    for (QAction* g : Gadget)
        frame_.ControlBar()->removeAction(g);
    Inserted = 0;
    frame_.setMenu(kMenuNoDocument);
}

void zemoClientWindow::DestroyMemory()
{
    doc.theoList.clear();
    doc.pointList.clear();
    doc.sbarList.clear();
    doc.distList.clear();
    doc.heightList.clear();
    doc.nNumTheos = doc.nMaxTheos = doc.nNumPoints = doc.nMaxPoints = 0;
    doc.nNumSBars = doc.nMaxSBars = doc.nNumDists = doc.nMaxDists = 0;
    doc.nNumHeights = doc.nMaxHeights = 0;
}

void zemoClientWindow::DiscardOutput()
{
    doc.fileBuffer.clear();
    doc.maxLines = 0;
    doc.bValFile = false;
}

void zemoClientWindow::GetWindowLayout()
{
    const QMdiSubWindow* active = activeSubWindow();
    for (int i = 0; i < 4; ++i) {
        if (!child[i])
            continue;
        ShowState s = ShowState::Normal;
        if (child[i]->isMinimized())
            s = ShowState::Minimised;
        else if (child[i]->isMaximized())
            s = ShowState::Maximised;
        else {
            doc.mdiX[i] = child[i]->x();
            doc.mdiY[i] = child[i]->y();
            doc.mdiWidth[i] = child[i]->width();
            doc.mdiHeight[i] = child[i]->height();
        }
        doc.mdiFlags[i] = LayoutFlags(s, child[i] == active);
    }
}

void zemoClientWindow::restoreIcons()
{
    // The area arranges only windows that are not icons: Tile and Cascade
    // would otherwise leave a project opened as four icons as it was.
    for (QMdiSubWindow* w : subWindowList())
        if (w->isMinimized())
            w->showNormal();
}

void zemoClientWindow::cascade()
{
    // The area's own cascade sizes the views by their smallest readable size,
    // a corner of a large frame; they fill the area instead, as Tile does.
    QList<QMdiSubWindow*> views;
    for (QMdiSubWindow* w : subWindowList(QMdiArea::StackingOrder))
        if (w->isVisible() && !w->isMinimized())
            views.push_back(w);
    if (views.isEmpty())
        return;
    QStyleOptionTitleBar bar;
    bar.initFrom(views.front());
    const int step = views.front()->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, views.front());
    const std::vector<ViewPlace> places =
        CascadePlaces(viewport()->width(), viewport()->height(), static_cast<int>(views.size()), step);
    QMdiSubWindow* active = activeSubWindow();
    for (qsizetype i = 0; i < views.size(); ++i) {
        QMdiSubWindow* w = views[i];
        if (w->isMaximized())
            w->showNormal();
        const ViewPlace& p = places[static_cast<size_t>(i)];
        w->setGeometry(p.x, p.y, p.width, p.height);
        w->raise();
    }
    if (active)
        setActiveSubWindow(active);
}

void zemoClientWindow::releaseViewCapture()
{
    QWidget* grabber = QWidget::mouseGrabber();
    for (zemoMDIChild* c : child)
        if (c && grabber == static_cast<QAbstractScrollArea*>(c->widget())->viewport())
            grabber->releaseMouse();
}

TTextWindow* zemoClientWindow::textView() const
{
    return child[kTextView] ? static_cast<TTextWindow*>(child[kTextView]->widget()) : nullptr;
}

TZEMOWindow* zemoClientWindow::graphicView(int view) const
{
    return child[view] ? static_cast<TZEMOWindow*>(child[view]->widget()) : nullptr;
}

void zemoClientWindow::UpdateViews()
{
    for (int i = 0; i < 3; ++i)
        if (TZEMOWindow* v = graphicView(i)) {
            // The full picture replaces what the mouse drew in place.
            v->overlay().clear();
            v->CalcScrollBars();
            v->viewport()->update();
        }
}

void zemoClientWindow::checkItem(int item, bool checked)
{
    if (QAction* a = frame_.action(item)) {
        a->setCheckable(true);
        a->setChecked(checked);
    }
}

void zemoClientWindow::checkViewItems()
{
    doc.CheckViewItems([this](int item, bool checked) { checkItem(item, checked); });
    // The bars' switches belong to the run, not the document.
    checkItem(cmTools, doc.bTools);
    checkItem(cmStatus, doc.bStatus);
}

} // namespace zemo
