// quillpick: edits the choice list CHOICES.SYS and the choices' string
// lists in the Init folder.
#include "basChoice.h"
#include "frmquillpick.h"

int main(int argc, char** argv)
{
    return quilllists::RunEditor(argc, argv, "basChoice-Main", "quillpick", []() -> std::unique_ptr<QObject> {
        const std::string InitPath = quilllists::InitFolder();
        if (InitPath.empty())
            return nullptr;
        return RunDialogs(InitPath);
    });
}
