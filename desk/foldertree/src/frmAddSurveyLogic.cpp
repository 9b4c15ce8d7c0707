// frmAddSurvey: the root, location, data types and free epochs offered for
// a new survey folder set.
#include "folderTree.h"

#include "basGeneral.h"
#include "kalmor/ui.h"

namespace desk {

namespace {

// Each structure group is read from index 1, index 0 unused; a group reporting 20 entries still
// yields only its first 16 codes.
constexpr int kSlots = 16;

std::vector<std::string> codes(const StructureGroup& group)
{
    std::vector<std::string> out;
    for (int j = 1; j <= std::min<int>(group.EntryCount, kSlots); ++j)
        out.push_back(group.Codes[static_cast<size_t>(j)]);
    return out;
}

} // namespace

AddSurvey::AddSurvey() : lists_(std::make_unique<StructureSlots>()) {}

// Linear search of the loaded lists for the one named like lblRoot; the pointer stays valid only
// until SetDirectory replaces *lists_.
const StructureRec* AddSurvey::rootList() const
{
    for (int i = 1; i <= count_; ++i)
        if ((*lists_)[static_cast<size_t>(i)].Name == lblRoot)
            return &(*lists_)[static_cast<size_t>(i)];
    return nullptr;
}

void AddSurvey::fillRoot(const StructureRec& list)
{
    // Group 1 holds the locations, group 2 the data types and group 3 the epochs.
    locations = codes(list.Groups[1]);
    types = codes(list.Groups[2]);
    // typeSelected always matches types in size; recomputeEpochs and OK index both with one
    // counter.
    typeSelected.assign(types.size(), false);
}

void AddSurvey::SetDirectory(const std::string& folder)
{
    lblDirectory = folder;
    // Every list and choice is emptied first, so a start folder that fails below leaves no choice
    // from an earlier call.
    roots.clear();
    locations.clear();
    types.clear();
    typeSelected.clear();
    epochs.clear();
    lblRoot.clear();
    lblLocation.clear();
    lblEpoch.clear();
    const int n = ReadChoiceFile(choices_, gInitPath, "CHOICES.SYS");
    // The lists hold sixteen choices; the reader reports the rest.
    count_ = std::min(n, kSlots);
    *lists_ = StructureSlots{};
    for (int i = 1; i <= count_; ++i)
        ReadStrFile(*lists_, static_cast<int16_t>(i), gInitPath, choices_[static_cast<size_t>(i)].Name + ".STR");

    // The parts of the start folder below the data folder: root, location,
    // data type, epoch.
    std::vector<std::string> parts;
    std::string probe = lblDirectory;
    // A missing start folder leaves no directory and no pre-selection.
    if (!DirExists(probe)) {
        lblDirectory.clear();
    } else if (lblDirectory.size() > gDataDrive.size() && lblDirectory.compare(0, gDataDrive.size(), gDataDrive) == 0) {
        SplitPathParts(lblDirectory.substr(gDataDrive.size()), parts);
        parts.erase(parts.begin());
    }
    // Roots are listed before the early return, so a start folder of the wrong depth still offers
    // every root.
    for (int i = 1; i <= count_; ++i)
        if (choices_[static_cast<size_t>(i)].Flag == 1)
            roots.push_back(choices_[static_cast<size_t>(i)].Name);
    // More than four parts is a folder below an epoch; it pre-selects nothing.
    if (parts.empty() || parts.size() > 4)
        return;
    lblRoot = parts[0];
    // A root without a list keeps its label but offers no locations or types.
    if (const StructureRec* list = rootList())
        fillRoot(*list);
    // Only root and location are taken from the path; its type and epoch are ignored.
    if (parts.size() >= 2)
        lblLocation = parts[1];
}

void AddSurvey::ClickRoot(const std::string& code)
{
    lblRoot = code;
    // Locations, types and epochs all come from the root's list, so each depends on the root.
    locations.clear();
    lblLocation.clear();
    types.clear();
    typeSelected.clear();
    epochs.clear();
    lblEpoch.clear();
    if (const StructureRec* list = rootList())
        fillRoot(*list);
}

void AddSurvey::ClickLocation(const std::string& code)
{
    lblLocation = code;
    // Epochs are free per location, so a new location deselects every type.
    typeSelected.assign(types.size(), false);
    epochs.clear();
    lblEpoch.clear();
}

void AddSurvey::SelectType(int index, bool on)
{
    // An index outside the type list is ignored.
    if (index < 0 || index >= static_cast<int>(types.size()))
        return;
    typeSelected[static_cast<size_t>(index)] = on;
    recomputeEpochs();
}

void AddSurvey::recomputeEpochs()
{
    epochs.clear();
    lblEpoch.clear();
    const StructureRec* list = rootList();
    if (!list)
        return;
    // An epoch is offered unless a tree entry already uses it with this root, location and any
    // selected type. With ANGLE/SRV001 and DIST/SRV002 present, ANGLE alone offers SRV002 and
    // SRV003, both types offer SRV003, and no type offers all three.
    const auto all = codes(list->Groups[3]);
    std::vector<bool> used(all.size(), false);
    for (int k = 1; k <= gTreeModelCount && k < static_cast<int>(gTreeModel.size()); ++k) {
        const PthRec& e = gTreeModel[static_cast<size_t>(k)];
        if (e.Root != lblRoot || e.Location != lblLocation)
            continue;
        for (size_t t = 0; t < types.size(); ++t) {
            if (!typeSelected[t] || types[t] != e.DataType)
                continue;
            for (size_t j = 0; j < all.size(); ++j)
                if (all[j] == e.Epoch) {
                    used[j] = true;
                    break;
                }
        }
    }
    for (size_t j = 0; j < all.size(); ++j)
        if (!used[j])
            epochs.push_back(all[j]);
}

void AddSurvey::ClickEpoch(const std::string& code) { lblEpoch = code; }

bool AddSurvey::OK(TreeForm& tree)
{
    // Types are not checked here; an empty type list makes TreeForm::Add return without making
    // anything.
    if (lblRoot.empty() || lblLocation.empty() || lblEpoch.empty()) {
        plat::ui().msgBox("All entries must be full to add direcotory.", "Missing Information", plat::Buttons::OK,
                          plat::Icon::Information);
        return false;
    }
    // Yes keeps the dialog open for a history; No goes on with an empty one.
    if (txtHistory.empty() &&
        plat::ui().msgBox("No History information entered.  Do you wish to enter something?", "No History Information",
                          plat::Buttons::YesNo, plat::Icon::Information) == plat::Answer::Yes)
        return false;
    tree.lblRoot = lblRoot;
    tree.lblLocation = lblLocation;
    tree.lblTypeMulti.clear();
    // Selected types go in list order, each followed by a blank, e.g. "ANGLE DIST ".
    for (size_t t = 0; t < types.size(); ++t)
        if (typeSelected[t])
            tree.lblTypeMulti += types[t] + " ";
    tree.lblEpoch = lblEpoch;
    tree.lblNewHistory = txtHistory;
    return true;
}

void AddSurvey::Cancel(TreeForm& tree)
{
    // Empty labels make TreeForm::Add stop after its dialog.
    tree.lblRoot.clear();
    tree.lblLocation.clear();
    tree.lblTypeMulti.clear();
    tree.lblEpoch.clear();
    tree.lblNewHistory.clear();
}

ButtonAction SysOptionData()
{
    // The tree screen in configuration mode, starting at the last path saved in the INI file.
    return {Screen::Tree, true, mode::Config, ReadINIPath("kd_kalmor.ini", "Last Path", "Kalmor"), {}};
}

} // namespace desk
