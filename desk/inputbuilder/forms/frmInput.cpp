// The input builder window and its way in from the home menu and the
// reduction screen.
#include "inputForms.h"

#include "basGeneral.h"
#include "folderForms.h"
#include "folderTree.h"
#include "kalmor/paths.h"
#include "formParts.h"
#include "runnerForms.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace deskui {

namespace {

// Places a label at (x, y) inside its parent and sizes it to fit its text; the parent owns and
// deletes it, so callers keep no pointer.
QLabel* label(const QString& text, QWidget* parent, int x, int y)
{
    auto* l = new QLabel(text, parent);
    l->move(x, y);
    l->adjustSize();
    return l;
}

// An empty list under the given object name; fillChecks gives it its items and check boxes on each
// refresh.
QListWidget* checkList(const char* name, QWidget* parent)
{
    auto* l = new QListWidget(parent);
    l->setObjectName(name);
    return l;
}

// Shows check items; the items are made anew only when their texts changed.
void fillChecks(QListWidget* l, const std::vector<std::string>& texts, const std::vector<bool>& ticks)
{
    // Texts are compared first so a refresh that changes only ticks keeps the existing items;
    // clearing them would lose the current row, which pull reads back as userDbCurrent. For
    // example, items A, B against texts {"A", "B"} leave same true, and only the check states are
    // set.
    bool same = l->count() == static_cast<int>(texts.size());
    for (int i = 0; same && i < l->count(); ++i)
        same = fromQ(l->item(i)->text()) == texts[static_cast<size_t>(i)];
    if (!same) {
        l->clear();
        for (const auto& t : texts) {
            auto* item = new QListWidgetItem(toQ(t), l);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        }
    }
    // ticks needs at least as many entries as the list has items; after a rebuild that count is
    // texts.size(). refresh, the only caller here, passes vectors of equal length, with the list's
    // signals blocked so these setCheckState calls fire no itemChanged.
    for (int i = 0; i < l->count(); ++i)
        l->item(i)->setCheckState(ticks[static_cast<size_t>(i)] ? Qt::Checked : Qt::Unchecked);
}

// Finds the home menu by type among the top-level windows and returns the first one; null when
// none is open, which the path-type hook treats as nothing to update.
frmMain* homeMenu()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<frmMain*>(w))
            return m;
    return nullptr;
}

} // namespace

// The hooks only capture this and reach the widgets or back_ when form calls them. form.Load runs
// after the menus, the body and the signal connections exist.
frmInput::frmInput(QWidget* parent, Back back) : QDialog(parent), form(hooks()), back_(std::move(back))
{
    setObjectName("frmInput");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Menus come first: the menu bar is set on the layout, and the body and status bar are added
    // below it.
    buildMenus(layout);
    buildBody(layout);
    setWindowTitle(toQ(form.caption));

    connectEvents();
    form.Load();
    if (!form.tarnIcon.empty())
        cmdTarn->setIcon(QIcon(plat::pathToQ(form.tarnIcon)));
    cmdTarn->setToolTip(toQ(form.tarnTip));
    // InputTypes is numbered from 1 and inputItems from 0, so combo row i-1 shows inputItems[i-1]
    // with the icon of InputTypes[i]. The loop stops at the shorter of the two: 4 items and 4
    // types give rows for i = 1..3 only.
    for (size_t i = 1; i <= form.inputItems.size() && i < form.InputTypes.size(); ++i)
        icmbInput->addItem(typeIcon(form.InputTypes[i]), toQ(form.inputItems[i - 1]));
    // Writes the loaded form, and any selection Load made, into the widgets.
    refresh();
}


