// The dialogs a double click in a view opens on the selection: the object
// dialogs and the observation dialogs, each run modally over the document.
#pragma once

class QWidget;

namespace zemo {
class zemoMDIClient;
}

namespace zemo::editing {

// Runs the dialog of template `templateId` (22011 .. 22021) on the
// document's selection: true when it ended with OK (the document then holds
// what the dialog stores); false at once for any other template.
bool RunEditDialog(QWidget* parent, zemoMDIClient& doc, int templateId);

} // namespace zemo::editing
