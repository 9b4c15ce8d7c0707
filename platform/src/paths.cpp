/*
 * Converts between drive-letter paths and native paths through a drive table: C: is the home
 * folder and Z: the root unless a [Drives] section of drives.ini in the suite's settings folder
 * says otherwise. The table is cached under a mutex and read again when that file's path, time or
 * size changes, or after reloadDrives. Drive paths resolve letter case against what exists; native
 * paths map back to the drive with the longest matching root. The settings folder, the program's
 * folder and the current drive, kept in KALMOR_CURDRIVE, are worked out here too.
 */
#include "kalmor/paths.h"

#include "internal.h"
#include "kalmor/ini.h"
#include "kalmor/errors.h"
#include "kalmor/testpaths.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <map>
#include <mutex>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

using detail::up;

namespace detail {

std::string homeDir()
{
    // HOME when set and non-empty, then the password entry, then "/".
    if (const char* h = std::getenv("HOME"); h && *h)
        return h;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return "/";
}

bool nativeExists(const std::string& native)
{
    struct stat st;
    return ::stat(native.c_str(), &st) == 0;
}

bool nativeIsDir(const std::string& native)
{
    struct stat st;
    return ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string nativeParent(const std::string& native)
{
    auto slash = native.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return native.substr(0, slash);
}

std::string nativeLeaf(const std::string& native)
{
    auto slash = native.rfind('/');
    return slash == std::string::npos ? native : native.substr(slash + 1);
}

void raiseFolderMissing(const std::string& native)
{
    throw RtError(ErrPathNotFound,
                  "file " + shownName(native) + ": its folder " + shownName(nativeParent(native)) + " is not there");
}

void raiseFor(int e, const std::string& native)
{
    // ENOENT counts as a missing folder only when the parent is not a folder; a missing file in an
    // existing folder goes to raiseErrno.
    if (e == ENOENT && !nativeIsDir(nativeParent(native)))
        raiseFolderMissing(native);
    if (e == EISDIR)
        throw RtError(ErrPathFileAccess);
    raiseErrno(e, native);
}

} // namespace detail

namespace {

std::vector<std::string> splitComponents(const std::string& s, bool backslashToo)
{
    // Every separator ends a component, so "/a//b" gives {"", "a", "", "b"}; the result always has
    // at least one entry.
    std::vector<std::string> out;
    std::string c;
    for (char ch : s) {
        if (ch == '/' || (backslashToo && ch == '\\')) {
            out.push_back(c);
            c.clear();
        } else {
            c += ch;
        }
    }
    out.push_back(c);
    return out;
}

// Drops "." and empty components and lets ".." remove the one before it
// (never going above the root).
std::vector<std::string> collapseDots(const std::vector<std::string>& comps)
{
    std::vector<std::string> parts;
    for (auto& c : comps) {
        if (c.empty() || c == ".")
            continue;
        // A ".." at the top is dropped: {"", "a", "..", "..", "b"} gives {"b"}.
        if (c == "..") {
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        parts.push_back(c);
    }
    return parts;
}

// Lexically normalised native absolute path: no ".", "..", doubled "/" or final "/".
std::string normaliseNative(const std::string& p)
{
    // Input is always read from the root, so "x/../y" gives "/y" and "/" stays "/".
    std::string out;
    for (auto& x : collapseDots(splitComponents(p, false)))
        out += "/" + x;
    return out.empty() ? "/" : out;
}

std::string windowsDirPath()
{
    std::string dir;
    if (const char* w = std::getenv("KALMOR_WINDIR"); w && *w)
        dir = w;
    else if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
        dir = std::string(x) + "/kalmor";
    else
        dir = detail::homeDir() + "/.config/kalmor";
    // A relative setting joins the working folder; if getcwd fails it stays relative and
    // normaliseNative roots it at "/".
    if (dir[0] != '/') {
        char cwd[PATH_MAX];
        if (::getcwd(cwd, sizeof cwd))
            dir = std::string(cwd) + "/" + dir;
    }
    return normaliseNative(dir);
}

void makeNativeDirs(const std::string& dir)
{
    std::string cur;
    std::stringstream ss(dir);
    std::string c;
    // Each prefix is made in turn; mkdir failures, such as an existing folder, are ignored, and
    // the umask narrows 0777.
    while (std::getline(ss, c, '/')) {
        if (c.empty())
            continue;
        cur += "/" + c;
        ::mkdir(cur.c_str(), 0777);
    }
}

// The drive table, read again whenever the Windows directory or drives.ini changes.
struct DriveTable {
    // m guards every field; iniPath, mtime and size identify the drives.ini last read, with size
    // -1 for a file that was not there.
    std::mutex m;
    std::string iniPath;
    timespec mtime{};
    off_t size = -1;
    bool loaded = false;
    std::map<char, std::string> roots;
};

DriveTable& table()
{
    static DriveTable t;
    return t;
}

std::map<char, std::string> defaultRoots()
{
    return {{'C', normaliseNative(detail::homeDir())}, {'Z', "/"}};
}

std::map<char, std::string> readDrives(const std::string& iniPath)
{
    // Each read starts from the defaults, so deleting a line for C or Z brings its default back.
    std::map<char, std::string> roots = defaultRoots();
    // A table that cannot be read leaves the defaults; a pipe or a device in
    // its place is one of those, never waited on.
    int fd = -1;
    try {
        fd = detail::openForReading(iniPath, iniPath, kLargestIniFile, "INI ");
    } catch (const RtError&) {
        return roots;
    }
    std::string bytes;
    char buf[4096];
    for (;;) {
        const ssize_t r = ::read(fd, buf, sizeof buf);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        bytes.append(buf, size_t(r));
    }
    ::close(fd);
    for (auto& sec : detail::parseIni(bytes)) {
        std::string n = sec.name;
        for (auto& ch : n)
            ch = up(ch);
        if (n != "DRIVES")
            continue;
        for (auto& [k, v] : sec.keys) {
            std::string key = k;
            // Keys "E" and "E:" both name drive E; letters are upper-cased and other keys skipped.
            if (key.size() == 2 && key[1] == ':')
                key.resize(1);
            if (key.size() != 1 || !std::isalpha(static_cast<unsigned char>(key[0])))
                continue;
            char letter = up(key[0]);
            // Values starting with "/" are native roots and with "~" home-relative: "E=~/data"
            // gives the home folder plus "/data", normalised; any other value is ignored.
            if (v.empty())
                roots.erase(letter);   // an empty value unmaps a default drive
            else if (v[0] == '/')
                roots[letter] = normaliseNative(v);
            else if (v[0] == '~')
                roots[letter] = normaliseNative(detail::homeDir() + "/" + v.substr(1));
        }
        break;   // the first [Drives] section wins
    }
    return roots;
}

// Set while this thread reads the drive table: a refusal of the table's
// own file names its path, which asks for the drives again; that answer
// comes from what is known so far, not from another read under the lock.
thread_local bool readingDrives = false;

std::map<char, std::string> currentRoots()
{
    auto& t = table();
    // The flag keeps a nested call off the mutex below, which this thread already holds and cannot
    // lock again.
    if (readingDrives)
        return t.loaded ? t.roots : defaultRoots();
    std::string ini = windowsDirPath() + "/drives.ini";
    struct stat st {};
    bool have = ::stat(ini.c_str(), &st) == 0;
    std::lock_guard lock(t.m);
    // A missing file reads as time 0 and size -1, so once read as missing it is read again only
    // when it appears.
    timespec mt = have ? st.st_mtim : timespec{};
    off_t sz = have ? st.st_size : -1;
    if (!t.loaded || t.iniPath != ini || t.mtime.tv_sec != mt.tv_sec ||
        t.mtime.tv_nsec != mt.tv_nsec || t.size != sz) {
        readingDrives = true;
        try {
            t.roots = readDrives(ini);
        } catch (...) {
            // Cleared before rethrowing, or later calls on this thread would keep bypassing the
            // cache.
            readingDrives = false;
            throw;
        }
        readingDrives = false;
        t.iniPath = ini;
        t.mtime = mt;
        t.size = sz;
        t.loaded = true;
    }
    return t.roots;
}

bool isSep(char c) { return c == '\\' || c == '/'; }

bool badNameChar(char c)
{
    // Control bytes and < > : " | ? * are refused; native absolute paths never get this check.
    return static_cast<unsigned char>(c) < 32 || std::strchr("<>:\"|?*", c) != nullptr;
}

// Finds `name` in the folder `dir`: the exact name, else the first name equal
// to it ignoring case (in sorted order, so the choice is stable); a last
// component "X.exe" also finds "X". Empty when nothing matches.
std::string matchInDir(const std::string& dir, const std::string& name, bool last)
{
    std::string full = (dir == "/" ? "" : dir) + "/" + name;
    struct stat st;
    if (::lstat(full.c_str(), &st) == 0)
        return name;
    auto findCi = [&](const std::string& want) -> std::string {
        DIR* d = ::opendir(dir.c_str());
        if (!d)
            return {};
        std::vector<std::string> hits;
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            // ASCII case only; hits are sorted bytewise, so asking for "dAta" with "Data" and
            // "data" present gives "Data".
            if (n.size() == want.size() &&
                std::equal(n.begin(), n.end(), want.begin(),
                           [](char a, char b) { return up(a) == up(b); }))
                hits.push_back(n);
        }
        ::closedir(d);
        if (hits.empty())
            return {};
        std::sort(hits.begin(), hits.end());
        return hits.front();
    };
    if (auto hit = findCi(name); !hit.empty())
        return hit;
    // Only for the last component: "Tool.EXE" with no such name finds a regular file "tool" (stat
    // follows links), and a folder "tool" does not count.
    if (last && name.size() > 4) {
        std::string ext = name.substr(name.size() - 4);
        for (auto& ch : ext)
            ch = up(ch);
        if (ext == ".EXE") {
            std::string stem = name.substr(0, name.size() - 4);
            std::string sf = (dir == "/" ? "" : dir) + "/" + stem;
            if (::stat(sf.c_str(), &st) == 0 && S_ISREG(st.st_mode))
                return stem;
            if (auto hit = findCi(stem); !hit.empty()) {
                sf = (dir == "/" ? "" : dir) + "/" + hit;
                if (::stat(sf.c_str(), &st) == 0 && S_ISREG(st.st_mode))
                    return hit;
            }
        }
    }
    return {};
}

// Joins components to a root, resolving "." and ".." lexically and letter
// case against what exists.
std::string resolveComponents(const std::string& root, const std::vector<std::string>& comps)
{
    std::vector<std::string> parts = collapseDots(comps);
    std::string cur = root;
    bool exists = true;
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string name = parts[i];
        if (exists) {
            std::string hit = matchInDir(cur, name, i + 1 == parts.size());
            // After the first component not found, later ones are appended as given: with "docs"
            // present but not "new", {"DOCS", "new", "a.txt"} under "/h" gives
            // "/h/docs/new/a.txt".
            if (hit.empty())
                exists = false;
            else
                name = hit;
        }
        cur = (cur == "/" ? "" : cur) + "/" + name;
    }
    return cur;
}

std::string rootOf(char letter)
{
    auto roots = currentRoots();
    auto it = roots.find(up(letter));
    if (it == roots.end())
        throw RtError(ErrDeviceUnavailable);
    return it->second;
}

std::string cwdNative()
{
    char buf[PATH_MAX];
    if (!::getcwd(buf, sizeof buf))
        return "/";
    return buf;
}

char driveOfNative(const std::string& native, std::string* rest)
{
    auto roots = currentRoots();
    std::string p = normaliseNative(native);
    char best = 0;
    size_t bestLen = 0;
    for (auto& [letter, root] : roots) {
        // The longest matching root wins, "/" matching everything with length 0, and equal lengths
        // keep the earlier letter; the "/" after the root keeps "/home/u2" out of "/home/u". With
        // C=/home/u and Z=/: "/home/u/docs" gives C and "/docs", "/home/u" gives C and "/", "/etc"
        // gives Z and "/etc".
        bool match = root == "/" ? true : (p == root || p.compare(0, root.size() + 1, root + "/") == 0);
        size_t len = root == "/" ? 0 : root.size();
        if (match && (best == 0 || len > bestLen)) {
            best = letter;
            bestLen = len;
        }
    }
    if (best && rest) {
        std::string r = bestLen == 0 ? p : p.substr(bestLen);
        if (r.empty())
            r = "/";
        *rest = r;
    }
    // 0 when no root holds the path, possible only when no letter maps to "/"; rest is then left
    // untouched.
    return best;
}

} // namespace