desk::InputForm::Hooks frmInput::hooks()
{
    return desk::InputForm::Hooks{

        // The folder selector in its input mode; the screen is hidden meanwhile
        // and the selector hands the chosen folder back here. Its Esc and
        // close button lead back to this screen, which is still open: the
        // home menu shown then would not answer until it closed.
        [this](const std::string& caption, const std::string& start) {
            // chosen stays empty when the selector ends any way other than a ButtonAction for the
            // input screen. It is captured by reference, so pick may only be used while OpenTree
            // runs inside this call.
            std::string chosen;
            const Back pick{[] {}, [&chosen, this](const desk::ButtonAction& a) {
                                if (a.screen == desk::Screen::Input)
                                    chosen = a.folder;
                                else
                                    back_.goTo(a);
                            }};
            hiddenWhile(*this, [&] { OpenTree(this, caption, start, pick); });
            return chosen;
        },
        [this] {
            // false unless the weights dialog set its saved flag before closing.
            bool saved = false;
            hiddenWhile(*this, [&] {
                frmObsWeights weights(this);
                weights.setup();
                weights.exec();
                saved = weights.saved;
            });
            return saved;
        },
        [](int16_t type, const std::string& text) {
            // Path type 1 ticks the home menu's Kalmor state and any other value ticks manual; the
            // text goes to its second panel. No home menu open means no change.
            if (frmMain* m = homeMenu()) {
                m->menu.state.kalmorChecked = type == 1;
                m->menu.state.manualChecked = type != 1;
                m->menu.state.panel2 = text;
                m->refresh();
            }
        },
        // The arrow with hourglass: the questions of the creation stay answerable.
        [](bool on) {
            // Qt stacks override cursors, so each call with true needs one later call with false,
            // or the busy cursor stays.
            if (on)
                QApplication::setOverrideCursor(Qt::BusyCursor);
            else
                QApplication::restoreOverrideCursor();
        },
        [this](const std::string& picture) {
            ShowClip(aniInput, picture);
            QApplication::processEvents();   // seen before the writing starts
        }};
}

void frmInput::buildMenus(QVBoxLayout* layout)
{
    menu = new QMenuBar(this);
    layout->setMenuBar(menu);
    QMenu* file = menu->addMenu("&File");
    mnuOpenProject = file->addAction("&Open Project");
    mnuSaveProject = file->addAction("&Save Project");
    file->addSeparator();
    // The printer and go-home items come from a shared helper, after the separator; connectEvents
    // wires the pointers kept here.
    const PrinterAndHome end = addPrinterAndGoHome(file);
    mnuPrinter = end.printer;
    mnuGoHome = end.goHome;
    QMenu* edit = menu->addMenu("&Edit");
    mnuObservationWeights = edit->addAction("&Observation Weights");
    edit->addSeparator();
    mnuClearAllObs = edit->addAction("&Clear All Obs");
    const PathTypeItems pathType = addPathTypeMenu(menu);
    mnuKalmor = pathType.kalmor;
    mnuManual = pathType.manual;
    // Named as the other screens' items are: tests find them by name.
    for (auto [item, name] : {std::pair{mnuOpenProject, "mnuOpenProject"},
                              {mnuSaveProject, "mnuSaveProject"},
                              {mnuPrinter, "mnuPrinter"},
                              {mnuObservationWeights, "mnuObservationWeights"},
                              {mnuClearAllObs, "mnuClearAllObs"}})
        item->setObjectName(name);
}

