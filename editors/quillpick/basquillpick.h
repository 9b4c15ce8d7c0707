// quillpick: the choice-list dialog and the string-list dialog without
// their widgets. The windows pass the rows of their grids in and show what
// these states hold.
#pragma once

#include "basChoice.h"

#include <array>
#include <string>
#include <vector>

namespace quillpick {

using quilllists::ChoiceRec;
using quilllists::GridRow;
using quilllists::StructureRec;

// What the program does after a dialog closes.
enum class Next { End, Strings, Choices };

class frmquillpickState {
public:
    void Form_Load(const std::string& InitPath);
    // Rows 1 to 16 of the grid.
    std::vector<GridRow> Rows() const;
    // OK: saves CHOICES.SYS when a key was typed into the grid; the string
    // dialog opens in either case.
    Next cmdOK_Click(const std::vector<GridRow>& grid);
    // Its save: false when CHOICES.SYS could not be written (after the
    // error box).
    bool Save(const std::vector<GridRow>& grid);
    // The grid differs from the choices as read.
    bool HasChanges(const std::vector<GridRow>& grid) const { return grid != Rows(); }

    std::string gInitPath;
    std::vector<ChoiceRec> gChoices;   // every choice read
    bool Changed = false;
};

// A choice's list before it has a file: its name and description, the data
// types of kd_datatype.ini (at most 16) and the epochs SRV1 to SRV16.
StructureRec DefaultStructure(const ChoiceRec& choice);

class frmEditStringState {
public:
    using Grids = std::array<std::vector<GridRow>, 3>;

    // Reads the Init folder, the choices and their lists afresh.
    void Form_Load();
    // The grids' rows 1 to 16 of choice k (1-based).
    Grids Show(int k) const;
    // Takes the grids into choice k's list.
    void Store(int k, const Grids& grids);
    // A click on list line `index` (0-based) while `grids` are shown.
    void lstChoice_Click(int index, const Grids& grids);
    // OK: the .STR list of every choice typed into. False, with nothing
    // written, when an epoch typed in is not named SRV... (the box names it
    // with the rule): no survey could be uploaded into or reduced from it.
    // Epochs a list already held are kept as they are.
    bool cmdOK_Click(const Grids& grids);
    // The epochs typed into choice k's list that break the rule.
    std::vector<std::string> EpochsRefused(int k) const;
    // A list would be written other than it was read, `grids` being choice
    // Shown's.
    bool HasChanges(const Grids& grids) const;

    // The list box's lines; at most 16 choices have a list of their own.
    std::vector<std::string> ListLines() const;

    std::string gInitPath;
    std::vector<ChoiceRec> gChoices;
    std::vector<StructureRec> gStructures;   // structure k-1 belongs to choice k
    std::vector<StructureRec> gRead;         // the same as read (or the defaults)
    std::array<bool, 17> Changed{};
    int Shown = 1;   // the choice on display (lblIndex)
};

} // namespace quillpick
