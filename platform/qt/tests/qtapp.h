// One application object for a test program of the platform's Qt layer:
// made by the first test that needs it, gone (with any window still open)
// before the program's static objects go.
#pragma once

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace qtapp {

inline QApplication* gApp = nullptr;

struct Environment : ::testing::Environment {
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            delete w;
        delete gApp;
        gApp = nullptr;
    }
};
[[maybe_unused]] inline auto* const gEnv = ::testing::AddGlobalTestEnvironment(new Environment);

inline QApplication& app()
{
    static int argc = 1;
    static char name[] = "platform_qt_test";
    static char* argv[] = {name, nullptr};
    if (!gApp)
        gApp = new QApplication(argc, argv);
    return *gApp;
}

} // namespace qtapp