std::string windowsDirNative()
{
    std::string dir = windowsDirPath();
    // The folder is made when missing; failures there go unreported, so the path comes back either
    // way.
    if (!detail::nativeIsDir(dir))
        makeNativeDirs(dir);
    return dir;
}

std::string windowsDir()
{
    try {
        // Empty when no drive holds the folder; with C at /home/u, "/home/u/.config/kalmor" gives
        // "C:\.config\kalmor\".
        return withBackslash(toDriveForm(windowsDirNative()));
    } catch (const RtError&) {
        return {};
    }
}

namespace {
std::string& appPathForTest()
{
    static std::string folder;
    return folder;
}
} // namespace

void setAppPathForTest(const std::string& nativeFolder)
{
    appPathForTest() = nativeFolder;
}

std::string appPathNative()
{
    if (!appPathForTest().empty())
        return appPathForTest();
    char buf[PATH_MAX];
    // The parent of the target of /proc/self/exe; if that link cannot be read, the working folder.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return cwdNative();
    return detail::nativeParent(std::string(buf, size_t(n)));
}

std::string appPath()
{
    return withBackslash(toDriveForm(appPathNative()));
}

std::string programFolderNative()
{
    std::string app = appPathNative();
    std::string leaf = detail::nativeLeaf(app);
    for (auto& c : leaf)
        c = up(c);
    // An app folder named Programs or Zemo, in any case, stands for its parent: "/opt/k/Programs"
    // gives "/opt/k".
    if (leaf == "PROGRAMS" || leaf == "ZEMO")
        return detail::nativeParent(app);
    return app;
}

