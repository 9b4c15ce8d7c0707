// The simulator's coupling to its build of the adjustment library: the
// network handed to a project of the older layout, the error-propagation
// run, the ellipses taken back into the objects, and the run's file names.
#pragma once

#include "zemo/document.h"

#include <string>

class project;

namespace zemo {

// The destination path's base (up to the first "." of its file name, a dot
// in a folder staying) followed by ext, given with its dot.
std::string ChangeFileExt(const std::string& dest, const std::string& ext);

// Sizes the project and fills its tables from the document, as the run
// takes them: 0, or -1 when the tables or the listing cannot be had.
int SimFill(zemoMDIClient& doc, project& p);

// Sizes and fills the project from the document and runs the error
// propagation: 0, -1 the project's tables or listing, -2 the start, -3 the
// run, -4 no adjustment object. The project's results hold the ellipses.
int wsimtarn(zemoMDIClient& doc, project& p);

// Stores one ellipse (orientation in gons) at view 0, 1 or 2 of the object
// of that name: a station's among the theodolites by label, a target's
// among the points and then the scale bars. Gives false when none has it.
bool UpEllip(zemoMDIClient& doc, const std::string& name, bool station, double major, double minor,
             double phi, int view);

// Every ellipse of the project's results into the objects, orientations
// from radians to gons.
void TakeEllipses(zemoMDIClient& doc, const project& p);

// The label a theodolite is handed over with: "pos_theo".
std::string StationLabel(const THEODOLITE& t);

} // namespace zemo
