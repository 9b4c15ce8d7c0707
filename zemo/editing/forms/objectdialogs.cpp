#include "objectdialogs.h"

#include "kalmor/ui.h"

#include <string>

namespace zemo::editing {

bool RunObjectDialog(QWidget*, zemoMDIClient&, int templateId)
{
    // Not built yet: say so rather than open an empty dialog.
    plat::ui().msgBox("The object dialog " + std::to_string(templateId) + " is not built yet", "ZEMO",
                      plat::Buttons::OK, plat::Icon::Exclamation);
    return false;
}

} // namespace zemo::editing
