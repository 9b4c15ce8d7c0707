// quilloff: edits the coordinate bias file BIAS.STR of the Init folder.
#include "basChoice.h"
#include "frmquilloff.h"
#include "listsQt.h"

#include "kalmor/qtplat.h"

int main(int argc, char** argv)
{
    return quilllists::RunEditor(argc, argv, "basquilloff-Main", "quilloff", []() -> std::unique_ptr<QObject> {
        const std::string InitPath = quilllists::InitFolder();
        if (InitPath.empty())
            return nullptr;
        auto form = std::make_unique<frmquilloff>(InitPath);
        plat::placeWindow(form.get());   // over the window it was started from, whole on the screen
        form->show();
        return form;
    });
}
