/*
 * Runs the document window's command sets and serves the calculation runs that Simulate and
 * Calculate drive through the CalculateWindow callbacks. run looks up the command's handler, lets
 * the shared logic in zemo/commands.h decide the outcome (ToggleLayout, ToggleBar, ChooseTool,
 * CutSelection, AfterDialog), and then applies that outcome to the frame and views. The callbacks
 * report progress and status, ask questions, and open or close the lump chart. They also nest the
 * hourglass cursor, counted in hourglasses_. chart_ tracks the open chart form and becomes null
 * once that form is destroyed.
 */
#include "zemocommands.h"
#include "zemochart.h"

#include "zemo/settingsdialogs.h"
#include "zemocanvas.h"
#include "zemoframe.h"
#include "zemoviews.h"

#include "kalmor/ui.h"

#include <QAction>
#include <QApplication>
#include <QStatusBar>
#include <QToolBar>

namespace zemo {

namespace {

// Arrow and any value not listed here both fall through to the arrow cursor.
int cursorResource(ToolCursor c)
{
    switch (c) {
    case ToolCursor::Point: return editing::curPoint;
    case ToolCursor::Theo: return editing::curTheo;
    case ToolCursor::SBar: return editing::curSBar;
    case ToolCursor::Direct: return editing::curDirect;
    case ToolCursor::Dist: return editing::curDist;
    case ToolCursor::DirDis: return editing::curDirDis;
    case ToolCursor::Height: return editing::curHeight;
    case ToolCursor::Arrow: break;
    }
    return editing::curArrow;
}

// Gives the dialog template for each settings-dialog command, and 0 for any other id.
int dialogOf(int id)
{
    switch (id) {
    case cmProject: return dlgProjectInfo;
    case cmParameters: return dlgParameterInfo;
    case cmDisplay: return dlgDisplayInfo;
    case cmSetupTheos: return dlgTheodoliteSetup;
    case cmStdDevs: return dlgStandardDeviations;
    case cmAdjustment: return dlgAdjustmentInfo;
    default: return 0;
    }
}

} // namespace

zemoCommands::zemoCommands(zemoClientWindow& client, zemoDecoratedMDIFrame& frame)
    : client_(client), frame_(frame)
{
}

// Pops every hourglass this object pushed, so the application cursor is not left as an hourglass;
// deleting a chart that was already closed deletes null.
zemoCommands::~zemoCommands()
{
    delete chart_.data();
    while (hourglasses_ > 0)
        hourglass(false);
}

// Returns true whenever a handler of this set ran, even when a toggle decided nothing. It returns
// false for unknown ids and for handlers of other sets.
bool zemoCommands::run(int id)
{
    zemoMDIClient& doc = client_.doc;
    const Command* c = CommandOf(id);
    if (!c)
        return false;
    switch (c->handler) {
    case Handler::SettingsDialog: runDialog(id, dialogOf(id)); return true;
    case Handler::LayoutSwitch:
        if (const std::optional<bool> on = ToggleLayout(doc, id)) {
            client_.checkItem(id, *on);
            repaintViews();
        }
        return true;
    case Handler::BarSwitch:
        if (const std::optional<bool> on = ToggleBar(doc, id)) {
            // cmTools shows or hides the tool bar; every other bar switch acts on the status bar.
            QWidget* bar = id == cmTools ? static_cast<QWidget*>(frame_.ControlBar()) : frame_.statusBar();
            bar->setVisible(*on);
            client_.checkItem(id, *on);
        }
        return true;
    case Handler::Tool: chooseTool(id); return true;
    case Handler::Cut: cut(); return true;
    case Handler::Update: Simulate(doc, *this); return true;
    case Handler::Calculate: Calculate(doc, *this); return true;
    default: return false;
    }
}

void zemoCommands::runDialog(int id, int templateId)
{
    const bool ok = RunSettingsDialog(&client_, client_.doc, templateId);
    // AfterDialog judges from the outcome and the screen whether the views must be recomputed.
    if (AfterDialog(client_.doc, id, ok, client_.screen()))
        client_.UpdateViews();
}

void zemoCommands::chooseTool(int id)
{
    QMdiSubWindow* active = client_.activeSubWindow();
    const bool usable = active && !active->isMinimized();
    // A tool is offered only while a view is active and not minimised; an empty result leaves no
    // grab and no cursor change.
    const std::optional<Tool> tool = ChooseTool(client_.doc, id, {nullptr, nullptr, nullptr}, usable);
    repaintViews();
    StatBarMessage({});
    if (!tool)
        return;
    // The active view takes the clicks until the tool ends, also those
    // outside it, which end the tool.
    static_cast<QAbstractScrollArea*>(active->widget())->viewport()->grabMouse();
    setActiveCursor(cursorResource(tool->cursor));
}

void zemoCommands::setActiveCursor(int resource)
{
    activeCursor_ = resource;
    const QCursor cursor = ZemoCursor(resource);
    // Every existing view gets the new cursor; empty slots are skipped.
    for (zemoMDIChild* c : client_.child)
        if (c)
            static_cast<QAbstractScrollArea*>(c->widget())->viewport()->setCursor(cursor);
}

void zemoCommands::cut()
{
    CutSelection(client_.doc);
    repaintViews();
    StatBarMessage({});
    // Greyed at once, without waiting for the next enabling pass.
    if (QAction* a = frame_.action(cmCut))
        a->setEnabled(false);
}

void zemoCommands::repaintViews()
{
    client_.UpdateViews();
}

void zemoCommands::StatBarSelect(bool dragging) { status(zemo::StatBarSelect(client_.doc, dragging)); }
void zemoCommands::StatBarMessage(const std::string& text) { status(zemo::StatBarMessage(client_.doc, text)); }
void zemoCommands::StatBarDebug(const std::string& text) { status(zemo::StatBarDebug(text)); }

void zemoCommands::status(const StatusShow& show)
{
    // What the user pointed at last gives way to this.
    frame_.statusBar()->clearMessage();
    // Each part of the show is optional; parts that are absent keep what the bar already shows.
    if (show.message)
        frame_.setMessage(QString::fromStdString(*show.message));
    if (show.cel)
        frame_.setStatusCel(*show.cel);
    if (show.box)
        frame_.setTextBox(QString::fromStdString(*show.box));
    frame_.statusBar()->repaint();
}

void zemoCommands::progress(const std::string& text)
{
    frame_.statusBar()->clearMessage();
    frame_.setMessage(QString::fromStdString(text));
    // The run holds the thread: the bar is painted now or not at all.
    frame_.statusBar()->repaint();
}

bool zemoCommands::ask(const std::string& question, const std::string& title)
{
    return plat::ui().msgBox(question, title, plat::Buttons::YesNo, plat::Icon::Question) == plat::Answer::Yes;
}

void zemoCommands::runFailed(const std::string& text)
{
    plat::ui().msgBox(text, kAppTitle, plat::Buttons::OK, plat::Icon::Exclamation);
}

// Calls nest: on, on, off leaves one hourglass showing. An off with the count at zero does
// nothing, so surplus offs never pop an override cursor pushed elsewhere.
void zemoCommands::hourglass(bool on)
{
    if (on) {
        QApplication::setOverrideCursor(ZemoCursor(kCursorHourGlass));
        ++hourglasses_;
    } else if (hourglasses_ > 0) {
        QApplication::restoreOverrideCursor();
        --hourglasses_;
    }
}

void zemoCommands::closeChart()
{
    // Once the form is gone the pointer is null, so a second close deletes nothing.
    delete chart_.data();
}

void zemoCommands::save() { client_.CmSaveFile(); }

void zemoCommands::refusePath(const std::string& path)
{
    plat::ui().msgBox(TooLongPathMessage(path), kAppTitle, plat::Buttons::OK, plat::Icon::Exclamation);
}

void zemoCommands::openChart(const LumpChart& chart)
{
    // Only the newest form is tracked; chart_ clears by itself when that form is destroyed.
    auto* form = new TChartForm(&client_, chart);
    chart_ = form;
    form->show();
}

void zemoCommands::refuseOutput(const std::string& message)
{
    plat::ui().msgBox(message, kAppTitle, plat::Buttons::OK, plat::Icon::Exclamation);
}

void zemoCommands::enableEllipses(bool on)
{
    // commandEnabled reads this flag, so later enabling passes keep the action greyed as well.
    client_.ellipsesGreyed = !on;
    if (QAction* a = frame_.action(cmEllipses))
        a->setEnabled(on);
}

void zemoCommands::redraw()
{
    repaintViews();
    // The listing view is repainted too, not only the three graphic views.
    if (TTextWindow* t = client_.textView())
        t->viewport()->update();
}

void zemoCommands::listingLoaded()
{
    if (TTextWindow* t = client_.textView())
        t->ListingLoaded();
}

} // namespace zemo
