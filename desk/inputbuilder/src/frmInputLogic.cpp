// frmInput: what the input builder screen decides, without a window.
#include "inputBuilder.h"

#include "DataTree.h"
#include "ErrorHandler.h"
#include "basGeneral.h"
#include "kalmor/errors.h"
#include "kalmor/format.h"
#include "kalmor/fs.h"
#include "kalmor/ui.h"

#include <algorithm>
#include <optional>
#include <sstream>

namespace desk {

namespace {

// The settings file for the last folders chosen and the path type.
constexpr const char* kKalmorIni = "kd_kalmor.ini";

void tell(const std::string& text, const std::string& title, plat::Icon icon)
{
    plat::ui().msgBox(text, title, plat::Buttons::OK, icon);
}

// The project file's dialog of both menus.
plat::FileDialogRequest projectDialog(plat::FileDialogRequest::Kind kind)
{
    plat::FileDialogRequest r;
    r.kind = kind;
    // The initial folder and name are taken from the last project saved or opened, but only when
    // that file still exists.
    r.flags = 4;
    r.filter = "Project Files (*.GPF)|*.gpf|All Files (*.*)|*.*";
    const std::string last = ReadINIPath(kInputIni, "Project", "Last");
    if (FileExists(last)) {
        std::string folder, name;
        SplitPath(last, folder, name);
        r.initDir = folder;
        r.fileName = name;
    }
    return r;
}

// A trailing carriage return is cut from each line, so CRLF lines as written by SaveProject
// compare exactly with "End". A last line without a newline is still returned.
std::vector<std::string> splitLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(bytes);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

} // namespace

InputForm::InputForm(Hooks hooks) : hooks_(std::move(hooks)) {}

// selectedInput is 1-based into inputItems, and 0 means nothing is chosen. The type is found by
// name among InputTypes from slot 1.
const InputTypeRec* InputForm::selectedType() const
{
    if (selectedInput < 1 || selectedInput > inputItems.size())
        return nullptr;
    for (size_t i = 1; i < InputTypes.size(); ++i)
        if (InputTypes[i].Name == inputItems[selectedInput - 1])
            return &InputTypes[i];
    return nullptr;
}

void InputForm::Load()
{
    Step("frmInput-LoadForm", [&] {
        const std::string icon = ReadINI("kd_main.ini", "Main Icons", "Icon6");
        const std::string tip = ReadINI("kd_main.ini", "Main Tips", "Tip6");
        // The icon is kept only when its file is in the graphics folder; otherwise the earlier
        // value stays.
        if (!icon.empty() && FileExists(AppPath() + "graphics\\" + icon))
            tarnIcon = AppPath() + "graphics\\" + icon;
        if (!tip.empty())
            tarnTip = tip;
        panel1 = "Choose data type to import";
        // Path type 1 is Kalmor and 2 is Manual; any other value shows "Kalmor" on the panel with
        // neither menu ticked.
        kalmorChecked = gPathType == 1;
        manualChecked = gPathType == 2;
        panel2 = gPathType == 2 ? "Manual" : "Kalmor";

        coordTypes.clear();
        for (const char* t : kCoordTypes)
            coordTypes.push_back({t, false});
        userDbEnabled = false;

        // Slot 0 of the coordinate folders is always "User Defined", and CheckCoordDirectory ties
        // its tick to the user database list.
        coordDirectorys.assign(1, {"User Defined", false});
        for (const auto& item : CoordLocations(gTreeModel, gTreeModelCount))
            coordDirectorys.push_back({item, false});

        UserDbCount = 0;
        userDbFiles.clear();
        userDbStored.clear();
        // userDbStored keeps every stored entry with a flag for files that cannot be reached.
        // userDbFiles holds only the reachable ones, which are the ones shown.
        for (const auto& e : ReadUserDbList()) {
            const bool away = !FileExists(e.path);
            userDbStored.push_back({e, away});
            if (!away)
                userDbFiles.push_back(e);
        }

        // A fresh screen assumes three dimensions until a project says otherwise.
        dimension = 3;
        tree.clear();

        // The observation types, weights and sets are read in that order. The duplicate check
        // below needs the types.
        InputTypeCount = ReadIniInputTypes(InputTypes);
        weightsRead = ReadIniWeights(weights);
        InitObsArrays(obs);

        // Names key the pictures, the combo items and the tree nodes: a name
        // twice is refused here and the rest of the loading is skipped.
        inputItems.clear();
        for (size_t i = 1; i <= InputTypeCount; ++i) {
            for (const auto& n : inputItems)
                if (n == InputTypes[i].Name)
                    throw plat::RtError(plat::ErrKeyAlreadyUsed, "Key is not unique in collection: " + n);
            inputItems.push_back(InputTypes[i].Name);
        }
        for (size_t i = 1; i <= InputTypeCount; ++i)
            tree.addType(InputTypes[i].Name);
        // The first item is chosen by default, or none when no types were read.
        selectedInput = inputItems.empty() ? 0 : 1;
        printerSetupEnabled = gPrinterPresent;
        loaded = true;
    });
}

// The whole Location of a type is compared with dataType, ignoring case. Matching runs in list
// order, so the first item matches; an empty or unknown dataType returns false and leaves the
// selection alone.
bool InputForm::SelectDataType(const std::string& dataType)
{
    if (dataType.empty())
        return false;
    const std::string wanted = plat::upper(dataType);
    for (size_t item = 1; item <= inputItems.size(); ++item)
        for (size_t i = 1; i < InputTypes.size(); ++i)
            if (InputTypes[i].Name == inputItems[item - 1] && plat::upper(InputTypes[i].Location) == wanted) {
                selectedInput = item;
                return true;
            }
    return false;
}

void InputForm::Import()
{
    Step("frmInput-cmdImport", [&] {
        const InputTypeRec* type = selectedType();
        if (!type)
            throw plat::RtError(plat::ErrInvalidCall, "No data type is selected");
        const std::string name = type->Name;
        std::vector<std::string> words;
        const int n = Tokenize(words, type->Location);
        const std::string title = "Input " + name + " field data from";
        // With the Kalmor path type, the chooser starts from the last Kalmor folder adjusted by
        // the location's first word. Without a chooser hook the folder stays empty and nothing is
        // added.
        if (gPathType == 1) {
            std::string start = ReadINIPath(kKalmorIni, "Last Path", "Kalmor");
            if (n >= 1)
                start = StartFolderFor(start, words[1]);
            lblDirectory = hooks_.chooseFolder ? hooks_.chooseFolder(title, start) : std::string();
        } else if (gPathType == 2) {
            const std::string start = ReadINIPath(kKalmorIni, "Last Path", "Manual");
            // Only a chosen path that is a folder is remembered as the last manual folder.
            lblDirectory = OpenFileDialog(start, name + "RES", title);
            std::string chosen = lblDirectory;
            if (DirExists(chosen))
                WriteINI(kKalmorIni, "Last Path", "Manual", lblDirectory);
        } else {
            return;
        }
        const std::string folder = lblDirectory;
        if (folder.empty())
            return;
        const std::string code = FolderDataType(type->Location, folder);
        // A folder whose results hold another kind of observation would be
        // written as this kind (directions as height differences).
        const std::string refusal = KindRefusal(type->Section, folder, type->Location, 0);
        if (!refusal.empty()) {
            tell(refusal + "  Can not add to " + name + ".", "Wrong Data Type", plat::Icon::Exclamation);
            return;
        }
        const std::string extensions = ReadINI("kd_datatype.ini", code, "Extension");
        const std::string noResults =
            "No *.RES file(s) exist in the choosen directory " + folder + ".  Can not add to project.";
        if (plat::trim(extensions).empty()) {
            tell("Can not find extension information for location " + code + ".  Can not add to project.",
                 "Extensions Not Found", plat::Icon::Exclamation);
            return;
        }
        std::vector<std::string> exts;
        const int e = Tokenize(exts, extensions);
        // A folder of one of its location's types lacks the others' data
        // files as a matter of course: that is no news.
        bool anyData = false;
        for (int i = 1; i <= e && !anyData; ++i) {
            std::vector<FileEntry> data;
            anyData = GetFiles(data, folder, "*." + exts[static_cast<size_t>(i)]) > 0;
        }
        bool accepted = false;
        for (int i = 1; i <= e; ++i) {
            const std::string& ext = exts[static_cast<size_t>(i)];
            // Any 0 stops the import at once. 1, 2 and 3 accept the folder, with 2 and 3 adding a
            // note. Other values neither accept nor refuse. For example, extensions "A B" with A
            // giving 3 and B giving 1 while B's data files exist: there is no note, and the folder
            // is added.
            switch (CheckResDates(folder, code, ext)) {
            case 0:
                tell(noResults, "No Reduction File(s)", plat::Icon::Exclamation);
                return;
            case 1:
                accepted = true;
                break;
            case 2:
                tell("Some files with extension " + ext +
                         " are newer than the *.RES files.  May need to update by running data reductions.",
                     "Newer Dates", plat::Icon::Information);
                accepted = true;
                break;
            case 3:
                if (!anyData)
                    tell("No data files with extension " + ext + " exist for date comparasion.", "No Data Files",
                         plat::Icon::Information);
                accepted = true;
                break;
            default:
                break;
            }
        }
        // Nothing accepted means no extensions were listed or every check gave an unhandled value,
        // which is reported like missing results.
        if (!accepted) {
            tell(noResults, "No Reduction File(s)", plat::Icon::Exclamation);
            return;
        }
        tree.addFolder(name, folder);
    });
}

void InputForm::NodeClick(const std::string& key)
{
    Step("frmInput-trvInput", [&] {
        std::string folder = key;
        // Only a folder node that still exists on disk gets the edit and remove questions. Yes
        // opens every .RES file, No asks twice before removing, and Cancel does nothing.
        if (tree.isFolder(key) && DirExists(folder)) {
            const plat::Answer a = plat::ui().msgBox("Do you wish to edit the *.RES files in folder " + key + "?",
                                                     "Edit Result File(s)", plat::Buttons::YesNoCancel,
                                                     plat::Icon::Question);
            if (a == plat::Answer::Yes) {
                std::vector<FileEntry> files;
                const int n = GetFiles(files, key, "*.RES");
                for (int i = 1; i <= n; ++i) {
                    StartTextEditorOn(key + files[static_cast<size_t>(i)].Name);
                    // Waits between editor starts, so the editors open one by one.
                    Wait(0, 1);
                }
            } else if (a == plat::Answer::No) {
                if (plat::ui().msgBox("Do you wish to remove the folder " + key + " from the input file?",
                                      "Remove Folder", plat::Buttons::YesNo,
                                      plat::Icon::Question) == plat::Answer::Yes &&
                    plat::ui().msgBox("Are you sure you wish to remove the folder " + key + "?", "Are You Sure",
                                      plat::Buttons::YesNo, plat::Icon::Exclamation) == plat::Answer::Yes)
                    tree.removeFolder(key);
            }
            return;
        }
        // The root node is ignored. A type name selects that type, and any other key, a folder
        // missing on disk included, raises not found.
        if (key == InputTree::kRoot)
            return;
        for (size_t i = 0; i < inputItems.size(); ++i)
            if (inputItems[i] == key) {
                selectedInput = i + 1;
                return;
            }
        throw plat::RtError(ErrElementNotFound, "Element not found: " + key);
    });
}

// Indexes past the list are ignored. Index 0 is "User Defined", whose tick also switches the user
// database list.
void InputForm::CheckCoordDirectory(size_t index, bool ticked)
{
    if (index >= coordDirectorys.size())
        return;
    coordDirectorys[index].ticked = ticked;
    if (index == 0)
        userDbEnabled = ticked;
}

void InputForm::Browse()
{
    Step("frmInput-cmdBrowse", [&] {
        // The limit counts the stored list, with entries for unreachable files included, not just
        // the entries shown.
        if (StoredUserDbList(userDbStored, userDbFiles).size() >= kUserDbMax) {
            // Entries kept for files away now fill places the list does not
            // show: they are named, or the user could not tell what to remove.
            std::string away;
            for (const StoredUserDb& e : userDbStored)
                if (e.away)
                    away += "\n" + e.entry.path;
            tell("Only 16 entries allowed.  You will need to remove something before adding." +
                     (away.empty() ? std::string()
                                   : "\nKept for files that cannot be reached now (connect their drive to "
                                     "remove them):" +
                                         away),
                 "List Full", plat::Icon::Exclamation);
            return;
        }
        plat::FileDialogRequest r;
        r.kind = plat::FileDialogRequest::Open;
        r.flags = 4;
        r.filter = "Dbase Files (*.BDD;*.DBS)|*.bdd;*.dbs|Text Files (*.TXT)|*.txt|All Files (*.*)|*.*";
        // The dialog opens in the folder of the first listed file that has a path, if that folder
        // still exists.
        for (const auto& e : userDbFiles) {
            if (e.path.empty())
                continue;
            const size_t slash = e.path.rfind('\\');
            std::string folder = slash == std::string::npos ? std::string() : e.path.substr(0, slash);
            std::string probe = folder;
            r.initDir = !folder.empty() && DirExists(probe) ? folder : std::string();
            break;
        }
        const std::string file = plat::ui().fileDialog(r);
        if (file.empty())
            return;
        // Paths are compared exactly, so the same file under another case is taken as new.
        for (const auto& e : userDbFiles)
            if (e.path == file) {
                tell("Name " + file + " has already been selected!", "File Already Seleceted",
                     plat::Icon::Exclamation);
                return;
            }
        // A new entry comes in unticked and is stored at once.
        userDbFiles.push_back({file, false});
        SaveUserDbs();
    });
}

void InputForm::Delete()
{
    // userDbCurrent is -1 when nothing is chosen; an out-of-range value does nothing.
    if (userDbCurrent < 0 || static_cast<size_t>(userDbCurrent) >= userDbFiles.size())
        return;
    userDbFiles.erase(userDbFiles.begin() + userDbCurrent);
    userDbCurrent = -1;
    SaveUserDbs();
}

void InputForm::Edit()
{
    Step("frmInput-cmdEdit", [&] {
        const std::string file = lblDirectory + lblFileName;
        if (!lblFileName.empty() && FileExists(file))
            StartTextEditorOn(file);
    });
}

void InputForm::Print()
{
    Step("frmInput-cmdPrint", [&] {
        if (!lblDirectory.empty() && !lblFileName.empty())
            PrintGenFile(lblDirectory, lblFileName, lblDirectory);
    });
}

void InputForm::PrinterSetupItem()
{
    Step("frmInput-mnuPrinter", [&] {
        int copies = 1, from = 0, to = 0;
        PrinterSetup(copies, from, to);
    });
}

// The full path of the input file just created, or empty until both its folder and name are set.
std::string InputForm::Tarn() const
{
    return !lblDirectory.empty() && !lblFileName.empty() ? lblDirectory + lblFileName : std::string();
}

void InputForm::Home()
{
    Step("frmInput-cmdHome", [&] { SaveUserDbs(); });
}

void InputForm::SaveUserDbs()
{
    // Merging with the stored list keeps the entries for unreachable files, which userDbFiles does
    // not show.
    userDbStored = StoredUserDbList(userDbStored, userDbFiles);
    std::vector<UserDbEntry> list;
    for (const StoredUserDb& e : userDbStored)
        list.push_back(e.entry);
    SaveUserDbList(list);
}

void InputForm::ObservationWeights()
{
    // The weights are read again only when the editor reports a change; without a hook nothing
    // happens.
    const bool ok = hooks_.editWeights ? hooks_.editWeights() : false;
    if (!ok)
        return;
    weightsRead = ReadIniWeights(weights);
    // The new weights are applied to the observations already gathered.
    ApplyWeights(obs, InputTypes, inputItems.size(), weights);
}

void InputForm::ClearAllObs()
{
    ClearTreeFolders(tree, inputItems.size(), InputTypes);
}

void InputForm::SetPathType(int16_t type)
{
    // Any type other than 1 is treated as Manual and stored as "2".
    const std::string text = type == 1 ? "Kalmor" : "Manual";
    gPathType = type;
    kalmorChecked = type == 1;
    manualChecked = type != 1;
    panel2 = text;
    if (hooks_.homePathType)
        hooks_.homePathType(type, text);
    WriteINI(kKalmorIni, "Kalmor Info", "Path_type", type == 1 ? "1" : "2");
}

void InputForm::SaveProject()
{
    Step("frmInput-mnuSaveProject", [&] {
        plat::FileDialogRequest request = projectDialog(plat::FileDialogRequest::Save);
        request.confirmOverwrite = false;   // asked below, once
        const std::string path = plat::ui().fileDialog(request);
        if (path.empty())
            return;
        // Enter answers No: a replaced project file cannot be had back.
        if (FileExists(path) &&
            plat::ui().msgBoxDefault("Project " + path + " already exists!  Do you wish to overwrite?",
                                     "Project Exists", plat::Buttons::YesNo, plat::Icon::Question,
                                     plat::Answer::No) != plat::Answer::Yes) {
            panel3 = "Project " + path + " NOT saved";
            return;
        }
        std::vector<std::string> types, folders;
        const size_t pairs = ListTreeFolders(tree, inputItems.size(), InputTypes, types, folders);
        // The project file is the project, task and dimension lines, then "type>folder" lines up
        // to "End", then the ticked coordinate folders up to "End", then the ticked coordinate
        // kinds up to "End", all with CRLF endings.
        std::string text = txtProject + "\r\n" + txtTask + "\r\n" + std::to_string(dimension) + "\r\n";
        for (size_t i = 1; i <= pairs; ++i)
            text += types[i] + ">" + folders[i] + "\r\n";
        text += "End\r\n";
        for (const auto& item : coordDirectorys)
            if (item.ticked)
                text += item.text + "\r\n";
        text += "End\r\n";
        for (const auto& item : coordTypes)
            if (item.ticked)
                text += item.text + "\r\n";
        text += "End\r\n";
        // Through a temporary file: a failed save leaves the old project whole.
        panel3 = "Project " + path + " NOT saved";
        plat::writeFileAtomic(path, text);
        panel3 = "Project " + path + " saved";
        WriteINI(kInputIni, "Project", "Last", path);
    });
}

void InputForm::OpenProject()
{
    Step("frmInput-mnuOpenProject", [&] {
        const std::string path = plat::ui().fileDialog(projectDialog(plat::FileDialogRequest::Open));
        if (path.empty())
            return;
        if (!FileExists(path)) {
            tell("File " + path + " does not exist.  Can not open project", "Not Found", plat::Icon::Exclamation);
            return;
        }
        WriteINI(kInputIni, "Project", "Last", path);
        panel3 = "Project " + path + " opened";
        // Old ticks and folders are cleared first, so nothing of the previous project survives
        // what the file lists.
        for (auto& item : coordDirectorys)
            item.ticked = false;
        for (auto& item : coordTypes)
            item.ticked = false;
        userDbEnabled = false;
        ClearTreeFolders(tree, inputItems.size(), InputTypes);
        const std::vector<std::string> lines = splitLines(plat::readFile(path));
        // The states are 1 project, 2 task, 3 dimension, 4 folders, 5 coordinate folders and 6
        // coordinate kinds, with 7 after the last "End"; lines past that are not read.
        int state = 1;
        for (const std::string& line : lines) {
            if (state == 7)
                break;
            // A block ends at a line that is exactly "End", as the save writes
            // it, so a folder whose name holds those letters stays a folder.
            const bool end = line == "End";
            // Each line is its own step, so a bad line can be reported and reading goes on, unless
            // Step returns Leave.
            const StepOutcome o = Step("frmInput-mnuOpenProject", [&] {
                switch (state) {
                case 1:
                    txtProject = plat::trim(line);
                    state = 2;
                    break;
                case 2:
                    txtTask = plat::trim(line);
                    state = 3;
                    break;
                case 3: {
                    double d = 0;
                    // The state moves on before the check, so a bad dimension line is not read as
                    // a dimension again, and the earlier dimension stays. "2" is taken; "2.5", "0"
                    // and "4" are refused.
                    state = 4;
                    if (!plat::parseNumber(plat::trim(line), d) || d < 1 || d > 3 || d != static_cast<int>(d))
                        throw plat::RtError(plat::ErrInvalidCall, "No dimension item " + line);
                    dimension = static_cast<int>(d);
                    break;
                }
                case 4: {
                    if (end) {
                        state = 5;
                        break;
                    }
                    // The type is the text before the first '>' and the folder is everything after
                    // it.
                    const size_t gt = line.find('>');
                    if (gt == std::string::npos)
                        throw plat::RtError(plat::ErrInvalidCall, "No data type in the folder line " + line);
                    tree.addFolder(line.substr(0, gt), line.substr(gt + 1));
                    break;
                }
                case 5:
                case 6: {
                    if (end) {
                        state += 1;
                        break;
                    }
                    // Lines naming no item are skipped. A coordinate folder goes through
                    // CheckCoordDirectory, so "User Defined" also switches on the user database
                    // list.
                    auto& items = state == 5 ? coordDirectorys : coordTypes;
                    for (size_t i = 0; i < items.size(); ++i)
                        if (items[i].text == line) {
                            if (state == 5)
                                CheckCoordDirectory(i, true);
                            else
                                items[i].ticked = true;
                            break;
                        }
                    break;
                }
                default:
                    break;
                }
            });
            if (o == StepOutcome::Leave)
                break;
        }
    });
}

void InputForm::Create()
{
    // Weights that failed to read stop creation before anything is gathered or shown busy.
    if (!weightsRead.ok) {
        tell("The weights could not be read: section [" + weightsRead.section + "], key " + weightsRead.key +
                 ".  Correct them under Observation Weights before creating an input file.",
             "Weights Not Read", plat::Icon::Exclamation);
        panel3 = "TARN input file NOT created";
        return;
    }
    // Busy from the first step; the animation from the chosen folder on.
    // Both end before the closing box, and on every other way out.
    bool busy = false, playing = false;
    // Stops the animation, then the busy state, and clears both flags, so later calls, and the one
    // in Discard, do nothing more.
    auto idle = [&] {
        if (playing && hooks_.animation)
            hooks_.animation({});
        if (busy && hooks_.busy)
            hooks_.busy(false);
        playing = busy = false;
    };
    if (hooks_.busy)
        hooks_.busy(busy = true);
    // Every creation gathers afresh and drops what it gathered, whichever way it ends.
    struct Discard {
        InputForm& f;
        std::function<void()> idle;
        // Runs on every return from Create, success included. It ends busy and animation, then
        // drops the gathered sets, names and network, and makes the observation arrays ready for
        // the next run.
        ~Discard()
        {
            idle();
            f.UserDbNames.assign(1, {});
            f.UserDbCount = 0;
            f.longNames.clear();
            f.obs = ObservationSets();
            f.net = NetNames();
            InitObsArrays(f.obs);
        }
    } discard{*this, idle};

    // The user databases are saved first, so the list read back during gathering has the ticks the
    // screen shows.
    Step("frmInput-cmdCreate", [&] { SaveUserDbs(); });
    if (!GatherData())
        return;
    // Long names found in any folder stop creation before a folder is asked for.
    if (!longNames.empty()) {
        std::string text = "These names are longer than " + std::to_string(kMaxNameLength) +
                           " characters, which the adjustment can not hold:";
        for (const auto& [name, from] : longNames)
            text += "\n" + name + " (in " + from + ")";
        tell(text + "\nShorten them in the field data and reduce it again.  No file was written.", "Names Too Long",
             plat::Icon::Exclamation);
        panel3 = "TARN input file NOT created";
        return;
    }
    if (!SetupCreateInput(net.nPoints, net.nStations)) {
        panel3 = "No data";
        return;
    }
    // A missing clip is reported; the creation goes on without it.
    std::string picture;
    Step("frmInput-aniInput", [&] { picture = OpenClip(AppPath() + "graphics\\gears.avi"); });
    if (!picture.empty() && hooks_.animation) {
        hooks_.animation(picture);
        playing = true;
    }
    const std::string folder = lblDirectory;
    const std::string inputName = GetInputFileName(folder);
    if (inputName.empty())
        return;
    // The base is the name before its first dot, such as "JOB1" from "JOB1.INP", and every file of
    // the set is named from it.
    const std::string base = inputName.substr(0, inputName.find('.'));
    InputFiles files = BuildInputFiles(InputTypes, inputItems.size(), obs, net, folder, inputName, txtProject, txtTask,
                                       GeneralDate(plat::localNow()));
    files.dimension = dimension;
    // On failure the animation and busy state end before the message, and the earlier file set
    // stays.
    if (Step("frmInput-cmdCreate", [&] { WriteInputSet(folder, base, files); }) != StepOutcome::Done) {
        idle();
        panel3 = "Error writing input file";
        tell("Problem writing the input file " + folder + inputName +
                 ".  The files of that name were left as they were.",
             "Error Writing Input File", plat::Icon::Exclamation);
        return;
    }
    lblFileName = inputName;
    idle();
    panel3 = "Input file completed";
    tell("Input file completed", "Input File Creation", plat::Icon::Information);
    editEnabled = true;
    // Printing is offered only when a printer was found.
    printEnabled = gPrinterPresent;
}

} // namespace desk

