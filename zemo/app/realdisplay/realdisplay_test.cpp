// The simulator on a real X display (scripts/realdisplay.sh gives it one
// with a window manager): the sample project opened as the README says, by
// its drive-form path typed in the Open dialog, Calculate, Print Setup and
// Print, a saved layout, and a command's tool-bar button and menu item run
// and greyed as one. The dialogs are the real ones, answered by synthesised
// keys and clicks; every step waits for its window, never for a time.
#include "zemoframe.h"
#include "zemoviews.h"

#include "zemo/commands.h"
#include "kalmor/paths.h"
#include "kalmor/qtplat.h"
#include "kalmor/testsupport.h"
#include "kalmor/ui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>

using namespace zemo;
namespace fs = std::filesystem;

namespace {

// Long enough for a loaded machine; a step that takes it has failed.
constexpr int kStepMs = 120000;

// The README's path of the sample project.
const char* const kReadmePath = "D:\\KALMOR\\SIM\\NET.SIM";

// Watches for modal windows while the test waits in a command: each one is
// handed to `act`, which answers it (true) or leaves it for a later look.
class ModalHand {
public:
    explicit ModalHand(std::function<bool(QWidget*)> act) : act_(std::move(act))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start(20);
    }
    QStringList seen;

private:
    void poll()
    {
        QWidget* w = QApplication::activeModalWidget();
        // A window the user cannot see yet cannot be answered either.
        if (!w || !w->isVisible() || !w->windowHandle() || !w->windowHandle()->isExposed() || w == last_)
            return;
        if (act_(w)) {
            seen << w->windowTitle();
            last_ = w;
        }
    }

    std::function<bool(QWidget*)> act_;
    QTimer timer_;
    QWidget* last_ = nullptr;
};

