// frmCalibTree and frmAddCalib: the calibration folders recorded in the
// calibration path file, shown with the names of the calibration list, and
// the adding of a type or epoch folder.
#include "calibScreens.h"

#include "ErrorHandler.h"
#include "basGeneral.h"
#include "kalmor/fs.h"
#include "kalmor/ui.h"

namespace desk {

namespace {

bool folderExists(const std::string& path)
{
    std::string p = path;
    return DirExists(p);
}

// The text of `code` in a group of the calibration list; "" when it has none.
std::string textOf(const StructureGroup& group, const std::string& code)
{
    std::string text;
    for (int j = 1; j <= std::min(group.EntryCount, 16); ++j)
        if (group.Codes[static_cast<size_t>(j)] == code)
            text = group.Texts[static_cast<size_t>(j)];
    return text;
}

std::vector<std::string> codesOf(const StructureGroup& group)
{
    std::vector<std::string> codes;
    for (int j = 1; j <= std::min(group.EntryCount, 16); ++j)
        codes.push_back(group.Codes[static_cast<size_t>(j)]);
    return codes;
}

} // namespace

CalibLists ReadCalibLists()
{
    const std::string name = CalibListName();
    CalibLists l;
    auto slots = std::make_unique<StructureSlots>();
    ReadCalibStrFile(*slots, 1, gInitPath, name + ".STR");
    l.structure = (*slots)[1];
    std::vector<PthRec> records;
    const int n = ReadPthFile(records, gInitPath, name + ".PTH");
    if (n > 0) {
        l.records = std::move(records);
        l.count = n;
    }
    for (int i = 1; i <= l.count; ++i) {
        PthRec& r = l.records[static_cast<size_t>(i)];
        if (r.Root == l.structure.Name)
            r.RootTitle = l.structure.Title;
        r.LocationText = textOf(l.structure.Groups[1], r.Location);
        r.DataTypeText = textOf(l.structure.Groups[2], r.DataType);
    }
    return l;
}

// ---- frmCalibTree --------------------------------------------------------------

CalibTreeForm::CalibTreeForm(Hooks hooks) : hooks_(std::move(hooks)) {}

int CalibTreeForm::addNode(const std::string& parent, const std::string& key, const std::string& text)
{
    // A folder met again (a pair listed twice, a type whose records are not
    // together) uses the node it already has.
    if (const int found = tree.find(key))
        return found;
    int index = 0;
    Step("frmCalibTree-Form_Load", [&] { index = tree.add(parent, key, text); });
    return index;
}

void CalibTreeForm::Load()
{
    lists = ReadCalibLists();
    tree.clear();
    if (const int top = addNode("", gCalibPath, "Calibration Drive"))
        tree[top].expanded = true;
    for (int i = 1; i <= lists.count; ++i) {
        const PthRec& r = lists.records[static_cast<size_t>(i)];
        const std::string typeKey = gCalibPath + r.Location + "\\";
        addNode(gCalibPath, typeKey, r.LocationText);
        addNode(typeKey, typeKey + r.DataType + "\\", r.DataTypeText);
    }
    printerSetupEnabled = gPrinterPresent;
}

void CalibTreeForm::NodeClick(int index)
{
    if (index < 1 || index > tree.count())
        return;
    const std::string key = tree[index].key;
    Step("frmCalibTree-trvDirectory", [&] {
        files.clear();
        lblFile.clear();
        lblDirectory = key;
        std::vector<FileEntry> entries;
        const int n = GetFiles(entries, key, "*.*");
        for (int i = 1; i <= n; ++i)
            files.push_back(entries[static_cast<size_t>(i)].Name);
    });
}

void CalibTreeForm::ItemClick(const std::string& name) { lblFile = name; }

void CalibTreeForm::Add()
{
    const std::string src = "frmCalibTree-cmdAdd";
    if (hooks_.addCalib)
        hooks_.addCalib(lblDirectory);
    const std::string T = lblType, E = lblEpoch;
    if (T.empty() || E.empty())
        return;
    // The folders first: one that cannot be made is reported, and then the
    // path file names no folder that is not there.
    auto make = [&](const std::string& path) {
        // Another member's addition may have made it a moment ago: used.
        return Step(src, [&] { plat::makeDirIfMissing(path); }) == StepOutcome::Done && folderExists(path);
    };
    const std::string typeKey = gCalibPath + T + "\\", epochKey = typeKey + E + "\\";
    if (!make(gCalibPath + T) || !make(gCalibPath + T + "\\" + E))
        return;
    // The line goes to the path file this screen reads, named after the
    // calibration folder.
    const std::string name = CalibListName();
    if (!UpdateCalibPthFileAdd(name, T, E))
        return;
    PthRec r;
    r.Root = name;
    r.RootTitle = lists.structure.Title;
    r.Location = T;
    r.LocationText = textOf(lists.structure.Groups[1], T);
    r.DataType = E;
    r.DataTypeText = textOf(lists.structure.Groups[2], E);
    lists.records.resize(static_cast<size_t>(lists.count) + 1);
    lists.records.push_back(r);
    ++lists.count;
    addNode(gCalibPath, typeKey, r.LocationText);
    addNode(typeKey, epochKey, r.DataTypeText);
}

void CalibTreeForm::Delete()
{
    if (hooks_.construct)
        hooks_.construct("Remove Folder Button",
                         "Option Under Construction: In the future this option will allow the deletion of the "
                         "selected folder.");
}

// ---- frmAddCalib -----------------------------------------------------------------

void AddCalib::SetDirectory(const std::string& folder)
{
    lblDirectory = folder;
    lists_ = ReadCalibLists();
    types = codesOf(lists_.structure.Groups[1]);
    epochs.clear();
    lblType.clear();
    lblEpoch.clear();
    // The type of a type or epoch folder: the component right after the
    // calibration path.
    if (gCalibPath.empty() || folder.size() <= gCalibPath.size() ||
        folder.compare(0, gCalibPath.size(), gCalibPath) != 0)
        return;
    const std::string rest = folder.substr(gCalibPath.size());
    const std::string type = rest.substr(0, rest.find('\\'));
    for (const auto& t : types)
        if (t == type) {
            ClickType(t);
            return;
        }
}

void AddCalib::ClickType(const std::string& code)
{
    lblType = code;
    lblEpoch.clear();
    epochs.clear();
    // The epochs that have no folder under this type yet.
    for (const auto& e : codesOf(lists_.structure.Groups[2])) {
        bool used = false;
        for (int r = 1; r <= lists_.count && !used; ++r) {
            const PthRec& rec = lists_.records[static_cast<size_t>(r)];
            used = rec.DataType == e && rec.Location == code;
        }
        if (!used)
            epochs.push_back(e);
    }
}

void AddCalib::ClickEpoch(const std::string& code) { lblEpoch = code; }

bool AddCalib::OK(CalibTreeForm& tree)
{
    if (lblType.empty() || lblEpoch.empty()) {
        plat::ui().msgBox("All entries must be full to add direcotory.", "Missing Information", plat::Buttons::OK,
                          plat::Icon::Information);
        return false;
    }
    tree.lblType = lblType;
    tree.lblEpoch = lblEpoch;
    return true;
}

void AddCalib::Cancel(CalibTreeForm& tree)
{
    tree.lblType.clear();
    tree.lblEpoch.clear();
}

} // namespace desk
