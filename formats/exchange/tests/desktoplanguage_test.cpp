// The exchange files' number words under the desktop languages a user may
// have: read as in the C locale.
#include "formats/exchange.h"
#include "kalmor/locales.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(exchange_DesktopLanguage, NumberWordsReadAsInTheCLocale)
{
    struct Case {
        const char* word;
        std::optional<double> value;   // by hand
    };
    const Case cases[] = {
        {"1.5", 1.5},          {"1009.99968", 1009.99968}, {"-0.00015", -0.00015}, {"+100.40009", 100.40009},
        {"1.5e2", 150.0},      {"1,5", std::nullopt},      {"1.5x", std::nullopt}, {"", std::nullopt},
        {"inf", std::nullopt},
    };
    for (const char* language : {"C", "de_DE.UTF-8", "tr_TR.UTF-8"}) {
        testsupport::DesktopLanguage in(language);
        for (const Case& c : cases)
            EXPECT_EQ(exchange::number(c.word), c.value) << language << " \"" << c.word << "\"";
    }
}

} // namespace
