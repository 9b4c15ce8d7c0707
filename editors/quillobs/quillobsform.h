// The editor's form without its widgets: what it reads on opening, what a
// double-click on a grid switches, and what the saves write. The window
// (frmquillobs) shows this state and repaints the cells the rules name.
#pragma once

#include "quillobslists.h"

#include <functional>
#include <string>
#include <vector>

namespace quillobs {

class frmquillobsState {
public:
    void Form_Load(const std::string& InputPath);

    // A double-click: current row r, far end of the selection rs, column c.
    void DblClick(GridKind grid, int r, int rs, int c);

    // Save: after "Are You Sure"; true when the editor is to close.
    bool cmdSave_Click();
    // Save New: `choose` is the version dialog, given the choices and
    // returning the one chosen (empty: cancelled). True when to close.
    bool cmdSaveNew_Click(const std::function<std::string(const std::vector<std::string>&)>& choose);
    // Its two halves, for a dialog that answers later: the choices (empty,
    // after a box, when there is nothing to choose), then the answer.
    std::vector<std::string> SaveNewChoices();
    bool SaveNewAs(const std::string& answer);

    int Count(GridKind grid) const;

    // A Select mark switched since the file was read or last saved.
    bool HasChanges() const;
    // The close box's Save: the opened file overwritten, as Save does once
    // "Are You Sure" is answered.
    bool SaveOnClose();

    std::string Folder, FileName, MasterFileName, InputFileName, Project, Task;
    Lists lists;
    Kept kept;   // what the opened file holds beside the lists

    std::string lblFileNameTitle = "File Name";
    std::string lblFileVersionTitle = "Version Name";
    bool loaded = false;   // every reader succeeded: the saves may write
    int currentRow = 0, currentCol = 0;   // the grid's current cell after a handler
    Painter* painter = nullptr;
    std::string SaveDate;   // the date the saves write; empty: today

private:
    Lists saved_;   // the marks as the file holds them
    Painter& paint() { return painter ? *painter : NoPainter(); }
    bool save(const std::string& target);
    // Form_Load's two ways in: through the master file, or the input alone.
    bool loadWithMaster();
    bool loadWithoutMaster();
    // DblClick's grids.
    void dblClickStations(int r, int c, bool several);
    void dblClickPoints(int r, int c, bool several);
    void dblClickObservations(GridKind grid, int r, int c, bool several);
};

} // namespace quillobs
