// Folder and file listing, and finding the survey index of a survey folder.
#include "DataTree.h"
#include "internal.h"

#include "ErrorHandler.h"
#include "basGeneral.h"
#include "kalmor/errors.h"
#include "kalmor/format.h"
#include "kalmor/fs.h"
#include "kalmor/ui.h"

#include <climits>

namespace {

bool isMidnight(const plat::FileTime& t) { return t.hour == 0 && t.minute == 0 && t.second == 0; }

// Reads digit groups separated by `sep` ("12/31/2026", "08:05:00"); false
// unless the whole text is 2 or 3 groups of 1 to 4 digits.
bool splitNumbers(const std::string& text, char sep, int (&out)[3], int& groups)
{
    groups = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (groups == 3)
            return false;
        size_t start = i;
        int v = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 4)
            v = v * 10 + (text[i++] - '0');
        if (i == start)
            return false;
        out[groups++] = v;
        if (i < text.size()) {
            if (text[i] != sep || i + 1 == text.size())
                return false;
            ++i;
        }
    }
    return groups >= 2;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
long long daysFromCivil(int y, int m, int d)
{
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153LL * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

int daysInMonth(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}

// Seconds of a date text and a time text as GetFiles writes them; an empty
// time is midnight. Anything else is a type mismatch.
long long instantOf(const std::string& dateText, const std::string& timeText)
{
    int d[3] = {0, 0, 0}, t[3] = {0, 0, 0}, n = 0;
    const std::string date = plat::trim(dateText), time = plat::trim(timeText);
    if (!splitNumbers(date, '/', d, n) || n != 3 || d[0] < 1 || d[0] > 12 || d[1] < 1 ||
        d[1] > daysInMonth(d[2], d[0]))
        plat::raise(plat::ErrTypeMismatch);
    if (!time.empty() && (!splitNumbers(time, ':', t, n) || t[0] > 23 || t[1] > 59 || t[2] > 59))
        plat::raise(plat::ErrTypeMismatch);
    return daysFromCivil(d[2], d[0], d[1]) * 86400LL + t[0] * 3600LL + t[1] * 60LL + t[2];
}

} // namespace

int GetFiles(std::vector<FileEntry>& Files, const std::string& Folder, const std::string& Pattern)
{
    const std::string src = "basKalmor-GetFiles";
    std::vector<plat::DirEntry> found;
    if (Step(src, [&] { found = plat::listEntries(Folder + Pattern, plat::ListKind::Files); }) != StepOutcome::Done)
        return 0;
    // The stamp and the size are those of Folder & name. When that is the
    // file listed (a folder ending in a separator, a pattern without one),
    // the listing's one stat per file has told them already.
    const bool listedHere = Pattern.find_first_of("\\/") == std::string::npos &&
                            (Folder.empty() || Folder.back() == '\\' || Folder.back() == '/');
    int count = 0;
    for (const auto& f : found) {
        FileEntry entry;
        entry.Name = plat::upper(f.name);
        plat::FileTime t = f.time;
        std::int64_t size = f.size;
        const auto outcome = listedHere ? StepOutcome::Done : Step(src, [&] {
            t = plat::fileTime(Folder + f.name);
            size = plat::fileSize(Folder + f.name);
        });
        if (outcome == StepOutcome::Leave)
            return 0;
        if (outcome == StepOutcome::Skipped)
            continue;   // the file vanished: it is not listed
        const plat::DateTime dt{t.year, t.month, t.day, t.hour, t.minute, t.second};
        entry.Date = plat::formatDateTime(dt, datatree::kDateFormat);
        entry.Time = isMidnight(t) ? std::string() : plat::formatDateTime(dt, datatree::kTimeFormat);
        entry.Size = size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(size);
        if (++count == 1)
            Files.assign(1, FileEntry{});
        Files.push_back(std::move(entry));
    }
    return count;
}

int GetDirectories(std::vector<std::string>& Names, const std::string& Folder)
{
    std::vector<std::string> found;
    if (Step("basKalmor-GetDirectories", [&] { found = plat::listDir(Folder + "*", plat::ListKind::Dirs); }) !=
        StepOutcome::Done)
        return 0;
    if (found.empty())
        return 0;
    Names.resize(1);
    Names.insert(Names.end(), found.begin(), found.end());
    return static_cast<int>(found.size());
}

bool CompareFileDates(const std::string& Date1, const std::string& Time1, const std::string& Date2,
                      const std::string& Time2)
{
    return instantOf(Date2, Time2) - instantOf(Date1, Time1) > 0;
}

std::string GetSurveyIdxName(const std::string& Folder, bool& Created)
{
    Created = false;
    std::string result;
    std::vector<FileEntry> files;
    const int n = GetFiles(files, Folder, "SRV*.IDX");
    auto outcome = Step("basKalmor-GetSurveyIdxName", [&] {
        if (n == 1) {
            result = files[1].Name;
        } else if (n > 1) {
            // Several indexes: the one named after the folder's own epoch.
            const auto at = Folder.find("SRV");
            if (at == std::string::npos)
                return;
            const std::string candidate = Folder.substr(at, Folder.size() - 1 - at) + ".IDX";
            if (FileExists(Folder + candidate))
                result = candidate;
        } else {
            const auto answer = plat::ui().msgBox(
                Folder + " no SRV*.IDX file exists here.  Wish to create one and continue?",
                "Missing Survey Index File", plat::Buttons::YesNo, plat::Icon::None);
            if (answer != plat::Answer::Yes)
                return;
            Created = true;
            std::string candidate = "SRV.IDX";
            const auto at = Folder.find("SRV");
            if (at != std::string::npos) {
                const auto end = Folder.find('\\', at);
                candidate = Folder.substr(at, end == std::string::npos ? std::string::npos : end - at) + ".IDX";
            }
            if (!FileExists(Folder + candidate))
                WriteSrvNew(Folder, candidate);
            // An index that could not be made is none to use.
            if (FileExists(Folder + candidate))
                result = candidate;
        }
    });
    return outcome == StepOutcome::Done ? result : std::string();
}
