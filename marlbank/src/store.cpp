// A folder's files during one operation, and how changes land: every changed
// file is written in full beside the old one, then a commit record naming
// them is put in place, then each is renamed over its old file. Whoever next
// locks the folder finishes a commit whose record exists and throws away
// files staged without one, so the folder always holds the old or the new
// content. docs/point-database.md describes the scheme.
#include "internal.h"
#include "marlbankTesting.h"

#include "kalmor/teamfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <set>
#include <utility>

namespace marlbank::testhook {

namespace {
WriteHook& hook()
{
    static WriteHook h;
    return h;
}
int& hookCount()
{
    static int n = 0;
    return n;
}
} // namespace

void setWriteHook(WriteHook h)
{
    hook() = std::move(h);
    hookCount() = 0;
}

} // namespace marlbank::testhook

namespace marlbank::detail {

int writeAll(int fd, const std::string& bytes)
{
    for (size_t off = 0; off < bytes.size();) {
        const ssize_t w = ::write(fd, bytes.data() + off, bytes.size() - off);
        if (w < 0) {
            if (errno != EINTR)
                return errno;
        } else {
            off += size_t(w);
        }
    }
    return 0;
}

namespace {

// Names of our own working files start with "." so that no listing of the
// folder shows them.
constexpr const char* kPrefix = ".marlbank-";
constexpr const char* kStaged = ".marlbank-new-";
constexpr const char* kRecord = ".marlbank-commit";
constexpr const char* kRecordTmp = ".marlbank-commit-tmp";
constexpr const char* kRecordEnd = "end";

void step(const std::string& what)
{
    auto& h = testhook::hook();
    if (h)
        h(++testhook::hookCount(), what);
}

// Folders this process holds locked: a second lock of the same folder from
// this process would wait for itself.
std::set<std::pair<unsigned long long, unsigned long long>>& heldFolders()
{
    static std::set<std::pair<unsigned long long, unsigned long long>> held;
    return held;
}

bool existsAt(int dir, const std::string& name)
{
    struct stat st;
    return ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

void syncDir(int dir)
{
    if (::fsync(dir) != 0 && errno != EINVAL)
        raiseErrno(errno);
}

// Writes `bytes` to a new file `name` in the folder and flushes it to disk.
// The file is made new: whatever stands under the name (a link or a file
// another user planted in a shared folder, which recovery could not remove)
// is refused, never followed or truncated. `shown` names it.
void writeDurable(int dir, const std::string& name, const std::string& bytes, mode_t mode, const std::string& shown)
{
    const int fd = ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST)
            throw DbError(75, "file " + shown + ": already there, not a working file this update made", shown);
        raiseErrno(errno, false, shown);
    }
    int err = writeAll(fd, bytes);
    if (!err && mode != 0 && ::fchmod(fd, mode) != 0)
        err = errno;
    // In a team's folder the database's files and its commit record are the
    // team's whatever the updater's umask: the next member finishes his
    // killed update, and changes the files he leaves.
    struct stat folder;
    if (!err)
        err = ::fstat(dir, &folder) != 0 ? errno : teamfile::shareNewFile(fd, folder);
    if (!err && ::fsync(fd) != 0)
        err = errno;
    if (::close(fd) != 0 && !err)
        err = errno;
    if (err) {
        ::unlinkat(dir, name.c_str(), 0);   // made new above: ours to remove
        raiseErrno(err);
    }
}

mode_t userMask()
{
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

[[noreturn]] void refuseLink(const std::string& shown)
{
    throw DbError(75, "file " + shown + ": a link, not a file of the point database", shown);
}

// `shown` names the file in a refusal.
// `seen`, where given, gets the file's status as it was read.
std::string readAt(int dir, const std::string& name, bool& present, const std::string& shown,
                   struct stat* seen = nullptr)
{
    present = false;
    // Opened without waiting: a pipe in a database file's place is refused
    // below, never waited on. A link is refused too: it leads out of the
    // folder, to whatever file the one who placed it chose.
    const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) {
        const int e = errno;
        struct stat st;
        if (e == ENOENT)
            return {};
        if (e == ELOOP && ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
            refuseLink(shown);
        raiseErrno(e);
    }
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int e = S_ISREG(st.st_mode) ? errno : ENODEV;
        const bool folder = S_ISDIR(st.st_mode);
        ::close(fd);
        raiseErrno(folder ? EISDIR : e);
    }
    // Every file is read whole at every operation: one no database could
    // grow to is refused before it takes the time and memory.
    if (st.st_size > kLargestFile) {
        ::close(fd);
        throw DbError(75,
                      "file " + shown + ": larger than any point database file of the suite (more than " +
                          std::to_string(kLargestFile >> 20) + " MB), not a file to read",
                      shown);
    }
    std::string bytes;
    char buf[65536];
    for (;;) {
        const ssize_t r = ::read(fd, buf, sizeof buf);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            const int e = errno;
            ::close(fd);
            raiseErrno(e);
        }
        if (r == 0)
            break;
        bytes.append(buf, size_t(r));
    }
    ::close(fd);
    present = true;
    if (seen)
        *seen = st;
    return bytes;
}

