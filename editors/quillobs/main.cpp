// quillobs <input file>: switches the stations, points and observation parts
// of an adjustment input file on and off, and saves the file or a version.
#include "EditorMain.h"
#include "frmquillobs.h"

int main(int argc, char** argv)
{
    return RunEditor(argc, argv, "quillobs", "basquillobs-Main",
                     [](const std::string& InputPath) { return std::make_unique<frmquillobs>(InputPath); });
}
