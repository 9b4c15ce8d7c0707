/*
 * Implements the `Frame` that the run writes to: a menu, a three-field status bar and a read-only
 * scrolling text. Exit and About both pass through `command`, which asks `vetch::rwControl` and
 * closes the window only when that returns false. Because the run happens before the event loop
 * starts, `setStatus` and `writeScrollLine` repaint at once instead of waiting for queued paints.
 * A one-second timer keeps the date and time fields current.
 */
#include "frmVetch.h"

#include "kalmor/errors.h"
#include "kalmor/format.h"
#include "kalmor/helppages.h"
#include "kalmor/qtplat.h"
#include "kalmor/ui.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTimer>

using plat::toQ;

frmVetch::frmVetch()
{
    setWindowTitle("Vetchel v3.0 for Windows");

    QMenu* file = menuBar()->addMenu("&File");
    file->menuAction()->setStatusTip("File and high-level functions");
    exit_ = file->addAction("E&xit");
    exit_->setStatusTip("Exit the program");
    // Menu commands go through `command` rather than acting here, so `rwControl` decides what each
    // id does.
    connect(exit_, &QAction::triggered, this, [this] { command(vetch::kIdmExit); });
    QMenu* help = menuBar()->addMenu("&Help");
    help->menuAction()->setStatusTip("Help and About");
    // This program's help page, as F1 opens it.
    QAction* contents = help->addAction("&Contents\tF1");
    contents->setObjectName("mnuHelpContents");
    contents->setStatusTip("Help on Vetchel");
    // Help is shown directly, without going through `rwControl`.
    connect(contents, &QAction::triggered, this, [] { plat::ui().showHelp(plat::screenHelpPage(plat::programName(), {})); });
    about_ = help->addAction("&About");
    about_->setStatusTip("About Vetchel program");
    connect(about_, &QAction::triggered, this, [this] { command(vetch::kIdmAbout); });

    // The user text takes three quarters of the width.
    user_ = new QLabel("Starting Vetchel ...");
    date_ = new QLabel;
    time_ = new QLabel;
    statusBar()->addWidget(user_, 6);
    statusBar()->addWidget(date_, 1);
    statusBar()->addWidget(time_, 1);
    // Filling the clock once now keeps the date and time fields from staying blank until the first
    // timer tick.
    showClock();
    auto* clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, &frmVetch::showClock);
    clock->start(1000);

    text_ = new QPlainTextEdit;
    text_->setObjectName("txtScroll");
    text_->setReadOnly(true);
    // Report lines are kept unwrapped so that columns stay aligned.
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    setCentralWidget(text_);
    resize(640, 400);
}

void frmVetch::showClock()
{
    const auto now = plat::localNow();
    date_->setText(toQ(plat::formatDateTime(now, "MM/dd/yyyy")));
    time_->setText(toQ(plat::formatDateTime(now, "HH:mm:ss")));
}

void frmVetch::setStatus(const std::string& text)
{
    user_->setText(plat::shownQ(text));
    statusBar()->show();
    // No event loop runs during the computation: paint now.
    repaint();
}

void frmVetch::writeScrollLine(const std::string& text)
{
    text_->appendPlainText(plat::shownQ(text));
    // The text widget is repainted on its own, since no event loop would paint it during the run.
    text_->repaint();
}

QString frmVetch::statusText() const { return user_->text(); }

QStringList frmVetch::scrollLines() const
{
    const QString all = text_->toPlainText();
    // Splitting an empty string would give one empty line, so empty text maps to an empty list.
    return all.isEmpty() ? QStringList() : all.split('\n');
}

void frmVetch::command(int id)
{
    // Only Exit returns false, so only Exit closes the window.
    if (!vetch::rwControl(id))
        close();
}
