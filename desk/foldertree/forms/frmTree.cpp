// The folder-tree window.
#include "folderForms.h"
#include "formParts.h"

#include "basGeneral.h"
#include "kalmor/format.h"
#include "kalmor/paths.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

namespace deskui {

using desk::TreeButton;

namespace {

// Makes a named label owned by `parent`.
QLabel* label(const char* name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

} // namespace

// `form` is built from `hooks()`, whose lambdas capture `this`. They are only stored here and run
// later, when the logic calls them.
frmTree::frmTree(QWidget* parent, Back back)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      form(hooks()),
      back_(std::move(back))
{
    setObjectName("frmTree");
    setWindowTitle("KALMOR Data Directory Tree");
    buildControls();
    connectEvents();

    // Load.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // Lets the busy cursor appear before the load blocks.
    QApplication::processEvents();
    // The load order matters. The metrics come first because `Init` sizes the buttons and labels
    // from them and sets the minimum size. Then comes the starting size, then `Resize` places the
    // controls, and only then does `form.Load` run and `refresh` show its state.
    SetMetrics();
    guarded("frmTree-Init", [this] { Init(); });
    // The menu bar's height is added because the layout measures only the area below the menu.
    resize(553, 425 + menu->sizeHint().height());
    guarded("frmTree-Resize", [this] { Resize(); });
    form.Load();
    refresh();
    QApplication::restoreOverrideCursor();
}

desk::TreeForm::Hooks frmTree::hooks()
{
    return desk::TreeForm::Hooks{
        [this](bool shown, const std::string& from, const std::string& to) {
            // The meter pointer is static, so it is shared by every call and every `frmTree`.
            // `shown=true` creates and shows it; `shown=false` sets it to its single step and
            // deletes it. A false call with no meter does nothing.
            static frmMeter* meter = nullptr;
            if (shown) {
                meter = new frmMeter(frmMeter::Copy, {}, this);
                meter->setWindowTitle("Copying File ...");
                meter->setFiles(from, to);
                meter->setSteps(1);
                meter->show();
                // Lets the meter paint before the copy blocks.
                QApplication::processEvents();
            } else if (meter) {
                meter->setPosition(1);
                delete meter;
                meter = nullptr;
            }
        },
        [this](const std::string& start) {
            // Back where it stood once the dialog closes, its frame where the
            // user left it, not where the window manager would put it afresh.
            const QPoint at = plat::placeOf(this);
            // Hidden as a plain window: hiding the dialog itself would end
            // the modal show its opener is waiting in.
            QWidget::setVisible(false);
            // The survey dialog reports back only through `form`, via its OK or Cancel. When its
            // modal show ends, this window reappears at the saved place.
            frmAddSurvey dialog(*this);
            dialog.setDirectory(start);
            dialog.exec();
            plat::showAt(this, at);
        },
        [this](bool shown) {
            // Same static pattern as the copy meter. The wait cursor is pushed on show and popped
            // on hide, so every `shown=true` call needs a matching `shown=false` call.
            static frmMeter* search = nullptr;
            if (shown) {
                QApplication::setOverrideCursor(Qt::WaitCursor);
                search = new frmMeter(frmMeter::Search, {}, this);
                search->setMessage("Updating Kalmor data folders.");
                search->show();
                QApplication::processEvents();
            } else {
                delete search;
                search = nullptr;
                QApplication::restoreOverrideCursor();
            }
        },
        [this](const std::string& caption, const std::string& text) {
            // A modal message owned by this window, showing the logic's caption and text.
            auto* f = new frmConstruct(this);
            f->setWindowTitle(toQ(caption));
            f->setCaption(text);
            f->exec();
        }};
}

void frmTree::buildControls()
{
    menu = new QMenuBar(this);
    QMenu* file = menu->addMenu("&File");
    file->setObjectName("mnuFile");
    mnuPrinterSetup = file->addAction("&Printer Setup");
    mnuPrinterSetup->setObjectName("mnuPrinterSetup");
    file->addSeparator()->setObjectName("mnuJunk1");
    mnuGoHome = file->addAction("&Go Home");
    mnuGoHome->setObjectName("mnuGoHome");

    trvDirectory = new QTreeWidget(this);
    trvDirectory->setObjectName("trvDirectory");
    trvDirectory->setHeaderHidden(true);
    trvDirectory->setRootIsDecorated(true);
    trvDirectory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lsvFiles = new QListWidget(this);
    lsvFiles->setObjectName("lsvFiles");
    lblDirectoryTitle = label("lblDirectoryTitle", "Directory :", this);
    lblDirectory = label("lblDirectory", {}, this);
    lblFileTitle = label("lblFileTitle", "File :", this);
    lblFile = label("lblFile", {}, this);
    lblCreatDateTitle = label("lblCreatDateTitle", "Created :", this);
    lblCreationDate = label("lblCreationDate", {}, this);
    lblHistoryTitle = label("lblHistoryTitle", "History :", this);
    lblHistory = label("lblHistory", {}, this);
    for (QLabel* l : {lblDirectory, lblFile}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        l->setFrameStyle(QFrame::Box | QFrame::Plain);
    }
    // `tips` and `icons` are indexed by `TreeButton` number and hold `kTreeButtons` entries each;
    // an empty tip gives no tooltip. Print and Home prefer the application's own graphics, and the
    // rest use style icons.
    static const char* const tips[] = {"Go Home", "OK continue", "", "Copy File", "Edit File",
                                       "Print File", "", "Delete File", "Add Directory", "Remove Directory"};
    const QIcon icons[] = {graphic("exit.png", QStyle::SP_ArrowBack, this),
                           style()->standardIcon(QStyle::SP_DialogOkButton),
                           style()->standardIcon(QStyle::SP_DialogCancelButton),
                           style()->standardIcon(QStyle::SP_DialogSaveButton),
                           style()->standardIcon(QStyle::SP_FileDialogContentsView),
                           graphic("print.png", QStyle::SP_FileIcon, this),
                           style()->standardIcon(QStyle::SP_DriveHDIcon),
                           style()->standardIcon(QStyle::SP_TrashIcon),
                           style()->standardIcon(QStyle::SP_FileDialogNewFolder),
                           style()->standardIcon(QStyle::SP_DialogDiscardButton)};
    for (int b = 0; b < desk::kTreeButtons; ++b) {
        buttons[b] = new QToolButton(this);
        buttons[b]->setObjectName(desk::TreeButtonName(static_cast<TreeButton>(b)));
        buttons[b]->setToolTip(tips[b]);
        buttons[b]->setIcon(icons[b]);
    }
    sbrTree = new QStatusBar(this);
    sbrTree->setObjectName("sbrTree");
    sbrTree->setSizeGripEnabled(false);
    // Panel 1 stretches to take the spare width; panels 2 and 3 sit at the right, centred.
    for (int p = 0; p < 3; ++p) {
        sbrPanels[p] = new QLabel(this);
        sbrPanels[p]->setObjectName(QString("sbrTree_%1").arg(p + 1));
        if (p == 0) {
            sbrTree->addWidget(sbrPanels[p], 1);
        } else {
            sbrPanels[p]->setAlignment(Qt::AlignCenter);
            sbrPanels[p]->setMinimumWidth(4);
            sbrTree->addPermanentWidget(sbrPanels[p]);
        }
    }
    // The date and time are written once, when the window is built.
    const auto now = plat::localNow();
    sbrPanels[1]->setText(toQ(plat::formatDateTime(now, "MM/dd/yyyy")));
    sbrPanels[2]->setText(toQ(plat::formatDateTime(now, "HH:mm")));
}

void frmTree::connectEvents()
{
    // Each tree item's `UserRole` holds its index into `form.tree`, counted from 1 as set by
    // `rebuildTree`.
    connect(trvDirectory, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        form.NodeClick(item->data(0, Qt::UserRole).toInt());
        refresh();
    });
    // Only indices 1 to count are written back, so the logic keeps each folder's open state; the
    // folder icon is swapped to match.
    auto expand = [this](QTreeWidgetItem* item, bool on) {
        const int index = item->data(0, Qt::UserRole).toInt();
        if (index >= 1 && index <= form.tree.count())
            form.tree[index].expanded = on;
        item->setIcon(0, picture(on ? "opnfolder" : "clsfolder"));
    };
    connect(trvDirectory, &QTreeWidget::itemExpanded, this, [expand](QTreeWidgetItem* i) { expand(i, true); });
    connect(trvDirectory, &QTreeWidget::itemCollapsed, this, [expand](QTreeWidgetItem* i) { expand(i, false); });
    connect(lsvFiles, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        form.ItemClick(listedName(item));
        refresh();
    });
    // The keyboard moves the selection as a click does; a mouse press is
    // left to the click that follows it.
    connect(trvDirectory, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // A mouse press also changes the current item, and the click that follows is handled by
        // `itemClicked`. Skipping while a button is down keeps `NodeClick` from running twice.
        if (!item || QApplication::mouseButtons() != Qt::NoButton)
            return;
        form.NodeClick(item->data(0, Qt::UserRole).toInt());
        refresh();
    });
    connect(lsvFiles, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (!item || QApplication::mouseButtons() != Qt::NoButton)
            return;
        form.ItemClick(listedName(item));
        refresh();
    });
    // Every tree button runs its work and then redraws the logic's state.
    auto on = [this](TreeButton b, std::function<void()> work) {
        connect(button(b), &QToolButton::clicked, this, [this, work] {
            work();
            refresh();
        });
    };
    // OK, Cancel and Home pass the logic's answer to `exitBy`, which closes the window only when
    // that answer is true.
    on(TreeButton::OK, [this] { exitBy(form.OK()); });
    on(TreeButton::Cancel, [this] { exitBy(form.Cancel()); });
    on(TreeButton::Home, [this] { exitBy(form.Home()); });
    // After the file and folder actions, `Activated` runs the same `form.Activate` step as a
    // window activation does, and then `refresh` runs once more.
    on(TreeButton::Copy, [this] { form.Copy(); Activated(); });
    on(TreeButton::Print, [this] { form.Print(); });
    on(TreeButton::Edit, [this] { form.Edit(); });
    on(TreeButton::Archive, [this] { form.Archive(); Activated(); });
    on(TreeButton::Delete, [this] { form.Delete(); Activated(); });
    on(TreeButton::Remove, [this] { form.Remove(); Activated(); });
    on(TreeButton::Add, [this] {
        form.Add();
        Activated();
    });
    connect(mnuPrinterSetup, &QAction::triggered, this, [this] { form.PrinterSetupItem(); });
    connect(mnuGoHome, &QAction::triggered, this, [this] { exitBy(form.GoHome()); });
}

