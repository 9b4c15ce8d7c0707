// The simulator's six settings dialogs, run modally over the document.
// Each dialog's buttons carry the object names "ok", "cancel" and "help".
#pragma once

class QWidget;

namespace zemo {

class zemoMDIClient;

constexpr int dlgProjectInfo = 22005, dlgParameterInfo = 22006, dlgDisplayInfo = 22007,
              dlgTheodoliteSetup = 22008, dlgAdjustmentInfo = 22009,
              dlgStandardDeviations = 22010;

// Runs the dialog of template `templateId` on the document: true when it
// ended with OK (the document then holds what the dialog stores).
bool RunSettingsDialog(QWidget* parent, zemoMDIClient& doc, int templateId);

} // namespace zemo
