/*
 * Sends an edit dialog's template number to the opener for object dialogs or for observation
 * dialogs; any other number opens nothing and returns false.
 */
#include "editdialogs.h"

#include "objectdialogs.h"
#include "observationdialogs.h"
#include "zemo/editing/mouse.h"

namespace zemo::editing {

bool RunEditDialog(QWidget* parent, zemoMDIClient& doc, int templateId)
{
    switch (templateId) {
    case dlgTheoInfo:
    case dlgPointInfo:
    case dlgSBarInfo:
    case dlgEllipse:
        return RunObjectDialog(parent, doc, templateId);
    case dlgCollimations:
    case dlgPtSightings:
    case dlgSBSightings:
    case dlgDistances:
    case dlgPtDistances:
    case dlgHeights:
    case dlgPtHeights:
        return RunObservationDialog(parent, doc, templateId);
    default:
        return false;
    }
}

} // namespace zemo::editing
