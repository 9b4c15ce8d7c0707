/*
 * Loads an input file, with or without its master copy, and keeps its lists in frmquillobsState
 * while the form works on them. Double-clicks switch marks through the rules, and each changed
 * cell is reported to `painter`. Saves write the input file or a version of it. The `loaded` flag
 * is set only by a load that went through, and the saves and the change test check it first.
 * `saved_` is a snapshot of the lists that HasChanges compares the current marks against, and it
 * is taken again after each save.
 */
#include "quillobsform.h"

#include "basquillobs.h"
#include "quillobsdetail.h"
#include "quillobsgrid.h"
#include "quillobsrules.h"

#include "basEditor.h"
#include "basGeneral.h"

#include "kalmor/fileset.h"
#include "kalmor/ui.h"

#include <array>
#include <optional>

namespace quillobs {

using detail::box;
using detail::kYes;

int frmquillobsState::Count(GridKind grid) const
{
    return RowCount(lists, grid);
}

// Resets every member by assigning a fresh state, then restores the painter and SaveDate, since
// the reset would otherwise drop the form's painter and any fixed save date.
void frmquillobsState::Form_Load(const std::string& InputPath)
{
    Painter* keep = painter;
    const std::string date = SaveDate;
    *this = frmquillobsState();
    painter = keep;
    SaveDate = date;
    SplitInputPath(InputPath, Folder, FileName);
    // An input set whose change was cut short is made whole before it is read.
    plat::settleFileSet(Folder);
    const FileNames names = NamesFor(FileName);
    MasterFileName = names.MasterFileName;
    InputFileName = names.InputFileName;
    lblFileNameTitle = "Input File = " + Folder + InputFileName;
    lblFileVersionTitle = "Version = " + names.Version;
    // If a master copy exists it is matched against the input; if not, the user is offered a new
    // one. A false result leaves the load unfinished.
    if (!(FileExists(Folder + MasterFileName) ? loadWithMaster() : loadWithoutMaster()))
        return;
    SyncSelections(lists);
    loaded = true;
    // The snapshot is taken after SyncSelections, so marks that the syncing changed do not count
    // as the user's changes.
    saved_ = lists;
}

namespace {

// The Select marks of two lists of the same file; the values never change.
bool sameMarks(const Lists& a, const Lists& b)
{
    // Compares two lists entry by entry through `marks`; lists of different length count as
    // different marks.
    auto each = [](const auto& x, const auto& y, auto marks) {
        if (x.size() != y.size())
            return false;
        for (size_t i = 0; i < x.size(); ++i)
            if (marks(x[i]) != marks(y[i]))
                return false;
        return true;
    };
    // Trackers and Totals both hold TotalEntry, so one mark reader serves both.
    auto total = [](const TotalEntry& e) { return std::array{e.HOn, e.ZOn, e.SOn, e.StationOn, e.TargetOn}; };
    return each(a.Stations, b.Stations, [](const StationEntry& e) { return e.Selected; }) &&
           each(a.Points, b.Points, [](const PointEntry& e) { return e.Selected; }) &&
           each(a.Trackers, b.Trackers, total) && each(a.Totals, b.Totals, total) &&
           each(a.Angles, b.Angles,
                [](const AngleEntry& e) { return std::array{e.HOn, e.ZOn, e.StationOn, e.TargetOn}; }) &&
           each(a.Distances, b.Distances,
                [](const DistanceEntry& e) { return std::array{e.SOn, e.StationOn, e.TargetOn}; }) &&
           each(a.Heights, b.Heights,
                [](const HeightEntry& e) { return std::array{e.On, e.BacksightOn, e.ForesightOn}; });
}

} // namespace

bool frmquillobsState::HasChanges() const { return loaded && !sameMarks(lists, saved_); }

// Saves over the opened file name without the Are-You-Sure question that cmdSave_Click asks.
bool frmquillobsState::SaveOnClose() { return loaded && save(FileName); }

bool frmquillobsState::loadWithMaster()
{
    std::vector<std::string> problems, masterFixed;
    if (!ReadMasterFile(Folder, MasterFileName, Project, Task, lists, &problems, &masterFixed)) {
        box("Error reading master file " + Folder + MasterFileName + ".  Can not setup Par file", "Input File Error",
            plat::Icon::Exclamation);
        return false;
    }
    // Problems in the master are shown together in one box, one per line, and the load goes on.
    if (!problems.empty()) {
        std::string text;
        for (const std::string& p : problems)
            text += (text.empty() ? "" : "\r\n") + p;
        box(text, "Master File Error", plat::Icon::Exclamation);
    }
    // The input is read into its own lists so that it can be matched against the master's lists
    // already in `lists`.
    Lists input;
    std::string p, t;
    if (!ReadInputFile(Folder, FileName, p, t, input, &kept)) {
        box("Error reading input file", "Debug", plat::Icon::None);
        return false;
    }
    std::vector<std::string> conflicts;
    if (!MatchInputToMaster(lists, input, &conflicts)) {
        // The input is no longer what the master was made of (a new export
        // beside the master of the last one): made anew, or left alone.
        std::string named;
        // At most ten conflicts are named. For example, 13 conflicts give ten lines and then "and
        // 3 more".
        for (size_t i = 0; i < conflicts.size() && i < 10; ++i)
            named += "\r\n     " + conflicts[i];
        if (conflicts.size() > 10)
            named += "\r\n     and " + std::to_string(conflicts.size() - 10) + " more";
        const plat::Answer a = plat::ui().msgBoxDefault(
            "The master copy " + Folder + MasterFileName + " is out of date: the input file " + Folder + FileName +
                " holds other values for" + named +
                "\r\n\r\nMake the master copy anew from the input file?  The records the old master copy holds "
                "and the input file does not are then lost.",
            "Master Out of Date", plat::Buttons::YesNo, plat::Icon::Question, plat::Answer::No);
        if (a != plat::Answer::Yes)
            return false;
        // On Yes the input's lists, project and task replace the master's, and the master is
        // written anew with today's date.
        lists = std::move(input);
        Project = p;
        Task = t;
        if (!KeepsEverything(Folder, FileName, Project, Task, lists, kept))
            return false;
        return WriteMasterFile(Folder, MasterFileName, Project, Task, lists, Today(), kept);
    }
    // When the input matches, the master's fixed records are added before the check that the file
    // can be written back whole.
    AddMasterFixed(masterFixed, lists, kept);
    return KeepsEverything(Folder, FileName, Project, Task, lists, kept);
}

bool frmquillobsState::loadWithoutMaster()
{
    // Enter answers No: Yes writes the master file.
    const plat::Answer a = plat::ui().msgBoxDefault(
        "Master copy of " + Folder + FileName +
            " does not exist.  Create master copy?  Note if there is no master copy any changes to the input "
            "file can not be undone!",
        "Master Not Found", plat::Buttons::YesNo, plat::Icon::Question, plat::Answer::No);
    // The question is asked before the input is read, so the error text can say which setup
    // failed.
    const bool create = a == plat::Answer::Yes;
    if (!ReadInputFile(Folder, FileName, Project, Task, lists, &kept)) {
        box("Error reading input file " + Folder + FileName +
                (create ? ".  Can not setup Master file" : ".  Can not continue."),
            "Input File Error", plat::Icon::Exclamation);
        return false;
    }
    // A file the editor could not write back whole gets no master either.
    if (!KeepsEverything(Folder, FileName, Project, Task, lists, kept))
        return false;
    if (create)
        WriteMasterFile(Folder, MasterFileName, Project, Task, lists, Today(), kept);
    return true;
}

// Rows are counted from 1, and a row outside 1..Count is ignored. A selection that ends on another
// row (`rs != r`) turns the action into a run over the whole grid.
void frmquillobsState::DblClick(GridKind grid, int r, int rs, int c)
{
    if (r < 1 || r > Count(grid))
        return;
    currentRow = r;
    currentCol = c;
    const bool several = r != rs;
    switch (grid) {
    case GridKind::Stations: dblClickStations(r, c, several); break;
    case GridKind::Points: dblClickPoints(r, c, several); break;
    default: dblClickObservations(grid, r, c, several); break;
    }
}

// Only column 2, the Select column, reacts. Every changed row takes the opposite of the clicked
// row's mark.
void frmquillobsState::dblClickStations(int r, int c, bool several)
{
    if (c != 2)
        return;
    const int n = Count(GridKind::Stations);
    // One index for the whole run: the rules find each station's
    // observations without a scan of the lists per station.
    const ListIndex index(lists);
    const bool v = !lists.Stations[static_cast<size_t>(r - 1)].Selected;
    // A run goes over every station and skips those that already hold the new mark, so each
    // station is painted and switched at most once.
    for (int i = several ? 1 : r; i <= (several ? n : r); ++i) {
        StationEntry& s = lists.Stations[static_cast<size_t>(i - 1)];
        if (s.Selected == v)
            continue;
        currentRow = i;
        s.Selected = v;
        paint().Paint(GridKind::Stations, i, 2, v);
        SwitchStation(s.Name, v, paint(), lists, index);
    }
    // After a run, currentRow stays on the last station changed; otherwise it is the clicked row.
    currentRow = several ? currentRow : r;
}

void frmquillobsState::dblClickPoints(int r, int c, bool several)
{
    Lists& l = lists;
    // Column 1 shows the point's observation counts and changes nothing.
    if (c == 1) {
        const PointEntry& p = l.Points[static_cast<size_t>(r - 1)];
        box("Observations for point " + p.Name + " : \r\n\r\n     Horiz Angle   = " + std::to_string(p.CountH) +
                "\r\n     Zenith Angle = " + std::to_string(p.CountZ) +
                "\r\n     Slope Dist     = " + std::to_string(p.CountS) +
                "\r\n     Height Diff    = " + std::to_string(p.CountHgt),
            "Observations", plat::Icon::Information);
        return;
    }
    if (c != 2)
        return;
    // Maps the Yes/No answer to kYes or 7, the codes that SwitchPointOn takes.
    auto ask = [&](const std::string& text) {
        return plat::ui().msgBox(text, "Turn on Observations", plat::Buttons::YesNo, plat::Icon::Question) ==
                       plat::Answer::Yes
                   ? kYes
                   : 7;
    };
    const ListIndex index(l);
    const bool v = !l.Points[static_cast<size_t>(r - 1)].Selected;
    if (!several) {
        PointEntry& p = l.Points[static_cast<size_t>(r - 1)];
        p.Selected = v;
        paint().Paint(GridKind::Points, r, 2, v);
        if (v)
            SwitchPointOn(r, paint(), l, ask("Turn on observations to " + p.Name + "?"), index);
        else
            SwitchPointOff(r, paint(), l, index);
        return;
    }
    // When points are switched off, no question is asked and `answer` stays 7. When the user says
    // No for all points, a second question decides whether each point is asked on its own.
    int answer = 7;
    bool individual = false;
    if (v) {
        answer = ask("Turn on observations for all points?");
        if (answer != kYes)
            individual = ask("Turn on observations for individual points?") == kYes;
    }
    const int n = Count(GridKind::Points);
    for (int i = 1; i <= n; ++i) {
        PointEntry& p = l.Points[static_cast<size_t>(i - 1)];
        if (p.Selected == v)
            continue;
        currentRow = i;
        p.Selected = v;
        paint().Paint(GridKind::Points, i, 2, v);
        if (!v) {
            SwitchPointOff(i, paint(), l, index);
            continue;
        }
        // With individual answers, each point that changes gets its own question; otherwise every
        // point uses the one answer.
        const int a = individual ? ask("Turn on observations to " + p.Name + "?") : answer;
        SwitchPointOn(i, paint(), l, a, index);
    }
}

namespace {

// The Select columns a grid reacts to, and the state of row `r`'s part in
// column `c`.
bool reactsAt(GridKind grid, int c)
{
    switch (grid) {
    case GridKind::Tracker:
    // Columns 3, 6 and 9 hold the H, Z and S marks of a tracker or total row.
    case GridKind::Total: return c == 3 || c == 6 || c == 9;
    case GridKind::Angle: return c == 3 || c == 6;
    default: return c == 3;
    }
}

bool partAt(const Lists& l, GridKind grid, int r, int c)
{
    const auto at = static_cast<size_t>(r - 1);
    switch (grid) {
    case GridKind::Tracker:
    case GridKind::Total: {
        const TotalEntry& e = grid == GridKind::Tracker ? l.Trackers[at] : l.Totals[at];
        // Any column other than 3 or 6 reads SOn; reactsAt lets only 9 reach here.
        return c == 3 ? e.HOn : c == 6 ? e.ZOn : e.SOn;
    }
    case GridKind::Angle: return c == 3 ? l.Angles[at].HOn : l.Angles[at].ZOn;
    case GridKind::Distance: return l.Distances[at].SOn;
    default: return l.Heights[at].On;
    }
}

} // namespace

void frmquillobsState::dblClickObservations(GridKind grid, int r, int c, bool several)
{
    if (!reactsAt(grid, c))
        return;
    const ListIndex index(lists);
    if (!several) {
        // A single cell gets no fixed value (`std::nullopt`), so ToggleObs flips it.
        ToggleObs(grid, r, c, paint(), lists, std::nullopt, index);
        return;
    }
    // Every record gets the opposite of record 1's part.
    const bool want = !partAt(lists, grid, 1, c);
    const int n = Count(grid);
    for (int i = 1; i <= n; ++i) {
        currentRow = i;
        ToggleObs(grid, i, c, paint(), lists, want, index);
    }
}

bool frmquillobsState::save(const std::string& target)
{
    // The master is written from what this save leaves once the lines are
    // known good, before the input is written, so that the next opening
    // finds each part as the user left it.
    const std::string date = SaveDate.empty() ? Today() : SaveDate;
    if (!WriteInputFile(Folder, target, Project, Task, lists, kept, date,
                        [&] { return KeepInMaster(Folder, MasterFileName, Project, Task, date, lists, kept); }))
        return false;
    // The version file is written only after the input file; saved_ moves only when both succeed,
    // so a failed save still counts as changes.
    if (!WriteVersionFile(Folder, VersionFileNameFor(target), lists))
        return false;
    saved_ = lists;
    plat::ui().msgBox("Changes to input file " + Folder + target + " are complete.", "Changes Complete",
                      plat::Buttons::OK, plat::Icon::None);
    return true;
}

bool frmquillobsState::cmdSave_Click()
{
    if (!loaded)
        return false;
    // Enter answers No, as every question that overwrites a file.
    if (plat::ui().msgBoxDefault("Are you sure?  This will overwrite the existing version of the input file.",
                                 "Are You Sure", plat::Buttons::YesNo, plat::Icon::Question,
                                 plat::Answer::No) != plat::Answer::Yes)
        return false;
    return save(FileName);
}

// An empty result means either not loaded or no free version number; only the second case shows a
// box.
std::vector<std::string> frmquillobsState::SaveNewChoices()
{
    if (!loaded)
        return {};
    std::vector<std::string> choices = VersionChoices(Folder, InputFileName);
    if (choices.empty())
        box("Every version number from 01 to 99 is in use.  Save over a version instead.", "Version Selection",
            plat::Icon::Exclamation);
    return choices;
}

bool frmquillobsState::SaveNewAs(const std::string& answer)
{
    if (!loaded || answer.empty())
        return false;
    std::string target = InputFileName;
    // "Master" saves under the input file name and asks only when that file already exists. Any
    // other answer names a version, whose file name comes from VersionNameFor.
    if (answer != "Master") {
        std::vector<std::string> t;
        if (Tokenize(t, answer) < 2)
            return false;
        target = VersionNameFor(InputFileName, t[2]);
    } else if (FileExists(Folder + target) &&
               plat::ui().msgBoxDefault(
                   "Are you sure?  This will overwrite the master input file " + Folder + target + ".", "Are You Sure",
                   plat::Buttons::YesNo, plat::Icon::Question, plat::Answer::No) != plat::Answer::Yes) {
        return false;
    }
    return save(target);
}

// `choose` is called only when free version numbers exist. An empty answer, as after Cancel, saves
// nothing and returns false.
bool frmquillobsState::cmdSaveNew_Click(const std::function<std::string(const std::vector<std::string>&)>& choose)
{
    const std::vector<std::string> choices = SaveNewChoices();
    return !choices.empty() && SaveNewAs(choose(choices));
}
} // namespace quillobs
