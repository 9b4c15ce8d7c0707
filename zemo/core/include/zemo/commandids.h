// The simulator's command ids, one name each. An id also names the
// command's tool-bar picture, hint and help page; what each command is and
// does is in the command table (zemo/commandtable.h).
#pragma once

namespace zemo {

// File
constexpr int cmFileNew = 105, cmFileOpen = 106, cmFileClose = 107, cmSaveFile = 108, cmSaveAsFile = 109,
              cmImportFile = 110, cmExportFile = 111, cmFilePrint = 24337, cmFilePrintSetup = 24338,
              cmFilePrintPreview = 24340, cmExit = 24310;
// Edit
constexpr int cmCut = 121;
// Layout: the three settings dialogs, then the display switches
constexpr int cmProject = 141, cmParameters = 142, cmDisplay = 143, cmObjects = 144, cmNames = 145,
              cmCollimations = 146, cmDirections = 147, cmDistances = 148, cmHeights = 149, cmEllipses = 150,
              cmAbbreviated = 152;
// Objects and Measure: the tools, the settings dialogs and the runs
constexpr int cmTheodolite = 161, cmPoint = 162, cmScaleBar = 163, cmSetupTheos = 181, cmDirection = 183,
              cmDistance = 184, cmHeightDiff = 185, cmStdDevs = 186, cmAdjustment = 187, cmUpdate = 188,
              cmCalculate = 189, cmDirDist = 190;
// Window
constexpr int cmTools = 201, cmStatus = 202, cmCascade = 24361, cmTile = 24362, cmArrangeIcons = 24364;
// Help
constexpr int cmHelpContents = 2001, cmHelpUsing = 2002, cmHelpAbout = 2009, cmHelpDisclaim = 2010;

} // namespace zemo
