// The calibration folder tree frmCalibTree with its calibration-choice
// dialog frmAddCalib, and the download lists frmDownload, as plain C++ that
// the forms mirror and the tests drive without a display. Folders are
// drive-form paths ending in "\".
#pragma once

#include "DataTree.h"
#include "folderTree.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace desk {

// ---- the calibration list and path file --------------------------------------

// CalibListName (DataTree.h) names both files: N.STR and N.PTH in gInitPath.

// The calibration types (group 1) and epochs (group 2) of N.STR, and the
// folders recorded in N.PTH (Location the type, DataType the epoch) at
// records[1..count].
struct CalibLists {
    StructureRec structure;
    std::vector<PthRec> records = std::vector<PthRec>(1);
    int count = 0;
};
CalibLists ReadCalibLists();

// ---- frmCalibTree ------------------------------------------------------------

class CalibTreeForm {
public:
    struct Hooks {
        // frmAddCalib: loaded, its lblDirectory set to `folder`, shown
        // modally; it writes lblType and lblEpoch below before it returns.
        std::function<void(const std::string& folder)> addCalib;
        // frmConstruct, modal.
        std::function<void(const std::string& caption, const std::string& text)> construct;
    };
    explicit CalibTreeForm(Hooks hooks = {});

    std::string caption = "KALMOR Calibration Directory Tree";
    std::string lblDirectory, lblFile;
    std::string lblType, lblEpoch;   // hidden: the dialog's hand-back
    std::vector<std::string> files;
    TreeNodes tree;
    bool printerSetupEnabled = true;
    CalibLists lists;

    void Load();
    void NodeClick(int index);
    void ItemClick(const std::string& name);
    void Add();
    void Delete();

private:
    int addNode(const std::string& parent, const std::string& key, const std::string& text);
    Hooks hooks_;
};

// ---- frmAddCalib ---------------------------------------------------------------

class AddCalib {
public:
    std::string lblDirectory;
    std::vector<std::string> types, epochs;   // lstType, lstEpoch
    std::string lblType, lblEpoch;

    // Setting lblDirectory's caption runs the set-up.
    void SetDirectory(const std::string& folder);
    void ClickType(const std::string& code);
    void ClickEpoch(const std::string& code);
    // OK: true when the dialog closes, with the tree's labels written.
    bool OK(CalibTreeForm& tree);
    void Cancel(CalibTreeForm& tree);

private:
    CalibLists lists_;
};

// ---- frmDownload -----------------------------------------------------------------

struct DownloadOption {
    std::string Title;
    std::vector<std::string> Files = std::vector<std::string>(1);   // 1..FileCount
    int FileCount = 0;
};

class DownloadForm {
public:
    struct Hooks {
        // frmConstruct, modal, owned by the screen.
        std::function<void(const std::string& caption, const std::string& text)> construct;
    };
    explicit DownloadForm(Hooks hooks = {});

    std::string caption = "Download Programs";
    std::vector<DownloadOption> options = std::vector<DownloadOption>(1);   // 1..optionCount
    int optionCount = 0;
    std::vector<std::string> lstOptions, lstFiles;
    std::string lblOptions, lblDirectory;

    void Load();
    void ClickOption(const std::string& title);
    void Browse();
    void Download();
    void ComPort();

private:
    Hooks hooks_;
};

} // namespace desk
