#include "GuardedApplication.h"

#include "ErrorHandler.h"

#include <QWidget>

#include <cstdio>

GuardedApplication::GuardedApplication(int& argc, char** argv, std::string source, int failCode)
    : QApplication(argc, argv), source_(std::move(source)), failCode_(failCode)
{
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        untrapped();
        return false;
    }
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
    for (QWidget* w : topLevelWidgets())
        if (w->isVisible())
            return;
    exit(failCode_);
}
