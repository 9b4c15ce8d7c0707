#include "kalmor/teamfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <vector>

namespace teamfile {

namespace {

bool inGroup(gid_t gid)
{
    if (gid == ::getegid())
        return true;
    const int n = ::getgroups(0, nullptr);
    if (n <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<size_t>(n));
    const int got = ::getgroups(n, groups.data());
    for (int i = 0; i < got; ++i)
        if (groups[static_cast<size_t>(i)] == gid)
            return true;
    return false;
}

// Looks a record of the user or group database up, growing the buffer
// while the record does not fit. False when there is none.
template <typename Record, typename Key, typename Lookup>
bool lookUp(Lookup lookup, Key key, Record& record, std::vector<char>& buf)
{
    buf.resize(16384);
    for (;;) {
        Record* found = nullptr;
        const int err = lookup(key, &record, buf.data(), buf.size(), &found);
        if (err == ERANGE && buf.size() < (size_t(1) << 24)) {
            buf.resize(buf.size() * 2);
            continue;
        }
        return err == 0 && found;
    }
}

std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool lookAt(const std::string& path, struct stat& folder, struct stat& file)
{
    return ::lstat(path.c_str(), &file) == 0 && ::stat(folderOf(path).c_str(), &folder) == 0;
}

} // namespace

bool memberOf(uid_t user, gid_t group)
{
    struct passwd pw;
    std::vector<char> userBuf;
    if (!lookUp(::getpwuid_r, user, pw, userBuf))
        return false;
    if (pw.pw_gid == group)
        return true;
    struct group gr;
    std::vector<char> groupBuf;
    if (!lookUp(::getgrgid_r, group, gr, groupBuf) || !gr.gr_mem)
        return false;
    for (char** name = gr.gr_mem; *name; ++name)
        if (std::strcmp(*name, pw.pw_name) == 0)
            return true;
    return false;
}

bool privateGroup(gid_t gid)
{
    if (gid != ::getegid())
        return false;
    struct passwd pw;
    std::vector<char> userBuf;
    if (!lookUp(::getpwuid_r, ::geteuid(), pw, userBuf))
        return false;
    struct group gr;
    std::vector<char> groupBuf;
    if (!lookUp(::getgrgid_r, gid, gr, groupBuf))
        return false;
    return std::strcmp(pw.pw_name, gr.gr_name) == 0 && (!gr.gr_mem || !gr.gr_mem[0]);
}

bool teamFolder(const struct stat& folder)
{
    return S_ISDIR(folder.st_mode) && (folder.st_mode & S_IWOTH) == 0 && (folder.st_mode & S_IWGRP) != 0;
}

bool membersFile(const struct stat& folder, const struct stat& file)
{
    // A link is never a member's: it may lead anywhere. A file of a second
    // name would be changed there too by a write in place. A file others
    // may write, or one a former member still owns, would leave what the
    // team writes into it to somebody outside the team to change.
    return teamFolder(folder) && S_ISREG(file.st_mode) && file.st_nlink == 1 && file.st_uid != ::geteuid() &&
           (file.st_mode & S_IWOTH) == 0 && file.st_gid == folder.st_gid && inGroup(folder.st_gid) &&
           memberOf(file.st_uid, folder.st_gid);
}

bool teamsFile(const struct stat& folder, const struct stat& file)
{
    return (file.st_mode & S_IWGRP) != 0 && membersFile(folder, file);
}

bool membersFile(const std::string& path)
{
    struct stat folder, file;
    return lookAt(path, folder, file) && membersFile(folder, file);
}

bool teamsFile(const std::string& path)
{
    struct stat folder, file;
    return lookAt(path, folder, file) && teamsFile(folder, file);
}

bool teamsFile(const std::string& path, const struct stat& file)
{
    struct stat folder;
    return ::stat(folderOf(path).c_str(), &folder) == 0 && teamsFile(folder, file);
}

bool writtenInPlace(const std::string& path)
{
    struct stat folder, file;
    const uid_t me = ::geteuid();
    return me != 0 && lookAt(path, folder, file) && teamsFile(folder, file) && (folder.st_mode & S_ISVTX) != 0 &&
           folder.st_uid != me;
}

int shareNewFolder(const std::string& path)
{
    std::string dir = path;
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat made, parent;
    int err = 0;
    if (::fstat(fd, &made) != 0 || ::stat(folderOf(dir).c_str(), &parent) != 0) {
        err = errno;
    } else if (teamFolder(parent) && made.st_uid == ::geteuid() && made.st_gid == parent.st_gid &&
               inGroup(made.st_gid)) {
        // Only a member's change keeps the setgid bit; the owner's rights
        // go to the group, never more.
        const mode_t now = made.st_mode & 07777;
        const mode_t team = now | ((now & S_IRWXU) >> 3);
        if (team != now && ::fchmod(fd, team) != 0)
            err = errno;
    }
    ::close(fd);
    return err;
}

int shareNewFile(int fd, const std::string& folder, mode_t widest)
{
    struct stat dir;
    return ::stat(folder.c_str(), &dir) != 0 ? errno : shareNewFile(fd, dir, widest);
}

int shareNewFile(int fd, const struct stat& dir, mode_t widest)
{
    struct stat file;
    if (::fstat(fd, &file) != 0)
        return errno;
    if (!teamFolder(dir) || !S_ISREG(file.st_mode) || file.st_uid != ::geteuid() || !inGroup(dir.st_gid) ||
        privateGroup(dir.st_gid))
        return 0;
    // Only the team's group is given rights: a file of the maker's own
    // primary group (a folder without the setgid bit) is handed to the
    // team first, as the folder's lock file is.
    if (file.st_gid != dir.st_gid && ::fchown(fd, uid_t(-1), dir.st_gid) != 0)
        return errno;
    const mode_t now = file.st_mode & 0777;
    const mode_t given = ((now & S_IRWXU) >> 3) & ((widest & (S_IRGRP | S_IXGRP)) | S_IWGRP);
    // The change of group has dropped any set-ID bit already; none is given.
    if ((now | given) != (file.st_mode & 07777) && ::fchmod(fd, now | given) != 0)
        return errno;
    return 0;
}

bool mayLock(const struct stat& folder)
{
    const uid_t me = ::geteuid();
    return !teamFolder(folder) || me == 0 || memberOf(me, folder.st_gid);
}

std::string notOfTheTeam(const std::string& folder)
{
    std::string team = "?";
    struct stat dir;
    struct group gr;
    std::vector<char> buf;
    if (::stat(folder.c_str(), &dir) == 0)
        team = lookUp(::getgrgid_r, dir.st_gid, gr, buf) && gr.gr_name[0] ? std::string(gr.gr_name)
                                                                          : "gid " + std::to_string(dir.st_gid);
    return " is its team's (group " + team + "): the user is no member of it and changes nothing there.";
}

int copyInPlace(const std::string& staged, const std::string& path)
{
    std::string bytes;
    {
        const int in = ::open(staged.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (in < 0)
            return errno;
        char buf[65536];
        for (;;) {
            const ssize_t r = ::read(in, buf, sizeof buf);
            if (r < 0 && errno == EINTR)
                continue;
            if (r < 0) {
                const int e = errno;
                ::close(in);
                return e;
            }
            if (r == 0)
                break;
            bytes.append(buf, static_cast<size_t>(r));
        }
        ::close(in);
    }
    // Not created, not followed, not waited on: the file looked at before
    // must still be there, and still be the team's.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == ELOOP ? EPERM : errno;
    struct stat file;
    if (::fstat(fd, &file) != 0 || !teamsFile(path, file)) {
        ::close(fd);
        return EPERM;
    }
    int err = 0;
    for (size_t off = 0; off < bytes.size() && !err;) {
        const ssize_t w = ::pwrite(fd, bytes.data() + off, bytes.size() - off, static_cast<off_t>(off));
        if (w < 0 && errno != EINTR)
            err = errno;
        else if (w > 0)
            off += static_cast<size_t>(w);
    }
    if (!err && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0)
        err = errno;
    if (!err && ::fsync(fd) != 0)
        err = errno;
    if (::close(fd) != 0 && !err)
        err = errno;
    return err;
}

namespace {

// How long a wait for a folder's lock goes on unsaid, and again after each
// answer to wait on; how often the lock is tried meanwhile.
constexpr int kUnsaidMs = 2000;
constexpr int kTryEveryMs = 20;

constexpr const char* kLockFile = ".kalmor-lock";

bool mayWrite(int dir)
{
    return ::faccessat(dir, ".", W_OK, AT_EACCESS) == 0;
}

// Opens a team's folder's lock file, making it where it is missing: -1 with
// errno where it cannot be, with `none` where the user may not write the
// folder (then he needs no lock there).
int openLockFile(int dir, const struct stat& folder, bool& none)
{
    none = false;
    for (;;) {
        int fd = ::openat(dir, kLockFile, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) {
            fd = ::openat(dir, kLockFile, O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0660);
            if (fd < 0 && errno == EEXIST)
                continue;   // another member made it meanwhile
            // The team's, whatever the maker's umask and primary group:
            // others may not even open it.
            struct stat made;
            if (fd >= 0 && (::fstat(fd, &made) != 0 ||
                            (made.st_gid != folder.st_gid && ::fchown(fd, uid_t(-1), folder.st_gid) != 0) ||
                            ::fchmod(fd, 0660) != 0)) {
                const int e = errno;
                ::unlinkat(dir, kLockFile, 0);
                ::close(fd);
                errno = e;
                return -1;
            }
        }
        if (fd < 0) {
            const int e = errno;
            none = (e == EACCES || e == EPERM || e == EROFS) && !mayWrite(dir);
            errno = e;
            return -1;
        }
        struct stat st;
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            const int e = S_ISREG(st.st_mode) ? errno : EINVAL;
            ::close(fd);
            errno = e;
            return -1;
        }
        return fd;
    }
}

} // namespace

int waitFor(const std::function<int()>& attempt, const std::function<bool()>& goOn)
{
    for (int waited = 0;; waited += kTryEveryMs) {
        if (const int e = attempt(); e != EWOULDBLOCK)
            return e;
        if (waited >= kUnsaidMs) {
            if (!goOn || !goOn())
                return ECANCELED;
            waited = 0;
        }
        ::usleep(kTryEveryMs * 1000);
    }
}

int relockFolder(int fd, bool exclusive, const std::function<bool()>& goOn)
{
    return waitFor(
        [&] {
            if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0)
                return 0;
            return errno == EINTR ? EWOULDBLOCK : errno;
        },
        goOn);
}

int lockFolder(const std::string& folder, bool exclusive, const std::function<bool()>& goOn, int& fd)
{
    fd = -1;
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return errno;
    struct stat st;
    if (::fstat(dir, &st) != 0) {
        const int e = errno;
        ::close(dir);
        return e;
    }
    // A folder only its owner may write, or one everybody may write to,
    // is locked itself: there every reader is a writer or nobody's team.
    int lock = dir;
    if (teamFolder(st)) {
        // Whoever made the lock file: a former member still owns the one he
        // made, and would hold the team up, or change its files unlocked.
        // A reader among them reads as a reader outside the team does.
        if (!mayLock(st)) {
            const bool writes = exclusive && mayWrite(dir);
            ::close(dir);
            return writes ? EPERM : 0;
        }
        bool none = false;
        lock = openLockFile(dir, st, none);
        const int e = errno;
        ::close(dir);
        if (lock < 0)
            return none ? 0 : e;
    }
    if (const int e = relockFolder(lock, exclusive, goOn)) {
        ::close(lock);
        return e;
    }
    fd = lock;
    return 0;
}

} // namespace teamfile
