/*
 * Keeps the calibration list behind the quillinst dialog. Form_Load names the file after the last
 * component of the calibration path plus .STR and reads it from the Init folder. When that read
 * yields no list name, it puts in DefaultList with Changed set, so that OK writes it. Show pads
 * both groups to kGridRows grid rows; cmdOK_Click takes the grids back into the groups and writes
 * only when Changed is set.
 */
#include "basCalib.h"

#include "basGeneral.h"

namespace quillinst {

std::string ListName(const std::string& CalibPath)
{
    std::vector<std::string> parts;
    const int n = SplitPathParts(CalibPath, parts);
    // parts[n] is read as the last part, so the count SplitPathParts returns doubles as its index;
    // n below 1 gives "".
    return n >= 1 ? parts[n] : std::string();
}

quilllists::StructureRec DefaultList(const std::string& Name)
{
    quilllists::StructureRec list;
    list.Name = Name;
    list.Title = "Calibration Data";
    list.Groups[0] = {{"THEO", "TC2002 Calibration"}, {"LROD", "Level Rod Offsets"}};
    for (int n = 1; n <= quilllists::kGridRows; ++n)
        list.Groups[1].push_back({"CAL" + std::to_string(n), "Calibration " + std::to_string(n)});
    return list;
}

void frmquillinstState::Form_Load(const std::string& Init, const std::string& CalibPath)
{
    InitPath = Init;
    Changed = false;
    const std::string name = ListName(CalibPath);
    FileName = name + ".STR";
    List = {};
    quilllists::ReadStrFile(List, 2, InitPath, FileName, "basCalib-ReadStrFile");
    if (List.Name.empty()) {
        List = DefaultList(name);
        Changed = true;
    }
}

frmquillinstState::Grids frmquillinstState::Show() const
{
    Grids g;
    for (size_t i = 0; i < g.size(); ++i) {
        g[i].resize(quilllists::kGridRows);
        for (size_t r = 0; r < g[i].size() && r < List.Groups[i].size(); ++r)
            g[i][r] = {List.Groups[i][r].Code, List.Groups[i][r].Text};
    }
    return g;
}

bool frmquillinstState::cmdOK_Click(const Grids& grids)
{
    if (!Changed)
        return true;
    for (size_t i = 0; i < grids.size(); ++i)
        List.Groups[i] = quilllists::GroupFromGrid(List.Groups[i], grids[i]);
    return quilllists::WriteStrFile(List, 2, InitPath, FileName, "basCalib-WriteStrFile");
}

} // namespace quillinst
