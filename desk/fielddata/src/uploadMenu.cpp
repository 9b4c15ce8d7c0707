// The upload screen's decisions: its list, the upload and delete commands,
// the folder choices and the ways out.
#include "fieldData.h"

#include "EpochRule.h"
#include "ErrorHandler.h"
#include "basGeneral.h"
#include "kalmor/errors.h"
#include "kalmor/format.h"
#include "kalmor/fs.h"
#include "kalmor/paths.h"
#include "kalmor/process.h"
#include "kalmor/ui.h"

namespace desk {

namespace {

const char* const kIni = "kd_kalmor.ini";
const char* const kSection = "Upload Select";

bool folderExists(std::string path) { return !path.empty() && DirExists(path); }

// Shows a progress dialog for its lifetime.
struct MeterShown {
    const std::function<void(bool, int)>& meter;
    int count;
    MeterShown(const std::function<void(bool, int)>& m, int n) : meter(m), count(n)
    {
        if (meter)
            meter(true, count);
    }
    ~MeterShown()
    {
        if (meter)
            meter(false, count);
    }
};

void warn(const std::string& text, const std::string& title)
{
    plat::ui().msgBox(text, title, plat::Buttons::OK, plat::Icon::Exclamation);
}

// Where each folder of `path` ends (the index of its backslash).
std::vector<size_t> folderEnds(const std::string& path, size_t from)
{
    std::vector<size_t> ends;
    for (size_t i = from; i < path.size(); ++i)
        if (path[i] == '\\' && i > from && (ends.empty() || ends.back() + 1 < i))
            ends.push_back(i);
    return ends;
}

} // namespace

std::string SurveyLocation(const std::string& folder, const std::string& dataDrive)
{
    if (plat::trim(folder).empty())
        return {};
    const std::string f = plat::withBackslash(folder);
    const std::string drive = dataDrive.empty() ? std::string() : plat::withBackslash(dataDrive);
    if (!drive.empty() && f.size() > drive.size() && plat::iequals(f.substr(0, drive.size()), drive)) {
        const std::vector<size_t> ends = folderEnds(f, drive.size());
        return ends.size() < 2 ? std::string() : f.substr(0, ends[1] + 1);
    }
    // Outside the data drive: LOCATION\TYPE\SRVnnn\ as the tree lays it out.
    const std::vector<size_t> ends = folderEnds(f, 0);
    for (size_t i = ends.size(); i-- > 0;) {
        const size_t start = i == 0 ? 0 : ends[i - 1] + 1;
        if (epochrule::HoldsSurveyData(f.substr(start, ends[i] - start)))
            return i < 3 ? std::string() : f.substr(0, ends[i - 2] + 1);
    }
    return {};
}

UploadMenu::UploadMenu(Hooks hooks) : hooks_(std::move(hooks)) {}

void UploadMenu::Load()
{
    auto picture = [](const char* icon, const char* tip, std::string& file, std::string& text) {
        const std::string value = ReadINI("kd_main.ini", "Main Icons", icon);
        if (!value.empty() && FileExists(AppPath() + "graphics\\" + value))
            file = AppPath() + "graphics\\" + value;
        const std::string t = ReadINI("kd_main.ini", "Main Tips", tip);
        if (!t.empty())
            text = t;
    };
    picture("Icon3", "Tip3", uploadIcon, uploadTip);
    picture("Icon4", "Tip4", reduceIcon, reduceTip);
    lblFromPath = ReadINIPath(kIni, kSection, "From_path");
    // The last upload's To folder may belong to another survey than the one
    // now worked on: the screen starts on the survey last chosen (in the
    // tree, or in the folder dialog in path type 2), or on none.
    const std::string lastChosen = ReadINIPath(kIni, "Last Path", gPathType == 2 ? "Manual" : "Kalmor");
    keepWorkedOn();
    lblToPath = epochrule::FolderHoldsSurveyData(lastChosen) && folderExists(lastChosen) ? lastChosen : std::string();
    lastLocation = SurveyLocation(lastChosen, gDataDrive);
    if (lastLocation.empty())
        lastLocation = SurveyLocation(ReadINIPath(kIni, kSection, "To_path"), gDataDrive);
    fromRed = !folderExists(lblFromPath);
    toRed = !folderExists(lblToPath);
    printChecked = plat::trim(ReadINI(kIni, kSection, "Print")) == "1";
    kalmorChecked = gPathType == 1;
    manualChecked = !kalmorChecked;
    panel2 = kalmorChecked ? "Kalmor" : "Manual";
    TotalUpdate();
    printEnabled = gPrinterPresent;
}

void UploadMenu::TotalUpdate()
{
    std::vector<DataTypeRec> types;
    const int16_t n = ReadIniDataTypes(types);
    // A folder of no data type has none: the previous one is not kept.
    lblDataType.clear();
    extensions.clear();
    const int i = FolderDataType(types, n, lblToPath);
    if (i > 0) {
        lblDataType = types[i].Name;
        extensions.assign(types[i].Extensions.begin() + 1, types[i].Extensions.begin() + 1 + types[i].ExtensionCount);
    }
    Update();
}

void UploadMenu::Update()
{
    if (!folderExists(lblFromPath))
        return;
    const std::string from = plat::withBackslash(lblFromPath);
    std::vector<FileEntry> files;
    const int16_t n = GetFiles(files, from, "*.*");
    list.clear();
    std::string filter;
    for (const auto& e : extensions) {
        filter += "*." + e + " ";
        if (extensions.size() > 1)
            list.push_back("*." + e);
    }
    list.insert(list.begin(), filter);
    for (int i = 1; i <= n; ++i)
        list.push_back(files[i].Name);
    lblFileSelection = list.front();
    trashFull = !UploadRenamedFiles(from).empty();
}

void UploadMenu::Upload()
{
    if (lblFileSelection.empty()) {
        warn("No file(s) selected.  Can not upload data", "Missing File Name");
        return Update();
    }
    const std::string to = plat::withBackslash(lblToPath), from = plat::withBackslash(lblFromPath);
    if (!folderExists(to)) {
        warn("To path is not a valid folder.  Can not upload data", "Missing Folder");
        return Update();
    }
    if (!folderExists(from)) {
        warn("From path is not a valid folder.  Can not upload data", "Missing Folder");
        return Update();
    }
    // Data outside an epoch could never be reduced, and its sources would
    // already be renamed: refused before anything is copied or renamed.
    if (!epochrule::FolderHoldsSurveyData(to)) {
        warn("To path " + to + " is no epoch.  " + epochrule::Rule() + ".  Can not upload data",
             "Incomplete Selection");
        return Update();
    }
    std::vector<std::string> patterns;
    const int fieldCount = Tokenize(patterns, lblFileSelection);
    std::vector<FileEntry> files(1);
    if (fieldCount != 1) {
        for (int f = 1; f <= fieldCount; ++f) {
            std::vector<FileEntry> found;
            const int16_t n = GetFiles(found, from, patterns[f]);
            files.insert(files.end(), found.begin() + (n ? 1 : 0), found.begin() + (n ? 1 + n : 0));
        }
    } else {
        std::vector<FileEntry> found;
        // One field: the line itself, without the blanks a filter line ends in.
        const int16_t n = GetFiles(found, from, plat::trim(lblFileSelection));
        if (n)
            files.assign(found.begin(), found.begin() + 1 + n);
    }
    const int count = static_cast<int>(files.size()) - 1;
    if (count < 1) {
        warn("No " + lblFileSelection + " files exist in " + from + " .  Can not upload", "No files exist");
        return Update();
    }
    // A survey of another location than the one last worked on is named
    // before anything is copied or renamed: one click must not put a file
    // into the wrong survey.
    const std::string location = SurveyLocation(to, gDataDrive);
    if (!lastLocation.empty() && !location.empty() && !plat::iequals(location, lastLocation) &&
        plat::ui().msgBox("The file(s) go to the survey " + to + " of the location " + location +
                              ", not to the location last worked on, " + lastLocation + ".  Upload into " + to + "?",
                          "Upload to Another Survey", plat::Buttons::OKCancel,
                          plat::Icon::Question) != plat::Answer::OK) {
        // The tree saved the refused survey as the one last chosen: put
        // back the one worked on, or the next time this screen opens it
        // would start there and upload without asking.
        putBackWorkedOn();
        return Update();
    }
    bool created = false;
    const std::string index = GetSurveyIdxName(to, created);
    if (index.empty()) {
        warn("No survey index files exist in " + to + " .  Can not upload", "No files exist");
        return Update();
    }
    // One line a file for the closing box: what was copied, and the name
    // its source now has (the rename is why a field file turns into .999),
    // or what the next upload of it has left to do.
    std::string lines;
    int uploaded = 0;
    bool changed = false;
    {
        // The moving dialog closes however the loop ends.
        MeterShown meter(hooks_.meter, count);
        for (int i = 1; i <= count; ++i) {
            if (hooks_.progress)
                hooks_.progress(from + files[i].Name, to + files[i].Name, i);
            UploadOutcome done;
            if (UploadFile(from, to, files[i].Name, files[i].Date, index, printChecked ? 1 : 0, lblDataType, &done))
                ++uploaded;
            changed = changed || done.inSurvey;
            lines += "\n" + files[i].Name;
            if (!done.inSurvey)
                lines += " not uploaded";
            else if (!done.renamed.empty())
                lines += " copied, the source renamed " + done.renamed;
            else if (done.renameDue)
                lines += " copied, the source not renamed (the next upload of it renames it)";
            else
                lines += " copied, the source kept its name";
            if (!done.cancelled)
                continue;
            // The user stopped the upload: the files left are not asked about.
            const std::string& folder = done.waitedFor;
            lines += ": the upload was cancelled while another program changed the folder " +
                     folder.substr(0, folder.size() - (!folder.empty() && folder.back() == '\\'));
            for (int left = i + 1; left <= count; ++left)
                lines += "\n" + files[left].Name + " not uploaded";
            break;
        }
    }
    if (changed && !location.empty())
        lastLocation = location;
    if (changed)
        keepWorkedOn();
    Update();
    plat::ui().msgBox(std::to_string(uploaded) + " of " + std::to_string(count) + " file(s) uploaded\nfrom " + from +
                          "\nto " + to + "\n" + lines,
                      "Upload Complete", plat::Buttons::OK,
                      uploaded == count ? plat::Icon::Information : plat::Icon::Exclamation);
}

void UploadMenu::Delete999()
{
    const std::string from = plat::withBackslash(lblFromPath);
    // Only the sources the upload renamed: a foreign DATA.995 or X.99A stays.
    std::vector<std::string> files;
    if (folderExists(from))
        files = UploadRenamedFiles(from);
    const int n = static_cast<int>(files.size());
    if (n < 1) {
        warn("No *.999 file(s) to delete.", "No Files Found");
        return;
    }
    if (plat::ui().msgBox("Delete *.999 file(s) from " + from + "?", "Delete *.999 File(s)", plat::Buttons::YesNo,
                          plat::Icon::Question) != plat::Answer::Yes)
        return;
    {
        MeterShown meter(hooks_.meter, n);
        for (int i = 1; i <= n; ++i) {
            const std::string& name = files[static_cast<size_t>(i - 1)];
            if (hooks_.progress)
                hooks_.progress(from + name, {}, i);
            // A file that cannot be deleted is reported; the others still go.
            if (Step("frmUploadMenu-cmdDelete999", [&] { plat::removeFile(from + name); }) == StepOutcome::Leave)
                break;
        }
        UploadRenamedFiles(from);   // drops the deleted names from the list
    }
    Update();
}

void UploadMenu::Edit()
{
    if (lblFileSelection.empty())
        return;
    if (lblFileSelection.find_first_of("*?") != std::string::npos) {
        warn("Wildcards (* and ?) not allowed.  Must select file name", "Invalid File Name");
        return;
    }
    const std::string editor =
        ReadINIPath(kIni, "General Editor", "Path") + ReadINIPath(kIni, "General Editor", "Name");
    Step("frmUploadMenu-cmdEdit", [&] {
        if (!plat::startDetached(plat::toNative(editor), {plat::toNative(plat::withBackslash(lblFromPath) +
                                                                          lblFileSelection)}))
            plat::raise(plat::ErrFileNotFound, "Editor cannot be started: " + editor);
    });
}

void UploadMenu::FromBrowse()
{
    std::string start = lblFromPath;
    if (!folderExists(start))
        start.clear();
    const std::string folder = OpenFileDialog(start, "UploadPath", "Upload Data From ");
    if (folder.empty())
        return;
    lblFromPath = folder;
    fromRed = false;
    TotalUpdate();
}

bool UploadMenu::ToBrowse()
{
    if (gPathType == 1)
        return true;
    if (gPathType != 2)
        return false;
    std::string start = lblToPath;
    if (!folderExists(start))
        start.clear();
    const std::string folder = OpenFileDialog(start, "UploadPath", "Upload Data To ");
    if (!folder.empty())
        SetToPath(folder);
    return false;
}

void UploadMenu::SetToPath(const std::string& folder)
{
    lblToPath = folder;
    toRed = false;
    TotalUpdate();
}

UploadMenu::Next UploadMenu::Reduce(std::string& folder)
{
    SaveUploadSelection();
    if (gPathType == 1) {
        folder = ReadINIPath(kIni, "Last Path", "Kalmor");
        return Next::Tree;
    }
    if (gPathType != 2)
        return Next::Stay;
    std::string path =
        OpenFileDialog(ReadINIPath(kIni, "Last Path", "Manual"), "ReducePath", "Data Reduction Directory Selection");
    if (path.empty() || !DirExists(path) || !epochrule::ReductionFolderAccepted(path))
        return Next::Stay;
    WriteINI(kIni, "Last Path", "Manual", path);
    folder = path;
    return Next::Reduce;
}

void UploadMenu::SetPathType(int16_t type)
{
    gPathType = type;
    kalmorChecked = type == 1;
    manualChecked = type == 2;
    panel2 = type == 1 ? "Kalmor" : "Manual";
    WriteINI(kIni, "Kalmor Info", "Path_type", std::to_string(type));
    if (hooks_.pathType)
        hooks_.pathType(type);
}

void UploadMenu::ComPort()
{
    if (hooks_.construct)
        hooks_.construct("Comport Upload", "Option Under Construction: In the future this option will allow the "
                                           "uploading of data through the comport.");
}

void UploadMenu::keepWorkedOn()
{
    workedOn_ = {ReadINIPath(kIni, "Last Path", "Kalmor"), ReadINIPath(kIni, "Last Path", "Manual")};
}

void UploadMenu::putBackWorkedOn() const
{
    const char* const keys[] = {"Kalmor", "Manual"};
    for (size_t i = 0; i < workedOn_.size(); ++i)
        if (ReadINIPath(kIni, "Last Path", keys[i]) != workedOn_[i])
            WriteINI(kIni, "Last Path", keys[i], workedOn_[i]);
}

void UploadMenu::SaveUploadSelection() const
{
    if (folderExists(lblFromPath))
        WriteINI(kIni, kSection, "From_path", lblFromPath);
    if (folderExists(lblToPath))
        WriteINI(kIni, kSection, "To_path", lblToPath);
    WriteINI(kIni, kSection, "Print", printChecked ? "1" : "0");
}

} // namespace desk
