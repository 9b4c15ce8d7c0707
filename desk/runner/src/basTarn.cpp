// Run-file names, the listing's banner and the driver binding.
#include "tarnRunner.h"

#include "basGeneral.h"
#include "formats/textrules.h"
#include "kalmor/errors.h"
#include "kalmor/format.h"
#include "kalmor/fs.h"
#include "kalmor/paths.h"
#include "kalmor/textfile.h"
#include "runResults.h"
#include "runnames.h"

#include <dlfcn.h>

#include <cctype>
#include <map>

namespace desk {

// ---- run-file names ----------------------------------------------------------

std::string RunFile(const std::string& path, const std::string& ext)
{
    // The extension is passed to runname with a dot put in front, so callers give it bare, such as
    // "LST" rather than ".LST".
    return runname(path.c_str(), ("." + ext).c_str());
}

bool VersionNumber(const std::string& entry, std::string& nn)
{
    // The entry "Master" names no version, so it yields false and leaves nn untouched.
    if (entry == "Master")
        return false;
    std::vector<std::string> fields;
    if (Tokenize(fields, entry) != 2)
        return false;
    nn = fields[2];
    return true;
}

// Puts "_v" and nn just after the first runbase_length characters, so a path whose base is "JOB"
// in "JOB.INP", with nn "07", becomes "JOB_v07.INP".
std::string VersionOf(const std::string& path, const std::string& nn)
{
    const size_t base = runbase_length(path.c_str());
    return path.substr(0, base) + "_v" + nn + path.substr(base);
}

namespace {

// Keeps what follows the last slash or backslash, so both separator kinds are handled; a path
// without either is returned whole.
std::string fileNameOf(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool digit(char c) { return c >= '0' && c <= '9'; }

} // namespace

// Only the file name is tested, never the folder part, so a folder whose name ends in a version
// suffix does not count.
bool IsVersionName(const std::string& fileName, std::string* master)
{
    const std::string name = fileNameOf(fileName);
    const std::string base = name.substr(0, runbase_length(name.c_str()));
    const size_t n = base.size();
    // The base must end in an underscore, a V of either case and two digits, and be at least four
    // characters long; "SITE_v03" passes, "SITE_v3" and "_v3" do not.
    if (n < 4 || base[n - 4] != '_' || textrules::upperChar(base[n - 3]) != 'V' || !digit(base[n - 2]) ||
        !digit(base[n - 1]))
        return false;
    // The master's name is the base without its four-character suffix plus ".INP", so "SITE_v03"
    // gives "SITE.INP"; the folder is not included.
    if (master)
        *master = base.substr(0, n - 4) + ".INP";
    return true;
}

// ---- the banner -------------------------------------------------------------------

namespace {

// The four letters, 11 columns by 10 lines each, drawn with a placeholder
// that becomes the letter itself.
const std::array<std::array<const char*, 10>, 4> kLetters = {{
    {"###########", "###########", "    ###    ", "    ###    ", "    ###    ", "    ###    ", "    ###    ",
     "    ###    ", "    ###    ", "    ###    "},
    {"  #######  ", " ######### ", "###     ###", "###     ###", "###########", "###########", "###     ###",
     "###     ###", "###     ###", "###     ###"},
    {"#########  ", "########## ", "###     ###", "###     ###", "########## ", "#########  ", "###   ###  ",
     "###    ### ", "###     ###", "###     ###"},
    {"####    ###", "#####   ###", "### ##  ###", "### ##  ###", "###  ## ###", "###  ## ###", "###   #####",
     "###   #####", "###    ####", "###     ###"},
}};
const char kLetterChars[4] = {'T', 'A', 'R', 'N'};

// The first field of a line (fields are separated by blanks, commas and
// TABs), in upper case.
std::string firstField(const std::string& line)
{
    return textrules::upper(textrules::firstWord(line));
}

} // namespace

// The result is 24 lines: one blank line, ten rows of the large letters, then thirteen lines of
// rules, title and the four run fields.
std::vector<std::string> BannerLines(const std::string& project, const std::string& task,
                                     const std::string& date, const std::string& time)
{
    // The rule is 52 characters wide, two blanks and 50 underscores, the same width as each letter
    // row.
    const std::string rule = "  " + std::string(50, '_');
    std::vector<std::string> lines{" "};
    for (int row = 0; row < 10; ++row) {
        std::string line = " ";
        for (int k = 0; k < 4; ++k) {
            line += " ";
            for (const char* c = kLetters[k][row]; *c; ++c)
                line += *c == '#' ? kLetterChars[k] : ' ';
            // Each row is one blank, then for each letter a blank, its 11 columns and a blank
            // except after the last letter: 1 + 4 * 12 + 3 = 52 characters.
            line += k < 3 ? " " : "";
        }
        // The resize only keeps every letter row at exactly 52 characters.
        line.resize(52, ' ');
        lines.push_back(line);
    }
    for (const std::string& l : {rule, std::string(" "), std::string(16, ' ') + "TARN Adjustment Output", rule,
                                 std::string(" "), "  Project  = " + project, std::string(" "),
                                 "  Task     = " + task, std::string(" "), "  Run Date = " + date,
                                 std::string(" "), "  Run Time = " + time, rule})
        lines.push_back(l);
    return lines;
}

// Both outputs are cleared first, so a key that is never found stays empty rather than keeping the
// caller's old value.
void ReadProjectTask(const std::string& inputPath, std::string& project, std::string& task)
{
    project.clear();
    task.clear();
    const std::vector<std::string> lines = plat::readLines(inputPath);
    // The search starts at the second line, so the first line is never taken as PROJECT or TASK,
    // even when it matches.
    size_t i = 1;
    while (i < lines.size() && firstField(lines[i]).empty())
        ++i;
    int found = 0;
    // The loop stops after two matching lines, so a key that appears twice can fill the same
    // output twice and end the search.
    for (; i < lines.size() && found < 2; ++i) {
        const std::string key = firstField(lines[i]);
        if (key != "PROJECT" && key != "TASK")
            continue;
        // The value is the whole rest of the line after the first '=', with its blanks kept; a
        // matching line without '=' gives an empty value.
        const size_t eq = lines[i].find('=');
        (key == "PROJECT" ? project : task) = eq == std::string::npos ? std::string() : lines[i].substr(eq + 1);
        ++found;
    }
}

void WriteOutputBanner(const std::string& inputPath, const std::string& listingPath)
{
    std::string project, task;
    ReadProjectTask(inputPath, project, task);
    // Read and written back as a rewriting writer does: a link another user
    // could have planted in the listing's place is refused, never read.
    const plat::FileToRewrite read = plat::readToRewrite(listingPath);
    const std::string& old = read.bytes;
    // The banner's lines end as the listing's own do, so the file keeps one
    // kind of line end; the listing itself follows unchanged.
    const size_t lf = old.find('\n');
    // For "a\nb" the first '\n' has no '\r' before it, so "\n" is used; for "a\r\nb", or for a
    // listing with no '\n' at all, "\r\n" is used.
    const std::string end = lf != std::string::npos && (lf == 0 || old[lf - 1] != '\r') ? "\n" : "\r\n";
    const plat::DateTime now = plat::localNow();
    std::string text;
    for (const std::string& line :
         BannerLines(project, task, plat::formatDateTime(now, "MM/dd/yyyy"), plat::formatDateTime(now, "HH:mm:ss")))
        text += line + end;
    // The closing line on a line of its own: the listing's last line may
    // have no end.
    const bool open = !old.empty() && old.back() != '\n';
    // The banner goes in front, then the unchanged listing, then kListingEnd with the chosen line
    // end, all written through the handle that readToRewrite returned.
    plat::rewriteFile(listingPath, read, text + old + (open ? end : "") + kListingEnd + end);
}

// ---- the driver ---------------------------------------------------------------------

namespace {

using StartFn = int (*)(char*);
using GoFn = int (*)(int);
using StopFn = void (*)();

// Wraps the three entry points taken from a loaded library; each call is forwarded as is, and the
// pointers stay valid because the library is never unloaded.
class LoadedDriver : public RunDriver {
public:
    LoadedDriver(StartFn start, GoFn go, StopFn stop) : start_(start), go_(go), stop_(stop) {}
    int start(const std::string& nativePath) override
    {
        // The entry point takes a writable char*, so the path is copied into a buffer with a
        // closing NUL; the buffer lives only for the length of the call.
        std::vector<char> path(nativePath.begin(), nativePath.end());
        path.push_back('\0');
        return start_(path.data());
    }
    int go(int method) override { return go_(method); }
    void stop() override { stop_(); }

private:
    StartFn start_;
    GoFn go_;
    StopFn stop_;
};

// dlerror is read once here, and reading it clears it, so the text that follows reflects the most
// recent failing dl call.
[[noreturn]] void loadFailed(const std::string& what)
{
    const char* reason = dlerror();
    throw plat::RtError(48, plat::errorDescription(48) + ": " + what + (reason ? std::string(" (") + reason + ")" : ""));
}

} // namespace

// Drivers are cached by the exact path string, so a second call with the same string returns the
// same object without loading again.
std::shared_ptr<RunDriver> BindDriver(const std::string& nativeLibraryPath)
{
    // A library stays loaded once bound: the driver keeps no state between
    // runs that a reload would reset, and unloading code that the
    // adjustment libraries may still reference is never safe.
    static std::map<std::string, std::shared_ptr<RunDriver>> bound;
    auto it = bound.find(nativeLibraryPath);
    if (it != bound.end())
        return it->second;
    // Clears any earlier dl error, so that a failure reported below belongs to this dlopen.
    dlerror();
    // RTLD_NOW resolves all of the library's symbols at load time, so unresolved dependencies fail
    // here and not in the middle of a run.
    void* lib = dlopen(nativeLibraryPath.c_str(), RTLD_NOW);
    if (!lib)
        loadFailed(nativeLibraryPath);
    auto symbol = [&](const char* name) {
        void* s = dlsym(lib, name);
        if (!s) {
            const std::string what = std::string(name) + " in " + nativeLibraryPath;
            // The error text is read before dlclose, which could replace it; the library is closed
            // because a driver lacking any one of the three entry points is never stored.
            const char* error = dlerror();
            const std::string reason = error ? std::string(" (") + error + ")" : std::string();
            dlclose(lib);
            throw plat::RtError(48, plat::errorDescription(48) + ": " + what + reason);
        }
        return s;
    };
    void* start = symbol("sorel_start");
    void* go = symbol("sorel_go");
    void* stop = symbol("sorel_stop");
    auto driver = std::make_shared<LoadedDriver>(reinterpret_cast<StartFn>(start), reinterpret_cast<GoFn>(go),
                                                 reinterpret_cast<StopFn>(stop));
    // Only a driver that has all three entry points reaches the cache; the library handle is kept
    // open for the life of the process.
    bound.emplace(nativeLibraryPath, driver);
    return driver;
}

// The path is built on first use and returned by reference, so a caller can assign another library
// path before BindDriver is given it.
std::string& DriverLibrary()
{
    static std::string path = plat::programFolderNative() + "/" + plat::libraryFileName("sorel");
    return path;
}

} // namespace desk