// Types `text` into the line edit as a user would, then Return.
void typeAndEnter(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

class RealDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test wants a real display (scripts/realdisplay.sh)";
        ::unsetenv("KALMOR_PRINT_PDF");
        // The sample tree's drive D with the simulator's sample, where the
        // README says it is; the suite's data drive is D.
        sandbox.mapDrives({'D'});
        const fs::path sim = sandbox.drive('D') / "KALMOR" / "SIM";
        fs::create_directories(sim);
        const fs::path samples = fs::path(KALMOR_SAMPLES) / "tree" / "drive-d" / "KALMOR" / "SIM";
        for (const char* f : {"NET.SIM", "NET.TRG"})
            fs::copy_file(samples / f, sim / f);
        testsupport::writeBytes(sandbox.windows() / "kd_kalmor.ini", "[Kalmor Info]\r\nData_drive=D:\\KALMOR\\\r\n");
        plat::setUi(&ui);
        app.CreateMainWindow();
        ui.setParent(app.MainWindow());
        app.MainWindow()->showMaximized();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.MainWindow(), kStepMs));
        plat::forgetPrinterChoice();
    }

    void TearDown() override
    {
        if (client().doc.bFileOpen) {
            client().doc.bFileDirty = false;
            app.MainWindow()->command(cmFileClose);
        }
        plat::setUi(nullptr);
    }

    zemoClientWindow& client() { return app.MainWindow()->client(); }
    zemoMDIClient& doc() { return client().doc; }

    // Clicks the tool-bar button of command `id`, as the user does.
    void clickTool(int id)
    {
        QAction* a = app.MainWindow()->toolAction(id);
        ASSERT_NE(a, nullptr) << id;
        QWidget* button = app.MainWindow()->ControlBar()->widgetForAction(a);
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Opens menu `top` of the menu bar with a click on its title, as the
    // user does; the menu once it is on the screen.
    QMenu* openMenu(const QString& top)
    {
        // A menu opened before the window manager made the frame the active
        // window closes again as the activation arrives.
        EXPECT_TRUE(QTest::qWaitForWindowActive(app.MainWindow(), kStepMs));
        QMenuBar* bar = app.MainWindow()->menuBar();
        QAction* title = nullptr;
        for (QAction* a : bar->actions())
            if (QString(a->text()).remove('&') == top)
                title = a;
        if (!title || !title->menu()) {
            ADD_FAILURE() << "no menu " << top.toStdString();
            return nullptr;
        }
        QMenu* m = title->menu();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
        const bool shown = QTest::qWaitFor(
            [m] { return m->isVisible() && m->windowHandle() && m->windowHandle()->isExposed(); }, kStepMs);
        EXPECT_TRUE(shown) << top.toStdString();
        return shown ? m : nullptr;
    }

    // Clicks the item of command `id` in the open menu `m`.
    void clickItem(QMenu* m, int id)
    {
        QAction* a = app.MainWindow()->action(id);
        ASSERT_TRUE(m->actions().contains(a)) << id;
        QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(a).center());
    }

    // File > Open with the README's path typed in the dialog, which starts
    // in `startsIn` (below drive D).
    void openTheReadmesPath(const fs::path& startsIn = "KALMOR")
    {
        QString start;
        ModalHand hand([&](QWidget* w) {
            auto* d = qobject_cast<QFileDialog*>(w);
            if (!d)
                return false;
            start = d->directory().absolutePath();
            typeAndEnter(d->findChild<QLineEdit*>("fileNameEdit"), kReadmePath);
            return true;
        });
        clickTool(cmFileOpen);
        ASSERT_TRUE(QTest::qWaitFor([&] { return doc().bFileOpen; }, kStepMs));
        EXPECT_EQ(hand.seen, QStringList{"Open"});
        EXPECT_EQ(start.toStdString(), (sandbox.drive('D') / startsIn).string());
        EXPECT_EQ(doc().OpenName, kReadmePath);
        // Shown and laid out, as the user sees them.
        for (zemoMDIChild* c : client().child)
            ASSERT_TRUE(QTest::qWaitFor([c] { return c->isVisible() && !c->isMinimized(); }, kStepMs));
        QCoreApplication::processEvents();
    }

    // The part of view `v`'s drawing the user sees.
    QRect visible(int v)
    {
        TZEMOWindow* w = client().graphicView(v);
        return {w->horizontalScrollBar()->value(), w->verticalScrollBar()->value(), w->viewport()->width(),
                w->viewport()->height()};
    }

    template <class F>
    void eachObject(F f)
    {
        for (int i = 0; i < doc().nMaxTheos; ++i)
            if (doc().liveTheo(i))
                f(static_cast<const COMMON&>(doc().theoList[std::size_t(i)]));
        for (int i = 0; i < doc().nMaxPoints; ++i)
            if (doc().livePoint(i))
                f(static_cast<const COMMON&>(doc().pointList[std::size_t(i)]));
        for (int i = 0; i < doc().nMaxSBars; ++i)
            if (doc().liveSBar(i))
                f(static_cast<const COMMON&>(doc().sbarList[std::size_t(i)]));
    }

    testsupport::Sandbox sandbox;
    plat::QtUi ui;
    zemoApp app;
};

} // namespace

