/*
 * Builds the Qt windows of the launcher. The launcher window shows an icon button and a title for
 * each listed program, and starts the program on a click. The configuration window edits the list
 * through a ConfigureState: before each action it copies its four text boxes into state_.boxes,
 * and afterwards it shows the result. UtilitiesApp switches between the two windows. Each switch
 * creates a fresh window and closes the old one, so a launcher opened after a save reads the list
 * again from the file. The app's two window pointers are cleared when the window they name is
 * destroyed.
 */
#include "frmUtilities.h"

#include "WindowFit.h"
#include "kalmor/errors.h"
#include "kalmor/helppages.h"
#include "kalmor/paths.h"
#include "kalmor/qtplat.h"
#include "kalmor/ui.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using plat::fromQ;
using plat::toQ;

frmUtilities::frmUtilities()
{
    setObjectName("frmUtilities");
    // Closing the window deletes it, which emits destroyed and clears the app's pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* central = new QWidget(this);
    setCentralWidget(central);
    sbrStatus = new QStatusBar(this);
    sbrStatus->setObjectName("sbrStatus");
    sbrStatus->setSizeGripEnabled(false);
    setStatusBar(sbrStatus);

    QMenu* file = menuBar()->addMenu("&File");
    mnuExit = file->addAction("E&xit");
    mnuExit->setObjectName("mnuExit");
    connect(mnuExit, &QAction::triggered, this, [this] {
        close();
        QApplication::quit();
    });
    QMenu* edit = menuBar()->addMenu("&Edit");
    mnuConfigure = edit->addAction("&Configure");
    mnuConfigure->setObjectName("mnuConfigure");
    connect(mnuConfigure, &QAction::triggered, this, &frmUtilities::configureRequested);
    QMenu* help = menuBar()->addMenu("&Help");
    // This program's help page, as F1 opens it.
    QAction* contents = help->addAction("&Contents\tF1");
    contents->setObjectName("mnuHelpContents");
    connect(contents, &QAction::triggered, this, [] { plat::ui().showHelp(plat::screenHelpPage(plat::programName(), {})); });
    mnuAbout = help->addAction("&About");
    mnuAbout->setObjectName("mnuAbout");
    connect(mnuAbout, &QAction::triggered, this, [this] {
        frmAbout about(this);
        about.exec();
    });

    // Button and label sizes come from the height of "W" in this window's font, so the metrics are
    // set before LoadPrograms uses them.
    metrics_ = utilities::SetMetrics(QFontMetrics(font()).boundingRect(QStringLiteral("W")).height());
    LoadPrograms();
}

void frmUtilities::LoadPrograms()
{
    setWindowTitle(QStringLiteral("Special Programs"));
    entries_ = utilities::LoadPrograms();
    labelWidth_ = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const auto& e = entries_[i];
        auto* button = new QToolButton(centralWidget());
        button->setObjectName(QStringLiteral("cmdProgram_%1").arg(i));
        button->setFixedSize(metrics_.ButtonWidth, metrics_.ButtonHeight);
        // When the picture file is missing, PictureExists has already shown its box, and the
        // button keeps no icon.
        if (utilities::PictureExists(e.Icon)) {
            button->setIcon(QIcon(plat::pathToQ(e.Icon)));
            // The icon is 6 pixels smaller than the button, 32 × 32 with the default metrics.
            button->setIconSize(QSize(metrics_.ButtonWidth - 6, metrics_.ButtonHeight - 6));
        }
        button->setToolTip(toQ(e.Tip));
        // The index is captured by value, so each button starts its own entry.
        connect(button, &QToolButton::clicked, this, [this, i] { cmdProgram_Click(static_cast<int>(i)); });
        auto* label = new QLabel(toQ(utilities::DisplayTitle(e.Title)), centralWidget());
        label->setObjectName(QStringLiteral("lblProgramTitle_%1").arg(i));
        label->setFixedHeight(metrics_.LabelHeight);
        // adjustSize gives the label its text width; labelWidth_ keeps the widest one, so both
        // columns get the same room.
        label->adjustSize();
        labelWidth_ = std::max(labelWidth_, label->width());
        cmdProgram.push_back(button);
        lblProgramTitle.push_back(label);
        // Tabbing goes from each title to the next entry's button.
        if (i > 0)
            setTabOrder(lblProgramTitle[i - 1], button);
    }
    // The status bar's height is passed into the layout so the client height leaves room for it.
    const int status = sbrStatus->sizeHint().height();
    arrangement_ = utilities::ArrangeButtons(metrics_, static_cast<int>(entries_.size()), labelWidth_, status);
    ArrangeButtons();
}

