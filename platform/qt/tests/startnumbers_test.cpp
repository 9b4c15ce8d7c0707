// A Qt program that makes nothing but its application object, under a
// German desktop: the application object takes the desktop's number format
// from the environment, and the platform's start-up sets the files' decimal
// point back, so no program can miss it.
#include "kalmor/locales.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string printed(double v)
{
    char b[32];
    std::snprintf(b, sizeof b, "%.3f", v);
    return b;
}

TEST(platform_qt_StartNumbers, ABareApplicationKeepsTheDecimalPointOnAGermanDesktop)
{
    for (const auto& [name, value] : testsupport::desktopEnvironment("de_DE.UTF-8"))
        ::setenv(name.c_str(), value.c_str(), 1);
    int argc = 1;
    char name[] = "startnumbers";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    // The desktop's language reached the program...
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "de_DE.UTF-8");
    // ...but its files' numbers keep the point.
    EXPECT_EQ(printed(1010.0), "1010.000");
    EXPECT_EQ(std::strtod("1.5", nullptr), 1.5);
}

} // namespace
