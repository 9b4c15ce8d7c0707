// The simulator's frame in a sandbox for the window tests: the sample
// project on drive D:, scripted boxes, and the modal dialogs answered as
// they come.
#pragma once

#include "QtTestApp.h"
#include "zemoframe.h"
#include "sampleproject.h"

#include "kalmor/testsupport.h"
#include "kalmor/ui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace zemo::testing {

namespace fs = std::filesystem;

// Answers the modal dialogs as they come, in order, by pressing the button
// of the given object name; records every title it saw and whether the
// frame was visible then.
class Modals {
public:
    struct Step {
        QString title, button;
    };
    Modals(std::initializer_list<Step> plan, const QWidget* frame = nullptr) : plan_(plan), frame_(frame)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start(5);
    }
    std::vector<QString> seen;
    std::vector<bool> frameVisible;

private:
    void poll()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible())
            return;
        seen.push_back(w->windowTitle());
        frameVisible.push_back(frame_ && frame_->isVisible());
        QString button = "cancel";
        if (next_ < plan_.size() && plan_[next_].title == w->windowTitle())
            button = plan_[next_++].button;
        auto* b = w->findChild<QAbstractButton*>(button);
        if (!b)
            b = w->findChild<QAbstractButton*>("ok");
        if (b)
            b->click();
        else
            w->close();
    }
    std::vector<Step> plan_;
    size_t next_ = 0;
    const QWidget* frame_;
    QTimer timer_;
};

class Frame : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim = zemo::testing::copySampleProject(sandbox);
        app.CreateMainWindow();
        frame().showMaximized();
    }
    void TearDown() override
    {
        // Leaving without questions: the document is thrown away.
        client().doc.bFileDirty = false;
        frame().close();
    }

    zemoDecoratedMDIFrame& frame() { return *app.MainWindow(); }
    zemoClientWindow& client() { return frame().client(); }
    zemoMDIClient& doc() { return client().doc; }

    void newDocument()
    {
        Modals m({{"Project Info", "ok"}, {"Parameter Info", "ok"}});
        frame().command(cmFileNew);
        ASSERT_EQ(m.seen, (std::vector<QString>{"Project Info", "Parameter Info"}));
        ASSERT_TRUE(doc().bFileOpen);
    }
    // File > Open as the user chooses it: the menu bar it came from is
    // swapped while its item runs.
    void open(const std::string& path)
    {
        ui.script = {path};
        frame().menuAction(cmFileOpen)->trigger();
        QCoreApplication::processEvents();
    }
    std::vector<QMdiSubWindow*> views()
    {
        const auto list = client().subWindowList();
        return {list.begin(), list.end()};
    }
    void pressKey(QObject* to, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(to, &press);
    }

    testsupport::Sandbox sandbox;
    plat::ScriptedUi ui;
    plat::ScopedUi scoped{&ui};
    fs::path sim;
    zemoApp app;
};

} // namespace zemo::testing
