// kd_input.ini and a builder project file as users leave them: the input is
// the INI file's text, a line "=GPF=", then the project file's text. The
// builder screen loads from the INI file and opens the project; then the
// project is saved and opened again on a fresh screen. Names key the tree
// once each, the dimension stays an item, a failed weights read names its
// key, and the second opening gives back exactly what the first one left.
#include "fuzz_ui.h"

#include "ErrorHandler.h"
#include "inputBuilder.h"

#include <set>

namespace {

// Opens P.GPF and saves Q.GPF.
class ProjectUi : public fuzz::QuietUi {
public:
    std::string fileDialog(const plat::FileDialogRequest& r) override
    {
        return r.kind == plat::FileDialogRequest::Save ? "T:\\Q.GPF" : open;
    }
    std::string open = "T:\\P.GPF";
};

std::vector<std::string> allFolders(const desk::InputTree& tree)
{
    std::vector<std::string> out;
    for (const auto& t : tree.types())
        for (const auto& f : t.folders)
            out.push_back(t.name + ">" + f);
    return out;
}

std::vector<bool> ticks(const std::vector<desk::CheckItem>& items)
{
    std::vector<bool> out;
    for (const auto& i : items)
        out.push_back(i.ticked);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::mapDriveT();
    const auto t = fuzz::freshScratch();
    SetErrorLogPath((t / "ERROR.LOG").string());
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto [ini, gpf] = fuzz::splitAtMarker(text, "=GPF=");
    fuzz::writeFile(std::filesystem::path(plat::windowsDirNative()) / "kd_input.ini", ini);
    fuzz::writeFile(t / "P.GPF", gpf);
    gPathType = 1;
    gPrinterPresent = false;
    gTreeModel.assign(3, {});
    gTreeModel[1].Root = "BRIDGE";
    gTreeModel[1].Location = "NORTH";
    gTreeModel[2].Root = "BRIDGE";
    gTreeModel[2].Location = "SOUTH";
    gTreeModelCount = 2;
    ProjectUi ui;
    plat::setUi(&ui);

    desk::InputForm form;
    form.Load();
    if (form.loaded) {
        FUZZ_CHECK(form.inputItems.size() == form.InputTypeCount);
        FUZZ_CHECK(form.tree.types().size() == form.InputTypeCount);
    }
    FUZZ_CHECK(form.weightsRead.ok || !form.weightsRead.key.empty());
    FUZZ_CHECK(form.userDbFiles.size() <= desk::kUserDbMax);
    for (const auto& e : form.userDbFiles)
        FUZZ_CHECK(!e.path.empty() && e.path == plat::trim(e.path));

    form.OpenProject();
    FUZZ_CHECK(form.dimension >= 1 && form.dimension <= 3);
    std::set<std::string> keys;
    for (const auto& type : form.tree.types()) {
        FUZZ_CHECK(keys.insert(type.name).second);
        for (const auto& f : type.folders) {
            FUZZ_CHECK(keys.insert(f).second);
            FUZZ_CHECK(gpf.find(type.name + ">" + f) != std::string::npos);
        }
    }
    FUZZ_CHECK(form.coordDirectorys.size() == 3 && form.coordTypes.size() == 4);

    form.SaveProject();
    if (form.panel3 == "Project T:\\Q.GPF saved") {
        desk::InputForm again;
        again.Load();
        ui.open = "T:\\Q.GPF";
        again.OpenProject();
        FUZZ_CHECK(again.txtProject == form.txtProject && again.txtTask == form.txtTask);
        FUZZ_CHECK(again.dimension == form.dimension);
        FUZZ_CHECK(allFolders(again.tree) == allFolders(form.tree));
        FUZZ_CHECK(ticks(again.coordDirectorys) == ticks(form.coordDirectorys));
        FUZZ_CHECK(ticks(again.coordTypes) == ticks(form.coordTypes));
    }
    plat::setUi(nullptr);
    return 0;
}
