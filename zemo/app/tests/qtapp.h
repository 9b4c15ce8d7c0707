// The Qt application the simulator's window tests run in, one per program.
#pragma once

#include <QApplication>

#include <gtest/gtest.h>

class QtApp : public ::testing::Environment {
public:
    void SetUp() override { app_ = new QApplication(argc_, argv_); }
    void TearDown() override { delete app_; }

private:
    int argc_ = 1;
    char name_[16] = "zemoapp_test";
    char* argv_[2] = {name_, nullptr};
    QApplication* app_ = nullptr;
};
inline ::testing::Environment* const kApp = ::testing::AddGlobalTestEnvironment(new QtApp);