void frmInput::buildBody(QVBoxLayout* layout)
{
    QStyle* s = style();
    auto* body = new QWidget(this);
    body->setMinimumSize(800, 470);
    layout->addWidget(body);
    // The tree wide enough for an imported SRV folder's full path.
    const int m = 10, left = 390, right = 420;
    label("Data Type :", body, m, m);
    icmbInput = new QComboBox(body);
    icmbInput->setObjectName("icmbInput");
    // The combo is 390 - 55 - 10 = 325 wide, which leaves x = 345 free for the import button
    // beside it.
    icmbInput->setGeometry(m, m + 20, left - 55 - m, 26);
    cmdImport = pictureButton("cmdImport", s->standardIcon(QStyle::SP_DialogOpenButton), "Get Observations", body,
                              left - 45, m + 12);
    trvInput = new QTreeWidget(body);
    trvInput->setObjectName("trvInput");
    trvInput->setHeaderHidden(true);
    trvInput->setGeometry(m, m + 62, left - m, 330);
    // A longer folder scrolls rather than being cut short.
    trvInput->setTextElideMode(Qt::ElideNone);
    // With stretching off and column 0 sized to its contents, the column grows to the longest
    // entry and the tree scrolls sideways.
    trvInput->header()->setStretchLastSection(false);
    trvInput->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);

    const int rx = right;
    label("Project Description :", body, rx, m);
    txtProject = new QLineEdit(body);
    txtProject->setObjectName("txtProject");
    txtProject->setGeometry(rx, m + 18, 370, 24);
    label("Task Description :", body, rx, m + 48);
    txtTask = new QLineEdit(body);
    txtTask->setObjectName("txtTask");
    txtTask->setGeometry(rx, m + 66, 370, 24);
    label("Dimension :", body, rx, m + 100);
    icmbDimension = new QComboBox(body);
    icmbDimension->setObjectName("icmbDimension");
    icmbDimension->setGeometry(rx + 80, m + 96, 150, 26);
    const QIcon dims[] = {s->standardIcon(QStyle::SP_ArrowRight), s->standardIcon(QStyle::SP_TitleBarNormalButton),
                          s->standardIcon(QStyle::SP_DesktopIcon)};
    // Row i pairs kDimensionTexts[i] with kDimensionKeys[i]; pull stores currentIndex + 1, so row
    // 0 is dimension 1.
    for (int i = 0; i < 3; ++i)
        icmbDimension->addItem(dims[i], desk::kDimensionTexts[i], desk::kDimensionKeys[i]);
    label("Coordinate Location :", body, rx, m + 132);
    lstCoordDirectorys = checkList("lstCoordDirectorys", body);
    lstCoordDirectorys->setToolTip("Select Coordinate Locations to Search");
    lstCoordDirectorys->setGeometry(rx, m + 150, 210, 100);
    label("Coordinate Types :", body, rx + 220, m + 132);
    lstCoordTypes = checkList("lstCoordTypes", body);
    lstCoordTypes->setToolTip("Select Coordinate Types to Search");
    lstCoordTypes->setGeometry(rx + 220, m + 150, 150, 100);
    fraUserDbaseFiles = new QGroupBox("User Database Files", body);
    fraUserDbaseFiles->setObjectName("fraUserDbaseFiles");
    fraUserDbaseFiles->setGeometry(rx, m + 260, 370, 132);
    lstUserDBFiles = checkList("lstUserDBFiles", fraUserDbaseFiles);
    lstUserDBFiles->setGeometry(8, 22, 300, 100);
    cmdBrowse = pictureButton("cmdBrowse", s->standardIcon(QStyle::SP_FileDialogNewFolder), "Add a user database",
                              fraUserDbaseFiles, 316, 22);
    cmdDelete = pictureButton("cmdDelete", s->standardIcon(QStyle::SP_TrashIcon), "Remove the user database",
                              fraUserDbaseFiles, 316, 72);

    // by = 415 puts the button row under the tree, which ends at 72 + 330 = 402.
    const int by = m + 405;
    QIcon home = s->standardIcon(QStyle::SP_ArrowBack);
    // exit.png from the application's graphics folder replaces the standard back arrow when the
    // file exists.
    const std::string exitPicture = AppPath() + "graphics\\exit.png";
    if (FileExists(exitPicture))
        home = QIcon(plat::pathToQ(exitPicture));
    cmdHome = pictureButton("cmdHome", home, "Go Home", body, m, by);
    // The home menu's picture for creating the input, not a blank page.
    cmdCreate = pictureButton("cmdCreate", graphic("input.png", QStyle::SP_FileIcon, this), "Create Input File", body,
                              m + 55, by);
    cmdEdit = pictureButton("cmdEdit", s->standardIcon(QStyle::SP_FileDialogContentsView), "Edit Input File", body,
                            m + 110, by);
    cmdPrint = pictureButton("cmdPrint", s->standardIcon(QStyle::SP_DriveNetIcon), "Print Input File", body,
                             m + 165, by);
    // Hidden at the start; the picture hook fills it through ShowClip.
    aniInput = new QLabel(body);
    aniInput->setObjectName("aniInput");
    aniInput->setGeometry(m + 290, by - 4, 80, 50);
    aniInput->setAlignment(Qt::AlignCenter);
    aniInput->hide();
    cmdTarn = pictureButton("cmdTarn", s->standardIcon(QStyle::SP_MediaPlay), "Go to run TARN", body, m + 220, by);

    sbrInput = new QStatusBar(this);
    // Panels 0 and 2 take stretch factor 1 and the rest keep their natural width; refresh writes
    // the first three.
    for (size_t i = 0; i < sbrPanels.size(); ++i) {
        sbrPanels[i] = new QLabel(sbrInput);
        sbrPanels[i]->setObjectName(QString("sbrInput_%1").arg(i + 1));
        sbrInput->addWidget(sbrPanels[i], i == 0 || i == 2 ? 1 : 0);
    }
    layout->addWidget(sbrInput);
}

