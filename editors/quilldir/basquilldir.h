// quilldir: the folder settings of kd_kalmor.ini and the dialog's state
// without its widgets. Folder values are kept in drive form.
#pragma once

#include <array>
#include <string>

namespace quilldir {

struct Setting {
    const char* Key;        // in section Kalmor Info
    const char* Label;
    const char* BrowseName;
    const char* BrowseTitle;
    const char* Question;   // the creation question begins with it
};

// Boxes 0 to 7 in index order.
extern const std::array<Setting, 8> kSettings;

class frmKalmorState {
public:
    void Form_Load();
    void txtPath_GotFocus(int index);
    // A native path becomes drive form; a "\" is appended.
    void txtPath_LostFocus(int index);
    void txtEditor_GotFocus();
    void txtEditor_LostFocus();
    void cmdBrowse_Click(int index);
    void cmdBrowseEdit_Click();
    // True when the dialog closes; false keeps it open (Yes to "Editor Not
    // Found", Cancel to a "Path Not Found", a folder that could not be made).
    bool cmdOK_Click();
    // True when OK would save other settings than those loaded: a folder is
    // compared in the form its box gives it when left, so a box merely
    // passed through is no change.
    bool HasChanges() const;

    std::array<std::string, 8> txtPath{};
    std::array<bool, 8> pathRed{};
    std::string txtEditor;
    bool editorRed = false;

private:
    std::array<std::string, 8> loadedPath_{};
    std::string loadedEditor_;
};

// A folder box's text as the box leaves it: a native path in drive form
// (kept as typed when under no drive of the suite), ending in "\".
std::string FolderForm(const std::string& text);

// Creates the folder of a drive-form path one level after the other, the
// first part (the drive) neither tested nor created. Raises the run-time
// error of the level that could not be made.
void CreateLevels(const std::string& path);

} // namespace quilldir
