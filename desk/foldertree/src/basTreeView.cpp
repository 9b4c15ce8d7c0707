// The tree view's nodes and their set-up from the data-tree model.
#include "folderTree.h"

#include "ErrorHandler.h"
#include "kalmor/errors.h"

namespace desk {

int TreeNodes::add(const std::string& parentKey, const std::string& key, const std::string& text)
{
    if (find(key) != 0)
        plat::raise(plat::ErrKeyAlreadyUsed, "Key is not unique in collection: " + key);
    int parent = 0;
    if (!parentKey.empty() && (parent = find(parentKey)) == 0)
        plat::raise(plat::ErrInvalidCall, "Element not found: " + parentKey);
    nodes_.push_back({key, text, parent, false});
    return count();
}

int TreeNodes::find(const std::string& key) const
{
    for (size_t i = 1; i < nodes_.size(); ++i)
        if (nodes_[i].key == key)
            return static_cast<int>(i);
    return 0;
}

void KalmorTreeSetup(const std::vector<PthRec>& Model, int16_t Count, TreeNodes& Tree)
{
    const std::string src = "basTree-KalmorTreeSetup";
    bool reported = false;
    // A folder that is already a node (a choice listed twice, an epoch line
    // repeated): reported once per set-up, its node serves again.
    auto node = [&](const std::string& parent, const std::string& key, const std::string& text) {
        if (Tree.find(key) != 0) {
            if (!reported) {
                reported = true;
                plat::RtError e(plat::ErrKeyAlreadyUsed, "Folder " + key + " appears more than once in the data tree");
                ErrorHandler(e, src);
            }
            return;
        }
        Step(src, [&] { Tree.add(parent, key, text); });
    };
    node("", gDataDrive, "Data Drive");
    if (int top = Tree.find(gDataDrive))
        Tree[top].expanded = true;
    const int count = std::min<int>(Count, static_cast<int>(Model.size()) - 1);
    for (int i = 1; i <= count; ++i) {
        const PthRec& e = Model[static_cast<size_t>(i)];
        int level = 1;
        if (i > 1) {
            const PthRec& p = Model[static_cast<size_t>(i - 1)];
            level = e.Root != p.Root ? 1 : e.Location != p.Location ? 2 : e.DataType != p.DataType ? 3
                  : e.Epoch != p.Epoch ? 4 : 5;
        }
        const std::string k1 = gDataDrive + e.Root + "\\", k2 = k1 + e.Location + "\\",
                          k3 = k2 + e.DataType + "\\", k4 = k3 + e.Epoch + "\\";
        // A folder the lists do not describe (an adjustment folder never
        // is) shows its own name, never a blank.
        auto named = [](const std::string& text, const std::string& code) { return text.empty() ? code : text; };
        if (level <= 1)
            node(gDataDrive, k1, named(e.RootTitle, e.Root));
        if (level <= 2)
            node(k1, k2, named(e.LocationText, e.Location));
        if (level <= 3)
            node(k2, k3, named(e.DataTypeText, e.DataType));
        if (level <= 4)
            node(k3, k4, named(e.EpochText, e.Epoch));
        if (!e.SubFolder.empty())
            node(k4, k4 + e.SubFolder + "\\", e.SubFolder);
    }
}

} // namespace desk
