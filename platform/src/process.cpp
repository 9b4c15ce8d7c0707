/*
 * Finds programs and starts them with posix_spawn, passing a prepared argument list and
 * environment. Drive-form arguments are made native only for programs outside the suite's folders.
 * The environment drops any inherited current-drive, opener and printer entries and sets them
 * afresh from this process's state. runAndWait blocks until the child ends, repainting windows
 * when called on the thread that registered a painter, while startDetached reaps its child in a
 * background thread. handOver watches a new session's error output for a grace period to report
 * early failures, and desktopOpensText asks xdg-mime for the text/plain handler and reads its
 * desktop entry.
 */
#include "kalmor/process.h"

#include "internal.h"
#include "kalmor/fileset.h"
#include "kalmor/errors.h"
#include "kalmor/format.h"
#include "kalmor/paths.h"
#include "kalmor/placement.h"
#include "kalmor/printchoice.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <chrono>
#include <poll.h>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace plat {

namespace {

bool isProgramFile(const std::string& native)
{
    struct stat st;
    // It must be a regular file, after stat follows any link, and executable by this process.
    return ::stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(native.c_str(), X_OK) == 0;
}

// A program of the suite lives in the program folder, its Programs\ or Zemo\.
bool isOurProgram(const std::string& native)
{
    std::string dir = detail::nativeParent(native);
    std::string rootDir = programFolderNative();
    // Parent folders are compared as exact strings against the program folder, the application
    // path, and the program folder's Programs and Zemo subfolders.
    return dir == rootDir || dir == appPathNative() || dir == rootDir + "/Programs" || dir == rootDir + "/Zemo";
}

std::vector<std::string> childArgs(const std::string& native, const std::vector<std::string>& args)
{
    // argv[0] is the resolved native path, not the name the caller gave.
    std::vector<std::string> out{native};
    bool ours = isOurProgram(native);
    for (auto& a : args) {
        // Another program cannot read drive-form paths: it gets native ones.
        if (!ours && hasDrive(a) && a.size() > 2 && (a[2] == '\\' || a[2] == '/')) {
            try {
                out.push_back(toNative(a));
                continue;
            } catch (const RtError&) {
            }
        }
        out.push_back(a);
    }
    return out;
}

bool named(const char* entry, const std::string& name)
{
    // The '=' check keeps a longer name such as NAMEX from matching NAME. A shorter entry already
    // fails strncmp at its terminator, so the index is only read after a full prefix match.
    return std::strncmp(entry, name.c_str(), name.size()) == 0 && entry[name.size()] == '=';
}

std::vector<std::string> childEnv()
{
    const std::string opener = kOpenerVariable, printer = kPrinterVariable;
    std::vector<std::string> env;
    // Inherited values are dropped so that each of these variables appears at most once, set from
    // this process, and is absent when there is nothing to pass.
    for (char** e = environ; e && *e; ++e)
        if (!named(*e, "KALMOR_CURDRIVE") && !named(*e, opener) && !named(*e, printer))
            env.emplace_back(*e);
    env.push_back(std::string("KALMOR_CURDRIVE=") + currentDrive());
    // The window it is started from, not the one this program came from.
    if (const std::optional<WindowBox> from = currentOpener())
        env.push_back(opener + "=" + openerText(*from));
    // A print program started from here prints where the user chose here.
    if (keptChoice().chosen())
        env.push_back(printer + "=" + choiceText(keptChoice()));
    return env;
}

// The pointers point into v's strings, so v must stay alive and unchanged while they are used. The
// trailing null ends the list as posix_spawn requires.
std::vector<char*> pointers(std::vector<std::string>& v)
{
    std::vector<char*> p;
    for (auto& s : v)
        p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

pid_t spawn(const std::string& program, const std::vector<std::string>& args, bool detached)
{
    // Returns -1 both when the program is not found and when posix_spawn fails.
    std::string native = findProgram(program);
    if (native.empty())
        return -1;
    // A program or editor handed a file finds its folder's set whole.
    settleFoldersOf(args);
    auto argv = childArgs(native, args);
    auto env = childEnv();
    auto argp = pointers(argv);
    auto envp = pointers(env);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    if (detached)
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);   // outlives our terminal
    pid_t pid = -1;
    int rc = ::posix_spawn(&pid, native.c_str(), nullptr, &attr, argp.data(), envp.data());
    posix_spawnattr_destroy(&attr);
    // posix_spawn reports failure through its return value rather than errno.
    return rc == 0 ? pid : -1;
}

// Starts `native` with its output `fd` (standard output or error) into the
// write end of `pipeFds`, which is closed here; a program read on its
// standard output says nothing on its error output. `newSession`: it
// outlives our terminal. Returns posix_spawn's error, 0 when it started.
int spawnInto(const std::string& native, std::vector<std::string> argv, const int pipeFds[2], int fd, bool newSession,
              pid_t& pid)
{
    auto env = childEnv();
    auto argp = pointers(argv);
    auto envp = pointers(env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's `fd` becomes the pipe's write end, and the child's copy of the read end is
    // closed.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], fd);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    // When standard output is being read, standard error goes to /dev/null.
    if (fd == STDOUT_FILENO)
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    if (newSession)
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    // The parent's write end is closed afterwards, whether or not the spawn worked, so the reader
    // sees end of file once the child and its descendants close theirs. The read end stays with
    // the caller.
    const int rc = ::posix_spawn(&pid, native.c_str(), &actions, &attr, argp.data(), envp.data());
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    return rc;
}

// Retries on EINTR. Returns the exit code, or 128 plus the signal number (a child killed by signal
// 9 gives 137), or -1 on a wait error.
int waitFor(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

} // namespace

// A name containing a slash, backslash or drive is treated as a path and checked directly.
// Otherwise it is searched in the application folder and its Programs, then the program folder and
// its Programs when that folder differs, then each absolute PATH entry in order. The first
// executable regular file wins, and an RtError ends the search with an empty result.
std::string findProgram(const std::string& program)
{
    if (program.empty())
        return {};
    try {
        if (program.find_first_of("\\/") != std::string::npos || hasDrive(program)) {
            std::string n = toNative(program);
            return isProgramFile(n) ? n : std::string();
        }
        std::vector<std::string> dirs{appPathNative(), appPathNative() + "/Programs"};
        if (std::string r = programFolderNative(); r != appPathNative()) {
            dirs.push_back(r);
            dirs.push_back(r + "/Programs");
        }
        if (const char* path = std::getenv("PATH")) {
            std::string p = path;
            size_t i = 0;
            // Using <= also visits a trailing empty entry. Empty and relative entries are skipped,
            // so "/usr/bin::bin" adds only /usr/bin.
            while (i <= p.size()) {
                size_t j = p.find(':', i);
                if (j == std::string::npos)
                    j = p.size();
                if (j > i && p[i] == '/')
                    dirs.push_back(p.substr(i, j - i));
                i = j + 1;
            }
        }
        for (auto& d : dirs) {
            std::string n = toNative(d + "/" + program);
            if (isProgramFile(n))
                return n;
        }
    } catch (const RtError&) {
    }
    return {};
}

namespace {

// The repaint callback and the thread that registered it.
struct WaitPainter {
    std::function<void()> keepDrawn;
    std::thread::id thread;
};

WaitPainter& waitPainter()
{
    static WaitPainter painter;
    return painter;
}

// Waits for `pid` with the windows kept drawn.
int waitDrawing(pid_t pid, const std::function<void()>& keepDrawn)
{
    // keepDrawn runs before every check, so it runs at least once even for a child that has
    // already ended. The child is polled every 50 ms, and codes are returned as waitFor returns
    // them.
    for (;;) {
        keepDrawn();
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            if (WIFEXITED(status))
                return WEXITSTATUS(status);
            if (WIFSIGNALED(status))
                return 128 + WTERMSIG(status);
            return -1;
        }
        if (r < 0 && errno != EINTR)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

} // namespace

void setWaitPainter(std::function<void()> keepDrawn)
{
    // A new registration replaces the previous one and records the calling thread.
    waitPainter() = {std::move(keepDrawn), std::this_thread::get_id()};
}

int runAndWait(const std::string& program, const std::vector<std::string>& args)
{
    pid_t pid = spawn(program, args, false);
    if (pid < 0)
        return -1;
    const WaitPainter& painter = waitPainter();
    // Only the registering thread repaints while it waits; any other thread blocks in waitFor.
    if (painter.keepDrawn && painter.thread == std::this_thread::get_id())
        return waitDrawing(pid, painter.keepDrawn);
    return waitFor(pid);
}

bool startDetached(const std::string& program, const std::vector<std::string>& args)
{
    pid_t pid = spawn(program, args, true);
    if (pid < 0)
        return false;
    std::thread([pid] { waitFor(pid); }).detach();   // reaps it, so no zombie stays
    return true;
}

// The program starts in a new session with its standard error into a pipe and is watched for up to
// graceMs. If it ends in that time with a nonzero code, the result fails with the last line it
// wrote. If it is still running, it is taken as started and left to a detached thread.
HandOverResult handOver(const std::string& program, const std::vector<std::string>& args, int graceMs)
{
    HandOverResult result;
    const std::string native = findProgram(program);
    if (native.empty()) {
        result.failed = true;
        result.reason = "the program " + program + " was not found";
        try {
            struct stat st;
            // If the path exists, it is there but is not an executable regular file, so the reason
            // says that instead of "not found".
            if (::stat(toNative(program).c_str(), &st) == 0)
                result.reason = program + " is not a program that can be run";
        } catch (const RtError&) {
        }
        return result;
    }
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        // Without a pipe, the program is only started detached, and the result reports only
        // whether the spawn worked.
        result.failed = !startDetached(program, args);
        if (result.failed)
            result.reason = "the program " + program + " could not be started";
        return result;
    }
    pid_t pid = -1;
    // Only standard error is captured; standard output stays as inherited.
    const int rc = spawnInto(native, childArgs(native, args), pipeFds, STDERR_FILENO, true, pid);
    if (rc != 0) {
        ::close(pipeFds[0]);
        result.failed = true;
        result.reason = "the program " + program + " could not be started: " + std::strerror(rc);
        return result;
    }
    // Read its error output until it ends or the grace time is over.
    std::string errors;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMs);
    bool open = true;
    int status = 0;
    pid_t done = 0;
    while (done == 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        if (open) {
            pollfd p{pipeFds[0], POLLIN, 0};
            // Each poll waits at most 20 ms so waitpid is checked often even when nothing is
            // written. For example, with 120 ms left the wait is 20.
            const int n = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 20)));
            if (n > 0) {
                char buffer[512];
                const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
                // Past 4096 bytes, reads continue but are discarded, so the child is never blocked
                // by a full pipe.
                if (got > 0 && errors.size() < 4096)
                    errors.append(buffer, static_cast<size_t>(got));
                else if (got == 0 || (got < 0 && errno != EINTR))
                    open = false;
            }
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // waitpid returns 0 while the child runs, which keeps the loop going until the deadline.
        done = ::waitpid(pid, &status, WNOHANG);
    }
    if (done == pid && open) {
        // What it wrote just before it ended.
        pollfd p{pipeFds[0], POLLIN, 0};
        char buffer[512];
        ssize_t got;
        // A poll with no wait takes only what is already in the pipe, without waiting for a
        // descendant that may still hold it.
        while (::poll(&p, 1, 0) > 0 && (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0 && errors.size() < 4096)
            errors.append(buffer, static_cast<size_t>(got));
    }
    if (done == pid) {
        // An opener's helper may still hold the pipe: drain it, unwaited.
        const int fd = pipeFds[0];
        if (open)
            std::thread([fd] {
                char buffer[512];
                ssize_t got;
                while ((got = ::read(fd, buffer, sizeof buffer)) != 0)
                    if (got < 0 && errno != EINTR)
                        break;
                ::close(fd);
            }).detach();
        else
            ::close(fd);
        // The same code as waitFor: exit status, 128 plus the signal, otherwise -1.
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
        if (code != 0) {
            // Example: "tried a\nno handler\n" is trimmed to "tried a\nno handler", and then only
            // "no handler" is kept.
            while (!errors.empty() && (errors.back() == '\n' || errors.back() == '\r' || errors.back() == ' '))
                errors.pop_back();
            // Its last line is its conclusion; an opener lists every
            // program it tried before it.
            if (const size_t eol = errors.find_last_of('\n'); eol != std::string::npos)
                errors.erase(0, eol + 1);
            result.failed = true;
            result.reason = "the program " + program + " ended with code " + std::to_string(code) +
                            (errors.empty() ? std::string() : ": " + errors);
        }
        return result;
    }
    // Still running: it has the file. Its error output is drained (so it
    // never blocks on a full pipe) and it is reaped when it ends.
    const int fd = pipeFds[0];
    // If the pipe has already ended, the loop is skipped; the thread then closes the pipe and
    // reaps the child.
    std::thread([pid, fd, open] {
        char buffer[512];
        while (open) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got == 0 || (got < 0 && errno != EINTR))
                break;
        }
        ::close(fd);
        waitFor(pid);
    }).detach();
    return result;
}

