// The survey-choice dialog, the system options and the home menu's way
// into them.
#include "folderForms.h"

#include "WindowFit.h"
#include "basGeneral.h"
#include "formParts.h"
#include "kalmor/paths.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QStyle>
#include <QToolButton>

namespace deskui {

namespace {

// Makes a label with the given object name and text; it is owned by `parent`, so it is deleted
// along with that widget.
QLabel* label(const char* name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// Makes an empty list with the given object name, owned by `parent` like the labels.
QListWidget* list(const char* name, QWidget* parent)
{
    auto* l = new QListWidget(parent);
    l->setObjectName(name);
    return l;
}

// Shows `codes` with `current` marked; the items are made anew only when
// the codes changed, so a click never deletes the item it came from.
void fill(QListWidget* l, const std::vector<std::string>& codes, const std::string& current)
{
    // The list counts as the same only if it has as many items as `codes` and each item's text
    // matches in order. For example, items A,B against codes A,B are kept, but against A,C or
    // A,B,C the list is cleared and rebuilt.
    bool same = l->count() == static_cast<int>(codes.size());
    for (int i = 0; same && i < l->count(); ++i)
        same = fromQ(l->item(i)->text()) == codes[static_cast<size_t>(i)];
    if (!same) {
        l->clear();
        for (const auto& c : codes)
            new QListWidgetItem(toQ(c), l);
    }
    // A multi-selection list stops here and `current` is ignored. Its selection is set by the
    // caller from the logic's own flags.
    if (l->selectionMode() == QAbstractItemView::MultiSelection)
        return;
    // The old mark is cleared first, so nothing stays marked when no item equals `current`. If
    // several items match, the last one ends up current.
    l->setCurrentItem(nullptr);
    l->clearSelection();
    for (int i = 0; i < l->count(); ++i)
        if (fromQ(l->item(i)->text()) == current)
            l->setCurrentItem(l->item(i));
}

// Every position and size in the survey dialog goes through `px`, so the numbers below are in
// Twips rather than pixels.
constexpr Twips px{15};

} // namespace

// ---- frmAddSurvey ------------------------------------------------------------

frmAddSurvey::frmAddSurvey(frmTree& tree)
    : QDialog(&tree, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), tree_(tree)
{
    setObjectName("frmAddSurvey");
    setWindowTitle("Select Survey to Add");
    // Kept hidden: it only carries the dialog's `lblDirectory` text, which `refresh` writes into
    // it.
    lblDirectory = label("lblDirectory", "lblDirectory", this);
    lblDirectory->hide();
    // The four columns (Root, Location, Data Type, Epoch) share these left edges. Index `c` picks
    // the same column in `titles`, `values` and `lists`.
    const int lefts[] = {240, 1920, 3600, 5280};
    const char* titles[] = {"Root :", "Location :", "Data Type :", "Epoch :"};
    for (int c = 0; c < 4; ++c)
        label("lblTitle", titles[c], this)->setGeometry(px(lefts[c]), px(360), px(1455), px(240));
    lblRoot = label("lblRoot", {}, this);
    lblLocation = label("lblLocation", {}, this);
    lblEpoch = label("lblEpoch", {}, this);
    lstRoot = list("lstRoot", this);
    lstLocation = list("lstLocation", this);
    lstTypeMulti = list("lstTypeMulti", this);
    // Several data types can be chosen at once. `fill` skips its marking for this list, and
    // `refresh` copies `typeSelected` into it instead.
    lstTypeMulti->setSelectionMode(QAbstractItemView::MultiSelection);
    lstEpoch = list("lstEpoch", this);
    // The type column has no value label (nullptr). Its list starts at 600, where the value labels
    // sit, and is 2310 tall instead of starting at 960 with a height of 2010.
    QLabel* values[] = {lblRoot, lblLocation, nullptr, lblEpoch};
    QListWidget* lists[] = {lstRoot, lstLocation, lstTypeMulti, lstEpoch};
    for (int c = 0; c < 4; ++c) {
        if (values[c]) {
            values[c]->setFrameStyle(QFrame::Box | QFrame::Plain);
            values[c]->setGeometry(px(lefts[c]), px(600), px(1455), px(285));
            lists[c]->setGeometry(px(lefts[c]), px(960), px(1455), px(2010));
        } else {
            lists[c]->setGeometry(px(lefts[c]), px(600), px(1455), px(2310));
        }
    }
    label("lblHistoryTitle", "History :", this)->setGeometry(px(240), px(3120), px(1455), px(240));
    txtHistory = new QLineEdit(this);
    txtHistory->setObjectName("txtHistory");
    txtHistory->setGeometry(px(240), px(3360), px(6495), px(315));
    cmdOK = pictureButton("cmdOK", style()->standardIcon(QStyle::SP_DialogOkButton), "OK - Add new Directory", this);
    cmdCancel = pictureButton("cmdCancel", style()->standardIcon(QStyle::SP_DialogCancelButton), "Cancel", this);
    cmdOK->setGeometry(px(1080), px(3840), px(975), px(615));
    cmdCancel->setGeometry(px(4680), px(3840), px(975), px(615));
    setFixedSize(px(6975), px(4650));

    // Each single-choice click hands the clicked code to the logic, then redraws. `refresh` blocks
    // the lists' signals while it refills them, so redrawing does not call back into these
    // handlers.
    connect(lstRoot, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) {
        dialog.ClickRoot(fromQ(i->text()));
        refresh();
    });
    connect(lstLocation, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) {
        dialog.ClickLocation(fromQ(i->text()));
        refresh();
    });
    // Any selection change is reconciled row by row, and only rows whose state differs from
    // `typeSelected` reach `SelectType`. For example, with rows 0 and 2 on, clicking row 2 off
    // makes the single call `SelectType(2, false)`.
    connect(lstTypeMulti, &QListWidget::itemSelectionChanged, this, [this] {
        for (int i = 0; i < lstTypeMulti->count(); ++i) {
            const bool on = lstTypeMulti->item(i)->isSelected();
            if (on != dialog.typeSelected[static_cast<size_t>(i)])
                dialog.SelectType(i, on);
        }
        refresh();
    });
    connect(lstEpoch, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) {
        dialog.ClickEpoch(fromQ(i->text()));
        refresh();
    });
    // The history text is copied on every keystroke but not redrawn, so the edit box is never
    // rewritten while the user types.
    connect(txtHistory, &QLineEdit::textChanged, this, [this](const QString& t) { dialog.txtHistory = fromQ(t); });
    // `dialog.OK` writes into the folder tree's form. When it returns false, the dialog stays
    // open.
    connect(cmdOK, &QToolButton::clicked, this, [this] {
        if (dialog.OK(tree_.form))
            accept();
    });
    // Cancel always closes, after `dialog.Cancel` has told the tree's form. Like OK it ends with
    // `accept`, so the opener cannot tell the two apart from the dialog's result.
    connect(cmdCancel, &QToolButton::clicked, this, [this] {
        dialog.Cancel(tree_.form);
        accept();
    });
}

