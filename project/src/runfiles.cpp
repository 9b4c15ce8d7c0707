#include "runfiles.h"

#include "kalmor/teamfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <unordered_map>

std::string run_output_refusal(const char* path, int error)
{
    // A folder the user may not write is the reason, whoever's file stands
    // there: no file of the run can be made or replaced in it.
    if (path && (error == EACCES || error == EPERM)) {
        const std::string folder = std::filesystem::path(path).parent_path().string();
        if (::faccessat(AT_FDCWD, folder.empty() ? "." : folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0 &&
            errno == EACCES)
            return "not written: the user may not write to its folder";
    }
    struct stat st {};
    // What stands in the place is the reason whatever the system answered.
    // Worded as the platform's refusedWrite words it (his login name, else
    // "uid <n>"): this library stays below the platform.
    if (path && ::lstat(path, &st) == 0 && st.st_uid != ::geteuid()) {
        std::string owner = "uid " + std::to_string(st.st_uid);
        char buf[4096];
        struct passwd pw;
        struct passwd* found = nullptr;
        if (::getpwuid_r(st.st_uid, &pw, buf, sizeof buf, &found) == 0 && found && found->pw_name[0])
            owner = found->pw_name;
        return std::string("another user's ") + (S_ISLNK(st.st_mode) ? "link" : "file") + " (" + owner +
               "'s): only that user or an administrator may replace it";
    }
    return std::strerror(error);
}

std::FILE* open_run_file(const char* path)
{
    std::error_code ec;
    if (!path || std::filesystem::status(path, ec).type() != std::filesystem::file_type::regular)
        return nullptr;
    return std::fopen(path, "r");
}

namespace {

// The descriptor behind an output stream and the first error its writes
// met: stdio keeps only a flag, and errno is long overwritten by the time
// a stage looks.
struct sink {
    int fd;
    int error = 0;
};

// The sinks of the open output streams, by stream.
std::mutex sinks_lock;
std::unordered_map<std::FILE*, sink*> sinks;

ssize_t sink_write(void* cookie, const char* buf, std::size_t size)
{
    sink* s = static_cast<sink*>(cookie);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(s->fd, buf + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (!s->error)
                s->error = n < 0 ? errno : ENOSPC;
            return -1;
        }
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(size);
}

int sink_close(void* cookie)
{
    sink* s = static_cast<sink*>(cookie);
    {
        std::lock_guard<std::mutex> hold(sinks_lock);
        for (auto it = sinks.begin(); it != sinks.end(); ++it)
            if (it->second == s) {
                sinks.erase(it);
                break;
            }
    }
    const int code = ::close(s->fd);
    const int error = errno;
    delete s;
    errno = error;
    return code;
}

// The reason the first failed write of f gave, 0 when none failed (or f is
// no stream of open_run_output).
int first_error(std::FILE* f)
{
    std::lock_guard<std::mutex> hold(sinks_lock);
    auto it = sinks.find(f);
    return it == sinks.end() ? 0 : it->second->error;
}

std::string reason_of(int error) { return std::strerror(error ? error : EIO); }

// Another user's file under a run's name that is not the team's (planted
// in a run folder others may write to, a former member's, one others may
// write, one the group may not) is none of the run's: written into, it
// would stay his to change. It is removed, before any open that would fail
// on his rights, so the run's file is made new in its place; where the
// folder keeps it (a sticky folder) the output is refused and errno tells
// why. The rules of docs/platform.md, "Another user's file" and "A team's
// folder".
bool replace_strangers(const char* path)
{
    return ::unlink(path) == 0 || errno == ENOENT;
}

} // namespace

std::FILE* open_run_output(const char* path)
{
    if (!path || !*path) {
        errno = ENOENT;
        return nullptr;
    }
    // Not emptied on opening: only once it is known to be a plain file of
    // its own. O_NONBLOCK keeps a pipe without reader from holding the run.
    // A team's file is opened as it stands, never created: a system that
    // guards shared folders refuses an O_CREAT open of a co-worker's file.
    const int flags = O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    struct stat st {};
    int fd = -1;
    if (::lstat(path, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid != ::geteuid()) {
        if (teamfile::teamsFile(path, st)) {
            fd = ::open(path, flags);
        } else if (!replace_strangers(path)) {
            return nullptr;
        }
    }
    if (fd < 0)
        fd = ::open(path, flags | O_CREAT, 0666);
    if (fd < 0)
        return nullptr;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return nullptr;
    }
    if (st.st_uid != ::geteuid() && !teamfile::teamsFile(path, st)) {
        // Planted since the look above: made new as well.
        ::close(fd);
        if (!replace_strangers(path))
            return nullptr;
        fd = ::open(path, flags | O_CREAT | O_EXCL, 0666);
        if (fd < 0)
            return nullptr;
    }
    // The run's own file in a team's folder is the team's whatever the
    // runner's umask, so the next member's run writes into it (a
    // co-worker's stays as he has it).
    const std::string folder = std::filesystem::path(path).parent_path().string();
    if (const int error = teamfile::shareNewFile(fd, folder.empty() ? "." : folder)) {
        ::close(fd);
        errno = error;
        return nullptr;
    }
    if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 || ::ftruncate(fd, 0) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return nullptr;
    }
    sink* s = new sink{fd};
    cookie_io_functions_t io{};
    io.write = sink_write;
    io.close = sink_close;
    std::FILE* f = ::fopencookie(s, "w", io);
    if (!f) {
        const int error = errno;
        ::close(fd);
        delete s;
        errno = error;
        return nullptr;
    }
    std::lock_guard<std::mutex> hold(sinks_lock);
    sinks[f] = s;
    return f;
}

bool run_output_written(std::FILE* f, std::string* reason)
{
    if (!f)
        return true;
    if (std::fflush(f) == 0 && !std::ferror(f))
        return true;
    if (reason)
        *reason = reason_of(first_error(f));
    return false;
}

bool close_run_output(std::FILE* f, std::string* reason)
{
    if (!f)
        return true;
    bool ok = run_output_written(f, reason);
    errno = 0;
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        if (reason)
            *reason = reason_of(errno);
    }
    return ok;
}

std::string beside_listing(const char* listing, const char* name)
{
    const std::string path = listing ? listing : "";
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(name) : path.substr(0, slash + 1) + name;
}