namespace {

// The desktop entry named for a MIME type, as xdg-mime answers; empty when
// it names none or gives no answer in time.
std::string desktopHandler(const std::string& mimeType, int timeoutMs)
{
    const std::string native = findProgram("xdg-mime");
    if (native.empty())
        return {};
    int out[2];
    if (::pipe(out) != 0)
        return {};
    pid_t pid = -1;
    // Standard output goes into the pipe, standard error to /dev/null, and the query stays in this
    // session.
    const int rc = spawnInto(native, {native, "query", "default", mimeType}, out, STDOUT_FILENO, false, pid);
    if (rc != 0) {
        ::close(out[0]);
        return {};
    }
    std::string answer;
    bool ended = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!ended) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd p{out[0], POLLIN, 0};
        // A poll timeout or EINTR goes back to the deadline check, which ends the loop once no
        // time is left.
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[256];
        const ssize_t got = ::read(out[0], buffer, sizeof buffer);
        // Past 4096 bytes, the answer is read on to end of file but discarded.
        if (got > 0 && answer.size() < 4096)
            answer.append(buffer, static_cast<size_t>(got));
        else if (got == 0 || (got < 0 && errno != EINTR))
            ended = true;
    }
    ::close(out[0]);
    if (!ended) {
        // No answer in time is no handler; the query is not left running.
        ::kill(pid, SIGKILL);
        answer.clear();
    }
    const int code = waitFor(pid);
    if (code != 0)
        return {};
    while (!answer.empty() && std::isspace(static_cast<unsigned char>(answer.back())))
        answer.pop_back();
    // An answer of more than one line is rejected. "gedit.desktop\n" becomes "gedit.desktop".
    return answer.find('\n') == std::string::npos ? answer : std::string();
}

