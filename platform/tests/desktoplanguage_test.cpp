// The platform under the desktop languages a user may have: the program's
// and the driver's numbers keep the decimal point, the names their ASCII
// letter case.
#include "kalmor/format.h"
#include "kalmor/helptarget.h"
#include "kalmor/locales.h"
#include "kalmor/process.h"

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

double read(const char* text)
{
    return std::strtod(text, nullptr);
}

TEST(platform_DesktopLanguage, TheDriversScopeKeepsTheDecimalPoint)
{
    testsupport::DesktopLanguage in("de_DE.UTF-8");
    ASSERT_EQ(printed(1010.0), "1010,000");   // the language itself, as the program found it
    {
        const plat::FileNumbers point;
        EXPECT_EQ(printed(1010.0), "1010.000");
        EXPECT_EQ(read("1.5"), 1.5);
        {
            const plat::FileNumbers again;   // nested: the driver called from a scope of its own
            EXPECT_EQ(printed(-2.5), "-2.500");
        }
        EXPECT_EQ(printed(1022.000006), "1022.000");
    }
    // Only for the scope: the program's own locale is as it was.
    EXPECT_EQ(printed(1010.0), "1010,000");
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "de_DE.UTF-8");
}

TEST(platform_DesktopLanguage, TheProgramsStartSetsTheDecimalPoint)
{
    for (const char* language : {"de_DE.UTF-8", "tr_TR.UTF-8"}) {
        testsupport::DesktopLanguage in(language);
        plat::useFileNumbers();
        EXPECT_EQ(printed(1010.0), "1010.000") << language;
        EXPECT_EQ(read("1.5"), 1.5) << language;
        // The rest of the language stays the user's.
        EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), language);
    }
}

TEST(platform_DesktopLanguage, NamesKeepTheirAsciiCase)
{
    struct Case {
        const char* program;
        bool opener;
    };
    const Case cases[] = {
        {"xdg-open", true}, {"XDG-OPEN", true}, {"/usr/bin/Xdg-Open.EXE", true}, {"xdg-opener", false}};
    for (const char* language : {"C", "de_DE.UTF-8", "tr_TR.UTF-8"}) {
        testsupport::DesktopLanguage in(language);
        for (const Case& c : cases)
            EXPECT_EQ(plat::isSystemOpener(c.program), c.opener) << language << " " << c.program;
        // A page named by a file address in capitals is a page of the help, not a web address.
        EXPECT_NE(plat::resolveHelpRequest("FILE:///nowhere/index.html", "/nowhere").kind,
                  plat::HelpTarget::Kind::External)
            << language;
    }
}

} // namespace