// This is the opener's entry point: the logic sets itself up for `folder` first, then the lists
// show the choices it made.
void frmAddSurvey::setDirectory(const std::string& folder)
{
    dialog.SetDirectory(folder);
    refresh();
}

void frmAddSurvey::refresh()
{
    // Signals are blocked so that `setCurrentItem` and `setSelected` below do not fire
    // `itemClicked` or `itemSelectionChanged` handlers back into the logic.
    for (QWidget* w : std::initializer_list<QWidget*>{lstRoot, lstLocation, lstTypeMulti, lstEpoch})
        w->blockSignals(true);
    lblDirectory->setText(shownQ(dialog.lblDirectory));
    fill(lstRoot, dialog.roots, dialog.lblRoot);
    fill(lstLocation, dialog.locations, dialog.lblLocation);
    // The empty current value is never used, because `fill` returns early for this multi-selection
    // list.
    fill(lstTypeMulti, dialog.types, {});
    for (int i = 0; i < lstTypeMulti->count(); ++i)
        lstTypeMulti->item(i)->setSelected(dialog.typeSelected[static_cast<size_t>(i)]);
    fill(lstEpoch, dialog.epochs, dialog.lblEpoch);
    lblRoot->setText(toQ(dialog.lblRoot));
    lblLocation->setText(toQ(dialog.lblLocation));
    lblEpoch->setText(toQ(dialog.lblEpoch));
    for (QWidget* w : std::initializer_list<QWidget*>{lstRoot, lstLocation, lstTypeMulti, lstEpoch})
        w->blockSignals(false);
}

// Esc goes the Cancel way: the tree's form is told, and the dialog ends as accepted.
void frmAddSurvey::reject()
{
    dialog.Cancel(tree_.form);
    accept();
}

// ---- frmSysOption ------------------------------------------------------------

