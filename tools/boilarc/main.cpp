// boilarc [parameter file]: reduces the direction files of a survey folder.
#include "ReductionMain.h"
#include "basboilarc.h"
#include "frmboilarc.h"

int main(int argc, char** argv)
{
    std::vector<red::DirObsRec> obs;
    int count = 0;
    return red::ReductionMain(
        argc, argv, "boilarc", red::kBoilarc, [] { return std::make_unique<frmboilarc>(); },
        [&](const red::ParamInfo& p, red::Progress& progress) {
            return count = red::GetDirObs(p.dataFolder, p.indexName, obs, progress);
        },
        [&](const red::ParamInfo& p) {
            red::WriteDirResFile(obs, count, p.dataFolder, p.result1, p.result2);
        });
}
