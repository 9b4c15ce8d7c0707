// Utilities: the launcher of special programs and its configuration, apart
// from their widgets. The list lives in section "Programs" of the INI file
// named on the command line.
#pragma once

#include <string>
#include <vector>

namespace utilities {

// The INI file of this run: the command line, else "Utilities.ini".
void SetIniFile(const std::string& commandLine);

struct ProgramEntry {
    std::string Program, Title, Icon, Tip;
};

// The one reader and the one writer of the list's keys: `Number`, then
// `Program<n>`, `Title<n>`, `Icon<n>` and `Tip<n>` for n from 1.
// ReadPrograms gives the first min(Number, limit) entries; WritePrograms
// rewrites Number and every entry at once (false, with the error number in
// `error` and its words, the file and why, in `said`, when the file could
// not be written; keys of entries past the new count stay, unread).
std::vector<ProgramEntry> ReadPrograms(int limit);
bool WritePrograms(const std::vector<ProgramEntry>& entries, int* error, std::string* said = nullptr);

// `Number` as a count; missing, not a number or below 1 gives 0 (an empty
// launcher whose menus still work).
int ReadProgramCount();

// The launcher shows at most ten entries.
constexpr int kMaxShown = 10;
// The entries the launcher shows: the first min(Number, 10).
std::vector<ProgramEntry> LoadPrograms();

// The first character as written, the rest in lower case.
std::string DisplayTitle(const std::string& title);

// Sizes in screen pixels (ten pixels of gap, 38-pixel buttons).
struct Metrics {
    int GapX = 10, GapY = 10, ButtonWidth = 38, ButtonHeight = 38;
    int LabelHeight = 0;   // 1.5 x the height of "W"
};
Metrics SetMetrics(int letterHeight);

struct Rect {
    int left = 0, top = 0;
};
struct Arrangement {
    std::vector<Rect> buttons, labels;
    int clientWidth = 0, clientHeight = 0;
};
// Odd entries in the left column, even ones in the right, rows from the top.
Arrangement ArrangeButtons(const Metrics& m, int count, int labelWidth, int statusHeight);

// Loading: the picture of an entry, or the "Picture Not Found" box and none.
bool PictureExists(const std::string& icon);
// A click: starts the program without waiting, or "Executable Not Found".
void StartProgram(const std::string& program);

// The configuration form's record editor.
class ConfigureState {
public:
    ConfigureState();   // reads the list

    int EntryCount() const { return static_cast<int>(entries_.size()); }
    int CurrentEntry() const { return current_; }
    const std::vector<ProgramEntry>& Entries() const { return entries_; }

    // The four boxes; the form writes what the user typed here before each action.
    ProgramEntry boxes;

    void First();
    void Prev();
    void Next();
    void Last();
    void Add();
    void Delete();   // asks first
    // Checks and stores the entry on display, writes the list; false when the check failed.
    bool Ok();
    void BrowseProgram();
    void BrowseIcon();

private:
    bool CheckDisplayed();
    void StoreDisplayed();
    void MoveTo(int entry);
    void Show();

    std::vector<ProgramEntry> entries_;
    int current_ = 0;
};

} // namespace utilities
