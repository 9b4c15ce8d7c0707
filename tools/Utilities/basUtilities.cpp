/*
 * Keeps the program list of a launcher in the "Programs" section of an INI file, lays out the
 * launcher's grid of buttons, and holds the record editor used by the configuration form. Every
 * read and write uses the file name in gIniFile, so SetIniFile has to run before the list is read.
 * ConfigureState keeps its own copy of the whole list and a 1-based position, which is 0 when the
 * list is empty. Before it moves, adds or saves, it checks that the program and picture files
 * named in boxes exist and copies boxes back into the list, so the form must write what the user
 * typed into boxes before each call.
 */
#include "basUtilities.h"

#include "basGeneral.h"
#include "kalmor/errors.h"
#include "kalmor/format.h"
#include "kalmor/process.h"
#include "kalmor/ui.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace utilities {

namespace {

// The file used until SetIniFile names another one.
std::string gIniFile = "Utilities.ini";
const char* const kSection = "Programs";

void Exclaim(const std::string& text, const std::string& title)
{
    plat::ui().msgBox(text, title, plat::Buttons::OK, plat::Icon::Exclamation);
}

// The folder of a path in a box (up to, without, its last "\"), where a browse starts.
std::string FolderOf(const std::string& path)
{
    // Only a backslash counts as a separator; a path with none gives an empty start folder.
    const size_t at = path.find_last_of('\\');
    return at == std::string::npos ? std::string() : path.substr(0, at);
}

} // namespace

void SetIniFile(const std::string& commandLine)
{
    gIniFile = commandLine.empty() ? "Utilities.ini" : commandLine;
}