void frmInput::connectEvents()
{
    // Each wrapped action first pulls the widgets into form, so typed text survives, then runs,
    // then refreshes. Without the pull, refresh would overwrite the boxes with the form's older
    // values.
    auto act = [this](auto&& work) {
        return [this, work] {
            pull();
            work();
            refresh();
        };
    };
    connect(cmdImport, &QToolButton::clicked, this, act([this] { form.Import(); }));
    // The click is handled once the view is done with the item: the tree is
    // rebuilt afterwards, which deletes it.
    connect(trvInput, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        // The key is copied now, because the item pointer no longer holds once refresh clears and
        // rebuilds the tree.
        const std::string key = fromQ(item->data(0, Qt::UserRole).toString());
        // A zero-delay timer queues clickNode until after the view has finished with the item.
        QTimer::singleShot(0, this, [this, key] { clickNode(key); });
    });
    connect(lstCoordDirectorys, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // itemChanged also fires for changes other than the check state; comparing with ticked
        // means only a real tick change reaches the form. Rows outside coordDirectorys are
        // ignored.
        const int row = lstCoordDirectorys->row(item);
        const bool on = item->checkState() == Qt::Checked;
        if (row >= 0 && static_cast<size_t>(row) < form.coordDirectorys.size() &&
            form.coordDirectorys[static_cast<size_t>(row)].ticked != on) {
            // What was typed so far is taken first: the refresh writes the
            // form back into every box.
            pull();
            form.CheckCoordDirectory(static_cast<size_t>(row), on);
            refresh();
        }
    });
    connect(cmdBrowse, &QToolButton::clicked, this, act([this] { form.Browse(); }));
    connect(cmdDelete, &QToolButton::clicked, this, act([this] { form.Delete(); }));
    connect(cmdCreate, &QToolButton::clicked, this, act([this] { form.Create(); }));
    connect(cmdEdit, &QToolButton::clicked, this, act([this] { form.Edit(); }));
    connect(cmdPrint, &QToolButton::clicked, this, act([this] { form.Print(); }));
    // Leaves without form.Home; exit is set before accept so that ShowInput reads Tarn once exec
    // returns.
    connect(cmdTarn, &QToolButton::clicked, this, [this] {
        pull();
        exit = Exit::Tarn;
        accept();
    });
    // The button and the menu item (and Esc, the close box) leave one way:
    // the list as the screen holds it is written, its entries away for now
    // kept with it.
    auto goHome = [this] {
        // The pull comes first so that Home writes what the screen shows.
        pull();
        form.Home();
        exit = Exit::Home;
        accept();
    };
    connect(cmdHome, &QToolButton::clicked, this, goHome);
    connect(mnuGoHome, &QAction::triggered, this, goHome);
    connect(mnuPrinter, &QAction::triggered, this, act([this] { form.PrinterSetupItem(); }));
    connect(mnuObservationWeights, &QAction::triggered, this, act([this] { form.ObservationWeights(); }));
    connect(mnuClearAllObs, &QAction::triggered, this, act([this] { form.ClearAllObs(); }));
    connect(mnuKalmor, &QAction::triggered, this, act([this] { form.SetPathType(1); }));
    connect(mnuManual, &QAction::triggered, this, act([this] { form.SetPathType(2); }));
    connect(mnuSaveProject, &QAction::triggered, this, act([this] { form.SaveProject(); }));
    connect(mnuOpenProject, &QAction::triggered, this, act([this] { form.OpenProject(); }));
}