namespace desk {

bool InputForm::SetupCreateInput(size_t nPoints, size_t nStations)
{
    bool chosen = false;
    Step("basInput-SetupCreateInput", [&] {
        // With neither points nor stations gathered, a message is shown, no folder is asked for,
        // and false is returned.
        if (nPoints == 0 && nStations == 0) {
            plat::ui().msgBox("No observation data exists!  You must first import it!", "No Observation Data",
                              plat::Buttons::OK, plat::Icon::Critical);
            return;
        }
        panel3 = "Creating TARN input file";
        // Any path type other than 1 uses the manual dialog here, unlike Import, which does
        // nothing for other values.
        if (gPathType == 1) {
            const std::string start = StartFolderFor(ReadINIPath(kKalmorIni, "Last Path", "Kalmor"), "ADJUST");
            lblDirectory = hooks_.chooseFolder ? hooks_.chooseFolder("TARN input file location", start) : std::string();
        } else {
            lblDirectory =
                OpenFileDialog(ReadINIPath(kKalmorIni, "Last Path", "Manual"), "TarnInput", "TARN input file location");
        }
        chosen = !lblDirectory.empty();
    });
    return chosen;
}

std::string GetInputFileName(const std::string& folder)
{
    std::string result;
    Step("basInput-GetInputFileName", [&] {
        std::string name;
        for (;;) {
            const std::optional<std::string> entry =
                plat::ui().inputBox("Enter TARN input file name", "Enter Input File Name", name);
            // The entry is upper-cased and trimmed, and cut at its first dot, so " job1.dat "
            // becomes "JOB1" and the file "JOB1.INP". A cancelled box gives an empty name and so
            // an empty result.
            name = plat::upper(plat::trim(entry.value_or(std::string())));
            name = name.substr(0, name.find('.'));
            if (name.empty())
                return;
            // Enter answers No: Yes replaces the input, its master, summary
            // and versions at once.
            const std::string question =
                "File " + name + ".INP already exists in the choosen path!  Do you wish to overwrite?";
            // The question comes only when the .INP file exists. No loops back with the name
            // filled in.
            if (!FileExists(folder + name + ".INP") ||
                plat::ui().msgBoxDefault(question, "File Exists", plat::Buttons::YesNo, plat::Icon::Question,
                                         plat::Answer::No) == plat::Answer::Yes)
                break;
        }
        result = name + ".INP";
    });
    return result;
}

} // namespace desk

