// A program's life: closing a box or a dialog never ends it, whatever else
// is hidden at the time; closing its last window does.
#include "GuardedApplication.h"

#include "kalmor/qtplat.h"
#include "kalmor/ui.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

GuardedApplication* gApp = nullptr;

// The application goes at the end of the tests, before the program's static
// objects do (the font cache it holds is freed with it).
struct AppEnvironment : ::testing::Environment {
    void TearDown() override
    {
        delete gApp;
        gApp = nullptr;
    }
};
[[maybe_unused]] auto* const gEnv = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

GuardedApplication& app()
{
    static int argc = 1;
    static char name[] = "common_lifetime_test";
    static char* argv[] = {name, nullptr};
    if (!gApp)
        gApp = new GuardedApplication(argc, argv, "basMain-Main", 5);
    return *gApp;
}

constexpr int kStillRunning = 42;

// Calls `act` on the next modal window other than `besides` once it is up,
// polling from the event loop the box runs.
void onNextModal(std::function<void(QWidget*)> act, QWidget* besides = nullptr)
{
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, act = std::move(act), besides] {
        QWidget* m = QApplication::activeModalWidget();
        if (!m || m == besides || !m->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        act(m);
    });
    poll->start();
}

// Closes the next box or dialog the way the user would: Esc or the
// window's close box.
void closeNextModal(bool withEscape)
{
    onNextModal([withEscape](QWidget* m) {
        if (auto* d = qobject_cast<QDialog*>(m); d && withEscape)
            d->reject();
        else
            m->close();
    });
}

struct Opening {
    const char* name;
    bool withEscape;
    std::function<void()> open;
};

} // namespace

// The main program's layout: the home menu hidden, a screen parented to it
// the only window shown, and a box or dialog of the platform's Qt layer
// opened from that screen and closed. The program must still run after.
TEST(common_Lifetime, ClosingABoxOrDialogWhileTheHomeIsHiddenKeepsTheProgramRunning)
{
    GuardedApplication& a = app();
    plat::QtUi ui;   // made as the programs make it: no parent window
    plat::setUi(&ui);
    const Opening openings[] = {
        {"OK box", false, [] { plat::ui().msgBox("Tarn completed successfully!", "Kalmor"); }},
        {"OK box by Esc", true, [] { plat::ui().msgBox("Finished", "Export"); }},
        {"Yes/No box", false,
         [] { plat::ui().msgBox("Go on?", "Kalmor", plat::Buttons::YesNo, plat::Icon::Question); }},
        {"input box", true, [] { plat::ui().inputBox("Name", "Kalmor", ""); }},
        {"file dialog", true, [] {
             plat::FileDialogRequest r;
             r.title = "Open";
             plat::ui().fileDialog(r);
         }},
        {"folder dialog", true, [] { plat::ui().folderDialog("Folder", ""); }},
    };
    for (const Opening& o : openings) {
        SCOPED_TRACE(o.name);
        QWidget home;
        home.setWindowTitle("home");
        home.show();
        auto* screen = new QDialog(&home);
        screen->setWindowTitle("screen");
        home.hide();
        screen->show();
        QTimer::singleShot(0, [&o] {
            closeNextModal(o.withEscape);
            o.open();
            // Still here after the box: let a later event say so.
            QTimer::singleShot(0, [] { QApplication::exit(kStillRunning); });
        });
        EXPECT_EQ(a.exec(), kStillRunning);
        delete screen;
    }
    plat::setUi(nullptr);
}

// The box comes up over the window it was opened from, so the window
// manager keeps it on top of that window.
TEST(common_Lifetime, ABoxBelongsToTheWindowItWasOpenedFrom)
{
    GuardedApplication& a = app();
    plat::QtUi ui;
    plat::setUi(&ui);
    QWidget home;
    home.show();
    QDialog screen(&home);
    home.hide();
    QPointer<QWidget> seenParent;
    QTimer::singleShot(0, [&] {
        onNextModal(
            [&](QWidget* m) {
                seenParent = m->parentWidget();
                m->close();
            },
            &screen);
        plat::ui().msgBox("Finished", "Export");
        screen.accept();
    });
    screen.exec();
    EXPECT_EQ(seenParent.data(), &screen);
    (void)a;
    plat::setUi(nullptr);
}

// Its own close path still ends it: the last window closed.
TEST(common_Lifetime, ClosingTheLastWindowEndsTheProgram)
{
    GuardedApplication& a = app();
    QWidget main;
    main.show();
    QTimer::singleShot(0, [&main] { main.close(); });
    QTimer::singleShot(60000, [] { QApplication::exit(99); });   // never reached when all is well
    EXPECT_EQ(a.exec(), 0);
}
