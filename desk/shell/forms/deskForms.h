// The forms of the main program's shell. They only lay out controls and pass
// events to the logic in deskShell.h.
#pragma once

#include "deskShell.h"
#include "meterLayout.h"
#include "kalmor/qtplat.h"

#include <QDialog>
#include <QIcon>
#include <QMainWindow>
#include <QStyle>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMovie;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolButton;

namespace deskui {

using plat::toQ;
using plat::fromQ;
using plat::nameFromQ;
using plat::shownQ;

// Where a screen sends the user when it is left: home (the home menu shown
// again) or on to another screen with what it hands over (a folder). Its
// opener passes it to the screen; an empty part does nothing.
struct Back {
    std::function<void()> home;
    std::function<void(const desk::ButtonAction&)> to;
    void goHome() const
    {
        if (home)
            home();
    }
    void goTo(const desk::ButtonAction& a) const
    {
        if (to)
            to(a);
    }
};

// Runs a slot's work; an error nobody trapped goes to the error routine
// instead of leaving through the event loop.
void guarded(const std::string& source, const std::function<void()>& work);

// Runs `work` (another screen, a selector) with `screen` off the desktop and
// shows it again after. Hiding a dialog the usual way ends its exec(), so
// the screen would close under the user's feet.
void hiddenWhile(QDialog& screen, const std::function<void()>& work);

// A picture of the program folder's graphics\ (e.g. "exit.png"); the style's
// own icon when the file is missing or cannot be shown.
QIcon graphic(const char* file, QStyle::StandardPixmap fallback, const QWidget* w);

class frmSplash : public QDialog {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent*) override;
    bool eventFilter(QObject*, QEvent*) override;

private:
    QFrame* fraSplash;
    QLabel *imgLogo, *lblProduct, *lblPlatform, *lblVersion, *lblCompany, *lblWarning;
    QTimer* tmrSplash;
};

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

private:
    QLabel *imgLogo, *lblTitle, *lblVersion, *lblAppDescrip, *lblDisclaimer;
    QPushButton *cmdOK, *cmdSysInfo;
};

class frmConstruct : public QDialog {
    Q_OBJECT
public:
    explicit frmConstruct(QWidget* parent = nullptr);
    void setCaption(const std::string& text);

private:
    QLabel* lblCaption;
    QPushButton* cmdHome;
};

class frmInit : public QDialog {
    Q_OBJECT
public:
    explicit frmInit(QWidget* parent = nullptr);
    void cmdOK_Click();

private:
    QLabel *lblDescription, *lblMain, *lblLocal;
    QComboBox *drvMain, *drvLocal;
    QPushButton *cmdOK, *cmdCancel;
};

// The progress dialogs: frmMoveMeter, frmCopyMeter, frmDeleteMeter, frmSearch;
// a thin form over the layout and load handler of meterLayout.h.
class frmMeter : public QDialog, private desk::MeterFormHost {
    Q_OBJECT
public:
    enum Kind { Move, Copy, Delete, Search };
    // `dataType`: the upload screen's data type, "" when it is not loaded.
    explicit frmMeter(Kind kind, const std::string& dataType = {}, QWidget* parent = nullptr);
    Kind kind;
    // What the running work shows. Move and Copy show both files, Delete the
    // one going; Search shows only its message and has no bar.
    void setFiles(const std::string& from, const std::string& to);
    void setMessage(const std::string& text);
    void setSteps(int count);   // the bar runs 0..count, at 0
    void setPosition(int position);
    bool laidOut() const { return laidOut_; }
    const std::string& picture() const { return picture_; }   // what the animation shows

private:
    int fontHeight() override;
    desk::MeterSize pictureSize(const std::string& picture) override;
    desk::MeterSize titleSize(const std::string& name, const std::string& text) override;
    void applyLayout(const desk::MeterLayout& layout) override;
    void showPicture(const std::string& picture) override;

    QLabel* animation;
    QLabel *lblFrom = nullptr, *lblTo = nullptr, *lblDelete = nullptr, *lblSearch = nullptr;
    QProgressBar* progress = nullptr;
    QMovie* movie = nullptr;
    bool laidOut_ = false;
    std::string picture_;
};

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    desk::HomeMenu menu;
    int MenuWidth = 0, MenuHeight = 0;

    QAction* item(desk::Item i) const { return items[static_cast<int>(i)]; }
    // The captions under the buttons, as shown.
    std::vector<std::string> buttonCaptions() const;
    // The activation scan, also callable without a window manager.
    bool Activated();
    void cmdMain_Click(int index);
    // Shows the window's state as the logic left it.
    void refresh();
    // A screen's route: opens the screen for the action; `back` leads home
    // and on to the other screens.
    using Route = std::function<void(const desk::ButtonAction&, const Back& back)>;
    // The route table: one route per screen, filled by each library's
    // Install...Screens in any order. A screen without a route shows the
    // placeholder of a screen that later work builds.
    std::map<desk::Screen, Route> routes;
    void openScreen(const desk::ButtonAction& a);
    // The way back to this menu: shown again, or on through its routes.
    Back back();

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildMenus();
    void SetMetrics();
    void Init();
    void Resize();
    void onItem(desk::Item i);
    void showPlaceholder(const desk::ButtonAction& a);
    // Shown again after a screen: where it stood when that screen opened.
    void showHome();
    std::optional<QPoint> homeAt_;
    std::array<QToolButton*, desk::kButtonCount> cmdMain{};
    std::array<QLabel*, desk::kButtonCount> lblMain{};
    std::array<QAction*, static_cast<int>(desk::Item::Count)> items{};
    std::array<QLabel*, 4> sbrPanels{};
    QTimer* timMain;
    int MarginX = 10, MarginY = 10, ButtonWidth = 45, ButtonHeight = 42, LineHeight = 0, LabelWidth = 0;
    frmMeter* search_ = nullptr;
    bool closed_ = false;   // closed, its deletion on its way
};

} // namespace deskui