// Empty Icon names, missing files, null icons and std::exceptions from the lookup all fall back to
// the standard file icon.
QIcon frmInput::typeIcon(const desk::InputTypeRec& t) const
{
    try {
        const std::string path = AppPath() + "graphics\\" + t.Icon;
        if (!t.Icon.empty() && FileExists(path)) {
            QIcon icon(plat::pathToQ(path));
            if (!icon.isNull())
                return icon;
        }
    } catch (const std::exception&) {
    }
    return style()->standardIcon(QStyle::SP_FileIcon);
}

void frmInput::pull()
{
    form.txtProject = fromQ(txtProject->text());
    form.txtTask = fromQ(txtTask->text());
    // Both combos are stored 1-based; with no current item, currentIndex is -1, which gives 0.
    form.dimension = icmbDimension->currentIndex() + 1;
    form.selectedInput = static_cast<size_t>(icmbInput->currentIndex() + 1);
    // Each loop covers only the rows that both the widget and the form have. Coordinate
    // directories are not read here: they reach the form at once through CheckCoordDirectory.
    for (int i = 0; i < lstCoordTypes->count() && static_cast<size_t>(i) < form.coordTypes.size(); ++i)
        form.coordTypes[static_cast<size_t>(i)].ticked = lstCoordTypes->item(i)->checkState() == Qt::Checked;
    for (int i = 0; i < lstUserDBFiles->count() && static_cast<size_t>(i) < form.userDbFiles.size(); ++i)
        form.userDbFiles[static_cast<size_t>(i)].ticked = lstUserDBFiles->item(i)->checkState() == Qt::Checked;
    // -1 when no row is current.
    form.userDbCurrent = lstUserDBFiles->currentRow();
}

