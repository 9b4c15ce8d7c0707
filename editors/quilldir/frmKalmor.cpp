/*
 * Puts the folder-settings state behind a fixed-layout Qt dialog. Every handler follows the same
 * cycle: pull copies the box texts into the state, a state method runs, and push writes the texts
 * and their red or black colour back. Focus changes reach the state through the event filter, the
 * buttons through their click handlers. A close through the close box is checked by MayClose,
 * which gets HasChanges and a save callback built on cmdOK_Click. The state is loaded once in the
 * constructor before the first push.
 */
#include "frmKalmor.h"

#include "basEditor.h"
#include "listsQt.h"

#include "kalmor/ini.h"
#include "kalmor/qtplat.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using quilllists::tw;

namespace {

QLineEdit* pathBox(QWidget* parent, const QString& name, QRect r)
{
    auto* b = new QLineEdit(parent);
    b->setObjectName(name);
    b->setGeometry(r);
    return b;
}

QPushButton* browseButton(QWidget* parent, const QString& name, QRect r)
{
    auto* b = new QPushButton("...", parent);
    b->setObjectName(name);
    b->setGeometry(r);
    return b;
}

// Red marks a missing file or folder, following the state's flags.
void colour(QLineEdit* box, bool red) { box->setStyleSheet(red ? "color: rgb(255, 0, 0);" : "color: black;"); }

} // namespace

frmKalmor::frmKalmor()
{
    setObjectName("frmKalmor");
    setWindowTitle("Kalmor INI");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // 10815 / 15 and 4710 / 15 give a fixed 721 by 314 pixels.
    setFixedSize(10815 / 15, 4710 / 15);
    Shape2 = new QFrame(this);
    Shape2->setObjectName("Shape2");
    Shape2->setFrameShape(QFrame::Box);
    Shape2->setGeometry(tw(120, 120, 5295, 975));
    Shape1 = new QFrame(this);
    Shape1->setObjectName("Shape1");
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setGeometry(tw(120, 1200, 10575, 3375));
    lblEditorTitle = new QLabel("Editor :", this);
    lblEditorTitle->setObjectName("lblEditorTitle");
    lblEditorTitle->setGeometry(tw(240, 240, 1695, 255));
    txtEditor = pathBox(this, "txtEditor", tw(240, 480, 3735, 285));
    cmdBrowseEdit = browseButton(this, "cmdBrowseEdit", tw(4200, 360, 1095, 615));
    cmdOK = quilllists::makeButton(this, "cmdOK", tw(6000, 360, 975, 615), "OK Save Changes", quilllists::kOK);
    cmdCancel = quilllists::makeButton(this, "cmdCancel", tw(9120, 360, 975, 615), "Cancel Do Not Save Changes",
                                       quilllists::kCancel);
    lblDriveTitle = new QLabel("Data Drive :", this);
    lblDriveTitle->setObjectName("lblDriveTitle");
    lblDriveTitle->setGeometry(tw(240, 1320, 1695, 255));
    // Box tops by row: the drive, then three rows per column.
    const int boxLeft[8] = {240, 240, 240, 5520, 5520, 5520, 5520, 240};
    const int boxTop[8] = {2400, 3240, 4080, 1560, 2400, 3240, 4080, 1560};
    for (int i = 0; i < 8; ++i) {
        txtPath[i] = pathBox(this, "txtPath" + QString::number(i), tw(boxLeft[i], boxTop[i], 3735, 285));
        cmdBrowse[i] = browseButton(this, "cmdBrowse" + QString::number(i),
                                    tw(boxLeft[i] == 240 ? 4200 : 9480, boxTop[i] - 240, 1095, 615));
        // Box 7 gets no label from kSettings: lblDriveTitle, placed earlier, serves it. All seven
        // labels share the object name "lblPathTitle".
        if (i < 7) {
            lblPathTitle[i] = new QLabel(quilldir::kSettings[i].Label, this);
            lblPathTitle[i]->setObjectName("lblPathTitle");
            lblPathTitle[i]->setGeometry(tw(boxLeft[i], boxTop[i] - 240, 1695, 255));
        }
    }

    // The loaded values and colours are on screen before any filter or handler is attached.
    state.Form_Load();
    push();
    txtEditor->installEventFilter(this);
    for (int i = 0; i < 8; ++i) {
        txtPath[i]->installEventFilter(this);
        connect(cmdBrowse[i], &QPushButton::clicked, this, [this, i] {
            // Pulling first lets the state see text typed but not yet left; pushing afterwards
            // shows the chosen path and clears its red.
            pull();
            state.cmdBrowse_Click(i);
            push();
        });
    }
    connect(cmdBrowseEdit, &QPushButton::clicked, this, [this] {
        pull();
        state.cmdBrowseEdit_Click();
        push();
    });
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        pull();
        const bool close = state.cmdOK_Click();
        // Pushed even when the dialog stays open, so a cleared editor or a recoloured box shows.
        push();
        if (close)
            accept();
    });
    // Nothing is written before OK, so rejecting discards every edit.
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
}

void frmKalmor::pull()
{
    // Only the texts are read back; the red flags stay as the state last set them.
    state.txtEditor = plat::fromQ(txtEditor->text());
    for (int i = 0; i < 8; ++i)
        state.txtPath[i] = plat::fromQ(txtPath[i]->text());
}

void frmKalmor::push()
{
    txtEditor->setText(plat::toQ(state.txtEditor));
    colour(txtEditor, state.editorRed);
    for (int i = 0; i < 8; ++i) {
        txtPath[i]->setText(plat::toQ(state.txtPath[i]));
        colour(txtPath[i], state.pathRed[i]);
    }
}

void frmKalmor::closeEvent(QCloseEvent* event)
{
    // Pulled so that HasChanges sees text still in a box; the save callback pushes so a failed
    // save's changes appear.
    pull();
    const bool may = MayClose(state.HasChanges(), plat::iniPath("kd_kalmor.ini"), [this] {
        const bool saved = state.cmdOK_Click();
        push();
        return saved;
    });
    if (!may) {
        // Ignoring the event keeps the dialog open, for a Cancel answer or a save that returned
        // false.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool frmKalmor::eventFilter(QObject* watched, QEvent* event)
{
    // Both focus directions go through one pull, call and push; the event is still passed to
    // QDialog, so normal focus handling goes on.
    const bool in = event->type() == QEvent::FocusIn, out = event->type() == QEvent::FocusOut;
    if (in || out) {
        pull();
        if (watched == txtEditor)
            in ? state.txtEditor_GotFocus() : state.txtEditor_LostFocus();
        for (int i = 0; i < 8; ++i)
            if (watched == txtPath[i])
                in ? state.txtPath_GotFocus(i) : state.txtPath_LostFocus(i);
        push();
    }
    return QDialog::eventFilter(watched, event);
}
