// The simulator's six settings dialogs, run modally over the document.
// Each dialog's buttons carry the object names "ok", "cancel" and "help".
#pragma once

class QWidget;

namespace zemo {

class zemoMDIClient;

constexpr int dlgProjectInfo = 22005, dlgParameterInfo = 22006, dlgDisplayInfo = 22007,
              dlgTheodoliteSetup = 22008, dlgAdjustmentInfo = 22009,
              dlgStandardDeviations = 22010;

// The settings dialogs' control numbers: each control's object name, by
// which the forms build it and window tests find it.
namespace ctl {
// Project Info
constexpr int Project = 421, Task = 422, Date = 423, Comment = 424;
// Parameter Info: the nine limits in ParameterInfo::Limit's order, the
// units (meters, mm, feet, inches), the axis order and the rows' letters.
constexpr int Limit(int limit) { return 441 + limit; }
constexpr int Unit(int units) { return 453 + units; }
constexpr int AxesXyz = 450, AxesZxy = 451;
inline constexpr int RowLetter[3] = {459, 461, 460};
// Display Info: the edits in DisplayInfo::Field's order, then the labels
// and switches.
inline constexpr int DisplayField[11] = {484, 485, 486, 491, 495, 498, 500, 502, 501, 503, 504};
inline constexpr int ScaleLabel[3] = {481, 482, 483}, ScaleUnit[3] = {487, 488, 489};
constexpr int EllipseLabel = 490, EllipseUnit = 492, Boundary = 493, HGrid = 494, HGridUnit = 496,
              VGrid = 497, VGridUnit = 499;
// Theodolite Setup
constexpr int Theodolites = 721, Controls = 582, Active = 722, Inactive = 723, Manual = 724, Auto = 725;
// Standard Deviations: the edits in StandardDeviations::Field's order.
inline constexpr int StdDevField[8] = {562, 568, 565, 570, 571, 572, 573, 574};
constexpr int UpdateGlobal = 575;
// Adjustment Info
constexpr int Ideals = 661, Recalc = 662, Autosave = 663, IterLimit = 664, Dimension = 666, Lumps = 667;
} // namespace ctl

// Runs the dialog of template `templateId` on the document: true when it
// ended with OK (the document then holds what the dialog stores).
bool RunSettingsDialog(QWidget* parent, zemoMDIClient& doc, int templateId);

} // namespace zemo
