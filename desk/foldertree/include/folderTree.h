// The folder-tree screen frmTree, its file commands, adding a survey folder
// set with the survey-choice dialog frmAddSurvey, and the system options
// frmSysOption, as plain C++ that the forms mirror and the tests drive
// without a display. Folders are drive-form paths ending in "\".
#pragma once

#include "deskShell.h"
#include "DataTree.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace desk {

// ---- basTree: the tree view's nodes ----------------------------------------

struct TreeNode {
    std::string key;    // the folder, ending in "\"
    std::string text;
    int parent = 0;     // index of the parent node, 0 for the top node
    bool expanded = false;
};

// The nodes of a tree view in the order they were added, numbered from 1.
class TreeNodes {
public:
    // Raises ErrKeyAlreadyUsed when the key exists, ErrInvalidCall when the
    // parent key does not ("" adds a top node). Returns the new index.
    int add(const std::string& parentKey, const std::string& key, const std::string& text);
    int find(const std::string& key) const;   // 0 when there is none
    int count() const { return static_cast<int>(nodes_.size()) - 1; }
    TreeNode& operator[](int index) { return nodes_.at(static_cast<size_t>(index)); }
    const TreeNode& operator[](int index) const { return nodes_.at(static_cast<size_t>(index)); }
    void clear() { nodes_.assign(1, TreeNode{}); }

private:
    std::vector<TreeNode> nodes_ = std::vector<TreeNode>(1);
};

// Adds the top node "Data Drive" (key gDataDrive, expanded) and one node per
// folder of the model's entries 1..Count. A folder that reaches the model
// twice is reported once and its node is used again.
void KalmorTreeSetup(const std::vector<PthRec>& Model, int16_t Count, TreeNodes& Tree);

// ---- frmTree ------------------------------------------------------------------

namespace mode {
inline constexpr const char* Browse = "Access Subdirectories ...";
inline constexpr const char* Config = "System Configuration ...";
inline constexpr const char* Reduce = "Data Reduction Directory Selection";
inline constexpr const char* Upload = "Upload Data To";
inline constexpr const char* InputFile = "TARN input file location";
} // namespace mode
// The input builder's captions: "Input <type> field data from" and the
// input-file location.
bool IsInputCaption(const std::string& caption);

enum class TreeButton { Home, OK, Cancel, Copy, Edit, Print, Archive, Delete, Add, Remove, Count };
constexpr int kTreeButtons = static_cast<int>(TreeButton::Count);
const char* TreeButtonName(TreeButton b);   // "cmdHome" ...

// The picture key of a listed file in `folder`.
std::string FilePicture(const std::string& name, const std::string& folder);
// The folders from `start` up to its drive, innermost first.
std::vector<std::string> FolderChain(const std::string& start);

struct FileItem {
    std::string name, picture;
};

// The placement of frmTree's controls, in pixels.
struct TreeMetrics {
    int mx = 10, my = 10, bw = 67, bh = 42, lh = 20;
};
struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};
struct TreeLayout {
    int minWidth = 0, minHeight = 0;   // inner size
    Rect directory, tree, file, files, created, history;   // value labels and views
    int createdTitleY = 0, historyTitleY = 0, rightX = 0;
    std::array<Rect, kTreeButtons> buttons{};
};
// W, H: inner size; S: status bar height; createdTitleWidth: width of "Created :".
TreeLayout LayoutTree(const TreeMetrics& m, int W, int H, int S, int createdTitleWidth);
// The least inner width whose Directory box is at least `textWidth` wide.
int TreeWidthForDirectory(const TreeMetrics& m, int textWidth);
// The least inner width whose History box is at least `textWidth` wide.
int TreeWidthForHistory(const TreeMetrics& m, int textWidth);