QIcon frmTree::picture(const std::string& key) const
{
    // The icon cache fills itself inside a const method. A key missing from `files` gets the icon
    // of "form" but is cached under its own key.
    auto& cache = const_cast<std::map<std::string, QIcon>&>(pictures_);
    auto found = cache.find(key);
    if (found != cache.end())
        return found->second;
    static const std::map<std::string, std::pair<const char*, QStyle::StandardPixmap>> files = {
        {"clsfolder", {"", QStyle::SP_DirClosedIcon}}, {"opnfolder", {"", QStyle::SP_DirOpenIcon}},
        {"direct", {"angle.png", QStyle::SP_FileIcon}},  {"dist", {"distance.png", QStyle::SP_FileIcon}},
        {"level", {"height.png", QStyle::SP_FileIcon}},  {"input", {"input.png", QStyle::SP_FileIcon}},
        {"reduce", {"reduce.png", QStyle::SP_FileIcon}}, {"form", {"", QStyle::SP_FileIcon}}};
    const auto& [file, fallback] = files.count(key) ? files.at(key) : files.at("form");
    // An empty file name means the style icon is used directly; otherwise `graphic` loads the file
    // with the style icon as fallback.
    const QIcon icon = *file ? graphic(file, fallback, this) : style()->standardIcon(fallback);
    cache[key] = icon;
    return icon;
}

