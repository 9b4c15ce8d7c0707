/*
 * Runs the editor's two dialogs: the choice list and the string lists of each choice. Each dialog
 * builds its widgets from twip positions, fills its grids from its state object and wires the
 * grids' editing so that typed keys mark the state changed. Its buttons set `next` and accept or
 * reject. Flow listens for each dialog's finished signal, maps a reject to Next::End, retires the
 * closed dialog and opens the next one; Next::End ends the event loop. RunDialogs starts this
 * chain with the choice dialog.
 */
#include "frmquillpick.h"

#include "basEditor.h"

#include "kalmor/qtplat.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

using quilllists::tw;
using quillpick::Next;

frmquillpick::frmquillpick(const std::string& InitPath)
{
    setObjectName("frmquillpick");
    setWindowTitle("Edit Data Choices");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Twips divided by 15 give pixels: 5775 by 2880 twips make a fixed 385 by 192 window.
    setFixedSize(5775 / 15, 2880 / 15);
    flxChoice = quilllists::makeListGrid(this, "flxChoice", tw(120, 120, 5535, 1695), "No.", "Path Name",
                                         "Path Description", 1400);
    txtEdit = quilllists::makeEditBox(this, "txtEdit");
    cmdOK = quilllists::makeButton(this, "cmdOK", tw(720, 2040, 975, 615), "OK - Save changes continue",
                                   quilllists::kOK);
    cmdCancel = quilllists::makeButton(this, "cmdCancel", tw(2400, 2040, 975, 615),
                                       "Cancel - Do not save changes continue", quilllists::kCancel);
    cmdHome = quilllists::makeButton(this, "cmdHome", tw(4080, 2040, 975, 615), "", quilllists::kHome);

    // The state is loaded before the grid is filled from its rows, and the editing is wired only
    // after that.
    state.Form_Load(InitPath);
    quilllists::showRows(flxChoice, state.Rows());
    // Every key typed into the grid sets Changed, which is what decides whether OK saves
    // CHOICES.SYS.
    cellEditor = quilllists::wireListGrid(flxChoice, txtEdit, EditRow, EditCol, [this] { state.Changed = true; });

    // accept() emits finished with Accepted, so Flow goes on to the Next that cmdOK_Click
    // returned. Cancel and Home reject, which Flow turns into Next::End.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        next = state.cmdOK_Click(quilllists::gridRows(flxChoice));
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(cmdHome, &QPushButton::clicked, this, [this] { reject(); });
}

frmquillpick::~frmquillpick() = default;