std::string libraryFileName(const std::string& name)
{
    // Adjacent literals join, so KALMOR_LIBRARY_PREFIX must be a string literal; "x" gives "lib",
    // the prefix, then "x.so".
    return "lib" KALMOR_LIBRARY_PREFIX + name + ".so";
}

std::vector<std::pair<char, std::string>> drives()
{
    auto roots = currentRoots();
    return {roots.begin(), roots.end()};
}

void reloadDrives()
{
    auto& t = table();
    std::lock_guard lock(t.m);
    t.loaded = false;
}

char currentDrive()
{
    // The variable's first letter wins, upper-cased and not checked against the table; then the
    // drive holding the working folder; then C.
    if (const char* d = std::getenv("KALMOR_CURDRIVE");
        d && std::isalpha(static_cast<unsigned char>(d[0])))
        return up(d[0]);
    if (char c = driveOfNative(cwdNative(), nullptr))
        return c;
    return 'C';
}

void setCurrentDrive(char letter)
{
    letter = up(letter);
    // Raises before the variable changes, so a failed call leaves the current drive as it was.
    rootOf(letter);   // an unmapped drive cannot be made current (68)
    char v[2] = {letter, 0};
    ::setenv("KALMOR_CURDRIVE", v, 1);
}

bool hasDrive(const std::string& path)
{
    return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

bool isNativeAbsolute(const std::string& path)
{
    return !path.empty() && path[0] == '/';
}

std::string withBackslash(std::string path)
{
    if (!path.empty() && path.back() != '\\')
        path += '\\';
    return path;
}

bool nativePathFits(const std::string& native)
{
    if (native.size() >= PATH_MAX)
        return false;
    // Each component, empty ones included, must fit NAME_MAX: "/a/" checks lengths 0, 1 and 0
    // before from passes the end.
    std::size_t from = 0;
    while (from <= native.size()) {
        std::size_t end = native.find('/', from);
        if (end == std::string::npos)
            end = native.size();
        if (end - from > NAME_MAX)
            return false;
        from = end + 1;
    }
    return true;
}

std::string toNative(const std::string& path)
{
    if (path.empty())
        throw RtError(ErrBadFileName);
    if (isNativeAbsolute(path))
        return resolveComponents("/", splitComponents(path, false));
    std::string root;
    std::string rest;
    if (hasDrive(path)) {
        root = rootOf(path[0]);
        // The rest resolves from the drive's root, so "C:foo" is root/foo, and ".." never climbs
        // above that root: with C=/home/u, "c:\Docs\..\..\a.txt" gives "/home/u/a.txt".
        rest = path.substr(2);
    } else if (isSep(path[0])) {
        root = rootOf(currentDrive());
        rest = path;
    } else {
        // relative to the working folder
        auto comps = splitComponents(cwdNative(), false);
        auto more = splitComponents(path, true);
        for (auto& c : more)
            if (std::any_of(c.begin(), c.end(), badNameChar))
                throw RtError(ErrBadFileName);
        comps.insert(comps.end(), more.begin(), more.end());
        return resolveComponents("/", comps);
    }
    auto comps = splitComponents(rest, true);
    for (auto& c : comps)
        if (std::any_of(c.begin(), c.end(), badNameChar))
            throw RtError(ErrBadFileName);
    return resolveComponents(root, comps);
}

std::string toDriveForm(const std::string& path)
{
    if (path.empty())
        return path;
    bool dirEnd = path.back() == '/' || path.back() == '\\';
    std::string rest;
    char letter = 0;
    if (hasDrive(path)) {
        std::string out = path;
        out[0] = up(out[0]);
        std::replace(out.begin(), out.end(), '/', '\\');
        // Drive paths are only re-spelt, not checked: "c:foo/bar" gives "C:\foo\bar".
        if (out.size() == 2 || out[2] != '\\')
            out.insert(2, "\\");
        return out;
    }
    // A leading backslash is not native, so "\x" takes the current drive, as in "C:\x".
    if (isSep(path[0]) && !isNativeAbsolute(path)) {
        std::string out = std::string(1, currentDrive()) + ":" + path;
        std::replace(out.begin(), out.end(), '/', '\\');
        return out;
    }
    std::string native = isNativeAbsolute(path) ? path : cwdNative() + "/" + path;
    letter = driveOfNative(native, &rest);
    if (!letter)
        throw RtError(ErrDeviceUnavailable);
    std::replace(rest.begin(), rest.end(), '/', '\\');
    std::string out = std::string(1, letter) + ":" + rest;
    // The trailing separator that normalisation dropped comes back: "/home/u/docs/" gives
    // "C:\docs\".
    if (dirEnd)
        out = withBackslash(out);
    return out;
}

} // namespace plat