void frmInput::refresh()
{
    // Blocked until return, so that restoring text, indexes and checks fires no itemChanged or
    // index signals back into the form.
    const QSignalBlocker b1(lstCoordDirectorys), b2(lstCoordTypes), b3(lstUserDBFiles), b4(icmbInput),
        b5(icmbDimension);
    txtProject->setText(toQ(form.txtProject));
    txtTask->setText(toQ(form.txtTask));
    // The reverse of pull's +1 on both combos.
    icmbDimension->setCurrentIndex(form.dimension - 1);
    icmbInput->setCurrentIndex(static_cast<int>(form.selectedInput) - 1);

    // The tree: the root, the data types, their folders.
    trvInput->clear();
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    // Every node keeps its key in UserRole, which the click handler reads: kRoot for the root, the
    // type name for a type and the folder text for a folder.
    auto* root = new QTreeWidgetItem(trvInput, {toQ(desk::InputTree::kRoot)});
    root->setData(0, Qt::UserRole, toQ(desk::InputTree::kRoot));
    root->setIcon(0, style()->standardIcon(QStyle::SP_DirOpenIcon));
    for (const auto& t : form.tree.types()) {
        auto* node = new QTreeWidgetItem(root, {toQ(t.name)});
        node->setData(0, Qt::UserRole, toQ(t.name));
        // Types are matched by name from index 1. A type without a match gets no icon, and if
        // several match, the last one wins.
        for (size_t i = 1; i < form.InputTypes.size(); ++i)
            if (form.InputTypes[i].Name == t.name)
                node->setIcon(0, typeIcon(form.InputTypes[i]));
        for (const auto& f : t.folders) {
            auto* child = new QTreeWidgetItem(node, {toQ(f)});
            child->setData(0, Qt::UserRole, toQ(f));
            child->setIcon(0, closed);
        }
    }
    // Runs on every refresh because clear() dropped the previous expansion.
    trvInput->expandAll();

    std::vector<std::string> texts;
    std::vector<bool> ticks;
    // Copies text and ticked from any list whose entries have those fields into the shared
    // vectors.
    auto split = [&](const auto& items) {
        texts.clear();
        ticks.clear();
        for (const auto& i : items) {
            texts.push_back(i.text);
            ticks.push_back(i.ticked);
        }
    };
    split(form.coordDirectorys);
    fillChecks(lstCoordDirectorys, texts, ticks);
    split(form.coordTypes);
    fillChecks(lstCoordTypes, texts, ticks);
    // User database entries carry path rather than text, so they are collected by hand.
    texts.clear();
    ticks.clear();
    for (const auto& e : form.userDbFiles) {
        texts.push_back(e.path);
        ticks.push_back(e.ticked);
    }
    fillChecks(lstUserDBFiles, texts, ticks);
    // The frame, its list and both buttons follow userDbEnabled together.
    for (QWidget* w : std::initializer_list<QWidget*>{fraUserDbaseFiles, lstUserDBFiles, cmdBrowse, cmdDelete})
        w->setEnabled(form.userDbEnabled);
    cmdEdit->setEnabled(form.editEnabled);
    cmdPrint->setEnabled(form.printEnabled);
    mnuPrinter->setEnabled(form.printerSetupEnabled);
    mnuKalmor->setChecked(form.kalmorChecked);
    mnuManual->setChecked(form.manualChecked);
    sbrPanels[0]->setText(toQ(form.panel1));
    sbrPanels[1]->setText(toQ(form.panel2));
    sbrPanels[2]->setText(toQ(form.panel3));
}

// A queued click can arrive after the tree has changed; a key no longer in the tree is ignored and
// gives false.
bool frmInput::clickNode(const std::string& key)
{
    if (!form.tree.hasKey(key))
        return false;
    pull();
    form.NodeClick(key);
    refresh();
    return true;
}

// Esc and the close box go through the go-home item, so they pull and call form.Home instead of
// QDialog's plain reject.
void frmInput::reject() { mnuGoHome->trigger(); }

void ShowInput(QWidget* parent, const std::string& dataType, const Back& back)
{
    frmInput::Exit exit = frmInput::Exit::Home;
    std::string input;
    {
        // The screen lives only in this block and is destroyed before the runner opens or the
        // caller goes home; exit and the Tarn result are read while it still exists.
        frmInput screen(parent, back);
        // A data type found by SelectDataType is shown before exec; otherwise the screen opens as
        // Load left it.
        if (screen.form.SelectDataType(dataType))
            screen.refresh();
        screen.exec();
        exit = screen.exit;
        // Tarn() is called on every exit, but its result is used only when the exit is Tarn.
        input = screen.form.Tarn();
    }
    if (exit == frmInput::Exit::Tarn) {
        OpenRunner(parent, input, back);
        return;
    }
    back.goHome();
}

void InstallInputScreens(frmMain& home)
{
    // A QPointer becomes null once the home menu is destroyed, so a route that runs later passes a
    // null parent instead of a dangling one.
    QPointer<frmMain> menu(&home);
    home.routes[desk::Screen::Input] = [menu](const desk::ButtonAction& a, const Back& back) {
        ShowInput(menu, a.dataType, back);
    };
}

} // namespace deskui
