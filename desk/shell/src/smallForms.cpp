// Splash, about, progress dialogs, printing of text files and help.
#include "deskShell.h"

#include "ErrorHandler.h"
#include "basGeneral.h"
#include "kalmor/errors.h"
#include "kalmor/instance.h"
#include "kalmor/printed.h"
#include "kalmor/process.h"
#include "kalmor/textfile.h"
#include "kalmor/ui.h"

namespace desk {

const char* const kAppDescription =
    "KalmorDesk is an attempt at making a windows version of KALMOR.  This windows version uses "
    "the same basic structure as the DOS version of KALMOR except with the new TARN adjustment "
    "package added.";

// Numbers 2, 1 and 7 give "Version 2.1.7".
std::string VersionText(int major, int minor, int revision)
{
    return "Version " + std::to_string(major) + "." + std::to_string(minor) + "." +
           std::to_string(revision);
}

bool GetKeyValue(const std::string& root, const std::string& keyName, const std::string& valueName,
                 std::string& text)
{
    // An empty value counts as absent, so the callers treat a key holding "" like a missing one.
    text = plat::registryRead(root + "\\" + keyName, valueName);
    return !text.empty();
}

void StartSysInfo()
{
    std::string path;
    bool started = false;
    try {
        // Two registry locations are tried in turn: the first holds the program's full path, the
        // second a folder to which the file name is appended, used only if that file exists. Any
        // std::exception counts as not started, and a single message box covers every failure.
        if (GetKeyValue("HKEY_LOCAL_MACHINE", "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH", path)) {
            started = plat::startDetached(path, {});
        } else if (GetKeyValue("HKEY_LOCAL_MACHINE", "SOFTWARE\\Microsoft\\Shared Tools Location",
                               "MSINFO", path)) {
            path += "\\MSINFO32.EXE";
            if (FileExists(path))
                started = plat::startDetached(path, {});
        }
    } catch (const std::exception&) {
        started = false;
    }
    if (!started)
        plat::ui().msgBox("System Information Is Unavailable At This Time", "KalmorDesk",
                          plat::Buttons::OK);
}

std::string CopyClip(const std::string& dataType)
{
    // A data type's FileCopy entry chooses a clip in the graphics folder, used only when the file
    // exists. An empty type, an empty entry or a missing file all fall back to filecopy.avi.
    if (!dataType.empty()) {
        const std::string name = ReadINI("kd_datatype.ini", dataType, "FileCopy");
        if (!name.empty() && FileExists(AppPath() + "graphics\\" + name))
            return AppPath() + "graphics\\" + name;
    }
    return AppPath() + "graphics\\filecopy.avi";
}

std::string DeleteClip() { return AppPath() + "graphics\\filedelete.avi"; }
std::string SearchClip() { return AppPath() + "graphics\\typcom.avi"; }

std::string OpenClip(const std::string& clip)
{
    // The clip must exist even though it is not played; a missing one raises file-not-found with
    // its path.
    if (!FileExists(clip))
        plat::raise(plat::ErrFileNotFound,
                    plat::errorDescription(plat::ErrFileNotFound) + ": " + clip);
    // The clip's own format has no player here: show the picture of the same
    // name, animated when there is one.
    const auto dot = clip.rfind('.');
    // Strips the last extension, so "filecopy.avi" is looked for as "filecopy.gif" and then
    // "filecopy.png". Finding neither returns "", and no picture is shown.
    const std::string base = dot == std::string::npos ? clip : clip.substr(0, dot);
    for (const char* ext : {".gif", ".png"})
        if (FileExists(base + ext))
            return base + ext;
    return {};
}

namespace {

// A text file printed in Courier, each line after five blanks; `heading`:
// after a line naming it.
int16_t PrintTextFile(const std::string& folder, const std::string& fileName, const std::string& shownFolder,
                      bool heading)
{
    plat::PrintJob job;
    job.title = fileName;
    // A PDF is proposed where the user knows the file to be.
    job.file = shownFolder + fileName;
    job.font = "Courier";
    job.pointSize = 12;
    bool printed = false;
    const auto outcome = Step("basPrint-PrintGenFile", [&] {
        // Cleared inside the Step so each run of the body starts from an empty list. The heading
        // is three lines: a blank line, the file name under shownFolder, then another blank line.
        job.lines.clear();
        if (heading)
            job.lines = {"     ", "     File Name : " + shownFolder + fileName, "     "};
        for (const auto& line : plat::readLines(folder + fileName))
            job.lines.push_back("     " + line);
        printed = plat::printOrCancel(job);
    });
    // Returns 1 only when the Step finished and printOrCancel reported printing; a cancel or an
    // error gives 0.
    return outcome == StepOutcome::Done && printed ? 1 : 0;
}

} // namespace

int16_t PrintGenFile(const std::string& folder, const std::string& fileName, const std::string& shownFolder)
{
    return PrintTextFile(folder, fileName, shownFolder, true);
}

int16_t PrintListing(const std::string& folder, const std::string& fileName)
{
    // A listing has no heading, and its PDF is proposed in the folder it is read from.
    return PrintTextFile(folder, fileName, folder, false);
}

std::string PrintedTo(const std::string& toPrinter)
{
    const std::string pdf = plat::lastPdfFile();
    // An empty lastPdfFile means the job went to a printer, so the caller's own text is returned.
    return pdf.empty() ? toPrinter : "printed to the PDF file " + pdf;
}

std::string HelpFileName(int16_t kind)
{
    // Only kind 1 has a help file; any other kind gives an empty name.
    return kind == 1 ? AppPath() + "help\\index.html" : std::string();
}

void ShowHelpContents(void*, int16_t kind, const std::string&)
{
    plat::ui().showHelp(HelpFileName(kind));
}

void ShowHelpIndex(void*, int16_t kind, const std::string&)
{
    const std::string file = HelpFileName(kind);
    // The last backslash keeps the folder, so "...\help\index.html" becomes
    // "...\help\keywords.html". For an empty name, npos + 1 wraps to 0 and only "keywords.html" is
    // passed.
    const auto slash = file.rfind('\\');
    plat::ui().showHelp(file.substr(0, slash + 1) + "keywords.html");
}

} // namespace desk
