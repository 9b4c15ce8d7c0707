/*
 * Decides whether a folder is an epoch by whether its last path part begins with SRV in any letter
 * case. When a folder chosen for reduction fails that test, the user is shown the rule in a box
 * and the folder is refused.
 */
#include "EpochRule.h"
#include "formats/textrules.h"

#include "kalmor/ui.h"

#include <cctype>

namespace epochrule {

bool HoldsSurveyData(const std::string& code)
{
    // The first three characters are compared after upperChar, so "srv1" and "Srv2609" pass, a
    // bare "SRV" passes too, and anything shorter fails.
    static const char kPrefix[] = "SRV";
    if (code.size() < 3)
        return false;
    for (size_t i = 0; i < 3; ++i)
        if (textrules::upperChar(code[i]) != kPrefix[i])
            return false;
    return true;
}

std::string Rule()
{
    return "An epoch name begins with SRV (SRV1, SRV2609): the upload and the reduction take survey data only "
           "from SRV folders, so no survey could be uploaded into or reduced from another";
}

bool FolderHoldsSurveyData(const std::string& folder)
{
    std::string name = folder;
    // Trailing backslashes go first, so "C:\DATA\SRV1\\" is judged by "SRV1". A name with no
    // backslash is judged whole.
    while (!name.empty() && name.back() == '\\')
        name.pop_back();
    const size_t cut = name.rfind('\\');
    return HoldsSurveyData(cut == std::string::npos ? name : name.substr(cut + 1));
}

bool ReductionFolderAccepted(const std::string& folder)
{
    if (FolderHoldsSurveyData(folder))
        return true;
    plat::ui().msgBox("The directory selected must contain the data to be reduced: " + folder + " is no epoch.  " +
                          Rule() + ".  Please correct.",
                      "Incomplete Selection", plat::Buttons::OK, plat::Icon::Exclamation);
    return false;
}

} // namespace epochrule
