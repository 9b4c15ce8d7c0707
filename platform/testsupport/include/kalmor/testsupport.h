// What every module's tests share: a scratch folder that cleans up after
// itself, a private Windows directory with mapped drives (so no test touches
// the user's configuration), and byte-exact file I/O.
#pragma once

#include "kalmor/paths.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace fs = std::filesystem;

// Another user of the machine (the system's "nobody"), who plants files in
// a folder others may write to.
inline constexpr unsigned kAnotherUser = 65534;

// Gives `p` (a link itself, not its target) to kAnotherUser. Only root may:
// without it the test fails, saying why, for a test of another user's files
// that plants none proves nothing.
[[nodiscard]] inline bool giveToAnotherUser(const fs::path& p)
{
    if (::lchown(p.c_str(), kAnotherUser, kAnotherUser) == 0)
        return true;
    ADD_FAILURE() << "can not give " << p << " to another user (uid " << kAnotherUser
                  << "): planting another user's file takes root (" << std::strerror(errno) << ")";
    return false;
}

// The user of the shared-folder tests who is not root: an account of no
// one on the machine (the tests run as root, who may replace anybody's
// file, so a step run as root proves nothing of the user's).
inline constexpr unsigned kSecondUser = 64242;

// The user a step runs as beside kAnotherUser's files: a third one, not
// root (root may rename over anybody's file in a sticky folder).
inline constexpr unsigned kThirdUser = 65533;

// The team's group of the shared-folder tests, and a user who has left it
// but still owns files of it (his last runs' listings and reports).
inline constexpr unsigned kTeamGroup = 64300;
inline constexpr unsigned kFormerMember = 64243;

// A user of no account at all: the user database names him nowhere.
inline constexpr unsigned kUserWithoutAccount = 64244;

// The accounts of the shared-folder tests as the user and group database
// gives them to a step run as another user: the team's members are
// kAnotherUser and kSecondUser, listed in the group, and kThirdUser, of it
// as his primary group; kFormerMember is in neither.
inline const char* const kTestAccounts = "second:x:64242:64242::/nonexistent:/usr/sbin/nologin\n"
                                         "third:x:65533:64300::/nonexistent:/usr/sbin/nologin\n"
                                         "former:x:64243:64243::/nonexistent:/usr/sbin/nologin\n";
inline std::string testGroups()
{
    const ::passwd* another = ::getpwuid(kAnotherUser);
    return "team:x:64300:" + std::string(another ? another->pw_name : "nobody") + ",second\nformer:x:64243:\n";
}

namespace detail {

// Lays `path` (/etc/passwd, /etc/group) out again in this process's own
// view of the mounts with `extra` lines added: a copy, bound over it and
// unlinked, which nobody outside the process sees.
inline bool withLines(const char* path, const std::string& extra)
{
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (!bytes.empty() && bytes.back() != '\n')
        bytes += '\n';
    bytes += extra;
    std::string copy = (fs::temp_directory_path() / "kalmor-accounts-XXXXXX").string();
    const int fd = ::mkstemp(copy.data());
    if (fd < 0)
        return false;
    bool ok = ::fchmod(fd, 0644) == 0;
    for (size_t off = 0; ok && off < bytes.size();) {
        const ::ssize_t w = ::write(fd, bytes.data() + off, bytes.size() - off);
        ok = w > 0;
        off += ok ? size_t(w) : 0;
    }
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::mount(copy.c_str(), path, nullptr, MS_BIND, nullptr) == 0;
    ::unlink(copy.c_str());
    return ok;
}

// Gives this process (a child about to become another user) a view of the
// mounts of its own in which the database holds the test accounts. The
// view is made private first, so nothing of it reaches the machine's.
inline bool useTestAccounts()
{
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           withLines("/etc/passwd", kTestAccounts) && withLines("/etc/group", testGroups());
}

} // namespace detail

// What a step run as another user answered: its exit status (98 when it
// did not end by itself) and the words it handed back.
struct StepAnswer {
    int status = -1;
    std::string said;
};

// A step started as another user and not yet awaited (startAsUser).
struct StartedStep {
    pid_t pid = -1;
    int words = -1;
    unsigned uid = 0, gid = 0;
};

