#include "formats/listing.h"

namespace listing {

static_assert(keyed(kFinalResults) && keyed(kFinalResultsAfter) && keyed(kStandardDeviations) &&
              keyed(kPointEllipse));
static_assert(keyed(kDistanceResiduals) && keyed(kHeightDifferencePlain) && keyed(kHeightDifferenceResiduals) &&
              keyed(kHorizontalPlain) && keyed(kHorizontalResiduals) && keyed(kVerticalPlain) &&
              keyed(kVerticalResiduals));

const RunMethod* findRunMethod(int mode)
{
    for (const RunMethod& m : kRunMethods)
        if (m.mode == mode)
            return &m;
    return nullptr;
}

} // namespace listing
