// frmDownload: the download folder and the named file lists of
// kd_download.ini. The download itself is not built: its buttons announce it.
#include "calibScreens.h"

#include "ErrorHandler.h"
#include "basGeneral.h"

namespace desk {

DownloadForm::DownloadForm(Hooks hooks) : hooks_(std::move(hooks)) {}

void DownloadForm::Load()
{
    const std::string src = "frmDownload-LoadForm";
    options.assign(1, DownloadOption{});
    optionCount = 0;
    lstOptions.clear();
    lstFiles.clear();
    std::vector<FileEntry> entries;
    const int found = GetFiles(entries, gDownloadPath, "*.*");
    DownloadOption all;
    all.Title = "All Files";
    for (int i = 1; i <= found; ++i) {
        all.Files.push_back(entries[static_cast<size_t>(i)].Name);
        lstFiles.push_back(entries[static_cast<size_t>(i)].Name);
    }
    all.FileCount = found;
    options.push_back(all);
    optionCount = 1;
    lstOptions.push_back(all.Title);

    std::vector<std::string> titles;
    int n = 0;
    // A value the split refuses (a 51st name) is reported; Ignore goes on
    // with what was filled before it, any other answer ends the loading.
    bool stop = Step(src, [&] { n = Tokenize(titles, ReadINI("kd_download.ini", "Titles", "List")); }) ==
                StepOutcome::Leave;
    for (int t = 1; t <= n && !stop; ++t) {
        DownloadOption option;
        option.Title = titles[static_cast<size_t>(t)];
        options.push_back(option);
        ++optionCount;
        lstOptions.push_back(option.Title);
        DownloadOption& added = options.back();
        stop = Step(src, [&] {
                   std::vector<std::string> names;
                   const int count = Tokenize(names, ReadINI("kd_download.ini", added.Title, "List"));
                   added.Files = std::move(names);
                   added.FileCount = count;
               }) == StepOutcome::Leave;
    }
    lblOptions = options[1].Title;
}

void DownloadForm::ClickOption(const std::string& title)
{
    Step("frmDownload-lstOptions", [&] {
        lblOptions = title;
        for (int i = 1; i <= optionCount; ++i)
            if (options[static_cast<size_t>(i)].Title == title) {
                const DownloadOption& o = options[static_cast<size_t>(i)];
                lstFiles.assign(o.Files.begin() + 1, o.Files.begin() + 1 + o.FileCount);
                return;
            }
    });
}

void DownloadForm::Browse()
{
    lblDirectory = OpenFileDialog(gDownloadPath, "DownloadPath", "Download Data To ...");
    // A cancelled dialog gives "", which must not pass as the current drive's root.
    std::string folder = lblDirectory;
    if (folder.empty() || !DirExists(folder))
        lblDirectory.clear();
}

void DownloadForm::Download()
{
    if (hooks_.construct)
        hooks_.construct("Download Programs",
                         "Option Under Construction: In the future this option will allow the downloading of "
                         "programs.");
}

void DownloadForm::ComPort()
{
    if (hooks_.construct)
        hooks_.construct("Comport Download",
                         "Option Under Construction: In the future this option will allow the downloading of data "
                         "through the comport.");
}

} // namespace desk