long long changedAt(const struct stat& st)
{
    return static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
}

std::vector<std::string> entries(int dir)
{
    std::vector<std::string> names;
    const int fd = ::dup(dir);
    if (fd < 0)
        raiseErrno(errno);
    DIR* d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        raiseErrno(errno);
    }
    ::rewinddir(d);
    while (dirent* e = ::readdir(d))
        names.emplace_back(e->d_name);
    ::closedir(d);
    return names;
}

bool ours(const std::string& name) { return name.rfind(kPrefix, 0) == 0; }

// The names a complete commit record lists; empty when it is not complete.
std::vector<std::string> recordNames(const std::string& record, bool& complete)
{
    std::vector<std::string> names;
    complete = false;
    size_t pos = 0;
    while (pos < record.size()) {
        const size_t nl = record.find('\n', pos);
        if (nl == std::string::npos)
            return {};
        const std::string line = record.substr(pos, nl - pos);
        pos = nl + 1;
        if (line == kRecordEnd) {
            complete = pos == record.size();
            return complete ? names : std::vector<std::string>{};
        }
        if (line.empty() || line[0] == '.' || line.find('/') != std::string::npos)
            return {};
        names.push_back(line);
    }
    return {};
}

// Whether a working file (`file`, looked at itself) is one an update of
// this database made: the user's own, the folder owner's (the database's
// own folder, shared by its users), or a co-worker's in a team's folder
// without the sticky bit, where the user may finish his change as his
// own. Another user's, planted in a folder others may write to, is never
// carried out. The rules of docs/platform.md, "Another user's file" and
// "A team's folder".
bool updatersOwn(int dir, const struct stat& file)
{
    struct stat folder;
    if (file.st_uid == ::geteuid())
        return true;
    if (::fstat(dir, &folder) != 0)
        return false;
    return file.st_uid == folder.st_uid || (!(folder.st_mode & S_ISVTX) && teamfile::teamsFile(folder, file));
}

[[noreturn]] void refuseOthers(const std::string& shown, const std::string& what)
{
    throw DbError(75,
                  "file " + shown + ": another user's file, not " + what +
                      " of an update of this database: the change is not carried out",
                  shown);
}