// The XDG data folders' applications/ folders, the user's first.
std::vector<std::string> applicationFolders()
{
    std::vector<std::string> out;
    // XDG_DATA_HOME is used when set and non-empty, otherwise HOME's .local/share. The
    // XDG_DATA_DIRS entries follow, or "/usr/local/share:/usr/share" when that variable is unset
    // or empty.
    const char* home = std::getenv("XDG_DATA_HOME");
    if (home && *home)
        out.push_back(std::string(home) + "/applications");
    else if (const char* h = std::getenv("HOME"); h && *h)
        out.push_back(std::string(h) + "/.local/share/applications");
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::string list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
    size_t i = 0;
    // Empty entries are skipped; relative ones are kept as given.
    while (i <= list.size()) {
        size_t j = list.find(':', i);
        if (j == std::string::npos)
            j = list.size();
        if (j > i)
            out.push_back(list.substr(i, j - i) + "/applications");
        i = j + 1;
    }
    return out;
}

} // namespace

bool desktopOpensText(int timeoutMs)
{
    const std::string entry = desktopHandler("text/plain", timeoutMs);
    // An entry name containing '/' is refused, so it can only name a file directly inside an
    // applications folder.
    if (entry.empty() || entry.find('/') != std::string::npos)
        return false;
    // Only the first folder that holds a readable entry is consulted. Its text decides the answer,
    // and later folders are never read.
    for (const std::string& folder : applicationFolders()) {
        std::ifstream in(folder + "/" + entry);
        if (!in)
            continue;
        bool terminal = false;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            // Only the exact line counts, in any section; "Terminal = true" does not.
            if (line == "Terminal=true")
                terminal = true;
        }
        return !terminal || !findProgram("x-terminal-emulator").empty();
    }
    return false;
}

bool isSystemOpener(const std::string& program)
{
    std::string name = program;
    if (const size_t cut = name.find_last_of("\\/"); cut != std::string::npos)
        name.erase(0, cut + 1);
    // Only the base name is compared, after lower and after a trailing ".exe" is removed, so
    // "/usr/bin/xdg-open.exe" counts as xdg-open.
    name = lower(name);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0)
        name.resize(name.size() - 4);
    return name == "xdg-open";
}

} // namespace plat