void frmTree::SetMetrics()
{
    // Pixels are the window's unit here.
    metrics_ = desk::TreeMetrics{};
    // Only the line height differs from the defaults: 1.5 times the font height, rounded half away
    // from zero. For example, a font height of 13 gives 19.5, which becomes 20.
    metrics_.lh = static_cast<int>(std::lround(1.5 * fontMetrics().height()));
}

void frmTree::Init()
{
    // Each icon is 8 px smaller than its button in both directions.
    for (QToolButton* b : buttons) {
        b->setFixedSize(metrics_.bw, metrics_.bh);
        b->setIconSize(QSize(metrics_.bw - 8, metrics_.bh - 8));
    }
    for (QLabel* l : {lblDirectoryTitle, lblDirectory, lblFileTitle, lblFile, lblCreatDateTitle, lblCreationDate,
                      lblHistoryTitle, lblHistory})
        l->setFixedHeight(metrics_.lh);
    // The title labels shrink to their text. `lblCreatDateTitle`'s width then serves as the title
    // column width in `LayoutTree`.
    for (QLabel* l : {lblDirectoryTitle, lblFileTitle, lblCreatDateTitle, lblHistoryTitle})
        l->adjustSize();
    sbrTree->setFixedHeight(metrics_.lh);
    sbrPanels[0]->setText("");
    for (int p = 1; p < 3; ++p)
        sbrPanels[p]->setMinimumWidth(std::max(4, sbrPanels[p]->sizeHint().width()));
    // Laid out for a zero-sized window, `LayoutTree` yields only the minimum sizes; the menu
    // height is added on top.
    const auto l = desk::LayoutTree(metrics_, 0, 0, metrics_.lh, lblCreatDateTitle->width());
    setMinimumSize(l.minWidth, l.minHeight + menu->sizeHint().height());
}

