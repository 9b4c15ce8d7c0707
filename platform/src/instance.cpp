/*
 * Takes a non-blocking exclusive flock on a lock file named after the program in the suite's
 * settings folder; fd_ is set only when the lock was won, and closing it frees the lock. Registry
 * reads answer empty.
 */
#include "kalmor/instance.h"

#include "kalmor/paths.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace plat {

SingleInstance::SingleInstance(const std::string& name)
{
    std::string file;
    // Separators and colons become "_" so the name stays a single file in that folder.
    for (char c : name)
        file += (c == '/' || c == '\\' || c == ':') ? '_' : c;
    std::string path = windowsDirNative() + "/" + file + ".lock";
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return;
    // The lock goes with the process: a crashed program never blocks the next start.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    fd_ = fd;
}

SingleInstance::~SingleInstance()
{
    release();
}

void SingleInstance::release()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

std::string registryRead(const std::string&, const std::string&)
{
    return {};
}

} // namespace plat