void frmUtilities::ArrangeButtons()
{
    // The fixed size and the positions are applied only when the window is in its normal state.
    if (isMinimized() || isMaximized())
        return;
    const int chrome = menuBar()->sizeHint().height();
    // Never narrower than its title "Special Programs".
    setFixedSize(std::max(arrangement_.clientWidth, windowfit::TitleWidth(this)), arrangement_.clientHeight + chrome);
    // Bounded by both vectors; the layout never gives more than ten positions.
    for (size_t i = 0; i < cmdProgram.size() && i < arrangement_.buttons.size(); ++i) {
        cmdProgram[i]->move(arrangement_.buttons[i].left, arrangement_.buttons[i].top);
        lblProgramTitle[i]->move(arrangement_.labels[i].left, arrangement_.labels[i].top);
    }
}

void frmUtilities::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    // Reapplies the fixed layout after every resize, including the one when the window returns to
    // its normal state.
    ArrangeButtons();
}

void frmUtilities::cmdProgram_Click(int index)
{
    // An index outside the list starts nothing.
    if (index >= 0 && static_cast<size_t>(index) < entries_.size())
        utilities::StartProgram(entries_[static_cast<size_t>(index)].Program);
}

frmConfigure::frmConfigure()
{
    setObjectName("frmConfigure");
    setWindowTitle(QStringLiteral("Configure Utilities"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);

    auto* bar = new QToolBar(this);
    bar->setObjectName("Toolbar1");
    // Each toolbar action is tied to a ConfigureState member, so one loop builds all six actions
    // and act() runs whichever one is triggered.
    const struct {
        const char* key;
        const char* tip;
        QStyle::StandardPixmap icon;
        void (utilities::ConfigureState::*what)();
    } tools[] = {
        {"first", "First Record", QStyle::SP_MediaSkipBackward, &utilities::ConfigureState::First},
        {"prev", "Previous Record", QStyle::SP_MediaSeekBackward, &utilities::ConfigureState::Prev},
        {"next", "Next Record", QStyle::SP_MediaSeekForward, &utilities::ConfigureState::Next},
        {"last", "Last Record", QStyle::SP_MediaSkipForward, &utilities::ConfigureState::Last},
        {"add", "Add Record", QStyle::SP_FileDialogNewFolder, &utilities::ConfigureState::Add},
        {"delete", "Delete Record", QStyle::SP_TrashIcon, &utilities::ConfigureState::Delete},
    };
    for (const auto& t : tools) {
        QAction* a = bar->addAction(style()->standardIcon(t.icon), QString::fromLatin1(t.tip));
        a->setObjectName(QString::fromLatin1(t.key));
        a->setToolTip(QString::fromLatin1(t.tip));
        auto what = t.what;
        // The member pointer is copied into the lambda, so each action calls its own step.
        connect(a, &QAction::triggered, this, [this, what] { act(what); });
        // Kept so toolButton can find an action by its key.
        tools_ << a;
    }
    layout->addWidget(bar);

    auto* position = new QHBoxLayout;
    position->addWidget(new QLabel(QStringLiteral("Number"), this));
    lblNumber = new QLabel(this);
    lblNumber->setObjectName("lblNumber");
    position->addWidget(lblNumber);
    position->addWidget(new QLabel(QStringLiteral("of"), this));
    lblTotalNumber = new QLabel(this);
    lblTotalNumber->setObjectName("lblTotalNumber");
    position->addWidget(lblTotalNumber);
    position->addStretch();
    layout->addLayout(position);

    auto* fraConfigure = new QFrame(this);
    fraConfigure->setObjectName("fraConfigure");
    fraConfigure->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(fraConfigure);
    // Each row has a caption in column 0 and an edit box in column 1; the two browse buttons go in
    // column 2, on the program and picture rows.
    auto box = [&](const char* name, const char* title, int row) {
        grid->addWidget(new QLabel(QString::fromLatin1(title), fraConfigure), row, 0);
        auto* edit = new QLineEdit(fraConfigure);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMinimumWidth(320);
        grid->addWidget(edit, row, 1);
        return edit;
    };
    txtProgramName = box("txtProgramName", "Program Name and Path :", 0);
    txtProgramTitle = box("txtProgramTitle", "Program Title :", 1);
    txtProgramIcon = box("txtProgramIcon", "Program Icon Name and Path :", 2);
    txtProgramTip = box("txtProgramTip", "Program Tool Tip :", 3);
    cmdBrowseName = new QToolButton(fraConfigure);
    cmdBrowseName->setObjectName("cmdBrowseName");
    cmdBrowseName->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    grid->addWidget(cmdBrowseName, 0, 2);
    cmdBrowseIcon = new QToolButton(fraConfigure);
    cmdBrowseIcon->setObjectName("cmdBrowseIcon");
    cmdBrowseIcon->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    grid->addWidget(cmdBrowseIcon, 2, 2);
    layout->addWidget(fraConfigure);
    connect(cmdBrowseName, &QToolButton::clicked, this, [this] { act(&utilities::ConfigureState::BrowseProgram); });
    connect(cmdBrowseIcon, &QToolButton::clicked, this, [this] { act(&utilities::ConfigureState::BrowseIcon); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdOK = new QToolButton(this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    cmdOK->setToolTip(QStringLiteral("OK"));
    cmdCancel = new QToolButton(this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    cmdCancel->setToolTip(QStringLiteral("Cancel"));
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);
    // When Ok fails, toBoxes shows the state again, which still holds exactly what the user typed,
    // and the window stays open.
    connect(cmdOK, &QToolButton::clicked, this, [this] {
        fromBoxes();
        if (state_.Ok())
            emit closedToLauncher();
        else
            toBoxes();
    });
    // Cancel returns to the launcher without writing; any edits live only in this window's state_
    // and are lost with it.
    connect(cmdCancel, &QToolButton::clicked, this, &frmConfigure::closedToLauncher);
    // Shows the first entry, or empty boxes and position 0 when the list is empty.
    toBoxes();
}

QAction* frmConfigure::toolButton(const QString& key) const
{
    for (QAction* a : tools_)
        if (a->objectName() == key)
            return a;
    // Returns null when no action has that key.
    return nullptr;
}

void frmConfigure::fromBoxes()
{
    state_.boxes = {fromQ(txtProgramName->text()), fromQ(txtProgramTitle->text()), fromQ(txtProgramIcon->text()),
                    fromQ(txtProgramTip->text())};
}

void frmConfigure::toBoxes()
{
    txtProgramName->setText(toQ(state_.boxes.Program));
    txtProgramTitle->setText(toQ(state_.boxes.Title));
    txtProgramIcon->setText(toQ(state_.boxes.Icon));
    txtProgramTip->setText(toQ(state_.boxes.Tip));
    lblNumber->setText(QString::number(state_.CurrentEntry()));
    lblTotalNumber->setText(QString::number(state_.EntryCount()));
}

// Wraps any editor step between fromBoxes and toBoxes, so typed edits reach the state first and
// the new position, count and boxes show afterwards.
void frmConfigure::act(void (utilities::ConfigureState::*what)())
{
    fromBoxes();
    (state_.*what)();
    toBoxes();
}

frmAbout::frmAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmAbout");
    setWindowTitle(QStringLiteral("About Utilities"));
    auto* layout = new QVBoxLayout(this);
    auto* picture = new QLabel(this);
    picture->setPixmap(plat::suiteIcon().pixmap(48, 48));
    layout->addWidget(picture);
    auto* lblTitle = new QLabel(QStringLiteral("Utilities Program"), this);
    lblTitle->setObjectName("lblTitle");
    layout->addWidget(lblTitle);
    lblVersion = new QLabel(QStringLiteral("Version 1.0.0"), this);
    lblVersion->setObjectName("lblVersion");
    layout->addWidget(lblVersion);
    lblAppDescrip = new QLabel(
        QStringLiteral("Utilities is an attempt at organizing a collection of programs together.  Mainly used as "
                       "part of KalmorDesk can also be used standalone.  Utilities is customizable in that "
                       "programs can be added of deleted using the Edit|Configure function."),
        this);
    lblAppDescrip->setObjectName("lblAppDescrip");
    lblAppDescrip->setWordWrap(true);
    layout->addWidget(lblAppDescrip);
    auto* cmdOK = new QToolButton(this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setText(QStringLiteral("OK"));
    cmdOK->setToolTip(QStringLiteral("OK Continue"));
    connect(cmdOK, &QToolButton::clicked, this, &QDialog::accept);
    layout->addWidget(cmdOK, 0, Qt::AlignRight);
}

// A new launcher is built on every return, so it reads the list as the configuration window saved
// it.
void UtilitiesApp::ShowLauncher()
{
    launcher_ = new frmUtilities;
    connect(launcher_, &frmUtilities::configureRequested, this, &UtilitiesApp::ShowConfigure);
    // The captured pointer is compared first, so the destruction of an older window never clears
    // the pointer to a newer one.
    connect(launcher_, &QObject::destroyed, this, [this, w = launcher_] {
        if (launcher_ == w)
            launcher_ = nullptr;
    });
    // Over the window it came from: the configuration screen it returns
    // from, else the home menu's window that started the program (handed
    // on in KALMOR_OPENER), else the screen's middle.
    plat::placeWindow(launcher_, configure_ && configure_->isVisible() ? configure_ : nullptr);
    launcher_->show();
}

void UtilitiesApp::ShowConfigure()
{
    configure_ = new frmConfigure;
    connect(configure_, &frmConfigure::closedToLauncher, this, [this] {
        // The launcher is placed and shown while this window is still visible, so it opens over
        // it; this window closes only afterwards.
        ShowLauncher();
        configure_->close();
    });
    connect(configure_, &QObject::destroyed, this, [this, w = configure_] {
        if (configure_ == w)
            configure_ = nullptr;
    });
    // Opens over the launcher when there is one; the launcher closes only after this window is
    // shown, so one window stays open throughout.
    plat::placeWindow(configure_, launcher_);
    configure_->show();
    if (launcher_)
        launcher_->close();
}
