// For window tests: one QApplication per test program, made before the first
// test and deleted after the last one (not at exit, where Qt's own
// registries are already gone). Including this header registers it.
#pragma once

#include <QApplication>

#include <gtest/gtest.h>

namespace qttest {

class QtAppEnvironment : public ::testing::Environment {
public:
    void SetUp() override { app_ = new QApplication(argc_, argv_); }
    void TearDown() override
    {
        delete app_;
        app_ = nullptr;
    }

private:
    int argc_ = 1;
    char name_[12] = "qt_tests";
    char* argv_[2] = {name_, nullptr};
    QApplication* app_ = nullptr;
};

inline ::testing::Environment* const kQtApp = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment);

} // namespace qttest
