// boilarc [parameter file]: reduces the direction files of a survey folder.
#include "ReductionMain.h"
#include "basboilarc.h"
#include "frmboilarc.h"

int main(int argc, char** argv)
{
    return red::ReductionMain(argc, argv, "boilarc", red::kBoilarc, [] { return std::make_unique<frmboilarc>(); },
                              red::RunBoilarc);
}