int ReadProgramCount()
{
    // The trimmed text must be 1 to 5 digits, which keeps stoi from overflowing: "12" gives 12,
    // while "-3", "1e2" and "" each give 0.
    const std::string text = plat::trim(ReadINI(gIniFile, kSection, "Number"));
    if (text.empty() || text.size() > 5 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return 0;
    const int n = std::stoi(text);
    // Five digits can still reach 99999, so anything above 32767 also counts as no list.
    return n > 32767 ? 0 : n;
}

std::vector<ProgramEntry> ReadPrograms(int limit)
{
    // A stored Number of 12 with a limit of 10 reads 10 entries; keys start at 1, so index 0 reads
    // Program1.
    std::vector<ProgramEntry> out(static_cast<size_t>(std::min(ReadProgramCount(), limit)));
    for (size_t i = 0; i < out.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        out[i].Program = ReadINIPath(gIniFile, kSection, "Program" + n);
        out[i].Title = ReadINI(gIniFile, kSection, "Title" + n);
        out[i].Icon = ReadINIPath(gIniFile, kSection, "Icon" + n);
        out[i].Tip = ReadINI(gIniFile, kSection, "Tip" + n);
    }
    return out;
}

bool WritePrograms(const std::vector<ProgramEntry>& entries, int* error, std::string* said)
{
    // The count and every entry in one rewrite: a kill never leaves a count
    // that does not match the entries.
    std::vector<plat::IniValue> values = {{kSection, "Number", std::to_string(entries.size())}};
    // Each entry adds four keys after Number, so two entries write 9 values: Number, then Program1
    // to Tip2.
    for (size_t i = 0; i < entries.size(); ++i) {
        const ProgramEntry& e = entries[i];
        const std::string n = std::to_string(i + 1);
        values.insert(values.end(), {{kSection, "Program" + n, e.Program},
                                     {kSection, "Title" + n, e.Title},
                                     {kSection, "Icon" + n, e.Icon},
                                     {kSection, "Tip" + n, e.Tip}});
    }
    return WriteINIKeys(gIniFile, values, error, said);
}

std::vector<ProgramEntry> LoadPrograms()
{
    return ReadPrograms(kMaxShown);
}

std::string DisplayTitle(const std::string& title)
{
    // "NOTEPAD" becomes "Notepad"; an empty title is returned as it is because substr(1) on an
    // empty string throws.
    return title.empty() ? title : title.substr(0, 1) + plat::lower(title.substr(1));
}

Metrics SetMetrics(int letterHeight)
{
    Metrics m;
    // Integer arithmetic: a letter height of 13 gives a label height of 19.
    m.LabelHeight = letterHeight * 3 / 2;
    return m;
}

Arrangement ArrangeButtons(const Metrics& m, int count, int labelWidth, int statusHeight)
{
    Arrangement a;
    const int shown = std::max(count, 1);   // button 0 always stands
    // Two buttons per row and never more than five rows; for example 3 entries give 2 rows.
    const int rows = std::min((shown + 1) / 2, 5);
    // With 0 or 1 entries there is a single column, 68 + labelWidth wide using the default
    // metrics; otherwise the width fits two button and label pairs.
    a.clientWidth = shown < 2 ? 3 * m.GapX + m.ButtonWidth + labelWidth
                              : 6 * m.GapX + 2 * m.ButtonWidth + 2 * labelWidth;
    // 3 entries give 2 rows, so the height is the status bar plus 3 × 10 + 2 × 38 = 106.
    a.clientHeight = statusHeight + (rows + 1) * m.GapY + rows * m.ButtonHeight;
    for (int k = 0; k < std::min(shown, kMaxShown); ++k) {
        // Even indices, which are the 1st, 3rd and 5th entries, go in the left column; odd indices
        // go in the right column, past the first label.
        const int left = k % 2 == 0 ? m.GapX : 4 * m.GapX + m.ButtonWidth + labelWidth;
        const int top = m.GapY + (k / 2) * (m.ButtonHeight + m.GapY);
        a.buttons.push_back({left, top});
        // The label starts one gap to the right of its button and is centred vertically: (38 − 19)
        // / 2 puts it 9 pixels below the button's top.
        a.labels.push_back({left + m.GapX + m.ButtonWidth, top + (m.ButtonHeight - m.LabelHeight) / 2});
    }
    return a;
}

bool PictureExists(const std::string& icon)
{
    if (FileExists(icon))
        return true;
    Exclaim("The picture file " + icon +
                " does not exist.  Check path name and icon name spelling in Utilities.INI",
            "Picture Not Found");
    return false;
}

void StartProgram(const std::string& program)
{
    // The whole value is the program; it is started with no arguments.
    if (FileExists(program)) {
        // A program that ends at once with a failure says why in a box.
        const plat::HandOverResult r = plat::handOver(program, {});
        if (r.failed)
            Exclaim("The program " + program + " could not be run: " + r.reason + ".", "Program Failed");
        return;
    }
    Exclaim("The executable file " + program +
                " does not exist.  Check path name and program name spelling in Utilities.INI",
            "Executable Not Found");
}

ConfigureState::ConfigureState()
{
    // Reads with no cap, so the editor also sees entries beyond the ten the launcher shows.
    entries_ = ReadPrograms(std::numeric_limits<int>::max());
    current_ = entries_.empty() ? 0 : 1;
    Show();
}

// The program is checked before the picture, so at most one box appears per check.
bool ConfigureState::CheckDisplayed()
{
    const std::string ending = " does not exist.  Check path name and file name spelling";
    if (!FileExists(boxes.Program)) {
        Exclaim("Program file " + boxes.Program + ending, "Program Name Not Found");
        return false;
    }
    if (!FileExists(boxes.Icon)) {
        Exclaim("Picture file " + boxes.Icon + ending, "Picture Name Not Found");
        return false;
    }
    return true;
}

void ConfigureState::StoreDisplayed()
{
    // Does nothing when the list is empty and the position is 0.
    if (current_ >= 1 && current_ <= EntryCount())
        entries_[static_cast<size_t>(current_) - 1] = boxes;
}

void ConfigureState::Show()
{
    boxes = current_ >= 1 && current_ <= EntryCount() ? entries_[static_cast<size_t>(current_) - 1]
                                                      : ProgramEntry{};
}

void ConfigureState::MoveTo(int entry)
{
    // Moving to the entry already shown skips the check; a failed check leaves the position and
    // the typed boxes as they are.
    if (entry == current_ || !CheckDisplayed())
        return;
    StoreDisplayed();
    current_ = entry;
    Show();
}

void ConfigureState::First()
{
    if (current_ > 1)
        MoveTo(1);
}

void ConfigureState::Prev()
{
    if (current_ > 1)
        MoveTo(current_ - 1);
}

void ConfigureState::Next()
{
    if (current_ < EntryCount())
        MoveTo(current_ + 1);
}

void ConfigureState::Last()
{
    // With an empty list both counts are 0, so nothing moves.
    if (current_ < EntryCount())
        MoveTo(EntryCount());
}

void ConfigureState::Add()
{
    // The entry on display is checked and stored first, as moving does, so
    // its edits are not lost.
    if (current_ >= 1) {
        if (!CheckDisplayed())
            return;
        StoreDisplayed();
    }
    // The new, empty entry goes at the end and is shown; with 3 entries the position becomes 4.
    entries_.push_back({});
    current_ = EntryCount();
    Show();
}

void ConfigureState::Delete()
{
    if (current_ < 1 || current_ > EntryCount())
        return;
    if (plat::ui().msgBox("Delete record number " + std::to_string(current_), "Delete Record",
                          plat::Buttons::YesNo, plat::Icon::Question) != plat::Answer::Yes)
        return;
    // The entry shown is dropped without a check. Deleting entry 3 of 3 moves to 2, and deleting
    // the only entry leaves position 0 with empty boxes.
    entries_.erase(entries_.begin() + (current_ - 1));
    if (current_ > EntryCount())
        current_ = EntryCount();
    Show();
}

bool ConfigureState::Ok()
{
    if (!CheckDisplayed())
        return false;
    StoreDisplayed();
    int error = 0;
    std::string said;
    // On failure the list stays in memory and false keeps the form open.
    if (!WritePrograms(entries_, &error, &said)) {
        plat::ui().msgBox("Error " + std::to_string(error) + ": " + said + ".  The programs were not saved.",
                          "Programs Not Saved", plat::Buttons::OK, plat::Icon::Exclamation);
        return false;
    }
    return true;
}

void ConfigureState::BrowseProgram()
{
    plat::FileDialogRequest r;
    r.title = "Program Name and Path";
    // Programs here carry no ".exe": every file is offered, executables among them.
    r.filter = "Programs (*)|*|All Files (*.*)|*.*";
    r.initDir = FolderOf(boxes.Program);
    const std::string chosen = plat::ui().fileDialog(r);
    // An empty result leaves the box as it was.
    if (!chosen.empty())
        boxes.Program = chosen;
}

void ConfigureState::BrowseIcon()
{
    plat::FileDialogRequest r;
    r.title = "Program Icon Name and Path";
    r.filter = "Pictures (*.png;*.ico;*.bmp;*.jpg;*.jpeg;*.gif;*.svg;*.xpm)|"
               "*.png;*.ico;*.bmp;*.jpg;*.jpeg;*.gif;*.svg;*.xpm|All Files (*.*)|*.*";
    r.initDir = FolderOf(boxes.Icon);
    const std::string chosen = plat::ui().fileDialog(r);
    if (!chosen.empty())
        boxes.Icon = chosen;
}

} // namespace utilities
