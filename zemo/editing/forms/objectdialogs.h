// "Theodolite Info", "Point Info", "Scale Bar Info" and "Ellipse Data".
#pragma once

class QWidget;

namespace zemo {
class zemoMDIClient;
}

namespace zemo::editing {

// Runs the object dialog of template `templateId` on the selection; true on OK.
bool RunObjectDialog(QWidget* parent, zemoMDIClient& doc, int templateId);

} // namespace zemo::editing
