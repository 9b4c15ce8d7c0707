/*
 * Holds the state behind two editor forms: one edits the choice list, the other the three-group
 * .STR list of each choice. Each Form_Load reads its files from the Init folder, and grids are
 * exchanged as 16 GridRow rows. Edits come back through Save or Store, which lay rows over what
 * was read so that entries beyond 16 survive. The string form keeps gRead, the lists as loaded, to
 * decide what counts as a change and which epoch names are new. Lists are numbered from 1, as
 * Changed and Shown index them.
 */
#include "basquillpick.h"

#include "ErrorHandler.h"
#include "EpochRule.h"
#include "basGeneral.h"
#include "kalmor/ui.h"

#include "kalmor/paths.h"

#include <algorithm>

namespace quillpick {

namespace {

const char* const kSource = "basChoice";

// Gives the source passed to the error routines, as "basChoice-ReadChoiceFile".
std::string src(const char* procedure) { return std::string(kSource) + "-" + procedure; }

std::vector<GridRow> rowsOf(const std::vector<quilllists::ListEntry>& group)
{
    // Always 16 rows, blank past the group's end; entries beyond 16 stay in the group without
    // being shown.
    std::vector<GridRow> rows(quilllists::kGridRows);
    for (size_t i = 0; i < rows.size() && i < group.size(); ++i)
        rows[i] = {group[i].Code, group[i].Text};
    return rows;
}

} // namespace

void frmquillpickState::Form_Load(const std::string& InitPath)
{
    gInitPath = InitPath;
    Changed = false;
    gChoices = quilllists::ReadChoiceFile(gInitPath, "choices.sys", src("ReadChoiceFile"));
}

std::vector<GridRow> frmquillpickState::Rows() const
{
    std::vector<GridRow> rows(quilllists::kGridRows);
    for (size_t i = 0; i < rows.size() && i < gChoices.size(); ++i)
        rows[i] = {gChoices[i].Name, gChoices[i].Text};
    return rows;
}

Next frmquillpickState::cmdOK_Click(const std::vector<GridRow>& grid)
{
    // Moves on to Next::Strings whatever Save returns.
    Save(grid);
    return Next::Strings;
}

bool frmquillpickState::Save(const std::vector<GridRow>& grid)
{
    // Nothing is written when no edit was flagged, and that counts as success.
    if (!Changed)
        return true;
    gChoices = quilllists::ChoicesFromGrid(gChoices, grid);
    return quilllists::WriteChoiceFile(gChoices, gInitPath, "CHOICES.SYS", src("WriteChoiceFile"));
}

StructureRec DefaultStructure(const ChoiceRec& choice)
{
    StructureRec s;
    s.Name = choice.Name;
    s.Title = choice.Text;
    std::vector<std::string> types;
    int n = 0;
    // If the Tokenize call does not complete, n stays 0 and group 1 stays empty; group 0 is always
    // empty here.
    Step(src("ReadStrFile"), [&] { n = Tokenize(types, ReadINI("kd_datatype.ini", "Data Types", "Epochs")); });
    // At most 16 types, taken from types[1] on, each with the Name<j> text of the same section.
    for (int j = 1; j <= std::min(n, quilllists::kGridRows); ++j)
        s.Groups[1].push_back({types[j], ReadINI("kd_datatype.ini", "Data Types", "Name" + std::to_string(j))});
    // Group 2 is filled with SRV1 to SRV16, described "Survey 1" to "Survey 16".
    for (int j = 1; j <= quilllists::kGridRows; ++j)
        s.Groups[2].push_back({"SRV" + std::to_string(j), "Survey " + std::to_string(j)});
    return s;
}

void frmEditStringState::Form_Load()
{
    Changed.fill(false);
    gInitPath = plat::withBackslash(ReadINIPath("kd_kalmor.ini", "Kalmor Info", "Init_path"));
    gChoices = quilllists::ReadChoiceFile(gInitPath, "choices.sys", src("ReadChoiceFile"));
    gStructures.clear();
    // Only the first 16 choices get a list, the rows the choice grid shows.
    const size_t n = std::min(gChoices.size(), static_cast<size_t>(quilllists::kGridRows));
    for (size_t i = 0; i < n; ++i) {
        StructureRec s;
        quilllists::ReadStrFile(s, 3, gInitPath, gChoices[i].Name + ".STR", src("ReadStrFile"));
        // A missing or unreadable file leaves s a fresh record with an empty name, so the default
        // built from the choice takes its place.
        if (s.Name.empty())
            s = DefaultStructure(gChoices[i]);
        gStructures.push_back(std::move(s));
    }
    // The lists as loaded, kept for HasChanges and EpochsRefused.
    gRead = gStructures;
    Shown = 1;
}

frmEditStringState::Grids frmEditStringState::Show(int k) const
{
    Grids g;
    for (size_t i = 0; i < g.size(); ++i)
        g[i] = k >= 1 && k <= static_cast<int>(gStructures.size()) ? rowsOf(gStructures[k - 1].Groups[i])
                                                                    : std::vector<GridRow>(quilllists::kGridRows);
    return g;
}

void frmEditStringState::Store(int k, const Grids& grids)
{
    if (k < 1 || k > static_cast<int>(gStructures.size()))
        return;
    for (size_t i = 0; i < grids.size(); ++i)
        gStructures[k - 1].Groups[i] = quilllists::GroupFromGrid(gStructures[k - 1].Groups[i], grids[i]);
}

void frmEditStringState::lstChoice_Click(int index, const Grids& grids)
{
    // The shown grids are kept only when that list was flagged as edited; index is the 0-based
    // list position.
    if (Changed[Shown])
        Store(Shown, grids);
    Shown = index + 1;
}

std::vector<std::string> frmEditStringState::EpochsRefused(int k) const
{
    std::vector<std::string> refused;
    if (k < 1 || k > static_cast<int>(gStructures.size()))
        return refused;
    const auto& read = gRead[static_cast<size_t>(k - 1)].Groups[2];
    for (const quilllists::ListEntry& e : gStructures[static_cast<size_t>(k - 1)].Groups[2]) {
        const bool wasThere =
            std::any_of(read.begin(), read.end(), [&](const quilllists::ListEntry& r) { return r.Code == e.Code; });
        // Codes already in the third group when read are kept even when they fail the rule; only
        // new ones are checked.
        if (!wasThere && !epochrule::HoldsSurveyData(e.Code))
            refused.push_back(e.Code);
    }
    return refused;
}

bool frmEditStringState::cmdOK_Click(const Grids& grids)
{
    if (Changed[Shown])
        Store(Shown, grids);
    // Every changed list is checked before any is written, so one refused name stops all writes.
    for (size_t j = 1; j <= gStructures.size(); ++j) {
        if (!Changed[j])
            continue;
        const std::vector<std::string> refused = EpochsRefused(static_cast<int>(j));
        if (refused.empty())
            continue;
        std::string names;
        for (const std::string& n : refused)
            names += (names.empty() ? "" : ", ") + n;
        plat::ui().msgBox("Epoch Name " + names + " of " + gChoices[j - 1].Name + ": " + epochrule::Rule() +
                              ".  Nothing was saved.",
                          "Epoch Name Refused", plat::Buttons::OK, plat::Icon::Exclamation);
        return false;
    }
    for (size_t j = 1; j <= gStructures.size(); ++j)
        if (Changed[j])
            quilllists::WriteStrFile(gStructures[j - 1], 3, gInitPath, gChoices[j - 1].Name + ".STR",
                                     src("WriteStrFile"));
    return true;
}

bool frmEditStringState::HasChanges(const Grids& grids) const
{
    // Works on a copy, so asking never stores the grids into the real state.
    frmEditStringState now = *this;
    if (now.Changed[Shown])
        now.Store(Shown, grids);
    for (size_t k = 0; k < gStructures.size(); ++k)
        if (now.Changed[k + 1] && quilllists::StrLines(now.gStructures[k], 3) != quilllists::StrLines(gRead[k], 3))
            return true;
    return false;
}

std::vector<std::string> frmEditStringState::ListLines() const
{
    std::vector<std::string> lines;
    // One line per loaded list, so at most 16, in the order of the choices.
    for (size_t i = 0; i < gStructures.size(); ++i)
        lines.push_back(gChoices[i].Name + " - " + gChoices[i].Text);
    return lines;
}

} // namespace quillpick