// Starts `step` in a child process as user `uid` with `gid` as its one group
// and `mask` as its umask, the database holding the test accounts
// (kTestAccounts, testGroups()); `step` returns the exit status and may set
// the words handed back. awaitStep takes its answer. A test that has two
// steps under way at once starts both from one thread, and from the thread
// that has no other running: a child forked while another thread of the
// test holds a lock of the C library or of the sanitizers' runtime may wait
// for it for ever. Only root may become another user: without it the test
// fails, saying why, and the step is not started.
inline StartedStep startAsUser(unsigned uid, unsigned gid, ::mode_t mask, const std::function<int(std::string&)>& step)
{
    StartedStep started;
    started.uid = uid;
    started.gid = gid;
    if (::geteuid() != 0) {
        ADD_FAILURE() << "can not run a step as user " << uid << ": becoming another user takes root";
        return started;
    }
    int words[2];
    if (::pipe(words) != 0) {
        ADD_FAILURE() << "no pipe: " << std::strerror(errno);
        return started;
    }
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(words[0]);
        if (!detail::useTestAccounts())
            ::_exit(96);
        const ::gid_t group = gid;
        if (::setgroups(1, &group) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(99);
        ::umask(mask);
        std::string said;
        int status = 97;
        try {
            status = step(said);
        } catch (...) {
        }
        for (size_t off = 0; off < said.size();) {
            const ::ssize_t w = ::write(words[1], said.data() + off, said.size() - off);
            if (w <= 0)
                break;
            off += size_t(w);
        }
        ::_exit(status);
    }
    ::close(words[1]);
    if (pid < 0) {
        ADD_FAILURE() << "no child process: " << std::strerror(errno);
        ::close(words[0]);
        return started;
    }
    started.pid = pid;
    started.words = words[0];
    return started;
}

// The answer of a step startAsUser started: its words once it has ended.
inline StepAnswer awaitStep(StartedStep& started)
{
    StepAnswer answer;
    if (started.pid < 0)
        return answer;
    char buf[4096];
    for (::ssize_t r; (r = ::read(started.words, buf, sizeof buf)) != 0;) {
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            break;
        answer.said.append(buf, size_t(r));
    }
    ::close(started.words);
    int status = 0;
    while (::waitpid(started.pid, &status, 0) < 0 && errno == EINTR) {
    }
    started.pid = -1;
    answer.status = WIFEXITED(status) ? WEXITSTATUS(status) : 98;
    if (answer.status == 99)
        ADD_FAILURE() << "can not become user " << started.uid << " (group " << started.gid << ")";
    if (answer.status == 96)
        ADD_FAILURE() << "can not give the step as user " << started.uid
                      << " the test accounts: a view of the mounts of its own takes root";
    return answer;
}

// Runs `step` as startAsUser does and waits for its answer.
inline StepAnswer runAsUser(unsigned uid, unsigned gid, ::mode_t mask, const std::function<int(std::string&)>& step)
{
    StartedStep started = startAsUser(uid, gid, mask, step);
    return awaitStep(started);
}

