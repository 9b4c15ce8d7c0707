/*
 * Tests an epoch code for a leading SRV in any letter case, and gives the sentence that states
 * this rule.
 */
#include "EpochRule.h"

#include <cctype>

namespace epochrule {

bool HoldsSurveyData(const std::string& code)
{
    static const char kPrefix[] = "SRV";
    if (code.size() < 3)
        return false;
    // Each of the first three characters goes through unsigned char before toupper, so "srv1" and
    // "Srv2609" pass, while "SR" and "XSRV" fail.
    for (size_t i = 0; i < 3; ++i)
        if (std::toupper(static_cast<unsigned char>(code[i])) != kPrefix[i])
            return false;
    return true;
}

std::string Rule()
{
    return "An epoch name begins with SRV (SRV1, SRV2609): the upload and the reduction take survey data only "
           "from SRV folders, so no survey could be uploaded into or reduced from another";
}

} // namespace epochrule