void frmTree::Resize()
{
    // Layout is skipped while the window is minimized or maximized.
    if (isMinimized() || isMaximized())
        return;
    const int top = menu->sizeHint().height();
    menu->setGeometry(0, 0, width(), top);
    // The rectangles from `LayoutTree` are measured from below the menu, so `place` adds `top`.
    // `H` leaves the menu out.
    const int W = width(), H = height() - top, S = sbrTree->height();
    const auto l = desk::LayoutTree(metrics_, W, H, S, lblCreatDateTitle->width());
    auto place = [top](QWidget* w, const desk::Rect& r) { w->setGeometry(r.x, r.y + top, r.w, r.h); };
    const int m = metrics_.my, lh = metrics_.lh;
    lblDirectoryTitle->move(l.directory.x, m + top);
    place(lblDirectory, l.directory);
    place(trvDirectory, l.tree);
    lblFileTitle->move(l.rightX, m + top);
    place(lblFile, l.file);
    place(lsvFiles, l.files);
    lblCreatDateTitle->move(l.rightX, l.createdTitleY + top);
    place(lblCreationDate, l.created);
    lblHistoryTitle->move(l.rightX, l.historyTitleY + top);
    place(lblHistory, l.history);
    for (int b = 0; b < desk::kTreeButtons; ++b)
        place(buttons[b], l.buttons[b]);
    // The status bar sits at the very bottom of the whole window; its height `S` was fixed to `lh`
    // in `Init`.
    sbrTree->setGeometry(0, height() - S, W, lh);
}

void frmTree::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    guarded("frmTree-Resize", [this] { Resize(); });
}

bool frmTree::event(QEvent* e)
{
    // On the first Show only, the window is widened before Qt handles the show. `fitted_` keeps
    // this from happening again.
    if (e->type() == QEvent::Show && !fitted_) {
        fitted_ = true;
        fitDirectory();
    }
    const bool handled = QDialog::event(e);
    // The activation step is queued on a zero-time timer, so it runs from the event loop after
    // this event has been fully handled.
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show)
        QTimer::singleShot(0, this, [this] { Activated(); });
    return handled;
}

void frmTree::Activated()
{
    guarded("frmTree-ActivateForm", [this] { form.Activate(); });
    refresh();
}

void frmTree::setMode(const std::string& caption)
{
    form.caption = caption;
    // The mode caption is both the logic's caption and the window title.
    setWindowTitle(toQ(caption));
    refresh();
}

void frmTree::setTempDirectory(const std::string& folder)
{
    form.SetTempDirectory(folder);
    refresh();
}