TEST_F(RealDisplay, TheReadmesPathOpensTheSampleTiledWithEverythingInSight)
{
    // The first Open starts on the suite's data drive.
    openTheReadmesPath();
    // Four views side by side in the area: none over another, none cut off.
    const QRect area = client().viewport()->rect();
    for (int i = 0; i < 4; ++i) {
        const QRect g = client().child[i]->geometry();
        EXPECT_TRUE(area.contains(g)) << i;
        // Where the project file says.
        EXPECT_EQ(g, QRect(doc().mdiX[i], doc().mdiY[i], doc().mdiWidth[i], doc().mdiHeight[i])) << i;
        for (int k = i + 1; k < 4; ++k)
            EXPECT_FALSE(g.intersects(client().child[k]->geometry())) << i << " " << k;
    }
    EXPECT_TRUE(doc().bObject && doc().bName && doc().bDirect && doc().bEllipse);

    // Calculate: no box to click away, the ellipses drawn.
    ModalHand none([](QWidget* w) {
        static_cast<QDialog*>(w)->reject();
        return true;
    });
    clickTool(cmCalculate);
    EXPECT_TRUE(none.seen.isEmpty()) << none.seen.join(", ").toStdString();
    EXPECT_EQ(app.MainWindow()->message(), "Tarn returns 0");
    // The run's listing is in the text view.
    EXPECT_TRUE(doc().bValFile);
    EXPECT_GT(doc().maxLines, 10);

    int sightings = 0;
    for (int i = 0; i < doc().nMaxTheos; ++i)
        if (doc().liveTheo(i))
            sightings += int(doc().theoList[std::size_t(i)].ptList.size());
    EXPECT_GT(sightings, 0);
    for (int v = 0; v < 3; ++v) {
        const QRect seen = visible(v);
        int ellipses = 0;
        std::vector<QPoint> at;
        eachObject([&](const COMMON& o) {
            const QPoint p(o.hcoord[v], o.vcoord[v]);
            EXPECT_TRUE(seen.contains(p)) << o.name << " view " << v;
            at.push_back(p);
            if (o.A[v] > 0) {
                // The ellipse's box, its larger axis either way.
                const int rh = int(std::ceil(o.A[v] * doc().hEllScale)), rv = int(std::ceil(o.A[v] * doc().vEllScale));
                EXPECT_TRUE(seen.contains(QRect(p.x() - rh, p.y() - rv, 2 * rh + 1, 2 * rv + 1))) << o.name;
                // Large enough to see.
                EXPECT_GE(std::max(rh, rv), 4) << o.name << " view " << v;
                ++ellipses;
            }
        });
        EXPECT_GT(ellipses, 0) << v;
        // In the plan the names do not print over each other.
        if (v == kPlanView) {
            for (size_t a = 0; a < at.size(); ++a)
                for (size_t b = a + 1; b < at.size(); ++b) {
                    // A name is some 40 pixels wide and 15 high.
                    EXPECT_TRUE(std::abs(at[a].x() - at[b].x()) >= 40 || std::abs(at[a].y() - at[b].y()) >= 18)
                        << a << " " << b;
                }
        }
    }
    if (const char* shots = std::getenv("KALMOR_TEST_SHOTS"); shots && *shots) {
        // What the run asked to be painted is on the screen first.
        for (zemoMDIChild* c : client().child)
            c->widget()->repaint();
        app.MainWindow()->statusBar()->repaint();
        QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(shots) + "/zemo.png");
    }
}

TEST_F(RealDisplay, PrintSetupsOutputFileIsTheOneTheNextPrintWrites)
{
    openTheReadmesPath();
    client().setActiveSubWindow(client().child[kPlanView]);
    const fs::path chosen = sandbox.drive('D') / "plan view.pdf";
    {
        ModalHand setup([&](QWidget* w) {
            auto* d = qobject_cast<QPrintDialog*>(w);
            if (!d)
                return false;
            auto* file = d->findChild<QLineEdit*>("filename");
            if (!file || !file->isEnabled())
                return false;   // the dialog offers the file once no printer is chosen
            typeAndEnter(file, QString::fromStdString(chosen.string()));
            return true;
        });
        app.MainWindow()->menuAction(cmFilePrintSetup)->trigger();
        EXPECT_EQ(setup.seen.size(), 1);
    }
    ASSERT_FALSE(fs::exists(chosen));

    // Print: the print dialog opens on that file; its OK prints there.
    QString shown;
    ModalHand print([&](QWidget* w) {
        auto* d = qobject_cast<QPrintDialog*>(w);
        if (!d)
            return false;
        shown = d->findChild<QLineEdit*>("filename")->text();
        QTest::keyClick(d, Qt::Key_Return);
        return true;
    });
    clickTool(cmFilePrint);
    EXPECT_EQ(print.seen.size(), 1) << print.seen.join(", ").toStdString();
    EXPECT_EQ(shown.toStdString(), chosen.string());
    ASSERT_TRUE(fs::exists(chosen));
    EXPECT_EQ(testsupport::readBytes(chosen).rfind("%PDF", 0), 0u);
}

