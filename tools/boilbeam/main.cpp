// boilbeam [parameter file]: gathers SMX tracker files into the tracker result file.
#include "ReductionMain.h"
#include "basboilbeam.h"
#include "frmboilbeam.h"

int main(int argc, char** argv)
{
    std::vector<red::TrkObsRec> obs;
    int count = 0;
    return red::ReductionMain(
        argc, argv, "boilbeam", red::kBoilbeam, [] { return std::make_unique<frmboilbeam>(); },
        [&](const red::ParamInfo& p, red::Progress& progress) {
            return count = red::GetTrkObs(p.dataFolder, p.indexName, obs, "ANG", "DST", progress);
        },
        [&](const red::ParamInfo& p) { red::WriteTrkResFile(obs, count, p.dataFolder, p.result1); });
}
