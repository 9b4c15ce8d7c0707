// The work done for one field file of an upload: copy or append, the survey
// index entry, printing, and the renaming of the source.
#include "fieldData.h"

#include "ErrorHandler.h"
#include "basGeneral.h"
#include "kalmor/errors.h"
#include "kalmor/format.h"
#include "kalmor/fs.h"
#include "kalmor/paths.h"
#include "kalmor/process.h"
#include "kalmor/textfile.h"
#include "kalmor/ui.h"

#include "formats/surveyindex.h"

#include <cstdio>

#include <algorithm>

namespace desk {

namespace {

// Name and extension split at the first dot ("A.B.TC2": "A", "B.TC2").
void splitName(const std::string& name, std::string& base, std::string& ext)
{
    const auto dot = name.find('.');
    base = name.substr(0, dot);
    ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::function<void(const std::string&)>& uploadHook()
{
    static std::function<void(const std::string&)> hook;
    return hook;
}

void reached(const std::string& step)
{
    if (uploadHook())
        uploadHook()(step);
}

// The hidden list, in the To folder, of the files whose upload began and
// did not finish (copy, index entry, printing, renaming): a kill between
// those steps leaves its name here, and the next upload of the file
// finishes the work instead of refusing a copy that was never indexed.
const char* const kUnfinishedList = ".kalmor-uploading";

// The lines of one of the upload's hidden lists; none where it is missing
// or cannot be read.
std::vector<std::string> hiddenList(const std::string& file)
{
    try {
        if (plat::isFile(file))
            return plat::readLines(file);
    } catch (const plat::RtError&) {
    }
    return {};
}

std::vector<std::string> unfinished(const std::string& To)
{
    return hiddenList(To + kUnfinishedList);
}

bool isUnfinished(const std::string& To, const std::string& Name)
{
    const auto names = unfinished(To);
    return std::find(names.begin(), names.end(), Name) != names.end();
}

void markUnfinished(const std::string& To, const std::string& Name, bool on)
{
    std::vector<std::string> names = unfinished(To);
    names.erase(std::remove(names.begin(), names.end(), Name), names.end());
    if (on)
        names.push_back(Name);
    if (names.empty()) {
        if (plat::isFile(To + kUnfinishedList))
            plat::removeFile(To + kUnfinishedList);
    } else
        plat::writeLines(To + kUnfinishedList, names);
}

// The index already holds the entry of base.ext (its upload was killed
// after the entry was written).
bool indexed(const std::string& To, const std::string& IndexName, const std::string& base, const std::string& ext)
{
    std::vector<std::string> lines;
    try {
        lines = plat::readLines(To + IndexName);
    } catch (const plat::RtError&) {
        return false;
    }
    const std::string name = plat::upper(base), type = plat::upper(ext).substr(0, 4);
    for (const auto& e : surveyindex::readEntries(lines))
        if (e.name == name && e.type == type)
            return true;
    return false;
}

} // namespace

namespace testhook {
void setUploadHook(std::function<void(const std::string&)> hook)
{
    uploadHook() = std::move(hook);
}
} // namespace testhook

std::string DataTypeKey(const std::string& section, const std::string& key)
{
    std::string value;
    if (!section.empty())
        value = ReadINI("kd_datatype.ini", section, key);
    if (value.empty())
        value = ReadINI("kd_datatype.ini", "File Types", key);
    return value;
}

bool LeavesFolder(const std::string& name)
{
    return name.find_first_of("\\/") != std::string::npos || name.find("..") != std::string::npos;
}

bool UploadFile(const std::string& From, const std::string& To, const std::string& Name,
                const std::string& Date, const std::string& IndexName, int16_t PrintOption,
                const std::string& DataType)
{
    const std::string src = "basUpload-UploadFile";
    std::string base, ext;
    splitName(Name, base, ext);
    const std::string print = DataTypeKey(DataType, ext + "_Print");
    const std::string srvIdx = plat::upper(DataTypeKey(DataType, ext + "_SrvIdx"));
    const std::string append = plat::upper(DataTypeKey(DataType, ext + "_Append"));
    const bool exists = FileExists(To + Name);
    // A copy whose upload was killed before it finished: finish it.
    const bool resumed = exists && append != "TRUE" && isUnfinished(To, Name);
    if (exists && append != "TRUE" && !resumed) {
        plat::ui().msgBox("File " + Name + " already exists in " + To + " .  Can not upload", "File already exists",
                          plat::Buttons::OK, plat::Icon::Exclamation);
        return false;
    }
    auto step = [&](const std::function<void()>& work) { return Step(src, work) != StepOutcome::Leave; };
    if (resumed) {
        // The copy stands; the steps after it are done now.
    } else if (exists) {
        if (!AppendDataFile(From, To, Name))
            return false;
    } else if (!step([&] { markUnfinished(To, Name, true); }) ||
               !step([&] { plat::copyFile(From + Name, To + Name); })) {
        return false;
    }
    reached("copied");
    if (srvIdx == "TRUE" && !(resumed && indexed(To, IndexName, base, ext)))
        UpdateSrvIdx(To, IndexName, base, ext, base, Date);
    reached("indexed");
    if (PrintOption == 1 && !print.empty()) {
        if (plat::upper(print) == "GENERIC") {
            PrintGenFile(From, Name, To);
        } else if (LeavesFolder(print)) {
            plat::ui().msgBox(ext + "_Print names " + print + ", which is not a file name of its folder.  " + Name +
                                  " is not printed.",
                              "Invalid File Name", plat::Buttons::OK, plat::Icon::Exclamation);
        } else {
            // The uploaded copy is the one argument, blanks and all; a print
            // program that cannot be started is passed over.
            const std::string program = plat::findProgram(AppPath() + "Programs\\" + print);
            if (!program.empty())
                plat::runAndWait(program, {To + Name});
        }
    }
    UploadRename(From, Name);
    if (!exists || resumed)
        step([&] { markUnfinished(To, Name, false); });
    return true;
}

bool AppendDataFile(const std::string& From, const std::string& To, const std::string& Name)
{
    return Step("basUpload-AppendDataFile", [&] {
               std::string text = plat::readFile(To + Name);
               for (const auto& line : plat::readLines(From + Name))
                   text += line + "\r\n";
               plat::writeFileAtomic(To + Name, text);
           }) != StepOutcome::Leave;
}

namespace {

// The hidden list of the names the upload gave its renamed sources, one a
// line, in the From folder: no listing shows it.
const char* const kRenamedList = ".kalmor-uploaded";

std::vector<std::string> renamedList(const std::string& Folder)
{
    return hiddenList(Folder + kRenamedList);
}

} // namespace

std::vector<std::string> UploadRenamedFiles(const std::string& Folder)
{
    std::vector<std::string> names;
    for (const std::string& n : renamedList(Folder))
        if (!n.empty() && n[0] != '.' && n.find_first_of("\\/") == std::string::npos &&
            std::find(names.begin(), names.end(), n) == names.end() && FileExists(Folder + n))
            names.push_back(n);
    // Names whose files are gone are dropped from the list.
    if (names != renamedList(Folder)) {
        try {
            if (names.empty())
                plat::removeFile(Folder + kRenamedList);
            else
                plat::writeLines(Folder + kRenamedList, names);
        } catch (const plat::RtError&) {
        }
    }
    return names;
}

bool UploadRename(const std::string& Folder, const std::string& Name)
{
    // A name without a dot keeps its name: the number becomes its extension.
    const auto dot = Name.find('.');
    const std::string stem = dot == std::string::npos ? Name + "." : Name.substr(0, dot + 1);
    for (int n = 999; n >= 1; --n) {
        char number[4];
        std::snprintf(number, sizeof number, "%03d", n);
        const std::string candidate = Folder + stem + number;
        if (FileExists(candidate))
            continue;
        return Step("basUpload-UploadRename", [&] {
                   plat::renameFile(Folder + Name, candidate);
                   // Recorded so that Delete 999 deletes this file and no other.
                   std::vector<std::string> list = renamedList(Folder);
                   list.push_back(stem + number);
                   plat::writeLines(Folder + kRenamedList, list);
               }) != StepOutcome::Leave;
    }
    return true;
}

} // namespace desk