namespace desk {

namespace {

// The set of `entry`, raising 9 when the sets were not sized for it.
template <class V>
typename V::value_type& entryOf(V& v, int16_t entry)
{
    if (entry < 1 || static_cast<size_t>(entry) >= v.size())
        throw plat::RtError(plat::ErrSubscript, "No observation set or weights for entry " + std::to_string(entry));
    return v[static_cast<size_t>(entry)];
}

} // namespace

// The angle and distance results of total-station folders: read into one
// pair over the folders and matched once both of a folder are there.
struct InputForm::TotalPair {
    // Both lists start with one slot for the unused slot 0; the marks show which half of the
    // folder being read is in.
    std::vector<ResRec> angles = std::vector<ResRec>(1), distances = std::vector<ResRec>(1);
    size_t nAngles = 0, nDistances = 0;
    bool angleMark = false, distanceMark = false;
};

bool InputForm::GatherData()
{
    bool done = false;
    Step("frmInput-GatherData", [&] {
        std::vector<std::string> typeNames, folders;
        const size_t pairs = ListTreeFolders(tree, inputItems.size(), InputTypes, typeNames, folders);
        // A wrong kind in any folder stops everything before a single result is read.
        if (RefuseWrongKinds(pairs, typeNames, folders))
            return;
        // One pair is shared by all folders; GatherFolder clears its marks at the start of each
        // folder.
        TotalPair tp;
        for (size_t p = 1; p <= pairs; ++p) {
            const InputTypeRec* e = nullptr;
            // Types are looked up by name only among the first inputItems.size() of them; a name
            // not found there is skipped.
            for (size_t i = 1; i <= inputItems.size() && i < InputTypes.size(); ++i)
                if (InputTypes[i].Name == typeNames[p]) {
                    e = &InputTypes[i];
                    break;
                }
            if (e)
                GatherFolder(*e, folders[p], tp);
        }
        // Known coordinates are fetched after all folders, so every point gathered is in the name
        // list given to UpdateCoordData.
        GatherKnownCoordinates();
        done = true;
    });
    // done stays false when any step of the gathering raises, and Create then stops.
    return done;
}

// A folder of a project saved earlier may be of a data type whose results
// hold another kind: nothing is gathered, nothing written.
bool InputForm::RefuseWrongKinds(size_t pairs, const std::vector<std::string>& typeNames,
                                 const std::vector<std::string>& folders)
{
    // Each folder is checked against the first type of its name, and the first refusal stops the
    // check.
    for (size_t p = 1; p <= pairs; ++p)
        for (size_t i = 1; i <= inputItems.size() && i < InputTypes.size(); ++i)
            if (InputTypes[i].Name == typeNames[p]) {
                const InputTypeRec& t = InputTypes[i];
                const std::string refusal = KindRefusal(t.Section, folders[p], t.Location, dimension);
                if (!refusal.empty()) {
                    tell(refusal + "  Remove it from " + t.Name + ".  No file was written.", "Wrong Data Type",
                         plat::Icon::Exclamation);
                    panel3 = "TARN input file NOT created";
                    return true;
                }
                break;
            }
    return false;
}

void InputForm::GatherFolder(const InputTypeRec& e, const std::string& folder, TotalPair& tp)
{
    // Clearing the marks makes sure one folder's angles never pair with another's distances.
    tp.angleMark = tp.distanceMark = false;
    std::vector<std::string> epochs;
    const int nEpochs = Tokenize(epochs, e.Location);
    panel1 = "Importing " + e.Name + " data from " + folder;
    std::vector<ResTypeRec> types;
    // The result types are read again for every folder, at the project's dimension.
    const size_t nTypes = ReadResTypes(types, dimension);
    std::vector<FileEntry> resFiles;
    if (GetFiles(resFiles, folder, "*.RES") <= 0) {
        tell("No *.RES file(s) exist in the choosen directory " + folder + ".  Can not import any data.",
             "No Reduction File(s)", plat::Icon::Exclamation);
        return;
    }
    // Only result types whose name is one of the location's words are read.
    for (int c = 1; c <= nEpochs; ++c)
        for (size_t t = 1; t <= nTypes; ++t) {
            const ResTypeRec& type = types[t];
            if (type.Name != epochs[static_cast<size_t>(c)])
                continue;
            // Keys[1] is the kind, so the files start at Keys[2]; a file missing in the folder is
            // skipped.
            for (size_t n = 2; n <= type.Count; ++n) {
                if (!FileExists(folder + type.Keys[n]))
                    continue;
                const std::string& kind = type.Keys[1];
                if (!ResultKindFits(e.Section, kind))
                    continue;
                const bool total = e.Section == "Total";
                std::vector<ResRec> results(1);
                size_t count = 0;
                bool read = true;
                if (kind == "ANGLERES") {
                    // The direction and zenith files are read as one pair at n == 2, and the
                    // zenith key at n == 3 is skipped.
                    if (n != 2) {
                        read = false;
                    } else {
                        if (type.Count < 3)
                            throw plat::RtError(plat::ErrSubscript, "ANGLERES of " + type.Name + " names no zenith file");
                        // In a "Total" section the angles stay in the pair, count stays 0, and
                        // AppendGathered matches them with the distances once both are in.
                        if (total) {
                            tp.nAngles = ReadAngleRes(tp.angles, folder, type.Keys[2], type.Keys[3]);
                            tp.angleMark = true;
                        } else {
                            count = ReadAngleRes(results, folder, type.Keys[2], type.Keys[3]);
                        }
                    }
                } else if (kind == "DISTANCERES") {
                    if (total) {
                        tp.nDistances = ReadGenericRes(tp.distances, folder, type.Keys[n]);
                        tp.distanceMark = true;
                    } else {
                        count = ReadGenericRes(results, folder, type.Keys[n]);
                    }
                } else if (kind == "TOTALRES" || kind == "LEVELRES") {
                    count = ReadGenericRes(results, folder, type.Keys[n]);
                } else {
                    read = false;
                }
                if (!read)
                    continue;
                // Called even with count 0, so a total-station folder's pair can be matched when
                // its second half arrives.
                AppendGathered(e, kind, folder, results, count, tp);
            }
        }
}

// One result file's observations into the sets of the folder's entry.
void InputForm::AppendGathered(const InputTypeRec& e, const std::string& kind, const std::string& folder,
                               std::vector<ResRec>& results, size_t count, TotalPair& tp)
{
    try {
        if (e.Section == "Tracker" && count >= 1) {
            AppendTrackerObs(entryOf(obs.TrackerObs, e.Entry), net, results, count,
                             entryOf(weights.TrackerWeights, e.Entry));
        } else if (e.Section == "Total") {
            // The match happens once both halves of the folder are read. The resulting count
            // replaces 0, and the unmatching message appears when either count is nonzero after
            // the match.
            if ((kind == "ANGLERES" || kind == "DISTANCERES") && tp.angleMark && tp.distanceMark) {
                count = CombineAngleDist(results, tp.angles, tp.nAngles, tp.distances, tp.nDistances);
                tp.angleMark = tp.distanceMark = false;
                if (tp.nAngles != 0 || tp.nDistances != 0)
                    tell("Distances and angles found that do not match.", "Non Matching Data", plat::Icon::Exclamation);
            }
            if (count >= 1)
                AppendTotalObs(entryOf(obs.TotalObs, e.Entry), net, results, count,
                               entryOf(weights.TotalWeights, e.Entry), kind == "ANGLERES" || kind == "DISTANCERES");
        } else if (e.Section == "Distance" && count >= 1) {
            AppendDistanceObs(entryOf(obs.DistanceObs, e.Entry), net, results, count,
                              entryOf(weights.DistanceWeights, e.Entry));
        } else if (e.Section == "Height" && count >= 1) {
            AppendHeightObs(entryOf(obs.HeightObs, e.Entry), net, results, count,
                            entryOf(weights.HeightWeights, e.Entry));
        } else if (e.Section == "Angle" && count >= 1) {
            AppendAngleObs(entryOf(obs.AngleObs, e.Entry), net, results, count, entryOf(weights.AngleWeights, e.Entry));
        }
    } catch (plat::RtError& err) {
        // The user learns which folder holds the observation.
        if (err.number() == plat::ErrDivByZero)
            throw plat::RtError(err.number(), err.description() + " (folder " + folder + ")");
        throw;
    }
    // Reached only when the observations were appended without error.
    NoteLongNames(results, count, folder);
}

// Names longer than the input file holds, each with the first folder it came from.
void InputForm::NoteLongNames(const std::vector<ResRec>& results, size_t count, const std::string& folder)
{
    // The loop is bounded by both count and the list size. A name seen before keeps the folder it
    // was first seen in.
    for (size_t i = 1; i <= count && i < results.size(); ++i)
        for (const std::string* name : {&results[i].FromName, &results[i].ToName})
            if (name->size() > kMaxNameLength &&
                std::find_if(longNames.begin(), longNames.end(), [&](const auto& l) { return l.first == *name; }) ==
                    longNames.end())
                longNames.emplace_back(*name, folder);
}

// Known coordinates: the ticked folders and kinds, the ticked user databases.
void InputForm::GatherKnownCoordinates()
{
    // Slot 0 of each list is unused, to keep them 1-based. The folder loop starts at 1, skipping
    // "User Defined".
    std::vector<std::string> coordFolders(1), coordKinds(1);
    for (size_t i = 1; i < coordDirectorys.size(); ++i)
        if (coordDirectorys[i].ticked)
            coordFolders.push_back(coordDirectorys[i].text);
    // Coordinate kinds matter only when some coordinate folder is ticked.
    if (coordFolders.size() > 1)
        for (const CheckItem& kind : coordTypes)
            if (kind.ticked)
                coordKinds.push_back(kind.text);
    std::vector<std::string> pointNames(1);
    for (size_t i = 1; i <= net.nPoints; ++i)
        pointNames.push_back(net.Points[i].Name);
    UserDbNames.assign(1, {});
    UserDbCount = 0;
    // An entry kept for a file away when the screen loaded is not on the
    // screen: it gives nothing, whatever its tick.
    auto away = [&](const UserDbEntry& db) {
        for (const StoredUserDb& e : userDbStored)
            if (e.away && e.entry.path == db.path)
                return true;
        return false;
    };
    // User databases are read only when "User Defined" is ticked, and each must be ticked itself
    // and reachable.
    if (!coordDirectorys.empty() && coordDirectorys[0].ticked)
        for (const auto& db : ReadUserDbList())
            if (db.ticked && !away(db)) {
                UserDbNames.push_back(plat::upper(db.path));
                ++UserDbCount;
            }
    // Nothing is looked up when there is no source or the dimension is 0.
    if ((UserDbCount >= 1 || coordFolders.size() > 1) && dimension > 0)
        UpdateCoordData(net, pointNames, net.nPoints, UserDbNames, UserDbCount, coordFolders, coordFolders.size() - 1,
                        coordKinds, coordKinds.size() - 1);
}

} // namespace desk
