// The observation dialogs: collimations, sightings, distances and height
// differences, with their Add and Modify forms.
#pragma once

class QWidget;

namespace zemo {
class zemoMDIClient;
}

namespace zemo::editing {

// Runs the observation dialog of template `templateId` on the selection;
// true on OK.
bool RunObservationDialog(QWidget* parent, zemoMDIClient& doc, int templateId);

} // namespace zemo::editing