inline std::string readBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates the parent folders as needed.
inline void writeBytes(const fs::path& p, const std::string& bytes)
{
    if (p.has_parent_path())
        fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// Puts another user's file in the place of `p`, whatever stood there: his
// plain file holding `bytes` with the rights `mode` (set-ID bits included,
// given after the change of owner, which drops them), or with `mode` 0 his
// link to `linkTarget`. Fails the test as giveToAnotherUser does.
[[nodiscard]] inline bool plantAnotherUsers(const fs::path& p, const std::string& bytes, unsigned mode,
                                            const fs::path& linkTarget)
{
    std::error_code ec;
    fs::remove(p, ec);
    if (mode == 0) {
        fs::create_symlink(linkTarget, p);
        return giveToAnotherUser(p);
    }
    writeBytes(p, bytes);
    if (!giveToAnotherUser(p))
        return false;
    if (::chmod(p.c_str(), mode) == 0)
        return true;
    ADD_FAILURE() << "can not give " << p << " the rights " << std::oct << mode << ": " << std::strerror(errno);
    return false;
}

// Runs `step` in a child process as kThirdUser and returns what it returned
// (its words, a refusal's say). Only root may become another user: without
// it the test fails, saying why. A child that dies or cannot become the
// user fails the test too.
inline std::string runAsThirdUser(const std::function<std::string()>& step)
{
    const ::mode_t mask = ::umask(0);
    ::umask(mask);
    const StepAnswer answer = runAsUser(kThirdUser, kThirdUser, mask, [&](std::string& said) {
        try {
            said = step();
        } catch (const std::exception& e) {
            said = std::string("uncaught: ") + e.what();
        } catch (...) {
            said = "uncaught";
        }
        return 0;
    });
    if (answer.status != 0)
        ADD_FAILURE() << "the step as uid " << kThirdUser << " did not end well (status " << answer.status << ")";
    return answer.said;
}

// Lines ended by CR LF, as the suite writes its text files.
inline std::string crlf(const std::vector<std::string>& lines)
{
    std::string s;
    for (const auto& l : lines)
        s += l + "\r\n";
    return s;
}

inline std::string crlf(std::initializer_list<std::string> lines)
{
    return crlf(std::vector<std::string>(lines));
}

// Folders below `under`, made, nested until the path is over `length`
// characters: names with blanks, dots and parentheses, as a user's tree has
// them ("Survey data (2026)", "bridge.north v1.2", ...).
inline fs::path makeDeepFolder(const fs::path& under, std::size_t length = 300)
{
    static const char* const names[] = {"Survey data (2026)", "bridge.north v1.2", "Field work (copy) 3.0",
                                        "a.b c (d)"};
    fs::path p = under;
    for (std::size_t i = 0; p.string().size() <= length; ++i)
        p /= names[i % std::size(names)];
    fs::create_directories(p);
    return p;
}

// A fresh folder below the system's temporary folder, removed with the
// object (write bits are given back first, for tests that take them away).
// A deep one lies below folders that make its path over 300 characters long
// (makeDeepFolder).
class ScratchDir {
public:
    enum class Depth { Short, Deep };
    explicit ScratchDir(const std::string& prefix = "kalmor-test", Depth depth = Depth::Short)
    {
        std::string tmpl = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!::mkdtemp(tmpl.data()))
            throw std::runtime_error("cannot create a scratch folder");
        root_ = tmpl;
        path_ = depth == Depth::Deep ? makeDeepFolder(root_) : root_;
    }
    ~ScratchDir()
    {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(root_, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const fs::path& path() const { return path_; }
    fs::path operator/(const fs::path& rel) const { return path_ / rel; }

private:
    fs::path root_;
    fs::path path_;
};

// Runs the test inside its scratch folder, for code that writes files by bare
// name into the working folder; the old working folder comes back afterwards.
class WorkingDir {
public:
    explicit WorkingDir(const fs::path& dir) : old_(fs::current_path()) { fs::current_path(dir); }
    ~WorkingDir()
    {
        std::error_code ec;
        fs::current_path(old_, ec);
    }
    WorkingDir(const WorkingDir&) = delete;
    WorkingDir& operator=(const WorkingDir&) = delete;

private:
    fs::path old_;
};

// A private Windows directory <scratch>/windows and drives mapped to folders
// of the scratch folder, named by letter: mapDrives({{'C', "c"}, {'T', "t"}}).
class Sandbox {
public:
    explicit Sandbox(const std::string& prefix = "kalmor-test", ScratchDir::Depth depth = ScratchDir::Depth::Short)
        : scratch_(prefix, depth)
    {
        windows_ = scratch_ / "windows";
        fs::create_directories(windows_);
        ::setenv("KALMOR_WINDIR", windows_.c_str(), 1);
        ::unsetenv("KALMOR_CURDRIVE");
        ::unsetenv("KALMOR_UI_SCRIPT");
        ::unsetenv("KALMOR_UI_TRANSCRIPT");
        mapDrives({});
    }
    ~Sandbox()
    {
        ::unsetenv("KALMOR_CURDRIVE");
        ::unsetenv("KALMOR_WINDIR");
        plat::reloadDrives();
    }

    const fs::path& root() const { return scratch_.path(); }
    const fs::path& windows() const { return windows_; }
    fs::path drive(char letter) const { return root() / std::string(1, static_cast<char>(std::tolower(letter))); }

    // Writes drives.ini: each letter to its folder below the scratch folder
    // (created), plus `extra` lines as given (e.g. "Z=/\r\n").
    void mapDrives(std::initializer_list<char> letters, const std::string& extra = "")
    {
        std::string ini = "[Drives]\r\n";
        for (char l : letters) {
            fs::create_directories(drive(l));
            ini += std::string(1, l) + "=" + drive(l).string() + "\r\n";
        }
        writeBytes(windows_ / "drives.ini", ini + extra);
        plat::reloadDrives();
    }

private:
    ScratchDir scratch_;
    fs::path windows_;
};

// Waits for what a child process or another thread makes on its own time:
// polls every 10 ms, for at most the limit, so a broken start fails the test
// instead of hanging it. True when it came.
template <class Ready>
bool waitFor(Ready ready, std::chrono::milliseconds limit = std::chrono::seconds(30))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!ready()) {
        if (std::chrono::steady_clock::now() >= end)
            return ready();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

inline bool waitForFile(const fs::path& p, std::chrono::milliseconds limit = std::chrono::seconds(30))
{
    return waitFor([&] { return fs::exists(p); }, limit);
}

// Points the print system at a server that does not exist, so a test of
// what happens without a printer finds none whatever this machine has set
// up. The print library reads the setting once, at its first use: call it
// before anything asks for printers (a namespace-scope constant does).
inline bool hideThePrinters()
{
    return ::setenv("CUPS_SERVER", "/nonexistent/kalmor-tests-have-no-print-server", 1) == 0;
}

} // namespace testsupport
