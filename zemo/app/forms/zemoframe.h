// The simulator's application, main frame and document window. What they
// decide (menus, titles, names, the save prompt's answers) is in
// zemo/applogic.h; these classes carry it out on the windows.
#pragma once

#include "zemo/applogic.h"
#include "zemo/document.h"

#include <QCursor>
#include <QDialog>
#include <QMainWindow>
#include <QMdiArea>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMenuBar;
class QToolBar;

namespace zemo {

class zemoDecoratedMDIFrame;
class zemoMDIChild;
class TTextWindow;
class TZEMOWindow;
class zemoCommands;
class zemoModeIndicators;

// What the print set-up chose; the one per program lives in zemoApp.
struct PrinterSetup {
    int copies = 1, fromPage = 0, toPage = 0;
};

// The About box 22000 and the Disclaimer 22004: a text and one button.
class zemoInfoBox : public QDialog {
    Q_OBJECT
public:
    explicit zemoInfoBox(int templateId);
};

// The application: help state, context-help mode, the printer set-up.
class zemoApp : public QObject {
    Q_OBJECT
public:
    zemoApp();
    ~zemoApp() override;

    int HelpState = 0;
    int ContextHelp = 0;
    std::optional<QCursor> HelpCursor;
    std::unique_ptr<PrinterSetup> Printer;
    int Printing = 0;

    // Makes the frame, shows the About box, then the frame maximised.
    void InitMainWindow();
    // The frame alone, not shown.
    void CreateMainWindow();
    zemoDecoratedMDIFrame* MainWindow() const { return frame_.get(); }
    bool CanClose();

    void CmHelpContents();
    void CmHelpUsing();
    void CmHelpAbout();
    void CmHelpDisclaim();

    // Context help on a command: true when the command was answered with
    // its help page instead of being run.
    bool ContextHelpFor(int id);
    void LeaveContextHelp();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<zemoDecoratedMDIFrame> frame_;
};

class zemoClientWindow;

class zemoDecoratedMDIFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit zemoDecoratedMDIFrame(zemoApp& app);
    ~zemoDecoratedMDIFrame() override;

    int bHelpRequested = 0;

    zemoApp& app() const { return app_; }
    zemoClientWindow& client() const { return *client_; }

    // Runs command `id` as the menus, buttons and keys send it.
    void command(int id);
    // Menu 1010 or 1011, swapped whole.
    void setMenu(int menu);
    int menu() const { return menu_; }
    // The one action of command `id`, made from the command table and shared
    // by its menu item and its tool-bar button; null for no command.
    QAction* action(int id) const;
    // That action while the present menu bar, or the tool bar, shows it.
    QAction* menuAction(int id) const;
    QAction* toolAction(int id) const;
    QToolBar* ControlBar() const { return controlBar_; }
    // The bar's entries as ids, separators as their negative widths.
    std::vector<int> toolBarLayout() const;
    void updateCommandEnabling();

    void setMessage(const QString& text);
    QString message() const;
    void setStatusCel(int cel);
    // The 10-character box of the status bar.
    void setTextBox(const QString& text);
    QString textBox() const;
    // CAPS, NUM, SCRL and OVR at the right of the status bar.
    zemoModeIndicators* indicators() const { return indicators_; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createActions();
    void setupSpeedBar();
    void setupStatusBar();

    zemoApp& app_;
    zemoClientWindow* client_ = nullptr;
    QToolBar* controlBar_ = nullptr;
    QLabel* picture_ = nullptr;
    QLabel* message_ = nullptr;
    QLabel* textBox_ = nullptr;
    zemoModeIndicators* indicators_ = nullptr;
    int menu_ = 0;
    std::map<int, QAction*> actions_;
};

// The document window: the MDI area that owns the document and its views.
class zemoClientWindow : public QMdiArea {
    Q_OBJECT
public:
    explicit zemoClientWindow(zemoDecoratedMDIFrame& frame);
    ~zemoClientWindow() override;

    zemoMDIClient doc;
    std::string lpHelpFile = "ZEMO.HLP";
    const char* applTitle = kAppTitle;
    zemoMDIChild* child[4] = {};
    std::vector<QAction*> Gadget;
    int Inserted = 0;
    // False while views are being made and shown: only later resizes are
    // the user's and mark the document changed.
    bool viewsSettled = false;
    // The Edit, Layout, Objects, Measure and Window commands.
    std::unique_ptr<zemoCommands> commands;
    // Layout > Ellipses greyed since an object moved without recalculation;
    // Calculate and the next document's menu offer it again.
    bool ellipsesGreyed = false;

    zemoDecoratedMDIFrame& frame() const { return frame_; }

    // Context help of a menu item, then the document's commands: true when
    // the command was handled here.
    bool EvCommand(int id);
    bool commandEnabled(int id) const;

    void CmFileNew();
    void CmFileOpen();
    void CmFileClose();
    // Each save answers whether the project was written.
    bool CmSaveFile();
    bool CmSaveAsFile();
    void CmImportFile();
    void CmExportFile();
    void CmFilePrintSetup();
    bool CmPrintEnable() const;

    bool CanClose();
    int SaveChange();
    bool OpenSIMFile(const std::string& path);
    void CreateViews();
    void DestroyViews();
    void DestroyMemory();
    void DiscardOutput();
    void GetWindowLayout();

    TTextWindow* textView() const;
    // The plan (0), side (1) or end (2) view; null before the views exist.
    TZEMOWindow* graphicView(int view) const;
    // Recomputes the scroll bars of the graphic views and repaints them.
    void UpdateViews();
    ScreenMetrics screen() const;
    // The check mark of a layout menu item.
    void checkItem(int item, bool checked);
    // The Layout and Window check marks from the document and the bars.
    void checkViewItems();
    // Every minimised view shown in its normal size again.
    void restoreIcons();
    // Window > Cascade: the shown views one behind the other, each as large
    // as the area lets it be while all of it stays inside.
    void cascade();
    // A view holding the mouse lets it go (a tool stays chosen).
    void releaseViewCapture();

private:
    bool closeDocument();
    bool writeProject();
    bool pathFits(const std::string& path);

    zemoDecoratedMDIFrame& frame_;
};

} // namespace zemo