class TreeForm {
public:
    struct Hooks {
        // frmCopyMeter: shown with source and target (true), unloaded (false).
        std::function<void(bool shown, const std::string& from, const std::string& to)> copying;
        // frmAddSurvey: loaded, lblDirectory set to `start`, shown modally; it
        // writes the hand-over labels below before it returns.
        std::function<void(const std::string& start)> addSurvey;
        // frmSearch with the hourglass while the tree is read again.
        std::function<void(bool shown)> searching;
        // frmConstruct, modal.
        std::function<void(const std::string& caption, const std::string& text)> construct;
    };
    explicit TreeForm(Hooks hooks = {});

    std::string caption = "KALMOR Data Directory Tree";
    std::string lblDirectory, lblFile, lblCreationDate, lblHistory, panel1;
    std::vector<FileItem> files;
    TreeNodes tree;
    int selected = 0;       // the node last clicked
    int treeVersion = 0;    // raised each time the nodes are rebuilt
    std::array<bool, kTreeButtons> visible{}, enabled{};
    bool printerSetupEnabled = true;
    // The hand-over labels of the survey-choice dialog.
    std::string lblRoot, lblLocation, lblTypeMulti, lblEpoch, lblNewHistory;
    // Where the last exit went, for whoever waits on the form.
    enum class Exit { Stay, Home, Reduce, Upload, Input } exit = Exit::Stay;
    std::string handedOver;

    bool isVisible(TreeButton b) const { return visible[static_cast<int>(b)]; }
    bool isEnabled(TreeButton b) const { return enabled[static_cast<int>(b)]; }

    void Load();
    void Activate();
    void NodeClick(int index);
    // What a click on a folder may show in the Directory and History boxes:
    // every folder of the tree and every history note, so that the window
    // is sized for them once, when it opens, and never moves its buttons
    // under the pointer afterwards.
    std::vector<std::string> DirectoriesShown() const;
    std::vector<std::string> HistoriesShown() const;
    void ItemClick(const std::string& name);
    // The change handler of lblTempDirectory: selects the start folder.
    void SetTempDirectory(const std::string& folder);

    // The exits; true when the form is to be unloaded (the hand-over has run).
    // Cancel and Escape (Esc, the close box) leave [Last Path] as it was
    // when the form was loaded; OK, Home and Go Home save the folder shown.
    bool OK();
    bool Cancel();
    bool Home();
    bool Escape();
    bool GoHome();

    void Copy();
    void Print();
    void Edit();
    void Archive();
    void Delete();
    void Remove();
    void PrinterSetupItem();
    void Add();

private:
    void set(TreeButton b, bool shown);
    void enableFileButtons(bool on);
    void SaveLastPath() const;
    void PutBackLastPath() const;
    bool leave(Exit target);
    std::string lastPathAtOpen_;   // [Last Path] "Kalmor" when the form was loaded
    Hooks hooks_;
};

// ---- frmAddSurvey --------------------------------------------------------------

class AddSurvey {
public:
    AddSurvey();
    std::string lblDirectory = "lblDirectory";
    std::vector<std::string> roots, locations, types, epochs;
    std::vector<bool> typeSelected;
    std::string lblRoot, lblLocation, lblEpoch, txtHistory;

    // Setting lblDirectory's caption runs the set-up, for any text.
    void SetDirectory(const std::string& folder);
    void ClickRoot(const std::string& code);
    void ClickLocation(const std::string& code);
    void SelectType(int index, bool on);   // index into `types`
    void ClickEpoch(const std::string& code);
    // OK: true when the dialog closes, with frmTree's hand-over labels written.
    bool OK(TreeForm& tree);
    void Cancel(TreeForm& tree);

private:
    const StructureRec* rootList() const;
    void fillRoot(const StructureRec& list);
    void recomputeEpochs();
    std::vector<ChoiceRec> choices_;
    int count_ = 0;
    std::unique_ptr<StructureSlots> lists_;
};

// ---- frmSysOption ----------------------------------------------------------------

// cmdData: the folder tree in its configuration mode at [Last Path] Kalmor.
ButtonAction SysOptionData();

} // namespace desk