void frmTree::rebuildTree()
{
    // Signals are blocked so that clearing and inserting items do not fire the expand, collapse or
    // current-item handlers.
    trvDirectory->blockSignals(true);
    trvDirectory->clear();
    std::vector<QTreeWidgetItem*> items(static_cast<size_t>(form.tree.count()) + 1, nullptr);
    for (int i = 1; i <= form.tree.count(); ++i) {
        const desk::TreeNode& n = form.tree[i];
        // A node's parent must have a lower index, because `items[n.parent]` has to exist already.
        // A parent of 0 makes the node top-level.
        QTreeWidgetItem* item = n.parent ? new QTreeWidgetItem(items[static_cast<size_t>(n.parent)])
                                         : new QTreeWidgetItem(trvDirectory);
        item->setText(0, shownQ(n.text));   // a sub-folder's name is the file system's
        item->setData(0, Qt::UserRole, i);
        item->setIcon(0, picture("clsfolder"));
        items[static_cast<size_t>(i)] = item;
    }
    trvDirectory->blockSignals(false);
    // Recording `treeVersion` makes `refresh` rebuild only when the logic's version moves.
    shownTree_ = form.treeVersion;
}

void frmTree::fitDirectory()
{
    // A deep survey's path, a long history note and a root's long title
    // are read whole: the window widens (never narrows) until their boxes
    // hold them, as far as the screen allows. It is measured for every
    // folder and note a click may show, so it sizes itself once, as it
    // opens: a window widening at a click would move its buttons away from
    // the pointer.
    // What a label asks for: the text with the frame and the indent a
    // framed label gives it.
    auto needs = [](const QLabel* l, const std::vector<std::string>& texts) {
        const QFontMetrics fm = l->fontMetrics();
        // `extra` is what the label adds around its current text. For example, a size hint of 120
        // with text 100 wide gives 20, so a widest text of 300 needs 320.
        const int extra = l->sizeHint().width() - fm.horizontalAdvance(l->text());
        int most = 0;
        for (const std::string& t : texts)
            most = std::max(most, fm.horizontalAdvance(shownQ(t)));
        return extra + most;
    };
    // The tree is as wide as the Directory box: its widest item, open or
    // not (a root's long title) with its indent, the frame and a scroll
    // bar, which the tree may need once a folder is opened.
    int widestItem = static_cast<const QAbstractItemView*>(trvDirectory)->sizeHintForColumn(0);
    const QFontMetrics fm = trvDirectory->fontMetrics();
    const int icon = trvDirectory->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, trvDirectory);
    for (QTreeWidgetItemIterator it(trvDirectory); *it; ++it) {
        int depth = 0;
        for (const QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
            ++depth;
        widestItem = std::max(widestItem, trvDirectory->indentation() * (depth + 1) + icon + 8 +
                                              fm.horizontalAdvance((*it)->text(0)));
    }
    const int treeNeeds = widestItem + 2 * trvDirectory->frameWidth() +
                          trvDirectory->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, trvDirectory);
    // The window width wanted is the largest of three: the width needed by the Directory box, by
    // the tree, and by the History box.
    int wanted = std::max({desk::TreeWidthForDirectory(metrics_, needs(lblDirectory, form.DirectoriesShown())),
                           desk::TreeWidthForDirectory(metrics_, treeNeeds),
                           desk::TreeWidthForHistory(metrics_, needs(lblHistory, form.HistoriesShown()))});
    // The window never narrows, and it is left alone while maximized.
    if (wanted <= width() || isMaximized())
        return;
    // The width is capped so the whole frame fits within the screen's available width.
    if (const QScreen* s = screen())
        wanted = std::min(wanted, s->availableGeometry().width() - (frameGeometry().width() - width()));
    if (wanted > width())
        resize(wanted, height());
}

