// Another program a test runs beside its steps (a co-worker's change at
// work, a reader holding a folder): a child process as another user that
// takes something, keeps it until the test tells it to let go, then ends.
#pragma once

#include "kalmor/testsupport.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>

namespace testsupport {

// A child process as `uid` (of the one group `gid`, the accounts of
// testSupport's shared-folder tests known to it) that takes what `hold` takes and keeps it until it is told to let
// go, then runs `after`. Told nothing for 30 seconds it lets go by itself
// and ends with 3: somebody was kept waiting for it.
class OtherProgram {
public:
    OtherProgram(unsigned uid, unsigned gid, const std::function<bool()>& hold, const std::function<void()>& after = {})
    {
        int ready[2];
        // Told on a socket: a word to a program that has ended already is
        // lost, never a signal that ends the test.
        if (::pipe(ready) != 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, letGo_) != 0) {
            ADD_FAILURE() << "no pipe";
            return;
        }
        std::fflush(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(letGo_[1]);
            const gid_t group = gid;
            if (!testsupport::detail::useTestAccounts() || ::setgroups(1, &group) != 0 || ::setgid(gid) != 0 ||
                ::setuid(uid) != 0)
                ::_exit(99);
            try {
                if (!hold())
                    ::_exit(98);
            } catch (...) {
                ::_exit(97);
            }
            (void)!::write(ready[1], "r", 1);
            ::fcntl(letGo_[0], F_SETFL, O_NONBLOCK);
            for (int waited = 0; waited < 30000; waited += 20) {
                char c = 0;
                if (::read(letGo_[0], &c, 1) == 1) {
                    if (after)
                        after();
                    ::_exit(0);
                }
                ::usleep(20 * 1000);
            }
            ::_exit(3);
        }
        ::close(ready[1]);
        ::close(letGo_[0]);
        char c = 0;
        if (::read(ready[0], &c, 1) != 1)
            ADD_FAILURE() << "the other program (uid " << uid << ") did not take what it holds";
        ::close(ready[0]);
    }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;
    ~OtherProgram()
    {
        if (pid_ > 0)
            end();
    }
    // Tells it to let go (from this process or a child of it).
    void letGo() const { (void)!::send(letGo_[1], "x", 1, MSG_NOSIGNAL); }
    // Tells it to let go and gives how it ended: 0 when told, 3 when it let
    // go by itself.
    int end()
    {
        letGo();
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        ::close(letGo_[1]);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
    }

private:
    pid_t pid_ = -1;
    int letGo_[2] = {-1, -1};
};

} // namespace testsupport
