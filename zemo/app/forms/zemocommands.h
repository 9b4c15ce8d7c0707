// The document window's Edit, Layout, Objects, Measure and Window commands
// on the windows: what they decide is in zemo/commands.h; this class applies
// it (check marks, cursors, the status bar, repaints, the hourglass).
#pragma once

#include "zemo/commands.h"
#include "zemo/editing/mouse.h"

#include <QPointer>
#include <QWidget>

#include <string>

namespace zemo {

class zemoClientWindow;
class zemoDecoratedMDIFrame;

class zemoCommands : public CalculateWindow {
public:
    zemoCommands(zemoClientWindow& client, zemoDecoratedMDIFrame& frame);
    ~zemoCommands() override;

    // Runs `id` when it is one of these commands; false for another.
    bool run(int id);

    // The status bar's operations, as the views use them.
    void StatBarSelect(bool dragging);
    void StatBarMessage(const std::string& text);
    void StatBarDebug(const std::string& text);

    // The cursor the views show (a cursor resource), and its change.
    int activeCursor() const { return activeCursor_; }
    void setActiveCursor(int resource);
    // The lump results chart while it is open, else null.
    QWidget* chart() const { return chart_; }

    void hourglass(bool on) override;
    void closeChart() override;
    void save() override;
    void refusePath(const std::string& path) override;
    void refuseOutput(const std::string& message) override;
    void status(const StatusShow& show) override;
    void openChart(const LumpChart& chart) override;
    void enableEllipses(bool on) override;
    void redraw() override;
    void listingLoaded() override;
    void progress(const std::string& text) override;
    bool ask(const std::string& question, const std::string& title) override;
    void runFailed(const std::string& text) override;

private:
    void runDialog(int id, int templateId);
    void chooseTool(int id);
    void cut();
    // Every view repainted from the document (the highlight follows it).
    void repaintViews();

    zemoClientWindow& client_;
    zemoDecoratedMDIFrame& frame_;
    int activeCursor_ = editing::curArrow;
    int hourglasses_ = 0;
    QPointer<QWidget> chart_;
};

} // namespace zemo
