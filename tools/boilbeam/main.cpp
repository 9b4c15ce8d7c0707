// boilbeam [parameter file]: gathers SMX tracker files into the tracker result file.
#include "ReductionMain.h"
#include "basboilbeam.h"
#include "frmboilbeam.h"

int main(int argc, char** argv)
{
    return red::ReductionMain(argc, argv, "boilbeam", red::kBoilbeam, [] { return std::make_unique<frmboilbeam>(); },
                              red::RunBoilbeam);
}
