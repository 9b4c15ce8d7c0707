// boilray [parameter file]: folds and averages LTD tracker sightings into the tracker result file.
#include "ReductionMain.h"
#include "basboilray.h"
#include "frmboilray.h"

int main(int argc, char** argv)
{
    return red::ReductionMain(argc, argv, "boilray", red::kBoilray, [] { return std::make_unique<frmboilray>(); },
                              red::RunBoilray);
}