// Renames every staged file of the record over its target (those already
// renamed are gone), then drops the record. Only a plain file is put in
// place: a link under a staged name is none of ours (a record and links
// planted in a shared folder), and would lead the database out of it.
// Another user's staged file refuses the whole change before any rename.
void install(int dir, const std::vector<std::string>& names, bool hooked, const std::string& folder)
{
    for (const auto& n : names) {
        struct stat st;
        const std::string staged = kStaged + n;
        if (::fstatat(dir, staged.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !updatersOwn(dir, st))
            refuseOthers(folder + staged, "a staged file");
    }
    for (const auto& n : names) {
        if (hooked)
            step("install " + n);
        const std::string staged = kStaged + n;
        struct stat st;
        if (::fstatat(dir, staged.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (::renameat(dir, staged.c_str(), dir, n.c_str()) != 0 && errno != ENOENT)
            raiseErrno(errno, false, folder + n);
    }
    syncDir(dir);
    if (hooked)
        step("finish");
    if (::unlinkat(dir, kRecord, 0) != 0 && errno != ENOENT)
        raiseErrno(errno);
    syncDir(dir);
}

// Finishes a committed change and throws away anything staged without a
// record. Throws when a committed change cannot be finished.
void recover(int dir, const std::string& folder)
{
    bool present = false;
    struct stat st;
    if (::fstatat(dir, kRecord, &st, AT_SYMLINK_NOFOLLOW) == 0 && !updatersOwn(dir, st))
        refuseOthers(folder + kRecord, "a commit record");
    const std::string record = readAt(dir, kRecord, present, folder + kRecord);
    if (present) {
        bool complete = false;
        const auto names = recordNames(record, complete);
        if (complete)
            install(dir, names, false, folder);
        else if (::unlinkat(dir, kRecord, 0) != 0 && errno != ENOENT)
            raiseErrno(errno);
    }
    for (const auto& n : entries(dir))
        if (ours(n))
            ::unlinkat(dir, n.c_str(), 0);   // a leftover that cannot go does no harm
}

bool needsRecovery(int dir)
{
    for (const auto& n : entries(dir))
        if (ours(n))
            return true;
    return false;
}

} // namespace

Store::Store(const std::string& folder, bool forWriting, const LockWait& wait)
    : folder_(folder), writing_(forWriting), wait_(wait)
{
    if (folder_.empty())
        raise(ErrPathNotFound);
    if (folder_.back() == '\\')
        folder_.back() = '/';
    else if (folder_.back() != '/')
        folder_ += '/';
    fd_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0)
        raiseErrno(errno == ENOENT ? ENOTDIR : errno, true);
    struct stat st;
    if (::fstat(fd_, &st) != 0) {
        ::close(fd_);
        raiseErrno(errno, true);
    }
    dev_ = st.st_dev;
    ino_ = st.st_ino;
    if (heldFolders().count({dev_, ino_})) {
        // This process changes the folder right now (an open unit). A writer
        // would wait for itself; a reader sees the files as they are, since a
        // unit changes nothing before its commit.
        if (writing_) {
            ::close(fd_);
            raise(ErrPermissionDenied);
        }
        return;
    }
    // The folder's lock, one for the whole suite; a wait for it asks the
    // caller's `wait` every two seconds.
    const std::string shown = shownFolder();
    const std::function<bool()> goOn = [&] { return wait && wait(shown); };
    const auto locking = [&](int e) {
        if (e == ECANCELED)
            throw DbError(ErrPermissionDenied,
                          "The folder " + shown + teamfile::kLockWaitCancelled + ", nothing was " +
                              (writing_ ? "changed." : "read."),
                          shown);
        if (e == EPERM)
            throw DbError(ErrPermissionDenied, "The folder " + shown + teamfile::notOfTheTeam(folder_), shown);
        if (e != 0)
            raiseErrno(e, true);
    };
    try {
        locking(teamfile::lockFolder(folder_, writing_, goOn, lockFd_));
        if (lockFd_ < 0) {
            // A team's folder the user may not write: nothing to change
            // there, and nothing of his holds the team up while he reads.
            if (writing_)
                raise(ErrPermissionDenied);
            unlocked_ = true;
            waitForNoChange(goOn);
            return;
        }
        if (writing_) {
            recover(fd_, folder_);
        } else if (needsRecovery(fd_)) {
            locking(teamfile::relockFolder(lockFd_, true, goOn));
            recover(fd_, folder_);
            ::flock(lockFd_, LOCK_SH);
        }
    } catch (...) {
        if (lockFd_ >= 0)
            ::close(lockFd_);
        ::close(fd_);
        throw;
    }
    ownsLock_ = true;
    heldFolders().insert({dev_, ino_});
}

// A reader without the lock starts where no change has begun: a commit
// record is a change under way, or one killed that the next member who
// writes the folder finishes.
void Store::waitForNoChange(const std::function<bool()>& goOn) const
{
    const int e = teamfile::waitFor([&] { return existsAt(fd_, kRecord) ? EWOULDBLOCK : 0; }, goOn);
    if (e == ECANCELED)
        throw DbError(ErrPermissionDenied,
                      "The folder " + shownFolder() + teamfile::kLockWaitCancelled + ", nothing was read.",
                      shownFolder());
}

bool Store::unchanged() const
{
    if (!unlocked_)
        return true;
    if (existsAt(fd_, kRecord))
        return false;
    // A change renames a new file over each file it changes: a file read
    // is unchanged while its name still leads to the very file read.
    for (const auto& [name, f] : files_) {
        struct stat st;
        const bool present = ::fstatat(fd_, f.actual.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        if (present != f.present || (present && (st.st_ino != f.ino || changedAt(st) != f.changedAt)))
            return false;
    }
    return true;
}

void Store::changedUnder(int attempt) const
{
    ::usleep(20 * 1000);
    // A try takes a few milliseconds: tries crossed by changes for about
    // two seconds are a wait like any other.
    if (attempt % 100 == 0 && !(wait_ && wait_(shownFolder())))
        throw DbError(ErrPermissionDenied,
                      "The folder " + shownFolder() + teamfile::kLockWaitCancelled + ", nothing was read.",
                      shownFolder());
}

std::string Store::shownFolder() const
{
    return folder_.size() > 1 ? folder_.substr(0, folder_.size() - 1) : folder_;
}

Store::~Store()
{
    if (ownsLock_)
        heldFolders().erase({dev_, ino_});
    if (lockFd_ >= 0)
        ::close(lockFd_);   // releases the lock
    ::close(fd_);
}

bool Store::sameFolder(const std::string& folder) const
{
    std::string p = folder;
    if (!p.empty() && p.back() == '\\')
        p.pop_back();
    struct stat st;
    return !p.empty() && ::stat(p.c_str(), &st) == 0 && st.st_dev == dev_ && st.st_ino == ino_;
}

// Each name resolves to the existing file of that name in any letter case
// (the first in byte order), as every path of the suite does.
std::string Store::resolve(const std::string& name) const
{
    if (existsAt(fd_, name))
        return name;
    std::string best;
    const std::string want = upper(name);
    for (const auto& n : entries(fd_))
        if (!n.empty() && n[0] != '.' && upper(n) == want && (best.empty() || n < best))
            best = n;
    return best.empty() ? name : best;
}

Store::File& Store::load(const std::string& name)
{
    auto it = files_.find(name);
    if (it != files_.end())
        return it->second;
    File f;
    f.actual = resolve(name);
    struct stat seen {};
    f.bytes = readAt(fd_, f.actual, f.present, folder_ + f.actual, &seen);
    f.ino = seen.st_ino;
    f.changedAt = changedAt(seen);
    return files_.emplace(name, std::move(f)).first->second;
}

const std::string& Store::read(const std::string& name)
{
    // A name without a base (an unknown kind) names no file of a database.
    if (name.empty() || name[0] == '.')
        raise(ErrFileNotFound);
    File& f = load(name);
    if (!f.present)
        raise(ErrFileNotFound);
    return f.bytes;
}

bool Store::exists(const std::string& name)
{
    if (name.empty() || name[0] == '.')
        return false;
    return load(name).present;
}

void Store::put(const std::string& name, std::string bytes)
{
    if (name.empty() || name[0] == '.' || name.find('/') != std::string::npos)
        raise(ErrBadFileName);
    File& f = load(name);
    f.bytes = std::move(bytes);
    f.present = true;
    f.changed = true;
    f.derived = {};
}

std::string& Store::edit(const std::string& name)
{
    File& f = load(name);
    if (!f.present)
        raise(ErrFileNotFound);
    f.changed = true;
    return f.bytes;
}

Derived& Store::derived(const std::string& name)
{
    read(name);
    return load(name).derived;
}

void Store::discard() { files_.clear(); }

void Store::commit()
{
    std::vector<std::pair<std::string, const File*>> changed;
    for (const auto& [name, f] : files_)
        if (f.changed)
            changed.emplace_back(f.actual, &f);
    if (changed.empty()) {
        files_.clear();
        return;
    }
    // A file the user may not rename over (another user's, in a folder whose
    // sticky bit leaves it to its owner, the folder's owner and root) would
    // stop the change half-way through: judged before anything is written.
    struct stat folder;
    if (::fstat(fd_, &folder) != 0)
        raiseErrno(errno, true);
    const uid_t me = ::geteuid();
    for (const auto& [actual, f] : changed) {
        struct stat st;
        if (me != 0 && (folder.st_mode & S_ISVTX) && folder.st_uid != me &&
            ::fstatat(fd_, actual.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_uid != me) {
            files_.clear();
            throw DbError(75,
                          "file " + folder_ + actual +
                              ": another user's file, which only its owner may replace in this folder: the "
                              "change is not carried out",
                          folder_ + actual);
        }
    }
    std::string record;
    // The working files this commit made, the only ones it may remove.
    std::vector<std::string> made;
    try {
        for (const auto& [actual, f] : changed) {
            step("stage " + actual);
            // The new file keeps the rights of the one it replaces when that
            // is a file of the database's own, never set-ID bits nor more
            // than the user's default (mode 0: a new file's); a link put in
            // its place since it was read is refused, as at reading.
            struct stat st;
            mode_t mode = 0;
            if (::fstatat(fd_, actual.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
                if (S_ISLNK(st.st_mode))
                    refuseLink(folder_ + actual);
                if (updatersOwn(fd_, st))
                    mode = st.st_mode & 0777 & ~userMask();
            }
            const std::string staged = kStaged + actual;
            writeDurable(fd_, staged, f->bytes, mode, folder_ + staged);
            made.push_back(staged);
            record += actual + "\n";
        }
        record += std::string(kRecordEnd) + "\n";
        step("record");
        writeDurable(fd_, kRecordTmp, record, 0, folder_ + kRecordTmp);
        made.push_back(kRecordTmp);
        step("commit");
        if (::renameat(fd_, kRecordTmp, fd_, kRecord) != 0)
            raiseErrno(errno);
    } catch (...) {
        for (const auto& n : made)
            ::unlinkat(fd_, n.c_str(), 0);
        files_.clear();
        throw;
    }
    files_.clear();
    // The change has happened. Putting it in place may still fail (a full
    // disk, a kill): the next operation on the folder then finishes it.
    std::vector<std::string> names;
    for (const auto& c : changed)
        names.push_back(c.first);
    try {
        syncDir(fd_);
        install(fd_, names, true, folder_);
    } catch (const DbError&) {
    }
}

} // namespace marlbank::detail
