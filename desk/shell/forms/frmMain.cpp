// The home menu window.
#include "deskForms.h"

#include "ErrorHandler.h"
#include "basGeneral.h"
#include "kalmor/errors.h"
#include "kalmor/format.h"
#include "kalmor/paths.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QStatusBar>
#include <QCloseEvent>
#include <QTimer>
#include <QToolButton>

#include <cmath>

namespace deskui {

using desk::Item;

// The menu logic gets two hooks before any widget exists: one sets a button's picture, one shows
// or removes the search meter. The body then builds buttons, status panels, timers and menus, and
// runs the load sequence.
frmMain::frmMain(QWidget* parent)
    : QMainWindow(parent),
      menu(desk::HomeMenu::Hooks{
          [this](int index, const std::string& path) {
              QPixmap pm;
              // A picture that cannot be loaded raises error 481 and leaves the button's icon as
              // it was.
              if (!pm.load(plat::pathToQ(path)))
                  plat::raise(481, "Invalid picture: " + path);
              cmdMain[index]->setIcon(pm);
              // The icon is 6 pixels smaller than the button in each direction.
              cmdMain[index]->setIconSize(QSize(ButtonWidth - 6, ButtonHeight - 6));
          },
          [this](bool shown) {
              // true puts up the wait cursor and a Search meter, and processEvents lets it paint
              // before the search runs on this thread; false deletes the meter and restores the
              // cursor, so the two calls must come in pairs.
              if (shown) {
                  QApplication::setOverrideCursor(Qt::WaitCursor);
                  search_ = new frmMeter(frmMeter::Search, {}, this);
                  search_->setMessage("Searching for existing Kalmor data folders.");
                  search_->show();
                  QApplication::processEvents();
              } else {
                  delete search_;
                  search_ = nullptr;
                  QApplication::restoreOverrideCursor();
              }
          }})
{
    setObjectName("frmMain");
    auto* client = new QWidget(this);
    setCentralWidget(client);
    for (int k = 0; k < desk::kButtonCount; ++k) {
        cmdMain[k] = new QToolButton(client);
        cmdMain[k]->setObjectName(QString("cmdMain_%1").arg(k));
        lblMain[k] = new QLabel(client);
        lblMain[k]->setObjectName(QString("lblMain_%1").arg(k));
        // The lambda captures k, so cmdMain_Click gets the index of the button pressed.
        connect(cmdMain[k], &QToolButton::clicked, this, [this, k] { cmdMain_Click(k); });
    }
    for (int p = 0; p < 4; ++p) {
        sbrPanels[p] = new QLabel(this);
        sbrPanels[p]->setObjectName(QString("sbrMain_%1").arg(p + 1));
        // Panel 0 stretches on the left; panels 1 to 3 sit centred on the right, and panels 2 and
        // 3 show the date and time.
        if (p > 0) {
            sbrPanels[p]->setAlignment(Qt::AlignCenter);
            statusBar()->addPermanentWidget(sbrPanels[p]);
        } else {
            statusBar()->addWidget(sbrPanels[p], 1);
        }
    }
    statusBar()->setSizeGripEnabled(false);
    // The date and time panels keep themselves current.
    auto* clock = new QTimer(this);
    auto tick = [this] {
        const auto now = plat::localNow();
        sbrPanels[2]->setText(toQ(desk::HomeMenu::DatePanel(now)));
        sbrPanels[3]->setText(toQ(desk::HomeMenu::TimePanel(now)));
    };
    connect(clock, &QTimer::timeout, this, tick);
    // Called once now so the date and time are not blank for the first second.
    tick();
    clock->start(1000);

    timMain = new QTimer(this);
    timMain->setObjectName("timMain");
    // timMain stops itself on its first timeout.
    connect(timMain, &QTimer::timeout, timMain, &QTimer::stop);

    buildMenus();

    // Load.
    SetMetrics();
    // The order is needed: SetMetrics gives the LineHeight Init uses, Load fills the titles and
    // tips Init reads, Init works out the sizes Resize applies, and refresh shows what Load left
    // enabled.
    menu.Load();
    Init();
    Resize();
    refresh();
}

void frmMain::buildMenus()
{
    // Each action is stored in items under its Item, named by ItemName and sent to onItem when
    // triggered.
    auto add = [this](QMenu* m, Item i, const char* caption) {
        QAction* a = m->addAction(caption);
        a->setObjectName(toQ(desk::ItemName(i)));
        items[static_cast<int>(i)] = a;
        connect(a, &QAction::triggered, this, [this, i] { onItem(i); });
        return a;
    };
    QMenu* file = menuBar()->addMenu("&File");
    file->setObjectName("mnuFile");
    add(file, Item::PrinterSetup, "&Printer Setup");
    file->addSeparator();
    add(file, Item::Exit, "E&xit");

    QMenu* edit = menuBar()->addMenu("&Edit");
    edit->setObjectName("mnuEdit");
    QMenu* ini = edit->addMenu("&Ini Files");
    ini->setObjectName("mnuIniFiles");
    // The submenus' own actions go into items so refresh can enable or disable a whole submenu.
    items[static_cast<int>(Item::IniFiles)] = ini->menuAction();
    add(ini, Item::DataTypeINI, "DataType");
    add(ini, Item::DownloadINI, "Download");
    add(ini, Item::KalmorINI, "Kalmor");
    add(ini, Item::InputINI, "Input");
    add(ini, Item::MainINI, "Main");
    edit->addSeparator();
    add(edit, Item::Configure, "&Data Structures");
    add(edit, Item::Calib, "&Calibration Structures");
    add(edit, Item::BiasValues, "&Bias Values");
    edit->addSeparator();
    add(edit, Item::ErrorLog, "&Error Log");

    QMenu* options = menuBar()->addMenu("&Options");
    options->setObjectName("mnuOptions");
    QMenu* pathType = options->addMenu("&Path Type");
    pathType->setObjectName("mnuPathType");
    items[static_cast<int>(Item::PathType)] = pathType->menuAction();
    add(pathType, Item::Kalmor, "&Kalmor")->setCheckable(true);
    add(pathType, Item::Manual, "&Manual")->setCheckable(true);

    QMenu* help = menuBar()->addMenu("&Help");
    help->setObjectName("mnuHelp");
    add(help, Item::HelpContents, "&Contents");
    add(help, Item::HelpIndex, "&Index");
    add(help, Item::HelpSearch, "&Search");
    help->addSeparator();
    add(help, Item::About, "&About");
}

void frmMain::SetMetrics()
{
    // Pixels are the window's unit here.
    MarginX = 10;
    MarginY = 10;
    ButtonWidth = 45;
    ButtonHeight = 42;
    // One and a half font lines, rounded: a font height of 13 gives 19.5, which lround makes 20.
    LineHeight = static_cast<int>(std::lround(1.5 * fontMetrics().height()));
}

void frmMain::Init()
{
    setWindowTitle("Kalmor for Windows");
    LabelWidth = 0;
    for (int k = 0; k < desk::kButtonCount; ++k) {
        cmdMain[k]->setFixedSize(ButtonWidth, ButtonHeight);
        cmdMain[k]->setToolTip(toQ(menu.state.tips[k]));
        lblMain[k]->setText(toQ(menu.state.titles[k]));
        lblMain[k]->adjustSize();
        lblMain[k]->setFixedHeight(LineHeight);
        // LabelWidth ends as the widest caption, so both columns line up.
        LabelWidth = std::max(LabelWidth, lblMain[k]->width());
    }
    statusBar()->setFixedHeight(LineHeight);
    for (int p = 1; p < 4; ++p)
        sbrPanels[p]->setMinimumWidth(p == 1 ? 0 : 50);
    // Width has five margins, two buttons and two label columns: with LabelWidth 100 that is 50 +
    // 90 + 200 = 340. Height has six margins, five button rows and one line: 60 + 210 + 20 = 290
    // with LineHeight 20.
    const int clientWidth = 5 * MarginX + 2 * ButtonWidth + 2 * LabelWidth;
    const int clientHeight = LineHeight + 6 * MarginY + 5 * ButtonHeight;
    MenuWidth = clientWidth;
    MenuHeight = clientHeight + menuBar()->sizeHint().height();
}

void frmMain::Resize()
{
    // A minimized or maximized window is not laid out here; the next resize or state change event
    // calls this again.
    if (isMinimized() || isMaximized())
        return;
    setFixedSize(MenuWidth, MenuHeight);
    for (int k = 0; k < desk::kButtonCount; ++k) {
        // Buttons fill two columns row by row: k = 3 is column 1, row 1, at left 30 + 45 +
        // LabelWidth and top 10 + 52 = 62.
        const int column = k % 2, row = k / 2;
        const int left = column == 0 ? MarginX : 3 * MarginX + ButtonWidth + LabelWidth;
        const int top = MarginY + row * (ButtonHeight + MarginY);
        cmdMain[k]->move(left, top);
        // The caption sits right of its button, centred on it: with ButtonHeight 42 and LineHeight
        // 20 it is 11 pixels lower.
        lblMain[k]->move(left + ButtonWidth + MarginX, top + (ButtonHeight - LineHeight) / 2);
    }
}

void frmMain::refresh()
{
    const auto& s = menu.state;
    for (int k = 0; k < desk::kButtonCount; ++k) {
        cmdMain[k]->setEnabled(s.buttonEnabled[k]);
        lblMain[k]->setEnabled(s.buttonEnabled[k]);
    }
    // Items with no action built in buildMenus stay null and are skipped.
    for (int i = 0; i < static_cast<int>(Item::Count); ++i)
        if (items[i])
            items[i]->setEnabled(s.itemEnabled[i]);
    item(Item::Kalmor)->setChecked(s.kalmorChecked);
    item(Item::Manual)->setChecked(s.manualChecked);
    sbrPanels[0]->setText(toQ(s.panel1));
    sbrPanels[1]->setText(toQ(s.panel2));
}

bool frmMain::event(QEvent* e)
{
    const bool handled = QMainWindow::event(e);
    // Activation runs from a zero-delay timer after the event is handled, not inside it; resizes
    // and state changes lay the window out again, with any error trapped.
    if (e->type() == QEvent::WindowActivate)
        QTimer::singleShot(0, this, [this] { Activated(); });
    else if (e->type() == QEvent::Resize || e->type() == QEvent::WindowStateChange)
        guarded("frmMain-Resize", [this] { Resize(); });
    return handled;
}

std::vector<std::string> frmMain::buttonCaptions() const
{
    std::vector<std::string> out;
    for (const QLabel* l : lblMain)
        out.push_back(fromQ(l->text()));
    return out;
}

void frmMain::closeEvent(QCloseEvent* e)
{
    QMainWindow::closeEvent(e);
    // Set only when the close was accepted; Activated checks it.
    closed_ = e->isAccepted();
}

bool frmMain::Activated()
{
    // An activation queued before Exit comes after it: the search's meter
    // lets events through, and the window's deletion would come under it.
    if (closed_)
        return false;
    const bool ran = menu.Activate();
    refresh();
    return ran;
}

void frmMain::cmdMain_Click(int index)
{
    desk::ButtonAction action;
    // refresh runs even when Click fails, so the window shows the state the logic reached.
    guarded("frmMain-cmdMain", [&] { action = menu.Click(index); });
    refresh();
    if (action.screen == desk::Screen::None)
        return;
    // Exit closes this window and all others, then ends the event loop.
    if (action.screen == desk::Screen::Exit) {
        close();
        QApplication::closeAllWindows();
        QApplication::quit();
        return;
    }
    // Home comes back where the user left it.
    homeAt_ = plat::placeOf(this);
    hide();
    openScreen(action);
}

void frmMain::openScreen(const desk::ButtonAction& a)
{
    const auto route = routes.find(a.screen);
    // A route that is present but empty counts as missing and shows the placeholder.
    if (route != routes.end() && route->second)
        route->second(a, back());
    else
        showPlaceholder(a);
}

Back frmMain::back()
{
    // The QPointer lets a Back outlive this window: once it is deleted, both handlers do nothing.
    QPointer<frmMain> menu(this);
    return {[menu] {
                if (menu)
                    menu->showHome();
            },
            [menu](const desk::ButtonAction& a) {
                if (menu)
                    menu->openScreen(a);
            }};
}

void frmMain::showHome()
{
    // An already visible menu is neither moved nor shown again.
    if (isVisible())
        return;
    if (homeAt_)
        plat::showAt(this, *homeAt_);
    else
        show();
}

void frmMain::showPlaceholder(const desk::ButtonAction& a)
{
    static const std::pair<desk::Screen, const char*> captions[] = {
        {desk::Screen::SysOption, "System Configuration Options"},
        {desk::Screen::Download, "Download Lists"},
        {desk::Screen::Upload, "Upload Menu"},
        {desk::Screen::Reduce, "Data Reduction"},
        {desk::Screen::Input, "TARN Input File Creation"},
        {desk::Screen::Tarn, "TARN Adjustment"},
        {desk::Screen::DbOption, "Point Database"},
        {desk::Screen::CalibTree, "Calibration Configuration"}};
    // The action's caption is used unless the table has an entry for its screen, which replaces
    // it.
    std::string caption = a.caption;
    for (const auto& [screen, text] : captions)
        if (screen == a.screen)
            caption = text;
    auto* form = new frmConstruct(this);
    form->setWindowTitle(toQ(caption));
    std::string text = "Option Under Construction: In the future this option will open the screen \"" +
                       caption + "\".";
    if (!a.folder.empty())
        text += "\n\nFolder: " + a.folder;
    form->setCaption(text);
    // The screen returns home by making the home menu visible again.
    connect(form, &QDialog::finished, this, [this] { showHome(); });
    if (a.modal)
        form->exec();
    else
        form->show();
}

void frmMain::onItem(Item i)
{
    // Names the item for the error routine, "frmMain-" followed by its item name.
    const std::string source = "frmMain-" + desk::ItemName(i);
    switch (i) {
    case Item::PrinterSetup: menu.PrinterSetupItem(); break;
    case Item::Exit: close(); break;
    case Item::DataTypeINI:
    case Item::DownloadINI:
    case Item::InputINI:
    case Item::MainINI: menu.EditIniFile(i); break;
    case Item::ErrorLog: menu.EditErrorLog(); break;
    case Item::Configure:
    case Item::Calib:
    case Item::BiasValues: menu.RunListEditor(i); break;
    // Only this item and the help items are trapped here; the other items run their work
    // unguarded.
    case Item::KalmorINI: guarded(source, [this] { menu.KalmorIni(); }); break;
    // The path type is passed as 1 for Kalmor and 2 for Manual.
    case Item::Kalmor: menu.SetPathType(1); break;
    case Item::Manual: menu.SetPathType(2); break;
    case Item::HelpContents: guarded(source, [this] { desk::ShowHelpContents(this, 1, "Main"); }); break;
    case Item::HelpIndex: guarded(source, [this] { desk::ShowHelpIndex(this, 1, "Main"); }); break;
    case Item::About: {
        auto* about = new frmAbout(this);
        about->exec();
        break;
    }
    default: break;
    }
    // Each item ends with refresh so enabled states and check marks follow what the logic changed.
    refresh();
}

} // namespace deskui
