// The folder-structure set-up behind frmInit.
#include "deskShell.h"
#include "formats/textrules.h"

#include "ErrorHandler.h"
#include "basGeneral.h"
#include "kalmor/errors.h"
#include "kalmor/fs.h"
#include "kalmor/ini.h"
#include "kalmor/paths.h"

#include <cctype>
#include <unistd.h>

namespace desk {

const char* const kInitDescription =
    "It has been determined that some or all of the directories KalmorDesk requires do not exist.  "
    "If a data structure already exists then click Cancel and fix the directory names in the "
    "Kalmor.ini file.  Default directories can be created by selecting the drive locations below "
    "and clicking the OK button.";

std::vector<std::pair<char, std::string>> InitDrives()
{
    // A drive mapped to the file system's root, or to a folder the user
    // cannot write, would only let OK fail or litter the root.
    std::vector<std::pair<char, std::string>> offered;
    for (const auto& [letter, root] : plat::drives()) {
        if (root.empty() || root == "/")
            continue;
        if (::access(root.c_str(), W_OK | X_OK) != 0)
            continue;
        offered.emplace_back(letter, root);
    }
    return offered;
}

char InitStartDrive(const std::vector<std::pair<char, std::string>>& drives)
{
    const char current = textrules::upperChar(plat::currentDrive());
    for (const auto& d : drives)
        if (textrules::upperChar(d.first) == current)
            return d.first;
    return drives.empty() ? '\0' : drives.front().first;
}

namespace {

// Creates `path` when DirExists finds it missing (DirExists appends the "\").
bool MakeWhenMissing(std::string& path)
{
    return Step("frmInit-cmdOK", [&] {
               // Another program may have made it a moment ago: used.
               if (!DirExists(path))
                   plat::makeDirIfMissing(path);
           }) != StepOutcome::Leave;
}

} // namespace

bool InitCreateStructure(char dataDrive, char localDrive)
{
    gIniError = true;
    const std::string data = std::string(1, textrules::upperChar(dataDrive)) + ":\\";
    const std::string local = std::string(1, textrules::upperChar(localDrive)) + ":\\";

    gDataDrive = data + "KALMOR\\";
    if (!MakeWhenMissing(gDataDrive))
        return false;
    const std::pair<std::string*, const char*> dataFolders[] = {
        {&gCalibPath, "CALIB\\"}, {&gCoordPath, "COORD\\"}, {&gInitPath, "INIT\\"},
        {&gDownloadPath, "DOWNLOAD\\"}};
    for (const auto& [var, name] : dataFolders) {
        *var = gDataDrive + name;
        if (!MakeWhenMissing(*var))
            return false;
    }

    const std::pair<std::string*, const char*> localFolders[] = {
        {&gParamPath, "KALMOR\\PARAM"}, {&gTempPath, "KALMOR\\TEMP"}, {&gWorkPath, "KALMOR\\WORK"}};
    for (const auto& [var, name] : localFolders) {
        *var = local + name;
        std::string kalmor = local + "KALMOR\\";
        if (!MakeWhenMissing(kalmor) || !MakeWhenMissing(*var))
            return false;
    }

    const std::pair<const char*, std::string*> keys[] = {
        {"Data_drive", &gDataDrive}, {"Calib_path", &gCalibPath}, {"Coord_path", &gCoordPath},
        {"Init_path", &gInitPath},   {"Param_path", &gParamPath}, {"Temp_path", &gTempPath},
        {"Work_path", &gWorkPath},   {"Download_path", &gDownloadPath}};
    // The keys are what the next start finds: a write that failed is an
    // error of OK, not a finished set-up.
    for (const auto& entry : keys) {
        const auto& [key, var] = entry;
        const auto outcome = Step("frmInit-cmdOK", [&key = key, &var = var] {
            int error = 0;
            std::string said;
            if (!plat::iniWriteAll("kd_kalmor.ini", {{"Kalmor Info", key, *var}}, &error, &said))
                plat::raise(error, said);
        });
        if (outcome == StepOutcome::Leave)
            return false;
    }
    gIniError = false;
    return true;
}

void InitCancel()
{
    gIniError = true;
}

} // namespace desk
