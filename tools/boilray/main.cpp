// boilray [parameter file]: folds and averages LTD tracker sightings into the tracker result file.
#include "ReductionMain.h"
#include "basboilray.h"
#include "frmboilray.h"

int main(int argc, char** argv)
{
    std::vector<red::TrkObsRec> obs;
    int count = 0;
    return red::ReductionMain(
        argc, argv, "boilray", red::kBoilray, [] { return std::make_unique<frmboilray>(); },
        [&](const red::ParamInfo& p, red::Progress& progress) {
            return count = red::GetLTDObs(p.dataFolder, p.indexName, obs, progress);
        },
        [&](const red::ParamInfo& p) { red::WriteLTDResFile(obs, count, p.dataFolder, p.result1); });
}
