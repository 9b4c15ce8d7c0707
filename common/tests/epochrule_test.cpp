// Which epoch names a survey's data can live under.
#include "EpochRule.h"

#include <gtest/gtest.h>

TEST(EpochRule, OnlyNamesBeginningWithSrvHoldSurveyData)
{
    struct Case {
        const char* code;
        bool holds;
    };
    const Case cases[] = {
        {"SRV001", true},    {"SRV1", true}, {"srv2609", true}, {"SRV", true},     {"EP2609", false},
        {"SEPT2026", false}, {"SR", false},  {"", false},       {"XSRV01", false}, {"S RV1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(epochrule::HoldsSurveyData(c.code), c.holds) << c.code;
    // The rule names the prefix and what another name leads to.
    EXPECT_NE(epochrule::Rule().find("begins with SRV"), std::string::npos);
    EXPECT_NE(epochrule::Rule().find("uploaded"), std::string::npos);
}
