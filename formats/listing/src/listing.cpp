/*
 * Checks at compile time that every heading the runner's reader looks for is keyed, and that the
 * one-tailed word test accepts both one-tailed lines but not the two-tailed pass. At run time it
 * looks up a run method by its mode number in kRunMethods and builds the driver's messages: a
 * method's label with "finished" or "failed", and the sorted list of valid mode numbers.
 */
#include "formats/listing.h"

#include <algorithm>
#include <vector>

namespace listing {

static_assert(keyed(kSummary) && keyed(kInstrumentCount) && keyed(kPointCount));
static_assert(keyed(kFinalResults) && keyed(kFinalResultsAfter) && keyed(kStandardDeviations) &&
              keyed(kPointEllipse));
static_assert(keyed(kDistanceResiduals) && keyed(kHeightDifferencePlain) && keyed(kHeightDifferenceResiduals) &&
              keyed(kHorizontalPlain) && keyed(kHorizontalResiduals) && keyed(kVerticalPlain) &&
              keyed(kVerticalResiduals) && keyed(kCappedWeights) && keyed(kNoConvergence));

static_assert(keyed(kOneTailedPass) && keyed(kOneTailedFail) && keyed(kTwoTailedPass) && keyed(kTwoTailedFail) &&
              keyed(kSigmaAposteriori) && keyed(kNoDegreeOfFreedom));
static_assert(hasOneTailedWords(kOneTailedPass.text) && hasOneTailedWords(kOneTailedFail.text) &&
              !hasOneTailedWords(kTwoTailedPass.text));

const RunMethod* findRunMethod(int mode)
{
    // Linear scan: the first entry with this mode wins, and nullptr tells the caller that no
    // method has that number.
    for (const RunMethod& m : kRunMethods)
        if (m.mode == mode)
            return &m;
    return nullptr;
}

std::string verdict(const RunMethod& m, bool finished)
{
    return std::string(m.label) + (finished ? " finished" : " failed");
}

std::string validChoices()
{
    std::vector<int> modes;
    for (const RunMethod& m : kRunMethods)
        modes.push_back(m.mode);
    // Sorted so the list is in ascending order whatever the order of kRunMethods, e.g.
    // "-2,-1,0,1,7,8".
    std::sort(modes.begin(), modes.end());
    std::string text = "Valid choices are ";
    for (size_t i = 0; i < modes.size(); ++i)
        text += (i ? "," : "") + std::to_string(modes[i]);
    return text;
}

} // namespace listing