TEST_F(RealDisplay, ASavedLayoutComesBackWhereItWas)
{
    openTheReadmesPath();
    // The user moves and sizes the side view, and saves.
    QMdiSubWindow* side = client().child[kSideView];
    const QRect moved(side->x() + 37, side->y() + 11, side->width() - 60, side->height() - 40);
    side->setGeometry(moved);
    ASSERT_TRUE(QTest::qWaitFor([&] { return side->geometry() == moved; }, kStepMs));
    QRect others[4];
    for (int i = 0; i < 4; ++i)
        others[i] = client().child[i]->geometry();
    clickTool(cmSaveFile);
    EXPECT_FALSE(doc().bFileDirty);
    app.MainWindow()->command(cmFileClose);
    ASSERT_FALSE(doc().bFileOpen);

    // This Open starts in the folder of the project used last.
    openTheReadmesPath(fs::path("KALMOR") / "SIM");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(client().child[i]->geometry(), others[i]) << i;
    EXPECT_EQ(client().child[kSideView]->geometry(), moved);
}

TEST_F(RealDisplay, TheToolButtonAndTheMenuItemAreOneCommandGreyedTogether)
{
    openTheReadmesPath();
    zemoDecoratedMDIFrame& frame = *app.MainWindow();

    // Layout > Objects: the button and the item run the one command, and
    // each shows the switch as the other left it.
    QAction* objects = frame.action(cmObjects);
    ASSERT_NE(objects, nullptr);
    auto* objectsButton = qobject_cast<QToolButton*>(frame.ControlBar()->widgetForAction(objects));
    ASSERT_NE(objectsButton, nullptr);
    QSignalSpy objectsRun(objects, &QAction::triggered);
    ASSERT_TRUE(doc().bObject);
    clickTool(cmObjects);
    ASSERT_TRUE(QTest::qWaitFor([&] { return objectsRun.count() == 1; }, kStepMs));
    EXPECT_FALSE(doc().bObject);
    EXPECT_FALSE(objectsButton->isChecked());
    QMenu* layout = openMenu("Layout");
    ASSERT_NE(layout, nullptr);
    EXPECT_FALSE(objects->isChecked());
    clickItem(layout, cmObjects);
    ASSERT_TRUE(QTest::qWaitFor([&] { return objectsRun.count() == 2 && !layout->isVisible(); }, kStepMs));
    EXPECT_TRUE(doc().bObject);
    EXPECT_TRUE(objectsButton->isChecked());

    // Edit > Cut: greyed with nothing selected, on the bar and in the menu,
    // where a click runs nothing.
    QAction* cut = frame.action(cmCut);
    QWidget* cutButton = frame.ControlBar()->widgetForAction(cut);
    ASSERT_NE(cutButton, nullptr);
    QSignalSpy cutRun(cut, &QAction::triggered);
    EXPECT_FALSE(cutButton->isEnabled());
    QTest::mouseClick(cutButton, Qt::LeftButton);
    QMenu* edit = openMenu("Edit");
    ASSERT_NE(edit, nullptr);
    clickItem(edit, cmCut);
    QTest::keyClick(edit, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !edit->isVisible(); }, kStepMs));
    EXPECT_EQ(cutRun.count(), 0);

    // A point selected: offered in both; the menu's Cut removes it and greys
    // the button too.
    int point = -1;
    for (int i = 0; i < doc().nMaxPoints && point < 0; ++i)
        if (doc().livePoint(i))
            point = i;
    ASSERT_GE(point, 0);
    doc().selectType = selPoint;
    doc().index = point;
    frame.updateCommandEnabling();
    EXPECT_TRUE(cutButton->isEnabled());
    edit = openMenu("Edit");
    ASSERT_NE(edit, nullptr);
    clickItem(edit, cmCut);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cutRun.count() == 1 && !edit->isVisible(); }, kStepMs));
    EXPECT_FALSE(doc().livePoint(point));
    EXPECT_FALSE(cutButton->isEnabled());
    EXPECT_FALSE(cut->isEnabled());
}

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
