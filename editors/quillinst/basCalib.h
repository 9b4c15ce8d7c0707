// quillinst: the calibration list <Init folder><last folder of the
// calibration path>.STR, its defaults and the dialog's state.
#pragma once

#include "basChoice.h"

#include <array>
#include <string>
#include <vector>

namespace quillinst {

using quilllists::GridRow;

// The last component of the calibration path ("" for an empty path).
std::string ListName(const std::string& CalibPath);

// A new installation's list: THEO and LROD, the epochs CAL1 to CAL16.
quilllists::StructureRec DefaultList(const std::string& Name);

class frmquillinstState {
public:
    using Grids = std::array<std::vector<GridRow>, 2>;

    void Form_Load(const std::string& InitPath, const std::string& CalibPath);
    // Rows 1 to 16 of the types grid and the epochs grid.
    Grids Show() const;
    // OK: writes the list when a key was typed or the defaults were put in.
    // False when the write failed (after the error box).
    bool cmdOK_Click(const Grids& grids);
    // The grids differ from what the list shows as read.
    bool HasChanges(const Grids& grids) const { return grids != Show(); }

    std::string InitPath, FileName;
    quilllists::StructureRec List;   // groups 0 (types) and 1 (epochs)
    bool Changed = false;
};

} // namespace quillinst
