#include "GuardedApplication.h"

#include "kalmor/fileset.h"
#include "kalmor/format.h"
#include "kalmor/qtplat.h"

#include "ErrorHandler.h"

#include <QCloseEvent>
#include <QLibrary>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

GuardedApplication::GuardedApplication(int& argc, char** argv, std::string source, int failCode)
    : QApplication(argc, argv), source_(std::move(source)), failCode_(failCode)
{
    // Qt's own rule ends a program when a box closes while its screen hangs
    // under a hidden window (the main program's home menu while a screen is
    // open): screens with a parent do not count as windows to Qt. The
    // program ends instead when a window of its own closes and nothing of
    // it is left on the screen.
    setQuitOnLastWindowClosed(false);
    // A program started on a file finds its folder's file set whole, even
    // when started by hand after a writer was killed.
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    plat::settleFoldersOf(args);
    loadTestHook();
}

void loadTestHook()
{
    // A test on a real display drives the windows through the library it
    // names; nothing is loaded without it.
    const char* hook = std::getenv("KALMOR_TEST_HOOK");
    if (!hook || !*hook)
        return;
    QLibrary lib(plat::fileNameToQ(hook));
    using Start = void (*)();
    if (auto start = reinterpret_cast<Start>(lib.resolve("kalmorTestHookStart")))
        start();
    else
        std::fprintf(stderr, "%s\n", qPrintable(lib.errorString()));
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    // A main window (no parent) closing; boxes and screens have a parent.
    const bool mainWindowClosing = event->type() == QEvent::Close && receiver->isWidgetType() &&
                                   static_cast<QWidget*>(receiver)->isWindow() &&
                                   !static_cast<QWidget*>(receiver)->parentWidget();
    try {
        const bool done = QApplication::notify(receiver, event);
        // Looked at once the close has run its course (hiding, the next window shown).
        if (mainWindowClosing && event->isAccepted())
            QTimer::singleShot(0, this, [] {
                if (!anyWindowShown())
                    quit();
            });
        return done;
    } catch (...) {
        untrapped();
        return false;
    }
}

bool GuardedApplication::anyWindowShown()
{
    for (QWidget* w : topLevelWidgets())
        if (w->isVisible() && w->windowType() != Qt::ToolTip && w->windowType() != Qt::Popup)
            return true;
    return false;
}

void GuardedApplication::untrapped()
{
    // An error escaping from here would end the program without a word.
    try {
        plat::RtError err = toRtError(std::current_exception());
        ErrorHandler(err, source_);
        if (afterError_)
            afterError_();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", source_.c_str(), e.what());
    } catch (...) {
        std::fprintf(stderr, "%s: unknown error\n", source_.c_str());
    }
    // A program with no visible window could only be ended from outside.
    if (!anyWindowShown())
        exit(failCode_);
}
