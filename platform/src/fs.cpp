#include "kalmor/fs.h"

#include "internal.h"
#include "kalmor/errors.h"
#include "kalmor/format.h"
#include "kalmor/lockwait.h"
#include "kalmor/paths.h"
#include "kalmor/teamfile.h"
#include "kalmor/ui.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>
#include <vector>

namespace plat {

using detail::up;

namespace {

bool matchFrom(const char* p, const char* n)
{
    // Iterative glob with one back-tracking point for the last "*".
    const char* starP = nullptr;
    const char* starN = nullptr;
    while (*n) {
        if (*p == '*') {
            starP = p++;
            starN = n;
        } else if (*p == '?' || (*p && up(*p) == up(*n))) {
            ++p;
            ++n;
        } else if (starP) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (*p == '*')
        ++p;
    // A pattern ending in ".*" or "." also matches a name without an extension.
    if (p[0] == '.' && (p[1] == 0 || (p[1] == '*' && p[2] == 0)))
        return true;
    return *p == 0;
}

int closeQuietly(int fd) { return fd >= 0 ? ::close(fd) : 0; }

mode_t currentUmask()
{
    // Looked at once per process: a child forked after the first look (a
    // step run as another user with a umask of its own) looks again.
    // The process and its mask in one word: (pid << 12) | mask.
    static std::atomic<long long> looked{-1};
    const long long pid = ::getpid();
    long long seen = looked.load();
    if (seen < 0 || (seen >> 12) != pid) {
        const mode_t mask = ::umask(022);
        ::umask(mask);
        seen = (pid << 12) | (mask & 07777);
        looked.store(seen);
    }
    return mode_t(seen & 07777);
}

FileTime toFileTime(time_t t)
{
    std::tm tm{};
    ::localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

struct stat statOrRaise(const std::string& path)
{
    std::string n = toNative(path);
    struct stat st;
    if (::stat(n.c_str(), &st) != 0)
        detail::raiseFor(errno, n);
    return st;
}

int writeAll(int fd, const char* data, size_t size)
{
    for (size_t off = 0; off < size;) {
        ssize_t w = ::write(fd, data + off, size - off);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        off += size_t(w);
    }
    return 0;
}

// Fills a temporary file beside `target` through `fill` (which returns 0 or
// an errno value) and renames it over `target`, so a failure never leaves a
// half-written file. A link named `target` is replaced, never followed: in
// a shared folder its target may be anybody's file. In a team's folder the
// new file is the team's, its group's read right within `widest`.
template <class Fill>
void replaceWith(const std::string& target, mode_t mode, Fill fill, mode_t widest = 0777)
{
    if (detail::readOnlyTarget(target))
        throw RtError(ErrPermissionDenied, detail::refusedWrite(target, EACCES));
    std::string tmp;
    int fd = detail::createTemp(target, tmp);
    int err = fill(fd);
    if (!err && ::fchmod(fd, mode) != 0)
        err = errno;
    if (!err)
        err = teamfile::shareNewFile(fd, detail::nativeParent(target), widest);
    if (!err && ::fsync(fd) != 0)
        err = errno;
    if (::close(fd) != 0 && !err)
        err = errno;
    if (!err)
        err = detail::installTemp(tmp, target);
    if (err) {
        ::unlink(tmp.c_str());
        if (err == EACCES || err == EPERM)
            detail::raiseRefusedWrite(err, target);
        raiseErrno(err, target);
    }
}

mode_t modeFor(const std::string& native)
{
    return mode_t(detail::keptRights(native));
}

// A temporary file older than this whose lock is free belongs to a writer
// that died; a younger one may be a writer between creating and locking it.
constexpr time_t kLeftoverAge = 2;

// The temporary files of the writers: a short fixed name whatever the
// target's, so that every name the file system allows can be written.
const std::string kTempPrefix = ".kalmor-";
constexpr size_t kTempLetters = 6;   // the XXXXXX mkostemp fills in

bool isTempName(const std::string& n)
{
    if (n.size() != kTempPrefix.size() + kTempLetters || n.compare(0, kTempPrefix.size(), kTempPrefix) != 0)
        return false;
    return std::all_of(n.begin() + std::ptrdiff_t(kTempPrefix.size()), n.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

// Removes the temporary files in the folder that no running writer holds.
void removeLeftovers(const std::string& folder)
{
    DIR* d = ::opendir(folder.c_str());
    if (!d)
        return;
    std::vector<std::string> found;
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (isTempName(n))
            found.push_back(folder + "/" + n);
    }
    ::closedir(d);
    const time_t now = std::time(nullptr);
    for (const auto& path : found) {
        int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime >= kLeftoverAge &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.c_str());
        ::close(fd);
    }
}

std::function<void(const std::string&)>& installHook()
{
    static std::function<void(const std::string&)> hook;
    return hook;
}

} // namespace

namespace testhook {
void setInstallHook(std::function<void(const std::string&)> hook)
{
    installHook() = std::move(hook);
}
} // namespace testhook

namespace detail {

std::string withoutBom(std::string bytes)
{
    // An editor that adds a mark to a file that has one leaves several;
    // none of them is text.
    size_t marks = 0;
    while (bytes.compare(marks, 3, kBom) == 0)
        marks += 3;
    bytes.erase(0, marks);
    return bytes;
}

bool readOnlyTarget(const std::string& native)
{
    // A link is replaced, so the rights of what it points to do not count.
    // Only the user's own file is kept by its rights: another user's that
    // he may not write (a member's umask 022) is replaced where the folder
    // lets him, else refused naming its owner.
    struct stat st;
    if (::lstat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !ownedByUser(st.st_uid))
        return false;
    return (st.st_mode & 0222) == 0 || ::access(native.c_str(), W_OK) != 0;
}

bool ownedByUser(unsigned owner)
{
    return uid_t(owner) == ::geteuid();
}

int installTemp(const std::string& tmp, const std::string& target)
{
    if (const auto& hook = installHook())
        hook(target);
    if (::rename(tmp.c_str(), target.c_str()) == 0)
        return 0;
    int err = errno;
    // A team's sticky folder leaves the renaming over a co-worker's file to
    // him, though the group may write it: the whole new file goes into it.
    if ((err == EPERM || err == EACCES) && teamfile::writtenInPlace(target)) {
        err = teamfile::copyInPlace(tmp, target);
        if (!err)
            ::unlink(tmp.c_str());
    }
    return err;
}

unsigned keptRights(const std::string& native)
{
    // Only the user's own plain file lends its rights to the file put in
    // its place, and never set-ID bits nor more than the user's default
    // allows; a link's target, another user's file: the rights of a new
    // file.
    struct stat st;
    if (::lstat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ownedByUser(st.st_uid))
        return st.st_mode & 0777 & ~currentUmask();
    return 0666 & ~currentUmask();
}

std::string shownName(const std::string& native)
{
    try {
        return toDriveForm(native);
    } catch (const RtError&) {
        return native;
    }
}

std::string notUsersOwn(const std::string& shown, const std::string& what, unsigned owner, bool link)
{
    return "file " + shown + ": another user's " + (link ? "link" : "file") + " (" + userName(owner) + "'s), not " +
           what + " of the user's own";
}

std::string userName(unsigned uid)
{
    std::vector<char> buf(16384);
    struct passwd pw;
    struct passwd* found = nullptr;
    if (::getpwuid_r(uid_t(uid), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_name[0])
        return found->pw_name;
    return "uid " + std::to_string(uid);
}

std::string linkRefused(const std::string& shown, unsigned owner)
{
    // Another user's link sends the user to its owner, as a refused write
    // of his file does; the user's own needs no name.
    if (!ownedByUser(owner))
        return "file " + shown + ": another user's link (" + userName(owner) + "'s), not a file to write to";
    return "file " + shown + ": a link, not a file to write to";
}

std::string refusedWrite(const std::string& native, int err)
{
    const std::string shown = "file " + shownName(native) + ": ";
    struct stat st;
    const bool there = ::lstat(native.c_str(), &st) == 0;
    // What stands in the place is the reason whatever the system answered:
    // the user is to be sent to its owner, not to the disk.
    if (there && !ownedByUser(st.st_uid))
        return shown + "another user's " + (S_ISLNK(st.st_mode) ? "link" : "file") + " (" + userName(st.st_uid) +
               "'s): only that user or an administrator may replace it";
    if (err == EACCES || err == EPERM || err == EROFS) {
        if (there && S_ISREG(st.st_mode) && readOnlyTarget(native))
            return shown + "read-only, not written";
        const std::string folder = nativeParent(native);
        if (::access(folder.c_str(), W_OK) != 0)
            return shown + "not written: the user may not write to its folder " + shownName(folder);
    }
    return shown + "not written: " + errorDescription(errnoToErr(err));
}

void raiseRefusedWrite(int err, const std::string& native)
{
    if (err == EACCES || err == EPERM || err == EROFS)
        throw RtError(ErrPermissionDenied, refusedWrite(native, err));
    raiseFor(err, native);
}

int createTemp(const std::string& target, std::string& tmp)
{
    const std::string folder = nativeParent(target);
    removeLeftovers(folder);
    tmp = folder + "/" + kTempPrefix + std::string(kTempLetters, 'X');
    // Not inherited by programs started meanwhile, which would hold its lock.
    int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0)
        raiseRefusedWrite(errno, target);
    // Held until the descriptor closes: the sign that this writer still runs.
    ::flock(fd, LOCK_EX);
    return fd;
}

std::string tooLargeToRead(const std::string& shown, std::int64_t limit, const std::string& kind)
{
    return "file " + shown + ": larger than any " + kind + "file of the suite (more than " +
           std::to_string(limit >> 20) + " MB), not a file to read";
}

namespace {

// Opens `path` (read for `native`) without waiting, so a pipe without a
// writer or a reader cannot hold the program, and takes a plain file only:
// a folder is 75, anything else 75 with `refusal`. The descriptor is left
// non-blocking and `st` filled.
int openPlainFile(const std::string& path, const std::string& native, int flags, const std::string& refusal,
                  struct stat& st)
{
    int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) {
        const int e = errno;
        if (e == ENXIO)   // a pipe nobody reads
            throw RtError(ErrPathFileAccess, refusal);
        if (nativeIsDir(native))
            throw RtError(ErrPathFileAccess);
        raiseFor(e, native);
    }
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        raiseErrno(e, native);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        if (S_ISDIR(st.st_mode))
            throw RtError(ErrPathFileAccess);
        throw RtError(ErrPathFileAccess, refusal);
    }
    return fd;
}

} // namespace

int openForReading(const std::string& native, const std::string& shown, std::int64_t limit, const std::string& kind,
                   bool followLink)
{
    // What is not a plain file is refused before any read; a member of a
    // file set is read as the set's journal says it is.
    struct stat st;
    const int fd = openPlainFile(asJournalSays(native), native, O_RDONLY | (followLink ? 0 : O_NOFOLLOW),
                                 "file " + shown + ": a pipe or a device, not a file to read", st);
    if (st.st_size > limit) {
        ::close(fd);
        throw RtError(ErrPathFileAccess, tooLargeToRead(shown, limit, kind));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

int openForAppending(const std::string& native, const std::string& shown)
{
    // A link is refused, not followed: the lines belong to the file they
    // follow, and in a shared folder the link's target may be anybody's.
    // A pipe with a reader would swallow the lines, a device too.
    struct stat st;
    int fd = -1;
    // A team's file is opened as it stands, never created: a system that
    // guards shared folders refuses an O_CREAT open of a co-worker's file.
    const bool team = teamfile::teamsFile(native);
    try {
        fd = openPlainFile(native, native, O_WRONLY | O_APPEND | O_NOFOLLOW | (team ? 0 : O_CREAT),
                           "file " + shown + ": a pipe or a device, not a file to write to", st);
    } catch (const RtError& e) {
        if (team && e.number() == ErrFileNotFound)   // gone since the look: made new
            return openForAppending(native, shown);
        // Whatever the opening met, a link in the file's place is what to
        // say, or another user's file (his 0644 file, or one the system
        // keeps the user from opening in a sticky folder).
        if (::lstat(native.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            throw RtError(ErrPathFileAccess, linkRefused(shown, st.st_uid));
        if (::lstat(native.c_str(), &st) == 0 && !ownedByUser(st.st_uid) && !teamfile::teamsFile(native))
            throw RtError(ErrPathFileAccess, notUsersOwn(shown, "a file", st.st_uid));
        if (e.number() == ErrPermissionDenied && e.description() == errorDescription(ErrPermissionDenied))
            throw RtError(ErrPermissionDenied, refusedWrite(native, EACCES));
        throw;
    }
    // Another user's file in the place (planted in a folder others may
    // write to) is none of the user's: its lines are not the user's to add
    // to; a co-worker's in a team's folder is the team's.
    if (!ownedByUser(st.st_uid) && !teamfile::teamsFile(native, st)) {
        ::close(fd);
        throw RtError(ErrPathFileAccess, notUsersOwn(shown, "a file", st.st_uid));
    }
    // The user's own list in a team's folder, new or of an earlier version
    // that his umask left the others to read only, is the team's.
    if (const int e = ownedByUser(st.st_uid) ? teamfile::shareNewFile(fd, nativeParent(native)) : 0) {
        ::close(fd);
        raiseErrno(e, native);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

void atomicWrite(const std::string& native, const std::string& bytes, unsigned widest)
{
    if (nativeIsDir(native))
        throw RtError(ErrPathFileAccess);
    if (!nativeIsDir(nativeParent(native)))
        raiseFolderMissing(native);
    replaceWith(
        native, modeFor(native) & mode_t(widest), [&](int fd) { return writeAll(fd, bytes.data(), bytes.size()); },
        mode_t(widest));
}

bool plantable(const std::string& native, unsigned linkOwner)
{
    // Only the user's own link in a folder of the user's own that nobody
    // else may write to is surely the user's doing.
    const uid_t me = ::geteuid();
    if (uid_t(linkOwner) != me)
        return true;
    struct stat dir;
    if (::stat(nativeParent(native).c_str(), &dir) != 0)
        return true;
    if (dir.st_uid != me || (dir.st_mode & S_IWOTH) != 0)
        return true;
    return (dir.st_mode & S_IWGRP) != 0 && !teamfile::privateGroup(dir.st_gid);
}

int openToRewrite(const std::string& native, const std::string& shown, std::int64_t limit, const std::string& kind)
{
    // The plain file is opened without following a link, so one put in its
    // place after the look is met by the open; a link is looked at again.
    for (bool follow = false;;) {
        struct stat st;
        if (::lstat(native.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            if (plantable(native, st.st_uid))
                throw RtError(ErrPathFileAccess, linkRefused(shown, st.st_uid));
            follow = true;
        }
        try {
            return openForReading(native, shown, limit, kind, follow);
        } catch (const RtError& e) {
            if (e.number() == ErrFileNotFound)
                return -1;
            if (follow || ::lstat(native.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
                throw;
        }
    }
}

FileToRewrite readToRewrite(const std::string& native, const std::string& shown, std::int64_t limit,
                            const std::string& kind)
{
    const int fd = openToRewrite(native, shown, limit, kind);
    if (fd < 0)
        return {};
    FileToRewrite out;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        raiseErrno(e, native);
    }
    out.mode = unsigned(st.st_mode & 07777);
    // Read through the descriptor: the open above settled which file it is.
    out.bytes = readOpened(fd, native);
    out.present = true;
    return out;
}

} // namespace detail

bool wildMatch(const std::string& pattern, const std::string& name)
{
    if (pattern == "*.*" || pattern == "*")
        return true;
    // A final "." as the pattern's only dot stands for "no extension": a "*"
    // before it must not swallow the name's own extension.
    if (!pattern.empty() && pattern.find('.') == pattern.size() - 1 && name.find('.') != std::string::npos)
        return false;
    return matchFrom(pattern.c_str(), name.c_str());
}

std::vector<DirEntry> listEntries(const std::string& pattern, ListKind kind)
{
    std::string folder, mask;
    auto sep = pattern.find_last_of("\\/");
    if (sep != std::string::npos) {
        folder = pattern.substr(0, sep + 1);
        mask = pattern.substr(sep + 1);
    } else if (hasDrive(pattern)) {
        folder = pattern.substr(0, 2) + "\\";
        mask = pattern.substr(2);
    } else {
        folder = workingDirNative();
        mask = pattern;
    }
    if (mask.empty())
        mask = "*";
    std::string dir = toNative(folder);
    std::vector<DirEntry> entries;
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return entries;
    // One stat per name that matches: it tells the kind, the time and the size.
    auto take = [&](const std::string& n) {
        struct stat st;
        std::string full = (dir == "/" ? "" : dir) + "/" + n;
        if (::stat(full.c_str(), &st) != 0)
            return;
        bool isD = S_ISDIR(st.st_mode);
        if (kind == ListKind::All || (kind == ListKind::Dirs ? isD : !isD))
            entries.push_back({n, isD, toFileTime(st.st_mtime), std::int64_t(st.st_size)});
    };
    std::vector<std::string> all;
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (!n.empty() && n[0] != '.')
            all.push_back(n);
    }
    ::closedir(d);
    for (auto& n : all)
        if (wildMatch(mask, n))
            take(n);
    // "prog.exe" finds the program "prog" (the INI files name programs with ".exe").
    if (entries.empty() && mask.find_first_of("*?") == std::string::npos && mask.size() > 4 &&
        iequals(mask.substr(mask.size() - 4), ".exe") && kind != ListKind::Dirs) {
        std::string stem = mask.substr(0, mask.size() - 4);
        for (auto& n : all)
            if (iequals(n, stem))
                take(n);
    }
    auto key = [](const std::string& s) {
        std::string u = s;
        for (auto& c : u)
            c = up(c);
        return u;
    };
    std::sort(entries.begin(), entries.end(), [&](const DirEntry& a, const DirEntry& b) {
        std::string ka = key(a.name), kb = key(b.name);
        return ka != kb ? ka < kb : a.name < b.name;
    });
    return entries;
}

std::vector<std::string> listDir(const std::string& pattern, ListKind kind)
{
    std::vector<std::string> names;
    for (auto& e : listEntries(pattern, kind))
        names.push_back(std::move(e.name));
    return names;
}

bool exists(const std::string& path)
{
    try {
        return detail::nativeExists(toNative(path));
    } catch (const RtError&) {
        return false;
    }
}

bool isDir(const std::string& path)
{
    try {
        return detail::nativeIsDir(toNative(path));
    } catch (const RtError&) {
        return false;
    }
}

bool isFile(const std::string& path)
{
    try {
        struct stat st;
        return ::stat(toNative(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
    } catch (const RtError&) {
        return false;
    }
}

namespace {

// A folder the system would not make, named with the folder that kept the
// user from it.
[[noreturn]] void refuseFolder(int err, const std::string& native)
{
    if (err != EACCES && err != EPERM && err != EROFS)
        raiseErrno(err, native, true);
    const std::string parent = detail::nativeParent(native);
    std::string why = "not made: " + errorDescription(errnoToErr(err, true));
    if (err != EROFS && ::access(parent.c_str(), W_OK) != 0)
        why = "not made: the user may not write to its folder " + detail::shownName(parent);
    throw RtError(ErrPermissionDenied, "folder " + detail::shownName(native) + ": " + why);
}

// A folder that is not made for what stands in its way or is missing
// above it, named.
[[noreturn]] void refuseMade(int err, const std::string& native)
{
    const std::string shown = "folder " + detail::shownName(native) + ": not made: ";
    if (err == EEXIST && detail::nativeIsDir(native))
        throw RtError(ErrPathFileAccess, shown + "a folder of that name is already there");
    if (err == EEXIST)
        throw RtError(ErrPathFileAccess, shown + "a file of that name stands in its place");
    if (err == ENOENT || err == ENOTDIR)
        throw RtError(ErrPathNotFound,
                      shown + "its folder " + detail::shownName(detail::nativeParent(native)) + " is not there");
    refuseFolder(err, native);
}

// Makes the folder `native`: false where a folder is already there, also
// one another member made a moment ago, which both then use. In a team's
// folder it is made the team's under a hidden name of its own and only
// then renamed into place, so no member can make anything in it while it
// is still its maker's alone, as his umask left it.
bool makeOneFolder(const std::string& native)
{
    struct stat parent;
    if (::stat(detail::nativeParent(native).c_str(), &parent) == 0 && teamfile::teamFolder(parent) &&
        !detail::nativeIsDir(native)) {
        static std::atomic<unsigned> made{0};
        const std::string hidden =
            detail::nativeParent(native) + "/.kalmor-dir-" + std::to_string(::getpid()) + "-" + std::to_string(made++);
        if (::mkdir(hidden.c_str(), 0777) == 0) {
            if (const int err = teamfile::shareNewFolder(hidden)) {
                ::rmdir(hidden.c_str());
                raiseErrno(err, native, true);
            }
            if (::renameat2(AT_FDCWD, hidden.c_str(), AT_FDCWD, native.c_str(), RENAME_NOREPLACE) == 0)
                return true;
            const int err = errno;
            ::rmdir(hidden.c_str());
            if (err == EEXIST && detail::nativeIsDir(native))
                return false;
            // A file system that cannot refuse to rename over a name makes
            // the folder as anywhere else, below.
            if (err != EINVAL && err != ENOSYS)
                refuseMade(err, native);
        }
    }
    if (::mkdir(native.c_str(), 0777) != 0) {
        const int e = errno;
        if (e == EEXIST && detail::nativeIsDir(native))
            return false;
        refuseMade(e, native);
    }
    if (const int err = teamfile::shareNewFolder(native))
        raiseErrno(err, native, true);
    return true;
}

} // namespace

bool makeDirIfMissing(const std::string& path)
{
    return makeOneFolder(toNative(path));
}

void makeDir(const std::string& path)
{
    if (!makeDirIfMissing(path))
        refuseMade(EEXIST, toNative(path));
}

void makeDirs(const std::string& path)
{
    std::string n = toNative(path);
    std::string cur;
    size_t pos = 1;
    while (pos <= n.size()) {
        size_t next = n.find('/', pos);
        if (next == std::string::npos)
            next = n.size();
        cur = n.substr(0, next);
        pos = next + 1;
        if (cur.empty() || detail::nativeIsDir(cur))
            continue;
        makeOneFolder(cur);
    }
}

void removeDir(const std::string& path)
{
    std::string n = toNative(path);
    if (::rmdir(n.c_str()) != 0) {
        int e = errno;
        if (e == ENOENT || e == ENOTDIR)
            throw RtError(ErrPathNotFound);
        if (e == ENOTEMPTY || e == EEXIST || e == EBUSY)
            throw RtError(ErrPathFileAccess);
        raiseErrno(e, n, true);
    }
}

void removeFile(const std::string& path)
{
    std::string n = toNative(path);
    if (detail::nativeIsDir(n))
        throw RtError(ErrFileNotFound);
    if (::unlink(n.c_str()) != 0)
        detail::raiseFor(errno, n);
}

void renameFile(const std::string& from, const std::string& to)
{
    std::string f = toNative(from);
    std::string t = toNative(to);
    struct stat sf, stt;
    if (::lstat(f.c_str(), &sf) != 0)
        detail::raiseFor(errno, f);
    if (::lstat(t.c_str(), &stt) == 0) {
        if (sf.st_dev == stt.st_dev && sf.st_ino == stt.st_ino) {
            // Only the letter case changes: rename to the name as given.
            auto sep = to.find_last_of("\\/");
            std::string leaf = sep == std::string::npos ? to : to.substr(sep + 1);
            std::string target = detail::nativeParent(t) + "/" + leaf;
            if (target != f && ::rename(f.c_str(), target.c_str()) != 0)
                raiseErrno(errno, target);
            return;
        }
        throw RtError(ErrFileExists);
    }
    if (!detail::nativeIsDir(detail::nativeParent(t)))
        detail::raiseFolderMissing(t);
    // link + unlink refuses to replace a file that appeared meanwhile.
    if (!S_ISDIR(sf.st_mode) && ::link(f.c_str(), t.c_str()) == 0) {
        ::unlink(f.c_str());
        return;
    }
    int e = errno;
    if (e == EEXIST)
        throw RtError(ErrFileExists);
    if (e == EXDEV && !S_ISDIR(sf.st_mode)) {
        copyFile(f, t);
        if (::unlink(f.c_str()) != 0)
            raiseErrno(errno, f);
        return;
    }
    if (::rename(f.c_str(), t.c_str()) != 0)
        raiseErrno(errno, t);
}

void copyFile(const std::string& from, const std::string& to)
{
    std::string f = toNative(from);
    std::string t = toNative(to);
    if (detail::nativeIsDir(f))
        throw RtError(ErrFileNotFound);
    int in = detail::openForReading(f, from);
    try {
        if (detail::nativeIsDir(t))
            throw RtError(ErrPathFileAccess);
        if (!detail::nativeIsDir(detail::nativeParent(t)))
            throw RtError(ErrPathNotFound);
        struct stat st;
        ::fstat(in, &st);
        // A copy is never readable by more than its source, and takes no
        // set-ID bits nor more than the user's default.
        replaceWith(
            t, st.st_mode & 0777 & ~currentUmask(),
            [&](int fd) {
                char buf[65536];
                for (;;) {
                    ssize_t r = ::read(in, buf, sizeof buf);
                    if (r < 0 && errno == EINTR)
                        continue;
                    if (r < 0)
                        return errno;
                    if (r == 0)
                        return 0;
                    if (int e = writeAll(fd, buf, size_t(r)))
                        return e;
                }
            },
            st.st_mode & 0777);
    } catch (...) {
        closeQuietly(in);
        throw;
    }
    closeQuietly(in);
}

FileTime fileTime(const std::string& path)
{
    return toFileTime(statOrRaise(path).st_mtime);
}

std::int64_t fileSize(const std::string& path)
{
    return statOrRaise(path).st_size;
}

FileTime now()
{
    return toFileTime(std::time(nullptr));
}

std::string readFile(const std::string& path)
{
    return detail::readWhole(toNative(path), path, kLargestFile, "");
}

namespace detail {

std::string readWhole(const std::string& n, const std::string& shown, std::int64_t limit, const std::string& kind)
{
    return readOpened(openForReading(n, shown, limit, kind), n);
}

std::string readOpened(int fd, const std::string& n)
{
    // Read straight into the result, sized by the file's length (one more
    // byte shows the end without a second pass): a large file is neither
    // copied through a small buffer nor moved each time the string grows.
    std::string out;
    struct stat st{};
    size_t room = ::fstat(fd, &st) == 0 && st.st_size > 0 ? size_t(st.st_size) + 1 : 65536;
    size_t used = 0;
    try {
        out.resize(room);
    } catch (...) {
        ::close(fd);
        throw;
    }
    for (;;) {
        if (used == out.size()) {
            try {
                out.resize(out.size() * 2);
            } catch (...) {
                ::close(fd);
                throw;
            }
        }
        ssize_t r = ::read(fd, out.data() + used, out.size() - used);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            int e = errno;
            ::close(fd);
            raiseErrno(e, n);
        }
        if (r == 0)
            break;
        used += size_t(r);
    }
    ::close(fd);
    out.resize(used);
    return out;
}

} // namespace detail

void writeFileAtomic(const std::string& path, const std::string& bytes)
{
    detail::atomicWrite(toNative(path), bytes);
}

bool isTeamsFile(const std::string& path)
{
    try {
        return teamfile::teamsFile(toNative(path));
    } catch (const RtError&) {
        return false;
    }
}

bool isMembersFile(const std::string& path)
{
    try {
        return teamfile::membersFile(toNative(path));
    } catch (const RtError&) {
        return false;
    }
}

bool isUsersOwn(const std::string& path)
{
    try {
        struct stat st;
        return ::lstat(toNative(path).c_str(), &st) == 0 && detail::ownedByUser(st.st_uid);
    } catch (const RtError&) {
        return false;
    }
}

std::string refusedWrite(const std::string& path, int err)
{
    try {
        return detail::refusedWrite(toNative(path), err);
    } catch (const RtError&) {
        return "file " + path + ": not written: " + errorDescription(errnoToErr(err));
    }
}

FileToRewrite readToRewrite(const std::string& path)
{
    return detail::readToRewrite(toNative(path), path, kLargestFile, "");
}

void rewriteFile(const std::string& path, const FileToRewrite& old, const std::string& bytes)
{
    detail::atomicWrite(toNative(path), bytes, old.present ? old.mode : 07777);
}

bool folderInUse(const std::string& folder)
{
    return ui().msgBox("Another program is changing files of the folder " + detail::shownName(folder) +
                           ".  Retry waits two seconds more, going on as soon as it has finished; Cancel stops "
                           "without changing anything.",
                       "Folder In Use", Buttons::RetryCancel, Icon::Exclamation) == Answer::Retry;
}

namespace {

// Waits for the lock on `fd` of `folder`, asking the user as every wait on
// a folder's lock does; his Cancel raises 70 (nothing was changed).
void waitForLock(int fd, const std::string& folder, const std::string& shown)
{
    const int e = teamfile::relockFolder(fd, true, [&] { return folderInUse(folder); });
    if (e == ECANCELED)
        throw RtError(ErrPermissionDenied,
                      "The folder " + shown + std::string(teamfile::kLockWaitCancelled) + ", nothing was changed.");
    if (e != 0)
        throw RtError(ErrPermissionDenied, "The folder " + shown + " can not be locked for the update.");
}

// The lock file of a name: a number of the name, letter case aside as the
// drive forms are, so the lock file's name is short whatever the name's.
std::string lockFileOf(const std::string& leaf)
{
    std::uint64_t hash = 14695981039346656037ull;   // FNV-1a
    for (const char c : upper(leaf)) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return ".kalmor-lock-" + std::string(digits);
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

FolderLock::FolderLock(const std::string& file)
{
    const std::string folder = detail::nativeParent(toNative(file));
    const std::string shown = detail::shownName(folder);
    // Any program of the team may hold the lock a while: a change at work,
    // a co-worker's program stopped while saving. A step that has waited a
    // short while says so, and the user may stop waiting.
    const int e = teamfile::lockFolder(
        folder, true, [&] { return folderInUse(folder); }, fd_);
    if (e == ECANCELED)
        throw RtError(ErrPermissionDenied,
                      "The folder " + shown + std::string(teamfile::kLockWaitCancelled) + ", nothing was changed.");
    if (e == EPERM)
        throw RtError(ErrPermissionDenied, "The folder " + shown + teamfile::notOfTheTeam(folder));
    if (e != 0)
        throw RtError(ErrPermissionDenied, "The folder " + shown + " can not be locked for the update.");
}

FolderLock::FolderLock(const std::string& file, OfName)
{
    const std::string native = toNative(file);
    const std::string folder = detail::nativeParent(native);
    const std::string shown = detail::shownName(folder);
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return;
    // A team's lock is its members', whoever made the lock file: a former
    // member owns the ones he made while in the team.
    if (struct stat dir; ::stat(folder.c_str(), &dir) == 0 && !teamfile::mayLock(dir))
        throw RtError(ErrPermissionDenied, "The folder " + shown + teamfile::notOfTheTeam(folder));
    const std::string path = folder + "/" + lockFileOf(detail::nativeLeaf(native));
    const RtError refused(ErrPermissionDenied, "The folder " + shown + " can not be locked for the update.");
    for (;;) {
        // Made new only where there is none: a system that guards shared
        // folders refuses an O_CREAT open of a co-worker's file.
        int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) {
            fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (fd < 0 && errno == EEXIST)
                continue;
            // Whatever the maker's umask, every user of the folder opens
            // it; in a team's folder only the team, as the folder's own
            // lock file, so that no reader outside it holds a run up.
            struct stat dir;
            if (fd >= 0) {
                if (::stat(folder.c_str(), &dir) == 0 && teamfile::teamFolder(dir)) {
                    if (::fchown(fd, uid_t(-1), dir.st_gid) != 0) {
                        // Kept by its maker's group only: others may not open it.
                    }
                    ::fchmod(fd, 0660);
                } else {
                    ::fchmod(fd, 0644);
                }
            }
        }
        struct stat st;
        if (fd < 0)
            throw refused;
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            throw refused;
        }
        try {
            waitForLock(fd, folder, shown);
        } catch (...) {
            ::close(fd);
            throw;
        }
        // Its last holder takes the file away while he holds it: only the
        // file still under the name is the lock.
        struct stat named;
        if (::lstat(path.c_str(), &named) == 0 && sameFile(named, st)) {
            fd_ = fd;
            lockFile_ = path;
            return;
        }
        ::close(fd);
    }
}

FolderLock::~FolderLock()
{
    if (fd_ < 0)
        return;
    // Taken away while still held, so that nobody waits on it after; in a
    // folder with the sticky bit only its maker may, and it stays.
    struct stat held, named;
    if (!lockFile_.empty() && ::fstat(fd_, &held) == 0 && ::lstat(lockFile_.c_str(), &named) == 0 &&
        sameFile(held, named))
        ::unlink(lockFile_.c_str());
    ::close(fd_);
}

namespace detail {

void syncFolder(const std::string& native)
{
    const int fd = ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        // A folder the user may write but not read (a drop folder) has its
        // entries written back by the system alone.
        if (errno == EACCES)
            return;
        raiseErrno(errno, native, true);
    }
    const int answer = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    // EINVAL: a file system whose folders have nothing to sync.
    if (answer != 0 && answer != EINVAL)
        raiseErrno(answer, native, true);
}

} // namespace detail

void syncFolder(const std::string& folder)
{
    std::string native = toNative(folder);
    while (native.size() > 1 && native.back() == '/')
        native.pop_back();
    detail::syncFolder(native);
}

bool lockWaitCancelled(const std::string& reason)
{
    return reason.find(teamfile::kLockWaitCancelled) != std::string::npos;
}

std::string workingDirNative()
{
    char buf[4096];
    if (!::getcwd(buf, sizeof buf))
        return "/";
    return buf;
}

} // namespace plat
