// quillopt <input file>: edits the parameter file beside an adjustment input
// file and the input file's fixed-coordinates section.
#include "EditorMain.h"
#include "frmquillopt.h"

int main(int argc, char** argv)
{
    return RunEditor(argc, argv, "quillopt", "basquillopt-Main",
                     [](const std::string& InputPath) { return std::make_unique<frmquillopt>(InputPath); });
}
