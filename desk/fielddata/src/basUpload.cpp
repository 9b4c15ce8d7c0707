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

} // namespace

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
    if (exists && append != "TRUE") {
        plat::ui().msgBox("File " + Name + " already exists in " + To + " .  Can not upload", "File already exists",
                          plat::Buttons::OK, plat::Icon::Exclamation);
        return false;
    }
    auto step = [&](const std::function<void()>& work) { return Step(src, work) != StepOutcome::Leave; };
    if (exists) {
        if (!AppendDataFile(From, To, Name))
            return false;
    } else if (!step([&] { plat::copyFile(From + Name, To + Name); })) {
        return false;
    }
    if (srvIdx == "TRUE")
        UpdateSrvIdx(To, IndexName, base, ext, base, Date);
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
    try {
        if (plat::isFile(Folder + kRenamedList))
            return plat::readLines(Folder + kRenamedList);
    } catch (const plat::RtError&) {
    }
    return {};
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