void frmTree::refresh()
{
    // A tree made anew (a survey added or removed) may hold a longer path
    // or note: the window, shown already, is measured for it again.
    const bool grown = shownTree_ != form.treeVersion && fitted_;
    if (shownTree_ != form.treeVersion)
        rebuildTree();
    trvDirectory->blockSignals(true);
    // The logic's open and selected state is pushed onto the items with signals blocked, so none
    // of it calls the handlers back.
    for (QTreeWidgetItemIterator it(trvDirectory); *it; ++it) {
        const int index = (*it)->data(0, Qt::UserRole).toInt();
        const bool open = form.tree[index].expanded;
        (*it)->setExpanded(open);
        (*it)->setIcon(0, picture(open ? "opnfolder" : "clsfolder"));
        if (index == form.selected)
            trvDirectory->setCurrentItem(*it);
    }
    trvDirectory->blockSignals(false);

    // The list is made anew only when the folder's files changed: a click
    // on an item must not delete the item it came from.
    std::vector<std::string> names;
    // Each key joins picture and name, so a file whose icon changed also makes the list be
    // rebuilt.
    for (const auto& f : form.files)
        names.push_back(f.picture + "|" + f.name);
    if (names != shownFiles_) {
        lsvFiles->clear();
        for (const auto& f : form.files)
            addNamedItem(lsvFiles, f.name, picture(f.picture));
        shownFiles_ = names;
    }
    lsvFiles->blockSignals(true);
    // The current item is cleared first, so no file stays current when `lblFile` matches none.
    lsvFiles->setCurrentItem(nullptr);
    for (int i = 0; i < lsvFiles->count(); ++i)
        if (listedName(lsvFiles->item(i)) == form.lblFile)
            lsvFiles->setCurrentItem(lsvFiles->item(i));
    lsvFiles->blockSignals(false);
    lblDirectory->setText(shownQ(form.lblDirectory));
    lblDirectory->setToolTip(shownQ(form.lblDirectory));
    lblHistory->setText(toQ(form.lblHistory));
    lblHistory->setToolTip(toQ(form.lblHistory));
    // The fit runs after the Directory and History labels hold their new text.
    if (grown)
        fitDirectory();
    lblFile->setText(shownQ(form.lblFile));
    lblCreationDate->setText(toQ(form.lblCreationDate));
    sbrPanels[0]->setText(shownQ(form.panel1));   // "<path> copied"
    // Each button's visibility and enabled state come straight from the logic's arrays.
    for (int b = 0; b < desk::kTreeButtons; ++b) {
        buttons[b]->setVisible(form.visible[b]);
        buttons[b]->setEnabled(form.enabled[b]);
    }
    mnuPrinterSetup->setEnabled(form.printerSetupEnabled);
}

bool frmTree::clickNode(const std::string& key)
{
    // Emitting `itemClicked` runs the same handler a user's click would, so `NodeClick` and
    // `refresh` follow. The method returns false when no item has `key`.
    for (QTreeWidgetItemIterator it(trvDirectory); *it; ++it)
        if (form.tree[(*it)->data(0, Qt::UserRole).toInt()].key == key) {
            emit trvDirectory->itemClicked(*it, 0);
            return true;
        }
    return false;
}

bool frmTree::clickFile(const std::string& name)
{
    // Emitting `itemClicked` runs the same handler as a user's click; the method returns false
    // when no item lists `name`.
    for (int i = 0; i < lsvFiles->count(); ++i)
        if (listedName(lsvFiles->item(i)) == name) {
            emit lsvFiles->itemClicked(lsvFiles->item(i));
            return true;
        }
    return false;
}

void frmTree::reject()
{
    // Esc and the close box leave only if `form.Escape` agrees.
    exitBy(form.Escape());
}

void frmTree::exitBy(bool leave)
{
    if (!leave)
        return;
    // The dialog ends before the next screen opens. The handed-over folder is copied first and
    // given to Reduce, Upload or Input; Stay only closes.
    done(Accepted);
    const std::string folder = form.handedOver;
    const auto onTo = [&](desk::Screen screen) { back_.goTo({screen, true, {}, folder, {}}); };
    switch (form.exit) {
    case desk::TreeForm::Exit::Home: back_.goHome(); break;
    case desk::TreeForm::Exit::Reduce: onTo(desk::Screen::Reduce); break;
    case desk::TreeForm::Exit::Upload: onTo(desk::Screen::Upload); break;
    case desk::TreeForm::Exit::Input: onTo(desk::Screen::Input); break;
    case desk::TreeForm::Exit::Stay: break;
    }
}

} // namespace deskui