frmSysOption::frmSysOption(QWidget* parent, Back back) : QDialog(parent), back_(std::move(back))
{
    setObjectName("frmSysOption");
    setWindowTitle("System Configuration Options");
    auto* frame = new QGroupBox("System Options", this);
    frame->setObjectName("fraSysOptions");
    cmdData = pictureButton("cmdData", style()->standardIcon(QStyle::SP_DirIcon), "Data Configuration", frame);
    cmdCalib = pictureButton("cmdCalib", style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                             "Calibration Configuration", frame);
    lblData = label("lblData", "Data Configuration", frame);
    lblCalib = label("lblCalib", "Calibration Configuration", frame);
    QIcon home = style()->standardIcon(QStyle::SP_ArrowBack);
    // The application's own `graphics\exit.png` is preferred over the style's back arrow. A
    // `std::exception` thrown by `AppPath` or `FileExists` leaves the arrow in place.
    try {
        const std::string exit = AppPath() + "graphics\\exit.png";
        if (FileExists(exit))
            home = QIcon(plat::pathToQ(exit));
    } catch (const std::exception&) {
    }
    cmdHome = pictureButton("cmdHome", home, "Go Home", this);
    // This form is laid out in pixels: a margin `m` and buttons `bw` by `bh`.
    const int m = 10, bw = 45, bh = 42;
    for (QToolButton* b : {cmdData, cmdCalib, cmdHome}) {
        b->setFixedSize(bw, bh);
        b->setIconSize(QSize(bw - 6, bh - 6));
    }
    lblData->adjustSize();
    lblCalib->adjustSize();
    // Traced with m=10 and bh=42: the Data row sits at y=30 and the Calibration row at y=82. The
    // frame is 20+30+84 = 134 tall, Home sits at y=154, and the window is 206 tall. Each label is
    // centred vertically on its button.
    const int frameTop = m, inner = 2 * m;
    cmdData->move(m, inner + m);
    lblData->move(2 * m + bw, inner + m + (bh - lblData->sizeHint().height()) / 2);
    cmdCalib->move(m, inner + 2 * m + bh);
    lblCalib->move(2 * m + bw, inner + 2 * m + bh + (bh - lblCalib->sizeHint().height()) / 2);
    // The frame's width comes from `lblCalib`'s width after `adjustSize`.
    const int frameWidth = 3 * m + bw + lblCalib->width(), frameHeight = inner + 3 * m + 2 * bh;
    frame->setGeometry(m, frameTop, frameWidth, frameHeight);
    cmdHome->move(m + (frameWidth - bw) / 2, frameTop + frameHeight + m);
    // Wide enough for the title "System Configuration Options" as well.
    const int width = std::max(frameWidth + 2 * m, windowfit::TitleWidth(this));
    // When the title is wider than the frame plus its margins, the frame and Home shift right by
    // half the excess so they stay centred. For example, a 200-wide frame with a 300-wide title
    // gives a shift of (300-220)/2 = 40.
    if (width > frameWidth + 2 * m) {
        const int shift = (width - frameWidth - 2 * m) / 2;
        frame->move(frame->x() + shift, frame->y());
        cmdHome->move(cmdHome->x() + shift, cmdHome->y());
    }
    setFixedSize(width, frameTop + frameHeight + 2 * m + bh);

    // Each button ends this dialog before opening the next screen. Data opens the folder tree in
    // the mode and at the folder that `SysOptionData` gives, passing on this dialog's `back_` so
    // the tree's exits lead the same way.
    connect(cmdData, &QToolButton::clicked, this, [this] {
        done(Accepted);
        const desk::ButtonAction a = desk::SysOptionData();
        OpenTree(parentWidget(), a.caption, a.folder, back_);
    });
    connect(cmdCalib, &QToolButton::clicked, this, [this] {
        done(Accepted);
        // Calibration goes straight to the calibration tree through `back_`.
        back_.goTo({desk::Screen::CalibTree, true, {}, {}, {}});
    });
    connect(cmdHome, &QToolButton::clicked, this, [this] {
        done(Accepted);
        back_.goHome();
    });
}

// Esc and the close box act exactly as Go Home.
void frmSysOption::reject() { cmdHome->click(); }

// ---- the home menu's screens --------------------------------------------------

void OpenTree(QWidget* parent, const std::string& caption, const std::string& folder, const Back& back)
{
    // The window lives on this stack frame until `exec` returns. The mode is set before the start
    // folder, and both are set before the modal show.
    frmTree tree(parent, back);
    tree.setMode(caption);
    tree.setTempDirectory(folder);
    tree.exec();
}

void ShowPlaceholder(QWidget* parent, const std::string& screen, const std::string& folder,
                     const std::function<void()>& after)
{
    // The placeholder is made on the heap with `parent` as owner. `after` runs on `finished`,
    // which fires whether the form is accepted or rejected; an empty `after` is skipped.
    auto* form = new frmConstruct(parent);
    form->setWindowTitle(toQ(screen));
    std::string text = "Option Under Construction: In the future this option will open the screen \"" + screen + "\".";
    if (!folder.empty())
        text += "\n\nFolder: " + folder;
    form->setCaption(text);
    QObject::connect(form, &QDialog::finished, form, [after] {
        if (after)
            after();
    });
    form->exec();
}

void InstallFolderScreens(frmMain& home)
{
    // Held as a `QPointer` because the routes outlive this call. If the home window is gone by
    // then, the pointer turns null and the forms open without a parent.
    QPointer<frmMain> menu(&home);
    home.routes[desk::Screen::Tree] = [menu](const desk::ButtonAction& a, const Back& back) {
        OpenTree(menu, a.caption, a.folder, back);
    };
    // The system options run modally on this stack frame, with the route's `back`.
    home.routes[desk::Screen::SysOption] = [menu](const desk::ButtonAction&, const Back& back) {
        frmSysOption options(menu, back);
        options.exec();
    };
}

} // namespace deskui