void frmquillpick::closeEvent(QCloseEvent* event)
{
    // The rows are captured by value, so a save asked for in the box writes the grid as it was
    // when the close began.
    const auto grid = quilllists::gridRows(flxChoice);
    if (!MayClose(state.HasChanges(grid), state.gInitPath + "CHOICES.SYS", [this, grid] { return state.Save(grid); })) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

frmEditString::frmEditString()
{
    setObjectName("frmEditString");
    setWindowTitle("Edit Data Strings");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // 8295 by 4035 twips make a fixed 553 by 269 window.
    setFixedSize(8295 / 15, 4035 / 15);
    lblChoiceTitle = new QLabel("Root to Edit :", this);
    lblChoiceTitle->setObjectName("lblChoiceTitle");
    lblChoiceTitle->setGeometry(tw(120, 120, 1575, 255));
    lblChoice = new QLabel(this);
    lblChoice->setObjectName("lblChoice");
    lblChoice->setGeometry(tw(120, 360, 3150, 255));
    lstChoice = new QListWidget(this);
    lstChoice->setObjectName("lstChoice");
    lstChoice->setGeometry(tw(120, 720, 3150, 2205));
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName("SSTab1");
    SSTab1->setGeometry(tw(3495, 360, 4695, 2655));
    // Tab i, its headers and flxString[i] share the index that the Grids arrays use: 0 locations,
    // 1 data types, 2 epochs.
    const char* tabs[3] = {"Locations", "Data Types", "Epochs"};
    const char* heads[3][2] = {{"Location Name", "Location Description"},
                               {"Data Type Name", "Data Type Description"},
                               {"Epoch Name", "Epoch Description"}};
    for (int i = 0; i < 3; ++i) {
        auto* page = new QWidget;
        SSTab1->addTab(page, tabs[i]);
        flxString[i] = quilllists::makeListGrid(page, ("flxString" + std::to_string(i)).c_str(), tw(120, 120, 4455, 2055), "No.", heads[i][0],
                                                heads[i][1], 1400);
        txtEdit[i] = quilllists::makeEditBox(page, ("txtEdit" + std::to_string(i)).c_str());
    }
    // Hidden; showStructure writes the number of the choice on display into it.
    lblIndex = new QLabel(this);
    lblIndex->setObjectName("lblIndex");
    lblIndex->hide();
    cmdOK = quilllists::makeButton(this, "cmdOK", tw(1628, 3240, 975, 615), "OK - Save Changes Continue",
                                   quilllists::kOK);
    cmdBack = quilllists::makeButton(this, "cmdBack", tw(3548, 3240, 975, 615), "Go Back - Do Not Save Changes",
                                     quilllists::kBack);
    cmdCancel = quilllists::makeButton(this, "cmdCancel", tw(5708, 3240, 975, 615), "Cancel - Do Not Save Changes",
                                       quilllists::kCancel);

    state.Form_Load();
    for (const std::string& line : state.ListLines())
        lstChoice->addItem(plat::toQ(line));
    // With an empty list the label is cleared rather than read from a missing item.
    lblChoice->setText(lstChoice->count() > 0 ? lstChoice->item(0)->text() : QString());
    // Choice 1 (1-based) is shown first, matching the state's starting Shown.
    showStructure(1);
    for (int i = 0; i < 3; ++i)
        cellEditors[i] = quilllists::wireListGrid(flxString[i], txtEdit[i], EditRow, EditCol,
                                                  [this] { state.Changed[state.Shown] = true; });

    connect(lstChoice, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // The grids are read before showStructure overwrites them, so lstChoice_Click can store
        // the edits of the choice that was shown and then move Shown to the clicked choice (its
        // row is 0-based).
        state.lstChoice_Click(lstChoice->row(item), grids());
        lblChoice->setText(item->text());
        showStructure(state.Shown);
    });
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        if (!state.cmdOK_Click(grids()))
            return;   // an epoch name refused: still open to correct it
        next = Next::End;
        accept();
    });
    // Back saves nothing and accepts with Next::Choices, so Flow reopens the choice dialog. Cancel
    // rejects, which Flow treats as Next::End.
    connect(cmdBack, &QPushButton::clicked, this, [this] {
        next = Next::Choices;
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
}

frmEditString::~frmEditString() = default;

void frmEditString::closeEvent(QCloseEvent* event)
{
    // The save offered here is the OK path itself. If it refuses an epoch name, MayClose receives
    // false.
    if (!MayClose(state.HasChanges(grids()), "the string lists", [this] { return state.cmdOK_Click(grids()); })) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

quillpick::frmEditStringState::Grids frmEditString::grids() const
{
    quillpick::frmEditStringState::Grids g;
    // One Grids value holds each of the three grids, each always 16 rows long.
    for (int i = 0; i < 3; ++i)
        g[i] = quilllists::gridRows(flxString[i]);
    return g;
}

void frmEditString::showStructure(int k)
{
    // The label is set first, then the three grids are filled from the rows that state.Show
    // returns for choice k.
    lblIndex->setText(QString::number(k));
    const auto g = state.Show(k);
    for (int i = 0; i < 3; ++i)
        quilllists::showRows(flxString[i], g[i]);
}

namespace {

// Runs the dialogs one after the other without nesting event loops, so the
// next dialog is open as soon as the last one's button has been handled.
class Flow : public QObject {
public:
    explicit Flow(std::string initPath) : initPath_(std::move(initPath)) {}
    void open(Next next)
    {
        QDialog* dialog = nullptr;
        if (next == Next::Choices) {
            auto* d = new frmquillpick(initPath_);
            // A reject, or any close that is not an accept, ends the program whatever next holds.
            connect(d, &QDialog::finished, this, [this, d](int result) {
                done(d, result == QDialog::Accepted ? d->next : Next::End);
            });
            dialog = d;
        } else if (next == Next::Strings) {
            auto* d = new frmEditString;
            connect(d, &QDialog::finished, this, [this, d](int result) {
                done(d, result == QDialog::Accepted ? d->next : Next::End);
            });
            dialog = d;
        } else {
            // Queued, so the closed dialog is deleted first.
            QMetaObject::invokeMethod(QApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
            return;
        }
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // The dialog is modal but shown with show(), so no nested exec() loop runs and done()
        // returns straight to the main loop.
        dialog->setModal(true);
        // Each list in turn over the window the editor was started from.
        plat::placeWindow(dialog);
        dialog->show();
        // Both calls make the new dialog the active window, so keys go to it without a click.
        dialog->activateWindow();
        QApplication::setActiveWindow(dialog);
    }

private:
    void done(QDialog* closed, Next next)
    {
        // A closed dialog waits for its deletion under no names, so only the
        // open one answers to its controls' names.
        closed->setObjectName(QString());
        for (QObject* child : closed->findChildren<QObject*>())
            child->setObjectName(QString());
        // deleteLater is used because done runs inside the closed dialog's own finished signal.
        // Deleting it there would destroy the sender while the signal is still running.
        closed->deleteLater();
        open(next);
    }

    std::string initPath_;
};

} // namespace

std::unique_ptr<QObject> RunDialogs(const std::string& InitPath)
{
    auto flow = std::make_unique<Flow>(InitPath);
    // The choice dialog is open before RunDialogs returns. The Flow must outlive it, because the
    // finished connections use the Flow as their context.
    flow->open(Next::Choices);
    return flow;
}
